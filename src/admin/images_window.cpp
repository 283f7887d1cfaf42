/*
 * Runs the window that lists the images, both for the Images command and as a picker for other
 * dialogs. dialogFlags.imagesWindowOwner records who has it: RunImagesCommand and OpenImagePicker
 * set it before opening, and PickSelectedImage uses it to route the chosen id back. List events
 * and the Refresh, Add, Edit and Delete buttons go through the shared admin list functions,
 * steered by the callbacks that ImagesList gathers. Save As downloads the selected pictures one by
 * one and writes each as a PNG.
 */
#include "admin/images_window.h"

#include <QByteArray>
#include <QImage>

#include <vector>

#include "admin/admin_frame.h"
#include "admin/image_dialog.h"
#include "admin/image_dialog_state.h"
#include "admin/school_details_window.h"
#include "core/credentials.h"
#include "core/file_writer.h"
#include "core/icon_numbers.h"
#include "core/image_handle.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/image_boxes.h"
#include "model/content_state.h"
#include "model/image_lookup.h"
#include "model/report_documents.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "sync/image_download.h"
#include "sync/other_downloads.h"
#include "sync/record_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "toolkit/image.h"
#include "toolkit/requesters.h"
#include "ui/framed_lists.h"
#include "ui/icon_buttons.h"
#include "ui/images_list.h"
#include "ui/main_window_state.h"
#include "ui/window_headers.h"
#include "ui/window_frame.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kImagesWidth = 800;
constexpr int kImagesHeight = 400;
constexpr int kPronounCombo = 784;  // the pupil dialog's

// The windows that pick with window 21, as dialogFlags.imagesWindowOwner holds them.
enum PickerOwner : int {
    kNoPicker = 0,
    kImagesCommandOwner = 7,
    // The pickers' values are also window numbers, as OpenImagePicker passes its caller to
    // SetParentWindow; they can't be renumbered on their own.
    kSchoolDetailsPicker = 12,
    kTeacherPicker = 24,
    kFormPicker = 27,
    kPupilPicker = 38,
};

// Has no final full stop: RunImagesCommand adds one, OpenImagePicker shows it as it is.
const QString kBusy = QStringLiteral("Images system being used by another window, please close the other window first");


void FillWithLastFilter() { FillImagesList(kRepeatImagesFilter); }

// A negative id asks for a new image. OpenImageEditWindow sets the flag again from its own slot
// lookup.
void OpenDialogFromList(qint32 id, int owner) {
    imageDialogState.imageDialogAdding = id < 0 ? 1 : 0;
    OpenImageEditWindow(signedIn.credentials, id, owner);
}

// A deleted image leaves the table at once, so that nothing draws it while
// the list is downloaded again; the images after it move up, as an empty
// slot would end the table for every reader.
RequestResult DeleteImageRecord(const Credentials& credentials, qint32 id) {
    const RequestResult deleted = DeleteImage(credentials, id, kTransferStatusBar);
    if (deleted) RemoveImageSlot(FindImageSlot(id));
    return deleted;
}

// Gathers the list, texts and callbacks that the shared admin list code needs for images; built
// afresh for each event, it holds no state.
AdminList ImagesList() {
    AdminList admin;
    admin.window = kImagesWindow;
    admin.list = kImagesList;
    admin.downloadText = QStringLiteral("Downloading latest images list and images");
    admin.recordWord = QStringLiteral(" image");
    admin.deleteFailure = QStringLiteral("Unable to delete image.");
    admin.download = DownloadImages;
    admin.fill = FillWithLastFilter;
    admin.openEditor = OpenDialogFromList;
    admin.deleteRecord = DeleteImageRecord;
    return admin;
}

QString CountedImages(size_t count) {
    return QString::number(count) + QStringLiteral(" image") + (count == 1 ? QString() : QStringLiteral("s"));
}

// A PNG of the picture; the numbered image is only the encoder's way in.
QByteArray PngOf(const QImage& picture) {
    const int number = tk::StoreImage(picture);
    // Number 0 means the picture wasn't stored; the empty result makes WriteChosenFile fail, and
    // the user gets the save error.
    if (number == 0) return {};
    const QByteArray png = tk::EncodePng24(number);
    tk::FreeImage(number);
    return png;
}

bool WriteChosenFile(const QString& path, const QByteArray& bytes) {
    // Refusing here keeps a failed encoding from replacing a file already at the path with an
    // empty one.
    if (bytes.isEmpty()) return false;
    return WritePiecesAtomically(path, {FilePiece{bytes.constData(), bytes.size()}}, FileAccess::Shared);
}

