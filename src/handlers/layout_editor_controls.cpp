/*
 * Turns the clicks, double clicks and drops of the normal and the advanced layout window into
 * changes of one shared text, layoutEdit.editedSectionList. Both windows run through the same
 * helpers, which take a LayoutWindow naming the controls to use. A change is made to the records
 * first and the visible list is refreshed from them afterwards, so row n must keep standing for
 * record n. Sections with fields of their own pass through an editor window, told by
 * sectionEditIsNew and sectionEditRow what to do. Ok alone uploads the layout, then downloads the
 * profiles again.
 */
#include "handlers/layout_editor_controls.h"

#include <QList>
#include <QString>

#include <algorithm>

#include "core/messages.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "editor/edit_queue.h"
#include "editor/editor_area.h"
#include "layout/layout_lists.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "layout/custom_surface_editor.h"
#include "layout/grid_layout_editor.h"
#include "layout/section_editors.h"
#include "layout/section_list_edits.h"
#include "model/normal_layout.h"
#include "model/report_page_state.h"
#include "model/school_records.h"
#include "model/section_list.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "net/server_request.h"
#include "render/report_page.h"
#include "sync/other_downloads.h"
#include "sync/record_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/documents_list.h"
#include "ui/form_lists.h"
#include "ui/icon_buttons.h"
#include "ui/list_controls.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr qint64 kNoSectionRow = -1;  // the data of a row not filled yet

// The controls one window's shared handling differs in.
struct LayoutWindow {
    int window;
    int list;
    int nameField;
    int toggle;
    // Points into layoutEdit, so what is copied outlives this short-lived value; each window has
    // its own, and sections copied in one are not pasted in the other.
    QString* clipboard;
    // Refreshes the list's rows; in the mask, a '.' at place n stands for a selected row n.
    int (*fill)(const QString& mask);
    // Decides which editors a section opens and whether the stored text starts with a border
    // digit.
    bool advanced;
};

// The values follow the order of the struct's fields; a field added in the middle must be added
// here and in Advanced() at the same place.
LayoutWindow Normal() {
    return {kLayoutEditorWindow,       kSectionSummaryList, kLayoutNameField, kLayoutOrientationToggle,
            &layoutEdit.layoutClipboard, SummariseLayout,    false};
}
LayoutWindow Advanced() {
    return {kAdvancedLayoutWindow,             kAdvancedSectionList, kAdvancedNameField, kAdvancedOrientationToggle,
            &layoutEdit.advancedLayoutClipboard, FillAdvancedSectionList, true};
}

// The list's current row: its current item when selected, else the first
// selected row; -1 when none.
int CurrentRow(int list) {
    const int current = tk::GetState(list);
    if (current >= 0 && (tk::ItemState(list, current) & tk::kRowSelected)) return current;
    return FirstSelectedRow(GetSelectionMask(list));
}

// Reads the selection at the moment of the call, so take it while rows and records still match,
// before any row is added or removed.
SectionListEdit EditOf(int list) { return {layoutEdit.editedSectionList, GetSelectionMask(list)}; }

// A record that needs no editor goes in at once: an empty row at its place,
// made current, then every row refreshed.
void InsertDirectly(const LayoutWindow& w, int position, const QString& record) {
    // The record goes in before the row does, so that the mask EditOf reads still has one place
    // per old record.
    layoutEdit.editedSectionList = InsertSectionRecord(EditOf(w.list), position, record).records;
    AddTermListItem(w.list, QString(), ListItemLook{.position = position});
    // The clamp covers a position past the end: in a list of 4 rows, position 9 becomes row 4 once
    // the fifth row is there.
    tk::SetItemData(w.list, std::min(position, tk::ItemCount(w.list) - 1), kNoSectionRow);
    tk::SetState(w.list, std::min(position, tk::ItemCount(w.list) - 1));
    w.fill(GetSelectionMask(w.list));
}

// Works on the normal window only. The record is "S," and the subject's id, so a subject whose row
// data is 12 gives "S,12".
void AddSubject(int position) {
    const int row = tk::GetState(kAvailableSubjectsList);
    if (row < 0) {
        ShowWarningMessage(
            Headlined(QStringLiteral("Nothing selected!"),
                      QStringLiteral("Please select a subject from the list on the right to add.")));
        return;
    }
    // Must be read before the removal below, after which the same row number would name the next
    // subject. Removing the row also keeps the subject from being added twice from this list.
    const qint64 id = tk::ItemData(kAvailableSubjectsList, row);
    tk::RemoveItem(kAvailableSubjectsList, row);
    InsertDirectly(Normal(), position, QStringLiteral("S,") + QString::number(id));
}

