// The dispatcher's tables against the menu and control numbers as the
// program documents them, the rows later parts set, the interim control
// routes, the drops, and the toolbar posting rule.

#include <gtest/gtest.h>

#include <QStringList>

#include "handlers/dispatch_tables.h"
#include "handlers/event_dispatch.h"
#include "handlers/main_window_handling.h"
#include "handlers/session_commands.h"
#include "handlers/statement_area_controls.h"
#include "handlers/toolbar_commands.h"
#include "model/report_page_state.h"
#include "support/recording_sinks.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "toolkit/windows.h"

namespace {

using namespace qm;
using namespace Qt::StringLiterals;
using Handler = void (*)(const tk::Event&);

// What a number reaches.
enum class Reaches {
    Nothing,     // no row: the event does nothing
    LaterPart,   // the shared no-op until its part lands
    Built,       // a handler of an earlier part, wired in the table
    Session,     // HandleSessionCommand
    MainWindow,  // HandleMainWindowControl
    GroupBar,    // HandleGroupBarControl
    Statements,  // HandleStatementAreaControl
};

// Both ends count: {2, 12, ...} covers eleven numbers, and a single number has first equal to
// last. A number that no row covers is not tested, such as controls 149 to 160.
struct Row {
    int first, last;
    Reaches reaches;
};

// The menu numbers as the program documents them.
const Row kMenuRows[] = {
    {0, 0, Reaches::Session},        {1, 1, Reaches::Built},      {2, 2, Reaches::Nothing},
    {4, 12, Reaches::Built},         {13, 15, Reaches::Built},        {16, 24, Reaches::Built},
    {25, 30, Reaches::Built},        {31, 32, Reaches::Built},        {33, 46, Reaches::Built},
    {47, 85, Reaches::Built},    {86, 96, Reaches::Built},        {97, 107, Reaches::Built},       {108, 108, Reaches::Nothing},
    {109, 109, Reaches::Built},
    {110, 110, Reaches::Nothing},    {112, 112, Reaches::Nothing},    {113, 114, Reaches::Built},
    {115, 115, Reaches::Nothing},    {116, 119, Reaches::Session},    {120, 120, Reaches::Built},
    {121, 121, Reaches::Session},    {122, 125, Reaches::Built},      {126, 126, Reaches::Built}    ,
    {127, 127, Reaches::Built},      {128, 128, Reaches::Built},      {129, 129, Reaches::Built},
    {130, 130, Reaches::Nothing},    {131, 131, Reaches::Built},  {132, 132, Reaches::Built},
    {133, 133, Reaches::Built},      {134, 134, Reaches::Built},      {135, 136, Reaches::Session},
    {137, 137, Reaches::Session},    {138, 138, Reaches::Session},    {139, 139, Reaches::Built},
    {140, 140, Reaches::Session},    {141, 141, Reaches::Session},    {142, 143, Reaches::Session},
    {144, 145, Reaches::Built},  {146, 146, Reaches::Nothing},    {147, 148, Reaches::Built},
    {150, 150, Reaches::Nothing},    {151, 151, Reaches::Built},      {152, 175, Reaches::Built},
    {176, 176, Reaches::Built}    ,  {177, 177, Reaches::Nothing},    {178, 178, Reaches::Built},
    {179, 180, Reaches::Nothing},    {181, 181, Reaches::Built},      {182, 182, Reaches::Nothing},
    {183, 185, Reaches::Built},    {186, 186, Reaches::Built},      {187, 199, Reaches::Built},  {201, 201, Reaches::Built},      {202, 203, Reaches::Built},
    {204, 208, Reaches::Built},      {209, 210, Reaches::Built},      {211, 294, Reaches::Built},
    {295, 300, Reaches::Built},      {301, 337, Reaches::Built},  {338, 413, Reaches::Built},
    {414, 429, Reaches::Built},      {430, 432, Reaches::Built},      {433, 433, Reaches::Nothing},
    {434, 434, Reaches::Built},      {435, 555, Reaches::Built},      {556, 556, Reaches::Nothing},
    {557, 590, Reaches::Built},      {591, 592, Reaches::Nothing},    {593, 593, Reaches::Built}    ,
    {594, 594, Reaches::Built},      {595, 595, Reaches::Nothing},  {596, 596, Reaches::Built},
    {597, 597, Reaches::Nothing},  {598, 598, Reaches::Built},      {599, 599, Reaches::Built},      {600, 600, Reaches::Built},
    {601, 602, Reaches::Session},    {603, 603, Reaches::Built},      {604, 610, Reaches::Session},
    {611, 613, Reaches::Built},      {614, 614, Reaches::Built},      {615, 618, Reaches::Session},
    {619, 619, Reaches::Built},      {620, 622, Reaches::Built},      {623, 700, Reaches::Nothing},
    // The main loop serves these itself before the dispatch.
    {3, 3, Reaches::Nothing},        {111, 111, Reaches::Nothing},    {149, 149, Reaches::Nothing},
    {200, 200, Reaches::Nothing},
};

// The control numbers as the program documents them.
const Row kControlRows[] = {
    {1, 1, Reaches::Nothing},        {2, 12, Reaches::MainWindow},   {13, 13, Reaches::Built},
    {14, 14, Reaches::Nothing},      {15, 16, Reaches::Built},       {17, 17, Reaches::Nothing},   {18, 18, Reaches::Nothing},
    {19, 19, Reaches::MainWindow},   {20, 39, Reaches::GroupBar},    {40, 40, Reaches::Nothing},
    {41, 41, Reaches::MainWindow},   {42, 75, Reaches::Statements},  {76, 144, Reaches::Nothing},
    {145, 148, Reaches::Built},      {161, 177, Reaches::Built}    , {188, 191, Reaches::Built},
    {192, 197, Reaches::Built},      {209, 219, Reaches::Built},     {273, 301, Reaches::Built},
    {302, 321, Reaches::Built},      {322, 333, Reaches::Built},     {334, 334, Reaches::Built},
    {335, 337, Reaches::Built},      {338, 348, Reaches::Built},
    {349, 359, Reaches::Built},      {360, 360, Reaches::Nothing},   {361, 366, Reaches::Built},
    {367, 373, Reaches::Built},  {374, 397, Reaches::Nothing},   {398, 456, Reaches::Built},
    {457, 488, Reaches::Built},  {489, 497, Reaches::Built},     {498, 513, Reaches::Built},
    {514, 521, Reaches::Built},      {522, 542, Reaches::Built},     {543, 550, Reaches::Built},
    {551, 564, Reaches::Built},  {565, 574, Reaches::Built}, {575, 581, Reaches::Nothing},
    {582, 593, Reaches::Built},  {598, 640, Reaches::Built},     {641, 685, Reaches::Built},      {686, 741, Reaches::Built},     {742, 744, Reaches::Built},
    {745, 747, Reaches::Built},      {748, 757, Reaches::Built}, {758, 776, Reaches::Built},
    {777, 777, Reaches::Nothing},    {778, 795, Reaches::Built}, {796, 802, Reaches::Built},
    {803, 810, Reaches::Built},  {811, 817, Reaches::Built},     {818, 823, Reaches::Built},
    {824, 824, Reaches::Nothing},    {825, 829, Reaches::Built},     {830, 830, Reaches::Nothing},
    {831, 842, Reaches::Built},  {843, 860, Reaches::Built}, {861, 999, Reaches::Nothing},
};

// Gives the function that a shared route must hold. ExpectReaches calls it only from its default
// branch, so the null returned for Nothing, LaterPart and Built is never compared with a handler.
// A new shared route needs a case here as well as its enum value, or it would be compared with
// null.
Handler Named(Reaches reaches) {
    switch (reaches) {
    case Reaches::Session: return HandleSessionCommand;
    case Reaches::MainWindow: return HandleMainWindowControl;
    case Reaches::GroupBar: return HandleGroupBarControl;
    case Reaches::Statements: return HandleStatementAreaControl;
    default: return nullptr;
    }
}

// Checks one number of a row against the table's handler and row.
void ExpectReaches(const DispatchHandler* handler, bool hasRow, Reaches reaches, int number) {
    // The same few assertions serve hundreds of numbers, so the trace puts the failing number into
    // the message.
    SCOPED_TRACE(number);
    // A null handler alone cannot tell a number without a row from a row whose handler is empty,
    // so the first two cases look at hasRow as well.
    switch (reaches) {
    case Reaches::Nothing:
        EXPECT_FALSE(hasRow);
        EXPECT_EQ(handler, nullptr);
        break;
    case Reaches::LaterPart:
        EXPECT_TRUE(hasRow);
        EXPECT_EQ(handler, nullptr);
        break;
    // Any handler passes here: which function it is stays unchecked, so moving such a number to
    // another function does not fail the test. ASSERT leaves only this helper, and the caller's
    // loop goes on with the next number.
    case Reaches::Built:
        ASSERT_NE(handler, nullptr);
        break;
    default: {
        ASSERT_NE(handler, nullptr);
        // target() gives a pointer only when the stored callable is exactly a plain function
        // pointer of type Handler. A lambda that merely calls HandleSessionCommand would give null
        // and fail the next assertion, so these routes must stand in the table as the function
        // itself.
        const Handler* target = handler->target<Handler>();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(*target, Named(reaches));
    }
    }
}

// The dispatch tables, the page state and the event queue outlive a single test, so each test
// begins with the built-in rows and an empty queue. Handlers made by Recorder append to handled,
// which then shows both which handlers ran and in what order.
struct EventDispatch : ::testing::Test {
    QStringList handled;

