// The Subjects window and the subject dialog: the list with the built-in
// and the school's subjects, the dialog's choices, the guesses while a name
// is typed, Save on its three roads and Delete on the stand-in.

#include "admin/subjects_window.h"

#include "record_windows_fixture.h"

#include "support/standin_faults.h"

#include "admin/record_dialogs_state.h"
#include "layout/layout_lists.h"
#include "model/catalogue_tables.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "model/statement_banks_state.h"
#include "model/subject_guess.h"
#include "sync/other_downloads.h"
#include "sync/list_downloads.h"
#include "ui/bank_combos.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;
using record_windows_test::RecordWindows;

// Drives the Subjects window and its dialog and checks the guesses while typing, the messages, and
// what each save or delete sends. A subject of the school's own goes to the service as an
// uploadsubject or deletesubject request. A built-in one has a negative id, and its new name or
// hiding is stored as a line in the school's vsubjects setting. Typing a name fires the guess
// letter by letter, so the tests choose a bank after the name when they need a certain one. Saves
// can refill schoolRecords.subjectList, so subjects are looked up again after them.
const QStringList kBanks = {u"Art"_s, u"Geography"_s, u"Languages"_s, u"Mathematics"_s};

struct SubjectsWindow : RecordWindows {
    void SetUp() override {
        RecordWindows::SetUp();
        UseBanks(kBanks);
    }
    void TearDown() override {
        // Dark mode is shared state that one test turns on, so it is put back here even when that
        // test fails halfway.
        firstValues.darkMode = 0;
        RecordWindows::TearDown();
    }
    // The statement banks the dialog offers and guesses from.
    static void UseBanks(const QStringList& names) {
        // Fills both lists with the same names. A dialog that is open keeps the banks it was
        // filled with, so the tests cancel and open it again after this call.
        bankLists.statementBankList.clear();
        for (const QString& name : names) {
            StatementBank bank;
            bank.name = name;
            bankLists.statementBankList << bank;
        }
        bankLists.bankNameList = names;
    }
    void OpenWindow() {
        Menu(kSubjectsCommand);
        ASSERT_TRUE(tk::WindowVisible(kSubjectsWindow));
    }
    // Goes through the Subjects window, as a user would, so that the dialog has its owner to
    // disable and enable.
    void OpenAdd() {
        OpenWindow();
        Click(kSubjectsAddButton);
        ASSERT_TRUE(tk::WindowVisible(kSubjectEditWindow));
    }
    // Compares the whole name, so a hidden subject is found by its "!" as well. The pointer leads
    // into the shared list and must not be kept across a save, a delete or a download. Null means
    // no such subject.
    const SubjectRecord* Subject(const QString& name) {
        for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList))
            if (subject.name == name) return &subject;
        return nullptr;
    }
    // The stand-in's own subjects, downloaded afresh: name to stored bank.
    QHash<QString, QString> StoredBanks() {
        // Reads the bodies of the logged uploadsubject requests, so it shows what was sent since
        // the log was last cleared. A later upload of the same name replaces the earlier one.
        QHash<QString, QString> banks;
        for (const auto& entry : hub->Log())
            if (entry.command == "uploadsubject") {
                const auto members = record_windows_test::MembersOf(entry.body);
                banks.insert(members.value(u"name"_s), members.value(u"bank"_s));
            }
        return banks;
    }
    static bool Enabled(int control) { return tk::detail::ControlWidget(control)->isEnabled(); }
    static QStringList Items(int combo) {
        QStringList items;
        for (int i = 0; i < tk::ItemCount(combo); ++i) items << tk::ItemText(combo, i);
        return items;
    }
    // The school's setting as the stand-in keeps it, one entry per line.
    QStringList StandInVsubjects() {
        // A value no school would have is put in first, so a failed download shows up as "stale"
        // and cannot pass for the stored setting. The call therefore also replaces the local
        // school details.
        schoolDetails.vsubjects = u"stale"_s;
        DownloadDetails(download_test::kAccount, qm::Credentials{u"larkspur"_s, kPassword}, 0, 1);
        QStringList lines = schoolDetails.vsubjects.split(u'\r', Qt::SkipEmptyParts);
        // Sorted so that tests compare the entries and not their order.
        lines.sort();
        return lines;
    }
};

