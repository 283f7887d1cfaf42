#pragma once

// Whether a window's texts can be read whole: every shown label, button,
// tick box, drop-down item, field and list column holds its text in its box,
// no label's text lies over another control, and nothing covers the title in
// the header strip. Each check returns one line per fault, naming the control
// and its text, so that a failing test says what a teacher would see cut.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>

#include "toolkit/draw.h"
#include "toolkit/image.h"
#include "toolkit/registry.h"
#include "ui/icon_buttons.h"
#include "ui/window_headers.h"

namespace qm::test {

namespace text_fit_detail {

inline QString Named(const QWidget* w, const QString& text) {
    const QVariant number = w->property("tkControl");
    return QStringLiteral("%1 %2 \"%3\" (%4 wide)")
        .arg(QString::fromLatin1(w->metaObject()->className()))
        .arg(number.isValid() ? number.toString() : w->objectName())
        .arg(text)
        .arg(w->width());
}

inline bool Shown(const QWidget* w, const QWidget* window) { return w->isVisibleTo(window) && w->width() > 0; }

// The width a text drawn in a font slot takes: the button faces' bold font,
// or the header's title font.
inline int DrawnTextWidth(const QString& text, int slot = kButtonFont, double size = 0) {
    const int image = tk::CreateImage(tk::kNewImage, 8, 8, 32);
    if (image == 0) return 0;
    int width = 0;
    if (tk::StartDrawingImage(image)) {
        tk::SelectFont(slot, size);
        for (const QString& line : text.split(QLatin1Char('\r')))
            width = std::max(width, int(tk::TextWidth(line) + 0.999));
        tk::StopDrawing();
    }
    tk::FreeImage(image);
    return width;
}

inline bool InkAtRightEdge(const QImage& face) {
    if (face.width() < 8 || face.height() < 10) return false;
    for (int x = face.width() - 3; x < face.width() - 1; ++x)
        for (int y = 4; y < face.height() - 4; ++y)
            if (qGray(face.pixel(x, y)) < 96 && qAlpha(face.pixel(x, y)) > 128) return true;
    return false;
}

inline int WidestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n]"))))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

inline void CheckLabel(const QLabel* label, QStringList& cut) {
    const QString text = label->text();
    if (text.trimmed().isEmpty()) return;
    const QRect room = label->contentsRect();
    const QFontMetrics metrics(label->font());
    if (label->wordWrap()) {
        if (label->heightForWidth(room.width()) > room.height() + 1) cut << Named(label, text) + QStringLiteral(" wraps below its box");
        // One word longer than the box is cut even when wrapped.
        for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            if (metrics.horizontalAdvance(word) > room.width()) {
                cut << Named(label, text) + QStringLiteral(" has a word wider than its box");
                break;
            }
        return;
    }
    if (WidestLine(metrics, text) > room.width()) cut << Named(label, text);
    const int lines = int(text.count(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) + 1;
    if (lines > 1 && metrics.height() * lines > room.height() + 2) cut << Named(label, text) + QStringLiteral(" too low");
}

inline void CheckButton(const QAbstractButton* button, QStringList& cut) {
    const QString text = button->text().remove(QLatin1Char('&'));
    if (text.trimmed().isEmpty()) return;
    int needed = 0;
    if (const auto* drawn = dynamic_cast<const tk::detail::ImageButton*>(button)) {
        // The face is a picture: a caption that runs past the box leaves its
        // ink on the columns just inside the right edge of the bezel.
        if (InkAtRightEdge(drawn->face)) cut << Named(button, text);
        return;
    } else {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        const QFontMetrics metrics(button->font());
        needed = WidestLine(metrics, text) + 6;
        if (!button->icon().isNull()) needed += button->iconSize().width() + 4;
        if (qobject_cast<const QCheckBox*>(button) != nullptr)
            needed += button->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, button) +
                      button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, button);
        else if (qobject_cast<const QRadioButton*>(button) != nullptr)
            needed += button->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, button) +
                      button->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, button);
    }
    if (needed > button->width()) cut << Named(button, text);
}

