/*
 * Builds and paints two pupil-by-subject grids: one of text states with word counts, one of
 * assessment boxes. A build indexes the shown report set's records by pupil and subject, fills the
 * cells kept on each listed student row, sets the columns and scroll bar ranges, then paints.
 * Painting takes its values from those prepared cells, so changed records show after the next
 * build. Both grids share one builder and one painter; a GridKind carries the controls, column
 * width, open flag and view that differ. Painting also writes the pupil and subject under the
 * mouse back into the view.
 */
#include "editor/status_grids.h"

#include "core/image_handle.h"
#include "editor/grid_state.h"
#include "editor/state_icons.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "model/theme.h"
#include "model/user_settings.h"
#include "toolkit/controls.h"
#include "toolkit/canvas.h"
#include "toolkit/draw.h"
#include "ui/main_window_state.h"
#include "ui/terminology.h"

#include <QHash>
#include <QImage>

#include <algorithm>

namespace qm {
namespace {

constexpr int kInterfaceFont = 106;  // header and names
constexpr int kCellFont = 105;       // inside cells
constexpr int kNamesWidth = 150;     // the names column; cells start here
// A row's background is painted again from here after its name, which leaves 4 pixels between a
// cut name and the cells at 150.
constexpr int kNameCut = 146;        // long names end here
constexpr int kHeaderHeight = 170;  // at least; a longer subject name makes it taller
constexpr int kHeaderFoot = 18;     // below the upward names
constexpr int kStatusRowHeight = 27;
constexpr int kStatusTintAlpha = 0x60;
constexpr quint32 kCurrentRowTint = 0xFF8000;  // red 0x00, green 0x80, blue 0xFF
constexpr quint32 kStatusHoverTint = 0x8080FF;       // red 0xFF, green 0x80, blue 0x80

// What tells the two grids apart.
struct GridKind {
    int container;
    int canvas;
    int rowBar;
    int columnBar;
    int columnWidth;
    // Points at the live flag, so GridWorks reads its value at the moment of the check.
    int* shown;
    GridView* view;
};

// The width of 30 is repeated in PaintStatusCell, where a 20-pixel icon has 5 pixels on either
// side; change them together.
GridKind StatusKind() {
    return {kStatusGridContainer, kStatusGridCanvas, kStatusGridRowBar, kStatusGridColumnBar,
            30, &dialogFlags.statusGridShown, &gridState.status};
}
// The width of 50 is repeated in PaintAssessmentCell, whose 46-pixel box leaves 2 pixels on either
// side.
GridKind AssessmentKind() {
    return {kAssessmentGridContainer, kAssessmentGridCanvas, kAssessmentGridRowBar, kAssessmentGridColumnBar,
            50, &dialogFlags.assessmentGridShown, &gridState.assessment};
}

// Tested by the builders and again by the painter, since the Draw functions can also be called
// without a build.
bool GridWorks(const GridKind& kind) {
    return schoolRecords.currentReportId == schoolDetails.report && tk::ControlExists(kind.container) &&
           *kind.shown == 1;
}

// Pupil in the high half, subject in the low half: pupil 3 and subject 7 give 0x0000000300000007.
// The casts through quint32 keep a negative subject from spreading its sign bits over the pupil's
// half.
quint64 PupilSubjectKey(qint32 student, qint32 subject) {
    return (quint64(quint32(student)) << 32) | quint32(subject);
}

// The three sources of a cell, each entry the first of its source for a
// pupil and subject of the shown report set. Built once per build so that a
// cell costs three lookups, not three list scans.
struct CellSources {
    // The pointers lead into reportContent's own containers, so they hold only while those stay
    // unchanged; a CellSources lives no longer than one build.
    QHash<quint64, const StatusRecord*> status;
    QHash<quint64, const PendingParagraph*> pending;
    QHash<quint64, const ParagraphRecord*> paragraphs;
};

// What a pupil's subject shows in the grids: its status row, else its queued
// edit, else its paragraph; nullptr when none has it.
const ParagraphValues* GridCellValues(const CellSources& sources, quint64 key) {
    // QHash::value gives a null pointer for an absent key, so each test falls through to the next
    // source.
    if (const StatusRecord* status = sources.status.value(key)) return status;
    if (const PendingParagraph* pending = sources.pending.value(key)) return pending;
    return sources.paragraphs.value(key);
}

CellSources GatherCellSources() {
    const qint32 report = schoolRecords.currentReportId;
    CellSources sources;
    for (const PendingParagraph& entry : reportContent.pendingParagraphList) {
        const quint64 key = PupilSubjectKey(entry.student, entry.subject);
        // Only the first valid entry of a pupil and subject is kept; entries marked invalid or of
        // another report set are passed over.
        if (entry.report == report && entry.invalid == 0 && !sources.pending.contains(key))
            sources.pending.insert(key, &entry);
    }
    // The map has no order of its own: the lowest paragraph id counts as first.
    QHash<quint64, qint64> firstId;
    for (auto it = reportContent.paragraphMap.cbegin(); it != reportContent.paragraphMap.cend(); ++it) {
        if (it->report_id != report) continue;
        const quint64 key = PupilSubjectKey(it->student_id, it->subject_id);
        // Compared as numbers, because as text "10" would come before "9".
        const qint64 id = it.key().toLongLong();
        auto seen = firstId.find(key);
        // With ids met in the order 12, 7, 9, the 7 replaces the 12 and the 9 is skipped.
        if (seen != firstId.end() && *seen <= id) continue;
        firstId.insert(key, id);
        sources.paragraphs.insert(key, &it.value());
    }
    // Backwards, so that the first entry is the one that stays.
    for (qsizetype i = reportContent.reportStatusList.size() - 1; i >= 0; --i) {
        const StatusRecord& entry = reportContent.reportStatusList[i];
        if (entry.report_id == report) sources.status.insert(PupilSubjectKey(entry.student_id, entry.subject_id), &entry);
    }
    return sources;
}

// The subjects a row's layout writes about, per profile, and the names of
// the subjects met: each profile's sections and each subject are looked up
// once per build.
struct LayoutSubjects {
    QHash<qint32, QList<qint32>> byProfile;
    QHash<qint32, QString> names;  // subject id to name, in the order met
    // Keeps the order in which subjects were first met, which a QHash does not; the stable sort in
    // SortedColumns relies on it for equal names.
    QList<qint32> order;

