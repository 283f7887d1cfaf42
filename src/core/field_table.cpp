/*
 * Turns field values into stored text and back, with the field's kind choosing the rule. Both
 * writers, for preferences and for JSON, pass text through EncodeFieldText; PreferenceFieldText
 * returns it still encoded, and the header's templates decode it.
 */
#include "core/field_table.h"

#include "core/preference_file.h"
#include "core/server_text.h"
#include "core/stored_text_cipher.h"

namespace qm {

QString DecodeFieldText(FieldKind kind, const QString& stored) {
    switch (kind) {
    case FieldKind::ServerText: return DecodeServerText(stored);
    case FieldKind::StoredText: return DecryptStoredText(stored);
    default: return stored;
    }
}

QString EncodeFieldText(FieldKind kind, const QString& value) {
    switch (kind) {
    case FieldKind::ServerText: return EncodeServerText(value);
    case FieldKind::StoredText: return EncryptStoredText(value);
    case FieldKind::OneLineText: {
        QString line = value;
        // Each character becomes its own blank, so "a\r\nb" is stored with two; decoding does not
        // bring the line ends back.
        line.replace(QLatin1Char('\r'), QLatin1Char(' '));
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return line;
    }
    default: return value;
    }
}

qint64 FieldInteger(const QString& stored) { return LeadingInteger(stored); }

void WriteFieldToPreferences(PreferenceFile& file, const char* name, FieldKind kind, qint64 number,
                             const QString& text) {
    if (IsIntegerKind(kind)) WritePreferenceInteger(file, QLatin1String(name), number);
    else WritePreferenceString(file, QLatin1String(name), EncodeFieldText(kind, text));
}

std::optional<QString> PreferenceFieldText(const PreferenceFile& file, const char* name) {
    const QString key = QLatin1String(name);
    // Tells a missing key from an empty value: ReadFields gives a missing integer its fallback, an
    // empty one 0.
    if (!PreferenceKeyExists(file, key)) return std::nullopt;
    return ReadPreferenceString(file, key);
}

namespace {

QByteArray JsonString(const QString& text) {
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (uchar(c) < 0x20) out += "\\u00" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
            else out += c;
        }
    }
    return out + '"';
}

}  // namespace

QByteArray JsonFieldMember(const char* name, FieldKind kind, qint64 number, const QString& text) {
    // Text is encoded before it is escaped, so a reader unescapes first and decodes after.
    const QByteArray value = IsIntegerKind(kind) ? QByteArray::number(number) : JsonString(EncodeFieldText(kind, text));
    return JsonString(QLatin1String(name)) + ':' + value;
}

}  // namespace qm
