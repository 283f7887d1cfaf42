/*
 * Reads JSON into a tree held in one block of memory, and writes such a tree back as text.
 * ParseJson sends the same input through RapidJSON twice with one JsonBuilder: the first pass
 * measures, StartFilling then allocates the block, the second pass fills it, and Adopt hands it to
 * the document. The block holds the root node, then the shared names, then all other nodes, names
 * and longer texts in event order. Nodes find their contents by distance from their own address,
 * so views and pointers into the block last only while a document holds it.
 */
#include "core/json.h"

#include <QAnyStringView>
#include <QFile>
#include <QHash>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace qm {

// The block is cut by these sizes, and as 12 is no multiple of 8, neither type can need more than
// 4-byte alignment.
static_assert(sizeof(JsonValue) == 8, "a node is two 32-bit words");
static_assert(sizeof(JsonMember) == 12, "a member is a name and a node");

namespace {

// Deeper nesting than any reply of the service would be an attack on the stack.
constexpr size_t kMaxDepth = 512;
constexpr quint32 kMaxNodeSize = (1u << 27) - 1;     // items, members or bytes of one value
constexpr qint64 kMaxBlock = std::numeric_limits<qint32>::max();  // distances are 32-bit
// Names up to this long are stored once however often they occur, up to this
// many different ones: replies repeat a few dozen names on every record.
constexpr qsizetype kSharedKeyLength = 64;
constexpr qsizetype kSharedKeyCount = 4096;

// Rounds up to a multiple of 4, so 5 becomes 8 and 8 stays 8; whatever follows a text in the block
// keeps its alignment.
constexpr qint64 Rounded(qint64 bytes) { return (bytes + 3) & ~qint64(3); }
// Texts of up to four bytes sit in the node itself.
constexpr qint64 TextBytes(qint64 length) { return length > 4 ? Rounded(length) : 0; }
// A stored name is a 4-byte length and the padded bytes: "pupil" takes 4 + 8 = 12. An empty name
// takes no room at all.
constexpr qint64 KeyBytes(qint64 length) { return length == 0 ? 0 : 4 + Rounded(length); }

}  // namespace

// Turns RapidJSON's SAX events into a document, in two passes over the same
// input. Measuring, it checks the limits and counts each container's items or
// members (in the order the containers open) and the bytes of the block;
// filling, it carves every container's nodes and every text from the block
// in event order, so each container's nodes lie side by side.
struct JsonBuilder : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, JsonBuilder> {
    // Why a handler stopped the parse; RapidJSON itself reports only that it was told to stop.
    enum class Fault { kNone, kTooDeep, kTooLong, kTooLarge };

    struct Open {
        bool object = false;
        quint32 filled = 0;
        size_t sizeIndex = 0;   // measuring: into sizes
        char* nodes = nullptr;  // filling: the container's items or members
    };

    bool measuring = true;
    Fault fault = Fault::kNone;
    std::vector<quint32> sizes;  // of each container, in opening order
    QHash<QByteArray, qint64> sharedKeys;  // name -> its place in the block
    qint64 sharedKeyBytes = 0;
    qint64 otherBytes = 0;
    std::vector<Open> open;

    // Only borrowed after StartFilling: ParseJson puts it under a shared pointer, and the builder
    // never frees it.
    char* block = nullptr;
    qint64 cursor = 0;
    size_t nextContainer = 0;
    // One slot is enough for nested objects, as a member's value node is made before any deeper
    // name can replace it.
    JsonValue* keySlot = nullptr;  // filling: the member whose name came last

    static constexpr qint64 kRootBytes = qint64(sizeof(JsonValue));
    // Once measuring is done this is the exact size. For {"a":[1,2]} it is 8 for the root, 8 for
    // the name, 12 for one member and 16 for two items, 44 in all; the digits sit in their nodes.
    qint64 BlockBytes() const { return kRootBytes + sharedKeyBytes + otherBytes; }

    bool Fail(Fault why) {
        fault = why;
        return false;
    }

