// The pupil wizard offscreen over the demo school on a stand-in on loopback:
// opened from the Pupils window and the Admin menu, rows added, typed into,
// changed through the combos and deleted, each import button with its
// question and file requester, and Ok's updates and new pupils as the
// service's log shows them.

#include "admin/pupil_wizard_window.h"

#include <gtest/gtest.h>

#include "support/widget_clicks.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "../sync/download_test_support.h"
#include "admin_window_fixture.h"
#include "admin/pupils_window.h"
#include "core/csv_import.h"
#include "core/json.h"
#include "core/resource_pack.h"
#include "core/server_text.h"
#include "core/sinks.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "support/pack_icons.h"
#include "support/test_paths.h"
#include "support/text_printers.h"
#include "support/widget_input.h"
#include "toolkit/clipboard.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/combo_fillers.h"
#include "ui/main_window_controls.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

QTreeWidget* WizardTree() { return qobject_cast<QTreeWidget*>(tk::detail::ControlWidget(kWizardList)); }

// The members of an "uploadstudent" body after the envelope's; texts decoded.
QHash<QString, QString> MembersOf(const std::string& body) {
    JsonDocument doc;
    JsonError error;
    QHash<QString, QString> sent;
    if (!ParseJson(QByteArray::fromStdString(body), doc, error)) return sent;
    for (const JsonMember& member : doc.Root().Members()) {
        const QString key = member.first.toString();
        const QString value = member.second.Text();
        const bool text = key == u"proper"_s || key == u"forename"_s || key == u"surname"_s || key == u"email"_s;
        sent.insert(key, text ? DecodeServerText(value) : value);
    }
    return sent;
}

QString Body(const QString& text) {
    return text.contains(QChar(kHeadlineSeparator)) ? text.section(QChar(kHeadlineSeparator), 1) : text;
}

struct PupilWizardTest : test::AdminWindowTest<PupilWizardTest> {
    QTemporaryDir files;

    void SetUp() override {
        DownloadFixture::SetUp();
        transportSettings.pollMs = 50;
        ASSERT_NO_FATAL_FAILURE(SignInAs(u"larkspur"_s, 1));
        LoadIcons();
        startupResources.firstNameGenders = {{u"john"_s, 1}, {u"tom"_s, 1}, {u"ann"_s, 2}};
        ASSERT_NO_FATAL_FAILURE(OpenMainWindow());
        ASSERT_TRUE(tk::AddDropDown(kFormCombo, tk::Place{kMainWindow, 4, 4, 120, 25}));
        ShowMainWindow();
    }
    void TearDown() override {
        for (int w : {kStudentWizardWindow, kStudentsWindow}) tk::CloseWindow(w);
        tk::SetClipboardText(QString());
        startupResources.firstNameGenders.clear();
        AdminWindowTest::TearDown();
    }

    static void LoadIcons() {
        test::LoadPackIcons({{52, "icons/refresh.png"}, {53, "icons/ok.png"},      {54, "icons/cancel.png"},
                             {64, "icons/help.png"},    {192, "icons/ctf.png"},    {193, "icons/excel.png"},
                             {197, "icons/girl.png"},   {198, "icons/boy.png"},    {199, "icons/nonbinary.png"},
                             {200, "icons/plus.png"},   {203, "icons/remove.png"}, {206, "icons/wizard.png"},
                             {212, "icons/gender.png"}, {255, "icons/students.png"}});
    }

