/*
 * Collects mail settings, message templates and a list of recipients, and hands them to
 * EmailReports for a test or a real run. Opening fills the controls from schoolDetails; Start and
 * Exit read them back through TakeSettings, which counts the changes so that an upload happens
 * only when something differs. The recipient rows carry the pupil's id as item data, and
 * StartSending builds its recipient string from those rows. Each run adds to the log in
 * emailState, which lasts beyond a single run and can be written to a text file.
 */
#include "admin/email_documents_window.h"

#include <QStringList>

#include "core/credentials.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/file_writer.h"
#include "core/sinks.h"
#include "editor/email_reports.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "net/server_request.h"
#include "sync/school_details_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/requesters.h"
#include "toolkit/system.h"
#include "ui/framed_lists.h"
#include "ui/icon_buttons.h"
#include "ui/terminology.h"
#include "ui/window_frame.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kEmailWidth = 1038;
constexpr int kEmailHeight = 466;
constexpr quint32 kEmailStatusRed = 0x0000A0;
constexpr int kEmailSeparatorDashes = 69;
constexpr int kEmailLabelX = 8;
constexpr int kEmailFieldX = 96;
constexpr int kEmailFieldWidth = 312;
constexpr int kEmailRowPitch = 26;
// Row n starts at 62 + 26 * n. The last one used, row 6, starts at 218 and its box of height 22
// ends at 240, clear of the list at 256; a further row would run into the list.
constexpr int kEmailFirstRowY = 62;
constexpr int kEmailBodyX = 412;
constexpr int kEmailChoiceX = 706;
constexpr int kEmailListY = 256;
// The list ends at 256 + 148 = 404, just above the status line at 408, so a taller list needs the
// status line moved too.
constexpr int kEmailListHeight = 148;
constexpr int kEmailStatusY = 408;

const QString kEmailLineEnd = QStringLiteral("\r\n");

// The words in square brackets are left as they are here and reach EmailReports unfilled, as part
// of the subject.
QString DefaultSubject() { return QStringLiteral("School report for [forename] [surname] ([report])."); }

QString DefaultBody() {
    return QStringLiteral("Please find attached the school report for [forename] [surname] ([report]).") + kEmailLineEnd +
           kEmailLineEnd +
           QStringLiteral("If you have any questions then please contact the school office or [teacher] at the school.") +
           kEmailLineEnd + kEmailLineEnd + QStringLiteral("[head]");
}

tk::Place EmailPlace(int x, int y, int w, int h) { return tk::Place{kEmailDocumentsWindow, x, y, w, h}; }

// A caption at the left of row `row` and the field beside it.
tk::Place EmailFieldRow(int row, int width = kEmailFieldWidth) { return EmailPlace(kEmailFieldX, kEmailFirstRowY + kEmailRowPitch * row, width, 22); }

// The caption starts 3 lower than its field, which centres its height of 17 roughly on the field's
// 22. Its width of 96 - 8 - 4 = 84 leaves a gap of 4 before the field.
void AddRowCaption(int row, const char* caption) {
    tk::AddCaption(EmailPlace(kEmailLabelX, kEmailFirstRowY + kEmailRowPitch * row + 3, kEmailFieldX - kEmailLabelX - 4, 17),
                 QString::fromLatin1(caption), tk::kAlignRight);
}

