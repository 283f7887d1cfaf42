// The Forms window and the form dialog: the list under the school's words,
// the command's three roads, Save on the stand-in, Delete and Tidy, and
// the dialog's refusal, picture picker and Add layout.

#include "admin/forms_window.h"

#include "record_windows_fixture.h"

#include "support/standin_faults.h"

#include "admin/layouts_window.h"
#include "admin/record_dialogs_state.h"
#include "model/session_state.h"
#include "editor/image_boxes.h"
#include "layout/layout_windows.h"
#include "model/content_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "render/report_page.h"
#include "sync/other_downloads.h"
#include "sync/record_writes.h"
#include "ui/combo_fillers.h"
#include "ui/form_lists.h"
#include "ui/framed_lists.h"
#include "ui/main_window_state.h"
#include "support/record_with.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;
using record_windows_test::RecordWindows;

struct FormsWindow : RecordWindows {
    void SetUp() override {
        RecordWindows::SetUp();
        // With this setting the window titles say Classes, Add Class and Edit Class, which the
        // tests expect. Recorded messages still hold the raw [form] and [forms] marks, so expected
        // messages are written with those.
        schoolDetails.class_ = 1;
    }
    void OpenWindow() {
        Menu(kFormsCommand);
        // A failed ASSERT in a helper leaves only the helper; the calling test runs on, and its
        // later checks may then fail as a consequence.
        ASSERT_TRUE(tk::WindowVisible(kFormsWindow));
    }
    // Compares the stored name exactly, capitals included, so a hidden form is found only with its
    // leading mark, as "!6C 2023-24". Gives null when there is no match and the first form when
    // there are several. The pointer leads into the live list, so take it again after anything
    // that changes or downloads that list.
    const FormRecord* Form(const QString& name) {
        for (const FormRecord& form : std::as_const(schoolRecords.formList))
            if (form.name == name) return &form;
        return nullptr;
    }
    // Needed after a change made directly at the service, such as by Mutate, because the windows
    // read the list in memory.
    void DownloadFormsAgain() { DownloadForms(download_test::kAccount, qm::Credentials{u"larkspur"_s, kPassword}, 0, 1); }
    // How many forms of this name the service holds.
    int StoredForms(const QString& name) {
        // Fetching first makes the count one of the service's records and not of what the program
        // believes it added. A fault still set on getforms would spoil that, so clear such faults
        // before calling.
        DownloadFormsAgain();
        int n = 0;
        for (const FormRecord& form : std::as_const(schoolRecords.formList)) n += form.name == name ? 1 : 0;
        return n;
    }
    void EditForm(const QString& shownName) {
        // Takes the name as the list shows it, without the hidden mark, and the row has to be in
        // the list at that moment.
        SelectRows(kFormsList, {shownName});
        Click(kFormsEditButton);
        ASSERT_TRUE(tk::WindowVisible(kFormEditWindow));
    }
};

TEST_F(FormsWindow, ListsTheFormsUnderTheSchoolsWordsAndTheHiddenOnesOnlyWhenAsked) {
    OpenWindow();
    EXPECT_EQ(Title(kFormsWindow), u"Classes"_s);
    QTreeWidget* tree = Tree(kFormsList);
    QStringList titles;
    for (int c = 0; c < tree->columnCount(); ++c) titles << tree->headerItem()->text(c);
    EXPECT_EQ(titles, QStringList({u"Name"_s, u"Year"_s, u"Summer Layout"_s, u"Spring Layout"_s, u"Winter Layout"_s,
                                   u"Next Class"_s, u"Matched"_s}));
    // The hidden form is left out, and the visible ones stand in name order, digits before
    // letters.
    EXPECT_EQ(Column(kFormsList), QStringList({u"3P"_s, u"4M"_s, u"RO"_s}));
    const int row = RowOf(kFormsList, u"3P"_s);
    EXPECT_EQ(tk::CellText(kFormsList, row, 1), u"3"_s);
    EXPECT_EQ(tk::CellText(kFormsList, row, 2), u"Standard KS2"_s);
    EXPECT_EQ(tk::CellText(kFormsList, row, 5), u"4M"_s);
    EXPECT_EQ(tk::CellText(kFormsList, row, 6), u"Year 3,Y3"_s);
    // A form with no next form shows dashes here, not an empty cell.
    EXPECT_EQ(tk::CellText(kFormsList, RowOf(kFormsList, u"RO"_s), 5), u"- - -"_s);
    EXPECT_EQ(tree->width(), 900);
    EXPECT_EQ(tree->height(), 450 - 89);
    Grab(kFormsWindow, u"forms_window.png"_s);

    Click(kFormsUnhideToggle);
    // The hidden form is shown without its mark but stands first, which fits its stored name "!6C
    // 2023-24": an exclamation mark sorts before digits. By the shown name alone it would come
    // after 4M.
    EXPECT_EQ(Column(kFormsList), QStringList({u"6C 2023-24"_s, u"3P"_s, u"4M"_s, u"RO"_s}));
    const int hidden = RowOf(kFormsList, u"6C 2023-24"_s);
    // The tone colour is packed with red in the lowest byte and blue in the highest, the reverse
    // of Qt's order, so it is taken apart before the comparison. A value of 0x112233 gives red
    // 0x33, green 0x22, blue 0x11 and so 0x332211. The mask drops the alpha byte that rgb() adds.
    EXPECT_EQ(tree->topLevelItem(hidden)->foreground(0).color().rgb() & 0xFFFFFF,
              QColor(int(RowToneColour(RowTone::Muted) & 0xFF), int((RowToneColour(RowTone::Muted) >> 8) & 0xFF),
                     int(RowToneColour(RowTone::Muted) >> 16))
                      .rgb() & 0xFFFFFF);
    // Without this the colour check would also pass if every row were drawn muted.
    EXPECT_NE(tree->topLevelItem(hidden)->foreground(0).color(),
              tree->topLevelItem(RowOf(kFormsList, u"3P"_s))->foreground(0).color());
    Grab(kFormsWindow, u"forms_window_unhidden.png"_s);
    Click(kFormsUnhideToggle);
    EXPECT_EQ(Column(kFormsList).size(), 3);
}

