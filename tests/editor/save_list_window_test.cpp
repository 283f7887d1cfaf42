// The Save list (window 47) offscreen: its controls, its rows, Delete by the
// list's popup and Save, driven by clicks and by events taken from the queue.

#include "support/opened_pages.h"
#include "editor/save_list_window.h"

#include <gtest/gtest.h>

#include <QHeaderView>

#include "core/sinks.h"
#include "edit_queue_windows_fixture.h"
#include "model/content_state.h"
#include "model/edit_file_readers.h"
#include "model/edit_queue_file.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "net/net_state.h"
#include "toolkit/menus.h"
#include "ui/terminology.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Builds a queue entry whose report 5 fits the fixture's records. The id is left at its default,
// so entries made here cannot be told apart by id. The quotes and the equals sign in assesstext
// are there to try the list's escaping.
PendingParagraph Entry(qint32 user, qint32 student, qint32 subject, qint32 state, qint32 status) {
    PendingParagraph p;
    p.user = user;
    p.report = 5;
    p.student = student;
    p.subject = subject;
    p.state = state;
    p.assessment = 2;
    p.assesstext = u"Line \"one\"=1"_s;
    p.words = 17;
    p.status = status;
    p.text = u"Text of %1"_s.arg(student);
    return p;
}

// Fills the global school records with the ids that Entry and the tests use, so that rows can show
// names instead of numbers: users 9 and 8, report 5, pupils 100 and 101, subject 12. User 9 is the
// one signed in.
class SaveList : public test::EditQueueWindowTest {
protected:
    void SetUp() override {
        EditQueueWindowTest::SetUp();
        UserRecord me;
        me.id = 9;
        me.login = u"jpatel"_s;
        UserRecord colleague;
        colleague.id = 8;
        colleague.login = u"bsmith"_s;
        schoolRecords.userList = {me, colleague};
        ReportRecord set;
        set.id = 5;
        set.name = u"Summer 2025"_s;
        schoolRecords.reportList = {set};
        StudentRecord ann;
        ann.id = 100;
        ann.knownas = u"Ann"_s;
        ann.surname = u"Able"_s;
        // Copied from Ann, so Ben keeps the surname Able and differs only in id and first name.
        StudentRecord ben = ann;
        ben.id = 101;
        ben.knownas = u"Ben"_s;
        schoolRecords.studentList = {ann, ben};
        SubjectRecord maths;
        maths.id = 12;
        maths.name = u"Maths"_s;
        schoolRecords.subjectList = {maths};
        signedIn.credentials.user = u"jpatel"_s;
        signedIn.credentials.password = u"secret"_s;
    }
    void TearDown() override {
        EditQueueWindowTest::TearDown();
    }
    // A reference to the program's own queue, not a copy: what a test assigns here is what the
    // window lists, and what Delete removes is gone here too.
    QList<PendingParagraph>& queue = reportContent.pendingParagraphList;
};

