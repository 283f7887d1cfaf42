// The School details window over the demo school on the stand-in, signed in
// as its administrator, with a pupil's page open in window 7: the fields as
// filled, what typing and choosing change at once on the page and in the
// record, the switch of the current report set, the portraits folder, the
// logo picker, the idle watcher of the encryption boxes, Ok and Cancel.

#include "admin/school_details_window.h"

#include "../handlers/dispatched_windows_fixture.h"
#include "../editor/stand_in_pupils.h"

#include <QFile>
#include <tuple>
#include <QPlainTextEdit>

#include "admin/images_window.h"
#include "admin/reports_window.h"
#include "admin/teachers_window.h"
#include "ui/images_list.h"
#include "admin/settings_copies_state.h"
#include "app/idle_work.h"
#include "app/window_sizes.h"
#include "editor/image_boxes.h"
#include "editor/open_report.h"
#include "editor/page_drawing.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "render/page_item_widgets.h"
#include "sync/document_downloads.h"
#include "sync/list_downloads.h"
#include "model/content_state.h"
#include "toolkit/font.h"
#include "toolkit/requesters.h"
#include "ui/combo_fillers.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;
using dispatched_windows_test::RecordWindows;

constexpr int kSchoolDetailsCommand = 116;
// Report set ids of the demo school: 41 is current when a test starts, and 40 is the one the tests
// switch to.
constexpr qint32 kSummer2024 = 40;
constexpr qint32 kSpring2025 = 41;
constexpr qint32 kBoxedPupil = 6;  // the front page names the school

// Puts a full editor and a report set chooser behind the dialog, because several tests check that
// the page and the main window follow what is done in it. The record, the windows and the logs are
// shared globals, so what one test leaves behind would reach the next.
struct SchoolDetailsWindow : RecordWindows {
    void SetUp() override {
        RecordWindows::SetUp();
        tk::CloseWindow(kMainWindow);
        test::OpenEditorWithEveryForm(900, 700);
        // The tests read this chooser to see the main window follow a switch of set. It has to
        // exist before FillReportCombos, which fills it and selects the current set.
        ASSERT_TRUE(tk::AddDropDown(kReportSetCombo, tk::Place{kMainWindow, 0, 30, 100, 25, -1}));
        FillReportCombos(schoolRecords.currentReportId, -1);
        // The school's own specs in their slots, as the program loads them after sign-in.
        for (const auto& [first, font, last] :
             {std::tuple{1, kReportFont, kAllVariants}, std::tuple{17, kHeaderFont, kAllVariants},
              std::tuple{33, kFooterFont, kAllVariants}, std::tuple{97, kTitleFont, kPlainVariant}})
            LoadFontSpec(first, schoolDetails.fonts[font].spec, last, 1);
        test::ListPupilsWithoutOpening();
        // Reset drops calls and answers left by an earlier test; active then makes the folder
        // requester take scripted answers.
        tk::requesterScript.reset();
        tk::requesterScript.active = true;
        // Pending events are handled before the logs are cleared, so requests and messages caused
        // by the set-up are not counted as the test's own.
        Serve();
        hub->ClearLog();
        recorded.messages.clear();
    }
    void TearDown() override {
        tk::requesterScript.reset();
        // The dialogs that open over School details are closed before it, and all of them before
        // the editor's window.
        for (int w : {kImagesWindow, kTeacherEditWindow, kTeachersWindow, kReportDialog, kSchoolDetailsWindow})
            tk::CloseWindow(w);
        test::CloseEditorWindow();
        tk::FreeAllFonts();
        test::ResetOpenedPupil();
        RecordWindows::TearDown();
    }
    void OpenWindow() {
        // Calling this again while the window is already open is allowed: the tests that loop over
        // cases do so, and expect the fields to be filled afresh from the record. It returns void
        // because ASSERT_TRUE needs that.
        Menu(kSchoolDetailsCommand);
        ASSERT_TRUE(tk::WindowVisible(kSchoolDetailsWindow));
    }
    // The open pupil's front page as window 7 shows it.
    static QImage FrontPage() {
        // Drawing first makes the picture show the record as it stands now, whether or not the
        // dialog has redrawn the page itself.
        DrawAllPageItems();
        for (const PageItem& item : pageItemList)
            if (item.type == kCustomSurfaceSection) return test::GrabControl(WidgetOf(item).gadget);
        // A page without such a section gives a null image. Two null images compare equal, so a
        // caller comparing pictures must first assert that one is not null.
        return QImage();
    }
    void OpenBoxedPupil() {
        reportPage.currentStudentId = kBoxedPupil;
        // The call returns the id of the pupil it opened, so any other value means the page under
        // test is not the one that names the school.
        ASSERT_EQ(OpenStudentDocument(qm::Credentials{u"larkspur"_s, kPassword}, 0), kBoxedPupil);
    }
    // Clicks a check box on its box, and runs the main loop's idle watcher.
    static void Tick(int box) {
        QWidget* widget = tk::detail::ControlWidget(box);
        ASSERT_NE(widget, nullptr);
        // Eight pixels from the left edge at half height lands on the box itself and not on its
        // label.
        test::ClickAt(widget, QPoint(8, widget->height() / 2));
        Serve();
        // No main loop runs in the test, so the watcher has to be called by hand, after Serve has
        // handled the click.
        WatchSettingsOptions();
    }
    // Types over a text field's or an editor's text, a key at a time.
    static void TypeText(int control, const QString& text) {
        auto* editor = qobject_cast<QPlainTextEdit*>(tk::detail::ControlWidget(control));
        // The cast gives null for a control that is not a multi-line editor, and the fixture's
        // plain Type then does the work.
        if (editor == nullptr) {
            Type(control, text);
            return;
        }
        editor->setFocus();
        // With the whole text selected the first key replaces it; the later keys append.
        editor->selectAll();
        for (const QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &key);
            // Events are handled after each key, so the window reacts to each partial text as it
            // does with a real user, and not just to the finished one.
            Serve();
        }
    }
    // Gives the set id of each getdocuments request in the order sent, repeats included. An empty
    // list therefore means nothing was asked, and {"41"} means set 41 was asked for exactly once.
    QStringList DocumentsAsked() {
        QStringList sets;
        for (const auto& members : Sent("getdocuments")) sets << members.value(u"report"_s);
        return sets;
    }
};

