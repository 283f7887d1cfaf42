#pragma once

// Writes of pictures: a new school image, a replacement of one, and a
// pupil's portrait. The picture travels as its upload encoding (Base64url of
// a PNG or JPEG file, render/upload_encoding.h) with the checksum of that
// text (ComputeTextChecksum).

#include <QString>
#include <QtGlobal>

namespace qm {

// lastRequestError when an upload is asked for without a picture: an empty
// graphic is never sent.
extern const QString kNoPictureToUploadText;

// Request bodies, in single-quote form before the quote swap. Only the name
// is escaped (EscapeJsonValue with "=" kept); the graphic is Base64url and
// the numbers are decimal. kind: 0 none, 1 logo, 2 signature, 3 portrait.
QString BuildNewImageBody(const QString& name, const QString& graphic, qint64 crc, int kind);
QString BuildReplaceImageBody(qint32 oldId, const QString& name, const QString& graphic, qint64 crc, int kind);
QString BuildStudentImageBody(qint32 studentId, qint32 imageId);

// Each sends its body with SendServerRequest and returns what that returns: 1
// when the service said "ok", else 0 with the reason in lastRequestError.
// The image uploads return 0 without sending when the graphic is empty.
// statusBar: the bar whose progress field moves while waiting (0 = none).
// User-interface thread; pumps events while waiting.
int UploadImageFile(const QString& userName, const QString& password, const QString& name, const QString& graphic,
                    qint64 crc, int kind, int statusBar);
int ReplaceImageFile(const QString& userName, const QString& password, qint32 oldId, const QString& name,
                     const QString& graphic, qint64 crc, int kind, int statusBar);
int SetStudentImage(const QString& userName, const QString& password, qint32 studentId, qint32 imageId,
                    int statusBar);

}  // namespace qm