TEST_F(SubjectsWindow, ListsBuiltInAndOwnSubjectsAndTheHiddenOnlyWhenAsked) {
    OpenWindow();
    EXPECT_EQ(Title(kSubjectsWindow), u"Subjects"_s);
    const QStringList names = Column(kSubjectsList);
    EXPECT_GT(names.size(), 20);
    EXPECT_TRUE(names.contains(u"Forest School"_s));
    EXPECT_FALSE(names.contains(u"Latin"_s));
    // The stored bank of a language subject is one text, "languages,Spanish,Spain", which the list
    // shows split over columns 1 to 3.
    const int spanish = RowOf(kSubjectsList, u"Spanish Club"_s);
    ASSERT_GE(spanish, 0);
    EXPECT_EQ(tk::CellText(kSubjectsList, spanish, 1), u"languages"_s);
    EXPECT_EQ(tk::CellText(kSubjectsList, spanish, 2), u"Spanish"_s);
    EXPECT_EQ(tk::CellText(kSubjectsList, spanish, 3), u"Spain"_s);
    QTreeWidget* tree = Tree(kSubjectsList);
    EXPECT_EQ(tree->width(), 850);
    EXPECT_EQ(tree->height(), 400 - 89);
    Grab(kSubjectsWindow, u"subjects_window.png"_s);

    // Latin is hidden in the demo school: absent above, and listed after this click.
    Click(kSubjectsUnhideToggle);
    const int latin = RowOf(kSubjectsList, u"Latin"_s);
    ASSERT_GE(latin, 0);
    // A copy of the colour, as the rows are replaced when the list is filled again below.
    const QColor light = tree->topLevelItem(latin)->foreground(0).color();
    EXPECT_NE(light, tree->topLevelItem(RowOf(kSubjectsList, u"Forest School"_s))->foreground(0).color());
    firstValues.darkMode = 1;
    // Colours are set while filling, so the new mode needs a refill to show. The row is then
    // looked up afresh.
    FillSubjectsList();
    EXPECT_NE(tree->topLevelItem(RowOf(kSubjectsList, u"Latin"_s))->foreground(0).color(), light);
    Grab(kSubjectsWindow, u"subjects_window_dark.png"_s);
}

TEST_F(SubjectsWindow, TheDialogOffersTheMarkedCatalogueNamesAndEveryLanguageAndCountry) {
    OpenAdd();
    // The name combo begins with an empty entry, so the expected list does too.
    QStringList marked = {QString()};
    for (const SubjectCatalogueEntry& entry : subjectCatalogue)
        if (entry.marks.contains(u'*') || entry.marks.contains(u'e')) marked << entry.name;
    // These two lines guard the test itself. With no entry marked the list would hold 1 name, and
    // with every entry marked it would hold the catalogue's size plus 1. In either case the
    // comparison below would prove little about the filter.
    ASSERT_GT(marked.size(), 5);
    ASSERT_LT(marked.size(), subjectCatalogue.size() + 1);
    EXPECT_EQ(Items(kSubjectNameCombo), marked);
    EXPECT_EQ(Items(kSubjectLanguageCombo), LanguageChoices());
    EXPECT_EQ(Items(kSubjectCountryCombo), CountryChoices());
    // The bank combo starts with "- - -", which stands for no bank.
    EXPECT_EQ(Items(kSubjectBankCombo), QStringList({u"- - -"_s}) + kBanks);
    EXPECT_EQ(Title(kSubjectEditWindow), u"Add Subject"_s);
    EXPECT_EQ(tk::FocusedControl(kSubjectEditWindow), kSubjectNameCombo);
    Grab(kSubjectEditWindow, u"subject_dialog.png"_s);
}

