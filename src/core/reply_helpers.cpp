/*
 * Turns service replies and stored values into text that can be shown or used. An encoded value
 * runs from DecodeTextValue through DecodeBase64ToBuffer, then, when marked with "~", through
 * DecipherServerBytes, and ends in TextFromServerBytes. A step that fails hands back an empty
 * result, which ends the chain, so callers cannot tell a failure from an empty value. The JSON
 * side is separate: it gives a value one plain text form, and describes a parse error by its
 * surrounding lines with secrets masked.
 */
#include "core/reply_helpers.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <openssl/core_names.h>

#include <algorithm>
#include <memory>

#include "core/core_state.h"
#include "core/crypto_library.h"
#include "core/outside_text.h"

namespace qm {

namespace {

// Includes the "12:" in front for the line with the error, but only the text for the lines around
// it.
constexpr int kShownLineLength = 60;
constexpr QChar kCr = QLatin1Char('\r');

// The member values that must never be shown: the school's AI key and any
// password member. A string value is masked to its closing quote (or to the
// end of the line when the line breaks off inside it).
QString MaskSecrets(const QString& line)
{
    static const QRegularExpression secret(
        QStringLiteral(R"rx(("(?:openaikey|[^"]*pass[^"]*)"\s*:\s*)("(?:[^"\\]|\\.)*"?|[^,}\]\s]+))rx"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = line;
    // The first group keeps the name and colon; the value becomes a quoted "***" whatever its
    // type, so "password": 12 shows as "password": "***".
    masked.replace(secret, QStringLiteral("\\1\"***\""));
    return masked;
}


int Base64Digit(char16_t c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

// Only what the opened library made is freed, so the library is there.
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { Crypto()->EVP_CIPHER_CTX_free(c); }
};
struct CipherFree {
    void operator()(EVP_CIPHER* c) const { Crypto()->EVP_CIPHER_free(c); }
};

}  // namespace

QString DescribeJsonError(const JsonError& error, const QString& replyText)
{
    const QStringList lines = SplitOutsideLines(replyText);
    const int line = error.line;
    auto lineText = [&](int number) {
        // Lines count from 1. A number outside the text gives an empty one, so an error on the
        // last line still shows the number after it.
        if (number < 1 || number > lines.size()) return QString();
        // Masked before the callers cut it to length, so the pattern sees the whole line.
        return MaskSecrets(lines.at(number - 1));
    };

    QString out = error.message + QStringLiteral(" at line ") + QString::number(line)
                  + QStringLiteral(", position ") + QString::number(error.position)
                  + QLatin1Char('.') + kCr + kCr;
    if (line > 1)
        out += QString::number(line - 1) + QLatin1Char(':') + lineText(line - 1).left(kShownLineLength) + kCr;
    const QString piece = QString::number(line) + QLatin1Char(':') + lineText(line);
    if (piece.size() <= kShownLineLength)
        out += piece + kCr;
    else
        out += piece.left(kShownLineLength) + QStringLiteral("...") + kCr;
    out += QString::number(line + 1) + QLatin1Char(':') + lineText(line + 1).left(kShownLineLength);
    return out;
}

QString JsonValueText(const JsonValue& value)
{
    switch (value.type) {
    case JsonValue::Null:
        return QString();
    case JsonValue::String:
        return value.Text();
    case JsonValue::Boolean:
        return value.boolean ? QStringLiteral("1") : QStringLiteral("0");
    case JsonValue::Array:
        return QStringLiteral("array");
    case JsonValue::Object:
        return QStringLiteral("object");
    case JsonValue::Number:
        break;
    }
    // Whole numbers keep their digits exactly, however long.
    const QByteArrayView source = value.Utf8();
    const QByteArrayView digits = source.sliced(source.startsWith('-') ? 1 : 0);
    const bool whole = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    // "-0" goes on to the conversion below and ends as "0".
    if (whole && source != "-0") return value.Text();
    bool ok = false;
    const double number = value.Text().toDouble(&ok);
    // Fixed notation with ten decimals, then the spare zeros go: "1.50" gives "1.5" and "1e3"
    // gives "1000".
    QString text = QString::number(ok ? number : 0.0, 'f', 10);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    if (text == QStringLiteral("-0")) text = QStringLiteral("0");
    return text;
}

QString GetJsonMemberText(const JsonMember& member)
{
    return JsonValueText(member.second);
}

QByteArray DecodeBase64ToBuffer(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 3 / 4 + 3);
    int group[4];
    int count = 0;
    bool padded = false;  // an "=" ended the current group
    auto flush = [&]() -> bool {
        // One digit holds six bits, less than a byte, so a group cannot end there.
        if (count == 1) return false;
        // Four digits of six bits make three bytes, three make two and two make one: "QUI" is 16,
        // 20, 8 and gives "AB".
        if (count >= 2) out.append(char((group[0] << 2) | (group[1] >> 4)));
        if (count >= 3) out.append(char(((group[1] & 0x0f) << 4) | (group[2] >> 2)));
        if (count == 4) out.append(char(((group[2] & 0x03) << 6) | group[3]));
        return true;
    };
    int slots = 0;  // characters of the current group, "=" included
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == '\r' || c == '\n' || c == '\t') continue;
        if (c == '=') {
            if (count < 2) return QByteArray();
            padded = true;
        } else {
            const int digit = Base64Digit(c);
            if (digit < 0 || padded) return QByteArray();
            group[count++] = digit;
        }
        // The padding rule starts afresh with the next group, so joined pieces decode too:
        // "QQ==QQ==" gives "AA".
        if (++slots == 4) {
            if (!flush()) return QByteArray();
            count = 0;
            slots = 0;
            padded = false;
        }
    }
    // A last group without its "=" is accepted as long as it has two digits or more.
    if (slots > 0 && !flush()) return QByteArray();
    return out;
}

