/*
 * Loads shared libraries at run time through dlopen.
 */
#include "core/shared_library.h"

#include <QtGlobal>

namespace qm {

void* OpenSharedLibrary(const char* fileName) {
    // RTLD_NOW makes unresolved symbols fail here, not at a later call.
    void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) qWarning("Cannot open %s: %s", fileName, dlerror());
    return handle;
}

}  // namespace qm