// Sections with fields of their own are inserted by their editor's Ok.
void StartNewSection(qint32 type, int position, int owner) {
    // Both values are set before the editor opens, as its Ok needs them to place the new record;
    // the -1 passed as the row says that there is no record to load.
    layoutEdit.sectionEditIsNew = 1;
    layoutEdit.sectionEditRow = position;
    // The owner matters for texts before and after a subject: the normal window asks for their
    // subject, while the advanced window opens the plain text editor for the same types.
    if (type == kCustomSurfaceSection) OpenCustomSurfaceEditorWindow(-1, owner);
    else if (type == kGridSection) OpenGridLayoutEditorWindow(-1, owner);
    else if ((type == kPreTextSection || type == kPostTextSection) && owner == kLayoutEditorWindow)
        OpenSectionSubjectWindow(type, -1, owner);
    else OpenTextSectionEditorWindow(type, -1, owner);
}

// Does nothing when no kind is chosen. The palette keeps its row, unlike the subjects list, so one
// kind can be added many times.
void AddSection(int position) {
    const int row = tk::GetState(kSectionPalette);
    if (row < 0) return;
    const auto type = qint32(tk::ItemData(kSectionPalette, row));
    // These three kinds have no fields: their whole record is the type number, so no editor is
    // needed.
    if (type == kHeaderSection || type == kFooterSection || type == kPageGapSection)
        InsertDirectly(Advanced(), position, QString::number(type));
    else
        StartNewSection(type, position, kAdvancedLayoutWindow);
}

int AddPosition(int list) { return InsertPosition(CurrentRow(list), tk::ItemCount(list)); }

// A real drag names the row it was dropped on; a posted drop has none.
int DroppedPosition(const tk::Event& event) {
    const int rows = tk::ItemCount(event.control);
    // A drop row beyond the end means appending: row 7 in a list of 5 gives position 5.
    if (event.dropRow >= 0) return std::min(event.dropRow, rows);
    return DropPosition(CurrentRow(event.control), rows);
}

// With no row selected, the Edit button shows a tip, while a double click is ignored silently.
void EditSection(const LayoutWindow& w, bool fromButton) {
    const int row = CurrentRow(w.list);
    if (row < 0) {
        if (fromButton) ShowSelectionTipWarning(0);
        return;
    }
    // Set before any editor opens, so that its Ok replaces this record instead of inserting one.
    // They are also set for kinds that turn out to have no editor.
    layoutEdit.sectionEditIsNew = 0;
    layoutEdit.sectionEditRow = row;
    const auto type = qint32(tk::ItemData(w.list, row));
    switch (type) {
    case kCustomSurfaceSection: OpenCustomSurfaceEditorWindow(row, w.window); return;
    case kGridSection: OpenGridLayoutEditorWindow(row, w.window); return;
    case kHeaderSection:
    case kFooterSection:
    case kPageGapSection: return;
    case kBlankLineSection:
        // A normal layout's row of an unknown kind shows as a Blank Line.
        if (!w.advanced) return;
        break;
    default: break;
    }
    // Of the kinds that get here, a normal layout can edit the two subject texts, titles and
    // subheadings; the rest, such as a subject, are left alone. An advanced layout sends all of
    // them to the text editor.
    if (!w.advanced) {
        if (type == kPreTextSection || type == kPostTextSection) OpenSectionSubjectWindow(type, row, w.window);
        else if (type == kTitleSection || type == kSubHeadingSection) OpenSubjectTextsWindow(type, row, w.window);
        return;
    }
    OpenTextSectionEditorWindow(type, row, w.window);
}

// Runs on every click in the list, whether or not it changed a tick, and so hands over the ticks
// of all rows in row order. The list needs no refill, as it already shows them.
void SwitchTicked(const LayoutWindow& w) {
    QList<bool> ticked;
    for (int row = 0; row < tk::ItemCount(w.list); ++row) ticked.append(tk::ItemState(w.list, row) & tk::kRowTicked);
    layoutEdit.editedSectionList = SwitchSectionRecords(layoutEdit.editedSectionList, ticked);
}

