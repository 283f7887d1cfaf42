#include "app/slate_window.h"
#include "app/end_of_startup.h"

#include "app/connection_settings.h"
#include "app/main_menu_commands.h"
#include "app/main_window_start.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/program_end.h"
#include "core/resource_pack.h"
#include "core/sinks.h"
#include "editor/statement_list.h"
#include "handlers/main_window_handling.h"
#include "handlers/newsletter_form.h"
#include "model/auto_save.h"
#include "model/editor_choices_state.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/statement_banks.h"
#include "model/user_settings.h"
#include "net/net_state.h"
#include "sync/sync_state.h"
#include "text/favourites.h"
#include "toolkit/controls.h"
#include "toolkit/shortcuts.h"
#include "toolkit/windows.h"
#include "ui/bank_combos.h"
#include "ui/font_specs.h"
#include "ui/list_controls.h"
#include "ui/main_window_controls.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr qint32 kTitleType = 0;
constexpr qint32 kEndReportTextType = 6;
const QString kFallbackSubject = QStringLiteral("Literacy");

struct Shortcut {
    int code;
    int menu;
};

constexpr int kReturnKeyCode = 13;

// In the order added; a later code would replace an earlier one.
constexpr Shortcut kShortcuts[] = {
    {tk::kShortcutControl | 'd', 138},
    {tk::kShortcutF1, 601},
    {tk::kShortcutF5, 32},
    {tk::kShortcutOption | 'v', 188},
    {tk::kShortcutCommand | 'x', 184},
    {tk::kShortcutCommand | 'c', 185},
    {tk::kShortcutCommand | 'v', 187},
    {tk::kShortcutCommand | 'z', 202},
    {tk::kShortcutCommand | 'y', 203},
    {tk::kShortcutCommand | tk::kShortcutShift | 'z', 203},
    {tk::kShortcutCommand | 'a', 182},  // no command: the press does nothing
    // The keys of every desktop beside the program's own: save, print the
    // selected pupils, F6 between the pupil list, the page and the statements,
    // and F10 to the toolbar's buttons and their menus.
    {tk::kShortcutCommand | 's', 141},
    {tk::kShortcutCommand | 'p', 89},
    {tk::kShortcutF6, kNextKeyAreaCommand},
    {tk::kShortcutShift | tk::kShortcutF6, kPreviousKeyAreaCommand},
    {tk::kShortcutF10, kToolbarKeysCommand},
};

// Window 49 takes this header when it is built, at the first output.
void ChoosePrintingHeader() {
    SetAndDrawWindowHeader(kPrintingProgressWindow, kPrintIcon, QStringLiteral("Printing"));
}

void LoadReportFonts() {
    // The signature before the custom fonts, as its number comes first.
    for (int slot = 0; slot < kCustomFont0; ++slot) LoadSchoolFont(slot);
    LoadSchoolFont(kSignatureFont);
    for (int slot = kCustomFont0; slot < kSignatureFont; ++slot) LoadSchoolFont(slot);
}

const SubjectRecord* FirstSubjectWithId(qint32 id) {
    for (const SubjectRecord& subject : schoolRecords.subjectList)
        if (subject.id == id) return &subject;
    return nullptr;
}

void OpenLastBank() {
    // The chooser shows the last bank in every view, and the curriculum and
    // general views list it: the favourites view, pressed as the window is
    // built, leaves the chooser alone.
    ListStatements(userSettings.LastBank, QString(), {.reload = true, .selectHeadingTab = false});
    ToggleFavourite(teacherLists.favouritesText, userSettings.LastBank, 0, QString(), 1);
    // The statement list's mode as the list takes it; kept until that lands.
    const int mode = int(userSettings.StatementSelect);
    userSettings.StatementSelect = SetStatementSelect(mode, 1);
}

void StartSlateOverMainWindow() {
    if (connectionSettings.RenderSlate == 0) return;
    // Closes the login's Slate, then opens it over the main window.
    ShowSlate(0, kMainWindow);
    ShowSlate(1, kMainWindow);
}

}  // namespace

QString TermsAndConditionsText() {
    const QString company = programIdentity.companyName;
    const QString holder = company.toUpper();
    QString text = QStringLiteral("Terms and Conditions") + QChar(kHeadlineSeparator);
    text += QStringLiteral("Copyright ") + company + QStringLiteral(".  All rights reserved.  ") +
            programIdentity.programTitle + QStringLiteral(" and its online service belong to ") + company +
            QStringLiteral(" and are licensed to your school, not sold.  The school's staff may use them to write, "
                           "keep and produce the school's reports while the school's account is open; they may not "
                           "be copied, resold, altered or taken apart. ~small \r\r");
    text += QStringLiteral("THE PROGRAM AND THE SERVICE ARE PROVIDED BY ") + holder +
            QStringLiteral(" \"AS IS\", WITHOUT ANY WARRANTY, EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO ANY "
                           "IMPLIED WARRANTY THAT THEY ARE OF SATISFACTORY QUALITY OR FIT FOR A PARTICULAR "
                           "PURPOSE.\r\r");
    text += QStringLiteral("IN NO EVENT SHALL ") + holder +
            QStringLiteral(" OR ANY CONTRIBUTOR BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY "
                           "OR CONSEQUENTIAL LOSS OR DAMAGE (INCLUDING THE COST OF SUBSTITUTE GOODS OR SERVICES, "
                           "LOSS OF USE, DATA OR PROFITS, OR THE INTERRUPTION OF BUSINESS), HOWEVER CAUSED AND ON "
                           "ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY OR TORT (NEGLIGENCE "
                           "INCLUDED), ARISING IN ANY WAY FROM THE USE OF THE PROGRAM OR THE SERVICE, EVEN WHEN "
                           "TOLD THAT SUCH DAMAGE COULD HAPPEN. ~normal ");
    text += QStringLiteral("\r\rDo you agree to these terms and conditions?");
    return text;
}

