// The page follows the caret: keys struck on a subject text that runs below
// the visible part of the page scroll it there on the redraw timer's next
// tick, and the wheel's scrolling afterwards stands.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QString>

#include "app/main_window_timers.h"
#include "app/wiring.h"
#include "editor/canvas_input.h"
#include "editor/canvas_mouse_state.h"
#include "editor/editor_area.h"
#include "editor/editor_window_fixture.h"
#include "model/page_items_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "render/editor_overlay_state.h"
#include "render/page_item_widgets.h"
#include "render/word_positions_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/font.h"
#include "toolkit/registry.h"
#include "ui/font_specs.h"
#include "ui/timer_dispatch.h"
#include "ui/ui_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// SetUp gives this id to both the school's details and the current records, so the two agree on
// the report set.
constexpr qint32 kCaretSchoolSet = 5;

class CaretScrolling : public test::EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        // The base set-up has to come first, so that these resets replace whatever it put into the
        // shared state.
        sectionRendering.reset();  // the real renderer, which draws the caret
        canvasInput.reset();
        caretScroll.reset();
        // CaretY takes the first box with a matching character index, so a box left by an earlier
        // test could be mistaken for this one's.
        wordPositions.wordPositionList.clear();
        schoolDetails.report = schoolRecords.currentReportId = kCaretSchoolSet;
        LoadFontSpec(1, u"Arial,10"_s, kAllVariants, 1);  // the report text's font run
        WireProgram();
        InstallMainWindowTimerWork();
    }
    void TearDown() override {
        tk::FreeAllFonts();
        wordPositions.wordPositionList.clear();
        EditorWindowTest::TearDown();
    }

    // A title and a text of `lines` lines with the caret at its end.
    PageItem& LongText(int lines) {
        QString text;
        for (int i = 1; i <= lines; ++i) text += u"Line %1 of the report\n"_s.arg(i);
        text.chop(1);
        PageItem& title = pageItemList.Add();
        title.type = kTitleSection;
        title.text = u"English"_s;
        PageItem& item = pageItemList.Add();
        item.type = kReportTextSection;
        item.subjectId = 12;
        item.text = text;
        ArrangeEditorArea(1);
        item.active = 1;
        // The caret and both ends of the selection coincide, so nothing is selected and a struck
        // key adds to the text instead of replacing part of it.
        item.caret = item.selectionStart = item.selectionEnd = qint32(text.size());
        return item;
    }

    // Sends the press and release to the item's canvas, then does the main loop's part: it empties
    // the toolkit's queue and hands on the control events. Events of other kinds are dropped.
    static void Strike(const PageItem& item, Qt::Key key, const QString& typed = QString(),
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* canvas = tk::detail::ControlWidget(WidgetOf(item).gadget);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, typed);
        QApplication::sendEvent(canvas, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, typed);
        QApplication::sendEvent(canvas, &release);
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
            if (e.kind == tk::kEventControl) HandleCanvasKeyboardEvent(e);
    }
    // Calls the timer's work directly, three times in a row, so no test waits for the clock.
    static void Tick() {
        for (int i = 0; i < 3; ++i) OnTimer(kRedrawTimer);
    }
    static int Scrolled() { return tk::GetState(kReportPageArea); }
    static int Visible() { return tk::ControlHeight(kReportPageArea); }
    // The caret's line in the scroll area's content, from the item's canvas.
    static double CaretY(const PageItem& item) {
        // The box's top is scaled by the zoom and added to the canvas's position: a top of 100 at
        // zoom 1.5 in a canvas at 40 gives 190. If no box carries the caret's index the result is
        // -1.
        for (const WordPosition& box : wordPositions.wordPositionList)
            if (box.charIndex == item.caret) return tk::ControlY(WidgetOf(item).gadget) + box.top * item.zoom;
        return -1;
    }
};

TEST_F(CaretScrolling, TypingBelowTheVisiblePageScrollsItThere) {
    PageItem& item = LongText(80);
    Tick();
    // The caret already stands at the end of the text, yet without a key struck the tick must
    // leave the page at its top.
    ASSERT_EQ(Scrolled(), 0);
    ASSERT_GT(tk::ControlY(WidgetOf(item).gadget) + tk::ControlHeight(WidgetOf(item).gadget), 2 * Visible())
        << "the text's end lies well below the visible page";
    tk::SetFocus(WidgetOf(item).gadget);

    Strike(item, Qt::Key_X, u"x"_s);
    Tick();

    EXPECT_TRUE(item.text.endsWith(u"80 of the reportx"_s));
    const double caret = CaretY(item);
    // Rules out the -1 of a caret that was not found before its position is compared.
    ASSERT_GE(caret, 0);
    EXPECT_GT(Scrolled(), 0);
    EXPECT_GE(caret, Scrolled());
    EXPECT_LE(caret, Scrolled() + Visible()) << "the caret is in view";
    test::GrabControl(kEditorSide, u"caret_scrolling_typed.png"_s);

    tk::SetState(kReportPageArea, 0);  // the wheel
    Tick();
    EXPECT_EQ(Scrolled(), 0) << "a target is applied once";

    // The caret is already at the end, so it goes to the start first to make Ctrl+End a real move.
    // Both keys are handled before the one tick, which must follow the later position.
    Strike(item, Qt::Key_Home, QString(), Qt::ControlModifier);
    Strike(item, Qt::Key_End, QString(), Qt::ControlModifier);
    Tick();
    EXPECT_GT(Scrolled(), 0) << "the caret moved down by keys";
    EXPECT_LE(CaretY(item), Scrolled() + Visible());
}

TEST_F(CaretScrolling, KeysThatGoUpScrollBack) {
    PageItem& item = LongText(80);
    tk::SetFocus(WidgetOf(item).gadget);
    // Typing at the end scrolls the page down first; otherwise the checks after Ctrl+Home would
    // hold without any scrolling back.
    Strike(item, Qt::Key_Period, u"."_s);
    Tick();
    ASSERT_GT(Scrolled(), 0);

    Strike(item, Qt::Key_Home, QString(), Qt::ControlModifier);
    Tick();

    EXPECT_EQ(item.caret, 0);
    EXPECT_LE(Scrolled(), CaretY(item));
    // The title stands above the text, so the page need not return to exactly 0, only to within
    // one visible height of it.
    EXPECT_LT(Scrolled(), Visible()) << "back at the top of the page";
}

}  // namespace
}  // namespace qm
