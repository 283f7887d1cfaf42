#include "handlers/pupil_overview_controls.h"

#include <QSet>
#include <QString>

#include <span>

#include "core/icon_numbers.h"
#include "admin/pupils_window.h"
#include "admin/record_dialogs_state.h"
#include "editor/batchscribe.h"
#include "editor/edit_queue.h"
#include "editor/editor_area.h"
#include "editor/editor_state.h"
#include "editor/group_buttons.h"
#include "editor/open_report.h"
#include "editor/pupil_overview_drawing.h"
#include "editor/pupil_overview_state.h"
#include "handlers/layout_commands.h"
#include "handlers/main_window_handling.h"
#include "handlers/session_commands.h"
#include "model/data_lookups.h"
#include "model/editor_choices_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "text/field_merge.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "ui/icon_buttons.h"
#include "ui/main_window_controls.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kPupilSetAttendedMenu = 147;
constexpr int kPupilSetTotalMenu = 148;
constexpr int kPreviousPupilMenu = 142;  // the pupil toolbar's Previous and Next
constexpr int kNextPupilMenu = 143;
constexpr int kWheelRows = 3;  // rows a wheel notch scrolls

void Toggle(qint32& flag) { flag = flag != 0 ? 0 : 1; }

bool IsAdministrator() { return signedIn.isAdministrator != 0; }

StudentRecord* FirstListed(const ListedRows& rows, qint32 id) {
    if (id == 0) return nullptr;
    for (StudentRecord& row : rows)
        if (row.id == id) return &row;
    return nullptr;
}

// The group whose button is down follows the pupils now in Batchscribe's group.
void RewritePressedGroup(const ListedRows& rows) {
    const int k = FindSelectedGroupOption();
    if (k < 0) return;
    const QString name = teacherGroups.groupNames.section(u'|', k, k).section(u',', 0, 0);
    if (name.isEmpty()) return;
    QString group = name;
    for (const StudentRecord& row : rows)
        if (row.selected != 0 || row.id == reportPage.currentStudentId) group += u',' + QString::number(row.id);
    SetGroupSlot(k, group);
}

// The current pupil stays in the group while it is the group's only member.
void ClickInBatchscribe() {
    const auto rows = ListedStudentRows();
    const qint32 before = reportPage.currentStudentId;
    qint32 otherMember = 0;
    for (const StudentRecord& row : rows)
        if (row.selected != 0 && row.id != before) {
            otherMember = row.id;
            break;
        }
    if (StudentRecord* hit = FirstListed(rows, pupilOverview.hoveredStudentId)) {
        if (otherMember == 0) {
            if (hit->id != before) Toggle(hit->selected);
        } else {
            Toggle(hit->selected);
            if (hit->id == before && hit->selected == 0) reportPage.currentStudentId = otherMember;
        }
    }
    const StudentRecord* started = FirstListed(rows, batchscribeEntry.batchscribeReturnStudentId);
    if (started != nullptr && started->selected != 0) reportPage.currentStudentId = started->id;

    if (reportPage.currentStudentId != before) {
        const StudentRecord* current = FirstListed(rows, reportPage.currentStudentId);
        if (current != nullptr) SetOpenPupilNames(*current);
        ArrangeEditorArea(1);
    }
    RewritePressedGroup(rows);
    DrawPupilOverview();
}

// Shift selects from the current pupil to the clicked one, Command flips the
// clicked one, a plain click makes it the only one and current.
void PickPupils(int modifiers) {
    const bool shift = (modifiers & tk::kModShift) != 0;
    const bool command = (modifiers & tk::kModCommand) != 0;
    const qint32 clicked = pupilOverview.hoveredStudentId;
    qint32& current = reportPage.currentStudentId;
    qint32 inRange = 0;
    for (StudentRecord& row : ListedStudentRows()) {
        if (row.id == current && shift) Toggle(inRange);
        if (shift || !command) row.selected = inRange;
        if (clicked == 0 || row.id != clicked) continue;
        if (current == 0) current = row.id;
        if (command) {
            Toggle(row.selected);
        } else if (shift) {
            Toggle(inRange);
            row.selected = 1;
        } else {
            current = row.id;
        }
        if (row.id == current) row.selected = 1;
    }
}

// Opening a report for the first time in a run rebuilds the list, and a
// rebuild clears every mark: the marks the click made are put back.
void OpenCurrentKeepingMarks() {
    QSet<qint32> marked;
    for (const StudentRecord& row : ListedStudentRows())
        if (row.selected != 0) marked.insert(row.id);
    OpenStudentDocument(signedIn.credentials, 0);
    bool restored = false;
    for (StudentRecord& row : ListedStudentRows()) {
        const qint32 mark = marked.contains(row.id) ? 1 : 0;
        if (row.selected == mark) continue;
        row.selected = mark;
        restored = true;
    }
    if (restored) DrawPupilOverview();
}

void Click(const tk::Event& event) {
    // The drawing finds the pupil under the pointer; the click's own place counts.
    OverviewMouseMoved(event.x, event.y);
    if (reportPage.batchscribeMode != 0) {
        ClickInBatchscribe();
        FocusBatchscribeText();
        return;
    }
    // While attendance is edited the redraw above puts the field under the pointer.
    if (pupilOverview.attendanceEditing != 0) return;

    QueueChangedParagraphs();
    PickPupils(event.modifiers);
    DrawPupilOverview();
    OpenCurrentKeepingMarks();
    if (event.subtype != tk::kSubDoubleClick || reportPage.currentStudentId == 0) return;
    if (!IsAdministrator() && schoolDetails.studentedit == 0) return;
    recordDialogs.studentEditAdding = 0;
    OpenStudentEditWindow(signedIn.credentials, reportPage.currentStudentId,
                          kMainWindow);
}

