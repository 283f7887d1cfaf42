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
#include <QTimer>
#include <QElapsedTimer>
#include <QTreeView>

#include <string>
#include <vector>

#include "../sync/download_test_support.h"
#include "admin_window_fixture.h"
#include "support/standin_faults.h"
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
#include "model/pupil_import.h"
#include "sync/other_downloads.h"
#include "support/pack_icons.h"
#include "support/test_paths.h"
#include "support/text_printers.h"
#include "support/view_rows.h"
#include "support/widget_input.h"
#include "toolkit/clipboard.h"
#include "toolkit/compact_rows.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/combo_fillers.h"
#include "ui/progress_windows.h"
#include "ui/terminology.h"
#include "ui/main_window_controls.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

// The widget is looked up on each call, so no pointer is held across the closing and reopening of
// the window. The cast gives null when the control is not a tree view.
QTreeView* WizardView() { return qobject_cast<QTreeView*>(tk::detail::ControlWidget(kWizardList)); }

// The members of an "uploadstudent" body after the envelope's; texts decoded.
QHash<QString, QString> MembersOf(const std::string& body) {
    // A body that does not parse gives an empty hash, so a later look-up of a member yields an
    // empty string and fails its comparison instead of crashing the test.
    JsonDocument doc;
    JsonError error;
    QHash<QString, QString> sent;
    if (!ParseJson(QByteArray::fromStdString(body), doc, error)) return sent;
    for (const JsonMember& member : doc.Root().Members()) {
        const QString key = member.first.toString();
        const QString value = member.second.Text();
        // Four free-text members go through DecodeServerText. The others, such as upn, dob, gender
        // and form, are kept as they stand in the body, so the tests compare them in the service's
        // own spelling.
        const bool text = key == u"proper"_s || key == u"forename"_s || key == u"surname"_s || key == u"email"_s;
        sent.insert(key, text ? DecodeServerText(value) : value);
    }
    return sent;
}

// Drops the headline, that is everything up to the first separator. Later separators stay in the
// result, and a text without one comes back whole, so messages with and without a headline can be
// compared alike.
QString Body(const QString& text) {
    return text.contains(QChar(kHeadlineSeparator)) ? text.section(QChar(kHeadlineSeparator), 1) : text;
}

// GoogleTest makes a new object of this for each test, but the windows, clipboard, signed-in user
// and name list it works on are shared by the whole process. SetUp and TearDown therefore have to
// set and undo those themselves.
struct PupilWizardTest : test::AdminWindowTest<PupilWizardTest> {
    // The directory and what was written into it are deleted with the fixture object, so a path
    // from WriteFile is good for one test and must not be kept beyond it.
    QTemporaryDir files;

    // The sign-in comes before the main window is opened. ASSERT_NO_FATAL_FAILURE is needed round
    // the helpers because a failed ASSERT inside one returns from that helper alone, and SetUp
    // would otherwise carry on.
    void SetUp() override {
        DownloadFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(SignInAs(u"larkspur"_s, 1));
        LoadIcons();
        // The guesses in the tests rest on these three names: 1 leads to "He" or "Male", 2 to
        // "Female". Pasted "John", "Tom" and "Ann" are matched although the keys are in small
        // letters. A name not listed here, such as Cher or Zorbath, gets no guess, so adding one
        // can change what a test expects.
        startupResources.firstNameGenders = {{u"john"_s, 1}, {u"tom"_s, 1}, {u"ann"_s, 2}};
        ASSERT_NO_FATAL_FAILURE(OpenMainWindow());
        ASSERT_TRUE(tk::AddDropDown(kFormCombo, tk::Place{kMainWindow, 4, 4, 120, 25}));
        ShowMainWindow();
    }
    // Many tests end with the wizard still open, so it is closed here, before the Pupils window it
    // may have been opened from. The clipboard and the name list are process-wide and would
    // otherwise reach the next test. The base class comes last, once this class's windows are
    // gone.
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
            // The main window is left alone, and so is a window whose title is empty.
            if (e.kind == tk::kEventClose && e.window != kMainWindow && !tk::WindowTitle(e.window).isEmpty())
                HideDialogWindow(e.window);
            // This has to stand before the return below, which drops whatever is not a control
            // event, menu events included.
            if (e.kind == tk::kEventMenu && e.menu == kStudentWizardCommand) RunStudentWizardCommand();
            if (e.kind != tk::kEventControl) return;
            // Both windows are picked by a range of control numbers, so a new control must be
            // numbered between the two ends of its range. Outside them its events would reach no
            // handler and the test would see nothing happen.
            if (e.control >= kStudentsList && e.control <= kStudentsInactiveButton) HandleStudentsWindowControl(e);
            if (e.control >= kWizardList && e.control <= kWizardFormCombo) HandleStudentWizardControl(e);
        });
    }
    // Keys as the keyboard sends them to the field, over what it held.
    static void Fill(int field, const QString& text) {
        // A missing field fails here and returns, but the calling test goes on: an ASSERT in a
        // helper ends the helper alone.
        QWidget* edit = tk::detail::ControlWidget(field);
        ASSERT_NE(edit, nullptr) << field;
        // Qt gives keyboard focus to a widget in the active window, and offscreen nobody activates
        // one. Without this line setFocus would not take hold at once.
        QApplication::setActiveWindow(tk::detail::WindowWidget(kStudentWizardWindow));
        edit->setFocus();
        // Selecting everything and pressing Backspace empties a line edit even when the text to
        // type is empty, so that a call with an empty string can serve to clear a field.
        if (auto* line = qobject_cast<QLineEdit*>(edit)) {
            line->selectAll();
            QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            // sendEvent delivers before it returns, so the old text is gone when typing starts,
            // and an event object on the stack is enough. postEvent would need one on the heap.
            QApplication::sendEvent(line, &erase);
        }
        test::TypeKeys(edit, text);
        // The keys have so far only queued events. Serving them lets the wizard write the text
        // into its row before the caller reads the list.
        Serve();
    }
    static void Choose(int combo, const QString& text) {
        auto* box = qobject_cast<QComboBox*>(tk::detail::ControlWidget(combo));
        ASSERT_NE(box, nullptr) << combo;
        // findText matches the whole text and its capitals by default, so "He" does not land on
        // "She" or "They". A text that is not in the combo gives -1 and stops at the next
        // assertion.
        const int row = box->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        // The entry is reached with arrow keys, as a user would, and not set directly, so the
        // combo raises the change events the wizard acts on.
        test::ArrowToEntry(combo, row);
        Serve();
    }
    // Clicks the rows, the later ones with Ctrl held.
    static void SelectRows(std::initializer_list<int> rows) {
        test::ClickViewRows(WizardView(), rows);
        Serve();
    }
    static void PostMenu(int menu) {
        // This only queues the event. The command runs at the next Serve, so nothing has changed
        // yet when this returns.
        tk::PostEvent(kMainWindow, menu);
    }
    // A list row is one string with tabs between its columns, and the first eight are kept: UPN,
    // forename, known-as name, surname, date of birth, pronouns, form and e-mail. The kImport
    // constants used in later tests index the same order.
    static QStringList Row(int row) { return tk::ItemText(kWizardList, row).split(u'\t').mid(0, 8); }
    // A snapshot of the list as it is now. It does not follow later changes, so tests call it
    // again after each step.
    static QList<QStringList> Rows() {
        QList<QStringList> rows;
        for (int row = 0; row < tk::ItemCount(kWizardList); ++row) rows << Row(row);
        return rows;
    }

    // Opened straight over the main window, which stays disabled until the wizard closes. The
    // tests about the Pupils window and the menu take their own way in.
    void OpenWizard() {
        OpenStudentWizardWindow(kMainWindow);
        Serve();
        ASSERT_TRUE(tk::WindowVisible(kStudentWizardWindow));
    }
    // The file is flushed and closed when the QFile goes out of scope on return, so the wizard
    // finds all the bytes. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value. Writing a name a second time replaces its contents.
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Keeps two commands in the order the service logged them and leaves out all other traffic, so
    // that a test can check that the pupil list is fetched after the uploads, and how often.
    std::vector<std::string> Commands() {
        std::vector<std::string> commands;
        for (const auto& entry : hub->Log())
            if (entry.command == "uploadstudent" || entry.command == "getstudents") commands.push_back(entry.command);
        return commands;
    }
    // Covers everything logged since the last ClearLog. A test that counts uploads for one click
    // has to clear the log just before it.
    std::vector<QHash<QString, QString>> Uploads() {
        std::vector<QHash<QString, QString>> sent;
        for (const auto& entry : hub->Log())
            if (entry.command == "uploadstudent") sent.push_back(MembersOf(entry.body));
        return sent;
    }
    // Rows typed in with Add: the UPN, the names and the combos' choices.
    void AddTypedRow(const QString& upn, const QString& forename, const QString& surname, const QString& pronoun,
                     const QString& form) {
        // Add makes the new row the current one, so the fields typed into next write to it. With
        // an empty UPN the field is not touched and the row keeps its "- - -".
        Click(kWizardAddButton);
        if (!upn.isEmpty()) Fill(kWizardUpnField, upn);
        Fill(kWizardForenameField, forename);
        Fill(kWizardSurnameField, surname);
        // The combos write to the selected rows as well as the current one. A plain click on the
        // new last row drops any older selection, which the two choices below would otherwise
        // change too.
        SelectRows({tk::ItemCount(kWizardList) - 1});
        Choose(kWizardPronounCombo, pronoun);
        Choose(kWizardFormCombo, form);
    }
};

