/*
 * Opens the two layout editors and fills them for a new, existing or cloned layout.
 * OpenLayoutEditor looks the layout up and picks the window. That window's own function then gets
 * a frame through OpenFrame, which builds the controls only when the window is first created, puts
 * the layout into the controls and layoutEdit, has the section list filled from there, and shows
 * the window last. Both editors work on the same layoutEdit.editedSectionList, so the frame must
 * be granted before anything is written to it.
 */
#include "layout/layout_windows.h"

#include <QStringList>

#include <array>
#include <utility>

#include "core/credentials.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "layout/layout_lists.h"
#include "layout/layout_state.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/vocabulary_tables.h"
#include "sync/layout_images.h"
#include "toolkit/controls.h"
#include "toolkit/shortcuts.h"
#include "toolkit/windows.h"
#include "ui/framed_lists.h"
#include "ui/icon_buttons.h"
#include "ui/window_frame.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"

namespace qm {

namespace {

// The controls keep 4 points between and around them: the last button of window 29 starts at 850
// and is 90 wide, so it ends at 940 and leaves 4.
constexpr int kEditorWidth = 944;
// The list and the palette of window 30 set this width: 4 + 754 + 4 + 184 + 4 = 950.
constexpr int kAdvancedWidth = 950;
constexpr int kEditorHeight = 640;
// Everything sits under the header strip, which shows the window's title.
constexpr int kTop = kHeaderHeight;
// Three rows of controls, each 25 high, lie above the lists at 4, 33 and 60 under the header
// strip; the last ends at 85, which leaves 4 before 89.
constexpr int kListsY = 89 + kTop;
constexpr int kListsBottomGap = 8;
constexpr int kButtonHeight = 25;
constexpr int kReturnKey = 13;
constexpr int kEditorReturnMenu = 595;  // bound, but Return does nothing there
constexpr int kEditorNameLabel = 9029;
constexpr int kAdvancedNameLabel = 9030;
constexpr quint32 kHintColour = 0x0000A0;

const QString kTip =
    QStringLiteral("You can select more than one item by using the CTRL and/or SHIFT keys whilst clicking.");

// The palette's order of section types.
constexpr std::array<qint32, 13> kPaletteTypes = {11, 1, 3, 0, 5, 9, 4, 6, 10, 7, 2, 8, 12};

// Here y counts from the lower edge of the header strip, because AddButtons adds kTop to it.
struct ButtonSpec {
    int control;
    int x, y, width;
    const char* caption;
    qint32 icon;
};

void AddButtons(int window, std::initializer_list<ButtonSpec> buttons) {
    for (const ButtonSpec& b : buttons) {
        IconButtonLook look;
        look.icon = b.icon;
        CreateIconButton(b.control, tk::Place{window, b.x, kTop + b.y, b.width, kButtonHeight}, QLatin1String(b.caption),
                         look);
    }
}

// The three buttons take consecutive control numbers, so a border is found as first + border, and
// ShowLayoutBorder counts on that. Window 29 asks for toggles, as the button of its current border
// has to stay down; window 30 gets plain push buttons.
void AddBorderButtons(int window, int first, bool toggles) {
    for (int border = 0; border < 3; ++border) {
        IconButtonLook look;
        look.icon = borderStyleIcons[size_t(border)];
        look.flags = toggles ? tk::kButtonToggle : 0;
        const int control = first + border;
        // A step of 31 is the width of 27 and a gap of 4. The buttons stand at 380, 411 and 442,
        // and the last ends at 469, short of Front at 474 in window 29.
        CreateIconButton(control, tk::Place{window, 380 + 31 * border, kTop + 4, 27, kButtonHeight}, QString(), look);
        tk::SetTooltip(control, borderStyleNames[size_t(border)]);
    }
}

// One button stands for both orientations: up it reads Portrait, pressed it reads Landscape. Its
// state is therefore the orientation itself, which SetOrientation relies on.
void AddOrientationToggle(int control, int window, int x) {
    IconButtonLook look;
    look.flags = tk::kButtonToggle;
    look.icon = kPortraitIcon;
    look.pressedIcon = kLandscapeIcon;
    look.pressedCaption = QStringLiteral("Landscape");
    CreateIconButton(control, tk::Place{window, x, kTop + 60, 115, kButtonHeight}, QStringLiteral("Portrait"), look);
}

void AddSectionList(int list, int window, int width, const QStringList& titles, const QList<int>& widths) {
    // The height is whatever the window has left below kListsY less the gap at the bottom, so the
    // window must already have its size when this runs.
    tk::AddMultiList(list, tk::Place{window, 4, kListsY, width, tk::InnerHeight(window) - kListsY - kListsBottomGap}, titles, widths,
                     tk::kMultiSelect | tk::kTickBoxes);
    tk::SetTooltip(list, kTip);
    UseAlternatingRows(list);
    tk::SetDropTarget(list, true);
}

// Makes the drag source that belongs to the drop target of AddSectionList, with the same top and
// height. The tree is left empty; only window 30's builder goes on to add rows to it.
void AddPalette(int tree, int window, int x, int width) {
    tk::AddTree(tree, tk::Place{window, x, kListsY, width, tk::InnerHeight(window) - kListsY - kListsBottomGap});
    tk::SetDragSource(tree, true);
}

// The hint starts empty, and its width is chosen by the caller to end 4 before the orientation
// toggle: 422 + 399 = 821 against 825 in window 29, 422 + 405 = 827 against 831 in window 30.
void AddNameRow(int window, int label, int field, int hint, int hintWidth) {
    tk::AddLabel(label, tk::Place{window, 4, kTop + 64, 90, 20}, QStringLiteral("Name:"));
    tk::AddTextField(field, tk::Place{window, 98, kTop + 60, 320, kButtonHeight}, QString());
    tk::AddLabel(hint, tk::Place{window, 422, kTop + 64, hintWidth, 20}, QString());
    tk::SetTextColour(hint, kHintColour);
}

// Puts no layout data into window 29; OpenLayoutEditorWindow does that at each opening. The
// buttons stand in columns 94 apart, 90 wide with a gap of 4. The border buttons fill the column
// at 380 in the upper row, and the wider Advanced button ends at 752, just before Ok.
void BuildLayoutEditor() {
    const int w = kLayoutEditorWindow;
    AddButtons(w, {{kLayoutUpButton, 98, 4, 90, "Up", 0},
                   {kLayoutCopyButton, 192, 4, 90, "Copy", kCopyIcon},
                   {kLayoutPasteButton, 286, 4, 90, "Paste", kPasteAiIcon},
                   {kLayoutFrontButton, 474, 4, 90, "Front", kFrontIcon},
                   {kLayoutPreButton, 568, 4, 90, "Pre", kPreIcon},
                   {kLayoutPostButton, 662, 4, 90, "Post", kPostIcon},
                   {kLayoutGridButton, 756, 4, 90, "Grid", kGridIcon},
                   {kLayoutBreakButton, 850, 4, 90, "Break", kBreakIcon},
                   {kLayoutHelpButton, 4, 33, 90, "Help", 0},
                   {kLayoutDownButton, 98, 33, 90, "Down", 0},
                   {kLayoutAddButton, 192, 33, 90, "Add", 0},
                   {kLayoutEditButton, 286, 33, 90, "Edit", 0},
                   {kLayoutDeleteButton, 380, 33, 90, "Delete", 0},
                   {kLayoutAdvancedButton, 632, 33, 120, "Advanced", kAdvancedIcon},
                   {kLayoutOkButton, 756, 33, 90, "Ok", 0},
                   {kLayoutCancelButton, 850, 33, 90, "Cancel", 0}});
    AddBorderButtons(w, kLayoutBorderNone, true);
    AddNameRow(w, kEditorNameLabel, kLayoutNameField, kLayoutHintLine, 399);
    AddOrientationToggle(kLayoutOrientationToggle, w, 825);
    AddSectionList(kSectionSummaryList, w, 560, {QStringLiteral("Section"), QStringLiteral("Height"), QStringLiteral("Words")},
                   {320, 90, 90});
    AddPalette(kAvailableSubjectsList, w, 568, 372);
    tk::AddShortcut(w, kReturnKey, kEditorReturnMenu);
}

// The palette gets its rows here, once, because the section types do not depend on the layout
// being edited.
void BuildAdvancedEditor() {
    const int w = kAdvancedLayoutWindow;
    AddButtons(w, {{kAdvancedSubjectButton, 4, 4, 90, "Subject", 0},
                   {kAdvancedUpButton, 98, 4, 90, "Up", 0},
                   {kAdvancedCopyButton, 192, 4, 90, "Copy", kCopyIcon},
                   {kAdvancedPasteButton, 286, 4, 90, "Paste", kPasteAiIcon},
                   {kAdvancedHelpButton, 4, 33, 90, "Help", 0},
                   {kAdvancedDownButton, 98, 33, 90, "Down", 0},
                   {kAdvancedAddButton, 380, 33, 90, "Add", 0},
                   {kAdvancedEditButton, 474, 33, 90, "Edit", 0},
                   {kAdvancedDeleteButton, 568, 33, 90, "Delete", 0},
                   {kAdvancedOkButton, 662, 33, 90, "Ok", 0},
                   {kAdvancedCancelButton, 756, 33, 90, "Cancel", 0}});
    AddBorderButtons(w, kAdvancedBorderNone, false);
    AddNameRow(w, kAdvancedNameLabel, kAdvancedNameField, kAdvancedHintLine, 405);
    AddOrientationToggle(kAdvancedOrientationToggle, w, 831);
    AddSectionList(kAdvancedSectionList, w, 754,
                   {QStringLiteral("Section Type"), QStringLiteral("Details"), QStringLiteral("Box"),
                    QStringLiteral("Height"), QStringLiteral("Words")},
                   {200, 300, 100, 70, 70});
    AddPalette(kSectionPalette, w, 762, 184);
    // Each entry is also an index into sectionTypes, so a number added to kPaletteTypes needs an
    // entry there.
    for (qint32 type : kPaletteTypes) {
        const SectionType& entry = sectionTypes[size_t(type)];
        AddTermListItem(kSectionPalette, entry.name, ListItemLook{.image = entry.smallIcon});
        // The item just added is taken to be the last one, so the count must be read before
        // another is added. The type goes into the row's data because row numbers follow the
        // palette's order: row 0 holds type 11.
        const int row = tk::ItemCount(kSectionPalette) - 1;
        tk::SetItemData(kSectionPalette, row, type);
        tk::SetRowColour(kSectionPalette, row, quint32(entry.colour));
    }
    tk::AddShortcut(w, kReturnKey, kAdvancedLayoutReturnMenu);
}

// Gives a pointer into the list itself, or null when no profile has the id. It holds only while
// the list is unchanged, so the openers look the profile up again and never keep it.
const ProfileRecord* FindProfile(qint32 id) {
    for (const ProfileRecord& profile : std::as_const(schoolRecords.profileList))
        if (profile.id == id) return &profile;
    return nullptr;
}

// The other window open for an owner refuses a second opening too.
bool RefusedBeside(int other, int owner) {
    // A window's data is the number of its owner. An opening without an owner passes, and so does
    // one whose sibling window does not exist or has no owner at present.
    if (owner == 0 || !tk::WindowExists(other) || tk::WindowData(other) == 0) return false;
    ShowInfoMessage(QStringLiteral("Cannot open window as it's already in use."));
    return true;
}

// Opens the frame; false when refused.
bool OpenFrame(int window, int width, int owner, qint32 icon, const QString& title, void (*build)()) {
    if (RefusedBeside(window == kLayoutEditorWindow ? kAdvancedLayoutWindow : kLayoutEditorWindow, owner)) return false;
    const FramedWindow frame{window, width, kEditorHeight, FramedKind::Editor, icon, title, FramedUse::Exclusive,
                             kEditorHeight, 0};
    // The controls survive between openings, so building them again would create the same control
    // numbers twice. After Reopened they still hold the previous layout, and the caller has to
    // refill them.
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return false;
    case FramedOpening::Created: build(); break;
    case FramedOpening::Reopened: break;
    }
    // Needed after a reopening too, since one window serves for adding, editing and cloning, each
    // with its own title or icon.
    SetWindowHeader(window, icon, title);
    return true;
}

// Sets the toggle and the page size together so that they cannot disagree. Any orientation but 0
// counts as landscape.
void SetOrientation(int toggle, int orientation) {
    tk::SetState(toggle, orientation != 0 ? 1 : 0);
    SetLayoutPageSize(orientation);
}

void ShowEditorWindow(int window, int nameField) {
    ShowFramedWindow(window);
    tk::ActivateWindow(window);
    tk::SetFocus(nameField);
}

}  // namespace

