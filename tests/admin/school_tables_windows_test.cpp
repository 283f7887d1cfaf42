// The Grades and AI Actions windows offscreen over the demo school on a
// stand-in: clicks on rows, tick boxes and buttons, the popup's menu event,
// requesters answered by script, and what Ok sends.

#include "admin/school_tables_windows.h"

#include <gtest/gtest.h>

#include "support/widget_clicks.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QStyle>
#include <QTreeWidget>

#include <functional>

#include "../sync/download_test_support.h"
#include "admin_window_fixture.h"
#include "core/server_text.h"
#include "model/signed_in.h"
#include "record_writes.h"
#include "sync/school_details_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "support/widget_input.h"
#include "ui/framed_lists.h"
#include "ui/window_state.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;



QTreeWidget* Tree(int list) { return qobject_cast<QTreeWidget*>(tk::detail::ControlWidget(list)); }

// The rectangle is in viewport coordinates, which is why the click helpers aim at the tree's
// viewport and not at the tree itself.
QRect RowRect(int list, int row) {
    QTreeWidget* tree = Tree(list);
    return tree->visualItemRect(tree->topLevelItem(row));
}

// Holds a signed-in administrator and two owner windows, and the helpers that turn list rows and
// control numbers into clicks. Each click helper ends in Serve, so a test can check the result on
// its next line.
struct SchoolTablesWindows : test::AdminWindowTest<SchoolTablesWindows> {
    void SetUp() override {
        DownloadFixture::SetUp();
        ASSERT_EQ(SignIn(u"larkspur"_s).validated, 1);
        // The windows' writes go out under these credentials: the refusal test below swaps just
        // the user name and the same Ok is then refused.
        signedIn.accountCode = download_test::kAccount;
        signedIn.credentials.user = u"larkspur"_s;
        signedIn.credentials.password = kPassword;
        // The requesters take their title from here, which the grades test compares with
        // "Quillmark".
        programIdentity.programTitle = u"Quillmark"_s;
        for (int w : {kMainWindow, kAiSettingsWindow})
            ASSERT_TRUE(tk::OpenWindow(w, 300, 200, programIdentity.programTitle, tk::kWindowCloseBox));
        ShowMainWindow();
    }
    void TearDown() override {
        // The windows under test go before the base fixture is torn down. The main window is not
        // in this list although SetUp opened it.
        for (int w : {kGradesWindow, kActionsWindow, kAiSettingsWindow}) tk::CloseWindow(w);
        AdminWindowTest::TearDown();
    }