// Creates the controls without the stored values; FillEmailControls must follow before the window
// is shown. The places at the strip's end are numbered separately from those at its start.
void BuildEmailWindow() {
    CreateIconButton(kEmailHelpButton, StripButtonPlace(kEmailDocumentsWindow, 0), QStringLiteral("Help"));
    CreateIconButton(kEmailTestButton, StripButtonPlace(kEmailDocumentsWindow, 1), QStringLiteral("Test"));
    CreateIconButton(kEmailSaveLogButton, StripButtonPlace(kEmailDocumentsWindow, 2), QStringLiteral("Save Log"));
    CreateIconButton(kEmailStartButton, StripEndButtonPlace(kEmailDocumentsWindow, 1), QStringLiteral("Start"));
    CreateIconButton(kEmailExitButton, StripEndButtonPlace(kEmailDocumentsWindow, 0), QStringLiteral("Exit"));

    AddRowCaption(0, "Server:");
    tk::AddTextField(kEmailServerField, EmailFieldRow(0), QString());
    AddRowCaption(1, "Encryption:");
    tk::AddDropDown(kEmailSecurityCombo, EmailFieldRow(1, 150));
    // The position in this list is the value stored as smtpssl and tested by PortOfSecurity, so
    // the order has to match the kEmail encryption constants.
    for (const char* item : {"Unencrypted", "SSL/TLS", "STARTTLS"})
        tk::AddItem(kEmailSecurityCombo, QString::fromLatin1(item));
    tk::AddCaption(EmailPlace(kEmailFieldX + 156, kEmailFirstRowY + kEmailRowPitch + 3, 40, 17), QStringLiteral("Port:"), tk::kAlignRight);
    tk::AddTextField(kEmailPortField, EmailPlace(kEmailFieldX + 200, kEmailFirstRowY + kEmailRowPitch, 100, 22), QString());
    AddRowCaption(2, "Username:");
    tk::AddTextField(kEmailUserField, EmailFieldRow(2), QString());
    AddRowCaption(3, "Password:");
    tk::AddTextField(kEmailPasswordField, EmailFieldRow(3), QString(), tk::kTextMasked);
    tk::SetTooltip(kEmailPasswordField, QStringLiteral("For security reasons your password is not saved on our servers."));
    AddRowCaption(4, "From:");
    tk::AddTextField(kEmailFromField, EmailFieldRow(4), QString());
    AddRowCaption(5, "Subject:");
    tk::AddTextField(kEmailSubjectField, EmailFieldRow(5), QString());
    tk::AddCheckBox(kEmailQualityBox, EmailFieldRow(6), QStringLiteral("Higher quality"));

    tk::AddCaption(EmailPlace(kEmailBodyX, kEmailFirstRowY, 278, 17), QStringLiteral("Body:"));
    tk::AddTextEditor(kEmailBodyField, EmailPlace(kEmailBodyX, kEmailFirstRowY + 20, 278, 170), QString());

    tk::AddCaption(EmailPlace(kEmailChoiceX, kEmailFirstRowY, 320, 17), ApplyTerminology(QStringLiteral("[Students]:")));
    tk::AddRadio(kEmailSelectedOption, EmailPlace(kEmailChoiceX, kEmailFirstRowY + 22, 150, 22), QStringLiteral("Selected"));
    tk::AddRadio(kEmailAllListedOption, EmailPlace(kEmailChoiceX + 156, kEmailFirstRowY + 22, 150, 22), QStringLiteral("All listed"));
    // Set at building only, so a reopened window keeps the user's last choice. It must be set
    // before the recipient list is first filled, as that reads the two options.
    tk::SetState(kEmailSelectedOption, 1);
    // PDF attachments are not offered yet; the choice is only kept, in a
    // hidden holder of its own so that its options form their own group.
    const int pdfChoice = tk::AddDynamicCanvas(EmailPlace(kEmailChoiceX, kEmailFirstRowY + 60, 312, 22));
    // These coordinates count from the hidden holder, the last member of the place, and not from
    // the window.
    tk::AddRadio(kEmailImagesOption, tk::Place{kEmailDocumentsWindow, 0, 0, 150, 22, pdfChoice},
                 QStringLiteral("Image files"));
    tk::AddRadio(kEmailPdfOption, tk::Place{kEmailDocumentsWindow, 156, 0, 150, 22, pdfChoice}, QStringLiteral("PDF file"));
    tk::ShowControl(pdfChoice, false);

    // FillEmailRecipientList writes its cells in this column order and StartSending reads the
    // address by kEmailAddressColumn, so moving a column means changing all three.
    tk::AddMultiList(kEmailRecipientList, EmailPlace(4, kEmailListY, kEmailWidth - 8, kEmailListHeight),
                     {QStringLiteral("UPN"), QStringLiteral("Name"), QStringLiteral("E-Mail"),
                      QStringLiteral("Result")},
                     {160, 220, 260, 150});  // a UPN in the bold list font whole
    tk::AddLabel(kEmailStatusLine, EmailPlace(4, kEmailStatusY, 1030, 20), QString());
    tk::SetTextColour(kEmailStatusLine, kEmailStatusRed);
}

// Used both to fill the port field and to work out what a stored port of 0 means, so the two can't
// disagree. A value outside the known encryptions gets 25, matching the fallback to the first item
// in the drop-down.
int PortOfSecurity(int security) { return security == kEmailSslTls ? 465 : security == kEmailStartTls ? 587 : 25; }

// The body editor gives LF; the templates keep CR LF.
QString WithCrLf(QString text) {
    // Existing pairs are reduced to LF first; otherwise their LF would be expanded again and leave
    // CR CR LF. A text with both kinds of line end, such as "a", CR LF, "b", LF, "c", comes out
    // with CR LF at both breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), kEmailLineEnd);
    return text;
}

