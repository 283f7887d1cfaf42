/*
 * Fills the bracketed tags of report texts with one pupil's values. SetPupilValues first gathers
 * names, form, year, teachers, attendance and page date into an OpenPupilValues, reading the
 * shared school records; MergeReportFields then turns a text into its merged copy in three steps:
 * terminology words, field tags, and finally the "/" choices picked by gender. The field step
 * drops percentage figures that cannot be worked out before it replaces tags. The overloads
 * without an OpenPupilValues work on the shared openPupil, so that must be set for the right pupil
 * before merging.
 */
#include "text/field_merge.h"

#include "core/clock.h"
#include "model/data_lookups.h"
#include "model/school_records.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "model/age_words.h"
#include "model/catalogue_tables.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/user_settings.h"
#include "text/pronouns.h"
#include "text/text_replace.h"
#include "text/text_state.h"

namespace qm {

namespace {

// Stands in the texts for a form or year that cannot be found.
const QString kNone = QStringLiteral("- - -");

// The merge's view of a date value. Dates of birth are calendar dates held as
// UTC midnight (as the service's dates are read); the page date and "today"
// are moments, read by the local clock.
struct DateParts {
    int year = 1970, month = 1, day = 1, weekday = 4;  // weekday 0 = Sunday
};

DateParts PartsOf(const QDate& date)
{
    // Qt numbers the days 1 for Monday to 7 for Sunday; the remainder turns Sunday into 0 and
    // leaves the others, as the index into dayNames needs.
    return DateParts{date.year(), date.month(), date.day(), date.dayOfWeek() % 7};
}

QDate UtcDate(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).date(); }
QDate LocalDate(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).date(); }

QDate MergeToday() { return LocalDate(NowSeconds()); }

QString TwoDigits(int n) { return QString::number(n).rightJustified(2, u'0'); }
// Taking the last two characters keeps a leading zero: 2005 gives "05".
QString LastTwo(int n) { return QString::number(n).right(2); }

QString DayName(const DateParts& d) { return dayNames[d.weekday]; }
// monthNames is indexed from 1 here, and a month outside 1 to 12, as an invalid QDate gives,
// yields an empty name.
QString MonthName(const DateParts& d) { return d.month >= 1 && d.month <= 12 ? monthNames[d.month] : QString(); }

// The ten forms that "[dob,...]" and "[date,...]" share, in merge order.
QString DateForm(int form, const DateParts& d)
{
    switch (form) {
    case 0: return DayName(d);
    case 1: return MonthName(d);
    case 2: return DayName(d).left(3);
    case 3: return MonthName(d).left(3);
    case 4: return QString::number(d.day);
    case 5: return QString::number(d.month);
    case 6: return TwoDigits(d.day);
    case 7: return TwoDigits(d.month);
    case 8: return QString::number(d.year);
    default: return LastTwo(d.year);
    }
}

QString DisplayName(const QString& forename, const QString& surname)
{
    if (surname.trimmed().isEmpty()) return forename;
    // Bit 0 of SortStudents puts the surname first: "Smith, Ann" instead of "Ann Smith".
    if (userSettings.SortStudents & 1) return surname + QStringLiteral(", ") + forename;
    return forename + u' ' + surname;
}

// Dob0 to Dob9 and Date0 to Date9 each reserve ten consecutive values, one for each DateForm
// number. FieldValue gets the form back by subtracting the first value, so no other field may be
// put inside either run.
enum class Field {
    Age, AgeText,
    Dob0, Dob9 = Dob0 + 9,
    Date0, Date9 = Date0 + 9,
    DateYearBefore, DateYyBefore,
    Sessions, Attended, Authorised, Unauthorised, Late, Absences, Total,
    AttendedPct, AuthorisedPct, UnauthorisedPct, LatePct, AbsencesPct,
    Report, TeachersSuffix, Teachers, HeadName, DeputyName, School, FormName, YearName, Upn,
    Name, Forename, KnownAs, Surname,
};

