/*
 * Creates the widgets behind numbered controls and reads and changes them by number. Most creators
 * go through Make, which finds the holder, builds the widget and registers it with its kind; later
 * calls look the record up and cast the widget by that kind, so kind and widget class must agree.
 * What the user does leaves as queued events, while SetText, SetState and SetRange block the
 * widget's signals so that the program's own changes are not reported back. The default font, the
 * running radio group and the next dynamic number are shared by the creators until
 * ResetControlState clears them.
 */
#include "toolkit/controls.h"
#include "toolkit/toolkit_state.h"

#include "toolkit/canvas.h"
#include "toolkit/colour.h"
#include "toolkit/compact_list.h"
#include "toolkit/compact_rows.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QCompleter>
#include <QFontMetricsF>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QVariant>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTimeZone>
#include <QToolTip>
#include <QTreeWidget>

#include <optional>

#include <algorithm>

namespace tk {

using detail::ControlRecord;

namespace {

// Given to controls as they are registered; those made earlier keep the font they have. While it
// is unset, new widgets keep the font Qt gives them.
std::optional<QFont> defaultFont;
// Guarded: a group goes with its last button or its holder, whichever goes first.
QPointer<QButtonGroup> lastRadioGroup;  // the group a following radio joins
// Compared with the parent of the next radio: the running group goes on only inside the same
// parent.
QPointer<QWidget> lastRadioParent;
// Shared by AddDynamicCanvas and AddCaption, so the two draw their numbers from one range and
// never hand out the same free number.
int nextDynamic = kFirstDynamicControl;

// Qt takes a single ampersand in a caption as the mark of a shortcut key and hides it. Doubled, it
// is drawn as itself: "Cut & paste" is passed on as "Cut && paste" and shows with one ampersand.
QString EscapeMnemonics(QString text) { return text.replace(QLatin1Char('&'), QLatin1String("&&")); }

// Qt's click sequence press, release, double-click, release becomes click then
// double click, never a second click; right buttons report at release.
class ItemViewClicks : public QObject {
public:
    using QObject::QObject;
    // Watches the viewport of an item view and returns false throughout, so the view still gets
    // the event and selects as usual. Nothing is reported on a press; the release decides which
    // event it was.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease) return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int control = detail::ControlOf(watched);
        if (control < 0) return false;
        if (type == QEvent::MouseButtonDblClick) {
            // The double-click event comes with the second press. The button is kept until its
            // release, which then reports a double click where a second click would have been;
            // that release also clears it, so a later single click counts as one again.
            pendingDouble_ = mouse->button();
            return false;
        }
        auto* view = qobject_cast<QAbstractItemView*>(static_cast<QWidget*>(watched)->parentWidget());
        // A release over empty space, such as below the last row, has no index and is reported
        // with row -1.
        const int row = view ? view->indexAt(mouse->position().toPoint()).row() : -1;
        const bool wasDouble = pendingDouble_ == mouse->button();
        pendingDouble_ = Qt::NoButton;
        if (mouse->button() == Qt::LeftButton)
            detail::QueueControlEvent(control, wasDouble ? kSubDoubleClick : kSubClick, row);
        else if (mouse->button() == Qt::RightButton)
            detail::QueueControlEvent(control, wasDouble ? kSubRightDoubleClick : kSubRightClick, row);
        return false;
    }

private:
    // One filter serves the views, so this is shared by them. That holds because a double click
    // and its release follow each other on the same view.
    Qt::MouseButton pendingDouble_ = Qt::NoButton;
};

// A list the focus arrives at without the teacher moving it there (its
// window opening or coming back to the front) gets no current row of Qt's
// choosing, which the program would read as the teacher's choice; Tab and
// the arrows still pick the first row.
class ListFocusWithoutChoice : public QObject {
public:
    using QObject::QObject;
    // An event filter runs before the view's own focus handling, which is where Qt would pick a
    // row. For that it has to sit on the view itself, which receives the focus, and not on the
    // viewport as the click filter does.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn) return false;
        auto* view = static_cast<QAbstractItemView*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) return false;
        const QItemSelectionModel* selection = view->selectionModel();
        // Setting "no row" tells the view a current row was chosen already.
        if (selection != nullptr && !view->currentIndex().isValid() && !selection->hasSelection())
            view->setCurrentIndex(QModelIndex());
        return false;
    }
};

class HyperlinkLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Qt keeps sending the mouse to the widget it was pressed on, so a release can arrive from
    // outside the label. The test of the rectangle lets the user back out of a click by dragging
    // away before letting go.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            detail::QueueControlEvent(detail::ControlOf(this), kSubClick);
    }
};

class StepSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    // The base class changes the value first, so a step that changes it queues the change event
    // before the step event. Setting the value from the program does not pass through here.
    void stepBy(int steps) override {
        QSpinBox::stepBy(steps);
        // The step event is queued directly and not through a signal, so a QSignalBlocker on the
        // spin box would not stop it without this test.
        if (!signalsBlocked())
            detail::QueueControlEvent(detail::ControlOf(this), steps > 0 ? kSubStepUp : kSubStepDown);
    }
};

// Where a new control goes; nullptr when its window or holder is missing.
struct Holder {
    QWidget* parent = nullptr;
    // Set only when the holder is a splitter, and then parent is the same widget. It tells Make
    // and Register to add the control as a pane.
    QSplitter* splitter = nullptr;
};

// A negative holder means the window itself. A holder that is missing, belongs to another window
// or is of a kind that cannot hold controls leaves parent null, which the creators take as a
// refusal.
Holder FindHolder(const Place& place) {
    Holder holder;
    QWidget* window = detail::WindowWidget(place.window);
    if (window == nullptr) return holder;
    if (place.holder < 0) {
        holder.parent = window;
        return holder;
    }
    ControlRecord* record = detail::FindControl(place.holder);
    if (record == nullptr || record->window != place.window) return holder;
    switch (record->kind) {
    // Controls go into the inner widget that scrolls, not into the area around it, so their
    // positions count from the top left of the contents and not of the visible part.
    case kScrollArea: holder.parent = static_cast<QScrollArea*>(record->widget.data())->widget(); break;
    case kSplitter:
        holder.splitter = static_cast<QSplitter*>(record->widget.data());
        holder.parent = holder.splitter;
        break;
    case kContainer:
    case kCanvas:
    case kPictureBox: holder.parent = record->widget; break;
    default: break;
    }
    return holder;
}

// Puts a new widget in place and registers it under n.
bool Register(int n, const Place& place, const Holder& holder, QWidget* widget, int kind) {
    // A splitter sizes its panes itself, so the position and size in place are ignored for them.
    // The pane just added is the last one, hence count() - 1.
    if (holder.splitter) {
        holder.splitter->addWidget(widget);
        holder.splitter->setCollapsible(holder.splitter->count() - 1, false);
    } else {
        widget->setGeometry(place.x, place.y, qMax(0, place.w), qMax(0, place.h));
    }
    // Has to be done before the creator goes on: FitLabelText measures a label's text in the font
    // the label has by then.
    if (defaultFont) widget->setFont(*defaultFont);
    widget->show();
    // A new child lies on top of its older siblings, so a control that reaches the bottom of the
    // window would cover the status bar if the bar were not raised again.
    if (auto* window = dynamic_cast<detail::TkWindow*>(detail::WindowWidget(place.window));
        window && window->statusBar)
        window->statusBar->raise();
    ControlRecord record;
    record.widget = widget;
    record.kind = kind;
    record.window = place.window;
    detail::RegisterControl(n, std::move(record));
    // Any control that is not a radio ends the running group, which is how the program separates
    // two sets of radios in one holder.
    if (kind != kRadio) lastRadioGroup = nullptr;
    return true;
}

