#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <QByteArray>

#include "net/digest_constants.h"

namespace qm {

// A key text held as one byte per character, zero-terminated, at most 60
// characters. Only ever in memory, never written to disk.
struct KeyBuffer {
    std::array<unsigned char, 64> bytes{};

    void reset() { bytes.fill(0); }
    // Stores the first 60 bytes of `latin1` followed by a zero byte.
    void store(const QByteArray& latin1) {
        reset();
        const auto n = std::min<qsizetype>(latin1.size(), 60);
        std::memcpy(bytes.data(), latin1.constData(), size_t(n));
    }
    bool empty() const { return bytes[0] == 0; }
};

// The signed-in school's key for "~" server texts.
inline KeyBuffer schoolKeyBuffer;
// The key of the archive being imported, for "~" stored fields.
inline KeyBuffer archiveKeyBuffer;

// Initialisation vector of the "~" cipher; a setting whose default is the
// value the service uses.
struct ServerCipherSettings {
    std::array<unsigned char, 16> iv{};

    ServerCipherSettings() { reset(); }
    void reset() { std::memcpy(iv.data(), wire::kDefaultServerTextIv, iv.size()); }
    // Takes a setting's value of 32 hex digits; anything else leaves the IV as it is.
    bool setHex(const QByteArray& hex) {
        const QByteArray bytes = QByteArray::fromHex(hex);
        if (hex.size() != 32 || bytes.size() != 16 || bytes.toHex() != hex.toLower()) return false;
        std::memcpy(iv.data(), bytes.constData(), iv.size());
        return true;
    }
};
inline ServerCipherSettings serverCipherIv;

}  // namespace qm