// The first half opens the wizard from the Pupils window and cancels it, the second half goes
// through the menu event. The order matters: the row added in the first half shows later that a
// reopened wizard starts empty.
TEST_F(PupilWizardTest, OpensEmptyFromThePupilsWindowAndForTheAdministratorFromTheAdminMenu) {
    OpenStudentsWindow(kMainWindow);
    Serve();
    Click(kStudentsWizardButton);
    ASSERT_TRUE(tk::WindowVisible(kStudentWizardWindow));
    // The window the wizard was opened from is shut while it is up, and has to be enabled again
    // when it closes.
    EXPECT_FALSE(tk::WindowEnabled(kStudentsWindow));
    EXPECT_EQ(tk::ItemCount(kWizardList), 0);
    EXPECT_EQ(tk::ControlData(kWizardList), -1);
    // With no row the row's fields are shut, the date with the names, and
    // the keyboard starts in the list rather than in a date with no row.
    for (int field : {kWizardUpnField, kWizardForenameField, kWizardKnownAsField, kWizardSurnameField, kWizardDobField})
        EXPECT_FALSE(tk::detail::ControlWidget(field)->isEnabled()) << field;
    EXPECT_EQ(tk::detail::WindowWidget(kStudentWizardWindow)->focusWidget(), tk::detail::ControlWidget(kWizardList));
    QStringList forms;
    for (int i = 0; i < tk::ItemCount(kWizardFormCombo); ++i) forms << tk::ItemText(kWizardFormCombo, i);
    // The "no choice" entry comes first in both combos and the rest must come in this order, since
    // whole lists are compared.
    EXPECT_EQ(forms, QStringList({u"- - -"_s, u"3P"_s, u"4M"_s, u"RO"_s}));
    QStringList pronouns;
    for (int i = 0; i < tk::ItemCount(kWizardPronounCombo); ++i) pronouns << tk::ItemText(kWizardPronounCombo, i);
    EXPECT_EQ(pronouns, QStringList({u"- - -"_s, u"He"_s, u"She"_s, u"They"_s}));
    // These pin the layout: Ok and Cancel stand 94 apart and the list is 435 high, so moving a
    // control means changing the numbers here.
    EXPECT_EQ(tk::ControlX(kWizardOkButton), 662);
    EXPECT_EQ(tk::ControlX(kWizardCancelButton), 756);
    EXPECT_EQ(tk::ControlHeight(kWizardList), 435);
    Click(kWizardAddButton);
    Fill(kWizardForenameField, u"Ann"_s);
    Grab(kStudentWizardWindow, u"pupil_wizard_window.png"_s);
    // While it holds the Pupils window's rows, the menu cannot take it over.
    answers.messages.clear();
    RunStudentWizardCommand();
    // Joining the messages before comparing also proves there was just one, as a second would
    // leave a "|" in the text.
    EXPECT_EQ(answers.Texts().join(u'|').toStdString(), "Cannot open window as it's already in use.\r\rClick OK to continue...");
    EXPECT_EQ(tk::ItemCount(kWizardList), 1);
    // A row is still in the list, so Cancel asks first. Without the Yes the window would stay open
    // and the next checks fail.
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
    // Ann's row from the first opening must be gone: Cancel throws the rows away, it does not
    // merely hide them.
    EXPECT_EQ(tk::ItemCount(kWizardList), 0);
    EXPECT_FALSE(tk::WindowEnabled(kMainWindow));
}

TEST_F(PupilWizardTest, TypedRowsAndTheCombosWriteToTheCurrentAndSelectedRows) {
    OpenWizard();
    // Chosen while the list is still empty, so there is no row to write to. The choice stays in
    // the combo and the next row added starts with it, which is why row 0 begins with "3P" and "-
    // - -" elsewhere.
    Choose(kWizardFormCombo, u"3P"_s);
    Click(kWizardAddButton);
    EXPECT_EQ(Row(0), QStringList({u"- - -"_s, u"- - -"_s, u"- - -"_s, u"- - -"_s, u"- - -"_s, u"- - -"_s, u"3P"_s,
                                   QString()}));
    EXPECT_EQ(tk::FocusedControl(kStudentWizardWindow), kWizardUpnField);
    // The blanks at both ends are dropped on the way into the row, but small letters stay. A UPN
    // is seen in capitals only when it is sent, as the test of Ok shows.
    Fill(kWizardUpnField, u" x100 "_s);
    Fill(kWizardForenameField, u"tom"_s);
    LeaveField(kWizardForenameField, kWizardKnownAsField);  // the names list knows tom
    Fill(kWizardSurnameField, u"Finch"_s);
    // The digits are read as day, month, year: 01092015 becomes 01/09/2015.
    Fill(kWizardDobField, u"01092015"_s);
    // A name typed by hand gives "He" once the forename field is left, whereas a pasted one gives
    // "Male" or "Female". The difference matters at Ok, which sends the first and holds back the
    // second.
    EXPECT_EQ(Row(0), QStringList({u"x100"_s, u"tom"_s, u"- - -"_s, u"Finch"_s, u"01/09/2015"_s, u"He"_s, u"3P"_s,
                                   QString()}));
    // Clearing the field puts "- - -" back into the row instead of keeping the old date.
    Fill(kWizardDobField, QString());
    EXPECT_EQ(Row(0).at(4), u"- - -"_s);

    Click(kWizardAddButton);
    Fill(kWizardForenameField, u"Ann"_s);
    EXPECT_EQ(tk::ControlData(kWizardList), 1);
    Click(kWizardAddButton);
    // Rows 0 and 1 selected; row 2 was current before the click made row 1 current.
    SelectRows({0, 1});
    // Rows 0 and 1 change together, and row 2 keeps the 3P it was made with. The next choice also
    // replaces the "He" that was guessed for row 0.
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
    // The list's "- - -" stands for no date and must not turn up as text in the field.
    EXPECT_EQ(tk::GetText(kWizardDobField), QString());

    // Delete takes the selected and current rows; the last row left is shown.
    SelectRows({0, 2});
    // Rows 0 and 2 go at once, and Ann from row 1 must be what remains. Taking row 0 out first and
    // then using the old index 2 would miss, since two rows are left by then, numbered 0 and 1.
    Click(kWizardDeleteButton);
    ASSERT_EQ(tk::ItemCount(kWizardList), 1);
    EXPECT_EQ(Row(0).at(1), u"Ann"_s);
    EXPECT_EQ(tk::GetText(kWizardForenameField), u"Ann"_s);
    SelectRows({0});
    Click(kWizardDeleteButton);
    EXPECT_EQ(tk::ItemCount(kWizardList), 0);
    // With the last row gone the fields shut again, as when the wizard opens empty.
    EXPECT_FALSE(tk::detail::ControlWidget(kWizardUpnField)->isEnabled());
}

