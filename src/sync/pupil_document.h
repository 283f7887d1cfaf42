#pragma once

// One pupil's document and paragraphs ("downloaddocument"), asked for when
// the pupil's report is opened. What arrives is merged into documentMap,
// paragraphMap and the status list and kept in the local paragraph cache;
// offline, or when the request fails, the cached paragraphs of every pupil of
// the current report set are read instead, so that writing can go on.

#include <QString>
#include <QtGlobal>

#include "core/credentials.h"
#include "core/json.h"
#include "core/request_result.h"

namespace qm {

// Follows the reason of a failed paragraph download when the teacher is
// switched to the cached copies.
extern const QString kOfflineNotice;

// Returns the number of paragraphs taken from the reply: 0 when none came,
// offline, with no current report set (nothing else is done then), and after
// every failure. A failure gives its reason (with the offline notice when no
// answer came, which also sets connectionFailed) and shows nothing. `documentId` 0 is not sent; -1 asks the service only to
// look the document up (a past report set), never to create it. `idOnly`
// asks for the document without its paragraphs.
CountedResult DownloadDocument(const Credentials& credentials, int idOnly, qint32 documentId,
                               qint32 studentId, qint32 formId, qint32 reportId, qint32 profileId, qint32 yearId,
                               int statusBar);

// A paragraph request's reply, or why there is none.
struct ParagraphReply {
    bool parsed = false;    // root holds the reply
    bool noAnswer = false;  // no worker, a transport error or an empty reply
    QString error;          // the reason as the download's result gives it
    JsonDocument root;
};

// Sends `body` to `command` and waits (status bar as the downloads take it).
// No answer at all sets connectionFailed; a reply that does not parse, or
// parses to nothing, gives its reason without touching it. Shows nothing.
ParagraphReply RunParagraphRequest(const QString& command, const QString& body, int statusBar);

}  // namespace qm
