/*
 * Raises two of glibc's malloc thresholds once; under other C libraries it does nothing.
 */
#include "core/freed_memory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace qm {

void KeepFreedMemory() {
#ifdef __GLIBC__
    static const bool kept = mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, 64 << 20) == 1;
    (void)kept;
#endif
}

}  // namespace qm
