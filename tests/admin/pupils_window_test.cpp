// The Pupils window and the pupil dialog offscreen over the demo school on a
// stand-in on loopback: the list, the dialog's fields, names and checks, the
// writes of Ok, Delete, "Mark as inactive -->" and the list's popup, and the
// menus that open them; what reaches the service is read from its log.

#include "admin/pupils_window.h"

#include <gtest/gtest.h>

#include "support/widget_clicks.h"
#include "support/standin_faults.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "../sync/download_test_support.h"
#include "admin_window_fixture.h"
#include "admin/record_dialogs_state.h"
#include "admin/reports_window.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/resource_pack.h"
#include "core/server_text.h"
#include "core/sinks.h"
#include "editor/image_boxes.h"
#include "editor/status_icons_state.h"
#include "model/content_state.h"
#include "model/data_lookups.h"
#include "model/report_documents.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "render/image_fitting.h"
#include "sync/list_downloads.h"
#include "sync/record_writes.h"
#include "support/pack_icons.h"
#include "support/test_paths.h"
#include "support/text_printers.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "toolkit/menus.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/combo_fillers.h"
#include "ui/form_lists.h"
#include "ui/main_window_controls.h"
#include "ui/terminology.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"
#include "support/time_zone_scope.h"
#include "support/widget_input.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

constexpr int kFormsDialog = 27;

// Looks the widget up again on each call. The callers use the result unchecked, and the cast gives
// null for anything but a tree widget, so the Pupils window has to be open first.
QTreeWidget* PupilsTree() { return qobject_cast<QTreeWidget*>(tk::detail::ControlWidget(kStudentsList)); }

// The members of a request body after the envelope's, in the order sent;
// server text values decoded.
struct SentMembers {
    // Kept beside the hash because QHash has no order of its own; the tests of member order read
    // this list.
    QStringList keys;
    QHash<QString, QString> values;
    // A member that was not sent reads as an empty string, the same as one sent empty. Where the
    // difference matters, look in keys instead.
    QString operator[](const char* key) const { return values.value(QLatin1String(key)); }
};

// A body that does not parse gives a result without members, so a test fails on its expectations
// rather than on a bad access. If a member came twice, keys would list it twice and values would
// hold the last one.
SentMembers MembersOf(const std::string& body) {
    JsonDocument doc;
    JsonError error;
    SentMembers sent;
    if (!ParseJson(QByteArray::fromStdString(body), doc, error)) return sent;
    for (const JsonMember& member : doc.Root().Members()) {
        const QString key = member.first.toString();
        sent.keys << key;
        const QString value = member.second.Text();
        // Four members are decoded as server text; the rest, such as "dob" or "form", are compared
        // exactly as they travel.
        const bool text = key == u"proper"_s || key == u"forename"_s || key == u"surname"_s || key == u"email"_s;
        sent.values.insert(key, text ? DecodeServerText(value) : value);
    }
    return sent;
}

// The record's members of an "uploadstudent", in the order sent.
QStringList RecordKeys(const SentMembers& sent) {
    // An edit or force command carries "old" ahead of the record's members, while a new pupil
    // starts at "upn". Everything from that point to the end is returned, so a comparison also
    // catches a member added at the tail. With neither key the result is an empty list.
    const qsizetype first = sent.keys.indexOf(u"old"_s) >= 0 ? sent.keys.indexOf(u"old"_s) : sent.keys.indexOf(u"upn"_s);
    return first >= 0 ? sent.keys.mid(first) : QStringList();
}

// Common ground for the tests below: a signed-in administrator, the main window with its form
// combo, and helpers that drive the widgets by keys and clicks and then read back the controls,
// the shared records and the service's log.
struct PupilsWindowTest : test::AdminWindowTest<PupilsWindowTest> {
    void SetUp() override {
        DownloadFixture::SetUp();
        SignInAs(u"larkspur"_s, 1);
        LoadIcons();
        // The names are in lower case and the values are the pronoun combo's rows: typing "Tom"
        // picks row 1, "Ann" row 2. Names outside this small table leave the pronoun alone.
        startupResources.firstNameGenders = {{u"tom"_s, 1}, {u"ann"_s, 2}};
        // A failed ASSERT inside a helper returns from that helper alone; the wrapper makes SetUp
        // stop as well instead of going on without a main window.
        ASSERT_NO_FATAL_FAILURE(OpenMainWindow());
        // Stands in for the main window's form choice, which the dialog consults when it picks the
        // form of a new pupil.
        ASSERT_TRUE(tk::AddDropDown(kFormCombo, tk::Place{kMainWindow, 4, 4, 120, 25}));
        ShowMainWindow();
    }
    void TearDown() override {
        // The windows, the popup and the state icons are global, so what one test leaves open or
        // replaces would be met by the next. They go before the base class takes its own part
        // down.
        for (int w : {kFormsDialog, kStudentEditWindow, kStudentsWindow}) tk::CloseWindow(w);
        tk::FreePopup(kStudentsPopup);
        stateIconSet.reset();
        AdminWindowTest::TearDown();
    }

    static void LoadIcons() {
        test::LoadPackIcons({{3, "icons/m_add.png"},       {4, "icons/o_add.png"},      {7, "icons/m_edit.png"},
                             {8, "icons/o_edit.png"},      {9, "icons/m_delete.png"},   {10, "icons/o_delete.png"},
                             {107, "images/portrait.png"}, {52, "icons/refresh.png"},   {53, "icons/ok.png"},
                             {54, "icons/cancel.png"},     {64, "icons/help.png"},      {173, "icons/image.png"},
                             {197, "icons/girl.png"},      {198, "icons/boy.png"},      {199, "icons/nonbinary.png"},
                             {200, "icons/plus.png"},      {201, "icons/edit.png"},     {203, "icons/remove.png"},
                             {206, "icons/wizard.png"},    {209, "icons/male.png"},     {210, "icons/female.png"},
                             {211, "icons/malefemale.png"}, {212, "icons/gender.png"}, {255, "icons/students.png"}});
    }

