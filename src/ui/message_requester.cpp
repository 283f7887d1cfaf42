/*
 * Shows a message in window 0 and runs an event loop until it has an answer. ShowMessageRequester
 * prepares the text, builds the window at first need, then takes one RequesterCall through
 * Present, WaitForAnswer and MessageClose. The call lives on the stack of its ShowMessageRequester
 * while requesterState.shown points to it, so a nested request can find it and finish it first.
 * Event handlers only set call.answer, and a value of zero or more ends the loop. Which buttons
 * are offered is kept in their control data, which the layout, the focus and the keys all read.
 * While no owner is chosen, ShowSystemMessage takes over.
 */
#include "ui/message_requester.h"

#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/theme.h"
#include "toolkit/controls.h"
#include "toolkit/canvas.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "toolkit/requesters.h"
#include "toolkit/shortcuts.h"
#include "toolkit/system_alert.h"
#include "toolkit/timers.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/message_markup.h"
#include "ui/terminology.h"
#include "ui/timer_dispatch.h"
#include "ui/tutorial.h"
#include "ui/ui_state.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace qm {

namespace {

// The range holds Ok, Yes, No and Cancel but not Help (869) or the check box (880). Ids in it
// without a control are skipped by SetRequesterButton.
constexpr int kFirstAnswerButton = 870;
constexpr int kLastAnswerButton = 879;
// Clicks on these four ids are served by TutorialControl while a message waits, because
// HandleEvent does not ask which window a click came from.
constexpr int kTutorialPlay = 145;
constexpr int kTutorialPrevious = 146;
constexpr int kTutorialNext = 147;
constexpr int kTutorialStop = 148;
constexpr int kTipTimerInterval = 2000;

constexpr int kTextTop = 8;
constexpr int kTextLeft = 4;
constexpr int kTextRight = 748;
constexpr int kMinMessageHeight = 50;
constexpr int kMaxVisibleHeight = 570;
constexpr int kRowGap = 4;
constexpr int kRowHeight = 29;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
// 662 + 90 = 752, which leaves 4 free at the right of the 756 wide window. The step of 94 is a
// button and a gap of 4.
constexpr int kRightmostButtonX = 662;
constexpr int kButtonStep = 94;
// Our scroll bars take room, unlike overlay ones: a message that scrolls is
// wrapped this much narrower so no word hides under the bar.
constexpr int kScrollBarAllowance = 20;
// The scroll area's own frame, both sides: the message fits without a
// horizontal bar.
constexpr int kScrollFrameAllowance = 4;

// The holder is a control that contains the new one, as the scroll area does for the canvas; -1
// places it straight in window 0.
tk::Place At(int x, int y, int w, int h, int holder = -1) { return tk::Place{kRequesterWindow, x, y, w, h, holder}; }

struct StyleHeader {
    const char* title;
    qint32 icon;
};

// Only the bits under 0x70 choose the kind, so button bits in the same style do not matter. A
// style with none of the three kinds counts as information.
StyleHeader HeaderForStyle(int style) {
    switch (style & 0x70) {
    case kMessageError: return {"Error", IconCode(kCommentImage, kOverlayError)};
    case kMessageQuestion: return {"Question", IconCode(kCommentImage, kOverlayQuestion)};
    case kMessageWarning: return {"Warning", IconCode(kCommentImage, kOverlayWarning)};
    default: return {"Information", IconCode(kCommentImage, kOverlayInformation)};
    }
}

// ---- before an owner is chosen ----

int ShowSystemMessage(const QString& text, int style) {
    QString title = programIdentity.programTitle;
    QString message = text;
    // The plain box has no check box to offer, so the mark is only taken off.
    if (message.startsWith(QLatin1Char('*'))) message.remove(0, 1);
    const QStringList fields = message.split(QChar(kHeadlineSeparator));
    // One separator gives a headline and a message; two give a headline and two parts joined with
    // a blank line between them. Otherwise the text stays whole under the program's title.
    if (fields.size() == 2) {
        title = fields[0];
        message = fields[1];
    } else if (fields.size() == 3) {
        title = fields[0];
        message = fields[1] + QStringLiteral("\r\r") + fields[2];
    }
    int answer = kAnswerOk;
    const int buttons = style & 3;
    // A systemBox that is set replaces the platform's box; it gets the full style, and its answer
    // is returned as it is.
    if (requesterState.systemBox) {
        answer = requesterState.systemBox(title, message, style);
    } else if (buttons == tk::kAlertYesNo || buttons == tk::kAlertYesNoCancel) {
        // Message texts break lines with CR; the alert is given LF instead.
        QString shown = message;
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        answer = tk::Alert(title, shown, buttons | ((style & kMessageNoByDefault) ? tk::kAlertNoByDefault : 0));
    } else {
        tk::ShowSystemAlert(title, message);
    }
    if (tk::WindowExists(kLoginWindow)) tk::ActivateWindow(kLoginWindow);
    return answer;
}

// ---- one call on screen ----

void SetHeader(RequesterCall& call, const QString& text, int style, qint32 headerIcon) {
    const StyleHeader byStyle = HeaderForStyle(style);
    QString title = QString::fromLatin1(byStyle.title);
    qint32 icon = byStyle.icon;
    const qsizetype escapes = text.count(QChar(kHeadlineSeparator));
    // The whole text is the body until a separator is found: "Sure?", ESC, "Delete it?" gives the
    // title "Sure?" and the body "Delete it?".
    call.body = text;
    if (escapes == 1 || escapes == 2) {
        const QStringList fields = text.split(QChar(kHeadlineSeparator));
        title = fields[0];
        call.body = fields[1];
    }
    // The caller's icon replaces the style's only if its image exists, so an unknown code still
    // leaves a fitting icon.
    if (headerIcon != 0 && tk::ImageExists(IconImage(headerIcon))) icon = headerIcon;
    SetAndDrawWindowHeader(kRequesterWindow, icon, title);
}

// Remembers the active window and each window it disables, so that MessageClose releases just
// those and no window opened later. The clue and tutorial windows stay usable, and counting from 1
// leaves out window 0 itself.
void HoldOtherWindows(RequesterCall& call) {
    call.activeWindow = tk::ActiveWindow();
    for (int w = 1; w <= kLastProgramWindow; ++w) {
        if (w == kClueWindow || w == kTutorialWindow || !tk::WindowExists(w)) continue;
        HoldWindowDisabled(w);
        call.heldWindows.append(w);
    }
}

// The message stands over the window it interrupts, so that it stays above
// that window and hands the keyboard back to it when answered.
void StandOver(int window) {
    // The chosen owner is the fallback and may have closed since; -1 then leaves window 0 without
    // a parent.
    const int built = requesterState.owner;
    int owner = built > 0 && tk::WindowExists(built) ? built : -1;
    if (window > 0 && window != kRequesterWindow && tk::WindowVisible(window)) owner = window;
    tk::SetParentWindow(kRequesterWindow, owner);
}

// Whether the shown requester is a form with entry fields.
bool showingForm = false;

// Position and e-mail occupy the same place, so at most one of them is shown. This also sets
// showingForm, which EscapeAnswer reads.
void ShowFields(int fieldsMode) {
    const bool name = fieldsMode == kNameAndPosition || fieldsMode == kNameAndEmail;
    showingForm = name;
    tk::ShowControl(kRequesterNameCaption, name);
    tk::ShowControl(kRequesterName, name);
    tk::ShowControl(kRequesterPositionCaption, fieldsMode == kNameAndPosition);
    tk::ShowControl(kRequesterPosition, fieldsMode == kNameAndPosition);
    tk::ShowControl(kRequesterEmailCaption, fieldsMode == kNameAndEmail);
    tk::ShowControl(kRequesterEmail, fieldsMode == kNameAndEmail);
}

void OfferButtons(int style) {
    // Help is withdrawn too, so that it does not linger from an earlier message.
    SetRequesterButton(kRequesterHelp, 0);
    for (int c = kFirstAnswerButton; c <= kLastAnswerButton; ++c) SetRequesterButton(c, 0);
    if (style & kMessageHelp) SetRequesterButton(kRequesterHelp, 1);
    const int buttons = style & 3;
    if (buttons == kMessageYesNo || buttons == kMessageYesNoCancel) {
        SetRequesterButton(kRequesterYes, 1);
        SetRequesterButton(kRequesterNo, 1);
    }
    if (buttons == kMessageYesNoCancel) SetRequesterButton(kRequesterCancel, 1);
    // Ok is the fallback when no other answer is offered, so that a message can be answered by a
    // button. Help lies outside the range and does not count: a style with Help alone still gets
    // Ok.
    bool any = false;
    for (int c = kFirstAnswerButton; c <= kLastAnswerButton; ++c) any = any || RequesterButtonOffered(c);
    if (!any) SetRequesterButton(kRequesterOk, 1);
}

// Runs the markup with draw 0 on a scratch output, so nothing appears. Text 60 high gives 8 + 60 +
// 8 = 76; an empty body, or no scratch output, gives the minimum of 50.
int MeasureMessage(const QString& body, int right) {
    int y = kTextTop;
    if (tk::StartDrawingScratch()) {
        if (!body.isEmpty()) y += DrawMessageMarkup(kTextTop, kTextLeft, right, body, 0);
        tk::StopDrawing();
    }
    return std::max(y + 8, kMinMessageHeight);
}

// Needs call.body, call.offersCheckBox and the button marks to be set already. It leaves wrapRight
// in the call, and PaintMessage must wrap at the same place or the text would not match the
// measured height.
void LayOut(RequesterCall& call) {
    call.wrapRight = kTextRight;
    int height = MeasureMessage(call.body, call.wrapRight);
    int innerWidth = kRequesterWidth - kScrollFrameAllowance;
    // A message 600 high exceeds 570, so it is wrapped again at 748 - 20 = 728 in an inner width
    // of 756 - 4 - 20 = 732. The new height sizes the canvas, while the visible part stays at 570
    // + 8 = 578.
    if (height > kMaxVisibleHeight) {
        call.wrapRight = kTextRight - kScrollBarAllowance;
        innerWidth -= kScrollBarAllowance;
        height = MeasureMessage(call.body, call.wrapRight);
    }
    tk::SetInnerSizeIfChanged(kRequesterScrollArea, innerWidth, height);
    tk::MoveControl(kRequesterCanvas, 0, 0, innerWidth, height);
    const int visible = std::clamp(height, kMinMessageHeight, kMaxVisibleHeight) + 8;
    tk::MoveControl(kRequesterScrollArea, 0, kHeaderHeight, kRequesterWidth, visible);
    tk::SetState(kRequesterScrollArea, 0);

    // From here y is the top of the next free row. At the minimum height it starts at
    // kHeaderHeight + 58 + 4, and a check box pushes the button row 29 further down.
    int y = kHeaderHeight + visible + kRowGap;
    if (call.offersCheckBox) {
        tk::FreeControl(kRequesterCheckBox);
        tk::AddCheckBox(kRequesterCheckBox, At(4, y, 748, kButtonHeight), QStringLiteral("Don't show me this again."));
        y += kRowHeight;
    }
    // Buttons are placed from the right and withdrawn ones leave no gap. With all of Yes, No and
    // Cancel offered, Cancel gets x 662, No 568 and Yes 474.
    int x = kRightmostButtonX;
    for (int c : {kRequesterCancel, kRequesterOk, kRequesterNo, kRequesterYes}) {
        if (!RequesterButtonOffered(c)) continue;
        tk::MoveControl(c, x, y, kButtonWidth, kButtonHeight);
        x -= kButtonStep;
    }
    // Only y changes; x stays as built. Captions sit 4 lower than the fields beside them, and
    // hidden controls are moved along too.
    for (int c : {kRequesterNameCaption, kRequesterPositionCaption, kRequesterEmailCaption})
        tk::MoveControl(c, tk::kLeaveUnchanged, y + 4, tk::kLeaveUnchanged, tk::kLeaveUnchanged);
    for (int c : {kRequesterName, kRequesterPosition, kRequesterEmail, kRequesterHelp})
        tk::MoveControl(c, tk::kLeaveUnchanged, y, tk::kLeaveUnchanged, tk::kLeaveUnchanged);
    tk::SetInnerHeight(kRequesterWindow, y + kRowHeight);
}

// Sizes given while the window was hidden leave the scroll bars as they were
// for the previous message; one resize while shown settles them.
void RefreshScrollBars() {
    const int w = tk::ControlWidth(kRequesterScrollArea);
    const int h = tk::ControlHeight(kRequesterScrollArea);
    tk::MoveControl(kRequesterScrollArea, tk::kLeaveUnchanged, tk::kLeaveUnchanged, w, h + 1);
    tk::MoveControl(kRequesterScrollArea, tk::kLeaveUnchanged, tk::kLeaveUnchanged, w, h);
}

// Must follow LayOut, which sets the canvas size and wrapRight.
void PaintMessage(const RequesterCall& call) {
    if (!tk::StartDrawingCanvas(kRequesterCanvas)) return;
    const int w = tk::ControlWidth(kRequesterCanvas);
    const int h = tk::ControlHeight(kRequesterCanvas);
    // The second fill is one pixel smaller on every side, so the first remains as a border.
    tk::FillBox(0, 0, w, h, 0x404040);
    tk::FillBox(1, 1, w - 2, h - 2, Themed(ThemeColour::Background));
    DrawMessageMarkup(kTextTop, kTextLeft, call.wrapRight, call.body, 1);
    tk::StopDrawing();
}

// The order matters: the "*" must be gone before SetHeader splits the text, HoldOtherWindows finds
// the active window that StandOver needs, and the buttons must be marked before LayOut places
// them. The window is shown only after it has been laid out and painted.
void Present(RequesterCall& call, const QString& text, int style, qint32 headerIcon, int fieldsMode) {
    QString body = text;
    if (body.startsWith(QLatin1Char('*'))) {
        body.remove(0, 1);
        call.offersCheckBox = true;
    }
    SetHeader(call, body, style, headerIcon);
    HoldOtherWindows(call);
    StandOver(call.activeWindow);
    // Disabling an owner disables the windows it owns too; window 0 must
    // keep taking input over its disabled owner.
    tk::SetWindowEnabled(kRequesterWindow, true);
    ShowFields(fieldsMode);
    OfferButtons(style);
    LayOut(call);
    PaintMessage(call);
    // From here on a nested ShowMessageRequester finds this call and answers it first.
    requesterState.shown = &call;
    tk::SetKeepAbove(kRequesterWindow, true);
    tk::ShowWindow(kRequesterWindow);
    RefreshScrollBars();
    tk::ActivateWindow(kRequesterWindow);
    // No becomes the default only where it is offered; ReturnAnswer uses the same flag when the
    // focus is on no answer button.
    call.noByDefault = (style & kMessageNoByDefault) != 0 && RequesterButtonOffered(kRequesterNo);
    if (RequesterButtonOffered(kRequesterYes)) tk::SetFocus(call.noByDefault ? kRequesterNo : kRequesterYes);
    if (RequesterButtonOffered(kRequesterOk)) tk::SetFocus(kRequesterOk);
    if (requesterState.shownHook)
        requesterState.shownHook(windowHeaderTable.windowHeaders[kRequesterWindow].title, call.body);
}

// Keeps the flag, the Play button's state and the timer in step; setting one of them alone would
// let them drift apart.
void SetPlaying(RequesterCall& call, bool on) {
    call.playing = on;
    tk::SetState(kTutorialPlay, on ? 1 : 0);
    if (on) tk::AddTimer(kMainWindow, kTipTimer, kTipTimerInterval);
    else tk::RemoveTimer(kMainWindow, kTipTimer);
}

void TutorialControl(RequesterCall& call, int control) {
    switch (control) {
    case kTutorialPlay:
        SetPlaying(call, !call.playing);
        // Starting to play moves one step on at once instead of waiting for the timer.
        if (call.playing) ShowTutorialStep(-1, 1);
        break;
    case kTutorialPrevious:
    case kTutorialNext:
        // Stepping by hand stops the playing, so that the timer does not move on from the chosen
        // step. None of these controls sets an answer, so the message stays.
        if (call.playing) SetPlaying(call, false);
        ShowTutorialStep(-1, control == kTutorialNext ? 1 : -1);
        break;
    case kTutorialStop:
        if (call.playing) SetPlaying(call, false);
        EndTutorial();
        break;
    default: break;
    }
}

// Return answers with the answer button that has the focus, else Ok, or the
// question's default.
int ReturnAnswer(const RequesterCall& call) {
    const int focused = tk::FocusedControl(kRequesterWindow);
    // The focus may be on an entry field or on nothing; such ids fall through to the default
    // below.
    if (RequesterButtonOffered(focused)) {
        switch (focused) {
        case kRequesterYes: return kAnswerYes;
        case kRequesterNo: return kAnswerNo;
        case kRequesterOk: return kAnswerOk;
        case kRequesterCancel: return kAnswerCancel;
        case kRequesterHelp: return kAnswerHelp;
        default: break;
        }
    }
    if (RequesterButtonOffered(kRequesterOk)) return kAnswerOk;
    // Reached on a question without Ok whose focus is elsewhere.
    return call.noByDefault ? kAnswerNo : kAnswerYes;
}

// Escape backs out: Cancel where offered, else No, else the only answer,
// except on a form, where Ok would send what the fields hold.
int EscapeAnswer() {
    if (RequesterButtonOffered(kRequesterCancel)) return kAnswerCancel;
    if (RequesterButtonOffered(kRequesterNo)) return kAnswerNo;
    if (showingForm) return kAnswerCancel;
    if (RequesterButtonOffered(kRequesterOk)) return kAnswerOk;
    return kAnswerCancel;
}

void HandleEvent(RequesterCall& call, const tk::Event& e) {
    switch (e.kind) {
    // Closing gives Cancel even where that button is not offered, unlike Escape, which gives No on
    // a plain Yes/No question.
    case tk::kEventClose: call.answer = kAnswerCancel; break;
    case tk::kEventControl:
        if (e.subtype != tk::kSubClick) break;
        switch (e.control) {
        case kRequesterHelp: call.answer = kAnswerHelp; break;
        case kRequesterYes: call.answer = kAnswerYes; break;
        case kRequesterNo: call.answer = kAnswerNo; break;
        case kRequesterOk: call.answer = kAnswerOk; break;
        case kRequesterCancel: call.answer = kAnswerCancel; break;
        default: TutorialControl(call, e.control); break;
        }
        break;
    case tk::kEventMenu:
        // The same menu numbers from another window must not answer this message.
        if (e.window != kRequesterWindow) break;
        if (e.menu == kRequesterReturnMenu) {
            call.answer = ReturnAnswer(call);
        } else if (e.menu == kRequesterEscapeMenu) {
            call.answer = EscapeAnswer();
        }
        break;
    case tk::kEventMove:
    case tk::kEventRestore: tk::ActivateWindow(kRequesterWindow); break;
    // Timer work may itself ask for a message, which re-enters ShowMessageRequester from inside
    // this loop.
    case tk::kEventTimer: OnTimer(e.timer); break;
    default: break;
    }
}

// Serves window 0 until `call` has its answer. A message asked for meanwhile
// (from a timer's work) answers this one first, so the loop may find the
// answer set when OnTimer returns.
void WaitForAnswer(RequesterCall& call) {
    // Lives as long as the loop. An event that keep() claims does not reach HandleEvent and so
    // cannot answer the message.
    tk::KeysSetAside typedBefore(kRequesterWindow);
    while (call.answer < 0) {
        const tk::Event event = tk::WaitEvent(-1);
        // An endless wait gives no event only when waiting is refused (inside
        // a bound callback): answer as if closed rather than spin.
        if (event.kind == tk::kEventNone) call.answer = kAnswerCancel;
        else if (!typedBefore.keep(event)) HandleEvent(call, event);
    }
}

void MessageClose(RequesterCall& call) {
    // A nested request closes the interrupted call, whose own ShowMessageRequester then comes here
    // again. Without this test it would read a check box already freed and activate the earlier
    // window a second time.
    if (call.closed) return;
    call.closed = true;
    tk::SetKeepAbove(kRequesterWindow, false);
    tk::HideWindow(kRequesterWindow);
    if (call.offersCheckBox) {
        // The tick is added to the answer, so a caller whose text starts with "*" must allow for a
        // sum such as kAnswerYes + kAnswerDontShowAgain.
        if (tk::GetState(kRequesterCheckBox) & 1) call.answer += kAnswerDontShowAgain;
        tk::FreeControl(kRequesterCheckBox);
    }
    // The holds go before the earlier window is activated, so that this call no longer keeps it
    // disabled when the keyboard returns to it.
    for (int w : call.heldWindows) ReleaseWindowDisabled(w);
    call.heldWindows.clear();
    if (call.activeWindow >= 0 && tk::WindowExists(call.activeWindow)) tk::ActivateWindow(call.activeWindow);
    if (requesterState.shown == &call) requesterState.shown = nullptr;
}

void AddCaption(int control, int x, const char* caption) {
    tk::AddLabel(control, At(x, 0, kButtonWidth, kButtonHeight), QString::fromLatin1(caption));
}

// Creates all controls but the check box. Heights and y positions here are provisional, since
// LayOut sets them for each message; the x positions of captions, fields and Help are final.
void BuildRequesterWindow(int owner) {
    ResetWindowHeader(kRequesterWindow);
    tk::OpenWindow(kRequesterWindow, kRequesterWidth, kHeaderHeight + 400 + kRowHeight, programIdentity.programTitle,
                   tk::kWindowTitleOnly | tk::kWindowCentred, owner);
    SetThemedWindowBackground(kRequesterWindow);

    tk::AddScrollArea(kRequesterScrollArea, At(0, kHeaderHeight, kRequesterWidth, 400));
    tk::SetInnerSizeIfChanged(kRequesterScrollArea, kRequesterWidth, 400);
    tk::SetScrollStep(kRequesterScrollArea, 30);
    tk::AddCanvas(kRequesterCanvas, At(0, 0, 10, 10, kRequesterScrollArea));

    CreateIconButton(kRequesterHelp, At(4, 0, kButtonWidth, kButtonHeight), QStringLiteral("Help"));
    AddCaption(kRequesterNameCaption, 4, "Full Name");
    tk::AddTextField(kRequesterName, At(98, 0, 184, kButtonHeight), QString());
    AddCaption(kRequesterPositionCaption, 286, "Position");
    tk::AddEditableCombo(kRequesterPosition, At(380, 0, 184, kButtonHeight));
    for (const char* position : {"Head Teacher", "Deputy Head Teacher", "Business Manager", "School Governor",
                                 "School Administrator", "School Bursar", "School Secretary", "ICT Coordinator", "DPO"})
        tk::AddItem(kRequesterPosition, QString::fromLatin1(position));
    tk::SetState(kRequesterPosition, 0);
    AddCaption(kRequesterEmailCaption, 286, "E-Mail");
    tk::AddTextField(kRequesterEmail, At(380, 0, 278, kButtonHeight), QString());
    for (const auto& [control, caption] : {std::pair{kRequesterYes, "Yes"}, std::pair{kRequesterNo, "No"},
                                           std::pair{kRequesterOk, "Ok"}, std::pair{kRequesterCancel, "Cancel"}})
        CreateIconButton(control, At(0, 0, kButtonWidth, kButtonHeight), QString::fromLatin1(caption));

    // Starts with no answer offered; OfferButtons chooses them anew for each message.
    for (int c : {kRequesterHelp, kRequesterOk, kRequesterYes, kRequesterNo, kRequesterCancel}) SetRequesterButton(c, 0);
    ShowFields(kNoFields);
    tk::AddShortcut(kRequesterWindow, 13, kRequesterReturnMenu);
    tk::AddShortcut(kRequesterWindow, tk::kShortcutEscape, kRequesterEscapeMenu);

    WindowHeader& header = windowHeaderTable.windowHeaders[kRequesterWindow];
    // Placeholders that SetHeader replaces before the window is first shown.
    header.title = QStringLiteral("Requester");
    header.icon = IconCode(kCommentImage, kOverlayError);
    header.content = kRequesterScrollArea;
    DrawWindowHeader(kRequesterWindow);
}

}  // namespace

