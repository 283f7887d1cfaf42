/*
 * Converts text to and from the forms used on the wire: Base64url, UTF-16 code units, a signed
 * checksum and SHA-1 digests in hex. The functions keep no state between calls. EncodeText and
 * DecodeText sit on the Base64 pair, SignedCrc32 on the UTF-16 conversion, and the two digest
 * functions on Sha1Hex with fixed text around their input.
 */
#include "wire_text.h"

#include "core/digest_constants.h"
#include "core/signed_crc32.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>

namespace localhub {

std::string Base64UrlEncode(const std::string& bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Three bytes make 24 bits, read as four 6-bit indexes: "Man" gives "TWFu". Writing the test
    // as i + 2 < size avoids an unsigned wrap for inputs shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    // One byte left over gives two characters and two bytes give three, with zero bits filling the
    // last: "M" is "TQ" and "Ma" is "TWE".
    if (i + 1 == bytes.size()) {
        const uint32_t n = uint8_t(bytes[i]) << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
    } else if (i + 2 == bytes.size()) {
        const uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
    }
    return out;
}

bool Base64Decode(const std::string& text, std::string& bytes) {
    // On a false return `bytes` holds what was decoded before the bad character.
    bytes.clear();
    uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+' || c == '-') v = 62;
        else if (c == '/' || c == '_') v = 63;
        else if (c == '=') break;
        else if (c == '\r' || c == '\n' || c == '\t') continue;
        else return false;
        // Bits gather at the low end and leave a byte at a time; old ones drop off the top unused.
        // "TQ" brings 12 bits: one byte comes out and the last 4 are ignored.
        buffer = (buffer << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += char((buffer >> bits) & 0xFF);
        }
    }
    return true;
}

std::string EncodeText(const std::string& utf8) { return Base64UrlEncode(utf8); }

std::string DecodeText(const std::string& value) {
    // "null" must be tested before decoding, since its four letters are valid Base64.
    if (value == "null" || value.empty() || value[0] == '~') return {};
    std::string bytes;
    if (!Base64Decode(value, bytes)) return {};
    const size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    return bytes;
}

std::u16string Utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t c = uint8_t(utf8[i]);
        uint32_t cp;
        size_t len;
        // The high bits of the lead byte give the length. For C3 A9, C3 means two bytes and leaves
        // 3, then (3 << 6) | 0x29 is U+00E9. A byte that cannot lead becomes U+FFFD and reading
        // moves on by one.
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c >> 5) == 6) { cp = c & 0x1F; len = 2; }
        else if ((c >> 4) == 14) { cp = c & 0x0F; len = 3; }
        else if ((c >> 3) == 30) { cp = c & 0x07; len = 4; }
        else { out += u'\xFFFD'; ++i; continue; }
        // A sequence cut off by the end of the text gives one U+FFFD and ends the conversion.
        if (i + len > utf8.size()) { out += u'\xFFFD'; break; }
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (uint8_t(utf8[i + k]) & 0x3F);
        i += len;
        // Code points above U+FFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving
        // D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

int32_t SignedCrc32(const std::string& utf8) {
    // The checksum runs over UTF-16 units, so a letter of two UTF-8 bytes such as U+00E9 counts
    // once.
    const std::u16string units = Utf8ToUtf16(utf8);
    return qm::wire::SignedCrc32(units.data(), units.size());
}

std::string Sha1Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string PasswordDigest(const std::string& password) {
    return Sha1Hex(std::string(qm::wire::kPasswordSalt) + password + qm::wire::kDigestSuffix);
}

std::string CheckDigest(const std::string& text) {
    return Sha1Hex(std::string(qm::wire::kCheckPrefix) + text + qm::wire::kDigestSuffix);
}

std::string ToLower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF. It works byte by byte, not by UTF-8 letter.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace localhub
