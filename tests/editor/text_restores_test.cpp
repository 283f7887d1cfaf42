// The page popup's restores on a small fixture page: which text each source
// gives, the question asked, the warnings when nothing is found, and the
// items a restore may never change.

#include "editor/text_restores.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QString>

#include "core/preference_file.h"
#include "core/server_text.h"
#include "edit_queue_windows_fixture.h"
#include "editor/context_menu_state.h"
#include "editor/local_backup_list.h"
#include "editor/local_backup_state.h"
#include "model/content_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/support_recovery_state.h"
#include "model/vocabulary_tables.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Drives the restore commands on a page of three items of one subject: a start section, a report
// text and a grid. SetUp fills the shared state that the commands read, and each test adds
// recovery entries or backup files, points the popup at an item and runs the commands. Questions
// and warnings are collected in recorded, where Last reads them. The popup item, and for local
// backups the subject and the list, must be set before a restore is called.
constexpr qint32 kRestoreSet = 5;
constexpr qint32 kRestorePupil = 100;
constexpr qint32 kRestoreDocument = 77;
constexpr qint32 kRestoreSubject = 12;

class TextRestores : public test::EditQueueWindowTest {
protected:
    void SetUp() override {
        EditQueueWindowTest::SetUp();
        // These objects are shared by all tests in the program, so each test starts by emptying
        // them before it fills in its own values.
        reportContent.reset();
        supportRecovery.reset();
        contextMenuState.reset();
        localBackups.reset();
        // The school's set and the set shown must agree for the items to be changeable; the last
        // test breaks this by showing set 4.
        schoolDetails.report = kRestoreSet;
        schoolRecords.currentReportId = kRestoreSet;
        reportPage.currentStudentId = kRestorePupil;
        openDocument.currentDocumentId = kRestoreDocument;
        // The pointers are kept while further items are added, so the fixture relies on Add
        // leaving earlier items where they are in memory.
        start = &AddItem(kSubjectStartSection, u""_s);
        text = &AddItem(kReportTextSection, u"Spoilt text."_s);
        grid = &AddItem(kGridSection, u"1|2"_s);
        ParagraphRecord stored;
        stored.report_id = kRestoreSet;
        stored.student_id = kRestorePupil;
        stored.subject_id = kRestoreSubject;
        stored.document_id = kRestoreDocument;
        // The original differs from the current text, so a download restore that took the wrong
        // field would give "Spoilt text." again.
        stored.original = u"Good at sums."_s;
        stored.text = u"Spoilt text."_s;  // the queue has put the edit in
        reportContent.paragraphMap.insert(u"900"_s, stored);
    }
    PageItem& AddItem(qint32 type, const QString& itemText) {
        PageItem& item = pageItemList.Add();
        item.type = type;
        item.subjectId = kRestoreSubject;
        item.text = itemText;
        // The two defaults differ so that the tests can tell them apart: an empty local backup
        // brings back defaultFill, a reset brings back defaultText.
        item.defaultFill = u"Write here."_s;
        item.defaultText = u"Layout text."_s;
        item.grade = u"C"_s;
        // Starts as drawn, so that a 0 later shows that a restore asked for the item to be drawn
        // again.
        item.drawn = 1;
        return item;
    }
    static void OpenPopupOn(const PageItem& item) { contextMenuState.popupItemKey = item.key.value(); }
    static SupportRecoveryEntry Recovery(qint32 pupil, qint32 subject, const QString& recovered) {
        // Recovery entries hold encoded text, as the backup files do, so the commands have to
        // decode it before it reaches an item.
        return SupportRecoveryEntry{pupil, subject, EncodeServerText(recovered)};
    }
    void WriteBackup(const QString& name, const QString& backupText, const QString& grade) {
        // The folders are the report set and the pupil, so "5/100/" must stay in step with
        // kRestoreSet and kRestorePupil. The names the tests pass begin with the subject, 12.
        const QString path = sessionFolders.backupFolder + u"5/100/"_s + name;
        // A failed assertion in this helper leaves only the helper; the calling test runs on.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        PreferenceFile file;
        CreatePreferences(file, path);
        WritePreferenceString(file, u"text"_s, EncodeServerText(backupText));
        WritePreferenceString(file, u"grade"_s, EncodeServerText(grade));
        WritePreferenceInteger(file, u"state"_s, 3);
        WritePreferenceInteger(file, u"words"_s, 5);
        ASSERT_TRUE(ClosePreferences(file));
    }
    // The last message as "Headline: body".
    QString Last() const {
        if (recorded.messages.isEmpty()) return QString();
        // Works on a copy, so replacing the separator leaves the recorded message as it was.
        QString last = recorded.messages.constLast().notice.text;
        return last.replace(QChar(kHeadlineSeparator), u": "_s);
    }

    PageItem* start = nullptr;
    PageItem* text = nullptr;
    PageItem* grid = nullptr;
};