QByteArray DecipherServerBytes(const QByteArray& cipher, const KeyBuffer& key)
{
    constexpr int kBlock = 16;
    // Ciphertext stealing needs at least one whole block.
    if (cipher.size() < kBlock) return QByteArray();
    const CryptoLibrary* c = Crypto();
    if (c == nullptr) return QByteArray();
    std::unique_ptr<EVP_CIPHER, CipherFree> aes(c->EVP_CIPHER_fetch(nullptr, "AES-256-CBC-CTS", nullptr));
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(c->EVP_CIPHER_CTX_new());
    if (!aes || !ctx) return QByteArray();
    // An array, not a literal, since OpenSSL takes a writable pointer; it must live until the init
    // call has read it.
    char mode[] = "CS1";
    const OSSL_PARAM params[] = {
        c->OSSL_PARAM_construct_utf8_string(OSSL_CIPHER_PARAM_CTS_MODE, mode, 0),
        c->OSSL_PARAM_construct_end()};
    // AES-256 reads 32 bytes of key and CBC 16 of the starting vector, so both buffers must hold
    // that many.
    if (c->EVP_DecryptInit_ex2(ctx.get(), aes.get(), key.bytes.data(), serverCipherIv.iv.data(), params) != 1)
        return QByteArray();
    c->EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    QByteArray plain(cipher.size() + kBlock, Qt::Uninitialized);
    int written = 0;
    int tail = 0;
    // The stealing cipher takes the whole text in one update.
    if (c->EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &written,
                          reinterpret_cast<const unsigned char*>(cipher.constData()), int(cipher.size())) != 1
        || c->EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + written, &tail) != 1)
        return QByteArray();
    plain.truncate(written + tail);
    // Ciphertext stealing keeps the length, so any other size counts as a failure.
    if (plain.size() != cipher.size()) return QByteArray();
    return plain;
}

QString TextFromServerBytes(const QByteArray& bytes, bool strict)
{
    // Text ends at the first zero byte; whatever follows is dropped.
    const qsizetype zero = bytes.indexOf('\0');
    const QByteArray utf8 = zero < 0 ? bytes : bytes.left(zero);
    // A leading byte-order mark is part of the text that was sent (a text
    // pasted from a marked file), which QString::fromUtf8 would drop.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(utf8);
    if (strict && decoder.hasError()) return QString();
    return text;
}

QString DecodeTextValue(const QString& value, const KeyBuffer& key)
{
    if (value == QStringLiteral("null")) return QString();
    QStringView rest(value);
    // Looked for before trimming: with a blank in front, "~" stays in the text and the Base64 step
    // refuses it.
    const bool enciphered = rest.startsWith(QLatin1Char('~'));
    if (enciphered) rest = rest.mid(1);
    rest = rest.trimmed();
    if (rest.isEmpty()) return QString();
    QByteArray bytes = DecodeBase64ToBuffer(rest.toString());
    if (bytes.isEmpty()) return QString();
    if (enciphered) {
        bytes = DecipherServerBytes(bytes, key);
        if (bytes.isEmpty()) return QString();
    }
    // Deciphered bytes must be valid UTF-8, so garbled ones give an empty text; others keep a
    // replacement character where a byte is wrong.
    return TextFromServerBytes(bytes, enciphered);
}

QString DecodeStoredField(const QString& value)
{
    return DecodeTextValue(value, archiveKeyBuffer);
}

}  // namespace qm
