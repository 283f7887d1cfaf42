/*
 * Runs the window that lists the report sets and the dialog that adds or edits one. The list's
 * buttons go through the shared AdminList helpers, which call back the functions named in
 * ReportsList. The dialog's Ok runs SaveReport, which checks the name, settles an earlier add of
 * unknown outcome, writes to the server and downloads the list again. The dialog's mode is in
 * recordDialogs.reportDialogAdding and the edited id in the name field's data, so both must be set
 * before Ok. A leading '!' in a name marks a hidden set, and layout_id holds the season.
 */
#include "admin/reports_window.h"

#include <QString>

#include <algorithm>
#include <vector>

#include "admin/admin_frame.h"
#include "admin/record_dialogs_state.h"
#include "admin/unclear_adds.h"
#include "core/clock.h"
#include "core/icon_numbers.h"
#include "core/local_time.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/pupil_list.h"
#include "model/catalogue_tables.h"
#include "model/content_state.h"
#include "model/record_names.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/report_set_names.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "net/net_state.h"
#include "net/server_request.h"
#include "sync/other_downloads.h"
#include "sync/record_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/shortcuts.h"
#include "toolkit/windows.h"
#include "ui/documents_list.h"
#include "ui/framed_lists.h"
#include "ui/icon_buttons.h"
#include "ui/window_frame.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kReportsWidth = 600;
constexpr int kReportsHeight = 400;
constexpr int kReportDialogWidth = 568;
constexpr int kReportDialogHeight = 147;
constexpr quint32 kReportHelpLineColour = 0x0000A0;
constexpr int kReportReturnKey = 13;
constexpr int kReportReturnMenu = 599;  // moves the focus along the dialog


// Returns a pointer into reportList, or null for an unknown id. Don't keep it across a download,
// which may replace the list.
const ReportRecord* FindReport(qint32 id) {
    for (const ReportRecord& report : std::as_const(schoolRecords.reportList))
        if (report.id == id) return &report;
    return nullptr;
}

// Gives 0 for an id that is not in the list.
qint32 SeasonOfReport(qint32 id) {
    const ReportRecord* report = FindReport(id);
    return report != nullptr ? report->layout_id : 0;
}

// Only the documents downloaded so far are seen here; the service refuses
// the others' deletion itself.
bool HasLoadedDocument(qint32 reportId) {
    for (const DocumentRecord& document : std::as_const(reportContent.documentMap))
        if (document.report_id == reportId) return true;
    return false;
}

// The fill callback of the list, also used after a save, so the documents list is redrawn along
// with the report sets.
void FillReportWindows() {
    FillReportsList();
    FillDocumentsList();
}

// The flag is set here for both cases because OpenReportEditWindow only ever raises it, for an id
// it can't find. Without the 0, an edit that follows an add would add again.
void ReportOpenDialogFromList(qint32 id, int owner) {
    recordDialogs.reportDialogAdding = id < 0 ? 1 : 0;
    OpenReportEditWindow(id, owner);
}

// Hides each set not yet hidden; the school's current set stays as it is
// (afterRenew says so).
void HideReports(const std::vector<qint32>& ids) {
    for (const qint32 id : ids) {
        if (id == schoolDetails.report) continue;
        const ReportRecord* report = FindReport(id);
        // A set already hidden is skipped because only one '!' is taken off for display: "!Spring"
        // would become "!!Spring" and be listed as "!Spring".
        if (report == nullptr || report->name.startsWith(QLatin1Char('!'))) continue;
        // A refused hide is said, or the set would stay listed with no word why.
        const RequestResult hidden = UploadChangedReport(signedIn.credentials, id, QLatin1Char('!') + report->name,
                                                         report->layout_id, kTransferStatusBar);
        if (!hidden) ShowErrorTextMessage(QStringLiteral("Unable to update report."), hidden);
    }
}

