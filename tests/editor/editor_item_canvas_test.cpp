// A Report Text item drawn on its canvas as the editor shows it: marks,
// caret, selection and highlights in real fonts, probed pixel by pixel.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QStringList>

#include <thread>

#include "editor/caret_selection.h"
#include "editor/editor_marks.h"
#include "editor/page_drawing.h"
#include "model/page_items.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/user_settings.h"
#include "render/editor_overlay_state.h"
#include "render/fixed_width_output.h"
#include "render/focused_text_fixture.h"
#include "render/page_fixture.h"
#include "render/page_item_widgets.h"
#include "render/report_text.h"
#include "render/section_render.h"
#include "render/word_positions_state.h"
#include "support/test_paths.h"
#include "text/dictionary_words.h"
#include "text/text_state.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/font.h"
#include "toolkit/image.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

constexpr quint32 EditorItemBgr(int red, int green, int blue) { return quint32(red | (green << 8) | (blue << 16)); }

constexpr quint32 kEditorItemBlack = 0;
constexpr quint32 kEditorItemStarted = EditorItemBgr(255, 208, 112);
constexpr quint32 kEditorItemFinished = EditorItemBgr(64, 160, 64);
constexpr quint32 kMarkRed = EditorItemBgr(160, 0, 0);
constexpr quint32 kButtonColour = EditorItemBgr(40, 90, 200);

quint32 EditorPixel(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return quint32(qRed(p)) | (quint32(qGreen(p)) << 8) | (quint32(qBlue(p)) << 16);
}

// The pale blue of the translucent selection over white.
bool SelectedWhite(quint32 p) {
    const int red = int(p & 0xFF), green = int((p >> 8) & 0xFF), blue = int(p >> 16);
    return blue >= 252 && red >= 154 && red <= 164 && green >= 202 && green <= 212;
}

// Pixels of the wanted kind in text line `line` (0 first) of lineHeight,
// leaving out 2 pixels at its top and bottom edges.
int CountInLine(const QImage& image, int line, double lineHeight, bool (*wanted)(quint32)) {
    int count = 0;
    const int top = int(line * lineHeight) + 2, bottom = int((line + 1) * lineHeight) - 2;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x) count += wanted(EditorPixel(image, x, y)) ? 1 : 0;
    return count;
}

bool MarkRed(quint32 p) { return p == kMarkRed; }

const QString kText = u"Amelia has worked hard this term.\nYour reading is excelent and you enjoy books.\nWell done."_s;

// Real fonts on a canvas at one pixel per page unit.
class EditorItemOnCanvas : public test::PageTest {
protected:
    static constexpr int kWindow = 62;

    void SetUp() override {
        PageTest::SetUp();
        test::ResetEditorOverlays();
        schoolDetails.report = 7;
        schoolRecords.currentReportId = 7;
        programIdentity.mainEditionFlag = 1;
        LoadFontSpec(1, u"Arial,12"_s, kAllVariants, 1);
        LoadFontSpec(82, u"Arial,6"_s, kPlainVariant, 1);
        LoadInterfaceFonts();
        for (const int button : {275, 276}) tk::CreateImage(button, 25, 25, 24, kButtonColour);
        for (const int arrow : {277, 278}) tk::CreateImage(arrow, 12, 12, 24, kButtonColour);
        QStringList known = {u"has"_s, u"worked"_s, u"hard"_s, u"this"_s, u"term"_s, u"your"_s, u"reading"_s,
                             u"is"_s, u"and"_s, u"you"_s, u"enjoy"_s, u"books"_s, u"well"_s, u"done"_s};
        for (const QString& word : known) spellingState.dictionaryWords.insert(word, MakeDictionaryWord(word, 0));
        spellingFlags.dictionaryReady.store(1);
        openPupil.currentStudentForename = u"Amelia"_s;
        ASSERT_TRUE(tk::OpenWindow(kWindow, 2200, 1200, u"Page"_s, 0));
        canvas = tk::AddDynamicCanvas({kWindow, 0, 0, 2100, 300, -1}, tk::kTakesKeys | tk::kShowsCaret);
        ASSERT_NE(canvas, 0);
        tk::ShowWindow(kWindow);
        tk::ActivateWindow(kWindow);  // as the window the teacher types in
        QCoreApplication::processEvents();
        tk::SetFocus(canvas);  // the text takes the keys: its caret shows
    }
    void TearDown() override {
        tk::CloseWindow(kWindow);
        for (const int image : {275, 276, 277, 278}) tk::FreeImage(image);
        tk::FreeAllFonts();
        test::ResetEditorOverlays();
        PageTest::TearDown();
    }
    // The paragraph being edited: caret before its first letter, "reading"
    // selected, 20 words within limits of 5 to 100.
    PageItem EditedItem() const {
        PageItem item;
        item.type = kReportTextSection;
        item.height = 300;
        item.border = 1;
        WidgetOf(item).gadget = canvas;
        item.zoom = 1;
        item.pageY = 400;
        item.overrun = -1;
        item.text = kText;
        item.active = 1;
        item.caret = 0;
        item.selectionStart = qint32(kText.indexOf(u"reading"_s));
        item.selectionEnd = item.selectionStart + 7;
        item.minWords = 5;
        item.maxWords = 100;
        item.words = 20;
        return item;
    }
    QImage Grab() const {
        const QImage* store = tk::CanvasBackStore(canvas);
        EXPECT_NE(store, nullptr);
        if (store == nullptr) return {};
        EXPECT_EQ(store->devicePixelRatio(), 1.0);
        return store->copy();
    }

