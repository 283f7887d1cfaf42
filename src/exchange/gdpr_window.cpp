/*
 * Shows the data-protection entries of the global schoolDetails and sends the request to forget
 * the school. It has no event loop of its own: OpenGdprWindow builds the controls at the first
 * opening and refills the texts at each one, and clicks arrive through HandleGdprWindowControl. A
 * person is kept as one "name|position" text, split when shown and joined again when sent. The
 * request is uploaded first, and only when that succeeds are its date recorded and its fields
 * locked.
 */
#include "exchange/gdpr_window.h"

#include <QDateTime>
#include <QStringList>

#include "core/clock.h"
#include "core/date_masks.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "exchange/gdpr_export_window.h"
#include "model/school_details.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "sync/school_details_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/window_frame.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

// These numbers reach HandleGdprWindowControl as the event's control, so they have to stay
// distinct from each other.
enum GdprControl : int {
    kGdprHelpButton = 349,
    kOfficerDate = 350,
    kOfficerName = 351,
    kOfficerPosition = 352,
    kForgetDate = 353,
    kForgetName = 354,
    kForgetPosition = 355,
    kForgetButton = 356,
    kExportedField = 357,
    kExportButton = 358,
    kExitButton = 359,
};
// The labels carry no number of the program's own.
constexpr int kGdprFirstLabel = 313490;

// The year is taken in UTC, so it does not depend on the computer's time zone. A date of 0 gives
// 1970, which is how an unset date falls below the 2018 limits used here.
int GdprYear(qint64 date) { return QDateTime::fromSecsSinceEpoch(date, Qt::UTC).date().year(); }

// Name and position of a "name|position" text; an absent part is empty.
QString Part(const QString& text, int index) { return text.section(QLatin1Char('|'), index, index); }

// Takes the separator out of what was typed, so the joined text holds exactly one and Part finds
// the position at index 1. For example " Head|Teacher " becomes "HeadTeacher".
QString Joined(const QString& typed) {
    QString text = typed;
    return text.remove(QLatin1Char('|')).trimmed();
}

// Runs only when the window is created. `forgetDone` therefore sets the state of the button and
// the two input fields just once, and a request made later has to lock them itself.
void BuildGdprControls(bool forgetDone) {
    const int w = kGdprWindow;
    CreateIconButton(kGdprHelpButton, StripButtonPlace(w, 0), QStringLiteral("Help"));
    CreateIconButton(kForgetButton, StripButtonPlace(w, 1), QStringLiteral("Forget !"), {.icon = kRemoveIcon});
    CreateIconButton(kExportButton, StripButtonPlace(w, 2), QStringLiteral("Export"), {.icon = kGdprBackupIcon});
    CreateIconButton(kExitButton, StripEndButtonPlace(w, 0), QStringLiteral("Exit"));
    tk::EnableControl(kForgetButton, !forgetDone);

    // The date column is wide enough for a date with its time.
    constexpr int kLabelX = 4, kNameX = 84, kPositionX = 278, kDateX = 472;
    // Labels and fields take their heights from the same three values, so a row moves as a whole;
    // the labels sit 4 lower than the fields beside them.
    constexpr int kRowY[] = {kHeaderHeight + 22, kHeaderHeight + 52, kHeaderHeight + 82};
    // Counts on through the three headings and the three row labels, so they take the six numbers
    // 313490 to 313495.
    int label = kGdprFirstLabel;
    tk::AddLabel(label++, tk::Place{w, kNameX, kHeaderHeight + 2, 190, 18}, QStringLiteral("Name:"));
    tk::AddLabel(label++, tk::Place{w, kPositionX, kHeaderHeight + 2, 190, 18}, QStringLiteral("Position:"));
    tk::AddLabel(label++, tk::Place{w, kDateX, kHeaderHeight + 2, 184, 18}, QStringLiteral("Date:"));
    const char* rows[] = {"Officer:", "Forget:", "Exported:"};
    for (int row = 0; row < 3; ++row)
        tk::AddLabel(label++, tk::Place{w, kLabelX, kRowY[row] + 4, 76, 18}, QString::fromUtf8(rows[row]));

    // Only the name and position of the forget row can ever be typed in, and only while no request
    // has been made.
    const int forgetFlags = forgetDone ? tk::kReadOnly : 0;
    tk::AddTextField(kOfficerName, tk::Place{w, kNameX, kRowY[0], 190, 25}, QString(), tk::kReadOnly);
    tk::AddTextField(kOfficerPosition, tk::Place{w, kPositionX, kRowY[0], 190, 25}, QString(), tk::kReadOnly);
    tk::AddTextField(kOfficerDate, tk::Place{w, kDateX, kRowY[0], 184, 25}, QString(), tk::kReadOnly);
    tk::AddTextField(kForgetName, tk::Place{w, kNameX, kRowY[1], 190, 25}, QString(), forgetFlags);
    tk::AddTextField(kForgetPosition, tk::Place{w, kPositionX, kRowY[1], 190, 25}, QString(), forgetFlags);
    tk::AddTextField(kForgetDate, tk::Place{w, kDateX, kRowY[1], 184, 25}, QString(), tk::kReadOnly);
    tk::AddTextField(kExportedField, tk::Place{w, kNameX, kRowY[2], 560, 25}, QString(), tk::kReadOnly);
}