TEST_F(SchoolDetailsWindow, OpensFilledFromTheSchoolsRecord) {
    OpenWindow();
    EXPECT_EQ(Title(kSchoolDetailsWindow), u"School Details"_s);
    EXPECT_EQ(tk::InnerWidth(kSchoolDetailsWindow), 1158);
    EXPECT_EQ(tk::InnerHeight(kSchoolDetailsWindow), 466);
    EXPECT_EQ(tk::GetText(kSchoolNameField), schoolDetails.name);
    EXPECT_EQ(tk::GetText(kSchoolNameField), u"Larkspur Primary School"_s);
    EXPECT_EQ(Shown(kHeadTeacherCombo), u"Mrs Helen Ashdown"_s);
    // Compares the id behind the chosen row, where the check on the head compares the name shown.
    EXPECT_EQ(tk::ItemData(kDeputyHeadCombo, tk::GetState(kDeputyHeadCombo)), schoolDetails.deputyhead);
    EXPECT_EQ(Shown(kSchoolReportCombo), u"Spring 2025"_s);
    EXPECT_EQ(tk::ControlData(kSchoolLogoChoice), schoolDetails.image);
    EXPECT_EQ(tk::GetState(kServerEncryptionBox), schoolDetails.encrypt2);
    // The alert and the help line follow the window's height.
    const int alertHeight = tk::ControlHeight(kSchoolAlertField);
    EXPECT_EQ(alertHeight, 54);
    // Growing from 466 to 600 adds 134 pixels of height, and the alert field takes them all: 54
    // becomes 188. The help line must then start 3 pixels below the field's new bottom edge.
    tk::SetInnerSize(kSchoolDetailsWindow, 1038, 600);
    HandleSizeEvent(kSchoolDetailsWindow);
    EXPECT_EQ(tk::ControlHeight(kSchoolAlertField), alertHeight + 134);
    EXPECT_EQ(tk::ControlY(kSchoolHelpLine), tk::ControlY(kSchoolAlertField) + alertHeight + 134 + 3);
    tk::SetInnerSize(kSchoolDetailsWindow, 1038, 466);
    // The size event is handled by a direct call, so the layout is settled before the next
    // measurement or picture.
    HandleSizeEvent(kSchoolDetailsWindow);
    Grab(kSchoolDetailsWindow, u"school_details_window.png"_s);
}

