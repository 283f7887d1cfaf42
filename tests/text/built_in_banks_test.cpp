// The statement banks the program ships: each reads within the statement
// list's limits, has its headings, sub-headings, tone captions and 50 to 100
// distinct statements, uses only the documented pronoun choices, and reads as
// known words for every pupil.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "core/resource_pack.h"
#include "support/test_names.h"
#include "text/placeholders.h"
#include "text/spelling_dictionary.h"
#include "text/state.h"
#include "text/statement_bank_reader.h"
#include "text_engine_fixture.h"

namespace qm {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The banks of the first set, by file (pack entry "subjects\" + file + ".txt").
const char* const kShippedBanks[] = {
    "Literacy", "Mathematics", "Mathematics _Levels-", "Science", "History", "Geography",
    "Music", "Physical Education", "General Comments", "Targets for Next Year",
};

// A name that no dictionary holds, so the name placeholders can be told apart.
const QString kPupilName = QStringLiteral("Qzx");

QByteArray BankBytes(const QString& file) {
    return LoadPackEntry(ProgramPack(), QStringLiteral("subjects\\") + file + QStringLiteral(".txt"));
}

QSet<QString> ReviewedWords() {
    QFile file(QStringLiteral(QM_TEST_DATA_DIR "/fixtures/bank_words.txt"));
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

class ShippedBank : public test::TextEngineTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The shipped word list for this suite only.
    static void SetUpTestSuite() {
        ClearDictionary();
        LoadDictionaryThread(LoadPackEntry(ProgramPack(), QStringLiteral("dictionary.dat")));
    }
    static void TearDownTestSuite() { ClearDictionary(); }
    static void ClearDictionary() {
        spellingState.reset();
        spellingFlags.reset();
    }
    void SetUp() override {
        TextEngineTest::SetUp();
        bytes = BankBytes(U(GetParam()));
        ASSERT_FALSE(bytes.isNull()) << GetParam();
        reading = ReadStatementBank(bytes, false);
        for (const BankLine& line : reading.lines)
            if (line.tag == u'S') statements.append(line.text);
    }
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
    EXPECT_GE(statements.size(), 50);
    EXPECT_LE(statements.size(), 100);
    QSet<QString> seen;
    for (const QString& s : statements) {
        EXPECT_FALSE(seen.contains(s.toLower())) << s.toStdString();
        seen.insert(s.toLower());
    }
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

TEST_P(ShippedBank, PronounChoicesAreTheDocumentedOnes) {
    const QStringList bodies = {U("He/She"),   U("he/she"),   U("His/Her"),          U("his/her"),
                                U("his/hers"), U("him/her"), U("himself/herself")};
    static const QRegularExpression tag(QStringLiteral("\\[([^\\]]*)\\]"));
    for (const QString& s : statements) {
        EXPECT_EQ(s.count(u'['), s.count(u']')) << s.toStdString();
        for (auto m = tag.globalMatch(s); m.hasNext();) {
            QString body = m.next().captured(1);
            if (body.startsWith(u'*') || body.startsWith(u'=')) body.remove(0, 1);
            EXPECT_EQ(body.count(u'/'), 1) << s.toStdString();
            EXPECT_TRUE(bodies.contains(body)) << s.toStdString();
        }
    }
}

TEST_P(ShippedBank, ReadsAsKnownWordsForEveryPupil) {
    ASSERT_TRUE(DictionaryIsReady());
    const QSet<QString> reviewed = ReviewedWords();
    static const QRegularExpression word(QStringLiteral("[A-Za-z0-9']+"));
    QStringList texts;
    for (const BankLine& line : reading.lines) texts.append(line.tag == u'S' ? WithoutLevelCode(line.text) : line.text);
    for (int code = 0; code <= 2; ++code) {
        OpenPupil(kPupilName, U("Surname"), code);
        for (const bool nameFirst : {false, true}) {
            for (const QString& text : std::as_const(texts)) {
                const QString expanded = ExpandPlaceholders(text, nameFirst);
                EXPECT_FALSE(expanded.contains(u'[') || expanded.contains(u']')) << expanded.toStdString();
                EXPECT_FALSE(expanded.contains(U("????"))) << expanded.toStdString();
                for (auto m = word.globalMatch(expanded); m.hasNext();) {
                    QString w = m.next().captured(0);
                    while (w.startsWith(u'\'')) w.remove(0, 1);
                    while (w.endsWith(u'\'')) w.chop(1);
                    if (w.isEmpty() || w.contains(QRegularExpression(QStringLiteral("[0-9]")))) continue;
                    if (w == kPupilName || w == kPupilName + U("'s")) continue;
                    EXPECT_TRUE(IsKnownWord(w) || reviewed.contains(w))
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

INSTANTIATE_TEST_SUITE_P(FirstSet, ShippedBank, ::testing::ValuesIn(kShippedBanks),
                         [](const ::testing::TestParamInfo<const char*>& info) { return test::CaseName(info.param); });

TEST(ShippedLevelsBank, EveryStatementStartsWithALevelCode) {
    const BankReading reading = ReadStatementBank(BankBytes(U("Mathematics _Levels-")), false);
    static const QRegularExpression levelCode(QStringLiteral("^[EML][0-9] "));
    QSet<QChar> bands;
    for (const BankLine& line : reading.lines) {
        if (line.tag != u'S') continue;
        EXPECT_TRUE(levelCode.match(line.text).hasMatch()) << line.text.toStdString();
        bands.insert(line.text.front());
    }
    EXPECT_EQ(bands, (QSet<QChar>{u'E', u'M', u'L'}));
}

TEST(ShippedBanks, SomeStatementsAreBullets) {
    int bullets = 0;
    for (const char* file : kShippedBanks)
        for (const BankLine& line : ReadStatementBank(BankBytes(U(file)), false).lines)
            if (line.tag == u'S' && line.text.startsWith(u'*')) ++bullets;
    EXPECT_GT(bullets, 0);
}

}  // namespace
}  // namespace qm
