/*
 * Unpacks and parses an archive's entries one after another and stops at the first that is present
 * but cannot be used. The checks share one CheckedGdprArchive: each stores what it parsed there
 * and returns true, or writes the fault line to `damage` and returns false, which ends the run. A
 * missing entry is not damage; its list just stays empty. Order matters, because the image and
 * report lists supply the ids from which the names of the image and document entries are built.
 */
#include "model/gdpr_import_check.h"

#include "core/archive_reader.h"
#include "model/gdpr_import_rules.h"

namespace qm {

namespace {

struct KindWords {
    const char* missing;  // after "Unable to find "
    const char* word;     // in the other lines
};

// The default serves kImageRecord; documents and paragraphs are worded in GdprEntryFaultLine
// before it gets here.
KindWords WordsOf(GdprEntryKind kind) {
    switch (kind) {
    case GdprEntryKind::kUsers: return {"any users", "users"};
    case GdprEntryKind::kSubjects: return {"any subjects", "subjects"};
    case GdprEntryKind::kImages: return {"any images", "images"};
    case GdprEntryKind::kLayouts: return {"any layouts", "layouts"};
    case GdprEntryKind::kForms: return {"any [forms]", "[forms]"};
    case GdprEntryKind::kReports: return {"any reports", "reports"};
    case GdprEntryKind::kDetails: return {"any details", "details"};
    case GdprEntryKind::kPupils: return {"any [students]", "[students]"};
    default: return {"image", "image"};
    }
}

// The entry's bytes, or the fault that kept them.
GdprEntryFault ReadEntry(ArchiveReader& reader, const QString& name, qint64 cap, QByteArray& out) {
    // Positions count from 1, so 0 is free to mean that no entry has this name.
    const int position = FindArchiveEntry(reader, name);
    if (position == 0) return GdprEntryFault::kMissing;
    switch (ReadArchiveEntry(reader, position, cap, out)) {
    case EntryRead::kRead: return GdprEntryFault::kNone;
    // An entry beyond `cap` is worded as a memory fault, so it reads differently from one that
    // would not unpack.
    case EntryRead::kOverCap: return GdprEntryFault::kMemory;
    default: return GdprEntryFault::kUnpack;
    }
}

// Covers only what parsing can report; kMissing, kMemory and kUnpack are settled earlier by
// ReadEntry.
GdprEntryFault FaultOf(ArchivedParse parse) {
    switch (parse) {
    case ArchivedParse::kNotJson: return GdprEntryFault::kNotJson;
    case ArchivedParse::kRootUnusable: return GdprEntryFault::kRoot;
    default: return GdprEntryFault::kNone;
    }
}

// Reads one list entry with `read`; false when the archive is damaged there.
template <typename Record, typename Read>
bool CheckList(ArchiveReader& reader, CheckedGdprArchive& out, GdprEntryKind kind, const char* entry, bool& has,
               QList<Record>& records, Read read) {
    QByteArray bytes;
    GdprEntryFault fault = ReadEntry(reader, QLatin1String(entry), kListEntryCap, bytes);
    // Tells whether the entry is there, not whether it is usable: a damaged entry also sets it to
    // true.
    has = fault != GdprEntryFault::kMissing;
    if (fault == GdprEntryFault::kNone) {
        ArchivedParse parse = ArchivedParse::kRead;
        // `read` is a function pointer, which carries no default arguments, so the parse state has
        // to be passed explicitly.
        records = read(bytes, &parse);
        // Without this step a damaged entry would look like an empty list, since the readers
        // return no records for both.
        fault = FaultOf(parse);
    }
    if (fault == GdprEntryFault::kNone || fault == GdprEntryFault::kMissing) return true;
    out.damage = GdprEntryFaultLine(kind, fault);
    return false;
}

bool CheckDetails(ArchiveReader& reader, CheckedGdprArchive& out) {
    QByteArray bytes;
    GdprEntryFault fault = ReadEntry(reader, QStringLiteral("getdetails.json"), kListEntryCap, bytes);
    out.hasDetails = fault != GdprEntryFault::kMissing;
    if (fault == GdprEntryFault::kNone) {
        // Any object will do: the details reader takes what it knows.
        ArchivedParse parse = ArchivedParse::kRead;
        // The returned record is dropped; the image reader serves here only to tell whether the
        // bytes parse to an object.
        ReadArchivedImage(bytes, &parse);
        fault = FaultOf(parse);
        // Kept as bytes, and only once they have parsed, so `details` stays empty for a missing or
        // damaged entry.
        if (fault == GdprEntryFault::kNone) out.details = bytes;
    }
    if (fault == GdprEntryFault::kNone || fault == GdprEntryFault::kMissing) return true;
    out.damage = GdprEntryFaultLine(GdprEntryKind::kDetails, fault);
    return false;
}

bool CheckImageRecords(ArchiveReader& reader, CheckedGdprArchive& out) {
    // Walks the list CheckList has just filled. Records are read into a local and dropped, so no
    // more than one picture is held at a time.
    for (const ImageRecord& image : out.images) {
        ImageRecord record;
        const GdprEntryFault fault = ReadGdprImageRecord(reader, image.id, record);
        if (fault == GdprEntryFault::kNone || fault == GdprEntryFault::kMissing) continue;
        out.damage = GdprEntryFaultLine(GdprEntryKind::kImageRecord, fault);
        return false;
    }
    return true;
}

bool CheckDocuments(ArchiveReader& reader, CheckedGdprArchive& out) {
    // One entry per report set, named by its id: set 7 is looked up as "documents7.json".
    for (const ReportRecord& report : out.reports) {
        ArchivedDocuments set;
        set.reportId = report.id;
        set.reportName = report.name;
        QByteArray bytes;
        const QString entry = QStringLiteral("documents") + QString::number(report.id) + QStringLiteral(".json");
        GdprEntryFault fault = ReadEntry(reader, entry, kListEntryCap, bytes);
        set.found = fault != GdprEntryFault::kMissing;
        if (fault == GdprEntryFault::kNone) {
            ArchivedParse parse = ArchivedParse::kRead;
            set.documents = ReadArchivedDocuments(bytes, &parse);
            fault = FaultOf(parse);
        }
        if (fault != GdprEntryFault::kNone && fault != GdprEntryFault::kMissing) {
            // The line names the set by the report's name, not by the id in the entry's name.
            out.damage = GdprEntryFaultLine(GdprEntryKind::kDocuments, fault, report.name);
            return false;
        }
        // A set whose entry is missing is added too, with `found` false, so that documents[i]
        // belongs to reports[i].
        out.documents.append(set);
    }
    return true;
}

bool CheckParagraphs(ArchiveReader& reader, CheckedGdprArchive& out) {
    // Positions start at 1 as in ReadArchiveEntry, while `names` starts at 0, so position 1 is
    // names[0].
    for (int position = 1; position <= reader.names.size(); ++position) {
        const QString name = reader.names[position - 1];
        // No list names the paragraphs, so they are found by how their entry names begin, in any
        // letter case: "Paragraph12" counts, "getforms.json" does not.
        if (!name.trimmed().toLower().startsWith(QLatin1String("paragraph"))) continue;
        QByteArray bytes;
        GdprEntryFault fault = GdprEntryFault::kNone;
        // The position is already known, so the search in ReadEntry is not needed and kMissing
        // cannot arise.
        switch (ReadArchiveEntry(reader, position, kParagraphEntryCap, bytes)) {
        case EntryRead::kRead: break;
        case EntryRead::kOverCap: fault = GdprEntryFault::kMemory; break;
        default: fault = GdprEntryFault::kUnpack; break;
        }
        ArchivedParagraphEntry entry{name, {}};
        if (fault == GdprEntryFault::kNone) {
            bool numbers = true;
            entry.paragraph = ReadArchivedParagraph(bytes, &numbers);
            // Paragraph entries are no JSON; kNotJson is borrowed for a bad number and gives the
            // "Cannot open" line.
            if (!numbers) fault = GdprEntryFault::kNotJson;
        }
        if (fault != GdprEntryFault::kNone) {
            out.damage = GdprEntryFaultLine(GdprEntryKind::kParagraph, fault, name.trimmed());
            return false;
        }
        // The name is kept as the archive spells it; only the fault line trims it.
        out.paragraphs.append(entry);
    }
    return true;
}

}  // namespace

QString GdprEntryFaultLine(GdprEntryKind kind, GdprEntryFault fault, const QString& name) {
    // Paragraph lines have a wording of their own: no mention of JSON, and a full stop only in the
    // last one.
    if (kind == GdprEntryKind::kParagraph) {
        switch (fault) {
        case GdprEntryFault::kMemory: return QStringLiteral("Unable to allocate memory for ") + name;
        case GdprEntryFault::kUnpack: return QStringLiteral("Unable to decompress ") + name;
        default: return QStringLiteral("Cannot open ") + name + QStringLiteral(" data.");
        }
    }
    if (kind == GdprEntryKind::kDocuments) {
        const QString documents = QStringLiteral("documents ") + name;
        switch (fault) {
        case GdprEntryFault::kMissing: return QStringLiteral("Unable to find ") + documents + QLatin1Char('.');
        case GdprEntryFault::kMemory: return QStringLiteral("Unable to allocate memory for ") + documents + QLatin1Char('.');
        case GdprEntryFault::kUnpack: return QStringLiteral("Unable to decompress ") + documents + QStringLiteral(" data.");
        case GdprEntryFault::kNotJson: return QStringLiteral("Cannot open ") + documents + QStringLiteral(" JSON data.");
        default: return QStringLiteral("Problem with the ") + documents + QStringLiteral(" JSON data.");
        }
    }
    // The remaining kinds ignore `name` and take fixed words: kForms with kMissing gives "Unable
    // to find any [forms].", with kUnpack "Unable to decompress [forms] data."
    const KindWords words = WordsOf(kind);
    const QString word = QLatin1String(words.word);
    switch (fault) {
    case GdprEntryFault::kMissing: return QStringLiteral("Unable to find ") + QLatin1String(words.missing) + QLatin1Char('.');
    case GdprEntryFault::kMemory: return QStringLiteral("Unable to allocate memory for ") + word + QLatin1Char('.');
    case GdprEntryFault::kUnpack: return QStringLiteral("Unable to decompress ") + word + QStringLiteral(" data.");
    case GdprEntryFault::kNotJson: return QStringLiteral("Cannot open ") + word + QStringLiteral(" JSON data.");
    // Reached by kRoot, but kNone would land here as well, so callers must ask for a line only
    // when there is a fault.
    default: return QStringLiteral("Problem with the ") + word + QStringLiteral(" JSON data.");
    }
}

GdprEntryFault ReadGdprImageRecord(ArchiveReader& reader, qint64 archivedId, ImageRecord& out) {
    QByteArray bytes;
    const QString entry = QStringLiteral("image") + QString::number(archivedId) + QStringLiteral(".json");
    GdprEntryFault fault = ReadEntry(reader, entry, kListEntryCap, bytes);
    // `out` is left untouched when the entry cannot be fetched. Once it has been, `out` is
    // replaced even if parsing fails, and then holds a default record.
    if (fault != GdprEntryFault::kNone) return fault;
    ArchivedParse parse = ArchivedParse::kRead;
    out = ReadArchivedImage(bytes, &parse);
    return FaultOf(parse);
}

CheckedGdprArchive CheckGdprArchive(ArchiveReader& reader, const QString& archiveName) {
    CheckedGdprArchive out;
    if (!CheckList(reader, out, GdprEntryKind::kUsers, "getusers.json", out.hasUsers, out.users, ReadArchivedUsers))
        return out;
    // Both the archive's name and the logins go through ImportKey, so they are compared in the
    // same form.
    const QString administrator = ImportKey(archiveName);
    // The loop ends at the first match, so of two users with equal keys the earlier one is taken.
    // No match leaves -1 and is not treated as damage.
    for (int i = 0; i < out.users.size() && out.administrator < 0; ++i)
        if (ImportKey(out.users[i].login) == administrator) out.administrator = i;
    // The first check that returns false ends the chain, so later entries are not even unpacked.
    // CheckImageRecords must stay after the image list and CheckDocuments after the report list:
    // placed earlier, they would loop over empty lists and pass.
    if (!CheckList(reader, out, GdprEntryKind::kSubjects, "getsubjects.json", out.hasSubjects, out.subjects,
                   ReadArchivedSubjects) ||
        !CheckList(reader, out, GdprEntryKind::kImages, "getimages.json", out.hasImages, out.images,
                   ReadArchivedImages) ||
        !CheckImageRecords(reader, out) ||
        !CheckList(reader, out, GdprEntryKind::kLayouts, "getprofiles.json", out.hasLayouts, out.layouts,
                   ReadArchivedProfiles) ||
        !CheckList(reader, out, GdprEntryKind::kForms, "getforms.json", out.hasForms, out.forms, ReadArchivedForms) ||
        !CheckList(reader, out, GdprEntryKind::kReports, "getreports.json", out.hasReports, out.reports,
                   ReadArchivedReports) ||
        !CheckDetails(reader, out) ||
        !CheckList(reader, out, GdprEntryKind::kPupils, "getstudents.json", out.hasPupils, out.pupils,
                   ReadArchivedStudents) ||
        !CheckDocuments(reader, out))
        return out;
    // The result can be ignored: this is the last step, and a failure has already written its line
    // to `damage`, which callers must test before using the lists.
    CheckParagraphs(reader, out);
    return out;
}

}  // namespace qm