// Each row: the banks on offer, what is typed or chosen, and what the bank,
// language and country then show.
TEST_F(SubjectsWindow, TheDialogGuessesBankLanguageAndCountryAsTheNameIsTyped) {
    // Two of these banks begin with "fre", and the guess takes Freestyle Writing, the first. With
    // the usual four banks none does, but a language does, so the guess is the Languages bank.
    const QStringList withFrench = {u"Art"_s, u"Freestyle Writing"_s, u"French"_s, u"Languages"_s};
    const struct Case {
        const char* what;
        QStringList banks;
        QString typed;           // into 804
        QString language;        // then typed into 806, when not empty
        QString bank, shownLanguage, shownCountry;
        // Language and country can be used just when the bank is a languages one.
        bool languageOn;
    } cases[] = {
        {"a bank begins with fre", withFrench, u"fre"_s, {}, u"Freestyle Writing"_s, u"- - -"_s, u"- - -"_s, false},
        {"only a language does", kBanks, u"fre"_s, {}, u"Languages"_s, {}, {}, true},
        {"a language among the words", kBanks, u"Year 5 French"_s, {}, u"- - -"_s, u"- - -"_s, u"- - -"_s, false},
        {"Spanish club", kBanks, u"Spanish club"_s, {}, u"Languages"_s, u"Spanish"_s, u"Spain"_s, true},
        {"Urdu in the language", kBanks, u"Spanish club"_s, u"Urdu"_s, u"Languages"_s, u"Urdu"_s, u"India"_s, true},
        {"a cleared name guesses nothing", kBanks, QString(), {}, u"- - -"_s, u"- - -"_s, u"- - -"_s, false},
    };
    // In "Year 5 French" the language is not at the start, so it gives no bank by itself. "Spanish
    // club" starts with one and brings Languages, Spanish and Spain. Typing Urdu afterwards moves
    // the country to India.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Before the dialog opens, since its combo is filled then. A dialog left by the row before
        // is cancelled first.
        UseBanks(c.banks);
        if (tk::WindowVisible(kSubjectEditWindow)) Click(kSubjectCancelButton);
        OpenAdd();
        Type(kSubjectNameCombo, c.typed);
        if (!c.language.isEmpty()) Type(kSubjectLanguageCombo, c.language);
        EXPECT_EQ(Shown(kSubjectBankCombo), c.bank);
        EXPECT_EQ(Enabled(kSubjectLanguageCombo), c.languageOn);
        EXPECT_EQ(Enabled(kSubjectCountryCombo), c.languageOn);
        // The "fre" row leaves its language empty in the table to say that the half-typed name's
        // language is not checked.
        if (c.languageOn && c.shownLanguage.isEmpty()) continue;
        EXPECT_EQ(tk::GetText(kSubjectLanguageCombo), c.shownLanguage);
        EXPECT_EQ(tk::GetText(kSubjectCountryCombo), c.shownCountry);
    }
}

TEST_F(SubjectsWindow, TheGuessFollowsTheNameAsItGrowsAndACatalogueChoiceGivesItsBank) {
    OpenAdd();
    // "Year 5 French" typed letter by letter into a languages subject: the
    // language appears with its last word.
    Choose(kSubjectBankCombo, u"Languages"_s);
    // With Languages already picked, the name is searched for a language at each letter, so
    // "French" at the end is enough here, unlike in the table above.
    Type(kSubjectNameCombo, u"Year 5 French"_s);
    EXPECT_EQ(tk::GetText(kSubjectLanguageCombo), u"French"_s);
    EXPECT_EQ(tk::GetText(kSubjectCountryCombo), u"France"_s);
    // Another bank turns the language and the country off.
    Choose(kSubjectBankCombo, u"Art"_s);
    EXPECT_FALSE(Enabled(kSubjectLanguageCombo));
    EXPECT_FALSE(Enabled(kSubjectCountryCombo));
    // The earlier French must not stay in the disabled boxes, where it could be saved with an Art
    // subject.
    EXPECT_EQ(tk::GetText(kSubjectLanguageCombo), u"- - -"_s);
    // A catalogue entry brings its own bank.
    const SubjectCatalogueEntry* withBank = nullptr;
    // Takes the first entry that the name combo offers and that has a bank outside the languages,
    // as a languages bank would bring in the language rules too.
    for (const SubjectCatalogueEntry& entry : subjectCatalogue)
        if ((entry.marks.contains(u'*') || entry.marks.contains(u'e')) && !entry.bank.isEmpty() && withBank == nullptr &&
            !entry.bank.startsWith(u"lang"_s, Qt::CaseInsensitive))
            withBank = &entry;
    ASSERT_NE(withBank, nullptr);
    // The entry's bank may not be among the four, and a bank that is not offered cannot be shown,
    // so it is added and the dialog opened anew.
    UseBanks(kBanks + QStringList({withBank->bank}));
    Click(kSubjectCancelButton);
    OpenAdd();
    Choose(kSubjectNameCombo, withBank->name);
    // Compared without regard to capitals, because the catalogue and the bank list may spell the
    // same bank differently.
    EXPECT_EQ(Shown(kSubjectBankCombo).toLower(), withBank->bank.toLower());
}

