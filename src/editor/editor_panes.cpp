/*
 * Takes the caret to a subject's text and mirrors the text being written in four stacked preview
 * panes. GoToSubjectText finds the subject's Title, scrolls to it, and hands the Report Text that
 * follows to ActivateText, which makes it the one active item. RefreshEditorPanes later looks for
 * that active item and copies its values into the panes, leaving the page item itself unchanged.
 * The two halves are thus linked only through the active flag in pageItemList.
 */
#include "editor/editor_panes.h"

#include <QString>

#include "editor/editor_panes_state.h"
#include "editor/editor_state.h"
#include "editor/page_drawing.h"
#include "editor/text_insertion.h"
#include "model/data_lookups.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "render/page_item_widgets.h"
#include "render/page_measure.h"
#include "render/section_render.h"
#include "render/word_positions_state.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"

namespace qm {

namespace {

constexpr int kPaneScrollArea = 848;
// The panes' canvases are numbered consecutively from here, 849 to 852, in the order of
// editorPaneItems.
constexpr int kFirstPaneCanvas = 849;
constexpr int kTitleScrollMargin = 30;  // pixels of page left above the Title

// Titles are compared without regard to case. In batchscribe mode the first Title on the page is
// taken, whatever its text. The result points into pageItemList, or is null when nothing matches.
PageItem* FindTitle(const QString& subject) {
    const bool anyTitle = reportPage.batchscribeMode != 0;
    const QString wanted = subject.toLower();
    for (PageItem& item : pageItemList)
        if (item.type == kTitleSection && (anyTitle || item.text.toLower() == wanted)) return &item;
    return nullptr;
}

// The subject's first Report Text after its Title, unless its Subject End
// comes first.
PageItem* SubjectText(const PageItem& title) {
    const PageItemList& list = pageItemList;
    for (qsizetype i = list.IndexOf(&title) + 1; i < list.Count(); ++i) {
        PageItem* item = list.At(i);
        if (item->type == kSubjectEndSection) return nullptr;
        if (item->type == kReportTextSection) return item;
    }
    return nullptr;
}

// Only a text the teacher may change is corrected: a past report set's text,
// once rewritten, would be queued and uploaded.
bool MayAutoCorrect(const PageItem& text) {
    return text.readOnly == 0 && schoolRecords.currentReportId == schoolDetails.report;
}

void SetPaneHeight(PageItem& pane, qint32 height) {
    // With least and greatest height equal to the height itself, the pane has no range left to
    // grow or shrink in.
    pane.contentHeight = pane.height = pane.minHeight = pane.maxHeight = height;
}

void FillHeadingPane(PageItem& pane, const PageItem& text) {
    if (reportPage.batchscribeMode != 0) {
        pane.type = kTitleSection;
        pane.text = QStringLiteral("Batchscribe: ") + ResolveSubjectAlias(reportPage.batchscribeSubjectName);
        return;
    }
    QString name = GetSubjectNameById(text.subjectId, 1);
    // A name such as "Languages>French" becomes a sub-heading reading "French". The cut is at the
    // first '>', and the alias is looked up for what remains, not for the full name.
    const qsizetype sub = name.indexOf(u'>');
    pane.type = sub >= 0 ? kSubHeadingSection : kTitleSection;
    if (sub >= 0) name = name.mid(sub + 1);
    pane.text = ResolveSubjectAlias(name);
}

// Copies field by field, so the pane keeps its own type and zoom; subjectId, border and overrun
// are set by RefreshEditorPanes. A field added to PageItem that the pane should show needs a line
// here as well.
void CopyTextIntoPane(PageItem& pane, const PageItem& text) {
    pane.headingText = text.headingText;
    pane.readOnly = text.readOnly;
    pane.text = text.text;
    pane.active = text.active;
    pane.caret = text.caret;
    pane.selectionStart = text.selectionStart;
    pane.selectionEnd = text.selectionEnd;
    pane.state = text.state;
    pane.words = text.words;
    pane.minWords = text.minWords;
    pane.maxWords = text.maxWords;
    pane.assessment = text.assessment;
    pane.assesstext = text.assesstext;
    pane.height = text.height;
    pane.contentHeight = text.contentHeight;
    pane.minHeight = text.minHeight;
    pane.maxHeight = text.maxHeight;
    pane.scrollY = text.scrollY;
    pane.availableHeight = text.availableHeight;
    pane.pageY = text.pageY;
}

// The panes one under another, each canvas as high as its pane at the
// pane's zoom.
void StackPanes(std::vector<PageItem>& panes) {
    int y = 0;
    for (int i = 0; i < kEditorPanes; ++i) {
        PageItem& pane = panes[size_t(i)];
        const int canvas = kFirstPaneCanvas + i;
        // Truncated to whole pixels: a pane 125 high at zoom 0.5 gets a canvas of 62. The offset
        // below adds up these same truncated heights, so the canvases meet without gaps.
        const int height = int(double(pane.height) * pane.zoom);
        if (tk::ControlHeight(canvas) != height || tk::ControlY(canvas) != y)
            tk::MoveControl(canvas, tk::kLeaveUnchanged, y, tk::kLeaveUnchanged, height);
        y += height;
        // Read back from the control after any move, so that the widget records the size the
        // canvas really has.
        WidgetOf(pane).canvasWidth = tk::ControlWidth(canvas);
        WidgetOf(pane).canvasHeight = tk::ControlHeight(canvas);
    }
    tk::SetInnerSizeIfChanged(kPaneScrollArea, tk::kLeaveUnchanged, y);
}

}  // namespace

void ActivateText(PageItem& text) {
    for (PageItem& item : pageItemList)
        if (&item != &text && item.active == 1) {
            // Clearing drawn along with active marks the item's last drawing as out of date, since
            // it still shows it as the active one.
            item.active = 0;
            item.drawn = 0;
        }
    tk::SetFocus(WidgetOf(text).gadget);
    if (reportPage.batchscribeMode == 0) editorChoices.currentSubjectId = text.subjectId;
    text.caret = qint32(text.text.size());
    // The caret has just been put at the end, so it stands at the start only when the text is
    // empty.
    openDocument.caretAtTextStart = text.caret == 0 ? 1 : 0;
    text.selectionStart = text.selectionEnd = text.caret;
    // Emptied before the render below, which draws nothing but records word positions, so that no
    // positions of the previously active text remain.
    wordPositions.wordPositionList.clear();
    RenderSection(text, {.draw = false, .recordWords = true});
    // The measuring pass put nothing on the canvas, so the item must still count as undrawn when
    // DrawPageItem gets it.
    text.drawn = 0;
    editorChoices.selectedText.clear();
    // Set before the drawing, so that the item is drawn as the active one.
    text.active = 1;
    DrawPageItem(text);
}

// Returns 0 on every path, so the result does not tell whether the subject was found.
int GoToSubjectText(const QString& subject) {
    PageItem* title = FindTitle(subject);
    if (title == nullptr) return 0;
    // Done before the text is looked for: a subject whose text is missing or cannot take the caret
    // is still scrolled into view.
    tk::SetState(kReportPageArea, title->canvasY - kTitleScrollMargin);
    PageItem* text = SubjectText(*title);
    // A read-only text too takes the caret where a click would put it: what is
    // typed there is named as not kept, not dropped unseen.
    if (text == nullptr || !CaretEditable(*text) || !tk::ControlExists(WidgetOf(*text).gadget)) return 0;
    // Has to come before the correction, which works on the word at the caret. The && below keeps
    // AutoCorrectWordAtCaret from running at all on a text that MayAutoCorrect refuses.
    ActivateText(*text);
    // A word left selected by a correction that changed nothing would be
    // replaced by the first key typed: the caret alone stays, as it came.
    if (MayAutoCorrect(*text) && AutoCorrectWordAtCaret() == 0)
        text->selectionStart = text->selectionEnd = text->caret;
    return 0;
}

// Pane 1 gets no type here because FillHeadingPane chooses between title and sub-heading. The
// vector must hold at least kEditorPanes items, as they are indexed directly.
int RefreshEditorPanes() {
    std::vector<PageItem>& panes = editorPanes.editorPaneItems;
    panes[0].type = kSubjectStartSection;
    panes[2].type = kReportTextSection;
    panes[3].type = kSubjectEndSection;
    const qint32 frame = schoolDetails.boxw + schoolDetails.boxm + 60;
    for (PageItem* pane : {&panes[0], &panes[3]}) {
        SetPaneHeight(*pane, frame);
        pane->availableHeight = 0;
        pane->scrollY = 0;
    }

    const PageItem* active = nullptr;
    for (const PageItem& item : pageItemList) {
        // Each unsuppressed Title overwrites the height until the active text ends the loop, so
        // the last one before that text sets the heading pane's height.
        if (item.type == kTitleSection && item.suppressed == 0) SetPaneHeight(panes[1], item.height + 10);
        if (item.type == kReportTextSection && item.active == 1) {
            active = &item;
            break;
        }
    }
    const bool shown = active != nullptr && active->readOnly == 0;
    if (shown) {
        for (PageItem& pane : panes) {
            pane.border = active->border;
            pane.overrun = active->overrun;
        }
        panes[2].subjectId = active->subjectId;
        FillHeadingPane(panes[1], *active);
        CopyTextIntoPane(panes[2], *active);
        // Stacked only after the copying, because the canvas sizes follow from the heights just
        // copied.
        StackPanes(panes);
    }
    for (int i = 0; i < kEditorPanes; ++i) {
        PageItem& pane = panes[size_t(i)];
        WidgetOf(pane).gadget = kFirstPaneCanvas + i;
        // The panes are drawn even when they are about to be hidden, and before they are shown, so
        // that a pane coming into view already has its new content.
        DrawPageItem(pane);
        tk::ShowControl(WidgetOf(pane).gadget, shown);
    }
    return 0;
}

}  // namespace qm
