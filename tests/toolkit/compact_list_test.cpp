// The compact multi-column list beside the tree-item one it stands in for:
// the same calls and the same clicks and keys on both, on real widgets
// offscreen, must leave the same rows, cells, data, selection and events;
// and its text store gives back what removed and rewritten rows held.

#include "toolkit/compact_list.h"
#include "toolkit/compact_rows.h"
#include "toolkit/control_actions.h"

#include "support/test_paths.h"
#include "support/view_rows.h"
#include "tk_fixture.h"

#include <QBrush>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QTreeView>

#include <functional>
#include <vector>

namespace {

using namespace tk;
using namespace Qt::StringLiterals;

constexpr int kTwinWin = 3;
// EventsOf tells the two lists' events apart by these ids, so they must differ.
constexpr int kOld = 401;
constexpr int kCompact = 402;
constexpr int kColumns = 4;

// The result is null when the control is no item view, and the callers use it unchecked. Pass only
// the two list ids, once SetUp has made the lists.
QAbstractItemView* View(int list) { return qobject_cast<QAbstractItemView*>(detail::ControlWidget(list)); }

// What a program or a user can see of a list, a line a row.
std::string Seen(int list) {
    // Everything compared goes into one text with a line for each row, so a failed comparison can
    // show the rows that differ instead of a bare mismatch.
    QStringList seen;
    seen << u"rows %1 current %2 selected %3"_s.arg(ItemCount(list)).arg(GetState(list)).arg(SelectedCount(list));
    QAbstractItemModel* model = View(list)->model();
    for (int row = 0; row < ItemCount(list); ++row) {
        QStringList cells;
        // The loop makes five reads for four columns, so a read outside the list's columns is
        // compared as well.
        for (int c = 0; c <= kColumns; ++c) cells << u"[%1]"_s.arg(CellText(list, row, c));
        // The colour is taken from the model. A row without one shows "-", which keeps it apart
        // from a row set to black.
        const QVariant brush = model->data(model->index(row, 0), Qt::ForegroundRole);
        seen << u"%1 text=%2 data=%3 state=%4 colour=%5"_s.arg(cells.join(QString()), ItemText(list, row))
                    .arg(ItemData(list, row))
                    .arg(ItemState(list, row))
                    .arg(brush.isValid() ? brush.value<QBrush>().color().name() : u"-"_s);
    }
    return seen.join(u'\n').toStdString();
}

// The actions queued for one list, as subtype and data; focus moves between
// the two lists aside.
std::string EventsOf(const std::vector<Event>& events, int list) {
    // The order within one list is kept and so compared; how the two lists' events interleave is
    // lost here.
    QStringList seen;
    for (const Event& e : events)
        if (e.control == list && IsControlAction(e)) seen << u"%1:%2"_s.arg(e.subtype).arg(e.data);
    return seen.join(u' ').toStdString();
}

// Holds the two lists side by side in one window, made with the same size, titles, widths and
// flags. Paging, scrolling and the drawn pixels depend on these, so change them for both lists or
// for neither.
class CompactListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs on a
        // half-made window.
        ASSERT_TRUE(OpenWindow(kTwinWin, 700, 300, u"Twins"_s, kWindowCloseBox));
        const QStringList titles{u"UPN"_s, u"Forename"_s, u"Surname"_s, u"Form"_s};
        const QList<int> widths{60, 80, 80, 50};
        ASSERT_TRUE(AddMultiList(kOld, Place{kTwinWin, 4, 4, 320, 240}, titles, widths, kMultiSelect));
        ASSERT_TRUE(AddCompactList(kCompact, Place{kTwinWin, 340, 4, 320, 240}, titles, widths, kMultiSelect));
        ShowWindow(kTwinWin);
        detail::WindowWidget(kTwinWin)->activateWindow();
        // A widget has the keyboard focus only in an active window, and the gestures below rely on
        // setFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(detail::WindowWidget(kTwinWin)));
        // Drops what opening and activating the window queued, so that the first events a test
        // reads are its own.
        tktest::Drain();
    }
    void TearDown() override {
        CloseWindow(kTwinWin);
        ClearEvents();
    }
    // Runs the step on the tree-item list first and then on the compact one. The step gets the
    // list's id and must use nothing else that differs between the two runs.
    static void OnBoth(const std::function<void(int)>& step) {
        step(kOld);
        step(kCompact);
    }
    static void Fill(int rows) {
        OnBoth([rows](int list) {
            // Row 27, for example, becomes "U27", "Name27", "B" and "0": the letter starts again
            // after 26 rows and the last cell after three.
            for (int i = 0; i < rows; ++i)
                AddItem(list, u"U%1\tName%1\t%2\t%3"_s.arg(i).arg(QChar(u'A' + i % 26)).arg(i % 3));
        });
    }
};

