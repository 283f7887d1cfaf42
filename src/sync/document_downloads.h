#pragma once

// The documents of one report set ("getdocuments"): which state each pupil's
// report is in, its form, layout and attendance. Kept as one cached reply per
// report set and read into documentMap, keyed by report set and pupil.

#include <QString>
#include <QtGlobal>

#include "core/credentials.h"
#include "sync/download_ask.h"

namespace qm {

// Downloads (or reads from the report set's cached reply) the documents of
// `reportId` into documentMap and rebuilds formsWithDocuments from them. A
// report set whose documents stamp is empty has no documents: while online
// its entries are dropped (those of other report sets stay) and nothing is
// asked. The pupils' document ids are brought up to date in every case.
// Returns the number of documents read. `accountCode` is not used.
qint64 DownloadDocuments(const QString& accountCode, const Credentials& credentials, qint32 reportId,
                         DownloadAsk ask = {});

// The cached reply of a report set: documentsFolder + id + "/getdocuments.json".
QString DocumentsCachePath(qint32 reportId);

// Sets each pupil's documentId from its document in the current report set,
// 0 when it has none or no report set is current.
void UpdateStudentDocumentStates();

}  // namespace qm
