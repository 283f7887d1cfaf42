#pragma once

namespace qm {

// Work that takes and frees the same large blocks over and over (archive
// entries, whole report pages) would otherwise have the C library hand each
// block back to the system and take it again, paying a page fault for every
// 4 KiB of it each time. After this call, blocks up to 32 MiB come from the
// heap and up to 64 MiB of freed memory stays with the program. Process-wide
// and permanent; called only once such work starts, never at launch.
void KeepFreedMemory();

}  // namespace qm
