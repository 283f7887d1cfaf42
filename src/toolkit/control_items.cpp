// Rows of combos, lists, multi-column lists, trees and tab strips.

#include "toolkit/colour.h"
#include "toolkit/compact_rows.h"
#include "toolkit/controls.h"
#include "toolkit/registry.h"

#include <algorithm>

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTreeWidget>

namespace tk {

using detail::ControlRecord;

namespace {

// The same role that QComboBox::insertItem and itemData use by default, so one value serves
// combos, lists and trees alike.
constexpr int kDataRole = Qt::UserRole;
// Set only by AddTreeItem; ItemReference gives an empty string for a node made any other way.
constexpr int kReferenceRole = Qt::UserRole + 1;

QIcon IconOf(const QImage& image) {
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

ControlRecord* ControlFind(int n) { return detail::FindControl(n); }

// The rows of a compact multi-column list; nullptr for every other control.
CompactRows* CompactRowsOf(const ControlRecord* record) {
    // Compact lists share kMultiList with the lists built on QTreeWidget, so the kind alone does
    // not tell the widget's class. Code for that kind must ask here before it casts to
    // QTreeWidget.
    return record->kind == kMultiList ? detail::CompactRowsOf(record->widget) : nullptr;
}

// Rows of a flat multi-column list or every node of a tree in creation order.
QTreeWidgetItem* TreeRow(const ControlRecord* record, int index) {
    // A compact list's view is no QTreeWidget, so it gives nullptr here, and callers that skip
    // CompactRowsOf, such as SetItemIcon and SetCellColour, leave it as it is.
    auto* tree = qobject_cast<QTreeWidget*>(record->widget.data());
    if (tree == nullptr || index < 0) return nullptr;
    if (record->kind == kMultiList) return tree->topLevelItem(index);
    // The iterator visits a node's children before its next sibling: A, its child A1, then B have
    // the indexes 0, 1 and 2, whether or not A is expanded. Each lookup walks from the first node.
    int i = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++i)
        if (i == index) return *it;
    return nullptr;
}

// Only for kMultiList and kTree: the cast below is unchecked. A tree's nodes are counted at every
// level, which matches the indexes TreeRow takes.
int TreeRowCount(const ControlRecord* record) {
    if (CompactRows* rows = CompactRowsOf(record)) return rows->rowCount();
    auto* tree = static_cast<QTreeWidget*>(record->widget.data());
    if (record->kind == kMultiList) return tree->topLevelItemCount();
    int count = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) ++count;
    return count;
}

// Makes a row that belongs to no list yet, with one column for each TAB-separated part; the caller
// must insert it, which passes its ownership to the tree.
QTreeWidgetItem* NewRow(QTreeWidget* tree, const QString& text, qint64 data, const QImage& icon) {
    auto* item = new QTreeWidgetItem(text.split(QLatin1Char('\t')));
    item->setData(0, kDataRole, data);
    if (!icon.isNull()) item->setIcon(0, IconOf(icon));
    // Giving a row a check state is what makes its tick box appear. Rows without one have no valid
    // state, and ItemState and SetItemState tell the two apart by that.
    if (tree->property("tkTickBoxes").toBool()) item->setCheckState(0, Qt::Unchecked);
    // Without this flag a dragged row cannot be dropped onto another and become its child.
    item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
    return item;
}

// A non-editable combo selects its first entry by itself; the program expects
// "none" until it selects, or the index it had before the last clear.
void AfterComboAdd(ControlRecord* record, QComboBox* combo, int previous, const QString& editText) {
    // ClearItems leaves the index here. With 2 remembered, the first two entries added leave the
    // combo at "none"; the third makes the count 3, so index 2 is selected and the memory is used
    // up.
    if (record->rememberedIndex >= 0 && record->rememberedIndex < combo->count()) {
        combo->setCurrentIndex(record->rememberedIndex);
        record->rememberedIndex = -1;
    } else if (previous < 0) {
        combo->setCurrentIndex(-1);
    }
    // Last, because changing the current index also rewrites the edit field, which would lose what
    // the user had typed.
    if (record->kind == kEditableCombo) combo->setEditText(editText);
}

// A colour of 0 (black) is never asked for: it means the control's own.
void AddOrInsert(int n, int at, const QString& text, qint64 data, const QImage& icon, quint32 colour = 0) {
    // The common path of all the adding calls. A negative `at` appends, and a missing control is
    // ignored.
    ControlRecord* record = ControlFind(n);
    if (record == nullptr) return;
    const QColor foreground = colour != 0 ? ToQColor(colour) : QColor();
    QWidget* widget = record->widget;
    // Silences the widget's own signals until the function returns, so the program's change is not
    // reported through them. The model is a separate object and still tells the view what to
    // repaint.
    const QSignalBlocker blocker(widget);
    switch (record->kind) {
    case kDropDown:
    case kEditableCombo: {
        auto* combo = static_cast<QComboBox*>(widget);
        // The edit field is an object of its own, which blocking the combo does not silence. It is
        // null in a combo that cannot be edited, and QSignalBlocker accepts that.
        const QSignalBlocker editBlocker(combo->lineEdit());
        // Both are read before the insert, since the combo may select its first entry by itself
        // and change them.
        const int previous = combo->currentIndex();
        const QString editText = combo->currentText();
        const int index = at < 0 ? combo->count() : at;
        combo->insertItem(index, IconOf(icon), text, data);
        if (foreground.isValid()) combo->setItemData(index, foreground, Qt::ForegroundRole);
        AfterComboAdd(record, combo, previous, editText);
        break;
    }
    case kList: {
        auto* list = static_cast<QListWidget*>(widget);
        auto* item = new QListWidgetItem(IconOf(icon), text);
        item->setData(kDataRole, data);
        if (foreground.isValid()) item->setForeground(foreground);
        list->insertItem(at < 0 ? list->count() : at, item);
        break;
    }
    case kMultiList: {
        if (CompactRows* rows = CompactRowsOf(record)) {
            // InsertRow takes the negative `at` as the end and the colour 0 as the view's own. The
            // icon is dropped, as compact rows keep none.
            rows->InsertRow(at, text, data, colour);
            break;
        }
        auto* tree = static_cast<QTreeWidget*>(widget);
        QTreeWidgetItem* row = NewRow(tree, text, data, icon);
        // Coloured before it joins the list, so that no cell is changed twice.
        if (foreground.isValid())
            for (int c = 0; c < row->columnCount(); ++c) row->setForeground(c, foreground);
        tree->insertTopLevelItem(at < 0 ? tree->topLevelItemCount() : at, row);
        break;
    }
    case kTree: {
        auto* tree = static_cast<QTreeWidget*>(widget);
        if (at < 0) {
            AddTreeItem(n, 0, text, data, QString(), icon);
            break;
        }
        QTreeWidgetItem* row = NewRow(tree, text, data, icon);
        if (foreground.isValid()) row->setForeground(0, foreground);
        // InsertItem limits `at` by the count of all nodes, but only top-level places exist here.
        // In a tree of 2 top nodes with 5 children, a place of 6 passes that limit and becomes 2.
        tree->insertTopLevelItem(std::min(at, tree->topLevelItemCount()), row);
        break;
    }
    case kTabStrip: {
        auto* tabs = static_cast<QTabBar*>(widget);
        QString caption = text;
        // A tab bar takes a single & as the mark of a shortcut key, so "R&D" is stored as "R&&D";
        // ItemText turns it back.
        tabs->insertTab(at < 0 ? tabs->count() : at, IconOf(icon), caption.replace(QLatin1Char('&'), QLatin1String("&&")));
        // The tab is already in, so an appended one is now at count() - 1, where the insert itself
        // used count().
        tabs->setTabData(at < 0 ? tabs->count() - 1 : at, data);
        // ClearItems and RemoveItem hide a strip left without tabs, so adding one must show it
        // again.
        tabs->show();
        break;
    }
    default: break;
    }
}

}  // namespace