// Overwrites whatever the fields hold with the stored details, so text typed but not sent is lost
// when the window is opened again.
void FillGdprFields() {
    const SchoolDetails& d = schoolDetails;
    tk::SetText(kOfficerName, Part(d.gdprname, 0));
    tk::SetText(kOfficerPosition, Part(d.gdprname, 1));
    tk::SetText(kForgetName, Part(d.gdprdelname, 0));
    tk::SetText(kForgetPosition, Part(d.gdprdelname, 1));
    const QString none = QStringLiteral("- - -");
    // The year test stands for "has a date": without it, an unset date of 0 would be shown as a
    // time in 1970.
    tk::SetText(kOfficerDate, GdprYear(d.gdprdate) >= 2018 ? FormatRelativeTime(d.gdprdate) : none);
    tk::SetText(kForgetDate, GdprYear(d.gdprdelete) >= 2018 ? FormatRelativeTime(d.gdprdelete) : none);
    tk::SetText(kExportedField, GdprYear(d.gdprbackup) > 2018
                                    ? FormatRelativeTime(d.gdprbackup)
                                    : QStringLiteral("Never (limited to once per 90 days, contact us if you require "
                                                     "this reset early)."));
}

void Forget() {
    if (ConfirmLoss(QStringLiteral("delete all personal school data (no undo)")) == 0) return;
    const QString name = Joined(tk::GetText(kForgetName));
    const QString position = Joined(tk::GetText(kForgetPosition));
    // Tested after trimming and after the separator is removed, so a field holding only spaces or
    // "|" counts as empty. Nothing has been stored or sent at this point.
    if (name.isEmpty() || position.isEmpty()) {
        ShowInfoMessage(QStringLiteral("You must enter your full name and position."));
        return;
    }
    SchoolDetails& d = schoolDetails;
    d.gdprdelname = name + QLatin1Char('|') + position;
    // Read once, so the service, the stored details and the field all get the same moment.
    const qint64 now = NowSeconds();
    const Credentials& c = signedIn.credentials;
    // The officer's date and name go along as they stand, since one call carries both sets of
    // details.
    if (!UploadGdprDetails(c, d.gdprdate, d.gdprname, now, d.gdprdelname, 0)) {
        // The spelling is the service's message as teachers know it.
        ShowInfoMessage(QStringLiteral("Somethng went wrong with the 'forget' request, please try again later."));
        return;
    }
    d.gdprdelete = qint32(now);
    tk::SetText(kForgetDate, FormatDateMask(QStringLiteral("%dd/%mm/%yyyy"), now));
    tk::SetText(kForgetName, name);
    tk::SetText(kForgetPosition, position);
    // Puts the open window into the state BuildGdprControls gives a new one after a request, so a
    // second request cannot be started from it.
    tk::SetReadOnly(kForgetName, true);
    tk::SetReadOnly(kForgetPosition, true);
    tk::EnableControl(kForgetButton, false);
    ShowInfoMessage(QStringLiteral("Your school personal data is now scheduled for deletion."));
}

void ExitGdprWindow() {
    tk::HideWindow(kGdprWindow);
    // The window is only hidden, so its data can still be read. An owner of 0 means there is none
    // to enable, and the number is cleared afterwards.
    const int owner = int(tk::WindowData(kGdprWindow));
    if (owner != 0) SetWindowDisabled(owner, 0);
    tk::SetWindowData(kGdprWindow, 0);
}

}  // namespace

int OpenGdprWindow(int owner) {
    // The warning icon stands for an officer's date before 2018, which includes a date never set.
    const qint32 icon = GdprYear(schoolDetails.gdprdate) < 2018 ? kGdprWarningIcon : kGdprIcon;
    const FramedWindow frame{kGdprWindow,     662, 205, FramedKind::Settings, icon,
                             QStringLiteral("General Data Protection Regulation (GDPR)")};
    if (OpenFramedWindow(frame, owner) == FramedOpening::Created)
        BuildGdprControls(GdprYear(schoolDetails.gdprdelete) >= 2018);
    FillGdprFields();
    ShowFramedWindow(kGdprWindow);
    return 0;
}

void HandleGdprWindowControl(const tk::Event& event) {
    // Everything but a click is dropped, so typing in the name fields triggers nothing here;
    // Forget reads them when its button is pressed.
    if (event.kind != tk::kEventControl || event.subtype != tk::kSubClick) return;
    switch (event.control) {
    case kGdprHelpButton: OpenHelpTopic(QString()); break;
    case kForgetButton: Forget(); break;
    case kExportButton:
        // No administrator test here: the service refuses anyone else.
        OpenGdprDataExportWindow(signedIn.credentials, kMainWindow);
        break;
    case kExitButton: ExitGdprWindow(); break;
    default: break;
    }
}

}  // namespace qm