// Tags must be written in lower case, because they are compared as they stand with text that has
// been through FoldCase.
struct FieldTag {
    const char* tag;  // lower case
    Field field;
};

constexpr Field DobField(int form) { return Field(int(Field::Dob0) + form); }
constexpr Field DateField(int form) { return Field(int(Field::Date0) + form); }

// The order matters: a value inserted by one tag is merged by the tags after it.
constexpr FieldTag kFieldTags[] = {
    {"[age]", Field::Age},
    {"[age,text]", Field::AgeText},
    {"[dob,day]", DobField(0)},
    {"[dob,month]", DobField(1)},
    {"[dob,day3]", DobField(2)},
    {"[dob,month3]", DobField(3)},
    {"[dob,d]", DobField(4)},
    {"[dob,m]", DobField(5)},
    {"[dob,dd]", DobField(6)},
    {"[dob,mm]", DobField(7)},
    {"[dob,yyyy]", DobField(8)},
    {"[dob,yy]", DobField(9)},
    {"[date,day]", DateField(0)},
    {"[date,month]", DateField(1)},
    {"[date,day3]", DateField(2)},
    {"[date,month3]", DateField(3)},
    {"[date,d]", DateField(4)},
    {"[date,m]", DateField(5)},
    {"[date,dd]", DateField(6)},
    {"[date,mm]", DateField(7)},
    {"[date,yyyy]", DateField(8)},
    {"[date,yy]", DateField(9)},
    {"[date,yyyy-1]", Field::DateYearBefore},
    {"[date,yy-1]", Field::DateYyBefore},
    {"[sessions]", Field::Sessions},
    {"[attended]", Field::Attended},
    {"[authorised]", Field::Authorised},
    {"[unauthorised]", Field::Unauthorised},
    {"[late]", Field::Late},
    {"[absences]", Field::Absences},
    {"[total]", Field::Total},
    {"[attended%]", Field::AttendedPct},
    {"[authorised%]", Field::AuthorisedPct},
    {"[unauthorised%]", Field::UnauthorisedPct},
    {"[late%]", Field::LatePct},
    {"[absences%]", Field::AbsencesPct},
    {"[report]", Field::Report},
    {"[teachers]", Field::TeachersSuffix},
    {"[teacher]", Field::Teachers},
    {"[classteacher]", Field::Teachers},
    {"[head]", Field::HeadName},
    {"[headteacher]", Field::HeadName},
    {"[deputy]", Field::DeputyName},
    {"[deputyhead]", Field::DeputyName},
    {"[school]", Field::School},
    {"[form]", Field::FormName},
    {"[class]", Field::FormName},
    {"[year]", Field::YearName},
    {"[upn]", Field::Upn},
    {"[name]", Field::Name},
    {"[forename]", Field::Forename},
    {"[knownas]", Field::KnownAs},
    {"[alias]", Field::KnownAs},
    {"[surname]", Field::Surname},
};
static_assert(std::size(kFieldTags) == 54);

QString PercentText(const OpenPupilValues& p, double percent)
{
    // An empty result is also the signal by which UnprintedFigureLength knows that a figure is to
    // be dropped.
    return p.currentStudentPercentsUnknown ? QString() : FormatMergeNumber(percent);
}