void ClearItems(int n) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr) return;
    QWidget* widget = record->widget;
    const QSignalBlocker blocker(widget);
    switch (record->kind) {
    case kDropDown:
    case kEditableCombo: {
        auto* combo = static_cast<QComboBox*>(widget);
        const QSignalBlocker editBlocker(combo->lineEdit());
        const QString editText = combo->currentText();
        // Kept for AfterComboAdd to restore during the refill. Only a real selection is noted, so
        // a second clear before any entry is added does not wipe the index remembered by the
        // first.
        if (combo->currentIndex() >= 0) record->rememberedIndex = combo->currentIndex();
        combo->clear();
        // clear() empties the edit field as well; the text typed there is not one of the entries,
        // so it is put back.
        if (record->kind == kEditableCombo) combo->setEditText(editText);
        break;
    }
    case kList: static_cast<QListWidget*>(widget)->clear(); break;
    case kMultiList:
        if (CompactRows* rows = CompactRowsOf(record)) {
            rows->Clear();
            break;
        }
        static_cast<QTreeWidget*>(widget)->clear();
        break;
    case kTree: static_cast<QTreeWidget*>(widget)->clear(); break;
    case kTabStrip: {
        auto* tabs = static_cast<QTabBar*>(widget);
        while (tabs->count() > 0) tabs->removeTab(tabs->count() - 1);
        // Hidden while it has no tabs; the next one added shows the strip again.
        tabs->hide();
        break;
    }
    default: break;
    }
}

