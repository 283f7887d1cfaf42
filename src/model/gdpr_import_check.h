#pragma once

// An archive to import, read whole before anything is sent: every entry the
// import will use is unpacked and parsed by the readers the import uses, so
// that a damaged archive is refused before its first write. What parsed is
// kept for the import, except the image records' pictures, which are large
// and read again when an image is added.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include "model/gdpr_archive_entries.h"
#include "model/report_documents.h"
#include "model/school_records.h"

namespace qm {

struct ArchiveReader;

enum class GdprEntryKind {
    kUsers, kSubjects, kImages, kLayouts, kForms, kReports, kDetails, kPupils,
    kDocuments,    // `name`: the report set's name
    kImageRecord,  // one image's picture
    kParagraph,    // `name`: the entry's name; kNotJson stands for a number that is none
};

// Where the reading of one entry stopped, in the order it is tested.
enum class GdprEntryFault { kNone, kMissing, kMemory, kUnpack, kNotJson, kRoot };

// The line the import logs for an entry that stopped at `fault`; `name` is
// the report set's or the entry's name. "[forms]"-style words are left for
// the window's terminology.
QString GdprEntryFaultLine(GdprEntryKind kind, GdprEntryFault fault, const QString& name = QString());

struct ArchivedDocuments {
    qint32 reportId = 0;
    QString reportName;
    bool found = false;
    QList<DocumentRecord> documents;
};

struct ArchivedParagraphEntry {
    QString entryName;
    ArchivedParagraph paragraph;
};

struct CheckedGdprArchive {
    // Whether each list's entry is there; a missing one is read as empty.
    bool hasUsers = false, hasSubjects = false, hasImages = false, hasLayouts = false, hasForms = false,
         hasReports = false, hasDetails = false, hasPupils = false;
    QList<UserRecord> users;  // the administrator's access split like every teacher's
    int administrator = -1;   // its index in `users`, -1 when none has the archive's name
    QList<SubjectRecord> subjects;
    QList<ImageRecord> images;
    QList<ProfileRecord> layouts;
    QList<FormRecord> forms;
    QList<ReportRecord> reports;
    QByteArray details;  // the entry's bytes, read at its step into the school's details
    QList<StudentRecord> pupils;
    QList<ArchivedDocuments> documents;  // one per archived report set, in order
    QList<ArchivedParagraphEntry> paragraphs;

    // Empty when the archive passed; else the line of the entry that did not.
    QString damage;
};

// Reads every entry the import takes from `reader`, in the import's order,
// and stops at the first that is there but cannot be used. `archiveName` is
// the administrator's login the archive is named after.
CheckedGdprArchive CheckGdprArchive(ArchiveReader& reader, const QString& archiveName);

// One image record read for its picture; its fault line when it cannot be.
// A record whose root is unusable gives kRoot, which the import passes over.
GdprEntryFault ReadGdprImageRecord(ArchiveReader& reader, qint64 archivedId, ImageRecord& out);

}  // namespace qm