    // Collects the subjects of the profile's report text and grid sections on the first request
    // and answers from the cache afterwards. The reference points into byProfile, and a later
    // insert may move its target, so use it before asking for another profile.
    const QList<qint32>& Of(qint32 profileId) {
        auto found = byProfile.find(profileId);
        if (found != byProfile.end()) return *found;
        QList<qint32> subjects;
        for (const ProfileRecord& profile : schoolRecords.profileList) {
            if (profile.id != profileId) continue;
            for (const QString& record : UsedSectionRecords(AdvancedSectionList(profile))) {
                const qint32 type = SectionNumber(GetNthField(record, 1, QStringLiteral(",")));
                if (type != kReportTextSection && type != kGridSection) continue;
                const qint32 subject = SectionNumber(GetNthField(record, 3, QStringLiteral(",")));
                // A subject with both a text and a grid section is appended twice. The row then
                // holds two equal cells for it, and the cell painters stop at the first.
                if (Known(subject)) subjects.append(subject);
            }
            break;
        }
        // An empty list is stored too, so a profile without such sections, or one not found, is
        // not searched for again.
        return *byProfile.insert(profileId, subjects);
    }
    // Also registers the subject on first sight, and that is what makes it a column. An id missing
    // from subjectList gets neither a column nor a cell.
    bool Known(qint32 subject) {
        if (names.contains(subject)) return true;
        for (const SubjectRecord& record : schoolRecords.subjectList) {
            if (record.id != subject) continue;
            names.insert(subject, record.name);
            order.append(subject);
            return true;
        }
        return false;
    }
};

// The pupil's own profile comes before the one their form has for the current season. A result of
// 0 means no profile: the row stays listed but gets no cells.
qint32 RowProfile(const StudentRecord& row) {
    if (row.profile_id > 0) return row.profile_id;
    if (row.form_id > 0) {
        const FormRecord* form = FindFormById(row.form_id);
        if (form) return FormProfileForSeason(*form, schoolRecords.currentSeason);
    }
    return 0;
}

// "!Science>Physics[A]" loses the "!" and everything from the "[", sorts as "Science>Physics" and
// is headed "Physics". Sorting with the part before ">" keeps subjects of one group side by side.
QList<GridColumn> SortedColumns(const LayoutSubjects& subjects) {
    struct Sortable {
        QString sortName;
        GridColumn column;
    };
    QList<Sortable> list;
    for (qint32 id : subjects.order) {
        QString name = subjects.names.value(id);
        if (name.startsWith(QLatin1Char('!'))) name.remove(0, 1);
        const qsizetype bracket = name.indexOf(QLatin1Char('['));
        if (bracket >= 0) name.truncate(bracket);
        const qsizetype group = name.indexOf(QLatin1Char('>'));
        list.append({name, {group >= 0 ? name.mid(group + 1) : name, id}});
    }
    // Names that differ only in case count as equal and keep the order in which they were met.
    std::stable_sort(list.begin(), list.end(), [](const Sortable& a, const Sortable& b) {
        return a.sortName.compare(b.sortName, Qt::CaseInsensitive) < 0;
    });
    QList<GridColumn> columns;
    for (const Sortable& entry : list) columns.append(entry.column);
    return columns;
}

// Fills each listed row with `fill(row, subjects)` and sets the columns and
// the scroll bar ranges.
template <typename Fill>
void BuildCells(const GridKind& kind, Fill fill) {
    LayoutSubjects subjects;
    const auto rows = ListedStudentRows();
    // The rows refer to the stored student records, not to copies, so the cells written here are
    // there for later painting.
    for (StudentRecord& row : rows) {
        const qint32 profile = RowProfile(row);
        fill(row, profile != 0 ? subjects.Of(profile) : QList<qint32>());
    }
    // Has to follow the loop, since the calls to Of gather the subjects while the rows are being
    // filled.
    kind.view->columns = SortedColumns(subjects);
    // The bar's value is the index of the first column shown: 12 columns give 0 to 11, and an
    // empty grid gives 0 to 0.
    tk::SetRange(kind.columnBar, 0, std::max<int>(0, int(kind.view->columns.size()) - 1));
    tk::SetRange(kind.rowBar, 0, std::max<int>(0, int(rows.size()) - 1));
}

// ---- painting ----

struct StatusPalette {
    quint32 background;
    quint32 line;
    quint32 names;
};

StatusPalette CurrentPalette() {
    return {Themed(ThemeColour::Background), Themed(ThemeColour::Text), Themed(ThemeColour::SoftText)};
}

// Packs red into the lowest byte, the same order as the tints above: Rgb(242, 33, 33) gives
// 0x2121F2.
quint32 Rgb(int red, int green, int blue) { return quint32(blue << 16 | green << 8 | red); }

// Draws one cell of a row whose left edge is x.
using CellPainter = void (*)(const StudentRecord& row, const GridColumn& column, double x, double y,
                             const StatusPalette& palette);

// Measures with the font selected at the time, so the caller selects it first. A text wider than
// the cell sticks out equally on both sides: 60 wide in 50 starts 5 pixels left of x.
void DrawCentred(const QString& text, double x, double y, int width, quint32 colour) {
    tk::DrawText(x + (width - tk::TextWidth(text)) / 2, y + (kStatusRowHeight - tk::TextHeight()) / 2, text, colour);
}

void PaintStatusCell(const StudentRecord& row, const GridColumn& column, double x, double y,
                     const StatusPalette& palette) {
    for (const StatusCell& cell : row.statusCells) {
        if (cell.subjectId != column.subjectId) continue;
        const ImageHandle& icon = StateIcon(cell.state);
        if (icon && !icon->isNull()) tk::DrawImageObjectScaled(*icon, x + 5, y + 3, 20, 20);
        // Drawn after the icon and therefore on top of it; a count of 0 is left out.
        if (userSettings.WordCount != 0 && cell.words > 0)
            DrawCentred(QString::number(cell.words), x, y, 30, palette.line);
        return;
    }
}

void PaintAssessmentCell(const StudentRecord& row, const GridColumn& column, double x, double y,
                         const StatusPalette& palette) {
    for (const AssessmentCell& cell : row.assessmentCells) {
        if (cell.subjectId != column.subjectId) continue;
        // Chooses between two sets of shades for the same three levels.
        const bool strong = schoolDetails.assessment == 1;
        QString label;
        quint32 colour = palette.background;
        switch (cell.assessment) {
        case 1:
            label = QStringLiteral("BELOW");
            colour = strong ? Rgb(242, 33, 33) : Rgb(255, 128, 128);
            break;
        case 2:
            label = QStringLiteral("AT");
            colour = strong ? Rgb(254, 170, 0) : Rgb(255, 208, 112);
            break;
        case 3:
            label = QStringLiteral("ABOVE");
            colour = strong ? Rgb(116, 170, 1) : Rgb(64, 160, 64);
            break;
        // Any other value keeps the background colour and an empty label, which leaves a plain
        // framed box.
        default:
            break;
        }
        tk::FillBox(x + 2, y + 2, 46, 23, colour);
        tk::FrameBox(x + 2, y + 2, 46, 23, palette.line, 2);
        // What is shown of a text ends at its first "|".
        const QString shown = cell.text.section(QLatin1Char('|'), 0, 0);
        // "B+|note" shows "B+", while an empty text or one that begins with "|" falls back to the
        // level's label.
        DrawCentred(shown.isEmpty() ? label : shown, x, y, 50, palette.line);
        return;
    }
}

int PaintGrid(const GridKind& kind, qint32 studentId, CellPainter paintCell) {
    if (!GridWorks(kind)) return 0;
    if (studentId == -1) studentId = reportPage.currentStudentId;
    GridView& view = *kind.view;
    const int firstRow = tk::GetState(kind.rowBar);
    const int firstColumn = std::max(0, tk::GetState(kind.columnBar));
    if (!tk::StartDrawingCanvas(kind.canvas)) return 0;
    // Output sizes are in device pixels and are divided by the pixel ratio for drawing: 1600
    // pixels at a ratio of 2 are 800 units.
    const double width = tk::OutputWidth() / tk::OutputPixelRatio();
    const double height = tk::OutputHeight() / tk::OutputPixelRatio();
    const StatusPalette palette = CurrentPalette();
    const int w = kind.columnWidth;

    // Opaque drawing and the translucent tints both blend over what is there.
    tk::SetDrawingMode(tk::DrawMode::AlphaBlend);
    tk::FillOutput(palette.background);
    tk::SelectFont(kInterfaceFont);
    const int h = int(tk::TextHeight());
    // The header is as tall as the longest subject name, which it shows whole.
    double longest = 0;
    // Measured in the interface font selected above, the one the names are drawn in; another font
    // would give the wrong header height.
    for (const GridColumn& column : view.columns) longest = std::max(longest, tk::TextWidth(column.name));
    // Adding 0.999 before the cast rounds up. A longest name of 160.2 becomes 161, and with 18 and
    // 4 added the header is 183 high; one of 120 gives 142 and stays at the minimum of 170.
    const int headerHeight = std::max(kHeaderHeight, int(longest + 0.999) + kHeaderFoot + 4);
    tk::DrawText(4, headerHeight - h, ApplyTerminology(QStringLiteral("[Student] name")), palette.names, 255,
                 int(palette.background));
    // Upwards text spans x to x + h, so this centres it in its column.
    double x = kNamesWidth + (w - h) / 2;
    for (qsizetype c = firstColumn; c < view.columns.size(); ++c, x += w)
        tk::DrawTextUpwards(x, headerHeight - kHeaderFoot + 0.5, view.columns[c].name, palette.names);

    const auto rows = ListedStudentRows();
    double markedColumnX = -1;
    const double mx = view.mouseX;
    const double my = view.mouseY;
    double y = headerHeight;
    for (size_t r = size_t(std::max(0, firstRow)); r < rows.size(); ++r) {
        const StudentRecord& row = rows[r];
        // Selected again for each row, because the previous row ended in the cell font.
        tk::SelectFont(kInterfaceFont);
        tk::DrawText(4, y + (kStatusRowHeight - h) / 2, row.displayName, palette.names, 255, int(palette.background));
        // Covers the end of a long name, so it must come after the name and before the tints and
        // cells, which it would otherwise wipe out.
        tk::FillBox(kNameCut, y, width - kNameCut, kStatusRowHeight, palette.background);
        tk::SelectFont(kCellFont);
        if (my > y && my < y + kStatusRowHeight) view.hoverStudentId = row.id;

        if (row.id == studentId) tk::FillBox(0, y, width, kStatusRowHeight, kCurrentRowTint, kStatusTintAlpha);
        else if (row.id == view.hoverStudentId) tk::FillBox(0, y, width, kStatusRowHeight, kStatusHoverTint, kStatusTintAlpha);

        view.hoverSubjectId = 0;
        double cx = kNamesWidth;
        for (qsizetype c = firstColumn; c < view.columns.size(); ++c, cx += w) {
            const GridColumn& column = view.columns[c];
            // Both edges count and the first match stays. With columns 30 wide, a mouse at x 180
            // notes the column from 150 to 180, while the strict bounds of the header mark below
            // choose neither neighbour.
            if (view.hoverSubjectId == 0 && cx <= mx && mx <= cx + w) view.hoverSubjectId = column.subjectId;
            paintCell(row, column, cx, y, palette);
            if (markedColumnX < 0 && cx < mx && mx < cx + w) markedColumnX = cx;
        }
        y += kStatusRowHeight;
        // Stops once the next row would start below the canvas; a row cut by the lower edge is
        // still drawn.
        if (y > height) break;
    }
    if (markedColumnX >= 0) tk::FillBox(markedColumnX, 0, w, headerHeight, kStatusHoverTint, kStatusTintAlpha);
    // One-pixel boxes rather than strokes, so that the lines stay crisp.
    tk::FillBox(kNamesWidth, 0, 1, height, palette.line);
    // Drawn after the rows, because the first one starts at this height and its background would
    // cover the line.
    tk::FillBox(0, headerHeight, width, 1, palette.line);
    tk::StopDrawing();
    return 0;
}

}  // namespace

int BuildStatusGrid(qint32 studentId) {
    const GridKind kind = StatusKind();
    // Checked before the records are gathered, so a closed grid costs no scan.
    if (!GridWorks(kind)) return 0;
    const CellSources sources = GatherCellSources();
    BuildCells(kind, [&](StudentRecord& row, const QList<qint32>& subjects) {
        row.statusCells.clear();
        for (qint32 subject : subjects) {
            const quint64 key = PupilSubjectKey(row.id, subject);
            // Cells hold the stored state plus 1. A subject without values gets 2 and no words,
            // just like a stored state of 1 with no words.
            StatusCell cell{subject, 2, 0};
            if (const ParagraphValues* values = GridCellValues(sources, key)) cell = {subject, values->state + 1, values->words};
            row.statusCells.append(cell);
        }
    });
    return DrawStatusGrid(studentId);
}

int BuildAssessmentGrid(qint32 studentId) {
    const GridKind kind = AssessmentKind();
    if (!GridWorks(kind)) return 0;
    const CellSources sources = GatherCellSources();
    BuildCells(kind, [&](StudentRecord& row, const QList<qint32>& subjects) {
        row.assessmentCells.clear();
        for (qint32 subject : subjects) {
            const quint64 key = PupilSubjectKey(row.id, subject);
            // Level 0 with no text is painted as an empty framed box.
            AssessmentCell cell{subject, 0, QString()};
            if (const ParagraphValues* values = GridCellValues(sources, key))
                cell = {subject, values->assessment, values->assesstext};
            row.assessmentCells.append(cell);
        }
    });
    return DrawAssessmentGrid(studentId);
}

int DrawStatusGrid(qint32 studentId) { return PaintGrid(StatusKind(), studentId, PaintStatusCell); }

int DrawAssessmentGrid(qint32 studentId) { return PaintGrid(AssessmentKind(), studentId, PaintAssessmentCell); }

}  // namespace qm
