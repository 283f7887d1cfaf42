#pragma once

// The entries of a data-protection archive read into the school's record
// types through each record's own field table, as the import takes them:
// member names in any letter case, text values deciphered with the archive's
// key, every other value as given.
// Each reader takes the entry's bytes and never fails: what does not parse
// gives no records.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include "model/report_documents.h"
#include "model/school_records.h"

namespace qm {

// How an entry parsed, for callers that must tell a damaged entry from an
// empty one. A list entry's root is unusable when it is no object, or when
// its list member is there but no array.
enum class ArchivedParse { kRead, kNotJson, kRootUnusable };

QList<UserRecord> ReadArchivedUsers(const QByteArray& entry, ArchivedParse* parse = nullptr);
QList<SubjectRecord> ReadArchivedSubjects(const QByteArray& entry, ArchivedParse* parse = nullptr);
QList<ImageRecord> ReadArchivedImages(const QByteArray& entry, ArchivedParse* parse = nullptr);
QList<ProfileRecord> ReadArchivedProfiles(const QByteArray& entry, ArchivedParse* parse = nullptr);
QList<FormRecord> ReadArchivedForms(const QByteArray& entry, ArchivedParse* parse = nullptr);
QList<ReportRecord> ReadArchivedReports(const QByteArray& entry, ArchivedParse* parse = nullptr);
QList<StudentRecord> ReadArchivedStudents(const QByteArray& entry, ArchivedParse* parse = nullptr);
QList<DocumentRecord> ReadArchivedDocuments(const QByteArray& entry, ArchivedParse* parse = nullptr);
// One image record ("downloadimage" reply) with its picture; its root must
// be an object.
ImageRecord ReadArchivedImage(const QByteArray& entry, ArchivedParse* parse = nullptr);

// One paragraph entry: the cache file's key and value lines.
struct ArchivedParagraph {
    qint32 report = 0;
    qint32 document = 0;
    qint32 student = 0;
    qint32 subject = 0;
    qint32 state = 0;
    qint32 assessment = 0;
    QString assesstext;
    qint32 words = 0;
    QString body;
    QString grade;
    qint32 scaler = 0;
    qint32 checksum = 0;
};
// Lines end at LF or CR; each is trimmed, and split at its first "=" into a
// key (lower-cased) and a value; lines without "=" are skipped. The body and
// grade are the service's ("Original", "OGrade") where the entry has them,
// else the shown ones ("Body", "Grade"); the body's reviewer markers are
// unwrapped. `numbersValid`, when given, turns false when a key that holds a
// number holds anything else or a number beyond 32 bits.
ArchivedParagraph ReadArchivedParagraph(const QByteArray& entry, bool* numbersValid = nullptr);

}  // namespace qm
