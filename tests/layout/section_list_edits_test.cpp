// The layout editors' list edits as one table: records and selection mask
// before, the operation, records, mask and clipboard after.

#include "layout/section_list_edits.h"

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Records are joined by colons. The mask has one character per row, "." for selected and a space
// for not selected, so the spaces inside the expected strings count.
struct Outcome {
    QString records;
    QString mask;
    QString clipboard;
};

struct EditCase {
    const char* what;
    QString records;
    QString mask;
    // The argument is const, so the generic lambdas in the table deduce a const type for auto& and
    // cannot alter the list they are given. Each must return its result as an Outcome.
    std::function<Outcome(const SectionListEdit&)> operation;
    Outcome expected;
};

// For operations that leave the clipboard alone the second argument is omitted, and the expected
// clipboard is then empty.
Outcome Of(const SectionListEdit& e, QString clipboard = {}) { return {e.records, e.mask, std::move(clipboard)}; }

// The operations as the handlers call them, the current row being the first
// selected one.
Outcome Insert(const SectionListEdit& e, const QString& record) {
    // The new record goes below the selected row: with " .   " row 1 is selected and the record
    // becomes row 2, giving A:B:S,12:C:D:E. The row count is needed for the case without a
    // selection, where the record goes to the end.
    const int at = InsertPosition(FirstSelectedRow(e.mask), SectionRowCount(e.records));
    return Of(InsertSectionRecord(e, at, record));
}
// Unlike Insert, the record takes the selected row's own place and pushes it down: "  .  " gives
// A:B:1:C:D:E. Without a selection both append.
Outcome Drop(const SectionListEdit& e, const QString& record) {
    const int at = DropPosition(FirstSelectedRow(e.mask), SectionRowCount(e.records));
    return Of(InsertSectionRecord(e, at, record));
}
// No row count is passed, as pasting without a selection goes to the top and not to the end. The
// clipboard is handed on unchanged, so the table shows that it survives the paste.
Outcome Paste(const SectionListEdit& e, const QString& clipboard) {
    return Of(PasteSectionRecords(e, FirstSelectedRow(e.mask), clipboard), clipboard);
}