    void SetUp() override {
        ResetDispatchTables();
        reportPage.reset();
        tk::ClearEvents();
    }
    // Recorders hold a pointer to this fixture, so the rows that carry them must go before it is
    // destroyed; an event dispatched later would otherwise write into a dead object.
    void TearDown() override {
        ResetDispatchTables();
        tk::ClearEvents();
    }
    // Makes a handler that notes its name and the number it was called for, taken from the menu or
    // the control field by the event's kind. The same helper thus serves both tables: menu 86
    // gives "output 86", control 900 gives "later 900".
    DispatchHandler Recorder(const char* name) {
        return [this, name](const tk::Event& e) {
            handled << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(e.kind == tk::kEventMenu ? e.menu : e.control);
        };
    }
};

tk::Event EventMenu(int number) {
    tk::Event e;
    e.kind = tk::kEventMenu;
    e.window = 7;
    e.menu = number;
    return e;
}

// A click suits most tests because buttons, lists and canvases pass it on without their row
// asking. A plain text field does not: only its change event reaches the handler, so a test of a
// field has to name the subtype.
tk::Event Control(int control, int subtype = tk::kSubClick) {
    tk::Event e;
    e.kind = tk::kEventControl;
    e.window = 7;
    e.control = control;
    e.subtype = subtype;
    return e;
}

// Several paths are joined by a newline. A null string makes a drop that carries no files, the
// private drag of the upload test.
tk::Event Drop(int control, const QString& paths) {
    tk::Event e;
    e.kind = tk::kEventDrop;
    e.window = 7;
    e.control = control;
    e.dropText = paths;
    return e;
}

// Handlers are only looked up here, never called, so no window or session has to exist.
TEST_F(EventDispatch, EachMenuNumberReachesTheHandlerItIsDocumentedFor) {
    for (const Row& row : kMenuRows)
        for (int n = row.first; n <= row.last; ++n) ExpectReaches(MenuHandlerOf(n), HasMenuRow(n), row.reaches, n);
}

TEST_F(EventDispatch, EachControlNumberReachesTheHandlerOfItsBlock) {
    for (const Row& row : kControlRows)
        for (int n = row.first; n <= row.last; ++n)
            ExpectReaches(ControlHandlerOf(n), HasControlRow(n), row.reaches, n);
}

// The second row overlaps the first and wins for 90 alone, so 86 and 96 still give "output". The
// neighbours 85 and 97 keep their built-in handlers and 182, 899 and 911 have no row; none of
// these writes to handled, which is how a row reaching too far would show.
TEST_F(EventDispatch, ALaterPartsRowReplacesTheNoOpForItsNumbersOnly) {
    SetMenuRow(86, 96, Recorder("output"));
    SetMenuRow(90, 90, Recorder("pdf"));
    SetControlRow(900, 910, Recorder("later"));
    for (int menu : {85, 86, 90, 96, 97, 182}) HandleMenuEvent(EventMenu(menu));
    for (int control : {899, 900, 910, 911}) HandleControlEvent(Control(control));
    EXPECT_EQ(handled, QStringList({u"output 86"_s, u"pdf 90"_s, u"output 96"_s, u"later 900"_s,
                                    u"later 910"_s}));

    // An empty handler gives the numbers back to the no-op; a reset to the built-in rows.
    SetMenuRow(86, 96, {});
    // The row stays although its handler is gone, the state that ExpectReaches calls LaterPart.
    // The narrower row set for 90 is emptied too, because the call covers 86 to 96.
    EXPECT_TRUE(HasMenuRow(90));
    EXPECT_EQ(MenuHandlerOf(90), nullptr);
    ResetDispatchTables();
    // 905 has no built-in row, so after the reset nothing of the row 900 to 910 is left.
    EXPECT_EQ(ControlHandlerOf(905), nullptr);
}

// A row that sticks out of the table is cut to the numbers inside it: -5 to 2 serves 0 to 2, and
// the high row serves only kDispatchNumberLimit - 1. Of the six events sent, -1, the limit itself
// and 1 << 20 must be dropped without an access outside the table.
TEST_F(EventDispatch, NumbersOutsideTheTablesAreIgnored) {
    SetMenuRow(-5, 2, Recorder("low"));
    SetMenuRow(kDispatchNumberLimit - 1, kDispatchNumberLimit + 10, Recorder("high"));
    for (int menu : {-1, 0, 2, kDispatchNumberLimit - 1, kDispatchNumberLimit, 1 << 20}) HandleMenuEvent(EventMenu(menu));
    EXPECT_EQ(handled, QStringList({u"low 0"_s, u"low 2"_s, QStringLiteral("high %1").arg(kDispatchNumberLimit - 1)}));
}

// A window manager moves the focus and the pointer unasked: a handler gets
// its control's own action, and focus or pointer events only where its row
// asks for them.
TEST_F(EventDispatch, AHandlerGetsItsControlsActionAndOnlyTheFocusAndPointerItsRowAsks) {
    constexpr int kWindow = 68;  // a number no window of the program has
    // The numbers run on from 843 to 848 without a gap, so a single SetControlRow from kButton to
    // kHoverCanvas covers all six. A control added here must stay between those two or the row
    // misses it.
    enum : int { kButton = 843, kField, kList, kCanvas, kFieldLeft, kHoverCanvas };
    ASSERT_TRUE(tk::OpenWindow(kWindow, 300, 200, u"Route"_s, 0));
    const auto at = [](int y) { return tk::Place{kWindow, 4, y, 100, 24}; };
    tk::AddButton(kButton, at(0), u"Ok"_s);
    tk::AddTextField(kField, at(30), QString());
    tk::AddList(kList, at(60));
    tk::AddCanvas(kCanvas, at(90));
    tk::AddTextField(kFieldLeft, at(120), QString());
    tk::AddCanvas(kHoverCanvas, at(150));
    // The row has to be set before the two asks below. Setting a row starts its numbers with no
    // asks, as the end of this test shows, so the other order would lose the focus and pointer
    // events.
    SetControlRow(kButton, kHoverCanvas, Recorder("row"));
    AskControlEvents(kFieldLeft, kFieldLeft, kWithFocus);
    AskControlEvents(kHoverCanvas, kHoverCanvas, kWithPointer);

    // The subtypes in reaching stand in the order of the subtypes array below, because the lists
    // are compared element by element. All six controls share one handler, so a difference between
    // kField and kFieldLeft, or kCanvas and kHoverCanvas, comes from the asks alone.
    const struct {
        int control;
        QList<int> reaching;
    } cases[] = {
        {kButton, {tk::kSubClick}},
        {kField, {tk::kSubChange}},
        {kList, {tk::kSubClick, tk::kSubDoubleClick, tk::kSubChange}},
        {kCanvas, {tk::kSubClick, tk::kSubDoubleClick, tk::kSubLeftDown, tk::kSubKeyDown}},
        {kFieldLeft, {tk::kSubGotFocus, tk::kSubLostFocus, tk::kSubChange}},
        {kHoverCanvas,
         {tk::kSubClick, tk::kSubDoubleClick, tk::kSubMouseEnter, tk::kSubMouseLeave, tk::kSubMouseMove,
          tk::kSubLeftDown, tk::kSubKeyDown}},
    };
    const int subtypes[] = {tk::kSubClick,      tk::kSubDoubleClick, tk::kSubGotFocus, tk::kSubLostFocus,
                            tk::kSubChange,     tk::kSubMouseEnter,  tk::kSubMouseLeave, tk::kSubMouseMove,
                            tk::kSubLeftDown,   tk::kSubKeyDown};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        QList<int> reached;
        for (const int subtype : subtypes) {
            // Emptied before each event, so that whatever is in handled afterwards came from this
            // subtype. The events are handed over directly and need no real focus change or
            // pointer movement.
            handled.clear();
            HandleControlEvent(Control(c.control, subtype));
            if (!handled.isEmpty()) reached << subtype;
        }
        EXPECT_EQ(reached, c.reaching);
    }
    // A later row gives its numbers its own asks.
    SetControlRow(kFieldLeft, kFieldLeft, Recorder("again"));
    // The field lost its focus ask with the new row: the same kSubLostFocus that reached the
    // handler in the loop above must now be dropped.
    handled.clear();
    HandleControlEvent(Control(kFieldLeft, tk::kSubLostFocus));
    EXPECT_TRUE(handled.isEmpty());
    // TearDown closes no windows, so the test has to give its own back.
    tk::CloseWindow(kWindow);
}

