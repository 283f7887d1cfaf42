#include "handlers/statement_list_canvas.h"

#include <QString>

#include "core/icon_numbers.h"
#include "editor/editor_state.h"
#include "editor/statement_list_drawing.h"
#include "editor/statement_list_state.h"
#include "editor/text_insertion.h"
#include "handlers/main_window_handling.h"
#include "handlers/statement_area_state.h"
#include "model/editor_choices_state.h"
#include "model/page_items.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "text/statement_gaps.h"
#include "toolkit/clipboard.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "ui/icon_buttons.h"
#include "ui/main_window_controls.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kRefusedPitch = 2000;
constexpr int kRefusedLength = 100;

// The favourites commands of the popup.
constexpr int kFirstNewFavouriteItem = 420;  // to 425, one per heading
constexpr int kDeleteFavouriteItem = 426;
constexpr int kDeleteAllFavouritesItem = 427;
constexpr int kExportFavouritesItem = 428;
constexpr int kImportFavouritesItem = 429;

// A level code ("M3 ", "L12 ", "E1 ") opens a statement of a levelled bank;
// the page text goes without it.
QString WithoutLevelCode(const QString& text) {
    if (text.size() < 2) return text;
    const QChar first = text[0];
    const QChar second = text[1];
    if ((first != u'M' && first != u'L' && first != u'E') || second < u'0' || second > u'9') return text;
    const qsizetype blank = text.indexOf(u' ');
    return blank < 0 ? text : text.mid(blank + 1);
}

// A statement as the page takes it: no level code, a bullet line for a
// leading "*", the subject filled in, with the gaps the text around it needs
// (text/statement_gaps.h). Moves the item's selection to where it goes.
QString StatementToInsert(const QString& statement) {
    QString text = WithoutLevelCode(statement);
    const bool bullet = text.startsWith(u'*');
    if (bullet) {
        qsizetype start = 1;
        while (start < text.size() && text[start] == u' ') ++start;
        text = QStringLiteral("\n[bullet]") + text.mid(start);
    }
    PageItem* item = ActiveTextItem();
    if (item != nullptr && MayEditText(*item) && !text.isEmpty()) {
        const StatementGapRule rule{.endsSentence = text.endsWith(u'.') || text.endsWith(u'!') || text.endsWith(u'?'),
                                    .twoSpaces = schoolDetails.twospaces != 0};
        const StatementSpot spot = SpotForStatement(item->text, item->selectionStart, item->selectionEnd, rule);
        item->selectionStart = qint32(spot.start);
        item->selectionEnd = qint32(spot.end);
        if (!bullet && !text.front().isSpace()) text.prepend(spot.before);
        text += spot.after;
    }
    text.replace(QStringLiteral("[subject]"), editorChoices.lastSubject, Qt::CaseInsensitive);
    return text;
}

const StatementHit* HitAt(int index) {
    if (index < 0 || index >= statementList.statementHitCount ||
        index >= int(statementListTables.statementHits.size()))
        return nullptr;
    return &std::as_const(statementListTables.statementHits)[size_t(index)];
}

// Puts the statement listed at `index` in at the page's caret.
void InsertStatement(int index, int x, int y) {
    if (schoolRecords.currentReportId != schoolDetails.report) {
        tk::Beep(kRefusedPitch, kRefusedLength);
        return;
    }
    const StatementHit* hit = HitAt(index);
    if (hit == nullptr) return;
    InsertTextAtCaret(StatementToInsert(hit->text), {.forceArrange = true, .pushUndo = true});
    // The list shows the pupil's name for a text that starts here; no longer.
    if (openDocument.caretAtTextStart == 1) {
        openDocument.caretAtTextStart = 0;
        DrawStatementListAt(x, y);
    }
}

void InsertStatementAt(int x, int y) {
    if (schoolRecords.currentReportId != schoolDetails.report) {
        tk::Beep(kRefusedPitch, kRefusedLength);
        return;
    }
    InsertStatement(DrawStatementListAt(x, y), x, y);
}