QString OfflineModeText() {
    return QStringLiteral("Offline Mode") + QChar(kHeadlineSeparator) +
           QStringLiteral("You are about to work in offline mode.\r\r"
                          "We recommend you only use this mode if you have no other alternative.\r\r"
                          "In this mode:\r\r"
                          "1)\tThere are no backups being made to our server.\r"
                          "2)\tYou will not receive updated school settings.\r"
                          "3)\tText written on a different computer might not be present.\r"
                          "4)\tNo access to past report documents.\r"
                          "\rAs soon as possible after completing using offline mode you should connect this "
                          "computer to the Internet and use the program normally...");
}

bool PrepareOutputAndFonts() {
    PlaceRequesterOverMainWindow();
    ChoosePrintingHeader();
    LoadReportFonts();
    return !ProgramEndRequested();
}

void BuildStartupCatalogues() {
    BuildCatalogues(BankSources{ProgramPack(), sessionFolders.statementsFolder, signInState.hebrewEnabled});
    FillBankCombos(QString(), -1);
}

void AddMainWindowShortcuts() {
    tk::RemoveAllShortcuts(kMainWindow);
    for (const Shortcut& s : kShortcuts) tk::AddShortcut(kMainWindow, s.code, s.menu);
    // Bound once, acting only while the search field has the focus: a focus
    // event lost during a server wait can then never leave Return searching.
    tk::AddShortcut(kMainWindow, kReturnKeyCode, kSearchReturnCommand, kStatementSearchField);
}

bool ShowFirstRunNotices() {
    if (userSettings.SeenTerms == 0) {
        if (ShowErrorMessage(TermsAndConditionsText(), kMessageYesNo) != kAnswerYes) return false;
        userSettings.SeenTerms = 1;
        WriteIntegerSetting(QStringLiteral("SeenTerms"), 1, QString());
        return true;  // the newsletter waits for the next start
    }
    // Offered online only: offline it could not be sent.
    if (loginDetails.invisibleSignIn == 0 && userSettings.SeenNewsletter == 0 && startupState.loginMode == 0)
        SignUpForNewsletter(NewsletterOfferHint());
    return true;
}

void AnnounceOfflineMode() {
    if (startupState.loginMode == 0) return;
    tk::EnableControl(kReportSetCombo, false);
    ShowWarningMessage(OfflineModeText());
}

namespace {

// The subject the teacher worked in last; Batchscribe's page titles it
// "Batchscribe: <subject>".
QString RememberedSubject() {
    const QString batchscribe = QStringLiteral("Batchscribe:");
    const QString& saved = userSettings.LastSubject;
    return saved.startsWith(batchscribe) ? saved.mid(batchscribe.size()).trimmed() : saved;
}

}  // namespace

void ChooseStartSubjectAndBank() {
    EditorChoices& choices = editorChoices;
    QString& lastBank = userSettings.LastBank;
    choices.lastSubject = RememberedSubject();
    // The remembered subject, where the open page has it, is where work goes on.
    if (choices.currentSubjectId == 0 && !choices.lastSubject.isEmpty())
        for (const PageItem& item : pageItemList)
            if (item.type == kTitleType && item.subjectId != 0 &&
                item.text.compare(choices.lastSubject, Qt::CaseInsensitive) == 0) {
                choices.lastSubject = item.text;
                choices.currentSubjectId = item.subjectId;
                break;
            }
    for (const PageItem& item : pageItemList) {
        const bool unchosen = choices.lastSubject.isEmpty() || choices.currentSubjectId == 0;
        if (item.type == kTitleType && unchosen) {
            // As given: a Title's text may name the subject.
            choices.lastSubject = item.text;
            choices.currentSubjectId = item.subjectId;
        } else if (item.type == kEndReportTextType && lastBank.isEmpty()) {
            lastBank = item.bank;
        }
        if (item.type == kEndReportTextType &&
            (choices.lastSubject.isEmpty() || choices.currentSubjectId == 0)) {
            choices.currentSubjectId = item.subjectId;
            if (const SubjectRecord* subject = FirstSubjectWithId(item.subjectId)) choices.lastSubject = subject->name;
        }
    }
    if (choices.lastSubject.isEmpty()) choices.lastSubject = kFallbackSubject;
    if (lastBank.isEmpty()) lastBank = kFallbackSubject;
}

bool FinishStartup() {
    AddMainWindowShortcuts();
    LoadSearchHistory();
    if (!ShowFirstRunNotices()) return false;
    AnnounceOfflineMode();
    ArrangeAndShowMainWindow();
    StartSlateOverMainWindow();
    reportPage.screenRendering = 1;
    ChooseStartSubjectAndBank();
    OpenLastBank();
    ScheduleNextAutoSave(userSettings.AutoSave);
    tk::AcceptFileDrops(kEditorSide, true);
    return true;
}

bool RunEndOfStartup() {
    if (!PrepareOutputAndFonts()) return false;
    BuildStartupCatalogues();
    return FinishStartup();
}

}  // namespace qm
