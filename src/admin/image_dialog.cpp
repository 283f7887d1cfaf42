/*
 * Fills and saves the dialog that adds or edits one image record. OpenImageEditWindow looks the id
 * up in the image table, and whether it finds a slot decides between FillForEdit and FillForAdd;
 * that choice, kept in imageDialogState.imageDialogAdding, later picks the upload. The picture
 * sits under the image number kTrimImage, while the controls' data hold the image id, the loaded
 * sizes and a change mark. Ok closes at once when nothing changed, and otherwise captures the
 * canvas, sends the record and, once accepted, downloads the list again.
 */
#include "admin/image_dialog.h"

#include <QFileInfo>
#include <QImage>

#include <array>

#include "admin/image_dialog_state.h"
#include "core/crc.h"
#include "core/credentials.h"
#include "core/icon_numbers.h"
#include "core/image_handle.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/editor_area.h"
#include "editor/image_boxes.h"
#include "model/content_state.h"
#include "model/report_documents.h"
#include "net/help_pages.h"
#include "net/server_request.h"
#include "model/signed_in.h"
#include "render/image_fitting.h"
#include "render/report_page.h"
#include "sync/image_download.h"
#include "sync/other_downloads.h"
#include "sync/record_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/images_list.h"
#include "ui/window_frame.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kImageDialog = 22;
constexpr int kImageDialogWidth = 756;
constexpr int kImageDialogHeight = 611;
constexpr int kImageStripHeight = 91;
constexpr int kNameRowY = kHeaderHeight + 4;
constexpr int kCanvasTop = kHeaderHeight + 33;  // below the name row
// Both arrays are indexed by the record's imagetype_id, which is also the drop-down's state, so
// their order is part of the stored data. A new kind needs an entry in each, and a higher upper
// bound than 3 in FillForEdit.
constexpr int kKindIcons[] = {207, 173, 230, 107};
constexpr const char* kKindNames[] = {"- - -", "Logo", "Signature", "Portrait"};
// The captions carry no number of the program's own.
constexpr int kNameCaption = 300500;
constexpr int kKindCaption = 300501;
constexpr int kFirstSizeCaption = 300502;

// This order is shared by kSizeCaptions, the values in FillForEdit, ImageFields::sizes and the
// indexes in SendImage. Changing it in one place alone would send, say, an offset as a width.
constexpr std::array<int, 4> kSizeFields = {kImageResizeWField, kImageResizeHField, kImageOffsetXField,
                                            kImageOffsetYField};
constexpr const char* kSizeCaptions[] = {"Resize W:", "Resize H:", "Offset X:", "Offset Y:"};

// The rows of the strip along the bottom: size fields, picture size, buttons.
constexpr int kSizeRowY = 4;
// Rows are 25 high with a gap of 4: 4 + 29 = 33, 33 + 29 = 62, and one more step gives 91, the
// strip's height.
constexpr int kPictureRowY = 33;
constexpr int kButtonRowY = 62;

// Starts from a strip button's place to keep what it holds besides position and size, so labels
// and fields land in the same strip as the buttons.
tk::Place InStrip(int x, int y, int w, int h) {
    tk::Place place = StripButtonPlace(kImageDialog, 0);
    place.x = x;
    place.y = y;
    place.w = w;
    place.h = h;
    return place;
}

tk::Place StripButton(int index) {
    tk::Place place = StripButtonPlace(kImageDialog, index);
    place.y = kButtonRowY;
    return place;
}

tk::Place StripEndButton(int fromRight) {
    tk::Place place = StripEndButtonPlace(kImageDialog, fromRight);
    place.y = kButtonRowY;
    return place;
}

