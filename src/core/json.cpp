#include "core/json.h"

#include <QFile>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace qm {

namespace {

// Deeper nesting than any reply of the service would be an attack on the stack.
constexpr size_t kMaxDepth = 512;

// Builds the tree from RapidJSON's SAX events. Containers under construction
// live on a stack by value so that nothing points into a growing vector.
struct TreeBuilder : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
    std::vector<JsonValue> open;
    std::vector<QString> keys;
    JsonValue root;
    bool tooDeep = false;

    void Add(JsonValue&& value) {
        if (open.empty()) {
            root = std::move(value);
        } else if (open.back().type == JsonValue::Object) {
            open.back().members.emplace_back(std::move(keys.back()), std::move(value));
            keys.pop_back();
        } else {
            open.back().items.push_back(std::move(value));
        }
    }
    bool Null() { Add(JsonValue{}); return true; }
    bool Bool(bool b) {
        JsonValue v;
        v.type = JsonValue::Boolean;
        v.boolean = b;
        Add(std::move(v));
        return true;
    }
    bool RawNumber(const char* str, rapidjson::SizeType length, bool) {
        JsonValue v;
        v.type = JsonValue::Number;
        v.text = QString::fromLatin1(str, length);
        Add(std::move(v));
        return true;
    }
    bool String(const char* str, rapidjson::SizeType length, bool) {
        JsonValue v;
        v.type = JsonValue::String;
        v.text = QString::fromUtf8(str, length);
        Add(std::move(v));
        return true;
    }
    bool Open(JsonValue::Type type) {
        if (open.size() >= kMaxDepth) {
            tooDeep = true;
            return false;
        }
        JsonValue v;
        v.type = type;
        open.push_back(std::move(v));
        return true;
    }
    bool Close() {
        JsonValue done = std::move(open.back());
        open.pop_back();
        Add(std::move(done));
        return true;
    }
    bool StartObject() { return Open(JsonValue::Object); }
    bool Key(const char* str, rapidjson::SizeType length, bool) {
        keys.push_back(QString::fromUtf8(str, length));
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool StartArray() { return Open(JsonValue::Array); }
    bool EndArray(rapidjson::SizeType) { return Close(); }
};

// Line (from 1) and position (from 1, UTF-16 units) of a byte offset; CR, LF
// and CR LF each end a line.
void LocateOffset(const QByteArray& utf8, qint64 offset, JsonError& error) {
    offset = std::clamp<qint64>(offset, 0, utf8.size());
    int line = 1;
    qint64 lineStart = 0;
    for (qint64 i = 0; i < offset; ++i) {
        const char c = utf8[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= utf8.size() || utf8[i + 1] != '\n'))) {
            ++line;
            lineStart = i + 1;
        }
    }
    error.line = line;
    error.position = static_cast<int>(QString::fromUtf8(utf8.constData() + lineStart, offset - lineStart).size()) + 1;
    error.offset = offset;
}

void AppendEscaped(QByteArray& out, const QString& text) {
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned char>(c));
                out += buffer;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void Write(QByteArray& out, const JsonValue& value, bool indent, int depth) {
    const auto newline = [&](int level) {
        if (!indent) return;
        out += '\n';
        out += QByteArray(4 * level, ' ');
    };
    switch (value.type) {
    case JsonValue::Null: out += "null"; break;
    case JsonValue::Boolean: out += value.boolean ? "true" : "false"; break;
    case JsonValue::Number: out += value.text.isEmpty() ? QByteArray("0") : value.text.toLatin1(); break;
    case JsonValue::String: AppendEscaped(out, value.text); break;
    case JsonValue::Array:
        out += '[';
        for (size_t i = 0; i < value.items.size(); ++i) {
            if (i) out += ',';
            newline(depth + 1);
            Write(out, value.items[i], indent, depth + 1);
        }
        if (!value.items.empty()) newline(depth);
        out += ']';
        break;
    case JsonValue::Object:
        out += '{';
        for (size_t i = 0; i < value.members.size(); ++i) {
            if (i) out += ',';
            newline(depth + 1);
            AppendEscaped(out, value.members[i].first);
            out += indent ? ": " : ":";
            Write(out, value.members[i].second, indent, depth + 1);
        }
        if (!value.members.empty()) newline(depth);
        out += '}';
        break;
    }
}

}  // namespace

double JsonValue::NumberValue() const {
    return type == Number ? text.toDouble() : 0.0;
}

qint64 JsonValue::IntegerValue() const {
    if (type != Number) return 0;
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok) return whole;
    const double d = text.toDouble();
    if (!std::isfinite(d)) return 0;
    if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

const JsonValue* JsonValue::Member(const QString& name) const {
    for (const auto& member : members)
        if (member.first == name) return &member.second;
    return nullptr;
}

bool ParseJson(const QByteArray& input, JsonValue& out, JsonError& error) {
    out = JsonValue{};
    error = JsonError{};
    const bool bom = input.startsWith("\xEF\xBB\xBF");
    const QByteArray utf8 = bom ? input.mid(3) : input;

    TreeBuilder builder;
    rapidjson::Reader reader;
    rapidjson::MemoryStream stream(utf8.constData(), static_cast<size_t>(utf8.size()));
    rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag |
                     rapidjson::kParseValidateEncodingFlag>(stream, builder);
    if (result) {
        out = std::move(builder.root);
        return true;
    }
    error.message = builder.tooDeep ? QStringLiteral("Nesting too deep")
                                    : QString::fromLatin1(rapidjson::GetParseError_En(result.Code()));
    LocateOffset(utf8, static_cast<qint64>(result.Offset()), error);
    return false;
}

bool ParseJson(const QString& text, JsonValue& out, JsonError& error) {
    return ParseJson(text.toUtf8(), out, error);
}

bool LoadJsonFile(const QString& path, JsonValue& out, JsonError& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out = JsonValue{};
        error = JsonError{};
        error.message = QStringLiteral("Cannot open file");
        return false;
    }
    return ParseJson(file.readAll(), out, error);
}

QByteArray WriteJson(const JsonValue& value, bool indent) {
    QByteArray out;
    Write(out, value, indent, 0);
    return out;
}

}  // namespace qm
