/*
 * Turns the bytes of archive entries into record objects. The list readers each keep a static map
 * from lower-cased member names to a row of the record's field table or to a special rule, and
 * hand it to ReadEntryList, which parses the JSON, finds the named array and fills a record from
 * each object in it. Single images and paragraphs have readers of their own: the first applies the
 * root's members directly, the second splits key and value lines but uses the same kind of map.
 * Pupils' birth dates depend on the shared workingValues.serverDateMask, so it has to be set
 * before pupils are read.
 */
#include "model/gdpr_archive_entries.h"

#include <QHash>

#include <algorithm>
#include <initializer_list>
#include <limits>

#include "core/date_masks.h"
#include "core/field_table.h"
#include "core/json.h"
#include "core/markers.h"
#include "core/reply_helpers.h"
#include "model/paragraph_cache.h"
#include "model/settings_state.h"

namespace qm {

namespace {

// Integers arrive as numbers or decimal texts.
qint64 EntryInteger(const JsonValue& value) {
    if (value.type == JsonValue::Number) return value.IntegerValue();
    if (value.type == JsonValue::Boolean) return value.boolean ? 1 : 0;
    // The whole text must be a number: " 12 " gives 12, while "12a" and an empty text give 0.
    return value.Text().trimmed().toLongLong();
}
// Narrowing keeps the low 32 bits, so 4294967297 becomes 1.
qint32 EntryInt(const JsonValue& value) { return qint32(EntryInteger(value)); }
QString EntryText(const JsonValue& value) { return JsonValueText(value); }
QString EntryStored(const JsonValue& value) { return DecodeStoredField(JsonValueText(value)); }

// A null `parse` means the caller does not care about the outcome. A later call overwrites an
// earlier one, which ReadEntryList uses to take back a kRead.
void Report(ArchivedParse* parse, ArchivedParse value) {
    if (parse) *parse = value;
}

// What an archive entry takes of a record: the rows of the record's own table
// that it names, each read by the archive's value rules, and members with
// rules of their own. Names match after lower-casing, as the entries were
// always read.
template <typename Record, typename Value>
class EntryFields {
public:
    using Rule = void (*)(Record&, const Value&);
    // A member whose value needs more than its row's kind says. The rule is a plain function
    // pointer, so a lambda given here cannot capture anything.
    struct Own {
        const char* name;
        Rule read;
    };
    // The constructor sets exactly one of the two. ReadEntryMember tests `rule` first and uses
    // `row` only when there is none.
    struct Entry {
        const RecordField<Record>* row = nullptr;
        Rule rule = nullptr;
    };