TEST_F(SaveList, OpensWithEveryControlInItsPlaceAndARowPerEntry) {
    // The three entries cover the statuses 0, 1 and 2, shown as "Not saved", "Error" and "Saved".
    // The second belongs to another user; the third names subject 99, which has no record, and is
    // marked invalid. None of this may keep an entry off the list.
    queue = {Entry(9, 100, 12, 2, 0), Entry(8, 101, 12, 4, 1), Entry(9, 101, 99, 3, 2)};
    queue[2].invalid = 1;
    EXPECT_EQ(OpenSaveListWindow(kMainWindow), 0);

    ASSERT_TRUE(tk::WindowVisible(kSaveListWindow));
    EXPECT_EQ(tk::InnerWidth(kSaveListWindow), 900);
    EXPECT_EQ(tk::InnerHeight(kSaveListWindow), 300);
    const struct {
        int control;
        int x, y, w, h;
    } places[] = {{kSaveListHelpButton, 4, 271, 90, 25}, {kSaveListSaveButton, 98, 271, 90, 25},
                  {kSaveList, 0, 56, 900, 211}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.control);
        EXPECT_EQ(tk::ControlWindowX(p.control), p.x);
        EXPECT_EQ(tk::ControlWindowY(p.control), p.y);
        EXPECT_EQ(tk::ControlWidth(p.control), p.w);
        EXPECT_EQ(tk::ControlHeight(p.control), p.h);
    }
    QTreeWidget* list = Tree(kSaveList);
    ASSERT_NE(list, nullptr);
    // The pupil column's title goes through the terminology, so the expected title is worked out
    // the same way instead of being written as a fixed word.
    const QStringList titles = {u"User"_s,  u"report"_s,     ApplyTerminology(u"[student]"_s), u"subject"_s,
                                u"state"_s, u"assessment"_s, u"assesstext"_s, u"words"_s, u"date"_s,
                                u"status"_s, u"updated"_s};
    const QList<int> widths = {100, 150, 130, 110, 100, 120, 120, 100, 200, 100, 200};
    ASSERT_EQ(list->columnCount(), 11);
    for (int c = 0; c < 11; ++c) {
        EXPECT_EQ(list->headerItem()->text(c), titles.at(c));
        EXPECT_EQ(list->header()->sectionSize(c), widths.at(c));
    }
    EXPECT_TRUE(list->alternatingRowColors());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);

    ASSERT_EQ(tk::ItemCount(kSaveList), 3);
    EXPECT_EQ(tk::CellText(kSaveList, 0, 0), u"jpatel"_s);
    EXPECT_EQ(tk::CellText(kSaveList, 0, 1), u"Summer 2025"_s);
    EXPECT_EQ(tk::CellText(kSaveList, 0, 2), u"Ann Able"_s);
    EXPECT_EQ(tk::CellText(kSaveList, 0, 3), u"* Maths"_s);
    EXPECT_EQ(tk::CellText(kSaveList, 0, 4), u"Started"_s);
    EXPECT_EQ(tk::CellText(kSaveList, 0, 5), u"At"_s);
    // Each quote is shown with a backslash before it, while the equals sign stays as it is.
    EXPECT_EQ(tk::CellText(kSaveList, 0, 6), u"Line \\\"one\\\"=1"_s);
    EXPECT_EQ(tk::CellText(kSaveList, 0, 7), u"17"_s);
    EXPECT_EQ(tk::CellText(kSaveList, 0, 9), u"Not saved"_s);
    EXPECT_EQ(tk::CellText(kSaveList, 1, 0), u"bsmith"_s) << "another teacher's entry is listed";
    EXPECT_EQ(tk::CellText(kSaveList, 1, 4), u"- - -"_s);
    EXPECT_EQ(tk::CellText(kSaveList, 1, 9), u"Error"_s);
    EXPECT_EQ(tk::CellText(kSaveList, 2, 9), u"Saved"_s) << "an invalid entry is listed";
    EXPECT_EQ(list->topLevelItem(0)->foreground(0).color(), QColor(0x20, 0x30, 0x70));
    GrabWindow(kSaveListWindow, u"save_list_window.png"_s);

    // Changing the mode does not recolour rows already in the list; they are filled again first.
    // The item is fetched anew afterwards, since a pointer to an old row may no longer be valid.
    firstValues.darkMode = 1;
    FillSaveList();
    EXPECT_EQ(list->topLevelItem(2)->foreground(4).color(), QColor(0x40, 0x80, 0xFF));
}

// The second call passes owner 0, yet the window keeps kMainWindow from the first. The same list
// widget shows that nothing was rebuilt, and the second row that the queue was read again.
TEST_F(SaveList, OpeningAgainOnlyRefillsOverTheLastOwner) {
    queue = {Entry(9, 100, 12, 2, 0)};
    OpenSaveListWindow(kMainWindow);
    QWidget* list = tk::detail::ControlWidget(kSaveList);
    queue.append(Entry(9, 101, 12, 1, 0));
    OpenSaveListWindow(0);
    EXPECT_EQ(tk::detail::ControlWidget(kSaveList), list);
    EXPECT_EQ(tk::ItemCount(kSaveList), 2);
    EXPECT_EQ(tk::WindowData(kSaveListWindow), kMainWindow);
    EXPECT_TRUE(tk::WindowVisible(kSaveListWindow));
}

