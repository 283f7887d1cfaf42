/*
 * Turns what three section editors show into comma-joined records and hands them to
 * StoreSectionRecord. Events enter through the dispatcher at the end, which picks a window's
 * handler by control number; the handler then shows a subject's bank, loads a template, opens the
 * subject window, or on Ok builds the record. Nothing typed is kept here: the controls hold the
 * values until Ok, while layoutEdit and recordDialogs carry flags shared with other windows.
 * Cancel goes to CloseSectionEditor without a record being built.
 */
#include "handlers/section_editor_controls.h"

#include <QString>
#include <QStringList>

#include "admin/record_dialogs_state.h"
#include "admin/subjects_window.h"
#include "core/messages.h"
#include "core/server_text.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "layout/section_editors.h"
#include "model/data_lookups.h"
#include "model/section_list.h"
#include "model/vocabulary_tables.h"
#include "net/help_pages.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "ui/combo_fillers.h"

namespace qm {

namespace {

// Palette rows where window 30's chooser of types to add wraps round.
constexpr int kFooterPaletteRow = 10;
constexpr int kPageGapPaletteRow = 11;
constexpr int kSubjectStartPaletteRow = 2;
constexpr int kHeaderPaletteRow = 1;

// No quoting is added, so a field is known only by its place, and a bare comma inside one would
// shift all that follow.
QString Joined(const QStringList& fields) { return fields.join(QLatin1Char(',')); }

QString Number(qint64 value) { return QString::number(value); }

// A height box's whole number; 0 for anything else.
QString HeightOf(int box) { return Number(tk::GetText(box).trimmed().toInt()); }

QString WordsOf(int spin) { return Number(tk::GetState(spin)); }

QString EncodedText(int box) { return EncodeServerText(SectionBoxText(box)); }

// With no row chosen the subject is written as 0, so the field still takes up its place in the
// record.
QString ChosenSubject(int combo) {
    const int row = tk::GetState(combo);
    return Number(row >= 0 ? tk::ItemData(combo, row) : 0);
}

// The bank is found by the subject id in the row's item data, not by the row's position. With
// nothing chosen the old bank text stays.
void ShowBank(int combo, int bankText) {
    const int row = tk::GetState(combo);
    if (row < 0) return;
    tk::SetText(bankText, GetSubjectBankById(qint32(tk::ItemData(combo, row))));
}

// Only spaces count as empty: a box holding a line end asks first.
bool HoldsOnlySpaces(const QString& text) {
    for (QChar c : text)
        if (c != u' ') return false;
    // Empty text ends here too, so a template goes into an empty box without a question.
    return true;
}

// Item data is the template's index plus one: data 3 loads textTemplates[2], while data 0 gives -1
// and loads nothing. ConfirmLoss is asked only when the box holds more than spaces, and any answer
// but 0 lets the template in.
void LoadTextTemplate(int chooser, int textBox) {
    const int entry = tk::GetState(chooser);
    if (entry <= 0) return;
    const qint64 index = tk::ItemData(chooser, entry) - 1;
    if (index >= 0 && index < textTemplates.size()) {
        if (HoldsOnlySpaces(tk::GetText(textBox)) ||
            ConfirmLoss(QStringLiteral("load this template, it will replace what you have now.")) != 0)
            tk::SetText(textBox, textTemplates[index].text);
    }
    // The chooser returns to entry 0 even after a refusal, so it does not go on naming a template
    // the box may not hold.
    tk::SetState(chooser, 0);
}

// The section type is read from the border combo's control data, so that must be set before Ok is
// handled; the combo's state is the border itself.
QString TextSectionRecord() {
    const auto type = qint32(tk::ControlData(kTextSectionBorderCombo));
    const QString t = Number(type);
    const QString border = Number(tk::GetState(kTextSectionBorderCombo));
    const QString subject = ChosenSubject(kTextSectionSubjectCombo);
    // The type decides both the number and the order of fields. A title with border 1 and subject
    // 7 gives its type number followed by ",1,7".
    switch (type) {
    case kTitleSection:
    case kSubHeadingSection: return Joined({t, border, subject});
    case kReportTextSection:
        return Joined({t, border, subject, HeightOf(kTextSectionMinHeight), HeightOf(kTextSectionMaxHeight),
                       EncodedText(kTextSectionText), WordsOf(kTextSectionMinWords), WordsOf(kTextSectionMaxWords)});
    case kPreTextSection:
    // Here the subject comes after the text, unlike the report text's record, where it stands
    // third.
    case kPostTextSection: return Joined({t, border, EncodedText(kTextSectionText), subject});
    default: return Joined({t, border});
    }
}

// Nine fields in fixed order, opened by the letter S where TextSectionRecord has a type number.
// Heights and word limits each go minimum first.
QString SubjectTextsRecord() {
    return Joined({QStringLiteral("S"), ChosenSubject(kSubjectTextsSubjectCombo), EncodedText(kSubjectTextsPreText),
                   EncodedText(kSubjectTextsReportText), EncodedText(kSubjectTextsPostText),
                   HeightOf(kSubjectTextsMinHeight), HeightOf(kSubjectTextsMaxHeight),
                   WordsOf(kSubjectTextsMinWords), WordsOf(kSubjectTextsMaxWords)});
}

// The Ok button's control data tells which text is edited: kPreTextSection gives "<", any other
// value gives ">".
QString SectionSubjectRecord() {
    const QString kind = tk::ControlData(kSectionSubjectOkButton) == kPreTextSection ? QStringLiteral("<")
                                                                                      : QStringLiteral(">");
    return Joined({kind, ChosenSubject(kSectionSubjectCombo), EncodedText(kSectionSubjectText)});
}

// After a section was added, window 30 offers the next type, and after
// Subject End a new subject's Subject Start.
void MovePaletteOn() {
    const int row = tk::GetState(kSectionPalette);
    if (row < 0) return;
    // Row 4 moves to 5, but row 9 would reach 10 and goes to 2, and row 10 would reach 11 and goes
    // to 1.
    int next = row + 1;
    if (next == kFooterPaletteRow) next = kSubjectStartPaletteRow;
    else if (next == kPageGapPaletteRow) next = kHeaderPaletteRow;
    tk::SetState(kSectionPalette, next);
}

// The palette moves on only for a newly added section; changing an existing one leaves the next
// type to add as it was.
void AcceptTextSection() {
    const QString record = TextSectionRecord();
    if (layoutEdit.sectionEditIsNew == 1) MovePaletteOn();
    StoreSectionRecord(kTextSectionEditorWindow, record);
}

// The flag is set before the window opens, so the window finds it already in adding mode.
void AddSubject(int window) {
    recordDialogs.subjectEditAdding = 1;
    OpenSubjectEditWindow(0, window);
}


void HandleTextSectionEditor(const tk::Event& event) {
    switch (event.control) {
    case kTextSectionSubjectCombo:
        ShowBank(kTextSectionSubjectCombo, kTextSectionBankText);
        break;
    case kTextSectionTemplateCombo:
        LoadTextTemplate(kTextSectionTemplateCombo, kTextSectionText);
        break;
    case kTextSectionAddSubjectButton: AddSubject(kTextSectionEditorWindow); break;
    case kTextSectionHelpButton: OpenHelpTopic(QString()); break;
    case kTextSectionOkButton: AcceptTextSection(); break;
    case kTextSectionCancelButton: CloseSectionEditor(kTextSectionEditorWindow); break;
    default: break;
    }
}

void HandleSubjectTextsWindow(const tk::Event& event) {
    switch (event.control) {
    case kSubjectTextsSubjectCombo:
        ShowBank(kSubjectTextsSubjectCombo, kSubjectTextsBankText);
        break;
    case kSubjectTextsPreTemplate:
        LoadTextTemplate(kSubjectTextsPreTemplate, kSubjectTextsPreText);
        break;
    case kSubjectTextsPostTemplate:
        LoadTextTemplate(kSubjectTextsPostTemplate, kSubjectTextsPostText);
        break;
    case kSubjectTextsAddSubjectButton: AddSubject(kSubjectTextsWindow); break;
    case kSubjectTextsHelpButton: OpenHelpTopic(QString()); break;
    case kSubjectTextsOkButton: StoreSectionRecord(kSubjectTextsWindow, SubjectTextsRecord()); break;
    case kSubjectTextsCancelButton: CloseSectionEditor(kSubjectTextsWindow); break;
    default: break;
    }
}

void HandleSectionSubjectWindow(const tk::Event& event) {
    switch (event.control) {
    case kSectionSubjectCombo:
        ShowBank(kSectionSubjectCombo, kSectionSubjectBankText);
        break;
    case kSectionSubjectTemplateCombo:
        LoadTextTemplate(kSectionSubjectTemplateCombo, kSectionSubjectText);
        break;
    case kSectionSubjectAddSubjectButton: AddSubject(kSectionSubjectWindow); break;
    case kSectionSubjectHelpButton: OpenHelpTopic(QString()); break;
    case kSectionSubjectOkButton: StoreSectionRecord(kSectionSubjectWindow, SectionSubjectRecord()); break;
    case kSectionSubjectCancelButton: CloseSectionEditor(kSectionSubjectWindow); break;
    default: break;
    }
}

}  // namespace

// Relies on the three windows' control numbers lying in ascending blocks. A control numbered
// outside its window's block would reach the wrong handler and be dropped by its default case.
void HandleSectionEditorControl(const tk::Event& event) {
    if (event.control <= kTextSectionCancelButton) HandleTextSectionEditor(event);
    else if (event.control < kSectionSubjectCombo) HandleSubjectTextsWindow(event);
    else HandleSectionSubjectWindow(event);
}

}  // namespace qm