    int canvas = 0;
};

TEST_F(EditorItemOnCanvas, LooksLikeTheEditorsPage) {
    userSettings.RenderVRuler = 1;
    PageItem item = EditedItem();
    DrawPageItem(item);
    const QImage image = Grab();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(qm_test::BinaryPath(u"/editor_item.png")));
    EXPECT_EQ(item.state, 2);

    // The status box shows the state top to bottom; the word limits are on
    // the bar beside it, which ends at half the left margin of 100.
    EXPECT_EQ(EditorPixel(image, 13, 65), kEditorItemStarted);
    EXPECT_EQ(EditorPixel(image, 13, 245), kEditorItemStarted);
    EXPECT_EQ(EditorPixel(image, 46, 150), kEditorItemFinished);
    EXPECT_NE(EditorPixel(image, 56, 150), kEditorItemFinished);
    // The caret before the first letter, at the left limit 123.
    const double line = item.lineHeight;
    ASSERT_GT(line, 20);
    for (const int x : {122, 123, 124}) EXPECT_EQ(EditorPixel(image, x, int(line / 2)), kEditorItemBlack) << x;
    // "reading" selected on line 2 only.
    EXPECT_EQ(CountInLine(image, 0, line, SelectedWhite), 0);
    EXPECT_GT(CountInLine(image, 1, line, SelectedWhite), 200);
    EXPECT_EQ(CountInLine(image, 2, line, SelectedWhite), 0);
    // The pupil's name on line 1 and the misspelling on line 2 in red; line 3
    // has neither.
    EXPECT_GT(CountInLine(image, 0, line, MarkRed), 20);
    EXPECT_GT(CountInLine(image, 1, line, MarkRed), 20);
    EXPECT_EQ(CountInLine(image, 2, line, MarkRed), 0);
    // The page's edges and the AI button.
    EXPECT_EQ(EditorPixel(image, 0, 155), kEditorItemBlack);
    EXPECT_EQ(EditorPixel(image, 2099, 155), kEditorItemBlack);
    EXPECT_EQ(EditorPixel(image, 2088, 120), kButtonColour);
}

