// The Local restore window (48) offscreen over a fixture backup folder: the
// tree it shows, the restores it refuses, and what a restore puts on the page.

#include "editor/local_restore_window.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFontMetrics>
#include <QFile>

#include <string>
#include <vector>

#include "core/preference_file.h"
#include "core/server_text.h"
#include "edit_queue_windows_fixture.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "model/user_settings.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Drives the restore window from backup files on disk to the items of the page. SetUp fills the
// school's records, a test writes files named set/pupil/subject.number under the backup folder,
// and opening the window turns them into tree rows whose data points into
// localRestore.localRestorePaths. A test then selects a row, presses the button or double-clicks,
// and serves the events before it looks at pageItemList and the recorded messages. Backups have to
// be written before the window opens, since the tree is filled at that moment.
constexpr qint32 kLocalSet = 5;
constexpr qint32 kLocalPupil = 100;

// Set 5 and pupil 100 are the current ones, and a backup from another set or pupil is refused, so
// files meant to be restored go under 5/100/.
class LocalRestore : public test::EditQueueWindowTest {
protected:
    void SetUp() override {
        EditQueueWindowTest::SetUp();
        schoolRecords.currentReportId = kLocalSet;
        reportPage.currentStudentId = kLocalPupil;
        ReportRecord set;
        set.id = kLocalSet;
        set.name = u"Summer 2025"_s;
        schoolRecords.reportList = {set};
        StudentRecord ann;
        ann.id = kLocalPupil;
        ann.knownas = u"Ann"_s;
        ann.surname = u"Able"_s;
        ann.upn = u"A123"_s;
        StudentRecord ben;
        // Ben has no UPN, so his row is expected as the bare name, where Ann's ends in "(A123)".
        ben.id = 101;
        ben.knownas = u"Ben"_s;
        ben.surname = u"Best"_s;
        schoolRecords.studentList = {ann, ben};
        SubjectRecord maths;
        // Ids 12 and 3 tell text order from number order: as text 12 comes before 3.
        maths.id = 12;
        maths.name = u"Maths"_s;
        // This bank differs from the name only in case and the row is expected as plain "Maths";
        // Art's bank is a different word and appears in brackets.
        maths.bank = u"MATHS"_s;
        SubjectRecord art;
        art.id = 3;
        art.name = u"Art"_s;
        art.bank = u"Creative"_s;
        schoolRecords.subjectList = {maths, art};
    }
    // A backup as paragraph saving writes it: keys without a group.
    void WriteBackup(const QString& relative, const QString& text, const QString& grade = u"A"_s) {
        // The two parts are joined without a separator, so backupFolder has to end in one.
        const QString path = sessionFolders.backupFolder + relative;
        // A failed ASSERT leaves only this helper, not the calling test, which goes on without the
        // backup.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        PreferenceFile file;
        CreatePreferences(file, path);
        WritePreferenceString(file, u"text"_s, EncodeServerText(text));
        WritePreferenceString(file, u"grade"_s, EncodeServerText(grade));
        WritePreferenceString(file, u"assesstext"_s, EncodeServerText(u"Working above"_s));
        // State, assessment and the assessment text are the same in each backup; the restore test
        // looks for these very values on the item.
        WritePreferenceInteger(file, u"state"_s, 3);
        WritePreferenceInteger(file, u"assessment"_s, 3);
        WritePreferenceInteger(file, u"words"_s, 2);
        ASSERT_TRUE(ClosePreferences(file));
    }
    // Tests keep the returned reference while adding further items, so they rely on Add leaving
    // earlier items where they are in memory.
    PageItem& AddItem(qint32 type, qint32 subject, const QString& text) {
        PageItem& item = pageItemList.Add();
        item.type = type;
        item.subjectId = subject;
        item.text = text;
        item.defaultFill = u"Write about the pupil here."_s;
        // Differs from the grades the backups carry, so a grade that was taken over can be told
        // from one left alone.
        item.grade = u"C"_s;
        // Set as already drawn, so that a restore shows by putting it back to 0.
        item.drawn = 1;
        return item;
    }
    // The tree's rows as "level text"; a file row as "level file N" with N
    // its entry of localRestorePaths.
    static std::vector<std::string> DescribeTree() {
        std::vector<std::string> rows;
        int index = 0;
        // The iterator visits a parent before its children, and index counts along with it because
        // tk::ItemData addresses rows by that same running number.
        for (QTreeWidgetItemIterator it(Tree(kBackupTree)); *it; ++it, ++index) {
            int level = 0;
            for (QTreeWidgetItem* p = (*it)->parent(); p != nullptr; p = p->parent()) ++level;
            const qint64 data = tk::ItemData(kBackupTree, index);
            // Data 0 marks a set, pupil or subject row. File rows become the word "file", which
            // keeps their displayed text out of the comparison.
            const QString text = data != 0 ? u"file"_s : (*it)->text(0);
            rows.push_back(std::to_string(level) + " " + text.toStdString());
        }
        return rows;
    }
    // The row whose text or path ends with `suffix`.
    static int RowEndingWith(const QString& suffix) {
        for (int i = 0; i < tk::ItemCount(kBackupTree); ++i) {
            const qint64 data = tk::ItemData(kBackupTree, i);
            // Row data counts from 1, as 0 is taken by the folder rows, hence the - 1. The path is
            // the last part of an entry, so a file name works as a suffix. The first match wins:
            // where several pupils have a 12.000, the caller must give more of the path.
            const QString text = data != 0 ? localRestore.localRestorePaths.at(data - 1) : tk::ItemText(kBackupTree, i);
            if (text.endsWith(suffix)) return i;
        }
        return -1;
    }
    // The latest message in full, headline included, which is why tests compare its end or cut the
    // headline off.
    QString Warning() const {
        return recorded.messages.isEmpty() ? QString() : recorded.messages.constLast().notice.text;
    }
};