    // The events served as the dispatcher and the main loop hand them on.
    static void Serve() {
        ServeEvents([](const tk::Event& e) {
            if (e.kind == tk::kEventClose && e.window != kMainWindow && !tk::WindowTitle(e.window).isEmpty())
                HideDialogWindow(e.window);
            if (e.kind == tk::kEventMenu && e.menu == kStudentWizardCommand) RunStudentWizardCommand();
            if (e.kind != tk::kEventControl) return;
            if (e.control >= kStudentsList && e.control <= kStudentsInactiveButton) HandleStudentsWindowControl(e);
            if (e.control >= kWizardList && e.control <= kWizardFormCombo) HandleStudentWizardControl(e);
        });
    }
    // Keys as the keyboard sends them to the field, over what it held.
    static void Fill(int field, const QString& text) {
        QWidget* edit = tk::detail::ControlWidget(field);
        ASSERT_NE(edit, nullptr) << field;
        QApplication::setActiveWindow(tk::detail::WindowWidget(kStudentWizardWindow));
        edit->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(edit)) {
            line->selectAll();
            QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QApplication::sendEvent(line, &erase);
        }
        test::TypeKeys(edit, text);
        Serve();
    }
    static void Choose(int combo, const QString& text) {
        auto* box = qobject_cast<QComboBox*>(tk::detail::ControlWidget(combo));
        ASSERT_NE(box, nullptr) << combo;
        const int row = box->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        test::ArrowToEntry(combo, row);
        Serve();
    }
    // Clicks the rows, the later ones with Ctrl held.
    static void SelectRows(std::initializer_list<int> rows) {
        test::ClickRows(WizardTree(), rows);
        Serve();
    }
    static void PostMenu(int menu) {
        tk::PostEvent(kMainWindow, menu);
    }
    static QStringList Row(int row) { return tk::ItemText(kWizardList, row).split(u'\t').mid(0, 8); }
    static QList<QStringList> Rows() {
        QList<QStringList> rows;
        for (int row = 0; row < tk::ItemCount(kWizardList); ++row) rows << Row(row);
        return rows;
    }

    void OpenWizard() {
        OpenStudentWizardWindow(kMainWindow);
        Serve();
        ASSERT_TRUE(tk::WindowVisible(kStudentWizardWindow));
    }
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    std::vector<std::string> Commands() {
        std::vector<std::string> commands;
        for (const auto& entry : hub->Log())
            if (entry.command == "uploadstudent" || entry.command == "getstudents") commands.push_back(entry.command);
        return commands;
    }
    std::vector<QHash<QString, QString>> Uploads() {
        std::vector<QHash<QString, QString>> sent;
        for (const auto& entry : hub->Log())
            if (entry.command == "uploadstudent") sent.push_back(MembersOf(entry.body));
        return sent;
    }
    // Rows typed in with Add: the UPN, the names and the combos' choices.
    void AddTypedRow(const QString& upn, const QString& forename, const QString& surname, const QString& pronoun,
                     const QString& form) {
        Click(kWizardAddButton);
        if (!upn.isEmpty()) Fill(kWizardUpnField, upn);
        Fill(kWizardForenameField, forename);
        Fill(kWizardSurnameField, surname);
        SelectRows({tk::ItemCount(kWizardList) - 1});
        Choose(kWizardPronounCombo, pronoun);
        Choose(kWizardFormCombo, form);
    }
};

