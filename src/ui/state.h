#pragma once

// Global state of the common user-interface helpers. Each group of globals is
// one plain struct with a reset() that tests call; the groups are added by the
// files that own them.

#include <QtGlobal>

namespace qm {

// ---- resource pack (resource_pack.cpp) ----
// Trailer fields of the entry that FindPackEntry or GetPackEntryName found
// last; a search that finds nothing leaves them as they were.
struct PackLastFound {
    qint64 packEntrySize = 0;        // unpacked size
    qint64 packEntryPackedSize = 0;  // 0 = stored as is
    quint32 packEntryCrc = 0;        // CRC-32 of the unpacked content
    void reset() { *this = PackLastFound(); }
};
inline PackLastFound packLastFound;

}  // namespace qm
