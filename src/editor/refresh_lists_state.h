#pragma once

// What refreshing every school list calls in the list windows of later
// parts; an empty entry does nothing.

#include <functional>

namespace qm {

struct RefreshListsHooks {
    // The teachers, forms, pupils, subjects, images, report sets and
    // documents lists, in that order, each only while its window exists.
    std::function<void()> refillListWindows;
    void reset() { *this = RefreshListsHooks(); }
};
inline RefreshListsHooks refreshListsHooks;

}  // namespace qm
