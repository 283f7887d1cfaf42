// The pupil overview on canvas 15 of window 7: the header, the columns and
// their titles, what each cell shows, the tints of the current, selected and
// hovered pupils, the rows following the scroll bar, the hover found by real
// pointer moves and the attendance field placed over the hovered cell.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

#include "core/clock.h"
#include "core/image_handle.h"
#include "core/resource_pack.h"
#include "editor/pupil_overview_drawing.h"
#include "editor/pupil_overview_state.h"
#include "editor/status_icons_state.h"
#include "editor_window_fixture.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "render/picture_probes.h"
#include "stand_in_pupils.h"
#include "support/upward_stand_ins.h"
#include "sync/download_test_support.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/font.h"
#include "toolkit/image.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using test::Pixel;

// SetUp puts 4 into both schoolDetails.report and schoolRecords.currentReportId. The attendance
// test then sets only the second one to 3, so the two differ, and expects no field to appear.
constexpr qint32 kPupilSchoolSet = 4;
constexpr qint32 kPupilPastSet = 3;
// Under the tall header this leaves 300 pixels, room for eleven whole rows of 27 (297).
constexpr int kListHeight = 400;
constexpr int kTall = 100;  // header of a canvas 282 wide or more
constexpr int kLow = 27;    // header of a narrower one
constexpr int kRow = 27;
// 96 of 255, so a tint moves each channel a little over a third of the way from the background to
// its own value.
constexpr int kAlpha = 0x60;
// Names are clipped at 176 and the first column's line is at 180, so no letter or line can reach x
// 178 inside a row.
constexpr int kProbeX = 178;  // between the clipped names and the first column: only background or tint

// Each value packs one byte per channel, the form the pixel probes are compared in.
struct PupilColours {
    quint32 background, line, text, noForm;
};
constexpr PupilColours kPupilLight = {0xFFFFFF, 0x000000, 0x404040, 0x0000A0};
constexpr PupilColours kPupilDark = {0x000000, 0xFFFFFF, 0xE0E0E0, 0x3030FF};
// These are the colours before blending. What is expected on the canvas is PupilTinted of them,
// which depends on the light or dark background.
constexpr quint32 kCurrent = 0xFF8000, kSelected = 0x80FF00, kHovered = 0x8080FF;

// Midnight is taken in UTC, so the seconds are the same whatever time zone the test machine is set
// to.
qint32 Date(int year, int month, int day) {
    return qint32(QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
}

// The tint laid at alpha 0x60 over the background.
quint32 PupilTinted(quint32 background, quint32 tint) {
    // Each channel is blended alone: current (0xFF8000) over white gives 255 + (0 * 96 + 127) /
    // 255 = 255, then 255 - 47 = 208, then 255 - 95 = 160, so 0xFFD0A0. Division cuts towards
    // zero, so a darkening channel can come out one higher than exact rounding gives. Results are
    // therefore compared through PupilNear, not for equality.
    quint32 out = 0;
    for (int shift : {0, 8, 16}) {
        const int b = int(background >> shift & 0xFF), t = int(tint >> shift & 0xFF);
        out |= quint32(b + ((t - b) * kAlpha + 127) / 255) << shift;
    }
    return out;
}

// A channel may differ by up to 3, which takes in the rounding of a blend. The three channels are
// judged separately and the top byte is ignored.
bool PupilNear(quint32 a, quint32 b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 3) return false;
    return true;
}

// The box around every pixel of `area` that is not the background.
QRect Ink(const QImage& image, const QRect& area, quint32 background) {
    // The box starts null, and a null QRect joined to another yields the other, so the first
    // differing pixel sets it and later ones widen it. An area holding only background returns the
    // null box, which callers test with isEmpty(). Pixels within PupilNear's tolerance count as
    // background, so the faintest edges of letters are left out.
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!PupilNear(Pixel(image, x, y), background)) found |= QRect(x, y, 1, 1);
    return found;
}

// The match is exact, so smoothed edge pixels, which mix text and background, are not counted.
// That is why callers ask for more than a small number of pixels, or for none, and not for an
// exact count.
int PupilCountOf(const QImage& image, const QRect& area, quint32 colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Pixel(image, x, y) == colour) ++count;
    return count;
}

// Inside of cell (column, slot) of the rows on screen, without the lines.
QRect Cell(int column, int slot, int header = kTall) {
    // Column 5 in slot 0 gives x 481 to 538 and y 101 to 125. The lines at 480, 540, 100 and 127
    // stay outside, so any ink found belongs to the cell. The slot counts rows on screen, not
    // pupils in the list, which matters once the list is scrolled.
    return QRect(181 + 60 * column, header + kRow * slot + 1, 58, kRow - 2);
}

// The pixels of two areas of one size are the same.
bool SameArea(const QImage& image, const QRect& a, const QRect& b) {
    // The size is taken from the first area alone, so the second must be as large and both must
    // lie inside the image. The comparison is exact, without PupilNear's tolerance.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (image.pixel(a.x() + x, a.y() + y) != image.pixel(b.x() + x, b.y() + y)) return false;
    return true;
}

// Icons of one colour each, so a probe tells which state was drawn.
quint32 IconColour(int state) { return 0x102030 + 0x300000 * quint32(state); }

// The pupil side's grid as the main window builds it: canvas 15 with field 16
// inside, scroll bar 17 beside it, all in container 14.
void AddPupilGrid(int width, int height) {
    // The order below matters: each control names the one that holds it, so the container comes
    // before the canvas and the canvas before the field. The window must be open already. A failed
    // ASSERT leaves only this function, and the caller carries on.
    const auto in = [](int holder, int x, int y, int w, int h) { return tk::Place{kMainWindow, x, y, w, h, holder}; };
    ASSERT_TRUE(tk::AddContainer(kPupilGridFrame, tk::Place{kMainWindow, 0, 0, width + 25, height}));
    ASSERT_TRUE(tk::AddCanvas(kPupilGrid, in(kPupilGridFrame, 0, 0, width, height), tk::kTakesKeys));
    // The field starts at a place and with a text that the attendance cases do not expect, so
    // finding it over a cell with that cell's figure shows that the overview moved and filled it.
    ASSERT_TRUE(tk::AddTextField(kGridCellField, in(kPupilGrid, 100, 100, 60, 27), u"Test"_s));
    ASSERT_TRUE(tk::AddScrollBar(kPupilGridScroll, in(kPupilGridFrame, width, 0, 25, height), tk::kVertical));
    // The range is wider than the short lists used here, so a test can scroll to the last pupil
    // although all the rows would fit on the canvas.
    tk::SetRange(kPupilGridScroll, 0, 100);
    tk::SetPageStep(kPupilGridScroll, 1);
}