    // The events served as the dispatcher hands them on.
    static void Serve() {
        // The two ranges need the numbers from each list to its Cancel button to stay consecutive,
        // with no foreign control between them. A control numbered outside both ranges is dropped
        // without a failure, so a new button there would seem dead in these tests.
        ServeEvents([](const tk::Event& e) {
            if (e.kind == tk::kEventMenu && e.menu == kSampleGradesMenu) WriteSampleGrades();
            if (e.kind != tk::kEventControl) return;
            if (e.control >= kGradesList && e.control <= kGradesCancelButton) HandleGradesWindowControl(e);
            if (e.control >= kActionsList && e.control <= kActionsCancelButton) HandleActionsWindowControl(e);
        });
    }
    // A missing control ends this helper, not the test that called it, because ASSERT returns from
    // the current function alone.
    void ClickButton(int control) {
        QWidget* button = tk::detail::ControlWidget(control);
        ASSERT_NE(button, nullptr);
        test::ClickAt(button, button->rect().center());
        Serve();
    }
    void ClickRow(int list, int row, Qt::MouseButton button = Qt::LeftButton) {
        test::ClickAt(Tree(list)->viewport(), RowRect(list, row).center(), Qt::NoModifier, button);
        Serve();
    }
    void DoubleClickRow(int list, int row) {
        test::DoubleClickAt(Tree(list)->viewport(), RowRect(list, row).center());
        Serve();
    }
    // A click on the row's tick box, where the style draws it.
    void ClickTick(int list, int row) {
        // The box has no widget of its own, so its place is asked from the style with the row's
        // rectangle. HasCheckIndicator must be set, as the style leaves no room for a box without
        // it.
        QTreeWidget* tree = Tree(list);
        QStyleOptionViewItem option;
        option.initFrom(tree);
        option.rect = RowRect(list, row);
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
        test::ClickAt(tree->viewport(), box.center());
        Serve();
    }
    // The state is a set of bits, so the tick is masked out and other bits do not disturb the
    // answer.
    static bool Ticked(int list, int row) { return (tk::ItemState(list, row) & tk::kRowTicked) != 0; }
    static QColor RowColour(int list, int row) { return Tree(list)->topLevelItem(row)->foreground(0).color(); }
    // Tones are packed with red in the lowest byte, the reverse of the usual RGB order. For
    // example 0x703020 becomes red 0x20, green 0x30, blue 0x70.
    static QColor Tone(RowTone tone) {
        const quint32 bgr = RowToneColour(tone);
        return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    }
    // Counts since the log began, so a test that follows other writes has to compare with a count
    // taken earlier.
    size_t Writes() { return CountOf("updatedetails"); }
    // Walks a copy of the log from its newest entry back, and gives the raw body of the latest
    // settings write, or a null string when there was none.
    QString LastMembers() {
        const auto log = hub->Log();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->command == "updatedetails") return QString::fromStdString(it->body);
        return {};
    }

    // Leaves a picture in the temporary folder for a person to look at. The test itself asks just
    // that the window could be drawn.
    void Grab(int window, const char* name) {
        const QImage shot = tk::detail::WindowWidget(window)->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        shot.save(QDir::temp().filePath(QString::fromLatin1(name)));
    }
};

// ---- grades

TEST_F(SchoolTablesWindows, GradesWindowOpensFilledOverTheMainWindow) {
    OpenGradesWindow(kMainWindow);
    ASSERT_TRUE(tk::WindowVisible(kGradesWindow));
    // The window keeps its owner's number as its data. Closing sets it back to 0, which the next
    // test checks.
    EXPECT_EQ(tk::WindowData(kGradesWindow), kMainWindow);
    ASSERT_EQ(tk::ItemCount(kGradesList), kGradeSlots);
    EXPECT_EQ(tk::CellText(kGradesList, 0, 0), u"Effort"_s);
    EXPECT_EQ(tk::CellText(kGradesList, 0, 1), u"1,2,3,4"_s);
    EXPECT_TRUE(Ticked(kGradesList, 0));
    EXPECT_FALSE(Ticked(kGradesList, 2)) << "Reading age is off";
    // Colour follows the tick: row 0 is on and Normal, row 2 is off and Muted.
    EXPECT_EQ(RowColour(kGradesList, 0), Tone(RowTone::Normal));
    EXPECT_EQ(RowColour(kGradesList, 2), Tone(RowTone::Muted));
    EXPECT_EQ(Tree(kGradesList)->headerItem()->text(0), u"Name"_s);
    EXPECT_EQ(Tree(kGradesList)->columnWidth(0), 200);
    EXPECT_GE(Tree(kGradesList)->columnWidth(1), 700) << "the last column takes what is left";
    Grab(kGradesWindow, "grades_window.png");
}

