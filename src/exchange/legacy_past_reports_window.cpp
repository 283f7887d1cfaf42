/*
 * Builds the window for old report files and turns its events into changes of the shared
 * legacyReports state, which the grid view then draws. A choice of file or minimum reads the file
 * again, a choice of form refills the pupil list, and a choice of pupil puts that record's text in
 * place; each then calls ParseLegacyReport to bring the canvas up to date. Scrolling and dragging
 * change no text, so they go directly to the drawing function with a mode.
 */
#include "exchange/legacy_past_reports_window.h"

#include <QString>

#include <algorithm>

#include "core/icon_numbers.h"
#include "exchange/legacy_grid_view.h"
#include "exchange/legacy_reports.h"
#include "exchange/legacy_reports_state.h"
#include "model/settings_colours.h"
#include "model/user_settings.h"
#include "net/help_pages.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "toolkit/requesters.h"
#include "ui/bound_callbacks.h"
#include "ui/icon_buttons.h"
#include "ui/window_frame.h"
#include "ui/window_numbers.h"

namespace qm {

namespace {

constexpr int kWindow = kLegacyReportsWindow;
constexpr int kLegacyCopyMenu = 186;
constexpr int kFirstWidth = 80;
constexpr int kNarrowest = 60;

// The position 0, 0 is only a filler: in Redraw mode the mouse changes nothing in the selection.
int RedrawOnScroll() {
    DrawPastReportsGrid(LegacyDrawMode::Redraw, 0, 0);
    return 0;
}

void BuildControls() {
    CreateIconButton(kLegacyHelpButton, StripButtonPlace(kWindow, 0), QStringLiteral("Help"));
    CreateIconButton(kLegacySearchButton, StripButtonPlace(kWindow, 1), QStringLiteral("Search"));
    CreateIconButton(kLegacyBrowseButton, StripButtonPlace(kWindow, 2), QStringLiteral("Browse"));
    CreateIconButton(kLegacyCopyButton, StripButtonPlace(kWindow, 3), QStringLiteral("Copy"), {.icon = kCopyIcon});
    tk::Place slider = StripButtonPlace(kWindow, 4);
    // The slider starts in the fifth place of the button strip but is stretched over the room to
    // its right.
    slider.w = 560;
    tk::AddSlider(kLegacyWidthSlider, slider, kNarrowest, kLegacyGridColumns - 1, kFirstWidth);
    tk::AddDropDown(kLegacyFileCombo, {kWindow, 4, 60, 309, 25});
    tk::AddDropDown(kLegacyPupilCombo, {kWindow, 317, 60, 309, 25});
    tk::AddDropDown(kLegacyFormCombo, {kWindow, 631, 60, 152, 25});
    tk::AddDropDown(kLegacyMinimumCombo, {kWindow, 788, 60, 152, 25});
    AddTermListItem(kLegacyMinimumCombo, QStringLiteral("All pupils"));
    // Row 0 is "All pupils" and row n is "n+ subjects", so the row number doubles as the minimum;
    // the state 4 set below preselects "4+ subjects".
    for (int n = 1; n <= 9; ++n) AddTermListItem(kLegacyMinimumCombo, QString::number(n) + QStringLiteral("+ subjects"));
    tk::SetState(kLegacyMinimumCombo, 4);
    // Read and selected with the mouse only: it takes no keys, so Tab and
    // Escape stay the window's once it has been clicked.
    tk::AddCanvas(kLegacyCanvas, {kWindow, 4, 89, 911, 478});
    tk::AddScrollBar(kLegacyScrollBar, {kWindow, 915, 89, 25, 478}, tk::kVertical);
    // Set here from the stored count because ParseLegacyReport sets the range only when the number
    // of rows changes, and a new bar would otherwise miss a count that was already known.
    tk::SetRange(kLegacyScrollBar, 0, legacyReports.rowCount);
    tk::SetPageStep(kLegacyScrollBar, 1);
    // The thumb redraws as it moves; the bar's events reach nothing else.
    BindToControl(kLegacyScrollBar, &RedrawOnScroll);
}

void ShowCopyPopup() {
    // The popup's number is used again at each right click, so the previous menu is freed before a
    // new one is made.
    tk::FreePopup(kLegacyReportsPopup);
    tk::CreatePopup(kLegacyReportsPopup);
    AddMenuItem(kLegacyReportsPopup, kLegacyCopyMenu, QStringLiteral("Copy"), {.image = kCopyIcon});
    tk::ShowPopupAtMouse(kLegacyReportsPopup, kWindow);
}

void HandleCanvas(const tk::Event& event) {
    LegacyReportsState& s = legacyReports;
    switch (event.subtype) {
    case tk::kSubWheel: {
        // A positive wheel value moves towards the top: from row 10, a value of 3 leads to row 7.
        // The inner max keeps the upper limit from falling below 0, as clamp requires.
        const int row = tk::GetState(kLegacyScrollBar) - event.wheel;
        tk::SetState(kLegacyScrollBar, std::clamp(row, 0, std::max(0, legacyReports.rowCount)));
        DrawPastReportsGrid(LegacyDrawMode::Redraw, 0, 0);
        break;
    }
    case tk::kSubLeftDown:
        s.dragging = true;
        DrawPastReportsGrid(LegacyDrawMode::StartSelection, event.x, event.y);
        break;
    case tk::kSubMouseMove:
        // Moves count only between a press and a release of the left button, so simply passing
        // over the canvas leaves the selection alone.
        if (s.dragging) DrawPastReportsGrid(LegacyDrawMode::MoveSelection, event.x, event.y);
        break;
    // Only the dragging stops. The selection stays active, so later redraws, such as those from
    // scrolling, mark the same cells again.
    case tk::kSubLeftUp: s.dragging = false; break;
    case tk::kSubRightClick: ShowCopyPopup(); break;
    default: break;
    }
}

void ChoosePupil() {
    const int row = tk::GetState(kLegacyPupilCombo);
    if (row < 0) return;
    const qint64 data = tk::ItemData(kLegacyPupilCombo, row);
    // Item data holds the record's number counted from 1, so 3 means the record at index 2. A
    // value outside the list, 0 included, leaves the shown report as it is.
    if (data < 1 || data > legacyReports.legacyReportRecords.size()) return;
    legacyReports.legacyReportText = legacyReports.legacyReportRecords.at(data - 1).text;
    ParseLegacyReport();
}

// The folder is stored in memory and in the settings before the files are looked for, so the
// search starts with the new value in place.
void StoreFolder(const QString& folder) {
    userSettings.PastReports = folder;
    WriteStringSetting(QStringLiteral("PastReports"), folder);
    FindLegacyReportFiles();
}

void Browse() {
    const QString chosen =
        tk::ChooseFolder(QStringLiteral("Find your past reports folder."), userSettings.PastReports).trimmed();
    // An empty answer, as from a cancelled requester, keeps the present folder.
    if (!chosen.isEmpty()) StoreFolder(chosen);
}

}  // namespace

int OpenLegacyPastReportsWindow(int owner) {
    const FramedWindow frame{kWindow, 944, 611, FramedKind::List, kPastIcon, QStringLiteral("Legacy Past Reports")};
    switch (OpenFramedWindow(frame, owner)) {
    // A refused opening returns before the window is shown.
    case FramedOpening::Refused: return 0;
    case FramedOpening::Created:
        BuildControls();
        FindLegacyReportFiles();
        break;
    // The controls and lists are still there, so the report is only drawn again, from the top and
    // with the selection ended.
    case FramedOpening::Reopened: ParseLegacyReport(); break;
    }
    ShowFramedWindow(kWindow);
    return 0;
}

void HandleLegacyReportsControl(const tk::Event& event) {
    switch (event.control) {
    case kLegacyCanvas: HandleCanvas(event); break;
    case kLegacyFileCombo:
    case kLegacyMinimumCombo:
        // The file is read before the layout, since ParseLegacyReport works on the text the state
        // holds at that moment.
        ReadLegacyReportsFile();
        ParseLegacyReport();
        break;
    case kLegacyPupilCombo: ChoosePupil(); break;
    case kLegacyFormCombo:
        FillLegacyStudentList();
        ParseLegacyReport();
        break;
    case kLegacyHelpButton: OpenHelpTopic(QString()); break;
    // Passes an empty folder, which clears the remembered one before the files are looked for
    // again.
    case kLegacySearchButton: StoreFolder(QString()); break;
    case kLegacyBrowseButton: Browse(); break;
    case kLegacyWidthSlider: ParseLegacyReport(); break;
    default: break;
    }
}

}  // namespace qm