// Follows two adds and one edit of the school's own subjects through the dialog, to the service
// and back into the list.
TEST_F(SubjectsWindow, OwnSubjectsAreAddedAndUpdatedOnTheService) {
    OpenAdd();
    Type(kSubjectNameCombo, u"Year 5 French"_s);
    Choose(kSubjectBankCombo, u"Languages"_s);
    EXPECT_EQ(tk::GetText(kSubjectLanguageCombo), u"French"_s);
    // Answers the question whether to add another.
    recorded.answers = {kAnswerYes};
    Click(kSubjectOkButton);
    // A languages subject is sent as one text, "languages", language and country joined by commas,
    // and is split again on its return.
    EXPECT_EQ(StoredBanks().value(u"Year 5 French"_s), u"languages,French,France"_s);
    const SubjectRecord* french = Subject(u"Year 5 French"_s);
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(french->language, u"French"_s);
    EXPECT_EQ(french->country, u"France"_s);
    // Yes to another: an empty dialog, still adding.
    ASSERT_TRUE(tk::WindowVisible(kSubjectEditWindow));
    EXPECT_EQ(tk::GetText(kSubjectNameCombo), QString());
    EXPECT_EQ(Shown(kSubjectBankCombo), u"- - -"_s);
    EXPECT_FALSE(Enabled(kSubjectLanguageCombo));
    EXPECT_FALSE(Enabled(kSubjectCountryCombo));
    // The dialog is emptied but not closed and opened again, so it must still know that the next
    // Ok adds, and its owner must stay disabled.
    EXPECT_EQ(recordDialogs.subjectEditAdding, 1);
    EXPECT_FALSE(tk::WindowEnabled(kSubjectsWindow));

    Type(kSubjectNameCombo, u"N'Ko Club"_s);
    Choose(kSubjectBankCombo, u"Languages"_s);
    // An apostrophe in the name and in the language has to come back unchanged from the service.
    Type(kSubjectLanguageCombo, u"N'Ko"_s);
    Type(kSubjectCountryCombo, u"Guinea"_s);
    recorded.answers = {kAnswerNo};
    Click(kSubjectOkButton);
    EXPECT_FALSE(tk::WindowVisible(kSubjectEditWindow));
    EXPECT_TRUE(tk::WindowEnabled(kSubjectsWindow));
    const SubjectRecord* nko = Subject(u"N'Ko Club"_s);
    ASSERT_NE(nko, nullptr);
    EXPECT_EQ(nko->language, u"N'Ko"_s);
    EXPECT_EQ(nko->country, u"Guinea"_s);
    EXPECT_TRUE(Column(kSubjectsList).contains(u"N'Ko Club"_s));

    // From here on the log holds the edit alone, so the single upload counted below cannot be one
    // of the adds.
    hub->ClearLog();
    DoubleClickRow(kSubjectsList, u"Forest School"_s);
    EXPECT_EQ(Title(kSubjectEditWindow), u"Edit Subject"_s);
    EXPECT_EQ(tk::GetText(kSubjectNameCombo), u"Forest School"_s);
    Type(kSubjectNameCombo, u"Forest School KS2"_s);
    Choose(kSubjectBankCombo, u"Geography"_s);
    Click(kSubjectOkButton);
    EXPECT_FALSE(tk::WindowVisible(kSubjectEditWindow));
    const auto sent = Sent("uploadsubject");
    ASSERT_EQ(sent.size(), 1u);
    // The id of the subject being changed goes along as "old", so the new name replaces Forest
    // School and does not make a second subject.
    EXPECT_EQ(sent[0].value(u"old"_s), u"30"_s);
    EXPECT_EQ(sent[0].value(u"bank"_s), u"Geography"_s);
    EXPECT_NE(Subject(u"Forest School KS2"_s), nullptr);
}