// A pointer move as Qt delivers it to the canvas, then the main loop's part:
// the canvas's move event to the overview.
void MovePointer(int x, int y) {
    // The move reaches OverviewMouseMoved by way of the toolkit's queue, as in the program. That
    // call also draws, so tests grab the canvas straight after a move without calling
    // DrawPupilOverview.
    QWidget* canvas = tk::detail::ControlWidget(kPupilGrid);
    ASSERT_NE(canvas, nullptr);
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), QPointF(canvas->mapToGlobal(QPoint(x, y))), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so whatever the canvas queues for this move is already
    // there when the polling starts.
    QApplication::sendEvent(canvas, &move);
    int moves = 0;
    // The queue is emptied to the end and everything but the canvas's moves is dropped, so
    // leftovers from opening the window cannot turn up in a later call.
    for (tk::Event event = tk::PollEvent(); event.kind != tk::kEventNone; event = tk::PollEvent()) {
        if (event.kind != tk::kEventControl || event.control != kPupilGrid || event.subtype != tk::kSubMouseMove)
            continue;
        OverviewMouseMoved(event.x, event.y);
        ++moves;
    }
    // Exactly one move must come through, even when the pointer is sent to the place it already
    // has.
    EXPECT_EQ(moves, 1);
}

QImage Grab(const QString& name = QString()) { return test::GrabControl(kPupilGrid, name); }

bool FieldShown() {
    // isVisible() is true only if every widget around the field is shown too, so this needs the
    // window to have been shown, as Open does.
    QWidget* field = tk::detail::ControlWidget(kGridCellField);
    return field != nullptr && field->isVisible();
}

// These are globals shared by all the tests in the program. The fixture resets them before and
// after each test, so it neither inherits another test's state nor leaves its own behind.
void ResetOverview() {
    schoolRecords.reset();
    schoolDetails.reset();
    reportPage.reset();
    firstValues.reset();
    pupilOverview.reset();
    programClock.reset();
    for (ImageHandle& icon : stateIconSet.stateIcons) icon.reset();
}

class OverviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetOverview();
        // The clock stands still at 10:00 on 10 March 2025 (36000 seconds are ten hours), so the
        // ages expected below do not change with the day the tests run.
        programClock.secondsNow = [] { return qint64(Date(2025, 3, 10)) + 36000; };
        // The two ids must be equal for the attendance field to be allowed. Any test that wants a
        // past report set changes currentReportId alone.
        schoolDetails.report = schoolRecords.currentReportId = kPupilSchoolSet;
        // TearDown frees every font, so they are loaded again for each test, before anything is
        // drawn.
        LoadInterfaceFonts();
        for (int state = 0; state < int(stateIconSet.stateIcons.size()); ++state)
            stateIconSet.stateIcons[size_t(state)] = test::Filled(20, 20, IconColour(state));
        Open(800);
    }
    void TearDown() override {
        // The window goes before the queue is cleared, so events caused by the closing are cleared
        // with the rest.
        tk::CloseWindow(kMainWindow);
        tk::ClearEvents();
        tk::FreeAllFonts();
        ResetOverview();
    }

    static void Open(int width) {
        // SetUp has already opened a window 800 wide, so a test asking for another width must have
        // that one closed first. Only the window is rebuilt; the pupils listed stay as they are.
        tk::CloseWindow(kMainWindow);
        // The extra 25 pixels hold the scroll bar, so the canvas itself is exactly `width` wide.
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, width + 25, kListHeight, u"Quillmark"_s, 0));
        AddPupilGrid(width, kListHeight);
        tk::ShowWindow(kMainWindow);
    }

    // A listed pupil of form 3P with no layout and nothing else to show.
    static StudentRecord& AddRow(const QString& name) {
        // The next slot is overwritten in place and studentRows never grows here, so references
        // returned by earlier calls stay good. Tests start a new list by setting studentRowCount
        // to 0. The fresh StudentRecord then wipes what the former case left in the slot.
        StudentRecord& row = schoolRecords.studentRows[size_t(schoolRecords.studentRowCount)];
        row = StudentRecord();
        // Ids run 10, 20, 30, so an index mistaken for an id shows up, and none is 0, the value
        // that means no pupil.
        row.id = int(++schoolRecords.studentRowCount) * 10;
        row.displayName = name;
        // Any number but 0 counts as having a form here; 0 brings the noForm colour.
        row.effectiveFormId = 9;
        row.formName = u"3P"_s;
        row.dob = Date(2016, 10, 3);
        return row;
    }
    static StudentRecord& RowAt(int index) { return schoolRecords.studentRows[size_t(index)]; }
};