inline void CheckDropDown(const QComboBox* combo, QStringList& cut) {
    const QFontMetrics metrics(combo->font());
    const int arrow = 22;
    const int i = combo->currentIndex();
    if (i < 0 || combo->isEditable()) return;
    const QString text = combo->itemText(i);
    int needed = metrics.horizontalAdvance(text) + arrow + 8;
    if (!combo->itemIcon(i).isNull()) needed += combo->iconSize().width() + 4;
    if (needed > combo->width()) cut << Named(combo, text);
}

inline void CheckField(const QLineEdit* field, QStringList& cut) {
    if (field->echoMode() != QLineEdit::Normal || field->text().isEmpty()) return;
    const QFontMetrics metrics(field->font());
    if (metrics.horizontalAdvance(field->text()) + 10 > field->width()) cut << Named(field, field->text());
}

inline void CheckColumns(const QTreeWidget* tree, QStringList& cut) {
    const QHeaderView* header = tree->header();
    const int columns = tree->columnCount();
    const QTreeWidgetItem* titles = tree->headerItem();
    for (int c = 0; c < columns; ++c) {
        if (tree->isColumnHidden(c) || header->sectionSize(c) <= 0) continue;
        const int room = header->sectionSize(c);
        // Columns beyond the list's right edge are scrolled to; the one the
        // edge crosses must still show its title whole.
        const int shown = tree->viewport()->width() - header->sectionPosition(c);
        if (shown < room && shown > 0 && !tree->isHeaderHidden() && titles != nullptr &&
            QFontMetrics(header->font()).horizontalAdvance(titles->text(c)) + 10 > shown)
            cut << Named(tree, titles->text(c)) +
                       QStringLiteral(" column title, column %1 cut by the list's edge, %2 of it shown").arg(c).arg(shown);
        if (!tree->isHeaderHidden() && titles != nullptr) {
            const QFontMetrics metrics(header->font());
            const QString title = titles->text(c);
            if (metrics.horizontalAdvance(title) + 10 > room)
                cut << Named(tree, title) + QStringLiteral(" column title, column %1 %2 wide").arg(c).arg(room);
        }
        // A pick list without titles, or a column of names given 250 or
        // more, holds names of any length: a long one ends in an ellipsis.
        if (tree->isHeaderHidden() || room >= 250) continue;
        for (int r = 0; r < tree->topLevelItemCount(); ++r) {
            const QTreeWidgetItem* item = tree->topLevelItem(r);
            const QString text = item->text(c);
            if (text.isEmpty()) continue;
            // Without a font of its own a row is drawn in the list's.
            const QFontMetrics metrics(item->data(c, Qt::FontRole).isValid() ? item->font(c) : tree->font());
            int needed = metrics.horizontalAdvance(text) + 8;
            if (!item->icon(c).isNull()) needed += tree->iconSize().width() > 0 ? tree->iconSize().width() + 4 : 20;
            if (c == 0) needed += tree->indentation() * (tree->rootIsDecorated() ? 1 : 0);
            // A tick box is drawn where the row has a state, not wherever it may be ticked.
            if (c == 0 && item->data(0, Qt::CheckStateRole).isValid()) needed += 20;
            if (needed > room) cut << Named(tree, text) + QStringLiteral(" in column %1, %2 wide").arg(c).arg(room);
        }
    }
}

// The box the label's text takes inside its own box, in the parent's terms.
inline QRect InkOf(const QLabel* label) {
    const QFontMetrics metrics(label->font());
    const QString text = label->text();
    QSize size(WidestLine(metrics, text), metrics.height() * int(text.count(QRegularExpression(QStringLiteral("\r\n|\r|\n"))) + 1));
    if (label->wordWrap()) size = QSize(label->contentsRect().width(), label->heightForWidth(label->contentsRect().width()));
    size = size.boundedTo(label->contentsRect().size());
    const QRect inside = QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, label->contentsRect());
    return inside.translated(label->pos());
}

}  // namespace text_fit_detail

