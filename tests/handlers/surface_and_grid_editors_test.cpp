// The custom surface editor (window 32) and the grid layout editor (window
// 33) offscreen over the two layout windows: opened as the layout windows
// open them, driven by real mouse input, clicks and chooser picks through
// the dispatcher, laid out at two sizes, grabbed, and the records their Ok
// writes back.

#include "handlers/custom_surface_editor_controls.h"
#include "handlers/grid_layout_editor_controls.h"

#include <gtest/gtest.h>

#include "support/recording_sinks.h"
#include "support/test_paths.h"
#include "support/widget_clicks.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTimer>

#include <functional>

#include "core/resource_pack.h"
#include "handlers/event_dispatch.h"
#include "layout/custom_surface_editor.h"
#include "layout/grid_layout_editor.h"
#include "layout/layout_lists.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "layout/text_field_dialog.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/session_state.h"
#include "model/vocabulary_tables.h"
#include "render/section_rendering_state.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/font.h"
#include "toolkit/image.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/colour_buttons.h"
#include "ui/combo_fillers.h"
#include "ui/font_specs.h"
#include "ui/list_controls.h"
#include "ui/window_headers_state.h"
#include "render/custom_surface.h"
#include "toolkit/draw.h"
#include "ui/window_headers.h"
#include "ui/window_numbers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Opens a layout window, then one of its two editors over it, works the editor's widgets and
// compares control states, record strings and pictures with expected values. The layout window has
// to come first, because an editor's Ok writes into the record list of the layout that owns it.
// Input is queued as toolkit events, and Serve hands these to the dispatcher, so results are read
// after a Serve. Records, selection, window headers and the last-used editor values sit in state
// outside the fixture, which is why the fixture resets part of it and some cases build on what the
// previous opening left behind.
constexpr int kFirstSymbol = 82;  // smile1 .. cross4

SubjectRecord Subject(qint32 id, const QString& name) {
    SubjectRecord s;
    s.id = id;
    s.name = name;
    return s;
}

struct Editors : ::testing::Test {
    // Questions are answered Yes once the queued answers run out. The surface template test queues
    // a single No, so its second pick gets the Yes.
    test::RecordingSinks sinks{kAnswerYes};