    // The events served as the dispatcher and the main loop hand them on.
    static void Serve() {
        // Control and menu numbers decide the route: the force range goes to the force command,
        // the list's range to the Pupils window, the dialog's range to the dialog. A new control
        // numbered outside its window's range would reach no handler here, and a test clicking it
        // would see nothing happen.
        ServeEvents([](const tk::Event& e) {
            // Closing hides a titled window and leaves the main window alone, so a test does not
            // lose its owner window by a stray close event.
            if (e.kind == tk::kEventClose && e.window != kMainWindow && !tk::WindowTitle(e.window).isEmpty())
                HideDialogWindow(e.window);
            if (e.kind == tk::kEventMenu && e.menu >= kFirstForceYearMenu && e.menu <= kLastForceLayoutMenu)
                RunForceStudentCommand(e.menu);
            if (e.kind != tk::kEventControl) return;
            if (e.control >= kStudentsList && e.control <= kStudentsInactiveButton) HandleStudentsWindowControl(e);
            if (e.control >= kStudentFormLabel && e.control <= kStudentCancelButton) HandleStudentDialogControl(e);
        });
    }
    // A field filled as the keyboard fills it, over what it held.
    static void Fill(int field, const QString& text) {
        // The cast guards against a number that belongs to another kind of control. The ASSERT
        // ends this helper but not the test that called it.
        auto* edit = qobject_cast<QLineEdit*>(tk::detail::ControlWidget(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->setFocus();
        edit->selectAll();
        // Erasing and typing go through key events because Qt reports these as edits by the user,
        // which it does not do for setText(). An empty text therefore still counts as an edit: the
        // old content is deleted and nothing follows.
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(edit, &erase);
        // Typing has to begin at the first position even in a field that puts in characters of its
        // own, such as the date field, where the digits 01092015 end up as 01/09/2015.
        edit->setCursorPosition(0);
        test::TypeKeys(edit, text);
        Serve();
    }
    // The focus leaves a field for the next one, as Tab moves it.
    static void LeaveField(int field, int next) {
        // Qt moves the keyboard focus between widgets of the active window. Offscreen nobody
        // activates the dialog, so without this line the field might not notice that it was left.
        QApplication::setActiveWindow(tk::detail::WindowWidget(kStudentEditWindow));
        AdminWindowTest::LeaveField(field, next);
    }
    // Picks a combo's row with the arrow keys.
    static void Choose(int combo, int row) {
        test::ArrowToEntry(combo, row);
        Serve();
    }
    // Lets a test name a form, layout or year by its value rather than by a position that shifts
    // with the demo data. The first match wins, and -1 means that the value is not on offer.
    static int RowOfData(int combo, qint64 data) {
        for (int i = 0; i < tk::ItemCount(combo); ++i)
            if (tk::ItemData(combo, i) == data) return i;
        return -1;
    }
    // Compares column 3 exactly, capitals included, and returns the first match. With two pupils
    // of one surname the second cannot be reached this way; -1 says that the name is not listed,
    // which some tests expect.
    static int RowOfSurname(const QString& surname) {
        for (int row = 0; row < tk::ItemCount(kStudentsList); ++row)
            if (tk::CellText(kStudentsList, row, 3) == surname) return row;
        return -1;
    }
    // Clicks the rows of these pupils, the later ones with Ctrl held.
    static void SelectRows(const QStringList& surnames) {
        SelectNamedRows(PupilsTree(), surnames, RowOfSurname, true);
    }
    static void DoubleClickRow(int row) {
        QTreeWidget* tree = PupilsTree();
        // visualItemRect() is relative to the viewport, so a row scrolled out of sight would have
        // its centre outside the clickable area. Scrolling first brings it in.
        tree->scrollToItem(tree->topLevelItem(row));
        test::DoubleClickAt(tree->viewport(), tree->visualItemRect(tree->topLevelItem(row)).center());
        Serve();
    }
    static void RightClickRow(int row) {
        QTreeWidget* tree = PupilsTree();
        test::ClickAt(tree->viewport(), tree->visualItemRect(tree->topLevelItem(row)).center(), Qt::ControlModifier,
                      Qt::RightButton);
        Serve();
    }

    void OpenList() {
        OpenStudentsWindow(kMainWindow);
        Serve();
        ASSERT_TRUE(tk::WindowVisible(kStudentsWindow));
    }
    void OpenAdd() {
        // The adding flag and the id have to agree: 1 goes with id -1, 0 with the id of an
        // existing pupil. The flag is set before the opening, as the add and edit commands leave
        // it.
        recordDialogs.studentEditAdding = 1;
        // The user is taken from the current sign-in, so a test that signs in as a teacher first
        // also has the dialog write under that teacher's rights.
        OpenStudentEditWindow(qm::Credentials{signedIn.credentials.user, kPassword}, -1, kStudentsWindow);
        Serve();
        ASSERT_TRUE(tk::WindowVisible(kStudentEditWindow));
    }
    void OpenEdit(qint32 id) {
        recordDialogs.studentEditAdding = 0;
        // The Pupils window is named as the owner; it is disabled while the dialog is up, which
        // the tests check through it.
        OpenStudentEditWindow(qm::Credentials{signedIn.credentials.user, kPassword}, id, kStudentsWindow);
        Serve();
        ASSERT_TRUE(tk::WindowVisible(kStudentEditWindow));
    }
    // A new pupil as the dialog sends it: the four names, a pronoun and the first form.
    void FillNewPupil(const QString& forename, const QString& surname) {
        // Forename and surname are typed and the pronoun is picked; Known As is left to the dialog
        // and the form stays as the dialog preselected it. Row 2 of the pronouns travels as gender
        // code 1.
        Fill(kStudentForenameField, forename);
        Fill(kStudentSurnameField, surname);
        Choose(kStudentPronounCombo, 2);
    }

    // Keeps the order of the log and drops commands that were not asked for. That way a test can
    // state "write, then download" without listing unrelated traffic in between.
    std::vector<std::string> CommandsSent(std::initializer_list<const char*> wanted) {
        std::vector<std::string> commands;
        for (const auto& entry : hub->Log())
            for (const char* w : wanted)
                if (entry.command == w) commands.push_back(entry.command);
        return commands;
    }
    // Reads the whole log since it was last cleared, so a test with several cases calls ClearLog
    // before each one or counts the earlier requests too.
    std::vector<SentMembers> Sent(const char* command) {
        std::vector<SentMembers> sent;
        for (const auto& entry : hub->Log())
            if (entry.command == command) sent.push_back(MembersOf(entry.body));
        return sent;
    }
    static const StudentRecord* Pupil(const QString& surname) {
        for (const StudentRecord& pupil : schoolRecords.studentList)
            if (pupil.surname == surname) return &pupil;
        return nullptr;
    }
};

// ---- the list

TEST_F(PupilsWindowTest, TheListShowsEveryPupilOfTheDemoSchool) {
    OpenList();
    // The demo school also holds a deleted pupil, Reid, who is not among these 30.
    ASSERT_EQ(tk::ItemCount(kStudentsList), 30);
    const int row = RowOfSurname(u"Bennett"_s);
    ASSERT_GE(row, 0);
    // Sections 0 to 8 are the first nine columns. The tenth, Edited, is left out here because its
    // text depends on the current time; the next test fixes the clock for it.
    EXPECT_EQ(tk::ItemText(kStudentsList, row).section(u'\t', 0, 8),
              u"A999123416001\tOliver\t\tBennett\t03/10/16\tHe\t3P\t\t- - -"_s);
    // The row's data is the pupil's id, by which the edit and delete writes know whom they
    // concern.
    EXPECT_EQ(tk::ItemData(kStudentsList, row), 1);
    EXPECT_EQ(tk::CellText(kStudentsList, RowOfSurname(u"Khan"_s), 6), u"- - -"_s) << "a pupil without a form";
    EXPECT_EQ(tk::CellText(kStudentsList, RowOfSurname(u"Smith"_s), 4), QString()) << "no date of birth";
    EXPECT_EQ(RowOfSurname(u"Reid"_s), -1) << "a deleted pupil";
    QTreeWidget* tree = PupilsTree();
    QStringList titles;
    for (int c = 0; c < tree->columnCount(); ++c) titles << tree->headerItem()->text(c);
    EXPECT_EQ(titles, QStringList({u"UPN"_s, u"Forename"_s, u"Known as"_s, u"Surname"_s, u"DOB"_s, u"Pronouns"_s,
                                   ApplyTerminology(u"[Form]"_s), u"E-Mail"_s, u"User"_s, u"Edited"_s}));
    // The filter: every form but the hidden one.
    QStringList filter;
    for (int i = 0; i < tk::ItemCount(kStudentsFilterCombo); ++i) filter << tk::ItemText(kStudentsFilterCombo, i);
    EXPECT_EQ(filter, QStringList({ApplyTerminology(u"All [forms]"_s), u"3P"_s, u"4M"_s, u"RO"_s}));
    Grab(kStudentsWindow, u"pupils_window.png"_s);
}

TEST_F(PupilsWindowTest, RowsOfAFixtureShowPronounsNamesTimesAndReportIcons) {
    // The last row expects a clock time in London, so the zone is set for this test and must not
    // be left to the machine's own setting.
    test::TimeZoneScope london("Europe/London");
    // With "now" fixed, the relative texts are stable: 09:58:00 is 120 seconds back and reads "2
    // minutes ago", 10:00:00 itself reads "Just now".
    programClock.secondsNow = [] { return qint64(1741600800); };  // 2025-03-10 10:00:00 UTC
    // One solid colour per slot, so that reading a single pixel of a row's icon tells which slot
    // was drawn.
    const QRgb colours[kStateIconSlots] = {0xff000001, 0xff0000ff, 0xff00ff00, 0xffff0000, 0xffffff00};
    for (int slot = 0; slot < kStateIconSlots; ++slot) {
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(colours[slot]);
        stateIconSet.stateIcons[size_t(slot)] = std::make_shared<QImage>(icon);
    }
    // The rows cover the fallbacks. Genders 5, 0 and -1 all read "He"; form 99 and form 0, as well
    // as editors 77 and 0, match no record and read "- - -"; form 13 is the hidden one, yet its
    // name is still shown.
    const struct {
        qint32 gender;
        qint32 formId;
        qint32 editedId;
        const char* updated;
        int documentState;  // -1: no document
        const char* pronoun;
        const char* form;
        const char* user;
    } rows[] = {
        {5, 11, 2, "2025-03-10 09:58:00", -1, "He", "3P", "jpatel"},
        {1, 99, 0, "2025-03-10 08:00:00", 0, "She", "- - -", "- - -"},
        {2, 13, 77, "2025-03-10 10:00:00", 1, "They", "6C 2023-24", "- - -"},
        {0, 0, 1, "", 2, "He", "- - -", "larkspur"},
        {-1, 12, 3, "2024-09-01 08:00:00", 3, "He", "4M", "rmorgan"},
    };
    // Both collections are emptied first, so that row n of the list is row n of the table and no
    // demo document lends its icon to a fixture pupil.
    schoolRecords.studentList.clear();
    reportContent.documentMap.clear();
    qint32 id = 500;
    for (const auto& r : rows) {
        StudentRecord pupil;
        // The ids run from 501 to 505, above those of the demo school. They also number the
        // forenames, which keeps the pupils distinct and in the order of the table.
        pupil.id = ++id;
        pupil.forename = u"Pupil%1"_s.arg(id);
        pupil.gender = r.gender;
        pupil.form_id = r.formId;
        pupil.edited_id = r.editedId;
        pupil.updated_on = QLatin1String(r.updated);
        schoolRecords.studentList.append(pupil);
        // Leaves the first pupil without a document, which is the case that shows slot 0.
        if (r.documentState < 0) continue;
        DocumentRecord document;
        document.id = id + 1000;
        document.student_id = id;
        document.state_id = r.documentState;
        // The key joins the current report with the pupil, so the document counts for the report
        // now open. Under another report's key the row would be drawn as if there were none.
        reportContent.documentMap.insert(DocumentKey(schoolRecords.currentReportId, id), document);
    }
    OpenList();
    ASSERT_EQ(tk::ItemCount(kStudentsList), int(std::size(rows)));
    QTreeWidget* tree = PupilsTree();
    for (int row = 0; row < int(std::size(rows)); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(tk::CellText(kStudentsList, row, 5), QLatin1String(rows[row].pronoun));
        EXPECT_EQ(tk::CellText(kStudentsList, row, 6), QLatin1String(rows[row].form));
        EXPECT_EQ(tk::CellText(kStudentsList, row, 8), QLatin1String(rows[row].user));
        // No document: slot 0; a document: its state + 1, as the overview draws it.
        const QImage shown = tree->topLevelItem(row)->icon(0).pixmap(16, 16).toImage();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.pixel(8, 8), colours[rows[row].documentState + 1]);
    }
    // Rows 0, 2, 3 and 4 are checked. Row 1 is skipped, so the index into this array is not the
    // row number: updated[3] is row 4.
    const QString updated[] = {tk::CellText(kStudentsList, 0, 9), tk::CellText(kStudentsList, 2, 9),
                               tk::CellText(kStudentsList, 3, 9), tk::CellText(kStudentsList, 4, 9)};
    EXPECT_EQ(updated[0], u"2 minutes ago"_s);
    EXPECT_EQ(updated[1], u"Just now"_s);
    EXPECT_EQ(updated[2], u"- - -"_s);
    EXPECT_EQ(updated[3], u"01/09/24 09:00:00"_s);  // 08:00 UTC is 09:00 in London's summer
}

// ---- the dialog

TEST_F(PupilsWindowTest, AddAndEditOpenWithTheirTitlesIconsAndFields) {
    OpenList();
    const qint32 shown4M = 12;
    // For a new pupil the form comes from the main window when one is chosen there (12 under 4M),
    // otherwise it is the first form on offer (11). For an existing pupil it is the pupil's own
    // form. Year -3 is what each of these pupils shows.
    const struct {
        const char* what;
        qint32 pupil;     // -1: add
        qint32 mainForm;  // the form chosen in the main window; 0 none
        const char* title;
        qint32 icon;
        const char* forename;
        int pronoun;
        qint32 form;
        int copies;
        qint64 layout;
        qint64 year;
        const char* dob;
    } cases[] = {
        {"add, no form in the main window", -1, 0, "Add [Student]", 8447, "", 0, 11, 1, 0, -3, ""},
        {"add under 4M", -1, shown4M, "Add [Student]", 8447, "", 0, 12, 1, 0, -3, ""},
        {"edit Oliver", 1, 0, "Edit [Student]", 16639, "Oliver", 1, 11, 1, 0, -3, "03/10/2016"},
        {"edit Zoë, layout forced", 6, 11, "Edit [Student]", 16639, "Zoë", 2, 11, 1, 24, -3, "30/03/2017"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The combo is rebuilt for each case so that its choice depends on this case alone. Its
        // "All" row carries data 0, which the dialog reads as no form chosen.
        tk::ClearItems(kFormCombo);
        tk::AddItem(kFormCombo, u"All"_s, 0);
        tk::AddItem(kFormCombo, u"4M"_s, shown4M);
        tk::AddItem(kFormCombo, u"3P"_s, 11);
        tk::SetState(kFormCombo, c.mainForm == 0 ? 0 : RowOfData(kFormCombo, c.mainForm));
        if (c.pupil < 0) OpenAdd();
        else OpenEdit(c.pupil);
        const WindowHeader& header = windowHeaderTable.windowHeaders[size_t(kStudentEditWindow)];
        EXPECT_EQ(header.title, ApplyTerminology(QLatin1String(c.title)));
        EXPECT_EQ(header.icon, c.icon);
        EXPECT_EQ(tk::GetText(kStudentForenameField), QString::fromUtf8(c.forename));
        EXPECT_EQ(tk::GetState(kStudentPronounCombo), c.pronoun);
        // The value behind the chosen row is compared, not its text, because the value is what Ok
        // sends.
        EXPECT_EQ(tk::ItemData(kStudentFormCombo, tk::GetState(kStudentFormCombo)), c.form);
        EXPECT_EQ(tk::GetState(kStudentCopiesSpin), c.copies);
        EXPECT_EQ(tk::ItemData(kStudentLayoutCombo, tk::GetState(kStudentLayoutCombo)), c.layout);
        EXPECT_EQ(tk::ItemData(kStudentYearCombo, tk::GetState(kStudentYearCombo)), c.year);
        EXPECT_EQ(tk::GetText(kStudentDobField), QLatin1String(c.dob));
        // The UPN field's control data remembers whom the dialog is for: the pupil's id, or -1
        // while adding.
        EXPECT_EQ(tk::ControlData(kStudentUpnField), c.pupil);
        EXPECT_FALSE(tk::WindowEnabled(kStudentsWindow)) << "the owner waits";
        if (QLatin1String(c.what) == "edit Oliver") Grab(kStudentEditWindow, u"pupil_dialog.png"_s);
        // Cancel has to enable the owner again as well as hide the dialog; otherwise the Pupils
        // window would stay locked after the first case.
        Click(kStudentCancelButton);
        EXPECT_FALSE(tk::WindowVisible(kStudentEditWindow));
        EXPECT_TRUE(tk::WindowEnabled(kStudentsWindow));
    }
}

TEST_F(PupilsWindowTest, AHiddenFormAndLayoutOfThePupilStayOnOffer) {
    // Amelia keeps her hidden layout; put in the hidden form, she keeps it too.
    for (StudentRecord& pupil : schoolRecords.studentList)
        if (pupil.id == 2) pupil.form_id = 13;
    OpenList();
    // Hidden forms and layouts are normally not offered, but the pupil's own must be. Without its
    // row the combo would stand on something else, and a plain Ok would move her to it.
    OpenEdit(2);
    EXPECT_EQ(tk::ItemData(kStudentFormCombo, tk::GetState(kStudentFormCombo)), 13);
    EXPECT_EQ(tk::GetText(kStudentFormCombo), u"6C 2023-24"_s);
    EXPECT_EQ(tk::ItemData(kStudentLayoutCombo, tk::GetState(kStudentLayoutCombo)), 22);
    // The name is shown without the "!" that marks the layout as hidden in the stored list; the
    // popup further below shows it with the mark.
    EXPECT_EQ(tk::GetText(kStudentLayoutCombo), u"Old 2019 layout"_s);
}

TEST_F(PupilsWindowTest, ASecondOpeningForAnOwnerIsRefusedAndKeepsTheInputs) {
    OpenList();
    OpenAdd();
    Fill(kStudentSurnameField, u"Kept"_s);
    answers.messages.clear();
    // The second opening differs from the first in both pupil and owner, so a dialog that was
    // reloaded or handed over would show it in the surname or in the window's data.
    OpenStudentEditWindow(qm::Credentials{signedIn.credentials.user, kPassword}, 1, kMainWindow);
    Serve();
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_TRUE(answers.Texts()[0].startsWith(u"Cannot open window as it's already in use."_s));
    EXPECT_EQ(tk::GetText(kStudentSurnameField), u"Kept"_s);
    // The window's data holds the owner's number. Had the refused call changed it, closing the
    // dialog would enable the main window and leave the Pupils window disabled.
    EXPECT_EQ(tk::WindowData(kStudentEditWindow), kStudentsWindow);
}

TEST_F(PupilsWindowTest, AKnownFirstNamePicksThePronounOnlyWhileNoneIsSet) {
    OpenList();
    const auto portrait = [] { return tk::ImageCopy(kPortraitBoxImage); };
    // The typed names are tidied on leaving the field: "  tom " becomes "Tom". The lookup sets a
    // pronoun from row 0 alone, so They (3) survives the name Tom, and "Zebedee" leaves row 0 as
    // it was.
    const struct {
        const char* what;
        int pronounBefore;
        const char* typed;
        int field;
        const char* shown;
        int pronounAfter;
    } cases[] = {
        {"Tom with no pronoun", 0, "  tom ", kStudentForenameField, "Tom", 1},
        {"ann as known-as name", 0, "ann", kStudentKnownAsField, "Ann", 2},
        {"Tom with They chosen", 3, "tom", kStudentForenameField, "Tom", 3},
        {"a name the list lacks", 0, "zebedee", kStudentForenameField, "Zebedee", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenAdd();
        Choose(kStudentPronounCombo, c.pronounBefore);
        // Taken after the pronoun is set, so that a difference later can come from the name alone.
        const QImage before = portrait();
        Fill(c.field, QLatin1String(c.typed));
        LeaveField(c.field, kStudentSurnameField);
        EXPECT_EQ(tk::GetText(c.field), QLatin1String(c.shown));
        EXPECT_EQ(tk::GetState(kStudentPronounCombo), c.pronounAfter);
        // The portrait shows the figure of the pronoun now chosen.
        const QImage shown = portrait();
        // The picture must change exactly when the pronoun did: from 0 to 1 for Tom, but not for
        // Tom with 3 already chosen.
        EXPECT_EQ(shown == before, c.pronounAfter == c.pronounBefore);
        // Draws the portrait for the expected pronoun, with no pupil and no image file, and
        // compares it with what the dialog had drawn by itself.
        ShowPortraitImage(qm::Credentials{signedIn.credentials.user, kPassword}, 0, c.pronounAfter, QString());
        EXPECT_EQ(shown, portrait());
        Click(kStudentCancelButton);
    }
}

TEST_F(PupilsWindowTest, SavingRunsEveryCheckAndRefusesWhatIsMissing) {
    // A teacher with no form to choose, saving an empty dialog.
    SignInAs(u"sbaker"_s, 0);
    // Without form rights and without a form of their own, the teacher gets an empty form combo,
    // which is what makes the third check fail.
    signedIn.userAccess.clear();
    signedIn.userFormId = 0;
    OpenList();
    OpenAdd();
    EXPECT_EQ(tk::ItemCount(kStudentFormCombo), 0);
    answers.messages.clear();
    Click(kStudentOkButton);
    // The checks do not stop at the first failure: all three messages appear, in this order, on
    // one Ok. The surname is empty too but brings no message of its own.
    EXPECT_EQ(answers.Texts(), QStringList({u"The forename needs to be at least one character long."_s,
                                             u"The [student] gender needs to be set."_s,
                                             u"The [student] [form] needs to be set to a valid [form]."_s}));
    EXPECT_TRUE(Sent("uploadstudent").empty());
    EXPECT_TRUE(tk::WindowVisible(kStudentEditWindow));
}

TEST_F(PupilsWindowTest, AnEmptyForenameTakesTheKnownAsNameAndTheOtherWayRound) {
    const struct {
        const char* forename;
        const char* knownAs;
        const char* sentForename;
        const char* sentKnownAs;
    } cases[] = {{"", "Ann", "Ann", "Ann"}, {"Benjamin", "", "Benjamin", "Benjamin"}, {"Alexander", "Alex", "Alexander", "Alex"}};
    OpenList();
    // One answer per case, for the question about another pupil that follows a stored one. On No
    // the dialog closes, so the next case can open it again.
    answers.answers = {kAnswerNo, kAnswerNo, kAnswerNo};  // no second pupil each time
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentForename);
        hub->ClearLog();
        OpenAdd();
        Fill(kStudentKnownAsField, QLatin1String(c.knownAs));
        Fill(kStudentForenameField, QLatin1String(c.forename));
        // All three pupils are called Ash; their forenames differ, so the question about a pupil
        // of the same name does not come up and use an answer.
        Fill(kStudentSurnameField, u"Ash"_s);
        Choose(kStudentPronounCombo, 2);
        Click(kStudentOkButton);
        const auto sent = Sent("uploadstudent");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["forename"], QLatin1String(c.sentForename));
        // "proper" is the member that carries Known As.
        EXPECT_EQ(sent[0]["proper"], QLatin1String(c.sentKnownAs));
        EXPECT_FALSE(tk::WindowVisible(kStudentEditWindow));
    }
}

