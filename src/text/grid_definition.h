#pragma once

// The two strings of a Grid section: its settings ("type,columns,rows,outer
// gap,inner gap,line width,line colour,header colour,cell colour,image
// scale") and its cell text (rows by CR, cells by TAB, each cell opened by
// optional size, alignment, source, background and symbol prefixes).

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace qm {

struct OpenPupilValues;

// Heights and gaps read from settings and size prefixes never exceed this
// (about ten pages), so a mistyped number cannot make a runaway item.
inline constexpr int kGridMaxHeight = 30000;
inline constexpr int kGridMaxCells = 30;

struct GridSettings {
    int type = 0;  // 0 none, 1 top, 2 left, 3 both headers; 4 no rows; other: all header
    int columns = 1;
    int rows = 1;
    int outerGap = 0;
    int innerGap = 0;
    int lineWidth = 3;  // 0 or less: no lines
    quint32 lineColour = 0x000000;  // 0xBBGGRR
    quint32 headerColour = 0xEEEEEE;
    quint32 cellColour = 0xFFFFFF;
    int imageScale = 0;  // 1: symbols fill the row's content height

    // Row and column count from 1.
    bool IsHeaderCell(int row, int column) const;
};

GridSettings ReadGridSettings(const QString& settings);

enum class GridAlign { Centre, Left, Right };

struct GridCell {
    bool hasWidth = false;   // a size prefix with a width part
    int width = 0;           // 0 shares the rest among this column and those to its right
    int minHeight = 0;       // minimum content height; 0 when not given
    GridAlign align = GridAlign::Centre;
    bool hasBackground = false;
    quint32 background = 0;  // 0xBBGGRR
    int symbol = 0;          // 1 to 13 when the cell shows a symbol
    bool hidden = false;     // a symbol number out of range: nothing at all is shown
    QString text;            // lines separated by "|"
};

// The cell texts of a grid, `rows` lists of `columns` raw cells each: line
// feeds removed, report fields merged with choices, missing cells empty.
std::vector<QStringList> SplitGridCells(const QString& text, int rows, int columns);
// The same merged for `pupil`.
std::vector<QStringList> SplitGridCells(const OpenPupilValues& pupil, const QString& text, int rows, int columns);

// One raw cell read through its prefix chain.
GridCell ReadGridCell(const QString& cell);
GridCell ReadGridCell(const OpenPupilValues& pupil, const QString& cell);

}  // namespace qm
