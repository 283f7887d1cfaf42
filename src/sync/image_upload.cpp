/*
 * Builds the request bodies for storing a new image, replacing one and giving a pupil a portrait,
 * and sends them. The Build functions only make text, while the three senders pair that text with
 * a service command and wait in SendServerRequest. Both image uploads first go through
 * RefuseEmptyGraphic, which leaves its reason in the same lastRequestError that a failed request
 * uses.
 */
#include "sync/image_upload.h"

#include "net/net_state.h"
#include "net/request_envelope.h"
#include "net/server_request.h"

namespace qm {

// The header's extern declaration gives this const external linkage; without it the name would be
// local to this translation unit.
const QString kNoPictureToUploadText =
    QStringLiteral("The picture could not be prepared for sending, so it was not uploaded.");

namespace {

// Name Crest, graphic QUJD, crc 7 and kind 1 give
// 'name':'Crest','graphic':'QUJD','crc':'7','imagetype':'1'. There is no comma at either end, so a
// caller that puts members in front adds its own. The graphic goes in unescaped, which holds only
// while its alphabet has no quote or backslash.
QString ImageFields(const QString& name, const QString& graphic, qint64 crc, int kind) {
    return QStringLiteral("'name':'") + EscapeJsonValue(name, true) + QStringLiteral("','graphic':'") + graphic +
           QStringLiteral("','crc':'") + QString::number(crc) + QStringLiteral("','imagetype':'") +
           QString::number(kind) + QLatin1Char('\'');
}

// An empty graphic would store an image the service cannot show.
bool RefuseEmptyGraphic(const QString& graphic) {
    if (!graphic.isEmpty()) return false;
    // Nothing is sent in this case, so the reason has to be set here for a caller that reads it
    // after a 0.
    serverRequestState.lastRequestError = kNoPictureToUploadText;
    return true;
}

}  // namespace

QString BuildNewImageBody(const QString& name, const QString& graphic, qint64 crc, int kind) {
    return ImageFields(name, graphic, crc, kind);
}

// The leading 'old' member is all that sets this body apart from a new image's, as both go to
// "uploadimage".
QString BuildReplaceImageBody(qint32 oldId, const QString& name, const QString& graphic, qint64 crc, int kind) {
    return QStringLiteral("'old':'") + QString::number(oldId) + QStringLiteral("',") +
           ImageFields(name, graphic, crc, kind);
}

// Here 'old' carries the pupil's id, not an image's: pupil 5 with image 12 gives
// 'old':'5','image':'12'.
QString BuildStudentImageBody(qint32 studentId, qint32 imageId) {
    return QStringLiteral("'old':'") + QString::number(studentId) + QStringLiteral("','image':'") +
           QString::number(imageId) + QLatin1Char('\'');
}

int UploadImageFile(const QString& userName, const QString& password, const QString& name, const QString& graphic,
                    qint64 crc, int kind, int statusBar) {
    if (RefuseEmptyGraphic(graphic)) return 0;
    return SendServerRequest(userName, password, QStringLiteral("uploadimage"),
                             BuildNewImageBody(name, graphic, crc, kind), statusBar);
}

int ReplaceImageFile(const QString& userName, const QString& password, qint32 oldId, const QString& name,
                     const QString& graphic, qint64 crc, int kind, int statusBar) {
    if (RefuseEmptyGraphic(graphic)) return 0;
    return SendServerRequest(userName, password, QStringLiteral("uploadimage"),
                             BuildReplaceImageBody(oldId, name, graphic, crc, kind), statusBar);
}

int SetStudentImage(const QString& userName, const QString& password, qint32 studentId, qint32 imageId,
                    int statusBar) {
    // No picture travels here, only two ids, so there is no graphic to check; the ids are sent as
    // given, 0 included.
    return SendServerRequest(userName, password, QStringLiteral("uploadstudent"),
                             BuildStudentImageBody(studentId, imageId), statusBar);
}

}  // namespace qm
