// A data-protection archive on any bytes: it opens as a ZIP archive, is
// refused, or cannot be read; an opened one holds only names an import may
// take, finds each by its own name at or before its place, and reads every
// entry within its cap into the import's records. What the export writes of a details entry and reads
// of a report list stays within the bytes it was given.

#include "fuzz_support.h"

#include "core/archive_reader.h"
#include "model/gdpr_archive.h"
#include "model/gdpr_archive_entries.h"

using namespace qm;

QM_FUZZ_START_LOGIC_LAYERS

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QByteArray emptied = WithAiKeyEmptied(bytes);
    fuzz::FuzzCheck(emptied.size() <= bytes.size(), "emptying the AI key never adds bytes");
    fuzz::FuzzCheck(WithAiKeyEmptied(emptied) == emptied, "an emptied key stays empty");
    fuzz::FuzzCheck(CachedReportIds(bytes).size() <= bytes.size(), "no more report ids than bytes");

    ArchiveReader reader;
    if (OpenArchiveBytes(bytes, reader) != ArchiveOpen::kOpened) return 0;
    fuzz::FuzzCheck(!reader.names.isEmpty() && reader.names.size() <= kArchiveEntryLimit, "an index within limits");
    for (int position = 1; position <= reader.names.size(); ++position) {
        const QString& name = reader.names[position - 1];
        fuzz::FuzzCheck(ArchiveNameAcceptable(name), "every name indexed is acceptable");
        const int found = FindArchiveEntry(reader, name);
        fuzz::FuzzCheck(found >= 1 && found <= position, "a name finds its first entry");
    }
    // Backwards, so that every read walks the archive again.
    for (int position = int(reader.names.size()); position >= 1; --position) {
        const bool paragraph = reader.names[position - 1].trimmed().toLower().startsWith(QLatin1String("paragraph"));
        const qint64 cap = paragraph ? kParagraphEntryCap : kListEntryCap;
        QByteArray entry;
        const EntryRead read = ReadArchiveEntry(reader, position, cap, entry);
        fuzz::FuzzCheck(entry.size() <= cap, "an entry never passes its cap");
        fuzz::FuzzCheck(read == EntryRead::kRead || entry.isEmpty(), "a failed read gives nothing");
        if (read != EntryRead::kRead) continue;
        CachedReportIds(entry);
        if (paragraph) {
            ReadArchivedParagraph(entry);
            continue;
        }
        // Every list reader on every entry: a name says nothing of what an
        // entry from outside holds.
        ReadArchivedUsers(entry);
        ReadArchivedSubjects(entry);
        ReadArchivedImages(entry);
        ReadArchivedProfiles(entry);
        ReadArchivedForms(entry);
        ReadArchivedReports(entry);
        const QList<StudentRecord> pupils = ReadArchivedStudents(entry);
        for (const StudentRecord& pupil : pupils) fuzz::FuzzCheck(pupil.gender >= 0 && pupil.gender <= 2, "a gender in range");
        ReadArchivedDocuments(entry);
        ReadArchivedImage(entry);
    }
    return 0;
}
