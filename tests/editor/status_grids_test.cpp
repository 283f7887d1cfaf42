// The status and assessment grids: which values each cell takes and from
// where, the columns, and what the painters put on the canvas.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <ostream>
#include <vector>

#include "core/image_handle.h"
#include "editor/grid_state.h"
#include "editor/status_grids.h"
#include "editor/status_icons_state.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "support/named_records.h"
#include "support/test_paths.h"
#include "toolkit/controls.h"
#include "toolkit/font.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/main_window_state.h"

// Colours in failure messages as #rrggbb.
inline void PrintTo(const QColor& colour, std::ostream* out) { *out << colour.name().toStdString(); }

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using test::NamedRecord;

// The school's own report set. The fixture makes it both the school's set and the shown one, which
// the builders need before they touch a row; kOtherSet is used for entries that must be passed
// over and for showing a different set.
constexpr qint32 kStatusSchoolSet = 4;
constexpr qint32 kOtherSet = 5;
constexpr qint32 kLayout = 70;
constexpr qint32 kFormLayout = 71;
constexpr qint32 kForm = 9;
// The ids run against the alphabet: Maths 5, English 12, Art 30, while the columns are expected as
// Art, English, Maths. A grid sorted by id, or left in layout order (English, Maths, Art), would
// therefore fail the column test.
constexpr qint32 kStatusEnglish = 12, kMaths = 5, kArt = 30, kOff = 40, kUnknown = 99;
constexpr qint32 kAnn = 1, kBen = 2, kCal = 3;  // Cal has no layout at all
constexpr qint32 kNobody = 777;                 // marks no row

// Windows 56 and 57 as the administration windows lay them out: the
// container below the header, the canvas with the two bars along its right
// and bottom edges.
void MakeGridWindow(int window, int container, int canvas, int rowBar, int columnBar) {
    // ASSERT_TRUE returns from this helper only, so after a failed step the calling test still
    // runs on, without the remaining controls.
    ASSERT_TRUE(tk::OpenWindow(window, 850, 600, u"Grid"_s, 0));
    ASSERT_TRUE(tk::AddContainer(container, tk::Place{window, 0, 56, 850, 511}));
    // Places are relative to the container. The parts fill it exactly: 825 + 25 = 850 across and
    // 486 + 25 = 511 down.
    const auto in = [&](int x, int y, int w, int h) { return tk::Place{window, x, y, w, h, container}; };
    ASSERT_TRUE(tk::AddCanvas(canvas, in(0, 0, 825, 486)));
    ASSERT_TRUE(tk::AddScrollBar(rowBar, in(825, 0, 25, 486), tk::kVertical));
    ASSERT_TRUE(tk::AddScrollBar(columnBar, in(0, 486, 825, 25), 0));
    for (int bar : {rowBar, columnBar}) {
        // A wide starting range on purpose: a position of 5 would be accepted here, so a later
        // clamp to 2 proves that the builder set its own range.
        tk::SetRange(bar, 0, 100);
        tk::SetPageStep(bar, 1);
    }
    tk::ShowWindow(window);
}

StatusRecord Status(qint32 report, qint32 student, qint32 subject, qint32 state, qint32 words, qint32 assessment,
                    const QString& text) {
    // The state is the recorded one. The grid shows it one higher, so a 3 given here is expected
    // as 4 in the cell.
    StatusRecord s;
    s.report_id = report;
    s.student_id = student;
    s.subject_id = subject;
    s.state = state;
    s.words = words;
    s.assessment = assessment;
    s.assesstext = text;
    return s;
}

PendingParagraph Pending(qint32 report, qint32 student, qint32 subject, qint32 state, qint32 words,
                         qint32 assessment, const QString& text, qint32 invalid = 0) {
    // Only queued paragraphs carry the invalid mark. It defaults to 0, an entry that counts; 1
    // makes the builders pass over it.
    PendingParagraph p;
    p.report = report;
    p.student = student;
    p.subject = subject;
    p.state = state;
    p.words = words;
    p.assessment = assessment;
    p.assesstext = text;
    p.invalid = invalid;
    return p;
}

void AddParagraph(qint32 id, qint32 report, qint32 student, qint32 subject, qint32 state, qint32 words,
                  qint32 assessment, const QString& text) {
    ParagraphRecord p;
    p.report_id = report;
    p.student_id = student;
    p.subject_id = subject;
    p.state = state;
    p.words = words;
    p.assessment = assessment;
    p.assesstext = text;
    // The key is the id written as decimal text, which the test on the lowest paragraph id relies
    // on.
    reportContent.paragraphMap.insert(QString::number(id), p);
}

