/*
 * Reads users, forms, profiles, pupils, subjects and report sets from server replies into the
 * lists of schoolRecords, looks up names in them and builds the rows of the student list. Each
 * Fill function accepts an object reply and has the matching Read function turn the array's
 * objects into records. FillStudentRows later joins the pupils with their documents of one report,
 * and BuildStudentRow settles which form and profile apply. The lists are shared globals: forms
 * and profiles have to be filled before rows are built, or their names come out as "- - -", and
 * refilling a list invalidates pointers into it.
 */
#include "model/school_records.h"

#include <QCollator>
#include <QLocale>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <limits>
#include <vector>

#include "core/field_table.h"
#include "core/json.h"
#include "core/outside_text.h"
#include "core/preference_file.h"
#include "core/reply_helpers.h"
#include "core/server_text.h"
#include "core/sinks.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/school_details.h"

namespace qm {

namespace {

// Visits the members of an object in document order with lower-cased keys
// and their values as text.
template <typename Visit>
void SchoolForEachMember(const JsonValue& element, Visit visit) {
    // Lower-casing here lets the visitors compare with lower-case literals. A key that occurs
    // twice is visited twice, the later value last.
    for (const auto& member : element.Members())
        visit(member.first.toLower(), JsonValueText(member.second));
}

// The array member `name` of a reply object (matched after lower-casing), or
// nullptr when there is none.
const JsonValue* SchoolArrayMember(const JsonValue& reply, QLatin1String name) {
    // `name` has to be in lower case. The first member of that name decides: if it is no array the
    // result is nullptr, even if another of the same name follows. The pointer leads into `reply`
    // and lives no longer than it.
    for (const auto& member : reply.Members()) {
        if (member.first.toLower() == name)
            return member.second.type == JsonValue::Array ? &member.second : nullptr;
    }
    return nullptr;
}

// Empties the list before looking for the array, so an object reply without it leaves an empty
// list and not the old records. Array elements that are not objects are passed over.
template <typename Record, typename Read>
void FillFromArray(QList<Record>& list, const JsonValue& reply, QLatin1String name, Read read) {
    list.clear();
    const JsonValue* items = SchoolArrayMember(reply, name);
    if (!items) return;
    for (const JsonValue& element : items->Items()) {
        if (element.type == JsonValue::Object) list.append(read(element));
    }
}

// Stable, so records whose texts differ in case alone keep the order they came in.
template <typename Record>
void SortByText(QList<Record>& list, QString Record::*key) {
    std::stable_sort(list.begin(), list.end(), [key](const Record& a, const Record& b) {
        return LessWithoutCase(a.*key, b.*key);
    });
}

// "access" has no row because it fills two fields; ReadUserRecord hands it to ApplyUserAccess.
const RecordField<UserRecord> kUserFields[] = {
    IntegerField<&UserRecord::id>("id"),
    TextField<&UserRecord::login>("login"),
    ServerTextField<&UserRecord::fullname>("fullname"),
    IntegerField<&UserRecord::form_id>("form_id"),
    ServerTextField<&UserRecord::email>("email"),
    IntegerField<&UserRecord::customer_id>("customer_id"),
    TextField<&UserRecord::subjects>("subjects"),
    IntegerField<&UserRecord::students>("students"),
    IntegerField<&UserRecord::censor>("censor"),
    IntegerField<&UserRecord::image_id>("image_id"),
    IntegerField<&UserRecord::weblogincount>("weblogincount"),
    IntegerField<&UserRecord::tokens>("tokens"),
    TextField<&UserRecord::weblastlogin>("weblastlogin"),
    ServerTextField<&UserRecord::favourites>("favourites"),
    ServerTextField<&UserRecord::spelling>("spelling"),
    ServerTextField<&UserRecord::banks>("banks"),
    ServerTextField<&UserRecord::groups>("groups"),
    TextField<&UserRecord::sysuser>("sysuser"),
    TextField<&UserRecord::sysos>("sysos"),
    TextField<&UserRecord::sysname>("sysname"),
    TextField<&UserRecord::sysdesk>("sysdesk"),
    IntegerField<&UserRecord::avatar_id>("avatar_id"),
    TextField<&UserRecord::updated_on>("updated_on"),
    TextField<&UserRecord::created_on>("created_on"),
    TextField<&UserRecord::version>("version"),
};

// Which of the three profile ids counts depends on the season; FormProfileForSeason picks it.
const RecordField<FormRecord> kFormFields[] = {
    IntegerField<&FormRecord::id>("id"),
    TextField<&FormRecord::name>("name"),
    IntegerField<&FormRecord::profile_id>("profile_id"),
    IntegerField<&FormRecord::profile1_id>("profile1_id"),
    IntegerField<&FormRecord::profile2_id>("profile2_id"),
    IntegerField<&FormRecord::next_id>("next_id"),
    IntegerField<&FormRecord::year>("year"),
    IntegerField<&FormRecord::image_id>("image_id"),
    TextField<&FormRecord::matched>("matched"),
    IntegerField<&FormRecord::deleted_id>("deleted_id"),
};

// "name" and "sectionlist" are missing here because their HTML entities have to be decoded;
// ReadProfileRecord takes them itself.
const RecordField<ProfileRecord> kProfileFields[] = {
    IntegerField<&ProfileRecord::id>("id"),
    IntegerField<&ProfileRecord::orientation>("orientation"),
    TextField<&ProfileRecord::updated_on>("updated_on"),
    IntegerField<&ProfileRecord::advanced>("advanced"),
    IntegerField<&ProfileRecord::deleted_id>("deleted_id"),
    TextField<&ProfileRecord::created_on>("created_on"),
};

// "gender" and "dob" need a range check and a date parser, so ReadStudentRecord reads them apart
// from these rows.
const RecordField<StudentRecord> kStudentFields[] = {
    IntegerField<&StudentRecord::id>("id"),
    TextField<&StudentRecord::upn>("upn"),
    ServerTextField<&StudentRecord::knownas>("knownas"),
    ServerTextField<&StudentRecord::forename>("forename"),
    ServerTextField<&StudentRecord::surname>("surname"),
    IntegerField<&StudentRecord::form_id>("form_id"),
    IntegerField<&StudentRecord::profile_id>("profile_id"),
    IntegerField<&StudentRecord::year_id>("year_id"),
    IntegerField<&StudentRecord::image_id>("image_id"),
    ServerTextField<&StudentRecord::email>("email"),
    IntegerField<&StudentRecord::copies>("copies"),
    TextField<&StudentRecord::updated_on>("updated_on"),
    IntegerField<&StudentRecord::edited_id>("edited_id"),
    IntegerField<&StudentRecord::deleted_id>("deleted_id"),
};

// "bank" can carry a language and a country as well and goes through ApplySubjectBank.
const RecordField<SubjectRecord> kSubjectFields[] = {
    IntegerField<&SubjectRecord::id>("id"),
    TextField<&SubjectRecord::name>("name"),
    TextField<&SubjectRecord::updated_on>("updated_on"),
    IntegerField<&SubjectRecord::deleted_id>("deleted_id"),
};

// `layout_id` is more than a number to keep: MakeReportSetCurrentWhenNone takes it as the current
// season.
const RecordField<ReportRecord> kReportFields[] = {
    IntegerField<&ReportRecord::id>("id"),
    TextField<&ReportRecord::name>("name"),
    TextField<&ReportRecord::updated_on>("updated_on"),
    TextField<&ReportRecord::documents>("documents"),
    IntegerField<&ReportRecord::deleted_id>("deleted_id"),
    IntegerField<&ReportRecord::layout_id>("layout_id"),
};

// A server that does not know the layout's form sends 98 or more; the form
// then follows from how the section list begins.
qint32 DerivedAdvanced(const QString& sectionlist) {
    // Case is ignored. A list that starts with "0f", "1f", "f,", "0*f" or "1*f" gives 0; any other
    // start, and an empty list, gives 1.
    const QString two = sectionlist.left(2).toLower();
    const QString three = sectionlist.left(3).toLower();
    if (two == QLatin1String("0f") || two == QLatin1String("1f") || two == QLatin1String("f,") ||
        three == QLatin1String("0*f") || three == QLatin1String("1*f"))
        return 0;
    return 1;
}

// Clears `ok` when a digit is missing and leaves it alone otherwise, so the caller can make a row
// of calls and test once at the end.
int TwoDigits(const QString& text, int at, bool& ok) {
    int value = 0;
    for (int i = at; i < at + 2; ++i) {
        if (i >= text.size() || !text[i].isDigit()) {
            ok = false;
            return 0;
        }
        value = value * 10 + text[i].digitValue();
    }
    return value;
}

// A leading "!" marks a name as hidden. One is taken off for display: "!Old" becomes "Old".
QString StripHidden(const QString& name) {
    return name.startsWith(QLatin1Char('!')) ? name.mid(1) : name;
}

}  // namespace

// Limits the value to the 32-bit range where IntegerOf in the school details wraps it:
// "3000000000" gives 2147483647 and not a negative number.
qint32 RecordInteger(const QString& text) {
    const qint64 value = LeadingInteger(text);
    return qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

// Gives seconds since 1970 in UTC, or 0 for a text that cannot be read. 0 is also the first second
// of 1970, so a caller cannot tell the two apart.
qint32 ParseServerDate(const QString& value) {
    // "yyyy-mm-dd hh:ii:ss": 19 characters, later ones (fractions) ignored.
    const QString text = value.left(19);
    if (text.size() < 19) return 0;
    bool ok = true;
    // The year is read as two pairs: "20" and "25" give 20 * 100 + 25 = 2025.
    const int year = TwoDigits(text, 0, ok) * 100 + TwoDigits(text, 2, ok);
    const int month = TwoDigits(text, 5, ok);
    const int day = TwoDigits(text, 8, ok);
    const int hour = TwoDigits(text, 11, ok);
    const int minute = TwoDigits(text, 14, ok);
    const int second = TwoDigits(text, 17, ok);
    if (!ok || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-') ||
        text[10] != QLatin1Char(' ') || text[13] != QLatin1Char(':') || text[16] != QLatin1Char(':'))
        return 0;
    // The right shape does not make a date: "0000-00-00 00:00:00" passes the checks above and is
    // turned away here.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) return 0;
    const qint64 seconds = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
    // The result has 32 bits, so the last moment it can hold is 2038-01-19 03:14:07; later ones
    // give 0 instead of wrapping to a negative date.
    if (seconds < std::numeric_limits<qint32>::min() || seconds > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(seconds);
}

// Compares lower-cased UTF-16 units, not by the rules of a language, so the order is the same on
// every computer. When one text begins the other, the shorter comes first: "Ann" before "anna".
// SortStudentList uses a collator for pupils instead.
bool LessWithoutCase(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].toLower().unicode();
        const char16_t y = b[i].toLower().unicode();
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

// Entities are replaced in table order, whatever their case. "&lt;" and "&gt;" come before
// "&amp;", so "&amp;lt;" ends as the text "&lt;" and not as "<".
QString DecodeHtmlEntities(const QString& text) {
    static const std::pair<const char*, QChar> kEntities[] = {
        {"&lt;", QLatin1Char('<')},    {"&gt;", QLatin1Char('>')},
        {"&amp;", QLatin1Char('&')},   {"&quot;", QLatin1Char('"')},
        {"&circ;", QLatin1Char('^')},  {"&tilde;", QLatin1Char('~')},
        {"&ensp;", QLatin1Char(' ')},  {"&euro;", QChar(0x20AC)},
        {"&pound;", QChar(0x00A3)},
    };
    QString result = text;
    for (const auto& [entity, character] : kEntities)
        result.replace(QLatin1String(entity), QString(character), Qt::CaseInsensitive);
    return result;
}

// The first "|" divides the value: "a|b|c" gives the access "a" and the past access "b|c". Without
// a bar the whole value is the access and the past access becomes "*".
void ApplyUserAccess(UserRecord& user, const QString& value) {
    const qsizetype bar = value.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        user.access = value;
        user.pastAccess = QStringLiteral("*");
    } else {
        user.access = value.left(bar);
        user.pastAccess = value.mid(bar + 1);
    }
}

// The inverse of ApplyUserAccess. The bar is always written, so a value that came as "a" goes out
// as "a|*".
QString JoinedUserAccess(const UserRecord& user) { return user.access + QLatin1Char('|') + user.pastAccess; }

void ApplySubjectBank(SubjectRecord& subject, const QString& value) {
    QString bank = value;
    // Cuts off whatever follows these 19 characters, so longer variants share one bank name.
    if (bank.left(19).toLower() == QLatin1String("religious education")) bank = bank.left(19);
    // A bank that begins with "languages" is a comma list: "Languages,French,France" sets bank,
    // language and country in turn. value() gives an empty text for a part that is missing, and
    // the defaults at the end fill it.
    if (bank.left(9).toLower() == QLatin1String("languages")) {
        const QStringList parts = bank.split(QLatin1Char(','));
        subject.bank = parts.value(0);
        subject.language = parts.value(1);
        subject.country = parts.value(2);
    } else {
        subject.bank = bank.trimmed();
        subject.language.clear();
        subject.country.clear();
    }
    if (subject.language.isEmpty()) subject.language = QStringLiteral("English");
    if (subject.country.isEmpty()) subject.country = QStringLiteral("United Kingdom");
}

std::span<const RecordField<UserRecord>> UserRecordFields() { return kUserFields; }
std::span<const RecordField<FormRecord>> FormRecordFields() { return kFormFields; }
std::span<const RecordField<ProfileRecord>> ProfileRecordFields() { return kProfileFields; }
std::span<const RecordField<StudentRecord>> StudentRecordFields() { return kStudentFields; }
std::span<const RecordField<SubjectRecord>> SubjectRecordFields() { return kSubjectFields; }
std::span<const RecordField<ReportRecord>> ReportRecordFields() { return kReportFields; }

UserRecord ReadUserRecord(const JsonValue& element) {
    UserRecord user;
    SchoolForEachMember(element, [&](const QString& key, const QString& value) {
        if (key == QLatin1String("access"))
            ApplyUserAccess(user, value);
        else
            ReadField(user, kUserFields, key, value);
    });
    user.fullname = WithoutControlCharacters(user.fullname);
    return user;
}

// A name is drawn, sorted, matched and written into reports: a control
// character in it is never part of the name.
FormRecord ReadFormRecord(const JsonValue& element) {
    FormRecord form = ReadJsonRecord<FormRecord>(element, kFormFields);
    form.name = WithoutControlCharacters(form.name);
    return form;
}

ProfileRecord ReadProfileRecord(const JsonValue& element) {
    ProfileRecord profile;
    SchoolForEachMember(element, [&](const QString& key, const QString& value) {
        if (key == QLatin1String("name"))
            profile.name = DecodeHtmlEntities(value);
        else if (key == QLatin1String("sectionlist"))
            profile.sectionlist = DecodeHtmlEntities(value);
        else
            ReadField(profile, kProfileFields, key, value);
    });
    // Has to wait until the members are visited, since "sectionlist" may come after "advanced" in
    // the reply.
    if (profile.advanced >= 98) profile.advanced = DerivedAdvanced(profile.sectionlist);
    return profile;
}

StudentRecord ReadStudentRecord(const JsonValue& element) {
    StudentRecord student;
    SchoolForEachMember(element, [&](const QString& key, const QString& value) {
        if (key == QLatin1String("gender")) {
            const qint32 gender = RecordInteger(value);
            // Values other than 0, 1 and 2 are stored as 1, so a reply's 7 becomes 1.
            student.gender = (gender >= 0 && gender <= 2) ? gender : 1;
        } else if (key == QLatin1String("dob")) {
            student.dob = ParseServerDate(value);
        } else {
            ReadField(student, kStudentFields, key, value);
        }
    });
    // A name is drawn, sorted and written into reports: a control character
    // in it is never part of the name.
    for (QString* name : {&student.forename, &student.knownas, &student.surname}) *name = WithoutControlCharacters(*name);
    return student;
}

SubjectRecord ReadSubjectRecord(const JsonValue& element) {
    SubjectRecord subject;
    SchoolForEachMember(element, [&](const QString& key, const QString& value) {
        if (key == QLatin1String("bank"))
            ApplySubjectBank(subject, value);
        else
            ReadField(subject, kSubjectFields, key, value);
    });
    subject.name = WithoutControlCharacters(subject.name);
    return subject;
}

ReportRecord ReadReportRecord(const JsonValue& element) {
    ReportRecord report = ReadJsonRecord<ReportRecord>(element, kReportFields);
    report.name = WithoutControlCharacters(report.name);
    return report;
}

bool FillUserList(const JsonValue& reply) {
    // A reply that is no object leaves the present list untouched and reports false. The other
    // Fill functions keep the same rule.
    if (reply.type != JsonValue::Object) return false;
    FillFromArray(schoolRecords.userList, reply, QLatin1String("users"), ReadUserRecord);
    SortByText(schoolRecords.userList, &UserRecord::fullname);
    return true;
}

bool FillFormList(const JsonValue& reply) {
    if (reply.type != JsonValue::Object) return false;
    FillFromArray(schoolRecords.formList, reply, QLatin1String("forms"), ReadFormRecord);
    SortByText(schoolRecords.formList, &FormRecord::name);
    return true;
}

bool FillProfileList(const JsonValue& reply) {
    if (reply.type != JsonValue::Object) return false;
    FillFromArray(schoolRecords.profileList, reply, QLatin1String("profiles"), ReadProfileRecord);
    SortByText(schoolRecords.profileList, &ProfileRecord::name);
    return true;
}

// The pupils stay in the order of the reply; SortStudentList puts them in order by their
// `sortKey`, which has to be set before it runs.
bool FillStudentList(const JsonValue& reply) {
    if (reply.type != JsonValue::Object) return false;
    FillFromArray(schoolRecords.studentList, reply, QLatin1String("students"), ReadStudentRecord);
    return true;
}

// Left unsorted on purpose of the order itself: MakeReportSetCurrentWhenNone takes the first
// visible set, or else the last one, as the reply lists them.
bool FillReportList(const JsonValue& reply) {
    if (reply.type != JsonValue::Object) return false;
    FillFromArray(schoolRecords.reportList, reply, QLatin1String("reports"), ReadReportRecord);
    return true;
}

bool FillSubjectList(const JsonValue& reply, const std::function<void()>& loadBuiltInSubjects) {
    if (reply.type != JsonValue::Object) return false;
    QList<SubjectRecord>& subjects = schoolRecords.subjectList;
    // The list is not cleared when a loader is given, so the loader has to replace its contents
    // itself. It runs first because the school's own subjects are appended to what it leaves; the
    // sort then merges both, built-in ones first among equal names.
    if (loadBuiltInSubjects) loadBuiltInSubjects();
    else subjects.clear();
    if (const JsonValue* items = SchoolArrayMember(reply, QLatin1String("subjects"))) {
        for (const JsonValue& element : items->Items()) {
            if (element.type == JsonValue::Object) subjects.append(ReadSubjectRecord(element));
        }
    }
    SortByText(subjects, &SubjectRecord::name);
    return true;
}

namespace {
QCollator PupilNameCollator() {
    // People's names sort as the reader's language sorts them (Łukasz among
    // the Ls, not after Z); "C" is no language, so the school's is used.
    QLocale locale;
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}
}  // namespace

void SortStudentList() {
    // One collation key per pupil, then plain key compares and index moves:
    // n log n compares of prepared keys, then n record moves.
    QList<StudentRecord>& pupils = schoolRecords.studentList;
    const QCollator collator = PupilNameCollator();
    std::vector<std::pair<QCollatorSortKey, qsizetype>> order;
    order.reserve(size_t(pupils.size()));
    // Each pupil's position travels with its key, so the sort moves small pairs and leaves the
    // records where they are.
    for (qsizetype i = 0; i < pupils.size(); ++i) order.emplace_back(collator.sortKey(pupils.at(i).sortKey), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QList<StudentRecord> sorted;
    sorted.reserve(pupils.size());
    // Each position occurs once in `order`, so no record is moved from twice. The old list now
    // holds emptied records and is replaced straight away.
    for (const auto& entry : order) sorted.append(std::move(pupils[entry.second]));
    pupils = std::move(sorted);
}

// The pointer leads into formList and is valid until that list changes. nullptr means that no form
// has this id.
const FormRecord* FindFormById(qint32 id) {
    for (const FormRecord& form : schoolRecords.formList) {
        if (form.id == id) return &form;
    }
    return nullptr;
}

// An unknown id, such as 0 for a pupil without a form, gives "- - -" unless a record has that id.
QString GetFormNameById(qint32 id) {
    const FormRecord* form = FindFormById(id);
    return form ? StripHidden(form->name) : QStringLiteral("- - -");
}

QString GetProfileNameById(qint32 id) {
    for (const ProfileRecord& profile : schoolRecords.profileList) {
        if (profile.id == id) return StripHidden(profile.name);
    }
    return QStringLiteral("- - -");
}

QString GetMarkedSubjectName(qint32 id) {
    for (const SubjectRecord& subject : schoolRecords.subjectList) {
        // Ids from 0 up get the "* " mark and negative ones do not: "Art" with id 12 is shown as
        // "* Art", with id -12 as "Art".
        if (subject.id == id)
            return subject.id >= 0 ? QStringLiteral("* ") + subject.name : subject.name;
    }
    return QStringLiteral("- - -");
}

// Season 1 has profile1_id and season 2 profile2_id; 0 and any other code use profile_id.
qint32 FormProfileForSeason(const FormRecord& form, qint32 season) {
    if (season == 1) return form.profile1_id;
    if (season == 2) return form.profile2_id;
    return form.profile_id;
}

qint32 MakeReportSetCurrentWhenNone() {
    SchoolRecords& records = schoolRecords;
    // A choice already made is kept, and with no report sets the id stays 0.
    if (records.currentReportId != 0 || records.reportList.isEmpty()) return records.currentReportId;
    const auto& reports = std::as_const(records.reportList);
    const auto visible = std::find_if(reports.begin(), reports.end(),
                                      [](const ReportRecord& report) { return !report.name.startsWith(u'!'); });
    // If every set is hidden the last one is taken. back() is valid because an empty list has
    // returned above.
    const ReportRecord& chosen = visible != reports.end() ? *visible : reports.back();
    records.currentReportId = chosen.id;
    records.currentSeason = chosen.layout_id;
    // Fills in the school's own report id only while it is 0, so one the server gave is not
    // replaced.
    if (schoolDetails.report == 0) schoolDetails.report = chosen.id;
    return chosen.id;
}

// Joins a pupil with the document of the chosen report, or with nullptr if there is none. It can
// write to `document`: with context.schoolCurrentReport set, the pupil's present profile, year and
// form are copied into it, while without it the document keeps its own.
StudentRecord BuildStudentRow(const StudentRecord& pupil, DocumentRecord* document,
                              const StudentRowContext& context) {
    StudentRecord row = pupil;
    // Gives 0 for an unknown form, which leaves the profile open for the next fallback.
    auto seasonProfileOf = [&](qint32 formId) {
        const FormRecord* form = FindFormById(formId);
        return form ? FormProfileForSeason(*form, context.currentSeason) : 0;
    };
    if (document) {
        // Shifted by one so that 0 is free to mean no document: a state_id of 0 becomes 1.
        row.documentState = document->state_id + 1;
        row.effectiveFormId = (document->form_id == 0 || context.schoolCurrentReport)
                                  ? pupil.form_id
                                  : document->form_id;
        if (context.schoolCurrentReport) {
            row.effectiveProfileId = pupil.profile_id;
            document->profile_id = pupil.profile_id;
            document->year = pupil.year_id;
            document->form_id = row.effectiveFormId;
        } else {
            row.effectiveProfileId = document->profile_id;
        }
        row.attended = document->attended;
        row.late = document->late;
        row.unauthorised = document->unauthorised;
        row.total = document->total;
        row.app1 = document->app1;
        row.app2 = document->app2;
        row.app3 = document->app3;
        row.app4 = document->app4;
        // First fallback, through the form that applies. In season 2, a document with form 7 and
        // no profile gets profile2_id of form 7. The result goes into the row alone, not into the
        // document.
        if (row.effectiveProfileId == 0 && row.effectiveFormId > 0)
            row.effectiveProfileId = seasonProfileOf(row.effectiveFormId);
    } else {
        row.documentState = 0;
        row.effectiveProfileId = pupil.profile_id;
        row.effectiveFormId = pupil.form_id;
        row.attended = row.late = row.unauthorised = row.total = 0;
        row.app1.clear();
        row.app2.clear();
        row.app3.clear();
        row.app4.clear();
    }
    // Last fallback, through the pupil's own form. It also serves pupils without a document, and
    // documents whose form is unknown or has no profile for the season.
    if (row.effectiveProfileId == 0 && pupil.form_id > 0)
        row.effectiveProfileId = seasonProfileOf(pupil.form_id);
    row.formName = GetFormNameById(row.effectiveFormId);
    row.profileName = GetProfileNameById(row.effectiveProfileId);
    row.displayName = context.formatDisplayName
                          ? context.formatDisplayName(KnownAsOrForename(pupil), pupil.surname)
                          : KnownAsOrForename(pupil) + QLatin1Char(' ') + pupil.surname;
    // The row began as a copy of the pupil, so cells, selection and saved numbers are reset here
    // to keep earlier values out of it.
    row.statusCells.clear();
    row.assessmentCells.clear();
    row.selected = 0;
    row.savedAttended = row.savedLate = row.savedUnauthorised = row.savedTotal = 0;
    return row;
}

// Builds the rows again from the start, in the order of studentList. Without a `shown` function
// each pupil that is not deleted is listed.
qint64 FillStudentRows(const std::function<bool(const StudentRecord&)>& shown,
                       const StudentRowContext& context) {
    SchoolRecords& records = schoolRecords;
    records.studentRows.resize(kStudentRowSlots);
    records.studentRowCount = 0;
    bool cut = false;
    for (StudentRecord& pupil : records.studentList) {
        if (pupil.deleted_id != 0 || (shown && !shown(pupil))) continue;
        // Tested after the filter, so `cut` means that at least one more pupil would have been
        // listed; a view of exactly kStudentRowLimit pupils gives no warning. The test also bounds
        // the index used below.
        if (records.studentRowCount == kStudentRowLimit) {
            cut = true;
            break;
        }
        // The document is passed as a pointer into the map, so what BuildStudentRow writes to it
        // changes the stored document.
        auto found = reportContent.documentMap.find(DocumentKey(context.currentReportId, pupil.id));
        DocumentRecord* document = found != reportContent.documentMap.end() ? &found.value() : nullptr;
        StudentRecord row = BuildStudentRow(pupil, document, context);
        // Hands the document's attendance back to the pupil in studentList, or zeros if there is
        // no document. Pupils that are filtered out or come after the limit keep the numbers they
        // had.
        pupil.attended = row.attended;
        pupil.late = row.late;
        pupil.unauthorised = row.unauthorised;
        pupil.total = row.total;
        records.studentRows[size_t(records.studentRowCount++)] = std::move(row);
    }
    // The flag is set before the notice is shown, so later fills stay quiet for as long as it
    // stands.
    if (cut && !dataWarnings.studentRowsCut) {
        dataWarnings.studentRowsCut = true;
        ShowDataWarning(QStringLiteral(
            "Only the first 3000 [students] are listed.\r\rThis view holds more [students] than the "
            "list can show; choose a single [form] to see the others."));
    }
    return records.studentRowCount;
}

ListedRows ListedStudentRows() {
    // studentRows has kStudentRowSlots entries whatever the count, and those past the count are
    // not part of the present list. The lower bound of 0 keeps a negative count from turning into
    // a huge size_t.
    return schoolRecords.studentRows.First(size_t(std::max<qint64>(schoolRecords.studentRowCount, 0)));
}

void ShowDataWarning(const QString& text) {
    // Headline and text travel as one string with kHeadlineSeparator between them.
    ShowNotice(QStringLiteral("Warning") + QChar(kHeadlineSeparator) + text, kMessageWarning);
}

}  // namespace qm
