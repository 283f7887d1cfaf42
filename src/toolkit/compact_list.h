#pragma once

// A multi-column list for lists that may hold many thousands of rows: the
// same control as AddMultiList's (its kind, clicks, keys, selection, movable
// columns, and every call on rows, cells, data, state and scrolling), whose
// rows are kept as compact text instead of a tree item each. It keeps a row's
// colour but no icons, tick boxes (kTickBoxes is ignored) or cell colours.

#include <QList>
#include <QStringList>

#include "toolkit/controls.h"

namespace tk {

bool AddCompactList(int n, const Place& place, const QStringList& titles, const QList<int>& widths, int flags = 0);

}  // namespace tk