TEST_F(OverviewTest, TheHeaderIsLowBelow282WideAndTheRowsStartUnderIt) {
    const struct {
        int width, header;
    } cases[] = {{281, kLow}, {282, kTall}, {800, kTall}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Open(c.width);
        AddRow(u"Ann Smith"_s);
        // Making the pupil current tints the whole row, so the probes below can tell exactly where
        // the row begins and ends.
        reportPage.currentStudentId = RowAt(0).id;
        DrawPupilOverview();
        const QImage shot = Grab();
        ASSERT_EQ(shot.width(), c.width);
        // With the tall header the line is at y 100, the row's tint fills 101 to 126, and 128 is
        // background again. 127 is not probed, because the next line belongs there.
        EXPECT_EQ(Pixel(shot, kProbeX, c.header - 1), kPupilLight.background);
        EXPECT_EQ(Pixel(shot, kProbeX, c.header), kPupilLight.line);
        EXPECT_EQ(Pixel(shot, c.width - 1, c.header), kPupilLight.line) << "the line runs the full width";
        EXPECT_TRUE(PupilNear(Pixel(shot, kProbeX, c.header + 1), PupilTinted(kPupilLight.background, kCurrent)));
        EXPECT_TRUE(PupilNear(Pixel(shot, kProbeX, c.header + kRow - 1), PupilTinted(kPupilLight.background, kCurrent)));
        EXPECT_EQ(Pixel(shot, kProbeX, c.header + kRow + 1), kPupilLight.background) << "one row only";
        // Open keeps the records, so without this the next width would list two pupils and the
        // check for one row only would fail.
        schoolRecords.studentRowCount = 0;
    }
}

TEST_F(OverviewTest, TenColumnsSixtyWideFrom180EachTextCentred) {
    // Every column must show something for its ink to be measured. The layout name fills column 1,
    // and the figures fill 5 to 9, with authorised worked out as 160 - 150 - 4 = 6.
    StudentRecord& row = AddRow(u"Ann Smith"_s);
    row.profileName = u"Juniors"_s;
    row.attended = 150;
    row.unauthorised = 4;
    row.late = 3;
    row.total = 160;
    DrawPupilOverview();
    const QImage shot = Grab(u"pupil_overview_columns.png"_s);
    // The probes at 0, 50, 113 and 399 show that the column line crosses the header and the row
    // and goes on below the last pupil to the foot of the canvas.
    for (int y : {0, 50, kTall + 13, kListHeight - 1}) EXPECT_EQ(Pixel(shot, 180, y), kPupilLight.line) << y;
    EXPECT_EQ(Pixel(shot, 179, 5), kPupilLight.background);
    EXPECT_EQ(Pixel(shot, 181, 5), kPupilLight.background);
    for (int column = 0; column < 10; ++column) {
        SCOPED_TRACE(column);
        const QRect ink = Ink(shot, Cell(column, 0), kPupilLight.background);
        ASSERT_FALSE(ink.isEmpty());
        // right() and bottom() name the last pixel inside the box, hence the + 1 before halving.
        // Column 0 runs from 180 to 240, so its centre is 210. The tolerance allows for letters
        // that do not fill their box evenly.
        EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, 210 + 60 * column, 2.5);
        EXPECT_NEAR((ink.top() + ink.bottom() + 1) / 2.0, kTall + kRow / 2.0, 3.5);
    }

    // The pointer over a column tints that column's header, and no other.
    for (int column = 0; column < 10; ++column) {
        SCOPED_TRACE(column);
        const int start = 180 + 60 * column;
        // y 140 is below the only row, which ends at 126, so just the column is hovered and no row
        // tint joins in.
        MovePointer(start + 30, kTall + 40);
        const QImage hovered = Grab();
        // The corners probed are the first and last pixels between the column's two lines, at the
        // top and bottom of the header, so the tint must fill the whole box.
        EXPECT_TRUE(PupilNear(Pixel(hovered, start + 1, 2), PupilTinted(kPupilLight.background, kHovered)));
        EXPECT_TRUE(PupilNear(Pixel(hovered, start + 59, kTall - 1), PupilTinted(kPupilLight.background, kHovered)));
        EXPECT_EQ(Pixel(hovered, start - 2, 2), kPupilLight.background);
        if (start + 61 < hovered.width()) {
            EXPECT_EQ(Pixel(hovered, start + 61, 2), kPupilLight.background);
        }
    }
}

TEST_F(OverviewTest, TitlesWiderThanTheColumnAreTurnedToReadUpwards) {
    AddRow(u"Ann Smith"_s);
    DrawPupilOverview();
    const QImage shot = Grab(u"pupil_overview_header.png"_s);
    const struct {
        const char* title;
        int column;
        bool turned;
    } cases[] = {{"Form", 0, false}, {"Age", 4, false}, {"Unauthorised", 7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The box takes in the header between two column lines, so neither a line nor a
        // neighbouring title adds to the ink.
        const QRect ink = Ink(shot, QRect(181 + 60 * c.column, 0, 58, kTall), kPupilLight.background);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, 210 + 60 * c.column, 3);
        if (c.turned) {
            // A turned title shows its length as height. Since only titles too wide for a 60 pixel
            // column are turned, the ink must be taller than 60 and as narrow as a line of text.
            EXPECT_GT(ink.height(), 60);
            EXPECT_LT(ink.width(), 20);
            EXPECT_NEAR(ink.bottom() + 1, kTall - 17.5, 3) << "starts 17.5 above the line";
        } else {
            EXPECT_LT(ink.height(), 20);
            EXPECT_GT(ink.bottom(), kTall - 8) << "sits on the line";
        }
    }
}

TEST_F(OverviewTest, LongNamesAreClippedAt176AndLongCellsCutToTheColumn) {
    // Both texts are far longer than their places, so each has to be cut. The layout name stays
    // empty, which the last check of this test relies on.
    AddRow(u"Bartholomew-Montgomery Fitzwilliam-Smythe"_s).formName = u"Reception Butterflies"_s;
    DrawPupilOverview();
    const QImage shot = Grab(u"pupil_overview_clipped.png"_s);
    // The box starts past the icon, whose last column is x 23, and stops short of the line at 180.
    const QRect name = Ink(shot, QRect(26, kTall + 1, 154, kRow - 2), kPupilLight.background);
    EXPECT_GE(name.left(), 31);
    // Together the two bounds fix the cut: the name must come close to 176 but not reach it. The
    // upper bound alone would also pass for a name cut far too short.
    EXPECT_GE(name.right(), 170);
    EXPECT_LT(name.right(), 176);
    const QRect form = Ink(shot, Cell(0, 0), kPupilLight.background);
    EXPECT_GT(form.width(), 45) << "most of the text is kept";
    // This pupil has no layout name, so column 1 draws nothing of its own and any ink there would
    // have come from the form.
    EXPECT_TRUE(Ink(shot, Cell(1, 0), kPupilLight.background).isEmpty()) << "nothing spills into the next column";
}