// The school's choice of word is a number in the record: 1 gives "pupils" and 0 gives "students".
// Of the 31 demo pupils, the one without a form and the deleted one are left out, which gives the
// 29 in both headers.
TEST_F(SchoolDetailsWindow, TheHeaderCountsActivePupilsInTheSchoolsWords) {
    const struct {
        qint32 pupil;
        const char* header;
        const char* label;
    } cases[] = {
        {1, "29 pupils active.", "Pupils:"},
        {0, "29 students active.", "Students:"},
    };
    for (const auto& c : cases) {
        // Changed before the window is opened, since the header, the label and the chooser are
        // filled from the record at that point.
        schoolDetails.pupil = c.pupil;
        OpenWindow();
        // 31 pupils: one without a form, one deleted.
        EXPECT_EQ(tk::GetText(kSchoolDetailsHeaderText), QLatin1String(c.header));
        EXPECT_EQ(tk::GetText(kStudentsWordLabel), QLatin1String(c.label));
        // The stored number is also the row of the chooser, so reordering its items would change
        // what existing records mean.
        EXPECT_EQ(tk::GetState(kStudentWordCombo), c.pupil);
    }
}

TEST_F(SchoolDetailsWindow, TypingTheNameShowsOnThePageAtOnceAndCancelPutsItBack) {
    OpenBoxedPupil();
    const QImage before = FrontPage();
    // Without this check, two missing sections would pass the later test for equality.
    ASSERT_FALSE(before.isNull());
    OpenWindow();
    TypeText(kSchoolNameField, u"Bluebell Academy"_s);
    // The record holds the new name before Ok is clicked. The page draws from the record, so this
    // is what lets it show the typing at once, and why Cancel must restore the old value.
    EXPECT_EQ(schoolDetails.name, u"Bluebell Academy"_s);
    EXPECT_EQ(tk::GetText(kSchoolHelpLine), u"Type the name of the school, you can use more than one line."_s);
    const QImage typed = FrontPage();
    EXPECT_NE(typed, before) << "the page shows the typed name";
    test::GrabControl(kReportPageArea, u"school_details_typed_page.png"_s);

    Click(kSchoolDetailsCancelButton);
    EXPECT_FALSE(tk::WindowVisible(kSchoolDetailsWindow));
    EXPECT_EQ(dialogFlags.schoolDetailsWindowOpen, 0);
    EXPECT_EQ(schoolDetails.name, u"Larkspur Primary School"_s);
    // The picture must match the first one pixel for pixel, so the old name has to be back on the
    // page as well as in the record.
    EXPECT_EQ(FrontPage(), before);
    EXPECT_TRUE(Sent("updatedetails").empty());
}

