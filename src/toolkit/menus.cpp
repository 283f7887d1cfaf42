/*
 * Builds popup menus step by step and turns a chosen item into an event for a window. A popup is a
 * record in a map by number: CreatePopup starts it empty, items then go into the innermost open
 * submenu, and ShowPopup sets the receiving window before the menu appears. Items are also kept by
 * number, so later changes reach them at any depth without a search. What an item must remember
 * beyond Qt's own state, such as its unticked icon, is stored as properties on its action. Lookups
 * check for the UI thread, as the map has no lock.
 */
#include "toolkit/menus.h"
#include "toolkit/toolkit_state.h"

#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/threads.h"

#include <QAction>
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QPixmap>

#include <memory>

namespace tk {

namespace {

// Owns the menu; the pointers in `open` and `items` belong to that menu's tree and are valid only
// as long as it lives. `window` is -1 until the first ShowPopup.
struct Popup {
    std::unique_ptr<QMenu> menu;
    QList<QMenu*> open;            // submenus being filled, innermost last
    QHash<int, QAction*> items;    // number -> action, submenus included
    int window = -1;               // where the chosen item goes
    int shown = 0;                 // ShowPopup calls since creation
};

QHash<int, Popup*> popups;

constexpr char kBlankIcon[] = "tkBlankIcon";
constexpr char kHeldDisabled[] = "tkHeldDisabled";

// The blank icon is made at the first call and then shared; a QPixmap cannot be made before the
// application object exists, so it must not become a namespace-level constant.
QIcon IconOrBlank(const QImage& image) {
    if (!image.isNull()) return QIcon(QPixmap::fromImage(image));
    static const QIcon blank = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        return QIcon(pixmap);
    }();
    return blank;
}

Popup* MenusFind(int popup) {
    AssertUiThread("tk menus");
    return popups.value(popup, nullptr);
}

// With submenus A and then B open, `open` is [A, B] and new entries go into B; with none open they
// go into the popup itself.
QMenu* Current(Popup* p) { return p->open.isEmpty() ? p->menu.get() : p->open.last(); }

constexpr char kOwnIcon[] = "tkOwnIcon";

// The item's icon with a tick over its lower right: the style marks a ticked
// item that has an icon by no more than a faint frame around it.
QIcon TickedIcon(const QImage& icon) {
    // Works on a converted copy: QPainter cannot draw on every image format (not on indexed ones),
    // and the item's own icon must stay without a tick. The tick's points below are in the pixels
    // of a 16 by 16 picture.
    QImage ticked = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied).scaled(
        16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&ticked);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPolygonF tick({QPointF(6.5, 11), QPointF(9.5, 14), QPointF(15, 7.5)});
    // The same line is drawn twice: the wide white stroke leaves a rim of about one pixel, (4.5 -
    // 2.2) / 2, around the green one, so the tick stands out on a dark icon.
    painter.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(tick);
    painter.setPen(QPen(QColor(0, 110, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(tick);
    // The painter must let go of the image before it is copied into a pixmap.
    painter.end();
    return QIcon(QPixmap::fromImage(ticked));
}

// A ticked item shows its tick where the icon goes: a blank placeholder there
// would be drawn as an empty pressed square instead.
void ShowTick(QAction* action, bool checked) {
    // Checkable comes first, since QAction does not take a tick while it is not checkable. An
    // unticked item is not checkable at all, so Qt has nothing to toggle when it is chosen.
    action->setCheckable(checked);
    action->setChecked(checked);
    if (action->property(kBlankIcon).toBool()) {
        action->setIcon(checked ? QIcon() : IconOrBlank(QImage()));
        return;
    }
    // Starts from the stored icon, not the action's current one, which may already carry a tick;
    // unticking could not get the plain icon back from that.
    const QImage own = action->property(kOwnIcon).value<QImage>();
    if (!own.isNull()) action->setIcon(checked ? TickedIcon(own) : IconOrBlank(own));
}

// Walks the menu recursively in display order. Separators and submenus keep number 0, and a ticked
// item without an icon, whose icon ShowTick removed, reads back as transparent.
std::vector<MenuEntry> EntriesOf(const QMenu* menu) {
    std::vector<MenuEntry> entries;
    for (QAction* action : menu->actions()) {
        MenuEntry entry;
        if (action->isSeparator()) {
            entry.kind = MenuEntry::kSeparator;
        } else {
            entry.text = action->text();
            entry.icon = IconOrBlank(QImage()).pixmap(QSize(16, 16)).toImage();
            if (!action->icon().isNull()) entry.icon = action->icon().pixmap(QSize(16, 16)).toImage();
            if (const QMenu* sub = action->menu()) {
                entry.kind = MenuEntry::kSubmenu;
                entry.entries = EntriesOf(sub);
            } else {
                entry.number = action->data().toInt();
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Null both for an unknown popup and for an unknown item, so the functions built on it ignore
// either case or return false or an empty text.
QAction* Item(int popup, int number) {
    Popup* p = MenusFind(popup);
    return p ? p->items.value(number, nullptr) : nullptr;
}

}  // namespace

// Qt would take a single "&" as the mark of a shortcut letter; with all of them removed, the text
// reads back from the action just as it was set.
QString MenuText(const QString& text) {
    QString shown = text;
    shown.remove(QLatin1Char('&'));
    return shown;
}

void CreatePopup(int popup) {
    Popup* p = MenusFind(popup);
    if (p == nullptr) {
        p = new Popup;
        popups.insert(popup, p);
    }
    // Replacing the menu deletes the old one with its submenus and actions, so `open` and `items`
    // must be cleared along with it or they would point to freed objects.
    p->menu = std::make_unique<QMenu>();
    p->menu->setToolTipsVisible(true);
    p->open.clear();
    p->items.clear();
    p->shown = 0;
    // One connection is enough: QMenu also reports items chosen in its submenus through the top
    // menu. The menu is the connection's context and is owned by p, so the handler cannot run
    // after p is gone.
    QObject::connect(p->menu.get(), &QMenu::triggered, p->menu.get(), [p](QAction* action) {
        // Check marks are the program's to set: undo Qt's own toggle.
        if (action->isCheckable()) action->setChecked(!action->isChecked());
        const QVariant number = action->data();
        if (number.isValid()) PostEvent(p->window, number.toInt());
    });
}

void FreePopup(int popup) {
    AssertUiThread("tk::FreePopup");
    // An unknown number takes out a null pointer, and deleting that does nothing.
    delete popups.take(popup);
}

bool PopupExists(int popup) { return MenusFind(popup) != nullptr; }

void AddMenuItem(int popup, int number, const QString& text, const QImage& icon, int flags) {
    Popup* p = MenusFind(popup);
    if (p == nullptr) return;
    QAction* action = Current(p)->addAction(IconOrBlank(icon), MenuText(text));
    action->setData(number);
    // Both properties must be set before ShowTick, which chooses the icon by them.
    action->setProperty(kBlankIcon, icon.isNull());
    if (!icon.isNull()) action->setProperty(kOwnIcon, icon);
    ShowTick(action, flags & kItemChecked);
    action->setEnabled(!(flags & kItemDisabled));
    action->setIconVisibleInMenu(true);
    // A number used twice finds the later item from now on; the earlier one stays in the menu and
    // still posts the number when chosen.
    p->items.insert(number, action);
}

void AddMenuSeparator(int popup) {
    if (Popup* p = MenusFind(popup)) Current(p)->addSeparator();
}

void OpenSubmenu(int popup, const QString& text, const QImage& icon) {
    Popup* p = MenusFind(popup);
    if (p == nullptr) return;
    QMenu* sub = Current(p)->addMenu(IconOrBlank(icon), MenuText(text));
    sub->setToolTipsVisible(true);
    // The submenu stays the target until CloseSubmenu. It has no number, so the calls that change
    // items cannot reach it.
    p->open.append(sub);
}

void CloseSubmenu(int popup) {
    Popup* p = MenusFind(popup);
    if (p && !p->open.isEmpty()) p->open.removeLast();
}

void SetMenuItemText(int popup, int number, const QString& text) {
    QAction* action = Item(popup, number);
    const QString shown = MenuText(text);
    if (action && action->text() != shown) action->setText(shown);
}

void EnableMenuItem(int popup, int number, bool enabled) {
    // A held item stays disabled whatever is asked: true && !true is false. The mark goes with the
    // action when the popup is built again.
    if (QAction* action = Item(popup, number)) action->setEnabled(enabled && !action->property(kHeldDisabled).toBool());
}

void HoldMenuItemDisabled(int popup, int number) {
    if (QAction* action = Item(popup, number)) {
        action->setProperty(kHeldDisabled, true);
        action->setEnabled(false);
    }
}

void SetMenuItemTip(int popup, int number, const QString& tip) {
    // An empty tip copies the text of this moment; a later SetMenuItemText does not change the
    // tip.
    if (QAction* action = Item(popup, number)) action->setToolTip(tip.isEmpty() ? action->text() : tip);
}

QString MenuItemTip(int popup, int number) {
    const QAction* action = Item(popup, number);
    return action ? action->toolTip() : QString();
}

void CheckMenuItem(int popup, int number, bool checked) {
    if (QAction* action = Item(popup, number)) ShowTick(action, checked);
}

bool MenuItemChecked(int popup, int number) {
    QAction* action = Item(popup, number);
    return action && action->isChecked();
}

bool MenuItemExists(int popup, int number) { return Item(popup, number) != nullptr; }

bool MenuItemEnabled(int popup, int number) {
    const QAction* action = Item(popup, number);
    return action && action->isEnabled();
}

QString MenuItemText(int popup, int number) {
    const QAction* action = Item(popup, number);
    return action ? action->text() : QString();
}

void ShowPopup(int popup, int window, int screenX, int screenY) {
    Popup* p = MenusFind(popup);
    if (p == nullptr) return;
    p->window = window;
    // Submenus left open by the builder are closed here, so anything added afterwards goes to the
    // top level.
    p->open.clear();
    ++p->shown;
    p->menu->popup(QPoint(screenX, screenY));
}

std::vector<MenuEntry> PopupEntries(int popup) {
    const Popup* p = MenusFind(popup);
    return p ? EntriesOf(p->menu.get()) : std::vector<MenuEntry>();
}

int PopupShowCount(int popup) {
    const Popup* p = MenusFind(popup);
    return p ? p->shown : 0;
}

void ShowPopupAtMouse(int popup, int window) {
    const QPoint at = QCursor::pos();
    ShowPopup(popup, window, at.x(), at.y());
}

}  // namespace tk

namespace tk::detail {

void ResetPopupState() {
    // qDeleteAll frees the records but leaves their pointers in the map, hence the clear that
    // follows.
    qDeleteAll(popups);
    popups.clear();
}

}  // namespace tk::detail