void AddItem(int n, const QString& text, qint64 data, const QImage& icon) { AddOrInsert(n, -1, text, data, icon); }

void AddColouredItem(int n, const QString& text, qint64 data, quint32 bgr, const QImage& icon) {
    AddOrInsert(n, -1, text, data, icon, bgr);
}

void InsertItemAtTop(int n, const QString& text, qint64 data, const QImage& icon) {
    AddOrInsert(n, 0, text, data, icon);
}

// The place is forced into range: -3 becomes 0, and 9 in a list of 4 becomes 4, which appends. A
// missing control counts 0 items and is then ignored by AddOrInsert.
void InsertItem(int n, int index, const QString& text, qint64 data, const QImage& icon) {
    AddOrInsert(n, std::min(std::max(index, 0), ItemCount(n)), text, data, icon);
}

void RemoveItem(int n, int index) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr || index < 0) return;
    QWidget* widget = record->widget;
    const QSignalBlocker blocker(widget);
    switch (record->kind) {
    case kDropDown:
    case kEditableCombo: static_cast<QComboBox*>(widget)->removeItem(index); break;
    // takeItem hands the item's ownership to the caller, so it must be deleted here; for an index
    // out of range it returns nullptr, and the delete does nothing.
    case kList: delete static_cast<QListWidget*>(widget)->takeItem(index); break;
    case kMultiList:
    case kTree:
        // Deleting a QTreeWidgetItem takes it out of its tree along with all its children, so in a
        // tree the indexes after it can drop by more than one. A row not found is nullptr and
        // deletes nothing.
        if (CompactRows* rows = CompactRowsOf(record)) rows->RemoveRow(index);
        else delete TreeRow(record, index);
        break;
    case kTabStrip: {
        auto* tabs = static_cast<QTabBar*>(widget);
        tabs->removeTab(index);
        if (tabs->count() == 0) tabs->hide();
        break;
    }
    default: break;
    }
}

// For a tree this walks all its nodes, at every level, so a loop should fetch the count once. A
// missing control has 0 items.
int ItemCount(int n) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr) return 0;
    QWidget* widget = record->widget;
    switch (record->kind) {
    case kDropDown:
    case kEditableCombo: return static_cast<QComboBox*>(widget)->count();
    case kList: return static_cast<QListWidget*>(widget)->count();
    case kMultiList:
    case kTree: return TreeRowCount(record);
    case kTabStrip: return static_cast<QTabBar*>(widget)->count();
    default: return 0;
    }
}

QString ItemText(int n, int index) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr || index < 0) return QString();
    QWidget* widget = record->widget;
    switch (record->kind) {
    case kDropDown:
    case kEditableCombo: return static_cast<QComboBox*>(widget)->itemText(index);
    case kList: {
        QListWidgetItem* item = static_cast<QListWidget*>(widget)->item(index);
        return item ? item->text() : QString();
    }
    case kMultiList:
    case kTree: {
        if (CompactRows* rows = CompactRowsOf(record)) return rows->RowText(index);
        QTreeWidgetItem* item = TreeRow(record, index);
        if (item == nullptr) return QString();
        QStringList cells;
        // The inverse of the split in NewRow: joined by TABs, the row reads as it was given.
        for (int c = 0; c < item->columnCount(); ++c) cells << item->text(c);
        return cells.join(QLatin1Char('\t'));
    }
    // tabText returns a copy, so undoing the doubled & here leaves the tab itself as it was.
    case kTabStrip: return static_cast<QTabBar*>(widget)->tabText(index).replace(QLatin1String("&&"), QLatin1String("&"));
    default: return QString();
    }
}