// Each row: what the teacher does in the window, then Ok or Cancel, and what
// the grades hold afterwards.
TEST_F(SchoolTablesWindows, GradesEditedByClicksAndRequesters) {
    // The lambdas capture nothing and get the fixture as an argument, so the table can be built
    // once and run against the same fixture row by row.
    const struct Row {
        const char* what;
        std::function<void(SchoolTablesWindows&)> act;
        int closeWith;  // Ok or Cancel
        // Runs twice after Ok, once on the local grades and once after a new download, so it may
        // check just what survives the trip to the service.
        std::function<void()> holds;
    } rows[] = {
        {"Edit with nothing selected asks nothing",
         [](SchoolTablesWindows& t) {
             // The window was just opened and no row clicked, so Edit has nothing to work on and
             // must not raise a requester.
             t.ClickButton(kGradesEditButton);
             EXPECT_TRUE(tk::requesterScript.calls.empty());
         },
         kGradesOkButton, [] { EXPECT_EQ(vocabularyState.grades[0].name, u"Effort"_s); }},
        {"options typed as A=B are stored as AB",
         [](SchoolTablesWindows& t) {
             // The script is used in order: the first answer goes to the name, the second to the
             // values. The "=" is removed on storing, so "A=B" is kept as "AB".
             tk::requesterScript.answers = {u"Level"_s, u"A=B"_s};
             t.ClickRow(kGradesList, 5);
             t.ClickButton(kGradesEditButton);
             ASSERT_EQ(tk::requesterScript.calls.size(), 2u);
             EXPECT_EQ(tk::requesterScript.calls[0].prompt, u"Grade name"_s);
             EXPECT_EQ(tk::requesterScript.calls[0].title, u"Quillmark"_s);
             EXPECT_EQ(tk::requesterScript.calls[1].prompt, u"Values"_s);
             EXPECT_TRUE(Ticked(kGradesList, 5)) << "an edited row is ticked";
             EXPECT_EQ(RowColour(kGradesList, 5), Tone(RowTone::Normal));
         },
         kGradesOkButton,
         [] {
             EXPECT_EQ(vocabularyState.grades[5].name, u"Level"_s);
             EXPECT_EQ(vocabularyState.grades[5].text, u"AB"_s);
             EXPECT_EQ(vocabularyState.grades[5].enabled, 1);
         }},
        {"a double click edits; Cancel in the first requester keeps the row and asks nothing more",
         [](SchoolTablesWindows& t) {
             // A null string in the script stands for Cancel. The values requester then never
             // comes, hence one call and not two.
             tk::requesterScript.answers = {QString()};
             t.DoubleClickRow(kGradesList, 1);
             EXPECT_EQ(tk::requesterScript.calls.size(), 1u);
         },
         kGradesOkButton, [] { EXPECT_EQ(vocabularyState.grades[1].name, u"Attainment"_s); }},
        {"an empty answer with OK empties the options",
         [](SchoolTablesWindows& t) {
             // This second answer is empty but not null, so it counts as Ok with no text and
             // clears the options. Compare the null answer above, which cancels.
             tk::requesterScript.answers = {u"Attainment"_s, u""_s};
             t.DoubleClickRow(kGradesList, 1);
         },
         kGradesOkButton, [] { EXPECT_EQ(vocabularyState.grades[1].text, QString()); }},
        {"Sample grades answered No changes nothing",
         [](SchoolTablesWindows& t) {
             t.answers.answers = {kAnswerNo};
             t.ClickRow(kGradesList, 0, Qt::RightButton);
             // The menu event is posted directly, as if the popup's entry had been chosen, because
             // the right click alone just shows the popup.
             tk::PostEvent(kGradesWindow, kSampleGradesMenu);
             t.Serve();
         },
         kGradesOkButton, [] { EXPECT_EQ(vocabularyState.grades[0].name, u"Effort"_s); }},
        {"an unticked row keeps its name and options",
         [](SchoolTablesWindows& t) {
             // The click turns the row off and recolours it at once. Ok must then store enabled as
             // 0 while name and options stay, so that ticking it again later loses nothing.
             t.ClickTick(kGradesList, 0);
             EXPECT_FALSE(Ticked(kGradesList, 0));
             EXPECT_EQ(RowColour(kGradesList, 0), Tone(RowTone::Muted)) << "recoloured on the click";
         },
         kGradesOkButton,
         [] {
             EXPECT_EQ(vocabularyState.grades[0].enabled, 0);
             EXPECT_EQ(vocabularyState.grades[0].name, u"Effort"_s);
             EXPECT_EQ(vocabularyState.grades[0].text, u"1,2,3,4"_s);
         }},
        {"Cancel after Sample grades leaves the grades as they were",
         [](SchoolTablesWindows& t) {
             // No answer is scripted here and the samples still go in, so an unscripted question
             // does not block them. They land in the list, and Cancel has to leave vocabularyState
             // alone.
             tk::PostEvent(kGradesWindow, kSampleGradesMenu);
             t.Serve();
             EXPECT_EQ(tk::CellText(kGradesList, 0, 0), u"Attainment"_s);
         },
         kGradesCancelButton, [] { EXPECT_EQ(vocabularyState.grades[0].name, u"Effort"_s); }},
        {"Options dragged before Name: Ok still stores each in its place",
         [](SchoolTablesWindows& t) {
             // Moves the second column in front of the first on screen. Code that read cells by
             // screen position would now swap name and options, so row 0 is checked as well as the
             // edited row 3.
             Tree(kGradesList)->header()->moveSection(1, 0);
             tk::requesterScript.answers = {u"Moved"_s, u"p,q"_s};
             t.DoubleClickRow(kGradesList, 3);
         },
         kGradesOkButton,
         [] {
             EXPECT_EQ(vocabularyState.grades[0].name, u"Effort"_s);
             EXPECT_EQ(vocabularyState.grades[0].text, u"1,2,3,4"_s);
             EXPECT_EQ(vocabularyState.grades[3].name, u"Moved"_s);
             EXPECT_EQ(vocabularyState.grades[3].text, u"p,q"_s);
         }},
        {"Sample grades answered Yes writes rows 0-9 and keeps row 10 and later",
         [](SchoolTablesWindows& t) {
             // Row 10 is the first one past the samples. It is set in the model and the list
             // filled again, since the window was already open when this step runs.
             vocabularyState.grades[10] = GradeEntry{1, u"Kept"_s, u"x,y"_s};
             FillGradesList();
             t.ClickRow(kGradesList, 0, Qt::RightButton);
             EXPECT_EQ(tk::PopupShowCount(45), 1);
             const auto entries = tk::PopupEntries(45);
             // A failure here leaves just this lambda, so the loop still closes the window and
             // goes on.
             ASSERT_EQ(entries.size(), 1u);
             EXPECT_EQ(entries[0].number, kSampleGradesMenu);
             EXPECT_EQ(entries[0].text, u"Sample grades"_s);
             tk::PostEvent(kGradesWindow, kSampleGradesMenu);
             t.Serve();
             ASSERT_FALSE(t.answers.messages.isEmpty());
             EXPECT_TRUE(t.answers.messages.back().notice.text.contains(
                 u"write a default set of grade options over the existing ones"_s));
         },
         kGradesOkButton,
         [] {
             EXPECT_EQ(vocabularyState.grades[0].name, u"Attainment"_s);
             EXPECT_EQ(vocabularyState.grades[6].text, u"\u00A3$.00"_s);
             EXPECT_EQ(vocabularyState.grades[9].name, u"Homework"_s);
             EXPECT_EQ(vocabularyState.grades[9].enabled, 1);
             EXPECT_EQ(vocabularyState.grades[10].name, u"Kept"_s);
             EXPECT_EQ(vocabularyState.grades[10].text, u"x,y"_s);
         }},
    };
    // The rows that expect "Effort" in grade 0 must come before the last one, whose Ok stores
    // "Attainment" there on the service for good. A new row that needs the demo values belongs
    // above it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(DownloadDetails(download_test::kAccount, qm::Credentials{u"larkspur"_s, kPassword}, 0, 1), 1);
        tk::requesterScript.calls.clear();
        answers.messages.clear();
        // Uses the members of the upload request as a fingerprint of the grades, so "changed" here
        // means that the request would differ.
        const auto gradesText = [] {
            return UploadGradesRequest(vocabularyState.grades.data(), int(vocabularyState.grades.size())).members;
        };
        // Taken before the window opens. After Ok it decides the expected count: the row without a
        // selection gives the same text and 0 writes, the "Level" row gives another text and 1
        // write.
        const QString held = gradesText();
        OpenGradesWindow(kMainWindow);
        row.act(*this);
        // Counted just before the button, so the difference belongs to Ok or Cancel and not to the
        // editing.
        const size_t writes = Writes();
        ClickButton(row.closeWith);
        EXPECT_FALSE(tk::WindowVisible(kGradesWindow));
        EXPECT_TRUE(tk::WindowEnabled(kMainWindow));
        EXPECT_EQ(tk::WindowData(kGradesWindow), 0);
        // Ok writes the grades once when they changed, and nothing when not.
        EXPECT_EQ(Writes(), writes + (row.closeWith == kGradesOkButton && gradesText() != held ? 1 : 0));
        row.holds();
        if (row.closeWith == kGradesOkButton) {
            // What Ok sent is what the service now holds.
            ASSERT_EQ(DownloadDetails(download_test::kAccount, qm::Credentials{u"larkspur"_s, kPassword}, 0, 1), 1);
            row.holds();
        }
        // The header outlives the closed window, so the dragged order would carry into the next
        // row. Moving column 0 back to the front does nothing when it is already there.
        Tree(kGradesList)->header()->moveSection(Tree(kGradesList)->header()->visualIndex(0), 0);
    }
}

