/*
 * Turns a report tag into the text it stands for. ReportFieldWord looks the tag's name up in a
 * fixed table, and FieldText then takes the value from the pupil, the page item or the school
 * details, passing dates, ages, grades and page numbers through formatters of their own. An
 * unknown name answers false, while a known field without a value answers true with an empty text,
 * so the two can be told apart. The school details, the grade table and the edition flag are
 * shared globals, read from there even when the caller hands in its own pupil values.
 */
#include "render/report_fields.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>

#include "core/markup_numbers.h"
#include "model/age_words.h"
#include "model/catalogue_tables.h"
#include "model/data_lookups.h"
#include "model/page_items.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "render/render_utilities.h"
#include "render/report_tags.h"
#include "text/field_merge.h"
#include "text/text_state.h"

namespace qm {

namespace {

QString ReportNumber(qint64 value) { return QString::number(value); }

// Percentages of no sessions, or of figures that cannot all be true, are written as nothing.
QString PercentField(const OpenPupilValues& p, double percent) {
    // One flag blanks all five percentages together; the plain counts are still written.
    return p.currentStudentPercentsUnknown ? QString() : FormatNumber(0, percent);
}

// Read in UTC, so the day is the same in whatever time zone the machine runs. As local time, a
// value at 00:00 UTC would show the day before anywhere west of Greenwich.
QDate BirthDate(const OpenPupilValues& p) { return QDateTime::fromSecsSinceEpoch(p.currentStudentDob, Qt::UTC).date(); }
// Read in the machine's own zone, unlike the birth date: 23:30 UTC is already the next day at
// UTC+1.
QDate ReportDate(const OpenPupilValues& p) { return QDateTime::fromSecsSinceEpoch(p.pageDate, Qt::LocalTime).date(); }

// Tag arguments count from 1 with the name as the first, so 2 is the word after the first comma.
// An unknown form gives an empty text, not the number.
QString AgeField(const OpenPupilValues& p, const ReportTag& tag) {
    const QString format = tag.Argument(2);
    if (format.isEmpty()) return ReportNumber(ComputeAgeYears(p.currentStudentDob));
    if (format == QLatin1String("text")) return FormatAgeInWords(p.currentStudentDob);
    return QString();
}

// "[$,Form]": the word as written, the second edition's word for forms.
QString TerminologyField(const ReportTag& tag) {
    const QString word = tag.Trimmed(2);
    // The comparison is exact: "Form" and "form" are exchanged, while "FORM" or "Forms" passes
    // through as written.
    if (programIdentity.secondEditionFlag != 0) {
        if (word == QLatin1String("Form")) return QStringLiteral("Class");
        if (word == QLatin1String("form")) return QStringLiteral("class");
    }
    return word;
}

// A new field needs a name in FieldNames and a case in FieldText; without the case it would come
// out as an empty text.
enum class ReportField {
    Forename, KnownAs, Surname, Name, Upn, Form, Year, Sessions, Report, TeachersSuffix, Teachers, Head, Deputy,
    School, Subject, Language, Country, Attended, Authorised, Unauthorised, Late, Absences, Total,
    AttendedPercent, AuthorisedPercent, UnauthorisedPercent, AbsencesPercent, LatePercent,
    Age, BirthDate, ReportDate, Terminology, Grades, PageNumber,
};

// Each field by tag name. "[teachers]" and "[teacher]" read as the field
// merge reads them (a plural "s" and the names), so that a text shows the
// same merged or not.
const QHash<QString, ReportField>& FieldNames() {
    // Built once on the first call and constant afterwards, so the returned reference and
    // iterators into it stay valid. The lookup is exact, so a name matches only as spelled here.
    // "pageno" and "pageno+1" share one field because PageNumberText looks at the tag's name
    // again.
    static const QHash<QString, ReportField> names = {
        {QStringLiteral("forename"), ReportField::Forename},
        {QStringLiteral("knownas"), ReportField::KnownAs},
        {QStringLiteral("surname"), ReportField::Surname},
        {QStringLiteral("name"), ReportField::Name},
        {QStringLiteral("upn"), ReportField::Upn},
        {QStringLiteral("form"), ReportField::Form},
        {QStringLiteral("class"), ReportField::Form},
        {QStringLiteral("year"), ReportField::Year},
        {QStringLiteral("sessions"), ReportField::Sessions},
        {QStringLiteral("report"), ReportField::Report},
        {QStringLiteral("teachers"), ReportField::TeachersSuffix},
        {QStringLiteral("teacher"), ReportField::Teachers},
        {QStringLiteral("classteacher"), ReportField::Teachers},
        {QStringLiteral("head"), ReportField::Head},
        {QStringLiteral("headteacher"), ReportField::Head},
        {QStringLiteral("deputy"), ReportField::Deputy},
        {QStringLiteral("deputyhead"), ReportField::Deputy},
        {QStringLiteral("school"), ReportField::School},
        {QStringLiteral("subject"), ReportField::Subject},
        {QStringLiteral("language"), ReportField::Language},
        {QStringLiteral("country"), ReportField::Country},
        {QStringLiteral("attended"), ReportField::Attended},
        {QStringLiteral("authorised"), ReportField::Authorised},
        {QStringLiteral("unauthorised"), ReportField::Unauthorised},
        {QStringLiteral("late"), ReportField::Late},
        {QStringLiteral("absences"), ReportField::Absences},
        {QStringLiteral("total"), ReportField::Total},
        {QStringLiteral("attended%"), ReportField::AttendedPercent},
        {QStringLiteral("authorised%"), ReportField::AuthorisedPercent},
        {QStringLiteral("unauthorised%"), ReportField::UnauthorisedPercent},
        {QStringLiteral("absences%"), ReportField::AbsencesPercent},
        {QStringLiteral("late%"), ReportField::LatePercent},
        {QStringLiteral("age"), ReportField::Age},
        {QStringLiteral("dob"), ReportField::BirthDate},
        {QStringLiteral("date"), ReportField::ReportDate},
        {QStringLiteral("$"), ReportField::Terminology},
        {QStringLiteral("grades"), ReportField::Grades},
        {QStringLiteral("pageno"), ReportField::PageNumber},
        {QStringLiteral("pageno+1"), ReportField::PageNumber},
    };
    return names;
}

QString FieldText(const OpenPupilValues& p, ReportField field, const ReportTag& tag, const PageItem& item) {
    switch (field) {
    case ReportField::Forename: return p.currentStudentForename;
    case ReportField::KnownAs: return p.currentStudentKnownAs;
    case ReportField::Surname: return p.currentStudentSurname;
    case ReportField::Name: return FormatDisplayName(p.currentStudentForename, p.currentStudentSurname);
    case ReportField::Upn: return p.currentStudentUpn;
    case ReportField::Form: return p.currentStudentFormName;
    case ReportField::Year: return p.currentStudentYearName;
    case ReportField::Sessions: return p.attendanceUnit;
    case ReportField::Report: return p.currentReportName;
    case ReportField::TeachersSuffix: return p.teachersSuffix;
    case ReportField::Teachers: return p.currentFormTeachers;
    case ReportField::Head: return p.headTeacherName;
    case ReportField::Deputy: return p.deputyHeadName;
    case ReportField::School: return schoolDetails.name;
    case ReportField::Subject: return PageItemSubjectName(item);
    case ReportField::Language: return item.language;
    case ReportField::Country: return item.country;
    case ReportField::Attended: return ReportNumber(p.currentStudentAttended);
    case ReportField::Authorised: return ReportNumber(p.currentStudentAuthorised);
    case ReportField::Unauthorised: return ReportNumber(p.currentStudentUnauthorised);
    case ReportField::Late: return ReportNumber(p.currentStudentLate);
    case ReportField::Absences: return ReportNumber(p.currentStudentAbsences);
    case ReportField::Total: return ReportNumber(p.currentStudentTotal);
    case ReportField::AttendedPercent: return PercentField(p, p.currentStudentAttendedPercent);
    case ReportField::AuthorisedPercent: return PercentField(p, p.currentStudentAuthorisedPercent);
    case ReportField::UnauthorisedPercent: return PercentField(p, p.currentStudentUnauthorisedPercent);
    case ReportField::AbsencesPercent: return PercentField(p, p.currentStudentAbsencesPercent);
    case ReportField::LatePercent: return PercentField(p, p.currentStudentLatePercent);
    case ReportField::Age: return AgeField(p, tag);
    case ReportField::BirthDate: return FormatFieldDate(BirthDate(p), tag.Argument(2));
    case ReportField::ReportDate: return FormatFieldDate(ReportDate(p), tag.Argument(2));
    case ReportField::Terminology: return TerminologyField(tag);
    case ReportField::Grades: return GradeLine(item, tag);
    case ReportField::PageNumber: return PageNumberText(item, tag);
    }
    // Reached only by a value that has no case above.
    return QString();
}

// Choice `value` + 1 of a ","-separated list, merged for the pupil; empty
// outside the list.
QString GradeChoice(const QString& choices, const QString& value) {
    // With "Low,Mid,High" the value "0" gives "Low" and "2" gives "High"; "3" falls outside. The
    // index is tested at its full 64 bits before it is narrowed for the list.
    const QStringList list = choices.split(u',');
    const qint64 index = ReadMarkupInteger(value);
    if (index < 0 || index >= list.size()) return QString();
    // The choice goes through the field merge, so it may itself contain tags.
    return MergeReportFields(list[qsizetype(index)], true);
}

}  // namespace

QString FormatFieldDate(const QDate& date, const QString& format) {
    // Qt counts Monday as 1 and Sunday as 7; the remainder moves Sunday to 0, so dayNames has to
    // begin with Sunday.
    const QString day = dayNames[size_t(date.dayOfWeek() % 7)];
    // monthNames is indexed by the month number itself, so January is entry 1. Qt gives month 0
    // for an invalid date, which leaves the name empty.
    const QString month = date.month() >= 1 && date.month() <= 12 ? monthNames[size_t(date.month())] : QString();
    const auto twoDigits = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
    const auto lastTwo = [](int year) { return QString::number(year).right(2); };
    if (format == QLatin1String("day")) return day;
    if (format == QLatin1String("day3")) return day.left(3);
    if (format == QLatin1String("d")) return ReportNumber(date.day());
    if (format == QLatin1String("dd")) return twoDigits(date.day());
    if (format == QLatin1String("month")) return month;
    if (format == QLatin1String("month3")) return month.left(3);
    if (format == QLatin1String("m")) return ReportNumber(date.month());
    if (format == QLatin1String("mm")) return twoDigits(date.month());
    if (format == QLatin1String("yyyy")) return ReportNumber(date.year());
    if (format == QLatin1String("yy")) return lastTwo(date.year());
    if (format == QLatin1String("yyyy-1")) return ReportNumber(date.year() - 1);
    // The year is lowered before it is cut to two digits, so 2000 gives "99".
    if (format == QLatin1String("yy-1")) return lastTwo(date.year() - 1);
    // The forms are matched exactly, so an empty or unknown one, or one in capitals, gives
    // nothing.
    return QString();
}

// Builds one line from the grade slots in order. Slot k takes entry k of the item's
// comma-separated grades, or else the tag's argument k + 1 as its default.
QString GradeLine(const PageItem& item, const ReportTag& tag) {
    const QStringList chosen = item.grade.split(u',');
    QString line;
    for (int k = 1; k <= kGradeSlots; ++k) {
        const GradeEntry& grade = vocabularyState.grades[size_t(k - 1)];
        // A slot that is passed over still uses up its number: with slot 2 switched off, slot 3
        // goes on reading the third grade and argument 4.
        if (grade.enabled == 0 || grade.text.trimmed().isEmpty()) continue;
        const QString fallback = tag.Trimmed(k + 1);
        QString value = k <= chosen.size() ? chosen[k - 1] : QString();
        if (value.isEmpty()) value = fallback;
        // "!" in the tag hides the slot even when the item has a grade for it; a slot with neither
        // grade nor default is left out too.
        if (value.isEmpty() || fallback == QLatin1String("!")) continue;
        // A name beginning with ";" is not printed, but the slot's value still is.
        if (!grade.name.trimmed().isEmpty() && !grade.name.startsWith(u';')) line += grade.name + u':';
        const qsizetype dollar = grade.text.indexOf(u'$');
        // A text with "$" is a pattern and any other a list of choices: "$/5" with value 4 gives
        // "4/5", and "Low,Mid,High" with value 1 gives "Mid". Only the first "$" is replaced, in a
        // copy, because the grade table is shared.
        line += dollar >= 0 ? QString(grade.text).replace(dollar, 1, value) : GradeChoice(grade.text, value);
        line += QLatin1String("   ");
    }
    // Cuts the three blanks that follow the last slot.
    return line.trimmed();
}

QString PageNumberText(const PageItem& item, const ReportTag& tag) {
    const bool following = tag.name == QLatin1String("pageno+1");
    // Page index 2 with a start of 1 gives 3, and 4 for "pageno+1".
    const int number = item.pageIndex + schoolDetails.start + (following ? 1 : 0);
    // A number below 1 leaves the whole field empty, its leading text included, except 0 when
    // page0 is set. "pageno+1" skips this test, so it can show 0 or less.
    if (!following && number < 1 && !(number == 0 && schoolDetails.page0 != 0)) return QString();
    // Zero and negative numbers have no Roman form, so only the leading text remains for them.
    QString text = tag.Argument(3) == QLatin1String("roman") ? ToRomanNumerals(number) : ReportNumber(number);
    const QString letterCase = tag.Argument(4);
    if (letterCase == QLatin1String("upper")) text = text.toUpper();
    else if (letterCase == QLatin1String("lower")) text = text.toLower();
    // The leading text is joined after the change of case and keeps its own capitals: page 4 with
    // "roman" and "lower" gives "iv" behind it.
    return tag.AsWritten(2) + text;
}

bool ReportFieldWord(const ReportTag& tag, const PageItem& item, FieldWord& word) {
    // Uses the values openPupil holds at the time of the call.
    return ReportFieldWord(openPupil, tag, item, word);
}

bool ReportFieldWord(const OpenPupilValues& pupil, const ReportTag& tag, const PageItem& item, FieldWord& word) {
    const auto found = FieldNames().constFind(tag.name);
    // The word is left untouched here, so the caller must not read it after false.
    if (found == FieldNames().constEnd()) return false;
    word.text = FieldText(pupil, *found, tag, item);
    // Both flags are set on every success, so a reused word carries nothing over from an earlier
    // tag. Surname and full name do not count as pupilName.
    word.pupilName = *found == ReportField::Forename || *found == ReportField::KnownAs;
    word.gradeLine = *found == ReportField::Grades;
    return true;
}

}  // namespace qm
