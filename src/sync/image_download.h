#pragma once

// One school image's picture, loaded on first use: the picture already
// decoded, else the Base64 text the image list carried, else the image's
// cached reply, and only then the service ("downloadimage"). Replies are
// checked against their CRC before anything is decoded or cached.

#include <QString>
#include <QtGlobal>

#include "app/global_containers.h"

namespace qm {

struct JsonValue;

// The picture of image `imageId`, or null when there is none (id 0, not in
// the image table, offline without a usable cache, a failed download, a
// picture known not to decode). With `showProgress` the connection progress
// window shows "Downloading image: " and the image's name while asking.
// Failures of the exchange are shown through DescribeHttpStatus; the reason
// stays in lastRequestError. The slot's offsets and sizes are filled.
ImageHandle DownloadImage(const QString& userName, const QString& password, qint32 imageId, int statusBar,
                          int showProgress);

// Reads an image reply or cache file (one JSON object) into image slot
// `slot` for `imageId`; null `document` for one that did not parse. With
// `reportAndSave` (a reply from the service) failures are shown and a good
// reply whose status is exactly "ok" is cached. Returns the picture or null.
ImageHandle ReadImageJson(int slot, qint32 imageId, const JsonValue* document, int reportAndSave);

// A PNG or JPEG given as Base64 (either alphabet, padding optional); null
// when the text is blank or holds no picture.
ImageHandle LoadBase64Image(const QString& text);
// The same into the toolkit's numbered image `number` (-1: a new one).
// Returns the number, 0 on failure.
int LoadBase64Image(int number, const QString& text);

// The image's cache file: the images folder + id + ".json".
QString ImageCachePath(qint32 imageId);

}  // namespace qm
