#pragma once

#include <QByteArray>
#include <QString>
#include <utility>

#include "core/json.h"

namespace qm {

struct KeyBuffer;

// What the user is shown when a reply does not parse: the parser's message,
// line and position, then the bad line with its neighbours. Values of the AI
// key and of password members on those lines are masked.
QString DescribeJsonError(const JsonError& error, const QString& replyText);

// A value's text by its JSON type (numbers with "." and at most ten decimals,
// booleans "1"/"0", arrays "array", objects "object", null empty).
QString JsonValueText(const JsonValue& value);
QString GetJsonMemberText(const JsonMember& member);

// Base64 in either alphabet, padding optional, CR/LF/TAB skipped. Returns the
// decoded bytes, or an empty array when nothing decodes or the text is damaged
// (an unknown character, a lone character in a group, a character above 0xFF).
QByteArray DecodeBase64ToBuffer(const QString& text);

// AES-256-CBC with ciphertext stealing (CS1) under the first 32 bytes of `key`
// and the configured initialisation vector. The result is exactly as long as
// `cipher`; empty when `cipher` is shorter than one block or the cipher fails.
QByteArray DecipherServerBytes(const QByteArray& cipher, const KeyBuffer& key);

// The text of `bytes` read as UTF-8 up to the first zero byte. When `strict`,
// bytes that are not valid UTF-8 give the empty text (a wrong key or damaged
// cipher text) rather than a text with replacement characters.
QString TextFromServerBytes(const QByteArray& bytes, bool strict);

// Decodes a "null" / "~"-enciphered / Base64 text value with `key` for the
// enciphered form. Never fails: anything undecodable is the empty text.
QString DecodeTextValue(const QString& value, const KeyBuffer& key);

// A text value of an imported archive; "~" values use `archiveKeyBuffer`.
QString DecodeStoredField(const QString& value);

}  // namespace qm
