#pragma once

#include <QString>

#include <cstdint>

namespace qm {

// Keeps a short secret (the proxy password) out of plain sight in a settings
// file: the text's UTF-16LE bytes through RC4 with a key text, then Base64.
// This hides the text from a casual look; it is not protection against
// anyone who has the program.

// Environment variable that replaces the built-in stored-text key.
inline constexpr const char* kStoredTextKeyVariable = "QUILLMARK_STORED_TEXT_KEY";

// The key in use: the environment variable when set and not empty, otherwise
// the built-in key that files of every installation were written with.
QString StoredTextKey();

QString EncryptStoredText(const QString& text);
QString DecryptStoredText(const QString& stored);

// The stored form of `text` under `key`; empty when either is empty.
QString EncipherText(const QString& text, const QString& key);
// The text of a stored form; empty when it or the key is empty or it decodes
// to no bytes. A wrong key is not detected.
QString DecipherText(const QString& stored, const QString& key);

// Enciphers or deciphers `count` bytes in place (the same operation both
// ways). Returns `block`, or nullptr and changes nothing when the key is empty.
// Only the key's UTF-16LE bytes up to its first zero byte take part.
std::uint8_t* Rc4Crypt(std::uint8_t* block, qint64 count, const QString& key);

// Standard padded Base64 of `count` bytes; empty when count is not positive.
QString EncodeBase64Text(const std::uint8_t* bytes, qint64 count);
// Decodes `text` into `target`, at most `size` bytes; returns the number
// decoded. Accepts "-" and "_" for "+" and "/", skips CR, LF and TAB between
// groups of four and stops at "=" or at any other character.
qint64 DecodeBase64Into(const QString& text, std::uint8_t* target, qint64 size);

}  // namespace qm
