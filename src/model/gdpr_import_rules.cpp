#include "model/gdpr_import_rules.h"

#include <QStringList>

#include <algorithm>

namespace qm {

namespace {

bool StartsWithNoCase(const QString& text, QLatin1String prefix) {
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

QString TranslatedId(const QString& field, GdprImportMap& subjects) {
    return QString::number(subjects.Look(field.trimmed().toLongLong()));
}

// Fields `from` to `to` (1-based) of `fields`, missing ones empty.
void AppendFields(QStringList& out, const QStringList& fields, int from, int to) {
    for (int i = from; i <= to; ++i) out.append(fields.value(i - 1));
}

QString TranslateNormalRecord(const QString& record, GdprImportMap& subjects) {
    const QStringList fields = record.split(QLatin1Char(','));
    QString tag = fields.value(0).toUpper();
    const QString off = tag.startsWith(QLatin1Char('*')) ? QStringLiteral("*") : QString();
    if (!off.isEmpty()) tag.remove(0, 1);
    int last = 0;
    if (tag == u"S") last = 9;
    else if (tag == u"<" || tag == u">") last = 3;
    else if (tag == u"G") last = 5;
    else return record;
    QStringList out{off + tag, TranslatedId(fields.value(1), subjects)};
    AppendFields(out, fields, 3, last);
    return out.join(QLatin1Char(','));
}

QString TranslateAdvancedRecord(const QString& record, GdprImportMap& subjects) {
    const QStringList fields = record.split(QLatin1Char(','));
    QString first = fields.value(0);
    if (first.startsWith(QLatin1Char('*'))) first.remove(0, 1);
    bool numbered = false;
    const int type = first.trimmed().toInt(&numbered);
    if (!numbered) return record;
    QStringList out;
    switch (type) {
    case 0:
    case 5:
        AppendFields(out, fields, 1, 2);
        out.append(TranslatedId(fields.value(2), subjects));
        break;
    case 6:
        AppendFields(out, fields, 1, 2);
        out.append(TranslatedId(fields.value(2), subjects));
        AppendFields(out, fields, 4, 8);
        break;
    case 9:
    case 10:
        AppendFields(out, fields, 1, 3);
        out.append(TranslatedId(fields.value(3), subjects));
        break;
    case 12:
        AppendFields(out, fields, 1, 2);
        out.append(TranslatedId(fields.value(2), subjects));
        AppendFields(out, fields, 4, 6);
        break;
    default: return record;
    }
    return out.join(QLatin1Char(','));
}

}  // namespace

qint32 GdprImportMap::Look(qint64 archivedId) {
    const auto it = ids_.constFind(archivedId);
    if (it != ids_.constEnd()) return it.value();
    ids_.insert(archivedId, 0);
    return 0;
}

QString ImportKey(const QString& text) { return text.trimmed().toLower(); }

void NormaliseArchivedSubject(SubjectRecord& subject, const QString& name, const QString& bank) {
    QString n = name;
    if (n.left(6).toLower() == u"; grid") n = QStringLiteral("Grid") + n.mid(6);
    else if (n.left(5).toLower() == u";grid") n = QStringLiteral("Grid") + n.mid(5);
    const QString bare = QString(n).remove(QLatin1Char('.')).toLower();
    if (bare == u"pe") n = QStringLiteral("Physical Education");
    else if (bare == u"re") n = QStringLiteral("Religious Education");
    else if (bare == u"dt") n = QStringLiteral("Design Technology");
    subject.name = n;
    ApplySubjectBank(subject, bank);
    if (StartsWithNoCase(n, QLatin1String("acknowledgement"))) {
        subject.name = QStringLiteral("Acknowledgement/Return Slip");
        subject.bank.clear();
    } else if (StartsWithNoCase(n, QLatin1String("art"))) {
        subject.name = QStringLiteral("Art and Design");
        subject.bank.clear();
    } else if (StartsWithNoCase(n, QLatin1String("humanities"))) {
        subject.name = n.left(10);
        subject.bank.clear();
    }
}

QString ImportedSubjectBankText(const SubjectRecord& subject) {
    if (subject.bank.compare(QLatin1String("languages"), Qt::CaseInsensitive) == 0)
        return subject.bank + QLatin1Char(',') + subject.language + QLatin1Char(',') + subject.country;
    return subject.bank;
}

qint32 DecideImportedAdvanced(qint32 advanced, const QString& sectionList) {
    if (advanced < 98) return advanced;
    const QString start = sectionList.left(2).toLower();
    return start == u"0f" || start == u"1f" || start == u"f," ? 0 : 1;
}

QString TranslateImportedSectionList(const QString& sectionList, qint32 advanced, GdprImportMap& subjects) {
    QString border;
    QString rest = sectionList;
    if (advanced == 0) {
        border = rest.left(1);
        rest.remove(0, 1);
    }
    QStringList records;
    for (const QString& raw : rest.split(QLatin1Char(':'))) {
        const QString record = raw.trimmed();
        records.append(advanced == 0 ? TranslateNormalRecord(record, subjects)
                                     : TranslateAdvancedRecord(record, subjects));
    }
    QString out = border + records.join(QLatin1Char(':'));
    while (out.endsWith(QLatin1Char(':'))) out.chop(1);
    return out;
}

// An archive reads a missing date as -1, the service's list as 0.
bool SameBirthDate(qint32 a, qint32 b) { return a == b || (a <= 0 && b <= 0); }

bool ImportedPupilMatches(const StudentRecord& archived, const StudentRecord& server) {
    if (archived.upn.isEmpty() && server.upn.trimmed().isEmpty())
        return ImportKey(archived.knownas) == ImportKey(server.knownas) &&
               ImportKey(archived.surname) == ImportKey(server.surname) &&
               ImportKey(archived.forename) == ImportKey(server.forename) && SameBirthDate(archived.dob, server.dob);
    return ImportKey(server.upn) == archived.upn.toLower();
}

void SortArchivedUsers(QList<UserRecord>& users) {
    std::stable_sort(users.begin(), users.end(),
                     [](const UserRecord& a, const UserRecord& b) { return a.weblastlogin > b.weblastlogin; });
}

void SortArchivedPupils(QList<StudentRecord>& pupils) {
    for (StudentRecord& pupil : pupils) pupil.sortKey = pupil.knownas + QLatin1Char(' ') + pupil.surname;
    std::stable_sort(pupils.begin(), pupils.end(),
                     [](const StudentRecord& a, const StudentRecord& b) { return a.sortKey < b.sortKey; });
}

}  // namespace qm