TEST_F(PupilWizardTest, OpensEmptyFromThePupilsWindowAndForTheAdministratorFromTheAdminMenu) {
    OpenStudentsWindow(kMainWindow);
    Serve();
    Click(kStudentsWizardButton);
    ASSERT_TRUE(tk::WindowVisible(kStudentWizardWindow));
    EXPECT_FALSE(tk::WindowEnabled(kStudentsWindow));
    EXPECT_EQ(tk::ItemCount(kWizardList), 0);
    EXPECT_EQ(tk::ControlData(kWizardList), -1);
    for (int field : {kWizardUpnField, kWizardForenameField, kWizardKnownAsField, kWizardSurnameField})
        EXPECT_FALSE(tk::detail::ControlWidget(field)->isEnabled()) << field;
    QStringList forms;
    for (int i = 0; i < tk::ItemCount(kWizardFormCombo); ++i) forms << tk::ItemText(kWizardFormCombo, i);
    EXPECT_EQ(forms, QStringList({u"- - -"_s, u"3P"_s, u"4M"_s, u"RO"_s}));
    QStringList pronouns;
    for (int i = 0; i < tk::ItemCount(kWizardPronounCombo); ++i) pronouns << tk::ItemText(kWizardPronounCombo, i);
    EXPECT_EQ(pronouns, QStringList({u"- - -"_s, u"He"_s, u"She"_s, u"They"_s}));
    EXPECT_EQ(tk::ControlX(kWizardOkButton), 662);
    EXPECT_EQ(tk::ControlX(kWizardCancelButton), 756);
    EXPECT_EQ(tk::ControlHeight(kWizardList), 435);
    Click(kWizardAddButton);
    Fill(kWizardForenameField, u"Ann"_s);
    Grab(kStudentWizardWindow, u"pupil_wizard_window.png"_s);
    // While it holds the Pupils window's rows, the menu cannot take it over.
    answers.messages.clear();
    RunStudentWizardCommand();
    EXPECT_EQ(answers.Texts().join(u'|').toStdString(), "Cannot open window as it's already in use.\r\rClick OK to continue...");
    EXPECT_EQ(tk::ItemCount(kWizardList), 1);
    answers.answers = {kAnswerYes};
    Click(kWizardCancelButton);
    EXPECT_FALSE(tk::WindowVisible(kStudentWizardWindow));
    EXPECT_TRUE(tk::WindowEnabled(kStudentsWindow));

    // Menu 178 opens it afresh, for the administrator only.
    signedIn.isAdministrator = 0;
    PostMenu(kStudentWizardCommand);
    Serve();
    EXPECT_FALSE(tk::WindowVisible(kStudentWizardWindow));
    signedIn.isAdministrator = 1;
    PostMenu(kStudentWizardCommand);
    Serve();
    EXPECT_TRUE(tk::WindowVisible(kStudentWizardWindow));
    EXPECT_EQ(tk::ItemCount(kWizardList), 0);
    EXPECT_FALSE(tk::WindowEnabled(kMainWindow));
}

TEST_F(PupilWizardTest, TypedRowsAndTheCombosWriteToTheCurrentAndSelectedRows) {
    OpenWizard();
    Choose(kWizardFormCombo, u"3P"_s);
    Click(kWizardAddButton);
    EXPECT_EQ(Row(0), QStringList({u"- - -"_s, u"- - -"_s, u"- - -"_s, u"- - -"_s, u"- - -"_s, u"- - -"_s, u"3P"_s,
                                   QString()}));
    EXPECT_EQ(tk::FocusedControl(kStudentWizardWindow), kWizardUpnField);
    Fill(kWizardUpnField, u" x100 "_s);
    Fill(kWizardForenameField, u"tom"_s);
    LeaveField(kWizardForenameField, kWizardKnownAsField);  // the names list knows tom
    Fill(kWizardSurnameField, u"Finch"_s);
    Fill(kWizardDobField, u"01092015"_s);
    EXPECT_EQ(Row(0), QStringList({u"x100"_s, u"tom"_s, u"- - -"_s, u"Finch"_s, u"01/09/2015"_s, u"He"_s, u"3P"_s,
                                   QString()}));
    Fill(kWizardDobField, QString());
    EXPECT_EQ(Row(0).at(4), u"- - -"_s);

    Click(kWizardAddButton);
    Fill(kWizardForenameField, u"Ann"_s);
    EXPECT_EQ(tk::ControlData(kWizardList), 1);
    Click(kWizardAddButton);
    // Rows 0 and 1 selected; row 2 was current before the click made row 1 current.
    SelectRows({0, 1});
    Choose(kWizardFormCombo, u"4M"_s);
    Choose(kWizardPronounCombo, u"They"_s);
    QStringList forms, pronouns;
    for (const QStringList& row : Rows()) {
        forms << row.at(6);
        pronouns << row.at(5);
    }
    EXPECT_EQ(forms, QStringList({u"4M"_s, u"4M"_s, u"3P"_s}));
    EXPECT_EQ(pronouns, QStringList({u"They"_s, u"They"_s, u"- - -"_s}));

    // A click shows a row in the fields.
    SelectRows({0});
    EXPECT_EQ(tk::GetText(kWizardUpnField), u"x100"_s);
    EXPECT_EQ(tk::GetText(kWizardForenameField), u"tom"_s);
    EXPECT_EQ(tk::GetText(kWizardPronounCombo), u"They"_s);
    EXPECT_EQ(tk::GetText(kWizardDobField), QString());

    // Delete takes the selected and current rows; the last row left is shown.
    SelectRows({0, 2});
    Click(kWizardDeleteButton);
    ASSERT_EQ(tk::ItemCount(kWizardList), 1);
    EXPECT_EQ(Row(0).at(1), u"Ann"_s);
    EXPECT_EQ(tk::GetText(kWizardForenameField), u"Ann"_s);
    SelectRows({0});
    Click(kWizardDeleteButton);
    EXPECT_EQ(tk::ItemCount(kWizardList), 0);
    EXPECT_FALSE(tk::detail::ControlWidget(kWizardUpnField)->isEnabled());
}