// Each row: the answer to the question, then Cancel.
TEST_F(SchoolDetailsWindow, ChoosingAnotherReportSetAsksAndSwitchesAtOnceAndCancelSwitchesBack) {
    const struct {
        const char* what;
        int answer;
        qint32 switchedTo;
        QStringList asked;  // documents asked for on the choice
    } cases[] = {
        {"No: nothing changes", kAnswerNo, kSpring2025, {}},
        {"Yes: the main window follows", kAnswerYes, kSummer2024, {u"40"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenWindow();
        hub->ClearLog();
        recorded.messages.clear();
        // Loaded before the choice, because the question is asked while the choice is being
        // handled.
        recorded.answers = {c.answer};
        Choose(kSchoolReportCombo, u"Summer 2024"_s);
        ASSERT_EQ(Said().size(), 1);
        EXPECT_TRUE(Said()[0].endsWith(u"change the report as this is usually done to start a new school year?"_s));
        EXPECT_EQ(schoolDetails.report, c.switchedTo);
        EXPECT_EQ(schoolRecords.currentReportId, c.switchedTo);
        // After No the chooser itself must go back to Spring 2025, although the user had just
        // picked Summer 2024 in it.
        EXPECT_EQ(Shown(kSchoolReportCombo), c.switchedTo == kSummer2024 ? u"Summer 2024"_s : u"Spring 2025"_s);
        EXPECT_EQ(Shown(kReportSetCombo), Shown(kSchoolReportCombo));
        EXPECT_EQ(DocumentsAsked(), c.asked);

        // Not kept on disk: Cancel has to ask the service for them.
        QFile::remove(DocumentsCachePath(kSpring2025));
        // The copy in memory goes as well as the file on disk; with either left, the documents
        // could be found without a request and the check below would prove nothing.
        reportContent.documentMap.clear();
        hub->ClearLog();
        Click(kSchoolDetailsCancelButton);
        EXPECT_EQ(schoolDetails.report, kSpring2025);
        EXPECT_EQ(schoolRecords.currentReportId, kSpring2025);
        // The season belongs to the current set and has to come back with it.
        EXPECT_EQ(schoolRecords.currentSeason, 1);
        EXPECT_EQ(Shown(kReportSetCombo), u"Spring 2025"_s);
        // Expected in both rows: Cancel fetches the documents of set 41 even when the answer was
        // No and the set never changed.
        EXPECT_EQ(DocumentsAsked(), QStringList({u"41"_s})) << "the restored set's documents";
        // The map was emptied before Cancel, so entries here can only have come from the
        // restoring.
        EXPECT_FALSE(reportContent.documentMap.isEmpty());
        EXPECT_TRUE(Sent("updatedetails").empty());
    }
}

// The restored set's pupil list is built, and the open pupil opened in it,
// once: the opening brings the pupil's row up to date itself, so a second
// round would only fetch and draw the same again.
TEST_F(SchoolDetailsWindow, CancelAfterASwitchOpensTheOpenPupilOnceInTheRestoredSet) {
    // Runs once with an ordinary pupil and once with the one whose front page names the school.
    for (const qint32 pupil : {qint32(8), kBoxedPupil}) {
        SCOPED_TRACE(pupil);
        reportPage.currentStudentId = pupil;
        ASSERT_EQ(OpenStudentDocument(qm::Credentials{u"larkspur"_s, kPassword}, 0), pupil);
        OpenWindow();
        recorded.answers = {kAnswerYes};
        Choose(kSchoolReportCombo, u"Summer 2024"_s);
        ASSERT_EQ(schoolRecords.currentReportId, kSummer2024);
        QFile::remove(DocumentsCachePath(kSpring2025));
        reportContent.documentMap.clear();
        hub->ClearLog();
        Click(kSchoolDetailsCancelButton);
        EXPECT_EQ(DocumentsAsked(), QStringList({u"41"_s}));
        // One request for the pupil's own document, beside the one for the set's list, shows that
        // the pupil was opened a single time.
        EXPECT_EQ(Sent("downloaddocument").size(), 1u);
        EXPECT_EQ(reportPage.currentStudentId, pupil);
        // Documents are keyed by set and pupil together, so this finds the pupil's document in the
        // restored set and not one from Summer 2024.
        const auto document = reportContent.documentMap.constFind(DocumentKey(kSpring2025, pupil));
        ASSERT_NE(document, reportContent.documentMap.cend());
        // Without this flag the loop would pass with no check made if the pupil were absent from
        // the rebuilt list.
        bool listed = false;
        for (qint64 i = 0; i < schoolRecords.studentRowCount; ++i) {
            const StudentRecord& row = schoolRecords.studentRows[size_t(i)];
            if (row.id != pupil) continue;
            listed = true;
            EXPECT_EQ(row.documentId, document->id);
            // A row holds the document's state shifted up by one: a state_id of 2 stands as 3 in
            // the list.
            EXPECT_EQ(row.documentState, document->state_id + 1);
        }
        EXPECT_TRUE(listed);
    }
}

TEST_F(SchoolDetailsWindow, NoneAsHeadStoresNoneAtOnceAndOkKeepsIt) {
    OpenWindow();
    Choose(kHeadTeacherCombo, u"- - -"_s);
    // The row "- - -" stands for id 0, and it is stored on the choice, before Ok.
    EXPECT_EQ(schoolDetails.headteacher, 0);
    Click(kSchoolDetailsOkButton);
    const auto sent = Sent("updatedetails");
    ASSERT_EQ(sent.size(), 1u);
    // Zero must be sent as a value of its own; if it were left out as empty, the service could not
    // tell that the head was removed.
    EXPECT_EQ(sent[0].value(u"head"_s), u"0"_s);
    EXPECT_EQ(schoolDetails.headteacher, 0);
}

// Changes one field of several kinds, saves, then reads the record back from the service, so a
// member missing from the request or stored under another name shows up as a difference.
TEST_F(SchoolDetailsWindow, OkSendsTheWholeRecordOnceAndTheServiceKeepsIt) {
    OpenWindow();
    Type(kSchoolTelephoneField, u"01632 960123"_s);
    TypeText(kSchoolAlertField, u"Reports are due on Friday."_s);
    Click(kStudentAddBox);
    Choose(kFormWordCombo, u"Form"_s);
    Choose(kAssessmentStyleCombo, u"- - -"_s);
    Click(kSchoolDetailsOkButton);
    EXPECT_EQ(Sent("updatedetails").size(), 1u);
    EXPECT_FALSE(tk::WindowVisible(kSchoolDetailsWindow));
    EXPECT_EQ(dialogFlags.schoolDetailsWindowOpen, 0);
    // A save that succeeds closes the window without a message.
    EXPECT_TRUE(Said().isEmpty()) << Said().join(u'|').toStdString();

    // The copy must be taken before the reset. Once the record is emptied, the values compared
    // below can only come from the download.
    const SchoolDetails sent = schoolDetails;
    schoolDetails.reset();
    ASSERT_EQ(DownloadDetails(download_test::kAccount, qm::Credentials{u"larkspur"_s, kPassword}, 0, 1), 1);
    EXPECT_EQ(schoolDetails.telephone, u"01632 960123"_s);
    EXPECT_EQ(schoolDetails.alert, u"Reports are due on Friday."_s);
    // Each row pairs a pointer to a member with a name, so that one loop covers all the text
    // fields and a failure still says which one differs.
    for (const auto& [field, name] : {std::pair{&SchoolDetails::name, "name"}, std::pair{&SchoolDetails::address, "address"},
                                      std::pair{&SchoolDetails::website, "website"}, std::pair{&SchoolDetails::email, "email"},
                                      std::pair{&SchoolDetails::lportraitsosx, "portraits"}})
        EXPECT_EQ(schoolDetails.*field, sent.*field) << name;
    for (const auto& [field, name] :
         {std::pair{&SchoolDetails::headteacher, "head"}, std::pair{&SchoolDetails::deputyhead, "deputy"},
          std::pair{&SchoolDetails::report, "report"}, std::pair{&SchoolDetails::studentadd, "studentadd"},
          std::pair{&SchoolDetails::studentedit, "studentedit"}, std::pair{&SchoolDetails::class_, "class"},
          std::pair{&SchoolDetails::pupil, "pupil"}, std::pair{&SchoolDetails::assessment, "assessment"},
          std::pair{&SchoolDetails::encrypt, "encrypt"}, std::pair{&SchoolDetails::encrypt2, "encrypt2"},
          std::pair{&SchoolDetails::image, "image"}})
        EXPECT_EQ(schoolDetails.*field, sent.*field) << name;
    // The loops show just that both sides agree; these two lines pin the values themselves. "Form"
    // is stored as 0, and so is "- - -" for the assessment style.
    EXPECT_EQ(schoolDetails.class_, 0);
    EXPECT_EQ(schoolDetails.assessment, 0);
}

TEST_F(SchoolDetailsWindow, ARefusedOkSaysWhyAndKeepsTheWindowAndItsInputs) {
    SignIn(u"jpatel"_s);
    signedIn.credentials = {u"jpatel"_s, kPassword};
    // The flag in the program says administrator while the service judges by the account in the
    // credentials, so the refusal comes when Ok sends the record.
    signedIn.isAdministrator = 1;
    OpenWindow();
    Type(kSchoolWebsiteField, u"larkspur.example"_s);
    recorded.messages.clear();
    Click(kSchoolDetailsOkButton);
    ASSERT_EQ(Said().size(), 1);
    // The message opens with what failed and ends with the reason, so both ends are checked.
    EXPECT_TRUE(Said()[0].startsWith(u"Unable to save details."_s));
    EXPECT_TRUE(Said()[0].endsWith(u"You do not have permission to do that."_s)) << Said()[0].toStdString();
    EXPECT_TRUE(tk::WindowVisible(kSchoolDetailsWindow));
    EXPECT_EQ(dialogFlags.schoolDetailsWindowOpen, 1);
    EXPECT_EQ(tk::GetText(kSchoolWebsiteField), u"larkspur.example"_s);
    // The refusal does not roll the record back: the typed website stays in it and in the field,
    // and the user can try again or cancel.
    EXPECT_EQ(schoolDetails.website, u"larkspur.example"_s);
}

// The rows depend on their order, as each click flips what the one before left. Local goes 0 to 1
// with a warning, then back to 0 in silence; server goes 1 to 0 with a warning, then back to 1 in
// silence.
TEST_F(SchoolDetailsWindow, TheEncryptionBoxesWarnOnTickingLocalAndUntickingServerOnly) {
    // Set before opening, because the boxes take their first state from the record.
    schoolDetails.encrypt = 0;
    schoolDetails.encrypt2 = 1;
    OpenWindow();
    const struct {
        int box;
        const char* warning;  // nullptr: none
    } steps[] = {
        {kLocalEncryptionBox, "Report information is usually encypted when stored locally on your computer."},
        {kLocalEncryptionBox, nullptr},
        {kServerEncryptionBox, "When report information is sent to our servers it is usually pre-encrypted with AES-256."},
        {kServerEncryptionBox, nullptr},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.box);
        recorded.messages.clear();
        Tick(s.box);
        WatchSettingsOptions();  // a second pass says nothing more
        if (s.warning == nullptr) {
            EXPECT_TRUE(recorded.messages.isEmpty());
        } else {
            ASSERT_EQ(recorded.messages.size(), 1) << "once";
            EXPECT_EQ(recorded.Headlines()[0], u"Not recommended."_s);
            EXPECT_TRUE(Said()[0].startsWith(QLatin1String(s.warning)));
        }
    }
    // Two clicks on each box bring both values back to where they started.
    EXPECT_EQ(schoolDetails.encrypt, 0);
    EXPECT_EQ(schoolDetails.encrypt2, 1);
}

// Each row: the answer, the folder chosen (null: the requester cancelled).
TEST_F(SchoolDetailsWindow, ThePortraitsFolderIsAskedForThenChosen) {
    const struct {
        const char* what;
        int answer;
        QString chosen;
        QString stored;
        int requesters;
    } cases[] = {
        {"No", kAnswerNo, QString(), u"old"_s, 0},
        {"Yes, then cancelled", kAnswerYes, QString(), u"old"_s, 1},
        {"Yes, a folder", kAnswerYes, u"/srv/portraits "_s, u"/srv/portraits"_s, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Put back for each row before the window opens, since a row that picks a folder
        // overwrites it.
        schoolDetails.lportraitsosx = u"old"_s;
        OpenWindow();
        tk::requesterScript.calls.clear();
        tk::requesterScript.answers = {c.chosen};
        recorded.messages.clear();
        recorded.answers = {c.answer};
        Click(kPickPortraitsButton);
        ASSERT_EQ(recorded.Headlines(), QStringList({u"Pick local portraits folder."_s}));
        EXPECT_TRUE(Said()[0].endsWith(u"Do you have a local folder containing [student] portraits?"_s));
        // With No the requester must not open at all, which is why that row expects 0 calls.
        ASSERT_EQ(int(tk::requesterScript.calls.size()), c.requesters);
        if (c.requesters == 1) {
            EXPECT_EQ(tk::requesterScript.calls[0].title, u"Local portraits folder"_s);
            // The requester starts in the folder already stored.
            EXPECT_EQ(tk::requesterScript.calls[0].start, u"old"_s);
        }
        // The scripted folder ends in a space, and the record must hold it without:
        // "/srv/portraits " becomes "/srv/portraits". A cancelled requester leaves "old" in place.
        EXPECT_EQ(schoolDetails.lportraitsosx, c.stored);
        EXPECT_EQ(tk::GetText(kPortraitsFolderField).trimmed(), c.stored);
    }
}

// A single images window serves several dialogs, and imagesWindowOwner holds the number of the one
// using it, with 0 for free. The refused row comes first, so no picker from the other row is open
// when it is checked.
TEST_F(SchoolDetailsWindow, TheLogoPickerOpensOnlyWhenTheImagesWindowIsFree) {
    const struct {
        const char* what;
        int pickerOwner;
        bool opens;
    } cases[] = {
        {"the teacher dialog picks", 24, false},
        {"free", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenWindow();
        // Set after the window is open and just before the click, so the click meets exactly this
        // owner.
        dialogFlags.imagesWindowOwner = c.pickerOwner;
        recorded.messages.clear();
        Click(kSchoolLogoChoice);
        // Existence is asked first because the images window may not have been made yet when the
        // click is refused.
        EXPECT_EQ(tk::WindowExists(kImagesWindow) && tk::WindowVisible(kImagesWindow), c.opens);
        // The window is locked just when the picker opens; locking it on a refusal would leave the
        // user with no window to work in.
        EXPECT_EQ(tk::WindowEnabled(kSchoolDetailsWindow), !c.opens);
        if (c.opens) {
            EXPECT_EQ(dialogFlags.imagesWindowOwner, kSchoolDetailsWindow);
            EXPECT_TRUE(recorded.messages.isEmpty());
            HideDialogWindow(kImagesWindow);
        } else {
            EXPECT_EQ(Said(), QStringList({u"Images system being used by another window, please close the other "
                                           u"window first\r\rClick OK to continue..."_s}));
        }
    }
}

// The small "+" beside Head adds a teacher; the dialog is then refused to the
// Teachers window until it closes.
TEST_F(SchoolDetailsWindow, TheAddButtonsOpenTheTeacherAndReportDialogsOverTheWindow) {
    const struct {
        int button;
        int dialog;
        const char* title;
    } cases[] = {
        {kAddHeadTeacherButton, kTeacherEditWindow, "Add Teacher"},
        {kAddReportSetButton, kReportDialog, "Add Report"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        OpenWindow();
        Click(c.button);
        ASSERT_TRUE(tk::WindowVisible(c.dialog));
        EXPECT_EQ(Title(c.dialog), QLatin1String(c.title));
        // The dialog carries the number of the window that opened it, here School details, which
        // is locked while the dialog shows and freed again when it is hidden.
        EXPECT_EQ(tk::WindowData(c.dialog), kSchoolDetailsWindow);
        EXPECT_FALSE(tk::WindowEnabled(kSchoolDetailsWindow));
        HideDialogWindow(c.dialog);
        EXPECT_TRUE(tk::WindowEnabled(kSchoolDetailsWindow));
    }

    // Opened again so that the teacher dialog is held by School details when the Teachers window
    // asks for it.
    Click(kAddHeadTeacherButton);
    OpenTeachersWindow(kMainWindow);
    recorded.messages.clear();
    OpenTeacherEditWindow(qm::Credentials{u"larkspur"_s, kPassword}, 2, u"larkspur"_s, 1, kTeachersWindow);
    Serve();
    EXPECT_EQ(recorded.Texts(), QStringList({u"Cannot open window as already in use."_s}));
    // The refused call must leave the dialog as it was, with its first owner and its title, and
    // must not lock the Teachers window that asked.
    EXPECT_EQ(tk::WindowData(kTeacherEditWindow), kSchoolDetailsWindow);
    EXPECT_EQ(Title(kTeacherEditWindow), u"Add Teacher"_s);
    EXPECT_TRUE(tk::WindowEnabled(kTeachersWindow));
}

TEST_F(SchoolDetailsWindow, TheLogoPickedIsShownAndSentOnOk) {
    OpenWindow();
    const QImage before = test::GrabControl(kSchoolLogoBox);
    Click(kSchoolLogoChoice);
    ASSERT_TRUE(tk::WindowVisible(kImagesWindow));
    SelectRows(kImagesList, {u"class-3P.jpg"_s});
    Click(kImagesOkButton);
    EXPECT_FALSE(tk::WindowVisible(kImagesWindow));
    EXPECT_TRUE(tk::WindowEnabled(kSchoolDetailsWindow));
    // The picked image's id waits in the control's data, while the record keeps 50. A Cancel at
    // this point would have no logo to undo in the record.
    EXPECT_EQ(tk::ControlData(kSchoolLogoChoice), 54);
    // The preview beside the button must change at once, even though the record does not.
    EXPECT_NE(test::GrabControl(kSchoolLogoBox, u"school_details_logo.png"_s), before);
    EXPECT_EQ(schoolDetails.image, 50) << "the record changes on Ok";
    Click(kSchoolDetailsOkButton);
    const auto sent = Sent("updatedetails");
    ASSERT_EQ(sent.size(), 1u);
    // Ok takes the id from the control, sends it and stores it in the record.
    EXPECT_EQ(sent[0].value(u"image"_s), u"54"_s);
    EXPECT_EQ(schoolDetails.image, 54);
}

}  // namespace
}  // namespace qm