TEST_F(LocalRestore, TreeShowsTheBackupFolder) {
    WriteBackup(u"5/100/3.000"_s, u"art"_s);
    WriteBackup(u"5/100/12.001"_s, u"older"_s);
    WriteBackup(u"5/100/12.000"_s, u"newest"_s);
    WriteBackup(u"5/101/77.000"_s, u"unknown subject"_s);
    ASSERT_TRUE(QDir().mkpath(sessionFolders.backupFolder + u"9/555"_s));  // deleted set and pupil, no files
    userSettings.SortStudents = 2;  // "forename surname"
    OpenLocalRestoreWindow(kMainWindow);

    std::vector<std::string> tree = DescribeTree();
    // The file system decides the order of the report set folders.
    const std::vector<std::string> setFive = {"0 Summer 2025", "1 Ann Able (A123)", "2 Maths", "3 file", "3 file",
                                              "2 Art (Creative)", "3 file", "1 Ben Best", "2 77", "3 file"};
    // Neither id has a record, so the folder names themselves are expected as the row texts.
    const std::vector<std::string> setNine = {"0 9", "1 555"};
    const bool nineFirst = !tree.empty() && tree.front() == "0 9";
    std::vector<std::string> expected = nineFirst ? setNine : setFive;
    // Both vectors are const lvalues, so each conditional yields a reference and not a copy; begin
    // and end therefore belong to the same vector.
    expected.insert(expected.end(), (nineFirst ? setFive : setNine).begin(), (nineFirst ? setFive : setNine).end());
    EXPECT_EQ(tree, expected);

    ASSERT_EQ(localRestore.localRestorePaths.size(), 4);
    // An entry is set, pupil, subject and full path, joined by "|". Only the four files have
    // entries.
    EXPECT_EQ(localRestore.localRestorePaths.at(0),
              u"5|100|12|"_s + sessionFolders.backupFolder + u"5/100/12.000"_s) << "text order: 12 before 3, 000 first";
    EXPECT_TRUE(localRestore.localRestorePaths.at(1).endsWith(u"12.001"_s));
    EXPECT_TRUE(localRestore.localRestorePaths.at(2).endsWith(u"3.000"_s));
    EXPECT_TRUE(Tree(kBackupTree)->topLevelItem(0)->isExpanded());

    // This row number is used again after the refill below, which holds because no backup changes
    // in between.
    const int subjectRow = RowEndingWith(u"Maths"_s);
    EXPECT_EQ(Tree(kBackupTree)->topLevelItem(0)->foreground(0).color(), QColor(0x00, 0xA0, 0x00));
    GrabWindow(kLocalRestoreWindow, u"local_restore_window.png"_s);

    firstValues.darkMode = 1;
    // The tree is filled again after the switch to dark mode, and the dark colours are expected on
    // the new rows.
    FillLocalBackupTree();
    QTreeWidgetItemIterator it(Tree(kBackupTree));
    for (int i = 0; i < subjectRow; ++i) ++it;
    EXPECT_EQ((*it)->foreground(0).color(), QColor(0x40, 0x80, 0xFF));
    EXPECT_EQ(Tree(kBackupTree)->topLevelItem(0)->foreground(0).color(), QColor(0x40, 0xA0, 0x40));
}

