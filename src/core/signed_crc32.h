#pragma once

// The checksum the service keeps beside paragraph texts and uploaded
// pictures. Plain C++ so that the stand-in computes it with this same code.

#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace qm::wire {

// CRC-32 (zlib's) of a byte string made from UTF-16 units: first the units up
// to 0xFF in order, one byte each, then one zero byte for every wider unit.
// Read as a signed 32-bit number; 0 for no units. Linear, no allocation.
inline int32_t SignedCrc32(const char16_t* units, size_t count) {
    if (units == nullptr || count == 0) return 0;
    uLong crc = crc32_z(0L, Z_NULL, 0);
    unsigned char chunk[4096];
    size_t used = 0;
    size_t wide = 0;
    for (size_t i = 0; i < count; ++i) {
        if (units[i] > 0xFF) {
            ++wide;
            continue;
        }
        chunk[used++] = static_cast<unsigned char>(units[i]);
        if (used == sizeof chunk) {
            crc = crc32_z(crc, chunk, used);
            used = 0;
        }
    }
    crc = crc32_z(crc, chunk, used);
    // The wide units only lengthen the string, at its end: the service and
    // stored files rely on this byte rule.
    static const unsigned char zeros[4096] = {};
    while (wide > 0) {
        const size_t run = wide < sizeof zeros ? wide : sizeof zeros;
        crc = crc32_z(crc, zeros, run);
        wide -= run;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(crc));
}

}  // namespace qm::wire