// Controls that take no text are reached by Tab but a click leaves the
// keyboard where it was: typing goes on into the text showing the caret.
bool TakesNoKeysOnClick(int kind) {
    switch (kind) {
    case kButton:
    case kImageButton:
    case kRadio:
    case kCheckBox:
    case kDropDown:
    case kTabStrip:
    case kSwatch: return true;
    default: return false;
    }
}

// Creates a W in the holder of `place`, or nothing when n is taken or the
// holder is missing.
template <typename W, typename... Args>
W* Make(int n, const Place& place, int kind, Args&&... args) {
    // Both refusals come before the widget is made, so a call that fails leaves nothing behind.
    // After success the widget belongs to its Qt parent, and the record only points to it.
    detail::EnsureInstalled();
    if (detail::FindControl(n) != nullptr) return nullptr;
    const Holder holder = FindHolder(place);
    if (holder.parent == nullptr) return nullptr;
    // The extra arguments come before the parent, as in Qt's constructors: a slider is built as
    // QSlider(Qt::Horizontal, parent). A pane starts without a parent because addWidget in
    // Register gives it one.
    W* widget = new W(std::forward<Args>(args)..., holder.splitter ? nullptr : holder.parent);
    Register(n, place, holder, widget, kind);
    // Comes after the constructor has set the widget's own policy, which it replaces.
    if (TakesNoKeysOnClick(kind)) widget->setFocusPolicy(Qt::TabFocus);
    return widget;
}

// Gives null when n is missing or of another kind, and the callers then do nothing. The cast rests
// on the kind alone, so W must be the class that kind is created with. kMultiList is created with
// two different classes and cannot be looked up as a QTreeWidget this way without asking
// CompactRowsOf.
template <typename W>
W* As(int n, int kind) {
    ControlRecord* record = detail::FindControl(n);
    return record && record->kind == kind ? static_cast<W*>(record->widget.data()) : nullptr;
}

// Qt sends clicked for a click but not for setChecked, so SetState causes no event here. The
// lambda holds the number and not the widget, and the connection ends when the button is deleted.
void ConnectClick(QAbstractButton* button, int n) {
    QObject::connect(button, &QAbstractButton::clicked, button, [n] { detail::QueueControlEvent(n, kSubClick); });
}

// The class to cast to is taken from the signal itself: &QSpinBox::valueChanged makes the sender a
// QSpinBox, even when the widget is a StepSpinBox. The signal's own arguments are dropped; the
// program learns that something changed and reads the new value with GetState or GetText.
void ConnectChange(QObject* sender, auto signal, int n) {
    QObject::connect(static_cast<typename QtPrivate::FunctionPointer<decltype(signal)>::Object*>(sender), signal,
                     sender, [n] { detail::QueueControlEvent(n, kSubChange); });
}