// Each case's cell against the same text drawn as a layout name in the row below.
TEST_F(OverviewTest, CellsShowDatesPronounsAndAttendance) {
    // `set` changes one pupil's record, and `column` is where the result appears. `shown` is
    // written as the layout name of the next pupil, so the overview itself draws the picture to
    // compare with.
    struct Case {
        const char* what;
        std::function<void(StudentRecord&)> set;
        int column;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"no date of birth", [](StudentRecord& r) { r.dob = 0; }, 3, u"- - -"_s},
        {"no age without it", [](StudentRecord& r) { r.dob = 0; }, 4, u"- - -"_s},
        {"-1 is no date either", [](StudentRecord& r) { r.dob = -1; }, 3, u"- - -"_s},
        {"and no age", [](StudentRecord& r) { r.dob = -1; }, 4, u"- - -"_s},
        {"the date of birth", [](StudentRecord& r) { r.dob = Date(2016, 10, 3); }, 3, u"03/10/16"_s},
        {"the age before the birthday", [](StudentRecord& r) { r.dob = Date(2016, 3, 11); }, 4, u"8"_s},
        {"the age on the birthday", [](StudentRecord& r) { r.dob = Date(2016, 3, 10); }, 4, u"9"_s},
        {"he", [](StudentRecord& r) { r.gender = 0; }, 2, u"H"_s},
        {"she", [](StudentRecord& r) { r.gender = 1; }, 2, u"S"_s},
        {"they", [](StudentRecord& r) { r.gender = 2; }, 2, u"T"_s},
        {"the form", [](StudentRecord& r) { r.formName = u"4M"_s; }, 0, u"4M"_s},
        {"attended", [](StudentRecord& r) { r.attended = 150; }, 5, u"150"_s},
        {"authorised: total less attended and unauthorised",
         [](StudentRecord& r) {
             r.total = 160;
             r.attended = 150;
             r.unauthorised = 4;
         },
         6, u"6"_s},
        {"unauthorised", [](StudentRecord& r) { r.unauthorised = 4; }, 7, u"4"_s},
        {"late", [](StudentRecord& r) { r.late = 3; }, 8, u"3"_s},
        {"total", [](StudentRecord& r) { r.total = 160; }, 9, u"160"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        schoolRecords.studentRowCount = 0;
        // Both rows have a form and neither is current, selected or hovered, so text colour and
        // background are the same in the two cells and only the wording can differ.
        c.set(AddRow(u"Ann Smith"_s));
        AddRow(u"Ben Jones"_s).profileName = c.shown;
        DrawPupilOverview();
        const QImage shot = Grab();
        // Needed beside the comparison, because two blank cells would also be equal.
        EXPECT_FALSE(Ink(shot, Cell(c.column, 0), kPupilLight.background).isEmpty());
        EXPECT_TRUE(SameArea(shot, Cell(c.column, 0), Cell(1, 1)));
    }
}

TEST_F(OverviewTest, StateIconsComeFromTheSharedTable) {
    for (int state = 0; state < 5; ++state) AddRow(u"Pupil"_s).documentState = state;
    // State 5 is past the five drawn above. The row must still be listed but leave its icon place
    // empty, as the last probe checks.
    AddRow(u"Out of range"_s).documentState = 5;
    DrawPupilOverview();
    const QImage shot = Grab();
    for (int state = 0; state < 5; ++state) {
        SCOPED_TRACE(state);
        const int top = kTall + kRow * state;
        // The icon covers x 4 to 23 and y 3 to 22 below the row's line. The first two probes are
        // its opposite corners and the third is the pixel just right of it.
        EXPECT_EQ(Pixel(shot, 4, top + 3), IconColour(state));
        EXPECT_EQ(Pixel(shot, 23, top + 22), IconColour(state));
        EXPECT_EQ(Pixel(shot, 24, top + 12), kPupilLight.background);
    }
    // This is the middle of the icon place in the sixth row, at y 100 + 135 + 13 = 248.
    EXPECT_EQ(Pixel(shot, 14, kTall + kRow * 5 + 13), kPupilLight.background);
}

TEST_F(OverviewTest, PupilsWithoutAFormAreWrittenInTheirOwnColour) {
    for (const PupilColours& colours : {kPupilLight, kPupilDark}) {
        SCOPED_TRACE(colours.background);
        firstValues.darkMode = colours.background == kPupilDark.background ? 1 : 0;
        schoolRecords.studentRowCount = 0;
        AddRow(u"Ann Smith"_s).effectiveFormId = 0;
        // Both pupils have the same name, so the two rows differ in colour alone and can be held
        // to the same limits.
        AddRow(u"Ann Smith"_s);
        DrawPupilOverview();
        const QImage shot = Grab(firstValues.darkMode != 0 ? u"pupil_overview_dark.png"_s : QString());
        EXPECT_EQ(Pixel(shot, kProbeX, kTall + 13), colours.background);
        EXPECT_EQ(Pixel(shot, kProbeX, kTall), colours.line);
        // The box holds the name only: it starts past the icon and ends at x 170, before the names
        // are clipped.
        const QRect noForm(31, kTall + 1, 140, kRow - 2);
        const QRect withForm = noForm.translated(0, kRow);
        EXPECT_GT(PupilCountOf(shot, noForm, colours.noForm), 20);
        // The exact count of 0 is what shows that the row is not drawn partly in the ordinary
        // colour.
        EXPECT_EQ(PupilCountOf(shot, noForm, colours.text), 0);
        EXPECT_GT(PupilCountOf(shot, withForm, colours.text), 20);
        EXPECT_EQ(PupilCountOf(shot, withForm, colours.noForm), 0);
        EXPECT_GT(PupilCountOf(shot, Cell(0, 0), colours.noForm), 5) << "the cells too";
    }
}

