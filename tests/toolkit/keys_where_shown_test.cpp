// The keyboard rule inside a window: a click on a part that takes no keys
// (a scroll area between its parts, a canvas for the pointer) leaves the keys
// in the text that had them; a canvas that takes keys without a caret is
// reached only by the program or Tab and shows a ring while it has them.

#include "tk_fixture.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPalette>

namespace tktest {
namespace {

using namespace tk;

constexpr int cText = 900;     // a canvas that draws its own caret
constexpr int cPointer = 901;  // a canvas for the pointer only
constexpr int cRinged = 902;   // a canvas that takes keys without a caret
constexpr int cInArea = 903;   // a pointer canvas inside the scroll area

class KeysWhereShown : public ExampleWindow {
protected:
    void SetUp() override {
        ExampleWindow::SetUp();
        const auto at = [](int x, int y, int w, int h, int holder = -1) { return Place{kWin, x, y, w, h, holder}; };
        ASSERT_TRUE(AddCanvas(cText, at(4, 440, 120, 50), kTakesKeys | kShowsCaret));
        ASSERT_TRUE(AddCanvas(cPointer, at(130, 440, 120, 50)));
        ASSERT_TRUE(AddCanvas(cRinged, at(260, 440, 120, 50), kTakesKeys));
        ASSERT_TRUE(AddCanvas(cInArea, at(10, 30, 60, 30, cScrollArea)));
        SetFocus(cText);
        Drain();
        ASSERT_TRUE(HoldsKeys(cText));
    }

    // Whether the canvas's edge shows the highlight colour of a ring.
    bool Ringed(int control) const {
        const QImage shot = widget(control)->grab().toImage();
        const QColor ring = widget(control)->palette().color(QPalette::Highlight);
        return shot.pixelColor(0, shot.height() / 2) == ring && shot.pixelColor(shot.width() / 2, 0) == ring;
    }
};

TEST_F(KeysWhereShown, AClickOnAPartWithoutKeysLeavesThemInTheText) {
    const struct {
        const char* what;
        int control;
        QPoint at;
    } cases[] = {
        {"a canvas for the pointer", cPointer, QPoint(60, 25)},
        {"a canvas with keys but no caret", cRinged, QPoint(60, 25)},
        {"the empty part of a scroll area", cScrollArea, QPoint(150, 80)},
        {"a pointer canvas inside a scroll area", cInArea, QPoint(30, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* target = widget(c.control);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, c.at);
        Drain();
        EXPECT_TRUE(HoldsKeys(cText));
        EXPECT_EQ(FocusedControl(kWin), cText);
    }
    QTest::mouseClick(widget(cText), Qt::LeftButton, Qt::NoModifier, QPoint(60, 25));
    EXPECT_EQ(FocusedControl(kWin), cText) << "a text takes them on a click";
}

TEST_F(KeysWhereShown, APartWithKeysButNoCaretIsRingedWhileItHasThem) {
    EXPECT_FALSE(Ringed(cRinged));
    EXPECT_FALSE(Ringed(cText));
    SetFocus(cRinged);
    Drain();
    EXPECT_TRUE(HoldsKeys(cRinged));
    EXPECT_FALSE(HoldsKeys(cText));
    EXPECT_TRUE(Ringed(cRinged));
    SetFocus(cText);
    Drain();
    EXPECT_FALSE(Ringed(cRinged));
    EXPECT_FALSE(Ringed(cText)) << "a text shows its caret instead";
}

TEST_F(KeysWhereShown, ACanvasThatStopsTakingKeysGivesThemUp) {
    SetCanvasKeys(cText, 0);
    EXPECT_FALSE(HoldsKeys(cText));
    SetFocus(cField);
    SetCanvasKeys(cText, kTakesKeys | kShowsCaret);
    QTest::mouseClick(widget(cText), Qt::LeftButton, Qt::NoModifier, QPoint(60, 25));
    EXPECT_TRUE(HoldsKeys(cText));
}

}  // namespace
}  // namespace tktest