TEST_F(PupilWizardTest, CancelAsksWhileRowsAreLeft) {
    OpenWizard();
    Click(kWizardAddButton);
    // Cleared after the set-up steps so that messages[0] below is the question from Cancel and the
    // count of one means something.
    answers.messages.clear();
    answers.answers = {kAnswerNo};
    Click(kWizardCancelButton);
    EXPECT_TRUE(tk::WindowVisible(kStudentWizardWindow));
    ASSERT_EQ(answers.messages.size(), 1);
    // Words in brackets such as [student] are placeholders. The messages are recorded before
    // ApplyTerminology puts in the school's own words, so the raw form is compared here.
    EXPECT_EQ(answers.messages[0].notice.text,
              u"You have not added all the [student]s in the list.\r\rDo you want to exit the Wizard?"_s);
    answers.answers = {kAnswerYes};
    Click(kWizardCancelButton);
    EXPECT_FALSE(tk::WindowVisible(kStudentWizardWindow));
    EXPECT_TRUE(tk::WindowEnabled(kMainWindow));
}

TEST_F(PupilWizardTest, EachImportButtonAsksThenAddsItsRows) {
    // The file starts with a UTF-8 byte-order mark, which must not end up in the first name. One
    // line has the forename first and the other "Surname, Forename". Take care when editing: a
    // letter a to f or a digit straight after a \x escape would be read as part of it.
    const QString textFile = WriteFile(u"names.txt"_s, "\xEF\xBB\xBFZo\xC3\xAB Clarke\r\nSmith, John\r\n");
    // The first line is a title that has to be passed over to find the header. The rows try the
    // tidying: "a1" becomes A1, "CLARKE" Clarke, gender "g" She, the class "Year 3" finds 3P, and
    // Tom with no gender gets "He" from the name list.
    const QString csvFile = WriteFile(u"pupils.csv"_s, "Pupils of 3P\r\nUPN,Forename,Surname,Gender,Reg\r\n"
                                                       "a1,zo\xC3\xAB,CLARKE,g,Year 3\r\n,tom,baker,,3P\r\n");
    const QString ctfFile = qm_test::SourcePath(u"/tests/model/fixtures/ctf/mixed_case.xml");
    tk::SetClipboardText(u"Ann Okafor\nCher"_s);
    // One entry for each import button. An empty requester text means that no file requester may
    // open, and an empty summary that nothing is shown after the opening question.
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
             {u"- - -"_s, u"John"_s, u"John"_s, u"Smith"_s, u"- - -"_s, u"Male"_s, u"3P"_s, QString()}},
         // Zoë Clarke is a pupil of the school already: added again only on a Yes.
         "These names are already [student]s of the school or rows of the list:\r\rClarke, Zo\xC3\xAB\r\r"
         "Do you want to add them again?"},
        {kWizardCsvButton, "Import CSV.", csvFile, "Import from CSV file|CSV (*.csv)|*.csv", {
             {u"A1"_s, u"Zo\u00EB"_s, u"Zo\u00EB"_s, u"Clarke"_s, u"- - -"_s, u"She"_s, u"3P"_s, QString()},
             {QString(), u"Tom"_s, u"Tom"_s, u"Baker"_s, u"- - -"_s, u"He"_s, u"3P"_s, QString()}},
         "Completed!\r\rAdded 2 [student]s.\r\rMissing UPN 1 [student].\r\r[Student] has a missing/blank UPN."
         "\r\rNothing has been sent yet: the [student]s are in the list below, and Ok sends them to the online "
         "service.\r\rClick OK to continue..."},
        {kWizardCtfButton, "Import CTF.", ctfFile, "Import from CTF file|CTF (*xml)|*.xml", {
             {u"L555"_s, u"Zakir"_s, u"Zac"_s, u"Patel"_s, u"- - -"_s, u"They"_s, u"- - -"_s, u"home@patel.example.org"_s}},
         "Completed!\r\rAdded 1 [student].\r\r1 date of birth named no real day (such as 31/02/2012) and was left "
         "empty: an existing [student] keeps the date stored.\r\r1 row named a [form] the school does not have, or "
         "has hidden, and was given none: an existing [student] stays in the present [form], a new one needs a "
         "[form] chosen.\r\rNothing has been sent yet: the [student] is in the list below, and Ok sends it to the "
         "online service.\r\rClick OK to continue..."},
    };
    OpenWizard();
    // Chosen once for all four rounds. The pasted and text file rows take it over, while the data
    // transfer file's row stays at "- - -" because its form is not one the school shows.
    Choose(kWizardFormCombo, u"3P"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headline);
        // Rows of the round before would spoil the comparison, and their names would count as
        // already in the list and raise a further question.
        tk::ClearItems(kWizardList);
        // No: nothing is read.
        answers.messages.clear();
        answers.answers = {kAnswerNo};
        tk::requesterScript.calls.clear();
        Click(c.button);
        EXPECT_EQ(tk::ItemCount(kWizardList), 0);
        // After a No the file requester must not have opened at all, not merely have gone unused.
        EXPECT_TRUE(tk::requesterScript.calls.empty());
        ASSERT_EQ(answers.messages.size(), 1);
        EXPECT_EQ(answers.messages[0].Headline(), QLatin1String(c.headline));
        EXPECT_TRUE(answers.messages[0].notice.text.endsWith(u"Do you have this ready?"_s));

        answers.messages.clear();
        // The first Yes is for the opening question. The second is for the question about names
        // already there, which the text file raises with Zoë Clarke.
        answers.answers = {kAnswerYes, kAnswerYes};
        tk::requesterScript.answers = {c.file};
        Click(c.button);
        EXPECT_EQ(Rows(), c.rows);
        QString opened;
        // The calls were cleared before the No and none was made then, so what is here comes from
        // the Yes. With the clipboard the loop does not run and the text stays empty, as its entry
        // expects.
        for (const tk::RequesterCall& call : tk::requesterScript.calls) opened = call.title + u'|' + call.patterns;
        EXPECT_EQ(opened, QLatin1String(c.requester));
        // Message 0 is the opening question, so there is something to compare only from the second
        // message on. For the text file that last message is the question about names already
        // there.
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
    // Only the name is made here. The block below creates the file one byte over the limit, and
    // its braces close it again before the wizard is asked to read it.
    const QString big = files.filePath(u"big.xml"_s);
    // Its pupils are read before the fault at its end is found.
    const QString truncated = WriteFile(u"truncated.xml"_s,
                                        "<CTfile><CTFpupilData><Pupil><Forename>Ann</Forename></Pupil>"
                                        "<Pupil><Forename>Bea</Forename></Pupil><Pupil><Forename>Cy");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kMaxImportFileBytes + 1));  // sparse: costs no disk
    }
    // An empty file name plays the requester being cancelled, which passes without a message, as
    // does an empty CSV file. The other entries each give one headline after the opening question.
    const struct {
        int button;
        QString file;
        QStringList shown;  // the messages after the question
    } cases[] = {
        {kWizardCsvButton, QString(), {}},
        {kWizardCsvButton, empty, {}},
        {kWizardCsvButton, noHeader, {u"CSV import:"_s}},
        {kWizardTextButton, missing, {u"Cannot read file."_s}},
        {kWizardCtfButton, missing, {u"Cannot open CTF file."_s}},
        {kWizardCtfButton, rootless, {u"Malformed CTF file"_s}},
        {kWizardTextButton, big, {u"File too big."_s}},
        {kWizardCtfButton, big, {u"File too big."_s}},
        {kWizardCtfButton, truncated, {u"Error in CTF file."_s}},
        {kWizardCtfButton, hostile, {u"Error in CTF file."_s}},
    };
    OpenWizard();
    // The list is not cleared between rounds, since no file may add a row. One that does fails its
    // own round and those after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        answers.messages.clear();
        tk::requesterScript.answers = {c.file};
        Click(c.button);
        // This holds for the truncated file too, although two of its pupils are complete: a data
        // transfer file adds its rows all together or not at all.
        EXPECT_EQ(tk::ItemCount(kWizardList), 0);
        EXPECT_EQ(answers.Headlines().mid(1), c.shown);
    }
    // This reads the message of the last round, because the messages are cleared at the start of
    // each. The file with the entity has to stay the last entry of the table.
    EXPECT_EQ(Body(answers.messages.last().notice.text).toStdString(), "Entity declarations are not allowed.\r\rLine 3, position 46.");
}

