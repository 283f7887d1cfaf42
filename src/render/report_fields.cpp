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
#include "model/session_state.h"
#include "model/settings_state.h"
#include "render/render_utilities.h"
#include "render/report_tags.h"
#include "text/field_merge.h"
#include "text/state.h"

namespace qm {

namespace {

QString Number(qint64 value) { return QString::number(value); }

QDate BirthDate() { return QDateTime::fromSecsSinceEpoch(openPupil.currentStudentDob, Qt::UTC).date(); }
QDate ReportDate() { return QDateTime::fromSecsSinceEpoch(openPupil.pageDate, Qt::LocalTime).date(); }

QString AgeField(const ReportTag& tag) {
    const QString format = tag.Argument(2);
    if (format.isEmpty()) return Number(ComputeAgeYears(openPupil.currentStudentDob));
    if (format == QLatin1String("text")) return FormatAgeInWords(openPupil.currentStudentDob);
    return QString();
}

// "[$,Form]": the word as written, the second edition's word for forms.
QString TerminologyField(const ReportTag& tag) {
    const QString word = tag.Trimmed(2);
    if (programIdentity.secondEditionFlag != 0) {
        if (word == QLatin1String("Form")) return QStringLiteral("Class");
        if (word == QLatin1String("form")) return QStringLiteral("class");
    }
    return word;
}

enum class Field {
    Forename, KnownAs, Surname, Name, Upn, Form, Year, Sessions, Report, TeachersSuffix, Teachers, Head, Deputy,
    School, Subject, Language, Country, Attended, Authorised, Unauthorised, Late, Absences, Total,
    AttendedPercent, AuthorisedPercent, UnauthorisedPercent, AbsencesPercent, LatePercent,
    Age, BirthDate, ReportDate, Terminology, Grades, PageNumber,
};

// Each field by tag name. "[teachers]" and "[teacher]" read as the field
// merge reads them (a plural "s" and the names), so that a text shows the
// same merged or not.
const QHash<QString, Field>& FieldNames() {
    static const QHash<QString, Field> names = {
        {QStringLiteral("forename"), Field::Forename},
        {QStringLiteral("knownas"), Field::KnownAs},
        {QStringLiteral("surname"), Field::Surname},
        {QStringLiteral("name"), Field::Name},
        {QStringLiteral("upn"), Field::Upn},
        {QStringLiteral("form"), Field::Form},
        {QStringLiteral("class"), Field::Form},
        {QStringLiteral("year"), Field::Year},
        {QStringLiteral("sessions"), Field::Sessions},
        {QStringLiteral("report"), Field::Report},
        {QStringLiteral("teachers"), Field::TeachersSuffix},
        {QStringLiteral("teacher"), Field::Teachers},
        {QStringLiteral("classteacher"), Field::Teachers},
        {QStringLiteral("head"), Field::Head},
        {QStringLiteral("headteacher"), Field::Head},
        {QStringLiteral("deputy"), Field::Deputy},
        {QStringLiteral("deputyhead"), Field::Deputy},
        {QStringLiteral("school"), Field::School},
        {QStringLiteral("subject"), Field::Subject},
        {QStringLiteral("language"), Field::Language},
        {QStringLiteral("country"), Field::Country},
        {QStringLiteral("attended"), Field::Attended},
        {QStringLiteral("authorised"), Field::Authorised},
        {QStringLiteral("unauthorised"), Field::Unauthorised},
        {QStringLiteral("late"), Field::Late},
        {QStringLiteral("absences"), Field::Absences},
        {QStringLiteral("total"), Field::Total},
        {QStringLiteral("attended%"), Field::AttendedPercent},
        {QStringLiteral("authorised%"), Field::AuthorisedPercent},
        {QStringLiteral("unauthorised%"), Field::UnauthorisedPercent},
        {QStringLiteral("absences%"), Field::AbsencesPercent},
        {QStringLiteral("late%"), Field::LatePercent},
        {QStringLiteral("age"), Field::Age},
        {QStringLiteral("dob"), Field::BirthDate},
        {QStringLiteral("date"), Field::ReportDate},
        {QStringLiteral("$"), Field::Terminology},
        {QStringLiteral("grades"), Field::Grades},
        {QStringLiteral("pageno"), Field::PageNumber},
        {QStringLiteral("pageno+1"), Field::PageNumber},
    };
    return names;
}

QString FieldText(Field field, const ReportTag& tag, const PageItem& item) {
    const OpenPupilValues& p = openPupil;
    switch (field) {
    case Field::Forename: return p.currentStudentForename;
    case Field::KnownAs: return p.currentStudentKnownAs;
    case Field::Surname: return p.currentStudentSurname;
    case Field::Name: return FormatDisplayName(p.currentStudentForename, p.currentStudentSurname);
    case Field::Upn: return p.currentStudentUpn;
    case Field::Form: return p.currentStudentFormName;
    case Field::Year: return p.currentStudentYearName;
    case Field::Sessions: return p.attendanceUnit;
    case Field::Report: return p.currentReportName;
    case Field::TeachersSuffix: return p.teachersSuffix;
    case Field::Teachers: return p.currentFormTeachers;
    case Field::Head: return p.headTeacherName;
    case Field::Deputy: return p.deputyHeadName;
    case Field::School: return schoolDetails.name;
    case Field::Subject: return PageItemSubjectName(item);
    case Field::Language: return item.language;
    case Field::Country: return item.country;
    case Field::Attended: return Number(p.currentStudentAttended);
    case Field::Authorised: return Number(p.currentStudentAuthorised);
    case Field::Unauthorised: return Number(p.currentStudentUnauthorised);
    case Field::Late: return Number(p.currentStudentLate);
    case Field::Absences: return Number(p.currentStudentAbsences);
    case Field::Total: return Number(p.currentStudentTotal);
    case Field::AttendedPercent: return FormatNumber(0, p.currentStudentAttendedPercent);
    case Field::AuthorisedPercent: return FormatNumber(0, p.currentStudentAuthorisedPercent);
    case Field::UnauthorisedPercent: return FormatNumber(0, p.currentStudentUnauthorisedPercent);
    case Field::AbsencesPercent: return FormatNumber(0, p.currentStudentAbsencesPercent);
    case Field::LatePercent: return FormatNumber(0, p.currentStudentLatePercent);
    case Field::Age: return AgeField(tag);
    case Field::BirthDate: return FormatFieldDate(BirthDate(), tag.Argument(2));
    case Field::ReportDate: return FormatFieldDate(ReportDate(), tag.Argument(2));
    case Field::Terminology: return TerminologyField(tag);
    case Field::Grades: return GradeLine(item, tag);
    case Field::PageNumber: return PageNumberText(item, tag);
    }
    return QString();
}

// Choice `value` + 1 of a ","-separated list, merged for the pupil; empty
// outside the list.
QString GradeChoice(const QString& choices, const QString& value) {
    const QStringList list = choices.split(u',');
    const qint64 index = ReadMarkupInteger(value);
    if (index < 0 || index >= list.size()) return QString();
    return MergeReportFields(list[qsizetype(index)], true);
}

}  // namespace

QString FormatFieldDate(const QDate& date, const QString& format) {
    const QString day = dayNames[size_t(date.dayOfWeek() % 7)];
    const QString month = date.month() >= 1 && date.month() <= 12 ? monthNames[size_t(date.month())] : QString();
    const auto twoDigits = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
    const auto lastTwo = [](int year) { return QString::number(year).right(2); };
    if (format == QLatin1String("day")) return day;
    if (format == QLatin1String("day3")) return day.left(3);
    if (format == QLatin1String("d")) return Number(date.day());
    if (format == QLatin1String("dd")) return twoDigits(date.day());
    if (format == QLatin1String("month")) return month;
    if (format == QLatin1String("month3")) return month.left(3);
    if (format == QLatin1String("m")) return Number(date.month());
    if (format == QLatin1String("mm")) return twoDigits(date.month());
    if (format == QLatin1String("yyyy")) return Number(date.year());
    if (format == QLatin1String("yy")) return lastTwo(date.year());
    if (format == QLatin1String("yyyy-1")) return Number(date.year() - 1);
    if (format == QLatin1String("yy-1")) return lastTwo(date.year() - 1);
    return QString();
}

QString GradeLine(const PageItem& item, const ReportTag& tag) {
    const QStringList chosen = item.grade.split(u',');
    QString line;
    for (int k = 1; k <= kGradeSlots; ++k) {
        const GradeEntry& grade = vocabularyState.grades[size_t(k - 1)];
        if (grade.enabled == 0 || grade.text.trimmed().isEmpty()) continue;
        const QString fallback = tag.Trimmed(k + 1);
        QString value = k <= chosen.size() ? chosen[k - 1] : QString();
        if (value.isEmpty()) value = fallback;
        if (value.isEmpty() || fallback == QLatin1String("!")) continue;
        if (!grade.name.trimmed().isEmpty() && !grade.name.startsWith(u';')) line += grade.name + u':';
        const qsizetype dollar = grade.text.indexOf(u'$');
        line += dollar >= 0 ? QString(grade.text).replace(dollar, 1, value) : GradeChoice(grade.text, value);
        line += QLatin1String("   ");
    }
    return line.trimmed();
}

QString PageNumberText(const PageItem& item, const ReportTag& tag) {
    const bool following = tag.name == QLatin1String("pageno+1");
    const int number = item.pageIndex + schoolDetails.start + (following ? 1 : 0);
    if (!following && number < 1 && !(number == 0 && schoolDetails.page0 != 0)) return QString();
    QString text = tag.Argument(3) == QLatin1String("roman") ? ToRomanNumerals(number) : Number(number);
    const QString letterCase = tag.Argument(4);
    if (letterCase == QLatin1String("upper")) text = text.toUpper();
    else if (letterCase == QLatin1String("lower")) text = text.toLower();
    return tag.AsWritten(2) + text;
}

bool ReportFieldWord(const ReportTag& tag, const PageItem& item, FieldWord& word) {
    const auto found = FieldNames().constFind(tag.name);
    if (found == FieldNames().constEnd()) return false;
    word.text = FieldText(*found, tag, item);
    word.pupilName = *found == Field::Forename || *found == Field::KnownAs;
    word.gradeLine = *found == Field::Grades;
    return true;
}

}  // namespace qm