// The list at the keyboard, once F6 gave it the keys (its ring shows and the
// page's caret does not): Up and Down choose a statement, Return puts it in
// at the page's caret and the keys go back to the page, Escape gives them
// back with nothing put in. Other keys do nothing here.
void StatementListKey(const tk::Event& event) {
    if (event.subtype != tk::kSubKeyDown || (event.modifiers & ~tk::kModShift) != 0) return;
    qint32& chosen = statementList.keyChoice;
    switch (event.keyCode) {
    case tk::kKeyUp:
    case tk::kKeyDown:
        chosen = StepStatementChoice(chosen, event.keyCode == tk::kKeyDown ? 1 : -1);
        DrawStatementListAt(0, 0);
        break;
    case tk::kKeyReturn: InsertStatement(chosen, 0, 0); break;  // the text takes the keys back
    case tk::kKeyEscape: MoveKeyArea(-1); break;
    default: break;
    }
}

// Arriving keys choose the first statement unless one is chosen already;
// leaving ones take the choice's mark with them.
void StatementListFocus(const tk::Event& event) {
    if (event.subtype == tk::kSubGotFocus && HitAt(statementList.keyChoice) == nullptr)
        statementList.keyChoice = StepStatementChoice(-1, 1);
    DrawStatementListAt(0, 0);
}

void AddAdvancedFavouritesMenu() {
    AddSubMenu(kStatementPopup, QStringLiteral("Advanced"), 0);
    AddMenuItem(kStatementPopup, kImportFavouritesItem, QStringLiteral("Import favourites"));
    AddMenuItem(kStatementPopup, kExportFavouritesItem, QStringLiteral("Export favourites"), {.image = kSaveIcon});
    tk::AddMenuSeparator(kStatementPopup);
    AddMenuItem(kStatementPopup, kDeleteAllFavouritesItem, QStringLiteral("Delete all favourites"),
                {.image = kRemoveIcon});
    tk::CloseSubmenu(kStatementPopup);
}

void AddNewFavouriteMenu() {
    static const char16_t* const kHeadings[] = {u"New general statement",      u"New excellent statement",
                                                u"New good statement",         u"New satisfactory statement",
                                                u"New paragraph",              u"New target"};
    AddSubMenu(kStatementPopup, QStringLiteral("Add favourite"), programIdentity.favouritesIcon);
    int item = kFirstNewFavouriteItem;
    for (const char16_t* caption : kHeadings) AddMenuItem(kStatementPopup, item++, QString::fromUtf16(caption));
    tk::CloseSubmenu(kStatementPopup);
}

// The favourites view is told by its switch, not by the stored view: search
// results are listed with every switch released, and a favourite's "Delete"
// on one of them would remove an unrelated line of the favourites.
void ShowStatementMenu(int x, int y) {
    const int index = DrawStatementListAt(x, y);
    const StatementHit* hit = HitAt(index);
    statementListChoice.clickedStatementIndex = hit != nullptr ? index : -1;
    statementListChoice.clickedStatementText = hit != nullptr ? hit->text : QString();
    const bool favourites = (tk::GetState(kFavouritesToggle) & 1) != 0;
    if (!favourites && hit == nullptr) return;
    tk::CreatePopup(kStatementPopup);
    if (favourites) {
        if (hit != nullptr) {
            AddMenuItem(kStatementPopup, kDeleteFavouriteItem, QStringLiteral("Delete"), {.image = kRemoveIcon});
            tk::AddMenuSeparator(kStatementPopup);
        }
        AddAdvancedFavouritesMenu();
    } else {
        AddNewFavouriteMenu();
    }
    tk::ShowPopupAtMouse(kStatementPopup, kMainWindow);
}

}  // namespace

int DrawStatementListAt(int x, int y) {
    if (statementAreaHooks.drawStatementList) return statementAreaHooks.drawStatementList(x, y);
    return DrawStatementList(y);
}

void HandleStatementListCanvas(const tk::Event& event) {
    switch (event.subtype) {
    case tk::kSubMouseMove: DrawStatementListAt(event.x, event.y); break;
    case tk::kSubMouseLeave: DrawStatementListAt(0, 0); break;
    case tk::kSubWheel:
        tk::SetState(kStatementScroll, tk::GetState(kStatementScroll) - event.wheel);
        DrawStatementListAt(event.x, event.y);
        break;
    case tk::kSubDoubleClick: InsertStatementAt(event.x, event.y); break;
    case tk::kSubRightClick: ShowStatementMenu(event.x, event.y); break;
    case tk::kSubKeyDown: StatementListKey(event); break;
    case tk::kSubGotFocus:
    case tk::kSubLostFocus: StatementListFocus(event); break;
    default: break;
    }
}

}  // namespace qm