// Long names and times are shown whole, the tree scrolled sideways where it
// is narrower than they are.
TEST_F(LocalRestore, EveryRowIsShownWhole) {
    schoolRecords.studentList[0].knownas = u"Maximilian-Alexander"_s;
    schoolRecords.studentList[0].surname = u"Fitzgerald-Worthington"_s;
    schoolRecords.studentList[0].upn = u"A999123416005"_s;
    WriteBackup(u"5/100/12.000"_s, u"long ago"_s);
    QFile file(sessionFolders.backupFolder + u"5/100/12.000"_s);
    // QFile can set a file's time only while the file is open.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-(16 * 60 + 21)),
                                 QFileDevice::FileModificationTime));
    file.close();
    OpenLocalRestoreWindow(kMainWindow);
    QTreeWidget* tree = Tree(kBackupTree);
    // Set, pupil, subject and file make four rows; without this check the loop would pass on an
    // empty tree.
    ASSERT_GT(tk::ItemCount(kBackupTree), 3);
    const QFontMetrics metrics(tree->font());
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QString text = (*it)->text(0);
        SCOPED_TRACE(text.toStdString());
        // Qt gives an empty rectangle for a row under a collapsed parent, so this also fails if a
        // level is left closed.
        EXPECT_GE(tree->visualItemRect(*it).width(), metrics.horizontalAdvance(text));
    }
    GrabWindow(kLocalRestoreWindow, u"local_restore_long_rows.png"_s);
}

TEST_F(LocalRestore, TreeIsEmptyWithoutABackupFolder) {
    OpenLocalRestoreWindow(kMainWindow);
    EXPECT_EQ(tk::ItemCount(kBackupTree), 0);
    EXPECT_TRUE(localRestore.localRestorePaths.isEmpty());
    EXPECT_EQ(tk::ControlWindowY(kBackupTree), 56);
    // The tree ends at 56 + 511 = 567, which puts the Help button 4 below it.
    EXPECT_EQ(tk::ControlHeight(kBackupTree), 511);
    EXPECT_EQ(tk::ControlWidth(kBackupTree), 350);
    EXPECT_EQ(tk::ControlWindowX(kRestoreButton), 98);
    EXPECT_EQ(tk::ControlWindowY(kLocalRestoreHelpButton), 571);
}