void BuildImageDialog() {
    const int w = kImageDialog;
    tk::AddLabel(kNameCaption, tk::Place{w, 8, kNameRowY, 90, 25}, QStringLiteral("Image Name:"));
    tk::AddTextField(kImageNameField, tk::Place{w, 100, kNameRowY, 280, 25}, QString());
    tk::AddLabel(kKindCaption, tk::Place{w, 400, kNameRowY, 90, 25}, QStringLiteral("Image Type:"));
    tk::AddDropDown(kTrimKindList, tk::Place{w, 492, kNameRowY, 200, 25});
    for (size_t kind = 0; kind < std::size(kKindNames); ++kind)
        AddTermListItem(kTrimKindList, QLatin1String(kKindNames[kind]), {.image = kKindIcons[kind]});
    tk::SetState(kTrimKindList, 0);

    tk::AddScrollArea(kTrimScrollArea,
                      tk::Place{w, 0, kCanvasTop, kImageDialogWidth, kImageDialogHeight - 180});
    tk::AddCanvas(kTrimCanvas, tk::Place{w, 0, 0, 500, 400, kTrimScrollArea});
    tk::AcceptFileDrops(kTrimCanvas, true);

    for (size_t i = 0; i < kSizeFields.size(); ++i) {
        const int x = 4 + int(i) * 150;
        tk::AddLabel(kFirstSizeCaption + int(i), InStrip(x, kSizeRowY, 70, 25), QLatin1String(kSizeCaptions[i]));
        tk::AddTextField(kSizeFields[i], InStrip(x + 72, kSizeRowY, 64, 25), QStringLiteral("0"));
    }
    tk::AddLabel(kTrimWidthLabel, InStrip(4, kPictureRowY, 180, 25), QString());
    tk::AddLabel(kTrimHeightLabel, InStrip(190, kPictureRowY, 180, 25), QString());

    CreateIconButton(kImageHelpButton, StripButton(0), QStringLiteral("Help"));
    CreateIconButton(kImageLoadButton, StripButton(1), QStringLiteral("Load"));
    CreateIconButton(kImageOkButton, StripEndButton(1), QStringLiteral("Ok"));
    CreateIconButton(kImageCancelButton, StripEndButton(0), QStringLiteral("Cancel"));
}

void SetHeader(const QString& title, int overlay) {
    SetWindowHeader(kImageDialog, IconCode(kImageIcon, overlay), title);
}

// The mark sits in the Ok button's data; OpenImageEditWindow clears it and NothingChanged reads
// it. Size fields don't set it, as they are compared by value.
void MarkChanged() { tk::SetControlData(kImageOkButton, 1); }

// Stores the number twice: as text to edit, and as control data, the baseline that NothingChanged
// compares with.
void SetSizeField(int field, qint32 value) {
    tk::SetText(field, QString::number(value));
    tk::SetControlData(field, value);
}

// Shows the record in the fields and puts its picture into kTrimImage. SizeTrimCanvas comes last,
// when the kind, sizes and picture are all in place.
void FillForEdit(const Credentials& credentials, const ImageRecord& image) {
    SetHeader(QStringLiteral("Edit Image"), kOverlayEdit);
    const ImageHandle picture = DownloadImage(credentials, image.id, 0, 0);
    tk::SetText(kImageNameField, image.name);
    tk::SetControlData(kImageNameField, image.id);
    // A kind outside 0 to 3 has no list entry and shows as "- - -": 5 becomes 0, while 2 stays
    // "Signature".
    tk::SetState(kTrimKindList, image.imagetype_id >= 0 && image.imagetype_id <= 3 ? image.imagetype_id : 0);
    const qint32 values[] = {image.resizex, image.resizey, image.offsetx, image.offsety};
    for (size_t i = 0; i < kSizeFields.size(); ++i) SetSizeField(kSizeFields[i], values[i]);
    // The downloaded picture is preferred; without one, the base64 text in the record is decoded.
    // If both fail, kTrimImage stays empty, as the opening freed it.
    const ImageHandle decoded = picture ? picture : LoadBase64Image(image.graphic);
    if (decoded) tk::StoreImage(*decoded, kTrimImage);
    SizeTrimCanvas();
}

// A new image starts from nothing but the kind last chosen.
void FillForAdd() {
    SetHeader(QStringLiteral("Add Image"), kOverlayAdd);
    tk::SetText(kImageNameField, QString());
    tk::SetControlData(kImageNameField, 0);
    for (const int field : kSizeFields) SetSizeField(field, 0);
    if (tk::GetState(kTrimKindList) >= 0) SizeTrimCanvas();
}

