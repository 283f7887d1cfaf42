#pragma once

// The section editors that the layout windows open: window 31 edits one
// section of an advanced layout, window 34 one subject of a normal layout,
// window 35 one pre or post text of a normal layout. Each is built once,
// then hidden and shown again; it edits the record at
// layoutEdit.sectionEditRow and writes it back at its Ok
// (handlers/section_editor_controls.h). The steps every section editor
// shares are here too, for the other editors to use. User-interface thread
// only.

#include <QString>
#include <QtGlobal>

namespace qm {

inline constexpr int kTextSectionEditorWindow = 31;
inline constexpr int kSubjectTextsWindow = 34;
inline constexpr int kSectionSubjectWindow = 35;

// Window 31 (its subject chooser 646 and bank text 647 are in
// ui/combo_fillers.h).
inline constexpr int kTextSectionSubjectLabel = 641;
inline constexpr int kTextSectionBankLabel = 642;
inline constexpr int kTextSectionHeightLabel = 644;
inline constexpr int kTextSectionWordsLabel = 645;
inline constexpr int kTextSectionBorderCombo = 648;  // its data: the section type
inline constexpr int kTextSectionMinHeight = 649;
inline constexpr int kTextSectionMaxHeight = 650;
inline constexpr int kTextSectionMinWords = 651;
inline constexpr int kTextSectionMaxWords = 652;
inline constexpr int kTextSectionText = 653;
inline constexpr int kTextSectionHelpButton = 654;
inline constexpr int kTextSectionTemplateCombo = 655;
inline constexpr int kTextSectionAddSubjectButton = 656;
inline constexpr int kTextSectionOkButton = 657;
inline constexpr int kTextSectionCancelButton = 658;
// Window 34 (chooser 663, bank text 664).
inline constexpr int kSubjectTextsSubjectLabel = 659;
inline constexpr int kSubjectTextsBankLabel = 660;
inline constexpr int kSubjectTextsHeightLabel = 661;
inline constexpr int kSubjectTextsWordsLabel = 662;
inline constexpr int kSubjectTextsMinHeight = 665;
inline constexpr int kSubjectTextsMaxHeight = 666;
inline constexpr int kSubjectTextsMinWords = 667;
inline constexpr int kSubjectTextsMaxWords = 668;
inline constexpr int kSubjectTextsPreText = 669;
inline constexpr int kSubjectTextsReportText = 670;
inline constexpr int kSubjectTextsPostText = 671;
inline constexpr int kSubjectTextsHelpButton = 672;
inline constexpr int kSubjectTextsPreTemplate = 673;
inline constexpr int kSubjectTextsPostTemplate = 674;
inline constexpr int kSubjectTextsAddSubjectButton = 675;
inline constexpr int kSubjectTextsOkButton = 676;
inline constexpr int kSubjectTextsCancelButton = 677;
// Window 35 (chooser 678, bank text 679).
inline constexpr int kSectionSubjectText = 680;
inline constexpr int kSectionSubjectHelpButton = 681;
inline constexpr int kSectionSubjectTemplateCombo = 682;
inline constexpr int kSectionSubjectAddSubjectButton = 683;
inline constexpr int kSectionSubjectOkButton = 684;  // its data: the section type
inline constexpr int kSectionSubjectCancelButton = 685;
inline constexpr int kFirstSectionEditorControl = 641;
inline constexpr int kLastSectionEditorControl = 685;

// The first entry of every template chooser.
inline constexpr char16_t kLoadTemplateEntry[] = u"Select and load template...";

// type: the section type; row: the record edited, -1 for a new one; owner:
// the calling window, 0 for the one of the last opening. A row without a
// record (past the end, or empty) opens the editor for adding.
void OpenTextSectionEditorWindow(qint32 type, qint32 row, int owner);
void OpenSubjectTextsWindow(qint32 type, qint32 row, int owner);
void OpenSectionSubjectWindow(qint32 type, qint32 row, int owner);

// ---- the steps every section editor shares ----

struct SectionEditorFrame {
    int window = 0;
    int width = 0;  // the size it is made at
    int height = 0;
    qint32 type = 0;       // the header shows the type's large icon
    bool editing = false;  // with the edit mark, else the add mark
    QString title;
    void (*build)() = nullptr;  // adds the controls to a new window
    bool growing = false;       // the user may resize it
    bool markEdits = true;      // editing shows the edit mark; else no mark
};
// Opening: refused with a message while the window is in use for an owner
// (false); else the owner disabled and the window re-attached to it, or
// made with no close box, its header and then its controls; the header
// takes the frame's icon and title either way.
bool OpenSectionEditorFrame(const SectionEditorFrame& frame, int owner);
// The record at `row` of editedSectionList, trimmed; empty for a row before
// the start, past the end or of an empty list.
QString SectionRecordToEdit(qint32 row);
// Draws the header, shows the window, activates it and focuses `focus`.
void ShowSectionEditor(int window, int focus);
// Ok: the record inserted at sectionEditRow (an empty row selected there in
// the owner's list) when sectionEditIsNew is 1, else record sectionEditRow
// replaced; then the owner's list refreshed and the window closed.
void StoreSectionRecord(int window, const QString& record);
// Cancel: the owner's list refreshed keeping its selection, the window
// hidden and its owner enabled again.
void CloseSectionEditor(int window);
// A text box's text as records keep it: CR LF between lines.
QString SectionBoxText(int control);

}  // namespace qm
