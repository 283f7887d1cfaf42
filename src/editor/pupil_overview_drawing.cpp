#include "editor/pupil_overview_drawing.h"

#include "core/date_masks.h"
#include "core/image_handle.h"
#include "editor/pupil_overview_state.h"
#include "editor/state_icons.h"
#include "editor/status_icons_state.h"
#include "model/age_words.h"
#include "model/data_lookups.h"
#include "model/font_sizes_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "model/theme.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/field_entry.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"
#include "ui/terminology.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QDate>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <array>
#include <memory>
#include <vector>

namespace qm {

namespace {

constexpr int kOverviewFont = 106;
constexpr int kWideHeader = 100;
constexpr int kNarrowHeader = 27;
constexpr int kNarrowBelow = 282;  // canvases narrower than this get the low header
constexpr int kPupilRowHeight = 27;
constexpr int kIconX = 4;
constexpr int kIconDrop = 3;
constexpr int kNameX = 31;
constexpr int kNameEnd = 176;
constexpr int kFirstColumnX = kPupilGridNamesWidth;
constexpr int kColumnWidth = kPupilGridColumnWidth;
constexpr int kCellPadding = 2;                // each side of a cell's text
constexpr double kSmallestOverviewSize = 8;  // below this a cell goes on two lines
constexpr int kColumns = kPupilGridColumns;
constexpr int kFirstAttendanceColumn = kPupilGridFirstAttendanceColumn;
constexpr double kTurnedTitleDrop = 17.5;  // turned titles start this far above the header's foot
constexpr int kPupilTintAlpha = 0x60;
constexpr quint32 kCurrentTint = 0xFF8000;
constexpr quint32 kSelectedTint = 0x80FF00;
constexpr quint32 kPupilHoverTint = 0x8080FF;

enum Column { kFormColumn, kLayoutColumn, kPronounColumn, kBirthColumn, kAgeColumn,
              kAttendedColumn, kAuthorisedColumn, kUnauthorisedColumn, kLateColumn, kTotalColumn };

struct PupilPalette {
    quint32 background;
    quint32 line;
    quint32 text;
    quint32 noForm;  // rows of pupils without a form
};

PupilPalette OverviewPalette() {
    return {Themed(ThemeColour::Background), Themed(ThemeColour::Text), Themed(ThemeColour::SoftText),
            Themed(ThemeColour::Red)};
}

// Columns before the first shown are scrolled away under the names.
double ColumnStart(int column) { return kFirstColumnX + kColumnWidth * (column - FirstPupilGridColumn()); }

bool HasBirthDate(const StudentRecord& row) { return row.dob != -1 && row.dob != 0; }

int AttendanceFigure(const StudentRecord& row, int column) {
    switch (column) {
    case kAttendedColumn: return row.attended;
    case kAuthorisedColumn: return row.total - row.attended - row.unauthorised;
    case kUnauthorisedColumn: return row.unauthorised;
    case kLateColumn: return row.late;
    case kTotalColumn: return row.total;
    default: return 0;
    }
}

QString CellText(const StudentRecord& row, int column, const QDate& today) {
    static const QString none = QStringLiteral("- - -");
    switch (column) {
    case kFormColumn: return row.formName;
    case kLayoutColumn: return row.profileName;
    case kPronounColumn: return GetPronounWord(row.gender).left(1);
    case kBirthColumn:
        return HasBirthDate(row) ? FormatDateMask(QStringLiteral("%dd/%mm/%yy"), row.dob, DateZone::Utc) : none;
    case kAgeColumn: return HasBirthDate(row) ? QString::number(ComputeAgeYears(row.dob, today)) : none;
    default: return QString::number(AttendanceFigure(row, column));
    }
}

// Cost: one measure per character removed.
QString CutToColumn(QString text) {
    while (!text.isEmpty() && tk::TextWidth(text) > kColumnWidth) text.chop(1);
    return text;
}

double OverviewFontSize() {
    const std::vector<double>& sizes = fontSizeTable.fontSizes;
    return size_t(kOverviewFont) < sizes.size() && sizes[kOverviewFont] > 0 ? sizes[kOverviewFont] : 12;
}

// The overview's font made smaller, when needed, for `text` to take at most
// `room`; never below kSmallestOverviewSize. Returns whether it changed.
bool NarrowFontFor(const QString& text, double room) {
    const double width = tk::TextWidth(text);
    if (width <= room) return false;
    tk::SelectFont(kOverviewFont, std::max(kSmallestOverviewSize, OverviewFontSize() * room / width));
    return true;
}

// The name caption and the column titles in the school's words.
struct HeaderTexts {
    QString caption = ApplyTerminology(QStringLiteral("[Student] name"));
    QStringList titles = ColumnTitles();