    void SetUp() override {
        programIdentity.programTitle = u"Quillmark"_s;
        // A failed assertion in SetUp makes the test framework skip the test body, so no test runs
        // without its main window.
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 300, 200, programIdentity.programTitle, tk::kWindowCloseBox));
        tk::ShowWindow(kMainWindow);
        FillVocabularyTables();
        // Id 20 is the subject named in kGridRecord, so the grid's subject chooser must have an
        // entry carrying it when that record is opened.
        schoolRecords.subjectList = {Subject(12, u"English"_s), Subject(20, u"Science"_s)};
        // The preview tests reckon with this portrait page: 2100 units wide, hence 1050 pixels at
        // half scale.
        startupState.layoutPageWidth = kPortraitPageWidth;
        startupState.layoutPageHeight = kPortraitPageHeight;
    }
    void TearDown() override {
        // Editors close before the layout windows that own them, and the main window goes last.
        // The list names both layout windows although many tests open just one, so CloseWindow
        // also runs for windows that are not open.
        for (int w : {kCustomSurfaceEditorWindow, kGridLayoutEditorWindow, kLayoutEditorWindow, kAdvancedLayoutWindow,
                      kMainWindow}) {
            tk::CloseWindow(w);
            // The header table outlives the windows. Without the reset, a title left by one test
            // could satisfy the title check of the next.
            windowHeaderTable.windowHeaders[size_t(w)] = WindowHeader();
        }
        // The colour test switches this script on; resetting it keeps scripted answers and
        // recorded calls from reaching later tests.
        tk::requesterScript.reset();
        tk::ClearEvents();
    }

    // Lets Qt deliver its pending events first, so that the toolkit queue is filled, then polls
    // until the queue is empty. Toolkit events that a handler queues on the way are therefore
    // served in the same call. Control and menu events go to the dispatcher; other kinds are taken
    // off the queue and dropped.
    static void Serve() {
        QCoreApplication::processEvents();
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent()) {
            if (e.kind == tk::kEventControl) HandleControlEvent(e);
            else if (e.kind == tk::kEventMenu) HandleMenuEvent(e);
        }
    }
    // Returns after the handlers have run, so a test can check the outcome on the next line. Tests
    // that use tk::SetText or tk::SetState instead call the refresh or preview function
    // themselves.
    static void Click(int control) {
        test::ClickControl(control);
        Serve();
    }
    static void Choose(int combo, int entry) {
        test::PickEntry(combo, entry);
        Serve();
    }
    static int EntryOf(int combo, const QString& text) { return test::EntryOf(combo, text); }
    static void OpenAdvanced(const QString& records) {
        OpenAdvancedLayoutWindow(qm::Credentials{u"jpatel"_s, u"pw"_s}, -1, false, kMainWindow, records, u"Layout"_s, 0, false);
        Serve();
    }
    // This opener takes no record list, unlike the advanced one, so the list is put into
    // layoutEdit once the window is open and SummariseLayout is then run.
    static void OpenNormal(const QString& records) {
        OpenLayoutEditorWindow(qm::Credentials{u"jpatel"_s, u"pw"_s}, -1, false, kMainWindow, false);
        layoutEdit.editedSectionList = records;
        SummariseLayout(QString());
        Serve();
    }
    // As the layout windows open an editor: for adding at row 1, or for row `row`.
    static void Open(int window, int owner, qint32 row) {
        // A negative row means adding. The new record then goes in at row 1, counting from 0, so
        // adding to "1:2" gives "1:new:2". The opener still receives the negative row itself,
        // which is how it tells adding from editing.
        layoutEdit.sectionEditIsNew = row < 0 ? 1 : 0;
        layoutEdit.sectionEditRow = row < 0 ? 1 : row;
        if (window == kCustomSurfaceEditorWindow) OpenCustomSurfaceEditorWindow(row, owner);
        else OpenGridLayoutEditorWindow(row, owner);
        Serve();
    }
    static QWidget* Widget(int control) { return tk::detail::ControlWidget(control); }
    // Follows Qt's rules for mouse events: a move carries no button of its own, just those held,
    // and a release no longer counts its button as held. That is why a press or a drag passes
    // LeftButton as `held` while a release leaves it out. sendEvent delivers at once, so Serve
    // finds whatever the widget queued. The control must exist, as its widget is used unchecked.
    static void Mouse(int control, QEvent::Type type, QPoint at, Qt::MouseButtons held = Qt::NoButton) {
        QWidget* w = Widget(control);
        const Qt::MouseButton button =
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
        Serve();
    }
    // Fonts and symbols as start-up loads them, for pictures a person reads.
    static void LoadFontsAndSymbols() {
        // Slot 87 is the one the text placing test later reloads with a larger font to make its
        // sample too wide for the page.
        const struct {
            int slot;
            const char* spec;
        } fonts[] = {{83, "Arial,9,b"}, {84, "Arial,9"}, {87, "Arial,14"}, {88, "Arial,26,b"},
                     {89, "Arial,14"},  {90, "Arial,10"}};
        for (const auto& f : fonts) LoadFontSpec(f.slot, QLatin1String(f.spec), 0, 1);
        const char* const symbols[] = {"smile1", "smile2", "smile3", "smile4", "smile5", "tick1", "tick2",
                                       "tick3",  "tick4",  "cross1", "cross2", "cross3", "cross4"};
        // Numbers are given out in array order, smile1 getting 82 and cross4 getting 94.
        // Reordering the names would change which picture each number shows.
        int number = kFirstSymbol;
        for (const char* name : symbols) {
            const QString entry = u"icons/"_s + QLatin1String(name) + u".png"_s;
            tk::DecodeImage(LoadPackEntry(ProgramPack(), entry), number++);
        }
    }
    static void FreeFontsAndSymbols() {
        // The 13 must match the number of names loaded in LoadFontsAndSymbols, or images stay
        // behind.
        for (int n = 0; n < 13; ++n) tk::FreeImage(kFirstSymbol + n);
        tk::FreeAllFonts();
    }
    // Pending repaints are run first so the picture shows the current state. The returned image is
    // measured in device pixels, so callers divide its size by the device pixel ratio before
    // comparing it with a window size.
    static QImage Grab(int window, const QString& name) {
        QApplication::processEvents();
        const QImage shot = tk::detail::WindowWidget(window)->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(qm_test::BinaryPath(u"/"_s + name)));
        return shot;
    }
    static QRect Geometry(int control) {
        return {tk::ControlX(control), tk::ControlY(control), tk::ControlWidth(control), tk::ControlHeight(control)};
    }
};

// ---- window 32 ----

TEST_F(Editors, SurfaceOkWritesTheOwnersRecord) {
    const QString script = u"frame c,850,1700,1500"_s;
    const QString encoded = u"ZnJhbWUgYyw4NTAsMTcwMCwxNTAw"_s;
    // The owner decides the form of the record. A normal layout holds the front page as F, script,
    // height, break; an advanced layout holds 11, border, height, script. In the last case only
    // the height and script change, 300 becoming 1200, while the border stays 1.
    const struct {
        const char* what;
        int owner;
        QString records;
        qint32 row;
        std::function<void()> change;
        QString expected;
        int paletteRow;  // window 30's chooser of types to add afterwards
    } cases[] = {
        {"added to an advanced layout, Round", kAdvancedLayoutWindow, u"1:2"_s, -1,
         [] { tk::SetState(kSurfaceBorderCombo, 2); }, u"1:11,2,1200,"_s + encoded + u":2"_s, 10},
        {"a normal layout's front page without a break", kLayoutEditorWindow, u"F,,2500,1:B"_s, 0,
         [] { tk::SetState(kSurfaceBreakCombo, 0); }, u"F,"_s + encoded + u",1200,0:B"_s, -1},
        {"an advanced record edited", kAdvancedLayoutWindow, u"1:11,1,300,:2"_s, 1, [] {},
         u"1:11,1,1200,"_s + encoded + u":2"_s, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.owner == kAdvancedLayoutWindow) {
            OpenAdvanced(c.records);
            // Starts the palette on row 3, so the move to row 10 after adding can be told from the
            // edit case, which must leave it on 3.
            tk::SetState(kSectionPalette, 3);
        } else {
            OpenNormal(c.records);
        }
        Open(kCustomSurfaceEditorWindow, c.owner, c.row);
        ASSERT_TRUE(tk::WindowVisible(kCustomSurfaceEditorWindow));
        // The border chooser belongs to advanced layouts and the break chooser to normal ones, so
        // exactly one of the two is hidden.
        EXPECT_EQ(Widget(kSurfaceBorderCombo)->isHidden(), c.owner != kAdvancedLayoutWindow);
        EXPECT_EQ(Widget(kSurfaceBreakCombo)->isHidden(), c.owner == kAdvancedLayoutWindow);
        tk::SetText(kSurfaceScript, script);
        tk::SetState(kSurfaceHeightSpin, 1200);
        // Runs after the editor has opened, since opening fills the choosers from the record and
        // would overwrite the value.
        c.change();
        Click(kSurfaceOkButton);
        EXPECT_FALSE(tk::WindowVisible(kCustomSurfaceEditorWindow));
        EXPECT_EQ(layoutEdit.editedSectionList, c.expected);
        if (c.paletteRow >= 0) {
            EXPECT_EQ(tk::GetState(kSectionPalette), c.paletteRow);
        }
        // Closes both kinds of layout window, whichever this case opened, so the next case starts
        // with a fresh owner.
        tk::CloseWindow(kLayoutEditorWindow);
        tk::CloseWindow(kAdvancedLayoutWindow);
    }
}