// The current set is said once, after the list was renewed.
bool KeepReport(qint32 id) {
    if (id == schoolDetails.report) return true;
    // False lets the deletion go on to the server; true keeps the set, and the reason is told here
    // before anything is sent.
    if (!HasLoadedDocument(id)) return false;
    ShowErrorMessage(Headlined(QStringLiteral("Unable to delete report"),
                               QStringLiteral("Documents exist that uses it, delete these first!")));
    return true;
}

// Silent unless the current set was among the chosen ones. It serves hiding and deleting alike,
// with `hidden` choosing the wording.
void SayCurrentReportKept(const std::vector<qint32>& ids, bool hidden) {
    if (std::find(ids.begin(), ids.end(), schoolDetails.report) == ids.end()) return;
    ShowWarningMessage(hidden ? QStringLiteral("You can't hide the current school report.")
                              : QStringLiteral("You can't delete the current school report."));
}

// Fits DeleteReport to the two arguments of the deleteRecord callback by fixing the status bar.
RequestResult DeleteOneReport(const Credentials& credentials, qint32 id) {
    return DeleteReport(credentials, id, kTransferStatusBar);
}

// Tells the shared list helpers which controls, texts and functions belong to report sets. It is
// built anew for each event and holds no state between them.
AdminList ReportsList() {
    AdminList admin;
    admin.window = kReportsWindow;
    admin.list = kReportsList;
    admin.downloadText = QStringLiteral("Downloading latest reports list");
    admin.download = DownloadReports;
    admin.fill = FillReportWindows;
    admin.openEditor = ReportOpenDialogFromList;
    const QString lead =
        QStringLiteral("Deleting a report is not recommended as it may permanently affect other report data.\r\r");
    admin.hideQuestion = lead + QStringLiteral("Would you rather hide the report instead?");
    admin.hideQuestionMany = lead + QStringLiteral("Would you rather hide the reports instead?");
    admin.hideRecords = HideReports;
    admin.recordWord = QStringLiteral(" report");
    admin.keepRecord = KeepReport;
    admin.deleteRecord = DeleteOneReport;
    admin.deleteFailure = QStringLiteral("Unable to delete report.");
    admin.afterRenew = SayCurrentReportKept;
    return admin;
}

void BuildReportsWindow() {
    const struct {
        int control;
        const char* caption;
    } buttons[] = {{kReportsHelpButton, "Help"}, {kReportsRefreshButton, "Refresh"}, {kReportsAddButton, "Add"},
                   {kReportsEditButton, "Edit"}, {kReportsDeleteButton, "Delete"}};
    // The table's order is the order on the strip. The five buttons take places 0 to 4, which
    // leaves index at 5 for the Unhide toggle.
    int index = 0;
    for (const auto& button : buttons)
        CreateIconButton(button.control, StripButtonPlace(kReportsWindow, index++), QLatin1String(button.caption));
    // A toggle keeps its pressed state, which FillReportsList reads to decide whether hidden sets
    // are listed.
    IconButtonLook toggle;
    toggle.flags = tk::kButtonToggle;
    CreateIconButton(kReportsUnhideToggle, StripButtonPlace(kReportsWindow, index), QStringLiteral("Unhide"), toggle);
    // The list gets the height left once the header and the button strip are taken off.
    AddFramedList(kReportsList, kReportsWindow, kReportsHeight - kHeaderHeight - kButtonStripHeight,
                  {QStringLiteral("Name"), QStringLiteral("Season")}, {200, 100}, true);
}

// ---- the report dialog

constexpr int kReportLabelX = 8;
constexpr int kReportFieldX = 80;