// The list at the keyboard: the arrows open the pupil above or below, as
// the toolbar's Previous and Next do, and the list keeps the keys so the next
// arrow steps on; Return goes on to the page.
void PupilListKey(const tk::Event& event) {
    if (reportPage.batchscribeMode != 0 || pupilOverview.attendanceEditing != 0) return;
    if (event.modifiers != 0) return;
    tk::Event step;
    step.kind = tk::kEventMenu;
    step.window = kMainWindow;
    switch (event.keyCode) {
    case tk::kKeyUp: step.menu = kPreviousPupilMenu; break;
    case tk::kKeyDown: step.menu = kNextPupilMenu; break;
    case tk::kKeyReturn: MoveKeyArea(1); return;
    default: return;
    }
    HandleSessionCommand(step);
    tk::SetFocus(kPupilGrid);
}

// The wheel scrolls the rows; with Shift, the columns sideways.
void WheelOverList(const tk::Event& event) {
    const bool sideways = (event.modifiers & tk::kModShift) != 0;
    const int bar = sideways ? int(kPupilGridSideScroll) : int(kPupilGridScroll);
    // A bar whose range is empty (every column fits) keeps its place.
    if (!tk::ControlExists(bar)) return;
    tk::SetState(bar, tk::GetState(bar) - event.wheel * (sideways ? 1 : kWheelRows));
    DrawPupilOverview();
}

void AddNameOrderItems(int forenameFirst, int surnameFirst) {
    AddMenuItem(kOverviewPopup, forenameFirst, QStringLiteral("Forename, Surname"));
    AddMenuItem(kOverviewPopup, surnameFirst, QStringLiteral("Surname, Forename"));
}

void AddSortMenu() {
    AddSubMenu(kOverviewPopup, QStringLiteral("Sort"), kSortIcon);
    AddNameOrderItems(33, 34);
    tk::AddMenuSeparator(kOverviewPopup);
    AddSubMenu(kOverviewPopup, QStringLiteral("[Form]"), 0);
    AddNameOrderItems(43, 44);
    tk::CloseSubmenu(kOverviewPopup);
    AddSubMenu(kOverviewPopup, QStringLiteral("Year"), 0);
    AddNameOrderItems(45, 46);
    tk::CloseSubmenu(kOverviewPopup);
    tk::CloseSubmenu(kOverviewPopup);
}

// Layout names are the school's own: no terminology. Each item shows the
// profile its command will take.
void AddLayoutItems(int first) {
    for (int menu = first; menu < first + kLayoutMenuItems; ++menu) {
        const ProfileRecord* profile = ProfileOfLayoutItem(menu);
        if (profile == nullptr) break;
        tk::AddMenuItem(kOverviewPopup, menu, profile->name);
    }
}

void AddOldDocumentLayoutMenu() {
    AddSubMenu(kOverviewPopup, QStringLiteral("Force old document layout to"), kProfilesIcon);
    AddLayoutItems(kFirstOldDocumentLayoutMenu);
    tk::CloseSubmenu(kOverviewPopup);
}

void AddPupilLayoutMenu() {
    AddSubMenu(kOverviewPopup, QStringLiteral("Set layout to..."), kProfilesIcon);
    AddMenuItem(kOverviewPopup, kFormLayoutSettingMenu, QStringLiteral("[Form] setting"));
    tk::AddMenuSeparator(kOverviewPopup);
    AddLayoutItems(kFirstPupilLayoutMenu);
    tk::CloseSubmenu(kOverviewPopup);
}

void ShowOverviewMenu() {
    if (reportPage.batchscribeMode != 0) return;
    tk::CreatePopup(kOverviewPopup);
    if (pupilOverview.attendanceEditing != 0) {
        AddMenuItem(kOverviewPopup, kPupilSetAttendedMenu, QStringLiteral("Set attended for all listed"),
                    {.image = kAttendanceIcon});
        AddMenuItem(kOverviewPopup, kPupilSetTotalMenu, QStringLiteral("Set total for all listed"),
                    {.image = kAttendanceIcon});
    } else {
        AddSortMenu();
        if (IsAdministrator()) {
            if (schoolRecords.currentReportId != schoolDetails.report) AddOldDocumentLayoutMenu();
            else AddPupilLayoutMenu();
        }
    }
    tk::ShowPopupAtMouse(kOverviewPopup, kMainWindow);
}

}  // namespace

void HandlePupilOverviewCanvas(const tk::Event& event) {
    switch (event.subtype) {
    case tk::kSubMouseMove: OverviewMouseMoved(event.x, event.y); break;
    case tk::kSubMouseLeave: OverviewMouseMoved(-1, -1); break;  // no row stays lit
    case tk::kSubClick:
    case tk::kSubDoubleClick: Click(event); break;
    case tk::kSubRightClick: ShowOverviewMenu(); break;
    case tk::kSubKeyDown: PupilListKey(event); break;
    case tk::kSubWheel: WheelOverList(event); break;
    default: break;
    }
}

}  // namespace qm
