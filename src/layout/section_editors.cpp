/*
 * Builds, fills and closes the dialogs that edit one record of the section list in layoutEdit. An
 * opener fetches the record with SectionRecordToEdit, gets its window through
 * OpenSectionEditorFrame, which builds the controls on first use, splits the record at its commas
 * into the controls and shows the window. StoreSectionRecord puts a finished record back according
 * to sectionEditIsNew and sectionEditRow, refreshes the list of the owner window and hides the
 * dialog; CloseSectionEditor does the last two without storing. The windows are reused, so each
 * opening has to set again whatever the previous one may have changed.
 */
#include "layout/section_editors.h"

#include <QImage>
#include <QStringList>

#include <algorithm>

#include "core/icon_numbers.h"
#include "core/server_text.h"
#include "core/text_utilities.h"
#include "layout/layout_lists.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "layout/section_list_edits.h"
#include "model/section_list.h"
#include "model/vocabulary_tables.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/combo_fillers.h"
#include "ui/icon_buttons.h"
#include "ui/list_controls.h"
#include "ui/window_frame.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_state.h"

namespace qm {

namespace {

// Leaves 4 on either side of the text boxes: 4 + 787 + 4 = 795.
constexpr int kSectionEditorWidth = 795;
constexpr int kTextSectionHeight = 321 + kHeaderHeight;
constexpr int kSubjectTextsWindowHeight = 640 + kHeaderHeight;
constexpr int kSectionRowHeight = 25;
constexpr qint64 kUnfilledSectionRow = -1;  // the data of a list row not filled yet

const QString kSectionHeightTip =
    QStringLiteral("Zero=Auto, less than zero is number of lines, more than zero is 10ths of a MM.");

// Rows are placed from the top of the area under the header strip, which
// shows the window's title.
tk::Place EditorPlace(int window, int x, int y, int w, int h = kSectionRowHeight) {
    return tk::Place{window, x, kHeaderHeight + y, w, h};
}

void AddEditorButton(int control, int window, int x, const char* caption) {
    CreateIconButton(control, EditorPlace(window, x, 4, 90), QLatin1String(caption));
}

void AddAddSubjectButton(int control, int window, int x, int y) {
    CreateIconButton(control, EditorPlace(window, x, y, 25), QString(), IconButtonLook{.icon = kPlusIcon});
    tk::SetTooltip(control, QStringLiteral("Add subject"));
}

// Entry 0 is the prompt and template i gets the data i + 1, so 0 means that no template is picked
// and the data less 1 is the index in textTemplates: the first template carries 1.
void AddTemplateChooser(int control, const tk::Place& place) {
    tk::AddDropDown(control, place);
    tk::AddItem(control, QString::fromUtf16(kLoadTemplateEntry), 0);
    for (qsizetype i = 0; i < textTemplates.size(); ++i) tk::AddItem(control, textTemplates[i].name, i + 1);
    tk::SetState(control, 0);
}

void AddRightLabel(int control, const tk::Place& place, const char* text) {
    tk::AddLabel(control, place, QLatin1String(text), tk::kAlignRight);
}

// The subject row: label, chooser, add button, bank label and bank text.
// The bank label lies where the chooser ends, under it.
void AddSubjectRow(int window, int y, int label, int combo, int add, int bankLabel, int bank) {
    // A label needs a control number only when it is reached again later, as
    // LayOutTextSectionEditor does to hide or rename it. With 0 a caption without a number is made
    // instead.
    if (label != 0) AddRightLabel(label, EditorPlace(window, 4, y + 4, 90), "Subject:");
    else tk::AddCaption(EditorPlace(window, 4, y + 4, 90), QStringLiteral("Subject:"), tk::kAlignRight);
    if (bankLabel != 0) AddRightLabel(bankLabel, EditorPlace(window, 315, y + 4, 61), "Bank:");
    else tk::AddCaption(EditorPlace(window, 315, y + 4, 61), QStringLiteral("Bank:"), tk::kAlignRight);
    tk::AddDropDown(combo, EditorPlace(window, 98, y, 343));
    AddAddSubjectButton(add, window, 445, y);
    // The bank is shown here and cannot be typed, hence read-only.
    tk::AddTextField(bank, EditorPlace(window, 474, y, 317), QString(), tk::kReadOnly);
}

// Words min/max and Height min/max at row y, their labels 4 points lower.
void AddLimits(int window, int y, int wordsLabel, int minWords, int heightLabel, int minHeight) {
    AddRightLabel(wordsLabel, EditorPlace(window, 264, y + 4, 139), "Words min/max:");
    // Only the numbers of the two minimum controls are passed; each maximum is the next number up.
    // The pairs must stay consecutive, as SetLimits and ClearLimits count on it too.
    tk::AddSpin(minWords, EditorPlace(window, 407, y, 63), 0, 30000, 0);
    tk::AddSpin(minWords + 1, EditorPlace(window, 474, y, 63), 0, 30000, 0);
    AddRightLabel(heightLabel, EditorPlace(window, 541, y + 4, 117), "Height min/max:");
    for (int k = 0; k < 2; ++k) {
        // Heights use text fields while the spins run from 0 to 30000, because a height may be
        // below zero: by the tip, -3 is three lines and 250 is 25 mm.
        tk::AddTextField(minHeight + k, EditorPlace(window, 662 + 67 * k, y, 63), QStringLiteral("0"));
        tk::SetTooltip(minHeight + k, kSectionHeightTip);
    }
}

// Creates the controls of all the section types that share this window. Which of them show, and
// where Ok and Cancel stand, is settled by LayOutTextSectionEditor at each opening, so the x
// values of those two buttons here are only a start.
void BuildTextSectionEditor() {
    const int w = kTextSectionEditorWindow;
    AddEditorButton(kTextSectionHelpButton, w, 4, "Help");
    AddTemplateChooser(kTextSectionTemplateCombo, EditorPlace(w, 98, 4, 372));
    AddEditorButton(kTextSectionOkButton, w, 662, "Ok");
    AddEditorButton(kTextSectionCancelButton, w, 756, "Cancel");
    tk::AddCaption(EditorPlace(w, 4, 64, 90), QStringLiteral("Border:"), tk::kAlignRight);
    tk::AddDropDown(kTextSectionBorderCombo, EditorPlace(w, 98, 60, 160));
    // The borders are added in the order of their numbers, so row and border agree and
    // FillTextSectionEditor can set the chooser straight from the record. A border whose icon is
    // not available is still listed, with an empty image.
    for (int border = 0; border < 3; ++border) {
        const ImageHandle icon = GetSmallIcon(borderStyleIcons[size_t(border)]);
        tk::AddItem(kTextSectionBorderCombo, borderStyleNames[size_t(border)], border, icon ? *icon : QImage());
    }
    tk::SetState(kTextSectionBorderCombo, 0);
    AddLimits(w, 60, kTextSectionWordsLabel, kTextSectionMinWords, kTextSectionHeightLabel, kTextSectionMinHeight);
    AddSubjectRow(w, 89, kTextSectionSubjectLabel, kTextSectionSubjectCombo, kTextSectionAddSubjectButton,
                  kTextSectionBankLabel, kTextSectionBankText);
    tk::AddTextEditor(kTextSectionText, EditorPlace(w, 4, 118, 787, 170), QString());
}

// Three blocks of a heading row and a text box follow each other at 89, 263 and 437. The step of
// 174 is the row of 25, a gap of 4, the box of 141 and another gap of 4, so a change to one height
// moves everything below it.
void BuildSubjectTextsWindow() {
    const int w = kSubjectTextsWindow;
    AddEditorButton(kSubjectTextsHelpButton, w, 4, "Help");
    AddEditorButton(kSubjectTextsOkButton, w, 607, "Ok");
    AddEditorButton(kSubjectTextsCancelButton, w, 701, "Cancel");
    AddSubjectRow(w, 60, kSubjectTextsSubjectLabel, kSubjectTextsSubjectCombo, kSubjectTextsAddSubjectButton,
                  kSubjectTextsBankLabel, kSubjectTextsBankText);
    tk::AddCaption(EditorPlace(w, 4, 93, 372), QStringLiteral("Pre text (leave blank for none):"));
    AddTemplateChooser(kSubjectTextsPreTemplate, EditorPlace(w, 419, 89, 372));
    tk::AddTextEditor(kSubjectTextsPreText, EditorPlace(w, 4, 118, 787, 141), QString());
    tk::AddCaption(EditorPlace(w, 4, 267, 258), QStringLiteral("Report text (pre-written):"));
    AddLimits(w, 263, kSubjectTextsWordsLabel, kSubjectTextsMinWords, kSubjectTextsHeightLabel,
              kSubjectTextsMinHeight);
    tk::AddTextEditor(kSubjectTextsReportText, EditorPlace(w, 4, 292, 787, 141), QString());
    tk::SetTooltip(kSubjectTextsReportText,
                   QStringLiteral("Enter ';' as the first character for this section to skipped."));
    tk::AddCaption(EditorPlace(w, 4, 441, 372), QStringLiteral("Post text (leave blank for none):"));
    AddTemplateChooser(kSubjectTextsPostTemplate, EditorPlace(w, 419, 437, 372));
    tk::AddTextEditor(kSubjectTextsPostText, EditorPlace(w, 4, 466, 787, 141), QString());
}

// Passes 0 for both labels, since this window has a single layout and its labels never change. The
// text box ends at 89 + 199 = 288, level with the one in the text section editor at 118 + 170.
void BuildSectionSubjectWindow() {
    const int w = kSectionSubjectWindow;
    AddEditorButton(kSectionSubjectHelpButton, w, 4, "Help");
    AddTemplateChooser(kSectionSubjectTemplateCombo, EditorPlace(w, 98, 4, 372));
    AddEditorButton(kSectionSubjectOkButton, w, 607, "Ok");
    AddEditorButton(kSectionSubjectCancelButton, w, 701, "Cancel");
    AddSubjectRow(w, 60, 0, kSectionSubjectCombo, kSectionSubjectAddSubjectButton, 0, kSectionSubjectBankText);
    tk::AddTextEditor(kSectionSubjectText, EditorPlace(w, 4, 89, 787, 199), QString());
}

// Field n (from 1) of a record, trimmed.
QString RecordField(const QStringList& fields, int n) { return fields.value(n - 1).trimmed(); }
// A record may have fewer fields than are asked for: RecordField then gives an empty string
// instead of reading past the end.
qint32 RecordNumber(const QStringList& fields, int n) { return SectionNumber(RecordField(fields, n)); }
// Decoding comes after the record has been split, so a comma that decoding brings out stays in the
// text and does not start a new field.
QString RecordText(const QStringList& fields, int n) { return DecodeServerText(RecordField(fields, n)); }

// The chooser refilled alone, so that another editor's chooser keeps its
// entries; subject 0 keeps the chooser's present subject.
void ChooseSubject(int combo, qint32 subject, bool offerNone) {
    FillSubjectCombo(combo, subject, combo, offerNone ? 1 : 0);
}

void ShowNumber(int control, qint32 value) { tk::SetText(control, QString::number(value)); }

// Each maximum is read from the field after its minimum. Heights come before words here, the
// reverse of AddLimits, and all are plain ints, so a mix-up would compile. With 4 and 7, fields 4
// and 5 are the heights, 7 and 8 the words.
void SetLimits(int minHeight, int minWords, const QStringList& f, int firstHeightField, int firstWordsField) {
    ShowNumber(minHeight, RecordNumber(f, firstHeightField));
    ShowNumber(minHeight + 1, RecordNumber(f, firstHeightField + 1));
    tk::SetState(minWords, RecordNumber(f, firstWordsField));
    tk::SetState(minWords + 1, RecordNumber(f, firstWordsField + 1));
}

// Keeps a new record from starting with the limits of the record edited before it in the same
// window.
void ClearLimits(int minHeight, int minWords) {
    for (int k = 0; k < 2; ++k) {
        ShowNumber(minHeight + k, 0);
        tk::SetState(minWords + k, 0);
    }
}

// For these types LayoutFor hides everything but the border row and the buttons, and the opener
// has to put the focus on the border chooser.
bool BorderOnly(qint32 type) {
    return type == kSubjectStartSection || type == kBlankLineSection || type == kSubjectEndSection;
}

// LayoutFor fills this by position, and the four flags are all bool, so a change of their order
// here must be made there as well.
struct TextEditorLayout {
    int width, height, okX;
    bool subject, templates, limits, text;
};

// Picks one of four forms; a type not named gets the last, a text with templates. In the
// border-only form Ok at 98 puts Cancel at 98 + 94 = 192, which ends at 282 and leaves 4 of the
// width of 286.
TextEditorLayout LayoutFor(qint32 type) {
    if (BorderOnly(type)) return {286, 118 + kHeaderHeight, 98, false, false, false, false};
    if (type == kTitleSection || type == kSubHeadingSection) return {kSectionEditorWidth, 147 + kHeaderHeight, 607, true, false, false, false};
    if (type == kReportTextSection) return {kSectionEditorWidth, kTextSectionHeight, 607, true, false, true, true};
    return {kSectionEditorWidth, kTextSectionHeight, 607, true, true, false, true};
}

// Every group is set each time, shown or hidden, because the type opened before may have left the
// window in another form.
void LayOutTextSectionEditor(qint32 type) {
    const TextEditorLayout l = LayoutFor(type);
    tk::SetInnerSize(kTextSectionEditorWindow, l.width, l.height);
    tk::MoveControl(kTextSectionOkButton, l.okX, tk::kLeaveUnchanged, tk::kLeaveUnchanged, tk::kLeaveUnchanged);
    // The 94 is a button of 90 and a gap of 4: with Ok at 607, Cancel stands at 701 and ends at
    // 791, 4 short of the width of 795.
    tk::MoveControl(kTextSectionCancelButton, l.okX + 94, tk::kLeaveUnchanged, tk::kLeaveUnchanged,
                    tk::kLeaveUnchanged);
    for (int c : {kTextSectionSubjectLabel, kTextSectionSubjectCombo, kTextSectionAddSubjectButton,
                  kTextSectionBankLabel, kTextSectionBankText})
        tk::ShowControl(c, l.subject);
    for (int c : {kTextSectionHeightLabel, kTextSectionMinHeight, kTextSectionMaxHeight, kTextSectionWordsLabel,
                  kTextSectionMinWords, kTextSectionMaxWords})
        tk::ShowControl(c, l.limits);
    tk::ShowControl(kTextSectionTemplateCombo, l.templates);
    tk::ShowControl(kTextSectionText, l.text);
    tk::SetText(kTextSectionSubjectLabel,
                type == kReportTextSection ? QStringLiteral("Text for:") : QStringLiteral("Subject:"));
}

// Handles two orders of fields. Pre and post texts have border, text and subject in fields 2 to 4.
// The others have border, subject, minimum and maximum height, text, then minimum and maximum
// words in fields 2 to 8. An empty record means a new one.
void FillTextSectionEditor(qint32 type, const QString& record) {
    const bool prePost = type == kPreTextSection || type == kPostTextSection;
    if (record.isEmpty()) {
        // The border chooser is not touched for a new record, so like the subject it stays as last
        // picked, while limits and text start afresh.
        ChooseSubject(kTextSectionSubjectCombo, 0, false);
        ClearLimits(kTextSectionMinHeight, kTextSectionMinWords);
        tk::SetText(kTextSectionText, QString());
        return;
    }
    const QStringList f = record.split(QLatin1Char(','));
    tk::SetState(kTextSectionBorderCombo, RecordNumber(f, 2));
    if (prePost) {
        tk::SetText(kTextSectionText, RecordText(f, 3));
        // These texts may do without a subject, so the chooser offers that too. The limits are
        // left alone, as LayoutFor hides them for both types.
        ChooseSubject(kTextSectionSubjectCombo, RecordNumber(f, 4), true);
        return;
    }
    ChooseSubject(kTextSectionSubjectCombo, RecordNumber(f, 3), false);
    SetLimits(kTextSectionMinHeight, kTextSectionMinWords, f, 4, 7);
    tk::SetText(kTextSectionText, RecordText(f, 6));
}

// A new section always gets the mark for adding, an edited one its mark only if the frame asks for
// it. An unknown type falls back to icon number 0.
qint32 HeaderIcon(qint32 type, bool editing, bool markEdits) {
    const SectionType* entry = FindSectionType(type);
    const int mark = !editing ? kOverlayAdd : markEdits ? kOverlayEdit : 0;
    return IconCode(entry != nullptr ? entry->largeIcon : 0, mark);
}

QString EditOrAdd(bool editing) { return editing ? QStringLiteral("Edit ") : QStringLiteral("Add "); }

// The window data of a dialog is the number of its owner. Any owner other than window 30 is
// treated as window 29.
int OwnersList(int window) {
    return tk::WindowData(window) == kAdvancedLayoutWindow ? kAdvancedSectionList : kSectionSummaryList;
}

// The selection is read from the list just before the refill and handed to the filler, so that it
// can be carried over.
void RefreshOwnersList(int list) {
    if (list == kAdvancedSectionList) FillAdvancedSectionList(GetSelectionMask(list));
    else SummariseLayout(GetSelectionMask(list));
}

}  // namespace

// False means refused, and the caller must then leave the controls alone, as the window may be in
// use for another record. After true they exist but may still show the previous record, so they
// have to be filled before ShowSectionEditor.
bool OpenSectionEditorFrame(const SectionEditorFrame& frame, int owner) {
    const qint32 icon = HeaderIcon(frame.type, frame.editing, frame.markEdits);
    const FramedKind kind = frame.growing ? FramedKind::GrowingDialog : FramedKind::Dialog;
    const FramedWindow framed{frame.window, frame.width, frame.height, kind, icon, frame.title, FramedUse::Exclusive,
                              0,            0};
    switch (OpenFramedWindow(framed, owner)) {
    case FramedOpening::Refused: return false;
    case FramedOpening::Created: frame.build(); break;
    case FramedOpening::Reopened: break;
    }
    // The header table is indexed by window number, so frame.window must lie within it. Icon and
    // title are set on every opening, since they depend on the type and on adding or editing.
    WindowHeader& header = windowHeaderTable.windowHeaders[size_t(frame.window)];
    header.icon = icon;
    header.title = frame.title;
    return true;
}

// An empty result tells the openers to add rather than edit. It comes from a row below 0, an empty
// list or a row past the end: of "a:b:c", row 1 gives "b" and row 3 gives nothing.
QString SectionRecordToEdit(qint32 row) {
    const QString list = layoutEdit.editedSectionList.trimmed();
    if (row < 0 || list.isEmpty()) return QString();
    return list.section(QLatin1Char(':'), row, row).trimmed();
}

void ShowSectionEditor(int window, int focus) {
    ShowFramedWindow(window);
    tk::ActivateWindow(window);
    tk::SetFocus(focus);
}

// Inserting or replacing depends on layoutEdit alone, not on how the dialog was opened, so
// sectionEditIsNew and sectionEditRow must agree with the row that was given to the opener.
void StoreSectionRecord(int window, const QString& record) {
    const int list = OwnersList(window);
    const int row = layoutEdit.sectionEditRow;
    if (layoutEdit.sectionEditIsNew == 1) {
        // The mask is taken while the list still has the same rows as the records; the new row is
        // added only afterwards.
        const SectionListEdit edit{layoutEdit.editedSectionList, GetSelectionMask(list)};
        layoutEdit.editedSectionList = InsertSectionRecord(edit, row, record).records;
        // An empty row goes in where the record went and is selected, so that the mask read by
        // RefreshOwnersList already counts it and the rows after it are shifted.
        AddTermListItem(list, QString(), ListItemLook{.position = std::max(row, 0)});
        // After the insertion the list has at least one row, so the upper bound is not below 0,
        // which std::clamp requires. With three rows before, a row of -1 gives 0 and a row of 9
        // gives 3, the new last one.
        const int added = std::clamp(row, 0, tk::ItemCount(list) - 1);
        tk::SetItemData(list, added, kUnfilledSectionRow);
        tk::SetState(list, added);
    } else {
        // The number of rows stays the same, so no placeholder is needed and the present selection
        // still fits.
        layoutEdit.editedSectionList = ReplaceListField(layoutEdit.editedSectionList, row, record, 0);
    }
    RefreshOwnersList(list);
    HideDialogWindow(window);
}

void CloseSectionEditor(int window) {
    // The owner is looked up before the dialog is hidden, while its window data still names it.
    // The records are not changed here, so whatever was typed is dropped.
    RefreshOwnersList(OwnersList(window));
    HideDialogWindow(window);
}

// The page breaks lines at LF and passes over CR, so a lone CR would print
// the lines run together.
QString SectionBoxText(int control) { return tk::GetText(control).replace(QLatin1Char('\n'), QLatin1String("\r\n")); }

void OpenTextSectionEditorWindow(qint32 type, qint32 row, int owner) {
    const QString record = SectionRecordToEdit(row);
    const bool editing = !record.isEmpty();
    // Everything that touches the controls waits until the frame is granted, so a refused opening
    // does not overwrite what the window holds.
    if (!OpenSectionEditorFrame({kTextSectionEditorWindow, kSectionEditorWidth, kTextSectionHeight, type, editing,
                                 EditOrAdd(editing) + SectionTypeName(type), BuildTextSectionEditor},
                                owner))
        return;
    FillTextSectionEditor(type, record);
    // Several types share this window, so the current one is kept as data of the border chooser, a
    // control that stays visible in every form.
    tk::SetControlData(kTextSectionBorderCombo, type);
    LayOutTextSectionEditor(type);
    // The subject chooser is hidden in the border-only form, so the focus goes to the border
    // instead.
    ShowSectionEditor(kTextSectionEditorWindow, BorderOnly(type) ? kTextSectionBorderCombo : kTextSectionSubjectCombo);
}

// Field 2 is the subject, 3 to 5 are the pre, report and post texts, 6 and 7 the heights, 8 and 9
// the words. The type only picks the header icon here and is not stored with a control, unlike in
// the other two openers.
void OpenSubjectTextsWindow(qint32 type, qint32 row, int owner) {
    const QString record = SectionRecordToEdit(row);
    const bool editing = !record.isEmpty();
    const QString title = editing ? QStringLiteral("Edit subject pre, report and post text")
                                  : QStringLiteral("Add  subject pre, report and post text");
    if (!OpenSectionEditorFrame(
            {kSubjectTextsWindow, kSectionEditorWidth, kSubjectTextsWindowHeight, type, editing, title, BuildSubjectTextsWindow},
            owner))
        return;
    // Splitting an empty record still yields one empty field, so the lines below test editing
    // rather than the number of fields. For a new record they clear each box, which may hold the
    // previous text.
    const QStringList f = record.split(QLatin1Char(','));
    ChooseSubject(kSubjectTextsSubjectCombo, editing ? RecordNumber(f, 2) : 0, editing);
    tk::SetText(kSubjectTextsPreText, editing ? RecordText(f, 3) : QString());
    tk::SetText(kSubjectTextsReportText, editing ? RecordText(f, 4) : QString());
    tk::SetText(kSubjectTextsPostText, editing ? RecordText(f, 5) : QString());
    if (editing) SetLimits(kSubjectTextsMinHeight, kSubjectTextsMinWords, f, 6, 8);
    else ClearLimits(kSubjectTextsMinHeight, kSubjectTextsMinWords);
    ShowSectionEditor(kSubjectTextsWindow, kSubjectTextsSubjectCombo);
}

// Reads only two fields after the first: 2 is the subject and 3 the text.
void OpenSectionSubjectWindow(qint32 type, qint32 row, int owner) {
    const QString record = SectionRecordToEdit(row);
    const bool editing = !record.isEmpty();
    if (!OpenSectionEditorFrame({kSectionSubjectWindow, kSectionEditorWidth, kTextSectionHeight, type, editing,
                                 EditOrAdd(editing) + SectionTypeName(type), BuildSectionSubjectWindow},
                                owner))
        return;
    const QStringList f = record.split(QLatin1Char(','));
    tk::SetText(kSectionSubjectText, editing ? RecordText(f, 3) : QString());
    ChooseSubject(kSectionSubjectCombo, editing ? RecordNumber(f, 2) : 0, editing);
    // This window has no border chooser to hold the type, so the Ok button carries it.
    tk::SetControlData(kSectionSubjectOkButton, type);
    ShowSectionEditor(kSectionSubjectWindow, kSectionSubjectCombo);
}

}  // namespace qm