    static QStringList ColumnTitles() {
        QStringList titles =
            ApplyTerminology(QStringLiteral("[Form]|Layout|Pronouns|DOB|Age|Attended|Authorised|Unauthorised|Late|Total|"))
                .split(QLatin1Char('|'));
        for (QString& title : titles) title = title.section(QLatin1Char('~'), 0, 0);
        return titles;
    }
};

void DrawHeader(int header, double lineHeight, const PupilPalette& palette, const HeaderTexts& texts) {
    tk::DrawText(4, header - lineHeight, texts.caption, palette.text);
    for (int c = FirstPupilGridColumn(); c < kColumns && c < texts.titles.size(); ++c) {
        const QString& title = texts.titles[c];
        const double width = tk::TextWidth(title);
        if (width < kColumnWidth) {
            tk::DrawText(ColumnStart(c) + (kColumnWidth - width) / 2, header - lineHeight, title, palette.text);
        } else {
            // A title longer than the header is high is turned at a smaller size.
            const bool narrowed = NarrowFontFor(title, header - kTurnedTitleDrop - kCellPadding);
            // The turned line box starts at x and is its line height wide: centred in the column.
            const double turnedHeight = narrowed ? tk::TextHeight() : lineHeight;
            tk::DrawTextUpwards(ColumnStart(c) + (kColumnWidth - turnedHeight) / 2, header - kTurnedTitleDrop, title,
                                palette.text);
            if (narrowed) tk::SelectFont(kOverviewFont);
        }
    }
}

// The canvas in points and its device pixels per point.
struct OutputSize {
    double width;
    double height;
    double ratio;
};

// One listed row on screen with the texts of its cells.
struct ShownRow {
    int index;
    double top;
    std::array<QString, kColumns> cells;
};

// The rows from the scroll bar's position down to the first whose bottom
// passes the canvas's foot. Cost: linear in the rows on screen, and today's
// date read once.
std::vector<ShownRow> RowsOnScreen(int header, double height) {
    std::vector<ShownRow> shown;
    const int rows = int(schoolRecords.studentRowCount);
    const QDate today = LocalToday();
    double top = header;
    for (int index = std::max(0, tk::GetState(kPupilGridScroll)); index < rows; ++index) {
        ShownRow row{index, top, {}};
        for (int c = 0; c < kColumns; ++c)
            row.cells[size_t(c)] = CellText(schoolRecords.studentRows[size_t(index)], c, today);
        shown.push_back(std::move(row));
        top += kPupilRowHeight;
        if (top > height) break;
    }
    return shown;
}

constexpr QChar kField(0x1F);

// Everything but the rows that decides the untinted picture, as one text.
QString FrameKey(const OutputSize& output, double lineHeight, const HeaderTexts& texts, size_t rowsShown) {
    QString key = QStringLiteral("%1 %2 %3 %4 %5 %6 ")
                      .arg(output.width)
                      .arg(output.height)
                      .arg(output.ratio)
                      .arg(firstValues.darkMode)
                      .arg(lineHeight)
                      .arg(rowsShown) +
                  QStringLiteral("%1 ").arg(FirstPupilGridColumn());
    key += texts.caption + kField + texts.titles.join(kField);
    for (int state = 0; state < kStateIconSlots; ++state) {
        const ImageHandle& icon = StateIcon(state);
        key += kField + QString::number(icon ? icon->cacheKey() : 0);
    }
    return key;
}

// Everything that decides one row's untinted picture, its place included.
QString RowKey(const ShownRow& row) {
    const StudentRecord& pupil = schoolRecords.studentRows[size_t(row.index)];
    QString key = QString::number(row.index) + kField + QString::number(pupil.documentState) + kField +
                  QString::number(pupil.effectiveFormId == 0) + kField + pupil.displayName;
    for (const QString& cell : row.cells) key += kField + cell;
    return key;
}

void DrawStateIcon(const StudentRecord& row, double top) {
    const ImageHandle& icon = StateIcon(row.documentState);
    if (icon && !icon->isNull())
        tk::DrawImageObjectScaled(*icon, kIconX, top + kIconDrop, icon->width(), icon->height());
}

// The state icon, the name clipped at kNameEnd and the cells cut to their column.
void DrawRowContent(const ShownRow& shown, double width, double lineHeight, const PupilPalette& palette) {
    const StudentRecord& row = schoolRecords.studentRows[size_t(shown.index)];
    const quint32 ink = row.effectiveFormId == 0 ? palette.noForm : palette.text;
    const double textTop = shown.top + (kPupilRowHeight - lineHeight) / 2;
    DrawStateIcon(row, shown.top);
    tk::DrawText(kNameX, textTop, row.displayName, ink);
    tk::FillBox(kNameEnd, shown.top, width - kNameEnd, kPupilRowHeight, palette.background);
    for (int c = FirstPupilGridColumn(); c < kColumns; ++c) {
        // A long layout or form name is drawn smaller, then on two lines.
        const QString& cell = shown.cells[size_t(c)];
        const double room = kColumnWidth - 2 * kCellPadding;
        const bool narrowed = NarrowFontFor(cell, room);
        if (narrowed && tk::TextWidth(cell) > room) {
            const double height = std::min(tk::ParagraphHeight(cell, room), double(kPupilRowHeight));
            tk::DrawParagraph(ColumnStart(c) + kCellPadding, shown.top + (kPupilRowHeight - height) / 2, room, height, cell,
                              ink, tk::TextAlign::Centre);
        } else {
            const double top = narrowed ? shown.top + (kPupilRowHeight - tk::TextHeight()) / 2 : textTop;
            tk::DrawText(ColumnStart(c) + (kColumnWidth - tk::TextWidth(cell)) / 2, top, CutToColumn(cell), ink);
        }
        if (narrowed) tk::SelectFont(kOverviewFont);
    }
}

// The picture of the overview without tints or lines: what stays the same
// while only the pointer moves. Cost: two text measures and a text drawn per cell.
void DrawUntintedPicture(QImage& picture, const OutputSize& output, int header, const HeaderTexts& texts,
                         const std::vector<ShownRow>& shown) {
    if (!tk::StartDrawingImageObject(&picture)) return;
    const PupilPalette palette = OverviewPalette();
    tk::SetDrawingMode(tk::DrawMode::AlphaBlend);
    tk::FillOutput(palette.background);
    tk::SelectFont(kOverviewFont);
    const double lineHeight = tk::TextHeight();
    DrawHeader(header, lineHeight, palette, texts);
    for (const ShownRow& row : shown) DrawRowContent(row, output.width, lineHeight, palette);
    tk::StopDrawing();
}

// The untinted picture's rows in `slots` drawn again, each on its own band:
// as a whole drawing leaves them, as long as no row draws outside its band.
void DrawUntintedRows(QImage& picture, const OutputSize& output, const std::vector<ShownRow>& shown,
                      const std::vector<size_t>& slots) {
    if (!tk::StartDrawingImageObject(&picture)) return;
    const PupilPalette palette = OverviewPalette();
    tk::SetDrawingMode(tk::DrawMode::AlphaBlend);
    tk::SelectFont(kOverviewFont);
    const double lineHeight = tk::TextHeight();
    for (const size_t slot : slots) {
        const ShownRow& row = shown[slot];
        tk::SaveDrawingState();
        tk::ClipRect(0, row.top, output.width, kPupilRowHeight);
        tk::FillBox(0, row.top, output.width, kPupilRowHeight, palette.background);
        DrawRowContent(row, output.width, lineHeight, palette);
        tk::RestoreDrawingState();
    }
    tk::StopDrawing();
}

// The pixels under each tint and line, as they were before it, in the order
// laid: put back in the opposite order they give the untinted drawing again,
// without a second full-size copy of it.
struct Underneath {
    QPoint at;
    QImage pixels;
};
std::vector<Underneath> underneath;

void KeepUnderneath(double x, double y, double width, double height) {
    const QImage* store = tk::CanvasBackStore(kPupilGrid);
    if (store == nullptr) return;
    const double ratio = store->devicePixelRatio();
    // A pixel more each side: a box off the pixel grid is blended into them.
    const QRect box = QRectF(x * ratio, y * ratio, width * ratio, height * ratio)
                          .toAlignedRect()
                          .adjusted(-1, -1, 1, 1)
                          .intersected(store->rect());
    if (box.isEmpty()) return;
    underneath.push_back({box.topLeft(), store->copy(box)});
}

void LayTint(const OverviewTint& tint) {
    KeepUnderneath(tint.x, tint.y, tint.width, tint.height);
    tk::FillBox(tint.x, tint.y, tint.width, tint.height, tint.colour, tint.alpha);
}

// No drawing may be open on the store.
void PutBackUnderneath(QImage& store) {
    for (auto it = underneath.rbegin(); it != underneath.rend(); ++it) {
        const QImage& pixels = it->pixels;
        const qsizetype bytes = qsizetype(pixels.width()) * 4;
        for (int row = 0; row < pixels.height(); ++row)
            std::memcpy(store.scanLine(it->at.y() + row) + qsizetype(it->at.x()) * 4, pixels.constScanLine(row),
                        size_t(bytes));
    }
    underneath.clear();
}

quint32 RowTint(const StudentRecord& row, bool hovered, bool* tinted) {
    *tinted = true;
    if (row.id == reportPage.currentStudentId) return kCurrentTint;
    if (row.selected != 0) return kSelectedTint;
    *tinted = hovered;
    return kPupilHoverTint;
}

// The tints of the rows and of the hovered column's header, and the two
// lines, in the order laid; notes the hovered row and column on the way.
std::vector<OverviewTint> TintsAndLines(int header, double width, double height, const std::vector<ShownRow>& shown) {
    std::vector<OverviewTint> tints;
    const double mouseX = pupilOverview.mouseX;
    const double mouseY = pupilOverview.mouseY;
    double hoveredColumn = -1;
    for (const ShownRow& shownRow : shown) {
        const StudentRecord& row = schoolRecords.studentRows[size_t(shownRow.index)];
        for (int c = FirstPupilGridColumn(); c < kColumns && hoveredColumn < 0; ++c) {
            const double start = ColumnStart(c);
            if (start < mouseX && mouseX < start + kColumnWidth) hoveredColumn = start;
        }
        const double top = shownRow.top;
        const bool hovered = top < mouseY && mouseY < top + kPupilRowHeight;
        if (hovered) {
            pupilOverview.hoveredStudentId = row.id;
            pupilOverview.hoveredRow = shownRow.index;
            pupilOverview.hoveredRowTop = int(top);
        }
        bool tinted = false;
        const quint32 tint = RowTint(row, hovered, &tinted);
        if (tinted) tints.push_back({0, top, width, kPupilRowHeight, tint, kPupilTintAlpha});
    }
    if (hoveredColumn >= 0) {
        pupilOverview.hoveredColumnStart = int(hoveredColumn);
        tints.push_back({hoveredColumn, 0, kColumnWidth, double(header), kPupilHoverTint, kPupilTintAlpha});
    }
    // One-pixel boxes rather than strokes keep the lines crisp.
    const PupilPalette palette = OverviewPalette();
    tints.push_back({kFirstColumnX, 0, 1, height, palette.line, 255});
    tints.push_back({0, double(header), width, 1, palette.line, 255});
    return tints;
}

bool Contains(const std::vector<OverviewTint>& tints, const OverviewTint& tint) {
    return std::find(tints.cbegin(), tints.cend(), tint) != tints.cend();
}

// The attendance field goes over the hovered attendance cell while editing
// in the school's report set. It remembers its pupil by id, so a figure typed
// after the list scrolled still lands on that pupil.
void PlaceAttendanceField(int header, double width) {
    const int start = pupilOverview.hoveredColumnStart;
    const int column = start >= kFirstColumnX ? FirstPupilGridColumn() + (start - kFirstColumnX) / kColumnWidth : -1;
    const int rowTop = pupilOverview.hoveredRowTop;
    // A column cut at the list's edge takes no field: the field would stick out.
    const bool editable = column >= kFirstAttendanceColumn && column < kColumns && rowTop >= header &&
                          start + kColumnWidth <= width &&
                          pupilOverview.hoveredRow >= 0 && schoolRecords.currentReportId == schoolDetails.report &&
                          pupilOverview.attendanceEditing != 0;
    if (!editable) {
        pupilOverview.editedColumn = -1;
        pupilOverview.editedStudentId = 0;
        tk::ShowControl(kGridCellField, false);
        pupilOverview.refused = false;
        if (pupilOverview.attendanceNote != 0) tk::ShowControl(pupilOverview.attendanceNote, false);
        return;
    }
    const StudentRecord& row = schoolRecords.studentRows[size_t(pupilOverview.hoveredRow)];
    const int value = AttendanceFigure(row, column);
    const bool sameCell = pupilOverview.editedColumn == column && pupilOverview.editedStudentId == row.id;
    // A refused text and its note stay while the field stays on their cell.
    if (!sameCell) {
        pupilOverview.refused = false;
        if (pupilOverview.attendanceNote != 0) tk::ShowControl(pupilOverview.attendanceNote, false);
    }
    // Rewriting an unchanged figure would move the caret under the teacher's
    // typing. A figure written anew is chosen whole, so typing replaces it.
    const QString text = tk::GetText(kGridCellField);
    bool number = false;
    const int shown = text.trimmed().toInt(&number);
    const bool refusedShown = sameCell && pupilOverview.refused && text == pupilOverview.refusedText;
    if (!refusedShown && (!sameCell || !number || shown != value)) {
        tk::SetText(kGridCellField, QString::number(value));
        tk::SelectWholeText(kGridCellField);
    }
    pupilOverview.editedColumn = column;
    pupilOverview.editedStudentId = row.id;
    tk::MoveControl(kGridCellField, start, rowTop, tk::kLeaveUnchanged, tk::kLeaveUnchanged);
    tk::ShowControl(kGridCellField, true);
}

}  // namespace

int DrawPupilOverview() {
    pupilOverview.hoveredStudentId = 0;
    pupilOverview.hoveredRow = -1;
    pupilOverview.hoveredRowTop = -1;
    pupilOverview.hoveredColumnStart = -1;
    // Measured apart from the canvas: a drawing opened on it would show it
    // all again, and would change its store's key.
    if (tk::ControlWidth(kPupilGrid) <= 0 || tk::ControlHeight(kPupilGrid) <= 0) return 0;
    QImage* store = tk::CanvasBackStore(kPupilGrid);
    if (store == nullptr || !tk::StartDrawingScratch()) return 0;
    const qint64 storeKey = store->cacheKey();
    const double ratio = store->devicePixelRatio();
    const OutputSize output{store->width() / ratio, store->height() / ratio, ratio};
    const int header = output.width < kNarrowBelow ? kNarrowHeader : kWideHeader;
    tk::SelectFont(kOverviewFont);
    const double lineHeight = tk::TextHeight();
    tk::StopDrawing();
    const HeaderTexts texts;
    const std::vector<ShownRow> shown = RowsOnScreen(header, output.height);
    QString frameKey = FrameKey(output, lineHeight, texts, shown.size());
    QStringList rowKeys;
    rowKeys.reserve(qsizetype(shown.size()));
    for (const ShownRow& row : shown) rowKeys.append(RowKey(row));
    std::vector<OverviewTint> tints = TintsAndLines(header, output.width, output.height, shown);

    // Only what changed is drawn again, and only it is shown again: a row
    // whose pupil turned, the tints that moved. Any other drawing on the
    // store, or a new store, changes its cache key and draws it all.
    const bool whole =
        frameKey != pupilOverview.untintedKey || storeKey != pupilOverview.untintedStore || storeKey == 0;
    std::vector<size_t> changedRows;
    if (!whole)
        for (size_t slot = 0; slot < shown.size(); ++slot)
            if (rowKeys[qsizetype(slot)] != pupilOverview.rowKeys.value(qsizetype(slot))) changedRows.push_back(slot);
    const std::vector<OverviewTint>& shownTints = pupilOverview.tints;
    if (whole) {
        underneath.clear();
        DrawUntintedPicture(*store, output, header, texts, shown);
    } else if (!changedRows.empty() || tints != shownTints) {
        PutBackUnderneath(*store);
        DrawUntintedRows(*store, output, shown, changedRows);
    }
    if (whole || !changedRows.empty() || tints != shownTints) {
        if (!tk::StartDrawingCanvas(kPupilGrid)) return 0;
        tk::SetDrawingMode(tk::DrawMode::AlphaBlend);
        for (const OverviewTint& tint : tints) LayTint(tint);
        if (!whole) {
            for (const size_t slot : changedRows) tk::ShowOnlyBox(0, shown[slot].top, output.width, kPupilRowHeight);
            for (const OverviewTint& tint : shownTints)
                if (!Contains(tints, tint)) tk::ShowOnlyBox(tint.x, tint.y, tint.width, tint.height);
            for (const OverviewTint& tint : tints)
                if (!Contains(shownTints, tint)) tk::ShowOnlyBox(tint.x, tint.y, tint.width, tint.height);
        }
        tk::StopDrawing();
    }
    pupilOverview.untintedKey = std::move(frameKey);
    pupilOverview.rowKeys = std::move(rowKeys);
    pupilOverview.tints = std::move(tints);
    pupilOverview.untintedStore = store->cacheKey();

    PlaceAttendanceField(header, output.width);
    return 0;
}

void OverviewMouseMoved(int x, int y) {
    pupilOverview.mouseX = x;
    pupilOverview.mouseY = y;
    DrawPupilOverview();
}

}  // namespace qm