TEST_F(PupilWizardTest, OkUpdatesByUpnAddsCompleteRowsAndLeavesTheRest) {
    // Six rows are built for one Ok: one with a guessed pronoun, two without a UPN, one that
    // updates Hughes, and two that share a UPN apart from its capitals.
    OpenWizard();
    tk::SetClipboardText(u"Smith, John"_s);
    answers.answers = {kAnswerYes};
    Click(kWizardClipboardButton);  // row 0: "Male" is no pronoun
    AddTypedRow(QString(), u"Nia"_s, u"Day"_s, u"She"_s, u"3P"_s);       // row 1: no UPN
    AddTypedRow(QString(), u"Ivy"_s, u"Day"_s, u"She"_s, u"3P"_s);       // row 2: no UPN
    Click(kWizardAddButton);                                             // row 3: Hughes's UPN typed small
    // The UPN is all that is typed into this row. That is enough because the pupil exists: names,
    // date and the rest are filled from the stored record, as the values checked below show.
    Fill(kWizardUpnField, u"a999123416002"_s);
    AddTypedRow(u"N100"_s, u"Mary Ann"_s, u"Finch"_s, u"She"_s, u"4M"_s);  // row 4: sent after row 5
    AddTypedRow(u"n100"_s, u"Tom"_s, u"Finch"_s, u"He"_s, u"4M"_s);       // row 5: new, sent first
    ASSERT_EQ(tk::ItemCount(kWizardList), 6);

    // Signing in and opening the windows have already put commands into the log, which would upset
    // the exact sequence checked below.
    hub->ClearLog();
    answers.messages.clear();
    answers.progress.clear();
    answers.answers = {kAnswerNo};  // no pupils without a UPN
    Click(kWizardOkButton);

    const auto sent = Uploads();
    ASSERT_EQ(sent.size(), 2u);
    // The rows are taken from the bottom up, so Tom in row 5 is sent first and becomes N100. Mary
    // Ann in row 4 has the same UPN but other capitals, and is kept back in this pass so that she
    // does not overwrite him at once.
    EXPECT_EQ(sent[0]["upn"], u"N100"_s);
    EXPECT_EQ(sent[0]["forename"], u"Tom"_s);
    // The body carries codes, not the words of the list: He goes as 0 and form 4M as 12.
    EXPECT_EQ(sent[0]["gender"], u"0"_s);
    EXPECT_EQ(sent[0]["form"], u"12"_s);
    // A new pupil is sent without the member "old". An update carries the stored pupil's number
    // there, as Hughes below with 2.
    EXPECT_FALSE(sent[0].contains(u"old"_s));
    EXPECT_EQ(sent[0]["copies"], u"1"_s);  // as the pupil dialog proposes
    // Hughes updated with her own values, her forced layout kept: the row names none.
    EXPECT_EQ(sent[1]["old"], u"2"_s);
    EXPECT_EQ(sent[1]["upn"], u"A999123416002"_s);
    EXPECT_EQ((QStringList{sent[1]["forename"], sent[1]["proper"], sent[1]["surname"], sent[1]["dob"],
                           sent[1]["gender"], sent[1]["form"], sent[1]["profile"], sent[1]["year"], sent[1]["copies"]}),
              (QStringList{u"Amelia"_s, u"Amelia"_s, u"Hughes"_s, u"2016-11-14 00:00:00"_s, u"1"_s, u"11"_s, u"22"_s,
                           u"0"_s, u"1"_s}));
    // The pupil list is fetched once, after the last upload and not after each. It brings in the
    // new pupils, on which the second Ok below depends.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"uploadstudent", "uploadstudent", "getstudents"}));

    // One question about missing UPNs, then the warning for the four rows left.
    EXPECT_EQ(answers.Headlines().first(), u"Missing UPN"_s);
    EXPECT_EQ(answers.Texts().last(),
              u"Some [student]s could not be input, please check the UPN, pronouns or [form] have been properly "
              "entered or selected, then try again."_s);
    // Three rows lack a UPN, yet the question comes once for all. With the closing warning that
    // makes two messages.
    ASSERT_EQ(answers.messages.size(), 2);
    QStringList left;
    for (const QStringList& row : Rows()) left << row.at(1);
    EXPECT_EQ(left, QStringList({u"John"_s, u"Nia"_s, u"Ivy"_s, u"Mary Ann"_s}));
    // The number in brackets is the row counted from 1. It starts at 6, the bottom row of the six.
    EXPECT_EQ(answers.progress.first(), u"Adding [student] online: "_s + FormatDisplayName(u"Tom"_s, u"Finch"_s) + u" [6]"_s);
    // The rows sent have left the list, and the first of those remaining is shown in the fields.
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
    // After the first Ok fetched the pupil list, N100 belongs to a stored pupil, so the same row
    // that was held back now goes as an update.
    EXPECT_TRUE(again[0].contains(u"old"_s));
    EXPECT_EQ(again[0]["forename"], u"Mary Ann"_s);
    EXPECT_EQ(again[0]["proper"], u"Tom"_s);  // the pupil's own known-as name fills the empty column
    // With no row left the wizard closes by itself, without a question or a closing message.
    EXPECT_FALSE(tk::WindowVisible(kStudentWizardWindow));
    EXPECT_TRUE(answers.messages.isEmpty());
}

