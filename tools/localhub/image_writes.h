#pragma once

// The status texts with which the service refuses an uploaded picture
// (image_writes.cpp): a graphic that is not Base64url, and one whose `crc`
// is not its checksum.

namespace localhub {

extern const char* const kGraphicNotBase64Url;
extern const char* const kGraphicChecksumWrong;

}  // namespace localhub