// Known As takes the forename when the forename's field is left, and takes
// it again when the forename is corrected, until the teacher types a Known As
// of its own; Ok straight after a correction sends the corrected name.
TEST_F(PupilsWindowTest, KnownAsFollowsTheForenameUntilItIsTypedItself) {
    struct Step {
        int field;
        const char* typed;
        // False leaves the focus in the field after typing, as when somebody types a correction
        // and goes straight on.
        bool leave;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
        // The shown and the sent name differ in one case: after Jon is corrected to John without
        // leaving the field, Known As still shows "Jon", while "John" is what must be sent.
        const char* shownKnownAs;  // after the steps
        const char* sentKnownAs;
    } cases[] = {
        {"Jon corrected to John", {{kStudentForenameField, "Jon", true}, {kStudentForenameField, "John", true}}, "John", "John"},
        {"corrected and Ok at once", {{kStudentForenameField, "Jon", true}, {kStudentForenameField, "John", false}}, "Jon", "John"},
        {"a Known As of its own stays",
         {{kStudentForenameField, "Jon", true}, {kStudentKnownAsField, "Johnny", true}, {kStudentForenameField, "John", true}},
         "Johnny", "Johnny"},
        {"typed before the forename",
         {{kStudentKnownAsField, "Alex", true}, {kStudentForenameField, "Alexander", true}}, "Alex", "Alex"},
        {"emptied, it follows again",
         {{kStudentForenameField, "Jon", true}, {kStudentKnownAsField, "Johnny", true}, {kStudentKnownAsField, "", true},
          {kStudentForenameField, "John", true}},
         "John", "John"},
    };
    OpenList();
    // Turns into the last letter of the surname, giving Asha, Ashb and so on up to Ashe for the
    // five cases.
    int added = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hub->ClearLog();
        answers.answers = {kAnswerNo};  // no second pupil
        OpenAdd();
        for (const Step& step : c.steps) {
            Fill(step.field, QLatin1String(step.typed));
            if (step.leave) LeaveField(step.field, kStudentSurnameField);
        }
        // Read before the surname is filled in: Fill moves the focus there, which leaves the
        // forename field and could bring Known As up to date too early for the "Ok at once" case.
        EXPECT_EQ(tk::GetText(kStudentKnownAsField), QLatin1String(c.shownKnownAs));
        // A surname of its own each time: no pupil is a twin of an earlier one.
        Fill(kStudentSurnameField, u"Ash"_s + QString(QChar(u'a' + added++)));
        Choose(kStudentPronounCombo, 1);
        Click(kStudentOkButton);
        const auto sent = Sent("uploadstudent");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["proper"], QLatin1String(c.sentKnownAs));
    }
}