    // No bounds are checked: the first pass counted the same pieces, and every piece is a multiple
    // of 4 bytes long.
    char* Carve(qint64 bytes) {
        char* at = block + cursor;
        cursor += bytes;
        return at;
    }

    // The distance is negative for a shared name, which lies before the members that use it;
    // kMaxBlock keeps it within 32 bits.
    static void Point(qint32& offset, const void* from, const char* to) {
        offset = qint32(to - static_cast<const char*>(from));
    }

    // The node the next value goes to: the root, the next item, or the
    // member whose name was just read.
    JsonValue* Slot() {
        if (open.empty()) return std::launder(reinterpret_cast<JsonValue*>(block));
        Open& parent = open.back();
        if (parent.object) return keySlot;
        return std::launder(reinterpret_cast<JsonValue*>(parent.nodes)) + parent.filled++;
    }

    // Counts a value for the array around it. Members are counted by Key instead, and the root
    // belongs to no container.
    bool CountItem() {
        if (open.empty() || open.back().object) return true;
        return ++sizes[open.back().sizeIndex] <= kMaxNodeSize || Fail(Fault::kTooLong);
    }

    bool Scalar(JsonValue::Type type, bool boolean, const char* text, rapidjson::SizeType length) {
        if (measuring) {
            if (length > kMaxNodeSize) return Fail(Fault::kTooLong);
            otherBytes += TextBytes(length);
            return CountItem();
        }
        JsonValue* node = new (Slot()) JsonValue;
        node->type = type;
        node->boolean = boolean;
        node->size_ = length;
        // The text is valid only during the event, so it is copied: "2024" fits into the offset
        // word, "12.75" takes 8 bytes of the block.
        if (length > 4) {
            char* bytes = Carve(TextBytes(length));
            std::memcpy(bytes, text, length);
            Point(node->offset_, node, bytes);
        } else if (length > 0) {
            std::memcpy(&node->offset_, text, length);
        }
        return true;
    }

    bool Null() { return Scalar(JsonValue::Null, false, nullptr, 0); }
    bool Bool(bool b) { return Scalar(JsonValue::Boolean, b, nullptr, 0); }
    // Numbers keep the digits they came with, so 1.10 is written back as 1.10 and long ones lose
    // nothing.
    bool RawNumber(const char* str, rapidjson::SizeType length, bool) {
        return Scalar(JsonValue::Number, false, str, length);
    }
    bool String(const char* str, rapidjson::SizeType length, bool) {
        return Scalar(JsonValue::String, false, str, length);
    }

    bool StartContainer(bool object) {
        if (open.size() >= kMaxDepth) return Fail(Fault::kTooDeep);
        Open entry;
        entry.object = object;
        if (measuring) {
            // Must come before the push, since CountItem looks at the innermost open container,
            // here still the parent.
            if (!CountItem()) return false;
            entry.sizeIndex = sizes.size();
            sizes.push_back(0);
            open.push_back(entry);
            return true;
        }
        // Containers open in the same order in both passes, so a running index finds the measured
        // size.
        const quint32 size = sizes[nextContainer++];
        JsonValue* node = new (Slot()) JsonValue;
        node->type = object ? JsonValue::Object : JsonValue::Array;
        node->size_ = size;
        if (size > 0) {
            // All child nodes are carved at once, before any child arrives, so nested contents
            // land behind them and the array stays unbroken.
            entry.nodes = Carve(qint64(size) * qint64(object ? sizeof(JsonMember) : sizeof(JsonValue)));
            Point(node->offset_, node, entry.nodes);
        }
        open.push_back(entry);
        return true;
    }

    bool EndContainer() {
        if (measuring) {
            const Open& done = open.back();
            // Only here is the count final. The outermost container ends last, so the check below
            // sees the full total.
            otherBytes += qint64(sizes[done.sizeIndex]) * qint64(done.object ? sizeof(JsonMember) : sizeof(JsonValue));
            if (BlockBytes() > kMaxBlock) return Fail(Fault::kTooLarge);
        }
        open.pop_back();
        return true;
    }