// Looks the pupil up among the listed rows and returns a reference, so tests can plant cells as
// well as read them. An unknown id yields one shared static record, not a dangling reference;
// anything written to that record would still be there on the next miss.
StudentRecord& Row(qint32 id) {
    for (StudentRecord& row : ListedStudentRows())
        if (row.id == id) return row;
    static StudentRecord none;
    return none;
}

// Sets up three pupils who differ only in how they reach a layout: Ann has her own, Ben gets one
// through his form, Cal has neither. All the state lives in globals, so it is cleared both before
// and after each test. Tests add paragraph data, open a window, then build.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        schoolDetails.report = schoolRecords.currentReportId = kStatusSchoolSet;
        schoolRecords.subjectList = {NamedRecord<SubjectRecord>(kStatusEnglish, "English"),
                                     NamedRecord<SubjectRecord>(kMaths, "Maths"),
                                     NamedRecord<SubjectRecord>(kArt, "Art"),
                                     NamedRecord<SubjectRecord>(kOff, "Drama")};
        // Maths is written about twice but is one column; Drama is switched
        // off; subject 99 is not a subject; the Grid section counts.
        ProfileRecord layout = NamedRecord<ProfileRecord>(kLayout, "Juniors");
        layout.advanced = 1;
        // Worked through, this gives Ann the cells 12, 5, 30, 5. Entries starting with 6 give 12,
        // 5 and the last 5, and the one starting with 12 gives 30. Those starting with 0, 3, 4 or
        // 7 give nothing, nor do the blank entry, the starred 40 and the unknown 99. The stray
        // spaces around "3,0,12" are there to be tolerated.
        layout.sectionlist = u"0,0,0: 3,0,12 :6,0,12:7,0,12::6,0,5:*6,0,40:6,0,99:12,0,30:4,0,5:6,0,5"_s;
        ProfileRecord formLayout = NamedRecord<ProfileRecord>(kFormLayout, "Infants");
        formLayout.advanced = 1;
        formLayout.sectionlist = u"6,0,30"_s;
        schoolRecords.profileList = {layout, formLayout};
        FormRecord form = NamedRecord<FormRecord>(kForm, "3P");
        // Ben's own profile_id is 0, so this link is his only way to the layout whose single
        // section gives Art.
        form.profile_id = kFormLayout;
        schoolRecords.formList = {form};
        AddRow(kAnn, u"Ann Smith"_s, kLayout, 0);
        AddRow(kBen, u"Ben Jones"_s, 0, kForm);
        AddRow(kCal, u"Cal Moss"_s, 0, 0);
        reportPage.currentStudentId = kAnn;
    }
    void TearDown() override {
        // Both windows are closed whichever of them the test opened, and before the records they
        // show are cleared.
        for (int window : {56, 57}) tk::CloseWindow(window);
        tk::FreeAllFonts();
        Reset();
    }
    static void Reset() {
        schoolRecords.reset();
        reportContent.reset();
        schoolDetails.reset();
        userSettings = UserSettings();
        reportPage.reset();
        gridState.reset();
        dialogFlags.reset();
        firstValues.reset();
        // The pixel tests fill these icons; left in place they would carry over into the next
        // test.
        for (ImageHandle& icon : stateIconSet.stateIcons) icon.reset();
    }
    static void AddRow(qint32 id, const QString& name, qint32 profile, qint32 form) {
        // Appends at the current count and raises it. The slot is overwritten with a fresh record
        // first, so cells built by an earlier test cannot survive in it.
        StudentRecord& row = schoolRecords.studentRows[size_t(schoolRecords.studentRowCount++)];
        row = StudentRecord();
        row.id = id;
        row.displayName = name;
        row.profile_id = profile;
        row.form_id = form;
    }
    static void OpenStatusWindow() {
        MakeGridWindow(56, kStatusGridContainer, kStatusGridCanvas, kStatusGridRowBar, kStatusGridColumnBar);
        // The builders leave the rows alone while this flag is 0, even with the window open, so
        // opening the window is not enough.
        dialogFlags.statusGridShown = 1;
    }
    static void OpenAssessmentWindow() {
        MakeGridWindow(57, kAssessmentGridContainer, kAssessmentGridCanvas, kAssessmentGridRowBar,
                       kAssessmentGridColumnBar);
        dialogFlags.assessmentGridShown = 1;
    }
};

