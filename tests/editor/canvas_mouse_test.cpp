// The mouse on the page canvases of window 7's editor side, by real input
// on the canvas widgets and by posted events: Title clicks, caret and
// selection, right clicks, the margin controls, the status record and grids.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QMenu>
#include <QMouseEvent>
#include <QApplication>
#include <QWidget>

#include <algorithm>

#include "editor/canvas_input.h"
#include "editor/canvas_mouse_state.h"
#include "editor/context_menus.h"
#include "core/icon_numbers.h"
#include "editor/editor_area.h"
#include "editor/editor_marks.h"
#include "editor/page_drawing.h"
#include "editor/statement_list_state.h"
#include "editor_window_fixture.h"
#include "grid_windows.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "recording_marks.h"
#include "render/page_item_widgets.h"
#include "render/page_measure.h"
#include "render/section_render.h"
#include "render/word_positions_state.h"
#include "support/recording_sinks.h"
#include "text/spelling_dictionary.h"
#include "text/text_state.h"
#include "toolkit/canvas.h"
#include "toolkit/clipboard.h"
#include "toolkit/events.h"
#include "toolkit/font.h"
#include "toolkit/image.h"
#include "toolkit/menus.h"
#include "ui/window_numbers.h"
#include "ui/font_specs.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Tests start with this set as both the school's own set and the current one. A test turns the
// page into a past one by pointing schoolRecords.currentReportId at the set below and leaving
// schoolDetails.report alone, so the two numbers must differ.
constexpr qint32 kCanvasMouseSchoolSet = 41;
constexpr qint32 kCanvasPastSet = 40;
constexpr qint32 kCanvasMousePupil = 7;
// Width of the page in page units. At the default scale of these tests it is also the canvas width
// in pixels, so "kCanvasPageWidth - 50" is a point in the right margin.
constexpr int kCanvasPageWidth = 2100;

// The expected carets are character positions in this string, with the commands counted: "[b]" is
// 6 to 8, "well" 9 to 12, "[/b]" 13 to 16, "at" starts at 18, "home" at 21, and the length is 26.
// A changed text moves the numbers in many tests below.
const QString kCanvasEnglishText = u"Reads [b]well[/b] at home."_s;

SubjectRecord CanvasSubject(qint32 id, const QString& name) {
    SubjectRecord subject;
    subject.id = id;
    subject.name = name;
    return subject;
}

// English with a Sub-Heading above its text, Maths without one, a Title
// whose CanvasSubject End comes before any text, and a grid. At "RenderScale" 5 a
// pixel is a page unit.
class CanvasMouse : public test::EditorWindowTest {
protected:
    // Positions in pageItemList in the order in which BuildPage adds the items, counted from 0. An
    // item added or moved there shifts the later numbers. The Blank Line is 12 and is used by
    // number; the Subject Start and most Subject End items have no name because no test looks them
    // up.
    static constexpr int kEnglishTitle = 1, kReadingHeading = 2, kEnglish = 3, kMathsTitle = 6, kMaths = 7,
                         kArtTitle = 10, kArtEnd = 11, kGrid = 13;

    // What the handled events opened, in order: "text 3" and "grid 13" for
    // the menus of the item under the pointer, "grade", "ai 1" for the
    // rewriting actions, "ai 0" for the ability words, "bank English" for a
    // bank listed.
    static inline QStringList calls;
    // A plain member, so it is 0 again in the new fixture object that gtest makes for every test.
    // The static calls list lives on between tests and has to be cleared in SetUp.
    int beeps = 0;

    // State comes first and the page last: BuildPage arranges the editor area with the fonts, the
    // scale, the pupil and the subjects set here, so a setting that affects the layout has to be
    // made before it, or the page arranged again afterwards as the zoom tests do.
    void SetUp() override {
        EditorWindowTest::SetUp();
        sectionRendering.reset();  // the section renderer itself measures and draws
        LoadFontSpec(1, u"Arial,12"_s, kAllVariants, 1);
        LoadFontSpec(17, u"Arial,10"_s, kAllVariants, 1);
        LoadInterfaceFonts();
        canvasInput.reset();
        editorChoices.reset();
        openDocument.reset();
        statementList.reset();
        gridHit.reset();
        calls.clear();
        // The hook captures this fixture's address and therefore has to be taken out in TearDown
        // before the object is destroyed.
        tk::SetBeepForTest([this](int, int) { ++beeps; });
        schoolDetails.report = schoolRecords.currentReportId = kCanvasMouseSchoolSet;
        reportPage.currentStudentId = kCanvasMousePupil;
        reportPage.screenRendering = 1;
        // A test that needs another zoom changes this and calls ArrangeEditorArea again, since an
        // item's zoom is worked out when the page is arranged.
        userSettings.RenderScale = 5;
        // The ids are the subjectId values that BuildPage gives its items. The last one belongs to
        // the grid, which has no Title of its own on this page.
        schoolRecords.subjectList = {CanvasSubject(5, u"English"_s), CanvasSubject(12, u"Maths"_s), CanvasSubject(30, u"Art"_s),
                                     CanvasSubject(20, u"Targets"_s)};
        BuildPage();
    }
    // Menus, grid windows and queued events go before the base class tears down, so that nothing a
    // test opened or queued reaches the next test. The fonts are freed last.
    void TearDown() override {
        ForgetOpened();
        test::CloseGridWindows();
        tk::ClearEvents();
        tk::SetBeepForTest(nullptr);
        EditorWindowTest::TearDown();
        tk::FreeAllFonts();
    }

    // Appends an item and gives back a reference, so that BuildPage can set what only some items
    // need. Only subjects 5 and 12 get a bank, so a click on the Art Title or the grid has no bank
    // name to list. The items of one subject share a paragraphId, 905 for English, and that number
    // is what the status record test expects as the record's id.
    static PageItem& Add(qint32 type, qint32 subject = 0, const QString& text = QString()) {
        PageItem& item = pageItemList.Add();
        item.type = type;
        item.subjectId = subject;
        item.text = text;
        item.bank = subject == 5 ? u"English"_s : subject == 12 ? u"Maths"_s : QString();
        item.language = u"en"_s;
        item.country = u"GB"_s;
        item.paragraphId = 900 + subject;
        item.drawn = 1;
        return item;
    }
    static void BuildPage() {
        Add(kSubjectStartSection);
        Add(kTitleSection, 5, u"English"_s);
        Add(kSubHeadingSection, 5, u"Reading"_s);
        Add(kReportTextSection, 5, kCanvasEnglishText).minHeight = 300;
        Add(kSubjectEndSection);
        Add(kSubjectStartSection);
        Add(kTitleSection, 12, u"Maths"_s);
        Add(kReportTextSection, 12, u"Counts to ten."_s).minHeight = 300;
        Add(kSubjectEndSection);
        Add(kSubjectStartSection);
        Add(kTitleSection, 30, u"Art"_s);
        Add(kSubjectEndSection);
        Add(kBlankLineSection);
        PageItem& grid = Add(kGridSection, 20, u"cells"_s);
        grid.height = 200;
        grid.gridDefinition = u"0,1,1,99"_s;  // gaps alone keep it high: no grid fonts are loaded
        // Gives the items their canvases and zoom. Widget, Post and DrawnButton depend on it, so
        // it has to run before a test touches an item.
        ArrangeEditorArea(1);
        // Marks the page as already drawn. A test that then finds drawn at 0 knows that the
        // handler asked for that item to be drawn again.
        for (PageItem& item : pageItemList) item.drawn = 1;
    }