// A fallback returns true when it has served the event, which ends the search. 950 stops at the
// first; 951 is refused there and goes on to the second; 990 does the same. 843 has a row, so
// neither fallback is asked and only "row 843" is noted.
TEST_F(EventDispatch, ControlRoutesServeOnlyControlsWithoutAHandlerInTheirOrder) {
    AddControlFallback([this](const tk::Event& e) {
        handled << QStringLiteral("first %1").arg(e.control);
        return e.control == 950;
    });
    AddControlFallback([this](const tk::Event& e) {
        handled << QStringLiteral("second %1").arg(e.control);
        return true;
    });
    SetControlRow(843, 843, Recorder("row"));
    for (int control : {950, 951, 843, 990}) HandleControlEvent(Control(control));
    EXPECT_EQ(handled, QStringList({u"first 950"_s, u"first 951"_s, u"second 951"_s, u"row 843"_s,
                                    u"first 990"_s, u"second 990"_s}));
}

// The upload itself is tested against the stand-in; here each drop's route
// shows in Batchscribe, where every upload says why it refuses.
TEST_F(EventDispatch, OnlyFilesDroppedOnPictureControlsAreUploaded) {
    test::RecordingSinks recorded;
    // In this mode an upload refuses with one warning before anything is sent, so the number of
    // warnings tells whether the drop was routed to an upload. SetUp resets the page state for the
    // next test.
    reportPage.batchscribeMode = 1;
    const struct {
        const char* what;
        tk::Event event;
        int warnings;
    } drops[] = {
        {"two files on the pupil side", Drop(18, u"/tmp/a.png\n/tmp/b.jpg"_s), 1},
        {"a private drag on the pupil side", Drop(18, QString()), 0},
        {"files on the images list", Drop(489, u"/tmp/c.png"_s), 1},
        {"files on the signature box", Drop(530, u"/tmp/c.png"_s), 1},
        {"files on the pupil dialog's portrait", Drop(792, u"/tmp/c.png"_s), 1},
        {"files on the school logo", Drop(285, u"/tmp/c.png"_s), 1},
        {"files on the form photo", Drop(559, u"/tmp/c.png"_s), 1},
        {"files on the image dialog's canvas, loaded there and never uploaded", Drop(499, u"/tmp/c.png"_s), 0},
        {"files on a control that takes no drops", Drop(74, u"/tmp/d.png"_s), 0},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.what);
        // One recorder serves all the drops, so the messages of the drop before have to be
        // cleared.
        recorded.messages.clear();
        HandleDropEvent(d.event);
        // QStringList(n, text) holds the text n times: one headline for an upload, an empty list
        // for none. The comparison therefore also fails on an unexpected message. Two files
        // dropped together still give a single warning.
        EXPECT_EQ(recorded.Headlines(), QStringList(d.warnings, u"Batchscribe restriction:"_s));
    }
}