TEST_F(SaveList, DeleteRemovesTheSelectedRowsEntryOnlyAndTheFileFollows) {
    // Two new paragraphs of different pupils: both have id 0.
    queue = {Entry(9, 100, 12, 2, 0), Entry(9, 101, 12, 2, 0)};
    // Both entries are on the disk before the delete, so finding one there afterwards proves that
    // the delete rewrote the file.
    WriteIstackFile();
    OpenSaveListWindow(kMainWindow);

    PostControl(kSaveListWindow, kSaveList, tk::kSubRightClick);
    ServeEvents();
    EXPECT_TRUE(tk::MenuItemExists(kSaveListPopup, kDeleteQueueEntriesMenu));

    ClickRow(kSaveList, 1);
    tk::PostEvent(kSaveListWindow, kDeleteQueueEntriesMenu);
    ServeEvents();

    ASSERT_EQ(recorded.messages.size(), 1);
    // Takes what follows the first headline separator, leaving the headline out of the comparison.
    EXPECT_EQ(recorded.messages.at(0).notice.text.section(QChar(kHeadlineSeparator), 1),
              u"Are you sure you want to delete the selected items (no undo)?"_s);
    ASSERT_EQ(queue.size(), 1);
    // With equal ids, a delete that went by id could take Ann's entry or both; the row selected
    // was Ben's.
    EXPECT_EQ(queue.at(0).student, 100);
    ASSERT_EQ(tk::ItemCount(kSaveList), 1);
    EXPECT_EQ(tk::CellText(kSaveList, 0, 2), u"Ann Able"_s);
    // Emptied first, so that what is found after loading can only have come from the file.
    queue.clear();
    LoadIstackFile();
    ASSERT_EQ(queue.size(), 1) << "the file follows at once";
    EXPECT_EQ(queue.at(0).student, 100);
}

TEST_F(SaveList, DeleteChangesNothingOnNoOrWithNothingSelected) {
    queue = {Entry(9, 100, 12, 2, 0), Entry(9, 101, 12, 2, 0)};
    OpenSaveListWindow(kMainWindow);
    tk::PostEvent(kSaveListWindow, kDeleteQueueEntriesMenu);
    ServeEvents();
    EXPECT_TRUE(recorded.messages.isEmpty()) << "nothing selected: not even a question";

    recorded.answers = {kAnswerNo};
    ClickRow(kSaveList, 0);
    // The third argument adds the row to the selection instead of replacing it, which the count of
    // 2 confirms.
    ClickRow(kSaveList, 1, true);
    EXPECT_EQ(tk::SelectedCount(kSaveList), 2);
    tk::PostEvent(kSaveListWindow, kDeleteQueueEntriesMenu);
    ServeEvents();
    EXPECT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(queue.size(), 2);
    EXPECT_EQ(tk::ItemCount(kSaveList), 2);
    // This test never writes the file itself, so its absence shows that neither attempt saved the
    // queue.
    EXPECT_FALSE(QFile::exists(dataFolders.userFolder + u"istack.txt"_s));
}

TEST_F(SaveList, SaveCallsTheSavingOnceOutsideBatchscribe) {
    OpenSaveListWindow(kMainWindow);
    // In this mode the click must end at the warning. The single message shows that the save did
    // not run as well, as on an empty queue it would have added its own.
    reportPage.batchscribeMode = 1;
    ClickButton(kSaveListSaveButton);
    ServeEvents();
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(recorded.messages.at(0).notice.text,
              u"Batchscribe restriction:"_s + QChar(kHeadlineSeparator) + u"You cannot save whilst in Batchscribe."_s);
    // Masked, because the style may carry other flags besides the warning.
    EXPECT_EQ(recorded.messages.at(0).notice.style & kMessageWarning, kMessageWarning);

    // With nothing queued the save itself says so: it ran once, asked to tell.
    reportPage.batchscribeMode = 0;
    // Cleared so that the next count covers the second click alone.
    recorded.messages.clear();
    ASSERT_TRUE(queue.isEmpty());
    ClickButton(kSaveListSaveButton);
    ServeEvents();
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_TRUE(recorded.messages.at(0).notice.text.startsWith(u"Nothing to save."_s));
}

TEST_F(SaveList, HelpOpensTheStartPage) {
    // Created before the click, so that the help page it opens is recorded; exactly one opening is
    // expected.
    test::OpenedPages pages;
    OpenSaveListWindow(kMainWindow);
    ClickButton(kSaveListHelpButton);
    ServeEvents();
    EXPECT_EQ(pages.HelpTopics(), QStringList{QString()});
}

}  // namespace
}  // namespace qm