QString NormaliseLineEnds(QString text) {
    // The pair has to go first. Were single carriage returns replaced before it, "a\r\nb" would
    // become "a\n\nb" and gain an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

namespace detail {
// The two filters are made on first use, belong to the application and are shared by the views.
// Mouse events arrive at the viewport and focus events at the view, so each filter is installed
// where its events pass.
void InstallItemViewClicks(QAbstractItemView* view) {
    static ItemViewClicks* filter = new ItemViewClicks(qApp);
    view->viewport()->installEventFilter(filter);
    static ListFocusWithoutChoice* focus = new ListFocusWithoutChoice(qApp);
    view->installEventFilter(focus);
}
}  // namespace detail

// --- creators ------------------------------------------------------------------

namespace {

// Layouts were measured with the narrower interface font of the original
// platform; a one-line label that does not fit its box is set a little smaller
// (down to 75%) rather than cut off.
void FitLabelText(QLabel* label) {
    if (label->wordWrap() || label->text().contains(u'\n') || label->width() <= 4) return;
    // The size before any shrinking is kept on the label. Each later fit starts from it, so a
    // label that was shrunk for a long text grows back when it gets a short one.
    QVariant base = label->property("tkBaseFontSize");
    if (!base.isValid()) {
        base = label->font().pointSizeF();
        label->setProperty("tkBaseFontSize", base);
    }
    QFont font = label->font();
    font.setPointSizeF(base.toDouble());
    const qreal needed = QFontMetricsF(font).horizontalAdvance(label->text());
    const qreal room = label->width() - 2;
    // With a base of 10 points and a label 102 wide there is room for 100. A text needing 120 gets
    // 10 * 100 / 120, about 8.3 points; one needing 200 would get 5 but stops at 7.5 and is still
    // cut off.
    if (needed > room && needed > 0) font.setPointSizeF(std::max(base.toDouble() * 0.75, base.toDouble() * room / needed));
    if (font != label->font()) label->setFont(font);
}

}  // namespace

bool AddLabel(int n, const Place& place, const QString& text, int flags) {
    auto* label = Make<QLabel>(n, place, kLabel);
    if (label == nullptr) return false;
    label->setText(text);
    label->setTextFormat(Qt::PlainText);
    // The two lowest bits of the flags choose the alignment; a value that is neither right nor
    // centre counts as left.
    const int align = flags & 3;
    label->setAlignment((align == kAlignRight ? Qt::AlignRight : align == kAlignCentre ? Qt::AlignHCenter : Qt::AlignLeft) |
                        Qt::AlignVCenter);
    // Comes last because it needs the text, the width and the font in place. A width of 4 or less,
    // wrapped text or several lines are left as they are.
    FitLabelText(label);
    return true;
}

bool AddHyperlink(int n, const Place& place, const QString& text) {
    auto* label = Make<HyperlinkLabel>(n, place, kHyperlink);
    if (label == nullptr) return false;
    // As plain text, angle brackets in the caption are shown as typed and not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setCursor(Qt::PointingHandCursor);
    // Works by number, so it can only follow Make, which has registered the label by then.
    SetTextColour(n, 0xA00000);
    return true;
}

namespace {
// The parts a button plays for the window's keys: Return, Escape, the opening.
void MarkButtonRoles(QAbstractButton* button, int flags) {
    // Kept as properties because QAbstractButton has no default setting of its own; this way push
    // buttons and image buttons are marked alike. The three are set even when false, so reading
    // one gives a plain answer.
    button->setProperty("tkDefault", (flags & kButtonDefault) != 0);
    button->setProperty("tkChoice", (flags & kButtonChoice) != 0);
    button->setProperty("tkCancel", (flags & kButtonCancel) != 0);
}
}  // namespace

bool AddButton(int n, const Place& place, const QString& caption, int flags) {
    auto* button = Make<QPushButton>(n, place, kButton);
    if (button == nullptr) return false;
    button->setText(EscapeMnemonics(caption));
    // The caption as the program gave it. GetText returns this copy, so the doubled ampersands of
    // the widget's text never reach the program.
    detail::FindControl(n)->caption = caption;
    button->setCheckable(flags & kButtonToggle);
    button->setDefault(flags & kButtonDefault);
    // With auto-default on, a push button in a dialog becomes the default button merely by taking
    // the focus, and Return would then press it.
    button->setAutoDefault(false);
    MarkButtonRoles(button, flags);
    ConnectClick(button, n);
    return true;
}

bool AddImageButton(int n, const Place& place, const QString& caption, int flags) {
    auto* button = Make<detail::ImageButton>(n, place, kImageButton);
    if (button == nullptr) return false;
    button->setText(EscapeMnemonics(caption));
    detail::FindControl(n)->caption = caption;
    button->setCheckable(flags & kButtonToggle);
    MarkButtonRoles(button, flags);
    ConnectClick(button, n);
    return true;
}

bool AddSwatch(int n, const Place& place, quint32 bgr) {
    auto* button = Make<detail::ImageButton>(n, place, kSwatch);
    if (button == nullptr) return false;
    // The colour is kept as the control's data, where ControlData reads it and SetControlData
    // replaces it.
    detail::FindControl(n)->data = bgr;
    ConnectClick(button, n);
    return true;
}

bool AddRadio(int n, const Place& place, const QString& caption) {
    const Holder holder = FindHolder(place);
    // Radios made one after another in the same parent share a group. Make radios 1 and 2, a label
    // 3 and radio 4 in one window: 1 and 2 exclude each other, and 4 begins a group of its own. A
    // group deleted meanwhile reads as null and a new one is made.
    QButtonGroup* group = holder.parent && holder.parent == lastRadioParent ? lastRadioGroup.data() : nullptr;
    auto* radio = Make<QRadioButton>(n, place, kRadio);
    if (radio == nullptr) return false;
    // Owned by the holder, so it goes when the holder is deleted. FreeControl deletes it earlier
    // if its last radio is freed.
    if (group == nullptr) group = new QButtonGroup(holder.parent);
    group->addButton(radio);
    lastRadioGroup = group;
    lastRadioParent = holder.parent;
    ControlRecord* record = detail::FindControl(n);
    // FreeControl and UncheckRadio find the group through the record.
    record->group = group;
    record->caption = caption;
    radio->setText(EscapeMnemonics(caption));
    ConnectClick(radio, n);
    return true;
}

bool AddCheckBox(int n, const Place& place, const QString& caption, bool checked) {
    auto* box = Make<QCheckBox>(n, place, kCheckBox);
    if (box == nullptr) return false;
    box->setText(EscapeMnemonics(caption));
    box->setChecked(checked);
    detail::FindControl(n)->caption = caption;
    ConnectClick(box, n);
    return true;
}

bool AddTextField(int n, const Place& place, const QString& text, int flags) {
    auto* field = Make<QLineEdit>(n, place, kTextField);
    if (field == nullptr) return false;
    field->setText(text);
    field->setEchoMode((flags & kTextMasked) ? QLineEdit::Password : QLineEdit::Normal);
    field->setReadOnly(flags & kReadOnly);
    // textEdited is sent for the user's typing and not for setText, so SetText raises no change
    // event.
    ConnectChange(field, &QLineEdit::textEdited, n);
    return true;
}

namespace {

// The mask's tokens, longest first, with the Qt date format and the input
// mask places each stands for.
struct DateToken {
    // The token as it stands in the program's mask, with its percent sign.
    const char* token;
    const char* format;
    const char* places;
};
// "%yyyy" has to be tried before "%yy", or a four-digit year would match as two digits and leave
// "yy" behind as plain letters. The month becomes "MM" because "mm" means minutes to Qt.
constexpr DateToken kDateTokens[] = {
    {"%yyyy", "yyyy", "9999"}, {"%yy", "yy", "99"}, {"%dd", "dd", "99"}, {"%mm", "MM", "99"}};

// The input mask (`inputMask`) or Qt's date format of a date mask.
QString TranslateDateMask(const QString& mask, bool inputMask) {
    // The mask "%dd.%mm.%yyyy" gives the date format "dd.MM.yyyy" and the input mask
    // "99\.99\.9999;_". A percent sign that begins no known token is copied like any other
    // character.
    QString out;
    for (qsizetype i = 0; i < mask.size();) {
        bool matched = false;
        for (const DateToken& t : kDateTokens) {
            const QLatin1String token(t.token);
            if (mask.mid(i, token.size()) != token) continue;
            out += QLatin1String(inputMask ? t.places : t.format);
            i += token.size();
            matched = true;
            break;
        }
        if (matched) continue;
        const QChar c = mask.at(i++);
        // The backslash makes the character literal; without it, a 9 or an A in the program's mask
        // would become a place to type in.
        if (inputMask) out += QLatin1Char('\\') + c;
        else if (c.isLetter() || c == QLatin1Char('\'')) out += QLatin1Char('\'') + c + QLatin1Char('\'');
        else out += c;
    }
    // The part after the semicolon is the character shown in places not filled yet.
    return inputMask ? out + QLatin1String(";_") : out;
}

QLineEdit* DateFieldWidget(int n) { return As<QLineEdit>(n, kDateField); }

// Masked text with no digit typed reads as empty.
QString TypedDateText(const QLineEdit* field) {
    // With an input mask, text() leaves out the blank places but keeps the separators, so an
    // untouched day, month and year field reads as "..". Without a digit that counts as nothing
    // typed.
    const QString text = field->text();
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }) ? text : QString();
}

}  // namespace

bool AddDateField(int n, const Place& place, const QString& mask) {
    auto* field = Make<QLineEdit>(n, place, kDateField);
    if (field == nullptr) return false;
    // A date field keeps its mask where buttons keep their caption. DateValue and SetDateValue
    // translate it again on each call, so it must stay as it was given.
    detail::FindControl(n)->caption = mask;
    field->setInputMask(TranslateDateMask(mask, true));
    field->setCursorPosition(0);
    ConnectChange(field, &QLineEdit::textEdited, n);
    return true;
}

// Gives 0 when the control is no date field, nothing is typed, or the text is incomplete or no
// real date, such as 31 February. SetDateValue takes 0 in the same sense.
qint64 DateValue(int n) {
    const QLineEdit* field = DateFieldWidget(n);
    if (field == nullptr) return 0;
    const QString format = TranslateDateMask(detail::FindControl(n)->caption, false);
    const QDate date = QDate::fromString(TypedDateText(field), format);
    if (!date.isValid()) return 0;
    // Midnight in UTC, so the number does not depend on the computer's time zone: 2 January 1970
    // is 86400.
    return QDateTime(date, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
}

void SetDateValue(int n, qint64 seconds) {
    QLineEdit* field = DateFieldWidget(n);
    if (field == nullptr) return;
    const QSignalBlocker blocker(field);
    if (seconds == 0) {
        field->clear();
        return;
    }
    const QString format = TranslateDateMask(detail::FindControl(n)->caption, false);
    // Only the day counts, read in UTC to match DateValue. 90000 is one o'clock on 2 January 1970;
    // it shows as that day and reads back as 86400.
    field->setText(QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).date().toString(format));
}

