#pragma once

// The "Commission based referral" window (40): the referrer's details, which
// the teacher edits and sends with Update, and the list of schools referred.
// Built once, downloading at its first build only; hidden by Exit.

#include <QString>
#include "core/credentials.h"

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kReferralOfferLine = 178;  // and 179
inline constexpr int kReferrerNameField = 180;
inline constexpr int kReferrerEmailField = 181;
inline constexpr int kReferralCodeField = 182;
inline constexpr int kPayeeNameField = 183;
inline constexpr int kPayeeSortField = 184;
inline constexpr int kPayeeNumberField = 185;
inline constexpr int kReferTeachersLink = 186;
inline constexpr int kReferralList = 187;
inline constexpr int kReferralHelpButton = 188;
inline constexpr int kReferralRefreshButton = 189;
inline constexpr int kReferralUpdateButton = 190;
inline constexpr int kReferralExitButton = 191;

// Opens or re-shows window 40 over `owner` (0: the last owner), which it
// disables.
void OpenReferralWindow(const Credentials& credentials, int owner);

// Writes the offer, the details and the rows into the window; an empty
// referrer name becomes the signed-in teacher's full name. Nothing without
// the window.
void ShowReferralTexts(const QString& userName);

// Controls 188 to 191.
void HandleReferralControl(const tk::Event& event);

}  // namespace qm