TEST_F(CompactListTest, CallsLeaveWhatTheTreeItemListLeaves) {
    using Step = std::function<void(int)>;
    // The steps of a case build on each other. Many of them use a row before the start or past the
    // end on purpose, since the two lists must agree there too.
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"rows added at the end, at the top, in the middle and past the end",
         {[](int l) { AddItem(l, u"a\tb\tc\td"_s); }, [](int l) { AddItem(l, u"e\tf"_s, 5); },
          [](int l) { InsertItemAtTop(l, u"top"_s, 6); }, [](int l) { InsertItem(l, 1, u"middle\t\tm"_s); },
          [](int l) { InsertItem(l, 99, u"last"_s, 7); }, [](int l) { InsertItem(l, -3, u"first"_s); }}},
        {"accented, empty, missing and extra cells",
         {[](int l) { AddItem(l, u"A1\tZo\u00EB\t\u00C9lodie-Br\u00FBl\u00E9\t"_s); }, [](int l) { AddItem(l, QString()); },
          [](int l) { AddItem(l, u"\t\t\t"_s); }, [](int l) { AddItem(l, u"1\t2\t3\t4\t5\t6"_s); },
          [](int l) { AddItem(l, u"\u4E2D\u6587\t\U0001F600 smile"_s); }}},
        {"a row rewritten: the cells given replace, the rest stay, an empty one past the end stays absent",
         {[](int l) { AddItem(l, u"a\tb\tc"_s); }, [](int l) { SetItemText(l, 0, u"x"_s); },
          [](int l) { SetItemText(l, 0, u"x\ty\t\t\t"_s); }, [](int l) { SetItemText(l, 0, u"x\ty\tc\t\tq"_s); },
          [](int l) { SetItemText(l, 0, u"\u00E9"_s); }, [](int l) { SetItemText(l, 5, u"nowhere"_s); },
          [](int l) { SetItemText(l, -1, u"nowhere"_s); }}},
        {"rows removed around the current and the selected rows",
         {[](int l) {
              // The data i + 10 marks a row wherever it moves. The row with 14 is selected at 4,
              // stands at 3 once row 2 is gone and at 2 once row 0 is gone.
              for (int i = 0; i < 6; ++i) AddItem(l, u"row%1\t%1"_s.arg(i), i + 10);
          },
          [](int l) { SetState(l, 2); }, [](int l) { SetItemState(l, 4, kRowSelected); },
          [](int l) { RemoveItem(l, 2); }, [](int l) { RemoveItem(l, 0); }, [](int l) { RemoveItem(l, 99); },
          [](int l) { RemoveItem(l, -1); }, [](int l) { RemoveItem(l, ItemCount(l) - 1); }}},
        {"the selection set, added to and cleared by the program",
         {[](int l) {
              // With five rows, the 9 and the 7 used below lie past the end.
              for (int i = 0; i < 5; ++i) AddItem(l, u"r%1"_s.arg(i));
          },
          [](int l) { SetItemState(l, 1, kRowSelected); }, [](int l) { SetItemState(l, 3, kRowSelected); },
          [](int l) { SetItemState(l, 1, 0); }, [](int l) { SetState(l, 4); }, [](int l) { SetState(l, -1); },
          [](int l) { SetState(l, 9); }, [](int l) { SetItemState(l, 7, kRowSelected); }}},
        {"lines replace every row, with data by row; clearing empties",
         {[](int l) { AddItem(l, u"old"_s, 3); }, [](int l) { SetItemLines(l, u"a\tb\nc\n\u00FC"_s, {7, 8}); },
          [](int l) { SetItemData(l, 3, 9); }, [](int l) { SetItemData(l, 0, 0); },
          [](int l) { SetItemLines(l, QString()); }, [](int l) { AddItem(l, u"again"_s); },
          [](int l) { ClearItems(l); }, [](int l) { AddItem(l, u"after\tclear"_s); }}},
        {"rows in colour",
         {[](int l) { AddColouredItem(l, u"navy\tn"_s, 1, 0x800000); }, [](int l) { AddItem(l, u"plain"_s); },
          [](int l) { SetRowColour(l, 1, 0x0000FF); }, [](int l) { SetRowColour(l, 0, 0x00FF00); }}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OnBoth([](int l) { ClearItems(l); });
        int step = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(step++);
            OnBoth(s);
            // Compared after each step, so the trace names the first step that differs. It is
            // fatal because later steps would start from unlike lists and say nothing new.
            ASSERT_EQ(Seen(kCompact), Seen(kOld));
        }
    }
    // Code that asks for a control's kind gets the multi-column list's answer for the compact list
    // too.
    EXPECT_EQ(ControlKindOf(kCompact), kMultiList);
}