TEST_F(PupilWizardTest, CancelAsksWhileRowsAreLeft) {
    OpenWizard();
    Click(kWizardAddButton);
    answers.messages.clear();
    answers.answers = {kAnswerNo};
    Click(kWizardCancelButton);
    EXPECT_TRUE(tk::WindowVisible(kStudentWizardWindow));
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_EQ(answers.messages[0].notice.text,
              u"You have not added all the [student]s in the list.\r\rDo you want to exit the Wizard?"_s);
    answers.answers = {kAnswerYes};
    Click(kWizardCancelButton);
    EXPECT_FALSE(tk::WindowVisible(kStudentWizardWindow));
    EXPECT_TRUE(tk::WindowEnabled(kMainWindow));
}

TEST_F(PupilWizardTest, EachImportButtonAsksThenAddsItsRows) {
    const QString textFile = WriteFile(u"names.txt"_s, "\xEF\xBB\xBFZo\xC3\xAB Clarke\r\nSmith, John\r\n");
    const QString csvFile = WriteFile(u"pupils.csv"_s, "Pupils of 3P\r\nUPN,Forename,Surname,Gender,Reg\r\n"
                                                       "a1,zo\xC3\xAB,CLARKE,g,Year 3\r\n,tom,baker,,3P\r\n");
    const QString ctfFile = qm_test::SourcePath(u"/tests/model/fixtures/ctf/mixed_case.xml");
    tk::SetClipboardText(u"Ann Okafor\nCher"_s);
    const struct {
        int button;
        const char* headline;
        QString file;
        const char* requester;  // title and patterns
        QList<QStringList> rows;
        const char* summary;
    } cases[] = {
        {kWizardClipboardButton, "Import from Clipboard.", QString(), "", {
             {u"- - -"_s, u"Ann"_s, u"Ann"_s, u"Okafor"_s, u"- - -"_s, u"Female"_s, u"3P"_s, QString()},
             {u"- - -"_s, u"Cher"_s, u"Cher"_s, QString(), u"- - -"_s, u"- - -"_s, u"3P"_s, QString()}}, ""},
        {kWizardTextButton, "Import from a text file.", textFile, "Import names|Text (*.txt)|*.txt|All files (*.*)|*.*", {
             {u"- - -"_s, u"Zo\u00EB"_s, u"Zo\u00EB"_s, u"Clarke"_s, u"- - -"_s, u"- - -"_s, u"3P"_s, QString()},
             {u"- - -"_s, u"John"_s, u"John"_s, u"Smith"_s, u"- - -"_s, u"Male"_s, u"3P"_s, QString()}}, ""},
        {kWizardCsvButton, "Import CSV.", csvFile, "Import from CSV file|CSV (*.csv)|*.csv", {
             {u"A1"_s, u"Zo\u00EB"_s, u"Zo\u00EB"_s, u"Clarke"_s, u"- - -"_s, u"She"_s, u"3P"_s, QString()},
             {QString(), u"Tom"_s, u"Tom"_s, u"Baker"_s, u"- - -"_s, u"He"_s, u"3P"_s, QString()}},
         "Completed!\r\rAdded 2 [student]s.\r\rMissing UPN 1 [student].\r\r[Student] have a missing/blank UPN."
         "\r\rClick OK to continue..."},
        {kWizardCtfButton, "Import CTF.", ctfFile, "Import from CTF file|CTF (*xml)|*.xml", {
             {u"L555"_s, u"Zakir"_s, u"Zac"_s, u"Patel"_s, u"- - -"_s, u"They"_s, u"- - -"_s, u"home@patel.example.org"_s}},
         "Completed!\r\rAdded 1 [student].\r\rClick OK to continue..."},
    };
    OpenWizard();
    Choose(kWizardFormCombo, u"3P"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headline);
        tk::ClearItems(kWizardList);
        // No: nothing is read.
        answers.messages.clear();
        answers.answers = {kAnswerNo};
        tk::requesterScript.calls.clear();
        Click(c.button);
        EXPECT_EQ(tk::ItemCount(kWizardList), 0);
        EXPECT_TRUE(tk::requesterScript.calls.empty());
        ASSERT_EQ(answers.messages.size(), 1);
        EXPECT_EQ(answers.messages[0].Headline(), QLatin1String(c.headline));
        EXPECT_TRUE(answers.messages[0].notice.text.endsWith(u"Do you have this ready?"_s));

        answers.messages.clear();
        answers.answers = {kAnswerYes};
        tk::requesterScript.answers = {c.file};
        Click(c.button);
        EXPECT_EQ(Rows(), c.rows);
        QString opened;
        for (const tk::RequesterCall& call : tk::requesterScript.calls) opened = call.title + u'|' + call.patterns;
        EXPECT_EQ(opened, QLatin1String(c.requester));
        const QString summary = answers.messages.size() > 1 ? Body(answers.messages.last().notice.text) : QString();
        EXPECT_EQ(summary.toStdString(), c.summary);
    }
}