// A mask may be shorter than its list, and rows past its end count as not selected: "." over five
// rows selects the first. An insert returns a mask that selects just the new row. A paste returns
// an empty mask, and a delete returns a single space however many rows remain.
TEST(SectionListEdits, EachOperationOnRecordsAndMask) {
    const QString five = u"A:B:C:D:E"_s;
    // Selected neighbours move as a block: with C and D selected, up carries both past B and gives
    // A:C:D:B:E. If one selected row is already at the edge, no row moves, not even those with
    // room. Setting a border rewrites the second field where the type has one, so 1, 2 and 8 stay
    // as they are, and the fifth record stays because its four-character mask does not reach it.
    const EditCase cases[] = {
        {"insert after the selection", five, u" .   "_s, [](auto& e) { return Insert(e, u"S,12"_s); },
         {u"A:B:S,12:C:D:E"_s, u"  .   "_s, {}}},
        {"insert with nothing selected goes to the end", five, u"     "_s, [](auto& e) { return Insert(e, u"B"_s); },
         {u"A:B:C:D:E:B"_s, u"     ."_s, {}}},
        {"insert into an empty list", QString(), QString(), [](auto& e) { return Insert(e, u"F,,2500,1"_s); },
         {u"F,,2500,1"_s, u"."_s, {}}},
        {"insert after the last row", five, u"    ."_s, [](auto& e) { return Insert(e, u"8"_s); },
         {u"A:B:C:D:E:8"_s, u"     ."_s, {}}},
        {"drop before the selection", five, u"  .  "_s, [](auto& e) { return Drop(e, u"1"_s); },
         {u"A:B:1:C:D:E"_s, u"  .   "_s, {}}},
        {"drop with nothing selected is appended", five, QString(), [](auto& e) { return Drop(e, u"S,-17"_s); },
         {u"A:B:C:D:E:S,-17"_s, u"     ."_s, {}}},
        {"paste before the selection, list rebuilt", five, u"   . "_s,
         [](auto& e) { return Paste(e, u"X:Y"_s); }, {u"A:B:C:X:Y:D:E"_s, QString(), u"X:Y"_s}},
        {"paste with nothing selected goes to the top", five, u"     "_s,
         [](auto& e) { return Paste(e, u"X"_s); }, {u"X:A:B:C:D:E"_s, QString(), u"X"_s}},
        {"paste of an empty clipboard changes nothing", five, u" .   "_s,
         [](auto& e) { return Paste(e, QString()); }, {five, u" .   "_s, {}}},
        {"copy in list order", five, u". . ."_s, [](auto& e) { return Of(e, CopySectionRecords(e)); },
         {five, u". . ."_s, u"A:C:E"_s}},
        {"copy of nothing empties the clipboard", five, u"     "_s,
         [](auto& e) { return Of(e, CopySectionRecords(e)); }, {five, u"     "_s, QString()}},
        {"delete every selected record, nothing selected after", five, u".. . "_s,
         [](auto& e) { return Of(DeleteSectionRecords(e)); }, {u"C:E"_s, u" "_s, {}}},
        {"delete all", u"A:B"_s, u".."_s, [](auto& e) { return Of(DeleteSectionRecords(e)); }, {QString(), u" "_s, {}}},
        {"delete in an empty list", QString(), QString(), [](auto& e) { return Of(DeleteSectionRecords(e)); },
         {QString(), QString(), {}}},
        {"up with the first row among the selected moves nothing", five, u".  . "_s,
         [](auto& e) { return Of(MoveSectionRecordsUp(e)); }, {five, u".  . "_s, {}}},
        {"up of two adjacent rows keeps them together", five, u"  .. "_s,
         [](auto& e) { return Of(MoveSectionRecordsUp(e)); }, {u"A:C:D:B:E"_s, u" ..  "_s, {}}},
        {"up with nothing selected", five, u"     "_s, [](auto& e) { return Of(MoveSectionRecordsUp(e)); },
         {five, u"     "_s, {}}},
        {"up of the last row", five, u"    ."_s, [](auto& e) { return Of(MoveSectionRecordsUp(e)); },
         {u"A:B:C:E:D"_s, u"   . "_s, {}}},
        {"up in a one-row list", u"A"_s, u"."_s, [](auto& e) { return Of(MoveSectionRecordsUp(e)); },
         {u"A"_s, u"."_s, {}}},
        {"down with the last row among the selected moves nothing", five, u" .  ."_s,
         [](auto& e) { return Of(MoveSectionRecordsDown(e)); }, {five, u" .  ."_s, {}}},
        {"down of two adjacent rows keeps them together", five, u" ..  "_s,
         [](auto& e) { return Of(MoveSectionRecordsDown(e)); }, {u"A:D:B:C:E"_s, u"  .. "_s, {}}},
        {"down of the first row", five, u"."_s, [](auto& e) { return Of(MoveSectionRecordsDown(e)); },
         {u"B:A:C:D:E"_s, u" .   "_s, {}}},
        {"borders on 1, 2 and 8 change nothing; on 3,1 it gives 3,2", u"1:2:8:3,1:6,1,12,0,0,,0,0"_s, u"...."_s,
         [](auto& e) { return Of(SetSectionBorders(e, 2)); }, {u"1:2:8:3,2:6,1,12,0,0,,0,0"_s, u"...."_s, {}}},
        {"border on a record with more fields and a switched-off one", u"*3,1:6,0,12,0,0,,0,0"_s, u".."_s,
         [](auto& e) { return Of(SetSectionBorders(e, 1)); }, {u"*3,1:6,1,12,0,0,,0,0"_s, u".."_s, {}}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome got = c.operation(SectionListEdit{c.records, c.mask});
        EXPECT_EQ(got.records, c.expected.records);
        // Compared as exact text, so the " " left by a delete and the empty mask of a list that
        // was empty from the start are different results.
        EXPECT_EQ(got.mask, c.expected.mask);
        EXPECT_EQ(got.clipboard, c.expected.clipboard);
    }
}

// An unticked row gets a leading "*" unless it already has one, and a ticked row loses it. Ticks
// go by row position, so a list of ticks shorter than the records leaves the rest alone.
TEST(SectionListEdits, TicksSwitchRecordsOnAndOff) {
    const struct {
        QString records;
        QList<bool> ticked;
        QString expected;
    } cases[] = {
        {u"S,12:B:F,,2500,1"_s, {true, false, true}, u"S,12:*B:F,,2500,1"_s},
        {u"*S,12:*B"_s, {true, false}, u"S,12:*B"_s},  // switched off twice keeps one "*"
        {u"**S,12"_s, {false}, u"**S,12"_s},
        {u"1:3,1"_s, {false}, u"*1:3,1"_s},  // rows past the ticks stay
    };
    for (const auto& c : cases) EXPECT_EQ(SwitchSectionRecords(c.records, c.ticked), c.expected) << c.records.toStdString();
}

// The walk goes up from the current row to the subject's start and down to its end. From row 3 it
// selects rows 1 to 4. From row 6 there is no end, so it takes rows 5 and 6 and leaves out the
// footer at 7. Rows selected before stay selected.
TEST(SectionListEdits, TheSubjectWalkStopsAtItsBoxOrAHeaderOrFooter) {
    // Header, Start, Title, Text, End, Start, Title, Footer
    const QList<qint32> types = {1, 3, 0, 6, 7, 3, 0, 2};
    const struct {
        const char* what;
        QString mask;
        int current;
        QString expected;
    } cases[] = {
        {"inside a box", u"   .    "_s, 3, u" ....   "_s},
        {"on its start", u" .      "_s, 1, u" ....   "_s},
        {"a box without an end stops at the footer", u"      . "_s, 6, u"     .. "_s},
        {"on the header", u".       "_s, 0, u".       "_s},
        {"added to what was selected", u".      ."_s, 2, u".....  ."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new string for each case, so a warning from one case cannot be counted against the
        // next.
        QString warning;
        EXPECT_EQ(SelectSubjectBlock(types, c.mask, c.current, &warning), c.expected);
        EXPECT_TRUE(warning.isEmpty());
    }
    // With rows in the list but no current row, the mask comes back unchanged and the user is told
    // why.
    QString warning;
    EXPECT_EQ(SelectSubjectBlock(types, u"        "_s, -1, &warning), u"        "_s);
    EXPECT_EQ(warning, u"You should select part of a subject first."_s);
    // The text from the call above must go first, or the check for silence on an empty list would
    // fail on the old message.
    warning.clear();
    EXPECT_EQ(SelectSubjectBlock({}, QString(), -1, &warning), QString());
    EXPECT_TRUE(warning.isEmpty());
}

}  // namespace
}  // namespace qm