QString FieldValue(const OpenPupilValues& p, Field field)
{
    const int f = int(field);
    // The two date runs are settled by range first, since most of their values have no enumerator
    // of their own that the switch could name. "[dob,yy]" arrives as Dob0 + 9 and becomes form 9.
    if (f >= int(Field::Dob0) && f <= int(Field::Dob9))
        return DateForm(f - int(Field::Dob0), PartsOf(UtcDate(p.currentStudentDob)));
    // The page date is a moment, so it is read by the local clock; the date of birth above is read
    // as UTC, or it could slip to the day before west of Greenwich.
    if (f >= int(Field::Date0) && f <= int(Field::Date9))
        return DateForm(f - int(Field::Date0), PartsOf(LocalDate(p.pageDate)));
    switch (field) {
    case Field::Age: return QString::number(ComputeAgeYears(p.currentStudentDob, MergeToday()));
    case Field::AgeText: return FormatAgeInWords(p.currentStudentDob, MergeToday());
    case Field::DateYearBefore: return QString::number(LocalDate(p.pageDate).year() - 1);
    // The year is lowered before it is cut, so 2000 gives "99".
    case Field::DateYyBefore: return LastTwo(LocalDate(p.pageDate).year() - 1);
    case Field::Sessions: return p.attendanceUnit;
    case Field::Attended: return QString::number(p.currentStudentAttended);
    case Field::Authorised: return QString::number(p.currentStudentAuthorised);
    case Field::Unauthorised: return QString::number(p.currentStudentUnauthorised);
    case Field::Late: return QString::number(p.currentStudentLate);
    case Field::Absences: return QString::number(p.currentStudentAbsences);
    case Field::Total: return QString::number(p.currentStudentTotal);
    case Field::AttendedPct: return PercentText(p, p.currentStudentAttendedPercent);
    case Field::AuthorisedPct: return PercentText(p, p.currentStudentAuthorisedPercent);
    case Field::UnauthorisedPct: return PercentText(p, p.currentStudentUnauthorisedPercent);
    case Field::LatePct: return PercentText(p, p.currentStudentLatePercent);
    case Field::AbsencesPct: return PercentText(p, p.currentStudentAbsencesPercent);
    case Field::Report: return p.currentReportName;
    case Field::TeachersSuffix: return p.teachersSuffix;
    case Field::Teachers: return p.currentFormTeachers;
    case Field::HeadName: return p.headTeacherName;
    case Field::DeputyName: return p.deputyHeadName;
    case Field::School: return schoolDetails.name;
    case Field::FormName: return p.currentStudentFormName;
    case Field::YearName: return p.currentStudentYearName;
    case Field::Upn: return p.currentStudentUpn;
    case Field::Name: return DisplayName(p.currentStudentForename, p.currentStudentSurname);
    case Field::Forename: return p.currentStudentForename;
    case Field::KnownAs: return p.currentStudentKnownAs;
    case Field::Surname: return p.currentStudentSurname;
    default: return QString();
    }
}

void MergeTerminology(QString& text)
{
    // The three arrays run in parallel: the same index gives a token, its first-edition word and
    // its second-edition word. Capital and small forms are separate tokens so that the word keeps
    // the right initial.
    static const char* const kTokens[] = {"[$,Student]", "[$,student]", "[$,Form]", "[$,form]"};
    static const char* const kFirst[] = {"Student", "student", "Form", "form"};
    static const char* const kSecond[] = {"Pupil", "pupil", "Class", "class"};
    if (!text.contains(QLatin1String("[$,"))) return;
    const bool second = programIdentity.secondEditionFlag != 0;
    for (int i = 0; i < 4; ++i)
        ReplaceWithCase(text, QLatin1String(kTokens[i]), QLatin1String(second ? kSecond[i] : kFirst[i]));
}

// Built once, on first use, and kept in the order of kFieldTags, so an index found here also picks
// the Field.
const std::array<QString, std::size(kFieldTags)>& FieldTagTexts()
{
    static const auto texts = [] {
        std::array<QString, std::size(kFieldTags)> out;
        for (size_t i = 0; i < out.size(); ++i) out[i] = QLatin1String(kFieldTags[i].tag);
        return out;
    }();
    return texts;
}

void FindOpenBrackets(const QString& folded, QList<qsizetype>& opens)
{
    opens.clear();
    for (qsizetype at = folded.indexOf(u'['); at >= 0; at = folded.indexOf(u'[', at + 1)) opens.append(at);
}

