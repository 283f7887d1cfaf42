/*
 * Shows a text stored on one line as several lines in a window of its own and gives back the
 * edited or the untouched text. RunEditTextFieldDialog blocks its caller: it builds the window if
 * there is none, fills it, then hands each event to Serve until that answers Ok or Cancel. The
 * window is hidden at the end, not destroyed, so a later call can use it again and has to refill
 * it. The custom surface editor is disabled from before the loop until after it.
 */
#include "layout/text_field_dialog.h"

#include "model/session_state.h"
#include "net/help_pages.h"
#include "toolkit/control_actions.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/main_window_layout.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

#include <algorithm>

namespace qm {

namespace {

constexpr int kTextFieldWidth = 756;
constexpr int kTextFieldHeight = 292;
// The buttons and the editor sit under the header strip, which shows the title.
constexpr int kTextFieldButtonsY = kHeaderHeight + 4;
// The buttons end at kHeaderHeight + 29 (4 + 25), which leaves a gap of 4 above the editor.
constexpr int kTextFieldTop = kHeaderHeight + 33;
constexpr int kTextFieldLess = kTextFieldTop + 8;  // the editor's height is the window's less this
// The loop sleeps in the toolkit's wait between events.
constexpr int kTextFieldWaitMs = 5;

void PlaceTextFieldControls() {
    const int w = tk::InnerWidth(kEditTextFieldWindow);
    const int h = tk::InnerHeight(kEditTextFieldWindow);
    // The sizes stop at 0, as a window smaller than the margins would make them negative.
    tk::MoveControl(kEditTextFieldEditor, 4, kTextFieldTop, std::max(w - 8, 0), std::max(h - kTextFieldLess, 0));
    // Each button takes 94, its width of 90 and a gap of 4: at the first width of 756 Cancel sits
    // at 662 and Ok at 568. Help stays at the left edge and needs no move.
    tk::MoveControl(kEditTextFieldCancelButton, w - 94, kTextFieldButtonsY, tk::kLeaveUnchanged, tk::kLeaveUnchanged);
    tk::MoveControl(kEditTextFieldOkButton, w - 188, kTextFieldButtonsY, tk::kLeaveUnchanged, tk::kLeaveUnchanged);
}

void BuildTextFieldDialog(const QString& title, qint32 icon) {
    const int w = kEditTextFieldWindow;
    const int owner = tk::WindowExists(kCustomSurfaceEditorWindow) ? kCustomSurfaceEditorWindow : -1;
    tk::OpenWindow(w, kTextFieldWidth, kTextFieldHeight, programIdentity.programTitle,
                   tk::kWindowTitleOnly | tk::kWindowResizable | tk::kWindowCentredOnOwner, owner);
    SetThemedWindowBackground(w);
    SetAndDrawWindowHeader(w, icon, title);
    CreateIconButton(kEditTextFieldHelpButton, tk::Place{w, 4, kTextFieldButtonsY, 90, 25}, QStringLiteral("Help"));
    CreateIconButton(kEditTextFieldOkButton, tk::Place{w, kTextFieldWidth - 188, kTextFieldButtonsY, 90, 25},
                     QStringLiteral("Ok"));
    CreateIconButton(kEditTextFieldCancelButton, tk::Place{w, kTextFieldWidth - 94, kTextFieldButtonsY, 90, 25},
                     QStringLiteral("Cancel"));
    tk::AddTextEditor(kEditTextFieldEditor,
                      tk::Place{w, 4, kTextFieldTop, kTextFieldWidth - 8, kTextFieldHeight - kTextFieldLess},
                      QString());
}

void RedrawHeaderOf(int window) {
    // The range is tested first because the window number indexes the header table; a window whose
    // icon is 0 is not redrawn.
    if (window >= 0 && window <= kLastProgramWindow && windowHeaderTable.windowHeaders[size_t(window)].icon != 0)
        DrawWindowHeader(window);
}

enum class Ending { Running, Ok, Cancel };

Ending Serve(const tk::Event& event) {
    switch (event.kind) {
    case tk::kEventClose:
        // Closing the main window ends the loop as well, so the caller gets control back with its
        // text unchanged.
        return event.window == kMainWindow || event.window == kEditTextFieldWindow ? Ending::Cancel : Ending::Running;
    case tk::kEventSize:
        if (event.window == kMainWindow) {
            ArrangeMainWindow();
            RedrawHeaderOf(kMainWindow);
        } else if (event.window == kEditTextFieldWindow) {
            PlaceTextFieldControls();
            RedrawHeaderOf(kEditTextFieldWindow);
        }
        return Ending::Running;
    case tk::kEventControl:
        // Only a click answers: a focus leaving Ok or Help is none.
        if (!tk::IsControlAction(event)) return Ending::Running;
        switch (event.control) {
        case kEditTextFieldOkButton: return Ending::Ok;
        case kEditTextFieldCancelButton: return Ending::Cancel;
        case kEditTextFieldHelpButton: OpenHelpTopic(QString()); break;
        default: break;
        }
        return Ending::Running;
    default: return Ending::Running;
    }
}

}  // namespace

QString TextFieldLines(const QString& stored) { return QString(stored).replace(QLatin1Char('|'), QLatin1Char('\n')); }

QString StoredTextField(const QString& lines) {
    QString stored = lines;
    // The pair has to go first: if the single characters were replaced before it, "a\r\nb" would
    // become "a||b", two breaks for one.
    stored.replace(QLatin1String("\r\n"), QLatin1String("|"));
    stored.replace(QLatin1Char('\r'), QLatin1Char('|'));
    stored.replace(QLatin1Char('\n'), QLatin1Char('|'));
    return stored;
}

QString RunEditTextFieldDialog(const QString& text, const QString& title, qint32 icon) {
    // Stays the answer unless Ok ends the loop.
    QString result = text;
    if (!tk::WindowExists(kEditTextFieldWindow)) BuildTextFieldDialog(title, icon);
    // A window kept from an earlier call still has that call's header and text, so both are set on
    // every call.
    SetAndDrawWindowHeader(kEditTextFieldWindow, icon, title);
    tk::SetText(kEditTextFieldEditor, TextFieldLines(text));

    SetWindowDisabled(kCustomSurfaceEditorWindow, 1);
    tk::ShowWindow(kEditTextFieldWindow);
    tk::ActivateWindow(kEditTextFieldWindow);
    tk::SetFocus(kEditTextFieldEditor);

    Ending ending = Ending::Running;
    while (ending == Ending::Running) ending = Serve(tk::WaitEvent(kTextFieldWaitMs));
    if (ending == Ending::Ok) result = StoredTextField(tk::GetText(kEditTextFieldEditor));

    SetWindowDisabled(kCustomSurfaceEditorWindow, 0);
    tk::HideWindow(kEditTextFieldWindow);
    return result;
}

}  // namespace qm
