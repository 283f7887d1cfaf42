/*
 * Edits two fixed tables, the school's grade options and its AI actions, as ticked list rows.
 * Opening a window fills its list from vocabularyState; editing, samples and defaults change list
 * rows alone. Ok copies the rows back into vocabularyState, uploads them, and closes the window
 * only if the upload succeeds. Cancel merely hides the window, and the next opening fills the rows
 * from the model again. A row's number is its slot number throughout, so rows must keep their
 * order and may not be removed.
 */
#include "admin/school_tables_windows.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/page_drawing.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "net/server_request.h"
#include "sync/list_downloads.h"
#include "sync/school_details_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/framed_lists.h"
#include "ui/icon_buttons.h"
#include "ui/window_frame.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kGradesPopup = 45;
constexpr int kWidth = 944;
constexpr int kHeight = 640;
// The height left for the list: 640 less 56 is 584, less the button strip.
constexpr int kListHeight = kHeight - 56 - kButtonStripHeight;

struct SampleGrade {
    const char* name;
    const char* options;
};
// The order is the row order: "Attainment" goes to row 0 and "Homework" to row 9. The texts are
// decoded with fromUtf8, not as Latin-1, because of the pound sign in "Pounds".
constexpr SampleGrade kSampleGrades[] = {
    {"Attainment", "Above expectation,In line with expectation,Below expectation"},
    {"Effort", "Excellent,Good,Fair,Poor"},
    {"Attitude", "Excellent,Good,Fair,Poor"},
    {"Result", "$%"},
    {"Anything", "$"},
    {"SATS", "$/20"},
    {"Pounds", "\u00A3$.00"},
    {"Mark", "A+,A,B+,B,C,D,E,F"},
    {"Set", "1,2,3,4,5"},
    {"Homework", "Not Satisfactory,Satisfactory,Good,Very Good,Excellent"},
};

// The row state is a set of flags, so the tick is masked out of it rather than compared.
bool Ticked(int list, int row) { return (tk::ItemState(list, row) & tk::kRowTicked) != 0; }

// Clears only the tick flag before setting it anew; the other flags, such as the selection, are
// written back as they were.
void SetTicked(int list, int row, bool ticked) {
    const int state = tk::ItemState(list, row) & ~tk::kRowTicked;
    tk::SetItemState(list, row, ticked ? state | tk::kRowTicked : state);
}

// Takes the colour from the tick as it is now, so the tick has to be set first.
void ColourRow(int list, int row) {
    tk::SetRowColour(list, row, RowToneColour(Ticked(list, row) ? RowTone::Normal : RowTone::Muted));
}

// Run after a click, which may have changed a tick. It goes through the whole list, so it need not
// know which row was hit.
void RecolourRows(int list) {
    const int rows = tk::ItemCount(list);
    for (int row = 0; row < rows; ++row) ColourRow(list, row);
}

// The first selected row from the top, or -1 when none is selected; both edit functions then
// return without asking for text.
int SelectedRow(int list) {
    const int rows = tk::ItemCount(list);
    for (int row = 0; row < rows; ++row)
        if (tk::ItemState(list, row) & tk::kRowSelected) return row;
    return -1;
}

// Ticked and coloured now: an edited row is one the teacher means to use.
void SetEditedRow(int list, int row, const QString& text) {
    tk::SetItemText(list, row, text);
    SetTicked(list, row, true);
    ColourRow(list, row);
}

// Takes its text by value because remove() changes the string in place. "A=1\r" becomes "A1".
QString Cleaned(QString text) { return text.remove(QLatin1Char('\r')).remove(QLatin1Char('=')); }

// Ok and Cancel alike: hidden, the owner enabled and its slot cleared.
void CloseTableWindow(int window) {
    HideDialogWindow(window);
    // Only the grades window marks the page items for redraw, and it does so on Cancel as well as
    // after a successful Ok.
    if (window == kGradesWindow) MarkPageItemsForRedraw();
}

// The listed buttons take places 0, 1, 2 and so on in the order given. Ok and Cancel are placed
// through StripEndButtonPlace, with Cancel at 0 and Ok at 1.
void BuildStrip(int window, std::initializer_list<std::pair<int, const char*>> buttons, int ok, int cancel) {
    int index = 0;
    for (const auto& [control, caption] : buttons)
        CreateIconButton(control, StripButtonPlace(window, index++), QLatin1String(caption));
    CreateIconButton(ok, StripEndButtonPlace(window, 1), QStringLiteral("Ok"));
    CreateIconButton(cancel, StripEndButtonPlace(window, 0), QStringLiteral("Cancel"));
}

// ---- grades