// Editing takes script, height and break from the record, here 1800 and 0. Adding goes back to
// 2500 and 1 for the last two, whatever was edited before, and Cancel leaves the record list as it
// was.
TEST_F(Editors, SurfaceOpensWithTheRecordOrTheAddingValues) {
    OpenNormal(u"F,dGV4dCBjLDMwMCxjOltzY2hvb2xd,1800,0:B"_s);
    Open(kCustomSurfaceEditorWindow, kLayoutEditorWindow, 0);
    EXPECT_EQ(windowHeaderTable.windowHeaders[kCustomSurfaceEditorWindow].title, u"Edit Custom Surface"_s);
    EXPECT_EQ(tk::GetText(kSurfaceScript), u"text c,300,c:[school]"_s);
    EXPECT_EQ(tk::GetState(kSurfaceHeightSpin), 1800);
    EXPECT_EQ(tk::GetState(kSurfaceBreakCombo), 0);
    Click(kSurfaceCancelButton);
    EXPECT_EQ(layoutEdit.editedSectionList, u"F,dGV4dCBjLDMwMCxjOltzY2hvb2xd,1800,0:B"_s);

    // Adding keeps the script and toggles of the last use.
    tk::SetState(SurfaceElementToggle(SurfaceElement::Box), 1);
    Open(kCustomSurfaceEditorWindow, kLayoutEditorWindow, -1);
    EXPECT_EQ(windowHeaderTable.windowHeaders[kCustomSurfaceEditorWindow].title, u"Add Custom Surface"_s);
    EXPECT_EQ(tk::GetText(kSurfaceScript), u"text c,300,c:[school]"_s);
    EXPECT_EQ(tk::GetState(kSurfaceHeightSpin), 2500);
    EXPECT_EQ(tk::GetState(kSurfaceBreakCombo), 1);
    // The state is masked to its lowest bit, which is the one that tells whether the toggle is
    // pressed.
    EXPECT_EQ(tk::GetState(SurfaceElementToggle(SurfaceElement::Box)) & 1, 1);
}

