#pragma once

// A school image asked for beside other requests: on a flight's worker while
// the user-interface thread goes on, the reply read once it has landed.

#include <QString>
#include <QtGlobal>

#include "core/credentials.h"
#include "core/image_handle.h"

namespace qm {

class RequestFlight;
struct RequestOutcome;

// The picture of image `imageId` as this computer holds it, asking nothing:
// decoded already, from the image list's Base64 text, or from the image's
// cached reply. Null when none of them gives one.
ImageHandle HeldImage(qint32 imageId);

// Whether the service is to be asked for the image: online, the image in the
// table, and not one known to give a picture that does not decode.
bool ImageToBeAsked(qint32 imageId);

// Starts asking for the image on `flight` under `tag`; false when its worker
// could not start.
bool StartImageRequest(RequestFlight& flight, qint64 tag, const Credentials& credentials,
                       qint32 imageId);

// The picture a landed request brought, or null. With `tell` failures are
// shown as DownloadImage shows them and a good reply is cached; without, a
// good picture is only kept in the image table for this run.
ImageHandle TakeImageOutcome(qint32 imageId, const RequestOutcome& outcome, bool tell);

}  // namespace qm