    // Own rules go in after the table's rows, and inserting replaces an equal key, so a name given
    // in both lists is read by its own rule.
    EntryFields(FieldRows<Record> table, std::initializer_list<const char*> taken, std::initializer_list<Own> own = {}) {
        for (const char* name : taken) {
            const auto row = std::find_if(table.begin(), table.end(),
                                          [name](const RecordField<Record>& r) { return qstricmp(r.name, name) == 0; });
            // A name the table does not know stops a debug build here. In a release build it is
            // left out of the map, and the member is then skipped like an unknown one.
            Q_ASSERT(row != table.end());
            // Only the row's address is kept, so the table's rows must outlive this object; the
            // readers' maps are static and last until the program ends.
            if (row != table.end()) byName_.insert(QString::fromLatin1(name).toLower(), Entry{&*row, nullptr});
        }
        for (const Own& rule : own) byName_.insert(QString::fromLatin1(rule.name).toLower(), Entry{nullptr, rule.read});
    }
    // Null for a name that is not taken. The pointer stays valid because the map is not changed
    // after construction.
    const Entry* Find(const QString& name) const {
        const auto it = byName_.constFind(name.toLower());
        return it == byName_.cend() ? nullptr : &*it;
    }

private:
    QHash<QString, Entry> byName_;
};

template <typename Record>
using JsonEntryFields = EntryFields<Record, JsonValue>;

// Integers keep their low 32 bits, as the records hold them; texts the
// service stores encoded are deciphered with the archive's key.
template <typename Record>
void ReadEntryMember(Record& record, const JsonEntryFields<Record>& fields, const JsonMember& member) {
    const auto* entry = fields.Find(member.first);
    if (!entry) return;
    if (entry->rule) {
        entry->rule(record, member.second);
    } else if (IsIntegerKind(entry->row->kind)) {
        // The kind passed is WrappedInteger, not the row's own, so a number that is too large
        // wraps here; the paragraph reader passes the row's kind and does its own range test.
        entry->row->setNumber(record, EntryInteger(member.second), FieldKind::WrappedInteger);
    } else {
        entry->row->setText(record, entry->row->kind == FieldKind::ServerText ? EntryStored(member.second)
                                                                              : EntryText(member.second));
    }
}

// Walks the objects of the root's array `list` (any letter case, the first
// such member) into records.
template <typename Record>
QList<Record> ReadEntryList(const QByteArray& entry, QLatin1String list, const JsonEntryFields<Record>& fields,
                            ArchivedParse* parse) {
    QList<Record> records;
    JsonDocument root;
    JsonError error;
    if (!ParseJson(entry, root, error)) {
        Report(parse, ArchivedParse::kNotJson);
        return records;
    }
    // Provisional: a root object counts as read until its list member proves to be something other
    // than an array.
    Report(parse, root.type == JsonValue::Object ? ArchivedParse::kRead : ArchivedParse::kRootUnusable);
    for (const JsonMember& member : root.Members()) {
        // Only the member's name is lower-cased, so callers must pass `list` in lower case or it
        // will not match.
        if (member.first.toLower() != list) continue;
        // {"users": 5} is reported as unusable, while {} stays kRead with no records, since a list
        // that is absent is not damage.
        if (member.second.type != JsonValue::Array) Report(parse, ArchivedParse::kRootUnusable);
        for (const JsonValue& element : member.second.Items()) {
            // Elements that are no objects leave no gap: [1, {"id": 2}] gives one record, so a
            // record's index need not be its place in the array.
            if (element.type != JsonValue::Object) continue;
            // A fresh record for each object, so members the object lacks keep the record's
            // defaults and nothing carries over from the one before.
            Record record;
            for (const JsonMember& field : element.Members()) ReadEntryMember(record, fields, field);
            records.append(record);
        }
        break;
    }
    return records;
}

}  // namespace

QList<UserRecord> ReadArchivedUsers(const QByteArray& entry, ArchivedParse* parse) {
    using R = UserRecord;
    // Built on the first call and shared by later ones. "access" has no single row to fill, so its
    // text goes to ApplyUserAccess, which works on the record itself.
    static const JsonEntryFields<R> fields(
        UserRecordFields(),
        {"id", "login", "fullname", "email", "form_id", "image_id", "subjects", "students", "censor", "favourites",
         "spelling", "groups", "banks", "avatar_id", "weblastlogin"},
        {{"access", [](R& r, const JsonValue& v) { ApplyUserAccess(r, EntryText(v)); }}});
    return ReadEntryList<R>(entry, QLatin1String("users"), fields, parse);
}

QList<SubjectRecord> ReadArchivedSubjects(const QByteArray& entry, ArchivedParse* parse) {
    using R = SubjectRecord;
    // The bank as archived: the import puts it together again with today's.
    static const JsonEntryFields<R> fields(SubjectRecordFields(), {"id", "name"},
                                           {{"bank", [](R& r, const JsonValue& v) { r.bank = EntryText(v); }}});
    return ReadEntryList<R>(entry, QLatin1String("subjects"), fields, parse);
}

QList<ImageRecord> ReadArchivedImages(const QByteArray& entry, ArchivedParse* parse) {
    // The list gives only what identifies an image; the picture with its offsets and sizes comes
    // from the image's own entry through ReadArchivedImage.
    static const JsonEntryFields<ImageRecord> fields(ImageRecordFields(), {"id", "name", "crc", "imagetype_id"});
    return ReadEntryList<ImageRecord>(entry, QLatin1String("images"), fields, parse);
}

QList<ProfileRecord> ReadArchivedProfiles(const QByteArray& entry, ArchivedParse* parse) {
    using R = ProfileRecord;
    // The name and section list pass through DecodeHtmlEntities instead of the archive's
    // deciphering, which is why they are not taken as plain rows.
    static const JsonEntryFields<R> fields(
        ProfileRecordFields(), {"id", "advanced", "orientation"},
        {{"name", [](R& r, const JsonValue& v) { r.name = DecodeHtmlEntities(EntryText(v)); }},
         {"sectionlist", [](R& r, const JsonValue& v) { r.sectionlist = DecodeHtmlEntities(EntryText(v)); }}});
    return ReadEntryList<R>(entry, QLatin1String("profiles"), fields, parse);
}

QList<FormRecord> ReadArchivedForms(const QByteArray& entry, ArchivedParse* parse) {
    static const JsonEntryFields<FormRecord> fields(
        FormRecordFields(),
        {"id", "name", "profile_id", "profile1_id", "profile2_id", "next_id", "year", "matched", "image_id"});
    return ReadEntryList<FormRecord>(entry, QLatin1String("forms"), fields, parse);
}

QList<ReportRecord> ReadArchivedReports(const QByteArray& entry, ArchivedParse* parse) {
    static const JsonEntryFields<ReportRecord> fields(ReportRecordFields(), {"id", "name", "layout_id"});
    return ReadEntryList<ReportRecord>(entry, QLatin1String("reports"), fields, parse);
}

QList<StudentRecord> ReadArchivedStudents(const QByteArray& entry, ArchivedParse* parse) {
    using R = StudentRecord;
    static const JsonEntryFields<R> fields(
        StudentRecordFields(),
        {"id", "knownas", "forename", "surname", "email", "form_id", "profile_id", "year_id", "image_id", "copies"},
        {{"upn", [](R& r, const JsonValue& v) { r.upn = EntryText(v).trimmed(); }},
         {"dob",
          [](R& r, const JsonValue& v) {
              // The mask is looked up when a pupil is read, not when the static map is built, so a
              // changed mask applies from the next pupil on.
              r.dob = ParseDateTrimmed(workingValues.serverDateMask, EntryText(v), DateZone::Utc);
          }},
         {"gender", [](R& r, const JsonValue& v) {
              const qint64 gender = EntryInteger(v);
              // 0 to 2 are kept and anything else becomes 1. The test runs on 64 bits before
              // narrowing, so 4294967296 gives 1 and does not slip through as 0. A text that is no
              // number has already been read as 0 and stays 0.
              r.gender = gender >= 0 && gender <= 2 ? qint32(gender) : 1;
          }}});
    return ReadEntryList<R>(entry, QLatin1String("students"), fields, parse);
}

QList<DocumentRecord> ReadArchivedDocuments(const QByteArray& entry, ArchivedParse* parse) {
    using R = DocumentRecord;
    static const JsonEntryFields<R> fields(
        DocumentRecordFields(),
        {"id", "state_id", "student_id", "form_id", "report_id", "profile_id", "attended", "late", "unauthorised",
         "total", "app1", "app2", "app3", "app4"},
        {{"year", [](R& r, const JsonValue& v) { r.year = EntryInt(v); }}});
    return ReadEntryList<R>(entry, QLatin1String("documents"), fields, parse);
}

ImageRecord ReadArchivedImage(const QByteArray& entry, ArchivedParse* parse) {
    // The members sit directly on the root, so there is no list to find. An object with none of
    // these names still counts as read and gives a default record, which the check of the details
    // entry relies on.
    static const JsonEntryFields<ImageRecord> fields(
        ImageRecordFields(), {"id", "crc", "offsetx", "offsety", "resizex", "resizey", "graphic"});
    ImageRecord record;
    JsonDocument root;
    JsonError error;
    if (!ParseJson(entry, root, error)) {
        Report(parse, ArchivedParse::kNotJson);
        return record;
    }
    Report(parse, root.type == JsonValue::Object ? ArchivedParse::kRead : ArchivedParse::kRootUnusable);
    for (const JsonMember& member : root.Members()) ReadEntryMember(record, fields, member);
    return record;
}

ArchivedParagraph ReadArchivedParagraph(const QByteArray& entry, bool* numbersValid) {
    // The keys the paragraph cache writes; its user, dates and lock stay
    // with the account the paragraph came from.
    static const EntryFields<ParagraphRecord, QString> fields(
        ParagraphCacheFields(), {"report", "document", "student", "subject", "state", "assessment", "assesstext",
                                 "words", "body", "grade", "original", "ograde", "scaler", "checksum"});
    // Set before any line is read; from here on it can only turn false, so one bad number marks
    // the whole entry.
    if (numbersValid) *numbersValid = true;
    ParagraphRecord read;
    // The cache file keeps the text as the service held it ("Original") beside
    // the one the editor shows, in which "[subject]" is already filled in;
    // the service's is the one to bring over.
    bool original = false;
    bool originalGrade = false;
    QString text = QString::fromUtf8(entry);
    // With CR turned into LF and empty parts skipped, a CR LF pair ends one line and blank lines
    // vanish.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The lines are views into `text`, which must not change while the loop runs.
    const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QStringView raw : lines) {
        const QStringView line = raw.trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) continue;
        const auto* field = fields.Find(line.left(equals).trimmed().toString());
        if (!field) continue;
        // This map has no own rules, so `row` is set for whatever Find returns. Adding an own rule
        // to it would need a test here.
        const RecordField<ParagraphRecord>& row = *field->row;
        // Later "=" signs belong to the value: "Body=a=b" gives "a=b".
        const QString value = line.mid(equals + 1).trimmed().toString();
        if (IsIntegerKind(row.kind)) {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            const bool fits = ok && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
            // An empty value is a plain 0 and no fault. "12x" or 2147483648 is also stored as 0
            // but clears the flag.
            if (!fits && !value.isEmpty() && numbersValid) *numbersValid = false;
            row.setNumber(read, fits ? n : 0, row.kind);
        } else {
            // All text keys are deciphered here, whatever their row's kind, unlike members of the
            // JSON entries.
            row.setText(read, DecodeStoredField(value));
            // The flag records that the key was there, not that it held text, so an empty
            // "Original" still wins over "Body".
            original = original || qstricmp(row.name, "original") == 0;
            originalGrade = originalGrade || qstricmp(row.name, "ograde") == 0;
        }
    }
    ArchivedParagraph p;
    p.report = read.report_id;
    p.document = read.document_id;
    p.student = read.student_id;
    p.subject = read.subject_id;
    p.state = read.state;
    p.assessment = read.assessment;
    p.assesstext = read.assesstext;
    p.words = read.words;
    // The body and the grade are chosen separately: an entry with "Original" but no "OGrade" takes
    // the service's body and the shown grade.
    p.body = StripMarkers(original ? read.original : read.text);
    p.grade = originalGrade ? read.ograde : read.grade;
    p.scaler = read.scaler;
    p.checksum = read.checksum;
    return p;
}

}  // namespace qm
