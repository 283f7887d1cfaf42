#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace qm {

// A parsed JSON value. Object members keep document order and duplicates;
// numbers keep their source text so nothing is lost to rounding.
struct JsonValue {
    enum Type { Null, Boolean, Number, String, Array, Object };
    Type type = Null;
    bool boolean = false;
    QString text;  // String: the string; Number: the number's source text
    std::vector<JsonValue> items;                          // Array
    std::vector<std::pair<QString, JsonValue>> members;    // Object, in document order

    double NumberValue() const;          // 0 unless Number
    qint64 IntegerValue() const;         // Number truncated toward zero, 0 otherwise
    // First member named `name` (case-sensitive), nullptr when absent.
    const JsonValue* Member(const QString& name) const;
};

struct JsonError {
    QString message;   // empty when the parse succeeded
    int line = 0;      // from 1
    int position = 0;  // from 1, in UTF-16 units within the line
    qint64 offset = 0; // in bytes of the UTF-8 input
};

// Parses UTF-8 JSON. On failure returns false and fills `error`; `out` is Null.
bool ParseJson(const QByteArray& utf8, JsonValue& out, JsonError& error);
bool ParseJson(const QString& text, JsonValue& out, JsonError& error);
bool LoadJsonFile(const QString& path, JsonValue& out, JsonError& error);

// Writes `value` as UTF-8 JSON, indented with four blanks when `indent`.
QByteArray WriteJson(const JsonValue& value, bool indent = true);

}  // namespace qm
