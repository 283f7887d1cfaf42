// The undo and redo histories: what a push adds and drops, the Undo and Redo
// commands on the page's active text, and the two files they outlive a run in.

#include "editor/undo_redo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/clock.h"
#include "core/file_writer.h"
#include "editor/editor_state.h"
#include "model/edit_file_readers.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/undo_lists_state.h"
#include "render/page_fixture.h"
#include "support/recording_sinks.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Pushes entries, runs undo and redo, writes and reads the two files, and then checks the global
// lists and page items those calls work on. A push takes pupil, subject and text as arguments, but
// its report set comes from schoolRecords.currentReportId and its time from programClock, so a
// test sets those first. Undo and redo choose their entry by the pupil shown and the subject of
// the active text. The fixture refills this shared state before each test, and the files land in a
// temporary folder of its own.
constexpr qint32 kUndoSchoolSet = 5;
constexpr qint32 kUndoPupil = 12;
constexpr qint32 kUndoEnglish = 3;
constexpr qint32 kUndoMaths = 4;

// Keeps the list's order, so one comparison checks both which entries are left and how they are
// arranged.
QStringList UndoTexts(const QList<UndoEntry>& list) {
    QStringList texts;
    for (const UndoEntry& e : list) texts << e.text;
    return texts;
}

// A page with the pupil's English text active and a Maths text beside it;
// the school's report set shown; a clock whose milliseconds move on by one
// at every reading.
class UndoRedo : public test::PageTest {
protected:
    // The base SetUp runs first because the rest builds on it. A fatal failure here, such as no
    // temporary folder, makes GoogleTest skip the test body.
    void SetUp() override {
        PageTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        editorChoices.reset();
        undoLists.undoList.clear();
        undoLists.redoList.clear();
        // The file names are joined straight to this path, so it has to end in a slash.
        dataFolders.userFolder = folder.path() + u'/';
        schoolDetails.report = kUndoSchoolSet;
        schoolRecords.currentReportId = kUndoSchoolSet;
        reportPage.currentStudentId = kUndoPupil;
        // The second stands still, so entries pushed in one test differ in time by their
        // millisecond counter alone.
        programClock.secondsNow = [] { return qint64(1700000000); };
        // The count moves on before it is returned: starting from 1000, the first push of a test
        // reads 1001.
        programClock.millisecondsNow = [this] { return ++milliseconds; };
        // The pointer is kept while the Maths item is added, so the tests depend on Add leaving
        // earlier items where they are.
        english = &AddText(kUndoEnglish, u"The cat sat."_s);
        english->active = 1;
        // Position 4 lies just before "cat", with nothing selected. The first undo must carry this
        // 4 into its redo entry.
        english->caret = english->selectionStart = english->selectionEnd = 4;
        maths = &AddText(kUndoMaths, u"Sums."_s);
    }
    // The lists and the folder path are globals that outlive the fixture, while the temporary
    // folder is deleted with it, so the path must not stay set.
    void TearDown() override {
        dataFolders.userFolder.clear();
        undoLists.undoList.clear();
        undoLists.redoList.clear();
        PageTest::TearDown();
    }