// Creates the dialog's controls empty; OpenReportEditWindow fills them at each opening, since the
// dialog is built once and reused.
void BuildReportDialog() {
    const DialogRows rows(kReportDialog, kReportDialogHeight, 29);
    // 80 - 8 - 4 = 68, so a label ends 4 before its field.
    constexpr int labelWidth = kReportFieldX - kReportLabelX - 4;
    tk::AddCaption(rows.Label(0, kReportLabelX, labelWidth), QStringLiteral("Name:"));
    tk::AddTextField(kReportNameField, rows.Field(0, kReportFieldX, kReportDialogWidth - kReportFieldX - 8), QString());
    tk::AddCaption(rows.Label(1, kReportLabelX, labelWidth), QStringLiteral("Season:"));
    tk::AddDropDown(kReportSeasonCombo, rows.Field(1, kReportFieldX, 190));
    const tk::Place help = rows.Bottom(StripButtonPlace(kReportDialog, 0));
    // The help line sits between "Help" and "Ok" on the button row.
    const int lineX = help.x + help.w + 4;
    // Placed before the help line is made because that line's width is measured from it: the line
    // starts 4 after Help and ends 4 before Ok.
    const tk::Place ok = rows.Bottom(StripEndButtonPlace(kReportDialog, 1));
    tk::AddLabel(kReportHelpLine, rows.At(lineX, help.y + 4, ok.x - lineX - 4, 17), QString(), tk::kAlignCentre);
    tk::SetTextColour(kReportHelpLine, kReportHelpLineColour);
    CreateIconButton(kReportDialogHelpButton, help, QStringLiteral("Help"));
    CreateIconButton(kReportOkButton, ok, QStringLiteral("Ok"));
    CreateIconButton(kReportCancelButton, rows.Bottom(StripEndButtonPlace(kReportDialog, 0)), QStringLiteral("Cancel"));
    tk::AddShortcut(kReportDialog, kReportReturnKey, kReportReturnMenu);
}

// Icon and title change together, so the dialog never shows the add icon over the edit title.
void SetReportDialogHeader(const QString& title, int overlay) {
    SetWindowHeader(kReportDialog, IconCode(kReportsIcon, overlay), title);
}

// Local time, so that the year and month proposed are those of the user's own calendar.
LocalTime ReportToday() { return ToLocalTime(NowSeconds()); }

// Name and season come from one proposal, made from the existing sets and today's date, so that
// the two agree when the dialog opens.
void ProposeNewReport() {
    const LocalTime today = ReportToday();
    const ReportNameProposal proposal = ProposeReportName(schoolRecords.reportList, today.year, today.month);
    tk::SetText(kReportNameField, proposal.name);
    FillSeasonCombo(proposal.season);
}

// Runs when the season combo changes and adapts the typed name to the season. The combo's state is
// the season number itself, and a negative one means that nothing is chosen.
void RenameForSeason() {
    const int season = tk::GetState(kReportSeasonCombo);
    if (season < 0) return;
    const QString name = tk::GetText(kReportNameField);
    const QString renamed = NameForSeason(name, season, ReportToday().year);
    // The field is written only when the name really changes, so a name without a season to
    // replace is left alone.
    if (renamed != name) tk::SetText(kReportNameField, renamed);
}

// The name without its hidden mark, for messages and comparisons: "!Spring" gives "Spring". Only
// the first '!' goes.
QString ShownReportName(const QString& name) { return name.startsWith(QLatin1Char('!')) ? name.mid(1) : name; }

// Looks for the add recorded in unclearAdds.report on a freshly downloaded list, matching by name.
// The download is forced, and a result of 0 or less counts as not fetched. The record has to be
// filled in before this is called.
AddLookup LookUpReportAdd() {
    const UnclearAdd& add = unclearAdds.report;
    return LookUpUnclearAdd(
        unclearAdds.report, schoolRecords.reportList,
        [] { return DownloadReports(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1) > 0; },
        [&add](const ReportRecord& report) { return SameRecordName(report.name, add.name); });
}