// Checks both sides of a write: a good one carries the grades without the school's other settings,
// and a refused one leaves the user's work in place.
TEST_F(SchoolTablesWindows, GradesOkSendsOnlyTheGradesAndARefusalKeepsTheRows) {
    OpenGradesWindow(kMainWindow);
    tk::requesterScript.answers = {u"Edited"_s, u"1,2,3"_s};
    DoubleClickRow(kGradesList, 0);
    ClickButton(kGradesOkButton);
    ASSERT_EQ(Writes(), 1u);
    const QString body = LastMembers();
    EXPECT_TRUE(body.contains(u"\"grades\":"_s));
    // The quotes are part of the search text, so a plain word inside a grade's name cannot match a
    // key.
    for (const char* other : {"\"vars\"", "\"name\"", "\"actions\"", "\"banks\""})
        EXPECT_FALSE(body.contains(QLatin1String(other))) << other;

    // As a teacher the service refuses: the message carries its text, the
    // window stays with the rows as edited.
    signedIn.credentials.user = u"jpatel"_s;
    OpenGradesWindow(kMainWindow);
    tk::requesterScript.answers = {u"Changed"_s, u"1,2"_s};
    DoubleClickRow(kGradesList, 0);
    // Cleared so that the one message counted below is the refusal.
    answers.messages.clear();
    ClickButton(kGradesOkButton);
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_TRUE(answers.messages[0].notice.text.contains(u"Unable to save grades."_s));
    EXPECT_TRUE(answers.messages[0].notice.text.contains(QString::fromLatin1(localhub::kNoPermission)));
    EXPECT_TRUE(tk::WindowVisible(kGradesWindow));
    EXPECT_EQ(tk::CellText(kGradesList, 0, 0), u"Changed"_s);
    // Ok copies the list into vocabularyState before it sends, and a refusal does not undo that
    // copy.
    EXPECT_EQ(vocabularyState.grades[0].name, u"Changed"_s) << "the grades keep what the list held";
}