TEST_F(FormsWindow, TheCommandIsTheAdministratorsAndAsksForALayoutFirst) {
    // The first three fields and the answer set the scene; the last three are what must follow.
    // The teacher's row scripts a Yes, so a question put to a teacher by mistake would be agreed
    // to and not pass unnoticed.
    const struct Case {
        const char* what;
        bool administrator;
        bool layouts;
        int answer;
        bool opens;
        bool asked;
        bool layoutsWindow;
    } cases[] = {
        {"the administrator", true, true, kAnswerNo, true, false, false},
        {"a teacher: nothing at all", false, true, kAnswerYes, false, false, false},
        {"no layouts, No", true, false, kAnswerNo, false, true, false},
        {"no layouts, Yes: the Layouts window", true, false, kAnswerYes, false, true, true},
    };
    // The loop empties the global list for the rows without layouts, so this copy is what later
    // rows restore it from.
    const QList<ProfileRecord> profiles = schoolRecords.profileList;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A window left from the row before would falsify the visibility checks: the first row
        // opens Forms, and the teacher's row then expects it not to be visible.
        tk::CloseWindow(kFormsWindow);
        tk::CloseWindow(kLayoutsWindow);
        recorded.messages.clear();
        recorded.answers = {c.answer};
        signedIn.isAdministrator = c.administrator ? 1 : 0;
        schoolRecords.profileList = c.layouts ? profiles : QList<ProfileRecord>();
        Menu(kFormsCommand);
        EXPECT_EQ(tk::WindowVisible(kFormsWindow), c.opens);
        if (c.asked) {
            ASSERT_EQ(recorded.Headlines(), QStringList({u"No layouts available."_s}));
            EXPECT_EQ(Said(), QStringList({u"You need to 'add' a layout before any [forms].\r\rWould you like to do "
                                           u"this now?"_s}));
        } else {
            EXPECT_TRUE(recorded.messages.isEmpty());
        }
        EXPECT_EQ(tk::WindowVisible(kLayoutsWindow), c.layoutsWindow);
    }
}

// Each row: the name typed, what the field shows after Ok, and what is sent.
TEST_F(FormsWindow, SaveFiltersTheNameAndWarnsWhenNothingIsLeft) {
    // In the first row the ampersand and the exclamation mark are dropped but both spaces around
    // the ampersand stay, hence the double space. The second row loses only its outer spaces,
    // since brackets, underscore and hyphen are allowed. The third has nothing left and is not
    // sent.
    const struct Case {
        QString typed, shown;
        bool sent;
    } cases[] = {
        {u"Year 6/Oak & Ash!"_s, u"Year 6/Oak  Ash"_s, true},
        {u"  (Blue)_Group-2  "_s, u"(Blue)_Group-2"_s, true},
        {u"***"_s, QString(), false},
    };
    OpenWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        hub->ClearLog();
        recorded.messages.clear();
        // Answers the question about adding another, so that a successful add closes the dialog
        // and the next row can press Add again.
        recorded.answers = {kAnswerNo};
        Click(kFormsAddButton);
        ASSERT_TRUE(tk::WindowVisible(kFormEditWindow));
        EXPECT_EQ(Title(kFormEditWindow), u"Add Class"_s);
        Type(kFormNameField, c.typed);
        Click(kFormOkButton);
        const auto sent = Sent("uploadform");
        if (!c.sent) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(Said(), QStringList({u"The [form] name should be at least one alphanumeric character long."_s}));
            EXPECT_TRUE(tk::WindowVisible(kFormEditWindow));
            EXPECT_EQ(tk::GetText(kFormNameField), c.shown);
            // The refused dialog stays open and would be in the way of the next row's Add, so it
            // is closed by hand.
            Click(kFormCancelButton);
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].value(u"name"_s), c.shown);
        // The old field is what tells an edit from an add: an edit carries the form's id there, an
        // add must leave it out.
        EXPECT_FALSE(sent[0].contains(u"old"_s));
        // The new form has to be in memory by now without the test fetching the list itself.
        EXPECT_NE(Form(c.shown), nullptr);
        EXPECT_TRUE(Column(kFormsList).contains(c.shown));
    }
}