// A row's place on screen, for clicks with the mouse.
QPoint RowPoint(int list, int row) {
    // The rectangle is in the viewport's coordinates, so clicks at this point must be sent to the
    // viewport, and the row must be scrolled into view.
    QAbstractItemView* view = View(list);
    return view->visualRect(view->model()->index(row, 1)).center();
}

TEST_F(CompactListTest, ClicksAndKeysSelectAndReportAsTheTreeItemListDoes) {
    using Gesture = std::function<void(int)>;
    // The key and its modifiers are captured by value, because the returned gesture runs long
    // after this call has ended.
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        return [k, mods](int l) { QTest::keyClick(View(l), k, mods); };
    };
    const auto click = [](int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // The point is worked out when the gesture runs, not when the table is built, so it
        // follows the scrolling done by earlier gestures.
        return [row, mods](int l) { QTest::mouseClick(View(l)->viewport(), Qt::LeftButton, mods, RowPoint(l, row)); };
    };
    const struct {
        const char* what;
        std::vector<Gesture> gestures;
    } cases[] = {
        {"a click, then Ctrl and Shift clicks", {click(1), click(3, Qt::ControlModifier), click(6, Qt::ShiftModifier)}},
        {"a Ctrl click takes a row out again", {click(2), click(4, Qt::ControlModifier), click(2, Qt::ControlModifier)}},
        {"arrows, Shift arrows, Home and End", {click(0), key(Qt::Key_Down), key(Qt::Key_Down, Qt::ShiftModifier),
                                                 key(Qt::Key_End), key(Qt::Key_Home, Qt::ShiftModifier)}},
        {"page keys and select all", {click(2), key(Qt::Key_PageDown), key(Qt::Key_PageUp, Qt::ShiftModifier),
                                      key(Qt::Key_A, Qt::ControlModifier)}},
        {"typing a name's first letters goes to it", {click(0), [](int l) { QTest::keyClicks(View(l), u"u1"_s); }}},
        {"a double click and a right click",
         {[](int l) { QTest::mouseDClick(View(l)->viewport(), Qt::LeftButton, {}, RowPoint(l, 5)); },
          [](int l) { QTest::mouseClick(View(l)->viewport(), Qt::RightButton, {}, RowPoint(l, 7)); }}},
        {"a column's title clicked sorts nothing",
         {click(3), [](int l) {
              // The cast needs both lists to be tree views. The click lands ten pixels inside the
              // third title, away from the edge where a drag would resize the column.
              auto* header = static_cast<QTreeView*>(View(l))->header();
              QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                QPoint(header->sectionViewportPosition(2) + 10, header->height() / 2));
          }}},
    };
    // Filled once for all cases, as the gestures change the selection and the scrolling but not
    // the rows.
    Fill(40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the last case's selection away from both lists; the drain after it discards any
        // events this queued.
        OnBoth([](int l) { SetState(l, -1); });
        tktest::Drain();
        int step = 0;
        for (const Gesture& g : c.gestures) {
            SCOPED_TRACE(step++);
            OnBoth([&g](int l) {
                View(l)->setFocus();
                g(l);
            });
            // One drain takes the events of both lists, and EventsOf then parts them. A drain for
            // each list would leave the second with nothing.
            const std::vector<Event> events = tktest::Drain();
            EXPECT_EQ(EventsOf(events, kCompact), EventsOf(events, kOld));
            ASSERT_EQ(Seen(kCompact), Seen(kOld));
            EXPECT_EQ(ScrollRow(kCompact), ScrollRow(kOld));
        }
    }
}