// Landscape is the portrait page with its sides swapped: 2970 wide and 2100 high.
void SetLayoutPageSize(int orientation) {
    const bool landscape = orientation != 0;
    startupState.layoutPageWidth = landscape ? kPortraitPageHeight : kPortraitPageWidth;
    startupState.layoutPageHeight = landscape ? kPortraitPageWidth : kPortraitPageHeight;
}

void ShowLayoutBorder(int border) {
    // Without this check a number that no toggle matches would raise all three; as it is, they
    // stay as they were.
    if (border < 0 || border > 2) return;
    for (int b = 0; b < 3; ++b) tk::SetState(kLayoutBorderNone + b, b == border ? 1 : 0);
}

// An id below 0 and an id missing from the list both give a null profile, which leads to window 29
// with a new layout. For window 30 the text is passed empty, so that it takes the records from the
// profile.
void OpenLayoutEditor(const Credentials& credentials, qint32 profileId, int owner, bool clone) {
    const ProfileRecord* profile = profileId >= 0 ? FindProfile(profileId) : nullptr;
    if (profile != nullptr && profile->advanced != 0)
        OpenAdvancedLayoutWindow(credentials, profileId, true, owner, QString(), QString(), 0, clone);
    else
        OpenLayoutEditorWindow(credentials, profileId, profile != nullptr, owner, clone);
}