// Ok when stored. A reply other than "ok" has the list fetched before
// anything is said: the set may be there. `said`: the failure is told.
RequestResult SendNewReport(const QString& name, qint32 season, bool& said) {
    // Taken before the upload, so that a set which turns up afterwards can be told from those that
    // were already there.
    const QSet<qint32> before = ListIds(schoolRecords.reportList);
    const RequestResult sent = UploadNewReport(signedIn.credentials, name, season, kTransferStatusBar);
    if (sent) return sent;
    // Recorded before the lookup, which reads the name and the earlier ids from here.
    unclearAdds.report = PendingAdd(name, before, sent);
    const AddLookup found = LookUpReportAdd();
    // The set is on the list after all, so the failed reply is turned into success and the caller
    // closes the dialog as usual.
    if (found.check == AddCheck::Stored) return RequestResult::Ok();
    // Neither stored nor refused for certain. The message is shown here, and `said` stops
    // SaveReport from adding a second one.
    if (found.check == AddCheck::Unknown) {
        said = true;
        ShowErrorMessage(UnclearAddText(QStringLiteral("report"), unclearAdds.report));
    }
    // The lookup settled that the set is not there, so the first failure goes back for the caller
    // to show.
    return sent;
}

// The set an earlier Ok stored, brought to what the dialog holds.
RequestResult CompleteStoredReport(qint32 id, const QString& name, qint32 season) {
    const ReportRecord* stored = FindReport(id);
    // Nothing is sent when name and season already match, as when Ok is pressed again without a
    // change.
    if (stored != nullptr && stored->name == name && stored->layout_id == season) return RequestResult::Ok();
    const RequestResult written = UploadChangedReport(signedIn.credentials, id, name, season, kTransferStatusBar);
    if (!written) {
        // The set exists although this update failed, so the dialog turns into an edit of it. With
        // id 57, the next Ok finds the flag at 0, reads 57 from the name field and updates that
        // set instead of adding a second.
        recordDialogs.reportDialogAdding = 0;
        tk::SetControlData(kReportNameField, id);
        SetReportDialogHeader(QStringLiteral("Edit Report"), kOverlayEdit);
    }
    return written;
}

// An earlier add whose outcome is unknown is settled on a fresh list before
// this Ok sends anything: false while the list cannot be fetched. Found
// stored, it is the set this dialog completes (storedId), unless the dialog
// was opened afresh since.
bool SettleEarlierReportAdd(qint32& storedId) {
    // A copy, because the lookup works on unclearAdds.report itself while the name is still needed
    // for the messages.
    const UnclearAdd earlier = unclearAdds.report;
    return SettleEarlierAdd(earlier, [] { return LookUpReportAdd(); }, QStringLiteral("report"),
                            ShownReportName(earlier.name), [] { FillReportWindows(); }, storedId);
}

// The set of the same name, hidden or not, other than the one edited.
const ReportRecord* SameNamedReport(const QString& name, qint32 editedId) {
    // The '!' is left out on both sides, so a hidden "!Spring" also blocks a new "Spring". For a
    // new set editedId is -1, which excludes no set from the comparison.
    for (const ReportRecord& report : std::as_const(schoolRecords.reportList))
        if (report.id != editedId && SameRecordName(ShownReportName(report.name), ShownReportName(name))) return &report;
    return nullptr;
}

