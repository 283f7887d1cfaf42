#pragma once

// One school image's picture, loaded on first use: the picture already
// decoded, else the Base64 text the image list carried, else the image's
// cached reply, and only then the service ("downloadimage"). Replies are
// checked against their CRC before anything is decoded or cached.

#include <QString>

#include <functional>
#include <memory>
#include <QtGlobal>

#include "core/credentials.h"
#include "core/image_handle.h"
#include "core/request_result.h"

namespace qm {

struct JsonValue;

// The picture of image `imageId`, or null when there is none (id 0, not in
// the image table, offline without a usable cache, a failed download, a
// picture known not to decode). With `showProgress` the connection progress
// window shows "Downloading image: " and the image's name while asking.
// Failures of the exchange are shown through DescribeHttpStatus; `asked`,
// when given, receives how the service request ended (ok when none was
// made). The slot's offsets and sizes are filled.
ImageHandle DownloadImage(const Credentials& credentials, qint32 imageId, int statusBar,
                          int showProgress, RequestResult* asked = nullptr);

// Reads an image reply or cache file (one JSON object) into image slot
// `slot` for `imageId`; null `document` for one that did not parse. With
// `reportAndSave` (a reply from the service) failures are shown and a good
// reply whose status is exactly "ok" is cached. Returns the picture or null.
ImageHandle ReadImageJson(int slot, qint32 imageId, const JsonValue* document, int reportAndSave);

// A PNG or JPEG given as Base64 (either alphabet, padding optional); null
// when the text is blank or holds no picture.
ImageHandle LoadBase64Image(const QString& text);

// The image's cache file: the images folder + id + ".json".
QString ImageCachePath(qint32 imageId);

// What a fetch of one image gives: the fields that replace the slot's.
struct ImageReply {
    bool ok = false;
    qint32 id = 0;
    qint32 crc = 0;
    qint32 offsetx = 0;
    qint32 offsety = 0;
    qint32 resizex = 0;
    qint32 resizey = 0;
    QString graphic;
};
using ImageFetcher = std::function<ImageReply(qint32 id)>;
using PictureDecoder = std::function<QImage(const QByteArray& bytes)>;

// The picture of image `id`, loading it on first use: decode the slot's
// graphic; when that gives nothing, `fetch` the image and load it only when
// the new graphic's CRC matches the new crc. Returns nullptr when there is no
// picture; `crcMismatch` is set when a fetched image failed the check.
// `decode` null uses the toolkit's decoder.
std::shared_ptr<QImage> LoadImagePicture(qint32 id, const ImageFetcher& fetch,
                                         const PictureDecoder& decode = nullptr,
                                         bool* crcMismatch = nullptr);

}  // namespace qm