// What the user sees: the two lists drawn alike, pixel for pixel, with a
// selection, a colour and accents.
TEST_F(CompactListTest, IsDrawnAsTheTreeItemListIs) {
    Fill(30);
    OnBoth([](int l) {
        SetItemText(l, 2, u"U2\tZo\u00EB\t\u00C9lodie"_s);
        SetRowColour(l, 4, 0x0000C0);
        // Row 4, coloured above, is not among the rows clicked, so its own colour is compared as
        // well as the look of selected rows.
        qm::test::ClickViewRows(View(l), {1, 3});
        SetScrollRow(l, 1);
    });
    // Only the list with the keyboard draws its current row's focus frame.
    OnBoth([](int l) { View(l)->clearFocus(); });
    tktest::Drain();
    const QImage old = View(kOld)->grab().toImage();
    const QImage compact = View(kCompact)->grab().toImage();
    // Both pictures are saved before they are compared, so a mismatch leaves them on disk to look
    // at.
    ASSERT_TRUE(compact.save(qm_test::BinaryPath(u"/compact_list.png"_s)));
    ASSERT_TRUE(old.save(qm_test::BinaryPath(u"/compact_list_old.png"_s)));
    EXPECT_TRUE(compact == old);
}

TEST(CompactRowsText, RowsRemovedOrRewrittenGiveTheirSpaceBack) {
    CompactRows rows({u"A"_s, u"B"_s, u"C"_s}, 3);
    // Only the round's digit changes, so a rewritten row is as long as before and any growth in
    // the store comes from text no longer used.
    const auto text = [](int i, int round) { return u"U%1\tForename%1\tr%2 \u00E9t\u00E9"_s.arg(i).arg(round); };
    constexpr int kRows = 20000;
    for (int i = 0; i < kRows; ++i) rows.InsertRow(i, text(i, 0));
    const qsizetype filled = rows.HeldTextBytes();
    for (int round = 1; round <= 6; ++round)
        for (int i = 0; i < kRows; ++i) rows.SetRowText(i, text(i, round));
    // Seven texts were written for each row. A store that kept them all would hold about seven
    // times the first fill, far above this limit of twice the fill plus 256 KiB.
    EXPECT_LE(rows.HeldTextBytes(), 2 * filled + 256 * 1024);
    // A sample of 21 rows, to show that giving space back did not move or damage the text still in
    // use.
    for (int i = 0; i < kRows; i += 997) EXPECT_EQ(rows.RowText(i), text(i, 6)) << i;
    // The rows sent go from the last up, as Ok sends them.
    for (int i = kRows - 1; i >= 10; --i) rows.RemoveRow(i);
    // Ten short rows are left, so the allowance is nearly all slack. The 20000 rows held more than
    // this, so removal must have given space back.
    EXPECT_LE(rows.HeldTextBytes(), 256 * 1024);
    ASSERT_EQ(rows.rowCount(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rows.Cell(i, 2), u"r6 \u00E9t\u00E9"_s) << i;
    rows.Clear();
    // Clearing is held to exactly zero, with none of the slack allowed above.
    EXPECT_EQ(rows.HeldTextBytes(), 0);
}

}  // namespace