// Real presses, moves and releases on the preview at half scale.
TEST_F(Editors, SurfacePreviewFollowsTheMouse) {
    OpenAdvanced(u"1:2"_s);
    Open(kCustomSurfaceEditorWindow, kAdvancedLayoutWindow, -1);
    // Shapes are given as centre x, centre y, width, height. At half scale a pixel stands for two
    // page units, so the click at (250, 350) is the frame's centre (500, 700) and the one at (750,
    // 200) is the box's centre (1500, 400).
    tk::SetText(kSurfaceScript, u"frame 500,700,500,700\nbox 1500,400,400,300"_s);
    tk::SetState(kSurfaceHeightSpin, 1200);
    tk::SetState(kSurfaceScaleSlider, 2);
    // The controls were set from code, so the preview has to be refreshed here to give the canvas
    // its half-scale size before clicks are aimed at it.
    RefreshCustomSurfacePreview();
    ASSERT_EQ(tk::ControlWidth(kSurfacePreview), 1050);
    ASSERT_EQ(tk::ControlHeight(kSurfacePreview), 600);
    QWidget* preview = Widget(kSurfacePreview);

    test::ClickAt(preview, QPoint(250, 350));
    Serve();
    EXPECT_EQ(surfaceEditor.surfaceSelectedLine, 1) << "the frame";
    test::ClickAt(preview, QPoint(750, 200));
    Serve();
    EXPECT_EQ(surfaceEditor.surfaceSelectedLine, 2) << "the box";
    EXPECT_EQ(tk::GetText(kSurfaceScript), u"Frame 500,700,500,700\nBox 1500,400,400,300"_s)
        << "each click wrote its line back capitalised";

    // The box spans 1300 to 1700 across, and pixel 845 is page x 1690, close enough to the edge at
    // 1700 to count as on it. No button is held, so just the cursor changes.
    Mouse(kSurfacePreview, QEvent::MouseMove, QPoint(845, 200));
    EXPECT_EQ(preview->cursor().shape(), Qt::PointingHandCursor) << "over the box's right edge";
    Mouse(kSurfacePreview, QEvent::MouseMove, QPoint(750, 200));
    EXPECT_EQ(preview->cursor().shape(), Qt::ArrowCursor);

    const int logo = SurfaceElementToggle(SurfaceElement::Logo);
    Click(logo);
    EXPECT_EQ(tk::GetState(logo) & 1, 1);
    // The press places the logo at twice the pixel position, (200, 200), as the first line of the
    // script, and the toggle comes up so that the next press does not place another.
    Mouse(kSurfacePreview, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
    EXPECT_EQ(tk::GetState(logo) & 1, 0) << "the toggle is released";
    EXPECT_TRUE(tk::GetText(kSurfaceScript).startsWith(u"logo 200,200\n"_s));
    // Dragging by 20 and 10 pixels moves the logo by 40 and 20 page units, to (240, 220), and
    // writes its line back capitalised.
    Mouse(kSurfacePreview, QEvent::MouseMove, QPoint(120, 110), Qt::LeftButton);
    EXPECT_TRUE(tk::GetText(kSurfaceScript).startsWith(u"Logo 240,220\n"_s));
    Mouse(kSurfacePreview, QEvent::MouseButtonRelease, QPoint(120, 110));
    // With the button up, this move must change nothing, which shows that the release ended the
    // drag.
    Mouse(kSurfacePreview, QEvent::MouseMove, QPoint(300, 300));
    EXPECT_EQ(tk::GetText(kSurfaceScript), u"Logo 240,220\nFrame 500,700,500,700\nBox 1500,400,400,300"_s);
}

// A text placed near the page's right edge over a frame lies wholly on the
// page, centred on the click's height, and a click where it was placed
// chooses it, not the frame under it.
TEST_F(Editors, SurfaceTextPlacedNearAnEdgeStaysOnThePageAndIsChosen) {
    LoadFontsAndSymbols();
    OpenAdvanced(u"1:2"_s);
    Open(kCustomSurfaceEditorWindow, kAdvancedLayoutWindow, -1);
    // The frame reaches from 50 to 2050 across and from 100 to 1100 down, so the click at (1960,
    // 600) falls inside it and could choose the frame instead of the text.
    tk::SetText(kSurfaceScript, u"frame 1050,600,2000,1000"_s);
    tk::SetState(kSurfaceHeightSpin, 1200);
    tk::SetState(kSurfaceScaleSlider, 2);
    RefreshCustomSurfacePreview();
    QWidget* preview = Widget(kSurfacePreview);
    const int text = SurfaceElementToggle(SurfaceElement::Text);
    Click(text);
    const QPoint at(980, 300);  // page point (1960, 600), 140 from the right edge
    Mouse(kSurfacePreview, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(kSurfacePreview, QEvent::MouseButtonRelease, at);
    const QString script = tk::GetText(kSurfaceScript);
    ASSERT_TRUE(script.startsWith(u"text "_s, Qt::CaseInsensitive)) << script.toStdString();

    // A text's size depends on its font, so the line is measured while the canvas is open for
    // drawing. Drawing is stopped before the result is asserted; otherwise a failure would leave
    // the test with the canvas still open. The box comes back in page units.
    ASSERT_TRUE(tk::StartDrawingCanvas(kSurfacePreview));
    double x = 0, y = 0, w = 0, h = 0;
    const bool measured = CustomSurfaceLineBox(1, script, 1, x, y, w, h);
    tk::StopDrawing();
    ASSERT_TRUE(measured);
    EXPECT_GE(x, 0) << script.toStdString();
    EXPECT_LE(x + w, 2100) << script.toStdString();
    EXPECT_LT(y, 600);
    EXPECT_GT(y + h, 600);
    Grab(kCustomSurfaceEditorWindow, u"custom_surface_text_at_edge.png"_s);

    surfaceEditor.surfaceSelectedLine = 0;
    test::ClickAt(preview, at);
    Serve();
    EXPECT_EQ(surfaceEditor.surfaceSelectedLine, 1) << "the frame was chosen";

    // In a font in which the sample is wider than the page it is broken
    // into lines that fit.
    LoadFontSpec(87, u"Arial,26"_s, 0, 1);
    tk::SetText(kSurfaceScript, u"frame 1050,600,2000,1000"_s);
    Click(text);
    Mouse(kSurfacePreview, QEvent::MouseButtonPress, QPoint(525, 300), Qt::LeftButton);
    Mouse(kSurfacePreview, QEvent::MouseButtonRelease, QPoint(525, 300));
    const QString wide = tk::GetText(kSurfaceScript);
    // A bar marks a line break inside a text, which keeps the whole text on a single line of the
    // script. The first script line is the text just placed.
    EXPECT_TRUE(wide.section(u'\n', 0, 0).contains(u'|')) << wide.toStdString();
    ASSERT_TRUE(tk::StartDrawingCanvas(kSurfacePreview));
    const bool wrapped = CustomSurfaceLineBox(1, wide, 1, x, y, w, h);
    tk::StopDrawing();
    ASSERT_TRUE(wrapped);
    EXPECT_GE(x, 0) << wide.toStdString();
    EXPECT_LE(x + w, 2100) << wide.toStdString();
    Grab(kCustomSurfaceEditorWindow, u"custom_surface_text_wrapped.png"_s);
    FreeFontsAndSymbols();
}

TEST_F(Editors, SurfaceDoubleClickOnATextEditsItInTheTextDialog) {
    LoadFontsAndSymbols();
    OpenAdvanced(u"1:2"_s);
    Open(kCustomSurfaceEditorWindow, kAdvancedLayoutWindow, -1);
    tk::SetText(kSurfaceScript, u"text 1050,400,c:Old text\nframe 500,1000,300,300"_s);
    tk::SetState(kSurfaceHeightSpin, 1200);
    tk::SetState(kSurfaceScaleSlider, 2);
    RefreshCustomSurfacePreview();
    QWidget* preview = Widget(kSurfacePreview);
    QString shown, title;
    qint32 icon = 0;
    // Answers the dialog once its own loop shows it.
    QTimer answer;
    // The double click below does not return until the dialog has closed, so the dialog has to be
    // answered from a timer that fires inside its loop.
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, qApp, [&] {
        // Ticks before the dialog is on screen are ignored. Once it shows, the timer is stopped
        // before anything else, so the dialog is answered just once.
        if (!tk::WindowExists(kEditTextFieldWindow) || !tk::WindowVisible(kEditTextFieldWindow)) return;
        answer.stop();
        shown = tk::GetText(kEditTextFieldEditor);
        title = windowHeaderTable.windowHeaders[kEditTextFieldWindow].title;
        icon = windowHeaderTable.windowHeaders[kEditTextFieldWindow].icon;
        tk::SetText(kEditTextFieldEditor, u"New\ntext"_s);
        // Uses the plain click helper so that the press is left for the dialog's own loop; the
        // fixture's Click would drain the event queue here.
        test::ClickControl(kEditTextFieldOkButton);
    });
    answer.start();
    const QPoint at(525, 180);  // above the text's baseline at 400
    // A double click reaches a widget as press, release, double click, release, and the test sends
    // the same sequence. This first click selects the text and capitalises its line, so the final
    // script has "Text" but still "frame".
    test::ClickAt(preview, at);
    Serve();
    ASSERT_EQ(surfaceEditor.surfaceSelectedLine, 1) << tk::GetText(kSurfaceScript).toStdString();
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at), QPointF(preview->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(preview, &twice);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), QPointF(preview->mapToGlobal(at)), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(preview, &up);
    Serve();
    EXPECT_EQ(shown, u"Old text"_s);
    EXPECT_EQ(title, u"Edit text field"_s);
    EXPECT_EQ(icon, 16515);  // the text icon with the edit mark
    EXPECT_EQ(tk::GetText(kSurfaceScript), u"Text 1050,400,c:New|text\nframe 500,1000,300,300"_s);
    EXPECT_EQ(surfaceEditor.surfaceDragging, 0);
    // TearDown does not list this dialog, so the test closes it itself.
    tk::CloseWindow(kEditTextFieldWindow);
    FreeFontsAndSymbols();
}