void SaveImagesAs() {
    // Taken before any requester: the list may be refilled while one is open.
    const std::vector<qint32> ids = SelectedRecordIds(kImagesList);
    if (ids.empty()) {
        ShowSelectionTipWarning(1);
        return;
    }
    if (ConfirmAction(QStringLiteral("save ") + CountedImages(ids.size()) + QStringLiteral(" locally")) == 0) return;
    for (const qint32 id : ids) {
        // The ids were taken earlier, so one may have left the table since; it is passed over
        // without a message.
        const int slot = FindImageById(id);
        if (slot < 0) continue;
        const ImageHandle picture = DownloadImage(signedIn.credentials, id, 0, 0);
        if (!picture || picture->isNull()) continue;
        const QString name = reportContent.imageTable[size_t(slot)].name;
        const QString path = tk::ChooseSaveFile(QStringLiteral("Save image as..."), ProposedImageFileName(name),
                                                QStringLiteral("Png (*.png)|*.png"));
        // An empty path skips this image only; the loop goes on with the next, as it does after a
        // failed write.
        if (path.isEmpty()) continue;
        if (!WriteChosenFile(path, PngOf(*picture))) ShowErrorMessage(QStringLiteral("Unable to save image."));
    }
}

// The picker's choice goes to the window that asked for it.
void GiveChoiceToOwner(int owner, qint32 choice) {
    // A choice of 0 means no image. Each case stores the choice in a control's data first and then
    // refreshes what the owner shows.
    switch (owner) {
    case kSchoolDetailsPicker:
        // The fill call below isn't given the choice; this control's data carries it, so it has to
        // be set first.
        tk::SetControlData(kSchoolLogoChoice, choice);
        FillSchoolDetailsWindow(signedIn.credentials);
        break;
    case kTeacherPicker:
        tk::SetControlData(kSignatureChoice, choice);
        ShowSignatureImage(signedIn.credentials, choice);
        break;
    case kPupilPicker:
        tk::SetControlData(kPortraitChoice, choice);
        ShowPortraitImage(signedIn.credentials, choice, tk::GetState(kPronounCombo), tk::GetText(kStudentUpnField));
        break;
    case kFormPicker:
        tk::SetControlData(kFormPhotoChoice, choice);
        ShowFormPhotoImage(signedIn.credentials, choice);
        break;
    default: break;
    }
}

void PickSelectedImage() {
    const int owner = dialogFlags.imagesWindowOwner;
    // Opened by the command, the window has nobody to answer, and Ok would only hide it.
    if (owner != kImagesCommandOwner) {
        const std::vector<qint32> ids = SelectedRecordIds(kImagesList);
        // With several rows selected just the first id counts; with none, 0 goes to the owner and
        // blanks its image.
        const qint32 choice = ids.empty() ? 0 : ids.front();
        if (ids.empty()) ShowWarningMessage(QStringLiteral("Nothing selected, image set to blank."));
        GiveChoiceToOwner(owner, choice);
    }
    // Gives back the window it picked for and forgets it.
    HideDialogWindow(kImagesWindow);
}

void BuildImagesWindow() {
    const struct {
        int control;
        const char* caption;
    } buttons[] = {{kImagesHelpButton, "Help"},     {kImagesRefreshButton, "Refresh"},
                   {kImagesAddButton, "Add"},       {kImagesEditButton, "Edit"},
                   {kImagesDeleteButton, "Delete"}, {kImagesSaveAsButton, "Save As..."}};
    // "Save As..." with its icon needs more than a strip button's width.
    int index = 0;
    for (const auto& button : buttons) {
        tk::Place place = StripButtonPlace(kImagesWindow, index++);
        // Places follow from the index, so the widened button has to stay last in the array, or it
        // would run into its neighbour.
        if (button.control == kImagesSaveAsButton) place.w += 24;
        CreateIconButton(button.control, place, QLatin1String(button.caption));
    }
    CreateIconButton(kImagesOkButton, StripEndButtonPlace(kImagesWindow, 1), QStringLiteral("Ok"));
    CreateIconButton(kImagesCancelButton, StripEndButtonPlace(kImagesWindow, 0), QStringLiteral("Cancel"));
    // Titles and widths pair up by position, eleven of each, so a new column needs an entry in
    // both. The height is what the header and button strip leave of 400.
    AddFramedList(kImagesList, kImagesWindow, kImagesHeight - kHeaderHeight - kButtonStripHeight,
                  {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Width"), QStringLiteral("Height"),
                   QStringLiteral("Resize W"), QStringLiteral("Resize H"), QStringLiteral("Offset X"),
                   QStringLiteral("Offset Y"), QStringLiteral("Owner"), QStringLiteral("Created"),
                   QStringLiteral("Updated")},
                  {330, 120, 80, 80, 100, 100, 100, 100, 160, 180, 180}, true);
    tk::AcceptFileDrops(kImagesList, true);
}

}  // namespace

