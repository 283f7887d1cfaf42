/*
 * Writes one pupil's attendance figures to the service as a single "updatedocument" request. The
 * upload only passes on the body built here from a fixed table of names and numbers.
 */
#include "sync/attendance_upload.h"

#include "net/server_request.h"

#include <utility>

namespace qm {

QString BuildAttendanceBody(qint64 documentId, qint64 reportId, qint64 attended, qint64 late, qint64 unauthorised,
                            qint64 total) {
    const std::pair<const char*, qint64> members[] = {
        {"doc", documentId}, {"report", reportId}, {"attended", attended},
        {"late", late},      {"unauthorised", unauthorised}, {"total", total},
    };
    QString body;
    for (const auto& [key, value] : members) {
        // The comma goes before every member but the first, so none trails: document 12 and report
        // 3 begin the body as 'doc':'12','report':'3'. Zero figures are sent too.
        if (!body.isEmpty()) body += QLatin1Char(',');
        body += QLatin1Char('\'') + QLatin1String(key) + QStringLiteral("':'") + QString::number(value) +
                QLatin1Char('\'');
    }
    return body;
}

int UploadAttendance(const QString& userName, const QString& password, qint64 documentId, qint64 reportId,
                     qint64 attended, qint64 late, qint64 unauthorised, qint64 total, int statusBar) {
    return SendServerRequest(userName, password, QStringLiteral("updatedocument"),
                             BuildAttendanceBody(documentId, reportId, attended, late, unauthorised, total),
                             statusBar);
}

}  // namespace qm
