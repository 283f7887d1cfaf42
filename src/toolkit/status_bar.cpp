/*
 * Builds numbered status bars for toolkit windows, each a row of cells holding a text, a progress
 * bar and a small image. AddStatusBar creates the widgets and records them in one hash; the
 * setters reach a cell through FindField and do nothing when the bar or field is unknown. The
 * window owns the widgets, so a record can outlive its bar, and lookups check for that before
 * touching a field.
 */
#include "toolkit/status_bar.h"
#include "toolkit/toolkit_state.h"

#include "toolkit/registry.h"
#include "toolkit/threads.h"
#include "toolkit/windows.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QStatusBar>

namespace tk {

namespace {

constexpr int kBarHeight = 24;

// A field's text, centred in the field. New text repaints this
// widget's rectangle and nothing more: a label asks its layout again at every
// change of width, and the countdown changes its width often.
class FieldText : public QWidget {
public:
    void setText(const QString& text) {
        // Setting the same text again costs no repaint.
        if (text == text_) return;
        text_ = text;
        update();
    }
    const QString& text() const { return text_; }
    // A width of 0 keeps the text out of the layout's reckoning; the cell's stretch alone decides
    // how wide it gets.
    QSize sizeHint() const override { return {0, fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (text_.isEmpty()) return;
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
    }

private:
    QString text_;
};

struct Field {
    // These three belong to the cell and die with the bar, so they may be used only while
    // Bar::widget is not null.
    FieldText* text = nullptr;
    QLabel* image = nullptr;
    QProgressBar* progress = nullptr;
};

struct Bar {
    // Turns null when the window destroys the bar; the number then counts as free again.
    QPointer<QStatusBar> widget;
    QList<Field> fields;
};

QHash<int, Bar> bars;

// The fields sit in a row of their own that fills the bar: QStatusBar's own
// layout puts gaps around its items, and the fields' widths are exact.
class FieldBar : public QStatusBar {
public:
    // The row is a plain child, not an item of QStatusBar's layout, so only resizeEvent gives it
    // its place.
    explicit FieldBar(QWidget* parent) : QStatusBar(parent), row(new QWidget(this)) {
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    // The constructor gives the row a QHBoxLayout, which makes the cast valid.
    void addField(QWidget* cell, int stretch) { static_cast<QHBoxLayout*>(row->layout())->addWidget(cell, stretch); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QStatusBar::resizeEvent(event);
        row->setGeometry(rect());
    }
    // The bar's own layout holds nothing: a field's new text would otherwise
    // repaint the whole bar each time (the auto-save countdown, every second).
    bool event(QEvent* event) override {
        // Going straight to QWidget skips QStatusBar's own answer to a layout request.
        if (event->type() == QEvent::LayoutRequest) return QWidget::event(event);
        return QStatusBar::event(event);
    }

private:
    QWidget* row;
};

// The result points into the hash, so use it at once and do not hold it across adding or freeing a
// bar.
Field* FindField(int bar, int field) {
    AssertUiThread("tk status bars");
    auto it = bars.find(bar);
    if (it == bars.end() || it->widget.isNull() || field < 0 || field >= it->fields.size()) return nullptr;
    return &it->fields[field];
}

}  // namespace

bool AddStatusBar(int bar, int window, const QList<int>& widths) {
    auto* owner = dynamic_cast<detail::TkWindow*>(detail::WindowWidget(window));
    // A number in use is refused, not replaced. One whose widget has died passes, and the insert
    // below overwrites its old record.
    if (owner == nullptr || StatusBarExists(bar)) return false;
    auto* status = new FieldBar(owner);
    status->setSizeGripEnabled(false);
    status->setFixedHeight(kBarHeight);
    Bar record;
    record.widget = status;
    for (int width : widths) {
        // Made without a parent; adding it to the row's layout hands it over to the row.
        auto* cell = new QWidget;
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(2, 0, 2, 0);
        Field field;
        field.text = new FieldText;
        field.image = new QLabel;
        field.image->setFixedSize(16, 16);
        field.image->hide();
        field.progress = new QProgressBar;
        field.progress->setRange(0, 100);
        field.progress->setTextVisible(false);
        field.progress->setMaximumHeight(12);
        field.progress->hide();
        // Text and progress bar have equal stretch, but SetStatusProgress shows just one of them,
        // and that one gets the full width beside the image.
        layout->addWidget(field.text, 1);
        layout->addWidget(field.progress, 1);
        layout->addWidget(field.image, 0, Qt::AlignRight);
        // Such a field shares the space the fixed ones leave: with widths 100, kLeaveUnchanged and
        // 60 in an 800 pixel bar, the middle one gets 640.
        if (width == kLeaveUnchanged) {
            status->addField(cell, 1);
        } else {
            cell->setFixedWidth(qMax(0, width));
            status->addField(cell, 0);
        }
        record.fields.append(field);
    }
    // placeStatusBar takes no argument, so the owner must know its bar before the call.
    owner->statusBar = status;
    owner->statusBarNumber = bar;
    owner->placeStatusBar();
    status->show();
    bars.insert(bar, record);
    return true;
}

void FreeStatusBar(int bar) {
    AssertUiThread("tk::FreeStatusBar");
    auto it = bars.find(bar);
    if (it == bars.end()) return;
    // Null when the window took the bar with it; then only the record is left to erase.
    if (QStatusBar* status = it->widget) {
        // Cleared before the delete so that the window is not left with a dangling pointer.
        if (auto* owner = dynamic_cast<detail::TkWindow*>(status->parentWidget())) owner->statusBar = nullptr;
        delete status;
    }
    bars.erase(it);
}

bool StatusBarExists(int bar) {
    AssertUiThread("tk::StatusBarExists");
    auto it = bars.constFind(bar);
    return it != bars.constEnd() && !it->widget.isNull();
}

int StatusBarHeight(int bar) { return StatusBarExists(bar) ? kBarHeight : 0; }

void SetStatusText(int bar, int field, const QString& text) {
    if (Field* f = FindField(bar, field)) f->text->setText(text);
}

QString StatusText(int bar, int field) {
    Field* f = FindField(bar, field);
    return f ? f->text->text() : QString();
}

void SetStatusImage(int bar, int field, const QImage& image) {
    Field* f = FindField(bar, field);
    if (f == nullptr) return;
    // A null image clears the label, and hiding it gives its room back to the text.
    f->image->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    f->image->setVisible(!image.isNull());
}

void SetStatusProgress(int bar, int field, int percent) {
    Field* f = FindField(bar, field);
    if (f == nullptr) return;
    // A negative percent brings the text back; 0 shows an empty progress bar, and 150 is drawn as
    // 100.
    const bool showProgress = percent >= 0;
    f->progress->setValue(qBound(0, percent, 100));
    f->progress->setVisible(showProgress);
    f->text->setVisible(!showProgress);
}

}  // namespace tk

namespace tk::detail {

// FreeStatusBar erases an entry on each pass, even one whose widget is gone, so the loop ends; it
// starts from the first key again because erasing invalidates iterators.
void ResetStatusBarState() {
    while (!bars.isEmpty()) FreeStatusBar(bars.constBegin().key());
}

}  // namespace tk::detail