void DeleteSelected(const LayoutWindow& w) {
    if (tk::ItemCount(w.list) == 0) return;
    // Keeps the mask from before the deletion, as the loop below needs it to find the same rows.
    const SectionListEdit edit = EditOf(w.list);
    layoutEdit.editedSectionList = DeleteSectionRecords(edit).records;
    // Goes from the last row up, so that a removal does not shift the rows still to be checked:
    // with rows 1 and 3 marked, 3 goes first and 1 is still row 1.
    for (int row = tk::ItemCount(w.list) - 1; row >= 0; --row)
        if (row < edit.mask.size() && edit.mask[row] == u'.') tk::RemoveItem(w.list, row);
    // A mask without a '.' marks no row as selected.
    w.fill(QStringLiteral(" "));
}

void Move(const LayoutWindow& w, bool up) {
    const SectionListEdit edit = EditOf(w.list);
    // A single row has nowhere to go, and without a selection there is nothing to move.
    if (tk::ItemCount(w.list) < 2 || FirstSelectedRow(edit.mask) < 0) return;
    const SectionListEdit moved = up ? MoveSectionRecordsUp(edit) : MoveSectionRecordsDown(edit);
    layoutEdit.editedSectionList = moved.records;
    // The mask returned by the move is used, not the old one, so the selection travels with its
    // sections and the next press moves the same ones again.
    w.fill(moved.mask);
    tk::SetFocus(w.list);
}

// Leaves the clipboard as it is, so the same sections can be pasted repeatedly.
void Paste(const LayoutWindow& w) {
    if (w.clipboard->isEmpty()) return;
    layoutEdit.editedSectionList =
        PasteSectionRecords(EditOf(w.list), CurrentRow(w.list), *w.clipboard).records;
    w.fill(QString());
}

// In an advanced layout the border belongs to the section records, so it changes the selected
// ones; a normal layout has one border for the whole, kept in editedLayoutBorder.
void SetBorders(int border) {
    const LayoutWindow w = Advanced();
    if (tk::ItemCount(w.list) == 0) return;
    const SectionListEdit edit = SetSectionBorders(EditOf(w.list), border);
    layoutEdit.editedSectionList = edit.records;
    w.fill(edit.mask);
    tk::SetFocus(w.list);
}

// Changes only the selection, never the records. SelectSubjectBlock works out the new mask from
// the section types, the present mask and the current row.
void SelectSubject() {
    const LayoutWindow w = Advanced();
    QList<qint32> types;
    for (int row = 0; row < tk::ItemCount(w.list); ++row) types.append(qint32(tk::ItemData(w.list, row)));
    QString warning;
    const QString mask = SelectSubjectBlock(types, GetSelectionMask(w.list), CurrentRow(w.list), &warning);
    // Returns before any row is touched, so the user's selection survives a warning.
    if (!warning.isEmpty()) {
        ShowWarningMessage(warning);
        return;
    }
    for (int row = 0; row < mask.size(); ++row) {
        // Clears the selected bit alone; the tick is in the same state value and must be kept.
        const int state = tk::ItemState(w.list, row) & ~tk::kRowSelected;
        tk::SetItemState(w.list, row, state | (mask[row] == u'.' ? tk::kRowSelected : 0));
    }
    tk::SetFocus(w.list);
}

// The open pupil's page follows the stored layout; typing not yet queued
// would otherwise be lost with the old items.
void RebuildOpenPage() {
    if (reportPage.batchscribeMode == 0) QueueChangedParagraphs();
    BuildReportPage();
    ArrangeEditorArea(1);
}

// The profiles are downloaded before the lists are filled, so that these can show the stored
// layout. The progress display is hidden here because the caller may ask a question next.
void AfterStoring(ScopedTransferProgress& progress) {
    DownloadProfiles(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1);
    progress.Hide();
    FillLayoutsList();
    FillFormsList();
    FillDocumentsList();
}

