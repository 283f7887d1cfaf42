/*
 * Builds the referral window, moves its six details between the fields and referralState, and
 * lists the referral rows. Data comes in through DownloadReferrals and reaches the controls only
 * through ShowReferralTexts, which runs after each download and after each successful update.
 * Update goes the other way, from the fields into referralState and on to UploadReferral. The
 * fields are matched to the members of referralState by position in parallel arrays, so a detail
 * added to one array has to be added to all of them at the same place.
 */
#include "admin/referral_window.h"

#include "core/clock.h"
#include "core/credentials.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "net/known_accounts.h"
#include "net/server_request.h"
#include "sync/referrals.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/window_frame.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

// Wide enough for the offer on one line and every column, dates whole, in view.
constexpr int kReferralWidth = 1040;
// The list ends at y 205 + 286 = 491, so a taller list or one more row of fields above it needs
// this raised too.
constexpr int kReferralHeight = 524;
constexpr quint32 kLinkColour = 0x0000A0;

// The values arrays in UpdateReferralDetails and ShowReferralTexts follow this order index by
// index. Reordering this one alone would, for instance, store the sort code as the account number.
constexpr int kDetailFields[] = {kReferrerNameField, kReferrerEmailField, kReferralCodeField,
                                 kPayeeNameField,    kPayeeSortField,     kPayeeNumberField};

// Right aligned, so that each caption ends close to its field whatever its length: x 4 and width
// 90 end at 94, and the field starts at 98.
void AddReferralCaption(int x, int y, int w, const char* text) {
    tk::AddCaption(tk::Place{kReferralWindow, x, y, w, 25}, QString::fromLatin1(text), tk::kAlignRight);
}

// Creates the controls without any data. It must run once per window, and before
// ShowReferralTexts, which fills what is made here.
void BuildReferralWindow() {
    const int w = kReferralWindow;
    CreateIconButton(kReferralHelpButton, StripButtonPlace(w, 0), QStringLiteral("Help"));
    CreateIconButton(kReferralRefreshButton, StripButtonPlace(w, 1), QStringLiteral("Refresh"));
    // Takes its window and x from the third place of the button strip, then gets a y and size of
    // its own because the text is wider than a button.
    tk::Place link = StripButtonPlace(w, 2);
    link.y = 9;
    link.w = 278;
    link.h = 23;
    tk::AddHyperlink(kReferTeachersLink, link, QStringLiteral("Refer to individual teachers?"));
    tk::SetTextColour(kReferTeachersLink, kLinkColour);
    tk::ShowControl(kReferTeachersLink, false);
    CreateIconButton(kReferralUpdateButton, StripEndButtonPlace(w, 1), QStringLiteral("Update"));
    CreateIconButton(kReferralExitButton, StripEndButtonPlace(w, 0), QStringLiteral("Exit"));

    // 1040 - 8 = 1032, a margin of 4 on each side for controls placed at x 4.
    const int inside = kReferralWidth - 8;
    // Both offer lines start with a placeholder that ShowReferralTexts replaces before
    // OpenReferralWindow shows the window.
    tk::AddLabel(kReferralOfferLine, tk::Place{w, 4, 64, inside, 25}, QStringLiteral("Information"), tk::kAlignCentre);
    tk::AddLabel(kReferralOfferLine + 1, tk::Place{w, 4, 89, inside, 25}, QStringLiteral("Information"),
                 tk::kAlignCentre);
    AddReferralCaption(4, 122, 90, "Your name:");
    tk::AddTextField(kReferrerNameField, tk::Place{w, 98, 118, 240, 25}, QString());
    AddReferralCaption(342, 122, 70, "E-Mail:");
    tk::AddTextField(kReferrerEmailField, tk::Place{w, 416, 118, 380, 25}, QString());
    AddReferralCaption(4, 151, 90, "Code:");
    tk::AddTextField(kReferralCodeField, tk::Place{w, 98, 147, 240, 25}, QString(), tk::kReadOnly);
    AddReferralCaption(4, 180, 90, "Pay to:");
    tk::AddTextField(kPayeeNameField, tk::Place{w, 98, 176, 240, 25}, QString());
    AddReferralCaption(342, 180, 70, "Sort:");
    tk::AddTextField(kPayeeSortField, tk::Place{w, 416, 176, 100, 25}, QString());
    AddReferralCaption(520, 180, 80, "A/C no:");
    tk::AddTextField(kPayeeNumberField, tk::Place{w, 604, 176, 130, 25}, QString());

    // The widths add up to 1010 of the 1032 inside, so the eight columns fit without scrolling
    // sideways. The cells of each row have to come in this column order.
    tk::AddMultiList(kReferralList, tk::Place{w, 4, 205, inside, 286},
                     {QStringLiteral("State"), QStringLiteral("Rate"), QStringLiteral("Paid"),
                      QStringLiteral("A/C name"), QStringLiteral("A/C sort"), QStringLiteral("A/C number"),
                      QStringLiteral("Paid on"), QStringLiteral("Created")},
                     {190, 60, 60, 120, 90, 110, 190, 190});
    tk::SetTooltip(kReferralList, QStringLiteral("Click 'Refresh' to see more accurate data."));
    UseAlternatingRows(kReferralList);
}


