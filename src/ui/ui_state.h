#pragma once

// Global state of the common user-interface helpers. Each group of globals is
// one plain struct with a reset() that tests call; the groups are added by the
// files that own them.

#include <QString>
#include <QHash>
#include <QList>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

namespace qm {

// ---- window state (window_state.cpp) ----
// A window is disabled for two reasons that are kept apart: its own child
// dialog is open (its title is blank then), and message requesters on screen
// hold it. It is enabled again only when neither holds.
struct WindowDisableState {
    QString mainWindowTitle;  // restored when window 7 is enabled
    std::array<bool, 69> disabledByDialog{};
    std::array<int, 69> requesterHolds{};
    void reset() { *this = WindowDisableState(); }
};
inline WindowDisableState windowDisableState;

// ---- timer dispatch (timer_dispatch.cpp) ----
struct TimerDispatch {
    QHash<int, std::function<void()>> work;  // timer number -> one tick of its work
    void reset() { *this = TimerDispatch(); }
};
inline TimerDispatch timerDispatch;

// ---- icons and button faces (icon_buttons.cpp) ----
struct ButtonFaceState {
    int unsupportedSystem = 0;  // 1 after the warning that the system is too old
    void reset() { *this = ButtonFaceState(); }
};
inline ButtonFaceState buttonFaceState;

// ---- message requester (message_requester.cpp) ----
// One ShowMessageRequester call that window 0 shows or has shown.
struct RequesterCall {
    int answer = -1;  // -1 while waiting
    bool closed = false;
    bool offersCheckBox = false;
    bool playing = false;  // the tutorial's Play button, local to the call
    bool noByDefault = false;  // Return answers No unless another answer has the focus
    int activeWindow = -1;
    QList<int> heldWindows;
    QString body;
    int wrapRight = 748;
};
inline constexpr int kNoRequesterOwner = -2;
struct RequesterState {
    RequesterCall* shown = nullptr;  // the call on screen, nullptr when none
    // The window window 0 is built over at its first message: kNoRequesterOwner
    // until start-up chooses one, -1 for none (a window of its own).
    int owner = kNoRequesterOwner;
    // Tests and early start-up: replaces the platform box (title, text, style -> answer).
    std::function<int(const QString&, const QString&, int)> systemBox;
    // Told of every message as window 0 shows it (header title, body).
    std::function<void(const QString&, const QString&)> shownHook;
    void reset() { *this = RequesterState(); }
};
inline RequesterState requesterState;

// ---- setup wizard's copy of the school (text_list_utilities.cpp) ----
struct SetupWizardSchool {
    QString name;
    QString address;
    QString telephone;
    QString website;
    QString email;
    qint32 sessions = 0;
    void reset() { *this = SetupWizardSchool(); }
};
inline SetupWizardSchool setupWizardSchool;

// Every global of this folder back to its start value, hooks emptied
// included: a test starts from here.
void ResetUiState();

}  // namespace qm
