#pragma once

// The attendance figures of one pupil's document, written to the service
// ("updatedocument"): only these four figures change on the document.

#include <QString>
#include <QtGlobal>

namespace qm {

// The request's members in single-quote form before the quote swap: `doc`,
// `report`, `attended`, `late`, `unauthorised`, `total`, all decimal.
QString BuildAttendanceBody(qint64 documentId, qint64 reportId, qint64 attended, qint64 late, qint64 unauthorised,
                            qint64 total);

// Sends the body with SendServerRequest: 1 when the service said "ok", else
// 0 with the reason in lastRequestError. statusBar: the bar whose progress
// field moves while waiting (0 = none). User-interface thread; pumps events.
int UploadAttendance(const QString& userName, const QString& password, qint64 documentId, qint64 reportId,
                     qint64 attended, qint64 late, qint64 unauthorised, qint64 total, int statusBar);

}  // namespace qm