    static PageItem& Item(int index) { return *pageItemList.At(index); }
    static int Index(const PageItem& item) { return int(pageItemList.IndexOf(&item)); }
    // Goes from the item to its canvas number and from there to the Qt widget behind it. Send
    // checks the result for null before using it.
    static QWidget* Widget(const PageItem& item) { return tk::detail::ControlWidget(WidgetOf(item).gadget); }

    // What the keyboard half does when the pointer enters a text's canvas.
    static void RecordBoxes(PageItem& item) {
        // The list is shared by the whole page and is emptied first, so afterwards it holds the
        // boxes of this one text. Call this before PointOf, and again when the text has changed
        // and its new positions matter.
        wordPositions.wordPositionList.clear();
        // Measures without drawing: the boxes are recorded, but the canvas keeps its picture.
        RenderSection(item, {.draw = false, .recordWords = true});
    }
    // The pixel in the middle of the box drawn for the character at `position`.
    static QPoint PointOf(const PageItem& item, qint32 position) {
        // Looks through the boxes last recorded, whichever item they came from; the item passed
        // here supplies only the zoom. Boxes are in page units, so one from 100 to 110 at zoom 2
        // has its middle at pixel 210.
        for (const WordPosition& box : wordPositions.wordPositionList)
            if (box.charIndex == position)
                return QPoint(int((box.left + box.right) / 2 * item.zoom), int((box.top + box.bottom) / 2 * item.zoom));
        // A missing box fails the test, but the helper still returns, and the caller goes on with
        // the point 0, 0. Read this failure first when later checks of the same test fail too.
        ADD_FAILURE() << "no box for position " << position;
        return QPoint();
    }