void StoreLayout(const LayoutWindow& w) {
    const QString name = KeepLayoutNameChars(tk::GetText(w.nameField).trimmed());
    // The cleaned name goes back into the field, so the user sees what will be stored, even when
    // it turns out empty and is refused.
    tk::SetText(w.nameField, name);
    if (name.isEmpty()) {
        ShowWarningMessage(QStringLiteral("The layout name should be at least one alphanumeric character long."));
        return;
    }
    // A normal layout carries its border as one leading digit: border 1 with the record "S,12" is
    // stored as "1S,12". ConvertToAdvanced builds the same form for ExpandNormalLayout.
    const QString sections = w.advanced ? layoutEdit.editedSectionList
                                        : QString::number(layoutEdit.editedLayoutBorder).left(1) +
                                              layoutEdit.editedSectionList;
    ProfileRecord profile;
    profile.name = name;
    profile.sectionlist = sections;
    profile.advanced = w.advanced ? 1 : 0;
    profile.orientation = tk::GetState(w.toggle) & 1;
    const QString what = w.advanced ? QStringLiteral("advanced layout") : QStringLiteral("layout");

    // Every mode other than Edit stores a new profile, but only Add offers to go on with another
    // one.
    if (layoutEdit.layoutEditMode != LayoutEditMode::Edit) {
        ScopedTransferProgress progress(QStringLiteral("Adding ") + what + QStringLiteral(" online"));
        const RequestResult written = UploadNewProfile(signedIn.credentials, profile, 0);
        if (!written) {
            // Hidden before the message appears. The window stays open with its edits, so the user
            // can try Ok again; the update below does the same.
            progress.Hide();
            ShowErrorTextMessage(QStringLiteral("Unable to add ") + what + QLatin1Char('.'), written);
            return;
        }
        AfterStoring(progress);
        if (layoutEdit.layoutEditMode == LayoutEditMode::Add &&
            AskYesNo(QStringLiteral("Do you want to add another?")) == 6) {
            OpenLayoutEditor(signedIn.credentials, -1, 0, false);
            return;
        }
        HideDialogWindow(w.window);
        return;
    }
    ScopedTransferProgress progress(QStringLiteral("Updating ") + what + QStringLiteral(" online"));
    // The name field's control data holds the id of the profile being edited.
    profile.id = qint32(tk::ControlData(w.nameField));
    const RequestResult written = UploadChangedProfile(signedIn.credentials, profile, 0);
    if (!written) {
        progress.Hide();
        ShowErrorTextMessage(QStringLiteral("Unable to update ") + what + QLatin1Char('.'), written);
        return;
    }
    AfterStoring(progress);
    // Has to follow AfterStoring, so that the page is built after the changed profile has been
    // downloaded. Adding a layout does not rebuild the page.
    RebuildOpenPage();
    HideDialogWindow(w.window);
}

// The normal layout expanded once into window 30, under the same name and
// id, with its orientation; nothing is stored before window 30's Ok.
void ConvertToAdvanced() {
    if (ConfirmAction(QStringLiteral("change this layout into an 'advanced layout' as this cannot be undone")) == 0)
        return;
    const QString text =
        ExpandNormalLayout(QString::number(layoutEdit.editedLayoutBorder).left(1) + layoutEdit.editedSectionList);
    // Name, id, owner and orientation are all read before the window is hidden and the advanced
    // one takes over.
    const QString name = tk::GetText(kLayoutNameField);
    const auto id = qint32(tk::ControlData(kLayoutNameField));
    const int owner = int(tk::WindowData(kLayoutEditorWindow));
    const int orientation = tk::GetState(kLayoutOrientationToggle) & 1;
    HideDialogWindow(kLayoutEditorWindow);
    OpenAdvancedLayoutWindow(signedIn.credentials, id,
                             layoutEdit.layoutEditMode == LayoutEditMode::Edit, owner, text, name, id, false);
    // Set only after opening, and only if the window really came up, since the call above does not
    // take the orientation.
    if (tk::WindowVisible(kAdvancedLayoutWindow)) tk::SetState(kAdvancedOrientationToggle, orientation);
}

void HandleNormalWindow(const tk::Event& event) {
    const LayoutWindow w = Normal();
    switch (event.control) {
    case kSectionSummaryList:
        // A single click can change a tick, so the records are brought in line at once; a double
        // click edits.
        if (event.subtype == tk::kSubClick) SwitchTicked(w);
        else if (event.subtype == tk::kSubDoubleClick) EditSection(w, false);
        break;
    case kAvailableSubjectsList:
        if (event.subtype == tk::kSubDoubleClick) AddSubject(AddPosition(w.list));
        break;
    case kLayoutAddButton: AddSubject(AddPosition(w.list)); break;
    case kLayoutFrontButton: InsertDirectly(w, AddPosition(w.list), QStringLiteral("F,,2500,1")); break;
    case kLayoutBreakButton: InsertDirectly(w, AddPosition(w.list), QStringLiteral("B")); break;
    case kLayoutPreButton: StartNewSection(kPreTextSection, AddPosition(w.list), w.window); break;
    case kLayoutPostButton: StartNewSection(kPostTextSection, AddPosition(w.list), w.window); break;
    case kLayoutGridButton: StartNewSection(kGridSection, AddPosition(w.list), w.window); break;
    case kLayoutEditButton: EditSection(w, true); break;
    case kLayoutDeleteButton: DeleteSelected(w); break;
    case kLayoutUpButton: Move(w, true); break;
    case kLayoutDownButton: Move(w, false); break;
    case kLayoutCopyButton: *w.clipboard = CopySectionRecords(EditOf(w.list)); break;
    case kLayoutPasteButton: Paste(w); break;
    case kLayoutBorderNone:
    case kLayoutBorderNone + 1:
    case kLayoutBorderNone + 2:
        // Relies on the three border buttons having consecutive numbers: the third gives 2. The
        // value reaches the stored text only at Ok.
        layoutEdit.editedLayoutBorder = event.control - kLayoutBorderNone;
        ShowLayoutBorder(layoutEdit.editedLayoutBorder);
        break;
    // Changes the page size shown; the orientation that gets stored is read from the toggle again
    // at Ok.
    case kLayoutOrientationToggle: SetLayoutPageSize(tk::GetState(w.toggle) & 1); break;
    case kLayoutHelpButton: OpenHelpTopic(QString()); break;
    case kLayoutAdvancedButton: ConvertToAdvanced(); break;
    case kLayoutOkButton: StoreLayout(w); break;
    case kLayoutCancelButton: CancelLayoutWindow(w.window); break;
    default: break;
    }
}

