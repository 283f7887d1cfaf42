#include "model/gdpr_archive.h"

#include "core/json.h"

namespace qm {

namespace {

// Where the value that follows `at` ends: a quote, a backslash (an escaped
// CR between settings lines) or the end.
qsizetype KeyValueEnd(const QByteArray& text, qsizetype at) {
    while (at < text.size() && text[at] != '"' && text[at] != '\\' && text[at] != '\r' && text[at] != '\n') ++at;
    return at;
}

}  // namespace

QByteArray WithAiKeyEmptied(const QByteArray& details) {
    static const QByteArray key("openaikey");
    // Keys in any letter case: found in a lower-cased copy, cut from the original.
    const QByteArray lower = details.toLower();
    QByteArray result;
    result.reserve(details.size());
    qsizetype copied = 0;
    for (qsizetype at = lower.indexOf(key); at >= 0; at = lower.indexOf(key, at + key.size())) {
        qsizetype value = at + key.size();
        qsizetype start = -1;
        if (value < lower.size() && lower[value] == '=') {
            start = value + 1;  // a line of the settings block
        } else if (value < lower.size() && lower[value] == '"') {
            // A member: blanks, a colon, blanks, then the opening quote.
            qsizetype p = value + 1;
            const auto blank = [&lower](qsizetype i) {
                return i < lower.size() && (lower[i] == ' ' || lower[i] == '\t' || lower[i] == '\r' || lower[i] == '\n');
            };
            while (blank(p)) ++p;
            if (p < lower.size() && lower[p] == ':') {
                ++p;
                while (blank(p)) ++p;
                if (p < lower.size() && lower[p] == '"') start = p + 1;
            }
        }
        if (start < 0 || start < copied) continue;
        const qsizetype end = KeyValueEnd(details, start);
        result.append(details.constData() + copied, start - copied);
        copied = end;
    }
    result.append(details.constData() + copied, details.size() - copied);
    return result;
}

QList<qint32> CachedReportIds(const QByteArray& reply) {
    QList<qint32> ids;
    JsonDocument root;
    JsonError error;
    if (!ParseJson(reply, root, error)) return ids;
    for (const JsonMember& member : root.Members()) {
        if (member.first.toLower() != QLatin1String("reports")) continue;
        for (const JsonValue& element : member.second.Items()) {
            for (const JsonMember& field : element.Members()) {
                if (field.first.toLower() != QLatin1String("id")) continue;
                const JsonValue& id = field.second;
                ids.append(qint32(id.type == JsonValue::Number ? id.IntegerValue() : LeadingNumber(id.Text())));
                break;
            }
        }
        break;
    }
    return ids;
}

qint64 LeadingNumber(const QString& name) {
    qint64 value = 0;
    for (const QChar c : name) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        value = value * 10 + (c.unicode() - '0');
        if (value > 0x7fffffff) return 0;  // no id is that long
    }
    return value;
}

}  // namespace qm