TEST_F(OverviewTest, CurrentThenSelectedThenHoveredTintTheRow) {
    struct Case {
        const char* what;
        // Several flags may be set at once, and `tint` names the one that must win. The fourth
        // case sets all three.
        bool current, selected, hovered;
        quint32 tint;  // 0: none
    };
    const Case cases[] = {
        {"current", true, false, false, kCurrent},
        {"selected", false, true, false, kSelected},
        {"hovered", false, false, true, kHovered},
        {"current and selected", true, true, true, kCurrent},
        {"selected and hovered", false, true, true, kSelected},
        {"none", false, false, false, 0},
    };
    for (const PupilColours& colours : {kPupilLight, kPupilDark}) {
        firstValues.darkMode = colours.background == kPupilDark.background ? 1 : 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(firstValues.darkMode);
            schoolRecords.studentRowCount = 0;
            AddRow(u"Ann Smith"_s);
            // The middle one of three pupils is tested, so there is a row on each side to show
            // that the tint does not spread.
            StudentRecord& row = AddRow(u"Ben Jones"_s);
            AddRow(u"Cal Moss"_s);
            row.selected = c.selected ? 1 : 0;
            // 0 matches no pupil, since the ids start at 10.
            reportPage.currentStudentId = c.current ? row.id : 0;
            // y 140 lies in the second row. Otherwise the pointer waits in the header at y 5, and
            // as x 178 is left of the first column, no column is tinted either.
            MovePointer(kProbeX, c.hovered ? kTall + kRow + 13 : 5);
            const QImage shot = Grab();
            const quint32 expected = c.tint != 0 ? PupilTinted(colours.background, c.tint) : colours.background;
            // Inside the ring the list shows while it has the keys.
            for (int x : {3, kProbeX, shot.width() - 3}) {
                // The row's line is at 127 and the next at 154, so y 129 and 153 lie near the top
                // and at the very bottom of the tint.
                EXPECT_TRUE(PupilNear(Pixel(shot, x, kTall + kRow + 2), expected)) << x;
                EXPECT_TRUE(PupilNear(Pixel(shot, x, kTall + 2 * kRow - 1), expected)) << x;
            }
            EXPECT_EQ(Pixel(shot, kProbeX, kTall + 13), colours.background) << "the row above";
            EXPECT_EQ(Pixel(shot, kProbeX, kTall + 2 * kRow + 13), colours.background) << "the row below";
        }
    }
}

TEST_F(OverviewTest, TheFirstRowShownIsTheScrollBarsPosition) {
    for (const char* name : {"Ann", "Ben", "Cal", "Dev", "Eve"}) AddRow(QString::fromLatin1(name));
    // The fourth pupil, index 3, is marked so that his tint shows where the list has moved:
    // scrolled to 2 he is in slot 1, to 3 in slot 0, and at 4 he is off the top and no row is
    // tinted.
    reportPage.currentStudentId = RowAt(3).id;
    for (int scroll : {0, 2, 3, 4}) {
        SCOPED_TRACE(scroll);
        // Only the bar's position is set here. The overview has to read it at the next move.
        tk::SetState(kPupilGridScroll, scroll);
        MovePointer(kProbeX, kTall + 13);
        EXPECT_EQ(pupilOverview.hoveredRow, scroll);
        EXPECT_EQ(pupilOverview.hoveredStudentId, RowAt(scroll).id);
        EXPECT_EQ(pupilOverview.hoveredRowTop, kTall);
        // The pointer is taken back to the header, as a hover tint in the first slot would hide
        // the colour being probed.
        MovePointer(kProbeX, 5);
        const QImage shot = Grab();
        for (int slot = 0; slot < 5; ++slot) {
            const quint32 probe = Pixel(shot, kProbeX, kTall + kRow * slot + 13);
            const quint32 expected = scroll + slot == 3 ? PupilTinted(kPupilLight.background, kCurrent) : kPupilLight.background;
            EXPECT_TRUE(PupilNear(probe, expected)) << slot;
        }
    }
}

TEST_F(OverviewTest, APointerMoveFindsTheRowAndColumnStrictlyInside) {
    AddRow(u"Ann"_s);
    AddRow(u"Ben"_s);
    tk::SetState(kPupilGridScroll, 0);
    // Row and column are looked for separately, so either may be found without the other. The
    // edges belong to neither side: x 240 ends one column and starts the next and gives -1, and y
    // 127 gives no row. Inside, x 430 gives the column starting at 180 + 60 * 4 = 420.
    const struct {
        const char* what;
        int x, y;
        int row, rowTop, columnStart;
    } cases[] = {
        {"over the first name", 100, kTall + 13, 0, kTall, -1},
        {"in the second row's first column", 185, kTall + kRow + 5, 1, kTall + kRow, 180},
        {"in the last column", 750, kTall + 13, 0, kTall, 720},
        {"on the line between rows", 310, kTall + kRow, -1, -1, 300},
        {"on a column's edge", 240, kTall + 13, 0, kTall, -1},
        {"in the header", 430, 40, -1, -1, 420},
        {"below the last row", 430, kTall + 2 * kRow + 5, -1, -1, 420},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MovePointer(c.x, c.y);
        EXPECT_EQ(pupilOverview.mouseX, c.x);
        EXPECT_EQ(pupilOverview.mouseY, c.y);
        EXPECT_EQ(pupilOverview.hoveredRow, c.row);
        // No row must also mean no pupil, so the id has to fall back to 0 and not keep the one
        // found before.
        EXPECT_EQ(pupilOverview.hoveredStudentId, c.row >= 0 ? RowAt(c.row).id : 0);
        EXPECT_EQ(pupilOverview.hoveredRowTop, c.rowTop);
        EXPECT_EQ(pupilOverview.hoveredColumnStart, c.columnStart);
    }
}