TEST_F(LocalRestore, RefusesWhatItCannotRestore) {
    WriteBackup(u"5/100/12.000"_s, u"mine"_s);
    WriteBackup(u"5/100/12.001"_s, u"gone"_s);
    WriteBackup(u"5/101/12.000"_s, u"someone else's"_s);
    // Right pupil but another set, where the backup before has the right set but another pupil, so
    // each refusal has a single cause.
    WriteBackup(u"4/100/12.000"_s, u"last year"_s);
    // An item of the backups' subject is on the page, so a restore that wrongly went ahead would
    // show in its text.
    AddItem(kReportTextSection, 12, u"Current text"_s);
    OpenLocalRestoreWindow(kMainWindow);
    // Must follow the opening: the row and its path are still there, and only loading the file
    // fails.
    QFile::remove(sessionFolders.backupFolder + u"5/100/12.001"_s);  // gone since the tree was filled

    const struct {
        const char* name;
        QString row;  // empty: nothing selected
        QString warning;
    } rows[] = {
        {"nothing selected", QString(), u"You must first select an item to restore."_s},
        {"a pupil node", u"Ann Able"_s, u"Select an actual date to restore."_s},
        {"a subject node", u"Maths"_s, u"Select an actual date to restore."_s},
        {"another pupil's backup", u"5/101/12.000"_s, u"You can only restore from the current [student]."_s},
        {"a past report set", u"4/100/12.000"_s,
         u"You can only restore from the main report period (not from past reports)."_s},
        {"an unreadable file", u"5/100/12.001"_s, u"Unable to load backup.  File corrupted?"_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        recorded.messages.clear();
        if (row.row.isEmpty()) tk::SetState(kBackupTree, -1);
        else ClickRow(kBackupTree, RowEndingWith(row.row));
        // This test goes in by double-click, the ones below by the Restore button, so both ways
        // are covered.
        PostControl(kLocalRestoreWindow, kBackupTree, tk::kSubDoubleClick);
        ServeEvents();
        ASSERT_EQ(recorded.messages.size(), 1);
        // Takes what follows the last separator, dropping the headline.
        EXPECT_EQ(Warning().section(QChar(kHeadlineSeparator), -1), row.warning);
        // The style is a set of bits; masking checks the warning bits and ignores others.
        EXPECT_EQ(recorded.messages.at(0).notice.style & kMessageWarning, kMessageWarning);
        EXPECT_EQ(pageItemList.At(0)->text, u"Current text"_s);
    }
}

TEST_F(LocalRestore, PutsTheBackupOnThePage) {
    WriteBackup(u"5/100/12.000"_s, u"Backup text."_s, u"A*"_s);
    WriteBackup(u"5/100/3.000"_s, u"a\tb"_s, u"B"_s);
    PageItem& heading = AddItem(kTitleSection, 12, u"Maths"_s);
    PageItem& text = AddItem(kReportTextSection, 12, u"Current text"_s);
    PageItem& second = AddItem(kReportTextSection, 12, u"Second part"_s);
    PageItem& grid = AddItem(kGridSection, 3, u"x\ty"_s);
    grid.caret = grid.selectionStart = 1;
    grid.selectionEnd = 2;
    OpenLocalRestoreWindow(kMainWindow);

    ClickRow(kBackupTree, RowEndingWith(u"12.000"_s));
    ClickButton(kRestoreButton);
    ServeEvents();
    // No answer was queued, yet the restore goes ahead, so the fixture's default reply counts as
    // consent.
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_TRUE(Warning().endsWith(u"Are you sure you want to restore the text?"_s));
    EXPECT_EQ(text.text, u"Backup text."_s);
    // "Backup text." has 12 characters: the caret goes to the end and the selection is empty.
    EXPECT_EQ(text.caret, 12);
    EXPECT_EQ(text.selectionStart, 12);
    EXPECT_EQ(text.selectionEnd, 12);
    EXPECT_EQ(text.state, 3);
    EXPECT_EQ(text.assessment, 3);
    EXPECT_EQ(text.assesstext, u"Working above"_s);
    EXPECT_EQ(second.text, u"Second part"_s) << "only the first item of the subject takes the text";
    for (const PageItem* item : {&heading, &text, &second}) {
        EXPECT_EQ(item->grade, u"A*"_s) << "every item of the subject takes the grade";
        EXPECT_EQ(item->drawn, 0);
    }
    // The grid belongs to subject 3, so restoring subject 12 must leave its grade alone.
    EXPECT_EQ(grid.grade, u"C"_s);

    ClickRow(kBackupTree, RowEndingWith(u"3.000"_s));
    ClickButton(kRestoreButton);
    ServeEvents();
    // The wording follows the kind of item. Messages were not cleared, but Warning reads the
    // latest.
    EXPECT_TRUE(Warning().endsWith(u"Are you sure you want to restore the grid?"_s));
    EXPECT_EQ(grid.text, u"a\tb"_s);
    EXPECT_EQ(grid.caret, 1) << "a grid keeps its caret and selection";
    EXPECT_EQ(grid.selectionEnd, 2);
    EXPECT_TRUE(tk::WindowVisible(kLocalRestoreWindow)) << "the window stays open";
}

TEST_F(LocalRestore, EmptyBackupGivesTheDefaultTextAndLockedItemsStay) {
    WriteBackup(u"5/100/12.000"_s, QString());
    WriteBackup(u"5/100/3.000"_s, u"unused"_s);
    PageItem& text = AddItem(kReportTextSection, 12, u"Current text"_s);
    PageItem& locked = AddItem(kReportTextSection, 3, u"Locked text"_s);
    locked.readOnly = 1;
    OpenLocalRestoreWindow(kMainWindow);

    ClickRow(kBackupTree, RowEndingWith(u"12.000"_s));
    ClickButton(kRestoreButton);
    ServeEvents();
    // The backup holds an empty text, and the item then gets its default fill instead of going
    // blank.
    EXPECT_EQ(text.text, text.defaultFill);

    // Drops the question of the first restore, so that an empty list proves the locked item raised
    // none.
    recorded.messages.clear();
    ClickRow(kBackupTree, RowEndingWith(u"3.000"_s));
    ClickButton(kRestoreButton);
    ServeEvents();
    EXPECT_TRUE(recorded.messages.isEmpty()) << "no question for a locked item";
    EXPECT_EQ(locked.text, u"Locked text"_s);
    EXPECT_EQ(locked.grade, u"C"_s);

    recorded.answers = {kAnswerNo};
    // Unlike the default fill, which the item would get again if the refused restore were carried
    // out.
    text.text = u"Typed again"_s;
    ClickRow(kBackupTree, RowEndingWith(u"12.000"_s));
    ClickButton(kRestoreButton);
    ServeEvents();
    EXPECT_EQ(text.text, u"Typed again"_s) << "No changes nothing";
}

}  // namespace
}  // namespace qm
