/*
 * Builds the single-quoted bodies of the service's requests and the SHA-1 digests they carry.
 * Names and other free text go through EscapeJsonValue as a body is put together, and
 * SwapRequestQuotes later turns the finished body into JSON. The two must stay in step: escaping
 * leaves the apostrophe free to mark the quotes and the backtick free to stand for an apostrophe.
 * The swap may run only once, as a second pass would turn restored apostrophes into double quotes.
 */
#include "net/request_envelope.h"

#include <QByteArray>


#include "core/credentials.h"
#include "core/crypto_library.h"
#include "core/digest_constants.h"

namespace qm {

namespace {

bool PassesUnescaped(char16_t c, bool keepEquals)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    if (c == '=') return keepEquals;
    static constexpr char16_t kPunctuation[] = u" !@$%^&*()_+-[]{};:?.,<>~|";
    // The array ends with the literal's own zero; without the p != 0 test U+0000 would match it
    // and go out raw.
    for (const char16_t p : kPunctuation)
        if (p != 0 && p == c) return true;
    return false;
}

QString Quoted(const char* key, const QString& value)
{
    return QLatin1Char('\'') + QLatin1String(key) + QStringLiteral("':'") + value + QLatin1Char('\'');
}

}  // namespace

QString EscapeJsonValue(const QString& text, bool keepEquals)
{
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (PassesUnescaped(c, keepEquals)) {
            out += qc;
            continue;
        }
        switch (c) {
        // O'Neil travels as O`Neil, and the swap gives O'Neil back inside double quotes.
        case '\'': out += QLatin1Char('`'); break;
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '/': out += QStringLiteral("\\/"); break;
        case '\f': out += QStringLiteral("\\f"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            out += QStringLiteral("\\u") + QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        }
    }
    return out;
}

QString SwapRequestQuotes(const QString& body)
{
    QString out = body;
    // The order matters: backticks turned first would become apostrophes, and the other
    // replacement would then make them double quotes.
    out.replace(QLatin1Char('\''), QLatin1Char('"'));
    out.replace(QLatin1Char('`'), QLatin1Char('\''));
    return out;
}

QString Sha1Hex(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const CryptoLibrary* c = Crypto();
    // A missing library or a failed digest gives an empty string, while empty text still gives 40
    // digits.
    if (c == nullptr || c->EVP_Digest(utf8.constData(), size_t(utf8.size()), digest, &length, c->EVP_sha1(), nullptr) != 1)
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

QString HashPassword(const QString& password)
{
    return Sha1Hex(QLatin1String(wire::kPasswordSalt) + password + QLatin1String(wire::kDigestSuffix));
}

QString ComputeCheckHash(const QString& text)
{
    return Sha1Hex(QLatin1String(wire::kCheckPrefix) + text + QLatin1String(wire::kDigestSuffix));
}

QString LastHash(const QString& text)
{
    return Sha1Hex(QLatin1String(wire::kLastLoginPrefix) + text + QLatin1String(wire::kDigestSuffix));
}

QString BuildRequestEnvelope(const Credentials& credentials, const QString& fields)
{
    // Lower-cased once for both uses, so that the check digest covers the same spelling that is
    // sent as the user name.
    const QString name = credentials.user.toLower();
    return QStringLiteral("{'username':'") + EscapeJsonValue(name)
           + QStringLiteral("','password':'") + EscapeJsonValue(HashPassword(credentials.password))
           + QStringLiteral("','check':'") + ComputeCheckHash(name)
           // The list downloads carry no fields; a comma before "}" would not be JSON.
           + (fields.isEmpty() ? QStringLiteral("'}") : QStringLiteral("',") + fields + QLatin1Char('}'));
}

QString BuildValidateBody(const ValidateBodyInput& in)
{
    const QString name = in.userName.toLower();
    QString body = in.invisible ? QStringLiteral("{'invisible':'1',") : QStringLiteral("{");
    if (in.beta) body += QStringLiteral("'beta':'1',");
    body += Quoted("username", EscapeJsonValue(name)) + QLatin1Char(',')
            + Quoted("password", EscapeJsonValue(HashPassword(in.password))) + QLatin1Char(',')
            + Quoted("licence", EscapeJsonValue(in.accountCode.toLower())) + QLatin1Char(',')
            + Quoted("check", ComputeCheckHash(name)) + QLatin1Char(',')
            + Quoted("version", in.programVersion) + QLatin1Char(',')
            + Quoted("sysuser", EscapeJsonValue(in.systemUser + QStringLiteral(" x64 "))) + QLatin1Char(',')
            + Quoted("sysname", EscapeJsonValue(in.hostName)) + QLatin1Char(',')
            + Quoted("sysdesk", EscapeJsonValue(in.displayList)) + QLatin1Char(',')
            + Quoted("sysos", EscapeJsonValue(in.osVersionName)) + QLatin1Char('}');
    return body;
}

QString BuildUserNamesBody(const QString& accountCode)
{
    const QString code = accountCode.toLower();
    return QStringLiteral("{") + Quoted("licence", EscapeJsonValue(code)) + QLatin1Char(',')
           + Quoted("check", ComputeCheckHash(code)) + QLatin1Char('}');
}

QString BuildVersionBody(const QString& programVersion, bool beta)
{
    // An empty version gives {} or {'beta':'1'}, and * without beta gives {'changes':'1'}. Version
    // 2.1B with beta gives {'beta':'1','changes':'1','from':'2.1b'}.
    QString body = beta ? QStringLiteral("{'beta':'1'") : QStringLiteral("{");
    if (programVersion.isEmpty()) return body + QLatin1Char('}');
    if (beta) body += QLatin1Char(',');
    body += Quoted("changes", QStringLiteral("1"));
    if (programVersion != QStringLiteral("*"))
        body += QLatin1Char(',') + Quoted("from", EscapeJsonValue(programVersion.toLower()));
    return body + QLatin1Char('}');
}

}  // namespace qm
