/*
 * Carries a login attempt from the fields of the login window to a downloaded school, and looks up
 * the teachers of a licence code. SignIn checks the entries, fills the shared signedIn record and
 * validates it; success leads through CompleteSignIn, which records the login and may divert to an
 * update, to DownloadSchool, while a refusal and a missing connection have their own reports.
 * Outcomes are left in startupState, signInState and signedIn and not returned, so callers read
 * them there. SearchAccount works on its own and prepares the list from which a teacher is chosen.
 */
#include "app/sign_in.h"

#include "app/connection_settings.h"
#include "app/login_account_view.h"
#include "app/login_commands.h"
#include "app/startup_resources.h"
#include "core/clock.h"
#include "core/date_masks.h"
#include "core/messages.h"
#include "core/preference_file.h"
#include "core/program_end.h"
#include "core/server_text.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "net/known_accounts.h"
#include "net/net_state.h"
#include "net/package_catalogue.h"
#include "net/server_request.h"
#include "net/sign_in_validation.h"
#include "net/update_check.h"
#include "sync/document_downloads.h"
#include "sync/list_downloads.h"
#include "sync/other_downloads.h"
#include "sync/record_writes.h"
#include "sync/school_details_writes.h"
#include "toolkit/controls.h"
#include "toolkit/system.h"
#include "toolkit/windows.h"
#include "ui/message_requester.h"
#include "ui/progress_windows.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"

#include <QDate>
#include <QDateTime>

#include <functional>

