/*
 * Sends pupils' report pages by e-mail as pictures, one message per recipient, and leaves counts
 * and reasons behind for a summary. EmailReports drives the run: it looks up the address, has the
 * pages composed, checks the address and hands the message to SendEmailTo, which encodes and
 * attaches the pictures and then polls the transfer in WatchSending. Progress goes through
 * ShowEmailStatus to the window and through AppendEmailLog to the log. The shared emailState
 * carries the log, the cancel flag and the counts, so EmailRunSummary must be called after a run
 * and before the next one resets them.
 */
#include "editor/email_reports.h"

#include <QImage>
#include <QStringList>

#include <cmath>
#include <limits>
#include <vector>

#include "core/clock.h"
#include "core/credentials.h"
#include "core/date_masks.h"
#include "core/freed_memory.h"
#include "core/text_utilities.h"
#include "editor/edit_queue.h"
#include "editor/output_pages.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "render/page_composition.h"
#include "render/page_layout.h"
#include "render/page_set.h"
#include "text/field_merge.h"
#include "text/text_state.h"
#include "toolkit/control_actions.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "toolkit/mail.h"
#include "toolkit/threads.h"
#include "toolkit/windows.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kEmailJpegQuality = 9;
// WatchSending waits this long after a negative progress code; otherwise it polls again after 1
// ms.
constexpr int kEmailStepWaitMs = 5;
constexpr quint32 kEmailPictureWhite = 0xFFFFFF;
constexpr int kEmailGadgets[] = {kEmailServerField,  kEmailPortField,     kEmailSecurityCombo,  kEmailUserField,
                                 kEmailFromField,    kEmailSubjectField,  kEmailBodyField,      kEmailSelectedOption,
                                 kEmailTestButton,   kEmailStartButton,   kEmailQualityBox};

const QString kEmailCrLf = QStringLiteral("\r\n");

// Adds one timestamped line to the log. EmailReports does not clear the log, so the lines of
// several runs follow one another.
void AppendEmailLog(const QString& text) {
    emailState.emailLog += FormatLogTimestamp() + QLatin1Char('\t') + text + kEmailCrLf;
}

// A test e-mail has no pupil of its own: it is merged with the open one's values.
QString EmailPupilName(const OpenPupilValues& pupil) {
    return pupil.currentStudentForename + QLatin1Char(' ') + pupil.currentStudentSurname;
}

// ---- the other windows while a send runs

struct EmailHeldWindows {
    // The windows on which a hold was taken. The holds are counted, so ReleaseOtherWindows must
    // release exactly these, once each.
    std::vector<int> held;
    int active = -1;
};

// Only window 15 (and the tutorial's windows) take input while it sends;
// the counted hold keeps an open dialog's owner disabled when it ends.
EmailHeldWindows HoldOtherWindows() {
    EmailHeldWindows windows;
    // Read before the loop disables anything, because disabling the active window could move the
    // activation elsewhere.
    windows.active = tk::ActiveWindow();
    tk::SetKeepAbove(kEmailDocumentsWindow, true);
    for (int window = 0; window <= kLastProgramWindow; ++window) {
        if (window == kEmailDocumentsWindow || window == kClueWindow || window == kTutorialWindow) continue;
        if (!tk::WindowExists(window)) continue;
        HoldWindowDisabled(window);
        windows.held.push_back(window);
    }
    return windows;
}

void ReleaseOtherWindows(const EmailHeldWindows& windows) {
    for (int window : windows.held) ReleaseWindowDisabled(window);
    // Comes after the releases, since a disabled window cannot take the input back. The window may
    // have closed during the send, so its existence is tested again.
    if (windows.active >= 0 && tk::WindowExists(windows.active)) tk::ActivateWindow(windows.active);
    tk::SetKeepAbove(kEmailDocumentsWindow, false);
}

// ---- one recipient