void CloseImageDialog() {
    FillImagesList(kRepeatImagesFilter);
    HideDialogWindow(kImageDialog);
}

// Loads a picture file as the dialog's picture; false, changing nothing,
// when it is no picture.
bool LoadPicture(const QString& path) {
    if (path.isEmpty() || LoadImageWithAlpha(kTrimImage, path) == 0) return false;
    MarkChanged();
    imageDialogState.lastImageFile = path;
    return true;
}

void LoadPictureFile() {
    const QString path =
        tk::ChooseOpenFile(QStringLiteral("Load Image"),
                           QStringLiteral("All images|*.jpg;*.jpeg;*.png;*.bmp|JPEG|*.jpg;*.jpeg|PNG|*.png|BMP|*.bmp"),
                           imageDialogState.lastImageFile);
    if (!LoadPicture(path)) return;
    SizeTrimCanvas();
    // The file's name without its last extension replaces the name that stood there, in an edit
    // too: "crest.v2.png" gives "crest.v2".
    tk::SetText(kImageNameField, QFileInfo(path).completeBaseName());
}

struct ImageFields {
    qint32 id = 0;
    QString name;
    qint32 kind = 0;
    std::array<qint32, 4> sizes{};  // resize W, resize H, offset X, offset Y
};

ImageFields ReadFields() {
    ImageFields fields;
    fields.id = qint32(tk::ControlData(kImageNameField));
    fields.name = tk::GetText(kImageNameField).trimmed();
    fields.kind = qMax(0, tk::GetState(kTrimKindList));
    // toInt gives 0 for empty text and for anything but a whole number in range, so "12.5" and
    // "wide" both become 0 without a message.
    for (size_t i = 0; i < kSizeFields.size(); ++i) fields.sizes[i] = tk::GetText(kSizeFields[i]).trimmed().toInt();
    return fields;
}

// Adding always counts as a change. In an edit the mark covers name, kind and picture, and sizes
// are compared as numbers: with 120 loaded, "0120" is unchanged and "130" is a change.
bool NothingChanged(const ImageFields& fields) {
    if (imageDialogState.imageDialogAdding != 0 || tk::ControlData(kImageOkButton) != 0) return false;
    for (size_t i = 0; i < kSizeFields.size(); ++i)
        if (fields.sizes[i] != tk::ControlData(kSizeFields[i])) return false;
    return true;
}

// The list downloaded again after a write, as the list window shows it.
void RenewImages(const Credentials& credentials, ScopedTransferProgress& progress) {
    DownloadImages(signedIn.accountCode, credentials, kTransferStatusBar, 1);
    progress.Hide();
    FillImagesList(kRepeatImagesFilter);
}

// The checksum is computed from the very text sent as the picture, so the two must come from the
// same capture. The adding flag, not the id, chooses the upload.
RequestResult SendImage(const Credentials& credentials, const ImageFields& fields, const QString& graphic) {
    ImageRecord image;
    image.id = fields.id;
    image.name = fields.name;
    image.crc = ComputeTextChecksum(graphic);
    image.graphic = graphic;
    image.resizex = fields.sizes[0];
    image.resizey = fields.sizes[1];
    image.offsetx = fields.sizes[2];
    image.offsety = fields.sizes[3];
    image.imagetype_id = fields.kind;
    if (imageDialogState.imageDialogAdding != 0) return UploadNewImage(credentials, image, kTransferStatusBar);
    return UploadChangedImage(credentials, image, kTransferStatusBar);
}