void OpenLayoutEditorWindow(const Credentials& credentials, qint32 profileId, bool found,
                            int owner, bool clone) {
    const ProfileRecord* profile = found ? FindProfile(profileId) : nullptr;
    const QString title = profile == nullptr ? QStringLiteral("Add Layout")
                          : clone            ? QStringLiteral("Clone Layout")
                                             : QStringLiteral("Edit Layout");
    // A clone gets the mark for adding, since it opens with id 0 just as a new layout does.
    const int overlay = profile != nullptr && !clone ? kOverlayEdit : kOverlayAdd;
    // On refusal nothing below may run: the records in layoutEdit may belong to an editor that is
    // still open.
    if (!OpenFrame(kLayoutEditorWindow, kEditorWidth, owner, IconCode(kProfilesIcon, overlay), title,
                   BuildLayoutEditor))
        return;
    if (profile != nullptr) {
        tk::SetText(kLayoutNameField, clone ? profile->name + QStringLiteral(" clone") : profile->name);
        tk::ShowTextStart(kLayoutNameField);
        // The name field carries the id of the layout being edited; 0 keeps a clone from passing
        // for its original.
        tk::SetControlData(kLayoutNameField, clone ? 0 : profile->id);
        // The stored text begins with the border digit, which is split off here: "1F,,2500,1"
        // gives the records "F,,2500,1" and border 1.
        layoutEdit.editedSectionList = profile->sectionlist.mid(1);
        layoutEdit.editedLayoutBorder = qint32(SectionNumber(profile->sectionlist.left(1)));
        SetOrientation(kLayoutOrientationToggle, profile->orientation);
        // A clone has no id of its own yet, so the original's is used for the images.
        ScanLayoutImages(credentials, profile->id, 0);
    } else {
        tk::SetText(kLayoutNameField, QString());
        tk::SetControlData(kLayoutNameField, 0);
        layoutEdit.editedSectionList = QStringLiteral("F,,2500,1");
        layoutEdit.editedLayoutBorder = 1;
        SetOrientation(kLayoutOrientationToggle, 0);
    }
    ShowLayoutBorder(layoutEdit.editedLayoutBorder);
    // Comes after layoutEdit is set, because the call passes no records, only a selection mask,
    // which is empty for a fresh opening.
    SummariseLayout(QString());
    ShowEditorWindow(kLayoutEditorWindow, kLayoutNameField);
}