namespace qm {

namespace {

constexpr qint32 kGdprYear = 2018;

// Gives the slot of the first entry with exactly this name, skipping null slots. A name that is
// not in the table gives 0, the same number as a match in the first slot.
int IconNumber(const char* name) {
    for (int i = 0; i < kIconTableSlots; ++i)
        if (iconNameTable[i] && qstrcmp(iconNameTable[i], name) == 0) return i;
    return 0;
}

qint64 Now() { return NowSeconds(); }

// The shared table entry is changed before the redraw, because DrawWindowHeader is given only the
// window's number.
void SetProgressHeader(int loginMode) {
    WindowHeader& header = windowHeaderTable.windowHeaders[size_t(kConnectionProgressWindow)];
    header.icon = IconNumber(loginMode == 0 ? "internet.ico" : "save.ico");
    header.title = loginMode == 0 ? QStringLiteral("Internet access") : QStringLiteral("Offline cache access");
    DrawWindowHeader(kConnectionProgressWindow);
}


// Sends the school's data-protection contact ("name|position").
RequestResult UploadGdprContact(const QString& contact) {
    return UploadGdprDetails(signedIn.credentials, Now(), contact, 0, QString(),
                             kTransferStatusBar);
}

void AskForDataProtectionContact() {
    tk::HideWindow(kConnectionProgressWindow);
    // Closed or backed out of: asked again at the next sign-in.
    if (ShowMessageRequester(DataProtectionNotice(true), kMessageOk, IconNumber("gdprwelcome.ico"),
                             kNameAndPosition) != kAnswerOk)
        return;
    const QString name = tk::GetText(kRequesterName).trimmed();
    const QString position = tk::GetText(kRequesterPosition).trimmed();
    // An empty name ends quietly, while a name without a position gets a warning. Nothing is sent
    // in either case, and the sign-in itself goes on.
    if (name.isEmpty()) return;
    if (position.isEmpty()) {
        ShowWarningMessage(QStringLiteral("To accept you must also enter your position!"));
        return;
    }
    tk::ShowWindow(kConnectionProgressWindow);
    QString cleanName = name;
    QString cleanPosition = position;
    // The bar separates the two parts of the uploaded text, so it may not occur inside either:
    // "Ann|B" and "Head" are sent as "AnnB|Head".
    cleanName.remove(QLatin1Char('|'));
    cleanPosition.remove(QLatin1Char('|'));
    if (!UploadGdprContact(cleanName + QLatin1Char('|') + cleanPosition)) {
        tk::HideWindow(kConnectionProgressWindow);
        ShowWarningMessage(QStringLiteral("Unable to update our data, please try again later..."));
    }
}

void ShowDataProtectionNotice() {
    if (signedIn.isAdministrator != 0) {
        AskForDataProtectionContact();
        return;
    }
    // The deadline is midnight local time, and daysLeft turns negative once it has passed. At noon
    // on 26 May 2018 it is -1.5, which selects the warning icon.
    const QDateTime deadline(QDate(2018, 5, 25), QTime(0, 0));
    const double daysLeft = double(deadline.toSecsSinceEpoch() - Now()) / 86400.0;
    tk::HideWindow(kConnectionProgressWindow);
    ShowInfoMessage(DataProtectionNotice(false), IconNumber(daysLeft < 0 ? "gdprwarning.ico" : "gdprwelcome.ico"));
}

void FailSignIn(int loginMode, const RequestResult& refusal) {
    StartupState& s = startupState;
    // Counted before the message is built, so the first refusal reads "attempt 1/5". The fifth
    // still shows its message before the program end is requested.
    ++s.signInAttempts;
    tk::HideWindow(kConnectionProgressWindow);
    ShowErrorTextMessage(SignInFailureMessage(s.signInAttempts, loginMode), refusal);
    tk::ShowWindow(kConnectionProgressWindow);
    // The login loop sees the request and unwinds; main returns the code.
    if (s.signInAttempts >= kMaxSignInAttempts) RequestProgramEnd(1);
}

// No verdict on the password: nothing to count, and nothing to retype.
void ReportNoConnection() {
    tk::HideWindow(kConnectionProgressWindow);
    ShowWarningMessage(NoConnectionMessage());
}

// The refused password goes, so that the next try starts from an empty field.
void ClearRefusedPassword() {
    tk::SetText(kPasswordField, QString());
    RefreshLoginWindow(QString());
    tk::SetFocus(kPasswordField);
}

void UndoSignIn(const QString& message) {
    // CompleteSignIn has already set this to 1 by the time the downloads run, so a failure in a
    // list the program can't do without has to take it back.
    startupState.signedIn = 0;
    ForgetSignedInTeacher();
    ShowWarningMessage(message);
}

QString DetailsFailureMessage() {
    return QStringLiteral("School data could not be downloaded and saved, please try again later.\r\r") +
           QStringLiteral("If this happens constantly then it could be that your computer isn't allowing read/write "
                          "access to: '") +
           dataFolders.cacheFolder + QStringLiteral("'.\r\r") + QStringLiteral("You can bypass temporarily this by copying ") +
           programIdentity.programTitle + QStringLiteral(" to a memory stick and running it from there.\r\r") +
           QStringLiteral("In the long term you should have this issue fixed though as it may affect other programs too.");
}

// Steps 2 to 11: the school, list by list, in the order the data model needs.
void DownloadSchool() {
    // This refers into signedIn and is not a copy, so it must not be relied on once UndoSignIn has
    // had the teacher forgotten. Both failure branches below therefore return at once.
    const QString& account = signedIn.accountCode;
    constexpr int bar = kTransferStatusBar;

    ShowTransferProgress(QStringLiteral("Downloading latest school details list"), 0, 0);
    if (!DownloadDetails(account, signedIn.credentials, bar, 0)) {
        UndoSignIn(DetailsFailureMessage());
        return;
    }
    ShowTransferProgress(QStringLiteral("Downloading latest teacher list"), 0, 0);
    if (!DownloadUsers(account, signedIn.credentials, bar, 0)) {
        UndoSignIn(QStringLiteral("Teacher data could not be downloaded, please try again later."));
        return;
    }
    ShowTransferProgress(QStringLiteral("Downloading latest required packages"), 0, 0);
    RunPackageUpdate(bar);
    // Set ahead of the documents download and the season search, which both work from this report
    // id. It comes from the school details, so their download has to be done first.
    schoolRecords.currentReportId = schoolDetails.report;

    using Download = int (*)(const QString&, const Credentials&, int, int);
    static const std::pair<const char*, Download> kLists[] = {
        {"Downloading latest [form] list", DownloadForms},
        {"Downloading latest layouts list", DownloadProfiles},
        {"Downloading latest [student] list", DownloadStudents},
        {"Downloading latest subject list", DownloadSubjects},
        {"Downloading latest reports list", DownloadReports},
    };
    // The results are not looked at: a list that fails here does not undo the sign-in, unlike the
    // details and the teachers. With the login as step 1, the details, teachers and packages are 2
    // to 4, these five lists 5 to 9, documents 10 and images 11, which is kSignInSteps; a step
    // added here needs that constant raised.
    for (const auto& [text, download] : kLists) {
        ShowTransferProgress(QString::fromLatin1(text), 0, 0);
        download(account, signedIn.credentials, bar, 0);
    }
    ShowTransferProgress(QStringLiteral("Downloading latest documents list"), 0, 0);
    DownloadDocuments(account, signedIn.credentials, schoolRecords.currentReportId, {.statusBar = bar});
    ShowTransferProgress(QStringLiteral("Downloading latest image list and images"), 0, 0);
    DownloadImages(account, signedIn.credentials, bar, 0);

    // Searches the report list, so it has to follow the reports download. Without a matching
    // report the season stays 0, and if an id occurred twice the last one would win because the
    // loop runs to the end.
    schoolRecords.currentSeason = 0;
    for (const ReportRecord& report : schoolRecords.reportList)
        if (report.id == schoolRecords.currentReportId) schoolRecords.currentSeason = report.layout_id;
}

// After a good validation: what the sign-in leaves behind before the downloads.
// False when a forced update ends the program instead.
bool CompleteSignIn() {
    WriteUsingServerSetting();
    RecordKnownLogin(signedIn.accountCode, signedIn.credentials.user, signedIn.fullName, Now());

    SignInState& v = signInState;
    // Both conditions are needed: an older program alone doesn't stop the sign-in. In this branch
    // signedIn is not yet set, and quitRequested is what makes the start-up's login step finish
    // the program after the loop.
    if (CompareVersions(startupResources.programVersion, v.newestVersion) < 0 && v.updateRequested != 0) {
        CheckForUpdate();
        startupState.quitRequested = 1;
        return false;
    }
    // A request that did not come with a newer version is dropped here, so that it doesn't linger
    // into the session.
    v.updateRequested = 0;

    startupState.signedIn = 1;
    // The administrator is the user whose login equals the account code, whatever the case:
    // "Hillside" with "hillside" counts. This has to be set before the notice below, which picks
    // its form by it.
    signedIn.isAdministrator = signedIn.accountCode.toLower() == signedIn.credentials.user.toLower() ? 1 : 0;
    if (DataProtectionNoticeDue(v.gdprAcceptedDate, startupState.autoSignIn)) ShowDataProtectionNotice();
    return true;
}

}  // namespace

QString NoConnectionMessage() {
    return QStringLiteral("Unable to connect to Quillhub") + QChar(kHeadlineSeparator) +
           QStringLiteral("Quillhub could not be reached, so your password could not be checked.  This does not "
                          "count as a login attempt.\r\r") +
           QStringLiteral("Please check your Internet connection and the connection settings under 'Options', then "
                          "try again.");
}

QString MissingSignInEntry() {
    if (NormalisedAccountCode(tk::GetText(kAccountCombo)).isEmpty())
        return QStringLiteral("You must enter a licence name.");
    if (!SelectedAccountUser()) return QStringLiteral("You must select a username.");
    // A password of blanks alone counts as missing, in line with SignIn, which trims the field in
    // the same way before using it.
    if (tk::GetText(kPasswordField).trimmed().isEmpty()) return QStringLiteral("You must enter a password.");
    return QString();
}

QString SignInFailureMessage(int attempt, int loginMode) {
    QString text = QStringLiteral("Unable to log in (attempt ") + QString::number(attempt) + QLatin1Char('/') +
                   QString::number(kMaxSignInAttempts) + QStringLiteral(").\r\r") +
                   QStringLiteral("Important: Please make sure you have selected the correct username.");
    // Mode 0 ends with the reminder about the username, for example "attempt 2/5" followed by that
    // line. Offline mode adds the conditions under which a saved login can work at all.
    if (loginMode == 1)
        text += QStringLiteral("\r\r") + QStringLiteral("Offline mode will only work if:\r\r") +
                QStringLiteral("1)\tThe program has previously been used online as it requires the school settings.\r") +
                QStringLiteral("2)\tYou are the last user of the program and you have selected your user name.\r") +
                QStringLiteral("3)\tYou have entered the correct password.\r\r") +
                QStringLiteral("If this is not the case then you cannot use offline mode.");
    return text;
}

bool DataProtectionNoticeDue(qint32 gdprAcceptedDate, int autoSignIn) {
    if (autoSignIn != 0) return false;
    // Read as UTC, so the computer's time zone can't shift the year. A date of 0 falls in 1970 and
    // is due; 1514764799 is the last second of 2017 and still due, while 1514764800 is not.
    return QDateTime::fromSecsSinceEpoch(gdprAcceptedDate, Qt::UTC).date().year() < kGdprYear;
}

QString DataProtectionNotice(bool administrator) {
    QString text = QStringLiteral("General Data Protection Regulation (GDPR)") + QChar(kHeadlineSeparator);
    text += QStringLiteral(
        "We're constantly improving the technical and organisational security measures we have in place to protect "
        "your data and are committed to being fully compliant with GDPR and our role as a data processor.\r\n\r\n");
    text += QStringLiteral("It is our policy to keep data both private and safe.  We do this in several ways, including:\r\n\r\n");
    text += QStringLiteral("o   Data is collected only for specific, explicit and legitimate purposes.\r\n");
    text += QStringLiteral("o   Sensitive data is encoded whilst on and before it leaves your computer.\r\n");
    text += QStringLiteral("o   Data is also further encrypted with AES-256 encryption locally and/or with us.\r\n");
    text += QStringLiteral("o   Passwords are stored with us as one-way salted hashes.\r\n");
    text += QStringLiteral("o   SSL technology is used to ensure data is private during communication.\r\n");
    text += QStringLiteral("o   Data is retained only for as long as necessary.\r\n");
    text += QStringLiteral("o   Regular backups are made in-case we ever need to recover data.\r\n");
    text += QStringLiteral("o   Personal data can be exported in a machine-readable format.\r\n\r\n");
    text += QStringLiteral("We are registered with the UK Information Commissioner's Office under the number ") +
            programIdentity.dataProtectionId + QStringLiteral(".\r\n\r\n");
    // The text up to here is the same for everyone. The administrator's part ends in the question
    // that the name and position fields of AskForDataProtectionContact answer.
    if (administrator) {
        text += QStringLiteral("In addition, we may need to contact you regarding setup, security and invoicing.\r\n\r\n");
        text += QStringLiteral("We need to be able to store information and do all the above in order to provide our service.\r\n\r\n");
        text += QStringLiteral("Under the GDPR, those collecting or processing data at 'large scale', ");
        text += QStringLiteral("collecting or processing certain types of sensitive data, ");
        text += QStringLiteral("or who are a 'public authority or body' may need to designate a Data Protection Officer "
                               "(DPO) and/or an EU representative.\r\n\r\n");
        text += QStringLiteral("If we need to contact someone at your school regarding data protection, who should this be?");
    } else {
        text += QStringLiteral("Your administrator hasn't informed us who is responsible for data protection at your "
                               "school, they need to log into ") +
                programIdentity.programTitle + QStringLiteral(" to let us know.");
    }
    return text;
}

void SignIn() {
    const QString missing = MissingSignInEntry();
    if (!missing.isEmpty()) {
        ShowWarningMessage(missing);
        return;
    }
    // Nothing of an earlier teacher's sign-in carries over to this one.
    ForgetSignedInTeacher();
    SignedIn& d = signedIn;
    d.accountCode = TakeAccountCode();
    // MissingSignInEntry has already turned away a login without a selected user, which is why the
    // pointer is used without a test. Its values are copied into signedIn straight away.
    const AccountUser* user = SelectedAccountUser();
    d.credentials.user = user->login;
    d.fullName = user->fullname;
    d.credentials.password = tk::GetText(kPasswordField).trimmed();

    // Kept as a copy because an accepted offline validation changes loginMode further down. The
    // header and the failure message go by the mode the attempt began with.
    const int mode = startupState.loginMode;
    SetProgressHeader(mode);
    bool refused = false;
    {
        // DownloadSchool puts each list's line up in the same progress window.
        const ScopedTransferProgress progress(QStringLiteral("Logging in"), kSignInSteps);
        const RequestResult validated = ValidateLogin(d.accountCode, d.credentials, kTransferStatusBar);
        if (validated) {
            // Working from the saved reply is offline mode, whichever way it was chosen.
            if (signInState.lastValidateEnd == ValidateEnd::kAcceptedOffline) startupState.loginMode = 1;
            if (CompleteSignIn()) DownloadSchool();
        } else if (signInState.lastValidateEnd == ValidateEnd::kNoConnection) {
            ReportNoConnection();
        } else if (signInState.lastValidateEnd != ValidateEnd::kDeclined) {
            // For kDeclined no branch runs: there is no message, no attempt is counted and the
            // password stays in its field.
            FailSignIn(mode, validated);
            refused = true;
        }
    }
    // Left until the progress object's scope has ended, because FailSignIn brings the progress
    // window up again and the password field should have the focus last.
    if (refused) ClearRefusedPassword();
}

void SearchAccount() {
    const QString code = TakeAccountCode();
    // Stored before the test, so an empty entry also replaces the code of an earlier search.
    signedIn.accountCode = code;
    if (code.isEmpty()) {
        ShowWarningMessage(QStringLiteral("Please enter your licence code first."));
        return;
    }
    bool listed = false;
    {
        const ScopedTransferProgress progress(
            QStringLiteral("Searching for licence and downloading latest username list"), 1);
        if (DownloadUserNames(code, kTransferStatusBar).count > 0) {
            SaveKnownLogins(code, signedIn.credentials.user);
            tk::ShowControl(kSearchButton, false);
            tk::ShowControl(kRefreshButton, true);
            // The choice of teacher comes next; from Refresh, Down would
            // only move the keys on to the list and leave the first chosen.
            listed = true;
        } else {
            // Emptied before the list is filled again, so that the teachers of a code found
            // earlier are not offered under one that was not found.
            knownAccountsState.accountUserList.clear();
            FillUserNameList(code, QString());
            ShowWarningMessage(QStringLiteral("Unable to find your licence code."));
        }
    }
    // Runs after both outcomes, once the progress scope has ended. The focus is moved after this
    // refresh, and only when there are teachers to choose from.
    RefreshLoginWindow(QString());
    if (listed) tk::SetFocus(kUserList);
}

}  // namespace qm