TEST_F(PupilWizardTest, OneRowLeftIsNamedAsOne) {
    OpenWizard();
    // A forename the names list does not know: no pronoun is guessed.
    tk::SetClipboardText(u"Zorbath Finch"_s);
    answers.answers = {kAnswerYes};
    Click(kWizardClipboardButton);
    answers.messages.clear();
    Click(kWizardOkButton);
    // The whole list is compared, so it also fixes the order, the question before the warning, and
    // the wording for a single row.
    EXPECT_EQ(answers.Texts(),
              QStringList({u"Missing UPN"_s + QChar(kHeadlineSeparator) +
                               u"IMPORTANT: If there is no UPN then you cannot update these or existing [student]s with "
                               "new details or attendance data.\r\rDo you want to enter the data anyway?"_s,
                           u"A [student] could not be input, please check the UPN, pronouns or [form] have been "
                           "properly entered or selected, then try again."_s}));
    EXPECT_TRUE(Uploads().empty());
    // Nothing was sent, so the pupil list is not fetched again either.
    EXPECT_TRUE(Commands().empty());
}

// A name list guesses "Male" or "Female" from the forename: a guess the
// administrator confirms with He, She or They before the row is sent, and
// the words left say so rather than blame the UPN.
TEST_F(PupilWizardTest, AGuessedPronounIsAskedForByName) {
    OpenWizard();
    Choose(kWizardFormCombo, u"3P"_s);
    tk::SetClipboardText(u"Tom Finch\nAnn Finch\nZorbath Finch"_s);
    answers.answers = {kAnswerYes};
    Click(kWizardClipboardButton);
    ASSERT_EQ(Rows().size(), 3);
    EXPECT_EQ(Rows()[0].at(kImportPronoun), u"Male"_s);
    EXPECT_EQ(Rows()[1].at(kImportPronoun), u"Female"_s);
    answers.messages.clear();
    // The Yes agrees to rows without a UPN, so that what still holds back Tom and Ann is the
    // guessed pronoun and nothing else.
    answers.answers = {kAnswerYes};
    Click(kWizardOkButton);
    EXPECT_TRUE(Uploads().empty());
    ASSERT_EQ(answers.Texts().size(), 2);
    // The two kinds are counted apart: Tom and Ann have guessed pronouns, and Zorbath, who has
    // none, is the one row of the general sentence.
    EXPECT_EQ(answers.Texts()[1],
              u"2 [student]s have the pronouns \"Male\" or \"Female\" guessed from the name: choose He, She or They "
              "for each, then click Ok again.\r\rA [student] could not be input, please check the UPN, pronouns or "
              "[form] have been properly entered or selected, then try again."_s);

    // He chosen for the first row left: it is sent, the other two stay.
    ASSERT_EQ(tk::ControlData(kWizardList), 0);
    Choose(kWizardPronounCombo, u"He"_s);
    answers.messages.clear();
    answers.answers = {kAnswerYes};
    Click(kWizardOkButton);
    const auto sent = Uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["forename"], u"Tom"_s);
    EXPECT_EQ(Rows().size(), 2);
    // With Ann alone still guessed the count falls to one, and the sentence changes to the
    // singular.
    EXPECT_TRUE(answers.Texts().last().startsWith(u"1 [student] has the pronouns"_s)) << answers.Texts().last().toStdString();
}

// A summary's body as the administrator reads it: the school says "Pupil".
QString Read(const QString& text) { return ApplyTerminology(Body(text), 1, 1); }

// Reception (RO) hidden, as Tidy hides an empty form; year 6 has only a
// hidden form. A data transfer file's pupils whose form would be guessed
// into a hidden one stay where they are, and the summary says so.
TEST_F(PupilWizardTest, ADataTransferImportNeverPlacesAPupilInAHiddenForm) {
    // The "!" before the name marks the form as hidden. The change is made at the service, so the
    // forms must be downloaded again before the wizard can know of it.
    Mutate("forms", 10, "name", "!RO");
    DownloadForms(download_test::kAccount, qm::Credentials{u"larkspur"_s, kPassword}, 0, 1);
    // Four stored pupils, each with another reason: Rahman has no year at all, O'Neill's year 6
    // has only a hidden form, Novak's year R would lead to the hidden RO, and Hughes's year 4
    // finds the visible 4M.
    const QString ctf = WriteFile(u"hidden.xml"_s,
        "<?xml version=\"1.0\"?><CTfile><CTFpupilData>"
        "<Pupil><UPN>A999123416005</UPN><Surname>Rahman</Surname><Forename>Mohammed</Forename></Pupil>"
        "<Pupil><UPN>A999123416004</UPN><Surname>O'Neill</Surname><Forename>Isla</Forename>"
        "<BasicDetails><NCyearActual>6</NCyearActual></BasicDetails></Pupil>"
        "<Pupil><UPN>A999123416003</UPN><Surname>Novak</Surname><Forename>Alexander</Forename>"
        "<BasicDetails><NCyearActual>R</NCyearActual></BasicDetails></Pupil>"
        "<Pupil><UPN>A999123416002</UPN><Surname>Hughes</Surname><Forename>Amelia</Forename>"
        "<BasicDetails><NCyearActual>4</NCyearActual></BasicDetails></Pupil>"
        "</CTFpupilData></CTfile>");
    OpenWizard();
    answers.answers = {kAnswerYes};
    tk::requesterScript.answers = {ctf};
    Click(kWizardCtfButton);
    QStringList forms;
    for (const QStringList& row : Rows()) forms << row.at(kImportForm);
    // The rows stand in the order of the file. The three without a form are the ones the summary
    // counts.
    EXPECT_EQ(forms, QStringList({u"- - -"_s, u"- - -"_s, u"- - -"_s, u"4M"_s}));
    const QString summary = Read(answers.messages.last().notice.text);
    EXPECT_TRUE(summary.contains(u"3 pupils had no RegGroup and no visible class of the year group: an existing pupil "
                                 "stays in the present class, a new one needs a class chosen."_s))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(u"IMPORTANT: The 'RegGroup' (class) was not included"_s)) << summary.toStdString();
    Grab(kStudentWizardWindow, u"pupil_wizard_hidden_forms.png"_s);

    hub->ClearLog();
    answers.messages.clear();
    Click(kWizardOkButton);
    const auto sent = Uploads();
    // The rows without a form are sent as well, because their pupils exist and have a form stored.
    // A new pupil would need one chosen.
    ASSERT_EQ(sent.size(), 4u);
    QStringList sentForms;
    // Pairs the pupil's number with the form sent. Hughes gives "2:12", moved to 4M, and the other
    // three keep their stored 11.
    for (const auto& members : sent) sentForms << members.value(u"old"_s) + u':' + members.value(u"form"_s);
    sentForms.sort();  // several rows go at once: the service's order is theirs
    EXPECT_EQ(sentForms, QStringList({u"2:12"_s, u"3:11"_s, u"4:11"_s, u"5:11"_s}));
    EXPECT_FALSE(tk::WindowVisible(kStudentWizardWindow));
}

