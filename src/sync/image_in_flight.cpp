/*
 * Gives a school image's picture in two ways: from what this computer already holds, or from a
 * service request that a caller keeps in flight beside others. HeldImage tries the sources,
 * ImageToBeAsked says whether a request makes sense, StartImageRequest hands it to the flight, and
 * TakeImageOutcome reads the outcome. Only the image id is carried between these steps; the table
 * slot is looked up afresh in each one that needs it.
 */
#include "sync/image_in_flight.h"

#include <QFileInfo>
#include <QImage>

#include "core/credentials.h"
#include "core/http_status.h"
#include "core/json.h"
#include "model/content_state.h"
#include "model/image_table_pictures.h"
#include "model/report_documents.h"
#include "model/session_state.h"
#include "net/net_state.h"
#include "net/request_envelope.h"
#include "net/request_flight.h"
#include "net/request_pipeline.h"
#include "sync/image_download.h"
#include "sync/image_download_state.h"
#include "sync/sync_state.h"

namespace qm {

namespace {

// Widening one factor first keeps the product out of 32-bit int: 50000 x 50000 gives 2500000000. A
// null handle counts as 0.
qint64 PicturePixels(const ImageHandle& picture) { return picture ? qint64(picture->width()) * picture->height() : 0; }

}  // namespace

ImageHandle HeldImage(qint32 imageId) {
    if (imageId == 0) return nullptr;
    const int slot = FindImageSlot(imageId);
    if (slot < 0) return nullptr;
    if (ImageHandle kept = UseTablePicture(slot); kept && !kept->isNull()) return kept;
    ImageRecord& image = reportContent.imageTable[size_t(slot)];
    if (!image.graphic.isEmpty()) {
        const ImageHandle decoded = LoadBase64Image(image.graphic);
        KeepTablePicture(slot, decoded, PicturePixels(decoded));
        // The slot is tested rather than `decoded`. When it holds no picture, the search goes on
        // to the cache file.
        if (image.image) return image.image;
    }
    const QString folder = imageDownloadState.imagesFolder;
    const QString cachePath = ImageCachePath(imageId);
    // A missing folder and an absent or empty file all count as nothing held, so they end in null
    // without a message.
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || !QFileInfo(cachePath).isFile() ||
        QFileInfo(cachePath).size() <= 0)
        return nullptr;
    JsonDocument cached;
    JsonError error;
    const bool loaded = LoadJsonFile(cachePath, cached, error);
    // A file that did not load is passed on as a null document. The final 0 keeps failures silent
    // and the cache file unwritten.
    return ReadImageJson(slot, imageId, loaded ? &cached : nullptr, 0);
}

// Failed ids are keyed by their decimal text, so image 41 is looked up as "41".
bool ImageToBeAsked(qint32 imageId) {
    return imageId != 0 && startupState.loginMode == 0 && FindImageSlot(imageId) >= 0 &&
           !imageDownloadFailures.failedImageIds.contains(QString::number(imageId));
}

bool StartImageRequest(RequestFlight& flight, qint64 tag, const Credentials& credentials,
                       qint32 imageId) {
    const QString body = BuildRequestEnvelope(credentials,
                                              QStringLiteral("'image':'") + QString::number(imageId) + QLatin1Char('\''));
    return flight.Start(tag, QStringLiteral("downloadimage"), body);
}

ImageHandle TakeImageOutcome(qint32 imageId, const RequestOutcome& outcome, bool tell) {
    // The table may have been reloaded while the request was out.
    const int slot = FindImageSlot(imageId);
    // An image no longer in the table has nowhere to put its picture, so the reply is dropped
    // silently, even with `tell`.
    if (slot < 0) return nullptr;
    if (outcome.Parsed()) return ReadImageJson(slot, imageId, &outcome.root, tell ? 1 : 0);
    if (!tell) return nullptr;
    // A reply that was not JSON is reported by ReadImageJson through its null document; other
    // failures are shown by their reason, if they have one.
    if (outcome.failure == RequestFailure::kNotJson) return ReadImageJson(slot, imageId, nullptr, 1);
    if (!outcome.reason.isEmpty()) DescribeHttpStatus(outcome.reason);
    return nullptr;
}

}  // namespace qm