void SetItemText(int n, int index, const QString& text) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr || index < 0) return;
    QWidget* widget = record->widget;
    const QSignalBlocker blocker(widget);
    switch (record->kind) {
    case kDropDown:
    case kEditableCombo: static_cast<QComboBox*>(widget)->setItemText(index, text); break;
    case kList:
        if (QListWidgetItem* item = static_cast<QListWidget*>(widget)->item(index)) item->setText(text);
        break;
    case kMultiList:
    case kTree:
        if (CompactRows* rows = CompactRowsOf(record)) rows->SetRowText(index, text);
        else if (QTreeWidgetItem* item = TreeRow(record, index)) {
            // A cell left as it was costs no repaint.
            const QStringList cells = text.split(QLatin1Char('\t'));
            // Columns past the cells given keep their text, as SetRowText does for a compact list.
            for (int c = 0; c < cells.size(); ++c)
                if (item->text(c) != cells[c]) item->setText(c, cells[c]);
        }
        break;
    case kTabStrip: {
        QString caption = text;
        // Doubled as in AddOrInsert, or the & would vanish from the caption and mark a shortcut
        // key.
        static_cast<QTabBar*>(widget)->setTabText(index, caption.replace(QLatin1Char('&'), QLatin1String("&&")));
        break;
    }
    default: break;
    }
}

void SetItemIcon(int n, int index, const QImage& icon) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr || index < 0) return;
    QWidget* widget = record->widget;
    const QSignalBlocker blocker(widget);
    switch (record->kind) {
    case kDropDown:
    case kEditableCombo: static_cast<QComboBox*>(widget)->setItemIcon(index, IconOf(icon)); break;
    case kList:
        if (QListWidgetItem* item = static_cast<QListWidget*>(widget)->item(index)) item->setIcon(IconOf(icon));
        break;
    case kMultiList:
    case kTree:
        // For a compact list TreeRow finds nothing, so the icon is ignored.
        if (QTreeWidgetItem* item = TreeRow(record, index)) item->setIcon(0, IconOf(icon));
        break;
    case kTabStrip: static_cast<QTabBar*>(widget)->setTabIcon(index, IconOf(icon)); break;
    default: break;
    }
}

// A missing control, an index out of range and an item without a value all read as 0, so a 0
// cannot be told from a stored 0.
qint64 ItemData(int n, int index) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr || index < 0) return 0;
    QWidget* widget = record->widget;
    switch (record->kind) {
    case kDropDown:
    case kEditableCombo: return static_cast<QComboBox*>(widget)->itemData(index).toLongLong();
    case kList: {
        QListWidgetItem* item = static_cast<QListWidget*>(widget)->item(index);
        return item ? item->data(kDataRole).toLongLong() : 0;
    }
    case kMultiList:
    case kTree: {
        if (CompactRows* rows = CompactRowsOf(record)) return rows->RowData(index);
        QTreeWidgetItem* item = TreeRow(record, index);
        return item ? item->data(0, kDataRole).toLongLong() : 0;
    }
    case kTabStrip: return static_cast<QTabBar*>(widget)->tabData(index).toLongLong();
    default: return 0;
    }
}

void SetItemData(int n, int index, qint64 value) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr || index < 0) return;
    QWidget* widget = record->widget;
    const QSignalBlocker blocker(widget);
    switch (record->kind) {
    case kDropDown:
    case kEditableCombo: static_cast<QComboBox*>(widget)->setItemData(index, value); break;
    case kList:
        if (QListWidgetItem* item = static_cast<QListWidget*>(widget)->item(index)) item->setData(kDataRole, value);
        break;
    case kMultiList:
    case kTree:
        // A compact row's value goes to the side list; the view is not told, since it never shows
        // it.
        if (CompactRows* rows = CompactRowsOf(record)) rows->SetRowData(index, value);
        else if (QTreeWidgetItem* item = TreeRow(record, index)) item->setData(0, kDataRole, value);
        break;
    case kTabStrip: static_cast<QTabBar*>(widget)->setTabData(index, value); break;
    default: break;
    }
}

