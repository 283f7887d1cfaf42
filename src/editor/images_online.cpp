/*
 * Uploads the picture files dropped on the window and attaches the first of them to the place it
 * was dropped on. AddImagesOnline reads each file into its upload text, compares it by name and
 * checksum with imageTable, and sends what is new or changed. After the last file a single forced
 * list download brings the table up to date, and the page's pictures are loaded again. Attach
 * comes last, because the image's id is looked up in that table by name.
 */
#include "editor/images_online.h"

#include <QStringList>

#include "core/crc.h"
#include "core/credentials.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "editor/editor_area.h"
#include "editor/image_boxes.h"
#include "model/content_state.h"
#include "model/image_lookup.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/section_list.h"
#include "model/pupil_pictures_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "net/net_state.h"
#include "render/image_fitting.h"
#include "render/upload_encoding.h"
#include "sync/image_download.h"
#include "sync/layout_images.h"
#include "sync/record_writes.h"
#include "sync/other_downloads.h"
#include "toolkit/controls.h"
#include "toolkit/image.h"
#include "ui/images_list.h"

namespace qm {

namespace {

constexpr int kImageStatusBar = 8;
constexpr qint32 kCustomSurfaceType = 11;

// The open pupil and the portrait box share one kind. The school logo, the form photo and the
// images list fall to 0 with any other target.
int ImageKindFor(int target) {
    switch (target) {
    case kDropOnOpenPupil:
    case kDropOnPortraitBox: return 3;
    case kDropOnSignature: return 2;
    default: return 0;
    }
}

// Whether the teacher may overwrite the image in `slot`: the administrator
// may replace any, a teacher only their own.
bool MayReplace(int slot) {
    // Indexes the table directly, so `slot` must be a found one; the caller tests for a negative
    // slot first.
    return signedIn.isAdministrator != 0 || reportContent.imageTable[size_t(slot)].user_id == signedIn.currentUserId;
}

// `crc` is the checksum of the upload text in `graphic`, not of the file on disk.
struct DroppedPicture {
    QString name;
    QString graphic;
    qint32 crc = 0;
};

// The picture in `path` as it would travel; an empty name when the file is
// empty, too large, unreadable or no picture.
DroppedPicture ReadDroppedPicture(const QString& path) {
    const int number = LoadImageWithAlpha(tk::kNewImage, path);
    if (number == 0) return {};
    DroppedPicture picture;
    picture.graphic = EncodeImageForUpload(number);
    // Freed before the result is tested, so the image is released on both ways out.
    tk::FreeImage(number);
    if (picture.graphic.isEmpty()) return {};
    picture.crc = ComputeTextChecksum(picture.graphic);
    // "pics/anna.png" gives "anna.png". Without a slash lastIndexOf returns -1, and mid(0) keeps
    // the whole text.
    picture.name = path.mid(path.lastIndexOf(u'/') + 1);
    return picture;
}

// The forced list download gave the image table fresh records without their
// pictures: the open page's front pages load theirs again, as opening the
// pupil did, or they would show the placeholder until the pupil is reopened.
void ReloadPagePictures(const Credentials& credentials) {
    DownloadImage(credentials, schoolDetails.image, 0, 1);
    bool surfaces = false;
    for (const PageItem& item : pageItemList) {
        if (item.type != kCustomSurfaceSection) continue;
        RequestCustomSurfaceImages(credentials, item.text, kImageStatusBar);
        surfaces = true;
    }
    // Marked once after the loop, however many front pages asked for their images.
    if (surfaces) MarkPageItemsOfTypeForRedraw(kCustomSurfaceType);
}

void AttachToOpenPupil(const Credentials& credentials, qint32 imageId) {
    const qint32 pupil = reportPage.currentStudentId;
    const RequestResult attached = SetStudentImage(credentials, pupil, imageId, 0);
    // A refusal returns before any local record is changed, so the lists keep the image the pupil
    // had.
    if (!attached) {
        ShowErrorMessage(
            ErrorTextWithServerError(QStringLiteral("Unable to add image."), attached.reason, startupState.loginMode));
        return;
    }
    // The pupil is held in studentList and again in studentRows; both copies must take the new id,
    // or the two would disagree about the portrait.
    for (StudentRecord& student : schoolRecords.studentList)
        if (student.id == pupil) student.image_id = imageId;
    for (qint64 row = 0; row < schoolRecords.studentRowCount; ++row)
        if (schoolRecords.studentRows[size_t(row)].id == pupil) schoolRecords.studentRows[size_t(row)].image_id = imageId;
    pupilPictures.currentPortraitImage = DownloadImage(credentials, imageId, 0, 0);
    ArrangeEditorArea(1);
    MarkPageItemsOfTypeForRedraw(kCustomSurfaceType);
}

void Attach(const Credentials& credentials, qint32 imageId, int target) {
    switch (target) {
    case kDropOnOpenPupil: AttachToOpenPupil(credentials, imageId); break;
    case kDropOnImagesList: FillImagesList(kAllImageKinds); break;
    case kDropOnSignature:
        // For the dialog targets the id is only shown and put into the choice control's data;
        // unlike for the open pupil, no record is written here.
        ShowSignatureImage(credentials, imageId);
        tk::SetControlData(kSignatureChoice, imageId);
        break;
    case kDropOnPortraitBox:
        // The photo found by the UPN in the field still wins over the dropped picture in the box,
        // while the choice below holds the dropped one either way.
        ShowPortraitImage(credentials, imageId, 0, tk::GetText(kStudentUpnField));
        tk::SetControlData(kPortraitChoice, imageId);
        break;
    case kDropOnSchoolLogo:
        ShowSchoolLogoImage(credentials, imageId);
        tk::SetControlData(kSchoolLogoChoice, imageId);
        break;
    case kDropOnFormPhoto:
        ShowFormPhotoImage(credentials, imageId);
        tk::SetControlData(kFormPhotoChoice, imageId);
        break;
    default: break;
    }
}

}  // namespace

int AddImagesOnline(const Credentials& credentials, const QString& files, int target) {
    if (schoolRecords.currentReportId != schoolDetails.report) {
        ShowWarningMessage(Headlined(QStringLiteral("Past reports restriction:"),
                                     QStringLiteral("You cannot drag 'n' drop to past reports.")));
        return 0;
    }
    if (reportPage.batchscribeMode) {
        ShowWarningMessage(Headlined(QStringLiteral("Batchscribe restriction:"),
                                     QStringLiteral("You cannot drag 'n' drop in Batchscribe.")));
        return 0;
    }
    const int kind = ImageKindFor(target);
    QString firstName;
    bool firstAttachable = true;  // false once the first picture was refused or failed
    int sent = 0;
    QString failure;  // the service's text of the first failed request
    QStringList othersImages;
    for (const QString& line : files.split(u'\n')) {
        const QString path = TrimSpaces(line);
        if (path.isEmpty()) continue;
        const DroppedPicture picture = ReadDroppedPicture(path);
        if (picture.name.isEmpty()) continue;
        // Files that could not be read were skipped above, so the first readable picture is the
        // one to attach, not necessarily the first line.
        const bool first = firstName.isEmpty();
        if (first) firstName = picture.name;
        const int slot = FindImageByName(picture.name);
        // The same name and checksum means the picture is already online. Nothing is sent, but
        // firstAttachable stays true: dropping an unchanged logo.png on the logo box attaches the
        // stored image.
        if (slot >= 0 && reportContent.imageTable[size_t(slot)].crc == picture.crc) continue;
        if (slot >= 0 && !MayReplace(slot)) {
            othersImages.append(picture.name);
            if (first) firstAttachable = false;
            continue;
        }
        // Counts attempts, failed ones included, so the progress text appears once and the list is
        // downloaded again even if every request failed.
        if (sent++ == 0) ShowTransferProgress(QStringLiteral("Adding image(s) online"), 0, 0);
        ImageRecord image;
        // A known name keeps its id and is replaced; 0 goes with a new upload.
        image.id = slot >= 0 ? reportContent.imageTable[size_t(slot)].id : 0;
        image.name = picture.name;
        image.crc = picture.crc;
        image.graphic = picture.graphic;
        image.imagetype_id = kind;
        const RequestResult sentOne = slot >= 0 ? ReplaceImageFile(credentials, image, kImageStatusBar)
                                                : UploadImageFile(credentials, image, kImageStatusBar);
        if (!sentOne) {
            if (failure.isNull()) failure = sentOne.reason;
            if (first) firstAttachable = false;
        }
    }
    if (sent > 0) {
        // The order counts: the download renews the table, the page's pictures are then loaded
        // into it, and the images list is filled from the result.
        DownloadImages(signedIn.accountCode, credentials, kImageStatusBar, 1);
        ReloadPagePictures(credentials);
        ShowTransferProgress(QString(), 0, 0);
        FillImagesList(kRepeatImagesFilter);
    }
    for (const QString& name : othersImages)
        ShowWarningMessage(QStringLiteral("An image named %1 belongs to another teacher. Rename the file to upload it.")
                               .arg(name));
    if (!failure.isNull())
        ShowErrorMessage(ErrorTextWithServerError(QStringLiteral("Unable to add image."), failure, startupState.loginMode));
    // If a.png is refused and b.png is sent, b.png is online but nothing is attached: a later
    // picture does not take the place of the first.
    if (firstName.isEmpty() || !firstAttachable) return 0;
    // Searched for again, since the slot found in the loop belongs to the table as it was before
    // the download, and a new picture had none.
    const int slot = FindImageByName(firstName);
    if (slot < 0) return 0;
    Attach(credentials, reportContent.imageTable[size_t(slot)].id, target);
    return 0;
}

}  // namespace qm