// Copies the trimmed fields into referralState first, because the upload sends that state. When
// the upload fails, the typed values stay in both places and Update can be pressed again.
void UpdateReferralDetails() {
    ReferralState& s = referralState;
    QString* values[] = {&s.referrerName,     &s.referrerEmail,  &s.referralCode,
                         &s.payeeAccountName, &s.payeeSortCode, &s.payeeAccountNumber};
    for (size_t i = 0; i < std::size(kDetailFields); ++i) *values[i] = tk::GetText(kDetailFields[i]).trimmed();
    const RequestResult written = UploadReferral(signedIn.credentials, s, 0);
    if (!written) {
        ShowErrorTextMessage(QStringLiteral("Unable to update your details."), written);
        return;
    }
    ShowReferralTexts(signedIn.credentials.user);
    ShowInfoMessage(QStringLiteral("Your details have been updated."));
}

}  // namespace

// The list is the last control BuildReferralWindow creates, so its existence shows that the fields
// and offer lines exist too.
void ShowReferralTexts(const QString& userName) {
    if (!tk::ControlExists(kReferralList)) return;
    // Entries 0 and 1 are read without a check, so ReferralOfferLines has to give at least two
    // lines.
    const QStringList offer = ReferralOfferLines(programIdentity.secondEditionFlag != 0);
    tk::SetText(kReferralOfferLine, offer[0]);
    tk::SetText(kReferralOfferLine + 1, offer[1]);
    ReferralState& s = referralState;
    // Kept in referralState and not just shown, so the name counts as the referrer's from here on.
    if (s.referrerName.isEmpty()) s.referrerName = GetUserFullNameByLogin(userName, QString());
    const QString values[] = {s.referrerName,     s.referrerEmail, s.referralCode,
                              s.payeeAccountName, s.payeeSortCode, s.payeeAccountNumber};
    for (size_t i = 0; i < std::size(kDetailFields); ++i) tk::SetText(kDetailFields[i], values[i]);

    tk::ClearItems(kReferralList);
    const bool dark = firstValues.darkMode != 0;
    const QList<ReferralRow> rows = ReferralRows(s, NowSeconds());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // 0, the list's own colour, for the states still in progress.
        tk::AddColouredItem(kReferralList, rows[i].cells.join(QLatin1Char('\t')), i,
                            ReferralToneColour(rows[i].tone, dark));
    }
}

// A refused opening changes nothing. A first opening builds the controls and downloads before the
// texts are written, so it shows fresh data at once; a later one shows what referralState already
// holds.
void OpenReferralWindow(const Credentials& credentials, int owner) {
    const FramedWindow frame{kReferralWindow, kReferralWidth, kReferralHeight, FramedKind::Settings, kReferralIcon,
                             QStringLiteral("Commission based referral")};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created:
        BuildReferralWindow();
        DownloadReferrals(credentials, 0);
        break;
    }
    ShowReferralTexts(credentials.user);
    // The owner is read from the window's data because `owner` may be 0, meaning the last one.
    SetWindowDisabled(int(tk::WindowData(kReferralWindow)), 1);
    ShowFramedWindow(kReferralWindow);
}

void HandleReferralControl(const tk::Event& event) {
    switch (event.control) {
    case kReferralHelpButton: OpenHelpTopic(QString()); break;
    // The fields are filled again from referralState after the download, so typing not yet sent
    // with Update is replaced.
    case kReferralRefreshButton:
        DownloadReferrals(signedIn.credentials, 0);
        ShowReferralTexts(signedIn.credentials.user);
        break;
    case kReferralUpdateButton: UpdateReferralDetails(); break;
    case kReferralExitButton: HideDialogWindow(kReferralWindow); break;
    default: break;
    }
}

}  // namespace qm