TEST_F(FormsWindow, AddAnotherKeepsTheDialogAddingOverItsDisabledOwner) {
    OpenWindow();
    Click(kFormsAddButton);
    Type(kFormNameField, u"5K"_s);
    Choose(kFormYearCombo, u"5"_s);
    Type(kFormMatchedField, u"Year 5"_s);
    // Yes keeps the same dialog open for another add, so everything typed must be gone and the
    // year back at its first choice, or the second form would inherit values of the first.
    recorded.answers = {kAnswerYes};
    Click(kFormOkButton);
    EXPECT_EQ(Said().last(), u"Do you want to add another?"_s);
    ASSERT_TRUE(tk::WindowVisible(kFormEditWindow));
    EXPECT_EQ(tk::GetText(kFormNameField), QString());
    EXPECT_EQ(tk::GetText(kFormMatchedField), QString());
    EXPECT_EQ(Shown(kFormYearCombo), u"Reception"_s);
    EXPECT_EQ(recordDialogs.formEditAdding, 1);
    // The owner stays disabled between the two adds and is enabled again only once the dialog
    // closes, after the No below.
    EXPECT_FALSE(tk::WindowEnabled(kFormsWindow));
    EXPECT_EQ(tk::WindowData(kFormEditWindow), kFormsWindow);
    // This pointer is used only before the second add, which changes the list it points into.
    const FormRecord* added = Form(u"5K"_s);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->year, 5);
    EXPECT_EQ(added->matched, u"Year 5"_s);

    Type(kFormNameField, u"5L"_s);
    recorded.answers = {kAnswerNo};
    Click(kFormOkButton);
    EXPECT_FALSE(tk::WindowVisible(kFormEditWindow));
    EXPECT_TRUE(tk::WindowEnabled(kFormsWindow));
    EXPECT_EQ(Column(kFormsList), QStringList({u"3P"_s, u"4M"_s, u"5K"_s, u"5L"_s, u"RO"_s}));
}

TEST_F(FormsWindow, AnEditSendsTheOldIdRebuildsTheOpenPageAndKeepsWhatWasTyped) {
    // The first pupil of 3P has its page open, with text typed since the
    // last queueing.
    reportPage.currentStudentId = schoolRecords.studentList.value(0).id;
    // Form 11 is 3P, the form edited below; if this pupil were in another form, the edit would
    // have no reason to touch the open page.
    ASSERT_EQ(schoolRecords.studentList.value(0).form_id, 11);
    dataFolders.userFolder = dataFolder;
    BuildReportPage();
    PageItem* text = nullptr;
    for (PageItem& item : pageItemList)
        if (item.type == kReportTextSection && text == nullptr) text = &item;
    ASSERT_NE(text, nullptr);
    // Written straight into the page item, past any queueing, so if it turns up in the pending
    // list later, pressing Ok must have put it there.
    text->text = u"Typed before Ok."_s;
    const qsizetype itemsBefore = pageItemList.Count();

    OpenWindow();
    DoubleClickRow(kFormsList, u"3P"_s);
    ASSERT_TRUE(tk::WindowVisible(kFormEditWindow));
    EXPECT_EQ(Title(kFormEditWindow), u"Edit Class"_s);
    EXPECT_EQ(Overlay(kFormEditWindow), kOverlayEdit);
    EXPECT_EQ(tk::GetText(kFormNameField), u"3P"_s);
    EXPECT_EQ(Shown(kNextFormCombo), u"4M"_s);
    EXPECT_EQ(Shown(kFormYearCombo), u"3"_s);
    EXPECT_EQ(tk::ControlData(kFormPhotoChoice), 54);
    // Every season gets the early years layout, a page of another shape.
    for (int combo : {kSummerLayoutCombo, kSpringLayoutCombo, kWinterLayoutCombo}) Choose(combo, u"EYFS Profile"_s);
    Click(kFormOkButton);
    EXPECT_FALSE(tk::WindowVisible(kFormEditWindow));
    const auto sent = Sent("uploadform");
    ASSERT_EQ(sent.size(), 1u);
    // The ids 11 and 12 are those of 3P and 4M: the form is identified by its old id, and its next
    // form is sent as an id although the dialog shows a name.
    EXPECT_EQ(sent[0].value(u"old"_s), u"11"_s);
    EXPECT_EQ(sent[0].value(u"name"_s), u"3P"_s);
    EXPECT_EQ(sent[0].value(u"next"_s), u"12"_s);
    // Looked up afresh after the save. This id is the summer layout, the one shown in the list's
    // column 2; profile1_id belongs to the spring choice.
    EXPECT_EQ(Form(u"3P"_s)->profile_id, 21);
    // Rebuilding replaces the page items, so typed text has to be queued before that or it is
    // lost. Any entry with the text will do, wherever it stands in the queue.
    bool queued = false;
    for (const PendingParagraph& p : std::as_const(reportContent.pendingParagraphList))
        queued = queued || p.text == u"Typed before Ok."_s;
    EXPECT_TRUE(queued);
    // The count can prove a rebuild only because the new layout has a different shape; with a
    // layout of the same shape it could stay equal.
    EXPECT_NE(pageItemList.Count(), itemsBefore);
    EXPECT_EQ(tk::CellText(kFormsList, RowOf(kFormsList, u"3P"_s), 2), u"EYFS Profile"_s);
}