// Every tag starts with "[": the 54 tags are compared at the brackets of one
// folded copy only, and a value is worked out only for a tag that is there.
// Cost: tags x brackets short compares, plus a pass per tag found.
// The field tag `tag` names (brackets included, any case), or nullptr.
const FieldTag* FieldOfTag(QStringView tag)
{
    const QString folded = FoldCase(tag.toString());
    const auto& texts = FieldTagTexts();
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == folded) return &kFieldTags[i];
    return nullptr;
}

// The unprinted figures with their "%" and brackets taken out. One pass.
void DropUnprintedFigures(const OpenPupilValues& pupil, QString& text)
{
    if (!pupil.currentStudentPercentsUnknown || !text.contains(QLatin1String("%]"))) return;
    QString out;
    qsizetype copied = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        // A figure can start at its "[", at a "(" before it, or at the space before that "(";
        // other characters need no closer look.
        if (c != u'[' && c != u'(' && c != u' ') continue;
        const qsizetype gone = UnprintedFigureLength(pupil, QStringView(text).sliced(at));
        if (gone == 0) continue;
        out.append(QStringView(text).sliced(copied, at - copied));
        copied = at + gone;
        // The loop's own increment then lands on the first character after the removed part.
        at = copied - 1;
    }
    // A removed part is at least one character long, so 0 here means that nothing was taken out
    // and the text stays as it is.
    if (copied == 0) return;
    out.append(QStringView(text).sliced(copied));
    text = out;
}

void MergeFieldTags(const OpenPupilValues& pupil, QString& text)
{
    // This must come before the tags are replaced. An unknown "[late%]%" would otherwise merge to
    // a lone "%", with no tag left to show where the figure had been.
    DropUnprintedFigures(pupil, text);
    // `folded` is searched in place of `text`, and offsets found in it are used for both, so the
    // two have to stay in step through each replacement.
    QString folded = FoldCase(text);
    QList<qsizetype> opens;
    FindOpenBrackets(folded, opens);
    const auto& tags = FieldTagTexts();
    for (size_t i = 0; i < tags.size() && !opens.isEmpty(); ++i) {
        const QString& tag = tags[i];
        const size_t bytes = size_t(tag.size()) * sizeof(QChar);
        qsizetype first = -1;
        // The length test comes first, so that the compare never reads past the end of `folded` at
        // a bracket near the end.
        for (const qsizetype at : opens)
            if (folded.size() - at >= tag.size() && std::memcmp(folded.constData() + at, tag.constData(), bytes) == 0) {
                first = at;
                break;
            }
        if (first < 0) continue;
        ReplaceFoldedFrom(text, folded, tags[i], FieldValue(pupil, kFieldTags[i].field), first);
        // A replacement moves the brackets after it and may bring in new ones with the value, so
        // the list is built afresh before the next tag.
        FindOpenBrackets(folded, opens);
    }
}

// One pass: each chosen word goes to the output and is never scanned again.
void MergeChoices(const OpenPupilValues& pupil, QString& text)
{
    const int code = pupil.currentStudentGender;
    QString out;
    qsizetype copied = 0;
    qsizetype scan = 0;
    for (;;) {
        qsizetype open = text.indexOf(u'[', scan);
        if (open < 0) break;
        const qsizetype close = text.indexOf(u']', open + 1);
        if (close < 0) break;
        const qsizetype inner = text.indexOf(u'[', open + 1);
        // A second "[" before the "]" makes the first one plain text: in "[see [he/she]" the
        // choice starts at the second bracket and "[see " is kept.
        if (inner >= 0 && inner < close) open = inner;
        scan = close + 1;
        const QString body = text.mid(open + 1, close - open - 1);
        // Brackets without a "/" are no choice and stay in the text, brackets included.
        if (!body.contains(u'/')) continue;
        const QStringList alternatives = body.split(u'/');
        // The gender code is the index of the alternative: with "[he/she]", 0 gives "he" and 1
        // gives "she". A code out of range, or an empty alternative, leaves `chosen` empty and
        // GetNeutralPronoun supplies the word.
        QString chosen = code >= 0 && code < alternatives.size() ? alternatives[code] : QString();
        if (chosen.isEmpty()) chosen = GetNeutralPronoun(body, code);
        if (out.isEmpty()) out.reserve(text.size());
        out.append(QStringView(text).mid(copied, open - copied)).append(chosen);
        copied = close + 1;
    }
    // `copied` moves only when a choice has been replaced, and then it is past a "]", so 0 means
    // the text needs no change.
    if (copied == 0) return;
    out.append(QStringView(text).mid(copied));
    text = std::move(out);
}

