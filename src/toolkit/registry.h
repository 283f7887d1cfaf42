#pragma once

// Internal to the toolkit: the number -> widget tables and the widget classes
// that turn Qt's input into tk events. Not for program code.

#include "toolkit/events.h"

#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>


class QButtonGroup;
class QKeyEvent;
class QStatusBar;

namespace tk::detail {

inline constexpr int kWindowSlots = 69;  // windows 0..68

struct WindowRecord {
    QPointer<QWidget> widget;
    qint64 data = 0;
    bool centreOnOwner = false;
    int disableCount = 0;          // DisableWindowCounted calls not yet undone
    bool disabledBeforeCount = false;
};

struct ControlRecord {
    QPointer<QWidget> widget;
    int kind = 0;
    int window = -1;
    qint64 data = 0;
    QString caption;              // unescaped caption of buttons and tabs
    QImage face, pressedFace;     // image buttons
    int rememberedIndex = -1;     // combo selection kept across a refill
    QPointer<QButtonGroup> group;   // radio buttons; null once the group is gone
    quint64 serial = 0;             // creation order, counted from 1
};

// Installs the application event filter and the focus tracking once.
void EnsureInstalled();

WindowRecord* FindWindow(int n);
QWidget* WindowWidget(int n);
ControlRecord* FindControl(int n);
QWidget* ControlWidget(int n);

// The tk control or window that `object` (or one of its parents) belongs to;
// -1 when none.
int ControlOf(const QObject* object);
int WindowOf(const QWidget* widget);

// The tk window that holds the keyboard: the active one, or while the
// platform reports none (or a window of Qt's own, such as a file dialog) the
// one that last held it, or its first owner still on screen. Null when none.
QWidget* KeyboardWindow();

void RegisterControl(int n, ControlRecord record);
void ForgetControl(int n);
// All controls of window n (used when the window is freed).
QList<int> ControlsOfWindow(int n);

// Queue a control event with the current keyboard modifiers.
void QueueControlEvent(int control, int subtype, qint64 data = 0);

// Modifier flags (kModShift ...) of Qt modifiers, through the one mapping table.
int ModifierFlags(Qt::KeyboardModifiers mods);

// True while a bound callback runs (waits are refused then).
bool InCallback();

// Clicks the window's Cancel button (the one marked as Escape's answer, else
// the one captioned "Cancel") when it is shown and enabled; false when none.
bool ClickCancelButton(int window);

// Shortcut matching for a key press aimed at `receiver`; true when the press
// was taken by a window's shortcut table (shortcuts.cpp).
bool HandleShortcutKey(QObject* receiver, QKeyEvent* event);

// Timers and shortcuts of a window that is being freed.
void ForgetWindowTimers(int window);
void ForgetWindowShortcuts(int window);

// Canvas widgets (canvas.cpp).
QWidget* CreateCanvasWidget(QWidget* parent, int flags);
// Packs the pixels of every canvas in `window`, which no one sees now.
void PackCanvasesOf(QWidget* window);
// The canvas that takes keys and has the keyboard focus; -1 when none has.
int KeyCanvasInFocus();
void SetCanvasPointer(QWidget* canvas, int shape);

// Gives a window with nothing focused its first field, list, view or answer,
// else the window itself: never another button (windows.cpp).
class TkWindow;
void FocusFirstEntry(TkWindow* window);

// Drops and private drags on a control's widget (controls_drop.cpp).
void InstallDropHandling(QWidget* widget);

// The window widget: closes become requests, moves/sizes/states become events.
class TkWindow : public QWidget {
public:
    TkWindow(int number, QWidget* parent, Qt::WindowFlags flags);
    int number() const { return number_; }
    QStatusBar* statusBar = nullptr;
    int statusBarNumber = -1;
    void placeStatusBar();
    // A window shown without taking the keyboard hands it back to this one
    // whenever the platform makes it active all the same.
    QPointer<QWidget> keyboardOwner;
    // Where the keys go once the window is enabled again: disabling it under
    // a message takes the focus from its controls, and a focus asked for
    // meanwhile cannot be given yet.
    QPointer<QWidget> focusWhenEnabled;
    // Painted under the controls, its transparent pixels see-through.
    QImage backgroundImage;
    // The background's soft shadow, painted by the window itself: a graphics
    // effect on a see-through child copies the wrong pixels on X11.
    QImage backgroundShadow;
    void setBackground(const QImage& image, bool withShadow);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int number_;
};

// A program-drawn button: shows `face`, or `pressedFace` while pressed or
// toggled down; while `pressedFaceWaits`, the installed artist draws it when
// first needed (toolkit/button_faces.h).
class ImageButton : public QAbstractButton {
public:
    explicit ImageButton(QWidget* parent) : QAbstractButton(parent) {}
    QImage face, pressedFace;
    bool pressedFaceWaits = false;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The artist's pressed face of `control` (toolkit/button_faces.h).
QImage DrawWaitingPressedFace(int control);

}  // namespace tk::detail
