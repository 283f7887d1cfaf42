#pragma once

// Row clicks on any item view, whatever keeps its rows: a compact list has
// no tree items to find a row's place by.

#include <QAbstractItemView>
#include <QList>

#include <gtest/gtest.h>

#include "support/widget_clicks.h"

namespace qm::test {

// Clicks these rows of `view`, the later ones with Ctrl held; each scrolled
// into view first where `scroll` says so (a long list).
inline void ClickViewRows(QAbstractItemView* view, const QList<int>& rows, bool scroll = false) {
    ASSERT_NE(view, nullptr);
    bool first = true;
    for (const int row : rows) {
        const QModelIndex index = view->model()->index(row, 0);
        ASSERT_TRUE(index.isValid()) << row;
        if (scroll) view->scrollTo(index);
        ClickAt(view->viewport(), view->visualRect(index).center(), first ? Qt::NoModifier : Qt::ControlModifier);
        first = false;
    }
}

}  // namespace qm::test
