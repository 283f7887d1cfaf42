#pragma once

// The page items of the open report, in page order. User-interface thread
// only; a drawing thread reaches an item through the pointer it was given.

#include "model/page_items.h"

namespace qm {

inline PageItemList pageItemList;

}  // namespace qm