// ---- building ----

// One pupil's cells as "subject:value:text" for comparison.
QStringList StatusOf(qint32 id) {
    QStringList cells;
    for (const StatusCell& cell : Row(id).statusCells)
        cells << u"%1:%2:%3"_s.arg(cell.subjectId).arg(cell.state).arg(cell.words);
    return cells;
}
// Here the third part is text and not a number, so a cell without any reads "12:0:" with nothing
// after the last colon.
QStringList AssessmentOf(qint32 id) {
    QStringList cells;
    for (const AssessmentCell& cell : Row(id).assessmentCells)
        cells << u"%1:%2:%3"_s.arg(cell.subjectId).arg(cell.assessment).arg(cell.text);
    return cells;
}

// Puts competing entries for the same pupil and subject into the status list, the queue and the
// paragraph map, and checks which one each cell took. Only the report content changes between
// cases, so the order of the cells stays the same. Maths stands twice in the layout, and both of
// its cells must come out of the same lookup.
TEST_F(GridTest, CellsTakeTheFirstSourceThatKnowsThePupilAndSubject) {
    struct Case {
        const char* name;
        std::function<void()> data;
        QStringList status;  // Ann's cells in section order: English, Maths, Art, Maths
        QStringList assessment;
    };
    // The 2 is the cell state for Empty, used when no source has an entry. Recorded states appear
    // one higher, so a recorded 2 becomes 3 and cannot be mistaken for it; assessment codes are
    // taken unchanged.
    const QStringList defaults = {u"12:2:0"_s, u"5:2:0"_s, u"30:2:0"_s, u"5:2:0"_s};
    const QStringList noAssessment = {u"12:0:"_s, u"5:0:"_s, u"30:0:"_s, u"5:0:"_s};
    const std::vector<Case> cases = {
        {"nothing anywhere: Empty, no words, no assessment", [] {}, defaults, noAssessment},
        {"the status list before the queue and the map",
         [] {
             AddParagraph(900, kStatusSchoolSet, kAnn, kStatusEnglish, 1, 7, 1, u"map"_s);
             reportContent.pendingParagraphList = {Pending(kStatusSchoolSet, kAnn, kStatusEnglish, 2, 20, 3, u"queue"_s)};
             // The first entry belongs to another set and is skipped, the second wins with state 3
             // and 45 words, giving "12:4:45", and the third comes too late. The queue's 20 words
             // and the map's 7 must not appear.
             reportContent.reportStatusList = {Status(kOtherSet, kAnn, kStatusEnglish, 0, 1, 1, u"past"_s),
                                               Status(kStatusSchoolSet, kAnn, kStatusEnglish, 3, 45, 2, u"status"_s),
                                               Status(kStatusSchoolSet, kAnn, kStatusEnglish, 1, 2, 1, u"later entry"_s)};
         },
         {u"12:4:45"_s, u"5:2:0"_s, u"30:2:0"_s, u"5:2:0"_s},
         {u"12:2:status"_s, u"5:0:"_s, u"30:0:"_s, u"5:0:"_s}},
        {"the queue before the map; invalid entries and other sets do not count",
         [] {
             AddParagraph(901, kStatusSchoolSet, kAnn, kMaths, 3, 70, 3, u"map"_s);
             // The first three entries fail on the invalid mark, the set and the pupil in turn.
             // The fourth is taken: state 2 and 12 words give "5:3:12". The fifth would match as
             // well but comes after it, and the map's 70 words are never reached.
             reportContent.pendingParagraphList = {
                 Pending(kStatusSchoolSet, kAnn, kMaths, 3, 99, 1, u"invalid"_s, 1),
                 Pending(kOtherSet, kAnn, kMaths, 3, 98, 1, u"past"_s),
                 Pending(kStatusSchoolSet, kBen, kMaths, 3, 97, 1, u"Ben's"_s),
                 Pending(kStatusSchoolSet, kAnn, kMaths, 2, 12, 2, u"queued"_s),
                 Pending(kStatusSchoolSet, kAnn, kMaths, 0, 1, 1, u"second"_s)};
         },
         {u"12:2:0"_s, u"5:3:12"_s, u"30:2:0"_s, u"5:3:12"_s},
         {u"12:0:"_s, u"5:2:queued"_s, u"30:0:"_s, u"5:2:queued"_s}},
        {"the map, its lowest paragraph id first, only of the shown set",
         [] {
             // Inserted with the higher id first, so taking the first one inserted would give
             // "newer". Id 930 is the lowest of the three but belongs to another set, which leaves
             // 940: state 3 and 33 words, "30:4:33".
             AddParagraph(950, kStatusSchoolSet, kAnn, kArt, 0, 5, 1, u"newer"_s);
             AddParagraph(940, kStatusSchoolSet, kAnn, kArt, 3, 33, 3, u"first"_s);
             AddParagraph(930, kOtherSet, kAnn, kArt, 1, 4, 2, u"past"_s);
         },
         {u"12:2:0"_s, u"5:2:0"_s, u"30:4:33"_s, u"5:2:0"_s},
         {u"12:0:"_s, u"5:0:"_s, u"30:3:first"_s, u"5:0:"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's entries; pupils, layouts and subjects from the fixture stay.
        reportContent.reset();
        c.data();
        OpenStatusWindow();
        OpenAssessmentWindow();
        EXPECT_EQ(BuildStatusGrid(-1), 0);
        EXPECT_EQ(BuildAssessmentGrid(-1), 0);
        EXPECT_EQ(StatusOf(kAnn), c.status);
        EXPECT_EQ(AssessmentOf(kAnn), c.assessment);
        // Each case opens its own windows under the same numbers, so these have to go before the
        // next round.
        tk::CloseWindow(56);
        tk::CloseWindow(57);
    }
}

// Columns are gathered from the cells of all rows: Art is met in both Ann's and Ben's layouts, and
// Maths twice in Ann's, yet each is one column. Drama and subject 99 gave no cells and so get no
// column.
TEST_F(GridTest, RowsFollowTheirLayoutAndTheColumnsTheSubjectsMet) {
    OpenStatusWindow();
    BuildStatusGrid(-1);
    // Ben's layout comes from his form; Cal has none and so no cells.
    EXPECT_EQ(StatusOf(kBen), QStringList{u"30:2:0"_s});
    EXPECT_TRUE(Row(kCal).statusCells.isEmpty());
    QStringList columns;
    for (const GridColumn& column : gridState.status.columns) columns << u"%1~%2"_s.arg(column.name).arg(column.subjectId);
    EXPECT_EQ(columns, (QStringList{u"Art~30"_s, u"English~12"_s, u"Maths~5"_s}));
    EXPECT_EQ(tk::GetState(kStatusGridColumnBar), 0);
    // Asking for 5 and getting 2 shows the range now ends at the count less one; the range of 0 to
    // 100 set with the window would have let 5 through. The row bar below is checked in the same
    // way, and Cal counts as a row there although he has no cells.
    tk::SetState(kStatusGridColumnBar, 5);
    EXPECT_EQ(tk::GetState(kStatusGridColumnBar), 2);  // three columns
    tk::SetState(kStatusGridRowBar, 5);
    EXPECT_EQ(tk::GetState(kStatusGridRowBar), 2);  // three rows
}

// The shown name loses the leading "!", the bracketed part and everything up to ">". Only the
// brackets themselves go, so the space before "[old]" stays and the result is "Zoology " with a
// trailing blank. The "!" has to be left out of the sort key too, since by character code it comes
// before the letters and would put Zoology first.
TEST_F(GridTest, ColumnNamesDropMarksAndGroupsButSortByTheWhole) {
    schoolRecords.subjectList = {NamedRecord<SubjectRecord>(kStatusEnglish, "!Zoology [old]"),
                                 NamedRecord<SubjectRecord>(kMaths, "Science>Physics"),
                                 NamedRecord<SubjectRecord>(kArt, "Science>Biology[2]")};
    OpenAssessmentWindow();
    BuildAssessmentGrid(-1);
    QStringList columns;
    for (const GridColumn& column : gridState.assessment.columns) columns << column.name;
    // Sorted as "Science>Biology", "Science>Physics", "zoology ": the group stays together.
    EXPECT_EQ(columns, (QStringList{u"Biology"_s, u"Physics"_s, u"Zoology "_s}));
}

// Plants cells and a column for subject 77, which is in no layout, and then calls both builders.
// Any rebuild would replace them, so their survival shows that the builder stopped before changing
// anything.
TEST_F(GridTest, NothingChangesOutsideTheSchoolsSetOrWithTheWindowShut) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const std::vector<Case> cases = {
        {"a past report set shown", [] { schoolRecords.currentReportId = kOtherSet; }},
        {"the window closed", [] { dialogFlags.statusGridShown = dialogFlags.assessmentGridShown = 0; }},
        {"the container gone", [] {
             tk::FreeControl(kStatusGridContainer);
             tk::FreeControl(kAssessmentGridContainer);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case switches to another set, so the shown set is put back here; otherwise the
        // later cases would pass for that reason and not their own. The flags cleared by the
        // second case are set again by the two open helpers.
        schoolRecords.currentReportId = kStatusSchoolSet;
        OpenStatusWindow();
        OpenAssessmentWindow();
        Row(kAnn).statusCells = {StatusCell{77, 4, 1}};
        Row(kAnn).assessmentCells = {AssessmentCell{77, 3, u"kept"_s}};
        gridState.status.columns = {GridColumn{u"kept"_s, 77}};
        c.setUp();
        BuildStatusGrid(-1);
        BuildAssessmentGrid(-1);
        EXPECT_EQ(StatusOf(kAnn), QStringList{u"77:4:1"_s});
        EXPECT_EQ(AssessmentOf(kAnn), QStringList{u"77:3:kept"_s});
        // A rebuild would have left three columns here.
        EXPECT_EQ(gridState.status.columns.size(), 1);
        tk::CloseWindow(56);
        tk::CloseWindow(57);
    }
}

// ---- painting ----

class GridPixels : public GridTest {
protected:
    void SetUp() override {
        // Must come first: the base set-up clears the icons that are filled in below.
        GridTest::SetUp();
        LoadInterfaceFonts();
        // Icons of one flat colour each, none of them black or white.
        const QList<QColor> colours = {Qt::darkCyan, Qt::magenta, Qt::yellow, Qt::blue, Qt::green};
        // The index is the state in the cell, not the recorded one: yellow for 2 (Empty), blue for
        // 3 (recorded 2) and green for 4 (recorded 3). The flat fills let a single pixel tell
        // which icon was drawn.
        for (int state = 0; state < 5; ++state) {
            auto icon = std::make_shared<QImage>(20, 20, QImage::Format_ARGB32);
            icon->fill(colours[state]);
            stateIconSet.stateIcons[size_t(state)] = icon;
        }
    }
    // Renders the canvas widget into an image, optionally saving it as a PNG to look at. The fixed
    // coordinates in the tests hold when one image pixel stands for one widget unit. Without a
    // canvas the image is null and its pixels read as invalid colours, so comparisons with real
    // colours fail.
    static QImage Grab(int canvas, const QString& pngName = QString()) {
        QWidget* widget = tk::detail::ControlWidget(canvas);
        if (widget == nullptr) return QImage();
        const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (!pngName.isEmpty()) image.save(qm_test::BinaryPath(u"/") + pngName);
        return image;
    }
    static QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }
    // A colour laid over another at alpha 0x60.
    static QColor Tinted(QColor under, QColor tint) {
        // 0x60 of 255 is about 0.376. White under (0, 128, 255) gives red 255 * 0.624 = 159, green
        // 159 + 48 = 207 and blue 255; the added 0.5 rounds to the nearest value.
        const double a = 0x60 / 255.0;
        return QColor(int(under.red() * (1 - a) + tint.red() * a + 0.5), int(under.green() * (1 - a) + tint.green() * a + 0.5),
                      int(under.blue() * (1 - a) + tint.blue() * a + 0.5));
    }
    static void ExpectNear(QColor got, QColor want) {
        // Three steps per channel leave room for the painter's blending to round differently from
        // the formula in Tinted.
        EXPECT_NEAR(got.red(), want.red(), 3) << got.name().toStdString() << " vs " << want.name().toStdString();
        EXPECT_NEAR(got.green(), want.green(), 3) << got.name().toStdString() << " vs " << want.name().toStdString();
        EXPECT_NEAR(got.blue(), want.blue(), 3) << got.name().toStdString() << " vs " << want.name().toStdString();
    }
    // Pixels of the line colour inside a cell, its frame lines left out.
    static int InkIn(const QImage& image, int x0, int y0, int x1, int y1, QColor ink) {
        // Both corners are included and the match is exact, so softened edge pixels of a letter
        // are not counted. The result serves for "some ink", "no ink" or comparing two drawings,
        // not as a measure of the text.
        int count = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (image.pixelColor(x, y) == ink) ++count;
        return count;
    }
};

// Rows are 27 pixels apart and columns 30, so an icon at (155, 173) has Ben's below it at y 200
// and Ann's English to its right at x 185. The icon is 20 pixels square, which is why its far
// corner is (174, 192). Building with kNobody matches no row, so no current-row tint changes the
// colours compared.
TEST_F(GridPixels, StatusCellsShowTheStateIconAndWordsOnlyWhenAsked) {
    reportContent.reportStatusList = {Status(kStatusSchoolSet, kAnn, kArt, 3, 45, 0, QString()),
                                      Status(kStatusSchoolSet, kBen, kArt, 2, 0, 0, QString())};
    OpenStatusWindow();
    BuildStatusGrid(kNobody);
    const QImage grid = Grab(kStatusGridCanvas, u"status_grid.png"_s);
    // Art is the first column: Ann's Finished icon at (155, 173).
    EXPECT_EQ(At(grid, 155, 173), QColor(Qt::green));
    EXPECT_EQ(At(grid, 174, 192), QColor(Qt::green));
    EXPECT_GT(InkIn(grid, 155, 173, 174, 192, Qt::black), 0);  // 45 words
    EXPECT_EQ(At(grid, 155, 200), QColor(Qt::blue));           // Ben: Started
    EXPECT_EQ(InkIn(grid, 155, 200, 174, 219, Qt::black), 0);  // no words
    EXPECT_EQ(At(grid, 185, 200), QColor(Qt::white));          // Ben has no English cell
    EXPECT_EQ(At(grid, 185, 173), QColor(Qt::yellow));         // Ann's English: Empty
    EXPECT_EQ(At(grid, 160, 230), QColor(Qt::white));          // Cal: no cells

    // Only a repaint follows, without a rebuild: the setting is read while painting, and the cell
    // still holds its 45 words.
    userSettings.WordCount = 0;
    DrawStatusGrid(kNobody);
    EXPECT_EQ(InkIn(Grab(kStatusGridCanvas), 155, 173, 174, 192, Qt::black), 0);
}

// A subject name longer than the header's least height makes the header
// taller, so that it shows whole: nothing of it runs off the top edge.
TEST_F(GridPixels, ALongSubjectNameShowsWholeInTheHeader) {
    // Renamed before the build, because the columns take their names from the subject list at that
    // point.
    for (SubjectRecord& subject : schoolRecords.subjectList)
        if (subject.id == kStatusEnglish) subject.name = u"Communication and Language"_s;
    OpenAssessmentWindow();
    BuildAssessmentGrid(kNobody);
    const QImage grid = Grab(kAssessmentGridCanvas, u"assessment_grid_long_name.png"_s);
    // Taken near the right edge, far beyond the three columns, so it is plain header background.
    const QColor background = At(grid, grid.width() - 2, 2);
    int inkAtTheTop = 0;
    // Starts at 151 to leave out the name column and the line at x 150. Text cut off by the top
    // edge would leave ink in these three rows.
    for (int y = 0; y < 3; ++y)
        for (int x = 151; x < grid.width(); ++x)
            if (grid.pixelColor(x, y) != background) ++inkAtTheTop;
    EXPECT_EQ(inkAtTheTop, 0);
    // The name's ink is there, further down.
    int inkBelow = 0;
    for (int y = 3; y < 160; ++y)
        for (int x = 151; x < grid.width(); ++x)
            if (grid.pixelColor(x, y) != background) ++inkBelow;
    EXPECT_GT(inkBelow, 0);
}

// Covers the three ways a box gets its text: the label for the code when there is no text, the
// same label when nothing stands before the bar, and otherwise the part before the bar. Columns
// here are 50 pixels apart, so Art, English and Maths are read from x 155, 205 and 255.
TEST_F(GridPixels, AssessmentBoxesTakeTheSchoolsColoursAndTheirOwnText) {
    reportContent.reportStatusList = {Status(kStatusSchoolSet, kAnn, kArt, 3, 0, 2, QString()),
                                      Status(kStatusSchoolSet, kAnn, kStatusEnglish, 3, 0, 1, u"|12,9"_s),
                                      Status(kStatusSchoolSet, kAnn, kMaths, 3, 0, 3, u"7b|rest"_s)};
    OpenAssessmentWindow();
    struct Case {
        qint32 setting;
        QColor at;
    };
    // Setting 1 has its own colour for code 2, while 0 and 2 share the other one.
    for (const Case& c : {Case{1, QColor(254, 170, 0)}, Case{0, QColor(255, 208, 112)}, Case{2, QColor(255, 208, 112)}}) {
        SCOPED_TRACE(c.setting);
        schoolDetails.assessment = c.setting;
        BuildAssessmentGrid(kNobody);
        const QImage grid = Grab(kAssessmentGridCanvas, u"assessment_grid_%1.png"_s.arg(c.setting));
        // A point low in the box, near its left side and clear of the frame, so that it meets the
        // fill and not the letters.
        EXPECT_EQ(At(grid, 157, 190), c.at);                     // Art: At
        EXPECT_EQ(At(grid, 152, 172), QColor(Qt::black));         // its 2 px frame
        EXPECT_EQ(At(grid, 153, 173), QColor(Qt::black));
        EXPECT_GT(InkIn(grid, 155, 175, 194, 191, Qt::black), 0);  // "AT"
    }
    // The text ends at its "|": "|12,9" shows the label, "7b|rest" only "7b",
    // and English's text never turns up under another subject.
    const QImage grid = Grab(kAssessmentGridCanvas);
    // Four cells but three columns, as Maths stands twice in the layout.
    EXPECT_EQ(Row(kAnn).assessmentCells.size(), 4);
    const int englishInk = InkIn(grid, 205, 175, 244, 191, Qt::black);
    const int mathsInk = InkIn(grid, 255, 175, 294, 191, Qt::black);
    EXPECT_GT(englishInk, 0);
    EXPECT_GT(mathsInk, 0);
    // Ben's Art has no entry: an empty framed box.
    EXPECT_EQ(At(grid, 157, 217), QColor(Qt::white));
    EXPECT_EQ(At(grid, 152, 199), QColor(Qt::black));
    EXPECT_EQ(InkIn(grid, 155, 202, 194, 218, Qt::black), 0);
}

// Compares amounts of ink, since the drawn text cannot be read back. Ben's Art has code 0, so no
// label or fill gets in the way. The unequal pair is the control: it shows that the count does
// change when "rest" is drawn.
TEST_F(GridPixels, TheShownTextOfAnAssessmentEndsAtItsBar) {
    OpenAssessmentWindow();
    const auto inkOf = [&](const QString& text) {
        reportContent.reportStatusList = {Status(kStatusSchoolSet, kBen, kArt, 3, 0, 0, text)};
        BuildAssessmentGrid(kNobody);
        return InkIn(Grab(kAssessmentGridCanvas), 155, 202, 194, 218, Qt::black);
    };
    EXPECT_EQ(inkOf(u"7b|rest"_s), inkOf(u"7b"_s));
    EXPECT_NE(inkOf(u"7b|rest"_s), inkOf(u"7brest"_s));
    EXPECT_EQ(inkOf(u"|12,3"_s), 0);  // nothing before the bar, no label for code 0
}

// After its bar the English text spells out subject 30, code 3 and a text, so a search for Art
// through joined cell text would find it. Art must stay an empty box, while English still takes
// the colour for its own code 1.
TEST_F(GridPixels, ATextWithABarNeverShowsUnderAnotherSubject) {
    // English comes first in Ann's row; its text looks like an Above cell of Art.
    reportContent.reportStatusList = {Status(kStatusSchoolSet, kAnn, kStatusEnglish, 3, 0, 1, u"|30,3,Top"_s)};
    OpenAssessmentWindow();
    BuildAssessmentGrid(kNobody);
    const QImage grid = Grab(kAssessmentGridCanvas);
    EXPECT_EQ(At(grid, 157, 190), QColor(Qt::white));               // Art: empty box
    EXPECT_EQ(InkIn(grid, 155, 175, 194, 191, Qt::black), 0);
    EXPECT_EQ(At(grid, 207, 190), QColor(255, 128, 128));           // English: Below
}

TEST_F(GridPixels, TheCurrentRowTheRowAndColumnUnderTheMouseAreTinted) {
    OpenStatusWindow();
    // Ben's row starts below y 198 and the English column right of x 180, so (190, 210) lies
    // inside the cell where they cross.
    gridState.status.mouseX = 190;  // English, the second column
    gridState.status.mouseY = 210;  // Ben's row
    BuildStatusGrid(kAnn);
    // The painter notes the hover and paints again with it, as a mouse move does.
    DrawStatusGrid(kAnn);
    EXPECT_EQ(gridState.status.hoverStudentId, kBen);
    EXPECT_EQ(gridState.status.hoverSubjectId, kStatusEnglish);
    const QImage grid = Grab(kStatusGridCanvas, u"status_grid_hover.png"_s);
    // Sampled at x 148, the right end of the name column, where the background shows beside the
    // name.
    ExpectNear(At(grid, 148, 195), Tinted(Qt::white, QColor(0x00, 0x80, 0xFF)));  // Ann: current
    ExpectNear(At(grid, 148, 222), Tinted(Qt::white, QColor(0xFF, 0x80, 0x80)));  // Ben: under the mouse
    EXPECT_EQ(At(grid, 148, 240), QColor(Qt::white));                             // Cal
    ExpectNear(At(grid, 185, 3), Tinted(Qt::white, QColor(0xFF, 0x80, 0x80)));    // English's header
    EXPECT_EQ(At(grid, 155, 3), QColor(Qt::white));

    // Into the header: Ben stays the pupil under the mouse.
    gridState.status.mouseY = 100;
    DrawStatusGrid(kAnn);
    EXPECT_EQ(gridState.status.hoverStudentId, kBen);
}

TEST_F(GridPixels, ScrolledPastTheRowsOnlyTheHeaderAndLinesArePainted) {
    reportContent.reportStatusList = {Status(kStatusSchoolSet, kAnn, kArt, 3, 45, 0, QString())};
    OpenStatusWindow();
    BuildStatusGrid(-1);
    // The build limits the bar to 2 for three rows, so the range is widened again; without this,
    // the position of 3 that passes every row could not be set.
    tk::SetRange(kStatusGridRowBar, 0, 100);
    tk::SetState(kStatusGridRowBar, 3);
    DrawStatusGrid(-1);
    const QImage grid = Grab(kStatusGridCanvas);
    EXPECT_EQ(At(grid, 155, 173), QColor(Qt::white));
    // Column lines and the header's lower line are still drawn, at x 150 and y 170, although no
    // row is left to show.
    EXPECT_EQ(At(grid, 150, 300), QColor(Qt::black));
    EXPECT_EQ(At(grid, 400, 170), QColor(Qt::black));
    // 0x404040 is the colour of the names in the light appearance; none may remain in the name
    // column.
    EXPECT_EQ(InkIn(grid, 0, 171, 148, 485, QColor(0x40, 0x40, 0x40)), 0);  // no names
}

TEST_F(GridPixels, DarkAppearance) {
    // Set before the first build, so everything grabbed below was painted dark.
    firstValues.darkMode = 1;
    reportContent.reportStatusList = {Status(kStatusSchoolSet, kAnn, kArt, 3, 0, 2, QString())};
    OpenStatusWindow();
    OpenAssessmentWindow();
    BuildStatusGrid(kNobody);
    BuildAssessmentGrid(kNobody);
    const QImage status = Grab(kStatusGridCanvas, u"status_grid_dark.png"_s);
    const QImage assessment = Grab(kAssessmentGridCanvas, u"assessment_grid_dark.png"_s);
    for (const QImage* grid : {&status, &assessment}) {
        // A point beyond the last column and the last row, so it shows the bare canvas. Background
        // and lines swap black and white against the light appearance, and the names turn from
        // 0x404040 to 0xE0E0E0.
        EXPECT_EQ(At(*grid, 600, 400), QColor(Qt::black));
        EXPECT_EQ(At(*grid, 150, 300), QColor(Qt::white));
        EXPECT_EQ(At(*grid, 400, 170), QColor(Qt::white));
        EXPECT_GT(InkIn(*grid, 0, 171, 145, 197, QColor(0xE0, 0xE0, 0xE0)), 0);  // Ann's name
    }
    EXPECT_EQ(At(assessment, 152, 172), QColor(Qt::white));  // frame in the line colour
    EXPECT_EQ(At(assessment, 157, 217), QColor(Qt::black));  // Ben's empty box
}

}  // namespace
}  // namespace qm
