#pragma once

// Constants that the client and the local stand-in service must agree on.
// Plain C++ only: the stand-in includes this header without Qt.

namespace qm::wire {

// Fixed initialisation vector of the "~" server text cipher (AES-256-CBC with
// ciphertext stealing, CS1). This is the default of the setting
// `serverCipherIv` (net/state.h); the service enciphers with the same value.
inline constexpr unsigned char kDefaultServerTextIv[16] = {
    0x51, 0x75, 0x69, 0x6c, 0x6c, 0x6d, 0x61, 0x72,
    0x6b, 0x2d, 0x49, 0x56, 0x2d, 0x76, 0x31, 0x00};

}  // namespace qm::wire
