#pragma once

// Re-creating a school account's records from a checked archive, one step
// per call: subjects, images, layouts, forms, teachers, report sets, the
// school details and pupils are matched against the account's lists, added
// or updated, the list downloaded again and each archived id mapped to its
// id on this account. Every write is logged with the service's verdict.

#include <QList>
#include <QString>

#include "core/archive_reader.h"
#include "core/credentials.h"
#include "core/request_result.h"
#include "model/gdpr_import_check.h"
#include "model/gdpr_import_rules.h"

namespace qm {

struct GdprImportLine {
    QString text;  // "[forms]"-style words are the window's to translate
    int mark = 0;  // 1 tick, -1 cross, 0 none
};

// The steps' numbers; kGdprImportDone is the window's.
inline constexpr int kGdprImportDocuments = 9;
inline constexpr int kGdprImportParagraphs = 10;
inline constexpr int kGdprImportDone = 11;

// An archived document as the account knows its report set, pupil, form
// and layout.
struct ImportedDocument {
    qint32 archivedId = 0;
    DocumentRecord document;
};

struct GdprImportRun {
    QString accountCode;  // the signed-in school's administrator
    Credentials credentials;
    QString archiveName;  // the archive's file name, trimmed and lower-cased
    ArchiveReader reader;
    CheckedGdprArchive archive;
    GdprImportMaps maps;
    int step = -1;
    bool stopped = false;  // a step ended the import
    int failedWrites = 0;
    QList<ImportedDocument> documents;  // from the documents step on
    QList<GdprImportLine> log;  // oldest first
    int firstChanged = 0;       // lines from here on are new or changed since the window last looked

    void Line(const QString& text, int mark = 0);
    void Mark(bool ok);
    // A write's verdict on the line that announced it: a tick when ok, else a
    // cross and the service's reason beneath, counted as failed.
    void Written(const RequestResult& result);
    // The step's end: its last line ticked unless already marked; next step.
    void EndStep();
};

// The key "~" texts of the archive were enciphered with: the school key of
// the account it came from, made from its code as sign-in makes it.
void SetArchiveKey(const QString& archiveName);

// Runs step `run.step` (0 to 10) and moves on; a step that ends the import
// sets `stopped`. Steps 9 and 10 are the reports' (gdpr_import_reports.h).
void RunGdprImportStep(GdprImportRun& run);

}  // namespace qm