TEST_F(FormsWindow, ARefusedAddKeepsTheDialogAndItsInputs) {
    OpenWindow();
    Click(kFormsAddButton);
    Type(kFormNameField, u"6Q"_s);
    Type(kFormMatchedField, u"Year 6"_s);
    localhub::Fault fault;
    fault.endpoint = "uploadform";
    // A refusal is a clear answer from the service, unlike a lost reply, so exactly one message is
    // expected, carrying the service's own words, and no question about adding another.
    fault.mode = "refused";
    fault.text = "That name is taken.";
    hub->AddFault(fault);
    Click(kFormOkButton);
    ASSERT_EQ(Said().size(), 1);
    EXPECT_TRUE(Said()[0].startsWith(u"Unable to add [form]."_s)) << Said()[0].toStdString();
    EXPECT_TRUE(Said()[0].contains(u"That name is taken."_s));
    EXPECT_TRUE(tk::WindowVisible(kFormEditWindow));
    EXPECT_EQ(tk::GetText(kFormNameField), u"6Q"_s);
    EXPECT_EQ(tk::GetText(kFormMatchedField), u"Year 6"_s);
    EXPECT_EQ(Form(u"6Q"_s), nullptr);
}

TEST_F(FormsWindow, HiddenLayoutAndNextFormSavedUntouchedKeepTheirIds) {
    // A leading exclamation mark is what hides a record, for layouts as for forms. Form 13, made
    // the next form below, is already hidden.
    Mutate("profiles", 21, "name", "!EYFS Profile");
    Mutate("forms", 11, "profile1_id", "21", true);
    Mutate("forms", 11, "next_id", "13", true);
    // Both lists have to be fetched before the dialog opens, or it would be filled from the values
    // held before the changes.
    DownloadFormsAgain();
    DownloadProfiles(download_test::kAccount, qm::Credentials{u"larkspur"_s, kPassword}, 0, 1);
    OpenWindow();
    EditForm(u"3P"_s);
    // The choices must include a hidden layout or form that is already in use, shown without its
    // mark. If they were left out, an untouched Ok would send some other id and quietly break the
    // link.
    EXPECT_EQ(Shown(kSpringLayoutCombo), u"EYFS Profile"_s);
    EXPECT_EQ(Shown(kNextFormCombo), u"6C 2023-24"_s);
    Click(kFormOkButton);
    const auto sent = Sent("uploadform");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value(u"next"_s), u"13"_s);
    const FormRecord* stored = Form(u"3P"_s);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->profile1_id, 21);
    EXPECT_EQ(stored->next_id, 13);
    // The summer layout was not changed above and must come through the save as it was.
    EXPECT_EQ(stored->profile_id, 20);
}

