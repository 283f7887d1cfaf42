#pragma once

// Items out of pageItemList whose drawing thread still runs; the
// user-interface thread frees them once their `busy` is 0
// (page_item_release.cpp).

#include <memory>
#include <vector>

#include "model/page_items.h"

namespace qm {

struct PageItemRelease {
    std::vector<std::unique_ptr<PageItem>> releaseLater;
    void reset() { *this = PageItemRelease(); }
};
inline PageItemRelease pageItemRelease;

}  // namespace qm