void EditGrade() {
    // Asks for the name, then the values, and writes the row only when both are answered, so
    // giving up at the second question leaves the row as it was.
    const int row = SelectedRow(kGradesList);
    if (row < 0) return;
    const QString title = programIdentity.programTitle;
    const QString name = tk::AskText(title, QStringLiteral("Grade name"), tk::CellText(kGradesList, row, 0));
    // Null ends the edit; an empty text that is not null goes on and blanks the name.
    if (name.isNull()) return;
    const QString values = tk::AskText(title, QStringLiteral("Values"), tk::CellText(kGradesList, row, 1));
    if (values.isNull()) return;
    // The tab parts the two columns: the name in cell 0, the values in cell 1.
    SetEditedRow(kGradesList, row, Cleaned(name) + QLatin1Char('\t') + Cleaned(values));
}

void ShowGradesPopup() {
    // The popup is made afresh for each right click, so the menu item is not added twice.
    tk::FreePopup(kGradesPopup);
    tk::CreatePopup(kGradesPopup);
    AddMenuItem(kGradesPopup, kSampleGradesMenu, QStringLiteral("Sample grades"));
    tk::ShowPopupAtMouse(kGradesPopup, kGradesWindow);
}

// The model is filled before the request, since UploadGrades is handed no rows. On failure the
// window stays open with its rows, so Ok can be pressed again.
void SaveGrades() {
    auto& grades = vocabularyState.grades;
    // The smaller of the two counts keeps both the row and the slot index in range.
    const int rows = std::min(tk::ItemCount(kGradesList), int(grades.size()));
    for (int row = 0; row < rows; ++row) {
        grades[size_t(row)].enabled = Ticked(kGradesList, row) ? 1 : 0;
        grades[size_t(row)].name = Cleaned(tk::CellText(kGradesList, row, 0));
        grades[size_t(row)].text = Cleaned(tk::CellText(kGradesList, row, 1));
    }
    const RequestResult saved = UploadGrades(signedIn.credentials, kGradesOkButton);
    if (!saved) {
        ShowErrorTextMessage(QStringLiteral("Unable to save grades."), saved);
        return;
    }
    CloseTableWindow(kGradesWindow);
}

void RefreshFromService(const QString& text) {
    // The progress object needs a name: an unnamed temporary would be destroyed before the
    // download started.
    const ScopedTransferProgress progress(text);
    DownloadDetails(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1);
}

// ---- actions

void EditAction() {
    // Works as EditGrade does with one column, but takes out only carriage returns: an equals sign
    // stays in an action.
    const int row = SelectedRow(kActionsList);
    if (row < 0) return;
    const QString prompt =
        tk::AskText(programIdentity.programTitle, QStringLiteral("Action"), tk::CellText(kActionsList, row, 0));
    if (prompt.isNull()) return;
    SetEditedRow(kActionsList, row, QString(prompt).remove(QLatin1Char('\r')));
}

// The built-in phrases over rows 0-15, ticked; the colours wait for the
// next click.
void WriteDefaultActions() {
    // A scratch array takes the phrases, so vocabularyState is untouched until Ok. Rows beyond the
    // built-in ones keep their text and ticks.
    std::array<ActionEntry, kAiActionSlots> builtIn{};
    SetBuiltInAiActions(builtIn.data(), int(builtIn.size()));
    for (int row = 0; row < kBuiltInAiActions && row < tk::ItemCount(kActionsList); ++row) {
        tk::SetItemText(kActionsList, row, builtIn[size_t(row)].prompt);
        SetTicked(kActionsList, row, true);
    }
}

void SaveActions() {
    auto& actions = vocabularyState.aiActions;
    const int rows = std::min(tk::ItemCount(kActionsList), int(actions.size()));
    for (int row = 0; row < rows; ++row) {
        actions[size_t(row)].enabled = Ticked(kActionsList, row) ? 1 : 0;
        // Trimmed as well, so an action of spaces alone is stored as an empty prompt.
        actions[size_t(row)].prompt = tk::CellText(kActionsList, row, 0).remove(QLatin1Char('\r')).trimmed();
    }
    const RequestResult saved = UploadActions(signedIn.credentials, kActionsOkButton);
    if (!saved) {
        ShowErrorTextMessage(QStringLiteral("Unable to save actions."), saved);
        return;
    }
    CloseTableWindow(kActionsWindow);
}

}  // namespace

void OpenGradesWindow(int owner) {
    const FramedWindow frame{kGradesWindow, kWidth, kHeight, FramedKind::Settings, kGradesIcon,
                             QStringLiteral("Grades"), FramedUse::Exclusive};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created:
        BuildStrip(kGradesWindow,
                   {{kGradesHelpButton, "Help"}, {kGradesRefreshButton, "Refresh"}, {kGradesEditButton, "Edit"}},
                   kGradesOkButton, kGradesCancelButton);
        AddFramedList(kGradesList, kGradesWindow, kListHeight, {QStringLiteral("Name"), QStringLiteral("Options")},
                      {200, 700}, false, true);
        // The rows are made once, one for each slot, with a tab so that both cells exist.
        // FillGradesList rewrites rows but adds none.
        for (int row = 0; row < kGradeSlots; ++row) AddListRow(kGradesList, row, QStringLiteral("\t"));
        break;
    }
    // Runs for a new and a reopened window alike, which is what drops the edits left behind by
    // Cancel.
    FillGradesList();
    ShowFramedWindow(kGradesWindow);
}