TEST_F(FormsWindow, DeleteAsksToHideTheFormOrTheForms) {
    const struct Case {
        QStringList rows;
        QString question;
    } cases[] = {
        {{u"RO"_s}, u"Would you rather hide the [form] instead?"_s},
        {{u"3P"_s, u"4M"_s, u"RO"_s}, u"Would you rather hide the [forms] instead?"_s},
    };
    OpenWindow();
    for (const Case& c : cases) {
        recorded.messages.clear();
        // Two questions come in turn: hide instead, then really delete. No to both must end the
        // matter with nothing sent.
        recorded.answers = {kAnswerNo, kAnswerNo};
        SelectRows(kFormsList, c.rows);
        Click(kFormsDeleteButton);
        ASSERT_GE(recorded.messages.size(), 2);
        EXPECT_EQ(recorded.Headlines()[0], u"Important"_s);
        // Only the closing question changes with the number of rows, [form] for one and [forms]
        // for three; the warning before it is the same.
        EXPECT_EQ(Said()[0], u"Deleting a [form] is not recommended as it may permanently affect other report data.\r\r"_s +
                                 c.question);
        EXPECT_TRUE(Said()[1].endsWith(u"delete "_s + QString::number(c.rows.size()) + u" [form] (NOT RECOMMENDED)?"_s))
            << Said()[1].toStdString();
        EXPECT_EQ(recorded.messages.size(), 2);
    }
    // The log was not cleared between the two rounds, so this covers both.
    EXPECT_TRUE(Sent("deleteform").empty());
    EXPECT_TRUE(Sent("uploadform").empty());

    recorded.answers = {kAnswerYes};
    SelectRows(kFormsList, {u"RO"_s, u"4M"_s});
    Click(kFormsDeleteButton);
    // Hiding is an ordinary save under a marked name. The requests follow the rows of the list and
    // not the order of selection: RO is named first above, yet 4M goes out first. The other
    // fields, such as the matched names, must travel along or hiding would wipe them.
    const auto hidden = Sent("uploadform");
    ASSERT_EQ(hidden.size(), 2u);
    EXPECT_EQ(hidden[0].value(u"name"_s), u"!4M"_s);
    EXPECT_EQ(hidden[0].value(u"matched"_s), u"Year 4,Y4"_s);
    EXPECT_EQ(hidden[1].value(u"name"_s), u"!RO"_s);
    EXPECT_EQ(Column(kFormsList), QStringList({u"3P"_s}));
}

TEST_F(FormsWindow, DeleteRefusesFormsOfLoadedDocumentsLocallyAndShowsTheServicesRefusal) {
    // RO is named by a loaded document; 3P only by report sets not loaded;
    // the hidden 6C by none.
    reportContent.documentMap.clear();
    DocumentRecord loaded;
    loaded.id = 112;
    loaded.form_id = 10;
    // Form 10 is RO. With the map cleared first, this is the one loaded document, so it alone can
    // cause the local refusal.
    reportContent.documentMap.insert(u"41_21"_s, loaded);
    OpenWindow();
    // The hidden form has to be listed before its row can be selected.
    Click(kFormsUnhideToggle);
    recorded.answers = {kAnswerNo, kAnswerYes};
    SelectRows(kFormsList, {u"RO"_s, u"3P"_s, u"6C 2023-24"_s});
    Click(kFormsDeleteButton);
    // In row order: 6C deleted, 3P refused by the service, RO here.
    const auto deletes = Sent("deleteform");
    // Three rows were chosen but two requests go out, as RO is turned down before anything is
    // sent. A refusal of one form must not stop the rest.
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(deletes[0].value(u"old"_s), u"13"_s);
    EXPECT_EQ(deletes[1].value(u"old"_s), u"11"_s);
    // Skips the two questions, so said[0] is message 2 and said[1] is message 3, whose headline is
    // checked below. The service's refusal opens its text with the failure; the local one has that
    // in the headline instead.
    const QStringList said = Said().mid(2);
    ASSERT_EQ(said.size(), 2);
    EXPECT_TRUE(said[0].startsWith(u"Unable to delete [form]."_s));
    EXPECT_TRUE(said[0].contains(u"Documents exist that uses it, delete these first!"_s));
    EXPECT_EQ(recorded.Headlines()[3], u"Unable to delete [form]"_s);
    EXPECT_EQ(said[1], u"Documents exist that uses it, delete these first!"_s);
    // Hidden forms are still being shown here, so the missing 6C row means it was deleted and not
    // merely filtered out.
    EXPECT_EQ(Column(kFormsList), QStringList({u"3P"_s, u"4M"_s, u"RO"_s}));
}

TEST_F(FormsWindow, TidyHidesFormsWithoutPupilsAndLeavesHiddenOnesAlone) {
    // Stored directly at the service, without the dialog, to have a visible form that no pupil
    // belongs to.
    ASSERT_EQ(UploadNewForm(qm::Credentials{u"larkspur"_s, kPassword},
                            RecordWith<FormRecord>([&](FormRecord& r) {
                                r.name = u"Empty 5"_s;
                                r.profile_id = 20;
                                r.profile1_id = 20;
                                r.profile2_id = 20;
                                r.year = 5;
                            }), 0).ok, 1);
    DownloadFormsAgain();
    // The upload above used the same endpoint as hiding does and would otherwise be counted with
    // the tidy's own request.
    hub->ClearLog();
    OpenWindow();
    recorded.answers = {kAnswerYes};
    Click(kFormsTidyButton);
    EXPECT_TRUE(Said()[0].contains(u"tidy by hiding any [forms] that don't have [student]s"_s));
    const auto sent = Sent("uploadform");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value(u"name"_s), u"!Empty 5"_s);
    EXPECT_EQ(sent[0].value(u"year"_s), u"5"_s);
    EXPECT_EQ(Column(kFormsList), QStringList({u"3P"_s, u"4M"_s, u"RO"_s}));
    // Found under a single mark: had Tidy hidden it a second time, the name would have gained
    // another one and this lookup would give null.
    EXPECT_EQ(Form(u"!6C 2023-24"_s)->next_id, 0);
}