struct EmailRecipient {
    qint32 id = 0;
    QString listed;   // the address the window listed
    QString address;  // the pupil's record's
    PageSet pages;    // the pupil's, composed for the e-mail; empty for a test
    // A pupilId of 0 means that no pages were composed, as for a test message. Merged makes the
    // same choice, so name and merged text speak of the same pupil.
    const OpenPupilValues& Pupil() const { return pages.pupilId != 0 ? pages.pupil : openPupil; }
    QString Name() const { return EmailPupilName(Pupil()); }
    QString Merged(const QString& text) const {
        return pages.pupilId != 0 ? MergeFieldsFor(pages, text, true) : MergeReportFields(text, true);
    }
};

// Gives an empty string both for an id that is not listed and for a blank record; EmailReports
// skips either one as having no address.
QString RecordedEmailAddress(qint32 id) {
    for (const StudentRecord& row : ListedStudentRows())
        if (row.id == id) return row.email.trimmed();
    return QString();
}

// The address parts a record gives ("a@x.org, b@y.org," is two); empty
// when one of them is not a plain address.
// The record's addresses as the log shows them: "," as ";", none at the ends.
QString EmailAddressList(QString address) {
    address.replace(QLatin1Char(','), QLatin1Char(';'));
    while (address.startsWith(QLatin1Char(';'))) address.remove(0, 1);
    while (address.endsWith(QLatin1Char(';'))) address.chop(1);
    return address;
}

QStringList EmailAddressParts(const QString& address) {
    QStringList parts;
    for (const QString& part : EmailAddressList(address).split(QLatin1Char(';'))) {
        const QString trimmed = part.trimmed();
        // All or nothing: one part that fails the test empties the whole list, and the caller then
        // skips the pupil instead of writing to the remaining addresses.
        if (!tk::MailAddressPlain(trimmed)) return QStringList();
        parts.append(trimmed);
    }
    return parts;
}

// The pupil's pages composed beside the open pupil, and their pictures, last
// page first.
std::vector<int> MakeEmailPictures(const Credentials& credentials, EmailRecipient& r, bool higherQuality) {
    // The items are laid out for the rounded width that ComposeEmailPages gives its pictures. Both
    // sides must use EmailPageWidth with the same quality flag, or the items would not match the
    // picture. Filling r.pages also makes Name and Merged use this pupil.
    r.pages = ComposePupilPages(credentials, r.id, [higherQuality](int pageWidth) {
        return int(std::lround(EmailPageWidth(pageWidth, higherQuality)));
    });
    return ComposeEmailPages(r.pages.Pages(), r.pages.SelectedPages(), higherQuality);
}

void FreeEmailPictures(std::vector<int>& pictures) {
    // The vector owns the image numbers. Clearing it afterwards lets EmailReports call this at the
    // top of each turn and again after the loop without freeing an image twice.
    for (int image : pictures) tk::FreeImage(image);
    pictures.clear();
}

void AttachEmailPictures(tk::MailHandle mail, const std::vector<int>& pictures, bool higherQuality,
                         const EmailRecipient& r) {
    const qint32 id = r.id;
    const int count = int(pictures.size());
    const QString extension = higherQuality ? QStringLiteral("jpg") : QStringLiteral("png");
    const QByteArray type = higherQuality ? QByteArrayLiteral("image/jpeg") : QByteArrayLiteral("image/png");
    std::vector<QByteArray> encoded;
    // The pictures come last page first, so the page number i runs down while n runs up: with
    // three pictures, n = 0 is "page3of3." and n = 2 is "page1of3.". A test message has no
    // pictures and skips the loop.
    int i = count;
    for (int n = 0; n < count; ++n) {
        ShowEmailStatus(QStringLiteral("Compressing Report (") + r.Name() + QStringLiteral(").") +
                            QString(i, QLatin1Char('.')),
                        id);
        tk::SleepMs(1);
        // All pages are encoded together, on several threads, while the
        // first one's status shows.
        if (n == 0) encoded = EncodeEmailPages(pictures, higherQuality);
        const QByteArray& bytes = encoded[size_t(n)];
        AppendEmailLog(QStringLiteral("Image ") + QString::number(i) + QStringLiteral(" size is ") +
                  FormatByteSize(double(bytes.size())) + QStringLiteral(" (") + extension + QLatin1Char(')'));
        // A page that could not be encoded is logged with its size of zero and left out; the other
        // attachments keep their page numbers and the total.
        if (!bytes.isEmpty())
            tk::MailAttach(mail, QStringLiteral("page%1of%2.").arg(i).arg(count) + extension, bytes, type);
        --i;
    }
}

