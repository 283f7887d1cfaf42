#pragma once

// Controls by number: one program-wide number space, plus a dynamic range for
// unnumbered canvases (see canvas.h). Every call on a missing control does
// nothing and returns 0, "" or -1. Setters never queue events; only the user's
// own actions do.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

class QFont;

namespace tk {

enum ControlKind : int {
    kNoControl = 0,
    kLabel,
    kHyperlink,
    kButton,
    kImageButton,
    kRadio,
    kCheckBox,
    kTextField,
    kTextEditor,
    kSpin,
    kSlider,
    kDropDown,
    kEditableCombo,
    kList,
    kMultiList,
    kTree,
    kTabStrip,
    kSplitter,
    kContainer,
    kScrollArea,
    kScrollBar,
    kProgressBar,
    kCanvas,
    kPictureBox,
    kSwatch,
    kDateField,
};

// Where a control goes: its window, its rectangle, and the holder it sits in
// (a container, canvas, scroll area or splitter; -1 = the window itself).
// A control put into a splitter becomes its next pane; the rectangle is unused.
struct Place {
    int window = -1;
    int x = 0, y = 0, w = 0, h = 0;
    int holder = -1;
};

// Creation options.
enum ControlFlag : int {
    kAlignLeft = 0,
    kAlignRight = 1,
    kAlignCentre = 2,
    kButtonToggle = 4,      // push and image buttons: state bit 0 toggles
    kButtonDefault = 8,     // the window's default button
    kTextMasked = 16,       // text field shows bullets
    kReadOnly = 32,         // text field or editor
    kWordWrap = 64,         // text editor
    kVertical = 128,        // splitter panes one above the other; vertical scroll bar
    kBordered = 256,        // container with a sunken border
    // The keyboard rule of a window: the caret shows only in the text that
    // takes the next key, a part that takes keys without a caret is ringed,
    // and nothing takes keys unseen. A canvas without kTakesKeys never takes
    // the focus (a click on it leaves the keys where they were); one with it
    // alone is reached by Tab or the program and ringed while it has the
    // keys; one with kShowsCaret as well is a text: a click gives it the
    // keys, and its owner draws the caret only while it holds them
    // (HoldsKeys).
    kTakesKeys = 512,       // canvas gets keyboard input
    kMultiSelect = 1024,    // multi-column list: Ctrl/Shift selection
    kTickBoxes = 2048,      // multi-column list: a tick box per row
    kTicks = 4096,          // slider with tick marks
    kShowsCaret = 8192,     // canvas with kTakesKeys: a text that draws its own caret
    kButtonChoice = 16384,  // push and image buttons: one of a window's answers, which may take the
                            // keyboard at its opening as a field or list does (a window of choices)
    kButtonCancel = 32768,  // push and image buttons: the answer Escape gives, as a "Cancel" button
};

// All creators return false (and create nothing) when the window or holder is
// missing or the number is taken.
bool AddLabel(int n, const Place& place, const QString& text, int flags = kAlignLeft);
// A caption no event refers to: a label with a handle from the dynamic
// range; 0 when none is free.
int AddCaption(const Place& place, const QString& text, int flags = kAlignLeft);
bool AddHyperlink(int n, const Place& place, const QString& text);
bool AddButton(int n, const Place& place, const QString& caption, int flags = 0);
// A button whose faces the program draws (SetButtonFaces); a plain button until then.
bool AddImageButton(int n, const Place& place, const QString& caption, int flags = 0);
// A colour swatch: an image button whose control data is its colour.
bool AddSwatch(int n, const Place& place, quint32 bgr);
// Radio buttons created one after another in the same holder form one group.
bool AddRadio(int n, const Place& place, const QString& caption);
bool AddCheckBox(int n, const Place& place, const QString& caption, bool checked = false);
bool AddTextField(int n, const Place& place, const QString& text, int flags = 0);
// A date typed into the fixed places of `mask` (the tokens %dd, %mm, %yyyy
// and %yy between literal characters, as "%dd/%mm/%yyyy"); digits are typed
// over the places and may be cleared. GetText gives the text as shown, ""
// while no digit is typed; SetText shows a text of the mask's form.
bool AddDateField(int n, const Place& place, const QString& mask);
// The whole date typed, as seconds since 1970 at midnight UTC; 0 while the
// field is empty, partly typed or names no day.
qint64 DateValue(int n);
// Shows `seconds` (UTC) in the field's mask; 0 empties the field.
void SetDateValue(int n, qint64 seconds);
bool AddTextEditor(int n, const Place& place, const QString& text, int flags = kWordWrap);
bool AddSpin(int n, const Place& place, int minimum, int maximum, int value);
bool AddSlider(int n, const Place& place, int minimum, int maximum, int value, int flags = kTicks);
bool AddDropDown(int n, const Place& place);
bool AddEditableCombo(int n, const Place& place, const QString& text = QString());
// An editable combo completes what is typed from its entries; off, its text
// is only what was typed.
void SetInlineCompletion(int n, bool on);
bool AddList(int n, const Place& place);
// Columns: titles and widths; an empty title list hides the header. Rows are
// selected whole. The user may drag a column's header to another place;
// cells are still read and written by the column's number at creation.
bool AddMultiList(int n, const Place& place, const QStringList& titles, const QList<int>& widths,
                  int flags = 0);
bool AddTree(int n, const Place& place);
bool AddTabStrip(int n, const Place& place);
bool AddSplitter(int n, const Place& place, int flags = 0);
bool AddContainer(int n, const Place& place, int flags = 0);
bool AddScrollArea(int n, const Place& place);
bool AddScrollBar(int n, const Place& place, int flags = kVertical);
bool AddProgressBar(int n, const Place& place);
bool AddCanvas(int n, const Place& place, int flags = 0);
// A canvas with a handle from the dynamic range; 0 when none is free.
int AddDynamicCanvas(const Place& place, int flags = 0);
// Gives canvas `n` new kTakesKeys and kShowsCaret flags (a canvas reused for
// another part); a canvas that no longer takes keys gives its window's focus
// up. A scroll area never takes the keys: its content does.
void SetCanvasKeys(int n, int flags);
bool AddPictureBox(int n, const Place& place);

// --- every kind ---
void FreeControl(int n);
bool ControlExists(int n);
int ControlKindOf(int n);   // kNoControl when missing
int ControlWindow(int n);   // -1 when missing

void ShowControl(int n, bool visible);
void EnableControl(int n, bool enabled);
// kLeaveUnchanged (-65535) keeps any of the four.
void MoveControl(int n, int x, int y, int w, int h);
int ControlX(int n);
int ControlY(int n);
int ControlWidth(int n);
int ControlHeight(int n);
// Of a scroll area, the height its content shows through (less its frame and
// a scroll bar along its foot); of any other control, its height.
int ShownHeight(int n);
// Top-left corner in window content and in screen coordinates.
int ControlWindowX(int n);
int ControlWindowY(int n);
int ControlScreenX(int n);
int ControlScreenY(int n);
// The width and height the control needs for its caption.
int RequiredWidth(int n);
int RequiredHeight(int n);

// Text: captions, field text, editor text (line ends become LF), combo text,
// selected list row, current tab caption.
void SetText(int n, const QString& text);
// A field wider in text than in box shows its text from the first character,
// not scrolled to the end where SetText leaves the cursor.
void ShowTextStart(int n);
QString GetText(int n);
// State: toggle/check bit 0, spin/slider/scroll/progress value, combo/list/tab
// index (-1 none), splitter position, scroll area vertical position.
void SetState(int n, int state);
int GetState(int n);

void SetControlData(int n, qint64 value);
qint64 ControlData(int n);
void SetTooltip(int n, const QString& text);
void SetControlFont(int n, const QFont& font);
// Font for controls created from now on (the application default otherwise).
void SetDefaultControlFont(const QFont& font);
void SetTextColour(int n, quint32 bgr);
// The colour behind a control's text (a field's or editor's page too).
void SetBackColour(int n, quint32 bgr);

void SetFocus(int n);
// The control of window `window` that has the keyboard focus, -1 when none.
int FocusedControl(int window);
// True when control `n` itself is its window's keyboard focus and that window
// is the active one: the next key typed goes to it.
bool HoldsKeys(int n);

// --- text fields and editors ---
void SetMasked(int n, bool masked);   // keeps number, geometry, text, data, focus
void SetReadOnly(int n, bool readOnly);

// --- spin, slider, scroll bar ---
void SetRange(int n, int minimum, int maximum);
void SetPageStep(int n, int page);   // scroll bar page, slider page

// --- combos, lists, trees, tab strips: rows by index ---
void ClearItems(int n);
// Adds a row: list and combo text, multi-column cells separated by TAB, or a
// tab caption. icon may be null.
void AddItem(int n, const QString& text, qint64 data = 0, const QImage& icon = QImage());
// The same with the row's text in one colour (0xBBGGRR; 0 = the control's
// own), set before the row joins the control.
void AddColouredItem(int n, const QString& text, qint64 data, quint32 bgr, const QImage& icon = QImage());
void InsertItemAtTop(int n, const QString& text, qint64 data = 0, const QImage& icon = QImage());
// Inserts a row before row `index` (past the end: at the end); a tree's row
// goes in at its top level.
void InsertItem(int n, int index, const QString& text, qint64 data = 0, const QImage& icon = QImage());
void RemoveItem(int n, int index);
int ItemCount(int n);
QString ItemText(int n, int index);     // multi-column: cells joined by TAB
void SetItemText(int n, int index, const QString& text);
void SetItemIcon(int n, int index, const QImage& icon);
qint64 ItemData(int n, int index);
void SetItemData(int n, int index, qint64 value);
// Selects the first row holding `data`; false when there is none.
bool SelectItemByData(int n, qint64 data);

// --- multi-column lists ---
QString CellText(int n, int row, int column);
void SetColumnTitle(int n, int column, const QString& title);
void SetColumnWidth(int n, int column, int width);
void SetHeaderVisible(int n, bool visible);
// Replaces all rows by the lines of `text` (LF between rows, TAB between cells).
void SetItemLines(int n, const QString& text);
// As above, row r holding data[r] (0 past its end).
void SetItemLines(int n, const QString& text, const std::vector<qint64>& data);
void SetRowColour(int n, int row, quint32 bgr);
void SetCellColour(int n, int row, int column, quint32 bgr);
// Row state bits: 2 selected, 4 ticked.
enum RowState : int { kRowSelected = 2, kRowTicked = 4 };
int ItemState(int n, int row);
void SetItemState(int n, int row, int state);
int SelectedCount(int n);
int ScrollRow(int n);                // first visible row
void SetScrollRow(int n, int row);

// --- trees: rows in creation order, each with a level 0..3 ---
void AddTreeItem(int n, int level, const QString& text, qint64 data = 0,
                 const QString& reference = QString(), const QImage& icon = QImage());
QString ItemReference(int n, int index);
void ExpandAll(int n);
void SetIconSize(int n, int size);

// --- tab strips ---
int TabStripHeight(int n);

// --- splitters: pane 0 and 1 ---
void SetPaneMinimum(int n, int pane, int minimum);
// The pane that keeps its size when the splitter grows or shrinks.
void SetPaneKeepsSize(int n, int pane);
// The width of the handle between the panes; 0 for no splitter.
int SplitterHandleWidth(int n);

// --- scroll areas ---
// Size of the scrolled content; kLeaveUnchanged keeps a value. Nothing changes
// when the size is already set (no relayout).
void SetInnerSizeIfChanged(int n, int width, int height);
int ScrollInnerWidth(int n);
int ScrollInnerHeight(int n);
void SetScrollStep(int n, int step);

// --- image buttons and swatches ---
void SetButtonFaces(int n, const QImage& face, const QImage& pressedFace = QImage());
void SetButtonPressed(int n, bool pressed);

// --- picture boxes ---
void SetPicture(int n, const QImage& image);

// --- canvases ---
enum PointerShape : int { kPointerArrow = 0, kPointerHand = 1, kPointerBusy = 2, kPointerText = 3 };
void SetPointer(int n, int shape);   // changes only when different

// --- drag and drop ---
// Local files dropped on the control give kind 11 with LF-joined paths.
void AcceptFileDrops(int n, bool accept);
// Private row drags from list/tree `source` to list `target`: the drop gives
// kind 11 on the target with dropRow (insert before; count = at the end) and
// data = source. Drags within one control are refused.
void SetDragSource(int n, bool enabled);
void SetDropTarget(int n, bool enabled);

}  // namespace tk
