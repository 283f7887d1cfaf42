#pragma once

// The school account's records as the server lists them: teachers, forms,
// layout profiles, pupils, subjects and report sets, with the rules that turn
// one JSON reply element into one record. The lists themselves are globals in
// app/app_state.h (schoolRecords).

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <span>

#include "core/slot_table.h"

namespace qm {

struct JsonValue;
struct DocumentRecord;
template <typename Record>
struct RecordField;

inline constexpr int kStudentRowSlots = 3001;  // the table is one slot larger than its limit
inline constexpr int kStudentRowLimit = 3000;

// One cell of a pupil's row in the status and assessment grids, kept as a
// record so that a text holding "|" or "," cannot be read as another cell.
struct StatusCell {
    qint32 subjectId = 0;
    qint32 state = 0;  // paragraph state + 1
    qint32 words = 0;
};
struct AssessmentCell {
    qint32 subjectId = 0;
    qint32 assessment = 0;
    QString text;  // the assessment text as stored
};

struct UserRecord {
    qint32 id = 0;
    QString login;
    QString fullname;
    qint32 form_id = 0;
    QString email;
    qint32 customer_id = 0;
    QString access;      // forms in the school's current report set, "*" = all
    QString pastAccess;  // forms in past report sets
    QString subjects;
    qint32 students = 0;  // bits: 1 add, 2 edit, 4 delete
    qint32 censor = 0;
    qint32 image_id = 0;
    qint32 weblogincount = 0;
    qint32 tokens = 0;
    QString weblastlogin;
    QString favourites;
    QString spelling;
    QString banks;
    QString groups;
    QString sysuser;
    QString sysos;
    QString sysname;
    QString sysdesk;
    qint32 avatar_id = 0;
    QString updated_on;
    QString created_on;
    QString version;
};

struct FormRecord {
    qint32 id = 0;
    QString name;  // "!" in front: inactive
    qint32 profile_id = 0;   // season 0, "Summer"
    qint32 profile1_id = 0;  // season 1, "Spring"
    qint32 profile2_id = 0;  // season 2, "Winter"
    qint32 next_id = 0;
    qint32 year = 0;  // year group id
    qint32 image_id = 0;
    QString matched;
    qint32 deleted_id = 0;
};

struct ProfileRecord {
    qint32 id = 0;
    QString name;
    qint32 orientation = 0;  // 0 portrait, other landscape
    QString sectionlist;
    QString updated_on;
    qint32 advanced = 1;
    qint32 deleted_id = 0;
    QString created_on;
};

struct StudentRecord {
    // From the server.
    qint32 id = 0;
    QString upn;
    QString knownas;
    QString forename;
    QString surname;
    qint32 dob = 0;     // seconds since 1970
    qint32 gender = 0;  // 0 he, 1 she, 2 they
    qint32 form_id = 0;
    qint32 profile_id = 0;
    qint32 year_id = 0;  // 0 none, else year group id + 3
    qint32 image_id = 0;
    QString email;
    qint32 copies = 0;
    QString updated_on;
    qint32 edited_id = 0;
    qint32 deleted_id = 0;
    // Derived locally.
    QString sortKey;
    qint32 documentId = 0;
    qint32 attended = 0;
    qint32 late = 0;
    qint32 unauthorised = 0;
    qint32 total = 0;
    // Meaningful in studentRows only.
    qint32 selected = 0;
    qint32 documentState = 0;  // 0 no document, else state_id + 1
    qint32 effectiveProfileId = 0;
    qint32 effectiveFormId = 0;
    qint32 savedAttended = 0;
    qint32 savedLate = 0;
    qint32 savedUnauthorised = 0;
    qint32 savedTotal = 0;
    QString app1;
    QString app2;
    QString app3;
    QString app4;
    QString formName;
    QString profileName;
    QString displayName;
    QList<StatusCell> statusCells;  // in the order of the layout's sections
    QList<AssessmentCell> assessmentCells;
};

// The name a pupil goes by: the known-as name, or the forename when the
// school left that empty.
inline QString KnownAsOrForename(const StudentRecord& pupil) {
    return pupil.knownas.isEmpty() ? pupil.forename : pupil.knownas;
}

struct SubjectRecord {
    qint32 id = 0;  // built-in subjects: minus the catalogue code
    qint32 exportNumber = 0;
    QString name;
    QString bank;
    QString language = QStringLiteral("English");
    QString country = QStringLiteral("United Kingdom");
    QString updated_on;
    qint32 deleted_id = 0;
    QString catalogueName;
    QString catalogueBank;
};

struct ReportRecord {
    qint32 id = 0;
    QString name;
    QString updated_on;
    QString documents;  // change stamp of the set's documents
    qint32 deleted_id = 0;
    qint32 layout_id = 0;  // season: 0 Summer, 1 Spring, 2 Winter
};

// ---- value rules shared by every reply reader ----

// The integer a value's text begins with, 0 when it does not begin with a
// number; out-of-range values are clamped to 32 bits.
qint32 RecordInteger(const QString& text);
// Seconds since 1970 of a "%yyyy-%mm-%dd %hh:%ii:%ss" server date (read from
// its first 19 characters, as UTC); 0 when the text is not such a date.
qint32 ParseServerDate(const QString& text);
// Order of the record lists: code units compared after lower-casing each, a
// prefix first. Cost: linear in the shorter text.
bool LessWithoutCase(const QString& a, const QString& b);
// "&lt;" "&gt;" "&amp;" "&quot;" "&circ;" "&tilde;" "&ensp;" "&euro;" "&pound;",
// in that order, each without regard to case.
QString DecodeHtmlEntities(const QString& text);

// ---- element readers: one JSON object to one record ----
// The members each reader takes by its table; the others have rules of
// their own (a user's "access", a profile's "name" and "sectionlist", a
// pupil's "gender" and "dob", a subject's "bank").
std::span<const RecordField<UserRecord>> UserRecordFields();
std::span<const RecordField<FormRecord>> FormRecordFields();
std::span<const RecordField<ProfileRecord>> ProfileRecordFields();
std::span<const RecordField<StudentRecord>> StudentRecordFields();
std::span<const RecordField<SubjectRecord>> SubjectRecordFields();
std::span<const RecordField<ReportRecord>> ReportRecordFields();

UserRecord ReadUserRecord(const JsonValue& element);
FormRecord ReadFormRecord(const JsonValue& element);
ProfileRecord ReadProfileRecord(const JsonValue& element);
StudentRecord ReadStudentRecord(const JsonValue& element);
SubjectRecord ReadSubjectRecord(const JsonValue& element);
ReportRecord ReadReportRecord(const JsonValue& element);

// Splits "forms|past forms"; without "|" the past list is "*".
void ApplyUserAccess(UserRecord& user, const QString& value);
// The two access parts as the service keeps them, one text.
QString JoinedUserAccess(const UserRecord& user);
// The bank value's three steps (religious education cut, languages fields,
// default language and country).
void ApplySubjectBank(SubjectRecord& subject, const QString& value);

// ---- list fills: replace a global list from a parsed reply ----
// Each returns false and leaves its list as it was when `reply` is not a JSON
// object. Otherwise the list is emptied, refilled from the array member (no
// member, or not an array: the list stays empty) and sorted as the list is
// kept. Students stay in reply order: their sort key is the caller's.
bool FillUserList(const JsonValue& reply);
bool FillFormList(const JsonValue& reply);
bool FillProfileList(const JsonValue& reply);
bool FillStudentList(const JsonValue& reply);
bool FillReportList(const JsonValue& reply);
// Puts the built-in subjects back first (through `loadBuiltInSubjects`, when
// given), then adds the server's and sorts the whole list by name.
bool FillSubjectList(const JsonValue& reply, const std::function<void()>& loadBuiltInSubjects);

// Stable sort of studentList by sortKey, without regard to case.
void SortStudentList();

// ---- lookups by id (linear walks from the start) ----
QString GetFormNameById(qint32 id);     // "!" stripped, "- - -" when absent
QString GetProfileNameById(qint32 id);  // likewise
// "* " + name for a school subject, the plain name of a built-in one.
QString GetMarkedSubjectName(qint32 id);
const FormRecord* FindFormById(qint32 id);
// The form's layout profile for a season; other seasons pick profile_id.
qint32 FormProfileForSeason(const FormRecord& form, qint32 season);

// When no report set is current and reportList is not empty: the first whose
// name does not begin with "!" (else the last) becomes current with its
// season, and the school's report set too while that is 0. Returns the
// current report set's id.
qint32 MakeReportSetCurrentWhenNone();

// ---- pupil rows ----
struct StudentRowContext {
    qint32 currentReportId = 0;
    qint32 currentSeason = 0;
    bool schoolCurrentReport = false;  // the open report set is the school's current one
    // Display name of the configured order; null gives "first surname".
    std::function<QString(const QString& first, const QString& surname)> formatDisplayName;
};

// The row shown for `pupil`, with its document in the open report set
// (nullptr when it has none). In the school's current report set the
// document's profile_id, year and form_id are brought in line with the pupil.
// Touches nothing but its arguments; looks forms and profiles up in the lists.
StudentRecord BuildStudentRow(const StudentRecord& pupil, DocumentRecord* document,
                              const StudentRowContext& context);

// Rebuilds studentRows from studentList: deleted pupils and those `shown`
// rejects are skipped, each row is built by BuildStudentRow, the attendance
// figures are written back into the list record. Stops at the row limit and
// then warns the user (once per run). Returns the row count.
qint64 FillStudentRows(const std::function<bool(const StudentRecord&)>& shown,
                       const StudentRowContext& context);

// The rows in use: the first studentRowCount slots of studentRows.
using ListedRows = SlotTable<StudentRecord>::Range;
ListedRows ListedStudentRows();

// Tells the user about data the model had to leave out (a list cut at its
// limit), through the sinks.
void ShowDataWarning(const QString& text);

}  // namespace qm
