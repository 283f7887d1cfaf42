/*
 * Turns record ids and stored values into display text, image ids, codes and counts by searching
 * the in-memory school records and year groups from front to back. An id that isn't found is not
 * an error, but the answer differs by function: "- - -", an empty string, "*DELETED*" or 0, so
 * callers cannot test for one common value. A name starting with "!" marks a hidden record.
 * SetGroupSlot is the one function here that changes shared state.
 */
#include "model/data_lookups.h"

#include "core/clock.h"
#include "core/date_masks.h"
#include "model/catalogue_tables.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/settings_state.h"
#include "model/user_settings.h"

namespace qm {

namespace {

const QString kNone = QStringLiteral("- - -");

// First record of a const list view with the id; nullptr when none.
template <typename Record>
const Record* FindById(const QList<Record>& list, qint32 id) {
    // The result points into the list itself, so use it before anything adds, removes or reorders
    // records.
    for (const Record& record : list) {
        if (record.id == id) return &record;
    }
    return nullptr;
}

}  // namespace

QString GetYearNameById(qint32 id) {
    const YearGroup* year = FindById(yearGroups, id);
    return year ? year->name : kNone;
}

// Two lookups in a row: an unknown form and a form with an unknown year both give "- - -".
QString GetFormYearName(qint32 formId) {
    const FormRecord* form = FindById(std::as_const(schoolRecords.formList), formId);
    return form ? GetYearNameById(form->year) : kNone;
}

QString GetSubjectNameById(qint32 id, int plain) {
    const SubjectRecord* subject = FindById(std::as_const(schoolRecords.subjectList), id);
    if (subject == nullptr) return kNone;
    // Built-in subjects have negative ids (code 12 is id -12) and stay unmarked; with plain 0, ids
    // from 0 up get "* " in front.
    return subject->id >= 0 && plain == 0 ? QStringLiteral("* ") + subject->name : subject->name;
}

QString StudentListName(const StudentRecord* pupil) {
    // A pupil without a known-as name goes by the forename, never by a blank.
    return pupil ? KnownAsOrForename(*pupil) + QLatin1Char(' ') + pupil->surname : QStringLiteral("*DELETED*");
}

QString GetStudentNameById(qint32 id) {
    return StudentListName(FindById(std::as_const(schoolRecords.studentList), id));
}

// An unknown user gives an empty string, not "- - -". A non-zero fallback shows the login when the
// full name is blank.
QString GetUserFullNameById(qint32 id, int fallback) {
    const UserRecord* user = FindById(std::as_const(schoolRecords.userList), id);
    if (user == nullptr) return QString();
    if (fallback != 0 && user->fullname.trimmed().isEmpty()) return user->login;
    return user->fullname;
}

QString GetUserLoginById(qint32 id) {
    const UserRecord* user = FindById(std::as_const(schoolRecords.userList), id);
    return user ? user->login : kNone;
}

qint32 GetUserImageIdById(qint32 id) {
    if (id == 0) return 0;
    const UserRecord* user = FindById(std::as_const(schoolRecords.userList), id);
    return user ? user->image_id : 0;
}

qint32 GetFormImageIdById(qint32 id) {
    if (id == 0) return 0;
    const FormRecord* form = FindById(std::as_const(schoolRecords.formList), id);
    return form ? form->image_id : 0;
}

qint32 CountStudentsInForm(qint32 formId) {
    qint32 count = 0;
    // as_const keeps the loop from detaching the shared list, which could copy every row.
    for (const StudentRecord& pupil : std::as_const(schoolRecords.studentList)) {
        if (pupil.deleted_id != 0) continue;
        // Form 0 stands for the whole school: it counts pupils placed in any form and leaves out
        // those with none.
        if (formId == 0 ? pupil.form_id != 0 : pupil.form_id == formId) ++count;
    }
    return count;
}

int CountVisibleReports() {
    int count = 0;
    for (const ReportRecord& report : std::as_const(schoolRecords.reportList))
        if (!report.name.startsWith(QLatin1Char('!'))) ++count;
    return count;
}

// Every value other than 1 and 2, 0 included, gives "He".
QString GetPronounWord(qint32 gender) {
    if (gender == 1) return QStringLiteral("She");
    if (gender == 2) return QStringLiteral("They");
    return QStringLiteral("He");
}

QString FormatNumber(int nonNegative, double value) {
    QString text = QString::number(value, 'f', 1);
    // Rounding comes first, so 7.96 becomes "8.0" and then "8", while 7.25 keeps its decimal.
    if (text.endsWith(QLatin1String(".0"))) text.chop(2);
    if (nonNegative != 0 && text.startsWith(QLatin1Char('-'))) return QStringLiteral("0");
    return text;
}

// A translation of the whole name wins over one of the part before the first colon. With only
// "Art" mapped to "Design", "Art: Clay" becomes "Design: Clay". A colon in first place has no head
// to look up.
QString ResolveSubjectAliasIn(const QString& name, qint32 translate, const QHash<QString, QString>& translations) {
    if (translate <= 0) return name;
    const auto whole = translations.constFind(name);
    if (whole != translations.constEnd()) return whole.value();
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    if (colon >= 1) {
        const auto head = translations.constFind(name.left(colon));
        if (head != translations.constEnd()) return head.value() + name.mid(colon);
    }
    return name;
}

QString ResolveSubjectAlias(const QString& name) {
    return ResolveSubjectAliasIn(name, schoolDetails.translate, translationState.translationMap);
}

QString FormatStampRelativeTime(const QString& stamp) { return FormatStampRelativeTime(stamp, RelativeTimes(NowSeconds())); }

// Taking the reference time from the caller lets many stamps be measured against the same moment.
QString FormatStampRelativeTime(const QString& stamp, const RelativeTimes& times) {
    return times(ParseDateTrimmed(workingValues.serverDateMask, stamp, DateZone::Utc));
}


QString FormatDisplayName(const QString& forename, const QString& surname) {
    if (surname.trimmed().isEmpty()) return forename;
    // Only the lowest bit of SortStudents decides the order, so 1 and 3 both put the surname
    // first.
    if (userSettings.SortStudents & 1) return surname + QStringLiteral(", ") + forename;
    return forename + u' ' + surname;
}

void SetGroupSlot(qint64 slot, const QString& value) {
    const QStringList old = teacherGroups.groupNames.split(QLatin1Char('|'));
    QString groups;
    // Always writes ten slots, each closed by "|", padding those the old text lacks. Setting slot
    // 3 of "A|B|" to "X" gives "A|B||X|" and six more bars. A slot outside 0 to 9 changes no name,
    // and value must not contain "|", which separates slots.
    for (qint64 k = 0; k < 10; ++k) {
        groups += k == slot ? value : (k < old.size() ? old[k] : QString());
        groups += u'|';
    }
    teacherGroups.groupNames = groups;
}

// ---- lookups ----

namespace {

template <typename Record>
int MissingOrHidden(const QList<Record>& list, qint32 id) {
    const Record* record = FindById(list, id);
    // The null test has to come first, as the name is read through the pointer.
    return record == nullptr || record->name.startsWith(QLatin1Char('!')) ? 1 : 0;
}

}  // namespace

int IsFormMissingOrHidden(qint32 id) { return MissingOrHidden(std::as_const(schoolRecords.formList), id); }
int IsReportMissingOrHidden(qint32 id) { return MissingOrHidden(std::as_const(schoolRecords.reportList), id); }
int IsLayoutMissingOrHidden(qint32 id) { return MissingOrHidden(std::as_const(schoolRecords.profileList), id); }

QString GetReportNameById(qint32 id) {
    for (const ReportRecord& report : std::as_const(schoolRecords.reportList)) {
        if (report.id == id) return report.name;
    }
    return kNone;
}

qint32 GetSubjectCodeById(qint32 id) {
    for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList)) {
        if (subject.id == id) return subject.exportNumber;
    }
    return 0;
}

// A known subject without a bank gives its empty text; "- - -" means the subject itself was not
// found.
QString GetSubjectBankById(qint32 id) {
    for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList)) {
        if (subject.id == id) return subject.bank;
    }
    return kNone;
}

}  // namespace qm
