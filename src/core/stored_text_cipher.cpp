/*
 * Turns a text into a storable string and back. EncipherText lays each UTF-16 unit out as two
 * bytes, runs Rc4Crypt over them in place and writes the result as Base64; DecipherText undoes
 * these steps in reverse order. EncryptStoredText and DecryptStoredText do the same with the key
 * from StoredTextKey, which is looked up on every call, so the key must be the same at writing and
 * at reading.
 */
#include "core/stored_text_cipher.h"

#include <QByteArray>

#include <array>
#include <utility>
#include <vector>

namespace qm {

namespace {

// Built-in stored-text key. Every installation's "proxy.txt" was written with
// it, so it stays the default; the environment variable replaces it.
constexpr char kBuiltInStoredTextKey[] = "Qm#PxStore&K9v";
static_assert(sizeof(kBuiltInStoredTextKey) - 1 == 14);

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0-63 for a Base64 character (either alphabet), -1 otherwise.
int Base64Value(char16_t c) {
    if (c >= u'A' && c <= u'Z') return c - u'A';
    if (c >= u'a' && c <= u'z') return c - u'a' + 26;
    if (c >= u'0' && c <= u'9') return c - u'0' + 52;
    if (c == u'+' || c == u'-') return 62;
    if (c == u'/' || c == u'_') return 63;
    return -1;
}

bool IsGroupSeparator(char16_t c) {
    return c == u'\r' || c == u'\n' || c == u'\t';
}

// The key's bytes as they lie in memory: UTF-16LE followed by a zero unit.
std::vector<std::uint8_t> KeyMemory(const QString& key) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 * key.size() + 2);
    for (QChar c : key) {
        bytes.push_back(static_cast<std::uint8_t>(c.unicode() & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c.unicode() >> 8));
    }
    // Rc4Crypt relies on this closing zero: its walk turns back here, so it cannot run past the
    // end of the vector whatever the key holds.
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

}  // namespace

QString StoredTextKey() {
    const QString fromEnvironment = qEnvironmentVariable(kStoredTextKeyVariable);
    return fromEnvironment.isEmpty() ? QString::fromLatin1(kBuiltInStoredTextKey) : fromEnvironment;
}

QString EncryptStoredText(const QString& text) {
    return EncipherText(text, StoredTextKey());
}

QString DecryptStoredText(const QString& stored) {
    return DecipherText(stored, StoredTextKey());
}

std::uint8_t* Rc4Crypt(std::uint8_t* block, qint64 count, const QString& key) {
    if (key.isEmpty()) return nullptr;
    std::array<std::uint8_t, 256> s{};
    for (int i = 0; i < 256; ++i) s[i] = static_cast<std::uint8_t>(i);

    // Key schedule bytes: walk the key's memory byte by byte, going back to its
    // first byte at every zero byte. An ASCII key thus gives its first
    // character 256 times; files of every installation depend on this.
    const std::vector<std::uint8_t> memory = KeyMemory(key);
    std::array<std::uint8_t, 256> k{};
    std::size_t walk = 0;
    for (int i = 0; i < 256; ++i) {
        // The test comes before the read: a key of the single character U+0416 lies as 16 04 00
        // 00, so k fills with 16 04 16 04 and so on.
        if (memory[walk] == 0) walk = 0;
        k[i] = memory[walk++];
    }

    int j = 0;
    for (int i = 0; i < 256; ++i) {
        j = (j + s[i] + k[i]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    int a = 0;
    int b = 0;
    for (qint64 n = 0; n < count; ++n) {
        a = (a + 1) & 0xFF;
        b = (b + s[a]) & 0xFF;
        std::swap(s[a], s[b]);
        // XOR with the same key stream restores the bytes, which is why one function serves both
        // ways. The stream starts afresh on every call, so a text must be passed whole: two calls
        // on its halves give different bytes from one call.
        block[n] ^= s[(s[a] + s[b]) & 0xFF];
    }
    return block;
}

QString EncodeBase64Text(const std::uint8_t* bytes, qint64 count) {
    if (count <= 0) return QString();
    QString out;
    out.reserve(4 * ((count + 2) / 3));
    for (qint64 i = 0; i < count; i += 3) {
        const qint64 left = count - i;
        // Missing bytes of the last group count as zero bits: the single byte 0x41 makes the group
        // 0x410000, whose first two six-bit values are 16 and 16, and the output is QQ==.
        const std::uint32_t group = (std::uint32_t(bytes[i]) << 16) |
                                    (left > 1 ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                    (left > 2 ? std::uint32_t(bytes[i + 2]) : 0);
        out += QLatin1Char(kBase64Alphabet[(group >> 18) & 63]);
        out += QLatin1Char(kBase64Alphabet[(group >> 12) & 63]);
        out += left > 1 ? QLatin1Char(kBase64Alphabet[(group >> 6) & 63]) : QLatin1Char('=');
        out += left > 2 ? QLatin1Char(kBase64Alphabet[group & 63]) : QLatin1Char('=');
    }
    return out;
}

qint64 DecodeBase64Into(const QString& text, std::uint8_t* target, qint64 size) {
    qint64 written = 0;
    std::uint32_t bits = 0;
    int bitCount = 0;
    int inGroup = 0;  // characters taken of the current group of four
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // Inside a group a line break has no value and so ends the data.
        if (inGroup == 0 && IsGroupSeparator(c)) continue;
        const int value = Base64Value(c);
        if (value < 0) break;  // "=" or a character outside both alphabets ends the data
        // Older bits are left to shift out at the top; only the lowest bitCount of them, never
        // more than 12, still matter.
        bits = (bits << 6) | std::uint32_t(value);
        bitCount += 6;
        inGroup = (inGroup + 1) % 4;
        if (bitCount >= 8) {
            bitCount -= 8;
            if (written >= size) return written;
            target[written++] = static_cast<std::uint8_t>((bits >> bitCount) & 0xFF);
        }
    }
    // Bits short of a full byte are dropped, so QQ decodes to one byte with or without its
    // padding.
    return written;
}

QString EncipherText(const QString& text, const QString& key) {
    if (text.isEmpty() || key.isEmpty()) return QString();
    QByteArray bytes(2 * text.size(), Qt::Uninitialized);
    auto* block = reinterpret_cast<std::uint8_t*>(bytes.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        block[2 * i] = static_cast<std::uint8_t>(unit & 0xFF);
        block[2 * i + 1] = static_cast<std::uint8_t>(unit >> 8);
    }
    Rc4Crypt(block, bytes.size(), key);
    return EncodeBase64Text(block, bytes.size());
}

QString DecipherText(const QString& stored, const QString& key) {
    if (stored.isEmpty() || key.isEmpty()) return QString();
    // One byte per character is more than enough room, since four characters decode to at most
    // three bytes.
    QByteArray bytes(stored.size(), '\0');
    auto* block = reinterpret_cast<std::uint8_t*>(bytes.data());
    const qint64 decoded = DecodeBase64Into(stored, block, bytes.size());
    if (decoded <= 0) return QString();
    Rc4Crypt(block, decoded, key);
    QString text;
    text.reserve(decoded / 2);
    // An odd last byte is left out, and a zero unit ends the text.
    for (qint64 i = 0; i + 1 < decoded; i += 2) {
        const char16_t unit = char16_t(block[i] | (block[i + 1] << 8));
        if (unit == 0) break;
        text += QChar(unit);
    }
    return text;
}

}  // namespace qm