TEST_F(PupilWizardTest, ImportFilesThatCannotBeReadAddNothing) {
    const QString empty = WriteFile(u"empty.csv"_s, QByteArray());
    const QString noHeader = WriteFile(u"titles.csv"_s, "Pupils\r\nA1,Tom,Baker\r\n");
    const QString rootless = qm_test::SourcePath(u"/tests/model/fixtures/ctf/wrong_root.xml");
    const QString hostile = qm_test::SourcePath(u"/tests/model/fixtures/ctf/external_entity.xml");
    const QString missing = files.filePath(u"gone.xml"_s);
    const QString big = files.filePath(u"big.xml"_s);
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kMaxImportFileBytes + 1));  // sparse: costs no disk
    }
    const struct {
        int button;
        QString file;
        QStringList shown;  // the messages after the question
    } cases[] = {
        {kWizardCsvButton, QString(), {}},
        {kWizardCsvButton, empty, {}},
        {kWizardCsvButton, noHeader, {}},
        {kWizardTextButton, missing, {u"Cannot read file."_s}},
        {kWizardCtfButton, missing, {u"Cannot open CTF file."_s}},
        {kWizardCtfButton, rootless, {u"Malformed CTF file"_s}},
        {kWizardTextButton, big, {u"File too big."_s}},
        {kWizardCtfButton, big, {u"File too big."_s}},
        {kWizardCtfButton, hostile, {u"Error in CTF file."_s}},
    };
    OpenWizard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        answers.messages.clear();
        tk::requesterScript.answers = {c.file};
        Click(c.button);
        EXPECT_EQ(tk::ItemCount(kWizardList), 0);
        EXPECT_EQ(answers.Headlines().mid(1), c.shown);
    }
    EXPECT_EQ(Body(answers.messages.last().notice.text).toStdString(), "Entity declarations are not allowed.\r\rLine 3, position 46.");
}