    // Puts the three things that NoteOpened looks at back to nothing: open menus, the two popups
    // and the name of the listed bank. Only the probe is cleared: the handler's own memory of the
    // last list is canvasInput.statementListKey, which stays, so a repeated bank is still
    // recognised.
    static void ForgetOpened() {
        while (QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) menu->close();
        // Freed popups have no show count left over, so a count above 0 in NoteOpened belongs to
        // the event just handled.
        for (int popup : {kCanvasContextMenu, kAiActionMenu}) tk::FreePopup(popup);
        statementList.listedBank.clear();
    }
    // Turns what one event left behind into entries of calls, then clears it. Both kinds of item
    // menu and the grades use the same popup number, so they are told apart by an entry that only
    // one of them has; a menu with neither entry is taken for the grades.
    static void NoteOpened() {
        if (tk::PopupShowCount(kCanvasContextMenu) > 0) {
            // The index comes from the handler's current item and not from the event, so the entry
            // also checks that the handler made the clicked item current. Without a current item
            // the entry reads -1.
            const int item = canvasInput.currentPageItem ? Index(*canvasInput.currentPageItem) : -1;
            if (tk::MenuItemExists(kCanvasContextMenu, 185)) calls << u"text %1"_s.arg(item);  // Copy
            else if (tk::MenuItemExists(kCanvasContextMenu, 175)) calls << u"grid %1"_s.arg(item);  // Reset
            else calls << u"grade"_s;
        }
        // Entry 557 is the mark of the rewriting actions; an AI popup without it counts as the
        // ability words.
        if (tk::PopupShowCount(kAiActionMenu) > 0)
            calls << (tk::MenuItemExists(kAiActionMenu, 557) ? u"ai 1"_s : u"ai 0"_s);
        if (!statementList.listedBank.isEmpty()) calls << u"bank "_s + statementList.listedBank;
        ForgetOpened();
    }
    // The main loop's part: each queued control event to the handler.
    static int Deliver() {
        // Empties the queue and returns how many events the handler took. Opened menus are
        // forgotten before and noted after every single control event, so a press and a release
        // delivered together still leave separate entries in the right order.
        int handled = 0;
        for (tk::Event event = tk::PollEvent(); event.kind != tk::kEventNone; event = tk::PollEvent()) {
            // Other kinds of event are taken off the queue and dropped; they do not count as
            // handled.
            if (event.kind != tk::kEventControl) continue;
            ForgetOpened();
            handled += HandleCanvasMouseEvent(event);
            NoteOpened();
        }
        return handled;
    }
    // Puts a ready-made toolkit event in the queue and handles it at once, so its effects are
    // there when the call returns. It passes by Qt's widgets and so tests the handler alone; Send
    // tests the way from the widget to the queue as well.
    static int Post(const PageItem& item, int subtype, QPoint at, int modifiers = 0) {
        tk::Event event;
        event.kind = tk::kEventControl;
        event.window = kMainWindow;
        event.control = WidgetOf(item).gadget;
        event.subtype = subtype;
        event.x = at.x();
        event.y = at.y();
        event.modifiers = modifiers;
        tk::QueueEvent(event);
        return Deliver();
    }
    // Real input: Qt's mouse events sent to the canvas widget.
    static void Send(const PageItem& item, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
                     QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* widget = Widget(item);
        // An ASSERT leaves only Send. The calling helper still runs Deliver, and the test goes on
        // with the failure recorded.
        ASSERT_NE(widget, nullptr);
        // Qt tells the button that changed from those still held: a press has the left button in
        // both, a release has it only as the button, and a move only as held. The helpers below
        // keep to this, because a drag is known by the held button.
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, modifiers);
        QApplication::sendEvent(widget, &event);
    }
    // Press, Drag and Release each deliver at once, so a test can look at the selection between
    // the steps. Click, RightClick and DoubleClick queue the whole gesture first and look only at
    // its end.
    static void Press(const PageItem& item, QPoint at) {
        Send(item, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
        Deliver();
    }
    static void Release(const PageItem& item, QPoint at) {
        Send(item, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
        Deliver();
    }
    static void Drag(const PageItem& item, QPoint at) {
        Send(item, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at);
        Deliver();
    }
    static void RightClick(const PageItem& item, QPoint at) {
        Send(item, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, at);
        Send(item, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, at);
        Deliver();
    }
    static void Click(const PageItem& item, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Send(item, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at, modifiers);
        Send(item, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at, modifiers);
        Deliver();
    }
    // Qt sends a double click as press, release, double click, release: the second press arrives
    // as the double-click event and not as another press.
    static void DoubleClick(const PageItem& item, QPoint at) {
        Send(item, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
        Send(item, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
        Send(item, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, at);
        Send(item, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
        Deliver();
    }

    // Indexes in page order. Comparing the whole list with one index also shows that the text
    // active before has been switched off.
    static QList<int> ActiveItems() {
        QList<int> active;
        for (const PageItem& item : pageItemList)
            if (item.active == 1) active << Index(item);
        return active;
    }
    // The centre of the margin button drawn as `image`, in canvas pixels,
    // where the editor's marks draw it.
    static QPoint DrawnButton(const PageItem& item, int image) {
        // Draws the item's marks into a recorder and searches the shapes for the image, so the
        // tests click where the editor really draws a button and hold no copied coordinates. A
        // shape's corner and size are in page units; half the size is added before the zoom is
        // applied.
        test::RecordingMarks out;
        DrawMarksAfterContent(item, kCanvasPageWidth, out);
        for (const test::MarkShape& shape : out.Of(test::MarkShape::Image))
            if (shape.image == image)
                return QPoint(int((shape.x + shape.width / 2) * item.zoom), int((shape.y + shape.height / 2) * item.zoom));
        ADD_FAILURE() << "no button drawn as image " << image;
        return QPoint();
    }
    // One string for the three numbers, so that a failure shows them together. selectionStart is
    // the anchor and may be larger than selectionEnd.
    static QString Selection(const PageItem& item) {
        return u"%1..%2 caret %3"_s.arg(item.selectionStart).arg(item.selectionEnd).arg(item.caret);
    }
};

// ---- where an event lands ----

TEST_F(CanvasMouse, OnlyMouseEventsOfPageCanvasesAreTaken) {
    // The event goes straight to the handler, and its return value is compared: 1 for an event
    // taken, 0 for one left to others. Both the kind of event and the control decide, as the last
    // two rows show with a plain click on a control that is not a page item's canvas.
    const struct {
        const char* what;
        int control;
        int subtype;
        int taken;
    } cases[] = {
        {"a click on a text", WidgetOf(Item(kEnglish)).gadget, tk::kSubClick, 1},
        {"a move on a Blank Line", WidgetOf(Item(12)).gadget, tk::kSubMouseMove, 1},
        {"a key goes to the keyboard half", WidgetOf(Item(kEnglish)).gadget, tk::kSubKeyDown, 0},
        {"the wheel too", WidgetOf(Item(kEnglish)).gadget, tk::kSubWheel, 0},
        {"a double click has no action", WidgetOf(Item(kEnglish)).gadget, tk::kSubDoubleClick, 0},
        {"a canvas of no item", kEditorToolbarCanvas, tk::kSubClick, 0},
        {"a control that is gone", tk::kLastDynamicControl, tk::kSubClick, 0},
    };
    for (const auto& c : cases) {
        tk::Event event;
        event.kind = tk::kEventControl;
        event.control = c.control;
        event.subtype = c.subtype;
        EXPECT_EQ(HandleCanvasMouseEvent(event), c.taken) << c.what;
    }
}

TEST_F(CanvasMouse, PointerGoesToPageUnitsHalvesToEven) {
    // The scale has to change before the page is arranged again, otherwise the zoom stays at 1 and
    // no pixel falls on a half unit.
    userSettings.RenderScale = 1;  // two pixels a page unit
    ArrangeEditorArea(1);
    const PageItem& blank = Item(12);
    ASSERT_DOUBLE_EQ(blank.zoom, 2.0);
    const struct {
        int pixelX, pixelY;
        qint64 x, y;
    } cases[] = {{5, 7, 2, 4}, {6, 9, 3, 4}, {3, 1, 2, 0}, {0, 2, 0, 1}};
    // Pixel 5 is 2.5 units and goes to 2, pixel 7 is 3.5 and goes to 4, pixel 9 is 4.5 and goes to
    // 4, pixel 1 is 0.5 and goes to 0. Rounding halves upwards would give 3 for pixel 5, and
    // cutting off would give 3 for pixel 7.
    for (const auto& c : cases) {
        Post(blank, tk::kSubMouseMove, QPoint(c.pixelX, c.pixelY));
        EXPECT_EQ(canvasInput.canvasMouseX, c.x) << c.pixelX;
        EXPECT_EQ(canvasInput.canvasMouseY, c.y) << c.pixelY;
    }
    EXPECT_EQ(canvasInput.canvasHeightMm, blank.height);
    EXPECT_EQ(canvasInput.currentPageItem, &blank);
}

// ---- Title ----

TEST_F(CanvasMouse, TitleClickPutsTheCaretAtTheEndOfItsTextEveryTime) {
    // The click lands on the Title, but the text below it becomes active and current and gets the
    // focus. The caret goes to 26, the length of the text with its commands counted.
    PageItem& english = Item(kEnglish);
    Post(Item(kEnglishTitle), tk::kSubClick, QPoint(300, 20));
    EXPECT_EQ(ActiveItems(), QList<int>{kEnglish});
    EXPECT_EQ(Selection(english), u"26..26 caret 26"_s);
    EXPECT_EQ(editorChoices.currentSubjectId, 5);
    EXPECT_EQ(editorChoices.lastSubject, u"English"_s);
    EXPECT_EQ(canvasInput.statementSubHeading, u"Reading"_s);
    EXPECT_EQ(canvasInput.currentPageItem, &english);
    EXPECT_EQ(tk::FocusedControl(kMainWindow), WidgetOf(english).gadget);

    Post(Item(kMathsTitle), tk::kSubClick, QPoint(300, 20));
    EXPECT_EQ(ActiveItems(), QList<int>{kMaths});
    EXPECT_EQ(english.drawn, 0) << "the text that lost the caret is drawn again";
    // Maths has no Sub-Heading, so the name left by the English click has to be emptied; otherwise
    // the Maths statements would be looked up under "Reading".
    EXPECT_EQ(canvasInput.statementSubHeading, u""_s);

    // Moves the caret away from the end first, so that the check below cannot pass on the position
    // left by the first click.
    english.caret = english.selectionStart = 3;
    Post(Item(kEnglishTitle), tk::kSubClick, QPoint(300, 20));
    Post(Item(kEnglishTitle), tk::kSubClick, QPoint(300, 20));
    EXPECT_EQ(Selection(english), u"26..26 caret 26"_s);
    EXPECT_EQ(ActiveItems(), QList<int>{kEnglish});
    // The same bank and sub-heading twice running are listed once.
    EXPECT_EQ(calls, (QStringList{u"bank English"_s, u"bank Maths"_s, u"bank English"_s}));
    // The bank and the Sub-Heading joined by a dot. This key is how a repeated click is
    // recognised: four Title clicks were made, but the fourth found its key unchanged and listed
    // nothing.
    EXPECT_EQ(canvasInput.statementListKey, u"English.Reading"_s);
    EXPECT_EQ(canvasInput.statementLanguage, u"en"_s);
}

TEST_F(CanvasMouse, TitleGradeMenuOnlyWhereTheSubjectsTextMayChange) {
    // stoppedAt is the item whose readOnly decides for the Title: the subject's text where there
    // is one, and the Subject End where the search comes to that first. A current set other than
    // the school's own refuses the menu in both cases.
    const struct {
        const char* what;
        int title;
        qint32 report;
        qint32 stoppedReadOnly;
        int stoppedAt;
        bool menu;
    } cases[] = {
        {"text of the school's set", kEnglishTitle, kCanvasMouseSchoolSet, 0, kEnglish, true},
        {"a read-only text", kEnglishTitle, kCanvasMouseSchoolSet, 1, kEnglish, false},
        {"a past report set", kEnglishTitle, kCanvasPastSet, 0, kEnglish, false},
        {"no text: the Subject End decides", kArtTitle, kCanvasMouseSchoolSet, 0, kArtEnd, true},
        {"no text, past set", kArtTitle, kCanvasPastSet, 0, kArtEnd, false},
    };
    for (const auto& c : cases) {
        calls.clear();
        schoolRecords.currentReportId = c.report;
        Item(c.stoppedAt).readOnly = c.stoppedReadOnly;
        Post(Item(c.title), tk::kSubRightClick, QPoint(300, 20));
        // Only the grade entries are compared, because the same click may also list the subject's
        // bank.
        const QStringList menus = calls.filter(u"grade"_s);
        EXPECT_EQ(menus, c.menu ? QStringList{u"grade"_s} : QStringList()) << c.what;
        // The page is shared by the rows, so the flag is taken back before the next one.
        Item(c.stoppedAt).readOnly = 0;
    }
}

TEST_F(CanvasMouse, TitleWithoutTextActivatesNothing) {
    Post(Item(kArtTitle), tk::kSubClick, QPoint(300, 20));
    EXPECT_EQ(editorChoices.lastSubject, u"Art"_s);
    EXPECT_TRUE(ActiveItems().isEmpty());
    // Presses and moves on a Title do nothing.
    Post(Item(kEnglishTitle), tk::kSubLeftDown, QPoint(300, 20));
    EXPECT_TRUE(ActiveItems().isEmpty());
}

// ---- caret and selection ----

TEST_F(CanvasMouse, PressInsideACommandSelectsItWhileHeld) {
    // With the commands hidden, a press at 7, inside "[b]", selects 6 to 9 so that the command is
    // seen and taken as a whole. The caret itself stays at 7, and the release collapses the
    // selection onto it.
    const struct {
        const char* what;
        qint64 showCommands;
        const char* held;
        const char* heldText;
        const char* released;
    } cases[] = {
        {"commands hidden: widened", 0, "6..9 caret 7", "[b]", "7..7 caret 7"},
        {"commands shown: as pressed", 1, "7..7 caret 7", "", "7..7 caret 7"},
    };
    PageItem& english = Item(kEnglish);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The boxes of "[b]" exist while commands are on the page.
        userSettings.RenderCommands = 1;
        RecordBoxes(english);
        // The boxes are recorded with commands on and the press is made with the row's own
        // setting. With commands off while recording there would be no box for position 7 to aim
        // at.
        userSettings.RenderCommands = c.showCommands;
        const QPoint insideB = PointOf(english, 7);
        Press(english, insideB);
        EXPECT_EQ(Selection(english), QString::fromLatin1(c.held));
        EXPECT_EQ(editorChoices.selectedText, QString::fromLatin1(c.heldText));
        EXPECT_EQ(canvasInput.selectionDragging, 1);
        Release(english, insideB);
        EXPECT_EQ(Selection(english), QString::fromLatin1(c.released));
        EXPECT_EQ(canvasInput.selectionDragging, 0);
        EXPECT_EQ(english.active, 1);
    }
}

TEST_F(CanvasMouse, RightToLeftDragKeepsItsAnchor) {
    PageItem& english = Item(kEnglish);
    RecordBoxes(english);
    // "home" starts at 21, so the press sets the anchor at 23 and the first drag gives "23..21
    // caret 21". The start stays where the button went down, and the end follows the pointer to
    // the left.
    const qint32 home = qint32(kCanvasEnglishText.indexOf(u"home"));
    Press(english, PointOf(english, home + 2));
    Drag(english, PointOf(english, home));
    EXPECT_EQ(Selection(english), u"%1..%2 caret %2"_s.arg(home + 2).arg(home));
    Drag(english, PointOf(english, 1));
    EXPECT_EQ(Selection(english), u"%1..1 caret 1"_s.arg(home + 2));
    // The selected text is in reading order although the selection runs backwards: the 22
    // characters from 1 up to, but not including, 23.
    EXPECT_EQ(editorChoices.selectedText, kCanvasEnglishText.mid(1, home + 1));
    // Over no character box the selection stays.
    Drag(english, QPoint(5, Widget(english)->height() - 2));
    EXPECT_EQ(Selection(english), u"%1..1 caret 1"_s.arg(home + 2));
    Release(english, PointOf(english, 1));
    EXPECT_EQ(Selection(english), u"%1..1 caret 1"_s.arg(home + 2));
    EXPECT_EQ(openDocument.caretAtTextStart, 0);
    // Moves after the release select nothing more.
    Drag(english, PointOf(english, 4));
    EXPECT_EQ(Selection(english), u"%1..1 caret 1"_s.arg(home + 2));

    // Position 0 is the one place that sets caretAtTextStart here; the earlier drag ended at 1 and
    // left it 0.
    Press(english, PointOf(english, 0));
    EXPECT_EQ(openDocument.caretAtTextStart, 1);
}

TEST_F(CanvasMouse, RightClicksInsideAndOutsideTheSelection) {
    // Known words: the menu offers no spelling items, which would select the word.
    QByteArray known;
    // The words are in small letters although the text begins with "Reads", so the check of the
    // first word has to pass over the capital.
    for (const char* word : {"reads", "well", "at", "home"}) known += '\x01' + QByteArray(word);
    LoadDictionaryThread(known + '\0');
    PageItem& english = Item(kEnglish);
    RecordBoxes(english);
    const qint32 at = qint32(kCanvasEnglishText.indexOf(u"at"));
    Press(english, PointOf(english, 1));
    Drag(english, PointOf(english, 4));
    Release(english, PointOf(english, 4));
    ASSERT_EQ(Selection(english), u"1..4 caret 4"_s);

    RightClick(english, PointOf(english, 2));
    // The click at 2 lies within 1 to 4: the range stays and only the caret moves, so the caret
    // may stand inside a selection and not at its end. The selected text remains characters 1 to
    // 3.
    EXPECT_EQ(Selection(english), u"1..4 caret 2"_s) << "inside: kept";
    EXPECT_EQ(editorChoices.selectedText, u"ead"_s);
    RightClick(english, PointOf(english, at + 1));
    // Position 19 is outside, so the start, the end and the caret all go there and the selected
    // text is emptied.
    EXPECT_EQ(Selection(english), u"%1..%1 caret %1"_s.arg(at + 1)) << "outside: collapsed";
    EXPECT_EQ(editorChoices.selectedText, u""_s);
    EXPECT_EQ(canvasInput.selectionDragging, 0);
    EXPECT_EQ(calls.filter(u"text"_s), (QStringList{u"text %1"_s.arg(kEnglish), u"text %1"_s.arg(kEnglish)}));

    // A Control click is the right click of a one-button mouse.
    Click(english, PointOf(english, 2), Qt::MetaModifier);
    EXPECT_EQ(calls.filter(u"text"_s).size(), 3);
}

TEST_F(CanvasMouse, ACaretLeftPastTheEndIsHeldWithinTheText) {
    PageItem& english = Item(kEnglish);
    RecordBoxes(english);
    // The boxes still describe 26 characters while the text has 6. The press finds the box of
    // position 20, which is past the new end, so both the old caret of 400 and the new position
    // have to be held to 6.
    english.text = u"Reads."_s;  // shortened by another command since the boxes were recorded
    english.selectionStart = english.selectionEnd = english.caret = 400;
    Press(english, PointOf(english, 20));
    EXPECT_EQ(Selection(english), u"6..6 caret 6"_s);
    RightClick(english, PointOf(english, 20));
    EXPECT_EQ(Selection(english), u"6..6 caret 6"_s);
}

TEST_F(CanvasMouse, PressInTheActiveTextCorrectsTheWordItLeaves) {
    // A correction needs all three: the text was already active, it is not read-only, and the
    // current set is the school's own. The other rows each break one of these and must leave the
    // text as it was.
    const struct {
        const char* what;
        qint32 active;
        qint32 readOnly;
        qint32 report;
        int corrections;
    } cases[] = {
        {"active and editable", 1, 0, kCanvasMouseSchoolSet, 1},
        {"not active yet", 0, 0, kCanvasMouseSchoolSet, 0},
        {"read-only", 1, 1, kCanvasMouseSchoolSet, 0},
        {"past report set", 1, 0, kCanvasPastSet, 0},
    };
    PageItem& english = Item(kEnglish);
    openPupil.currentStudentGender = 1;
    const QString before = u"Reads with her today."_s;
    for (const auto& c : cases) {
        english.text = before;
        // The word that is left is the one in front of the old caret: "her" takes up 11 to 13, so
        // the caret stands at 14. The press has to look at that word before it moves the caret.
        english.caret = english.selectionStart = english.selectionEnd = 14;  // after "her"
        RecordBoxes(english);
        english.active = c.active;
        english.readOnly = c.readOnly;
        schoolRecords.currentReportId = c.report;
        Post(english, tk::kSubLeftDown, PointOf(english, 2));
        Post(english, tk::kSubLeftUp, PointOf(english, 2));
        // With the pupil's gender set to 1, "her" becomes "[=his/her]". The change lies to the
        // right of the press, so the new caret is still 2.
        EXPECT_EQ(english.text, c.corrections ? u"Reads with [=his/her] today."_s : before) << c.what;
        EXPECT_EQ(english.caret, 2) << c.what;
    }
}

TEST_F(CanvasMouse, DoubleClickPlacesTheCaretTwice) {
    PageItem& english = Item(kEnglish);
    RecordBoxes(english);
    // Counts drawings by noting the caret at each one, which shows both how often the text was
    // drawn and that the caret had already been placed by then.
    QList<qint32> drawnCarets;
    // Takes the place of the real drawing and so has to set drawn itself, as drawing would. It
    // refers to the local list above and belongs to this test alone; SetUp resets sectionRendering
    // for the next one.
    sectionRendering.draw = [&](PageItem& item) {
        if (&item == &english) drawnCarets << item.caret;
        item.drawn = 1;
    };
    DoubleClick(english, PointOf(english, 3));
    // Each press places the caret and draws, and so does the release that ends
    // its drag: two of each; the double-click event itself adds nothing.
    EXPECT_EQ(drawnCarets, (QList<qint32>{3, 3, 3, 3}));
    EXPECT_EQ(Selection(english), u"3..3 caret 3"_s);
    EXPECT_EQ(canvasInput.selectionDragging, 0);
}

TEST_F(CanvasMouse, ClickIntoATextFollowsItsBankOnce) {
    PageItem& english = Item(kEnglish);
    RecordBoxes(english);
    // Two clicks at different places in the same text give one listing, because the bank and the
    // Sub-Heading have not changed between them.
    Click(english, PointOf(english, 3));
    Click(english, PointOf(english, 5));
    EXPECT_EQ(calls, QStringList{u"bank English"_s});
    EXPECT_EQ(editorChoices.lastSubject, u"English"_s);
    EXPECT_EQ(editorChoices.currentSubjectId, 5);
}

// Who may place the caret and who may work the margin controls.
TEST_F(CanvasMouse, ReadOnlyTextsAndPastReportSets) {
    // The caret is refused only to a read-only text with userCensor 1; the margin controls need an
    // editable text in the school's current set. In the last row the pupil's old text still takes
    // the caret, but its state cannot be changed.
    const struct {
        const char* what;
        qint32 readOnly;
        qint32 censor;
        qint32 report;
        bool caret;
        bool margin;
    } cases[] = {
        {"editable", 0, 0, kCanvasMouseSchoolSet, true, true},
        {"read-only, censor 0", 1, 0, kCanvasMouseSchoolSet, true, false},
        {"read-only, censor 1", 1, 1, kCanvasMouseSchoolSet, false, false},
        {"past report set", 0, 1, kCanvasPastSet, true, false},
    };
    PageItem& english = Item(kEnglish);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        english.readOnly = c.readOnly;
        signedIn.userCensor = c.censor;
        schoolRecords.currentReportId = c.report;
        english.active = 0;
        english.caret = english.selectionStart = english.selectionEnd = 0;
        english.state = 0;
        RecordBoxes(english);
        Click(english, PointOf(english, 4));
        EXPECT_EQ(english.caret, c.caret ? 4 : 0);
        EXPECT_EQ(english.active, c.caret ? 1 : 0);
        // Placing the caret draws the text, and drawing may settle the state, so the value to
        // compare with is read after that click and not assumed to be 0.
        const qint32 shown = english.state;  // as drawing showed it
        // A click on the marker turns 0, 1 and 2 into 3. From 3 it would go on to another state,
        // and the check for 3 below would mean nothing.
        ASSERT_NE(shown, 3);
        Click(english, QPoint(10, 10));  // the state marker
        EXPECT_EQ(english.state, c.margin ? 3 : shown);
        calls.clear();
        Item(kReadingHeading).readOnly = c.readOnly;
        Post(Item(kReadingHeading), tk::kSubRightClick, QPoint(300, 10));
        EXPECT_EQ(calls.filter(u"grade"_s).size(), c.margin ? 1 : 0) << "the Sub-Heading's grades";
        Item(kReadingHeading).readOnly = 0;
    }
}

// ---- margin controls ----

class MarginControls : public CanvasMouse {
protected:
    // The three positions are worked out at each call from the item as it is now, so they follow a
    // button that moves when the text size or the layout changes.
    static QPoint Copy() { return DrawnButton(Item(kEnglish), kPageItemCopyButton); }
    static QPoint SizeUp() { return DrawnButton(Item(kEnglish), kPageItemUpArrow); }
    static QPoint SizeDown() { return DrawnButton(Item(kEnglish), kPageItemDownArrow); }
};

TEST_F(MarginControls, StateMarkerCycles) {
    // From 3 the marker goes to 1 when the text equals its default fill, two empty strings
    // included, and to 2 when it differs. From 0, 1 or 2 it goes to 3 whatever the text is.
    const struct {
        qint32 state;
        const char* text;
        const char* fill;
        qint32 after;
    } cases[] = {
        {3, "", "", 1},
        {3, "Good work.", "Good work.", 1},
        {3, "Good work!", "Good work.", 2},
        {0, "", "", 3},
        {1, "", "", 3},
        {2, "Good", "", 3},
    };
    PageItem& english = Item(kEnglish);
    for (const auto& c : cases) {
        english.state = c.state;
        english.text = QString::fromLatin1(c.text);
        english.defaultFill = QString::fromLatin1(c.fill);
        // Set again for every row, so that the 0 checked after the click comes from this click and
        // not from the one before.
        english.drawn = 1;
        Post(english, tk::kSubClick, QPoint(24, 40));
        EXPECT_EQ(english.state, c.after) << c.state << " " << c.text;
        EXPECT_EQ(english.drawn, 0);
    }
    english.state = 0;
    Post(english, tk::kSubClick, QPoint(51, 40));  // past half the left margin: no longer the marker
    EXPECT_EQ(english.state, 0);
}

// Real clicks anywhere on the box, top to bottom, and on the word-limit bar
// beside it turn the state; the column is half the left margin wide.
TEST_F(MarginControls, TheWholeStatusColumnTakesTheClick) {
    PageItem& english = Item(kEnglish);
    // The text differs from the empty default fill, so clicks go back and forth between 3 and 2.
    // Every click that counts therefore changes the state, and comparing before and after is
    // enough.
    english.text = u"Good work."_s;
    english.minWords = 10;
    english.state = 2;
    const int height = Widget(english)->height();
    const double zoom = english.zoom;
    // x is in page units and y a part of the height, so the spots stay at the same places on the
    // box if the text's height changes.
    struct Spot {
        double x;  // page units
        double y;  // of the canvas's height
        bool turns;
    };
    const Spot spots[] = {
        {2, 0.1, true},  {20, 0.5, true}, {30, 0.9, true},  {36, 0.95, true},
        {45, 0.5, true}, {50, 0.9, true}, {52, 0.5, false}, {80, 0.5, false},
    };
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.x);
        SCOPED_TRACE(spot.y);
        const qint32 before = english.state;
        Click(english, QPoint(int(spot.x * zoom), int(spot.y * height)));
        EXPECT_EQ(english.state != before, spot.turns);
    }
}