// Each row: a list pasted after what the list already holds, the answer to
// the question, and the names the list then holds. A name already in the
// school or the list, in any capitals or blanks, is asked about first.
TEST_F(PupilWizardTest, APastedNameAlreadyThereIsAddedAgainOnlyOnYes) {
    const struct Case {
        const char* what;
        QString before, pasted;
        int answer;  // 0: no question expected
        QStringList surnames;
    } cases[] = {
        {"a new name", QString(), u"Bront\u00EB, Zo\u00EB"_s, 0, {u"Bront\u00EB"_s}},
        {"pasted twice, No", u"Bront\u00EB, Zo\u00EB"_s, u"Bront\u00EB, Zo\u00EB"_s, kAnswerNo, {u"Bront\u00EB"_s}},
        {"pasted twice, Yes", u"Bront\u00EB, Zo\u00EB"_s, u"Bront\u00EB, Zo\u00EB"_s, kAnswerYes,
         {u"Bront\u00EB"_s, u"Bront\u00EB"_s}},
        {"twice in one paste", QString(), u"Bront\u00EB, Zo\u00EB\n  bront\u00CB ,  ZO\u00CB  \nAnn Lee"_s, kAnswerNo,
         {u"Bront\u00EB"_s, u"Lee"_s}},
        {"a pupil of the school", QString(), u"Amelia HUGHES\nTom Day"_s, kAnswerNo, {u"Day"_s}},
    };
    OpenWizard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tk::ClearItems(kWizardList);
        // The earlier names go in through the same button, so they are stored just as the wizard
        // stores pasted ones. The messages are cleared after this, which leaves the second paste
        // to be counted alone.
        if (!c.before.isEmpty()) {
            tk::SetClipboardText(c.before);
            answers.answers = {kAnswerYes};
            Click(kWizardClipboardButton);
        }
        tk::SetClipboardText(c.pasted);
        answers.messages.clear();
        // The first answer is for the opening question, the second for the one about names already
        // there. With a new name the second is not used, and the message count below proves it.
        answers.answers = {kAnswerYes, c.answer};
        Click(kWizardClipboardButton);
        ASSERT_EQ(answers.messages.size(), c.answer == 0 ? 1 : 2);
        if (c.answer != 0) {
            EXPECT_TRUE(Body(answers.messages.last().notice.text).endsWith(u"Do you want to add them again?"_s));
        }
        QStringList surnames;
        for (const QStringList& row : Rows()) surnames << row.at(kImportSurname);
        // A No drops the repeated names and not the whole paste: "Ann Lee" and "Tom Day" are added
        // although another line of the same paste was refused.
        EXPECT_EQ(surnames, c.surnames);
    }
}

// The same pupils through each file road: one name typed four ways with one
// birth date, and a name in capitals beside the same name in the list. The
// twins are asked about once; No keeps the first of each.
TEST_F(PupilWizardTest, TwinsFromAFileAreAddedOnlyOnYes) {
    // Six rows for two children. The first four are Zoë Brontë as typed, in capitals, with the
    // accents as separate combining characters, and with blanks around. The last two are Aoife
    // Kelly, once in capitals.
    const QString names[][2] = {{u"Zo\u00EB"_s, u"Bront\u00EB"_s},
                                {u"ZO\u00CB"_s, u"BRONT\u00CB"_s},
                                {u"Zoe\u0308"_s, u"Bronte\u0308"_s},
                                {u" Zo\u00EB "_s, u" Bront\u00EB "_s},
                                {u"Aoife"_s, u"Kelly"_s},
                                {u"AOIFE"_s, u"KELLY"_s}};
    QString csv = u"UPN,Forename,Surname,DOB\r\n"_s;
    QString ctf = u"<CTfile><CTFpupilData>"_s;
    for (const auto& n : names) {
        // The Kelly rows have no birth date, so twins must also be found where the date is blank
        // on both sides.
        const QString dob = n[1].contains(u"KELLY"_s, Qt::CaseInsensitive) ? QString() : u"2016-09-01"_s;
        csv += u",%1,%2,%3\r\n"_s.arg(n[0], n[1], dob);
        ctf += u"<Pupil><Forename>%1</Forename><Surname>%2</Surname><DOB>%3</DOB></Pupil>"_s.arg(n[0], n[1], dob);
    }
    ctf += u"</CTFpupilData></CTfile>"_s;
    const struct {
        const char* what;
        int button;
        QString file;
    } roads[] = {{"CSV", kWizardCsvButton, WriteFile(u"twins.csv"_s, csv.toUtf8())},
                 {"CTF", kWizardCtfButton, WriteFile(u"twins.xml"_s, ctf.toUtf8())}};
    OpenWizard();
    // The list is cleared before each round, so the twins are found within the file itself and not
    // against the round before.
    for (const auto& road : roads)
        for (const int answer : {kAnswerNo, kAnswerYes}) {
            SCOPED_TRACE(std::string(road.what) + (answer == kAnswerNo ? " No" : " Yes"));
            tk::ClearItems(kWizardList);
            answers.messages.clear();
            answers.answers = {kAnswerYes, answer};
            tk::requesterScript.answers = {road.file};
            Click(road.button);
            // The opening question, the question about the twins, and the summary.
            ASSERT_EQ(answers.messages.size(), 3);
            const QString question = Read(answers.messages[1].notice.text);
            EXPECT_TRUE(question.endsWith(u"Do you want to add them again?"_s)) << question.toStdString();
            // Two line ends before the names, three between four names and two after them, seven
            // in all. The four are the repeats: three of the four Zoë rows and one of the two
            // Aoife rows.
            EXPECT_EQ(question.count(u"\r"_s), 2 + 3 + 2) << "four names listed, one a line";
            QStringList forenames;
            for (const QStringList& row : Rows()) forenames << row.at(kImportForename);
            if (answer == kAnswerNo) {
                EXPECT_EQ(forenames, (QStringList{u"Zo\u00EB"_s, u"Aoife"_s}));
                // The summary counts after the answer: rows refused with No are in neither the
                // pupils added nor those missing a UPN.
                EXPECT_TRUE(Read(answers.messages[2].notice.text).contains(u"Added 2 pupils."_s));
                EXPECT_TRUE(Read(answers.messages[2].notice.text).contains(u"Missing UPN 2 pupils."_s));
            } else {
                EXPECT_EQ(forenames.size(), 6);
                EXPECT_TRUE(Read(answers.messages[2].notice.text).contains(u"Added 6 pupils."_s));
            }
            // The accents must be stored as single characters. This bites in the Yes rounds, where
            // the row typed with combining marks is kept and still has to come out composed.
            for (const QString& forename : forenames) EXPECT_EQ(forename, forename.normalized(QString::NormalizationForm_C));
        }
}

// A list of more names than any school has pupils fills the list up to its
// limit and says how many were left out, from the clipboard as from a file:
// the text file is read a piece at a time, its lines across the pieces. The
// summary counts only the rows listed.
TEST_F(PupilWizardTest, ANamesListBeyondTheListsLimitIsCutAndSaysSo) {
    QString names;
    QString csv = u"Forename,Surname\r\n"_s;
    QString ctf = u"<CTfile><CTFpupilData>"_s;
    // Three more than the limit of 20000, so that the warning has an exact number to name. The CSV
    // names start in small letters and must arrive capitalised like the others.
    for (int i = 0; i < 20003; ++i) {
        names += u"Forename%1 Surname%1\r\n"_s.arg(i);
        csv += u"forename%1,surname%1\r\n"_s.arg(i);
        ctf += u"<Pupil><Forename>Forename%1</Forename><Surname>Surname%1</Surname></Pupil>"_s.arg(i);
    }
    ctf += u"</CTFpupilData></CTfile>"_s;
    const struct {
        const char* what;
        int button;
        QString file;
        QString summary;  // of the rows listed, none of those left out
    } roads[] = {{"clipboard", kWizardClipboardButton, QString(), QString()},
                 {"text file", kWizardTextButton, WriteFile(u"many.txt"_s, names.toUtf8()), QString()},
                 {"CSV file", kWizardCsvButton, WriteFile(u"many.csv"_s, csv.toUtf8()),
                  u"Added 20000 pupils.\r\rMissing UPN 20000 pupils."_s},
                 {"CTF file", kWizardCtfButton, WriteFile(u"many.xml"_s, ctf.toUtf8()),
                  u"Added 20000 pupils.\r\rMissing UPN 20000 pupils."_s}};
    OpenWizard();
    // Set once for all rounds. The clipboard round alone reads it, the others take their file from
    // the requester.
    tk::SetClipboardText(names);
    for (const auto& road : roads) {
        SCOPED_TRACE(road.what);
        tk::ClearItems(kWizardList);
        answers.messages.clear();
        answers.answers = {kAnswerYes};
        tk::requesterScript.answers = {road.file};
        Click(road.button);
        EXPECT_EQ(tk::ItemCount(kWizardList), 20000);
        EXPECT_EQ(Row(0).at(kImportForename), u"Forename0"_s);
        // The rows kept are the first 20000 in order, so the last is number 19999 and the three
        // left out are those at the end.
        EXPECT_EQ(Row(19999).at(kImportSurname), u"Surname19999"_s);
        // The clipboard and the text file show the opening question and the warning. The CSV and
        // the data transfer file put their summary between the two, which makes three.
        ASSERT_GE(answers.messages.size(), 2);
        const QString warning = Read(answers.messages.last().notice.text);
        EXPECT_TRUE(warning.contains(u"The list holds at most 20000 pupils: 3 more rows of the file were not read"_s))
            << warning.toStdString();
        if (!road.summary.isEmpty()) {
            ASSERT_EQ(answers.messages.size(), 3);
            const QString summary = Read(answers.messages[1].notice.text);
            EXPECT_TRUE(summary.contains(road.summary)) << summary.toStdString();
        }
    }
}