TEST_F(SubjectsWindow, ABuiltInRenameLivesInTheSchoolsSettingsUntilRenamedBack) {
    const SubjectRecord* builtIn = nullptr;
    // Looks for the first built-in subject, with an id below 0, whose bank is plain: one with a
    // comma carries a language and a country and would need more fields set.
    for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList))
        if (subject.id < 0 && !subject.catalogueBank.isEmpty() && builtIn == nullptr &&
            !subject.catalogueBank.contains(u',')) builtIn = &subject;
    ASSERT_NE(builtIn, nullptr);
    // Copies are taken now because the saves below can refill the list that builtIn points into.
    const qint32 id = builtIn->id;
    const QString name = builtIn->catalogueName;
    const QString bank = builtIn->catalogueBank;
    UseBanks(kBanks + QStringList({bank}));
    // The demo school has renamed one built-in subject already.
    const QStringList before = StandInVsubjects();
    // The renamed subject must be the school's only entry, so the later comparisons are about
    // exactly one added line.
    ASSERT_EQ(before.size(), 1);
    OpenWindow();
    // A catalogue name may have parts divided by ">", and the list shows the last. A name without
    // the mark is used whole.
    SelectRows(kSubjectsList, {name.section(u'>', -1)});
    Click(kSubjectsEditButton);
    ASSERT_TRUE(tk::WindowVisible(kSubjectEditWindow));
    // The name combo carries the id of the subject being edited, which is below 0 for a built-in
    // one.
    EXPECT_EQ(tk::ControlData(kSubjectNameCombo), id);
    Type(kSubjectNameCombo, u"Renamed Subject"_s);
    Choose(kSubjectBankCombo, bank);
    Click(kSubjectOkButton);
    EXPECT_FALSE(tk::WindowVisible(kSubjectEditWindow));
    // An entry is the id without its minus, the name and the bank, divided by tabs. For id -12 it
    // would begin "12", a tab, then "Renamed Subject".
    const QString line = QString::number(-id) + u"\tRenamed Subject\t"_s + bank;
    QStringList both = before + QStringList({line});
    both.sort();
    EXPECT_EQ(StandInVsubjects(), both);
    EXPECT_TRUE(Column(kSubjectsList).contains(u"Renamed Subject"_s));

    DoubleClickRow(kSubjectsList, u"Renamed Subject"_s);
    Type(kSubjectNameCombo, name);
    // Typing guessed another bank on the way.
    Choose(kSubjectBankCombo, bank);
    Click(kSubjectOkButton);
    // With the catalogue's own name and bank again the entry is dropped and not kept as a rename
    // to itself, which leaves the setting as it was found.
    EXPECT_EQ(StandInVsubjects(), before);
    EXPECT_TRUE(Sent("uploadsubject").empty());
}

TEST_F(SubjectsWindow, AnEmptyNameIsWarnedAndNothingSent) {
    OpenAdd();
    // Blanks do not count as a name. The dialog stays open for another try.
    Type(kSubjectNameCombo, u"   "_s);
    Click(kSubjectOkButton);
    EXPECT_EQ(Said(), QStringList({u"The subject name should be at least one alphanumeric character long."_s}));
    EXPECT_TRUE(tk::WindowVisible(kSubjectEditWindow));
    EXPECT_TRUE(Sent("uploadsubject").empty());
}