// A command from 0x1000 upwards stands for a menu number, so 0x1000 + 141 posts menu 141 and
// 0x1000 posts menu 0. Only the editor toolbar's events carry the type 0x40000 and the Shift key,
// as data 1; the main and pupil toolbars post zeros even when Shift is held.
TEST_F(EventDispatch, AToolbarCommandPostsItsMenuOrOpensItsPopup) {
    struct Case {
        const char* what;
        qint32 command;
        ToolbarKind toolbar;
        int modifiers;
        int menu, type;
        qint64 data;
    };
    const Case cases[] = {
        {"main toolbar Save", 0x1000 + 141, ToolbarKind::Main, tk::kModShift, 141, 0, 0},
        {"main toolbar Quit posts menu 0", 0x1000, ToolbarKind::Main, 0, 0, 0, 0},
        {"pupil toolbar Next", 0x1000 + 143, ToolbarKind::Student, tk::kModShift, 143, 0, 0},
        {"editor toolbar Smaller with Shift", 0x1000 + 193, ToolbarKind::Editor, tk::kModShift, 193, 0x40000, 1},
        {"editor toolbar Bold, no keys", 0x1000 + 204, ToolbarKind::Editor, 0, 204, 0x40000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The queue is emptied first and must be empty again after one poll, which proves that the
        // command posted exactly one event.
        tk::ClearEvents();
        PostToolbarCommand(c.command, c.toolbar, c.modifiers, 0, 0);
        const tk::Event posted = tk::PollEvent();
        EXPECT_EQ(posted.kind, tk::kEventMenu);
        EXPECT_EQ(posted.window, 7);
        EXPECT_EQ(posted.menu, c.menu);
        EXPECT_EQ(posted.type, c.type);
        EXPECT_EQ(posted.data, c.data);
        EXPECT_EQ(tk::PendingEvents(), 0);
    }

    // A command below 0x1000 names a popup, here 5. Showing it posts no menu event by itself, so
    // the queue stays empty although the popup has an item.
    tk::CreatePopup(5);
    tk::AddMenuItem(5, 116, u"School details"_s);
    PostToolbarCommand(5, ToolbarKind::Main, 0, 40, 60);
    EXPECT_EQ(tk::PopupShowCount(5), 1);
    // -1 is no command: it shows nothing and posts nothing, so the count remains at the one
    // showing of popup 5.
    PostToolbarCommand(-1, ToolbarKind::Main, 0, 40, 60);
    EXPECT_EQ(tk::PopupShowCount(5), 1);
    EXPECT_EQ(tk::PendingEvents(), 0);
    tk::FreePopup(5);
}

}  // namespace