bool AddTextEditor(int n, const Place& place, const QString& text, int flags) {
    auto* editor = Make<QPlainTextEdit>(n, place, kTextEditor);
    if (editor == nullptr) return false;
    editor->setPlainText(NormaliseLineEnds(text));
    editor->setLineWrapMode((flags & kWordWrap) ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    editor->setReadOnly(flags & kReadOnly);
    // Tab moves on to the next control, as in the other fields, and cannot be typed into the text.
    editor->setTabChangesFocus(true);
    // Unlike textEdited, textChanged is also sent when the program sets the text. It is connected
    // after the first text is in, and SetText blocks it later.
    ConnectChange(editor, &QPlainTextEdit::textChanged, n);
    return true;
}

bool AddSpin(int n, const Place& place, int minimum, int maximum, int value) {
    auto* spin = Make<StepSpinBox>(n, place, kSpin);
    if (spin == nullptr) return false;
    // The range has to be set before the value. A new spin box goes from 0 to 99, so a value of
    // 200 meant for a range up to 500 would be cut to 99 if it came first. The slider below keeps
    // the same order for the same reason.
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    ConnectChange(spin, &QSpinBox::valueChanged, n);
    return true;
}

bool AddSlider(int n, const Place& place, int minimum, int maximum, int value, int flags) {
    auto* slider = Make<QSlider>(n, place, kSlider, Qt::Horizontal);
    if (slider == nullptr) return false;
    slider->setRange(minimum, maximum);
    slider->setValue(value);
    if (flags & kTicks) {
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(1);
    }
    ConnectChange(slider, &QSlider::valueChanged, n);
    return true;
}

bool AddDropDown(int n, const Place& place) {
    auto* combo = Make<QComboBox>(n, place, kDropDown);
    if (combo == nullptr) return false;
    combo->setIconSize(QSize(16, 16));
    // activated is sent when the user picks an entry, even the one already chosen, and not when
    // the program sets the index.
    ConnectChange(combo, &QComboBox::activated, n);
    return true;
}

bool AddEditableCombo(int n, const Place& place, const QString& text) {
    auto* combo = Make<QComboBox>(n, place, kEditableCombo);
    if (combo == nullptr) return false;
    // The line edit exists only from here on; the calls below that set or connect it would
    // otherwise have nothing to work on.
    combo->setEditable(true);
    // Keeps Qt from adding typed text to the entries when Return is pressed.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setIconSize(QSize(16, 16));
    combo->setEditText(text);
    ConnectChange(combo, &QComboBox::activated, n);
    ConnectChange(combo->lineEdit(), &QLineEdit::textEdited, n);
    return true;
}

void SetInlineCompletion(int n, bool on) {
    auto* combo = As<QComboBox>(n, kEditableCombo);
    // Qt gives an editable combo box a completer of its own, so having one counts as on. Asking
    // for the state it is already in changes nothing.
    if (combo == nullptr || (combo->completer() != nullptr) == on) return;
    if (!on) {
        combo->setCompleter(nullptr);
        return;
    }
    auto* completer = new QCompleter(combo->model(), combo);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    combo->setCompleter(completer);
}

bool AddList(int n, const Place& place) {
    auto* list = Make<QListWidget>(n, place, kList);
    if (list == nullptr) return false;
    list->setIconSize(QSize(16, 16));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setDragDropMode(QAbstractItemView::NoDragDrop);
    detail::InstallItemViewClicks(list);
    return true;
}

namespace {

// What the two kinds of multi-column list share, once the view has its model.
void SetUpMultiList(QTreeView* view, const QStringList& titles, const QList<int>& widths, int flags) {
    // Without branches and expanding, a tree view looks and behaves like a flat list with columns.
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    // Lets the view measure one row and take its height for the others, which matters for long
    // lists.
    view->setUniformRowHeights(true);
    view->setAlternatingRowColors(true);
    view->setIconSize(QSize(16, 16));
    view->setHeaderHidden(titles.isEmpty());
    // A column never starts narrower than its title, in the font it is drawn in.
    const QFontMetrics titleMetrics(view->header()->font());
    // A title 70 wide needs 86 with the margin, so a column asked to be 60 starts at 86 and one
    // asked to be 120 stays at 120. Columns beyond the titles take their width as given.
    for (int i = 0; i < widths.size(); ++i)
        view->setColumnWidth(i, std::max(widths[i], i < titles.size() ? titleMetrics.horizontalAdvance(titles[i]) + 16 : 0));
    view->setSelectionMode((flags & kMultiSelect) ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->header()->setSectionsMovable(true);
    // A tree view holds its first column in place unless this is set as well.
    view->header()->setFirstSectionMovable(true);
    view->setDragDropMode(QAbstractItemView::NoDragDrop);
    detail::InstallItemViewClicks(view);
}

}  // namespace

bool AddMultiList(int n, const Place& place, const QStringList& titles, const QList<int>& widths, int flags) {
    auto* tree = Make<QTreeWidget>(n, place, kMultiList);
    if (tree == nullptr) return false;
    // Takes the longer of the two lists, so a column may have a width without a title or a title
    // without a width.
    tree->setColumnCount(int(qMax(titles.size(), widths.size())));
    tree->setHeaderLabels(titles);
    tree->setProperty("tkTickBoxes", bool(flags & kTickBoxes));
    SetUpMultiList(tree, titles, widths, flags);
    // Only the first column is reported, with the item's row. Qt sends itemChanged for changes
    // made by the program too, so code that fills or ticks rows has to block the tree's signals if
    // it wants no events.
    QObject::connect(tree, &QTreeWidget::itemChanged, tree, [n](QTreeWidgetItem* item, int column) {
        if (column == 0)
            detail::QueueControlEvent(n, kSubChange, item->treeWidget()->indexOfTopLevelItem(item));
    });
    return true;
}

bool AddCompactList(int n, const Place& place, const QStringList& titles, const QList<int>& widths, int flags) {
    auto* view = Make<QTreeView>(n, place, kMultiList);
    if (view == nullptr) return false;
    // The rows live in a model owned by the view, not in tree items. The control still has the
    // kind kMultiList, so code handling that kind must ask CompactRowsOf before it casts to
    // QTreeWidget.
    view->setModel(new CompactRows(titles, int(widths.size()), view));
    SetUpMultiList(view, titles, widths, flags);
    return true;
}

bool AddTree(int n, const Place& place) {
    auto* tree = Make<QTreeWidget>(n, place, kTree);
    if (tree == nullptr) return false;
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setIconSize(QSize(16, 16));
    tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    detail::InstallItemViewClicks(tree);
    return true;
}

bool AddTabStrip(int n, const Place& place) {
    auto* tabs = Make<QTabBar>(n, place, kTabStrip);
    if (tabs == nullptr) return false;
    tabs->setExpanding(false);
    tabs->setDrawBase(true);
    tabs->hide();  // shown once it has a tab
    // currentChanged is sent for the program's changes as well, also when the first tab added
    // becomes the current one. Changes meant to be silent need the signals blocked, as SetState
    // does.
    ConnectChange(tabs, &QTabBar::currentChanged, n);
    return true;
}

bool AddSplitter(int n, const Place& place, int flags) {
    auto* splitter = Make<QSplitter>(n, place, kSplitter, (flags & kVertical) ? Qt::Vertical : Qt::Horizontal);
    if (splitter == nullptr) return false;
    splitter->setChildrenCollapsible(false);
    // splitterMoved follows the user's drag of the divider and not a resize of the splitter;
    // ReportSplitterResizes adds those when wanted.
    ConnectChange(splitter, &QSplitter::splitterMoved, n);
    return true;
}

bool AddContainer(int n, const Place& place, int flags) {
    auto* frame = Make<QFrame>(n, place, kContainer);
    if (frame == nullptr) return false;
    if (flags & kBordered) frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return true;
}

bool AddScrollArea(int n, const Place& place) {
    auto* area = Make<QScrollArea>(n, place, kScrollArea);
    if (area == nullptr) return false;
    // A click between the parts it holds would give it the keys unseen.
    area->setFocusPolicy(Qt::NoFocus);
    // Has to be sized before setWidget, which gives a widget without a size of its own its size
    // hint, and that is of no use while it is empty. The area takes ownership of it.
    auto* inner = new QWidget;
    inner->resize(qMax(0, place.w), qMax(0, place.h));
    area->setWidget(inner);
    // The inner widget keeps the size the program gives it through SetInnerSizeIfChanged. The bars
    // have something to scroll when that is larger than the visible part.
    area->setWidgetResizable(false);
    area->verticalScrollBar()->setSingleStep(20);
    area->horizontalScrollBar()->setSingleStep(20);
    return true;
}

bool AddScrollBar(int n, const Place& place, int flags) {
    auto* bar = Make<QScrollBar>(n, place, kScrollBar, (flags & kVertical) ? Qt::Vertical : Qt::Horizontal);
    if (bar == nullptr) return false;
    ConnectChange(bar, &QScrollBar::valueChanged, n);
    return true;
}

bool AddProgressBar(int n, const Place& place) {
    auto* bar = Make<QProgressBar>(n, place, kProgressBar);
    if (bar == nullptr) return false;
    bar->setRange(0, 100);
    // A new QProgressBar stands at -1 until it is given a value, and GetState would return that.
    bar->setValue(0);
    bar->setTextVisible(false);
    return true;
}

bool AddCanvas(int n, const Place& place, int flags) {
    // Repeats the checks of Make in the same order, because the widget comes from a function and
    // not from a constructor Make could call.
    detail::EnsureInstalled();
    if (detail::FindControl(n) != nullptr) return false;
    const Holder holder = FindHolder(place);
    if (holder.parent == nullptr) return false;
    QWidget* canvas = detail::CreateCanvasWidget(holder.splitter ? nullptr : holder.parent, flags);
    return Register(n, place, holder, canvas, kCanvas);
}

// Takes the first free number from the counter on and returns it, or 0 when none is free or the
// canvas cannot be made. A failed AddCanvas ends the search at once, since a missing holder would
// fail with the next number too. If the first two numbers of the range are taken and the counter
// is at the start, the canvas gets the third and the counter moves to the fourth.
int AddDynamicCanvas(const Place& place, int flags) {
    const int span = kLastDynamicControl - kFirstDynamicControl + 1;
    for (int tries = 0; tries < span; ++tries) {
        const int n = nextDynamic;
        nextDynamic = n == kLastDynamicControl ? kFirstDynamicControl : n + 1;
        if (detail::FindControl(n) == nullptr) return AddCanvas(n, place, flags) ? n : 0;
    }
    return 0;
}

int AddCaption(const Place& place, const QString& text, int flags) {
    const int span = kLastDynamicControl - kFirstDynamicControl + 1;
    for (int tries = 0; tries < span; ++tries) {
        const int n = nextDynamic;
        // Moves on before the number is tried and wraps at the end of the range, so a number just
        // freed is not given out again until the counter has come round to it.
        nextDynamic = n == kLastDynamicControl ? kFirstDynamicControl : n + 1;
        if (detail::FindControl(n) == nullptr) return AddLabel(n, place, text, flags) ? n : 0;
    }
    return 0;
}

bool AddPictureBox(int n, const Place& place) {
    // The widget is a QLabel but its kind is not kLabel, so SetText, GetText and the fitting of
    // fonts pass it by. SetPicture does the scaling, which is why Qt's own is off.
    auto* label = Make<QLabel>(n, place, kPictureBox);
    if (label == nullptr) return false;
    label->setAlignment(Qt::AlignCenter);
    label->setScaledContents(false);
    return true;
}

// --- every kind ------------------------------------------------------------------

void FreeControl(int n) {
    ControlRecord* record = detail::FindControl(n);
    if (record == nullptr) return;
    QWidget* widget = record->widget;
    // Children of containers are controls of their own: forget them too.
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        // findChildren goes down through all levels. Widgets without this property are parts Qt
        // made itself, such as scroll bars, and have no record to forget.
        const QVariant number = child->property("tkControl");
        if (number.isValid()) detail::ForgetControl(number.toInt());
    }
    // Copied out before ForgetControl removes the record that holds it.
    const QPointer<QButtonGroup> group = record->group;
    detail::ForgetControl(n);
    BindControl(n, nullptr);
    // Qt would hand the focus to the next control; the program expects none.
    QWidget* focus = QApplication::focusWidget();
    // Done before hide(), because hiding is what would make Qt look for another widget to focus. A
    // focused part inside the control counts as well.
    if (focus && (focus == widget || widget->isAncestorOf(focus))) focus->clearFocus();
    widget->hide();
    // Deleted at once and not later, so a control must not be freed from inside its own widget's
    // event handling. The children go with it, which is why their records had to be forgotten
    // first.
    delete widget;
    // The group goes with its last button. It may be gone already: freeing a
    // window or container deletes the groups its radio buttons were in.
    if (group && group->buttons().isEmpty()) delete group.data();
}

bool ControlExists(int n) { return detail::FindControl(n) != nullptr; }

int ControlKindOf(int n) {
    ControlRecord* record = detail::FindControl(n);
    return record ? record->kind : kNoControl;
}

int ControlWindow(int n) {
    ControlRecord* record = detail::FindControl(n);
    return record ? record->window : -1;
}

void ShowControl(int n, bool visible) {
    if (QWidget* widget = detail::ControlWidget(n)) widget->setVisible(visible);
}

void EnableControl(int n, bool enabled) {
    if (QWidget* widget = detail::ControlWidget(n)) widget->setEnabled(enabled);
}

void MoveControl(int n, int x, int y, int w, int h) {
    QWidget* widget = detail::ControlWidget(n);
    if (widget == nullptr) return;
    const QRect old = widget->geometry();
    // The test for kLeaveUnchanged comes before the clamp to 0, so the marker is never taken for a
    // size. A control at 10, 10 sized 80 by 20, moved to x 30 with height -5 and the rest
    // unchanged, ends at 30, 10 sized 80 by 0.
    const QRect now(x == kLeaveUnchanged ? old.x() : x, y == kLeaveUnchanged ? old.y() : y,
                    w == kLeaveUnchanged ? old.width() : qMax(0, w),
                    h == kLeaveUnchanged ? old.height() : qMax(0, h));
    if (now != old) widget->setGeometry(now);
}

// Counted from the parent widget. In a scroll area that is the inner widget, so scrolling does not
// alter it, while ControlWindowX and ControlScreenX move with the scrolling.
int ControlX(int n) {
    QWidget* widget = detail::ControlWidget(n);
    return widget ? widget->x() : 0;
}

int ControlY(int n) {
    QWidget* widget = detail::ControlWidget(n);
    return widget ? widget->y() : 0;
}

int ControlWidth(int n) {
    QWidget* widget = detail::ControlWidget(n);
    return widget ? widget->width() : 0;
}

int ControlHeight(int n) {
    QWidget* widget = detail::ControlWidget(n);
    return widget ? widget->height() : 0;
}

int ShownHeight(int n) {
    QWidget* widget = detail::ControlWidget(n);
    // For lists, editors and scroll areas this is the part that shows contents, without the frame,
    // a header or a horizontal scroll bar. Other controls give their whole height.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return area->viewport()->height();
    return widget ? widget->height() : 0;
}

int ControlWindowX(int n) {
    QWidget* widget = detail::ControlWidget(n);
    return widget ? widget->mapTo(widget->window(), QPoint(0, 0)).x() : 0;
}

int ControlWindowY(int n) {
    QWidget* widget = detail::ControlWidget(n);
    return widget ? widget->mapTo(widget->window(), QPoint(0, 0)).y() : 0;
}

int ControlScreenX(int n) {
    QWidget* widget = detail::ControlWidget(n);
    return widget ? widget->mapToGlobal(QPoint(0, 0)).x() : 0;
}

int ControlScreenY(int n) {
    QWidget* widget = detail::ControlWidget(n);
    return widget ? widget->mapToGlobal(QPoint(0, 0)).y() : 0;
}

// What the widget would like for its present contents and font, whatever size it has now.
int RequiredWidth(int n) {
    QWidget* widget = detail::ControlWidget(n);
    return widget ? widget->sizeHint().width() : 0;
}

int RequiredHeight(int n) {
    QWidget* widget = detail::ControlWidget(n);
    return widget ? widget->sizeHint().height() : 0;
}

void SetText(int n, const QString& text) {
    ControlRecord* record = detail::FindControl(n);
    if (record == nullptr) return;
    QWidget* widget = record->widget;
    // Kinds that send signals for the program's changes, such as the text editor and the spin box,
    // would otherwise report this text as the user's.
    const QSignalBlocker blocker(widget);
    switch (record->kind) {
    case kLabel:
        static_cast<QLabel*>(widget)->setText(text);
        FitLabelText(static_cast<QLabel*>(widget));
        break;
    case kHyperlink: static_cast<QLabel*>(widget)->setText(text); break;
    case kButton:
    case kImageButton:
    case kRadio:
    case kCheckBox:
        record->caption = text;
        static_cast<QAbstractButton*>(widget)->setText(EscapeMnemonics(text));
        widget->update();
        break;
    case kTextField:
    case kDateField: static_cast<QLineEdit*>(widget)->setText(text); break;
    case kTextEditor: static_cast<QPlainTextEdit*>(widget)->setPlainText(NormaliseLineEnds(text)); break;
    case kSpin: {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        // Text that is not a whole number leaves the value alone; a number outside the range is
        // moved to its nearer end.
        if (ok) static_cast<QSpinBox*>(widget)->setValue(value);
        break;
    }
    case kDropDown: {
        auto* combo = static_cast<QComboBox*>(widget);
        // Text that matches no entry gives -1, which clears the choice.
        combo->setCurrentIndex(combo->findText(text));
        break;
    }
    case kEditableCombo: {
        auto* combo = static_cast<QComboBox*>(widget);
        // Blocking covers one object and not its children, so the line edit inside the combo box
        // needs a blocker of its own.
        const QSignalBlocker editBlocker(combo->lineEdit());
        combo->setEditText(text);
        break;
    }
    default: break;
    }
}

void ShowTextStart(int n) {
    ControlRecord* record = detail::FindControl(n);
    if (record == nullptr || (record->kind != kTextField && record->kind != kDateField)) return;
    QWidget* widget = record->widget;
    const QSignalBlocker blocker(widget);
    // Setting a text leaves the caret at its end, so a long one shows its tail. Moving the caret
    // to the start scrolls the beginning into view.
    static_cast<QLineEdit*>(widget)->setCursorPosition(0);
}

QString GetText(int n) {
    ControlRecord* record = detail::FindControl(n);
    if (record == nullptr) return QString();
    QWidget* widget = record->widget;
    switch (record->kind) {
    case kLabel:
    case kHyperlink: return static_cast<QLabel*>(widget)->text();
    case kButton:
    case kImageButton:
    case kRadio:
    case kCheckBox: return record->caption;
    case kTextField: return static_cast<QLineEdit*>(widget)->text();
    case kDateField: return TypedDateText(static_cast<QLineEdit*>(widget));
    case kTextEditor: return static_cast<QPlainTextEdit*>(widget)->toPlainText();
    case kSpin: return static_cast<QSpinBox*>(widget)->text();
    case kDropDown:
    case kEditableCombo: return static_cast<QComboBox*>(widget)->currentText();
    case kList: {
        QListWidgetItem* item = static_cast<QListWidget*>(widget)->currentItem();
        return item ? item->text() : QString();
    }
    case kTabStrip: {
        auto* tabs = static_cast<QTabBar*>(widget);
        // A tab strip has no caption in its record, so the doubling is undone here: "A && B" reads
        // as "A & B".
        return tabs->currentIndex() >= 0 ? tabs->tabText(tabs->currentIndex()).replace(QLatin1String("&&"), QLatin1String("&"))
                                         : QString();
    }
    default: return QString();
    }
}

namespace {
// A splitter in a window not yet shown has not placed its panes; lay out it
// and the splitters holding it first, so that a position set before the window
// shows is a position in its real size.
void LayOutHiddenSplitters(QSplitter* splitter) {
    if (splitter->isVisible()) return;
    QList<QSplitter*> chain;
    // Walks up to the window and puts each splitter found in front, so the outermost is laid out
    // first. An inner one gets its true size only once the one around it has placed its panes.
    for (QWidget* widget = splitter; widget && !widget->isWindow(); widget = widget->parentWidget())
        if (auto* outer = qobject_cast<QSplitter*>(widget)) chain.prepend(outer);
    for (QSplitter* outer : chain) {
        // The sizes are equal because nothing is resized; the event only makes the splitter lay
        // out its panes. It is sent and not posted, so sizes() is right when the caller asks next.
        QResizeEvent layOut(outer->size(), outer->size());
        QCoreApplication::sendEvent(outer, &layOut);
    }
}

void SetSplitterPosition(QSplitter* splitter, int position) {
    LayOutHiddenSplitters(splitter);
    QList<int> sizes = splitter->sizes();
    if (sizes.size() < 2) return;
    // The first two panes share what they have between them, and further panes are left alone.
    // With sizes 100 and 300, position 150 gives 150 and 250, and 500 is cut to 400 and 0 before
    // Qt applies the panes' minimum sizes.
    const int total = sizes[0] + sizes[1];
    const int first = qBound(0, position, total);
    sizes[0] = first;
    sizes[1] = total - first;
    splitter->setSizes(sizes);
}

// A radio group allows "none selected" only while it is not exclusive.
void UncheckRadio(ControlRecord* record) {
    auto* radio = static_cast<QRadioButton*>(record->widget.data());
    if (record->group) record->group->setExclusive(false);
    radio->setChecked(false);
    // Restored at once, so the next click on a radio again switches off the others.
    if (record->group) record->group->setExclusive(true);
}
}  // namespace

void SetState(int n, int state) {
    // What state means goes with the kind: on or off for buttons, the value for ranges, the entry
    // or row for lists, the size of the first pane for a splitter and the vertical offset for a
    // scroll area. GetState gives back the same measure.
    ControlRecord* record = detail::FindControl(n);
    if (record == nullptr) return;
    QWidget* widget = record->widget;
    const QSignalBlocker blocker(widget);
    switch (record->kind) {
    case kButton:
    case kImageButton:
    case kCheckBox:
        // Only the lowest bit counts, so 2 means off.
        static_cast<QAbstractButton*>(widget)->setChecked(state & 1);
        widget->update();
        break;
    case kRadio:
        // The group switches the other radio off itself, which works although this one's signals
        // are blocked. That other radio reports nothing, because only clicked is connected.
        if (state & 1) static_cast<QRadioButton*>(widget)->setChecked(true);
        else UncheckRadio(record);
        break;
    case kSpin: static_cast<QSpinBox*>(widget)->setValue(state); break;
    case kSlider:
    case kScrollBar: static_cast<QAbstractSlider*>(widget)->setValue(state); break;
    // Qt ignores a value outside the range, so without the clamp 120 would leave the bar where it
    // was and not fill it.
    case kProgressBar: static_cast<QProgressBar*>(widget)->setValue(qBound(0, state, 100)); break;
    case kDropDown:
    case kEditableCombo: {
        auto* combo = static_cast<QComboBox*>(widget);
        combo->setCurrentIndex(state >= 0 && state < combo->count() ? state : -1);
        record->rememberedIndex = -1;
        break;
    }
    case kList: static_cast<QListWidget*>(widget)->setCurrentRow(state); break;
    case kMultiList:
    case kTree: {
        if (CompactRows* rows = detail::CompactRowsOf(widget)) {
            auto* view = static_cast<QTreeView*>(widget);
            if (state >= 0 && state < rows->rowCount()) view->setCurrentIndex(rows->index(state, 0));
            else view->clearSelection(), view->setCurrentIndex(QModelIndex());
            break;
        }
        auto* tree = static_cast<QTreeWidget*>(widget);
        QTreeWidgetItem* item = nullptr;
        // Out of range this gives null, which below means no row.
        if (record->kind == kMultiList) item = tree->topLevelItem(state);
        else {
            int index = 0;
            // Items are counted from 0 in the order of the tree, a parent before its children and
            // collapsed ones included. A with children B and C, followed by D, gives 0, 1, 2 and
            // 3. A state of -1 matches none and clears the choice.
            for (QTreeWidgetItemIterator it(tree); *it; ++it, ++index)
                if (index == state) item = *it;
        }
        if (item) tree->setCurrentItem(item);
        else tree->clearSelection(), tree->setCurrentItem(nullptr);
        break;
    }
    case kTabStrip: static_cast<QTabBar*>(widget)->setCurrentIndex(state); break;
    case kSplitter: SetSplitterPosition(static_cast<QSplitter*>(widget), state); break;
    // The blocker sits on the area and not on its scroll bar, so the bar can still tell the area
    // to move its contents.
    case kScrollArea: static_cast<QScrollArea*>(widget)->verticalScrollBar()->setValue(state); break;
    default: break;
    }
}

int GetState(int n) {
    ControlRecord* record = detail::FindControl(n);
    if (record == nullptr) return 0;
    QWidget* widget = record->widget;
    switch (record->kind) {
    case kButton:
    case kImageButton:
    case kRadio:
    case kCheckBox: return static_cast<QAbstractButton*>(widget)->isChecked() ? 1 : 0;
    case kSpin: return static_cast<QSpinBox*>(widget)->value();
    case kSlider:
    case kScrollBar: return static_cast<QAbstractSlider*>(widget)->value();
    case kProgressBar: return static_cast<QProgressBar*>(widget)->value();
    case kDropDown: return static_cast<QComboBox*>(widget)->currentIndex();
    case kEditableCombo: {
        // Typed text that matches no entry means "none selected".
        auto* combo = static_cast<QComboBox*>(widget);
        // The index can stay where it was while the user types. After picking "Red" at 2 and
        // typing on to "Redder" it is still 2, but the text no longer matches and the answer is
        // -1.
        const int index = combo->currentIndex();
        return index >= 0 && combo->itemText(index) == combo->currentText() ? index : -1;
    }
    case kList: return static_cast<QListWidget*>(widget)->currentRow();
    case kMultiList: {
        if (detail::CompactRowsOf(widget) != nullptr) {
            const QModelIndex current = static_cast<QTreeView*>(widget)->currentIndex();
            return current.isValid() ? current.row() : -1;
        }
        auto* tree = static_cast<QTreeWidget*>(widget);
        return tree->currentItem() ? tree->indexOfTopLevelItem(tree->currentItem()) : -1;
    }
    case kTree: {
        auto* tree = static_cast<QTreeWidget*>(widget);
        int index = 0;
        // Has to count just as SetState does, or a state read here would select another item when
        // set again.
        for (QTreeWidgetItemIterator it(tree); *it; ++it, ++index)
            if (*it == tree->currentItem()) return index;
        return -1;
    }
    case kTabStrip: return static_cast<QTabBar*>(widget)->currentIndex();
    case kSplitter: {
        const QList<int> sizes = static_cast<QSplitter*>(widget)->sizes();
        return sizes.isEmpty() ? 0 : sizes[0];
    }
    case kScrollArea: return static_cast<QScrollArea*>(widget)->verticalScrollBar()->value();
    default: return 0;
    }
}

void SetControlData(int n, qint64 value) {
    if (ControlRecord* record = detail::FindControl(n)) record->data = value;
}

qint64 ControlData(int n) {
    ControlRecord* record = detail::FindControl(n);
    return record ? record->data : 0;
}

void SetTooltip(int n, const QString& text) {
    if (QWidget* widget = detail::ControlWidget(n)) widget->setToolTip(text);
}

void SetControlFont(int n, const QFont& font) {
    QWidget* widget = detail::ControlWidget(n);
    if (widget == nullptr) return;
    widget->setFont(font);
    if (auto* label = qobject_cast<QLabel*>(widget); label && detail::FindControl(n)->kind == kLabel) {
        // Forgets the size kept from the old font, so that FitLabelText takes the new font's size
        // as its base. Otherwise it would put the old size back. The kind is tested because
        // hyperlinks and picture boxes are QLabels too and are never fitted.
        label->setProperty("tkBaseFontSize", QVariant());
        FitLabelText(label);
    }
}

void SetDefaultControlFont(const QFont& font) { defaultFont = font; }

void SetTextColour(int n, quint32 bgr) {
    QWidget* widget = detail::ControlWidget(n);
    if (widget == nullptr) return;
    QPalette palette = widget->palette();
    const QColor colour = ToQColor(bgr);
    // Labels draw their text with the first of these roles, fields and lists with the second and
    // buttons with the third; setting all three spares a look at the kind.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

void SetBackColour(int n, quint32 bgr) {
    QWidget* widget = detail::ControlWidget(n);
    if (widget == nullptr) return;
    QPalette palette = widget->palette();
    const QColor colour = ToQColor(bgr);
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
    // Widgets such as labels let their parent show through unless told to fill their own
    // background.
    widget->setAutoFillBackground(true);
}

void SetFocus(int n) {
    QWidget* widget = detail::ControlWidget(n);
    if (widget == nullptr) return;
    // A window held disabled under a message gives the focus once enabled.
    if (auto* window = dynamic_cast<detail::TkWindow*>(widget->window()); window && !window->isEnabled())
        window->focusWhenEnabled = widget;
    // Not a Tab reason, so a list focused this way gets no current row, as ListFocusWithoutChoice
    // sees to.
    widget->setFocus(Qt::OtherFocusReason);
}

bool HoldsKeys(int n) {
    const QWidget* widget = detail::ControlWidget(n);
    // A window remembers its focus widget while another window is in front, so being that widget
    // is not enough: the window has to be active too.
    return widget != nullptr && widget->isVisible() && widget->window()->focusWidget() == widget &&
           widget->isActiveWindow();
}

int FocusedControl(int window) {
    QWidget* top = detail::WindowWidget(window);
    if (top == nullptr) return -1;
    // Answers for a window that is not active as well, with the control that would have the keys
    // there. The window of the record is checked so that a control of another window, or none,
    // gives -1.
    const int control = detail::ControlOf(top->focusWidget());
    const ControlRecord* record = detail::FindControl(control);
    return record && record->window == window ? control : -1;
}

// --- text fields -----------------------------------------------------------------

void SetMasked(int n, bool masked) {
    if (auto* field = As<QLineEdit>(n, kTextField))
        field->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void SetReadOnly(int n, bool readOnly) {
    if (auto* field = As<QLineEdit>(n, kTextField)) field->setReadOnly(readOnly);
    else if (auto* editor = As<QPlainTextEdit>(n, kTextEditor)) editor->setReadOnly(readOnly);
}

// --- ranges ------------------------------------------------------------------------

void SetRange(int n, int minimum, int maximum) {
    ControlRecord* record = detail::FindControl(n);
    if (record == nullptr) return;
    // A narrower range can move the value: with 80 set, a maximum of 50 makes it 50, and that must
    // not look like the user's doing.
    const QSignalBlocker blocker(record->widget);
    if (record->kind == kSpin) static_cast<QSpinBox*>(record->widget.data())->setRange(minimum, maximum);
    else if (record->kind == kSlider || record->kind == kScrollBar)
        static_cast<QAbstractSlider*>(record->widget.data())->setRange(minimum, maximum);
}

void SetPageStep(int n, int page) {
    ControlRecord* record = detail::FindControl(n);
    if (record == nullptr || (record->kind != kSlider && record->kind != kScrollBar)) return;
    const QSignalBlocker blocker(record->widget);
    static_cast<QAbstractSlider*>(record->widget.data())->setPageStep(page);
}

// --- splitters ---------------------------------------------------------------------

void SetPaneMinimum(int n, int pane, int minimum) {
    auto* splitter = As<QSplitter>(n, kSplitter);
    if (splitter == nullptr || pane < 0 || pane >= splitter->count()) return;
    QWidget* widget = splitter->widget(pane);
    // The minimum applies along the direction the panes are lined up in: width when they stand
    // side by side, height when they are stacked.
    if (splitter->orientation() == Qt::Horizontal) widget->setMinimumWidth(minimum);
    else widget->setMinimumHeight(minimum);
}

void SetPaneKeepsSize(int n, int pane) {
    auto* splitter = As<QSplitter>(n, kSplitter);
    if (splitter == nullptr) return;
    // Room gained or lost in a resize is shared by stretch factor, so the pane with 0 keeps its
    // size while the others take up the difference.
    for (int i = 0; i < splitter->count(); ++i) splitter->setStretchFactor(i, i == pane ? 0 : 1);
}

int SplitterHandleWidth(int n) {
    auto* splitter = As<QSplitter>(n, kSplitter);
    return splitter ? splitter->handleWidth() : 0;
}

// --- scroll areas ------------------------------------------------------------------

void SetInnerSizeIfChanged(int n, int width, int height) {
    auto* area = As<QScrollArea>(n, kScrollArea);
    if (area == nullptr) return;
    // Present from the start, since AddScrollArea gives each area its inner widget; the functions
    // below rely on that too.
    QWidget* inner = area->widget();
    const QSize size(width == kLeaveUnchanged ? inner->width() : qMax(0, width),
                     height == kLeaveUnchanged ? inner->height() : qMax(0, height));
    if (size != inner->size()) inner->resize(size);
}

int ScrollInnerWidth(int n) {
    auto* area = As<QScrollArea>(n, kScrollArea);
    return area ? area->widget()->width() : 0;
}

int ScrollInnerHeight(int n) {
    auto* area = As<QScrollArea>(n, kScrollArea);
    return area ? area->widget()->height() : 0;
}

void SetScrollStep(int n, int step) {
    if (auto* area = As<QScrollArea>(n, kScrollArea)) {
        area->verticalScrollBar()->setSingleStep(step);
        area->horizontalScrollBar()->setSingleStep(step);
    }
}

// --- image buttons -----------------------------------------------------------------

void SetButtonFaces(int n, const QImage& face, const QImage& pressedFace) {
    ControlRecord* record = detail::FindControl(n);
    // Only these two kinds are created as ImageButton and have faces. A kButton is a QPushButton,
    // and the cast below would be wrong for it.
    if (record == nullptr || (record->kind != kImageButton && record->kind != kSwatch)) return;
    auto* button = static_cast<detail::ImageButton*>(record->widget.data());
    button->face = face;
    button->pressedFace = pressedFace;
    button->pressedFaceWaits = false;
    button->update();
}

void SetButtonPressed(int n, bool pressed) {
    ControlRecord* record = detail::FindControl(n);
    if (record == nullptr) return;
    if (record->kind == kImageButton || record->kind == kSwatch || record->kind == kButton) {
        auto* button = static_cast<QAbstractButton*>(record->widget.data());
        const QSignalBlocker blocker(button);
        // Changes only how the button looks: it is drawn as held down, without a click and without
        // a change of its checked state.
        button->setDown(pressed);
        button->update();
    }
}

// --- picture boxes -------------------------------------------------------------------

void SetPicture(int n, const QImage& image) {
    auto* label = As<QLabel>(n, kPictureBox);
    if (label == nullptr) return;
    if (image.isNull()) {
        label->clear();
        return;
    }
    const QSize box = label->size();
    // The smaller of the two sizes in each direction equals the image's own when the image fits,
    // and then it is shown as it is, never enlarged. In a box of 100 by 80, an image of 200 by 100
    // does not fit and is scaled to 100 by 50.
    label->setPixmap(QPixmap::fromImage(image.size().boundedTo(box) == image.size()
                                            ? image
                                            : image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void SetPointer(int n, int shape) {
    if (QWidget* widget = detail::ControlWidget(n)) detail::SetCanvasPointer(widget, shape);
}

}  // namespace tk

namespace tk::detail {

// Puts back the starting values that the creators share; it frees no controls. Should some still
// be registered, the dynamic numbers begin at the start again but skip those in use.
void ResetControlState() {
    defaultFont.reset();
    lastRadioGroup = nullptr;
    lastRadioParent = nullptr;
    nextDynamic = kFirstDynamicControl;
}

}  // namespace tk::detail