TEST_F(PupilWizardTest, OkUpdatesByUpnAddsCompleteRowsAndLeavesTheRest) {
    OpenWizard();
    tk::SetClipboardText(u"Smith, John"_s);
    answers.answers = {kAnswerYes};
    Click(kWizardClipboardButton);  // row 0: "Male" is no pronoun
    AddTypedRow(QString(), u"Nia"_s, u"Day"_s, u"She"_s, u"3P"_s);       // row 1: no UPN
    AddTypedRow(QString(), u"Ivy"_s, u"Day"_s, u"She"_s, u"3P"_s);       // row 2: no UPN
    Click(kWizardAddButton);                                             // row 3: Hughes's UPN typed small
    Fill(kWizardUpnField, u"a999123416002"_s);
    AddTypedRow(u"N100"_s, u"Mary Ann"_s, u"Finch"_s, u"She"_s, u"4M"_s);  // row 4: sent after row 5
    AddTypedRow(u"n100"_s, u"Tom"_s, u"Finch"_s, u"He"_s, u"4M"_s);       // row 5: new, sent first
    ASSERT_EQ(tk::ItemCount(kWizardList), 6);

    hub->ClearLog();
    answers.messages.clear();
    answers.progress.clear();
    answers.answers = {kAnswerNo};  // no pupils without a UPN
    Click(kWizardOkButton);

    const auto sent = Uploads();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["upn"], u"N100"_s);
    EXPECT_EQ(sent[0]["forename"], u"Tom"_s);
    EXPECT_EQ(sent[0]["gender"], u"0"_s);
    EXPECT_EQ(sent[0]["form"], u"12"_s);
    EXPECT_FALSE(sent[0].contains(u"old"_s));
    // Hughes updated with her own values, her forced layout given back to the form.
    EXPECT_EQ(sent[1]["old"], u"2"_s);
    EXPECT_EQ(sent[1]["upn"], u"A999123416002"_s);
    EXPECT_EQ((QStringList{sent[1]["forename"], sent[1]["proper"], sent[1]["surname"], sent[1]["dob"],
                           sent[1]["gender"], sent[1]["form"], sent[1]["profile"], sent[1]["year"], sent[1]["copies"]}),
              (QStringList{u"Amelia"_s, u"Amelia"_s, u"Hughes"_s, u"2016-11-14 00:00:00"_s, u"1"_s, u"11"_s, u"0"_s,
                           u"0"_s, u"1"_s}));
    EXPECT_EQ(Commands(), (std::vector<std::string>{"uploadstudent", "uploadstudent", "getstudents"}));

    // One question about missing UPNs, then the warning for the four rows left.
    EXPECT_EQ(answers.Headlines().first(), u"Missing UPN"_s);
    EXPECT_EQ(answers.Texts().last(),
              u"Some [student]s could not be input, please check the UPN, pronouns or [form] have been properly "
              "entered or selected, then try again."_s);
    ASSERT_EQ(answers.messages.size(), 2);
    QStringList left;
    for (const QStringList& row : Rows()) left << row.at(1);
    EXPECT_EQ(left, QStringList({u"John"_s, u"Nia"_s, u"Ivy"_s, u"Mary Ann"_s}));
    EXPECT_EQ(answers.progress.first(), u"Adding [student] online: "_s + FormatDisplayName(u"Tom"_s, u"Finch"_s) + u" [6]"_s);
    EXPECT_EQ(tk::GetText(kWizardForenameField), u"John"_s);
    EXPECT_TRUE(tk::WindowVisible(kStudentWizardWindow));

    // The one left with a UPN now updates the new pupil; the rest are deleted.
    SelectRows({0, 1, 2});
    Click(kWizardDeleteButton);
    hub->ClearLog();
    answers.messages.clear();
    Click(kWizardOkButton);
    const auto again = Uploads();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again[0].contains(u"old"_s));
    EXPECT_EQ(again[0]["forename"], u"Mary Ann"_s);
    EXPECT_EQ(again[0]["proper"], u"Tom"_s);  // the pupil's own known-as name fills the empty column
    EXPECT_FALSE(tk::WindowVisible(kStudentWizardWindow));
    EXPECT_TRUE(answers.messages.isEmpty());
}

TEST_F(PupilWizardTest, OneRowLeftIsNamedAsOne) {
    OpenWizard();
    tk::SetClipboardText(u"Tom Finch"_s);
    answers.answers = {kAnswerYes};
    Click(kWizardClipboardButton);
    answers.messages.clear();
    Click(kWizardOkButton);
    EXPECT_EQ(answers.Texts(),
              QStringList({u"Missing UPN"_s + QChar(kHeadlineSeparator) +
                               u"IMPORTANT: If there is no UPN then you cannot update these or existing [student]s with "
                               "new details or attendance data.\r\rDo you want to enter the data anyway?"_s,
                           u"A [student] could not be input, please check the UPN, pronouns or [form] have been "
                           "properly entered or selected, then try again."_s}));
    EXPECT_TRUE(Uploads().empty());
    EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace qm