// Each row: a CSV file, and what its summary must say. Every row the
// wizard cannot take and every value it leaves out is counted with why.
TEST_F(PupilWizardTest, ACsvImportSaysWhatItCouldNotTake) {
    // Each character is written low byte first and no mark is put in front, so the reader has to
    // recognise the encoding from the bytes themselves.
    QByteArray utf16;
    for (const QChar c : u"UPN,Forename,Surname,Gender,Reg\r\nN300,Ann,Lee,F,3P\r\n"_s) {
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }
    // In the first file two of three rows are taken: Zachary without the impossible 31/02, Ivy
    // without the unknown class 6Z, while the row that has only a surname and a class is skipped.
    // Each loss has its own sentence in the summary.
    const struct Case {
        const char* what;
        QByteArray bytes;
        int rows;
        QString said;  // the summary holds it
    } cases[] = {
        {"a preferred forename and a date of no day",
         "UPN,Forename,Preferred Forename,Surname,DOB,Gender,Reg\r\nN200,Zachary,Zac,Finch,31/02/2015,M,3P\r\n"
         "N201,Ivy,,Finch,01/02/2015,F,6Z\r\n,,,Nobody,,,3P\r\n", 2,
         u"Added 2 pupils.\r\rSkipped 1 row without a forename.\r\r1 date of birth named no real day (such as 31/02/2012) and was left empty: an existing pupil keeps "
         "the date stored.\r\r1 row named a class the school does not have, or has hidden, and was given none"_s},
        {"no forename column", "UPN,Surname,Reg\r\nN400,Lee,3P\r\n", 0,
         u"Added 0 pupils.\r\rThe file has no forename column (such as \"Forename\", \"First name\", \"Legal "
         "forename\" or \"Name\"), so no pupil could be read from it."_s},
        {"UTF-16 without a byte-order mark", utf16, 1,
         u"Completed!\r\rAdded 1 pupil.\r\rNothing has been sent yet: the pupil is in the list below, and Ok "
         "sends it to the online service.\r\rClick OK to continue..."_s},
        {"no header line", "A1,Tom,Baker\r\n", 0,
         u"Nothing was imported: no line of the file names its columns.\r\rThe first line should be a header such "
         "as: UPN, Forename, Known as, Surname, DOB, Pronouns, Class."_s},
    };
    OpenWizard();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tk::ClearItems(kWizardList);
        answers.messages.clear();
        answers.answers = {kAnswerYes};
        tk::requesterScript.answers = {WriteFile(u"file%1.csv"_s.arg(n++), c.bytes)};
        Click(kWizardCsvButton);
        EXPECT_EQ(tk::ItemCount(kWizardList), c.rows);
        // Even a file that gives no row ends with a summary after the opening question, so the
        // administrator learns why the list is empty.
        ASSERT_EQ(answers.messages.size(), 2);
        const QString summary = Read(answers.messages.last().notice.text);
        EXPECT_TRUE(summary.contains(c.said)) << summary.toStdString();
    }
    tk::ClearItems(kWizardList);
    answers.answers = {kAnswerYes};
    tk::requesterScript.answers = {WriteFile(u"known.csv"_s, "UPN,Forename,Preferred Forename,Surname\r\nN200,Zachary,Zac,Finch\r\n")};
    Click(kWizardCsvButton);
    // The table above checks the number of rows and the summary, not the columns. This import
    // shows that "Preferred Forename" really reaches the known-as column.
    ASSERT_EQ(Rows().size(), 1);
    EXPECT_EQ(Rows()[0].at(kImportKnownAs), u"Zac"_s);
}

// A whole school's export is read a piece at a time: every row reaches the
// list in file order, whatever the encoding and wherever a piece ends.
TEST_F(PupilWizardTest, AWholeSchoolsCsvFillsTheListWithEveryRowInOrder) {
    QString text = u"Larkspur export\r\nUPN,Forename,Surname,Gender,Reg\r\n"_s;
    const int pupils = 3000;
    // Each row has letters outside ASCII, so a piece that ends in the middle of a character would
    // spoil a name. The number in every column and the alternating class show a row that is lost,
    // doubled or out of place.
    for (int i = 0; i < pupils; ++i)
        text += u"N%1,zo\u00EB%1,\u00C5sa-%1,F,%2\r\n"_s.arg(i).arg(i % 2 == 0 ? u"3P"_s : u"4M"_s);
    QByteArray utf16;
    for (const QChar c : text) utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {{"UTF-8 with a mark", "\xEF\xBB\xBF" + text.toUtf8()}, {"UTF-16 without a mark", utf16}};
    OpenWizard();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tk::ClearItems(kWizardList);
        answers.messages.clear();
        answers.answers = {kAnswerYes};
        tk::requesterScript.answers = {WriteFile(u"school%1.csv"_s.arg(n++), c.bytes)};
        Click(kWizardCsvButton);
        const QList<QStringList> rows = Rows();
        ASSERT_EQ(rows.size(), pupils);
        for (int i = 0; i < pupils; ++i) {
            const QStringList expected = {u"N%1"_s.arg(i), u"Zo\u00EB%1"_s.arg(i), u"\u00C5sa-%1"_s.arg(i)};
            // The UPN and the forename are neighbouring columns and taken together. The surname is
            // added after them, past the known-as column between. ASSERT stops at the first wrong
            // row instead of reporting thousands.
            ASSERT_EQ(rows[i].mid(kImportUpn, 2) << rows[i].at(kImportSurname), expected) << i;
            ASSERT_EQ(rows[i].at(kImportForm), i % 2 == 0 ? u"3P"_s : u"4M"_s) << i;
        }
        ASSERT_EQ(answers.messages.size(), 2);
        EXPECT_TRUE(Read(answers.messages.last().notice.text).contains(u"Added 3000 pupils."_s));
    }
    // The picture is there to be looked at, and no check depends on it.
    QWidget* window = tk::detail::WindowWidget(kStudentWizardWindow);
    ASSERT_NE(window, nullptr);
    window->grab().save(qm_test::BinaryPath(u"/pupil_wizard_whole_school.png"_s));
}