TEST_F(Editors, SurfaceLinesMoveUpAndDownAndOut) {
    OpenAdvanced(u"1:2"_s);
    Open(kCustomSurfaceEditorWindow, kAdvancedLayoutWindow, -1);
    const QString script = u"a 1\nb 2\nc 3"_s;
    const struct {
        const char* what;
        qint64 selected;
        int button;
        QString expected;
        qint64 selectedAfter;
    } cases[] = {
        {"up on line 1", 1, kSurfaceUpButton, script, 1},
        {"down on the last line", 3, kSurfaceDownButton, script, 3},
        {"delete with none", 0, kSurfaceDeleteButton, script, 0},
        {"up on line 2", 2, kSurfaceUpButton, u"b 2\na 1\nc 3"_s, 1},
        {"down on line 2", 2, kSurfaceDownButton, u"a 1\nc 3\nb 2"_s, 3},
        {"delete line 2", 2, kSurfaceDeleteButton, u"a 1\nc 3"_s, 0},
        {"a selection past the end", 7, kSurfaceDeleteButton, script, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tk::SetText(kSurfaceScript, script);
        surfaceEditor.surfaceSelectedLine = c.selected;
        Click(c.button);
        EXPECT_EQ(tk::GetText(kSurfaceScript), c.expected);
        EXPECT_EQ(surfaceEditor.surfaceSelectedLine, c.selectedAfter);
    }
}

TEST_F(Editors, SurfaceEditorFollowsItsSize) {
    OpenAdvanced(u"1:2"_s);
    Open(kCustomSurfaceEditorWindow, kAdvancedLayoutWindow, -1);
    // The first size is the one the editor opens at, as the template test's grab confirms; the
    // second shows which controls stretch and which just move.
    for (const QSize size : {QSize(850, 696), QSize(1200, 900)}) {
        SCOPED_TRACE(size.width());
        const int w = size.width();
        const int h = size.height();
        tk::SetInnerSize(kCustomSurfaceEditorWindow, w, h);
        ResizeCustomSurfaceEditor(false);
        EXPECT_EQ(Geometry(kSurfaceScaleSlider), QRect(568, kHeaderHeight + 60, w - 572, 25));
        // The splitter's lower edge comes to h - 62, four pixels above the button row at h - 58.
        // The slider likewise stops four pixels short of the right edge: at width 850 it is 278
        // wide and ends at 846.
        EXPECT_EQ(Geometry(kSurfaceSplitter), QRect(4, kHeaderHeight + 89, w - 8, h - 151 - kHeaderHeight));
        EXPECT_EQ(Geometry(kSurfaceUpButton), QRect(4, h - 58, 90, 25));
        EXPECT_EQ(Geometry(kSurfaceLastToggle), QRect(286, h - 58, 90, 25));  // Box
        EXPECT_EQ(Geometry(kSurfaceOkButton), QRect(w - 188, kHeaderHeight + 4, 90, 25));
        EXPECT_EQ(Geometry(kSurfaceCancelButton), QRect(w - 94, kHeaderHeight + 4, 90, 25));
    }
}

TEST_F(Editors, SurfaceTemplateLoadsAndIsGrabbed) {
    OpenAdvanced(u"1:2"_s);
    Open(kCustomSurfaceEditorWindow, kAdvancedLayoutWindow, -1);
    tk::SetText(kSurfaceScript, u"frame c,850,1700,1500"_s);
    sinks.answers = {kAnswerNo};
    Choose(kSurfaceTemplateCombo, EntryOf(kSurfaceTemplateCombo, u"Classic"_s));
    EXPECT_EQ(tk::GetText(kSurfaceScript), u"frame c,850,1700,1500"_s) << "answered No";
    // The chooser goes back to its first entry after a pick, whether or not the template was
    // loaded, so the same template can be picked again.
    EXPECT_EQ(tk::GetState(kSurfaceTemplateCombo), 0);
    Choose(kSurfaceTemplateCombo, EntryOf(kSurfaceTemplateCombo, u"Classic"_s));
    EXPECT_TRUE(tk::GetText(kSurfaceScript).startsWith(u"text c,300,c:[school]\nlogo c,900,,900\n"_s));
    EXPECT_EQ(tk::GetState(kSurfaceHeightSpin), 2500);
    // Both picks asked, because the script held text each time.
    ASSERT_EQ(sinks.messages.size(), 2);
    EXPECT_TRUE(sinks.messages[0].notice.text.contains(u"load this template"_s));
    // Loaded after the template, so the preview must be drawn again for the picture to show the
    // fonts and symbols.
    LoadFontsAndSymbols();
    RefreshCustomSurfacePreview();
    const QImage shot = Grab(kCustomSurfaceEditorWindow, u"custom_surface_editor.png"_s);
    EXPECT_EQ(shot.size() / shot.devicePixelRatio(), QSize(850, 696));
    FreeFontsAndSymbols();
}

// ---- window 33 ----

// Settings "2,3,2,0,0,1,FF,EEEEEE,FFFFFF,0", cells "a/=b\tc".
const QString kGridRecord = u"G,20,YS89Yglj,300,MiwzLDIsMCwwLDEsRkYsRUVFRUVFLEZGRkZGRiww"_s;

TEST_F(Editors, GridOpensWithFirstUseValuesThenKeepsTypeAndCells) {
    OpenNormal(u"B"_s);
    Open(kGridLayoutEditorWindow, kLayoutEditorWindow, -1);
    EXPECT_EQ(windowHeaderTable.windowHeaders[kGridLayoutEditorWindow].title, u"Add Grid Layout"_s);
    EXPECT_EQ(tk::GetText(kGridHeightText), u"250"_s);
    // In this settings text the fourth and fifth values are the gaps and the eighth is the header
    // colour.
    EXPECT_EQ(WriteGridEditorSettings(GridSettingsOfControls()), u"0,5,4,10,10,3,0,EEEEEE,FFFFFF,0"_s);
    Click(kGridCancelButton);

    layoutEdit.editedSectionList = u"B:"_s + kGridRecord;
    Open(kGridLayoutEditorWindow, kLayoutEditorWindow, 1);
    EXPECT_EQ(windowHeaderTable.windowHeaders[kGridLayoutEditorWindow].title, u"Edit Grid Layout"_s);
    EXPECT_EQ(GridCellText(), u"a/=b\tc"_s);
    EXPECT_EQ(WriteGridEditorSettings(GridSettingsOfControls()), u"2,3,2,0,0,1,FF,EEEEEE,FFFFFF,0"_s);
    // Compares the subject id stored with the chosen entry, not the entry's position in the
    // chooser.
    EXPECT_EQ(tk::ItemData(kGridSubjectCombo, tk::GetState(kGridSubjectCombo)), 20);
    Click(kGridCancelButton);

    Open(kGridLayoutEditorWindow, kLayoutEditorWindow, -1);
    EXPECT_EQ(GridCellText(), u"a/=b\tc"_s);
    EXPECT_EQ(WriteGridEditorSettings(GridSettingsOfControls()), u"2,3,2,10,10,1,FF,EEEEEE,FFFFFF,0"_s)
        << "Type and cells kept, gaps of 0 lifted to 10";
}

TEST_F(Editors, GridOkWritesTheOwnersRecord) {
    // The order of the cases matters: the second adds with the subject, height, type and cells
    // that the first left in the editor, its gaps lifted from 0 to 10. A normal layout stores
    // subject, cells, height, settings after G; an advanced one stores border, subject, height,
    // settings, cells after 12.
    const struct {
        const char* what;
        int owner;
        QString records;
        qint32 row;
        QString expected;
        int paletteRow;
    } cases[] = {
        {"a normal layout's grid unchanged", kLayoutEditorWindow, u"B:"_s + kGridRecord, 1,
         u"B:"_s + kGridRecord, -1},
        {"added to an advanced layout", kAdvancedLayoutWindow, u"1:2"_s, -1,
         u"1:12,2,20,300,MiwzLDIsMTAsMTAsMSxGRixFRUVFRUUsRkZGRkZGLDA,YS89Yglj:2"_s, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.owner == kAdvancedLayoutWindow) OpenAdvanced(c.records);
        else OpenNormal(c.records);
        Open(kGridLayoutEditorWindow, c.owner, c.row);
        if (c.owner == kAdvancedLayoutWindow) tk::SetState(kGridBorderCombo, 2);
        Click(kGridOkButton);
        EXPECT_FALSE(tk::WindowVisible(kGridLayoutEditorWindow));
        EXPECT_EQ(layoutEdit.editedSectionList, c.expected);
        if (c.paletteRow >= 0) {
            EXPECT_EQ(tk::GetState(kSectionPalette), c.paletteRow);
        }
        tk::CloseWindow(kLayoutEditorWindow);
        tk::CloseWindow(kAdvancedLayoutWindow);
    }
}

TEST_F(Editors, GridTemplateSetsTypeAndSizeAndKeepsColoursAndGaps) {
    OpenNormal(u"B"_s);
    Open(kGridLayoutEditorWindow, kLayoutEditorWindow, -1);
    // Gap 7 and the colour below differ from the opening values 10 and EEEEEE, so their survival
    // in the result proves that the template left them alone, while the first three values go from
    // 0,5,4 to 3,3,5.
    tk::SetState(kGridOuterGapSpin, 7);
    DrawColourButton(kGridHeaderColour, 0x123456);
    tk::SetText(kGridCellText, u"old"_s);
    Choose(kGridTemplateCombo, EntryOf(kGridTemplateCombo, u"Effort & attainment - English"_s));
    EXPECT_EQ(WriteGridEditorSettings(GridSettingsOfControls()), u"3,3,5,7,10,3,0,123456,FFFFFF,0"_s);
    EXPECT_EQ(tk::GetState(kGridTemplateCombo), 0);
    EXPECT_NE(GridCellText(), u"old"_s);
    EXPECT_EQ(sinks.messages.size(), 1) << "a text was there: asked first";
}

TEST_F(Editors, GridTypeMeasuresAtOnceAndRowsWait) {
    OpenNormal(u"B"_s);
    Open(kGridLayoutEditorWindow, kLayoutEditorWindow, -1);
    // A tab parts the cells of a row and a carriage return parts the rows.
    tk::SetText(kGridCellText, u"a\tb\rc\td"_s);
    // A height of 1 serves as a marker: if it is still 1, nothing has measured the grid since.
    SetGridSectionHeight(1);
    auto* rows = qobject_cast<QSpinBox*>(Widget(kGridRowsSpin));
    ASSERT_NE(rows, nullptr);
    // Set on the Qt spin box itself, whose change signal fires as it does for a user's change.
    rows->setValue(9);
    Serve();
    EXPECT_EQ(GridSectionHeight(), 1) << "a Rows change waits for the idle pass";
    Choose(kGridTypeCombo, 3);
    EXPECT_GT(GridSectionHeight(), 1);
    // The marker is put back so that the button has to measure by itself, not pass on the type
    // change's result.
    SetGridSectionHeight(1);
    Click(kGridCalcHeightButton);
    EXPECT_GT(GridSectionHeight(), 1);
}

TEST_F(Editors, GridHeightZeroDrawsAndMeasuresNothing) {
    OpenNormal(u"B"_s);
    Open(kGridLayoutEditorWindow, kLayoutEditorWindow, -1);
    tk::SetText(kGridCellText, u"a\tb"_s);
    PreviewGridSection();
    // A copy is needed because the back store is the live picture, which later drawing would
    // change along with the comparison.
    const QImage before = tk::CanvasBackStore(kGridPreview)->copy();
    SetGridSectionHeight(0);
    // The text differs from the one drawn before, so a redraw would show up in the comparison.
    tk::SetText(kGridCellText, u"x\ty\rz"_s);
    PreviewGridSection();
    PreviewGridSection({.measure = true});
    EXPECT_EQ(GridSectionHeight(), 0);
    EXPECT_TRUE(tk::CanvasBackStore(kGridPreview)->copy() == before) << "the last drawing stays";
    Click(kGridCalcHeightButton);
    EXPECT_EQ(GridSectionHeight(), 0);
}

TEST_F(Editors, GridPreviewClickMovesTheChoice) {
    OpenNormal(u"B"_s);
    Open(kGridLayoutEditorWindow, kLayoutEditorWindow, -1);
    tk::SetState(kGridColumnSpin, 2);
    tk::SetState(kGridRowsSpin, 1);
    tk::SetText(kGridCellText, u"Effort\tExcellent/=Good/Satisfactory/Poor"_s);
    // The preview takes its height from the measured grid, and the clicks below are aimed at
    // fractions of that height.
    Click(kGridCalcHeightButton);
    QWidget* preview = Widget(kGridPreview);
    ASSERT_GT(preview->height(), 4);
    // With two columns, three quarters across is the middle of the second cell and a quarter
    // across the middle of the first. In the second cell "/=" marks the chosen option, and the
    // click moves the mark from the second option to the third.
    const QPoint second(preview->width() * 3 / 4, preview->height() / 2);
    test::ClickAt(preview, second);
    Serve();
    EXPECT_EQ(GridCellText(), u"Effort\tExcellent/Good/=Satisfactory/Poor"_s);
    test::ClickAt(preview, QPoint(preview->width() / 4, preview->height() / 2));
    Serve();
    EXPECT_EQ(GridCellText(), u"Effort\tExcellent/Good/=Satisfactory/Poor"_s) << "a plain text cell";
}

TEST_F(Editors, GridColourRequesterSetsOrKeepsTheColour) {
    OpenNormal(u"B"_s);
    Open(kGridLayoutEditorWindow, kLayoutEditorWindow, -1);
    // With the script active the requester is answered from the script and the call is recorded.
    // No answer is queued for the first click, which counts as cancelling and keeps the colour.
    tk::requesterScript.active = true;
    Click(kGridHeaderColour);
    EXPECT_EQ(tk::ControlData(kGridHeaderColour), 0xEEEEEE) << "cancelled";
    ASSERT_EQ(tk::requesterScript.calls.size(), 1u);
    EXPECT_EQ(tk::requesterScript.calls[0].kind, u"colour"_s);
    EXPECT_EQ(tk::requesterScript.calls[0].start, QString::number(0xEEEEEE));
    tk::requesterScript.answers = {QString::number(0x3366CC)};
    Click(kGridHeaderColour);
    EXPECT_EQ(tk::ControlData(kGridHeaderColour), 0x3366CC);
}

TEST_F(Editors, GridEditorFollowsItsSize) {
    OpenNormal(u"B"_s);
    Open(kGridLayoutEditorWindow, kLayoutEditorWindow, -1);
    for (const QSize size : {QSize(1094, 696), QSize(1300, 900)}) {
        SCOPED_TRACE(size.width());
        const int w = size.width();
        const int h = size.height();
        const int top = kHeaderHeight;
        const int wider = 150;  // the subject chooser's extra width
        tk::SetInnerSize(kGridLayoutEditorWindow, w, h);
        ResizeGridLayoutEditor(false);
        EXPECT_EQ(Geometry(kGridScaleSlider), QRect(380, top + 60, w - 760, 25));
        // At width 1094 the chooser starts at 530, is 184 wide and ends at 714, four pixels before
        // the column of labels at 718. The scale slider above ends at the same place.
        EXPECT_EQ(Geometry(kGridTypeCombo), QRect(380 + wider, top + 89, w - 760 - wider, 25));
        EXPECT_EQ(Geometry(kGridColumnLabel).x(), w - 376);
        EXPECT_EQ(Geometry(kGridRowsLabel).x(), w - 376);
        EXPECT_EQ(Geometry(kGridColumnSpin), QRect(w - 282, top + 60, 74, 25));
        EXPECT_EQ(Geometry(kGridRowsSpin), QRect(w - 282, top + 89, 74, 25));
        EXPECT_EQ(Geometry(kGridOuterGapLabel).x(), w - 204);
        EXPECT_EQ(Geometry(kGridInnerGapSpin), QRect(w - 94, top + 89, 90, 25));
        EXPECT_EQ(Geometry(kGridTemplateCombo), QRect(380, top + 4, w - 572, 25));
        EXPECT_EQ(Geometry(kGridSplitter), QRect(4, top + 147, w - 8, h - 180 - top));
        EXPECT_EQ(Geometry(kGridOkButton), QRect(w - 188, top + 4, 90, 25));
        EXPECT_EQ(Geometry(kGridCancelButton), QRect(w - 94, top + 4, 90, 25));
    }
}

TEST_F(Editors, GridTemplateIsGrabbed) {
    LoadFontsAndSymbols();
    OpenAdvanced(u"1:2"_s);
    Open(kGridLayoutEditorWindow, kAdvancedLayoutWindow, -1);
    tk::SetState(kGridScaleSlider, 2);
    // The cells are emptied because a template asks before replacing text, and this test expects
    // no question.
    tk::SetText(kGridCellText, QString());
    Choose(kGridTemplateCombo, EntryOf(kGridTemplateCombo, u"Attainment - EYFS communication & language development"_s));
    EXPECT_TRUE(sinks.messages.isEmpty()) << "an empty cell text loads at once";
    EXPECT_TRUE(GridCellText().startsWith(u"#800#Aspect\tExceeding\tExpected\tEmerging\r"_s));
    EXPECT_GT(GridSectionHeight(), 0);
    const QImage shot = Grab(kGridLayoutEditorWindow, u"grid_layout_editor.png"_s);
    EXPECT_EQ(shot.size() / shot.devicePixelRatio(), QSize(1094, 696));
    FreeFontsAndSymbols();
}

}  // namespace
}  // namespace qm