TEST_F(MarginControls, AssessmentMarkerGoesRoundInFourClicks) {
    // Switches the marker on; the clicks go to its place in the right margin.
    schoolDetails.assessment = 1;
    PageItem& english = Item(kEnglish);
    QList<qint32> seen;
    for (int i = 0; i < 4; ++i) {
        Click(english, QPoint(kCanvasPageWidth - 50, 40));
        seen << english.assessment;
    }
    EXPECT_EQ(seen, (QList<qint32>{1, 2, 3, 0}));
    EXPECT_EQ(beeps, 0);
}

TEST_F(MarginControls, TextSizeStepsAndLimits) {
    PageItem& english = Item(kEnglish);
    // Ten steps of 10 reach the limit of 100 with one beep each. The eleventh click leaves the
    // size alone but beeps twice, which makes 12.
    for (int i = 0; i < 10; ++i) Click(english, SizeUp());
    EXPECT_EQ(english.scaler, 100);
    EXPECT_EQ(beeps, 10);
    Click(english, SizeUp());
    EXPECT_EQ(english.scaler, 100);
    EXPECT_EQ(beeps, 12) << "the limit's beep and the fitting's";

    // Started at -95, a step of 10 would give -105, so it stops at -100 and beeps twice. With
    // Shift and Ctrl together both arrows go back to 0, whatever the sign of the size.
    const struct {
        const char* what;
        qint32 from;
        bool up;
        Qt::KeyboardModifiers modifiers;
        qint32 to;
        int beeps;
    } cases[] = {
        {"Shift steps 50", 0, true, Qt::ShiftModifier, 50, 1},
        {"Ctrl (Command) steps 1", 0, true, Qt::ControlModifier, 1, 1},
        {"left half takes away", 0, false, Qt::NoModifier, -10, 1},
        {"down to the limit", -95, false, Qt::NoModifier, -100, 2},
        {"Shift+Ctrl resets", 73, true, Qt::ShiftModifier | Qt::ControlModifier, 0, 2},
        {"Shift+Ctrl resets on the left half too", -40, false, Qt::ShiftModifier | Qt::ControlModifier, 0, 2},
    };
    for (const auto& c : cases) {
        english.scaler = c.from;
        beeps = 0;
        Click(english, c.up ? SizeUp() : SizeDown(), c.modifiers);
        EXPECT_EQ(english.scaler, c.to) << c.what;
        EXPECT_EQ(beeps, c.beeps) << c.what;
    }
}