// The checks come first and leave the dialog open with its text. Only when they pass is one of
// three writes made: an update, the completion of a set stored earlier, or a new add.
void SaveReport() {
    const QString name = tk::GetText(kReportNameField).trimmed();
    // The trimmed name is put back, so the user sees exactly what is checked and sent.
    tk::SetText(kReportNameField, name);
    qint32 season = tk::GetState(kReportSeasonCombo);
    // A combo with nothing chosen, or a state outside the seasons, is saved as summer.
    if (season < kSummerSeason || season > kWinterSeason) season = kSummerSeason;
    if (name.isEmpty()) {
        ShowWarningMessage(QStringLiteral("The report name should be at least one alphanumeric character long."));
        return;
    }
    // Read once, because CompleteStoredReport may clear the flag before the error text below is
    // chosen.
    const bool adding = recordDialogs.reportDialogAdding != 0;
    qint32 storedId = 0;  // a set an earlier Ok of this dialog stored
    // While the earlier add can't be settled nothing is sent, since a second add could store the
    // set twice.
    if (adding && !SettleEarlierReportAdd(storedId)) return;
    // When an earlier Ok stored set 57, this is 57, so the set is not taken for a duplicate of
    // itself. A plain add gives -1, and an edit takes the id kept in the name field's data.
    const qint32 editedId = adding ? (storedId != 0 ? storedId : -1) : qint32(tk::ControlData(kReportNameField));
    if (const ReportRecord* same = SameNamedReport(name, editedId)) {
        // A hidden set may not be visible in the list, so the message says how to find it.
        const bool hidden = same->name.startsWith(QLatin1Char('!'));
        ShowWarningMessage(Headlined(
            QStringLiteral("Report already exists."),
            QStringLiteral("The report name should be unique: \"") + ShownReportName(same->name) +
                (hidden ? QStringLiteral("\" already exists (hidden: press Unhide to see it).")
                        : QStringLiteral("\" already exists.")) +
                QStringLiteral("\r\rNames that differ only in capitals or spaces are the same name.")));
        return;
    }
    // Started only after the checks, so their warnings are not shown together with a progress
    // window.
    ScopedTransferProgress progress(adding ? QStringLiteral("Adding report online")
                                           : QStringLiteral("Updating report online"));
    bool said = false;
    const bool completing = adding && storedId != 0;
    // The three writers return the same kind of result, so success and failure are handled once
    // below.
    const RequestResult written = !adding   ? UploadChangedReport(signedIn.credentials, editedId, name, season,
                                                                  kTransferStatusBar)
                                  : completing ? CompleteStoredReport(storedId, name, season)
                                               : SendNewReport(name, season, said);
    // The outcome is unknown and has been told. The dialog stays open, and the next Ok settles the
    // add before it sends anything.
    if (said) {
        progress.Hide();
    } else if (written) {
        // Forced, so that the lists refilled below hold the new name or season; nothing changes
        // the local record directly.
        DownloadReports(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1);
        progress.Hide();
        FillReportWindows();
        HideDialogWindow(kReportDialog);
    } else {
        // The progress window goes before the message appears, and the dialog stays open with its
        // text for another try.
        progress.Hide();
        // Completing a set that is already stored is an update, even though the dialog was opened
        // to add.
        ShowErrorTextMessage(adding && !completing ? QStringLiteral("Unable to add report.")
                                                   : QStringLiteral("Unable to update report."),
                             written);
    }
    // Runs after failures too, because the lookup of an unclear add may have downloaded a new
    // list.
    RefreshStudentList(signedIn.credentials);
}

}  // namespace

// The list is refilled at a reopening as well, since the sets may have changed while the window
// was hidden.
void OpenReportsWindow(int owner) {
    const FramedWindow frame{kReportsWindow, kReportsWidth, kReportsHeight, FramedKind::List, kReportsIcon,
                             QStringLiteral("Reports")};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildReportsWindow(); break;
    }
    FillReportsList();
    ShowFramedWindow(kReportsWindow);
}

// The command does nothing for a user who is not an administrator.
void RunReportsCommand() {
    if (signedIn.isAdministrator == 0) return;
    OpenReportsWindow(kMainWindow);
}

// Also keeps the current set and its season up to date, but only while the list control exists,
// because the check returns before that part.
void FillReportsList() {
    if (!tk::ControlExists(kReportsList)) return;
    // The lowest bit of the toggle's state tells whether it is pressed.
    const bool unhide = (tk::GetState(kReportsUnhideToggle) & 1) != 0;
    const quint32 normal = RowToneColour(RowTone::Normal);
    const quint32 muted = RowToneColour(RowTone::Muted);
    tk::ClearItems(kReportsList);
    for (const ReportRecord& report : std::as_const(schoolRecords.reportList)) {
        const bool hidden = report.name.startsWith(QLatin1Char('!'));
        if (hidden && !unhide) continue;
        // The tab splits the row into the Name and Season columns. The hidden mark is taken off,
        // and the muted colour shows it instead.
        const QString row = (hidden ? report.name.mid(1) : report.name) + QLatin1Char('\t') + SeasonWord(report.layout_id);
        tk::AddColouredItem(kReportsList, row, report.id, hidden ? muted : normal);
    }
    // Comes before the season is read, because it may choose the current set from which the season
    // follows.
    MakeReportSetCurrentWhenNone();
    schoolRecords.currentSeason = SeasonOfReport(schoolRecords.currentReportId);
}

