// The statement banks the program ships, read through its own loader: each is
// encoded as the first set is, reads within the statement list's limits with
// its strands, captioned levels and distinct statements, keeps to the length
// of the first set's longest statement, uses only placeholders the program
// fills, and reads as known words, the right name and the right pronouns for a
// boy, a girl and a pupil who is "they".

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "core/resource_pack.h"
#include "model/school_details.h"
#include "model/statement_banks.h"
#include "model/statement_banks_state.h"
#include "support/test_names.h"
#include "support/test_paths.h"
#include "support/utf8.h"
#include "text/field_merge.h"
#include "text/placeholders.h"
#include "text/spelling_dictionary.h"
#include "text/statement_bank_reader.h"
#include "text/text_state.h"
#include "text_engine_fixture.h"

namespace qm {
namespace {

using qm::test::U;

// Every built-in bank, by file (pack entry "subjects\" + file + ".txt").
const char* const kBuiltInBanks[] = {
    "Art and Design", "Art and Design _Full-", "Art and Design _Levels-", "Attendance",
    "Class Teacher Comments", "Clubs _Full-", "Computing", "Creative Development",
    "DM Characteristics of Effective Learning", "DM Communication and Language",
    "DM Expressive Arts and Design", "DM Literacy", "DM Mathematics",
    "DM Personal, Social and Emotional Development", "DM Physical Development", "DM Understanding the World",
    "Design Technology", "Design Technology _Full-", "FP Characteristics of Effective Learning",
    "FP Communication and Language", "FP Expressive Arts and Design", "FP Literacy", "FP Mathematics",
    "FP Personal, Social and Emotional Development", "FP Physical Development", "FP Understanding the World",
    "General Comments", "Geography", "Geography _Full-", "Geography _Levels-", "Head Teacher Comments",
    "History", "History _Full-", "History _Levels-", "Homework _Full-", "Homework as a subheading _Full-",
    "Humanities _Full-", "IPC _Full-", "Information and Communication Technology",
    "Information and Communication Technology _Full-", "Knowledge and Understanding of the World",
    "Languages", "Languages _Levels-", "Literacy", "Literacy _Full-", "Literacy _Levels-", "Mathematics",
    "Mathematics _Full-", "Mathematics _Levels-", "Modern Foreign Languages", "Music", "Music _Full-",
    "Music _Levels-", "NPC Arts _Full-", "NPC English _Full-", "NPC Health _Full-", "NPC Mathematics _Full-",
    "NPC Science _Full-", "NPC Social Understanding _Full-", "PSHE and Citizenship", "PSHE and Citizenship _Full-",
    "Personal Comments", "Personal, Social and Emotional Development _Full-", "Physical Education",
    "Physical Education _Full-", "Physical Education _Levels-", "Religious Education",
    "Religious Education _Full-", "Return Slip", "Science", "Science _Full-", "Science _Levels-",
    "Science and Technology _Full-", "Seal", "Senco", "Signed", "Social Studies _Full-",
    "Targets for Next Year", "Targets for Next Year _Full-", "W Welsh Creative Development _FP-",
    "W Welsh General Comments _FP-", "W Welsh Knowledge and Understanding of the World _FP-",
    "W Welsh Language, Literacy and Communication Skills _FP-", "W Welsh Mathematical Development _FP-",
    "W Welsh Personal and Social Development _FP-", "W Welsh Physical Development _FP-",
    "W Welsh Physical Development _Full-", "Welsh English as an Additional Language",
    "Welsh Language Development", "Welsh Language Development _FP-",
    "Welsh Language Literacy and Communication Skills", "Z Hebrew Chumash", "Z Hebrew Gemoro",
    "Z Hebrew Hanhogo", "Z Hebrew Krioh", "Z Hebrew Mishno", "Z Hebrew Nach", "Z Hebrew Parshoh",
    "Z Hebrew Tefilloh", "Z Hebrew Yedioh Klolis",
};
static_assert(std::size(kBuiltInBanks) == 100);

// The banks of the first set, which the others were written to match.
const char* const kFirstSet[] = {
    "Literacy", "Mathematics", "Mathematics _Levels-", "Science", "History", "Geography",
    "Music", "Physical Education", "General Comments", "Targets for Next Year",
};

// The longest statement of the first set, level code and placeholders included.
constexpr qsizetype kLongestStatement = 133;

// Written in Welsh, so the English dictionary has no say over their words.
bool IsInWelsh(const QString& file) {
    return file.startsWith(U("W Welsh ")) || file.startsWith(U("Welsh Language "));
}

bool IsLevelsBank(const QString& file) { return file.endsWith(U("_Levels-")); }

// What the merge fills in for the open pupil, every name starting "Qz" so that
// no dictionary word can be mistaken for it.
const QString kPupilName = QStringLiteral("Qzx");
const QString kSurname = QStringLiteral("Qzy");
const QStringList kPronounCodes = {U("boy"), U("girl"), U("they")};

void OpenTestPupil(int code) {
    OpenPupilValues& p = openPupil;
    p.currentStudentForename = kPupilName;
    p.currentStudentSurname = kSurname;
    p.currentStudentKnownAs = kPupilName;
    p.currentStudentGender = code;
    p.currentStudentFormName = U("Qzform");
    p.currentStudentYearName = U("5");
    p.currentReportName = U("Qzreport");
    p.currentFormTeachers = U("Qzteacher");
    p.headTeacherName = U("Qzhead");
    p.deputyHeadName = U("Qzdeputy");
    p.attendanceUnit = U("sessions");
    schoolDetails.name = U("Qzschool");
    SetOpenPupilAttendance(352, 4, 2, 380);
}

bool IsFilledInName(const QString& word) { return word.startsWith(U("Qz")); }

QSet<QString> ReviewedWords() {
    QFile file(qm_test::DataPath(u"/fixtures/bank_words.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QSet<QString> words;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty() && !line.startsWith('#')) words.insert(QString::fromUtf8(line.trimmed()));
    return words;
}

// The statement as the editor inserts it: its level code dropped.
QString WithoutLevelCode(const QString& statement) {
    static const QRegularExpression levelCode(QStringLiteral("^[EML][0-9] "));
    return QString(statement).remove(levelCode);
}

// A statement as it reads on the page: inserted (no level code or bullet
// mark, the subject's own words in), then merged for the open pupil, at the
// start of the paragraph or after other sentences.
QString AsOnThePage(const QString& statement, bool opensParagraph) {
    QString text = WithoutLevelCode(statement);
    if (text.startsWith(u'*')) text = text.mid(1).trimmed();
    text.replace(U("[subject]"), U("Qzsubject"), Qt::CaseInsensitive);
    text.replace(U("[language]"), U("Qzlanguage"), Qt::CaseInsensitive);
    text.replace(U("[country]"), U("Qzcountry"), Qt::CaseInsensitive);
    return ExpandPlaceholders(text, opensParagraph);
}

QStringList Tags(const QString& text) {
    static const QRegularExpression tag(QStringLiteral("\\[([^\\]]*)\\]"));
    QStringList tags;
    for (auto m = tag.globalMatch(text); m.hasNext();) tags.append(m.next().captured(1));
    return tags;
}

QStringList BuiltWords(const QString& text) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z']+"));
    QStringList words;
    for (auto m = word.globalMatch(text); m.hasNext();) words.append(m.next().captured(0));
    return words;
}

class ShippedBank : public test::TextEngineTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        TextEngineTest::SetUp();
        // The shipped word list, for this suite only.
        LoadDictionaryThread(LoadPackEntry(ProgramPack(), QStringLiteral("dictionary.dat")));
        file = U(GetParam());
        StatementBank bank;
        bank.file = file;
        if (LoadStatementBank(bank, BankSources{ProgramPack(), QString(), 1}, nullptr) == 0)
            GTEST_SKIP() << "not written yet";
        bytes = bank.text;
        reading = ReadStatementBank(bank);
        for (const BankLine& line : reading.lines)
            if (line.tag == u'S') statements.append(line.text);
    }
    QString file;
    QByteArray bytes;
    BankReading reading;
    QStringList statements;
};

TEST_P(ShippedBank, IsUtf8WithMarkAndCarriageReturnLineFeeds) {
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QByteArray body = bytes.mid(3);
    EXPECT_TRUE(body.endsWith("\r\n"));
    EXPECT_EQ(body.count("\r\n"), body.count('\n'));
    EXPECT_EQ(body.count("\r\n"), body.count('\r'));
    EXPECT_EQ(QString::fromUtf8(body).toUtf8(), body);  // valid UTF-8
    EXPECT_EQ(body.count("\r\n"), reading.lines.size());  // every line is read
}

TEST_P(ShippedBank, ReadsWithinTheListLimitsWithEveryKindOfLine) {
    EXPECT_FALSE(reading.stoppedAtLimit);
    QSet<QChar> tags;
    for (const BankLine& line : reading.lines) tags.insert(line.tag);
    EXPECT_EQ(tags, (QSet<QChar>{u'T', u'L', u'H', u'S'}));
    // A levels bank may say the same at two levels only if it grades them apart.
    QSet<QString> seen;
    for (const QString& s : std::as_const(statements)) {
        const QString key = WithoutLevelCode(s).toLower();
        EXPECT_FALSE(seen.contains(key)) << s.toStdString();
        seen.insert(key);
    }
}

// At least three strands ("T"), even for the whole-report banks such as the
// return slip, each holding levels ("L"); a level opens with its tone caption
// and lists at least one statement.
TEST_P(ShippedBank, HasStrandsOfCaptionedLevels) {
    int strands = 0;
    int levelsOfStrand = 0;
    int statementsOfLevel = 0;
    QString where;
    const auto endLevel = [&] {
        if (!where.isEmpty()) {
            EXPECT_GT(statementsOfLevel, 0) << "empty level " << where.toStdString();
        }
    };
    const auto endStrand = [&] {
        endLevel();
        if (strands > 0) {
            EXPECT_GT(levelsOfStrand, 0) << "a strand without levels";
        }
    };
    const BankLine* previous = nullptr;
    for (const BankLine& line : reading.lines) {
        if (line.tag == u'T') {
            endStrand();
            ++strands;
            levelsOfStrand = 0;
            where.clear();
        } else if (line.tag == u'L') {
            EXPECT_GT(strands, 0) << "level before the first strand: " << line.text.toStdString();
            endLevel();
            ++levelsOfStrand;
            statementsOfLevel = 0;
            where = line.text + U(" (line ") + QString::number(line.line) + u')';
        } else {
            EXPECT_FALSE(where.isEmpty()) << "outside a level: " << line.text.toStdString();
            if (line.tag == u'H') {
                EXPECT_TRUE(previous && previous->tag == u'L') << "caption not opening a level: line " << line.line;
            } else {
                EXPECT_TRUE(previous && previous->tag != u'L') << "level without a caption: " << where.toStdString();
                ++statementsOfLevel;
            }
        }
        previous = &line;
    }
    endStrand();
    EXPECT_GE(strands, 3);
}

TEST_P(ShippedBank, CaptionsNameATone) {
    const QStringList tones = {U("excellent"), U("positive"),      U("above average"),
                               U("average"),   U("below average"), U("negative")};
    for (const BankLine& line : reading.lines) {
        if (line.tag == u'H') {
            EXPECT_TRUE(tones.contains(line.text)) << line.text.toStdString();
        }
    }
}

TEST_P(ShippedBank, NoStatementIsLongerThanTheFirstSetsLongest) {
    for (const QString& s : std::as_const(statements)) EXPECT_LE(s.size(), kLongestStatement) << s.toStdString();
}

// A tag is a field the merge fills, a subject field the insertion fills, or a
// pronoun choice of the documented ones (a "they" pupil reads its neutral word).
TEST_P(ShippedBank, PlaceholdersAreOnesTheProgramFills) {
    const QStringList bodies = {U("He/She"),   U("he/she"),   U("His/Her"),          U("his/her"),
                                U("his/hers"), U("him/her"), U("himself/herself")};
    const QStringList subjectFields = {U("subject"), U("language"), U("country")};
    for (const QString& s : std::as_const(statements)) {
        EXPECT_EQ(s.count(u'['), s.count(u']')) << s.toStdString();
        for (QString body : Tags(s)) {
            if (body.startsWith(u'*') || body.startsWith(u'=')) {
                body.remove(0, 1);
                EXPECT_TRUE(body.contains(u'/')) << "a mark only a choice takes: " << s.toStdString();
            }
            if (body.contains(u'/')) {
                EXPECT_TRUE(bodies.contains(body)) << s.toStdString();
                continue;
            }
            const QString tag = u'[' + body + u']';
            const bool field = MergeReportFields(tag, false) != tag || subjectFields.contains(body.toLower());
            EXPECT_TRUE(field) << tag.toStdString() << " in: " << s.toStdString();
        }
    }
}

TEST_P(ShippedBank, ReadsAsKnownWordsForEveryPupil) {
    if (IsInWelsh(file)) GTEST_SKIP() << "in Welsh";
    ASSERT_TRUE(DictionaryIsReady());
    const QSet<QString> reviewed = ReviewedWords();
    static const QRegularExpression word(QStringLiteral("[A-Za-z0-9']+"));
    QStringList texts;
    for (const BankLine& line : reading.lines) texts.append(line.tag == u'S' ? WithoutLevelCode(line.text) : line.text);
    for (int code = 0; code <= 2; ++code) {
        OpenTestPupil(code);
        for (const bool nameFirst : {false, true}) {
            for (const QString& text : std::as_const(texts)) {
                const QString expanded = AsOnThePage(text, nameFirst);
                EXPECT_FALSE(expanded.contains(u'[') || expanded.contains(u']')) << expanded.toStdString();
                EXPECT_FALSE(expanded.contains(U("????"))) << expanded.toStdString();
                for (auto m = word.globalMatch(expanded); m.hasNext();) {
                    QString w = m.next().captured(0);
                    while (w.startsWith(u'\'')) w.remove(0, 1);
                    while (w.endsWith(u'\'')) w.chop(1);
                    if (w.isEmpty() || w.contains(QRegularExpression(QStringLiteral("[0-9]")))) continue;
                    if (IsFilledInName(w)) continue;
                    // A listed word may open a sentence or a heading.
                    EXPECT_TRUE(IsKnownWord(w) || reviewed.contains(w) || reviewed.contains(w.toLower()))
                        << w.toStdString() << " in: " << expanded.toStdString();
                }
            }
        }
    }
}

// "They" takes no singular verb: a statement whose pronoun comes before "is",
// "has" or "reads" does not read right for a pupil with pronoun code 2.
TEST_P(ShippedBank, TheyAgreesWithItsVerb) {
    static const QRegularExpression words(QStringLiteral("[A-Za-z']+"));
    const QStringList adverbs = {U("always"), U("also"), U("sometimes"), U("often"), U("now"), U("still")};
    const QStringList notVerbs = {U("always"), U("also"), U("sometimes"), U("perhaps"), U("as")};
    OpenPupil(kPupilName, U("Surname"), 2);
    for (const QString& statement : std::as_const(statements)) {
        const QString expanded = ExpandPlaceholders(WithoutLevelCode(statement), false);
        QStringList list;
        for (auto m = words.globalMatch(expanded); m.hasNext();) list.append(m.next().captured(0));
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list[i].compare(U("they"), Qt::CaseInsensitive) != 0) continue;
            qsizetype next = i + 1;
            while (next < list.size() && adverbs.contains(list[next])) ++next;
            if (next == list.size()) continue;
            const QString& verb = list[next];
            const bool singular = verb == U("is") || verb == U("was") || verb == U("has") || verb == U("does") ||
                                  (verb.endsWith(u's') && !verb.endsWith(U("ss")) && !verb.endsWith(U("us")) &&
                                   !notVerbs.contains(verb));
            EXPECT_FALSE(singular) << expanded.toStdString();
        }
    }
}