// Just outside the copy button's drawn square nothing happens; its corners
// are inside. One pixel is one page unit here and the button is 18 square.
TEST_F(MarginControls, ButtonColumnEdges) {
    PageItem& english = Item(kEnglish);
    // Taken once, before the loop, so that the offsets are measured from the same middle. Half of
    // 18 is 9, so a click 9 away from it is still on the button and one 11 away is off it.
    const QPoint centre = Copy();
    const struct {
        const char* what;
        QPoint offset;
        bool copies;
    } spots[] = {
        {"left of it", {-11, 0}, false},
        {"above it", {0, -11}, false},
        {"right of it, inside the page", {11, 0}, false},
        {"its top-left corner", {-9, -9}, true},
        {"its bottom-right corner", {9, 9}, true},
    };
    for (const auto& spot : spots) {
        SCOPED_TRACE(spot.what);
        // A known text on the clipboard makes a copy visible: it is still there when nothing was
        // copied. The size is compared as well, because the arrows are in the same margin and a
        // near miss could reach one.
        tk::SetClipboardText(u"before"_s);
        beeps = 0;
        const qint32 scaler = english.scaler;
        Click(english, centre + spot.offset);
        EXPECT_EQ(tk::ClipboardText() != u"before"_s, spot.copies);
        EXPECT_EQ(beeps, spot.copies ? 1 : 0);
        EXPECT_EQ(english.scaler, scaler);
    }
    beeps = 0;
    Click(english, Copy());
    EXPECT_EQ(tk::ClipboardText(), u"Reads well at home."_s) << "the text as the pupil's report shows it";
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(english.text, kCanvasEnglishText);
}