QString YearGroupName(qint32 id)
{
    for (const YearGroup& group : yearGroups)
        if (group.id == id) return group.name;
    return QString();
}

const UserRecord* FindUser(qint32 id)
{
    for (const UserRecord& user : schoolRecords.userList)
        if (user.id == id) return &user;
    return nullptr;
}

// "7B (Room 4)" reads "7B" in texts: the parenthesised part drops out. The
// hidden-form mark "!" is not part of the name.
QString FormNameForTexts(QString name)
{
    if (name.startsWith(u'!')) name.remove(0, 1);
    const qsizetype open = name.indexOf(u'(');
    if (open < 0) return name.trimmed();
    const qsizetype close = name.indexOf(u')', open + 1);
    QString after;
    // What follows the ")" is kept, up to a further ")" if there is one, and joined on directly:
    // "7(x)B" gives "7B". Without a ")" everything from the "(" on is dropped.
    if (close >= 0) {
        after = name.mid(close + 1);
        const qsizetype second = after.indexOf(u')');
        if (second >= 0) after.truncate(second);
    }
    return name.left(open).trimmed() + after.trimmed();
}

// Form names and access entries both go through this before they are compared, so "7 B" and "7b"
// are the same form.
QString Squeezed(const QString& text) { return FoldCase(text).remove(u' '); }

bool AccessHoldsForm(const QString& access, const QString& formKey)
{
    // Only the part before the first "|" is looked at. It is split at commas, and an entry must be
    // "*" and the whole form name: "*7B, *8 C" holds the key "8c" but not "8".
    const QStringList entries = Squeezed(access.section(u'|', 0, 0)).split(u',');
    return entries.contains(u'*' + formKey);
}

// Teachers of the form in list order: its form tutors first, then those whose
// access names the form; each listed once.
QStringList FormTeacherNames(const FormRecord* form)
{
    QStringList names;
    if (!form) return names;
    QList<qint32> listed;
    for (const UserRecord& user : schoolRecords.userList)
        if (user.form_id == form->id) {
            names.append(user.fullname);
            listed.append(user.id);
        }
    const QString formKey = Squeezed(form->name);
    // `listed` holds ids, not names, so a tutor whose access also names the form appears once,
    // while two teachers with the same name both appear.
    for (const UserRecord& user : schoolRecords.userList)
        if (!listed.contains(user.id) && AccessHoldsForm(user.access, formKey)) {
            names.append(user.fullname);
            listed.append(user.id);
        }
    return names;
}

// "A", "A and B", "A, B and C"; the "and" is placed by position, so a comma
// inside a teacher's name stays where it is.
QString JoinTeacherNames(const QStringList& names)
{
    // value(0) gives an empty string for an empty list, where first() would not be allowed.
    if (names.size() < 2) return names.value(0);
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}

// Rounds by way of the printed text, so that sums made from the result start from the figures the
// reader sees.
double PercentAsWritten(double value) { return FormatMergeNumber(value).toFloat(); }

}  // namespace

QString FormatMergeNumber(double value)
{
    char buffer[64];
    // to_chars ignores the locale, so the decimal separator is always a point.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // Whole numbers lose their decimal: 94.0 reads "94". A small negative such as -0.04 prints as
    // "-0.0", is cut to "-0" here and becomes "0" in the next step.
    if (text.endsWith(QLatin1String(".0"))) text.chop(2);
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text;
}