    // The item belongs to pageItemList; the reference lets the caller set the caret or the active
    // flag afterwards.
    static PageItem& AddText(qint32 subject, const QString& text) {
        PageItem& item = pageItemList.Add();
        item.type = kReportTextSection;
        item.subjectId = subject;
        item.text = text;
        return item;
    }
    // A missing file and an empty one both give an empty array, so callers first assert that the
    // write succeeded.
    QByteArray FileBytes(const char* name) const {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    // A test that sets this chooses the next reading, which is one more than the value set.
    qint64 milliseconds = 1000;
    PageItem* english = nullptr;
    PageItem* maths = nullptr;
};

// A new text is compared with the newest entry of the same report set, pupil and subject, not with
// the last entry of the list. Pushing "a" for pupil 12, "b" for pupil 13 and "a" for pupil 12
// again leaves 2 entries, since pupil 12's newest is still "a". With "b" as the third push it is
// 3, because pupil 13's equal text does not count.
TEST_F(UndoRedo, PushAddsUnlessTheNewestEntryOfTheSameTextMatches) {
    struct Push {
        qint32 report, student, subject;
        const char* text;
    };
    const struct {
        const char* name;
        std::vector<Push> pushes;
        qsizetype entries;
    } cases[] = {
        {"the same text twice", {{5, 12, 3, "a"}, {5, 12, 3, "a"}}, 1},
        {"another pupil", {{5, 12, 3, "a"}, {5, 13, 3, "a"}}, 2},
        {"another subject", {{5, 12, 3, "a"}, {5, 12, 4, "a"}}, 2},
        {"another report set", {{5, 12, 3, "a"}, {6, 12, 3, "a"}}, 2},
        {"a changed text", {{5, 12, 3, "a"}, {5, 12, 3, "b"}}, 2},
        {"equal to an older entry only", {{5, 12, 3, "a"}, {5, 12, 3, "b"}, {5, 12, 3, "a"}}, 3},
        {"equal to another pupil's newer entry", {{5, 12, 3, "a"}, {5, 13, 3, "b"}, {5, 12, 3, "b"}}, 3},
        {"the same text again after another pupil", {{5, 12, 3, "a"}, {5, 13, 3, "b"}, {5, 12, 3, "a"}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both histories follow the same rule, so each case runs once on either list.
        for (QList<UndoEntry>* list : {&undoLists.undoList, &undoLists.redoList}) {
            list->clear();
            for (const Push& p : c.pushes) {
                // The report set is no argument of a push; it is read from here at the moment of
                // the call.
                schoolRecords.currentReportId = p.report;
                if (list == &undoLists.undoList)
                    PushUndoEntry(p.student, p.subject, QString::fromUtf8(p.text), 0, 0);
                else
                    PushRedoEntry(p.student, p.subject, QString::fromUtf8(p.text), 0);
            }
            EXPECT_EQ(list->size(), c.entries);
        }
    }
}

TEST_F(UndoRedo, PushRecordsTheChangeWithItsTimeAndCounter) {
    schoolRecords.currentReportId = 9;
    milliseconds = 0x100000041LL;  // the counter's low 32 bits are kept
    EXPECT_EQ(PushUndoEntry(kUndoPupil, kUndoEnglish, u"Before."_s, 7, 1), 1);
    ASSERT_EQ(undoLists.undoList.size(), 1);
    const UndoEntry& e = undoLists.undoList[0];
    EXPECT_EQ(e.time, 1700000000);
    // The clock steps from 0x100000041 to 0x100000042 before it is read, and the low half of that
    // is 0x42.
    EXPECT_EQ(e.elapsed, 0x42);
    EXPECT_EQ(e.report, 9);
    EXPECT_EQ(e.student, kUndoPupil);
    EXPECT_EQ(e.subject, kUndoEnglish);
    EXPECT_EQ(e.text, u"Before."_s);
    EXPECT_EQ(e.cursor, 7);
    // The key is the UTC date and time of 1700000000, 2023-11-14 22:13:20, then the counter as
    // eight hex digits. Fixed widths with the largest unit first make text order the same as time
    // order.
    EXPECT_EQ(e.sortKey, u"20231114221320.00000042"_s);

    // Past 2^31 the counter's low half reads negative.
    milliseconds = 0x7FFFFFFFLL + 5;
    // The counter reads 0x80000005 here, which as a signed 32-bit number is -2147483643.
    PushUndoEntry(kUndoPupil, kUndoEnglish, u"Later."_s, 0, 1);
    EXPECT_LT(undoLists.undoList.last().elapsed, 0);
    // A negative counter gives eight F's instead of its own bits, so it sorts after the positive
    // counters of the same second.
    EXPECT_TRUE(undoLists.undoList.last().sortKey.endsWith(u".FFFFFFFF"_s))
        << undoLists.undoList.last().sortKey.toStdString();
    // The bits of -123456 would be FFFE1DC0, so this shows that the digits are replaced and not
    // merely printed.
    EXPECT_TRUE(BuildUndoSortKey(1700000000, -123456).endsWith(u".FFFFFFFF"_s));
}

// Entry i has time i (older first) and the text "i".
QList<UndoEntry> NumberedEntries(int count) {
    QList<UndoEntry> list;
    for (int i = 0; i < count; ++i) {
        UndoEntry e;
        // Even 2500 entries stay far below the fixture clock's 1700000000, so the entry pushed
        // afterwards is the newest by time.
        e.time = 1600000000 + i;
        e.report = kUndoSchoolSet;
        // Pupil 1 and subject 1 differ from what the test pushes, so the limit is seen to count
        // entries of other texts too.
        e.student = 1;
        e.subject = 1;
        e.text = QString::number(i);
        // The elapsed field keeps its default in each entry, so the seconds alone order these
        // keys.
        e.sortKey = BuildUndoSortKey(e.time, e.elapsed);
        list.append(e);
    }
    return list;
}

// The list is cut to 2000 and then grows by one, so it may stand at 2001 after a push. From 2500
// entries, 0 to 499 go and 500 to 2499 stay, plus the new one. With 1999 nothing is dropped and
// the size becomes 2000.
TEST_F(UndoRedo, PushTrimsTheOldestDownToTheLimitBeforeAdding) {
    const struct {
        const char* name;
        int before;
        bool fromFile;
        bool reversed;
        int firstKept;
    } cases[] = {
        {"2001 in the list", 2001, false, false, 1},
        {"2001 newest first", 2001, false, true, 1},
        {"2500 read from a file", 2500, true, false, 500},
        {"below the limit", 1999, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool undo : {true, false}) {
            QList<UndoEntry> entries = NumberedEntries(c.before);
            // The oldest entry now stands at the end, so a trim that simply cut from the front
            // would drop the wrong one.
            if (c.reversed) std::reverse(entries.begin(), entries.end());
            QList<UndoEntry>& list = undo ? undoLists.undoList : undoLists.redoList;
            list = entries;
            if (c.fromFile) {
                ASSERT_EQ(undo ? WriteUndoFile() : WriteRedoFile(), 1);
                // Emptied first, so that the size checked below can come from the file alone.
                list.clear();
                undo ? LoadUndoFile() : LoadRedoFile();
                ASSERT_EQ(list.size(), c.before) << "reading applies no limit";
            }
            if (undo)
                PushUndoEntry(kUndoPupil, kUndoEnglish, u"new"_s, 0, 1);
            else
                PushRedoEntry(kUndoPupil, kUndoEnglish, u"new"_s, 0);
            ASSERT_EQ(list.size(), std::min(c.before, 2000) + 1);
            const QStringList kept = UndoTexts(list);
            // For the case that drops nothing this looks for "-1", a text no entry has.
            EXPECT_FALSE(kept.contains(QString::number(c.firstKept - 1)));
            EXPECT_TRUE(kept.contains(QString::number(c.firstKept)));
            EXPECT_TRUE(kept.contains(QString::number(c.before - 1)));
            EXPECT_TRUE(kept.contains(u"new"_s));
        }
    }
}

TEST_F(UndoRedo, AnAddedUndoEntryDropsTheRedoEntriesOfItsTextOnly) {
    const auto redo = [](qint32 report, qint32 student, qint32 subject, const char* text) {
        UndoEntry e;
        e.report = report;
        e.student = student;
        e.subject = subject;
        e.text = QString::fromUtf8(text);
        e.sortKey = BuildUndoSortKey(1, 0);
        return e;
    };
    // The first and last entries both belong to set 5, pupil 12, subject 3. Both must go, so
    // dropping just the newest match would fail.
    const QList<UndoEntry> redoEntries = {redo(5, 12, 3, "mine"), redo(5, 12, 4, "maths"), redo(5, 13, 3, "pupil"),
                                          redo(6, 12, 3, "other set"), redo(5, 12, 3, "mine too")};
    const struct {
        const char* name;
        QString text;
        int dropRedo;
        QStringList redoLeft;
    } cases[] = {
        {"dropped", u"typed"_s, 1, {u"maths"_s, u"pupil"_s, u"other set"_s}},
        {"kept without drop-redo", u"typed"_s, 0, UndoTexts(redoEntries)},
        {"kept when nothing is added", u"same"_s, 1, UndoTexts(redoEntries)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        undoLists.undoList.clear();
        // This seeds the undo list so that the third case, which pushes "same" again, adds nothing
        // and must therefore leave the redo list alone.
        PushUndoEntry(kUndoPupil, kUndoEnglish, u"same"_s, 0, 0);
        // Filled afresh for each case, since the case before may have dropped entries.
        undoLists.redoList = redoEntries;
        PushUndoEntry(kUndoPupil, kUndoEnglish, c.text, 0, c.dropRedo);
        EXPECT_EQ(UndoTexts(undoLists.redoList), c.redoLeft);
    }
}

TEST_F(UndoRedo, UndoAndRedoSwapTheActiveTextWithTheNewestEntry) {
    PushUndoEntry(kUndoPupil, kUndoEnglish, u"The"_s, 3, 1);
    PushUndoEntry(kUndoPupil, kUndoMaths, u"Maths before."_s, 0, 1);
    PushUndoEntry(kUndoPupil, kUndoEnglish, u"The cat"_s, 7, 1);
    // The newest entry of the whole list belongs to pupil 13; the undo below must pass over it to
    // reach "The cat".
    PushUndoEntry(13, kUndoEnglish, u"Another pupil."_s, 0, 1);

    EXPECT_EQ(UndoLastEdit(), 1);
    EXPECT_EQ(english->text, u"The cat"_s);
    EXPECT_EQ(english->caret, 7);
    EXPECT_EQ(english->selectionStart, 7);
    EXPECT_EQ(english->selectionEnd, 7);
    EXPECT_EQ(english->drawn, 0);
    EXPECT_EQ(editorChoices.currentSubjectId, kUndoEnglish) << "the active text's subject is the focused one";
    // Undo moves the text it replaces, with its caret, to the redo list before the older text
    // takes its place.
    EXPECT_EQ(UndoTexts(undoLists.redoList), QStringList{u"The cat sat."_s});
    EXPECT_EQ(undoLists.redoList[0].cursor, 4);

    EXPECT_EQ(UndoLastEdit(), 1);
    EXPECT_EQ(english->text, u"The"_s);
    // Entries of the other subject and the other pupil keep their places while the two English
    // ones are used up.
    EXPECT_EQ(UndoTexts(undoLists.undoList), (QStringList{u"Maths before."_s, u"Another pupil."_s}));
    EXPECT_EQ(UndoLastEdit(), 0) << "no entry of the pupil's English is left";
    EXPECT_EQ(english->text, u"The"_s);
    EXPECT_EQ(maths->text, u"Sums."_s);

    // Redo walks back; it keeps the redo entries it does not take.
    EXPECT_EQ(RedoLastEdit(), 1);
    EXPECT_EQ(english->text, u"The cat"_s);
    // Redo also adds an undo entry, but without dropping redo entries; otherwise "The cat sat."
    // would be gone here.
    EXPECT_EQ(UndoTexts(undoLists.redoList), QStringList{u"The cat sat."_s});
    EXPECT_EQ(undoLists.undoList.last().text, u"The"_s);

    // Typing after an undo: the next push drops what Redo would bring back.
    PushUndoEntry(kUndoPupil, kUndoEnglish, u"The cat"_s, 7, 1);
    EXPECT_TRUE(undoLists.redoList.isEmpty());
    EXPECT_EQ(RedoLastEdit(), 0);
    EXPECT_EQ(english->text, u"The cat"_s);
}

TEST_F(UndoRedo, UndoBringsBackATextOfAnotherReportSetAndHoldsItsCursorInside) {
    schoolRecords.currentReportId = 2;
    PushUndoEntry(kUndoPupil, kUndoEnglish, u"Last term."_s, 400, 1);
    // The current set has to be shown again, because undo refuses to work while a past one is.
    schoolRecords.currentReportId = kUndoSchoolSet;
    english->caret = 900;  // left past the end by another command
    EXPECT_EQ(UndoLastEdit(), 1);
    EXPECT_EQ(english->text, u"Last term."_s);
    // The entry's cursor of 400 is cut to the length of "Last term.", 10 characters.
    EXPECT_EQ(english->caret, 10);
    EXPECT_EQ(english->selectionEnd, 10);
    ASSERT_EQ(undoLists.redoList.size(), 1);
    EXPECT_EQ(undoLists.redoList[0].cursor, 12) << "the caret read from the item is held inside its text";
}

TEST_F(UndoRedo, NothingChangesWithoutAnEntryOrAnEditableActiveText) {
    const struct {
        const char* name;
        std::function<void(PageItem& english, PageItem& maths)> arrange;
    } cases[] = {
        {"no entry of the pupil", [](PageItem&, PageItem&) { reportPage.currentStudentId = 99; }},
        {"no entry of the subject",
         [](PageItem& english, PageItem& maths) {
             // With Maths active, undo looks for a Maths entry of pupil 12 and finds none,
             // although an English one exists.
             english.active = 0;
             maths.active = 1;
         }},
        {"no active text", [](PageItem& english, PageItem&) { english.active = 0; }},
        {"a past report set shown", [](PageItem&, PageItem&) { schoolRecords.currentReportId = 2; }},
        {"a read-only text", [](PageItem& english, PageItem&) { english.readOnly = 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        undoLists.undoList.clear();
        undoLists.redoList.clear();
        // The undo entry goes in first: with its drop-redo flag set, pushing it second would
        // remove "redo me".
        PushUndoEntry(kUndoPupil, kUndoEnglish, u"undo me"_s, 0, 1);
        PushRedoEntry(kUndoPupil, kUndoEnglish, u"redo me"_s, 0);
        // Undoes what the case before arranged, so each case differs from a working undo in one
        // respect.
        english->active = 1;
        english->readOnly = 0;
        maths->active = 0;
        reportPage.currentStudentId = kUndoPupil;
        c.arrange(*english, *maths);
        EXPECT_EQ(UndoLastEdit(), 0);
        EXPECT_EQ(RedoLastEdit(), 0);
        EXPECT_EQ(english->text, u"The cat sat."_s);
        EXPECT_EQ(maths->text, u"Sums."_s);
        EXPECT_EQ(UndoTexts(undoLists.undoList), QStringList{u"undo me"_s});
        EXPECT_EQ(UndoTexts(undoLists.redoList), QStringList{u"redo me"_s});
        // Put back here because the pushes of the next case read it before that case is arranged.
        schoolRecords.currentReportId = kUndoSchoolSet;
    }
}

// Compares position by position and includes the sort key, which the files do not hold and reading
// has to rebuild.
bool SameEntries(const QList<UndoEntry>& a, const QList<UndoEntry>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].time != b[i].time || a[i].elapsed != b[i].elapsed || a[i].report != b[i].report ||
            a[i].student != b[i].student || a[i].subject != b[i].subject || a[i].text != b[i].text ||
            a[i].cursor != b[i].cursor || a[i].sortKey != b[i].sortKey)
            return false;
    return true;
}

TEST_F(UndoRedo, ListsSurviveTheirFilesUnchanged) {
    // Accents, square brackets like those of a group header, and a line break would each damage a
    // plain key and value file if written as they are.
    const QString accented = u"Élodie a très bien [b]travaillé[/b] – «bravo» [he/she]\rnext line"_s;
    schoolRecords.currentReportId = -3;
    // A negative pupil and the largest 32-bit subject check that ids keep their sign and full
    // range.
    PushUndoEntry(-7, 2147483647, accented, 41, 1);
    PushUndoEntry(kUndoPupil, kUndoEnglish, QString(), 0, 1);
    PushRedoEntry(kUndoPupil, kUndoMaths, u"redo"_s, 2);
    const QList<UndoEntry> undo = undoLists.undoList;
    const QList<UndoEntry> redo = undoLists.redoList;

    ASSERT_EQ(WriteUndoFile(), 1);
    ASSERT_EQ(WriteRedoFile(), 1);
    const QByteArray bytes = FileBytes("undo.txt");
    EXPECT_TRUE(bytes.contains("[1]\ntime = 1700000000\nelapsed = 1001\nreport = -3\nstudent = -7\n"
                               "subject = 2147483647\ntext = "))
        << bytes.constData();
    EXPECT_TRUE(bytes.contains("\n\n[2]\n")) << "an empty line before every group but the first";
    EXPECT_TRUE(bytes.contains("\ntext = \ncursor = 0\n")) << "an empty text is an empty value";
    EXPECT_FALSE(bytes.contains("sortKey"));
    EXPECT_FALSE(bytes.contains("Élodie")) << "the text is a server text value";
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_EQ(QFile::permissions(folder.filePath(u"undo.txt"_s)) & others, QFileDevice::Permissions());

    undoLists.undoList.clear();
    undoLists.redoList.clear();
    LoadUndoFile();
    LoadRedoFile();
    EXPECT_TRUE(SameEntries(undoLists.undoList, undo));
    EXPECT_TRUE(SameEntries(undoLists.redoList, redo));

    // An empty list is a file without groups.
    undoLists.redoList.clear();
    ASSERT_EQ(WriteRedoFile(), 1);
    EXPECT_FALSE(FileBytes("redo.txt").contains('['));
}

TEST_F(UndoRedo, GroupsOfAnyNameReadInFileOrderAndTheLaterOfEqualKeysIsNewer) {
    QFile file(folder.filePath(u"undo.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written by hand without blanks around the equals signs, so the reader is seen to accept this
    // form as well as its own.
    file.write("[zeta]\ntime=1700000000\nelapsed=5\nreport=5\nstudent=12\nsubject=3\ntext=Rmlyc3Q\ncursor=2\n\n"
               "[alpha]\ntime=1700000000\nelapsed=5\nreport=5\nstudent=12\nsubject=3\ntext=U2Vjb25k\ncursor=3\n");
    file.close();
    LoadUndoFile();
    EXPECT_EQ(UndoTexts(undoLists.undoList), (QStringList{u"First"_s, u"Second"_s}));
    // Both entries have the same time and counter, hence equal keys, and the one further down the
    // file is taken first.
    EXPECT_EQ(UndoLastEdit(), 1);
    EXPECT_EQ(english->text, u"Second"_s);
    EXPECT_EQ(UndoLastEdit(), 1);
    EXPECT_EQ(english->text, u"First"_s);
}

TEST_F(UndoRedo, AFailedWriteIsSilentAndKeepsTheOldFile) {
    PushUndoEntry(kUndoPupil, kUndoEnglish, u"kept on disk"_s, 0, 1);
    ASSERT_EQ(WriteUndoFile(), 1);
    const QByteArray before = FileBytes("undo.txt");
    // The list now differs from the file, so a write that got through would change the bytes
    // compared below.
    PushUndoEntry(kUndoPupil, kUndoEnglish, u"lost with the disk full"_s, 0, 1);
    test::RecordingSinks sinks;
    // The write breaks off after 10 bytes, and the earlier file must still be there whole.
    fileWriterFault.failAfterBytes = 10;
    EXPECT_EQ(WriteUndoFile(), 0);
    EXPECT_EQ(FileBytes("undo.txt"), before);
    EXPECT_TRUE(sinks.messages.isEmpty());

    // Lifted first, so that the next 0 is due to the empty folder path and not to the fault.
    fileWriterFault.reset();
    dataFolders.userFolder.clear();
    EXPECT_EQ(WriteRedoFile(), 0) << "no teacher's folder, no file";
    EXPECT_TRUE(sinks.messages.isEmpty());
}

}  // namespace
}  // namespace qm
