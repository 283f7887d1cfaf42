// The subject dialog's guesses over the real language table and a small
// bank list, and the built-in subjects' changes as the school keeps them.

#include "model/subject_guess.h"

#include <gtest/gtest.h>

#include "model/school_records.h"
#include "model/statement_bank_records.h"
#include "model/vocabulary_tables.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Only the names are filled in. Their order is kept, and it matters, since the first bank that
// fits wins.
QList<StatementBank> Banks(const QStringList& names) {
    QList<StatementBank> banks;
    for (const QString& name : names) {
        StatementBank bank;
        bank.name = name;
        banks << bank;
    }
    return banks;
}

// The language guesses look words up in the vocabulary tables, so these must be filled before each
// test.
struct SubjectGuess : ::testing::Test {
    void SetUp() override { FillVocabularyTables(); }
};

// A bank beginning with the typed text is preferred: "fre" gives Freestyle Writing, which stands
// before French in the list. If no bank fits, a language beginning with the text gives Languages.
// That answer does not depend on the list holding such a bank, as "Spanish club" shows with
// withFrench. In longer names only a whole first word counts.
TEST_F(SubjectGuess, TheTypedNameChoosesTheFirstBankBeginningSoElseLanguages) {
    const QList<StatementBank> withFrench = Banks({u"Art"_s, u"Freestyle Writing"_s, u"French"_s, u"Geography"_s});
    const QList<StatementBank> withoutFrench = Banks({u"Art"_s, u"Geography"_s, u"Languages"_s});
    const struct Case {
        const char* what;
        QString typed;
        const QList<StatementBank>* banks;
        QString bank;
    } cases[] = {
        {"a bank begins with it: the first in list order", u"fre"_s, &withFrench, u"Freestyle Writing"_s},
        {"case is ignored", u"FRENCH"_s, &withFrench, u"French"_s},
        {"no bank, but a language begins with it", u"fre"_s, &withoutFrench, u"Languages"_s},
        {"a language other than the pair's first", u"urd"_s, &withoutFrench, u"Languages"_s},
        {"neither a bank nor a language", u"xyz"_s, &withFrench, QString()},
        {"a cleared field guesses nothing", QString(), &withFrench, QString()},
        {"a bank's name as the first word", u"Geography and more"_s, &withoutFrench, u"Geography"_s},
        {"a bank's name inside a longer word", u"Geographical society"_s, &withoutFrench, QString()},
        {"a language as the first word", u"Spanish club"_s, &withFrench, u"Languages"_s},
        {"a language later on", u"Year 5 Spanish"_s, &withFrench, QString()},
        {"a guess the rest of the name rules out", u"Mrs O'Neil's group"_s, &withFrench, QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(GuessBankForName(c.typed, *c.banks), c.bank) << c.what;
}

// Unlike the bank guess, this one accepts a language anywhere in the name, so "Year 5 French" is
// recognised. The language comes back in the table's spelling, "urdu" as Urdu, and both fields
// stay empty when no word matches.
TEST_F(SubjectGuess, ALanguageAmongTheNamesWordsGivesItsPairsFirstCountry) {
    const struct Case {
        QString name, language, country;
    } cases[] = {
        {u"Year 5 French"_s, u"French"_s, u"France"_s},
        {u"Spanish club"_s, u"Spanish"_s, u"Spain"_s},
        {u"urdu reading"_s, u"Urdu"_s, u"India"_s},
        // Pairs are tried in table order, not word order.
        {u"German then English"_s, u"English"_s, u"England"_s},
        // Whole words only.
        {u"Frenchay Road Club"_s, QString(), QString()},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        const LanguageGuess guess = GuessLanguageInName(c.name);
        EXPECT_EQ(guess.language, c.language) << c.name.toStdString();
        EXPECT_EQ(guess.country, c.country) << c.name.toStdString();
    }
}

// Case is ignored here as well. Punjabi and Urdu both lead to India, and a language that is not in
// the table gives an empty string.
TEST_F(SubjectGuess, ALanguageGivesTheFirstCountryOfItsPair) {
    EXPECT_EQ(CountryOfLanguage(u"Urdu"_s), u"India"_s);
    EXPECT_EQ(CountryOfLanguage(u"punjabi"_s), u"India"_s);
    EXPECT_EQ(CountryOfLanguage(u"Spanish"_s), u"Spain"_s);
    EXPECT_EQ(CountryOfLanguage(u"N'Ko"_s), QString());
}

TEST_F(SubjectGuess, TheChoicesListEveryAlternativeInTableOrder) {
    const QStringList languages = LanguageChoices();
    // Stops the test at once if the table is hardly filled, before the slices below are compared.
    ASSERT_GE(languages.size(), 20);
    EXPECT_EQ(languages.mid(0, 3), QStringList({u"English"_s, u"Welsh"_s, u"French"_s}));
    // The slice starts wherever Hindi stands, so adding languages before it does not break the
    // check; only the order of these three neighbours is fixed.
    EXPECT_EQ(languages.mid(languages.indexOf(u"Hindi"_s), 3), QStringList({u"Hindi"_s, u"Punjabi"_s, u"Urdu"_s}));
    const QStringList countries = CountryChoices();
    EXPECT_EQ(countries.mid(countries.indexOf(u"Spain"_s), 3), QStringList({u"Spain"_s, u"Mexico"_s, u"Italy"_s}));
    EXPECT_EQ(countries.last(), u"Arabia"_s);
}

// A built-in subject carries its code as a negative id, so code 17 is stored as -17. The catalogue
// name and bank are the starting values that the current ones are compared with.
SubjectRecord BuiltIn(qint32 code, const QString& name, const QString& bank, const QString& catalogueName,
                      const QString& catalogueBank) {
    SubjectRecord subject;
    subject.id = -code;
    subject.name = name;
    subject.bank = bank;
    subject.catalogueName = catalogueName;
    subject.catalogueBank = catalogueBank;
    return subject;
}

// A changed subject is written as code, name and bank with tabs between them, and both values are
// written even if only one changed: "!Art" still carries its bank, art. The name or the bank may
// differ, but a difference of case in the bank does not count. The subject with the positive id 30
// never yields a line. Tabs and carriage returns inside a value are removed, as they would be read
// as separators. No vocabulary table is needed, hence the plain TEST.
TEST(BuiltInSubjectChanges, OneLinePerChangedBuiltInSubjectAndNothingElse) {
    SubjectRecord own;
    own.id = 30;
    own.name = u"Forest School"_s;
    const struct Case {
        const char* what;
        QList<SubjectRecord> subjects;
        QString text;
    } cases[] = {
        {"nothing changed", {BuiltIn(17, u"English"_s, u"english"_s, u"English"_s, u"english"_s), own}, QString()},
        {"a rename",
         {BuiltIn(17, u"English Language"_s, u"english"_s, u"English"_s, u"english"_s), own},
         u"17\tEnglish Language\tenglish"_s},
        {"renamed back: its line goes",
         {BuiltIn(17, u"English"_s, u"english"_s, u"English"_s, u"english"_s)},
         QString()},
        {"the bank's case alone is no change",
         {BuiltIn(17, u"English"_s, u"English"_s, u"English"_s, u"english"_s)},
         QString()},
        {"two changes joined by CR, none after the last",
         {BuiltIn(3, u"!Art"_s, u"art"_s, u"Art"_s, u"art"_s), own,
          BuiltIn(9, u"French"_s, u"languages,French,France"_s, u"French"_s, u"french"_s)},
         u"3\t!Art\tart\r9\tFrench\tlanguages,French,France"_s},
        {"TAB and CR would split the lines",
         {BuiltIn(5, u"Music\tand\rDrama"_s, u"mu\tsic"_s, u"Music"_s, u"music"_s)},
         u"5\tMusicandDrama\tmusic"_s},
    };
    for (const Case& c : cases) EXPECT_EQ(BuiltInSubjectChanges(c.subjects), c.text) << c.what;
}

}  // namespace
}  // namespace qm
