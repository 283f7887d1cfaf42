#pragma once

// A record's fields as one table: each row the name a field is stored under
// (a JSON member, a preference key), how its text reads and writes, and how
// to reach it. The one table reads a reply object, writes and reads a
// preference group, and writes the record as a JSON object, so that a name
// and its rule are written down once.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <limits>
#include <optional>
#include <span>
#include <type_traits>

#include "core/json.h"
#include "core/reply_helpers.h"

namespace qm {

struct PreferenceFile;

enum class FieldKind {
    Integer,         // the decimal number the text begins with, held to the member's range
    WrappedInteger,  // the same number's low bits, so a value stored unsigned reads back the same
    Text,            // as it stands
    OneLineText,     // as it stands; written with line ends as blanks, so it stays one line
    ServerText,      // stored in the service's text encoding
    StoredText,      // stored enciphered with the program's stored-text key
};

constexpr bool IsIntegerKind(FieldKind kind) {
    return kind == FieldKind::Integer || kind == FieldKind::WrappedInteger;
}

template <typename Record>
struct RecordField {
    const char* name;  // matched without regard to case
    FieldKind kind;
    // Integer kinds.
    qint64 (*number)(const Record&) = nullptr;
    void (*setNumber)(Record&, qint64 value, FieldKind kind) = nullptr;
    // Text kinds.
    QString (*text)(const Record&) = nullptr;
    void (*setText)(Record&, const QString& value) = nullptr;
    qint64 fallback = 0;  // an integer whose key is missing from a preference group
};

template <typename T>
T NarrowInteger(qint64 value, FieldKind kind) {
    if constexpr (std::is_same_v<T, qint64>) {
        return value;
    } else {
        if (kind == FieldKind::WrappedInteger) return T(std::make_unsigned_t<T>(quint64(value)));
        if (value < qint64(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
        if (value > qint64(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
        return T(value);
    }
}

namespace field_access {
template <typename Record, auto Member>
qint64 Number(const Record& record) {
    return qint64(record.*Member);
}
template <typename Record, auto Member>
void SetNumber(Record& record, qint64 value, FieldKind kind) {
    using Type = std::remove_cvref_t<decltype(record.*Member)>;
    record.*Member = NarrowInteger<Type>(value, kind);
}
template <typename Record, auto Member>
QString Text(const Record& record) {
    return record.*Member;
}
template <typename Record, auto Member>
void SetText(Record& record, const QString& value) {
    record.*Member = value;
}
template <typename Pointer>
struct ClassOf;
template <typename Type, typename Class>
struct ClassOf<Type Class::*> {
    using type = Class;
};
}  // namespace field_access

// Rows over a data member. A member of a base (a record's ParagraphValues)
// names its record as the second argument.
template <auto Member, typename Record = typename field_access::ClassOf<decltype(Member)>::type>
constexpr RecordField<Record> IntegerField(const char* name, qint64 fallback = 0, FieldKind kind = FieldKind::Integer) {
    return {name, kind, &field_access::Number<Record, Member>, &field_access::SetNumber<Record, Member>,
            nullptr, nullptr, fallback};
}
template <auto Member, typename Record = typename field_access::ClassOf<decltype(Member)>::type>
constexpr RecordField<Record> WrappedIntegerField(const char* name) {
    return IntegerField<Member, Record>(name, 0, FieldKind::WrappedInteger);
}
template <auto Member, typename Record = typename field_access::ClassOf<decltype(Member)>::type>
constexpr RecordField<Record> TextField(const char* name, FieldKind kind = FieldKind::Text) {
    return {name, kind, nullptr, nullptr, &field_access::Text<Record, Member>, &field_access::SetText<Record, Member>};
}
template <auto Member, typename Record = typename field_access::ClassOf<decltype(Member)>::type>
constexpr RecordField<Record> ServerTextField(const char* name) {
    return TextField<Member, Record>(name, FieldKind::ServerText);
}

// ---- the rules of one value, shared by every table ----
// A stored text as the field holds it, and back.
QString DecodeFieldText(FieldKind kind, const QString& stored);
QString EncodeFieldText(FieldKind kind, const QString& value);
// The number a stored text begins with (0 when none), before narrowing.
qint64 FieldInteger(const QString& stored);
void WriteFieldToPreferences(PreferenceFile& file, const char* name, FieldKind kind, qint64 number,
                             const QString& text);
// The text of key `name` in the current group, none when the key is missing.
std::optional<QString> PreferenceFieldText(const PreferenceFile& file, const char* name);
// One member of a JSON object as the writer puts it ("name":value).
QByteArray JsonFieldMember(const char* name, FieldKind kind, qint64 number, const QString& text);
template <typename Record>
using FieldRows = std::type_identity_t<std::span<const RecordField<Record>>>;

// Stores `stored` into the first row named `name` (without regard to case,
// as preference keys match); false when no row is. Cost: linear in the rows.
template <typename Record>
bool ReadField(Record& record, FieldRows<Record> fields, const QString& name, const QString& stored) {
    for (const RecordField<Record>& field : fields) {
        if (name.compare(QLatin1String(field.name), Qt::CaseInsensitive) != 0) continue;
        if (IsIntegerKind(field.kind)) field.setNumber(record, FieldInteger(stored), field.kind);
        else field.setText(record, DecodeFieldText(field.kind, stored));
        return true;
    }
    return false;
}

// Reads every row through `lookup(name)`, which gives the stored text or
// none; a missing integer takes the row's fallback, a missing text is empty.
template <typename Record, typename Lookup>
void ReadFields(Record& record, FieldRows<Record> fields, Lookup lookup) {
    for (const RecordField<Record>& field : fields) {
        const std::optional<QString> stored = lookup(field.name);
        if (IsIntegerKind(field.kind))
            field.setNumber(record, stored ? FieldInteger(*stored) : field.fallback, field.kind);
        else
            field.setText(record, DecodeFieldText(field.kind, stored.value_or(QString())));
    }
}

// ---- preference groups ----
// Writes every row, in table order, into the current group.
template <typename Record>
void WritePreferenceFields(PreferenceFile& file, const Record& record, FieldRows<Record> fields) {
    for (const RecordField<Record>& field : fields) {
        if (IsIntegerKind(field.kind)) WriteFieldToPreferences(file, field.name, field.kind, field.number(record), {});
        else WriteFieldToPreferences(file, field.name, field.kind, 0, field.text(record));
    }
}
template <typename Record>
void ReadPreferenceFields(const PreferenceFile& file, Record& record, FieldRows<Record> fields) {
    ReadFields(record, fields, [&](const char* name) { return PreferenceFieldText(file, name); });
}

// ---- JSON objects ----
// The members of `object` that rows name, in document order (a later
// duplicate wins); other members are passed over, so are other roots.
template <typename Record>
void ReadJsonFields(const JsonValue& object, Record& record, FieldRows<Record> fields) {
    for (const JsonMember& member : object.Members())
        ReadField(record, fields, member.first.toString(), JsonValueText(member.second));
}
// A record made from the members of `object` that rows name.
template <typename Record>
Record ReadJsonRecord(const JsonValue& object, FieldRows<Record> fields) {
    Record record;
    ReadJsonFields(object, record, fields);
    return record;
}
// The record as one JSON object, members in table order (UTF-8).
template <typename Record>
QByteArray WriteJsonFields(const Record& record, FieldRows<Record> fields) {
    QByteArray json = "{";
    for (const RecordField<Record>& field : fields) {
        if (json.size() > 1) json += ',';
        json += IsIntegerKind(field.kind) ? JsonFieldMember(field.name, field.kind, field.number(record), {})
                                          : JsonFieldMember(field.name, field.kind, 0, field.text(record));
    }
    return json + '}';
}

}  // namespace qm
