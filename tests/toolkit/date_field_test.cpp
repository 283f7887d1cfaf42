// The date field by real typing: places filled and cleared, the text and the
// date it names, and change events from the user alone.

#include "tk_fixture.h"

#include <QLineEdit>
#include <QTest>

using namespace tk;
using namespace tktest;

namespace {

constexpr int cDate = 785;

struct DateFieldWindow : ExampleWindow {
    void SetUp() override {
        ExampleWindow::SetUp();
        ASSERT_TRUE(AddDateField(cDate, Place{kWin, 4, 300, 120, 24}, QStringLiteral("%dd/%mm/%yyyy")));
        Drain();
    }
    static QLineEdit* Field() { return qobject_cast<QLineEdit*>(detail::ControlWidget(cDate)); }
    // Keys as a teacher types them, into the field from its first place.
    static void Type(const QString& keys) {
        QLineEdit* field = Field();
        field->setFocus();
        field->setCursorPosition(0);
        QTest::keyClicks(field, keys);
    }
    static void ClearAll() {
        QLineEdit* field = Field();
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
    }
};

TEST_F(DateFieldWindow, TypedDatesReadAsTextAndAsMidnightUtc) {
    const struct {
        const char* typed;
        const char* text;
        qint64 value;
    } cases[] = {
        {"01092015", "01/09/2015", 1441065600},  // 2015-09-01 00:00:00 UTC
        {"29022016", "29/02/2016", 1456704000},
        {"31022016", "31/02/2016", 0},  // no such day
        {"0109", "01/09/", 0},          // a year still to type
        {"", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ClearAll();
        Type(QString::fromLatin1(c.typed));
        EXPECT_EQ(GetText(cDate), QString::fromLatin1(c.text));
        EXPECT_EQ(DateValue(cDate), c.value);
    }
    EXPECT_EQ(ControlKindOf(cDate), kDateField);
}

TEST_F(DateFieldWindow, ClearingEmptiesItAndOnlyTheUserRaisesChanges) {
    SetDateValue(cDate, 1475452800);  // 2016-10-03
    EXPECT_EQ(GetText(cDate), QStringLiteral("03/10/2016"));
    EXPECT_EQ(DateValue(cDate), 1475452800);
    SetText(cDate, QStringLiteral("14/11/2016"));
    EXPECT_EQ(DateValue(cDate), 1479081600);
    SetDateValue(cDate, 0);
    EXPECT_EQ(GetText(cDate), QString());
    EXPECT_EQ(DateValue(cDate), 0);
    EXPECT_TRUE(ControlEvents(cDate).empty()) << "the program's own writes raise no event";

    // Typing and clearing each tell of a change (the focus comes and goes besides).
    const auto changes = [] {
        int n = 0;
        for (const int subtype : Subtypes(ControlEvents(cDate))) n += subtype == kSubChange ? 1 : 0;
        return n;
    };
    Type(QStringLiteral("0"));
    EXPECT_GE(changes(), 1);
    ClearAll();
    EXPECT_EQ(GetText(cDate), QString());
    EXPECT_GE(changes(), 1);
}

}  // namespace