TEST_F(TextRestores, EachSourceGivesItsTextAfterItsQuestion) {
    // The first two entries each miss on one key, the subject or the pupil. The last two both
    // match, and the earlier one must win.
    supportRecovery.supportRecoveryList = {Recovery(kRestorePupil, 3, u"Other subject."_s),
                                           Recovery(101, kRestoreSubject, u"Other pupil."_s),
                                           Recovery(kRestorePupil, kRestoreSubject, u"Loaded first."_s),
                                           Recovery(kRestorePupil, kRestoreSubject, u"Loaded second."_s)};
    const struct {
        const char* name;
        bool onGrid;
        void (*command)();
        QString question;
        QString result;
    } cases[] = {
        {"recover", false, RecoverText, u"restore the text from recovery data"_s, u"Loaded first."_s},
        {"recover into a grid", true, RecoverText, u"restore the text from recovery data"_s, u"Loaded first."_s},
        {"download restore", false, RestoreDownloadedText, u"restore the text from the last downloaded copy"_s,
         u"Good at sums."_s},
        {"download restore of a grid", true, RestoreDownloadedText,
         u"restore the grid from the last downloaded copy"_s, u"Good at sums."_s},
        {"reset", false, ResetText, u"reset the text"_s, u"Layout text."_s},
        {"reset a grid", true, ResetText, u"reset the grid"_s, u"Layout text."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageItem& item = c.onGrid ? *grid : *text;
        item.text = u"Spoilt."_s;
        // 2 differs from the length of each result (13 or 12), so a caret that was kept can be
        // told from one that was moved to the end.
        item.caret = item.selectionStart = item.selectionEnd = 2;
        item.editCount = 0;
        item.drawn = 1;
        OpenPopupOn(item);
        // Holds a single No, which the first run uses up. The second run finds no answer waiting
        // and goes ahead with the restore.
        recorded.answers = {kAnswerNo};
        c.command();
        EXPECT_EQ(item.text, u"Spoilt."_s) << "No keeps the text";
        // A grid is named as such in the download and reset questions, but recovery speaks of "the
        // text" for both kinds.
        EXPECT_EQ(Last(), u"Sure?: Are you sure you want to "_s + c.question + u'?');
        c.command();
        EXPECT_EQ(item.text, c.result);
        EXPECT_EQ(item.drawn, 0);
        EXPECT_NE(item.editCount, 0) << "marked edited";
        // A grid keeps its caret, except from recovery data.
        const bool caretMoves = !c.onGrid || c.command == RecoverText;
        EXPECT_EQ(item.caret, caretMoves ? qint32(c.result.size()) : 2);
        EXPECT_EQ(item.selectionStart, item.caret);
    }
}

// Each source misses on one key: the recovery entry belongs to pupil 101, and the open document is
// 78 while the stored paragraph belongs to 77.
TEST_F(TextRestores, NothingFoundIsTold) {
    supportRecovery.supportRecoveryList = {Recovery(101, kRestoreSubject, u"Other pupil."_s)};
    openDocument.currentDocumentId = 78;
    OpenPopupOn(*text);
    RecoverText();
    EXPECT_EQ(Last(), u"No text found.: Unable to find recovery data for that subject for that [student]."_s);
    RestoreDownloadedText();
    EXPECT_EQ(Last(),
              u"No text found.: Unable to find original data for that subject for that [student] in that report."_s);
    // Two commands and two messages: with nothing to restore, the warning comes without a question
    // before it.
    EXPECT_EQ(recorded.messages.size(), 2);
    EXPECT_EQ(text->text, u"Spoilt text."_s);
}

TEST_F(TextRestores, ALocalRestoreGivesTheGradeToTheWholeSubjectAndAnEmptyTextTheStartingText) {
    // An empty text with a grade is still a valid backup: it must be listed and its grade used.
    WriteBackup(u"12.000"_s, QString(), u"A*"_s);
    WriteBackup(u"12.001"_s, u"Older text."_s, u"B"_s);
    OpenPopupOn(*text);
    // The list is built for this subject, so it has to be set before ListLocalBackups runs.
    contextMenuState.backupSubjectId = kRestoreSubject;
    ListLocalBackups();
    ASSERT_EQ(localBackups.localBackupList.size(), 2);

    RestoreListedBackup(0);
    EXPECT_TRUE(Last().startsWith(u"Sure?: Are you sure you want to reset the text to "_s)) << Last().toStdString();
    // The backup at index 0 is 12.000, the empty one. It gives defaultFill, not the "Layout text."
    // that a reset would give.
    EXPECT_EQ(text->text, u"Write here."_s) << "the starting text for an empty backup";
    EXPECT_EQ(text->state, 3);
    // The popup was opened on the text alone, yet the grade reaches all three items, because they
    // share subject 12.
    for (const PageItem* item : {start, text, grid}) EXPECT_EQ(item->grade, u"A*"_s);
    EXPECT_EQ(start->drawn, 0);

    RestoreListedBackup(1);
    EXPECT_EQ(text->text, u"Older text."_s);
    const qsizetype asked = recorded.messages.size();
    // The list has indexes 0 and 1, so 2 is the first one outside it and must be ignored without a
    // question.
    RestoreListedBackup(2);  // past the list
    EXPECT_EQ(recorded.messages.size(), asked);
}

TEST_F(TextRestores, ALockedItemOrAPastReportSetIsNeverChanged) {
    // Every source has something to offer here, and the backup is listed before the item is
    // locked. The silence checked below therefore comes from the lock, not from missing data.
    supportRecovery.supportRecoveryList = {Recovery(kRestorePupil, kRestoreSubject, u"Recovered."_s)};
    WriteBackup(u"12.000"_s, u"Backed up."_s, u"A"_s);
    contextMenuState.backupSubjectId = kRestoreSubject;
    ListLocalBackups();
    const struct {
        const char* name;
        qint32 readOnly;
        qint32 reportShown;
    } cases[] = {{"locked", 1, kRestoreSet}, {"past report set", 0, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        text->readOnly = c.readOnly;
        schoolRecords.currentReportId = c.reportShown;
        OpenPopupOn(*text);
        // Cleared for each row, so that an empty list proves that none of the four commands asked
        // or warned.
        recorded.messages.clear();
        RecoverText();
        RestoreDownloadedText();
        RestoreListedBackup(0);
        ResetText();
        EXPECT_EQ(text->text, u"Spoilt text."_s);
        EXPECT_EQ(text->grade, u"C"_s);
        EXPECT_TRUE(recorded.messages.isEmpty()) << "nothing asked or told";
    }
}

}  // namespace
}  // namespace qm
