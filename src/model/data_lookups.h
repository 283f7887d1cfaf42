#pragma once

// Names and ids looked up in the school's lists, and small formatters beside
// them. Every lookup is a straight walk from the first record (the first
// record with the id wins) over a const view of the list: it never detaches
// or reorders a list that a caller is walking. Cost: linear in the list.
// GetFormNameById, GetProfileNameById and DecodeHtmlEntities live with the
// records (app/school_records.h).

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace qm {

class RelativeTimes;
struct StudentRecord;

QString GetYearNameById(qint32 id);    // "- - -" when absent
QString GetFormYearName(qint32 formId); // the form's year group name, "- - -"
// The subject's name as stored ("!" kept); "* " in front of a school
// subject's (id >= 0) unless `plain`; "- - -" when absent.
QString GetSubjectNameById(qint32 id, int plain);
QString GetStudentNameById(qint32 id);  // knownas + " " + surname, "*DELETED*"
// The teacher's full name; with `fallback` a blank full name gives the login.
// Empty when absent.
QString GetUserFullNameById(qint32 id, int fallback);
QString GetUserLoginById(qint32 id);    // "- - -" when absent
qint32 GetUserImageIdById(qint32 id);   // signature image, 0 when absent or id 0
qint32 GetFormImageIdById(qint32 id);   // form photo, 0 when absent or id 0
// Current pupils of the form; for form 0, current pupils that have a form.
qint32 CountStudentsInForm(qint32 formId);
QString GetPronounWord(qint32 gender);  // 1 "She", 2 "They", else "He"
// Report sets whose name does not begin with "!".
int CountVisibleReports();

// One decimal place, "." as the point, ".0" dropped; with `nonNegative` set
// a negative result is "0".
QString FormatNumber(int nonNegative, double value);

// A subject name in the report language `translate` (0 or less: unchanged):
// the whole name's translation, else the part before the first ":" (at
// position 2 or later) translated and the rest kept.
QString ResolveSubjectAliasIn(const QString& name, qint32 translate, const QHash<QString, QString>& translations);

// The same with the school's `translate` setting and the translation map.
QString ResolveSubjectAlias(const QString& name);

// Age of a server stamp ("%yyyy-%mm-%dd %hh:%ii:%ss", UTC) as FormatRelativeTime gives it.
QString FormatStampRelativeTime(const QString& stamp);
QString FormatStampRelativeTime(const QString& stamp, const RelativeTimes& times);

// Forename alone without a surname; "surname, forename" when the
// SortStudents setting is odd; else "forename surname".
QString FormatDisplayName(const QString& forename, const QString& surname);
// Rebuilds teacherGroups.groupNames as ten "|"-ended slots with slot n set.
void SetGroupSlot(qint64 slot, const QString& value);

// ---- lookups (straight walks over const views; the lists are left as found) ----
QString GetReportNameById(qint32 id);   // "- - -" when absent
qint32 GetSubjectCodeById(qint32 id);   // the subject's exportNumber, 0 when absent
QString GetSubjectBankById(qint32 id);  // "- - -" when absent

// 1 when no form (report set, layout) has the id or its name begins with
// "!", else 0.
int IsFormMissingOrHidden(qint32 id);
int IsReportMissingOrHidden(qint32 id);
int IsLayoutMissingOrHidden(qint32 id);

// GetStudentNameById's text for a record already found ("*DELETED*" for
// none), for callers that look pupils up through an index of their own.
QString StudentListName(const StudentRecord* pupil);

}  // namespace qm
