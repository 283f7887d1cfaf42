/*
 * Carries out the menu commands that concern the whole session. HandleSessionCommand first
 * separates the administrator's commands, then runs its own, and passes what is left to
 * HelpCommand, which ignores numbers it does not know. Steps that replace the open document,
 * refresh the lists or exchange data first call QueueChangedParagraphs, so changed texts are
 * queued before anything is reloaded. Batchscribe mode blocks saving, refreshing and stepping
 * between pupils, and changes what Quit does. The commands share signedIn, reportPage and
 * sessionCommands and leave the windows themselves to other modules.
 */
#include "handlers/session_commands.h"

#include "core/clock.h"
#include "admin/email_documents_window.h"
#include "admin/fonts_colours_window.h"
#include "admin/format_page_window.h"
#include "admin/school_details_window.h"
#include "admin/school_tables_windows.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "editor/ai_windows.h"
#include "editor/batchscribe.h"
#include "editor/edit_queue.h"
#include "editor/open_report.h"
#include "admin/refresh_lists.h"
#include "editor/status_grids.h"
#include "exchange/gdpr_export_window.h"
#include "exchange/gdpr_import_window.h"
#include "exchange/gdpr_window.h"
#include "handlers/newsletter_form.h"
#include "handlers/session_commands_state.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "sync/paragraph_saving.h"
#include "toolkit/events.h"
#include "ui/main_window_state.h"
#include "ui/terminology.h"
#include "ui/toolbars.h"
#include "ui/window_state.h"

#include <utility>

