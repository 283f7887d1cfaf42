#pragma once

// Keys and mouse gestures beyond a single click, sent to the real widgets as
// the keyboard and the mouse send them. The caller serves the toolkit's
// events afterwards, as its window's dispatcher would.

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QString>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "support/widget_clicks.h"
#include "toolkit/registry.h"

namespace qm::test {

// Each character pressed and released on `widget`, a digit under its own key
// code.
inline void TypeKeys(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// A double click as the mouse makes one: a click, then the second press and
// its release.
inline void DoubleClickAt(QWidget* target, QPoint at) {
    ClickAt(target, at);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &twice);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Clicks these rows of `tree`, the later ones with Ctrl held; each scrolled
// into view first where `scroll` says so (a long list).
inline void ClickRows(QTreeWidget* tree, const QList<int>& rows, bool scroll = false) {
    ASSERT_NE(tree, nullptr);
    bool first = true;
    for (const int row : rows) {
        if (scroll) tree->scrollToItem(tree->topLevelItem(row));
        ClickAt(tree->viewport(), tree->visualItemRect(tree->topLevelItem(row)).center(),
                first ? Qt::NoModifier : Qt::ControlModifier);
        first = false;
    }
}

// Moves chooser `combo` to entry `row` with the arrow keys.
inline void ArrowToEntry(int combo, int row) {
    auto* box = qobject_cast<QComboBox*>(tk::detail::ControlWidget(combo));
    ASSERT_NE(box, nullptr) << combo;
    while (box->currentIndex() != row) {
        QKeyEvent key(QEvent::KeyPress, box->currentIndex() < row ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(box, &key);
    }
}

}  // namespace qm::test