    bool StartObject() { return StartContainer(true); }
    bool StartArray() { return StartContainer(false); }
    bool EndObject(rapidjson::SizeType) { return EndContainer(); }
    bool EndArray(rapidjson::SizeType) { return EndContainer(); }

    bool Key(const char* str, rapidjson::SizeType length, bool) {
        if (measuring) {
            if (++sizes[open.back().sizeIndex] > kMaxNodeSize) return Fail(Fault::kTooLong);
            if (length == 0) return true;
            if (length <= kSharedKeyLength) {
                const QByteArray name = QByteArray::fromRawData(str, qsizetype(length));
                if (sharedKeys.contains(name)) return true;
                // The table never shrinks, so a name that found it full stays out for good, and
                // the filling pass, which asks the finished table, makes the same choice.
                if (sharedKeys.size() < kSharedKeyCount) {
                    sharedKeys.insert(QByteArray(str, qsizetype(length)), kRootBytes + sharedKeyBytes);
                    sharedKeyBytes += KeyBytes(length);
                    return true;
                }
            }
            otherBytes += KeyBytes(length);
            return true;
        }
        Open& parent = open.back();
        auto* member = new (parent.nodes + qint64(parent.filled++) * qint64(sizeof(JsonMember))) JsonMember;
        keySlot = &member->second;
        if (length == 0) return true;
        const char* stored = nullptr;
        if (length <= kSharedKeyLength) {
            const auto shared = sharedKeys.constFind(QByteArray::fromRawData(str, qsizetype(length)));
            if (shared != sharedKeys.cend()) stored = block + *shared;
        }
        if (stored == nullptr) stored = WriteKey(Carve(KeyBytes(length)), str, length);
        Point(member->first.offset_, &member->first, stored);
        return true;
    }

    static char* WriteKey(char* at, const char* name, quint32 length) {
        std::memcpy(at, &length, sizeof length);
        std::memcpy(at + sizeof length, name, length);
        return at;
    }

    // The filled block becomes the document; its root node is the block's first.
    void Adopt(JsonDocument& out, std::shared_ptr<const char[]> filled) const {
        const JsonValue* root = std::launder(reinterpret_cast<const JsonValue*>(filled.get()));
        out.type = root->type;
        out.boolean = root->boolean;
        out.size_ = root->size_;
        // The document takes over the root's type and size but not its distance, which holds only
        // at the root's own address; this flag makes Payload go through root_.
        out.rooted_ = 1;
        out.block_ = std::move(filled);
        out.blockSize_ = BlockBytes();
        out.root_ = root;
    }

    // Between the passes: the block, the shared names in it, and the nodes
    // after them.
    bool StartFilling() {
        try {
            block = new char[size_t(BlockBytes())];
        } catch (const std::bad_alloc&) {
            return false;
        }
        for (auto it = sharedKeys.cbegin(); it != sharedKeys.cend(); ++it)
            WriteKey(block + it.value(), it.key().constData(), quint32(it.key().size()));
        measuring = false;
        cursor = kRootBytes + sharedKeyBytes;
        return true;
    }
};