TEST_F(PupilsWindowTest, AnAdministratorsPupilWithoutAFormIsSentOnlyAfterYes) {
    OpenList();
    OpenEdit(25);  // Jessica has no form
    EXPECT_EQ(tk::ItemData(kStudentFormCombo, tk::GetState(kStudentFormCombo)), 0);
    // The same dialog is saved twice. No sends nothing and keeps it open, then Yes sends what is
    // still in it, with no retyping in between. A teacher without a form is refused outright
    // instead, as the test of the checks shows.
    answers.answers = {kAnswerNo};
    answers.messages.clear();
    Click(kStudentOkButton);
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_EQ(answers.messages[0].Headline(), u"No current [form]."_s);
    EXPECT_TRUE(Sent("uploadstudent").empty());
    EXPECT_TRUE(tk::WindowVisible(kStudentEditWindow));
    answers.answers = {kAnswerYes};
    Click(kStudentOkButton);
    const auto sent = Sent("uploadstudent");
    ASSERT_EQ(sent.size(), 1u);
    // "No form" travels as 0 and is not left out, so the service can tell it from a request that
    // does not touch the form.
    EXPECT_EQ(sent[0]["form"], u"0"_s);
    EXPECT_EQ(sent[0]["old"], u"25"_s);
}

TEST_F(PupilsWindowTest, TheDateOfBirthTravelsAsTheDayTypedInEveryZone) {
    OpenList();
    // Both zones are ahead of UTC on this day. Midnight of 1 September 2015 is 23:00 on 31 August
    // in UTC for London and 12:00 on 31 August for Auckland, so a date converted to UTC on its way
    // would arrive a day early.
    for (const char* zone : {"Europe/London", "Pacific/Auckland"}) {
        SCOPED_TRACE(zone);
        test::TimeZoneScope scope(zone);
        hub->ClearLog();
        answers.answers = {kAnswerNo};
        OpenAdd();
        FillNewPupil(u"Nia"_s, u"Day"_s);
        Fill(kStudentDobField, u"01092015"_s);
        EXPECT_EQ(tk::GetText(kStudentDobField), u"01/09/2015"_s);
        Click(kStudentOkButton);
        const auto sent = Sent("uploadstudent");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["dob"], u"2015-09-01 00:00:00"_s);
        // What the service now holds shows the same day in the list and the field.
        const StudentRecord* nia = nullptr;
        // The id condition keeps to pupils added during the test, and the search goes by the
        // shared list as it stands after the download.
        for (const StudentRecord& pupil : schoolRecords.studentList)
            if (pupil.surname == u"Day"_s && pupil.id > 31) nia = &pupil;
        ASSERT_NE(nia, nullptr);
        EXPECT_EQ(tk::CellText(kStudentsList, RowOfSurname(u"Day"_s), 4), u"01/09/15"_s);
        // Without this clean-up the second zone would add another Nia Day and be asked about the
        // twin, with one answer queued for a different question. The pointer aims into the list
        // that the next line downloads anew, so it must not be used after that.
        DeleteStudent(qm::Credentials{signedIn.credentials.user, kPassword}, nia->id, 0);
        DownloadStudents(signedIn.accountCode, qm::Credentials{signedIn.credentials.user, kPassword}, 0, 1);
    }
    // An empty field reads as no date.
    hub->ClearLog();
    answers.answers = {kAnswerNo};
    OpenAdd();
    FillNewPupil(u"Nia"_s, u"Undated"_s);
    Fill(kStudentDobField, QString());
    Click(kStudentOkButton);
    const auto sent = Sent("uploadstudent");
    ASSERT_EQ(sent.size(), 1u);
    // An empty date is sent as the word NULL; the member itself is still there.
    EXPECT_EQ(sent[0]["dob"], u"NULL"_s);
}

