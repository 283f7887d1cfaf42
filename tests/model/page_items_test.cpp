/*
 * Exercises an ordered list of page items that is worked through a cursor. The cursor is either on
 * an item or before the first, where Current gives null; Add puts an item after it and Insert
 * before it, and both make the new item current. Taking items hands their ownership to the caller,
 * and remembered positions are popped in reverse order. The last test uses the shared
 * pageItemList, because the function that marks items for redrawing works on that list.
 */
#include "model/page_items.h"
#include "model/page_items_state.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>


namespace qm {
namespace {

using namespace Qt::StringLiterals;

QStringList Texts(const PageItemList& list) {
    QStringList texts;
    for (const PageItem& item : list) texts.append(item.text);
    return texts;
}

// Turns the null of a cursor before the first item into "(none)", so that a wrong cursor fails a
// comparison instead of crashing the test.
QString CurrentText(const PageItemList& list) {
    return list.Current() ? list.Current()->text : u"(none)"_s;
}

TEST(PageItemList, CursorOperationsKeepPageOrder) {
    PageItemList list;
    EXPECT_EQ(list.Current(), nullptr);
    list.Add().text = u"b"_s;            // into the empty list
    list.Insert().text = u"a"_s;         // before b
    list.Next();                         // b
    list.Add().text = u"d"_s;            // after b
    list.Insert().text = u"c"_s;         // before d
    EXPECT_EQ(Texts(list), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    EXPECT_EQ(CurrentText(list), u"c"_s);
    EXPECT_EQ(list.Count(), 4);

    // The pointer is kept across the next insertion: d moves from place 3 to place 4 but must stay
    // the same object.
    const PageItem* d = list.At(3);
    list.ResetCursor();
    list.Add().text = u"first"_s;  // before the first: becomes the first
    EXPECT_EQ(list.At(0)->text, u"first"_s);
    EXPECT_EQ(list.At(4), d) << "an item keeps its address while the list changes";

    EXPECT_TRUE(list.MakeCurrent(d));
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(CurrentText(list), u"d"_s) << "stepping past the last leaves the cursor on it";

    // An item outside the list and a null are both refused, and a refusal leaves the cursor where
    // it was.
    PageItem stranger;
    EXPECT_FALSE(list.MakeCurrent(&stranger));
    EXPECT_FALSE(list.MakeCurrent(nullptr));
    EXPECT_EQ(CurrentText(list), u"d"_s);
}

TEST(PageItemList, DeletingMakesTheItemBeforeCurrent) {
    PageItemList list;
    // Each Add makes its item current, so repeated calls append: a, b, c.
    for (const char* text : {"a", "b", "c"}) list.Add().text = QString::fromUtf8(text);
    list.MakeCurrent(list.At(1));
    // The list gives up ownership here, so the item can still be read after it has left the list.
    const std::unique_ptr<PageItem> b = list.TakeCurrent();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text, u"b"_s);
    EXPECT_EQ(CurrentText(list), u"a"_s);
    const std::unique_ptr<PageItem> a = list.TakeCurrent();
    EXPECT_EQ(a->text, u"a"_s);
    EXPECT_EQ(list.Current(), nullptr) << "deleting the first leaves the cursor before the first";
    EXPECT_EQ(list.Next()->text, u"c"_s);
    EXPECT_EQ(Texts(list), QStringList{u"c"_s});
    list.ResetCursor();
    EXPECT_EQ(list.TakeCurrent(), nullptr);
}

TEST(PageItemList, RememberedPositionsNest) {
    PageItemList list;
    for (const char* text : {"a", "b", "c"}) list.Add().text = QString::fromUtf8(text);
    list.MakeCurrent(list.At(0));
    list.PushPosition();
    list.MakeCurrent(list.At(2));
    list.PushPosition();
    list.ResetCursor();
    // "c" moves from place 2 to 3 and "a" from 0 to 1. The pops must still find them, so a
    // remembered position belongs to the item and not to its number.
    list.Add().text = u"new"_s;  // shifts every place
    list.PopPosition();
    EXPECT_EQ(CurrentText(list), u"c"_s);
    list.PopPosition();
    EXPECT_EQ(CurrentText(list), u"a"_s);

    list.PushPosition();  // on "a", which then leaves the list
    const std::unique_ptr<PageItem> gone = list.TakeCurrent();
    // Puts the cursor on "b" first, so that the null after the pop can only come from the
    // remembered item having left the list.
    list.MakeCurrent(list.At(1));
    list.PopPosition();
    EXPECT_EQ(list.Current(), nullptr);
    list.PopPosition();  // nothing remembered: no change
    EXPECT_EQ(list.Current(), nullptr);
}

TEST(PageItemList, TakingAllEmptiesTheList) {
    PageItemList list;
    for (const char* text : {"a", "b"}) list.Add().text = QString::fromUtf8(text);
    const auto taken = list.TakeAll();
    EXPECT_EQ(taken.size(), 2u);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_EQ(list.Next(), nullptr);
}

TEST(PageItem, RedrawMarksOnlyTheType) {
    // The test relies on the shared list being empty at the start, since the expected values cover
    // just the four items added here.
    PageItemList& list = pageItemList;
    for (qint32 type : {6, 0, 6, 13}) {
        PageItem& item = list.Add();
        item.type = type;
        item.drawn = 1;
    }
    // Clears drawn on the items of type 6, at places 0 and 2, and leaves the 1 on types 0 and 13.
    MarkPageItemsOfTypeForRedraw(6);
    QList<qint32> drawn;
    for (const PageItem& item : list) drawn.append(item.drawn);
    EXPECT_EQ(drawn, (QList<qint32>{0, 1, 0, 1}));
}

}  // namespace
}  // namespace qm
