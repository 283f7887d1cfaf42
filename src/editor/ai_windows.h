#pragma once

// The AI Settings window (16), where an administrator enters and tries the
// school's key for the AI service, and the AI Copy window (17), where a
// teacher reworks a selected text and pastes the result back. Both are built
// once, hidden when closed and refilled at each opening. The key field is
// masked; the key is never shown elsewhere. User-interface thread only.

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kAiSettingsHelpButton = 322;
inline constexpr int kAiKeyField = 323;
inline constexpr int kAiFindButton = 324;
inline constexpr int kAiOrganisationField = 325;
inline constexpr int kAiSampleEditor = 326;
inline constexpr int kAiSettingsActionCombo = 327;
inline constexpr int kAiSettingsResultEditor = 328;
inline constexpr int kAiSettingsPerformButton = 329;
inline constexpr int kAiSettingsStatusLine = 332;
inline constexpr int kAiSettingsProgressBar = 333;
inline constexpr int kAiActionsButton = 334;  // the dispatcher opens the Actions window over 16
inline constexpr int kAiUsageButton = 335;
inline constexpr int kAiSettingsOkButton = 336;
inline constexpr int kAiSettingsCancelButton = 337;

inline constexpr int kAiCopyHelpButton = 338;
inline constexpr int kAiCopyOriginalEditor = 339;
inline constexpr int kAiCopyActionCombo = 340;
inline constexpr int kAiCopyResultEditor = 341;
inline constexpr int kAiCopyPerformButton = 342;
inline constexpr int kAiCopyStatusLine = 345;
inline constexpr int kAiCopyProgressBar = 346;
inline constexpr int kAiCopyPasteButton = 347;
inline constexpr int kAiCopyCancelButton = 348;

// The status line's text when a request brings no reply at all.
inline constexpr const char* kNoAiReplyText = "No reply from the AI service.";

// Opens or re-shows window 16 over `owner` (0: the last owner) with the
// stored organisation and key, an empty result and, when blank, the sample.
void OpenAiSettingsWindow(int owner);
// Controls 322 to 337 but the Actions button, which the dispatcher serves.
void HandleAiSettingsControl(const tk::Event& event);

// Opens or re-shows window 17 over `owner` (0: the last owner) with the text
// handed to it (aiCopySourceText) and an empty result.
void OpenAiCopyWindow(int owner);
void HandleAiCopyControl(const tk::Event& event);

// The AI copy command: the settings window for an administrator of a school
// without a key, a "Sorry!" for anyone else, a hint without a selection,
// else window 17 over the main window.
void StartAiCopy();

// The teacher's way to the AI when the school has no key: the settings
// window for the administrator, a "Sorry!" for anyone else. True when there
// is a key.
bool AiKeyOrOffer();

}  // namespace qm