// Mark and visibility change together, and a missing control is ignored, so callers may run
// through a range of ids with gaps.
void SetRequesterButton(int control, int offered) {
    if (!tk::ControlExists(control)) return;
    tk::SetControlData(control, offered != 0 ? 1 : 0);
    tk::ShowControl(control, offered != 0);
}

bool RequesterButtonOffered(int control) { return tk::ControlExists(control) && tk::ControlData(control) != 0; }

// Closing the old window also discards what its fields held. The new one is built by
// EnsureRequesterWindow, so a caller that reads or fills fields must call that first.
void PlaceRequesterWindow(int parent) {
    if (tk::WindowExists(kRequesterWindow)) tk::CloseWindow(kRequesterWindow);
    ResetWindowHeader(kRequesterWindow);
    // The owner as it is now: one that goes later leaves window 0 a window of its own.
    requesterState.owner = parent > 0 && tk::WindowExists(parent) ? parent : -1;
}

bool EnsureRequesterWindow() {
    if (!tk::WindowExists(kRequesterWindow)) {
        const int owner = requesterState.owner;
        if (owner == kNoRequesterOwner) return false;
        // The owner is checked again because it may have closed since it was chosen.
        BuildRequesterWindow(owner > 0 && tk::WindowExists(owner) ? owner : -1);
    }
    // Tests a control and not just the window: if Ok is missing, the message goes to the system
    // box.
    return tk::ControlExists(kRequesterOk);
}

int ShowMessageRequester(const QString& text, int style, qint32 headerIcon, int fieldsMode) {
    QString message = ApplyTerminology(text);
    // CR alone is the new line code of the markup, and the terms are filled in before this so that
    // their line ends are converted too.
    message.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    if (!EnsureRequesterWindow()) return ShowSystemMessage(message, style);

    // One message at a time: one already on screen is answered first.
    if (RequesterCall* shown = requesterState.shown) {
        // The earlier call's frame lies further down this same stack, so the pointer stays valid.
        // After the new message is done, that frame's loop finds its answer set and ends.
        WaitForAnswer(*shown);
        MessageClose(*shown);
    }
    RequesterCall call;
    Present(call, message, style, headerIcon, fieldsMode);
    WaitForAnswer(call);
    MessageClose(call);
    // Read after MessageClose, which may have added kAnswerDontShowAgain.
    return call.answer;
}

}  // namespace qm