void FillGradesList() {
    if (!tk::ControlExists(kGradesList)) return;
    const auto& grades = vocabularyState.grades;
    const int rows = std::min(tk::ItemCount(kGradesList), int(grades.size()));
    for (int row = 0; row < rows; ++row) {
        const GradeEntry& grade = grades[size_t(row)];
        tk::SetItemText(kGradesList, row, grade.name + QLatin1Char('\t') + grade.text);
        // The tick goes first because ColourRow reads it back from the list.
        SetTicked(kGradesList, row, grade.enabled != 0);
        ColourRow(kGradesList, row);
    }
}

void WriteSampleGrades() {
    if (!tk::ControlExists(kGradesList)) return;
    // Zero means the user declined. Agreeing changes only the list, so Cancel still drops the
    // samples.
    if (ConfirmLoss(QStringLiteral("write a default set of grade options over the existing ones")) == 0) return;
    int row = 0;
    for (const SampleGrade& sample : kSampleGrades)
        SetEditedRow(kGradesList, row++, QString::fromUtf8(sample.name) + QLatin1Char('\t') +
                                             QString::fromUtf8(sample.options));
}

void HandleGradesWindowControl(const tk::Event& event) {
    switch (event.control) {
    case kGradesList:
        if (event.subtype == tk::kSubDoubleClick) EditGrade();
        else if (event.subtype == tk::kSubClick) RecolourRows(kGradesList);
        else if (event.subtype == tk::kSubRightClick) ShowGradesPopup();
        break;
    case kGradesHelpButton: OpenHelpTopic(QString()); break;
    case kGradesRefreshButton:
        RefreshFromService(QStringLiteral("Downloading latest grades"));
        // Refilled after the download, from the model; edits not yet sent by Ok are overwritten.
        FillGradesList();
        break;
    case kGradesEditButton: EditGrade(); break;
    case kGradesOkButton: SaveGrades(); break;
    case kGradesCancelButton: CloseTableWindow(kGradesWindow); break;
    default: break;
    }
}

void OpenActionsWindow(int owner) {
    const FramedWindow frame{kActionsWindow, kWidth, kHeight, FramedKind::Settings, kActionsIcon,
                             QStringLiteral("Actions"), FramedUse::Exclusive};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created:
        BuildStrip(kActionsWindow,
                   {{kActionsHelpButton, "Help"},
                    {kActionsRefreshButton, "Refresh"},
                    {kActionsEditButton, "Edit"},
                    {kActionsDefaultsButton, "Defaults"}},
                   kActionsOkButton, kActionsCancelButton);
        AddFramedList(kActionsList, kActionsWindow, kListHeight, {QStringLiteral("Name")}, {900}, false, true);
        // One column only, so the empty rows need no tab.
        for (int row = 0; row < kAiActionSlots; ++row) AddListRow(kActionsList, row, QString());
        break;
    }
    FillActionsList();
    ShowFramedWindow(kActionsWindow);
}

void FillActionsList() {
    if (!tk::ControlExists(kActionsList)) return;
    const auto& actions = vocabularyState.aiActions;
    // Bounded by rows and slots alike, as in SaveActions, so that row and slot stay paired.
    const int rows = std::min(tk::ItemCount(kActionsList), int(actions.size()));
    for (int row = 0; row < rows; ++row) {
        tk::SetItemText(kActionsList, row, actions[size_t(row)].prompt);
        SetTicked(kActionsList, row, actions[size_t(row)].enabled != 0);
        ColourRow(kActionsList, row);
    }
}

void HandleActionsWindowControl(const tk::Event& event) {
    switch (event.control) {
    case kActionsList:
        // A double click edits, a single click only brings the colours into line with the ticks.
        if (event.subtype == tk::kSubDoubleClick) EditAction();
        else if (event.subtype == tk::kSubClick) RecolourRows(kActionsList);
        break;
    case kActionsHelpButton: OpenHelpTopic(QStringLiteral("AI_Actions")); break;
    case kActionsRefreshButton:
        RefreshFromService(QStringLiteral("Downloading latest AI actions"));
        FillActionsList();
        break;
    case kActionsEditButton: EditAction(); break;
    case kActionsDefaultsButton: WriteDefaultActions(); break;
    case kActionsOkButton: SaveActions(); break;
    case kActionsCancelButton: CloseTableWindow(kActionsWindow); break;
    default: break;
    }
}

}  // namespace qm
