// The Batchscribe group bar: the ten buttons mirror the teacher's groups, and
// the Add, Delete and Select All commands change the groups and the rows.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QWidget>

#include "editor/group_buttons.h"
#include "editor/pupil_list.h"
#include "model/report_page_state.h"
#include "pupil_list_fixture.h"
#include "support/input_requester.h"
#include "support/recording_sinks.h"
#include "support/test_paths.h"
#include "toolkit/registry.h"

namespace qm::test {
namespace {

// Each button as "caption" (up), "caption*" (down) or "-" (hidden).
QStringList Buttons() {
    // The list has one entry per button, shown or not, so an expected value must come to ten
    // entries, such as two captions plus Hidden(8).
    QStringList shown;
    for (int i = 0; i < kGroupButtons; ++i) {
        const int button = kFirstGroupButton + i;
        QWidget* widget = tk::detail::ControlWidget(button);
        // isVisibleTo() tells whether the button would show once the main window does, so the
        // result is the button's own hidden state and does not depend on the window being on
        // screen. Only the lowest bit of the state counts as down.
        if (!widget->isVisibleTo(tk::detail::WindowWidget(kMainWindow))) shown << QStringLiteral("-");
        else shown << tk::GetText(button) + (tk::GetState(button) & 1 ? QStringLiteral("*") : QString());
    }
    return shown;
}

QStringList Hidden(int count) { return QStringList(count, QStringLiteral("-")); }

// Starts each test with the pupil list's main window shown and every button down, so a test that
// expects raised buttons proves the code raised them. What the name requester is asked lands in
// `asked`, and `answer` is what it returns.
class GroupButtons : public PupilListFixture {
protected:
    void SetUp() override {
        PupilListFixture::SetUp();
        tk::ShowWindow(kMainWindow);
        for (int i = 0; i < kGroupButtons; ++i) tk::SetState(kFirstGroupButton + i, 1);
    }
    // Must stay above the two references, which bind to its members in order of declaration.
    TypedRequesterAnswers typed;
    QStringList& asked = typed.asked;
    QString& answer = typed.answer;
};

TEST_F(GroupButtons, EmptyEntriesAreDroppedAndTheRestShownUp) {
    // Splits at the bars into " Reading,1,2 ", an empty field, " Maths,7" and an empty end. The
    // caption is the part before the first comma, and the stored text is rewritten trimmed and
    // without the empty fields.
    teacherGroups.groupNames = QStringLiteral(" Reading,1,2 || Maths,7|");
    RefreshGroupButtons(-1, 1);
    EXPECT_EQ(Buttons(), QStringList({"Reading", "Maths"}) + Hidden(8));
    EXPECT_EQ(teacherGroups.groupNames, QStringLiteral("Reading,1,2|Maths,7|"));
    const QImage grab = tk::detail::WindowWidget(kMainWindow)->grab().toImage();
    EXPECT_TRUE(grab.save(QDir(qm_test::BinaryPath()).filePath(QStringLiteral("group_buttons.png"))));
}

TEST_F(GroupButtons, OnlyTheFirstTenFieldsAreRead) {
    QString twelve;
    for (int i = 1; i <= 12; ++i) twelve += QStringLiteral("G%1,%1|").arg(i);
    teacherGroups.groupNames = twelve;
    RefreshGroupButtons(-1, 1);
    EXPECT_EQ(Buttons(), QStringList({"G1", "G2", "G3", "G4", "G5", "G6", "G7", "G8", "G9", "G10"}));
    // section() leaves out the bar after the tenth field, so it is added back.
    EXPECT_EQ(teacherGroups.groupNames, twelve.section(u'|', 0, 9) + u'|');
    // The cut to ten fields comes before the empty ones are dropped, so B does not move up into
    // second place.
    teacherGroups.groupNames = QStringLiteral("A|||||||||||B|");
    RefreshGroupButtons(-1, 1);
    EXPECT_EQ(teacherGroups.groupNames, QStringLiteral("A|")) << "B is the twelfth field";
}

// The index counts the groups left after tidying: 1 means B, although the second field of the text
// is empty. With select 1 that button goes down, with select 0 it keeps the state it had, and the
// others are raised either way. Index -1 raises them all.
TEST_F(GroupButtons, TheChosenGroupIsSetDownOrLeftAlone) {
    teacherGroups.groupNames = QStringLiteral("A,1||B,2|C,3|");
    const struct {
        int index;
        int select;
        int downBefore;  // button index set down first, -1 none
        QStringList shown;
    } cases[] = {
        {1, 1, -1, {"A", "B*", "C"}},
        {1, 0, 1, {"A", "B*", "C"}},
        {1, 0, -1, {"A", "B", "C"}},
        {1, 0, 2, {"A", "B", "C"}},
        {-1, 0, 0, {"A", "B", "C"}},
    };
    for (const auto& c : cases) {
        // Sets the state of all ten buttons, so no case depends on what the one before it left
        // down.
        for (int i = 0; i < kGroupButtons; ++i) tk::SetState(kFirstGroupButton + i, i == c.downBefore ? 1 : 0);
        RefreshGroupButtons(c.index, c.select);
        EXPECT_EQ(Buttons(), c.shown + Hidden(7)) << c.index << " " << c.select << " " << c.downBefore;
    }
}

TEST_F(GroupButtons, TheFirstButtonDownIsTheSelectedGroup) {
    for (int i = 0; i < kGroupButtons; ++i) tk::SetState(kFirstGroupButton + i, 0);
    EXPECT_EQ(FindSelectedGroupOption(), -1);
    // The higher button is set down first, to show that the lowest index wins and not the order of
    // pressing.
    tk::SetState(kFirstGroupButton + 6, 1);
    tk::SetState(kFirstGroupButton + 2, 1);
    EXPECT_EQ(FindSelectedGroupOption(), 2);
}

TEST_F(GroupButtons, WithoutTheButtonsTheGroupsAreStillTidied) {
    // Closing the window takes the buttons away. The refresh then returns 0 but still rewrites the
    // group text, and the search for the selected group finds none.
    tk::CloseWindow(kMainWindow);
    teacherGroups.groupNames = QStringLiteral("|A,1||");
    EXPECT_EQ(RefreshGroupButtons(-1, 1), 0);
    EXPECT_EQ(teacherGroups.groupNames, QStringLiteral("A,1|"));
    EXPECT_EQ(FindSelectedGroupOption(), -1);
}

TEST_F(GroupButtons, AddNamesAGroupOfTheSelectedRowsAndTheOpenPupil) {
    RefreshStudentList(qm::Credentials{});  // pupils 1, 2, 6, 7, 8
    reportPage.currentStudentId = 7;
    // Rows count from 0, so rows 1 and 3 are pupils 2 and 7, which gives the "2,7" of the new
    // group.
    schoolRecords.studentRows[1].selected = 1;
    schoolRecords.studentRows[3].selected = 1;  // the open pupil: once only
    teacherGroups.groupNames = QStringLiteral("A,1||B,2|");
    RefreshGroupButtons(0, 1);
    RecordingSinks recorded;
    // The order matters: the first two cases must leave A down and the groups unchanged, since the
    // third starts from there. Bars and commas are taken out of the typed name because they
    // separate groups and pupils in the stored text. " | , " then has nothing left and counts as
    // cancelled, while "Re|ad,ing" becomes "Reading".
    const struct {
        const char* answer;
        QString groups;
        QStringList shown;
    } cases[] = {
        {"", QStringLiteral("A,1|B,2|"), QStringList{"A*", "B"} + Hidden(8)},  // cancelled: nothing changes
        {" | , ", QStringLiteral("A,1|B,2|"), QStringList{"A*", "B"} + Hidden(8)},
        {"Re|ad,ing", QStringLiteral("A,1|B,2|Reading,2,7|"), QStringList{"A", "B", "Reading*"} + Hidden(7)},
    };
    for (const auto& c : cases) {
        asked.clear();
        answer = QString::fromUtf8(c.answer);
        AddPupilGroup();
        // The suggested name is one past the two groups that remain after tidying, so the empty
        // field between A and B is not counted.
        EXPECT_EQ(asked, QStringList{QStringLiteral("New group|Enter the name of the new group.|Group 3")}) << c.answer;
        EXPECT_EQ(teacherGroups.groupNames, c.groups) << c.answer;
        EXPECT_EQ(Buttons(), c.shown) << c.answer;
    }
    EXPECT_TRUE(recorded.messages.isEmpty());
}

TEST_F(GroupButtons, AnEleventhGroupIsRefused) {
    QString ten;
    for (int i = 1; i <= 10; ++i) ten += QStringLiteral("G%1,%1|").arg(i);
    teacherGroups.groupNames = ten;
    RecordingSinks recorded;
    AddPupilGroup();
    // The limit is checked before the name is asked for.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(recorded.Texts(), QStringList{QStringLiteral("The maximum number of groups is 10.")});
    EXPECT_EQ(teacherGroups.groupNames, ten);
}

TEST_F(GroupButtons, AGroupFreedByAnEmptyFieldCanBeAdded) {
    // The first ten fields hold nine names, since the fifth is empty. Tidying therefore leaves one
    // place free, and the new group takes the tenth button.
    teacherGroups.groupNames = QStringLiteral("G1|G2|G3|G4||G6|G7|G8|G9|G10|G11|");  // G11 is beyond ten fields
    answer = QStringLiteral("New");
    RecordingSinks recorded;
    AddPupilGroup();
    EXPECT_TRUE(recorded.messages.isEmpty());
    EXPECT_EQ(teacherGroups.groupNames, QStringLiteral("G1|G2|G3|G4|G6|G7|G8|G9|G10|New|"));
    EXPECT_EQ(Buttons().last(), QStringLiteral("New*"));
}

TEST_F(GroupButtons, DeleteRemovesTheGroupDownOrEveryGroupOnceConfirmed) {
    const struct {
        const char* name;
        int down;  // button index, -1 none
        int answer;
        QString question;
        QString groups;
    } cases[] = {
        {"one, confirmed", 1, kAnswerYes, QStringLiteral("delete the group called 'B'?"), QStringLiteral("A,1|C,3|")},
        {"one, declined", 1, kAnswerNo, QStringLiteral("delete the group called 'B'?"), QStringLiteral("A,1|B,2|C,3|")},
        {"all, confirmed", -1, kAnswerYes, QStringLiteral("delete all groups?"), QString()},
        {"all, declined", -1, kAnswerNo, QStringLiteral("delete all groups?"), QStringLiteral("A,1|B,2|C,3|")},
    };
    for (const auto& c : cases) {
        teacherGroups.groupNames = QStringLiteral("A,1||B,2|C,3|");
        // Index 1 puts B down after tidying, so B alone is deleted. Index -1 leaves no button
        // down, which makes the command apply to all groups.
        RefreshGroupButtons(c.down, 1);
        RecordingSinks recorded(c.answer);
        DeletePupilGroup();
        // Fatal, because the next line reads the first message.
        ASSERT_EQ(recorded.messages.size(), 1) << c.name;
        EXPECT_TRUE(recorded.messages[0].notice.text.endsWith(c.question)) << c.name;
        if (c.answer == kAnswerYes) {
            EXPECT_EQ(teacherGroups.groupNames, c.groups) << c.name;
            // Each stored group ends in one bar, so the bars count the buttons still shown:
            // "A,1|C,3|" leaves eight hidden and an empty text all ten.
            EXPECT_EQ(Buttons().count(QStringLiteral("-")), kGroupButtons - c.groups.count(u'|')) << c.name;
            EXPECT_EQ(FindSelectedGroupOption(), -1) << c.name;
        } else {
            // The star is removed, so this compares the captions and not which button is down.
            EXPECT_EQ(Buttons().mid(0, 3).join(u' ').remove(u'*'), QStringLiteral("A B C")) << c.name;
        }
    }
}

TEST_F(GroupButtons, SelectAllSelectsEveryRowAndRaisesEveryButton) {
    RefreshStudentList(qm::Credentials{});
    teacherGroups.groupNames = QStringLiteral("A,1|B,2|");
    // Puts B down first, so the raised buttons expected below are the command's doing.
    RefreshGroupButtons(1, 1);
    SelectAllPupils();
    EXPECT_EQ(Buttons(), QStringList({"A", "B"}) + Hidden(8));
    for (qint64 i = 0; i < schoolRecords.studentRowCount; ++i)
        EXPECT_EQ(schoolRecords.studentRows[size_t(i)].selected, 1) << i;
    // The row array is longer than the list, and the row just after the last listed one must stay
    // unselected.
    EXPECT_EQ(schoolRecords.studentRows[size_t(schoolRecords.studentRowCount)].selected, 0) << "past the count";
}

}  // namespace
}  // namespace qm::test