QString MergeReportFields(const QString& text, bool choices) { return MergeReportFields(openPupil, text, choices); }

QString MergeReportFields(const OpenPupilValues& pupil, const QString& text, bool choices)
{
    if (!text.contains(u'[')) return text;
    QString merged = text;
    MergeTerminology(merged);
    // Fields are merged before choices so that a tag can stand inside a choice: "[[forename]/She]"
    // first becomes "[Sam/She]". With the order turned round, the choice would not be recognised,
    // because its first "]" closes the inner tag.
    MergeFieldTags(pupil, merged);
    if (choices) MergeChoices(pupil, merged);
    return merged;
}

// Length of the unprinted figure at the very start of `text`, or 0 when there is none. In "
// ([late%]%)" the tag starts at 2, `end` moves past its "]" to 9 and past the "%" to 10, and the
// ")" makes it 11, so the space and both brackets go as well.
qsizetype UnprintedFigureLength(const OpenPupilValues& pupil, QStringView text)
{
    qsizetype at = 0;
    if (text.startsWith(u" (")) at = 2;
    else if (text.startsWith(u'(')) at = 1;
    if (at >= text.size() || text[at] != u'[') return 0;
    const qsizetype close = text.indexOf(u']', at);
    if (close < 0) return 0;
    const QStringView tag = text.sliced(at, close + 1 - at);
    // Only percentage tags may be dropped; an empty teacher or deputy name has to leave the words
    // around it alone.
    if (!tag.endsWith(u"%]")) return 0;
    const FieldTag* field = FieldOfTag(tag);
    if (field == nullptr || !FieldValue(pupil, field->field).isEmpty()) return 0;
    qsizetype end = close + 1;
    if (end < text.size() && text[end] == u'%') ++end;
    if (at == 0) return end;
    // With other words before the ")" the brackets must stay, so the answer is 0. The scan in
    // DropUnprintedFigures then reaches the "[" itself and removes just the tag and its "%":
    // "([late%]% of days)" becomes "( of days)".
    return end < text.size() && text[end] == u')' ? end + 1 : 0;
}

bool IsMergeFieldTag(const QString& tag)
{
    const QString folded = FoldCase(tag);
    for (const QString& known : FieldTagTexts())
        if (folded == known) return true;
    // Terminology tokens are not in the field table, so one is recognised by the merge changing
    // it.
    QString token = tag;
    MergeTerminology(token);
    return token != tag;
}

namespace {

// Stores the four counts, derives the two others and works out the percentages. With total 300,
// attended 298 and unauthorised 1, authorised is 1 and absences 2; authorised and unauthorised
// each round to 0.3, and attended is the rest, 99.4.
void SetPupilAttendance(OpenPupilValues& p, qint64 attended, qint64 late, qint64 unauthorised, qint64 total)
{
    p.currentStudentAttended = attended;
    p.currentStudentLate = late;
    p.currentStudentUnauthorised = unauthorised;
    p.currentStudentTotal = total;
    // Figures stored before they were checked may not add up: none goes below nothing.
    p.currentStudentAuthorised = std::max<qint64>(0, total - attended - unauthorised);
    p.currentStudentAbsences = std::max<qint64>(0, total - attended);
    // Late marks are checked against the total on their own, as they are not part of the sum of
    // attended and unauthorised. A total of 0 counts as unknown, which also keeps the division
    // below from being reached.
    p.currentStudentPercentsUnknown = total <= 0 || attended < 0 || late < 0 || unauthorised < 0 ||
                                      attended + unauthorised > total || late > total;
    const double factor = p.currentStudentPercentsUnknown ? 0.0 : 100.0 / double(total);
    p.currentStudentAuthorisedPercent = PercentAsWritten(factor * double(p.currentStudentAuthorised));
    p.currentStudentUnauthorisedPercent = PercentAsWritten(factor * double(unauthorised));
    p.currentStudentLatePercent = PercentAsWritten(factor * double(late));
    p.currentStudentAbsencesPercent = PercentAsWritten(factor * double(p.currentStudentAbsences));
    // Taken as what is left of 100 after the two rounded absence figures, so that the three
    // printed percentages add up to 100; 298 of 300 rounded by itself would give 99.3. Both
    // figures must therefore be set before this.
    p.currentStudentAttendedPercent = p.currentStudentPercentsUnknown
                                          ? 0.0
                                          : PercentAsWritten(100.0 - p.currentStudentAuthorisedPercent -
                                                             p.currentStudentUnauthorisedPercent);
}

void SetPupilNames(OpenPupilValues& p, const StudentRecord& pupil) {
    p.currentStudentForename = pupil.forename;
    p.currentStudentSurname = pupil.surname;
    p.currentStudentKnownAs = KnownAsOrForename(pupil);
    p.currentStudentGender = pupil.gender;
}

}  // namespace

