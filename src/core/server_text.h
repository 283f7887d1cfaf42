#pragma once

#include <QString>

namespace qm {

// Reads a server text value: "null" is empty, "~"+Base64 is enciphered with
// the school's key, anything else is Base64 (either alphabet, padding
// optional) of UTF-8. Never fails: what cannot be decoded is the empty text.
// Safe on any thread.
QString DecodeServerText(const QString& value);

// The plain server text value of `text`: URL-alphabet Base64 of its UTF-8,
// without padding; the empty text gives the empty value. `encipher` is
// accepted for the callers that ask for it; values are never sent enciphered.
QString EncodeServerText(const QString& text, bool encipher = false);

}  // namespace qm