// Each statement put into a paragraph, first and after other sentences, for a
// boy, a girl and a "they" pupil: every placeholder filled, the pupil's name
// where a name was asked for and nowhere else, none of the other pupils'
// pronouns, and the verb after the pronoun in the pronoun's number.
TEST_P(ShippedBank, ReadsRightForABoyAGirlAndATheyPupil) {
    const QList<QStringList> pronounWords = {
        {U("he"), U("him"), U("his"), U("himself")},
        {U("she"), U("her"), U("hers"), U("herself")},
        {U("they"), U("them"), U("their"), U("theirs"), U("themself"), U("themselves")},
    };
    const QStringList adverbs = {U("always"), U("also"), U("sometimes"), U("often"), U("now"), U("still"),
                                 U("then"), U("really"), U("usually"), U("never")};
    const QStringList pluralOnly = {U("are"),  U("were"),   U("have"),    U("do"),
                                    U("don't"), U("aren't"), U("weren't"), U("haven't")};
    const QStringList singularOnly = {U("is"),     U("was"),     U("has"),    U("does"),
                                      U("isn't"), U("wasn't"), U("hasn't"), U("doesn't")};
    const QStringList nameFields = {U("name"), U("forename"), U("knownas"), U("alias")};
    const auto count = [](const QStringList& words, const QStringList& wanted) {
        return std::count_if(words.cbegin(), words.cend(),
                             [&](const QString& w) { return wanted.contains(w.toLower()); });
    };
    for (const QString& statement : std::as_const(statements)) {
        const QStringList tags = Tags(statement);
        qsizetype asked = 0;  // names every reading shows
        bool firstChoiceIsPlain = false;
        bool choiceSeen = false;
        for (const QString& tag : tags) {
            if (nameFields.contains(tag.toLower()) || tag.startsWith(u'*')) ++asked;
            if (tag.contains(u'/') && !choiceSeen) {
                choiceSeen = true;
                firstChoiceIsPlain = !tag.startsWith(u'*') && !tag.startsWith(u'=');
            }
        }
        QString plain = statement;
        plain.remove(QRegularExpression(QStringLiteral("\\[[^\\]]*\\]")));
        const QStringList plainWords = BuiltWords(plain);
        for (int code = 0; code <= 2; ++code) {
            OpenTestPupil(code);
            for (const bool opens : {true, false}) {
                const QString text = AsOnThePage(statement, opens);
                const std::string context = kPronounCodes[code].toStdString() + (opens ? ", opening: " : ": ") +
                                            text.toStdString();
                EXPECT_FALSE(text.contains(u'[') || text.contains(u']')) << context;
                const QStringList words = BuiltWords(text);
                const qsizetype names = count(words, {kPupilName.toLower(), kPupilName.toLower() + U("'s"), kPupilName.toLower() + u's'});
                EXPECT_EQ(names, asked + (opens && firstChoiceIsPlain ? 1 : 0)) << context;
                for (int other = 0; other <= 2; ++other) {
                    if (other == code) continue;
                    EXPECT_LE(count(words, pronounWords[other]), count(plainWords, pronounWords[other])) << context;
                }
                const QStringList& wrongVerbs = code == 2 ? singularOnly : pluralOnly;
                for (qsizetype i = 0; i < words.size(); ++i) {
                    const QString w = words[i].toLower();
                    if (w != pronounWords[code][0]) {
                        if (code == 2) {
                            EXPECT_NE(w, U("they's")) << context;
                        }
                        continue;
                    }
                    qsizetype next = i + 1;
                    while (next < words.size() && adverbs.contains(words[next].toLower())) ++next;
                    if (next < words.size()) {
                        EXPECT_FALSE(wrongVerbs.contains(words[next].toLower())) << context;
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllBanks, ShippedBank, ::testing::ValuesIn(kBuiltInBanks),
                         [](const ::testing::TestParamInfo<const char*>& info) { return test::CaseName(info.param); });

// The "subjects\" entries of the program pack, by file.
QSet<QString> PackedBanks() {
    QSet<QString> files;
    const qint64 count = CountPackEntries(ProgramPack());
    for (qint64 n = 1; n <= count; ++n) {
        const QString name = GetPackEntryName(ProgramPack(), n);
        if (name.startsWith(U("subjects/"), Qt::CaseInsensitive) && name.endsWith(U(".txt")))
            files.insert(name.mid(9).chopped(4));
    }
    return files;
}

TEST(BuiltInBanks, ThePackHoldsEveryOneAndNoOther) {
    QSet<QString> wanted;
    for (const char* file : kBuiltInBanks) wanted.insert(U(file));
    const QSet<QString> packed = PackedBanks();
    for (const QString& file : wanted - packed) ADD_FAILURE() << "missing: " << file.toStdString();
    for (const QString& file : packed - wanted) ADD_FAILURE() << "not a built-in bank: " << file.toStdString();
}

// The catalogue the teacher picks from, built from the pack as at sign-in
// (with the Hebrew option), lists each bank by its shown name and loads it.
TEST(BuiltInBanks, TheCatalogueListsAndLoadsEachOne) {
    const BankSources sources{ProgramPack(), QString(), 1};
    BuildCatalogues(sources);
    const QSet<QString> packed = PackedBanks();
    QSet<QString> listed;
    for (StatementBank& bank : bankLists.statementBankList) {
        if (IsFavouritesBank(bank)) continue;
        SCOPED_TRACE(bank.file.toStdString());
        EXPECT_EQ(bank.builtIn, 1);
        listed.insert(bank.file);
        EXPECT_EQ(bank.bankType, IsLevelsBank(bank.file) ? 1 : bank.file.endsWith(U("_Full-")) ? 2 : 0);
        ASSERT_EQ(LoadStatementBank(bank, sources, nullptr), 1);
        const BankReading reading = ReadStatementBank(bank);
        EXPECT_FALSE(reading.stoppedAtLimit);
        EXPECT_TRUE(std::any_of(reading.lines.cbegin(), reading.lines.cend(),
                                [](const BankLine& line) { return line.tag == u'S'; }));
    }
    EXPECT_EQ(listed, packed);
}

// Graded like the first levels bank: every statement has its level code, and
// the bank spans all three bands.
class ShippedLevelsBank : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedLevelsBank, EveryStatementStartsWithALevelCode) {
    const QByteArray bytes = LoadPackEntry(ProgramPack(), U("subjects\\") + U(GetParam()) + U(".txt"));
    if (bytes.isNull()) GTEST_SKIP() << "not written yet";
    const BankReading reading = ReadStatementBank(bytes, false);
    static const QRegularExpression levelCode(QStringLiteral("^[EML][0-9] "));
    QSet<QChar> bands;
    for (const BankLine& line : reading.lines) {
        if (line.tag != u'S') continue;
        EXPECT_TRUE(levelCode.match(line.text).hasMatch()) << line.text.toStdString();
        bands.insert(line.text.front());
    }
    EXPECT_EQ(bands, (QSet<QChar>{u'E', u'M', u'L'}));
}

std::vector<const char*> LevelsBanks() {
    std::vector<const char*> files;
    for (const char* file : kBuiltInBanks)
        if (IsLevelsBank(U(file))) files.push_back(file);
    return files;
}

INSTANTIATE_TEST_SUITE_P(AllLevelsBanks, ShippedLevelsBank, ::testing::ValuesIn(LevelsBanks()),
                         [](const ::testing::TestParamInfo<const char*>& info) { return test::CaseName(info.param); });

QByteArray FirstSetBank(const char* file) {
    return LoadPackEntry(ProgramPack(), U("subjects\\") + U(file) + U(".txt"));
}

TEST(ShippedBanks, TheFirstSetHoldsFiftyToAHundredStatementsABank) {
    for (const char* file : kFirstSet) {
        const BankReading reading = ReadStatementBank(FirstSetBank(file), false);
        const auto statements = std::count_if(reading.lines.cbegin(), reading.lines.cend(),
                                              [](const BankLine& line) { return line.tag == u'S'; });
        EXPECT_GE(statements, 50) << file;
        EXPECT_LE(statements, 100) << file;
    }
}

TEST(ShippedBanks, SomeStatementsAreBullets) {
    int bullets = 0;
    for (const char* file : kFirstSet)
        for (const BankLine& line : ReadStatementBank(FirstSetBank(file), false).lines)
            if (line.tag == u'S' && line.text.startsWith(u'*')) ++bullets;
    EXPECT_GT(bullets, 0);
}

}  // namespace
}  // namespace qm
