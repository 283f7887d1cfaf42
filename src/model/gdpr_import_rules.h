#pragma once

// The rules by which an imported archive's records are matched against the
// account's and rewritten for it: archived ids mapped to the account's,
// subject names and banks brought to today's forms, section lists given the
// account's subject ids, and pupils matched with or without a UPN.

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include "model/school_records.h"

namespace qm {

// Archived id -> the id of the same record on this account. Looking up an id
// the map does not hold gives 0 and remembers it with 0, so that every
// reference to a record that was not found or not made becomes "none".
class GdprImportMap {
public:
    qint32 Look(qint64 archivedId);
    void Set(qint64 archivedId, qint32 id) { ids_.insert(archivedId, id); }
    bool Holds(qint64 archivedId) const { return ids_.contains(archivedId); }
    void Clear() { ids_.clear(); }
    const QHash<qint64, qint32>& Ids() const { return ids_; }

private:
    QHash<qint64, qint32> ids_;
};

struct GdprImportMaps {
    GdprImportMap users, subjects, images, layouts, forms, reports, pupils, documents;
};

// Trimmed and lower-cased: the form every name is compared in.
QString ImportKey(const QString& text);

// An archived subject as the import takes it: "; grid" names become "Grid",
// the short names of three subjects their full ones, the bank cut and split
// as the subjects list reads it, and the acknowledgement, art and humanities
// subjects renamed without a bank.
void NormaliseArchivedSubject(SubjectRecord& subject, const QString& name, const QString& bank);
// The bank as an added subject sends it: a language bank with its language
// and country joined on again.
QString ImportedSubjectBankText(const SubjectRecord& subject);

// A layout's form decided again when its `advanced` is 98 or more.
qint32 DecideImportedAdvanced(qint32 advanced, const QString& sectionList);
// The section list with each subject id translated through `subjects`, in
// the normal form (advanced 0) or the advanced one.
QString TranslateImportedSectionList(const QString& sectionList, qint32 advanced, GdprImportMap& subjects);

// Whether two birth dates are the same: equal, or neither a date.
bool SameBirthDate(qint32 a, qint32 b);
// Whether a server pupil is the archived one: by names and birth date (or
// names alone when neither has a date) when neither has a UPN, else by UPN.
bool ImportedPupilMatches(const StudentRecord& archived, const StudentRecord& server);

// Sorted by last sign-in, most recent first (as text); pupils by known-as
// name and surname. Both keep the order of equal keys.
void SortArchivedUsers(QList<UserRecord>& users);
void SortArchivedPupils(QList<StudentRecord>& pupils);

}  // namespace qm
