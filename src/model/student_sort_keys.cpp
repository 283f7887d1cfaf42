#include "model/student_sort_keys.h"

#include "core/text_utilities.h"
#include "model/content_state.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/user_settings.h"

#include <QHash>

namespace qm {

namespace {

// Only letters count in the name part: blanks, digits and punctuation do not.
QString NamePart(const StudentRecord& pupil) {
    const QString name = FormatDisplayName(KnownAsOrForename(pupil), pupil.surname);
    QString letters;
    letters.reserve(name.size());
    for (QChar c : name)
        if (c.isLetter()) letters.append(c);
    return letters;
}

// The document text of modes 2 to 9; empty when the pupil has no document in
// the current report set.
QString DocumentText(const StudentRecord& pupil, qint64 mode) {
    const auto found = reportContent.documentMap.constFind(DocumentKey(schoolRecords.currentReportId, pupil.id));
    if (found == reportContent.documentMap.constEnd()) return QString();
    switch (mode / 2) {
    case 1: return found->app1;
    case 2: return found->app2;
    case 3: return found->app3;
    default: return found->app4;
    }
}

// Form and year names of the pupils' forms, each looked up once per sort.
class FormNames {
public:
    QString Form(qint32 formId) { return Lookup(forms_, formId, GetFormNameById); }
    QString FormYear(qint32 formId) { return Lookup(years_, formId, GetFormYearName); }

private:
    static QString Lookup(QHash<qint32, QString>& cache, qint32 id, QString (*look)(qint32)) {
        auto found = cache.constFind(id);
        if (found == cache.constEnd()) found = cache.insert(id, look(id));
        return *found;
    }
    QHash<qint32, QString> forms_;
    QHash<qint32, QString> years_;
};

QString SortKey(const StudentRecord& pupil, qint64 mode, FormNames& names) {
    if (mode >= 2 && mode <= 9) return DocumentText(pupil, mode) + NamePart(pupil);
    if (mode == 10 || mode == 11) return names.Form(pupil.form_id) + NamePart(pupil);
    if (mode == 12 || mode == 13) {
        const QString year =
            pupil.year_id > 0 ? GetYearNameById(pupil.year_id - 3) : names.FormYear(pupil.form_id);
        return year + names.Form(pupil.form_id) + NamePart(pupil);
    }
    return NamePart(pupil);
}

}  // namespace

void ComputeStudentSortKeys() {
    const qint64 mode = userSettings.SortStudents;
    FormNames names;
    for (StudentRecord& pupil : schoolRecords.studentList) pupil.sortKey = SortKey(pupil, mode, names);
    SortStudentList();
}

}  // namespace qm