TEST_F(OverviewTest, TheAttendanceFieldGoesOnlyOverAttendanceCellsWhileEditingTheSchoolsSet) {
    AddRow(u"Ann"_s);
    StudentRecord& ben = AddRow(u"Ben"_s);
    ben.attended = 150;
    ben.unauthorised = 4;
    ben.late = 3;
    ben.total = 160;
    struct Case {
        const char* what;
        int editing;
        qint32 shownSet;
        int column;  // under the pointer, in Ben's row
        QString value;  // empty: no field
    };
    // The field needs all three at once: editing on, the school's own set shown, and a column from
    // 5 to 9. The order matters too: the field is still up from the total when the pointer goes to
    // the age, so that case also checks that it is taken away.
    const Case cases[] = {
        {"attended", 1, kPupilSchoolSet, 5, u"150"_s},
        {"authorised", 1, kPupilSchoolSet, 6, u"6"_s},
        {"unauthorised", 1, kPupilSchoolSet, 7, u"4"_s},
        {"late", 1, kPupilSchoolSet, 8, u"3"_s},
        {"total", 1, kPupilSchoolSet, 9, u"160"_s},
        {"age is not attendance", 1, kPupilSchoolSet, 4, QString()},
        {"the form neither", 1, kPupilSchoolSet, 0, QString()},
        {"not editing", 0, kPupilSchoolSet, 5, QString()},
        {"a past report set", 1, kPupilPastSet, 5, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pupilOverview.attendanceEditing = c.editing;
        schoolRecords.currentReportId = c.shownSet;
        // The middle of the cell in Ben's row, for attended x 510 and y 140.
        MovePointer(180 + 60 * c.column + 30, kTall + kRow + 13);
        EXPECT_EQ(FieldShown(), !c.value.isEmpty());
        if (c.value.isEmpty()) {
            EXPECT_EQ(pupilOverview.editedColumn, -1);
            continue;
        }
        // The column and the pupil are remembered along with the field, so what is typed can be
        // tied to the cell it was opened on.
        EXPECT_EQ(pupilOverview.editedColumn, c.column);
        EXPECT_EQ(pupilOverview.editedStudentId, ben.id);
        EXPECT_EQ(tk::GetText(kGridCellField), c.value);
        // The place is counted from the canvas that holds the field. For attended it is 480 and
        // 127, the cell's own corner.
        EXPECT_EQ(tk::ControlX(kGridCellField), 180 + 60 * c.column);
        EXPECT_EQ(tk::ControlY(kGridCellField), kTall + kRow);
    }

    // Below the last row the field goes away.
    pupilOverview.attendanceEditing = 1;
    schoolRecords.currentReportId = kPupilSchoolSet;
    MovePointer(510, kTall + kRow + 13);
    ASSERT_TRUE(FieldShown());
    // y 181 is past the second and last row, which ends at 154, though still in the attended
    // column.
    MovePointer(510, kTall + 3 * kRow);
    EXPECT_FALSE(FieldShown());
    EXPECT_EQ(pupilOverview.editedColumn, -1);

    // Scrolled by one, the first row on screen is Ben's and the field is his.
    tk::SetState(kPupilGridScroll, 1);
    MovePointer(510, kTall + 13);
    ASSERT_TRUE(FieldShown());
    // The pupil must come from the scrolled list. Taking the slot for the index would give Ann.
    EXPECT_EQ(pupilOverview.editedStudentId, ben.id);
    EXPECT_EQ(tk::GetText(kGridCellField), u"150"_s);
    EXPECT_EQ(tk::ControlY(kGridCellField), kTall);
    const QImage shot = Grab(u"pupil_overview_field.png"_s);
    EXPECT_FALSE(Ink(shot, QRect(481, kTall + 1, 58, kRow - 2), kPupilLight.background).isEmpty());
}

// A pointer move redraws only the tints when nothing else changed; any
// change of what the rows show must still reach the screen.
TEST_F(OverviewTest, EveryChangeOfWhatIsShownIsDrawnAtTheNextMove) {
    // Each case compares only the box where its change must show, so a difference elsewhere on the
    // canvas cannot make it pass.
    const QRect name(31, kTall + 1, 140, kRow - 2);
    const QRect icon(4, kTall + 3, 20, 20);
    struct Case {
        const char* what;
        std::function<void()> change;
        QRect area;
    };
    const std::vector<Case> cases = {
        {"a figure typed", [] { RowAt(0).attended = 151; }, Cell(5, 0)},
        {"the name", [] { RowAt(0).displayName = u"Anne Smith"_s; }, name},
        {"the report's state", [] { RowAt(0).documentState = 3; }, icon},
        {"the icon of the state", [] { stateIconSet.stateIcons[0] = test::Filled(20, 20, 0x00FF00); }, icon},
        {"the form taken away", [] { RowAt(0).effectiveFormId = 0; }, name},
        {"the appearance", [] { firstValues.darkMode = 1; }, QRect(kProbeX, 5, 1, 1)},
        {"the school's words", [] { schoolDetails.pupil = 1 - schoolDetails.pupil; }, QRect(0, 0, 176, kTall)},
        {"a scroll", [] { tk::SetState(kPupilGridScroll, 1); }, name},
        {"a birthday passed", [] { programClock.secondsNow = [] { return qint64(Date(2025, 10, 4)); }; }, Cell(4, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is taken down and built again by hand, so each change starts from a new
        // window and a first drawing and not from what the former case left. GoogleTest still runs
        // the last TearDown itself.
        TearDown();
        SetUp();
        AddRow(u"Ann Smith"_s).attended = 150;
        AddRow(u"Ben Jones"_s);
        MovePointer(kProbeX, 5);
        const QImage before = Grab();
        MovePointer(kProbeX, 6);
        // Moving by one pixel within the header changes no hover, so the pictures must be
        // identical. This also shows that a difference found below comes from the change.
        EXPECT_EQ(Grab(), before) << "nothing changed";
        c.change();
        // The pointer returns to y 5, where `before` was taken, so its place plays no part in the
        // comparison.
        MovePointer(kProbeX, 5);
        EXPECT_NE(Grab().copy(c.area), before.copy(c.area));
    }
}

TEST_F(OverviewTest, TheHoverIsFoundAgainAtEveryDrawing) {
    AddRow(u"Ann"_s);
    reportPage.currentStudentId = RowAt(0).id;
    // A stale row is planted although the list has one pupil and no pointer has moved. The drawing
    // must work the hover out again and replace it.
    pupilOverview.hoveredRow = 7;
    DrawPupilOverview();
    EXPECT_EQ(pupilOverview.hoveredRow, -1) << "the hover is found again at every drawing";
    tk::CloseWindow(kMainWindow);
    // Closing the window takes the canvas away. The call must then return 0, with no pupil left as
    // hovered.
    EXPECT_EQ(DrawPupilOverview(), 0) << "nothing to draw on";
    EXPECT_EQ(pupilOverview.hoveredStudentId, 0);
}

// A move lays its tints over the pixels the last tints covered, put back:
// after any run of moves the canvas is what a whole new drawing makes.
TEST_F(OverviewTest, MovesLeaveWhatAWholeDrawingWouldShow) {
    for (const QString& name : {u"Ann"_s, u"Ben"_s, u"Cy"_s, u"Dee"_s}) AddRow(name).attended = 12;
    reportPage.currentStudentId = RowAt(1).id;
    RowAt(2).selected = 1;
    const auto whole = [] {
        // Emptying the key makes the next drawing a whole one. The pointer's place is left alone,
        // so the picture has the same hover as the move it is compared with.
        pupilOverview.untintedKey.clear();
        DrawPupilOverview();
        return Grab();
    };
    // The moves run as one chain without a reset, so each has to remove the tints of the one
    // before: from row to row, from column 0 at x 200 to column 1 at x 262, and off the rows
    // altogether.
    const struct {
        const char* what;
        int x, y;
    } moves[] = {
        {"a plain row", kProbeX, kTall + 5},
        {"the current row", 40, kTall + kRow + 5},
        {"the selected row, in a column", 200, kTall + 2 * kRow + 5},
        {"the next column", 262, kTall + 2 * kRow + 5},
        {"the header", 262, 20},
        {"a row again, off the header", kProbeX, kTall + 3 * kRow + 5},
        {"below the rows", kProbeX, kTall + 6 * kRow},
        {"the same place", kProbeX, kTall + 6 * kRow},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        MovePointer(m.x, m.y);
        const QImage moved = Grab();
        EXPECT_EQ(moved, whole());
        // whole() has just redrawn everything. Repeating the move checks that a whole drawing also
        // leaves the state that later moves build on.
        MovePointer(m.x, m.y);
        EXPECT_EQ(Grab(), moved) << "after a whole drawing too";
    }

    // Drawing by anyone else on the canvas is drawn over at the next move.
    MovePointer(kProbeX, kTall + 5);
    ASSERT_TRUE(tk::StartDrawingCanvas(kPupilGrid));
    tk::FillOutput(0x00FF00);
    tk::StopDrawing();
    // The pointer goes to a different row. Putting back only the pixels under the last tints would
    // leave green everywhere else, so the count of 0 below needs a whole drawing.
    MovePointer(kProbeX, kTall + kRow + 5);
    const QImage after = Grab(u"overview_moves.png"_s);
    EXPECT_EQ(PupilCountOf(after, after.rect(), 0x00FF00), 0);
    EXPECT_EQ(after, whole());
}

// What the canvas paints again, in its own coordinates: on a desktop every
// pixel painted is sent to the window system.
struct CanvasPaints : QObject {
    // The canvas is looked up once, at construction, and used again by the destructor. An object
    // of this type must be made after the grid and go before the window closes; as a local in the
    // test body it does, since TearDown runs later.
    QWidget* canvas = tk::detail::ControlWidget(kPupilGrid);
    QRegion painted;
    CanvasPaints() { canvas->installEventFilter(this); }
    ~CanvasPaints() override { canvas->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        // Returning false passes the event on, so the canvas still paints as usual while its
        // region is recorded.
        return false;
    }
    // Paints what waits to be painted, now: the platform paints it only at
    // its next frame.
    void Flush() const {
        QApplication::processEvents();
        // An UpdateRequest sent to the top window makes Qt paint what is marked for painting at
        // once, without waiting for the platform.
        QEvent request(QEvent::UpdateRequest);
        QApplication::sendEvent(canvas->window(), &request);
    }
    QRegion After(const std::function<void()>& drawing) {
        // What earlier steps left waiting is painted first and then forgotten, so the region
        // returned holds only what `drawing` caused.
        Flush();
        painted = QRegion();
        drawing();
        Flush();
        return painted;
    }
};

// A drawing after one change draws and shows again only the rows and tints
// it changed (the open pupil's row when its report turns, as at each key
// into an empty box), leaves what a whole drawing shows, and one after no
// change shows nothing again.
TEST_F(OverviewTest, AChangeShowsOnlyTheRowsAndTintsItChanged) {
    for (const QString& name : {u"Ann"_s, u"Ben"_s, u"Cy"_s, u"Dee"_s, u"Eve"_s}) AddRow(name).attended = 12;
    // A band is one whole row with the line above it: slot 1 is y 127 to 153, across the full
    // width of 800.
    const auto band = [](int slot) { return QRect(0, kTall + kRow * slot, 800, kRow); };
    const auto whole = [] {
        pupilOverview.untintedKey.clear();
        DrawPupilOverview();
        return Grab();
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<QRect> within;  // empty: nothing shown again
    };
    // The cases build on one another and are not reset. "and back" needs the report started just
    // before it, and opening another pupil changes two bands because the second pupil is still the
    // open one.
    const std::vector<Case> cases = {
        {"nothing", [] {}, {}},
        {"the open pupil's report started", [] { RowAt(1).documentState = 2; }, {band(1)}},
        {"and back", [] { RowAt(1).documentState = 1; }, {band(1)}},
        {"a figure of another pupil", [] { RowAt(3).attended = 13; }, {band(3)}},
        {"another pupil opened", [] { reportPage.currentStudentId = RowAt(4).id; }, {band(1), band(4)}},
        {"a pupil selected", [] { RowAt(0).selected = 1; }, {band(0)}},
    };
    reportPage.currentStudentId = RowAt(1).id;
    RowAt(1).documentState = 1;
    // This first move draws everything and parks the pointer in the header left of the columns, so
    // no hover tint takes part in the cases.
    MovePointer(kProbeX, 5);
    CanvasPaints paints;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRegion shown = paints.After([&] {
            c.change();
            DrawPupilOverview();
        });
        QRegion allowed;
        // Two pixels of slack above and below let the repaint take in the lines at a row's edges
        // without allowing a neighbouring row.
        for (const QRect& box : c.within) allowed += box.adjusted(0, -2, 0, 2);
        // The check works both ways: a change must repaint something, and no change must repaint
        // nothing. The next check alone would pass if nothing were painted at all.
        EXPECT_EQ(shown.isEmpty(), c.within.empty());
        EXPECT_TRUE((shown - allowed).isEmpty()) << "shown again outside: " << (shown - allowed).boundingRect().y();
        // The picture has to be taken before whole() redraws the canvas. That redraw also gives
        // the next case a complete drawing to start from, and After paints it out before it begins
        // recording.
        const QImage drawn = Grab();
        EXPECT_EQ(drawn, whole()) << "as a whole drawing";
    }

    // A pointer move shows the rows it leaves and enters, and no other.
    MovePointer(kProbeX, kTall + 5);
    // The pointer leaves the first row for the third, so the row between them must not be painted
    // again.
    const QRegion moved = paints.After([] { MovePointer(kProbeX, kTall + 2 * kRow + 5); });
    EXPECT_TRUE((moved - band(0).adjusted(0, -2, 0, 2) - band(2).adjusted(0, -2, 0, 2)).isEmpty());
    EXPECT_FALSE(moved.isEmpty());
}

// ---- the demo school's pupils from the stand-in ----

class OverviewDemo : public download_test::DownloadFixture {
protected:
    qm_test::StandInDrawing drawing;

    void SetUp() override {
        // The base fixture is set up first and taken down last, so the sign-in it supports is
        // there for as long as this class needs it.
        DownloadFixture::SetUp();
        test::ResetOpenedPupil();
        pupilOverview.reset();
        // At 10:00 UTC, the same moment the other fixture uses.
        programClock.secondsNow = [] { return qint64(1741600800); };  // 10 March 2025
        test::OpenEditorWithEveryForm(1000, 980);
        // At 780 wide the canvas ends just where the tenth column does, 180 + 60 * 10. Its 960
        // height leaves room for 31 whole rows.
        AddPupilGrid(780, 960);
        ASSERT_EQ(SignIn(u"jpatel"_s).validated, 1);
        LoadInterfaceFonts();
        // The report-state icons as start-up makes them from the program's pack.
        int state = 0;
        // The order of the names decides which state each icon stands for, as `state` counts up
        // from 0 with every pass.
        for (const char* name : {"round", "t_created", "t_empty", "t_started", "t_finished"}) {
            const int number = tk::DecodeImage(LoadPackEntry(ProgramPack(), u"icons/%1.png"_s.arg(QLatin1String(name))),
                                               tk::kNewImage);
            ASSERT_NE(number, 0) << name;
            tk::ResizeImage(number, 20, 20, true);
            // The table gets its own copy before the toolkit's image is freed, so the icon does
            // not depend on a number that is given back in the next step.
            stateIconSet.stateIcons[size_t(state++)] = std::make_shared<QImage>(tk::ImageCopy(number));
            tk::FreeImage(number);
        }
        drawing.pupilGrid = [] { DrawPupilOverview(); };
        drawing.Install();
        // The pupils are listed only after the drawing is installed, so a redraw of the grid asked
        // for during the listing reaches the overview.
        test::ListPupilsWithoutOpening();
    }
    void TearDown() override {
        test::CloseEditorWindow();
        tk::ClearEvents();
        tk::FreeAllFonts();
        pupilOverview.reset();
        programClock.reset();
        for (ImageHandle& icon : stateIconSet.stateIcons) icon.reset();
        test::ResetOpenedPupil();
        DownloadFixture::TearDown();
    }
};

TEST_F(OverviewDemo, TheDemoSchoolsPupilsAsTheTeacherSeesThem) {
    const auto rows = ListedStudentRows();
    // Rows up to index 8 are used directly and the first 20 are probed below, so a shorter list
    // must stop the test here.
    ASSERT_GE(rows.size(), size_t(20));
    reportPage.currentStudentId = rows[1].id;
    // `rows` is a view of the records and not a copy: although it is const, the marks set here
    // reach the list the overview draws.
    rows[4].selected = rows[5].selected = 1;
    MovePointer(180 + 60 * 5 + 30, kTall + kRow * 8 + 13);
    EXPECT_EQ(pupilOverview.hoveredStudentId, rows[8].id);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();

    const QImage shot = Grab(u"pupil_overview_demo.png"_s);
    ASSERT_FALSE(shot.isNull());
    // The list is not scrolled, so slot and index are the same and the current, selected and
    // hovered pupils are found in slots 1, 4 and 8.
    EXPECT_TRUE(PupilNear(Pixel(shot, kProbeX, kTall + kRow + 13), PupilTinted(kPupilLight.background, kCurrent)));
    EXPECT_TRUE(PupilNear(Pixel(shot, kProbeX, kTall + kRow * 4 + 13), PupilTinted(kPupilLight.background, kSelected)));
    EXPECT_TRUE(PupilNear(Pixel(shot, kProbeX, kTall + kRow * 8 + 13), PupilTinted(kPupilLight.background, kHovered)));
    // The twentieth row ends at y 640, well within the canvas, so every slot probed is on screen
    // and must show both a name and an icon.
    for (int slot = 0; slot < 20; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(Ink(shot, QRect(31, kTall + kRow * slot + 1, 140, kRow - 2), kPupilLight.background).isEmpty());
        EXPECT_FALSE(Ink(shot, QRect(4, kTall + kRow * slot + 3, 20, 20), kPupilLight.background).isEmpty())
            << "a state icon";
    }
}

}  // namespace
}  // namespace qm