TEST_F(MarginControls, AiButton) {
    programIdentity.mainEditionFlag = 1;
    signedIn.credentials.user = u"jpatel"_s;
    vocabularyState.aiActions[0] = ActionEntry{1, u"Shorter"_s};  // also the first ability word
    PageItem& english = Item(kEnglish);
    // Found once while the button is drawn, and used again at the end for the edition that draws
    // none, where DrawnButton would fail the test.
    const QPoint ai = DrawnButton(english, kPageItemAiButton);
    // The key is looked at first, and without one the administrator gets the settings window while
    // a teacher gets a message. With a key the text decides: rewriting actions for a written text,
    // ability words for an empty one.
    const struct {
        const char* what;
        const char* key;
        int administrator;
        const char* text;
        QStringList calls;
        int messages;
    } cases[] = {
        {"no key, a teacher", "", 0, "Good.", {}, 1},
        {"no key, the administrator", "", 1, "Good.", {u"window 16 over 7"_s}, 0},
        {"a key, a text", "sk-test", 0, "Good.", {u"ai 1"_s}, 0},
        {"a key, no text", "sk-test", 0, "", {u"ai 0"_s}, 0},
    };
    for (const auto& c : cases) {
        // Made anew for every row, so that the number of messages belongs to this row's click.
        test::RecordingSinks sinks;
        calls.clear();
        schoolDetails.openaikey = QString::fromLatin1(c.key);
        signedIn.isAdministrator = c.administrator;
        english.text = QString::fromLatin1(c.text);
        Post(english, tk::kSubClick, ai);
        // The AI Settings window opened over the main window.
        if (tk::WindowExists(kAiSettingsWindow)) {
            // The window's data is the number of the window it was opened over, here 7. It is
            // closed afterwards, or the next row would find it and note it again.
            calls << u"window 16 over "_s + QString::number(tk::WindowData(kAiSettingsWindow));
            tk::CloseWindow(kAiSettingsWindow);
        }
        EXPECT_EQ(calls, c.calls) << c.what;
        // An ASSERT and not an EXPECT, since the lines below read the first message and would go
        // past the end of an empty list.
        ASSERT_EQ(sinks.messages.size(), c.messages) << c.what;
        if (c.messages == 1) {
            EXPECT_EQ(sinks.Headlines(), QStringList{u"Sorry!"_s});
            EXPECT_EQ(sinks.messages[0].notice.headerIcon, 218);
        }
    }
    // The other edition has no AI button.
    programIdentity.mainEditionFlag = 0;
    calls.clear();
    Post(english, tk::kSubClick, ai);
    EXPECT_TRUE(calls.isEmpty());
}

