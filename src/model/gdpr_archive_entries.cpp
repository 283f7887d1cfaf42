#include "model/gdpr_archive_entries.h"

#include <QHash>

#include <limits>
#include <optional>

#include "core/date_masks.h"
#include "core/json.h"
#include "core/markers.h"
#include "core/reply_helpers.h"
#include "model/settings_state.h"

namespace qm {

namespace {

// Integers arrive as numbers or decimal texts.
qint64 EntryInteger(const JsonValue& value) {
    if (value.type == JsonValue::Number) return value.IntegerValue();
    if (value.type == JsonValue::Boolean) return value.boolean ? 1 : 0;
    return value.Text().trimmed().toLongLong();
}
qint32 EntryInt(const JsonValue& value) { return qint32(EntryInteger(value)); }
QString EntryText(const JsonValue& value) { return JsonValueText(value); }
QString EntryStored(const JsonValue& value) { return DecodeStoredField(JsonValueText(value)); }

template <typename Record>
using EntryField = void (*)(Record&, const JsonValue&);

// Walks the objects of the root's array `list` (any letter case, the first
// such member) and hands each member to the field its lower-cased name picks.
void Report(ArchivedParse* parse, ArchivedParse value) {
    if (parse) *parse = value;
}

template <typename Record>
QList<Record> ReadEntryList(const QByteArray& entry, QLatin1String list,
                            const QHash<QString, EntryField<Record>>& fields, ArchivedParse* parse) {
    QList<Record> records;
    JsonDocument root;
    JsonError error;
    if (!ParseJson(entry, root, error)) {
        Report(parse, ArchivedParse::kNotJson);
        return records;
    }
    Report(parse, root.type == JsonValue::Object ? ArchivedParse::kRead : ArchivedParse::kRootUnusable);
    for (const JsonMember& member : root.Members()) {
        if (member.first.toLower() != list) continue;
        if (member.second.type != JsonValue::Array) Report(parse, ArchivedParse::kRootUnusable);
        for (const JsonValue& element : member.second.Items()) {
            if (element.type != JsonValue::Object) continue;
            Record record;
            for (const JsonMember& field : element.Members())
                if (const EntryField<Record> read = fields.value(field.first.toLower(), nullptr))
                    read(record, field.second);
            records.append(record);
        }
        break;
    }
    return records;
}

#define QM_INT(Record, member) {QStringLiteral(#member), [](Record& r, const JsonValue& v) { r.member = EntryInt(v); }}
#define QM_TEXT(Record, member) {QStringLiteral(#member), [](Record& r, const JsonValue& v) { r.member = EntryText(v); }}
#define QM_STORED(Record, member) \
    {QStringLiteral(#member), [](Record& r, const JsonValue& v) { r.member = EntryStored(v); }}

}  // namespace

QList<UserRecord> ReadArchivedUsers(const QByteArray& entry, ArchivedParse* parse) {
    using R = UserRecord;
    static const QHash<QString, EntryField<R>> fields = {
        QM_INT(R, id), QM_TEXT(R, login), QM_STORED(R, fullname), QM_STORED(R, email), QM_INT(R, form_id),
        {QStringLiteral("access"),
         [](R& r, const JsonValue& v) {
             const QString access = EntryText(v);
             r.access = access.section(QLatin1Char('|'), 0, 0);
             r.pastAccess = access.contains(QLatin1Char('|')) ? access.section(QLatin1Char('|'), 1) : QStringLiteral("*");
         }},
        QM_INT(R, image_id), QM_TEXT(R, subjects), QM_INT(R, students), QM_INT(R, censor), QM_STORED(R, favourites),
        QM_STORED(R, spelling), QM_STORED(R, groups), QM_STORED(R, banks), QM_INT(R, avatar_id),
        QM_TEXT(R, weblastlogin),
    };
    return ReadEntryList<R>(entry, QLatin1String("users"), fields, parse);
}

QList<SubjectRecord> ReadArchivedSubjects(const QByteArray& entry, ArchivedParse* parse) {
    using R = SubjectRecord;
    static const QHash<QString, EntryField<R>> fields = {QM_INT(R, id), QM_TEXT(R, name), QM_TEXT(R, bank)};
    return ReadEntryList<R>(entry, QLatin1String("subjects"), fields, parse);
}

QList<ImageRecord> ReadArchivedImages(const QByteArray& entry, ArchivedParse* parse) {
    using R = ImageRecord;
    static const QHash<QString, EntryField<R>> fields = {QM_INT(R, id), QM_TEXT(R, name), QM_INT(R, crc),
                                                         QM_INT(R, imagetype_id)};
    return ReadEntryList<R>(entry, QLatin1String("images"), fields, parse);
}

QList<ProfileRecord> ReadArchivedProfiles(const QByteArray& entry, ArchivedParse* parse) {
    using R = ProfileRecord;
    static const QHash<QString, EntryField<R>> fields = {
        QM_INT(R, id),
        {QStringLiteral("name"), [](R& r, const JsonValue& v) { r.name = DecodeHtmlEntities(EntryText(v)); }},
        {QStringLiteral("sectionlist"),
         [](R& r, const JsonValue& v) { r.sectionlist = DecodeHtmlEntities(EntryText(v)); }},
        QM_INT(R, advanced), QM_INT(R, orientation),
    };
    return ReadEntryList<R>(entry, QLatin1String("profiles"), fields, parse);
}

QList<FormRecord> ReadArchivedForms(const QByteArray& entry, ArchivedParse* parse) {
    using R = FormRecord;
    static const QHash<QString, EntryField<R>> fields = {
        QM_INT(R, id),      QM_TEXT(R, name), QM_INT(R, profile_id), QM_INT(R, profile1_id), QM_INT(R, profile2_id),
        QM_INT(R, next_id), QM_INT(R, year),  QM_TEXT(R, matched),   QM_INT(R, image_id),
    };
    return ReadEntryList<R>(entry, QLatin1String("forms"), fields, parse);
}

QList<ReportRecord> ReadArchivedReports(const QByteArray& entry, ArchivedParse* parse) {
    using R = ReportRecord;
    static const QHash<QString, EntryField<R>> fields = {QM_INT(R, id), QM_TEXT(R, name), QM_INT(R, layout_id)};
    return ReadEntryList<R>(entry, QLatin1String("reports"), fields, parse);
}

QList<StudentRecord> ReadArchivedStudents(const QByteArray& entry, ArchivedParse* parse) {
    using R = StudentRecord;
    static const QHash<QString, EntryField<R>> fields = {
        QM_INT(R, id),
        {QStringLiteral("upn"), [](R& r, const JsonValue& v) { r.upn = EntryText(v).trimmed(); }},
        QM_STORED(R, knownas), QM_STORED(R, forename), QM_STORED(R, surname), QM_STORED(R, email),
        {QStringLiteral("dob"),
         [](R& r, const JsonValue& v) {
             r.dob = ParseDateTrimmed(workingValues.serverDateMask, EntryText(v), DateZone::Utc);
         }},
        QM_INT(R, form_id), QM_INT(R, profile_id), QM_INT(R, year_id),
        {QStringLiteral("gender"),
         [](R& r, const JsonValue& v) {
             const qint64 gender = EntryInteger(v);
             r.gender = gender >= 0 && gender <= 2 ? qint32(gender) : 1;
         }},
        QM_INT(R, image_id), QM_INT(R, copies),
    };
    return ReadEntryList<R>(entry, QLatin1String("students"), fields, parse);
}

QList<DocumentRecord> ReadArchivedDocuments(const QByteArray& entry, ArchivedParse* parse) {
    using R = DocumentRecord;
    static const QHash<QString, EntryField<R>> fields = {
        QM_INT(R, id),       QM_INT(R, state_id),     QM_INT(R, student_id), QM_INT(R, form_id), QM_INT(R, report_id),
        QM_INT(R, profile_id), QM_INT(R, year),       QM_INT(R, attended),   QM_INT(R, late),    QM_INT(R, unauthorised),
        QM_INT(R, total),    QM_TEXT(R, app1),        QM_TEXT(R, app2),      QM_TEXT(R, app3),   QM_TEXT(R, app4),
    };
    return ReadEntryList<R>(entry, QLatin1String("documents"), fields, parse);
}

ImageRecord ReadArchivedImage(const QByteArray& entry, ArchivedParse* parse) {
    using R = ImageRecord;
    static const QHash<QString, EntryField<R>> fields = {
        QM_INT(R, id),      QM_INT(R, crc),     QM_INT(R, offsetx), QM_INT(R, offsety),
        QM_INT(R, resizex), QM_INT(R, resizey), QM_TEXT(R, graphic),
    };
    ImageRecord record;
    JsonDocument root;
    JsonError error;
    if (!ParseJson(entry, root, error)) {
        Report(parse, ArchivedParse::kNotJson);
        return record;
    }
    Report(parse, root.type == JsonValue::Object ? ArchivedParse::kRead : ArchivedParse::kRootUnusable);
    for (const JsonMember& member : root.Members())
        if (const EntryField<R> read = fields.value(member.first.toLower(), nullptr)) read(record, member.second);
    return record;
}

ArchivedParagraph ReadArchivedParagraph(const QByteArray& entry, bool* numbersValid) {
    ArchivedParagraph p;
    if (numbersValid) *numbersValid = true;
    QString text = QString::fromUtf8(entry);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The cache file keeps the text as the service held it ("Original") beside
    // the one the editor shows, in which "[subject]" is already filled in;
    // the service's is the one to bring over.
    std::optional<QString> original;
    std::optional<QString> originalGrade;
    for (QStringView raw : lines) {
        const QStringView line = raw.trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) continue;
        const QString key = line.left(equals).trimmed().toString().toLower();
        const QString value = line.mid(equals + 1).trimmed().toString();
        const auto number = [&value, numbersValid] {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            const bool fits = ok && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
            if (!fits && !value.isEmpty() && numbersValid) *numbersValid = false;
            return fits ? qint32(n) : 0;
        };
        if (key == u"report") p.report = number();
        else if (key == u"document") p.document = number();
        else if (key == u"student") p.student = number();
        else if (key == u"subject") p.subject = number();
        else if (key == u"state") p.state = number();
        else if (key == u"assessment") p.assessment = number();
        else if (key == u"assesstext") p.assesstext = DecodeStoredField(value);
        else if (key == u"words") p.words = number();
        else if (key == u"body") p.body = DecodeStoredField(value);
        else if (key == u"grade") p.grade = DecodeStoredField(value);
        else if (key == u"original") original = DecodeStoredField(value);
        else if (key == u"ograde") originalGrade = DecodeStoredField(value);
        else if (key == u"scaler") p.scaler = number();
        else if (key == u"checksum") p.checksum = number();
    }
    if (original) p.body = *original;
    if (originalGrade) p.grade = *originalGrade;
    p.body = StripMarkers(p.body);
    return p;
}

#undef QM_INT
#undef QM_TEXT
#undef QM_STORED

}  // namespace qm