TEST_F(FormsWindow, TheDialogIsRefusedOverAnOwnerWhileInUse) {
    OpenWindow();
    EditForm(u"4M"_s);
    Type(kFormMatchedField, u"kept"_s);
    // Marks the dialog as busy adding although it was opened for an edit, which makes the refusal
    // easy to see: the fields must still hold 4M and the typed text.
    recordDialogs.formEditAdding = 1;
    OpenFormEditWindow(qm::Credentials{u"larkspur"_s, kPassword}, -1, kFormsWindow);
    Serve();
    EXPECT_EQ(Said(), QStringList({u"Cannot open window as it's already in use.\r\rClick OK to continue..."_s}));
    EXPECT_EQ(tk::GetText(kFormNameField), u"4M"_s);
    EXPECT_EQ(tk::GetText(kFormMatchedField), u"kept"_s);
    recorded.messages.clear();
    // With no owner given, the same call is let through: the dialog turns into an empty add, yet
    // keeps the Forms window as the owner it already had.
    OpenFormEditWindow(qm::Credentials{u"larkspur"_s, kPassword}, -1, 0);
    Serve();
    EXPECT_TRUE(recorded.messages.isEmpty());
    EXPECT_EQ(tk::GetText(kFormNameField), QString());
    EXPECT_EQ(tk::WindowData(kFormEditWindow), kFormsWindow);
    Grab(kFormEditWindow, u"form_dialog.png"_s);
}

TEST_F(FormsWindow, ThePhotoButtonPicksWithTheImagesWindowWhenItIsFree) {
    OpenWindow();
    EditForm(u"3P"_s);
    // This flag holds the id of the window using the picture window, with 0 for free. Any id other
    // than the dialog's serves here to make it taken.
    dialogFlags.imagesWindowOwner = 12;
    Click(kFormPhotoChoice);
    EXPECT_EQ(Said(), QStringList({u"Images system being used by another window, please close the other window "
                                   u"first\r\rClick OK to continue..."_s}));
    EXPECT_FALSE(tk::WindowVisible(kImagesWindow));
    EXPECT_TRUE(tk::WindowEnabled(kFormEditWindow));

    dialogFlags.imagesWindowOwner = 0;
    recorded.messages.clear();
    Click(kFormPhotoChoice);
    EXPECT_TRUE(recorded.messages.isEmpty());
    // The claim is recorded under the dialog's id, since the window data checked below names the
    // main window and cannot tell who is picking.
    EXPECT_EQ(dialogFlags.imagesWindowOwner, kFormEditWindow);
    ASSERT_TRUE(tk::WindowVisible(kImagesWindow));
    EXPECT_EQ(tk::WindowData(kImagesWindow), kMainWindow);
    // It stands over the dialog it picks for, not behind the main window.
    EXPECT_EQ(tk::detail::WindowWidget(kImagesWindow)->parentWidget(), tk::detail::WindowWidget(kFormEditWindow));
    EXPECT_FALSE(tk::WindowEnabled(kFormEditWindow));
    // Kind 0 lists every picture (the kindless ones with the others).
    EXPECT_GT(tk::ItemCount(489), 0);
}

TEST_F(FormsWindow, AddLayoutOpensTheLayoutEditorForANewLayoutOverTheDialog) {
    OpenWindow();
    Click(kFormsAddButton);
    Click(kFormAddLayoutButton);
    ASSERT_TRUE(tk::WindowVisible(kLayoutEditorWindow));
    EXPECT_EQ(Title(kLayoutEditorWindow), u"Add Layout"_s);
    // The editor remembers the dialog as its owner and disables it, just as the dialog does with
    // the Forms window, so each waits for the one above it.
    EXPECT_EQ(tk::WindowData(kLayoutEditorWindow), kFormEditWindow);
    EXPECT_FALSE(tk::WindowEnabled(kFormEditWindow));
}

