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

// ---- resource pack (resource_pack.cpp) ----
// Trailer fields of the entry that FindPackEntry or GetPackEntryName found
// last; a search that finds nothing leaves them as they were.
struct PackLastFound {
    qint64 packEntrySize = 0;        // unpacked size
    qint64 packEntryPackedSize = 0;  // 0 = stored as is
    quint32 packEntryCrc = 0;        // CRC-32 of the unpacked content
    void reset() { *this = PackLastFound(); }
};
inline PackLastFound packLastFound;

// ---- progress windows and the event pump (progress_windows.cpp) ----
// The cancel flags are set on the user-interface thread and polled by the
// running operation; the transport's worker reads transferCancelled too.
struct ProgressState {
    std::atomic<int> transferCancelled{0};
    std::atomic<int> printCancelled{0};
    int transferStep = 0;
    int transferSteps = 0;
    int printStep = 0;
    int printSteps = 0;
    int gdprExportRequests = 0;  // bit 1 Help, bit 2 Cancel of the data export window
    void reset() {
        transferCancelled = 0;
        printCancelled = 0;
        transferStep = transferSteps = printStep = printSteps = 0;
        gdprExportRequests = 0;
    }
};
inline ProgressState progressState;

// ---- translation of subject phrases (translation.cpp) ----
struct TranslationState {
    QString translateText;                    // "translate.txt", LF between lines
    QHash<QString, QString> translationMap;   // English phrase -> shown phrase
    int translationSetting = -1;              // setting of the last build; -1 = none yet
    TranslationState() { translationMap.reserve(512); }
    void reset() { *this = TranslationState(); }
};
inline TranslationState translationState;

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
    int activeWindow = -1;
    QList<int> heldWindows;
    QString body;
    int wrapRight = 748;
};
struct RequesterState {
    RequesterCall* shown = nullptr;  // the call on screen, nullptr when none
    // Tests and early start-up: replaces the platform box (title, text, style -> answer).
    std::function<int(const QString&, const QString&, int)> systemBox;
    // Told of every message as window 0 shows it (header title, body).
    std::function<void(const QString&, const QString&)> shownHook;
    // The tutorial controls that stay usable during a message (-1 previous, 1 next).
    std::function<void(int)> tutorialStep;
    std::function<void()> tutorialStop;
    void reset() { *this = RequesterState(); }
};
inline RequesterState requesterState;

// ---- font specs (font_specs.cpp) ----
struct FontSpecHooks {
    // Tests: replace the plain alert and the immediate end of the program.
    std::function<void(const QString&, const QString&)> alert;
    std::function<void()> endProgram;
    void reset() { *this = FontSpecHooks(); }
};
inline FontSpecHooks fontSpecHooks;

// ---- help, support and system links (support_links.cpp) ----
// Each edition's outside addresses: settings whose defaults are placeholders
// under the reserved example.org domain.
struct SupportLinks {
    QString mainHelpSite = QStringLiteral("https://help.example.org/quillmark");
    QString secondHelpSite = QStringLiteral("https://help.example.org/tandaro");
    QString mainSupportAddress = QStringLiteral("support@quillmark.example.org");
    QString secondSupportAddress = QStringLiteral("support@tandaro.example.org");
    QString chatLink = QStringLiteral("https://chat.example.org/support/?text=");
    QString mainMessagingPage = QStringLiteral("https://chat.example.org/quillmark/");
    QString secondMessagingPage = QStringLiteral("https://chat.example.org/tandaro/");
    // Tests: replaces handing a target to the system; false = could not open.
    std::function<bool(const QString&)> open;
    void reset() { *this = SupportLinks(); }
};
inline SupportLinks supportLinks;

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

// ---- archives open for writing, by number (text_list_utilities.cpp) ----
struct ArchiveWriter;  // closes its archive when the last owner lets go
inline constexpr int kArchiveSlots = 4;
struct OpenArchives {
    std::array<std::shared_ptr<ArchiveWriter>, kArchiveSlots> slots{};
    void reset() { *this = OpenArchives(); }
};
inline OpenArchives openArchives;

}  // namespace qm