// Each item's index is its season number, which RenameForSeason and SaveReport read back as the
// combo's state.
void FillSeasonCombo(qint32 season) {
    if (!tk::ControlExists(kReportSeasonCombo)) return;
    tk::ClearItems(kReportSeasonCombo);
    for (qsizetype i = 0; i < seasonNames.size(); ++i) tk::AddItem(kReportSeasonCombo, seasonNames[i], i);
    // The bounds are checked first: -1, or a number equal to the count of names, selects summer.
    tk::SetState(kReportSeasonCombo, season >= 0 && season < seasonNames.size() ? season : kSummerSeason);
}

// The frame starts out as "Add Report", but a reopened dialog may still carry the header of its
// last use, so both branches below set it again.
void OpenReportEditWindow(qint32 reportId, int owner) {
    const FramedWindow frame{kReportDialog, kReportDialogWidth, kReportDialogHeight, FramedKind::Dialog,
                             IconCode(kReportsIcon, kOverlayAdd), QStringLiteral("Add Report"), FramedUse::Exclusive};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildReportDialog(); break;
    }
    tk::SetText(kReportHelpLine, QString());
    // A set of an earlier Ok whose outcome is unknown is not this dialog's.
    if (unclearAdds.report.pending) unclearAdds.report.detached = true;
    const ReportRecord* report = FindReport(reportId);
    if (report != nullptr) {
        SetReportDialogHeader(QStringLiteral("Edit Report"), kOverlayEdit);
        // The stored name is shown with its '!', so that saving an edit of a hidden set does not
        // unhide it unless the user removes the mark.
        tk::SetText(kReportNameField, report->name);
        tk::SetControlData(kReportNameField, report->id);
        FillSeasonCombo(report->layout_id);
    } else {
        // A set gone since the list was filled is added anew, never sent as id 0.
        recordDialogs.reportDialogAdding = 1;
        SetReportDialogHeader(QStringLiteral("Add Report"), kOverlayAdd);
        // Clears the id of an earlier edit. SaveReport does not read it while adding.
        tk::SetControlData(kReportNameField, 0);
        ProposeNewReport();
    }
    // Shown and activated before the focus is set, so that typing goes to the name at once.
    ShowFramedWindow(kReportDialog);
    tk::ActivateWindow(kReportDialog);
    tk::SetFocus(kReportNameField);
}

// List events go whole to the shared helper, while each button maps to one action on the same
// AdminList.
void HandleReportsWindowControl(const tk::Event& event) {
    const AdminList admin = ReportsList();
    if (event.control == kReportsList) {
        HandleAdminListEvent(admin, event);
        return;
    }
    switch (event.control) {
    case kReportsHelpButton: OpenHelpTopic(QString()); break;
    case kReportsRefreshButton: RefreshAdminList(admin); break;
    case kReportsAddButton: AddAdminRecord(admin); break;
    case kReportsEditButton: EditAdminRecord(admin); break;
    case kReportsDeleteButton: DeleteAdminRecords(admin); break;
    // No download is needed: reportList already holds the hidden sets, and the refill applies the
    // toggle.
    case kReportsUnhideToggle: FillReportsList(); break;
    default: break;
    }
}

// A change of season renames at once; the name reaches the server only with Ok.
void HandleReportDialogControl(const tk::Event& event) {
    if (event.control == kReportSeasonCombo) {
        RenameForSeason();
        return;
    }
    switch (event.control) {
    case kReportDialogHelpButton: OpenHelpTopic(QString()); break;
    case kReportOkButton: SaveReport(); break;
    case kReportCancelButton:
        // An Ok that failed may have downloaded a newer list without redrawing it, so the window
        // behind is refilled before the dialog goes.
        FillReportsList();
        HideDialogWindow(kReportDialog);
        break;
    default: break;
    }
}

}  // namespace qm
