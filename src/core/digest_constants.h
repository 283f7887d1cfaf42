#pragma once

// Constants that the client and the local stand-in service must agree on.
// Plain C++ only: the stand-in includes this header without Qt.

namespace qm::wire {

// Digest inputs: salt + password + suffix, prefix + user name + suffix, and
// prefix + text + suffix for the local sign-in record. The service recomputes
// the first two, so both sides take them from here.
inline constexpr char kPasswordSalt[] = "qm7#Reports!Salt-19";   // 19 characters
inline constexpr char kCheckPrefix[] = "QmChk:v";                // 7 characters
inline constexpr char kLastLoginPrefix[] = "QmLst:";             // 6 characters
inline constexpr char kDigestSuffix[] = "&z";                    // 2 characters
static_assert(sizeof(kPasswordSalt) == 20 && sizeof(kCheckPrefix) == 8
              && sizeof(kLastLoginPrefix) == 7 && sizeof(kDigestSuffix) == 3);

// Fixed initialisation vector of the "~" server text cipher (AES-256-CBC with
// ciphertext stealing, CS1). This is the default of the setting
// `serverCipherIv` (net/net_state.h); the service enciphers with the same value.
inline constexpr unsigned char kDefaultServerTextIv[16] = {
    0x51, 0x75, 0x69, 0x6c, 0x6c, 0x6d, 0x61, 0x72,
    0x6b, 0x2d, 0x49, 0x56, 0x2d, 0x76, 0x31, 0x00};

}  // namespace qm::wire