// ---- the writes on the stand-in

TEST_F(PupilsWindowTest, AddAndAddAnotherSendNewPupilsAndRefillTheList) {
    OpenList();
    OpenAdd();
    FillNewPupil(u"Tom"_s, u"Finch"_s);
    Choose(kStudentYearCombo, RowOfData(kStudentYearCombo, 3));
    // The blanks around the address are typed on purpose and must be gone from what is sent.
    Fill(kStudentEmailField, u" home@example.org "_s);
    answers.answers = {kAnswerYes, kAnswerNo};  // add another, then stop
    Click(kStudentOkButton);
    // The dialog came back empty, still adding.
    EXPECT_TRUE(tk::WindowVisible(kStudentEditWindow));
    EXPECT_EQ(tk::GetText(kStudentForenameField), QString());
    EXPECT_EQ(tk::ControlData(kStudentUpnField), -1);
    // The surname repeats but the forename does not, so this is no twin, and the second queued
    // answer is left for the question about adding another.
    FillNewPupil(u"Ann"_s, u"Finch"_s);
    Click(kStudentOkButton);
    EXPECT_FALSE(tk::WindowVisible(kStudentEditWindow));
    EXPECT_TRUE(tk::WindowEnabled(kStudentsWindow));

    const auto sent = Sent("uploadstudent");
    ASSERT_EQ(sent.size(), 2u);
    // A new pupil has no "old" member; that is the difference from an edit, which sends the same
    // twelve members after it.
    EXPECT_EQ(RecordKeys(sent[0]), QStringList({u"upn"_s, u"proper"_s, u"forename"_s, u"surname"_s, u"dob"_s,
                                                  u"gender"_s, u"form"_s, u"profile"_s, u"year"_s, u"image"_s,
                                                  u"email"_s, u"copies"_s}));
    EXPECT_EQ(sent[0]["forename"], u"Tom"_s);
    EXPECT_EQ(sent[0]["gender"], u"1"_s);  // "Female" chosen: index 2, code 1
    EXPECT_EQ(sent[0]["form"], u"11"_s);  // the first form offered
    EXPECT_EQ(sent[0]["year"], u"6"_s);  // year group 3 + 3
    EXPECT_EQ(sent[0]["email"], u"home@example.org"_s);
    EXPECT_EQ(sent[0]["copies"], u"1"_s);
    EXPECT_EQ(sent[1]["forename"], u"Ann"_s);
    // The list is downloaded after each stored pupil, not once at the end, so the second add is
    // already checked against a list that holds the first.
    EXPECT_EQ(CommandsSent({"uploadstudent", "getstudents"}),
              (std::vector<std::string>{"uploadstudent", "getstudents", "uploadstudent", "getstudents"}));
    // The 30 of the demo school and the two Finches.
    EXPECT_EQ(tk::ItemCount(kStudentsList), 32);
    EXPECT_GE(RowOfSurname(u"Finch"_s), 0);
}

