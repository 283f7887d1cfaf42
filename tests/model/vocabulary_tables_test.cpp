/*
 * Checks the fixed tables that FillVocabularyTables fills: section types, border styles, text,
 * front page and grid templates, insert characters, grades, actions, ability words and word
 * alternatives. The fixture fills them before each of its tests, which then read the global tables
 * by position. Positions therefore matter as much as contents: inserting an entry shifts the ones
 * after it and breaks the checks by index. DecodeStoredLines, which turns stored markup into text,
 * is tested by itself without the tables.
 */
#include "model/vocabulary_tables.h"

#include <gtest/gtest.h>

#include <QSet>

#include "model/settings_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// CR parts the lines of a text, the commands of a front page script and the rows of a grid; TAB
// parts the cells within a grid row.
const QString CR = QStringLiteral("\r");
const QString TAB = QStringLiteral("\t");

class VocabularyTables : public ::testing::Test {
protected:
    void SetUp() override { FillVocabularyTables(); }
};

TEST_F(VocabularyTables, SectionTypesCarryNamesIconsAndColours) {
    struct Case {
        int code;
        const char* name;
        int largeIcon;
        int smallIcon;
        int colour;
    };
    // The code is the index into sectionTypes. Codes left out of this list are covered only by the
    // loop further down, which asks for a name and a distinct small icon. Code 13 is the blank
    // slot.
    const Case cases[] = {
        {0, "Title", 224, 115, 0xBD5818},         {3, "Subject Start", 222, 113, 0x00AC1A},
        {4, "Blank Line", 227, 118, 0xE7AA09},    {6, "Report Text", 226, 117, 0xE7AA09},
        {9, "Pre Text", 227, 120, 0xAB425A},      {10, "Post Text", 227, 119, 0xAB425A},
        {11, "Custom Surface", 228, 121, 0x00468C}, {12, "Grid", 229, 122, 0x46008C},
        {13, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const SectionType& type = sectionTypes[c.code];
        EXPECT_EQ(type.name, QString::fromUtf8(c.name));
        EXPECT_EQ(type.largeIcon, c.largeIcon);
        EXPECT_EQ(type.smallIcon, c.smallIcon);
        EXPECT_EQ(type.colour, c.colour);
    }
    // Every type but the continuation slot has a name and a list icon of its own.
    QSet<int> smallIcons;
    for (int code = 0; code <= 12; ++code) {
        EXPECT_FALSE(sectionTypes[code].name.isEmpty()) << code;
        smallIcons.insert(sectionTypes[code].smallIcon);
    }
    // Codes 0 to 12 are thirteen entries, so thirteen distinct icons means no two types share one.
    // A type added with a borrowed icon would leave the set one short.
    EXPECT_EQ(smallIcons.size(), 13);
}

// Names and icons are parallel arrays: one index picks both, so an entry added to one needs its
// partner in the other.
TEST_F(VocabularyTables, BorderStylesLeaveTheLastSlotEmpty) {
    EXPECT_EQ(borderStyleNames[0], u"None");
    EXPECT_EQ(borderStyleNames[1], u"Square");
    EXPECT_EQ(borderStyleNames[2], u"Round");
    EXPECT_TRUE(borderStyleNames[3].isEmpty());
    EXPECT_EQ(borderStyleIcons[0], 207);
    EXPECT_EQ(borderStyleIcons[1], 208);
    EXPECT_EQ(borderStyleIcons[2], 51);
    EXPECT_EQ(borderStyleIcons[3], 0);
}

// In the stored form a backslash stands for CR and "$" for TAB, and a "~" at the end of a line
// closes the text. Lines are joined with nothing between them, so a break appears only where a
// backslash asks for it. Input that runs out before a closing "~" is returned as it stands.
TEST(VocabularyStoredLines, DecodesTemplateMarkup) {
    struct Case {
        QStringList lines;
        QString text;
        qsizetype used;
    };
    // The C++ literals double each backslash, so the first case is really two backslashes, "Name",
    // one backslash and "~", giving CR CR Name CR. In the third case "one\" and "two~" are
    // consumed and "three~" is left, so the used count is 2 and tells a caller where the next text
    // starts.
    const Case cases[] = {
        {{u"\\\\Name\\~"_s}, CR + CR + u"Name"_s + CR, 1},
        {{u"a$b~"_s}, u"a"_s + TAB + u"b"_s, 1},
        // The text runs on until a line ends with "~"; later lines are not its own.
        {{u"one\\"_s, u"two~"_s, u"three~"_s}, u"one"_s + CR + u"two"_s, 2},
        // A line ending in two tildes ends the text and loses both.
        {{u"x~~"_s, u"y~"_s}, u"x"_s, 1},
        // A tilde inside a line is text.
        {{u"a~b"_s, u"c~"_s}, u"a~bc"_s, 2},
        {{u"unended"_s}, u"unended"_s, 1},
        {{}, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(u'|').toStdString());
        // Starts at a value no case expects, so the empty list's 0 shows that the count is written
        // even when there is nothing to decode.
        qsizetype used = -1;
        EXPECT_EQ(DecodeStoredLines(c.lines, &used), c.text);
        EXPECT_EQ(used, c.used);
    }
}

TEST_F(VocabularyTables, TextTemplatesInOrderWithExactTexts) {
    // An assertion and not an expectation, since the checks below index up to 15 and must not run
    // on a shorter list.
    ASSERT_EQ(textTemplates.size(), 16);
    const QString teacherLine = u"Teacher[teachers]: [signature,teacher]"_s + QString(23, u'_');
    const QString headLine = u"Headteacher: [signature,head]"_s + QString(23, u'_');
    EXPECT_EQ(textTemplates[0].name, u"Signed - Teacher");
    EXPECT_EQ(textTemplates[0].text, CR + CR + teacherLine + CR);
    // The one-line form sets a space and a TAB between the two signatures; the form on several
    // lines, checked next, puts two CRs there, which leaves an empty line.
    EXPECT_EQ(textTemplates[2].text, CR + CR + teacherLine + u" "_s + TAB + headLine + CR);
    EXPECT_EQ(textTemplates[3].text, CR + CR + teacherLine + CR + CR + headLine + CR);
    // The dotted form fills the signature with 46 dots, twice the 23 underscores of the ruled one,
    // so the two fillers can't be swapped character for character.
    EXPECT_EQ(textTemplates[5].text, CR + CR + u"Headteacher: [signature,head]"_s + QString(46, u'.') + CR);

    const TextTemplate& attendance = textTemplates[8];
    EXPECT_EQ(attendance.name, u"Attendance");
    // The three CRs part four lines and none follows the last, so text inserted after this
    // template continues on the same line.
    EXPECT_EQ(attendance.text,
              u"Number of [sessions] attended since last September: [attended]\r"
              u"Total possible [sessions] since last September: [total]\r"
              u"Percent attendance: [attended%]%\r"
              u"Number of unauthorised absences: [unauthorised] ([unauthorised%]%)"_s);

    const TextTemplate& slip = textTemplates[9];
    EXPECT_EQ(slip.name, u"Attendance, signed and return slip");
    // This long text is checked at its start, middle and end. The runs of 20 CRs and 34 dots are
    // counted exactly, and the absence of "~" shows that the closing mark was removed.
    EXPECT_TRUE(slip.text.startsWith(u"\r[b]Attendance Information:[/b]\r\rAttended:\t\t\t\t\t[attended]/[total]\t"_s));
    EXPECT_TRUE(slip.text.contains(u"Your comment:"_s + QString(20, u'\r') + u"I confirm"_s));
    EXPECT_TRUE(slip.text.endsWith(u"    Date: "_s + QString(34, u'.') + CR));
    EXPECT_FALSE(slip.text.contains(u'~'));

    const TextTemplate& acknowledgement = textTemplates[10];
    EXPECT_EQ(acknowledgement.name, u"Acknowledgement/Return Slip");
    EXPECT_EQ(acknowledgement.text,
              u"Please sign and date this reply form, then return it to the school.\r\r"
              u"Child's name: [forename] [surname]\r\r"
              u"Your comment:"_s + QString(13, u'\r') +
                  u"I confirm that I have received and read my child's report.\r\r"
                  u"Parent/guardian: "_s + QString(28, u'_') + u"    Date: "_s + QString(14, u'_'));

    EXPECT_EQ(textTemplates[11].text, u"[grades,0,0,0,0,0,0,0,0,0,0]");
    EXPECT_EQ(textTemplates[12].text, u"[r][grades,0,0,0,0,0,0,0,0,0,0]");
    // The two templates hold the same ten lines, except that 14 puts "[r]" before each one.
    for (int t : {13, 14}) {
        // Ten lines, line k with its 0 in position k.
        const QStringList lines = textTemplates[t].text.split(CR);
        // Also proves that no CR follows the last line, because split would then return an
        // eleventh, empty string.
        ASSERT_EQ(lines.size(), 10) << t;
        for (int k = 0; k < 10; ++k) {
            // All ten fields start as "!" and one becomes "0": for k = 2 the line is
            // [grades,!,!,0,!,!,!,!,!,!,!].
            QStringList fields(10, u"!"_s);
            fields[k] = u"0"_s;
            const QString expected = (t == 14 ? u"[r]"_s : QString()) + u"[grades,"_s + fields.join(u',') + u"]"_s;
            EXPECT_EQ(lines[k], expected) << t << " line " << k;
        }
    }
    EXPECT_EQ(textTemplates[15].name, u"Personal qualities - Key");
    EXPECT_EQ(textTemplates[15].text,
              u"[smile,1] = Outstanding, [smile,2] = Good, [smile,3] = Satisfactory, "
              u"[smile,4] = Room For Improvement, [smile,5] = Poor");
}

TEST_F(VocabularyTables, TextTemplateNamesAreDistinctAndUnescaped) {
    QSet<QString> names;
    for (const TextTemplate& t : textTemplates) {
        names.insert(t.name);
        // These marks exist only in the stored form, so finding one means a text was not decoded.
        // The "~" is looked for only at the end, since inside a line it is ordinary text.
        EXPECT_FALSE(t.text.contains(u'$')) << t.name.toStdString();
        EXPECT_FALSE(t.text.contains(u'\\')) << t.name.toStdString();
        EXPECT_FALSE(t.text.endsWith(u'~')) << t.name.toStdString();
    }
    // The set drops repeats, so equal sizes mean that no two templates share a name.
    EXPECT_EQ(names.size(), textTemplates.size());
    EXPECT_EQ(textTemplates[6].name, u"Signed (dots) - Teacher and headteacher on one line");
    EXPECT_EQ(textTemplates[7].name, u"Signed (dots) - Teacher and headteacher on multiple lines");
}

TEST_F(VocabularyTables, FrontPageTemplatesAreScriptsOfOneCommandALine) {
    ASSERT_EQ(frontPageTemplates.size(), 3);
    for (const FrontPageTemplate& page : frontPageTemplates) {
        EXPECT_EQ(page.height, 2500);
        EXPECT_EQ(page.breakAfter, 1);
    }
    EXPECT_EQ(frontPageTemplates[0].name, u"Classic");
    // Only CR ends a command. The bars stay inside the fourth one, so it remains a single list
    // entry however many of them it holds.
    EXPECT_EQ(frontPageTemplates[0].script.split(CR),
              QStringList({u"text c,300,c:[school]"_s, u"logo c,900,,900"_s, u"text c,1600,c,1:School Report"_s,
                           u"text c,1800,c,2:Pupil: [forename] [surname]||Teacher[teachers]: [teacher]||"
                           u"Class: [class]||Date: [report]"_s}));
    const QStringList info = frontPageTemplates[1].script.split(CR);
    EXPECT_EQ(frontPageTemplates[1].name, u"Classic with information text");
    // Checked first because info[4] and info[5] are read next; a stored line that failed to join
    // would raise the count above six.
    ASSERT_EQ(info.size(), 6);
    // Its long text spans three stored lines that join into one command.
    EXPECT_EQ(info[4],
              u"text c,2200,c,3:This report booklet is an evaluation of your child's progress.|It is based on a "
              u"combination of items including class tests,|assignments, pupil participation in class discussion "
              u"and|activities, teacher observations and checklists."_s);
    EXPECT_EQ(info[5], u"frame c,2260,1700,300");
    const QStringList boxed = frontPageTemplates[2].script.split(CR);
    EXPECT_EQ(frontPageTemplates[2].name, u"Boxed");
    ASSERT_EQ(boxed.size(), 6);
    EXPECT_EQ(boxed[2], u"text c,1450,c,1:End of Year Report");
    EXPECT_EQ(boxed[4], u"text c,1900,c,2:Child's name: [forename] [surname]||Class: [form]||"
                        u"Teacher[teachers]: [teacher]||Date: [report]");
    EXPECT_EQ(boxed[5], u"frame c,2060,1700,640");
}

// split keeps empty parts, so a row that starts with TAB yields an empty first cell and still
// counts at its full width. The column check relies on this.
QList<QStringList> GridRows(const GridTemplate& grid) {
    QList<QStringList> rows;
    for (const QString& row : grid.cells.split(CR)) rows.append(row.split(TAB));
    return rows;
}

TEST_F(VocabularyTables, GridTemplatesDeclareTheirShape) {
    ASSERT_EQ(gridTemplates.size(), 27);
    struct Case {
        int index;
        const char* name;
        int style, columns, rows;
        // The rows that have text, which may be fewer than the declared rows: grid 19 declares 4
        // and gives 2, its headings and one row of choices.
        int givenRows;
    };
    const Case cases[] = {
        {0, "Effort & attainment - Single subject", 1, 2, 2, 2},
        {1, "Effort & attainment - English", 3, 3, 5, 5},
        {2, "Effort & attainment - Other subjects", 1, 3, 12, 12},
        {5, "Effort & attainment - EYFS personal, social and emotional development", 1, 3, 4, 4},
        {10, "Attainment - EYFS communication & language development", 1, 4, 4, 4},
        {12, "Attainment - EYFS personal, social and emotional development", 1, 4, 4, 4},
        {17, "Attainment & effort - Core subjects", 1, 6, 6, 6},
        {18, "Attainment & effort - Other subjects", 1, 6, 9, 9},
        {19, "Outcomes - Single subject", 1, 4, 4, 2},
        {22, "Outcomes - EYFS", 1, 4, 8, 8},
        {24, "Personal qualities - Three terms", 1, 4, 6, 6},
        {25, "Behaviour & attitude", 1, 4, 7, 7},
        {26, "Key - Attainment and attitude to learning", 3, 3, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GridTemplate& grid = gridTemplates[c.index];
        EXPECT_EQ(grid.name, QString::fromUtf8(c.name));
        EXPECT_EQ(grid.style, c.style);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.rows, c.rows);
        EXPECT_EQ(GridRows(grid).size(), c.givenRows);
    }
    // Every given row fills every column, and no text ends with a line break.
    for (const GridTemplate& grid : gridTemplates) {
        SCOPED_TRACE(grid.name.toStdString());
        // A trailing CR would make GridRows return one more row with a single empty cell, which
        // would then fail the column check.
        EXPECT_FALSE(grid.cells.endsWith(CR));
        const QList<QStringList> rows = GridRows(grid);
        // Text may stop short of the declared rows but never go beyond them, whereas every row
        // that is given must have exactly the declared number of columns.
        EXPECT_LE(rows.size(), grid.rows);
        for (const QStringList& row : rows) EXPECT_EQ(row.size(), grid.columns);
    }
}

TEST_F(VocabularyTables, GridTemplateCellsExpandTheirRecurringChoices) {
    // Choice lists used by several grids, written out in full so that a cell still holding a short
    // form fails. Choices are parted by "/", and one choice in each list carries a leading "=".
    const QString effort4 = u"Excellent/=Good/Satisfactory/Poor"_s;
    const QString national4 =
        u"Working above national expectations/=Working at national expectations/"
        u"Working towards national expectations/Working below national expectations"_s;
    EXPECT_EQ(gridTemplates[0].cells, u"Effort\tAttainment\r"_s + effort4 + TAB + national4);

    const QList<QStringList> english = GridRows(gridTemplates[1]);
    EXPECT_EQ(english[0], QStringList({u"#300#"_s, u"#500#Effort"_s, u"Attainment"_s}));
    EXPECT_EQ(english[4], QStringList({u"Listening"_s, effort4, national4}));

    const QList<QStringList> communication = GridRows(gridTemplates[3]);
    EXPECT_EQ(communication[0], QStringList({u"#900#Aspect"_s, u"Effort"_s, u"Attainment"_s}));
    EXPECT_EQ(communication[1], QStringList({u"Listening & attention"_s, effort4, u"Exceeding/=Expected/=Emerging"_s}));

    EXPECT_EQ(GridRows(gridTemplates[12])[2][0], u"Managing feelings And behaviour");
    EXPECT_EQ(GridRows(gridTemplates[5])[2][0], u"Managing feelings and behaviour");

    const QList<QStringList> core = GridRows(gridTemplates[17]);
    EXPECT_EQ(core[5], QStringList({u"Computing"_s, u"~!7"_s, u"=!6"_s, u"~!8"_s, u"~!9"_s,
                                    u"Excellent/Above/=Average/Below/Poor"_s}));

    // The second row opens with TAB, which leaves its first cell empty and puts the three choices
    // under the three headings. The bars belong to the cell texts and don't part cells.
    EXPECT_EQ(gridTemplates[19].cells,
              u"#600#|End of Year Outcomes\tAbove Age-Related|Expectations\tIn Line with Age-Related|Expectations\t"
              u"Below Age-Related|Expectations\r\t~!7\t=!8\t~!9"_s);

    const QList<QStringList> eyfs = GridRows(gridTemplates[22]);
    EXPECT_EQ(eyfs[0][2], u"In Line With Age|Related Expectations");
    EXPECT_EQ(eyfs[7][0], u"Expressive Arts & Design");

    const QList<QStringList> qualities = GridRows(gridTemplates[24]);
    // The same five choices are repeated for the three columns after the row's name, so a change
    // to the list has to reach all three.
    EXPECT_EQ(qualities[5], QStringList({u"Application of Skills"_s, u"!1/!2/=!3/!4/!5"_s, u"!1/!2/=!3/!4/!5"_s,
                                         u"!1/!2/=!3/!4/!5"_s}));

    const QList<QStringList> key = GridRows(gridTemplates[26]);
    EXPECT_EQ(key[0], QStringList({u"#150#"_s, u"#1000#Attainment"_s, u"Attitude To Learning"_s}));
    EXPECT_EQ(key[4], QStringList({u"D"_s, u"Below age related expectation"_s, u"Unsatisfactory effort"_s}));
}

TEST_F(VocabularyTables, InsertCharactersFollowTheirSubmenus) {
    EXPECT_EQ(insertCharacters[0], 192);    // À
    EXPECT_EQ(insertCharacters[21], 253);   // ý
    EXPECT_EQ(insertCharacters[48], 255);   // ÿ
    EXPECT_EQ(insertCharacters[49], 161);   // ¡
    EXPECT_EQ(insertCharacters[67], 187);   // »
    EXPECT_EQ(insertCharacters[71], 164);   // ¤
    EXPECT_EQ(insertCharacters[83], 182);   // ¶
    // A zero follows the last character, at index 84. It lies outside the counted range: the loop
    // below demands codes of at least 161, so it would fail if kInsertCharacterCount took this
    // slot in.
    EXPECT_EQ(insertCharacters[84], 0);
    QSet<int> distinct;
    for (int i = 0; i < kInsertCharacterCount; ++i) {
        EXPECT_GE(insertCharacters[i], 161) << i;
        EXPECT_LE(insertCharacters[i], 255) << i;
        distinct.insert(insertCharacters[i]);
    }
    // Together with the range check, this shows that no character is offered twice.
    EXPECT_EQ(distinct.size(), kInsertCharacterCount);

    // The submenus cover the entries in order, without gaps.
    int next = 0;
    // Each group must start where the counts before it add up to. Adding a character therefore
    // means raising its group's count and moving the first index of every later group, or the
    // check fails at the group that follows.
    for (const InsertCharacterGroup& group : insertCharacterGroups) {
        EXPECT_EQ(group.first, next) << QString::fromUtf16(group.name).toStdString();
        next += group.count;
    }
    EXPECT_EQ(next, kInsertCharacterCount);
    EXPECT_EQ(QString::fromUtf16(insertCharacterGroups[8].name), u"Symbols & marks");
    // Each accent group holds the accented capitals and small letters of its name.
    EXPECT_EQ(QString(QChar(insertCharacters[insertCharacterGroups[1].first])), u"Á");
    // The offset counts from the group's own start, so this reads its sixth entry and depends on
    // the capitals coming before the small letters.
    EXPECT_EQ(QString(QChar(insertCharacters[insertCharacterGroups[3].first + 5])), u"õ");
}

TEST_F(VocabularyTables, GradesAndActionsStartEmpty) {
    // SetUp has already filled the tables, so one slot in each is dirtied before filling again.
    // Without that, the checks could pass on values that were merely never set.
    vocabularyState.grades[4] = GradeEntry{1, u"Effort"_s, u"A|B"_s};
    vocabularyState.aiActions[0] = ActionEntry{1, u"as a poem"_s};
    FillVocabularyTables();
    // All slots are walked, not just the dirtied one, so enabled, name and text must be blank
    // throughout.
    for (const GradeEntry& grade : vocabularyState.grades) {
        EXPECT_EQ(grade.enabled, 0);
        EXPECT_TRUE(grade.name.isEmpty());
        EXPECT_TRUE(grade.text.isEmpty());
    }
    for (const ActionEntry& action : vocabularyState.aiActions) {
        EXPECT_EQ(action.enabled, 0);
        EXPECT_TRUE(action.prompt.isEmpty());
    }
    EXPECT_EQ(vocabularyState.grades.size(), 49u);
    EXPECT_EQ(vocabularyState.aiActions.size(), 23u);
}

TEST_F(VocabularyTables, AbilityWordsAreElevenEnabledWords) {
    const QStringList expected = {u"Excellent"_s,     u"Tries hard"_s,  u"Above average"_s,
                                  u"Average"_s,       u"Below average"_s, u"Good progress"_s,
                                  u"Poor progress"_s, u"Improved"_s,    u"Requires more support"_s,
                                  u"Distracting others"_s, u"Unfocused"_s};
    // Stops the test on a different size, because the loop indexes aiAbilityWords by the length of
    // the expected list.
    ASSERT_EQ(aiAbilityWords.size(), size_t(expected.size()));
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(aiAbilityWords[i].enabled, 1) << i;
        EXPECT_EQ(aiAbilityWords[i].prompt, expected[i]) << i;
    }
}