tk::MailTls EmailTlsOf(int security) {
    if (security == kEmailSslTls) return tk::MailTls::Implicit;
    if (security == kEmailStartTls) return tk::MailTls::StartTlsRequired;
    return tk::MailTls::None;
}

QString EmailProgressText(qint64 progress, const QString& pupilName) {
    // The codes are tested before the last line, which would otherwise show them as a transferred
    // size.
    if (progress == tk::kMailConnected) return QStringLiteral("Connected.");
    if (progress == tk::kMailFinished) return QStringLiteral("Sent.");
    if (progress == tk::kMailFailed) return QStringLiteral("An error occured.");
    return QStringLiteral("Transferred ") + FormatByteSize(double(progress)) + QStringLiteral(" (") + pupilName +
           QStringLiteral("). ");
}

// Polls the sending until it ends or Exit is pressed; returns the last
// progress seen.
int WatchSending(tk::MailHandle mail, const EmailRecipient& r) {
    const qint32 id = r.id;
    qint64 last = 0;
    int status = 0;
    // Waiting events are taken first, and the progress is read once the queue is empty. Events
    // other than a press of Exit are dropped here.
    for (;;) {
        int wait = 1;
        const tk::Event event = tk::PollEvent();
        if (event.kind != tk::kEventNone) {
            // Only a press of Exit: the pointer or the focus passing over it is none.
            if (event.control == kEmailExitButton && tk::IsControlAction(event)) {
                // The status returned is the last progress seen. It cannot be kMailFinished,
                // because that code ends the loop as soon as it is read, so EmailReports stops the
                // run after a cancel. The flag lets EmailRunSummary tell this from a failure.
                emailState.lastRunCancelled = true;
                ShowEmailStatus(QStringLiteral("Cancelled."), id);
                return status;
            }
            continue;
        }
        const qint64 progress = tk::MailProgress(mail);
        // Only a change is logged and shown, counting from 0, so a transfer that stands still does
        // not fill the log.
        if (progress != last) {
            last = progress;
            const bool end = progress == tk::kMailFinished || progress == tk::kMailFailed;
            if (progress < 0) wait = kEmailStepWaitMs;
            const QString text = EmailProgressText(progress, r.Name());
            AppendEmailLog(text);
            ShowEmailStatus(text, id);
            // Brings the 64-bit count into the int result: 3,000,000,000 bytes become
            // 2,147,483,647, while the finished and failed codes pass unchanged for the caller to
            // compare.
            status = int(qBound<qint64>(tk::kMailFinished, progress, std::numeric_limits<int>::max()));
            if (end) return status;
        }
        tk::SleepMs(wait);
    }
}

// The listed pupil's name as the summary gives it; none for a test message.
QString ListedPupilName(qint32 id) {
    if (id == 0) return QString();
    for (const StudentRecord& row : ListedStudentRows())
        if (row.id == id) return TrimSpaces(row.forename + QLatin1Char(' ') + row.surname);
    return QString();
}

void SkipRecipient(const QString& why, qint32 pupilId) {
    // The reason goes both to the pupil's row and to the summary's list. The run's status is not
    // touched, so a skip does not stop the run.
    ShowEmailStatus(why, pupilId);
    const QString name = ListedPupilName(pupilId);
    emailState.lastRunSkipped.append(name.isEmpty() ? why : name + QStringLiteral(" - ") + why);
}