// A pupil typed again under the name of one in the school, in other
// capitals, blanks or accents composed otherwise, is asked about first; the
// name goes as typed, blanks around left out and accents composed.
TEST_F(PupilsWindowTest, ANewPupilNamedAsOneInTheSchoolIsAddedOnlyOnYes) {
    const struct {
        const char* what;
        QString forename, surname;
        int answer;  // 0: no question expected
        const char16_t* stored;  // the surname sent, none on No
    } cases[] = {
        {"capitals and a blank", u"amelia"_s, u"HUGHES "_s, kAnswerNo, nullptr},
        {"decomposed accents", u"Zoe\u0308"_s, u" Clarke"_s, kAnswerNo, nullptr},
        {"the same, on Yes", u"Zoe\u0308"_s, u"Clarke "_s, kAnswerYes, u"Clarke"},
        {"a new name", u"Zoe\u0308"_s, u"Bronte\u0308 "_s, 0, u"Bront\u00EB"},
    };
    OpenList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenAdd();
        FillNewPupil(c.forename, c.surname);
        hub->ClearLog();
        answers.messages.clear();
        // The first answer is for the question about the twin, the second for the one about adding
        // another. A new name brings just the latter, so the next line cuts the queue down to one;
        // otherwise the answers would be out of step.
        answers.answers = {c.answer, kAnswerNo};
        if (c.answer == 0) answers.answers = {kAnswerNo};
        Click(kStudentOkButton);
        if (c.answer != 0) {
            ASSERT_FALSE(answers.Texts().isEmpty());
            // Either wording will do, since the text may hold the placeholder or the school's own
            // word by the time it is recorded.
            EXPECT_TRUE(answers.Texts()[0].contains(u"already a [student] of the school"_s) ||
                        answers.Texts()[0].contains(u"already a pupil of the school"_s))
                << answers.Texts()[0].toStdString();
        }
        const auto sent = Sent("uploadstudent");
        if (c.stored == nullptr) {
            EXPECT_TRUE(sent.empty());
            EXPECT_TRUE(tk::WindowVisible(kStudentEditWindow)) << "the dialog stays with what was typed";
            // The dialog is still open after No, and the next OpenAdd would be refused as already
            // in use, so it is put away by hand.
            HideDialogWindow(kStudentEditWindow);
            Serve();
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["surname"], QStringView(c.stored));
        // The typed e followed by the combining U+0308 arrives as the single character U+00EB.
        // Both spellings look alike on screen but are different strings, so an uncomposed one
        // would miss its twin in a plain comparison.
        EXPECT_EQ(sent[0]["forename"], u"Zo\u00EB"_s);
    }
}

TEST_F(PupilsWindowTest, EditSendsEveryFieldInOrderAfterTheOldId) {
    OpenList();
    // Goes through the list, unlike OpenEdit, so it also covers the way from a double click to the
    // right pupil.
    DoubleClickRow(RowOfSurname(u"Hughes"_s));
    ASSERT_TRUE(tk::WindowVisible(kStudentEditWindow));
    EXPECT_EQ(tk::ControlData(kStudentUpnField), 2);
    Fill(kStudentSurnameField, u"Hughes-Reyes"_s);
    Choose(kStudentYearCombo, RowOfData(kStudentYearCombo, -2));  // Nursery 1
    Choose(kStudentLayoutCombo, RowOfData(kStudentLayoutCombo, 20));
    Click(kStudentOkButton);
    EXPECT_FALSE(tk::WindowVisible(kStudentEditWindow));
    const auto sent = Sent("uploadstudent");
    ASSERT_EQ(sent.size(), 1u);
    // An edit sends the record whole, the untouched members too: the date of birth and the gender
    // below were not changed here, yet they must go out with their old values.
    EXPECT_EQ(RecordKeys(sent[0]), QStringList({u"old"_s, u"upn"_s, u"proper"_s, u"forename"_s, u"surname"_s,
                                                  u"dob"_s, u"gender"_s, u"form"_s, u"profile"_s, u"year"_s,
                                                  u"image"_s, u"email"_s, u"copies"_s}));
    EXPECT_EQ(sent[0]["old"], u"2"_s);
    EXPECT_EQ(sent[0]["surname"], u"Hughes-Reyes"_s);
    EXPECT_EQ(sent[0]["dob"], u"2016-11-14 00:00:00"_s);
    EXPECT_EQ(sent[0]["gender"], u"1"_s);
    EXPECT_EQ(sent[0]["form"], u"11"_s);
    EXPECT_EQ(sent[0]["profile"], u"20"_s);
    // The combo's value and the one sent are 3 apart: Nursery 1 is -2 in the combo and 1 on the
    // wire, just as year 3 goes out as 6.
    EXPECT_EQ(sent[0]["year"], u"1"_s);
    EXPECT_EQ(CommandsSent({"getstudents"}).size(), 1u);
    EXPECT_GE(RowOfSurname(u"Hughes-Reyes"_s), 0);
}

// The service stores the pupil but the reply is lost, then cut short: each
// time the pupil list is asked before anything is said, the pupil is found,
// and no retry stores a second one.
TEST_F(PupilsWindowTest, AnAddWhoseReplyIsLostIsFoundAndNeverStoredTwice) {
    OpenList();
    for (const char* mode : {"lost", "http"}) {
        SCOPED_TRACE(mode);
        // The surname differs per mode, so the second pupil is not taken for a twin of the first,
        // and each can be counted by surname alone.
        const QString surname = u"Byron-"_s + QLatin1String(mode);
        OpenAdd();
        FillNewPupil(u"Ada"_s, surname);
        // Set once the dialog is open and filled, so that the fault meets the Ok below.
        test::InjectStandInFault(hub->ControlPort(), "uploadstudent", mode);
        hub->ClearLog();
        answers.messages.clear();
        answers.answers = {kAnswerNo};
        Click(kStudentOkButton);
        // The question about another pupil is asked after a success. Its being the last message
        // shows that the lost reply did not end as a failure for the user.
        EXPECT_EQ(answers.Texts().last(), u"Do you want to add another?"_s);
        EXPECT_FALSE(tk::WindowVisible(kStudentEditWindow));
        EXPECT_EQ(Sent("uploadstudent").size(), 1u);
        int stored = 0;
        // Adds up true as 1, which gives the number of pupils of this surname; 2 would mean that a
        // retry had stored the pupil again.
        for (const StudentRecord& pupil : std::as_const(schoolRecords.studentList)) stored += pupil.surname == surname;
        EXPECT_EQ(stored, 1);
    }
}

// The administrator's add refused for its UPN, just after another write was
// refused: the message quotes this add's reason word for word, and only it.
TEST_F(PupilsWindowTest, ARefusedAddQuotesItsOwnReasonWordForWord) {
    OpenList();
    SelectRows({u"Bennett"_s});
    // Lasts for one request, so it is used up by the force command below and leaves its reason
    // behind as the most recent one.
    hub->AddFault({.endpoint = "uploadstudent", .mode = "statustext", .count = 1, .text = "Storage is full."});
    RunForceStudentCommand(303);
    ASSERT_EQ(answers.messages.size(), 1);
    ASSERT_TRUE(answers.Texts()[0].contains(u"Storage is full."_s));

    OpenAdd();
    FillNewPupil(u"Tom"_s, u"Duplicate"_s);
    hub->AddFault({.endpoint = "uploadstudent", .mode = "refused", .count = 1,
                   .text = "error: That UPN belongs to another pupil."});
    answers.messages.clear();
    Click(kStudentOkButton);
    // The full text is compared, so a leftover "Storage is full." would fail the test. The
    // service's leading "error: " is cut off before the rest is quoted.
    EXPECT_EQ(answers.Texts(), QStringList{u"Unable to add [student].\r\rThere is an error message that might help "
                                           u"discover what the problem is:\r\rThat UPN belongs to another pupil."_s});
    EXPECT_TRUE(tk::WindowVisible(kStudentEditWindow));
}

TEST_F(PupilsWindowTest, ARefusedAddShowsTheServicesReasonAndKeepsTheDialog) {
    SignInAs(u"sbaker"_s, 0);
    OpenList();
    OpenAdd();
    FillNewPupil(u"Tom"_s, u"Refused"_s);
    answers.messages.clear();
    Click(kStudentOkButton);
    ASSERT_FALSE(answers.Texts().isEmpty());
    EXPECT_TRUE(answers.Texts().last().startsWith(u"Unable to add [student]."_s));
    EXPECT_TRUE(answers.Texts().last().contains(u"You do not have permission to do that."_s));
    EXPECT_TRUE(tk::WindowVisible(kStudentEditWindow));
    EXPECT_EQ(tk::GetText(kStudentSurnameField), u"Refused"_s);
    // The pupil was looked for on a fresh list before the refusal was told.
    EXPECT_EQ(CommandsSent({"getstudents"}).size(), 1u);
}