// An empty template shows its default. The default stays out of the school's
// record until the user keeps the window's settings: filled in on opening, it
// would ride along with the next unrelated write of the record.
QString ShownSubject(const SchoolDetails& d) { return d.smtpsubject.isEmpty() ? DefaultSubject() : d.smtpsubject; }
QString ShownBody(const SchoolDetails& d) { return d.smtpcomment.isEmpty() ? DefaultBody() : d.smtpcomment; }
// An empty sender falls back to the school's own e-mail address, again for display only.
QString ShownFrom(const SchoolDetails& d) { return d.smtpfrom.isEmpty() ? d.email : d.smtpfrom; }

// Overwrites whatever the controls held with the stored settings, on every opening.
void FillEmailControls() {
    const SchoolDetails& d = schoolDetails;
    tk::SetText(kEmailServerField, d.smtpserver);
    // A stored value outside the list's range selects the first item instead of an invalid
    // position.
    tk::SetState(kEmailSecurityCombo, d.smtpssl >= kEmailUnencrypted && d.smtpssl <= kEmailStartTls ? d.smtpssl : 0);
    // The encryption must already be selected here, because SetSmtpPortFromSecurity reads the
    // drop-down and not the record.
    if (d.smtpport == 0)
        SetSmtpPortFromSecurity();
    else
        tk::SetText(kEmailPortField, QString::number(d.smtpport));
    tk::SetState(kEmailImagesOption, d.smtppdf == 0 ? 1 : 0);
    tk::SetState(kEmailPdfOption, d.smtppdf != 0 ? 1 : 0);
    tk::SetText(kEmailUserField, d.smtpuser);
    tk::SetText(kEmailPasswordField, d.smtppassword);
    tk::SetText(kEmailFromField, ShownFrom(d));
    tk::SetText(kEmailSubjectField, ShownSubject(d));
    tk::SetText(kEmailBodyField, ShownBody(d));
    // Long addresses and names show their start, where a person reads them.
    for (int field : {kEmailServerField, kEmailUserField, kEmailFromField, kEmailSubjectField})
        tk::ShowTextStart(field);
    tk::SetState(kEmailQualityBox, d.smtpemailhq != 0 ? 1 : 0);
}

// Surrounding spaces are dropped from the single-line fields but kept in the password, where they
// may belong to it. Port text that isn't a number becomes 0: " 587 " gives 587, "abc" gives 0.
EmailSettings SettingsFromWindow() {
    EmailSettings s;
    s.server = tk::GetText(kEmailServerField).trimmed();
    s.port = tk::GetText(kEmailPortField).trimmed().toInt();
    s.security = tk::GetState(kEmailSecurityCombo);
    s.user = tk::GetText(kEmailUserField).trimmed();
    s.password = tk::GetText(kEmailPasswordField);
    s.from = tk::GetText(kEmailFromField).trimmed();
    s.subject = tk::GetText(kEmailSubjectField).trimmed();
    s.body = WithCrLf(tk::GetText(kEmailBodyField));
    s.higherQuality = tk::GetState(kEmailQualityBox) == 1;
    return s;
}

// Assigns and counts only on a real difference, so the total tells SaveChangedSettings whether an
// upload is needed.
template <typename Value>
void KeepChanged(Value& stored, const Value& shown, int& changes) {
    if (stored == shown) return;
    stored = shown;
    ++changes;
}

// A template left as the window first showed it is not a change.
void KeepChangedTemplate(QString& stored, const QString& shownAtFirst, const QString& shown, int& changes) {
    // With an empty stored subject the window shows the default; if it comes back unedited, the
    // record stays empty. If the user clears a stored subject, the empty text is stored and the
    // default shows at the next opening.
    if (shown == shownAtFirst) return;
    KeepChanged(stored, shown, changes);
}