TEST_F(SubjectsWindow, DeleteRefusesABuiltInSubjectAndDeletesAnOwnOneThenHidesOnBothRoads) {
    OpenWindow();
    const QString builtIn = Column(kSubjectsList).value(0);
    // A subject that is not found counts as 0, which also fails this check, so the test cannot go
    // on with an unknown first row.
    ASSERT_LT(Subject(builtIn) != nullptr ? Subject(builtIn)->id : 0, 0);
    // No to hiding instead, then Yes to deleting.
    recorded.answers = {kAnswerNo, kAnswerYes};
    SelectRows(kSubjectsList, {builtIn, u"Forest School"_s});
    Click(kSubjectsDeleteButton);
    EXPECT_EQ(recorded.Headlines()[0], u"Important"_s);
    EXPECT_EQ(Said()[0], u"Deleting a subject is not recommended as it may permanently affect other report data.\r\r"
                         u"Would you rather hide the subjects instead?"_s);
    EXPECT_TRUE(Said()[1].endsWith(u"delete 2 subjects (NOT RECOMMENDED)?"_s));
    // The question counts both chosen subjects, but the built-in one is then refused in a message
    // of its own, and a single request is sent, for Forest School.
    ASSERT_EQ(Said().size(), 3);
    EXPECT_TRUE(Said()[2].startsWith(u"You cannot delete an official subject, try hiding it."_s));
    const auto deletes = Sent("deletesubject");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].value(u"old"_s), u"30"_s);
    // After the delete the subjects are fetched again, which is how the row leaves the list.
    EXPECT_EQ(CountOf("getsubjects"), 1u);
    EXPECT_FALSE(Column(kSubjectsList).contains(u"Forest School"_s));
    EXPECT_TRUE(Column(kSubjectsList).contains(builtIn));

    hub->ClearLog();
    // Yes to the first question hides the subjects, so no second answer is needed.
    recorded.answers = {kAnswerYes};
    SelectRows(kSubjectsList, {builtIn, u"Spanish Club"_s});
    Click(kSubjectsDeleteButton);
    const auto hidden = Sent("uploadsubject");
    // The one upload is for the school's own subject, with "!" put before its name and its bank
    // unchanged. The built-in subject is hidden by a line in the setting, checked below.
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].value(u"name"_s), u"!Spanish Club"_s);
    EXPECT_EQ(hidden[0].value(u"bank"_s), u"languages,Spanish,Spain"_s);
    const SubjectRecord* hiddenBuiltIn = Subject(u"!"_s + builtIn);
    ASSERT_NE(hiddenBuiltIn, nullptr);
    EXPECT_TRUE(StandInVsubjects().contains(QString::number(-hiddenBuiltIn->id) + u"\t!"_s + builtIn + u"\t"_s +
                                            hiddenBuiltIn->catalogueBank));
    EXPECT_FALSE(Column(kSubjectsList).contains(builtIn));
    EXPECT_FALSE(Column(kSubjectsList).contains(u"Spanish Club"_s));
}

// Each row: what is typed (letter by letter), a bank picked first or not,
// and the bank shown at the end. A guess follows the whole name and is
// taken back when the name no longer bears it out; a picked bank stays.
TEST_F(SubjectsWindow, TheBankGuessFollowsTheWholeNameAndNeverReplacesAPickedBank) {
    // Typing "Artemis" passes through "Art", so that bank is guessed on the way and must be taken
    // back. "Math" is enough for Mathematics, while "Art club" bears out Art as a whole word.
    const struct Case {
        QString picked;  // chosen before typing, empty for none
        QString typed;
        QString bank;
    } cases[] = {
        {QString(), u"Mrs O'Neil's group"_s, u"- - -"_s},
        {QString(), u"Math"_s, u"Mathematics"_s},
        {QString(), u"Art club"_s, u"Art"_s},
        {QString(), u"Artemis"_s, u"- - -"_s},
        {u"Art"_s, u"Mathematics"_s, u"Art"_s},
        {u"- - -"_s, u"Geography"_s, u"- - -"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        if (tk::WindowVisible(kSubjectEditWindow)) Click(kSubjectCancelButton);
        OpenAdd();
        if (!c.picked.isEmpty()) {
            // Geography comes first so that picking "- - -" is a real change, since the dialog
            // already opens with it. A deliberate "- - -" must hold off the guess like any other
            // pick.
            Choose(kSubjectBankCombo, u"Geography"_s);
            Choose(kSubjectBankCombo, c.picked);
        }
        Type(kSubjectNameCombo, c.typed);
        EXPECT_EQ(Shown(kSubjectBankCombo), c.bank);
    }
    // The bank chosen is sent as the bank spells it.
    Type(kSubjectNameCombo, u"Art club"_s);
    Choose(kSubjectBankCombo, u"Geography"_s);
    recorded.answers = {kAnswerNo};
    Click(kSubjectOkButton);
    // Sent with the bank list's capital letter, and without a language or country.
    EXPECT_EQ(StoredBanks().value(u"Art club"_s), u"Geography"_s);
}

// Each row: the name typed in an add; a name that differs from another
// subject's, built in or the school's own, hidden or not, only in capitals
// or spaces is refused before anything is sent.
TEST_F(SubjectsWindow, ANameThatDiffersOnlyInCapitalsOrSpacesIsRefused) {
    // Differs from the stored name in its capitals alone.
    const QString own = u"forest school"_s;  // the demo school's Forest School
    const struct Case {
        QString typed;
        bool sent;
    } cases[] = {
        {own, false},
        {u"  FOREST SCHOOL "_s, false},
        {u"Forest School club"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        if (tk::WindowVisible(kSubjectEditWindow)) Click(kSubjectCancelButton);
        // Cleared for each row, so uploads and messages are counted from zero.
        hub->ClearLog();
        recorded.messages.clear();
        OpenAdd();
        Type(kSubjectNameCombo, c.typed);
        // Used by the row that is sent, where it ends the question about another subject.
        recorded.answers = {kAnswerNo};
        Click(kSubjectOkButton);
        EXPECT_EQ(Sent("uploadsubject").size(), c.sent ? 1u : 0u);
        if (c.sent) continue;
        ASSERT_EQ(Said().size(), 1);
        // The message quotes the name as the school has it, whatever was typed.
        EXPECT_TRUE(Said()[0].startsWith(u"There is already a subject named \"Forest School\""_s))
            << Said()[0].toStdString();
        EXPECT_TRUE(tk::WindowVisible(kSubjectEditWindow));
    }
    // A built-in subject's name too.
    const SubjectRecord* builtIn = nullptr;
    // Hidden subjects are passed over, so the name typed below carries no "!".
    for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList))
        if (subject.id < 0 && !subject.name.startsWith(u'!') && builtIn == nullptr) builtIn = &subject;
    ASSERT_NE(builtIn, nullptr);
    const QString builtInName = builtIn->name;
    hub->ClearLog();
    recorded.messages.clear();
    OpenAdd();
    // The message above may be about the school's own subjects, so the capitals are tried on a
    // built-in name as well.
    Type(kSubjectNameCombo, builtInName.toUpper());
    Click(kSubjectOkButton);
    EXPECT_TRUE(Sent("uploadsubject").empty());
    EXPECT_EQ(Said().size(), 1);
}