void HandleAdvancedWindow(const tk::Event& event) {
    const LayoutWindow w = Advanced();
    switch (event.control) {
    case kAdvancedSectionList:
        if (event.subtype == tk::kSubClick) SwitchTicked(w);
        else if (event.subtype == tk::kSubDoubleClick) EditSection(w, false);
        break;
    case kSectionPalette:
        if (event.subtype == tk::kSubDoubleClick) AddSection(AddPosition(w.list));
        break;
    case kAdvancedAddButton: AddSection(AddPosition(w.list)); break;
    case kAdvancedEditButton: EditSection(w, true); break;
    case kAdvancedDeleteButton: DeleteSelected(w); break;
    case kAdvancedUpButton: Move(w, true); break;
    case kAdvancedDownButton: Move(w, false); break;
    case kAdvancedSubjectButton: SelectSubject(); break;
    case kAdvancedCopyButton: *w.clipboard = CopySectionRecords(EditOf(w.list)); break;
    case kAdvancedPasteButton: Paste(w); break;
    case kAdvancedBorderNone:
    case kAdvancedBorderNone + 1:
    // Unlike the normal window's border, this one is written into the section records straight
    // away.
    case kAdvancedBorderNone + 2: SetBorders(event.control - kAdvancedBorderNone); break;
    case kAdvancedOrientationToggle: SetLayoutPageSize(tk::GetState(w.toggle) & 1); break;
    case kAdvancedHelpButton: OpenHelpTopic(QString()); break;
    case kAdvancedOkButton: StoreLayout(w); break;
    case kAdvancedCancelButton: CancelLayoutWindow(w.window); break;
    default: break;
    }
}

}  // namespace

// Splits by number alone: the normal window's controls must all lie below kAdvancedNameField and
// the advanced window's from it upwards, or a control reaches the wrong handler.
void HandleLayoutEditorControl(const tk::Event& event) {
    if (event.control < kAdvancedNameField) HandleNormalWindow(event);
    else HandleAdvancedWindow(event);
}

void HandleLayoutSectionDrop(const tk::Event& event) {
    // Dropped text is not a section. For the rest, event.data is the control the drag began in,
    // and each list accepts only its own source, so dragging a row within a list does nothing
    // here.
    if (!event.dropText.isEmpty()) return;
    if (event.control == kSectionSummaryList && event.data == kAvailableSubjectsList) AddSubject(DroppedPosition(event));
    else if (event.control == kAdvancedSectionList && event.data == kSectionPalette) AddSection(DroppedPosition(event));
}

// From the name field or the Add button the focus goes to the palette, and from there to the Add
// button, so repeated calls alternate between these two. Any other focused control keeps it.
void MoveAdvancedLayoutFocus() {
    switch (tk::FocusedControl(kAdvancedLayoutWindow)) {
    case kAdvancedNameField:
    case kAdvancedAddButton: tk::SetFocus(kSectionPalette); break;
    case kSectionPalette: tk::SetFocus(kAdvancedAddButton); break;
    default: break;
    }
}

// Serves both windows. Nothing is sent to the service, and editedSectionList is left as it stands.
void CancelLayoutWindow(int window) {
    FillLayoutsList();
    HideDialogWindow(window);
}

}  // namespace qm
