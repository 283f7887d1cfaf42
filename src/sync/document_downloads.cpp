/*
 * Brings one report set's documents into the shared documentMap and then gives each pupil the id
 * of its document in the current report set. The stamp in the report list decides whether the
 * service or cache is consulted at all. The pupils are updated last because they read the map that
 * the download or the dropping of entries has just changed.
 */
#include "sync/document_downloads.h"

#include "core/credentials.h"
#include "core/reply_helpers.h"
#include "core/text_utilities.h"
#include "model/content_state.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/session_state.h"
#include "sync/list_downloads.h"

namespace qm {

namespace {

// Elements that name both their report set and their pupil, as the map reads them.
qint64 CountDocuments(const JsonValue& root) {
    // Counts elements of the reply, not entries of the map, so two elements for the same pupil
    // count as two.
    qint64 count = 0;
    for (const auto& member : root.Members()) {
        if (member.first.toLower() != QLatin1String("documents") || member.second.type != JsonValue::Array) continue;
        for (const JsonValue& element : member.second.Items()) {
            if (element.type != JsonValue::Object) continue;
            QString report;
            QString student;
            for (const auto& field : element.Members()) {
                const QString key = field.first.toLower();
                if (key == QLatin1String("report_id") && report.isEmpty()) report = GetJsonMemberText(field);
                else if (key == QLatin1String("student_id") && student.isEmpty()) student = GetJsonMemberText(field);
                // The other fields of an element do not matter once both ids are known.
                if (!report.isEmpty() && !student.isEmpty()) break;
            }
            if (!report.isEmpty() && !student.isEmpty()) ++count;
        }
    }
    return count;
}

// An unknown report set gives the same empty stamp as one without documents.
QString ReportDocumentsStamp(qint32 reportId) {
    for (const ReportRecord& report : std::as_const(schoolRecords.reportList))
        if (report.id == reportId) return report.documents;
    return QString();
}

void DropReportDocuments(qint32 reportId) {
    // The underscore keeps report sets apart: report 1 looks for "1_", which does not match a key
    // beginning "12_".
    const QString prefix = QString::number(reportId) + QLatin1Char('_');
    auto& map = reportContent.documentMap;
    for (auto it = map.begin(); it != map.end();) {
        // Erasing returns the next entry, so the iterator moves on only in the other branch.
        if (it.key().startsWith(prefix)) it = map.erase(it);
        else ++it;
    }
}

}  // namespace

QString DocumentsCachePath(qint32 reportId) {
    QString folder = dataFolders.documentsFolder;
    if (folder.isEmpty()) folder = dataFolders.programDataFolder + QStringLiteral("data/");
    return AddTrailingSlash(folder) + QString::number(reportId) + QStringLiteral("/getdocuments.json");
}

qint64 DownloadDocuments(const QString&, const Credentials& credentials, qint32 reportId,
                         DownloadAsk ask) {
    reportContent.formsWithDocuments.clear();
    const QString stamp = ReportDocumentsStamp(reportId);
    qint64 count = 0;
    // When not online, an empty stamp proves nothing, so FetchList is still asked.
    if (stamp.isEmpty() && startupState.loginMode == 0) {
        DropReportDocuments(reportId);
    } else {
        ListDownload download;
        download.endpoint = QStringLiteral("getdocuments");
        download.stampKey = QString::number(reportId);
        download.serverStamp = stamp;
        download.stampName = GetReportNameById(reportId);
        download.cachePath = DocumentsCachePath(reportId);
        download.fields = QStringLiteral("'report':'") + QString::number(reportId) + QLatin1Char('\'');
        const ListReply reply = FetchList(download, credentials, ask.statusBar, ask.force ? 1 : 0);
        // An unusable reply leaves the entries in the map as they were and the count at 0.
        if (reply.usable) {
            FillDocumentMap(reply.root);
            count = CountDocuments(reply.root);
        }
    }
    UpdateStudentDocumentStates();
    return count;
}

void UpdateStudentDocumentStates() {
    const qint32 reportId = schoolRecords.currentReportId;
    for (StudentRecord& pupil : schoolRecords.studentList) {
        // Cleared first, so a pupil without a document does not keep the id from another report
        // set.
        pupil.documentId = 0;
        if (reportId == 0) continue;
        const auto it = reportContent.documentMap.constFind(DocumentKey(reportId, pupil.id));
        if (it != reportContent.documentMap.constEnd()) pupil.documentId = it->id;
    }
}

}  // namespace qm
