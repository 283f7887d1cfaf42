#pragma once

// E-mailing each listed pupil's report to the family as page pictures
// through the school's own SMTP server, watched from the user-interface
// thread, with the status line and recipient rows of the E-Mail Documents
// window (15) and its log. User-interface thread only.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>
#include "core/credentials.h"

namespace qm {

struct OutputPages;

inline constexpr int kEmailDocumentsWindow = 15;
inline constexpr int kEmailHelpButton = 302;
inline constexpr int kEmailServerField = 303;
inline constexpr int kEmailPortField = 304;
inline constexpr int kEmailSecurityCombo = 305;
inline constexpr int kEmailUserField = 306;
inline constexpr int kEmailPasswordField = 307;
inline constexpr int kEmailFromField = 308;
inline constexpr int kEmailSubjectField = 309;
inline constexpr int kEmailBodyField = 310;
inline constexpr int kEmailRecipientList = 311;
inline constexpr int kEmailTestButton = 312;
inline constexpr int kEmailSelectedOption = 313;
inline constexpr int kEmailAllListedOption = 314;
inline constexpr int kEmailQualityBox = 315;
inline constexpr int kEmailImagesOption = 316;
inline constexpr int kEmailPdfOption = 317;
inline constexpr int kEmailSaveLogButton = 318;
inline constexpr int kEmailStartButton = 319;
inline constexpr int kEmailExitButton = 320;  // also cancels a send
inline constexpr int kEmailStatusLine = 321;

// The recipient list's columns.
inline constexpr int kEmailAddressColumn = 2;
inline constexpr int kEmailResultColumn = 3;

// The encryption choice, as "smtpssl" holds it.
enum EmailSecurity : int { kEmailUnencrypted = 0, kEmailSslTls = 1, kEmailStartTls = 2 };

// What a send takes from the window.
struct EmailSettings {
    QString server;    // trimmed
    int port = 0;
    int security = kEmailUnencrypted;
    QString user;      // trimmed
    QString password;  // as typed
    QString from;      // trimmed
    QString subject;   // the template, trimmed
    QString body;      // the template
    bool higherQuality = false;  // full-size JPEG pages instead of half-size PNG
};

struct EmailState {
    QString emailLog;      // lines ending in CR LF
    QString emailLogPath;  // where Save Log last wrote
    int emailStatusRow = 0;
    bool lastRunCancelled = false;  // Exit was pressed during the last send
    // What the last run did with its recipients: how many were listed and
    // sent, and each skipped one as "pupil's name - why" (the row's status
    // text), in the list's order.
    int lastRunRecipients = 0;
    int lastRunSent = 0;
    QStringList lastRunSkipped;
    void reset() { *this = EmailState(); }
};
inline EmailState emailState;

// The last run's outcome as the teacher reads it: for a test message one
// line (sent, failed with `failureHint` after it, or `cancelled`); for a run
// of recipients how many were sent of how many, which pupils were skipped
// and why, and how many a failure or a cancel left unsent. Lines end in CR.
QString EmailRunSummary(int status, const QString& cancelled, const QString& failureHint);

// Sends each recipient's message ("id^address|" entries; empty: one test
// message to the sender's own address), stopping after the first that is
// not sent. userName and password are the signed-in teacher's, to fetch the
// pupils' reports. Returns -3 when the last message was sent, -2 when it
// failed, else the last progress seen (cancelled, or 0 when nothing was
// sent). Each pupil's pages are composed beside the open pupil, whose page
// the editor keeps as it was.
int EmailReports(const Credentials& credentials, const QString& recipients,
                 const EmailSettings& settings);

// The width of a page picture: half the report page's, or all of it with
// higher quality. Items are drawn this wide for it.
double EmailPageWidth(bool higherQuality);
// The same for a report page `pageWidth` wide (tenths of a millimetre).
double EmailPageWidth(int pageWidth, bool higherQuality);

// One white 24-bit picture per entry of `pageList` (ParsePageRange's form;
// "-1" stays white) with that page's output items composed on it, half or
// full size; last page first. The caller frees the numbered images. Cost:
// one composition per picture, on up to "RenderThreads" threads at once.
std::vector<int> ComposeEmailPages(const OutputPages& source, QString pageList, bool higherQuality);
// The same from the open page's items.
std::vector<int> ComposeEmailPages(QString pageList, bool higherQuality);

// Each page picture as PNG (24-bit), or with higher quality as JPEG of
// quality 9 of 10, in the pictures' order; an entry is empty when its
// picture could not be encoded. Cost: the pictures are encoded on up to
// "RenderThreads" threads at once.
std::vector<QByteArray> EncodeEmailPages(const std::vector<int>& pictures, bool higherQuality);

// The clock's local time as "hh:ii:ss dd/mm/yyyy".
QString FormatLogTimestamp();

// Disables (1) or enables (0) the window's inputs that a send reads; the
// password, "All listed", Save Log, Exit and the list stay usable.
void SetEmailGadgetsDisabled(int state);

// The status line, and for a pupil id other than 0 that pupil's "Result"
// cell (the row used last is tried first). Nothing for missing controls.
void ShowEmailStatus(const QString& text, qint32 pupilId);

}  // namespace qm