// Refusing an official subject asks nothing of the service, so no reason of
// an earlier refused write belongs beside it.
TEST_F(SubjectsWindow, AnOfficialSubjectsRefusalQuotesNoEarlierWrite) {
    OpenAdd();
    Type(kSubjectNameCombo, u"Chess club"_s);
    AddFault("uploadsubject", "refused", 1, "Subjects are locked for the term.");
    Click(kSubjectOkButton);
    ASSERT_EQ(Said().size(), 1);
    // Shows that a refused upload does quote the service's reason. Without this, its absence
    // further down would prove nothing.
    ASSERT_TRUE(Said()[0].endsWith(u"Subjects are locked for the term."_s));
    Click(kSubjectCancelButton);

    const QString builtIn = Column(kSubjectsList).value(0);
    ASSERT_LT(Subject(builtIn) != nullptr ? Subject(builtIn)->id : 0, 0);
    recorded.messages.clear();
    recorded.answers = {kAnswerNo, kAnswerYes};
    SelectRows(kSubjectsList, {builtIn});
    Click(kSubjectsDeleteButton);
    ASSERT_EQ(Said().size(), 3);
    // The whole text is compared, so a reason added after it would fail the test. No delete
    // request is sent either.
    EXPECT_EQ(Said()[2], u"You cannot delete an official subject, try hiding it."_s);
    EXPECT_TRUE(Sent("deletesubject").empty());
}

// The service stores the subject but the reply is lost: it is found on the
// service and stored once.
TEST_F(SubjectsWindow, AnAddWhoseReplyIsLostIsFoundOnTheService) {
    // After the lost reply the add looks for the subject on the service, so the user sees no
    // error, just the usual question about another one.
    OpenAdd();
    Type(kSubjectNameCombo, u"Chess club"_s);
    test::InjectStandInFault(hub->ControlPort(), "uploadsubject", "http");
    recorded.answers = {kAnswerNo};
    Click(kSubjectOkButton);
    EXPECT_EQ(Said(), QStringList({u"Do you want to add another?"_s}));
    // A second upload here would mean a blind retry, which could store the subject twice.
    EXPECT_EQ(Sent("uploadsubject").size(), 1u);
    // Counts the entries and does not just look for one, since a duplicate is what could go wrong.
    int stored = 0;
    for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList))
        stored += subject.name == u"Chess club"_s ? 1 : 0;
    EXPECT_EQ(stored, 1);
}

}  // namespace
}  // namespace qm
