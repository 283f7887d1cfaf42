/*
 * Checks the contents and order of the fixed word and subject tables, and the reading of one
 * stored catalogue entry. The fixture fills the global tables before each test, and the tests then
 * compare sizes, chosen positions and repeats. Positions matter as much as contents, since several
 * tables are read by index, with the number, month or weekday as the place in the list. The entry
 * reader is tested apart from the fixture, with its input passed in directly.
 */
#include "model/catalogue_tables.h"
#include "model/vocabulary_tables.h"

#include <gtest/gtest.h>

#include <QSet>

namespace qm {
namespace {

using namespace Qt::StringLiterals;

class CatalogueTables : public ::testing::Test {
protected:
    // Runs again for each test in the same process, so the exact sizes checked below also show
    // that filling twice does not add the entries twice.
    void SetUp() override { FillVocabularyTables(); }

    // Looks an entry up by its code, not its place in the list; null when no entry has it.
    static const SubjectCatalogueEntry* Entry(int code) {
        for (const SubjectCatalogueEntry& entry : subjectCatalogue) {
            if (entry.code == code) return &entry;
        }
        return nullptr;
    }
};

TEST_F(CatalogueTables, SubjectCatalogueHoldsEveryCodeOnce) {
    ASSERT_EQ(subjectCatalogue.size(), 129);
    QSet<int> codes;
    for (const SubjectCatalogueEntry& entry : subjectCatalogue) {
        codes.insert(entry.code);
        EXPECT_GE(entry.code, 1);
        EXPECT_LE(entry.code, 129);
        EXPECT_EQ(entry.marks.size(), 4) << entry.code;
        for (QChar mark : entry.marks) EXPECT_TRUE(u"ew* "_s.contains(mark)) << entry.code;
    }
    // With 129 entries, codes from 1 to 129 and 129 different ones, no code can be missing or
    // repeated.
    EXPECT_EQ(codes.size(), 129);
}

TEST_F(CatalogueTables, SubjectCatalogueEntriesInListOrder) {
    struct Case {
        int position;
        int code;
        const char* name;
        const char* bank;
        const char* marks;
    };
    // Place and code are separate: code 8 comes first and code 1 is at place 4. The grids close
    // the list in code order at the places tested, from code 43 at 89 through 53 at 99 to 82 at
    // 128. Names are compared exactly, down to the blank that ends the one for code 128.
    const Case cases[] = {
        {0, 8, "Characteristics of Effective Learning", "Foundation - Characteristics of Effective Learning", "ee  "},
        {1, 85, "Characteristics of Effective Learning>Playing & Exploring",
         "Foundation - Characteristics of Effective Learning", "    "},
        {4, 1, "Communication and Language", "Foundation - Communication and Language", "ee  "},
        {31, 126, "Mathematics>Numberical Patterns", "Development Matters - Mathematics", "    "},
        {37, 128, "Understanding the World>People, Culture and Communities ",
         "Development Matters - Understanding the World", "    "},
        {44, 9, "Personal and Social Development, Well-Being and Cultural Diversity",
         "Welsh - Personal and Social Development (FP)", "ww  "},
        {56, 111, "Science and Technology", "Science and Technology", "    "},
        {57, 16, "Welsh", "Welsh - Language Development", "  ww"},
        {59, 103, "Welsh Language Development", "Welsh - Language Development", "    "},
        {70, 27, "Art and Design", "Art", "  **"},
        {73, 30, "Religious Education", "Religious Education", "ww**"},
        {74, 31, "French", "Languages", "   *"},
        {78, 35, "Pupil's Comments", "General Comments", "  ww"},
        {87, 41, "Break", "", "****"},
        {88, 42, "Acknowledgement/Return Slip", "Return Slip", "****"},
        {89, 43, "Grid 0", "", "    "},
        {99, 53, "Grid 0a", "", "    "},
        {128, 82, "Grid 9c", "", "    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const SubjectCatalogueEntry& entry = subjectCatalogue.at(c.position);
        EXPECT_EQ(entry.code, c.code);
        EXPECT_EQ(entry.name, QString::fromUtf8(c.name));
        EXPECT_EQ(entry.bank, QString::fromUtf8(c.bank));
        EXPECT_EQ(entry.marks, QString::fromUtf8(c.marks));
    }
}

TEST_F(CatalogueTables, SameNamedEntriesStaySeparate) {
    // A name alone does not identify an entry; within each pair the code and the bank tell the two
    // apart.
    const std::pair<int, int> pairs[] = {{3, 14}, {5, 20}, {12, 103}};
    for (const auto& [first, second] : pairs) {
        ASSERT_TRUE(Entry(first) && Entry(second));
        EXPECT_EQ(Entry(first)->name, Entry(second)->name);
        EXPECT_NE(Entry(first)->bank, Entry(second)->bank);
    }
}

TEST_F(CatalogueTables, ReadyMadeSubjectsAreMarked) {
    // The subject dialog offers the entries marked "e" or "*".
    QList<int> offered;
    for (const SubjectCatalogueEntry& entry : subjectCatalogue) {
        // One mark in any of the four places is enough: French has "   *" and is offered. A "w"
        // does not count, so Welsh with "  ww" is left out, while Religious Education with "ww**"
        // is in.
        if (entry.marks.contains(u'e') || entry.marks.contains(u'*')) offered.append(entry.code);
    }
    const QList<int> expected = {8,  1,  2,  3,  4,  5,  6,  7,  17, 18, 19, 20, 21, 22, 23, 24,
                                 25, 26, 27, 28, 29, 30, 31, 34, 36, 37, 38, 39, 40, 41, 42};
    // Compared as a list, so the catalogue order is checked too: 8 comes before 1.
    EXPECT_EQ(offered, expected);
}

TEST(CatalogueStoredEntry, BankFollowsTheStoredText) {
    struct Case {
        const char* codeAndMarks;
        const char* storedBank;
        int code;
        const char* marks;
        const char* bank;
    };
    // The first text is a three-digit code, a comma and four marks, whose blanks count. An empty
    // bank falls back to the entry's name, and so does "*anything" for code 7, but "*" for code 41
    // leaves no bank. Code 42 gets "Return Slip" whether the stored bank is empty or "*". Other
    // text is the bank as it stands.
    const Case cases[] = {
        {"021,  **", "", 21, "  **", "Own Name"},
        {"041,****", "*", 41, "****", ""},
        {"007,ee  ", "*anything", 7, "ee  ", "Own Name"},
        {"017,  **", "Literacy", 17, "  **", "Literacy"},
        {"042,****", "", 42, "****", "Return Slip"},
        {"042,****", "*", 42, "****", "Return Slip"},
        {"115,    ", "Some Bank", 115, "    ", "Some Bank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codeAndMarks);
        const SubjectCatalogueEntry entry =
            ReadCatalogueEntry(QString::fromUtf8(c.codeAndMarks), u"Own Name"_s, QString::fromUtf8(c.storedBank));
        EXPECT_EQ(entry.code, c.code);
        EXPECT_EQ(entry.marks, QString::fromUtf8(c.marks));
        EXPECT_EQ(entry.name, u"Own Name");
        EXPECT_EQ(entry.bank, QString::fromUtf8(c.bank));
    }
}

TEST_F(CatalogueTables, YearGroupsRunFromNurseryToFourteen) {
    ASSERT_EQ(yearGroups.size(), 17);
    EXPECT_EQ(yearGroups[0].id, -2);
    EXPECT_EQ(yearGroups[0].name, u"Nursery 1");
    EXPECT_EQ(yearGroups[1].id, -1);
    EXPECT_EQ(yearGroups[1].name, u"Nursery 2");
    EXPECT_EQ(yearGroups[2].id, 0);
    EXPECT_EQ(yearGroups[2].name, u"Reception");
    // From place 3 on, the name is the id in digits: place 3 is year 1 and place 16 is year 14.
    for (int i = 3; i < 17; ++i) {
        EXPECT_EQ(yearGroups[i].id, i - 2);
        EXPECT_EQ(yearGroups[i].name, QString::number(i - 2));
    }
}

TEST_F(CatalogueTables, CalendarAndNumberWords) {
    EXPECT_EQ(seasonNames, QStringList({u"Summer"_s, u"Spring"_s, u"Winter"_s}));
    EXPECT_EQ(numberWords[0], u"Zero");
    EXPECT_EQ(numberWords[11], u"Eleven");
    EXPECT_EQ(numberWords[20], u"Twenty");
    EXPECT_EQ(numberWords[21], u"Twenty One");
    // An empty first place lets a month number from 1 to 12 be used as the index unchanged.
    EXPECT_TRUE(monthNames[0].isEmpty());
    EXPECT_EQ(monthNames[1], u"January");
    EXPECT_EQ(monthNames[9], u"September");
    EXPECT_EQ(monthNames[12], u"December");
    // Sunday is 0 here but 7 in QDate::dayOfWeek(), so a Qt weekday needs its remainder by 7 to
    // serve as an index.
    EXPECT_EQ(dayNames[0], u"Sunday");
    EXPECT_EQ(dayNames[3], u"Wednesday");
    EXPECT_EQ(dayNames[6], u"Saturday");
}

TEST_F(CatalogueTables, LanguagesAndCountriesSplitIntoComboEntries) {
    ASSERT_EQ(languageCountries.size(), 18);
    EXPECT_EQ(languageCountries[0].language, u"English");
    EXPECT_EQ(languageCountries[0].country, u"England");
    EXPECT_EQ(languageCountries[16].country, u"ancient Rome");
    EXPECT_EQ(languageCountries[17].language, u"Arabic");
    EXPECT_EQ(languageCountries[17].country, u"Arabia");
    QStringList languages, countries;
    // An entry may hold several names parted by commas. The 18 pairs split into 20 languages and
    // 19 countries, so after splitting, the same index no longer picks a matching pair.
    for (const LanguageCountry& pair : languageCountries) {
        languages += pair.language.split(u',');
        countries += pair.country.split(u',');
    }
    EXPECT_EQ(languages.size(), 20);
    EXPECT_EQ(countries.size(), 19);
    EXPECT_EQ(languages.mid(8, 3), QStringList({u"Hindi"_s, u"Punjabi"_s, u"Urdu"_s}));
    EXPECT_EQ(countries.mid(4, 2), QStringList({u"Spain"_s, u"Mexico"_s}));
}

TEST_F(CatalogueTables, PasswordWordListsKeepTheirRepeats) {
    ASSERT_EQ(passwordAdjectives.size(), 127);
    EXPECT_EQ(passwordAdjectives.first(), u"English");
    EXPECT_EQ(passwordAdjectives[36], u"Lost");
    EXPECT_EQ(passwordAdjectives[63], u"Creative");
    EXPECT_EQ(passwordAdjectives[88], u"Lost");
    EXPECT_EQ(passwordAdjectives.last(), u"Sweet");
    EXPECT_EQ(passwordAdjectives.count(u"Lost"_s), 2);
    // 127 entries with 126 different words: "Lost", at places 36 and 88, is the only repeat.
    // Removing it would shift every word after it.
    EXPECT_EQ(QSet<QString>(passwordAdjectives.begin(), passwordAdjectives.end()).size(), 126);

    ASSERT_EQ(passwordNouns.size(), 232);
    EXPECT_EQ(passwordNouns.first(), u"Box");
    EXPECT_EQ(passwordNouns[38], u"Monday");
    EXPECT_EQ(passwordNouns[116], u"Mat");
    EXPECT_EQ(passwordNouns.last(), u"Cap");
    EXPECT_EQ(passwordNouns.count(u"Sky"_s), 2);
    EXPECT_EQ(passwordNouns.count(u"Blast"_s), 2);
    EXPECT_EQ(passwordNouns.count(u"Answer"_s), 2);
    // Adding the lists makes a joined copy, so one loop checks both.
    for (const QString& word : passwordAdjectives + passwordNouns) {
        EXPECT_FALSE(word.isEmpty());
        EXPECT_FALSE(word.contains(u' ')) << word.toStdString();
    }
}

TEST_F(CatalogueTables, SampleReportIsThreeParagraphs) {
    EXPECT_GT(sampleReportText.size(), 900);
    EXPECT_LT(sampleReportText.size(), 1300);
    // Paragraphs are joined by the two-character escape, never a real line break.
    const QStringList paragraphs = sampleReportText.split(u"\\n\\n"_s);
    EXPECT_EQ(paragraphs.size(), 3);
    // Two paragraph breaks of two escapes each make four, so no single escape stands inside a
    // paragraph.
    EXPECT_EQ(sampleReportText.count(u"\\n"_s), 4);
    EXPECT_FALSE(sampleReportText.contains(u'\r'));
    EXPECT_FALSE(sampleReportText.contains(u'\n'));
    EXPECT_TRUE(sampleReportText.contains(u"Year 6"_s));
}

}  // namespace
}  // namespace qm