// Each row: the name typed over the dialog of an add or of an edit of 4M;
// a name that differs from another form's only in capitals or spaces is
// refused before anything is sent, a hidden form's too.
TEST_F(FormsWindow, ANameThatDiffersOnlyInCapitalsOrSpacesIsRefused) {
    // The exclamation mark in "!6c 2023-24" is filtered out of typed names, leaving a name that
    // matches the hidden 6C but for a capital. The form being edited is not compared with itself,
    // so 4M may become 4m. That row renames the form, so keep rows that edit "4M" before it.
    const struct Case {
        const char* editing;  // null: adding
        QString typed;
        const char* said;  // null: sent
    } cases[] = {
        {nullptr, u"3p"_s, "There is already a [form] named \"3P\"."},
        {nullptr, u"  3P  "_s, "There is already a [form] named \"3P\"."},
        {nullptr, u"!6c 2023-24"_s, "There is already a [form] named \"6C 2023-24\" (hidden"},
        {nullptr, u"6C 2023-24"_s, "There is already a [form] named \"6C 2023-24\" (hidden"},
        {"4M", u"3P"_s, "There is already a [form] named \"3P\"."},
        {"4M", u"4m"_s, nullptr},  // its own name in other capitals
        {nullptr, u"3Q"_s, nullptr},
    };
    OpenWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        hub->ClearLog();
        recorded.messages.clear();
        recorded.answers = {kAnswerNo};
        if (c.editing != nullptr) EditForm(QLatin1String(c.editing));
        else Click(kFormsAddButton);
        Type(kFormNameField, c.typed);
        Click(kFormOkButton);
        if (c.said == nullptr) {
            EXPECT_EQ(Sent("uploadform").size(), 1u);
            EXPECT_FALSE(tk::WindowVisible(kFormEditWindow));
            continue;
        }
        EXPECT_TRUE(Sent("uploadform").empty());
        ASSERT_EQ(Said().size(), 1);
        // Only the start is compared, because the message for a hidden form goes on after the
        // words given in the row.
        EXPECT_TRUE(Said()[0].startsWith(QLatin1String(c.said))) << Said()[0].toStdString();
        EXPECT_TRUE(tk::WindowVisible(kFormEditWindow));
        Click(kFormCancelButton);
    }
}

// The service stores the form but its reply is lost or garbled: before
// anything is said or sent again the form list is fetched, and the form
// is found, so that no retry ever stores it twice.
TEST_F(FormsWindow, AnAddWhoseReplyIsLostIsLookedForAndNeverStoredTwice) {
    // Each mode needs a name of its own: the form really is stored, so a repeated name would be
    // refused as a duplicate in the next row.
    const struct Case {
        const char* mode;
        QString name;
    } cases[] = {
        {"http", u"Nursery (AM)"_s},
        {"lost", u"Nursery (PM)"_s},
        {"nostatus", u"Nursery (Day)"_s},
    };
    OpenWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        hub->ClearLog();
        recorded.messages.clear();
        Click(kFormsAddButton);
        Type(kFormNameField, c.name);
        // Set after the dialog is open and just before Ok, so that it is the add's own reply that
        // suffers.
        test::InjectStandInFault(hub->ControlPort(), "uploadform", c.mode);
        recorded.answers = {kAnswerNo};
        Click(kFormOkButton);
        // Once the form is found in the fetched list the add counts as a plain success: no word of
        // the trouble, only the usual question.
        EXPECT_EQ(Said(), QStringList({u"Do you want to add another?"_s}));
        EXPECT_FALSE(tk::WindowVisible(kFormEditWindow));
        EXPECT_EQ(Sent("uploadform").size(), 1u);
        EXPECT_EQ(StoredForms(c.name), 1);
    }
}