// The first match wins when several items hold the same value, and a search for 0 also finds items
// that were given no value. When nothing matches, the selection stays as it was.
bool SelectItemByData(int n, qint64 data) {
    const int count = ItemCount(n);
    for (int i = 0; i < count; ++i) {
        // In a tree every ItemData call walks from the first node again, so the time grows with
        // the square of the node count.
        if (ItemData(n, i) == data) {
            SetState(n, i);
            return true;
        }
    }
    return false;
}

// --- multi-column lists ---------------------------------------------------------------

QString CellText(int n, int row, int column) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr || (record->kind != kMultiList && record->kind != kTree)) return QString();
    // Asked first, because TreeRow finds no items in a compact list. Either way a row or column
    // that does not exist reads as an empty string.
    if (CompactRows* rows = CompactRowsOf(record)) return rows->Cell(row, column);
    QTreeWidgetItem* item = TreeRow(record, row);
    return item ? item->text(column) : QString();
}

void SetColumnTitle(int n, int column, const QString& title) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr || record->kind != kMultiList || column < 0) return;
    if (CompactRows* rows = CompactRowsOf(record)) {
        rows->SetTitle(column, title);
        return;
    }
    auto* tree = static_cast<QTreeWidget*>(record->widget.data());
    // A column past the last is ignored, so setting a title never adds a column.
    if (column < tree->columnCount()) tree->headerItem()->setText(column, title);
}

void SetColumnWidth(int n, int column, int width) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr || record->kind != kMultiList || column < 0) return;
    // QTreeView is the base that both sorts of multi-column list share, so this needs no separate
    // path for compact lists; SetHeaderVisible relies on the same.
    static_cast<QTreeView*>(record->widget.data())->setColumnWidth(column, width);
}

void SetHeaderVisible(int n, bool visible) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr || record->kind != kMultiList) return;
    static_cast<QTreeView*>(record->widget.data())->setHeaderHidden(!visible);
}

// Replaces all rows at once, line r holding data[r], or 0 past the end of `data`. An empty text
// leaves the list empty, while a closing LF adds a blank last row.
void SetItemLines(int n, const QString& text, const std::vector<qint64>& data) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr || record->kind != kMultiList) return;
    if (CompactRows* rows = CompactRowsOf(record)) {
        // Held during the model reset in SetLines, so that signals the view itself would send on
        // losing its rows stay unheard.
        const QSignalBlocker blocker(record->widget);
        rows->SetLines(text, data);
        return;
    }
    auto* tree = static_cast<QTreeWidget*>(record->widget.data());
    const QSignalBlocker blocker(tree);
    tree->clear();
    if (text.isEmpty()) return;
    QList<QTreeWidgetItem*> rows;
    // Data set before the rows join the list: afterwards each row would tell
    // the list's model of its change.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // The number of rows made so far is also this line's number, which picks its value from
        // `data`.
        const size_t row = size_t(rows.size());
        rows << NewRow(tree, line, row < data.size() ? data[row] : 0, QImage());
    }
    // Handed over in one call, so the tree can take them as one insertion; from here on it owns
    // them.
    tree->addTopLevelItems(rows);
}

void SetItemLines(int n, const QString& text) { SetItemLines(n, text, {}); }

void SetRowColour(int n, int row, quint32 bgr) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr || (record->kind != kMultiList && record->kind != kTree)) return;
    if (CompactRows* rows = CompactRowsOf(record)) {
        rows->SetRowColour(row, bgr);
        return;
    }
    QTreeWidgetItem* item = TreeRow(record, row);
    if (item == nullptr) return;
    const QSignalBlocker blocker(record->widget);
    // One brush is compared with each cell's own, so cells that already have this colour are not
    // touched.
    const QBrush brush(ToQColor(bgr));
    for (int c = 0; c < item->columnCount(); ++c)
        if (item->foreground(c) != brush) item->setForeground(c, brush);
}