namespace {

// The iterative parser spares the call stack on deep nesting, numbers arrive as text through
// RawNumber, and malformed UTF-8 is an error.
constexpr unsigned kParseFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag |
                                 rapidjson::kParseValidateEncodingFlag;

// Line (from 1) and position (from 1, UTF-16 units) of a byte offset; CR, LF
// and CR LF each end a line.
void LocateOffset(QByteArrayView utf8, qint64 offset, JsonError& error) {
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
    error.position = static_cast<int>(QString::fromUtf8(utf8.sliced(lineStart, offset - lineStart)).size()) + 1;
    error.offset = offset;
}

QString FaultText(JsonBuilder::Fault fault, rapidjson::ParseErrorCode code) {
    switch (fault) {
    case JsonBuilder::Fault::kTooDeep: return QStringLiteral("Nesting too deep");
    case JsonBuilder::Fault::kTooLong: return QStringLiteral("Text or list too long");
    case JsonBuilder::Fault::kTooLarge: return QStringLiteral("Document too large");
    case JsonBuilder::Fault::kNone: break;
    }
    return QString::fromLatin1(rapidjson::GetParseError_En(code));
}

bool IsAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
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
            // The cast matters where char is signed: bytes from 0x80 up would be negative there,
            // and UTF-8 letters would be escaped byte by byte.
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

// Calls itself for each nested value, `depth` being the number of containers around it; members go
// out in stored order, duplicates included.
void Write(QByteArray& out, const JsonValue& value, bool indent, int depth) {
    const auto newline = [&](int level) {
        if (!indent) return;
        out += '\n';
        out += QByteArray(4 * level, ' ');
    };
    switch (value.type) {
    case JsonValue::Null: out += "null"; break;
    case JsonValue::Boolean: out += value.boolean ? "true" : "false"; break;
    case JsonValue::Number: {
        const QByteArrayView digits = value.Utf8();
        if (digits.isEmpty()) out += '0';
        else out.append(digits);
        break;
    }
    case JsonValue::String: AppendEscaped(out, value.Text()); break;
    case JsonValue::Array: {
        const auto items = value.Items();
        out += '[';
        for (size_t i = 0; i < items.size(); ++i) {
            if (i) out += ',';
            newline(depth + 1);
            Write(out, items[i], indent, depth + 1);
        }
        if (!items.empty()) newline(depth);
        out += ']';
        break;
    }
    case JsonValue::Object: {
        const auto members = value.Members();
        out += '{';
        for (size_t i = 0; i < members.size(); ++i) {
            if (i) out += ',';
            newline(depth + 1);
            AppendEscaped(out, members[i].first.toString());
            out += indent ? ": " : ":";
            Write(out, members[i].second, indent, depth + 1);
        }
        if (!members.empty()) newline(depth);
        out += '}';
        break;
    }
    }
}

}  // namespace

// ---- nodes ----

const char* JsonValue::Payload() const {
    // A document is not inside the block, so the distance is taken from its root node there.
    if (rooted_) return static_cast<const JsonDocument*>(this)->root_->Payload();
    // The type test matters: a container of up to four children also has a small size_, but its
    // offset_ is a distance.
    if ((type == String || type == Number) && size_ <= 4) return reinterpret_cast<const char*>(&offset_);
    return reinterpret_cast<const char*>(this) + offset_;
}

QByteArrayView JsonValue::Utf8() const {
    if (type != String && type != Number) return QByteArrayView();
    return QByteArrayView(Payload(), qsizetype(size_));
}

// QString::fromUtf8 drops one leading byte-order mark; a text that begins with
// U+FEFF must keep it to read back as it was written.
static QString TextFromUtf8(QByteArrayView utf8) {
    if (utf8.startsWith("\xEF\xBB\xBF")) return QChar(0xFEFF) + QString::fromUtf8(utf8);
    return QString::fromUtf8(utf8);
}

QString JsonValue::Text() const {
    if (type == String) return TextFromUtf8(Utf8());
    if (type == Number) return QString::fromLatin1(Utf8());
    return QString();
}

std::span<const JsonValue> JsonValue::Items() const {
    if (type != Array || size_ == 0) return {};
    return {std::launder(reinterpret_cast<const JsonValue*>(Payload())), size_t(size_)};
}

std::span<const JsonMember> JsonValue::Members() const {
    if (type != Object || size_ == 0) return {};
    return {std::launder(reinterpret_cast<const JsonMember*>(Payload())), size_t(size_)};
}

double JsonValue::NumberValue() const {
    return type == Number ? Text().toDouble() : 0.0;
}