// The page is shown at a fraction of its print units: the caret stays a
// solid black bar of whole pixels there, never a grey hairline a teacher
// cannot find. Probed along the middle of its line, left of the first letter.
TEST_F(EditorItemOnCanvas, TheCaretIsSolidBlackAtEveryZoom) {
    struct Case {
        double zoom;
        int pixels;
    } const cases[] = {{1.0, 3}, {0.7, 2}, {0.5, 2}, {0.2614, 2}, {0.15, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        PageItem item = EditedItem();
        item.zoom = c.zoom;
        item.selectionStart = item.selectionEnd = 0;
        DrawPageItem(item);
        const QImage image = Grab();
        ASSERT_FALSE(image.isNull());
        const int y = int(item.lineHeight * c.zoom / 2);
        const int left = int(123 * c.zoom) - 2;
        // White up to the bar, then the bar all black (the letter may follow).
        int x = left;
        while (x < left + 6 && qGray(image.pixel(x, y)) >= 200) ++x;
        const int bar = x;
        while (x < left + 8 && qGray(image.pixel(x, y)) == 0) ++x;
        EXPECT_GT(bar, left);
        EXPECT_EQ(x - bar, c.pixels) << "at " << bar;
    }
}

// The caret shows only in the text that takes the next key: while another
// part (the statement list after F6) or another window has them it is not
// drawn, and
// the text's drawing in a thread follows what the interface thread saw last.
TEST_F(EditorItemOnCanvas, TheCaretShowsOnlyWhileTheTextHasTheKeys) {
    ASSERT_TRUE(tk::AddCanvas(74, {kWindow, 0, 400, 200, 100, -1}, tk::kTakesKeys));
    PageItem item = EditedItem();
    const auto caretShown = [&] {
        const QImage image = Grab();
        return EditorPixel(image, 123, int(item.lineHeight / 2)) == kEditorItemBlack;
    };
    DrawPageItem(item);
    EXPECT_TRUE(caretShown());
    tk::SetFocus(74);
    DrawPageItem(item);
    EXPECT_FALSE(caretShown());
    std::thread drawing([&item] { DrawPageItem(item); });
    drawing.join();
    EXPECT_FALSE(caretShown()) << "a drawing thread keeps it hidden";
    tk::SetFocus(canvas);
    DrawPageItem(item);
    EXPECT_TRUE(caretShown());

    // Another window in front takes the next key: no caret behind it.
    constexpr int kDialog = 12;
    ASSERT_TRUE(tk::OpenWindow(kDialog, 300, 200, u"Dialog"_s, 0, kWindow));
    tk::ShowWindow(kDialog);
    tk::ActivateWindow(kDialog);
    QCoreApplication::processEvents();
    DrawPageItem(item);
    EXPECT_FALSE(caretShown()) << "drawn while another window has the keys";
    tk::CloseWindow(kDialog);
    tk::ActivateWindow(kWindow);
    QCoreApplication::processEvents();
    DrawPageItem(item);
    EXPECT_TRUE(caretShown());
}

TEST_F(EditorItemOnCanvas, ADrawingThreadWritesNothingTheInterfaceThreadOwns) {
    ASSERT_TRUE(tk::AddScrollArea(34, {kWindow, 0, 400, 1100, 500}));
    PageItem item = EditedItem();
    item.scrollToCaret = 1;
    WordPosition before;
    before.token = u"kept"_s;
    wordPositions.wordPositionList = {before};
    caretScroll.editorScrollTarget = -7;

    std::thread drawing([&item] { DrawPageItem(item); });
    drawing.join();
    EXPECT_EQ(item.drawn, 1);
    ASSERT_EQ(wordPositions.wordPositionList.size(), 1);
    EXPECT_EQ(wordPositions.wordPositionList[0].token, u"kept"_s);
    EXPECT_EQ(caretScroll.editorScrollTarget, -7);
    EXPECT_EQ(item.scrollToCaret, 1);  // left for a drawing on the interface thread
    EXPECT_EQ(item.state, 0);
    // It still shows the state the interface thread works out.
    const QImage image = Grab();
    EXPECT_EQ(EditorPixel(image, 13, 65), kEditorItemStarted);
    EXPECT_EQ(EditorPixel(image, 123, int(item.lineHeight) / 2), kEditorItemBlack);

    UpdateParagraphState(item);
    EXPECT_EQ(item.state, 2);
    DrawPageItem(item);
    EXPECT_EQ(item.scrollToCaret, 0);
    EXPECT_NE(caretScroll.editorScrollTarget, -7);
}

// The caret's line 2 starts 40 units down the item; at zoom 0.5 that is 20
// pixels below the canvas's top, which sits 1000 pixels down the scroll area
// 500 pixels high, whose frame leaves 498 to show the page: the middle band is
// 99.6 pixels from either edge. A caret
// the pointer put is only brought into view.
TEST_F(EditorItemOnCanvas, TheCaretAsksTheEditorToScrollWhenOutsideTheMiddleOfTheView) {
    test::FixedWidthOutput out;
    ScopedTextOutput inPlace(out);
    ASSERT_TRUE(tk::AddScrollArea(34, {kWindow, 0, 0, 1100, 500}));
    tk::SetInnerSizeIfChanged(34, 1100, 5000);
    const int inArea = tk::AddDynamicCanvas({kWindow, 0, 1000, 1050, 150, 34});
    ASSERT_NE(inArea, 0);
    ASSERT_EQ(tk::ControlY(inArea), 1000);
    tk::ShowWindow(kWindow);  // the scroll range follows the inner size once shown
    const struct {
        const char* what;
        int scrolled;
        qint32 scrollToCaret;
        bool gadget;
        qint32 target;
    } cases[] = {
        {"the caret above the band", 950, 1, true, 920},
        {"the caret inside the band", 700, 1, true, -7},
        {"the caret below the band", 300, 1, true, 622},
        {"not asked to", 300, 0, true, -7},
        {"no canvas", 300, 1, false, -7},
        // A caret put by the pointer moves the page only to show its line
        // (1020 to 1040) whole, 4 pixels clear of the edges.
        {"a clicked caret's line whole near the top", 1000, kCaretLineIntoView, true, -7},
        {"a clicked caret's line whole near the foot", 560, kCaretLineIntoView, true, -7},
        {"a clicked caret's line cut at the top", 1030, kCaretLineIntoView, true, 1016},
        {"a clicked caret's line cut at the foot", 530, kCaretLineIntoView, true, 546},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tk::SetState(34, c.scrolled);
        ASSERT_EQ(tk::GetState(34), c.scrolled);
        caretScroll.editorScrollTarget = -7;
        PageItem item = EditedItem();
        WidgetOf(item).gadget = c.gadget ? inArea : 0;
        item.zoom = 0.5;
        item.caret = 3;
        item.scrollToCaret = c.scrollToCaret;
        RenderReportText(item, u"ab\ncd"_s, 0, 10, 1000, 1, 0, 0xFFFFFF, {.caret = &kCaretSteps});
        EXPECT_EQ(caretScroll.editorScrollTarget, c.target);
        EXPECT_EQ(item.scrollToCaret, 0);
    }
    tk::FreeControl(34);  // and the canvas in it
    caretScroll.editorScrollTarget = -7;
    PageItem item = EditedItem();
    item.scrollToCaret = 1;
    RenderReportText(item, u"ab"_s, 0, 10, 1000, 1, 0, 0xFFFFFF, {.caret = &kCaretSteps});
    EXPECT_EQ(caretScroll.editorScrollTarget, -7) << "without the scroll area";
    EXPECT_EQ(item.scrollToCaret, 0);
}

}  // namespace
}  // namespace qm