// Fitted to the window the page is about 0.4 pixels a unit: each button is
// clicked by real mouse events in the middle of where it is drawn on the
// canvas, and a click just beside it does nothing.
TEST_F(MarginControls, AtTheFittedZoomEachDrawnButtonTakesItsClick) {
    programIdentity.mainEditionFlag = 1;
    signedIn.credentials.user = u"jpatel"_s;
    schoolDetails.openaikey = u"sk-test"_s;
    vocabularyState.aiActions[0] = ActionEntry{1, u"Shorter"_s};
    userSettings.RenderScale = 0;
    // Applies the new scale: the zoom changes only when the page is arranged, and the two checks
    // below make sure that this test really runs at a small one.
    ArrangeEditorArea(1);
    PageItem& english = Item(kEnglish);
    ASSERT_LT(english.zoom, 0.5);
    ASSERT_GT(english.zoom, 0.3);

    // The order matters for the last two: "larger" takes the size from 0 to 10, and "smaller"
    // brings the 10 it finds back to 0.
    const struct {
        const char* what;
        int image;
        quint32 colour;  // 0xBBGGRR
        QString effect;
    } buttons[] = {
        {"AI", kPageItemAiButton, 0x0000C0, u"ai 1"_s},
        {"copy", kPageItemCopyButton, 0x00C000, u"copied"_s},
        {"larger", kPageItemUpArrow, 0xC00000, u"scaler 10"_s},
        {"smaller", kPageItemDownArrow, 0xC0C000, u"scaler 0"_s},
    };
    // Each button a square of its own colour, at the images' own sizes.
    struct Images {
        // Runs on every way out of the test, including a failed ASSERT, so the coloured squares do
        // not stay behind as the button images of later tests.
        ~Images() {
            for (int image : {kPageItemAiButton, kPageItemCopyButton, kPageItemUpArrow, kPageItemDownArrow})
                tk::FreeImage(image);
        }
    } images;
    for (const auto& button : buttons) {
        const int side = button.image == kPageItemUpArrow || button.image == kPageItemDownArrow ? 12 : 25;
        ASSERT_TRUE(tk::CreateImage(button.image, side, side, 24, button.colour));
    }
    // Reads what the clicks did since the last call and clears it at once, by emptying calls and
    // putting the known text back on the clipboard. One click's effect is thus never counted for
    // the next.
    const auto effect = [&] {
        QStringList seen = calls;
        calls.clear();
        if (tk::ClipboardText() != u"before"_s) seen << u"copied"_s;
        tk::SetClipboardText(u"before"_s);
        return seen;
    };
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.what);
        DrawPageItem(english);
        const QImage canvas = test::GrabControl(WidgetOf(english).gadget, u"margin_buttons_fitted.png"_s);
        const QPoint at = DrawnButton(english, button.image);
        ASSERT_TRUE(canvas.rect().contains(at));
        const QRgb shown = canvas.pixel(at);
        // QImage gives the channels separately; they are put together with red lowest and blue
        // highest to match the order of the colours in the table.
        EXPECT_EQ(quint32(qRed(shown) | qGreen(shown) << 8 | qBlue(shown) << 16), button.colour);
        int across = 0;  // pixels of its colour on the row through its middle
        for (int x = 0; x < canvas.width(); ++x) across += canvas.pixel(x, at.y()) == shown ? 1 : 0;
        EXPECT_GE(across, 16) << "too small to hit";
        tk::SetClipboardText(u"before"_s);
        calls.clear();
        const qint32 scaler = english.scaler;
        // Clicks 11 pixels to either side of the middle come first and must do nothing, so what is
        // seen after the click on the middle comes from that click alone.
        for (const QPoint beside : {QPoint(-11, 0), QPoint(11, 0)}) Click(english, at + beside);
        EXPECT_EQ(effect(), QStringList());
        EXPECT_EQ(english.scaler, scaler);
        Click(english, at);
        QStringList seen = effect();
        if (english.scaler != scaler) seen << u"scaler "_s + QString::number(english.scaler);
        EXPECT_EQ(seen, QStringList{button.effect});
    }
}

// ---- the status record ----

