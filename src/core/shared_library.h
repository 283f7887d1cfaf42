#pragma once

// Opening a library the program needs only for some of its work, when that
// work first comes, instead of at launch.

#include <dlfcn.h>

namespace qm {

// The library's handle, kept open for the rest of the process so that its
// functions stay valid; null, with a warning on standard error, when it
// cannot be opened.
void* OpenSharedLibrary(const char* fileName);

// Sets `function` to the library's function `name`; false when it has none.
template <typename Function>
bool FindLibraryFunction(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace qm
