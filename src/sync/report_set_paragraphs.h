#pragma once

// Work on a whole report set: every paragraph of it ("getparagraphs"), and
// the status list behind the main window's grids ("getstatus").

#include <QString>
#include <QtGlobal>

#include "core/credentials.h"
#include "sync/download_ask.h"
#include "core/request_result.h"

namespace qm {

// Merges every paragraph of `reportId` into paragraphMap, stamps the
// documents they belong to as loaded, updates the matching status rows, and
// then writes the local paragraph cache in every case (also offline and after
// a failure). Shows nothing: a failure gives its reason, and no answer at all
// sets connectionFailed. Returns the number of
// paragraphs read.
CountedResult DownloadParagraphs(const Credentials& credentials, qint32 reportId, int statusBar);

// Rebuilds reportStatusList for `reportId`: one row per paragraph, then the
// queue of unsent edits merged in, sorted by pupil. The last reply is cached
// for the account together with the report set it was for; a cache of
// another set counts as missing. The service is asked (online only) when
// `ask.force` is set or there is no cache of this set, and then
// statusRefreshTime moves 30 minutes ahead before the request goes out.
// Failures, and a reply the service refused, are shown and leave the list
// as it was. Returns the number of status rows read.
int DownloadReportStatus(const Credentials& credentials, qint32 reportId, DownloadAsk ask = {});

// The account's status cache: the cache folder's "getstatus.json".
QString StatusCachePath();

}  // namespace qm