TEST_F(MarginControls, StatusRecordAppendedThenUpdated) {
    // A record of the same subject and the same set but of another pupil. A search that left out
    // the pupil would change this one and would not append a second.
    StatusRecord other;
    other.student_id = kCanvasMousePupil + 1;
    other.subject_id = 5;
    other.report_id = kCanvasMouseSchoolSet;
    other.state = 2;
    reportContent.reportStatusList = {other};
    PageItem& english = Item(kEnglish);
    english.words = 5;
    english.assesstext = u"AT"_s;
    schoolRecords.studentRows[0] = StudentRecord();
    schoolRecords.studentRows[0].id = kCanvasMousePupil;
    schoolRecords.studentRowCount = 1;
    test::OpenGridWindows();
    // Opening the grid windows builds them, and those builds are forgotten here so that only the
    // ones caused by the clicks are compared.
    test::ForgetGridBuilds();

    // The first click finds no record of this pupil, subject and set. One is appended with the
    // state already turned to 3 and with the item's words and assessment text.
    Click(english, QPoint(10, 40));
    ASSERT_EQ(reportContent.reportStatusList.size(), 2);
    const StatusRecord& added = reportContent.reportStatusList[1];
    EXPECT_EQ(added.id, english.paragraphId);
    EXPECT_EQ(added.student_id, kCanvasMousePupil);
    EXPECT_EQ(added.subject_id, 5);
    EXPECT_EQ(added.report_id, kCanvasMouseSchoolSet);
    EXPECT_EQ(added.state, 3);
    EXPECT_EQ(added.words, 5);
    EXPECT_EQ(added.assesstext, u"AT"_s);
    EXPECT_TRUE(test::GridBuilds().isEmpty()) << "a new record waits for the next rebuild";

    Click(english, QPoint(kCanvasPageWidth - 60, 40));  // the right margin off every control
    // The record is found now and updated in place, so the list stays at two. An update rebuilds
    // the open pupil's status and assessment rows even though this click changed no state.
    EXPECT_EQ(reportContent.reportStatusList.size(), 2);
    const QStringList openPupilsRows = {u"status %1"_s.arg(kCanvasMousePupil), u"assessment %1"_s.arg(kCanvasMousePupil)};
    EXPECT_EQ(test::GridBuilds(), openPupilsRows);
    test::ForgetGridBuilds();
    Click(english, QPoint(10, 40));
    // The second click on the marker goes from 3 to 2 because the text differs from its empty
    // default fill. The value has to reach the existing record as well as the item.
    EXPECT_EQ(reportContent.reportStatusList[1].state, 2);
    EXPECT_EQ(reportContent.reportStatusList[0].state, 2) << "another pupil's record";
    EXPECT_EQ(test::GridBuilds(), openPupilsRows);
}

// ---- grid ----

TEST_F(CanvasMouse, GridClicks) {
    PageItem& grid = Item(kGrid);
    // The click lands on the grid's canvas but on none of its columns: column 0 means none was
    // hit, and the cells stay as they are.
    Click(grid, QPoint(900, 40));
    EXPECT_EQ(gridHit.gridHitColumn, 0) << "a click beside every column";
    EXPECT_EQ(grid.text, u"cells"_s);

    Click(grid, QPoint(10, 40));
    EXPECT_EQ(grid.state, 3);
    EXPECT_EQ(editorChoices.currentSubjectId, 20);

    tk::SetClipboardImage(QImage());
    Click(grid, DrawnButton(grid, kPageItemCopyButton));
    const QImage copied = QGuiApplication::clipboard()->image();
    // The copied picture is half the page's size: 2100 less 200, 6 and 40 is 1854, which gives 927
    // across, and the height of 200 gives 100.
    EXPECT_EQ(copied.size(), QSize((kCanvasPageWidth - 200 - 6 - 40) / 2, grid.height / 2));
    EXPECT_EQ(beeps, 1);

    RightClick(grid, QPoint(900, 40));
    // calls has not been cleared since SetUp, so this also shows that the left clicks above opened
    // no menu and listed no bank.
    EXPECT_EQ(calls, QStringList{u"grid %1"_s.arg(kGrid)});

    schoolRecords.currentReportId = kCanvasPastSet;
    calls.clear();
    // Set back to 0 because the click above left it at 3; a state that is still 0 after the clicks
    // then shows that a past set's grid cannot be changed.
    grid.state = 0;
    Click(grid, QPoint(10, 40));
    RightClick(grid, QPoint(900, 40));
    EXPECT_EQ(grid.state, 0);
    EXPECT_TRUE(calls.isEmpty());
}

// The cells of a grid in a subject box are drawn inside the box, so a click
// must find them there: near a column edge the page margins alone would give
// the neighbouring cell.
TEST_F(CanvasMouse, BoxedGridCellsAreFoundWhereTheyAreDrawn) {
    PageItem& grid = Item(kGrid);
    grid.border = 1;
    grid.gridDefinition = u"0,4,1,0,5"_s;
    grid.text = u"#,100#a\tb\tc\td"_s;
    // The box takes this much from both sides, so the first column edge lies inset - 2 * inset /
    // 4, or half the inset, further right than the page margins alone would put it. Clicks 6
    // pixels either side of the edge tell the two places apart when half the inset is more than
    // that.
    const double inset = schoolDetails.boxw + schoolDetails.boxm;
    const double left = schoolDetails.left + inset;
    const double edge = left + (kCanvasPageWidth - schoolDetails.right - inset - left) / 4;  // columns 1 | 2
    const struct {
        int x;
        int column;
    } cases[] = {{int(edge) - 6, 1}, {int(edge) + 6, 2}, {int(left) + 4, 1}};
    for (const auto& c : cases) {
        // Forgets the previous hit, so that a click which finds no cell cannot pass with the
        // numbers of the row before.
        gridHit.reset();
        Click(grid, QPoint(c.x, 40));
        EXPECT_EQ(gridHit.gridHitColumn, c.column) << "x " << c.x;
        EXPECT_EQ(gridHit.gridHitRow, 1) << "x " << c.x;
    }
}

// ---- a look at the page ----

TEST_F(CanvasMouse, SelectionShowsOnTheCanvas) {
    PageItem& english = Item(kEnglish);
    RecordBoxes(english);
    // Draws the text without a selection first, so that the two pictures differ only by what the
    // drag does.
    DrawPageItem(english);
    const QImage before = test::GrabControl(WidgetOf(english).gadget);
    const QPoint from = PointOf(english, 0);
    const QPoint to = PointOf(english, 5);
    Press(english, from);
    Drag(english, to);
    const QImage after = test::GrabControl(WidgetOf(english).gadget, u"canvas_mouse_selection.png"_s);
    ASSERT_EQ(before.size(), after.size());
    // The selected word is tinted along its row; the words after it are as they were.
    const auto changed = [&](int fromX, int toX) {
        int pixels = 0;
        for (int x = std::max(fromX, 0); x < std::min(toX, after.width()); ++x)
            pixels += before.pixel(x, from.y()) != after.pixel(x, from.y()) ? 1 : 0;
        return pixels;
    };
    const int changedInside = changed(from.x(), to.x());
    // Positions 12 to 20 lie well behind the selected "Reads", so a change there would mean that
    // the tint runs past the selection or that the text has moved.
    const int changedAfter = changed(PointOf(english, 12).x(), PointOf(english, 20).x());
    EXPECT_GT(changedInside, 20);
    EXPECT_EQ(changedAfter, 0);
}

}  // namespace
}  // namespace qm
