#pragma once

// Text encodings the service shares with the client: server text values,
// checksums and digests. Plain C++ so the stand-in needs no Qt.

#include <cstdint>
#include <string>


namespace localhub {

std::string Base64UrlEncode(const std::string& bytes);  // no padding
// Either alphabet, padding optional; false when the text is not Base64.
bool Base64Decode(const std::string& text, std::string& bytes);

// A server text value: Base64url of the UTF-8 text, "" for the empty text.
std::string EncodeText(const std::string& utf8);
// "null" and undecodable values give "". Enciphered ("~") values are never sent
// by clients, so they read as "".
std::string DecodeText(const std::string& value);

std::u16string Utf8ToUtf16(const std::string& utf8);

// CRC-32 of the text's code units up to 0xFF in order, then a zero byte for each
// unit above 0xFF; read as a signed 32-bit number. 0 for the empty text.
int32_t SignedCrc32(const std::string& utf8);

std::string Sha1Hex(const std::string& bytes);
std::string PasswordDigest(const std::string& password);
std::string CheckDigest(const std::string& text);

std::string ToLower(std::string text);
std::string Trim(const std::string& text);

}  // namespace localhub
