/*
 * Finds the picture for an image id, trying the nearest source first. DownloadImage looks in the
 * image table's slot, then at the base64 text kept there, then at the JSON file in the images
 * folder, and last asks the service; file and reply both go through ReadImageJson, which checks
 * them and fills the slot. LoadImagePicture uses the same slot but takes its fetcher and decoder
 * from the caller and touches no cache file. Both give null for an id that is not in
 * reportContent.imageTable.
 */
#include "sync/image_download.h"

#include <optional>

#include "core/crc.h"
#include "core/credentials.h"
#include "core/http_status.h"
#include "core/image_handle.h"
#include "core/messages.h"
#include "core/preference_file.h"
#include "core/reply_helpers.h"
#include "core/sinks.h"
#include "model/image_table_pictures.h"
#include "model/content_state.h"
#include "model/school_records.h"
#include "model/session_state.h"
#include "net/request_envelope.h"
#include "net/request_pipeline.h"
#include "net/net_state.h"
#include "net/sync_stamps.h"
#include "sync/image_download_state.h"
#include "sync/list_downloads.h"
#include "sync/sync_state.h"
#include "toolkit/image_decode.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

namespace qm {

namespace {

const QString kUnableToDownload = QStringLiteral("Unable to download image.");
const QString kIncorrectlyDownloaded = QStringLiteral("Image incorrectly downloaded, please try again later.");

// A checksum the service may write signed or unsigned: its low 32 bits, signed.
qint32 LowSigned32(const QString& text) { return qint32(quint32(quint64(LeadingInteger(text)) & 0xFFFFFFFFu)); }

bool LoadCacheDocument(const QString& path, JsonDocument& root) {
    JsonError error;
    return LoadJsonFile(path, root, error);
}

// Asks the service for one image; the reason of a failure goes to `asked`.
ImageHandle RequestImage(int slot, qint32 imageId, const Credentials& credentials, int statusBar,
                         RequestResult& asked) {
    const QString body = BuildRequestEnvelope(credentials, QStringLiteral("'image':'") +
                                                                      QString::number(imageId) + QLatin1Char('\''));
    const RequestOutcome outcome = RunServerRequest(QStringLiteral("downloadimage"), body, statusBar);
    if (outcome.Parsed()) return ReadImageJson(slot, imageId, &outcome.root, 1);
    // A reply that is not JSON goes on as null, so that ReadImageJson shows the warning, and
    // `asked` stays as it was. Other failures are handed back in `asked` without a message here.
    if (outcome.failure == RequestFailure::kNotJson) return ReadImageJson(slot, imageId, nullptr, 1);
    asked = RequestResult::Failed(outcome.reason, true);
    return nullptr;
}

// Widened before multiplying, as 60000 by 60000 is 3600000000 pixels, more than a 32-bit int
// holds.
qint64 PixelsOf(const ImageHandle& picture) { return picture ? qint64(picture->width()) * picture->height() : 0; }

QImage DecodeWithQt(const QByteArray& bytes) { return tk::DecodeImageBytes(bytes); }

// Empty text, text that yields no bytes and bytes that are no picture each give null. An empty
// `decode` falls back to DecodeWithQt.
ImageHandle DecodeGraphic(const QString& graphic, const PictureDecoder& decode) {
    if (graphic.isEmpty()) return nullptr;
    const QByteArray bytes = DecodeBase64ToBuffer(graphic);
    if (bytes.isEmpty()) return nullptr;
    QImage picture = decode ? decode(bytes) : DecodeWithQt(bytes);
    if (picture.isNull()) return nullptr;
    return std::make_shared<QImage>(std::move(picture));
}

}  // namespace

// No separator is added, so imagesFolder has to end in one: "images/" and 42 give
// "images/42.json".
QString ImageCachePath(qint32 imageId) {
    return imageDownloadState.imagesFolder + QString::number(imageId) + QStringLiteral(".json");
}

ImageHandle LoadBase64Image(const QString& text) {
    if (text.trimmed().isEmpty()) return nullptr;
    const QByteArray bytes = DecodeBase64ToBuffer(text);
    if (bytes.isEmpty()) return nullptr;
    QImage picture = tk::DecodeImageBytes(bytes);
    if (picture.isNull()) return nullptr;
    return std::make_shared<QImage>(std::move(picture));
}

// `reportAndSave` is 1 for a reply from the service and 0 for a cache file. The id is looked for
// in a pass of its own, because members may come in any order and another image's picture has to
// leave the slot before new values are stored.
ImageHandle ReadImageJson(int slot, qint32 imageId, const JsonValue* document, int reportAndSave) {
    if (!document) {
        ShowWarningMessage(kCannotOpenJson);
        return nullptr;
    }
    if (document->type != JsonValue::Object) {
        if (reportAndSave) ShowWarningMessage(kProblemWithJson);
        return nullptr;
    }
    QString replyId;
    for (const auto& member : document->Members()) {
        if (member.first.toLower() != QLatin1String("id")) continue;
        replyId = GetJsonMemberText(member);
        break;
    }
    if (replyId.isEmpty()) {
        if (reportAndSave) ShowWarningMessage(kUnableToDownload);
        return nullptr;
    }
    if (slot < 0 || size_t(slot) >= reportContent.imageTable.size()) return nullptr;
    ImageRecord& image = reportContent.imageTable[size_t(slot)];
    if (LeadingInteger(replyId) != image.id) image.image.reset();

    bool pictureArrived = false;
    QString graphic;
    for (const auto& member : document->Members()) {
        const QString key = member.first.toLower();
        const QString value = GetJsonMemberText(member);
        // The texts "4294967295" and "-1" both end up as -1 here, so either spelling compares
        // equal to the signed checksum computed below.
        if (key == QLatin1String("crc")) image.crc = LowSigned32(value);
        else if (key == QLatin1String("offsetx")) image.offsetx = RecordInteger(value);
        else if (key == QLatin1String("offsety")) image.offsety = RecordInteger(value);
        else if (key == QLatin1String("resizex")) image.resizex = RecordInteger(value);
        else if (key == QLatin1String("resizey")) image.resizey = RecordInteger(value);
        else if (key == QLatin1String("graphic")) {
            graphic = value;
            pictureArrived = true;
        }
    }
    if (!pictureArrived) return nullptr;

    image.id = imageId;
    ImageHandle result;
    // The checksum covers the base64 text as received, not the decoded bytes, so it is tested
    // before decoding.
    if (ComputeTextChecksum(graphic) != image.crc) {
        // A damaged picture never stays in the slot, or it would be used next time unchecked.
        image.graphic.clear();
        if (reportAndSave) ShowWarningMessage(kIncorrectlyDownloaded);
        return nullptr;
    }
    image.graphic = graphic;
    result = LoadBase64Image(graphic);
    if (!result) {
        // The text matched its checksum yet is no picture, so fetching it again is unlikely to
        // help; the noted id stops DownloadImage from asking the service for it.
        imageDownloadFailures.failedImageIds.insert(QString::number(imageId), 0);
        return nullptr;
    }
    KeepTablePicture(slot, result, PixelsOf(result));
    // Kept only when every status says exactly "ok".
    const QStringList statuses = ReadReplyStatus(*document).texts;
    // The test is case-sensitive, so "OK" keeps the reply out of the cache, while a reply with no
    // status at all is kept. The picture is returned either way.
    const bool badStatus = std::any_of(statuses.cbegin(), statuses.cend(),
                                       [](const QString& status) { return status != QLatin1String("ok"); });
    if (reportAndSave && !badStatus) WriteReplyCache(ImageCachePath(imageId), *document);
    return result;
}

ImageHandle DownloadImage(const Credentials& credentials, qint32 imageId, int statusBar,
                          int showProgress, RequestResult* asked) {
    RequestResult unused;
    RequestResult& request = asked ? *asked : unused;
    // Only a failed request changes this, so null can come back with an Ok result, as for an id of
    // 0 or an unlisted image.
    request = RequestResult::Ok();
    if (imageId == 0) return nullptr;
    const int slot = FindImageSlot(imageId);
    if (slot < 0) return nullptr;
    ImageRecord& image = reportContent.imageTable[size_t(slot)];
    if (ImageHandle kept = UseTablePicture(slot); kept && !kept->isNull()) return kept;
    if (!image.graphic.isEmpty()) {
        const ImageHandle decoded = LoadBase64Image(image.graphic);
        KeepTablePicture(slot, decoded, PixelsOf(decoded));
        // When the kept text gives no picture, the search goes on to the cache file instead of
        // ending here.
        if (image.image) return image.image;
    }

    ImageHandle result;
    const QString cachePath = ImageCachePath(imageId);
    if (!imageDownloadState.imagesFolder.isEmpty() && QFileInfo(imageDownloadState.imagesFolder).isDir() &&
        QFileInfo(cachePath).isFile() && QFileInfo(cachePath).size() > 0) {
        JsonDocument cached;
        const bool loaded = LoadCacheDocument(cachePath, cached);
        result = ReadImageJson(slot, imageId, loaded ? &cached : nullptr, 0);
    }

    // The service is the last resort, and is not asked when loginMode is other than 0 or the id is
    // noted as undecodable.
    if (!result && startupState.loginMode == 0 &&
        !imageDownloadFailures.failedImageIds.contains(QString::number(imageId))) {
        // Held in an optional so that the progress display, when wanted, lasts until the request
        // has returned.
        std::optional<ScopedTransferProgress> progress;
        if (showProgress) progress.emplace(QStringLiteral("Downloading image: ") + image.name, 1, 1);
        result = RequestImage(slot, imageId, credentials, statusBar, request);
    }
    if (!result && !request.reason.isEmpty()) DescribeHttpStatus(request.reason);
    return result;
}


std::shared_ptr<QImage> LoadImagePicture(qint32 id, const ImageFetcher& fetch,
                                         const PictureDecoder& decode, bool* crcMismatch) {
    // Cleared first, so the flag is meaningful on every return; true sets a checksum mismatch
    // apart from the other reasons for null.
    if (crcMismatch) *crcMismatch = false;
    const int slot = FindImageSlot(id);
    if (slot < 0) return nullptr;
    ImageRecord& image = reportContent.imageTable[size_t(slot)];
    if (ImageHandle kept = UseTablePicture(slot)) return kept;
    const ImageHandle decoded = DecodeGraphic(image.graphic, decode);
    KeepTablePicture(slot, decoded, PixelsOf(decoded));
    if (image.image || !fetch) return image.image;

    const ImageReply reply = fetch(id);
    // A failed fetch returns before the record is touched, so its offsets and text stay as they
    // were.
    if (!reply.ok) return nullptr;
    if (reply.id != image.id) image.image.reset();
    image.crc = reply.crc;
    image.offsetx = reply.offsetx;
    image.offsety = reply.offsety;
    image.resizex = reply.resizex;
    image.resizey = reply.resizey;
    image.graphic = reply.graphic;
    if (ComputeTextChecksum(image.graphic) != image.crc) {
        if (crcMismatch) *crcMismatch = true;
        return nullptr;
    }
    const ImageHandle picture = DecodeGraphic(image.graphic, decode);
    KeepTablePicture(slot, picture, PixelsOf(picture));
    return image.image;
}

}  // namespace qm
