#pragma once

// Sending the queue of unsent paragraph edits to the service
// ("saveparagraph"): a local backup of every waiting entry first, then at
// most two passes over the queue, each accepted save applied to the
// paragraph map and the status list. User-interface thread only; each
// request goes through the shared request pipeline on its reserved lane.

#include <QString>
#include "core/credentials.h"

namespace qm {

struct PendingParagraph;

// The request body of one entry, before the quote swap: the credentials,
// then newcheck, body, report, state, assessment, assesstext, words, scaler,
// grade, document, subject, student, paragraph (only for a known id) and
// oldcheck ("0" for a paragraph still to be created).
QString BuildSaveParagraphBody(const Credentials& credentials, const PendingParagraph& entry);

// Saves the queue. `tellWhenNothing` shows "Nothing to save." when no entry
// of the teacher waits. Does nothing at all in Batchscribe mode; offline it
// only keeps the backups. Always returns 0. Cost: one request per waiting
// entry (two for one that must go again), plus queue-length work per entry.
int SaveParagraphs(const Credentials& credentials, int tellWhenNothing);

}  // namespace qm