// Turns an image's name into a plain file name ending in .png: "crest.jpg" gives "crest.png",
// "../a.jpg" gives "___a.png", and "..." gives "image.png".
QString ProposedImageFileName(const QString& imageName) {
    QString base = imageName;
    // An extension starts at the last dot that is not the first character.
    const qsizetype dot = base.lastIndexOf(u'.');
    // A dot at position 0 is kept, so ".crest" isn't cut to nothing; it becomes "_crest.png"
    // further down.
    if (dot > 0) base.truncate(dot);
    while (base.endsWith(u'.')) base.chop(1);
    base = base.trimmed();
    // The name comes from the service: it never reaches a folder of its own
    // choosing, nor hides the file.
    base.replace(u'/', u'_').replace(QChar(u'\0'), u'_');
    for (qsizetype i = 0; i < base.size() && base[i] == u'.'; ++i) base[i] = u'_';
    if (base.isEmpty()) base = QStringLiteral("image");
    return base + QStringLiteral(".png");
}

// One window serves both uses, so a reopened one may still carry the other use's buttons and
// filter. Both are set again before it is shown.
void OpenImagesWindow(int kindFilter, int owner) {
    const FramedWindow frame{kImagesWindow, kImagesWidth, kImagesHeight, FramedKind::List, kImageIcon,
                             QStringLiteral("Images")};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildImagesWindow(); break;
    }
    const bool picker = kindFilter != kAllImageKinds;
    tk::ShowControl(kImagesOkButton, picker);
    tk::ShowControl(kImagesCancelButton, picker);
    FillImagesList(kindFilter);
    ShowFramedWindow(kImagesWindow);
}

void RunImagesCommand() {
    if (signedIn.isAdministrator == 0) {
        ShowWarningMessage(QStringLiteral("You do not have permission to do that."));
        return;
    }
    const int owner = dialogFlags.imagesWindowOwner;
    // The command's own number passes, so choosing Images again while its window is open isn't
    // turned away; a picker has to be closed first.
    if (owner != kNoPicker && owner != kImagesCommandOwner) {
        ShowInfoMessage(kBusy + QLatin1Char('.'));
        return;
    }
    dialogFlags.imagesWindowOwner = kImagesCommandOwner;
    OpenImagesWindow(kAllImageKinds, kMainWindow);
}

// Any owner refuses the picker, the command's included, since the single window can't answer two
// callers. False tells the caller that no choice will come.
bool OpenImagePicker(int caller, int kindFilter) {
    if (dialogFlags.imagesWindowOwner != kNoPicker) {
        ShowInfoMessage(kBusy);
        return false;
    }
    dialogFlags.imagesWindowOwner = caller;
    HoldWindowForDialog(kImagesWindow, caller);
    // The window opens over the main window first, since it may only be created here; its parent
    // can be changed to the caller after that.
    OpenImagesWindow(kindFilter, kMainWindow);
    // It stands over the dialog it picks for, which waits greyed behind it.
    tk::SetParentWindow(kImagesWindow, caller);
    return true;
}

void HandleImagesWindowControl(const tk::Event& event) {
    const AdminList admin = ImagesList();
    if (event.control == kImagesList) {
        HandleAdminListEvent(admin, event);
        return;
    }
    switch (event.control) {
    case kImagesHelpButton: OpenHelpTopic(QString()); break;
    case kImagesRefreshButton: RefreshAdminList(admin); break;
    case kImagesAddButton: AddAdminRecord(admin); break;
    case kImagesEditButton: EditAdminRecord(admin); break;
    case kImagesDeleteButton: DeleteAdminRecords(admin); break;
    case kImagesSaveAsButton: SaveImagesAs(); break;
    case kImagesOkButton: PickSelectedImage(); break;
    // Cancel hides the window without GiveChoiceToOwner, so the owner keeps the image it had.
    case kImagesCancelButton: HideDialogWindow(kImagesWindow); break;
    default: break;
    }
}

}  // namespace qm