// "1 e-mail", "2 e-mails".
QString Emails(qsizetype count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" e-mail") : QStringLiteral(" e-mails"));
}

// Sends to one recipient; returns the status as EmailReports does.
int SendEmailTo(const EmailRecipient& r, const QStringList& parts, const EmailSettings& settings,
            const std::vector<int>& pictures) {
    const tk::MailHandle mail = tk::MailCreate(settings.from, r.Merged(settings.subject));
    // Returning the failed code makes EmailReports end the run here, unlike a skip, after which it
    // goes on to the next pupil.
    if (mail == 0) {
        ShowEmailStatus(QStringLiteral("Can't create e-mail."), r.id);
        return tk::kMailFailed;
    }
    tk::MailBody(mail, r.Merged(settings.body));
    tk::MailHeader(mail, "X-Mailer", programIdentity.programTitle.section(QLatin1Char(' '), 0, 0));
    AppendEmailLog(QStringLiteral("Emailing ") + r.Name() + QStringLiteral("'s report - ") +
              QString::number(pictures.size()) + QStringLiteral(" page(s) to ") + EmailAddressList(r.address));
    for (const QString& part : parts) tk::MailAddTo(mail, part);
    // Recipients and attachments must be on the message before MailSend starts the transfer.
    AttachEmailPictures(mail, pictures, settings.higherQuality, r);
    int status = 0;
    if (!tk::MailSend(mail, settings.server, settings.port, EmailTlsOf(settings.security), settings.user,
                      settings.password)) {
        ShowEmailStatus(QStringLiteral("Can't send e-mail."), r.id);
        status = tk::kMailFailed;
    } else {
        status = WatchSending(mail, r);
    }
    tk::MailFree(mail);  // after its thread has ended
    return status;
}

}  // namespace

double EmailPageWidth(bool higherQuality) { return EmailPageWidth(startupState.pageWidth, higherQuality); }

// Dividing by 2.0 keeps the half of an odd width: 2101 gives 1050.5, which the callers that need
// whole numbers round to 1051.
double EmailPageWidth(int pageWidth, bool higherQuality) { return higherQuality ? pageWidth : pageWidth / 2.0; }

namespace {

struct PageComposition {
    const OutputPages* source = nullptr;
    // One entry per picture to draw, with its page number. The threads share this job without
    // changing it, and each index has a picture of its own, so no lock is needed.
    std::vector<std::pair<QImage*, qint64>> pages;
    double scale = 1;
};

// The pages only read the finished output items and each draws into its own
// picture, so they are composed at once.
void ComposeOnePage(void* argument, size_t i) {
    const auto* job = static_cast<const PageComposition*>(argument);
    ComposeReportPage(*job->pages[i].first, *job->source, job->pages[i].second, job->scale);
}

struct PageEncoding {
    const std::vector<int>* pictures = nullptr;
    // Must already have one element per picture, because the threads write to their own elements
    // and none of them may resize the vector.
    std::vector<QByteArray>* bytes = nullptr;
    bool higherQuality = false;
};

void EncodeOnePage(void* argument, size_t i) {
    const auto* job = static_cast<const PageEncoding*>(argument);
    const int image = (*job->pictures)[i];
    (*job->bytes)[i] =
        job->higherQuality ? tk::EncodeJpeg(image, kEmailJpegQuality) : tk::EncodePng24(image);
}

}  // namespace

std::vector<int> ComposeEmailPages(QString pageList, bool higherQuality) {
    return ComposeEmailPages(OpenPageItems(), std::move(pageList), higherQuality);
}