void SetCellColour(int n, int row, int column, quint32 bgr) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr || record->kind != kMultiList) return;
    // Compact lists keep no colours for single cells: TreeRow gives nullptr for them and the call
    // ends here.
    QTreeWidgetItem* item = TreeRow(record, row);
    if (item == nullptr) return;
    const QSignalBlocker blocker(record->widget);
    const QBrush brush(ToQColor(bgr));
    if (item->foreground(column) != brush) item->setForeground(column, brush);
}

// Builds a set of flags: kRowSelected, joined by kRowTicked where the row has a ticked box. Lists
// and compact lists have no boxes here, so they report the selection alone.
int ItemState(int n, int row) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr) return 0;
    if (record->kind == kList) {
        QListWidgetItem* item = static_cast<QListWidget*>(record->widget.data())->item(row);
        return item && item->isSelected() ? kRowSelected : 0;
    }
    if (record->kind != kMultiList && record->kind != kTree) return 0;
    if (CompactRows* rows = CompactRowsOf(record)) {
        auto* view = static_cast<QAbstractItemView*>(record->widget.data());
        // The range is checked first, so the selection model is asked only about rows that exist.
        return row >= 0 && row < rows->rowCount() && view->selectionModel()->isRowSelected(row) ? kRowSelected : 0;
    }
    QTreeWidgetItem* item = TreeRow(record, row);
    if (item == nullptr) return 0;
    int state = item->isSelected() ? kRowSelected : 0;
    if (item->data(0, Qt::CheckStateRole).isValid() && item->checkState(0) == Qt::Checked) state |= kRowTicked;
    return state;
}

// `state` is the row's whole new state, not flags to add: 0 both deselects the row and clears its
// tick. To change one flag, read ItemState first and pass the other back.
void SetItemState(int n, int row, int state) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr) return;
    const QSignalBlocker blocker(record->widget);
    if (record->kind == kList) {
        if (QListWidgetItem* item = static_cast<QListWidget*>(record->widget.data())->item(row))
            item->setSelected(state & kRowSelected);
        return;
    }
    if (record->kind != kMultiList && record->kind != kTree) return;
    if (CompactRows* rows = CompactRowsOf(record)) {
        if (row < 0 || row >= rows->rowCount()) return;
        QItemSelectionModel* selection = static_cast<QAbstractItemView*>(record->widget.data())->selectionModel();
        const bool selected = state & kRowSelected;
        // Select or Deselect with the Rows flag widens the index in column 0 to the full row and
        // leaves other rows' selection alone. A row already in the wanted state is skipped.
        if (selection->isRowSelected(row) != selected)
            selection->select(rows->index(row, 0), (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                       QItemSelectionModel::Rows);
        return;
    }
    QTreeWidgetItem* item = TreeRow(record, row);
    if (item == nullptr) return;
    if (item->isSelected() != bool(state & kRowSelected)) item->setSelected(state & kRowSelected);
    const Qt::CheckState check = (state & kRowTicked) ? Qt::Checked : Qt::Unchecked;
    // Only rows made with a box are changed: setting a check state on any other would make a box
    // appear.
    if (item->data(0, Qt::CheckStateRole).isValid() && item->checkState(0) != check) item->setCheckState(0, check);
}

int SelectedCount(int n) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr) return 0;
    // selectedRows gives one index a row, so a selected row counts once however many columns it
    // has. Combos and tab strips are not item views and report 0.
    if (auto* view = qobject_cast<QAbstractItemView*>(record->widget.data()))
        return int(view->selectionModel()->selectedRows().size());
    return 0;
}

int ScrollRow(int n) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr) return 0;
    auto* view = qobject_cast<QAbstractItemView*>(record->widget.data());
    if (view == nullptr) return 0;
    // A point just inside the top left corner of the rows' area, so the row found is the topmost
    // in view. Where no row lies there, as in an empty list, the answer is 0.
    const QModelIndex top = view->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

