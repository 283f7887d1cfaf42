#pragma once

#include <QString>
#include "core/credentials.h"

namespace qm {

// Request bodies are written with single quotes around keys and values and
// turned into JSON by SwapRequestQuotes just before sending.

// Escapes one value for a single-quoted body. Letters of a-z/A-Z, digits, the
// blank and " !@$%^&*()_+-[]{};:?.,<>~|" pass (and "=" when `keepEquals`);
// an apostrophe becomes a backtick; everything else is a JSON escape, one
// UTF-16 unit at a time (\uXXXX in lower-case hex where no short form exists).
QString EscapeJsonValue(const QString& text, bool keepEquals = true);

// Apostrophes become double quotes, then backticks become apostrophes.
QString SwapRequestQuotes(const QString& body);

// SHA-1 of the UTF-8 bytes as 40 lower-case hex digits.
QString Sha1Hex(const QString& text);
QString HashPassword(const QString& password);  // the password digest
QString ComputeCheckHash(const QString& text);  // callers pass a lower-cased name
QString LastHash(const QString& text);          // the local sign-in record digest

// The envelope of every credentialed request: user name, password digest,
// check digest, then `fields` ('key':'value' pairs joined by commas).
QString BuildRequestEnvelope(const Credentials& credentials, const QString& fields);

// The sign-in request's body.
struct ValidateBodyInput {
    bool invisible = false;
    bool beta = false;
    QString userName;
    QString password;
    QString accountCode;
    QString programVersion;
    QString systemUser;   // the OS login name of the current user
    QString hostName;
    QString displayList;
    QString osVersionName;
};
QString BuildValidateBody(const ValidateBodyInput& input);

// The account's user-name list request (no password).
QString BuildUserNamesBody(const QString& accountCode);

// The version request (no credentials). An empty version asks for nothing,
// "*" for every change, any other version for the changes since it.
QString BuildVersionBody(const QString& programVersion, bool beta);

}  // namespace qm