TEST_F(PupilsWindowTest, DeletingAsksAndSendsTheRowsInOrderThenOneDownload) {
    OpenList();
    // Nothing is selected yet, so this click must end in the tip, without a question or a request.
    Click(kStudentsDeleteButton);
    EXPECT_EQ(Said(), QStringList{u"You should select an item first.\r\rTip: You can usually select more than one "
                                  "item by using the CTRL and/or SHIFT keys whilst clicking."_s});
    answers.messages.clear();
    // Clicked in the order 30, 1, 2 by id, so that the check of the ids below can tell row order
    // from click order.
    SelectRows({u"Whitfield"_s, u"Bennett"_s, u"Hughes"_s});
    Click(kStudentsDeleteButton);
    ASSERT_EQ(answers.messages.size(), 1);
    // In the school's own word, as every other question about pupils.
    const QString asked = answers.messages[0].notice.text.section(QChar(kHeadlineSeparator), 1);
    // The stored question holds placeholders. The same text is resolved both ways, to "pupils" and
    // to "students", which shows that neither word is fixed in it.
    EXPECT_EQ(ApplyTerminology(asked, 1, 1), u"Are you sure you want to delete 3 pupils (NOT RECOMMENDED)?"_s);
    EXPECT_EQ(ApplyTerminology(asked, 0, 1), u"Are you sure you want to delete 3 students (NOT RECOMMENDED)?"_s);
    EXPECT_EQ(answers.messages[0].notice.headerIcon, 20735);
    const auto deleted = Sent("deletestudent");
    ASSERT_EQ(deleted.size(), 3u);
    // Row order, not click order.
    QStringList ids;
    for (const auto& d : deleted) ids << d["old"];
    EXPECT_EQ(ids, QStringList({u"1"_s, u"2"_s, u"30"_s}));
    // One download for all three deletions, not one each.
    EXPECT_EQ(CommandsSent({"getstudents"}).size(), 1u);
    EXPECT_EQ(tk::ItemCount(kStudentsList), 27);

    answers.messages.clear();
    SelectRows({u"Novak"_s});
    answers.answers = {kAnswerNo};
    hub->ClearLog();
    Click(kStudentsDeleteButton);
    EXPECT_EQ(ApplyTerminology(answers.messages[0].notice.text.section(QChar(kHeadlineSeparator), 1), 1, 1),
              u"Are you sure you want to delete 1 pupil (NOT RECOMMENDED)?"_s);
    // After No even the download is left out. The question before it also shows the singular for
    // one pupil.
    EXPECT_TRUE(hub->Log().empty());
}

TEST_F(PupilsWindowTest, MarkAsInactiveAsksForTheFormAndMovesItsPupilsOut) {
    OpenList();
    // The cases build on each other. Of the 29 pupils with a form, marking the 11 of 3P leaves 18,
    // and those 18 are then the number asked about for the whole school, which leaves 0.
    const struct {
        const char* what;
        qint32 form;
        const char* question;
        int remainingWithForm;
    } cases[] = {
        {"3P", 11, "Are you sure you want to mark the 11 [student](s) from [form] 3P as inactive?", 18},
        {"all forms", 0, "Are you sure you want to mark 18 [student](s) as inactive?", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answers.messages.clear();
        hub->ClearLog();
        Choose(kStudentsFilterCombo, RowOfData(kStudentsFilterCombo, c.form));
        Click(kStudentsInactiveButton);
        ASSERT_EQ(answers.messages.size(), 1);
        EXPECT_EQ(answers.messages[0].notice.text.section(QChar(kHeadlineSeparator), 1), QLatin1String(c.question));
        // A whole form or school: No is the answer Return gives.
        EXPECT_NE(answers.messages[0].notice.style & kMessageNoByDefault, 0);
        const auto marked = Sent("markinactive");
        ASSERT_EQ(marked.size(), 1u);
        // All forms is sent as form 0, the value behind the filter's first row, so one command
        // serves both cases.
        EXPECT_EQ(marked[0]["form"], QString::number(c.form));
        EXPECT_EQ(CommandsSent({"getstudents"}).size(), 1u);
        EXPECT_EQ(CountStudentsInForm(0), c.remainingWithForm);
    }
    // Nobody left: the two texts, and nothing sent.
    for (const qint32 form : {0, 11}) {
        answers.messages.clear();
        hub->ClearLog();
        Choose(kStudentsFilterCombo, RowOfData(kStudentsFilterCombo, form));
        Click(kStudentsInactiveButton);
        // The single message is the notice; no question comes before it, since there would be
        // nothing to mark.
        ASSERT_EQ(answers.messages.size(), 1);
        EXPECT_EQ(answers.messages[0].Headline(), u"No [student]s found."_s);
        EXPECT_TRUE(Said().first().startsWith(
            form == 0 ? u"There are no active [student]s!"_s
                      : u"There are no [student]s in that [form], maybe they are already inactive?"_s));
        EXPECT_TRUE(hub->Log().empty());
    }
}

TEST_F(PupilsWindowTest, ARefusedMarkingIsReportedAndTheListDownloadedAgain) {
    SignInAs(u"sbaker"_s, 0);
    OpenList();
    answers.messages.clear();
    Click(kStudentsInactiveButton);
    // The first message is the question, the second the failure.
    ASSERT_EQ(answers.messages.size(), 2);
    EXPECT_TRUE(answers.Texts()[1].startsWith(u"Unable to mark [students] as inactive."_s));
    // The list is downloaded even after a refusal, so that it shows what the service really holds,
    // here still the 29 pupils with a form.
    EXPECT_EQ(CommandsSent({"markinactive", "getstudents"}), (std::vector<std::string>{"markinactive", "getstudents"}));
    EXPECT_EQ(CountStudentsInForm(0), 29);
}

TEST_F(PupilsWindowTest, AddEditAndDoubleClickNeedAVisibleReportSet) {
    OpenList();
    // The report sets are still there but hidden by the leading "!", so a check for an empty list
    // would not be enough. Names that already have the mark do not get a second one.
    for (ReportRecord& report : schoolRecords.reportList)
        if (!report.name.startsWith(u'!')) report.name.prepend(u'!');
    SelectRows({u"Bennett"_s});
    answers.messages.clear();
    Click(kStudentsAddButton);
    Click(kStudentsEditButton);
    DoubleClickRow(RowOfSurname(u"Bennett"_s));
    // One message for each of the three ways in: Add, Edit and the double click.
    EXPECT_EQ(answers.Headlines(), QStringList(3, u"No report!"_s));
    EXPECT_FALSE(tk::WindowExists(kStudentEditWindow) && tk::WindowVisible(kStudentEditWindow));
}

// ---- the popup and the force commands

TEST_F(PupilsWindowTest, ThePopupOffersEighteenLayoutsAndEveryYearGroup) {
    // Twenty layouts: the four of the school and sixteen more.
    for (int i = 0; i < 16; ++i) {
        ProfileRecord extra;
        extra.id = 100 + i;
        extra.name = u"Extra %1"_s.arg(i);
        schoolRecords.profileList.append(extra);
    }
    OpenList();
    RightClickRow(0);
    ASSERT_EQ(tk::PopupShowCount(kStudentsPopup), 1);
    const std::vector<tk::MenuEntry> entries = tk::PopupEntries(kStudentsPopup);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, u"Force layout"_s);
    // One entry numbered 319, then eighteen layouts numbered 320 to 337. The list holds twenty, so
    // its last two are not offered.
    ASSERT_EQ(entries[0].entries.size(), 19u);
    EXPECT_EQ(entries[0].entries[0].number, 319);
    for (int i = 0; i < 18; ++i)  // hidden layouts too, as stored, in list order
        EXPECT_EQ(entries[0].entries[size_t(i) + 1].text, schoolRecords.profileList[i].name) << i;
    EXPECT_TRUE(std::any_of(entries[0].entries.begin(), entries[0].entries.end(),
                            [](const tk::MenuEntry& e) { return e.text == u"!Old 2019 layout"_s; }));
    EXPECT_EQ(entries[0].entries[18].number, 337);
    EXPECT_EQ(entries[1].text, u"Force year"_s);
    // Eighteen entries from 301 to 318, where entry k has the number 301 + k: entry 1 is 302 and
    // entry 17 is 318.
    ASSERT_EQ(entries[1].entries.size(), 18u);
    EXPECT_EQ(entries[1].entries[1].number, 302);
    EXPECT_EQ(entries[1].entries[1].text, u"Nursery 1"_s);
    EXPECT_EQ(entries[1].entries[17].number, 318);
    EXPECT_EQ(entries[1].entries[17].text, u"14"_s);
}