std::vector<int> ComposeEmailPages(const OutputPages& source, QString pageList, bool higherQuality) {
    // Every pupil takes and frees pictures of the same size.
    KeepFreedMemory();
    const double width = EmailPageWidth(source.pageWidth, higherQuality);
    const double height = higherQuality ? source.pageHeight : source.pageHeight / 2.0;
    if (pageList.endsWith(QLatin1Char(','))) pageList.chop(1);
    std::vector<int> pictures;
    PageComposition job;
    job.source = &source;
    // Comes out as 1 for full size and 0.5 for half size.
    job.scale = height / source.pageHeight;
    for (const QString& field : pageList.split(QLatin1Char(','))) {
        const QString page = field.trimmed();
        if (page.isEmpty()) continue;
        const int image = tk::CreateImage(tk::kNewImage, int(std::lround(width)), int(std::lround(height)), 24,
                                          kEmailPictureWhite);
        // A page whose picture cannot be created is left out, so the result can be shorter than
        // the page list.
        if (image == 0) continue;
        // Inserting at the front reverses the order: the list "1,2,3" gives the pictures of pages
        // 3, 2, 1, which AttachEmailPictures relies on for its numbering. The job's own order does
        // not matter, as each entry pairs a picture with its page.
        pictures.insert(pictures.begin(), image);
        if (QImage* target = tk::ImageObject(image)) job.pages.emplace_back(target, page.toLongLong());
    }
    // The job lives on this stack and the pictures are returned right after, so RunIndexed must
    // not return before the last index is done.
    tk::RunIndexed(job.pages.size(), EncodingThreads(), ComposeOnePage, &job);
    return pictures;
}

std::vector<QByteArray> EncodeEmailPages(const std::vector<int>& pictures, bool higherQuality) {
    std::vector<QByteArray> bytes(pictures.size());
    PageEncoding job{&pictures, &bytes, higherQuality};
    tk::RunIndexed(pictures.size(), EncodingThreads(), EncodeOnePage, &job);
    return bytes;
}

QString FormatLogTimestamp() {
    return FormatDateMask(QStringLiteral("%hh:%ii:%ss %dd/%mm/%yyyy"), NowSeconds());
}

void SetEmailGadgetsDisabled(int state) {
    for (int control : kEmailGadgets) tk::EnableControl(control, state == 0);
}

void ShowEmailStatus(const QString& text, qint32 pupilId) {
    tk::SetText(kEmailStatusLine, text);
    if (pupilId == 0 || !tk::ControlExists(kEmailRecipientList)) return;
    const int rows = tk::ItemCount(kEmailRecipientList);
    int row = emailState.emailStatusRow;
    // The remembered row is trusted only while it exists and still carries this pupil's id, as the
    // list may have changed since. Otherwise the rows are searched, and a pupil who is not listed
    // leaves the remembered row as it was.
    if (row < 0 || row >= rows || tk::ItemData(kEmailRecipientList, row) != pupilId) {
        row = -1;
        for (int i = 0; i < rows && row < 0; ++i)
            if (tk::ItemData(kEmailRecipientList, i) == pupilId) row = i;
        if (row < 0) return;
        emailState.emailStatusRow = row;
    }
    // A row's text holds its cells separated by tabs. A row with two cells is padded to four
    // before cell 3 is written, so the index is in range.
    QStringList cells = tk::ItemText(kEmailRecipientList, row).split(QLatin1Char('\t'));
    while (cells.size() <= kEmailResultColumn) cells.append(QString());
    cells[kEmailResultColumn] = text;
    tk::SetItemText(kEmailRecipientList, row, cells.join(QLatin1Char('\t')));
}

