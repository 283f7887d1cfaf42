#pragma once

// The verifier an offline sign-in is checked against: a slow, salted hash
// (PBKDF2-HMAC-SHA256) of the digest the sign-in record stores, so that a
// copied settings file gives no fast way to try passwords and two teachers
// with one password get different records. Stored as
// "pbkdf2-sha256$<iterations>$<salt>$<hash>" (Base64 salt and hash).

#include <QString>

namespace qm {

struct OfflineVerifierSettings {
    // About 100 ms on a teacher's computer; tests lower it to stay quick.
    int iterations = 350000;
    void reset() { *this = OfflineVerifierSettings(); }
};
inline OfflineVerifierSettings offlineVerifierSettings;

// A new verifier of `digest` with a fresh random salt; empty when no random
// salt could be had.
QString MakeOfflineVerifier(const QString& digest);

enum class VerifierMatch { kNo, kYes, kYesOldForm };

// Compares in constant time. A record in the old form (the digest itself)
// still matches, as kYesOldForm, so that the caller can rewrite it.
VerifierMatch MatchOfflineVerifier(const QString& stored, const QString& digest);

}  // namespace qm