TEST_F(PupilsWindowTest, ForceCommandsSendTheValueForEachSelectedRowThenOneDownload) {
    for (int i = 0; i < 16; ++i) {
        ProfileRecord extra;
        extra.id = 100 + i;
        extra.name = u"Extra %1"_s.arg(i);
        schoolRecords.profileList.append(extra);
    }
    // The number holds the value. Up to 318 it is a year, menu - 301, so 318, labelled "14", sends
    // 17. 319 sends layout 0. From 320 on it is the layout at menu - 320 in the list. An empty
    // value here means that the id is looked up in the list below.
    const struct {
        int menu;
        const char* key;
        const char* value;
    } cases[] = {
        {301, "year", "0"}, {302, "year", "1"}, {318, "year", "17"},
        {319, "profile", "0"}, {320, "profile", ""}, {337, "profile", ""},
    };
    OpenList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        // Selected anew for every case, because the command before ended with a download of the
        // list.
        SelectRows({u"Bennett"_s, u"Evans"_s});
        hub->ClearLog();
        tk::PostEvent(kStudentsWindow, c.menu);
        Serve();
        const auto sent = Sent("uploadstudent");
        ASSERT_EQ(sent.size(), 2u);
        // 320: the first layout of the list; 337: the eighteenth.
        const QString value = *c.value ? QLatin1String(c.value)
                                       : QString::number(schoolRecords.profileList[c.menu - 320].id);
        for (const auto& s : sent) {
            // Just the id and the one forced member are sent, so the pupil's other fields are not
            // written back from a list that may be out of date.
            EXPECT_EQ(RecordKeys(s), (QStringList{u"old"_s, QLatin1String(c.key)}));
            EXPECT_EQ(s[c.key], value);
        }
        EXPECT_EQ(sent[0]["old"], u"1"_s);
        EXPECT_EQ(sent[1]["old"], u"11"_s);
        EXPECT_EQ(CommandsSent({"uploadstudent", "getstudents"}).back(), "getstudents");
        EXPECT_EQ(CommandsSent({"getstudents"}).size(), 1u);
    }
    // A number past the last profile sends 0.
    schoolRecords.profileList.resize(3);
    SelectRows({u"Bennett"_s});
    hub->ClearLog();
    RunForceStudentCommand(323);
    ASSERT_EQ(Sent("uploadstudent").size(), 1u);
    EXPECT_EQ(Sent("uploadstudent")[0]["profile"], u"0"_s);
}

TEST_F(PupilsWindowTest, ForcingWithoutASelectionWarnsAndRefusalsAreReportedOnce) {
    OpenList();
    PupilsTree()->clearSelection();
    RunForceStudentCommand(305);
    EXPECT_EQ(answers.Headlines(), QStringList{u"Nothing selected!"_s});
    EXPECT_TRUE(Said().first().contains(u"Tip:"_s));
    EXPECT_TRUE(hub->Log().empty());

    // Two of three refused: one message, the loop goes on, one download.
    SelectRows({u"Bennett"_s, u"Evans"_s, u"Hughes"_s});
    answers.messages.clear();
    hub->ClearLog();
    // The first two of the three writes are refused and the third gets through, which shows that
    // the loop does not stop at a refusal.
    hub->AddFault({.endpoint = "uploadstudent", .mode = "statustext", .count = 2, .text = "Storage is full."});
    RunForceStudentCommand(303);
    EXPECT_EQ(Sent("uploadstudent").size(), 3u);
    ASSERT_EQ(answers.messages.size(), 1);
    // The failures are counted and reported together after the loop, with the service's reason.
    EXPECT_TRUE(answers.Texts()[0].startsWith(u"Unable to update 2 [student](s)."_s));
    EXPECT_TRUE(answers.Texts()[0].contains(u"Storage is full."_s));
    EXPECT_EQ(CommandsSent({"getstudents"}).size(), 1u);
}

// ---- the menus

TEST_F(PupilsWindowTest, TheStudentsCommandOffersAReportSetOrAFormFirst) {
    const struct {
        const char* what;
        bool hideReports;
        bool noForms;
        int answer;
        const char* headline;
        int openWindow;  // 0: none
    } cases[] = {
        {"no report set, Yes", true, false, kAnswerYes, "No reports available.", kReportsWindow},
        {"no report set, No", true, false, kAnswerNo, "No reports available.", 0},
        {"no form, Yes", false, true, kAnswerYes, "No [forms] available.", 26},
        {"no form, No", false, true, kAnswerNo, "No [forms] available.", 0},
        {"both there", false, false, kAnswerYes, "", kStudentsWindow},
    };
    // Copies taken before the first case. The cases empty the shared lists, so each one starts by
    // putting these back.
    const QList<ReportRecord> reports = schoolRecords.reportList;
    const QList<FormRecord> forms = schoolRecords.formList;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        schoolRecords.reportList = reports;
        schoolRecords.formList = forms;
        if (c.hideReports) schoolRecords.reportList.clear();
        if (c.noForms) schoolRecords.formList.clear();
        answers.messages.clear();
        // The last case asks nothing, so its answer stays unused; its expected list of headlines
        // is empty.
        answers.answers = {c.answer};
        RunStudentsCommand();
        Serve();
        EXPECT_EQ(answers.Headlines(), *c.headline ? QStringList{QLatin1String(c.headline)} : QStringList());
        // All three windows are looked at, not just the expected one, so a case also fails when a
        // second window opens. Closing them here gives the next case a clean start.
        for (int window : {kFormsWindow, kStudentsWindow, kReportsWindow}) {
            EXPECT_EQ(tk::WindowExists(window) && tk::WindowVisible(window), window == c.openWindow) << window;
            tk::CloseWindow(window);
        }
    }
}

TEST_F(PupilsWindowTest, AddAndEditCommandsFollowTheRightsOfTheSchool) {
    // An administrator needs neither of the school's two rights, while others need the one that
    // fits the command. With no pupil open (0), editing is refused to the administrator as well.
    const struct {
        int administrator;
        int studentadd;
        int studentedit;
        qint32 current;
        bool adds;
        bool edits;
    } cases[] = {
        {1, 0, 0, 5, true, true},  {0, 0, 0, 5, false, false}, {0, 1, 0, 5, true, false},
        {0, 0, 1, 5, false, true}, {1, 1, 1, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "admin " << c.administrator << " add " << c.studentadd << " edit "
                                        << c.studentedit << " open " << c.current);
        signedIn.isAdministrator = c.administrator;
        schoolDetails.studentadd = c.studentadd;
        schoolDetails.studentedit = c.studentedit;
        reportPage.currentStudentId = c.current;
        for (const bool add : {true, false}) {
            answers.messages.clear();
            if (add) RunAddStudentCommand();
            else RunEditStudentCommand();
            Serve();
            const bool opens = add ? c.adds : c.edits;
            // Whether the window exists is asked first, since it may not have been created yet in
            // a case where nothing opens.
            EXPECT_EQ(tk::WindowExists(kStudentEditWindow) && tk::WindowVisible(kStudentEditWindow), opens) << add;
            if (opens) {
                EXPECT_EQ(tk::ControlData(kStudentUpnField), add ? -1 : c.current);
                EXPECT_EQ(recordDialogs.studentEditAdding, add ? 1 : 0);
                // Opened from the menu, the dialog belongs to the main window and not to the
                // Pupils window, which need not be open at all.
                EXPECT_EQ(tk::WindowData(kStudentEditWindow), kMainWindow);
                // Put away after each opening; still open, it would make the next command fail
                // with the notice that the window is in use.
                HideDialogWindow(kStudentEditWindow);
            } else {
                EXPECT_EQ(answers.Headlines(), QStringList{u"Not allowed."_s});
                EXPECT_EQ(Said(), QStringList{add ? u"You don't have access rights to add a [student]."_s
                                                  : u"You don't have access rights to edit a [student]."_s});
            }
        }
    }
}

}  // namespace
}  // namespace qm
