/*
 * Runs the administrator's list of layout profiles: it builds the window, fills the list and sends
 * each button to its action. Refresh and Delete go through the shared admin-list code, which
 * LayoutsList() supplies with this window's texts and callbacks; Add, Clone, Edit and the double
 * click open the layout editor instead. A layout is hidden by uploading it with "!" before its
 * name, and names that start so count as hidden throughout. Uploads and downloads pump events and
 * may replace schoolRecords.profileList, so records are copied or looked up again around them.
 */
#include "admin/layouts_window.h"

#include <QByteArray>
#include <QSet>

#include <vector>

#include "admin/admin_frame.h"
#include "core/file_writer.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/edit_queue.h"
#include "editor/open_report.h"
#include "layout/layout_files.h"
#include "layout/layout_lists.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "layout/section_editors.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "net/server_request.h"
#include "sync/other_downloads.h"
#include "sync/record_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/requesters.h"
#include "ui/documents_list.h"
#include "ui/form_lists.h"
#include "ui/framed_lists.h"
#include "ui/icon_buttons.h"
#include "ui/terminology.h"
#include "ui/window_frame.h"
#include "ui/window_headers.h"
#include "ui/window_numbers.h"

namespace qm {

namespace {

// The column widths given to the list add up to 990, which fits this width with 10 to spare; a
// wider column needs a wider window.
constexpr int kLayoutsWidth = 1000;
constexpr int kLayoutsHeight = 450;
constexpr int kStripHeight = 62;  // two rows of buttons
constexpr int kSecondRowY = 33;
const QString kFilePattern = QStringLiteral("Layout (*.pfl)|*.pfl");


// The pointer goes into schoolRecords.profileList itself, so it holds only until that list is
// replaced or changed. Null when the id is no longer listed.
const ProfileRecord* FindLayout(qint32 id) {
    for (const ProfileRecord& profile : schoolRecords.profileList)
        if (profile.id == id) return &profile;
    return nullptr;
}

// The layout of the list's current row; the warning without the tip when
// there is none.
bool CurrentLayoutId(qint32& id) {
    // The row is checked at both ends, as the state can be negative with no row chosen. Each row
    // carries its profile's id as item data, so the id stays right however the list is sorted or
    // filtered.
    const int row = tk::GetState(kLayoutsList);
    if (row < 0 || row >= tk::ItemCount(kLayoutsList)) {
        ShowSelectionTipWarning(0);
        return false;
    }
    id = qint32(tk::ItemData(kLayoutsList, row));
    return true;
}

// Declared ahead because DownloadAndRefill needs it, while its body names callbacks defined
// further down.
AdminList LayoutsList();

// Uses the window's usual list description with only the progress text changed, so a refresh after
// a tidy and one from the button download and refill in the same way.
void DownloadAndRefill(const QString& text) {
    AdminList admin = LayoutsList();
    admin.downloadText = text;
    RefreshAdminList(admin);
}

// The mode is stored in the shared layoutEdit state before the editor opens; the call itself tells
// it only whether this is a clone. Add comes with id -1, as there is no profile to start from.
void OpenEditor(LayoutEditMode mode, qint32 id) {
    layoutEdit.layoutEditMode = mode;
    OpenLayoutEditor(signedIn.credentials, id, kLayoutsWindow, mode == LayoutEditMode::Clone);
}

// Does nothing more when no row is chosen: CurrentLayoutId has then already shown its warning.
void EditCurrent(LayoutEditMode mode) {
    qint32 id = 0;
    if (CurrentLayoutId(id)) OpenEditor(mode, id);
}

void ImportLayout() {
    const QString chosen = tk::ChooseOpenFile(QStringLiteral("Import layout"), kFilePattern, QString());
    if (chosen.isEmpty()) return;
    // An empty text means success; any other is the reason, shown after the headline. The
    // extension is added to the chosen name if needed, as it is on export, so both ends agree on
    // the file's name.
    const QString failure = LoadLayoutFile(WithLayoutFileExtension(chosen), signedIn.accountCode, signedIn.credentials);
    if (!failure.isEmpty()) {
        ShowErrorMessage(QStringLiteral("Problem importing layout.\r\r") + failure);
        return;
    }
    // The open page follows the new layout even though it is open already.
    OpenStudentDocument(signedIn.credentials, 1);
    ShowInfoMessage(QStringLiteral("Completed importing layout."));
}

void ExportLayout() {
    qint32 id = 0;
    if (!CurrentLayoutId(id)) return;
    const ProfileRecord* profile = FindLayout(id);
    // The list's row can outlive its record, so an id without a profile ends the export silently.
    if (profile == nullptr) return;
    const QString chosen =
        tk::ChooseSaveFile(QStringLiteral("Export layout"), ProposedLayoutFileName(profile->name), kFilePattern);
    if (chosen.isEmpty()) return;
    const QByteArray bytes = LayoutFileBytes(*profile);
    // Written whole or not at all; it is meant for other schools to read.
    if (!WritePiecesAtomically(WithLayoutFileExtension(chosen), {FilePiece{bytes.constData(), bytes.size()}},
                               FileAccess::Shared)) {
        ShowErrorMessage(QStringLiteral("Cannot create export layout file."));
        return;
    }
    ShowInfoMessage(QStringLiteral("Layout exported."));
}

// Works on a copy: "Year 7" is uploaded as "!Year 7" and the local list keeps the old name until
// the next download. Callers must leave out names that already start with "!", or they would gain
// a second one.
void HideLayout(const ProfileRecord& profile) {
    ProfileRecord hidden = profile;
    hidden.name = QStringLiteral("!") + profile.name;
    UploadChangedProfile(signedIn.credentials, hidden, kTransferStatusBar);
}

// A pupil's own layout counts only while the pupil has a form, and a form's three layouts only
// while the form is not hidden. An id of 0 means no layout and is never put in the set. Documents
// are not looked at here; they matter only for deleting.
QSet<qint32> UsedLayoutIds() {
    QSet<qint32> used;
    for (const StudentRecord& pupil : schoolRecords.studentList)
        if (pupil.form_id != 0 && pupil.profile_id != 0) used.insert(pupil.profile_id);
    for (const FormRecord& form : schoolRecords.formList) {
        if (form.name.startsWith(u'!')) continue;
        for (const qint32 id : {form.profile_id, form.profile1_id, form.profile2_id})
            if (id != 0) used.insert(id);
    }
    return used;
}

void TidyLayouts() {
    // A result of 0 is the refusal; nothing has been uploaded by then.
    if (ConfirmAction(
            ApplyTerminology(QStringLiteral("tidy by hiding any layouts that are not used by any [forms] or [student]s"))) ==
        0)
        return;
    // The used ids are gathered once before the first upload, so every layout is judged by the
    // same state of the school.
    const QSet<qint32> used = UsedLayoutIds();
    // A copy: each write pumps events, and a download may replace the list.
    const QList<ProfileRecord> layouts = schoolRecords.profileList;
    for (const ProfileRecord& profile : layouts)
        if (!used.contains(profile.id) && !profile.name.startsWith(u'!')) HideLayout(profile);
    // The uploads changed only the service's names, so the list is fetched again to show what is
    // now hidden.
    DownloadAndRefill(QStringLiteral("Downloading latest layout list"));
}

bool UsedByDocument(qint32 id) {
    for (const DocumentRecord& document : reportContent.documentMap)
        if (document.profile_id == id) return true;
    return false;
}

// Each id is looked up afresh, as the upload before it may have replaced the list. Ids that are
// gone or already hidden are passed over, which keeps a name from gaining a second "!".
void HideLayouts(const std::vector<qint32>& ids) {
    for (const qint32 id : ids) {
        const ProfileRecord* profile = FindLayout(id);
        if (profile == nullptr || profile->name.startsWith(u'!')) continue;
        // Copied out of the list before the upload, during which the record pointed to may go
        // away.
        const ProfileRecord copy = *profile;
        HideLayout(copy);
    }
}

// True means the layout must stay, and the administrator has been told why; false lets the delete
// go on. It reads the documents held in reportContent, so only those count.
bool KeepLayoutOfDocuments(qint32 id) {
    if (!UsedByDocument(id)) return false;
    ShowErrorMessage(Headlined(QStringLiteral("Unable to delete layout"),
                               QStringLiteral("Documents exist that uses it, delete these first!")));
    return true;
}

RequestResult DeleteOneLayout(const Credentials& credentials, qint32 id) {
    return DeleteProfile(credentials, id, kTransferStatusBar);
}

// The other two lists show layout names too.
void FillLayoutWindows() {
    FillLayoutsList();
    FillFormsList();
    FillDocumentsList();
}

// Delete only: Edit, Clone and the double click open the layout editor their own way.
AdminList LayoutsList() {
    AdminList admin;
    admin.window = kLayoutsWindow;
    admin.list = kLayoutsList;
    admin.downloadText = QStringLiteral("Downloading latest layout list");
    admin.download = DownloadProfiles;
    admin.fill = FillLayoutWindows;
    const QString lead =
        QStringLiteral("Deleting a layout is not recommended as it may permanently affect other report data.\r\r");
    admin.hideQuestion = lead + QStringLiteral("Would you rather hide the layout instead?");
    admin.hideQuestionMany = lead + QStringLiteral("Would you rather hide the layouts instead?");
    admin.hideRecords = HideLayouts;
    admin.recordWord = QStringLiteral(" layout");
    admin.keepRecord = KeepLayoutOfDocuments;
    admin.deleteRecord = DeleteOneLayout;
    admin.deleteFailure = QStringLiteral("Unable to delete layout.");
    return admin;
}

void BuildLayoutsWindow() {
    // Both rows share one declaration because their struct has no name. Their order is the order
    // on the strip, from left to right.
    const struct {
        int control;
        const char* caption;
    } firstRow[] = {{kLayoutsHelpButton, "Help"},     {kLayoutsWizardButton, "Wizard"},
                    {kLayoutsRefreshButton, "Refresh"}, {kLayoutsImportButton, "Import"},
                    {kLayoutsExportButton, "Export"}, {kLayoutsTidyButton, "Tidy"}},
      secondRow[] = {{kLayoutsAddButton, "Add"},
                     {kLayoutsCloneButton, "Clone"},
                     {kLayoutsEditButton, "Edit"},
                     {kLayoutsDeleteButton, "Delete"}};
    int index = 0;
    for (const auto& button : firstRow)
        CreateIconButton(button.control, StripButtonPlace(kLayoutsWindow, index++), QLatin1String(button.caption));
    // The index is now 6, so the toggle takes the seventh place, after Tidy.
    CreateIconButton(kLayoutsUnhideToggle, StripButtonPlace(kLayoutsWindow, index), QStringLiteral("Unhide"),
                     IconButtonLook{.flags = tk::kButtonToggle});
    // The second row starts again at the left and keeps the first row's columns; only y is moved,
    // to 33.
    index = 0;
    for (const auto& button : secondRow) {
        tk::Place place = StripButtonPlace(kLayoutsWindow, index++);
        place.y = kSecondRowY;
        CreateIconButton(button.control, place, QLatin1String(button.caption));
    }
    tk::EnableControl(kLayoutsWizardButton, false);
    AddFramedList(kLayoutsList, kLayoutsWindow, kLayoutsHeight - kHeaderHeight - kStripHeight,
                  {QStringLiteral("Name"), QStringLiteral("Sections"), QStringLiteral("Mode"),
                   QStringLiteral("Orientation"), QStringLiteral("Created"), QStringLiteral("Updated")},
                  {280, 90, 110, 130, 190, 190}, true);
}

}  // namespace

void OpenLayoutsWindow(int owner) {
    // Runs before the window is asked for, so typed changes are queued even when the opening is
    // refused.
    QueueChangedParagraphs();
    FramedWindow frame{kLayoutsWindow, kLayoutsWidth, kLayoutsHeight, FramedKind::List, kProfilesIcon,
                       QStringLiteral("Layouts")};
    frame.stripHeight = kStripHeight;
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildLayoutsWindow(); break;
    }
    // Needs the list control, so it comes after the building. A reopened window is filled again
    // too, as the profiles may have changed while it was closed.
    FillLayoutsList();
    ShowFramedWindow(kLayoutsWindow);
}

