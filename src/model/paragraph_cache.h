#pragma once

// The local copy of every paragraph received from the service: one settings
// file per paragraph, "<id>.txt" in its pupil's folder of its report set's
// folder, so that the texts of a whole report set can be read offline.

#include <QString>
#include <QtGlobal>

#include <span>

namespace qm {

struct ParagraphRecord;
template <typename Record>
struct RecordField;

// The keys of a paragraph's file, in the order it holds them.
std::span<const RecordField<ParagraphRecord>> ParagraphCacheFields();

// The report sets' folders: documentsFolder, or the data folder's "data/"
// before the report sets were known; ends with "/".
QString ParagraphCacheRoot();
// Where paragraph `id` of `record` is kept.
QString ParagraphCachePath(const ParagraphRecord& record, qint64 id);

// Writes the nineteen keys of `record`, in their fixed order, into the file
// at `path`, keeping any other keys an existing file holds. False when the
// file could not be written (the old one then stands).
bool WriteParagraphCacheFile(const QString& path, const ParagraphRecord& record);
// Reads a paragraph's file; false when it cannot be read or is empty. A file
// without "Checksum" gets the checksum of its "Original" text.
bool ReadParagraphCacheFile(const QString& path, ParagraphRecord& record);

// Writes the file of every paragraph whose state is not yet in it (cached 0)
// and marks it written (cached 1); a paragraph whose file could not be
// written stays at 0, so the next call tries again. The files are written
// side by side on worker threads from copies of the records, while the
// calling thread waits; with a status bar, its first field counts down
// 99..0 per file written and the interface is kept alive. Returns the last
// count. Linear in paragraphMap; user-interface thread.
int SaveParagraphCache(int statusBar);

// Reads the files of every pupil of report set `reportId` into paragraphMap,
// for paragraphs not held in memory already (memory wins). A file is taken
// only when its name is a positive decimal id and ".txt"; its key is the id's
// decimal form ("0012.txt" is paragraph "12"). Returns the number read.
int LoadParagraphCache(qint32 reportId);

}  // namespace qm
