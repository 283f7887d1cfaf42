// A click on a grid cell, one row per case: the cell text (rows by CR,
// cells by TAB), the cell clicked, and the text it leaves; and the grid
// editor's settings text both ways.

#include "model/grid_cell_edits.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "core/server_text.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// One label and three tick cells, where = marks the ticked one and ~ the others. Columns and rows
// count from 1, so column 2 is the cell with !7.
const QString kTickRow = u"Listening & attention\t~!7\t=!8\t~!9"_s;

// Slashes make a cell a choice, and the mark moves on by one, from the last back to the first.
// With several marks each moves: "=a/b/=c/d" becomes "a/=b/c/=d". A tick cell works across its row
// instead, where ticking one clears the other ticks but leaves choices alone. Prefixes such as
// #80#< stay in front of the changed cell.
TEST(GridCellEdits, AClickChangesTheCellAsItsKindSays) {
    const struct {
        const char* what;
        QString text;
        int column, row;
        QString expected;
    } cases[] = {
        {"the mark moves to the next choice", u"Excellent/=Good/Satisfactory/Poor"_s, 1, 1,
         u"Excellent/Good/=Satisfactory/Poor"_s},
        {"from the last choice back to the first", u"Excellent/Good/Satisfactory/=Poor"_s, 1, 1,
         u"=Excellent/Good/Satisfactory/Poor"_s},
        {"nothing marked: the first", u"a/b/c"_s, 1, 1, u"=a/b/c"_s},
        {"two marked, the second the last", u"Exceeding/=Expected/=Emerging"_s, 1, 1,
         u"=Exceeding/Expected/Emerging"_s},
        {"two marked apart", u"=a/b/=c/d"_s, 1, 1, u"a/=b/c/=d"_s},
        {"symbols move like words", u"!1/!2/=!3/!4/!5"_s, 1, 1, u"!1/!2/!3/=!4/!5"_s},
        {"a tick unticks the row's other ticked cells", kTickRow, 2, 1,
         u"Listening & attention\t=!7\t~!8\t~!9"_s},
        {"a ticked cell stays ticked and the others as they are", kTickRow, 3, 1, kTickRow},
        {"plain text stays", kTickRow, 1, 1, kTickRow},
        {"the width prefix is kept", u"#150#~A"_s, 1, 1, u"#150#=A"_s},
        {"an alignment mark stays in front", u"#80#<a/=b\t>~x\t=y"_s, 2, 1, u"#80#<a/=b\t>=x\t~y"_s},
        {"a choice unticks nothing", u"a/=b\t=y"_s, 1, 1, u"=a/b\t=y"_s},
        {"only the clicked row changes", u"~a\t=b\r~c\t=d"_s, 1, 2, u"~a\t=b\r=c\t~d"_s},
        {"line feeds go", u"a/=b\n\r~c\n"_s, 1, 1, u"=a/b\r~c"_s},
        {"the clicked row loses its trailing TABs", u"a/=b\t\t\r\tc\t"_s, 1, 1, u"=a/b\r\tc\t"_s},
        {"the text loses its trailing rows", u"~a\r\r\r"_s, 1, 1, u"=a"_s},
        {"a click past the row's cells changes no cell", u"~a\t=b\t"_s, 4, 1, u"~a\t=b"_s},
        {"a click past the last row changes no cell", u"~a\t\r"_s, 1, 3, u"~a\t"_s},
        {"an empty text", QString(), 1, 1, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EditGridCell(c.text, c.column, c.row), c.expected);
    }
}

// The cell holds a $ followed by the encoded text. A cancelled answer is a null string and an
// emptied one an empty string, and both leave the old note in place, so a note cannot be cleared
// this way.
TEST(GridCellEdits, AFreeTextCellAsksAndKeepsAnEmptyOrCancelledAnswer) {
    // The text is encoded so that the note fits into a cell, and it must be decoded again before
    // it is offered for editing.
    const QString cell = u"$"_s + EncodeServerText(u"Old note"_s);
    const QString row = u"Note\t"_s + cell + u"\t=x"_s;
    const struct {
        const char* what;
        QString answer;
        QString expected;
    } cases[] = {
        {"answered", u"New note"_s, u"Note\t$"_s + EncodeServerText(u"New note"_s) + u"\t=x"_s},
        {"emptied", u""_s, row},
        {"cancelled", QString(), row},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString offered;
        EXPECT_TRUE(GridCellAsksText(row, 2, 1, &offered));
        EXPECT_EQ(offered, u"Old note"_s);
        // The new answer is encoded on its way back, and the neighbouring tick cell stays ticked
        // because a text cell is no part of the tick group.
        EXPECT_EQ(EditGridCell(row, 2, 1, c.answer), c.expected);
    }
    // The last argument may be null when the caller does not need the present text.
    EXPECT_FALSE(GridCellAsksText(row, 1, 1, nullptr)) << "a plain cell asks nothing";
    EXPECT_FALSE(GridCellAsksText(row, 3, 1, nullptr)) << "a tick cell asks nothing";
    EXPECT_FALSE(GridCellAsksText(row, 4, 1, nullptr)) << "past the row's cells";
}

// The three colours are hexadecimal and the other fields decimal. Leading zeros are not written,
// so 0x00F0E4 becomes F0E4.
TEST(GridCellEdits, SettingsAreWrittenInUpperCaseHexAndReadWithTheirDefaults) {
    GridEditorSettings s;
    s.type = 3;
    s.columns = 4;
    s.rows = 5;
    s.outerGap = 0;
    s.innerGap = 10;
    s.lineWidth = 2;
    s.lineColour = 0;
    s.headerColour = 0xABCDEF;
    s.cellColour = 0x00F0E4;
    s.imageScale = 1;
    EXPECT_EQ(WriteGridEditorSettings(s), u"3,4,5,0,10,2,0,ABCDEF,F0E4,1"_s);

    // Missing and empty fields both take the defaults: line width 3, line colour 0, header EEEEEE,
    // cells FFFFFF and image scale 0. A written 0 is a value of its own, so the line width 0 in
    // the last case is not replaced by 3.
    const struct {
        QString text;
        QString rewritten;
    } reads[] = {
        {u"3,4,5,0,10,2,0,ABCDEF,f0e4,1"_s, u"3,4,5,0,10,2,0,ABCDEF,F0E4,1"_s},
        {u"1,3,4,10,10"_s, u"1,3,4,10,10,3,0,EEEEEE,FFFFFF,0"_s},
        {u"1,3,4,10,10,,,,,"_s, u"1,3,4,10,10,3,0,EEEEEE,FFFFFF,0"_s},
        {u"1,3,4,10,10,0,303030"_s, u"1,3,4,10,10,0,303030,EEEEEE,FFFFFF,0"_s},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.text.toStdString());
        EXPECT_EQ(WriteGridEditorSettings(ReadGridEditorSettings(r.text)), r.rewritten);
    }
}

}  // namespace
}  // namespace qm
