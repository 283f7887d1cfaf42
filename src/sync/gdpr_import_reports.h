#pragma once

// The reports of an archived school brought over: each pupil's document of
// each report set, then every paragraph, matched against the account's by
// report set, pupil and subject through the import's id maps. Only what is
// missing or different is written.

#include <QList>
#include <QString>
#include <QtGlobal>

#include "model/gdpr_import_check.h"
#include "model/gdpr_import_rules.h"

namespace qm {

struct GdprImportRun;

// The documents: read per archived report set, compared with the account's
// and written, the report sets' documents downloaded again and the
// documents map filled.
void ImportGdprDocuments(GdprImportRun& run);
// The paragraphs: each sent with "saveparagraph" unless the account holds it
// equal; documents whose state the service changed while taking them are
// given their archived state again.
void ImportGdprParagraphs(GdprImportRun& run);

// One paragraph to send: its log line and its members after the envelope's
// credentials.
struct ImportedParagraphWrite {
    QString line;     // "Creating: ..." or "Updating: ..."
    QString members;  // 'key':'value' pairs, "oldcheck" last
    qint32 report = 0;
    qint32 student = 0;
};

// The writes the archived paragraphs call for against paragraphMap, in
// archive order; each label counts among every paragraph read. Paragraphs
// whose report set, pupil or subject maps to 0, and paragraphs the account
// holds equal, give none.
QList<ImportedParagraphWrite> PrepareImportedParagraphs(const QList<ArchivedParagraphEntry>& paragraphs,
                                                        GdprImportMaps& maps);

}  // namespace qm