qint64 JsonValue::IntegerValue() const {
    if (type != Number) return 0;
    const QString text = Text();
    bool ok = false;
    // Whole numbers are read exactly first, since a double rounds beyond 2^53: 9007199254740993
    // would become 9007199254740992.
    const qint64 whole = text.toLongLong(&ok);
    if (ok) return whole;
    const double d = text.toDouble();
    if (!std::isfinite(d)) return 0;
    // Casting a double outside the 64-bit range is undefined, so values are capped a little below
    // 2^63, about 9.223e18. What remains is cut towards zero: 2.9 gives 2, 1.5e3 gives 1500.
    if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

// Searches from the front, so the first of several equal names wins; case counts. A value that is
// no object has no members and gives null.
const JsonValue* JsonValue::Member(const QString& name) const {
    for (const JsonMember& member : Members())
        if (QAnyStringView::equal(QUtf8StringView(member.first.Utf8()), QStringView(name))) return &member.second;
    return nullptr;
}

QByteArrayView JsonKey::Utf8() const {
    // Zero marks an empty name, as no stored name can lie at the key itself.
    if (offset_ == 0) return QByteArrayView();
    const char* at = reinterpret_cast<const char*>(this) + offset_;
    quint32 length = 0;
    std::memcpy(&length, at, sizeof length);
    return QByteArrayView(at + sizeof length, qsizetype(length));
}

QString JsonKey::toString() const { return TextFromUtf8(Utf8()); }

QString JsonKey::toLower() const {
    const QByteArrayView bytes = Utf8();
    // Beyond ASCII, Qt's full case rules are needed; pure ASCII is lowered byte by byte without a
    // detour through UTF-8 decoding.
    if (!IsAscii(bytes)) return toString().toLower();
    QString lower(bytes.size(), Qt::Uninitialized);
    QChar* out = lower.data();
    for (const char c : bytes) *out++ = QLatin1Char(c >= 'A' && c <= 'Z' ? char(c + 32) : c);
    return lower;
}

// ---- documents ----

JsonDocument::JsonDocument(JsonDocument&& other) noexcept : JsonDocument(std::as_const(other)) { other.Clear(); }

JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept {
    // Without this test, moving a document onto itself would end in Clear and lose its contents.
    if (this != &other) {
        *this = std::as_const(other);
        other.Clear();
    }
    return *this;
}

void JsonDocument::Clear() {
    JsonValue::operator=(JsonValue());
    block_.reset();
    blockSize_ = 0;
    root_ = nullptr;
}

qint64 JsonDocument::HeldBytes() const { return blockSize_; }

bool ParseJson(const QByteArray& input, JsonDocument& out, JsonError& error) {
    // Emptied first, so a failed parse leaves no old contents behind.
    out = JsonDocument{};
    error = JsonError{};
    // A leading byte-order mark is skipped, and error offsets count from the byte after it.
    const bool bom = input.startsWith("\xEF\xBB\xBF");
    const QByteArrayView utf8 = bom ? QByteArrayView(input).sliced(3) : QByteArrayView(input);

    // One builder serves both passes, carrying the sizes and shared names over; reader and stream
    // start afresh.
    JsonBuilder builder;
    rapidjson::Reader measuring;
    rapidjson::MemoryStream measure(utf8.data(), static_cast<size_t>(utf8.size()));
    const rapidjson::ParseResult result = measuring.Parse<kParseFlags>(measure, builder);
    if (!result) {
        error.message = FaultText(builder.fault, result.Code());
        LocateOffset(utf8, static_cast<qint64>(result.Offset()), error);
        return false;
    }
    if (!builder.StartFilling()) {
        error.message = FaultText(JsonBuilder::Fault::kTooLarge, result.Code());
        LocateOffset(utf8, 0, error);
        return false;
    }
    std::shared_ptr<const char[]> block(builder.block);
    rapidjson::Reader filling;
    rapidjson::MemoryStream fill(utf8.data(), static_cast<size_t>(utf8.size()));
    const bool filled = filling.Parse<kParseFlags>(fill, builder);
    // Both passes must agree to the byte.
    Q_ASSERT(filled && builder.cursor == builder.BlockBytes());
    if (!filled) return false;  // the same input cannot fail twice

    builder.Adopt(out, std::move(block));
    return true;
}

// The error's offset counts UTF-8 bytes, not places in `text`.
bool ParseJson(const QString& text, JsonDocument& out, JsonError& error) {
    return ParseJson(text.toUtf8(), out, error);
}

bool LoadJsonFile(const QString& path, JsonDocument& out, JsonError& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out = JsonDocument{};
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
