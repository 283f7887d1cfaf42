/*
 * Downloads the paragraphs of a report set and rebuilds its status list, from the service or from
 * a cached reply. Both calls treat login mode 1 as offline. The status cache is one file for
 * whichever set was fetched last, so a stamp holding the set's number decides whether it may be
 * used.
 */
#include "sync/report_set_paragraphs.h"

#include "core/clock.h"
#include "core/credentials.h"
#include "model/paragraph_cache.h"
#include "model/report_documents.h"
#include "model/session_state.h"
#include "net/net_state.h"
#include "net/request_envelope.h"
#include "net/sync_stamps.h"
#include "sync/list_downloads.h"
#include "sync/pupil_document.h"
#include "sync/sync_state.h"

namespace qm {

namespace {

// Beside the status cache in group "Sync": the report set it holds.
const QString kStatusSetKey = QStringLiteral("getstatus");
// 30 * 60 = 1800 seconds.
constexpr qint64 kStatusRefreshSeconds = 30 * 60;

// The report set goes first here, before the credentials.
QString StatusRequestBody(const Credentials& credentials, qint32 reportId) {
    // The check hash is made from the same lower-case name that is sent as username; changing the
    // case of one alone would make them disagree.
    const QString name = credentials.user.toLower();
    return QStringLiteral("{'report':'") + QString::number(reportId) + QStringLiteral("','username':'") +
           EscapeJsonValue(name) + QStringLiteral("','password':'") + EscapeJsonValue(HashPassword(credentials.password)) +
           QStringLiteral("','check':'") + ComputeCheckHash(name) + QStringLiteral("'}");
}

}  // namespace

QString StatusCachePath() { return dataFolders.cacheFolder + QStringLiteral("getstatus.json"); }

CountedResult DownloadParagraphs(const Credentials& credentials, qint32 reportId, int statusBar) {
    QString lastError;
    const QString body =
        BuildRequestEnvelope(credentials, QStringLiteral("'report':'") + QString::number(reportId) + '\'');
    int count = 0;
    if (startupState.loginMode != 1) {
        const ParagraphReply reply = RunParagraphRequest(QStringLiteral("getparagraphs"), body, statusBar);
        if (reply.parsed) count = FillParagraphMap(reply.root, qint32(NowSeconds()));
        else lastError = reply.error;
    }
    SaveParagraphCache(statusBar);
    // Offline leaves lastError empty, so the result is then Ok with a count of 0.
    if (lastError.isEmpty()) return {count, RequestResult::Ok()};
    return {count, RequestResult::Failed(lastError, true)};
}

int DownloadReportStatus(const Credentials& credentials, qint32 reportId, DownloadAsk ask) {
    const QString reportText = QString::number(reportId);
    // A cache written for another report set would give its rows this set's id.
    const bool cacheOfThisSet =
        IsJsonFileValid(StatusCachePath()) && HasSyncStampChanged(0, kStatusSetKey, reportText) == 0;
    // A missing cache makes this true as well, so the early return below is reached only when
    // offline without a usable cache.
    const bool needed = ask.force || !cacheOfThisSet;
    const bool online = startupState.loginMode != 1;
    // The time moves before the request goes out, so a failed attempt also waits the full interval
    // before callers ask again.
    if (needed && online) statusRefresh.statusRefreshTime = NowSeconds() + kStatusRefreshSeconds;
    else if (!cacheOfThisSet) return 0;

    ListDownload download;
    download.endpoint = QStringLiteral("getstatus");
    download.stampKey = kStatusSetKey;
    // Stored under the key tested above, the set's number takes the place of a server stamp: after
    // set 12 is fetched, a call for set 13 finds the stamp changed and ignores the cache.
    download.serverStamp = reportText;
    download.cachePath = StatusCachePath();
    download.body = StatusRequestBody(credentials, reportId);
    const ListReply reply = FetchList(download, credentials, ask.statusBar, needed ? 1 : 0);
    if (!reply.usable) return 0;
    // A negative result from the fill is reported as no rows.
    return qMax(0, FillReportStatusList(reply.root, reportId));
}

}  // namespace qm