TEST_F(VocabularyTables, WordAlternativesGroupExactWords) {
    EXPECT_EQ(wordAlternatives.size(), 104);
    QSet<int> groups;
    // The table maps a word to a group number, and words with the same number are alternatives for
    // each other. Gathering the values counts the groups that are really used.
    for (auto it = wordAlternatives.cbegin(); it != wordAlternatives.cend(); ++it) groups.insert(it.value());
    EXPECT_EQ(groups.size(), 18);

    struct Case {
        const char* word;
        int group;
    };
    const Case cases[] = {
        {"extraordinary", 1}, {"unsual", 1},    {"fast", 2},     {"occasionally", 3}, {"test", 4},
        {"delightful", 5},    {"divide", 6},    {"division", 7}, {"cannot", 8},       {"Monday", 9},
        {"December", 10},     {"Christmas", 11}, {"break", 12},  {"half", 13},        {"unfamiliar", 14},
        {"sporadic", 15},     {"below", 16},    {"false", 17},   {"Bible", 18},       {"Agamas", 18},
    };
    // 0 is what a word absent from the table returns. The cases name every number from 1 to 18,
    // and there are 18 groups, so 0 is not a group and can safely mean "not found".
    for (const Case& c : cases) EXPECT_EQ(wordAlternatives.value(QString::fromUtf8(c.word), 0), c.group) << c.word;
    // Keys keep their case: the lower-case day is not a key, nor the corrected spelling.
    EXPECT_FALSE(wordAlternatives.contains(u"monday"_s));
    EXPECT_FALSE(wordAlternatives.contains(u"unusual"_s));
    // Both tables must hold the same words and groups, so a change made to one has to be made to
    // the other.
    EXPECT_EQ(rendererWordAlternatives, wordAlternatives);
}

}  // namespace
}  // namespace qm
