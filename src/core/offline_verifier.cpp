/*
 * Makes and checks the record for an offline sign-in. Making draws a salt, derives a hash and
 * joins both with the iteration count; matching splits the record and derives again with the
 * stored salt and count. Failures in the crypto library come back as empty values, which count as
 * no match.
 */
#include "core/offline_verifier.h"

#include <QByteArray>
#include <QStringList>

#include "core/crypto_library.h"

namespace qm {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kMostIterations = 10'000'000;  // a damaged record must not hang the sign-in

QByteArray Derive(const QString& digest, const QByteArray& salt, int iterations) {
    const QByteArray secret = digest.toUtf8();
    QByteArray out(kHashBytes, '\0');
    const CryptoLibrary* c = Crypto();
    if (c == nullptr) return QByteArray();
    const int ok = c->PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                                     iterations, c->EVP_sha256(), kHashBytes,
                                     reinterpret_cast<unsigned char*>(out.data()));
    return ok == 1 ? out : QByteArray();
}

// Empty input never matches, so a failed Derive cannot pass as equal. CRYPTO_memcmp takes the same
// time wherever the bytes differ.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
    const CryptoLibrary* c = Crypto();
    return c != nullptr && a.size() == b.size() && !a.isEmpty() &&
           c->CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

}  // namespace

QString MakeOfflineVerifier(const QString& digest) {
    QByteArray salt(kSaltBytes, '\0');
    const CryptoLibrary* c = Crypto();
    if (c == nullptr || c->RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) return QString();
    // Must lie between 1 and kMostIterations, or the matching below refuses the new record. Since
    // the count is stored, changing the setting leaves existing records usable.
    const int iterations = offlineVerifierSettings.iterations;
    const QByteArray hash = Derive(digest, salt, iterations);
    if (hash.isEmpty()) return QString();
    return kScheme + u'$' + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$' +
           QString::fromLatin1(hash.toBase64());
}

VerifierMatch MatchOfflineVerifier(const QString& stored, const QString& digest) {
    if (stored.isEmpty() || digest.isEmpty()) return VerifierMatch::kNo;
    const QStringList parts = stored.split(u'$');
    // Base64 has no "$", so a record made above splits into exactly four parts. Anything else is
    // compared as the plain digest.
    if (parts.size() != 4 || parts[0] != kScheme)
        return SameBytes(stored.toUtf8(), digest.toUtf8()) ? VerifierMatch::kYesOldForm : VerifierMatch::kNo;
    bool number = false;
    const int iterations = parts[1].toInt(&number);
    if (!number || iterations < 1 || iterations > kMostIterations) return VerifierMatch::kNo;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray hash = QByteArray::fromBase64(parts[3].toLatin1());
    if (salt.isEmpty() || hash.size() != kHashBytes) return VerifierMatch::kNo;
    return SameBytes(Derive(digest, salt, iterations), hash) ? VerifierMatch::kYes : VerifierMatch::kNo;
}

}  // namespace qm
