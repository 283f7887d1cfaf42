#include "model/taught_subjects.h"

#include "model/settings_state.h"

namespace qm {

QString NormalisedSubjectName(const QString& name) {
    QString key = name.toLower();
    key.remove(u' ');
    key.remove(QStringLiteral("[c]"));
    const qsizetype bracket = key.indexOf(u'[');
    if (bracket >= 0) key.truncate(bracket);
    key.remove(u',');
    return key;
}

bool IsTaughtSubject(const QString& name) {
    return workingValues.subjectNameSet.contains(NormalisedSubjectName(name));
}

}  // namespace qm
