// The widget record of a page item: found by the item, never shared with a
// copy, and gone once the item is forgotten.

#include "render/page_item_widgets.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>

#include "model/page_items.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

TEST(PageItem, DrawingFlagsBelongToTheItem) {
    PageItem drawn;
    drawn.text = u"Maths"_s;
    WidgetOf(drawn).busy.store(1);
    WidgetOf(drawn).drawingOpen.store(1);
    const PageItem copy = drawn;
    EXPECT_EQ(copy.text, u"Maths"_s);
    EXPECT_EQ(WidgetOf(copy).busy.load(), 0);
    EXPECT_EQ(WidgetOf(copy).drawingOpen.load(), 0);
    PageItem beingDrawn;
    WidgetOf(beingDrawn).busy.store(1);
    beingDrawn = PageItem();
    EXPECT_EQ(WidgetOf(beingDrawn).busy.load(), 1) << "new values do not take an item from its thread";
    PageItem idle;
    idle = drawn;
    EXPECT_EQ(idle.text, u"Maths"_s);
    EXPECT_EQ(WidgetOf(idle).busy.load(), 0);
}

TEST(PageItem, ACopyOrANewItemHasNoCanvas) {
    PageItem shown;
    WidgetOf(shown).gadget = 700;
    WidgetOf(shown).canvasWidth = 320;
    const PageItem copy = shown;
    EXPECT_EQ(WidgetOf(copy).gadget, 0);
    EXPECT_EQ(WidgetOf(copy).canvasWidth, 0);
    PageItem kept;
    WidgetOf(kept).gadget = 701;
    kept = shown;
    EXPECT_EQ(WidgetOf(kept).gadget, 701) << "new values keep the item's own canvas";
    EXPECT_EQ(WidgetOf(shown).gadget, 700);
}

// An item freed and another made in its place must not inherit the first
// one's canvas, even at the same address.
TEST(PageItem, AFreedItemsCanvasIsNotInherited) {
    auto first = std::make_unique<PageItem>();
    WidgetOf(*first).gadget = 702;
    const quint64 key = first->key.value();
    first.reset();
    auto second = std::make_unique<PageItem>();
    EXPECT_NE(second->key.value(), key);
    EXPECT_EQ(WidgetOf(*second).gadget, 0);
}

TEST(PageItem, AForgottenItemStartsAgainEmpty) {
    PageItem item;
    WidgetOf(item).gadget = 703;
    WidgetOf(item).busy.store(1);
    WidgetOf(item).busy.store(0);
    ForgetWidget(item);
    EXPECT_EQ(WidgetOf(item).gadget, 0);
    EXPECT_EQ(pageItemWidgets.records.count(item.key.value()), 1u);
    ForgetWidget(item);
    EXPECT_EQ(pageItemWidgets.records.count(item.key.value()), 0u);
}

}  // namespace
}  // namespace qm