// A refused write leaves the window open with its fields and change mark untouched, so Ok can be
// pressed again.
void SaveImage() {
    const ImageFields fields = ReadFields();
    if (NothingChanged(fields)) {
        CloseImageDialog();
        return;
    }
    const bool adding = imageDialogState.imageDialogAdding != 0;
    if (adding && !tk::ImageExists(kTrimImage)) {
        ShowWarningMessage(QStringLiteral("Please load a picture first."));
        return;
    }
    // The capture gives the picture away; a refused write keeps the dialog
    // with everything it held, the picture too.
    const int kept = tk::ImageExists(kTrimImage) ? tk::CopyImage(kTrimImage) : 0;
    const QString graphic = CaptureCanvasImage();
    ScopedTransferProgress progress(adding ? QStringLiteral("Adding image online")
                                           : QStringLiteral("Updating image online"));
    const RequestResult sent = SendImage(signedIn.credentials, fields, graphic);
    if (!sent) {
        progress.Hide();
        if (kept != 0) {
            // The copy goes back under kTrimImage, the number the dialog works with, and its own
            // number is freed; the success path frees it below instead.
            tk::CopyImage(kept, kTrimImage);
            tk::FreeImage(kept);
            SizeTrimCanvas();
        }
        ShowErrorTextMessage(adding ? QStringLiteral("Unable to add image.") : QStringLiteral("Unable to update image."),
                             sent);
        return;
    }
    if (kept != 0) tk::FreeImage(kept);
    RenewImages(signedIn.credentials, progress);
    if (adding) {
        // The answer 6 goes on to another image: id -1 stands for a new one, so the dialog, still
        // open, is cleared and refilled.
        if (AskYesNo(QStringLiteral("Do you want to add another?")) == 6)
            OpenImageEditWindow(signedIn.credentials, -1, 0);
        else
            HideDialogWindow(kImageDialog);
        return;
    }
    // Reached only after an edit: an image the report uses may now look different, so the page is
    // built again before the editor area is arranged.
    BuildReportPage();
    ArrangeEditorArea(1);
    HideDialogWindow(kImageDialog);
}

}  // namespace

// A refused opening returns before anything of the edit in progress is touched; otherwise the
// dialog is cleared, filled and only then shown.
void OpenImageEditWindow(const Credentials& credentials, qint32 imageId, int owner) {
    const FramedWindow frame{kImageDialog,          kImageDialogWidth, kImageDialogHeight,
                             FramedKind::Resizable, IconCode(kImageIcon, kOverlayAdd), QStringLiteral("Add Image"),
                             FramedUse::Exclusive,  0, 0, kImageStripHeight};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildImageDialog(); break;
    }
    const int slot = FindImageSlot(imageId);
    // Without this, a new image, or an edit whose picture can't be fetched, would show the picture
    // of the previous opening.
    tk::FreeImage(kTrimImage);
    tk::SetControlData(kImageOkButton, 0);
    // An id no slot holds (gone since the list was filled) adds a new image.
    imageDialogState.imageDialogAdding = slot >= 0 ? 0 : 1;
    if (slot >= 0) FillForEdit(credentials, reportContent.imageTable[size_t(slot)]);
    else FillForAdd();
    ShowFramedWindow(kImageDialog);
    tk::ActivateWindow(kImageDialog);
}

// A change event ends in the first branch and never reaches the buttons. Size fields need nothing
// here, since Ok compares their text with the loaded values.
void HandleImageDialogControl(const tk::Event& event) {
    if (event.subtype == tk::kSubChange) {
        if (event.control == kTrimKindList) SizeTrimCanvas();
        if (event.control == kTrimKindList || event.control == kImageNameField) MarkChanged();
        return;
    }
    switch (event.control) {
    case kImageLoadButton: LoadPictureFile(); break;
    case kImageOkButton: SaveImage(); break;
    case kImageCancelButton: CloseImageDialog(); break;
    case kImageHelpButton: OpenHelpTopic(QString()); break;
    default: break;
    }
}

// The drop text holds one path per line. With "/a/crest.png" on the first line the name becomes
// "crest.png", its extension kept, unlike in LoadPictureFile.
void HandleImageCanvasDrop(const tk::Event& event) {
    if (event.dropText.isEmpty()) return;
    const QString path = event.dropText.section(u'\n', 0, 0).trimmed();
    if (LoadPicture(path)) tk::SetText(kImageNameField, path.mid(path.lastIndexOf(u'/') + 1));
    ResetTrimView();
}

}  // namespace qm