// The window's settings into the school's details; how many changed. The
// password is kept for this run and never counts: it is never sent.
int TakeSettings() {
    const EmailSettings s = SettingsFromWindow();
    SchoolDetails& d = schoolDetails;
    int changes = 0;
    KeepChanged(d.smtpserver, s.server, changes);
    KeepChanged(d.smtpuser, s.user, changes);
    // The first-shown texts get the same trimming or line-end conversion as SettingsFromWindow
    // applies. Without it, a trailing space or the editor's LF would count as an edit.
    KeepChangedTemplate(d.smtpfrom, ShownFrom(d).trimmed(), s.from, changes);
    KeepChangedTemplate(d.smtpsubject, ShownSubject(d).trimmed(), s.subject, changes);
    KeepChangedTemplate(d.smtpcomment, WithCrLf(ShownBody(d)), s.body, changes);
    // A stored 0 is the encryption's own port, which the window shows.
    const int storedPort = d.smtpport != 0 ? d.smtpport : PortOfSecurity(d.smtpssl);
    // Compared with the encryption still in the record, so this stays ahead of the smtpssl update
    // below. With a stored 0 and SSL/TLS, an untouched 465 leaves the 0 in place; after a switch
    // to STARTTLS the field's 587 differs from 465 and is stored.
    if (s.port != storedPort) KeepChanged(d.smtpport, qint32(s.port), changes);
    KeepChanged(d.smtpssl, qint32(s.security), changes);
    KeepChanged(d.smtpemailhq, qint32(s.higherQuality ? 1 : 0), changes);
    d.smtppassword = s.password;
    return changes;
}

// The new values are already in schoolDetails when this runs. A failed upload is reported and
// doesn't take them back.
void SaveChangedSettings(int changes) {
    if (changes == 0) return;
    const RequestResult saved = UploadSchoolDetails(signedIn.credentials, 0);
    if (!saved) ShowErrorTextMessage(QStringLiteral("Unable to save details."), saved);
}

// Tests the stored settings in order and gives the first match only, or an empty text when server,
// user name and password are all filled. The leading spaces separate the hint from the sentence it
// is appended to.
QString FailureHint() {
    const SchoolDetails& d = schoolDetails;
    if (d.smtpserver.trimmed().isEmpty()) return QStringLiteral("  SMTP Server cannot be blank!");
    if (d.smtpuser.isEmpty()) return QStringLiteral("  Possibly because the username is blank?");
    if (d.smtppassword.isEmpty()) return QStringLiteral("  Possibly because the password is blank?");
    return QString();
}

void AppendLogLine(const QString& text) {
    emailState.emailLog += FormatLogTimestamp() + QLatin1Char('\t') + text + kEmailLineEnd;
}

// Passes an empty recipient string and the window's present values. Nothing is taken into
// schoolDetails and no log line is added here.
void SendTest() {
    const int status =
        EmailReports(signedIn.credentials, QString(), SettingsFromWindow());
    ShowInfoMessage(QStringLiteral("Completed test.") + QChar(kHeadlineSeparator) +
                    EmailRunSummary(status, QStringLiteral("User cancelled test."), FailureHint()));
}

void StartSending() {
    if (ConfirmAction(QStringLiteral("send report documents via e-mail (no undo)")) == 0) return;
    QString& log = emailState.emailLog;
    // A log that already has text gets a dashed line with blank lines around it, so that runs stay
    // apart; the first run starts without one.
    if (!log.isEmpty()) log += kEmailLineEnd + kEmailLineEnd + QString(kEmailSeparatorDashes, QLatin1Char('-')) + kEmailLineEnd + kEmailLineEnd;
    AppendLogLine(QStringLiteral("E-Mail send started"));
    QString recipients;
    const int rows = tk::ItemCount(kEmailRecipientList);
    for (int row = 0; row < rows; ++row) {
        // The address comes from the list cell, so what the window shows is what is used. Rows
        // with a blank address are neither sent nor logged.
        const QString address = tk::CellText(kEmailRecipientList, row, kEmailAddressColumn).trimmed();
        if (address.isEmpty()) continue;
        const QString id = QString::number(tk::ItemData(kEmailRecipientList, row));
        // Each recipient is written as id, '^', address, '|'. Pupils 12 and 15 give
        // "12^address|15^address|", with a closing bar after the last one too.
        recipients += id + QLatin1Char('^') + address + QLatin1Char('|');
        log += QStringLiteral("\tInternal id: ") + id + QStringLiteral("\tE-Mail: ") + address + kEmailLineEnd;
    }
    // Stops before EmailReports is called, since an empty recipient string is what SendTest passes
    // for a test.
    if (recipients.isEmpty()) {
        ShowInfoMessage(ApplyTerminology(QStringLiteral("There are no [student]s in the list with an e-mail address filled in.")));
        return;
    }
    const int status =
        EmailReports(signedIn.credentials, recipients, SettingsFromWindow());
    const QString text = EmailRunSummary(status, QStringLiteral("User cancelled E-Mail."), FailureHint());
    // The replacement works on a copy, so the message box below still gets the text with its
    // carriage returns.
    AppendLogLine(QString(text).replace(u'\r', QStringLiteral("  ")));
    ShowInfoMessage(QStringLiteral("Completed E-Mail.") + QChar(kHeadlineSeparator) + text);
}

