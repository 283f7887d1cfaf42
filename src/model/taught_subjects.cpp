/*
 * Reduces subject names to plain keys and holds them in a hash used as a set, so that a look-up
 * ignores case, blanks and bracketed endings.
 */
#include "model/taught_subjects.h"

#include "model/records_state.h"
#include "model/settings_state.h"

namespace qm {

namespace {

void AddSubjectName(QHash<QString, qint64>& names, const QString& name) {
    const QString key = NormalisedSubjectName(name);
    if (!key.isEmpty()) names.insert(key, 1);
}

}  // namespace

QString NormalisedSubjectName(const QString& name) {
    QString key = name.toLower();
    key.remove(u' ');
    // Must come before the cut at "[": otherwise "Art [c] & Design" would end as "art" instead of
    // "art&design".
    key.remove(QStringLiteral("[c]"));
    const qsizetype bracket = key.indexOf(u'[');
    if (bracket >= 0) key.truncate(bracket);
    key.remove(u',');
    return key;
}

void BuildSubjectNameSet(const QString& userSubjects) {
    QHash<QString, qint64>& names = workingValues.taughtSubjectNames;
    names.clear();
    if (userSubjects.isEmpty()) {
        for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList)) AddSubjectName(names, subject.name);
        return;
    }
    // Repeated subjects fall together on one key, and an empty field, as in "Art,,Music", adds
    // nothing.
    for (const QString& field : userSubjects.split(u',')) AddSubjectName(names, field);
}

bool IsTaughtSubject(const QString& name) {
    return workingValues.taughtSubjectNames.contains(NormalisedSubjectName(name));
}

}  // namespace qm