// Brings the row to the top edge, or as near to it as the end of the list allows. A row out of
// range leaves the scrolling alone.
void SetScrollRow(int n, int row) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr) return;
    if (record->kind == kList) {
        auto* list = static_cast<QListWidget*>(record->widget.data());
        if (QListWidgetItem* item = list->item(row)) list->scrollToItem(item, QAbstractItemView::PositionAtTop);
    } else if (CompactRows* rows = CompactRowsOf(record)) {
        if (row >= 0 && row < rows->rowCount())
            static_cast<QTreeView*>(record->widget.data())->scrollTo(rows->index(row, 0), QAbstractItemView::PositionAtTop);
    } else if (record->kind == kMultiList || record->kind == kTree) {
        auto* tree = static_cast<QTreeWidget*>(record->widget.data());
        if (QTreeWidgetItem* item = TreeRow(record, row)) tree->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
}

// --- trees ---------------------------------------------------------------------------------

void AddTreeItem(int n, int level, const QString& text, qint64 data, const QString& reference, const QImage& icon) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr || record->kind != kTree) return;
    auto* tree = static_cast<QTreeWidget*>(record->widget.data());
    const QSignalBlocker blocker(tree);
    // The parent is the last node one level up; a level with no parent goes to the top.
    QTreeWidgetItem* parent = nullptr;
    // Goes down through the last child at each step, so nodes must be added in reading order,
    // parents first. After A and its child A1, level 1 hangs the new node under A and level 2
    // under A1; level 5 also ends at A1, because the descent stops at a node without children.
    if (level > 0 && tree->topLevelItemCount() > 0) {
        QTreeWidgetItem* candidate = tree->topLevelItem(tree->topLevelItemCount() - 1);
        for (int depth = 1; depth < level && candidate->childCount() > 0; ++depth)
            candidate = candidate->child(candidate->childCount() - 1);
        parent = candidate;
    }
    // The text goes in whole as the single column: a TAB is not split here, unlike in NewRow.
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, kDataRole, data);
    item->setData(0, kReferenceRole, reference);
    if (!icon.isNull()) item->setIcon(0, IconOf(icon));
    // Either way the tree takes ownership of the item.
    if (parent) parent->addChild(item);
    else tree->addTopLevelItem(item);
}

QString ItemReference(int n, int index) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr || record->kind != kTree) return QString();
    QTreeWidgetItem* item = TreeRow(record, index);
    return item ? item->data(0, kReferenceRole).toString() : QString();
}

// Works from the nodes, font and icon size of the moment, so call it again after adding nodes or
// changing any of these.
void ExpandAll(int n) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr || record->kind != kTree) return;
    auto* tree = static_cast<QTreeWidget*>(record->widget.data());
    tree->expandAll();
    // The column at least as wide as its widest row, scrolled sideways where
    // the tree is narrower: a cut "16 minutes 21 seconds a..." tells nobody
    // anything. It still fills the tree, so a click anywhere on a row counts.
    const QFontMetrics metrics(tree->font());
    int widest = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // A decorated root draws its expand arrows one indentation step in, so even top-level
        // nodes start at depth 1 then; each ancestor adds another step.
        int depth = tree->rootIsDecorated() ? 1 : 0;
        for (const QTreeWidgetItem* up = (*it)->parent(); up != nullptr; up = up->parent()) ++depth;
        const int icon = (*it)->icon(0).isNull() ? 0 : tree->iconSize().width() + 4;
        // For a node two levels below the top of a decorated tree, with an indentation of 20, an
        // icon 16 wide and a text of 100, this gives 3 * 20 + 20 + 100 + 12 = 192 pixels.
        widest = std::max(widest, depth * tree->indentation() + icon + metrics.horizontalAdvance((*it)->text(0)) + 12);
    }
    // A minimum and not a fixed width, so the column can still stretch when the tree is wider.
    tree->header()->setMinimumSectionSize(widest);
}

void SetIconSize(int n, int size) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr) return;
    // A combo is not an item view itself, so it needs its own branch. Other controls, tab strips
    // among them, are left unchanged.
    if (auto* view = qobject_cast<QAbstractItemView*>(record->widget.data())) view->setIconSize(QSize(size, size));
    else if (auto* combo = qobject_cast<QComboBox*>(record->widget.data())) combo->setIconSize(QSize(size, size));
}

int TabStripHeight(int n) {
    ControlRecord* record = ControlFind(n);
    if (record == nullptr || record->kind != kTabStrip) return 0;
    // The height the strip asks for with its present tabs and font, not the one it was laid out
    // with.
    return static_cast<QTabBar*>(record->widget.data())->sizeHint().height();
}

}  // namespace tk