void SaveLog() {
    // The file name is joined on directly, so HomeFolder has to end with a path separator.
    const QString proposed =
        emailState.emailLogPath.isEmpty() ? tk::HomeFolder() + QStringLiteral("email_log.txt") : emailState.emailLogPath;
    const QString path = tk::ChooseSaveFile(QStringLiteral("Log File"), proposed, QStringLiteral("Text|*.txt"));
    if (path.isEmpty()) return;
    // The extra line end goes into the file only; the log in memory is unchanged and can be saved
    // again after further runs.
    if (!WriteFileAtomically(path, (emailState.emailLog + kEmailLineEnd).toUtf8())) {
        ShowWarningMessage(QStringLiteral("Unable to create log file."));
        return;
    }
    // Remembered only after a successful write, so a cancelled or failed save leaves the earlier
    // proposal in place.
    emailState.emailLogPath = path;
    ShowInfoMessage(QStringLiteral("Log file created.") + kEmailLineEnd + kEmailLineEnd + path);
}

}  // namespace

void OpenEmailDocumentsWindow(const Credentials& credentials, int owner) {
    // The requests made from this window take their credentials from signedIn instead.
    Q_UNUSED(credentials);
    const FramedWindow frame{kEmailDocumentsWindow, kEmailWidth,  kEmailHeight, FramedKind::Settings,
                             kEmailIcon,            QStringLiteral("E-Mail Documents"), FramedUse::Shared};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildEmailWindow(); break;
    }
    FillEmailControls();
    FillEmailRecipientList();
    ShowFramedWindow(kEmailDocumentsWindow);
}

void FillEmailRecipientList() {
    // Lets other code ask for a refill without knowing whether the window has been built.
    if (!tk::ControlExists(kEmailRecipientList)) return;
    tk::ClearItems(kEmailRecipientList);
    // The rows start afresh with empty results, so the status position goes back to the first row.
    emailState.emailStatusRow = 0;
    const bool allListed = tk::GetState(kEmailAllListedOption) == 1;
    for (const StudentRecord& row : ListedStudentRows()) {
        // Under "Selected", a pupil is kept when ticked or when open on the report page. With
        // pupils 3 and 7 ticked and 9 open, the list shows those three if they are among the
        // listed rows.
        if (!allListed && row.selected == 0 && row.id != reportPage.currentStudentId) continue;
        const QString text = row.upn + QLatin1Char('\t') + FormatDisplayName(row.forename, row.surname) +
                             QLatin1Char('\t') + row.email + QLatin1Char('\t');
        // Uses the same blank test as StartSending, so the muted rows are the ones a run will
        // skip.
        const RowTone tone = row.email.trimmed().isEmpty() ? RowTone::Muted : RowTone::Normal;
        tk::AddColouredItem(kEmailRecipientList, text, row.id, RowToneColour(tone));
    }
}

// Replaces any port typed by hand, as it also runs when the user picks an encryption.
void SetSmtpPortFromSecurity() {
    const int security = tk::GetState(kEmailSecurityCombo);
    tk::SetText(kEmailPortField, QString::number(PortOfSecurity(security)));
}

void HandleEmailDocumentsControl(const tk::Event& event) {
    switch (event.control) {
    case kEmailHelpButton: OpenHelpTopic(QStringLiteral("Emailing_reports")); break;
    case kEmailTestButton: SendTest(); break;
    case kEmailSelectedOption:
    case kEmailAllListedOption: FillEmailRecipientList(); break;
    case kEmailSaveLogButton: SaveLog(); break;
    case kEmailSecurityCombo: SetSmtpPortFromSecurity(); break;
    case kEmailStartButton: {
        // Settings are taken first because FailureHint reads them from schoolDetails after the
        // run. They are uploaded afterwards even if the user declines the confirmation or no pupil
        // has an address.
        const int changes = TakeSettings();
        StartSending();
        SaveChangedSettings(changes);
        break;
    }
    case kEmailExitButton: {
        // The controls are read before the window is hidden, and the upload comes last, so the
        // window is gone while the request runs.
        const int changes = TakeSettings();
        HideDialogWindow(kEmailDocumentsWindow);
        SaveChangedSettings(changes);
        break;
    }
    default: break;
    }
}

}  // namespace qm