// The records come from the first source that applies: a text that is not empty, then the profile,
// then an empty list for a new layout. When a text is given, the name and id are the caller's as
// well, and the profile only decides the title, the icon and the image scan.
void OpenAdvancedLayoutWindow(const Credentials& credentials, qint32 profileId, bool found,
                              int owner, const QString& text, const QString& name, qint32 id, bool clone) {
    const ProfileRecord* profile = found ? FindProfile(profileId) : nullptr;
    const QString title = profile == nullptr ? QStringLiteral("Add Advanced Layout")
                          : clone            ? QStringLiteral("Clone Advanced Layout")
                                             : QStringLiteral("Edit Advanced Layout");
    const int overlay = profile != nullptr && !clone ? kOverlayEdit : kOverlayAdd;
    if (!OpenFrame(kAdvancedLayoutWindow, kAdvancedWidth, owner, IconCode(kAdvancedIcon, overlay), title,
                   BuildAdvancedEditor))
        return;
    if (!text.isEmpty()) {
        layoutEdit.editedSectionList = text;
        tk::SetText(kAdvancedNameField, name);
        tk::SetControlData(kAdvancedNameField, id);
        if (profile != nullptr) ScanLayoutImages(credentials, profile->id, 0);
    } else if (profile != nullptr) {
        tk::SetText(kAdvancedNameField, clone ? profile->name + QStringLiteral(" clone") : profile->name);
        tk::ShowTextStart(kAdvancedNameField);
        tk::SetControlData(kAdvancedNameField, clone ? 0 : profile->id);
        // The advanced form is kept whole, without a border digit to split off, so
        // editedLayoutBorder is not touched.
        layoutEdit.editedSectionList = profile->sectionlist;
        SetOrientation(kAdvancedOrientationToggle, profile->orientation);
        ScanLayoutImages(credentials, profile->id, 0);
    } else {
        tk::SetText(kAdvancedNameField, QString());
        tk::SetControlData(kAdvancedNameField, 0);
        layoutEdit.editedSectionList.clear();
        SetOrientation(kAdvancedOrientationToggle, 0);
    }
    FillAdvancedSectionList(QString());
    // The palette keeps its state between openings; -1 drops a row picked earlier.
    tk::SetState(kSectionPalette, -1);
    ShowEditorWindow(kAdvancedLayoutWindow, kAdvancedNameField);
}

}  // namespace qm
