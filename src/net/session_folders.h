#pragma once

// The signed-in teacher's folders under the account's cache folder, the key
// text for enciphered server values, and memorable generated passwords.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qm {

// One path component made from a name that comes from outside (an account
// code, a login): "%" + two hex digits stand for "%", "/", "\", ":" and
// control characters, a leading "." becomes "%2E" and the empty name "%".
// Different names give different components, and none can leave its folder.
// Names too long for a file name are cut and given a digest of the whole.
QString SafeFolderName(const QString& name);

// A key text as a key buffer holds it: trimmed, lower-cased, its first 60
// characters.
QByteArray KeyTextBytes(const QString& keyText);

// Sets the key buffer from the key text (trimmed, lower-cased, first 60
// characters) when it is not empty, then fixes and creates the user folder,
// "backups/" and "statements/" under the cache folder, owner-only. The user
// name is mapped with SafeFolderName. Failures to create are not reported.
void SetUserFolders(const QString& keyText, const QString& userName);

// The two built-in word lists (127 and 232 capitalised words).
QStringList PasswordFirstWords();
QStringList PasswordSecondWords();
// Fills sessionFolders' word lists from the built-in ones.
void LoadPasswordWords();

// A uniform choice of 0..count-1 from the system's secure random source,
// without modulo bias; -1 when the source fails or count < 1.
int SecureRandomIndex(int count);

// First word + second word + a number of 10-99 (+ one more digit when
// `extraDigit`), longer than 10 characters, and no pick repeated from the
// previous call. Empty only when the secure random source fails.
QString GeneratePassword(int extraDigit);

}  // namespace qm