namespace qm {

namespace {

// Five minutes, in seconds to match NowSeconds.
constexpr qint64 kRefreshIntervalSeconds = 5 * 60;

// The values are the menu numbers that arrive in event.menu. IsAdministratorCommand tests 116 to
// 119 as one range, so a number added inside it becomes an administrator's command.
enum SessionMenu : int {
    kQuitCommand = 0,
    kSchoolDetailsCommand = 116,
    kGdprCommand = 117,
    kFontsCommand = 118,
    kFormatCommand = 119,
    kGradesCommand = 121,
    kEmailDocumentsCommand = 135,
    kAiSettingsCommand = 136,
    kAiCopyCommand = 137,
    kAdvancedCommand = 138,
    kRefreshCommand = 140,
    kSaveCommand = 141,
    kPreviousCommand = 142,
    kNextCommand = 143,
    kInstructionsCommand = 601,
    kServerStatusCommand = 602,
    kNewsletterCommand = 604,
    kCompetitionsCommand = 605,
    kSocialPageCommand = 606,
    kSocialShareCommand = 607,
    kFeedCommand = 608,
    kFeedPostCommand = 609,
    kReviewCommand = 610,
    kMessagingCommand = 615,
    kChatSupportCommand = 616,
    kEmailSupportCommand = 617,
    kReferralCommand = 618,
    kReferralWindowCommand = 619,
};


bool InBatchscribe() { return reportPage.batchscribeMode != 0; }

// Only the text goes through ApplyTerminology, which is why a caller may write [student] in it;
// the headline is fixed.
void RefuseInBatchscribe(const QString& text) {
    ShowWarningMessage(QStringLiteral("Batchscribe restriction:") + QChar(kHeadlineSeparator) + ApplyTerminology(text));
}

// The settings windows and the Admin popup's other windows are offered to
// the administrator only; the same command from anyone else does nothing.
bool Administrator() { return signedIn.isAdministrator != 0; }

void Quit() {
    // In Batchscribe, Quit only leaves it (asking first about a changed text).
    if (InBatchscribe()) {
        LeaveBatchscribeAsking();
        return;
    }
    // This only raises a request; nothing is closed or saved at this point.
    startupState.quitRequested = 1;
}

// The grids are rebuilt after SaveParagraphs so that they are drawn from the state the save left
// behind.
void Save() {
    if (InBatchscribe()) {
        RefuseInBatchscribe(QStringLiteral("You cannot save whilst in Batchscribe."));
        return;
    }
    SaveParagraphs(signedIn.credentials, 1);
    BuildStatusGrid(-1);
    BuildAssessmentGrid(-1);
    // Offline nothing is sent: the teacher is told where the work is.
    const qsizetype kept = reportContent.pendingParagraphList.size();
    // The count is taken after the save, so it covers only paragraphs still pending. With none
    // left, or in another login mode, no message appears.
    if (startupState.loginMode == 1 && kept > 0)
        ShowInfoMessage(QStringLiteral("Working offline") + QChar(kHeadlineSeparator) +
                        QString::number(kept) +
                        QStringLiteral(" paragraph(s) are kept on this computer and will be sent the next time "
                                       "you sign in online on it."));
}

// A refresh begun at second 1000 sets the next time to 1300: at 1120 the user is told to wait 180
// seconds, and at 1300 the wait is 0 and the refresh runs. The time starts at 0, so the first
// refresh of a session is not held back.
void RefreshSettings() {
    if (InBatchscribe()) {
        RefuseInBatchscribe(QStringLiteral("You cannot refresh data whilst in Batchscribe."));
        return;
    }
    const qint64 wait = sessionCommands.nextRefreshTime - NowSeconds();
    if (wait > 0) {
        ShowInfoMessage(QStringLiteral("Refreshing too soon!") + QChar(kHeadlineSeparator) +
                            QStringLiteral("You have to wait for ") + FormatDuration(wait, QString(), 1) +
                            QStringLiteral(" before you can refresh again."),
                        kClockIcon);
        return;
    }
    QueueChangedParagraphs();
    // Set before the lists are fetched, so the interval runs from the start of the refresh and
    // applies however the refresh turns out.
    sessionCommands.nextRefreshTime = NowSeconds() + kRefreshIntervalSeconds;
    RefreshAllLists();
}

// Row of the open pupil in the listed rows, 0 when it is not listed.
qint64 OpenPupilRow() {
    for (qint64 i = 0; i < schoolRecords.studentRowCount; ++i)
        if (schoolRecords.studentRows[size_t(i)].id == reportPage.currentStudentId) return i;
    return 0;
}

// Steps through the listed rows as a ring. With 5 rows, next from row 4 gives 5 and wraps to 0,
// and previous from row 0 gives -1 and wraps to 4. An open pupil who is not listed counts as row
// 0, so next opens row 1. With one row or none there is nowhere to go.
void StepPupil(int direction) {
    if (InBatchscribe()) {
        RefuseInBatchscribe(QStringLiteral("You cannot change [student]s in Batchscribe."));
        return;
    }
    const qint64 count = schoolRecords.studentRowCount;
    if (count <= 1) return;
    // Must come before currentStudentId changes, while the changed texts still belong to the pupil
    // shown.
    QueueChangedParagraphs();
    qint64 row = OpenPupilRow() + direction;
    if (row < 0) row = count - 1;
    else if (row >= count) row = 0;
    reportPage.currentStudentId = schoolRecords.studentRows[size_t(row)].id;
    const qint32 opened = OpenStudentDocument(signedIn.credentials, 0);
    // Both grids are drawn with the value OpenStudentDocument returned, so the document has to be
    // opened first.
    DrawStatusGrid(opened);
    DrawAssessmentGrid(opened);
}

// A Cancel copy is taken only when the window is not already open with one,
// so Cancel restores the values of the first opening.
void KeepCopyForCancel(int& openFlag, void (*keep)()) {
    // The flag is only set here, not cleared. If it stayed set after the window closed, the next
    // opening would take no new copy and Cancel would go back to old values.
    if (openFlag != 0) return;
    openFlag = 1;
    keep();
}

// Any value but 0 counts as shown, and the result is 0 or 1. The state is changed first because
// the toolbar button is then set from it.
void SwitchAdvancedButton() {
    sessionCommands.advancedButtonShown = sessionCommands.advancedButtonShown != 0 ? 0 : 1;
    SetMainToolbarButtonPressed(QStringLiteral("Advanced"), sessionCommands.advancedButtonShown);
}

void OpenLink(SessionLink link) { OpenWithSystem(LinkAddress(link), QString()); }

// Where there is a Cancel copy, it is taken before the window opens, while the settings are still
// untouched by it. The caller has already checked for the administrator.
void AdministratorCommand(int menu) {
    switch (menu) {
    case kSchoolDetailsCommand:
        KeepCopyForCancel(dialogFlags.schoolDetailsWindowOpen, KeepSchoolDetailsForCancel);
        OpenSchoolDetailsWindow(signedIn.credentials, kMainWindow);
        break;
    case kGdprCommand: OpenGdprWindow(kMainWindow); break;
    case kFontsCommand:
        KeepCopyForCancel(dialogFlags.fontsAndColoursWindowOpen, KeepFontsForCancel);
        OpenFontsAndColoursWindow(kMainWindow);
        break;
    case kFormatCommand:
        KeepCopyForCancel(dialogFlags.formatWindowOpen, KeepPageSettingsForCancel);
        OpenFormatAndPageSettingsWindow(kMainWindow);
        break;
    case kGradesCommand: OpenGradesWindow(kMainWindow); break;
    case kEmailDocumentsCommand: OpenEmailDocumentsWindow(signedIn.credentials, kMainWindow); break;
    case kAiSettingsCommand:
        OpenAiSettingsWindow(kMainWindow);
        FillActionsList();
        break;
    default: break;
    }
}

// Must name the same commands as the switch in AdministratorCommand. One missing here would skip
// the administrator check and end in HelpCommand, which would ignore it.
bool IsAdministratorCommand(int menu) {
    return (menu >= kSchoolDetailsCommand && menu <= kFormatCommand) || menu == kGradesCommand ||
           menu == kEmailDocumentsCommand || menu == kAiSettingsCommand;
}

// Also the last stop for menu numbers that HandleSessionCommand does not recognise; these fall to
// the default and do nothing.
void HelpCommand(int menu) {
    switch (menu) {
    case kInstructionsCommand: OpenHelpTopic(QString()); break;
    case kServerStatusCommand: OpenServerStatusPage(); break;
    case kNewsletterCommand: SignUpForNewsletter(QString()); break;
    case kCompetitionsCommand: OpenLink(SessionLink::Competitions); break;
    case kSocialPageCommand: OpenLink(SessionLink::SocialPage); break;
    case kSocialShareCommand: OpenLink(SessionLink::SocialShare); break;
    case kFeedCommand: OpenLink(SessionLink::Feed); break;
    case kFeedPostCommand: OpenLink(SessionLink::FeedPost); break;
    case kReviewCommand: OpenLink(SessionLink::Review); break;
    case kMessagingCommand: OpenMessagingPage(); break;
    case kChatSupportCommand: ComposeSupportMessage(signedIn.accountCode, signedIn.credentials.user, 1); break;
    case kEmailSupportCommand: ComposeSupportMessage(signedIn.accountCode, signedIn.credentials.user, 0); break;
    // The administrator keeps the school's referral details in window 40.
    case kReferralCommand:
        // The administrator's window is asked for by posting menu 619 to the main window, not by a
        // call from here; others get the referral link.
        if (Administrator()) tk::PostEvent(kMainWindow, kReferralWindowCommand);
        else OpenLink(SessionLink::Referral);
        break;
    default: break;
    }
}

}  // namespace

// Anyone but the administrator gets a warning here, where the settings commands stay silent. The
// refusal comes before the queueing, so a refused command changes nothing.
void HandleDataExportCommand(const tk::Event&) {
    if (!Administrator()) {
        ShowWarningMessage(QStringLiteral("Only the Administrator can export data."));
        return;
    }
    QueueChangedParagraphs();
    OpenGdprDataExportWindow(signedIn.credentials, kMainWindow);
}

// Follows the same order as the export: check, queue, then hand over. Queueing first means the
// teacher's changed texts are recorded before imported data can arrive.
void HandleDataImportCommand(const tk::Event&) {
    if (!Administrator()) {
        ShowWarningMessage(QStringLiteral("Only the Administrator can import data."));
        return;
    }
    QueueChangedParagraphs();
    ImportGdprData(signedIn.accountCode, signedIn.credentials, kMainWindow);
}

void HandleSessionCommand(const tk::Event& event) {
    const int menu = event.menu;
    // Tested before the switch, and returns even when refused, so an administrator's command
    // cannot fall through to the help commands.
    if (IsAdministratorCommand(menu)) {
        if (Administrator()) AdministratorCommand(menu);
        return;
    }
    switch (menu) {
    case kQuitCommand: Quit(); break;
    case kAiCopyCommand: StartAiCopy(); break;
    case kAdvancedCommand: SwitchAdvancedButton(); break;
    case kRefreshCommand: RefreshSettings(); break;
    case kSaveCommand: Save(); break;
    case kPreviousCommand: StepPupil(-1); break;
    case kNextCommand: StepPupil(1); break;
    default: HelpCommand(menu); break;
    }
}

}  // namespace qm
