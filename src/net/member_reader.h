#pragma once

// Replies read outside the model (the users of "getusernames", the
// "version" and "validate" replies, the package list) are read through a
// small table per record: a member's lower-case name, how its text is read
// and the field that takes it. The walk goes through the object's members in
// document order, so a later duplicate wins and a member that is missing
// leaves its field as it was. Anything derived from more than one member is
// the caller's to work out after the walk, once the whole object is read.

#include <QString>
#include <QtGlobal>

#include <span>

#include "core/json.h"
#include "core/reply_helpers.h"

namespace qm {

// The number a text starts with, held to the 32-bit range; 0 when none.
qint32 LeadingInt32(const QString& text);

enum class TextRead {
    kAsIs,
    kServerText,  // the service's text encoding, decoded
};

enum class NumberRead {
    kNumber,      // LeadingInt32
    kOnlyOne,     // 1 when the number is exactly 1, else 0
    kNonZero,     // 1 when the number is not 0, else 0
    kServerDate,  // the service's date form (UTC) as ParseDateTrimmed reads it
};

template <typename Record>
struct MemberRule {
    constexpr MemberRule(const char* n, TextRead how, QString Record::*into) : name(n), text(how), textField(into) {}
    constexpr MemberRule(const char* n, NumberRead how, qint32 Record::*into)
        : name(n), number(how), numberField(into) {}
    constexpr MemberRule(const char* n, NumberRead how, quint8 Record::*into)
        : name(n), number(how), smallField(into) {}

    const char* name;  // lower case
    TextRead text = TextRead::kAsIs;
    NumberRead number = NumberRead::kNumber;
    QString Record::*textField = nullptr;
    qint32 Record::*numberField = nullptr;
    quint8 Record::*smallField = nullptr;
};

QString ReadMemberText(TextRead how, const QString& text);
qint32 ReadMemberNumber(NumberRead how, const QString& text);

// Stores the members of `object` that the rules name (names in any letter
// case) into `record`; other members and other roots are passed over. Linear
// in members times rules; the tables are a dozen rows at most.
template <typename Record>
void ReadMembers(const JsonValue& object, Record& record, std::span<const MemberRule<Record>> rules) {
    if (object.type != JsonValue::Object) return;
    for (const auto& member : object.Members()) {
        const QString name = member.first.toLower();
        for (const MemberRule<Record>& rule : rules) {
            if (name != QLatin1String(rule.name)) continue;
            const QString text = GetJsonMemberText(member);
            if (rule.textField) record.*rule.textField = ReadMemberText(rule.text, text);
            else if (rule.numberField) record.*rule.numberField = ReadMemberNumber(rule.number, text);
            else if (rule.smallField) record.*rule.smallField = quint8(ReadMemberNumber(rule.number, text));
            break;
        }
    }
}

}  // namespace qm
