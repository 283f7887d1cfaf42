#pragma once

// The entries of a data-protection archive read into the school's record
// types, as the import takes them: member names in any letter case, text
// values deciphered with the archive's key, every other value as given.
// Each reader takes the entry's bytes and never fails: what does not parse
// gives no records.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include "model/report_documents.h"
#include "model/school_records.h"

namespace qm {

QList<UserRecord> ReadArchivedUsers(const QByteArray& entry);
QList<SubjectRecord> ReadArchivedSubjects(const QByteArray& entry);
QList<ImageRecord> ReadArchivedImages(const QByteArray& entry);
QList<ProfileRecord> ReadArchivedProfiles(const QByteArray& entry);
QList<FormRecord> ReadArchivedForms(const QByteArray& entry);
QList<ReportRecord> ReadArchivedReports(const QByteArray& entry);
QList<StudentRecord> ReadArchivedStudents(const QByteArray& entry);
QList<DocumentRecord> ReadArchivedDocuments(const QByteArray& entry);
// One image record ("downloadimage" reply) with its picture.
ImageRecord ReadArchivedImage(const QByteArray& entry);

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
// key (lower-cased) and a value; lines without "=" are skipped.
ArchivedParagraph ReadArchivedParagraph(const QByteArray& entry);

}  // namespace qm