// A lost reply whose check cannot be made either: nothing is sent again
// until the list can be fetched, and then the stored form is found.
TEST_F(FormsWindow, ARetryAfterALostReplyAsksTheServiceFirst) {
    OpenWindow();
    Click(kFormsAddButton);
    Type(kFormNameField, u"Nursery (AM)"_s);
    test::InjectStandInFault(hub->ControlPort(), "uploadform", "http");
    // The -1 keeps this fault in force until the faults are cleared, so the check after the first
    // Ok and the one after the second both fail.
    test::InjectStandInFault(hub->ControlPort(), "getforms", "http", -1);
    Click(kFormOkButton);
    // The failed fetch says why, then the dialog says what it means.
    ASSERT_FALSE(Said().isEmpty());
    EXPECT_TRUE(Said().last().contains(u"could not be fetched"_s)) << Said().join(u"|"_s).toStdString();
    EXPECT_TRUE(tk::WindowVisible(kFormEditWindow));
    EXPECT_EQ(tk::GetText(kFormNameField), u"Nursery (AM)"_s);
    Grab(kFormEditWindow, u"form_dialog_unclear_add.png"_s);

    // Ok again: the list is fetched first, the form is found, nothing is sent.
    recorded.messages.clear();
    Click(kFormOkButton);  // the check fails again
    ASSERT_FALSE(Said().isEmpty());
    EXPECT_TRUE(Said().last().contains(u"could not be fetched"_s)) << Said().join(u"|"_s).toStdString();
    // The log has not been cleared since the start, so this is the first add alone; the second Ok
    // sent no form.
    EXPECT_EQ(Sent("uploadform").size(), 1u);
    test::ClearStandInFaults(hub->ControlPort());
    recorded.messages.clear();
    // With the list reachable again, Ok finds the form and ends as a successful add would, still
    // without a second upload.
    recorded.answers = {kAnswerNo};
    Click(kFormOkButton);
    EXPECT_EQ(Said(), QStringList({u"Do you want to add another?"_s}));
    EXPECT_EQ(Sent("uploadform").size(), 1u);
    EXPECT_EQ(StoredForms(u"Nursery (AM)"_s), 1);

    // A write the service never saw is sent again after the check.
    hub->ClearLog();
    recorded.messages.clear();
    Click(kFormsAddButton);
    Type(kFormNameField, u"Nursery (PM)"_s);
    // Here the list can be fetched and shows that the form is not there, so the dialog can say
    // plainly that the add failed, and the next Ok may send it again.
    test::InjectStandInFault(hub->ControlPort(), "uploadform", "drop");
    Click(kFormOkButton);
    ASSERT_EQ(Said().size(), 1) << Said().join(u'|').toStdString();
    EXPECT_TRUE(Said()[0].startsWith(u"Unable to add [form]."_s)) << Said()[0].toStdString();
    recorded.messages.clear();
    recorded.answers = {kAnswerNo};
    Click(kFormOkButton);
    EXPECT_EQ(Said(), QStringList({u"Do you want to add another?"_s}));
    // The dropped request is in the log too, so two uploads are right while the service holds one
    // form.
    EXPECT_EQ(Sent("uploadform").size(), 2u);
    EXPECT_EQ(StoredForms(u"Nursery (PM)"_s), 1);
}

// A dialog cancelled while its add's outcome is unknown, and opened afresh:
// the earlier form, found stored, is listed and named, and the dialog's new
// name is checked against the fresh list before it is sent.
TEST_F(FormsWindow, ADialogOpenedAfreshAfterAnUnknownAddListsTheFormFound) {
    // The first row's new name is free and goes out after the earlier form is reported. The second
    // differs from the stored Willow only in its capital, so it is refused with no upload.
    const struct Case {
        QString typed;    // in the dialog opened afresh
        bool sent;        // it goes out as a new form
        const char* last; // the last words said
    } cases[] = {
        {u"Birch"_s, true, "Do you want to add another?"},
        {u"willow"_s, false, "There is already a [form] named \"Willow\"."},
    };
    OpenWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        DownloadFormsAgain();
        // The unknown outcome is staged only while Willow does not exist. The second row therefore
        // finds the form left by the first and expects no report about an earlier Ok.
        const bool first = Form(u"Willow"_s) == nullptr;
        if (first) {
            Click(kFormsAddButton);
            Type(kFormNameField, u"Willow"_s);
            test::InjectStandInFault(hub->ControlPort(), "uploadform", "lost");
            test::InjectStandInFault(hub->ControlPort(), "getforms", "http", -1);
            Click(kFormOkButton);
            ASSERT_TRUE(tk::WindowVisible(kFormEditWindow));
            // Cancelling closes the dialog but must not forget the open question, because the next
            // dialog has to settle it.
            Click(kFormCancelButton);
            test::ClearStandInFaults(hub->ControlPort());
        }
        // Removes the lost add from the log, so the count below is of the second dialog's uploads
        // alone.
        hub->ClearLog();
        recorded.messages.clear();
        recorded.answers = {kAnswerNo};
        Click(kFormsAddButton);
        Type(kFormNameField, c.typed);
        Click(kFormOkButton);
        ASSERT_FALSE(Said().isEmpty());
        EXPECT_TRUE(Said().last().startsWith(QLatin1String(c.last))) << Said().join(u'|').toStdString();
        if (first) {
            EXPECT_EQ(Said().first(), u"The [form] \"Willow\" of an earlier Ok was stored after all: it is in the "
                                      "list now.\r\rClick OK to continue..."_s);
        }
        EXPECT_EQ(Sent("uploadform").size(), c.sent ? 1u : 0u);
        // Whatever the new name led to, the earlier form must be stored once, neither lost nor
        // sent again.
        EXPECT_EQ(StoredForms(u"Willow"_s), 1);
        if (c.sent) {
            EXPECT_EQ(StoredForms(c.typed), 1);
        } else {
            Click(kFormCancelButton);
        }
    }
}

}  // namespace
}  // namespace qm