QString EmailRunSummary(int status, const QString& cancelled, const QString& failureHint) {
    const EmailState& run = emailState;
    QString outcome;
    // The status is looked at before the cancel flag, so a sent or failed message is reported as
    // such. With a status of 0 and no cancel the outcome stays empty.
    if (status == tk::kMailFinished) outcome = QStringLiteral("Appeared to send ok.");
    else if (status == tk::kMailFailed) outcome = QStringLiteral("An error occured.") + failureHint;
    else if (run.lastRunCancelled) outcome = cancelled;
    if (run.lastRunRecipients == 0) return outcome.isEmpty() ? QStringLiteral("No e-mail was sent.") : outcome;

    // A skip after the last send leaves that send's status: the counts decide.
    QStringList lines;
    if (run.lastRunSent == 0) lines << QStringLiteral("No e-mail was sent.");
    else lines << QString::number(run.lastRunSent) + QStringLiteral(" of ") + Emails(run.lastRunRecipients) +
                     QStringLiteral(" appeared to send ok.");
    if (status == tk::kMailFailed || run.lastRunCancelled) lines << outcome;
    if (!run.lastRunSkipped.isEmpty()) {
        lines << Emails(run.lastRunSkipped.size()) + QStringLiteral(" skipped:");
        for (const QString& skipped : run.lastRunSkipped) lines << QStringLiteral("  ") + skipped;
    }
    // What is left after sends and skips: of 5 recipients with 3 sent, 1 skipped and 1 failed, 5 -
    // 3 - 1 = 1 is reported as "1 e-mail not sent.".
    const qsizetype unsent = run.lastRunRecipients - run.lastRunSent - run.lastRunSkipped.size();
    if (unsent > 0) lines << Emails(unsent) + QStringLiteral(" not sent.");
    return lines.join(u'\r');
}

int EmailReports(const Credentials& credentials, const QString& recipients,
                 const EmailSettings& settings) {
    SetEmailGadgetsDisabled(1);
    emailState.lastRunCancelled = false;
    emailState.lastRunSent = 0;
    emailState.lastRunSkipped.clear();
    const EmailHeldWindows held = HoldOtherWindows();

    QString entries = recipients;
    while (entries.startsWith(QLatin1Char('|'))) entries.remove(0, 1);
    while (entries.endsWith(QLatin1Char('|'))) entries.chop(1);
    const bool test = entries.isEmpty();
    // A test gets one empty field so that the loop runs once. Its recipient count stays 0, by
    // which EmailRunSummary recognises it.
    const QStringList fields = test ? QStringList{QString()} : entries.split(QLatin1Char('|'));
    emailState.lastRunRecipients = test ? 0 : int(fields.size());
    QueueChangedParagraphs();
    int status = 0;
    std::vector<int> pictures;

    for (const QString& field : fields) {
        // Frees the previous recipient's pictures here, so the continue statements below need no
        // cleanup of their own.
        FreeEmailPictures(pictures);
        EmailRecipient r;
        if (test) {
            r.listed = r.address = settings.from;
        } else {
            r.id = qint32(field.section(QLatin1Char('^'), 0, 0).toLongLong());
            // Takes all that follows the first "^", so a further "^" in the address is kept.
            r.listed = field.section(QLatin1Char('^'), 1);
            if (r.id != 0) r.address = RecordedEmailAddress(r.id);
            if (!r.address.isEmpty()) pictures = MakeEmailPictures(credentials, r, settings.higherQuality);
        }
        ShowEmailStatus(QStringLiteral("Creating email."), r.id);
        if (r.address.isEmpty()) {
            SkipRecipient(QStringLiteral("No e-mail address."), r.id);
            continue;
        }
        // The comparison is exact: if the record's address is no longer the one the window listed,
        // even by a letter's case, nothing is sent to either.
        if (r.listed != r.address) {
            SkipRecipient(QStringLiteral("E-mail verification mismatch."), r.id);
            continue;
        }
        // A record's text never reaches a header or an SMTP command unless it
        // is plain addresses.
        const QStringList parts = EmailAddressParts(r.address);
        if (parts.isEmpty()) {
            SkipRecipient(QStringLiteral("E-mail address not valid."), r.id);
            continue;
        }
        status = SendEmailTo(r, parts, settings, pictures);
        // A failure or a cancel ends the whole run, and the recipients not reached count as not
        // sent in the summary. The break still passes through the cleanup below, which must undo
        // the holds and enable the inputs.
        if (status != tk::kMailFinished) break;
        ++emailState.lastRunSent;
    }
    FreeEmailPictures(pictures);

    ReleaseOtherWindows(held);
    SetEmailGadgetsDisabled(0);
    return status;
}

}  // namespace qm