// Every shown control of the window whose text does not fit its box: of a
// drop-down the item it shows, of a list with column titles the titles and
// every row's cells.
inline QStringList CutTexts(const QWidget* window) {
    using namespace text_fit_detail;
    QStringList cut;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!Shown(w, window)) continue;
        if (const auto* label = qobject_cast<const QLabel*>(w)) CheckLabel(label, cut);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) CheckButton(button, cut);
        else if (const auto* combo = qobject_cast<const QComboBox*>(w)) CheckDropDown(combo, cut);
        else if (const auto* field = qobject_cast<const QLineEdit*>(w)) {
            if (qobject_cast<const QComboBox*>(field->parentWidget()) == nullptr) CheckField(field, cut);
        } else if (const auto* tree = qobject_cast<const QTreeWidget*>(w)) CheckColumns(tree, cut);
    }
    return cut;
}

// Every shown control that reaches past the window's edges, where the
// window cuts it off (the rows a list or view scrolls aside).
inline QStringList ControlsPastTheEdges(const QWidget* window) {
    using namespace text_fit_detail;
    QStringList past;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!Shown(w, window) || !w->property("tkControl").isValid()) continue;
        bool scrolled = false;
        for (const QWidget* up = w->parentWidget(); up != nullptr && up != window; up = up->parentWidget())
            if (qobject_cast<const QAbstractScrollArea*>(up) != nullptr) scrolled = true;
        if (scrolled) continue;
        const QRect box(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!window->rect().contains(box))
            past << Named(w, QString()) + QStringLiteral(" at %1,%2 %3x%4 past the window's %5x%6")
                                              .arg(box.x())
                                              .arg(box.y())
                                              .arg(box.width())
                                              .arg(box.height())
                                              .arg(window->width())
                                              .arg(window->height());
    }
    return past;
}

// Every shown label whose text lies over another shown control beside it
// (the header strip, drawn behind everything, aside).
inline QStringList OverlappingLabels(const QWidget* window, const QWidget* headerStrip = nullptr) {
    using namespace text_fit_detail;
    QStringList over;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (!Shown(label, window) || label->text().trimmed().isEmpty() || label->parentWidget() == nullptr) continue;
        const QRect ink = InkOf(label);
        for (const QObject* object : label->parentWidget()->children()) {
            const auto* other = qobject_cast<const QWidget*>(object);
            if (other == nullptr || other == label || other == headerStrip || !Shown(other, window)) continue;
            if (other->isWindow()) continue;
            // A label laid (all but its edge) under a control drawn above it is not seen,
            // so none of its text shows over anything.
            const QRect hidden = other->geometry().intersected(ink);
            if (label->parentWidget()->children().indexOf(other) > label->parentWidget()->children().indexOf(label) &&
                hidden.width() == ink.width() && hidden.height() >= ink.height() * 3 / 4)
                continue;
            if (ink.intersects(other->geometry()))
                over << Named(label, label->text()) + QStringLiteral(" over ") + Named(other, QString());
        }
    }
    return over;
}

// Every shown control over the header strip's title: the icon, then the
// title in its heading font, from the left edge.
inline QStringList ControlsOverTitle(const QWidget* window, const QWidget* headerStrip, const QString& title) {
    using namespace text_fit_detail;
    QStringList over;
    const QRect titleBox(0, 0, kHeaderTitleX + DrawnTextWidth(title, kHeaderTitleFont) + 8, kHeaderHeight);
    for (const QObject* object : window->children()) {
        const auto* other = qobject_cast<const QWidget*>(object);
        if (other == nullptr || other == headerStrip || other->isWindow() || !Shown(other, window)) continue;
        if (other->geometry().intersects(titleBox)) over << Named(other, QString()) + QStringLiteral(" over the title");
    }
    return over;
}

}  // namespace qm::test