void SetOpenPupilAttendance(qint64 attended, qint64 late, qint64 unauthorised, qint64 total)
{
    SetPupilAttendance(openPupil, attended, late, unauthorised, total);
}

void SetOpenPupilNames(const StudentRecord& pupil) { SetPupilNames(openPupil, pupil); }

void SetOpenPupilValues(const StudentRecord& pupil, qint64 now) { SetPupilValues(openPupil, pupil, now); }

// Fills `p` for one pupil in the current report. The school records, year groups and school
// details have to be loaded first, since the form, year, report name and teachers are looked up in
// them.
void SetPupilValues(OpenPupilValues& p, const StudentRecord& pupil, qint64 now)
{
    SetPupilNames(p, pupil);
    p.currentStudentUpn = pupil.upn;
    p.currentStudentDob = pupil.dob == -1 ? 0 : pupil.dob;

    const qint32 reportId = schoolRecords.currentReportId;
    qint32 formId = pupil.form_id;
    if (formId == 0) {
        // A pupil without a form of their own takes the one kept with their document in the
        // current report; report 12 and pupil 345 give the key "12_345".
        const QString key = QString::number(reportId) + u'_' + QString::number(pupil.id);
        formId = reportContent.documentMap.value(key).form_id;
    }
    const FormRecord* form = FindFormById(formId);

    QString yearName;
    // The pupil's own year wins over the form's. It is numbered three above the year group ids, so
    // year_id 10 looks up group 7, while the form's year is used as an id directly.
    if (pupil.year_id > 0) yearName = YearGroupName(pupil.year_id - 3);
    else if (form) yearName = YearGroupName(form->year);
    p.currentStudentYearName = yearName.isEmpty() ? kNone : yearName;
    p.currentReportName = GetReportNameById(reportId);

    // When the user list has no such head or deputy, the name already in `p` stays.
    if (const UserRecord* head = FindUser(schoolDetails.headteacher)) p.headTeacherName = head->fullname;
    if (const UserRecord* deputy = FindUser(schoolDetails.deputyhead)) p.deputyHeadName = deputy->fullname;

    const QStringList teachers = FormTeacherNames(form);
    p.currentFormTeachers = JoinTeacherNames(teachers);
    // Lets a text write "teacher[teachers]" and read "teacher" for one name and "teachers" for two
    // or more.
    p.teachersSuffix = teachers.size() >= 2 ? QStringLiteral("s") : QString();
    p.currentStudentFormName = form ? FormNameForTexts(form->name) : kNone;

    SetPupilAttendance(p, pupil.attended, pupil.late, pupil.unauthorised, pupil.total);
    p.pageDate = qint32(now);
    p.attendanceUnit = schoolDetails.sessions != 0 ? QStringLiteral("sessions") : QStringLiteral("days");
}

}  // namespace qm
