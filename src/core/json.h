#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <span>

namespace qm {

struct JsonMember;
class JsonDocument;

// A parsed JSON value: a node of a JsonDocument, read in place. Object members
// keep document order and duplicates; numbers keep their source text so
// nothing is lost to rounding. Strings and number texts are held as UTF-8 and
// become QStrings when asked for.
//
// A node is 8 bytes and points to its members, items or text by its distance
// from itself, so a whole document sits in one block that holds no pointers:
// a document takes at most four times its source's size, a few bytes aside.
// Nodes live in their document and cannot be copied out of it; a default
// constructed value is Null.
struct JsonValue {
    enum Type : quint32 { Null, Boolean, Number, String, Array, Object };

    JsonValue() = default;

    Type type : 3 = Null;
    bool boolean : 1 = false;

    // String: the string; Number: its source text; empty otherwise.
    QString Text() const;
    QByteArrayView Utf8() const;  // the same as UTF-8, valid while the document lives
    std::span<const JsonValue> Items() const;    // Array: the items; empty otherwise
    std::span<const JsonMember> Members() const;  // Object: the members in order; empty otherwise

    double NumberValue() const;          // 0 unless Number
    qint64 IntegerValue() const;         // Number truncated toward zero, 0 otherwise
    // First member named `name` (case-sensitive), nullptr when absent.
    const JsonValue* Member(const QString& name) const;

protected:
    // For JsonDocument only: a node copied out of its document would point nowhere.
    JsonValue(const JsonValue&) = default;
    JsonValue& operator=(const JsonValue&) = default;

private:
    friend class JsonDocument;
    friend struct JsonBuilder;
    const char* Payload() const;

    quint32 rooted_ : 1 = 0;  // the copy of a root that a JsonDocument holds
    quint32 size_ : 27 = 0;   // items, members or UTF-8 bytes
    qint32 offset_ = 0;       // to the payload from this node; the text itself when 4 bytes or fewer
};

// A member's name, read in place like a node.
class JsonKey {
public:
    JsonKey() = default;  // the empty name
    JsonKey(const JsonKey&) = delete;
    JsonKey& operator=(const JsonKey&) = delete;

    QString toString() const;
    QString toLower() const;  // as QString::toLower, without one for plain ASCII
    operator QString() const { return toString(); }
    QByteArrayView Utf8() const;
    friend bool operator==(const JsonKey& key, const QString& text) { return key.toString() == text; }

private:
    friend struct JsonBuilder;
    qint32 offset_ = 0;  // to a 32-bit length and the UTF-8 bytes; 0 for the empty name
};

struct JsonMember {
    JsonKey first;
    JsonValue second;
};

// The result of a parse: the root value, and the one block all its nodes and
// texts live in, shared by copies of the document.
class JsonDocument : public JsonValue {
public:
    JsonDocument() = default;
    JsonDocument(const JsonDocument& other) = default;
    JsonDocument& operator=(const JsonDocument& other) = default;
    // These leave `other` Null.
    JsonDocument(JsonDocument&& other) noexcept;
    JsonDocument& operator=(JsonDocument&& other) noexcept;

    const JsonValue& Root() const { return root_ ? *root_ : *this; }
    // Bytes the document holds (its block), 0 for Null.
    qint64 HeldBytes() const;

private:
    friend struct JsonBuilder;
    friend struct JsonValue;
    void Clear();
    std::shared_ptr<const char[]> block_;
    qint64 blockSize_ = 0;
    const JsonValue* root_ = nullptr;  // inside block_
};

struct JsonError {
    QString message;   // empty when the parse succeeded
    int line = 0;      // from 1
    int position = 0;  // from 1, in UTF-16 units within the line
    qint64 offset = 0; // in bytes of the UTF-8 input
};

// Parses UTF-8 JSON. On failure returns false and fills `error`; `out` is Null.
// Two passes over the input: the first checks it and measures the document,
// the second fills one block of exactly that size.
bool ParseJson(const QByteArray& utf8, JsonDocument& out, JsonError& error);
bool ParseJson(const QString& text, JsonDocument& out, JsonError& error);
bool LoadJsonFile(const QString& path, JsonDocument& out, JsonError& error);

// Writes `value` as UTF-8 JSON, indented with four blanks when `indent`.
QByteArray WriteJson(const JsonValue& value, bool indent = true);

}  // namespace qm