void RunLayoutsCommand() {
    // The right is asked here, not in OpenLayoutsWindow, so another caller of that one must see to
    // it itself.
    if (signedIn.isAdministrator == 0) return;
    OpenLayoutsWindow(kMainWindow);
}

void HandleLayoutsWindowControl(const tk::Event& event) {
    if (event.control == kLayoutsList) {
        // A double click outside the rows has no row.
        if (event.subtype == tk::kSubDoubleClick && event.data >= 0 && event.data < tk::ItemCount(kLayoutsList))
            OpenEditor(LayoutEditMode::Edit, qint32(tk::ItemData(kLayoutsList, int(event.data))));
        return;
    }
    switch (event.control) {
    case kLayoutsHelpButton: OpenHelpTopic(QString()); break;
    case kLayoutsRefreshButton: DownloadAndRefill(QStringLiteral("Downloading latest layouts list")); break;
    case kLayoutsImportButton: ImportLayout(); break;
    case kLayoutsExportButton: ExportLayout(); break;
    case kLayoutsTidyButton: TidyLayouts(); break;
    // The toggle has already changed its own state; filling the list again is all that is left to
    // do.
    case kLayoutsUnhideToggle: FillLayoutsList(); break;
    case kLayoutsAddButton: OpenEditor(LayoutEditMode::Add, -1); break;
    case kLayoutsCloneButton: EditCurrent(LayoutEditMode::Clone); break;
    case kLayoutsEditButton: EditCurrent(LayoutEditMode::Edit); break;
    case kLayoutsDeleteButton: DeleteAdminRecords(LayoutsList()); break;
    default: break;
    }
}

}  // namespace qm