// A school re-imported by UPN: what the file does not name stays as it is
// (Hughes's forced layout, Novak's known-as name "Alex"), and a known-as
// name the file gives is kept whole.
TEST_F(PupilWizardTest, AReimportByUpnKeepsWhatTheFileDoesNotName) {
    // The file has no column for a known-as name or a layout, so whatever is sent for those must
    // come from the stored pupils or be worked out from the forename.
    const QString csv = WriteFile(u"school.csv"_s,
        "UPN,Forename,Surname,Gender,Reg\r\nA999123416002,Amelia,Hughes,F,3P\r\nA999123416003,Alexander,Novak,M,3P\r\n"
        "N500,Mary Ann,Finch,F,4M\r\n");
    OpenWizard();
    answers.answers = {kAnswerYes};
    tk::requesterScript.answers = {csv};
    Click(kWizardCsvButton);
    Click(kWizardAddButton);
    Fill(kWizardUpnField, u"N501"_s);
    Fill(kWizardForenameField, u"Anna Maria"_s);
    Fill(kWizardKnownAsField, u"Anna Maria"_s);
    Fill(kWizardSurnameField, u"Finch"_s);
    // The three imported rows are 0 to 2, so the typed one is row 3. Clicking it alone keeps the
    // combos from changing an imported row.
    SelectRows({3});
    Choose(kWizardPronounCombo, u"She"_s);
    Choose(kWizardFormCombo, u"4M"_s);
    hub->ClearLog();
    Click(kWizardOkButton);
    // Gathered by UPN because several rows are sent at once and their order in the log is not
    // fixed. The size of four shows that each UPN arrived, though not that each was sent just
    // once.
    QHash<QString, QHash<QString, QString>> byUpn;
    for (const auto& members : Uploads()) byUpn.insert(members.value(u"upn"_s), members);
    ASSERT_EQ(byUpn.size(), 4);
    EXPECT_EQ(byUpn[u"A999123416002"_s].value(u"profile"_s), u"22"_s);
    EXPECT_EQ(byUpn[u"A999123416003"_s].value(u"proper"_s), u"Alex"_s);
    EXPECT_EQ(byUpn[u"N500"_s].value(u"proper"_s), u"Mary"_s);  // none given: the forename's first word
    EXPECT_EQ(byUpn[u"N501"_s].value(u"proper"_s), u"Anna"_s);  // the forename again is no name of its own
    EXPECT_EQ(byUpn[u"N500"_s].value(u"copies"_s), u"1"_s);
}

// A whole school's CSV: 3,000 rows with accented names and a class the
// school does not have, held as compact text in less than twice the file's
// bytes (tree items took thirteen times); a row far down scrolled to and clicked, two rows given a class and
// deleted, as the administrator would.
TEST_F(PupilWizardTest, AWholeSchoolsCsvFillsTheListAndEachRowStaysEditable) {
    constexpr int kRows = 3000;
    const auto forename = [](int i) { return u"Zo\u00EB-\u00C9lise%1"_s.arg(i); };
    QByteArray csv = "UPN,Forename,Preferred Forename,Surname,DOB,Gender,Reg\r\n";
    // The UPN is 10000 plus the row, which makes any row easy to recognise: row 2999 is W12999,
    // and being odd it is "M" and shows "He". Rows 7, 507 and so on up to 2507 name the class 9Z,
    // which the school lacks.
    for (int i = 0; i < kRows; ++i)
        csv += (u"W%1,%2,,M\u00FCller-\u00D8deg\u00E5rd,01/09/2015,%3,%4\r\n"_s.arg(10000 + i)
                    .arg(forename(i), i % 2 == 0 ? u"F"_s : u"M"_s, i % 500 == 7 ? u"9Z"_s : u"3P"_s))
                   .toUtf8();
    OpenWizard();
    answers.answers = {kAnswerYes};
    tk::requesterScript.answers = {WriteFile(u"school.csv"_s, csv)};
    Click(kWizardCsvButton);
    ASSERT_EQ(tk::ItemCount(kWizardList), kRows);
    const tk::CompactRows* held = tk::detail::CompactRowsOf(WizardView());
    // Null would mean that the view does not hold its rows in the compact form, and the next line
    // would read through it.
    ASSERT_NE(held, nullptr);
    EXPECT_LE(held->HeldTextBytes(), 2 * csv.size());
    EXPECT_EQ(Row(kRows - 1), QStringList({u"W12999"_s, forename(kRows - 1), forename(kRows - 1),
                                           u"M\u00FCller-\u00D8deg\u00E5rd"_s, u"01/09/2015"_s, u"He"_s, u"3P"_s,
                                           QString()}));
    EXPECT_EQ(Row(7).at(kImportForm), u"- - -"_s);

    // Row 2507 is 5 times 500 plus 7, so it is one of those with the unknown class, and the form
    // combo has to show "- - -" for it.
    test::ClickViewRows(WizardView(), {2507}, true);
    Serve();
    EXPECT_EQ(tk::GetText(kWizardUpnField), u"W12507"_s);
    EXPECT_EQ(tk::GetText(kWizardForenameField), forename(2507));
    EXPECT_EQ(tk::GetText(kWizardFormCombo), u"- - -"_s);
    test::ClickViewRows(WizardView(), {2507, 2990}, true);
    Serve();
    Choose(kWizardFormCombo, u"4M"_s);
    EXPECT_EQ(Row(2507).at(kImportForm), u"4M"_s);
    EXPECT_EQ(Row(2990).at(kImportForm), u"4M"_s);
    // The row next to a selected one must not change: the choice goes by selection and not by a
    // range between the two rows.
    EXPECT_EQ(Row(2508).at(kImportForm), u"3P"_s);
    Grab(kStudentWizardWindow, u"pupil_wizard_many_rows.png"_s);

    Click(kWizardDeleteButton);
    ASSERT_EQ(tk::ItemCount(kWizardList), kRows - 2);
    // With rows 2507 and 2990 gone, those between them move up by one and those after by two. So
    // index 2507 holds W12508, 2988 holds W12989, and 2989 holds W12991, since W12990 was deleted.
    EXPECT_EQ(Row(2507).at(kImportUpn), u"W12508"_s);
    EXPECT_EQ(Row(2988).at(kImportUpn), u"W12989"_s);
    EXPECT_EQ(Row(2989).at(kImportUpn), u"W12991"_s);
}

// A new pupil stored by the service whose reply is lost: the pupil list is
// asked, the pupil found, and a second Ok has nothing left to send.
TEST_F(PupilWizardTest, ANewPupilWhoseReplyIsLostIsFoundAndNotSentAgain) {
    OpenWizard();
    AddTypedRow(u"N600"_s, u"Ada"_s, u"Byron"_s, u"She"_s, u"4M"_s);
    test::InjectStandInFault(hub->ControlPort(), "uploadstudent", "lost");
    hub->ClearLog();
    answers.messages.clear();
    Click(kWizardOkButton);
    // One upload and no more: the lost reply must not lead to a second sending, which could store
    // the pupil twice.
    EXPECT_EQ(Uploads().size(), 1u);
    // The window closing shows that the row counted as sent and left the list, although no reply
    // came for it.
    EXPECT_FALSE(tk::WindowVisible(kStudentWizardWindow));
    // Counts the records held here and does not stop at the first match, so a pupil entered twice
    // would show as 2.
    int stored = 0;
    for (const StudentRecord& pupil : std::as_const(schoolRecords.studentList)) stored += pupil.upn == u"N600"_s ? 1 : 0;
    EXPECT_EQ(stored, 1);
}

}  // namespace
}  // namespace qm