// ---- actions

TEST_F(SchoolTablesWindows, ActionsEditedOverTheAiSettingsWindow) {
    // Same plan as the grades table, but holds runs once, on the local actions, with no second
    // download.
    const struct Row {
        const char* what;
        std::function<void(SchoolTablesWindows&)> act;
        int closeWith;
        std::function<void()> holds;
    } rows[] = {
        {"Edit with nothing selected asks nothing",
         [](SchoolTablesWindows& t) {
             t.ClickButton(kActionsEditButton);
             EXPECT_TRUE(tk::requesterScript.calls.empty());
         },
         kActionsOkButton, [] { EXPECT_EQ(vocabularyState.aiActions[0].prompt, u"using different words"_s); }},
        {"a blanks-only text is stored empty and not sent; a line break loses its CR",
         [](SchoolTablesWindows& t) {
             // The first answer is for row 0 and the second for row 1, as an action has a single
             // text. Blanks alone count as no text, and "two\r\nlines" keeps its line feed only.
             tk::requesterScript.answers = {u"   "_s, u"two\r\nlines"_s};
             t.DoubleClickRow(kActionsList, 0);
             EXPECT_EQ(tk::requesterScript.calls[0].prompt, u"Action"_s);
             t.ClickRow(kActionsList, 1);
             t.ClickButton(kActionsEditButton);
         },
         kActionsOkButton,
         [] {
             EXPECT_EQ(vocabularyState.aiActions[0].prompt, QString());
             EXPECT_EQ(vocabularyState.aiActions[1].prompt, u"two\nlines"_s);
         }},
        {"Defaults fills rows 0-15 without a question and leaves 16-22; Cancel keeps the actions",
         [](SchoolTablesWindows& t) {
             // Row 0 is off with its own text and row 16 lies just past the defaults, so the test
             // shows both where Defaults writes and where it stops.
             vocabularyState.aiActions[0] = ActionEntry{0, u"mine"_s};
             vocabularyState.aiActions[16] = ActionEntry{1, u"row sixteen"_s};
             FillActionsList();
             t.ClickButton(kActionsDefaultsButton);
             EXPECT_TRUE(t.answers.messages.isEmpty());
             EXPECT_EQ(tk::CellText(kActionsList, 0, 0), u"using different words"_s);
             EXPECT_EQ(tk::CellText(kActionsList, 15, 0), u"less formal"_s);
             EXPECT_TRUE(Ticked(kActionsList, 0));
             EXPECT_EQ(RowColour(kActionsList, 0), Tone(RowTone::Muted)) << "colours wait for the next click";
             EXPECT_EQ(tk::CellText(kActionsList, 16, 0), u"row sixteen"_s);
             // A click on row 3 brings row 0 to its right colour, so recolouring covers more than
             // the clicked row.
             t.ClickRow(kActionsList, 3);
             EXPECT_EQ(RowColour(kActionsList, 0), Tone(RowTone::Normal));
         },
         kActionsCancelButton,
         [] {
             EXPECT_EQ(vocabularyState.aiActions[0].prompt, u"mine"_s);
             EXPECT_EQ(vocabularyState.aiActions[0].enabled, 0);
         }},
    };
    // The first row expects the demo text in action 0 and the second row stores an empty one
    // there, so they cannot change places. The third sets its own values first.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(DownloadDetails(download_test::kAccount, qm::Credentials{u"larkspur"_s, kPassword}, 0, 1), 1);
        tk::requesterScript.calls.clear();
        answers.messages.clear();
        // The AI settings window's button disables it, then opens the actions over it.
        SetWindowDisabled(kAiSettingsWindow, 1);
        OpenActionsWindow(kAiSettingsWindow);
        ASSERT_TRUE(tk::WindowVisible(kActionsWindow));
        ASSERT_EQ(tk::ItemCount(kActionsList), kAiActionSlots);
        row.act(*this);
        ClickButton(row.closeWith);
        EXPECT_FALSE(tk::WindowVisible(kActionsWindow));
        // The owner was disabled before the actions opened. If closing did not enable it again,
        // the user would be left with a window that takes no input.
        EXPECT_TRUE(tk::WindowEnabled(kAiSettingsWindow)) << "Ok and Cancel enable the owner";
        row.holds();
    }
}

// Opens the actions over the main window, so the owner is not tied to the AI settings window. A
// row that is off must still show its text.
TEST_F(SchoolTablesWindows, ActionsWindowLooksFilled) {
    OpenActionsWindow(kMainWindow);
    EXPECT_EQ(Tree(kActionsList)->columnCount(), 1);
    EXPECT_GE(Tree(kActionsList)->columnWidth(0), 900);
    EXPECT_EQ(Tree(kActionsList)->headerItem()->text(0), u"Name"_s);
    EXPECT_EQ(tk::CellText(kActionsList, 2, 0), u"as a poem"_s);
    EXPECT_FALSE(Ticked(kActionsList, 2));
    Grab(kActionsWindow, "actions_window.png");
}

}  // namespace
}  // namespace qm
