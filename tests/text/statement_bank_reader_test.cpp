// Reading statement banks: encodings by byte-order mark, line ends, the tag
// rule, skipping to the next line, line numbers and the statement list's limits.

#include <gtest/gtest.h>

#include <QStringList>

#include "support/test_names.h"
#include "text/statement_bank_reader.h"
#include "support/utf8.h"

namespace qm {
namespace {

using qm::test::U;

// "tag|line|text" per record, for readable comparisons.
QStringList Records(const BankReading& reading) {
    QStringList records;
    for (const BankLine& l : reading.lines)
        records.append(QString(l.tag) + u'|' + QString::number(l.line) + u'|' + l.text);
    return records;
}

QByteArray Utf16(const QString& text, bool littleEndian) {
    QByteArray bytes;
    for (const QChar c : text) {
        // Split by arithmetic, so the byte order does not depend on the machine. No mark is
        // written; callers put it in front. U+010D in little-endian order becomes 0D 01.
        const char low = char(c.unicode() & 0xFF);
        const char high = char(c.unicode() >> 8);
        bytes.append(littleEndian ? low : high);
        bytes.append(littleEndian ? high : low);
    }
    return bytes;
}

const char kPlainBank[] =
    "T\tNumber\n"
    "L\tPlace value\n"
    "H\texcellent\n"
    "S\t[He/She] reads and writes numbers to a million.\n"
    "\n"
    "S\t*Counts in steps of 25.\n"
    "t\tShape\n"
    "S\tNames 3-D shapes.\n";

TEST(StatementBankReader, MarkAndLineEndsDoNotChangeAPlainBank) {
    const QByteArray lf(kPlainBank);
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    QByteArray cr = lf;
    cr.replace('\n', '\r');
    // This reading is checked in full first; otherwise the comparisons below would also hold if
    // each variant gave no records.
    const BankReading plain = ReadStatementBank(lf, false);
    EXPECT_EQ(Records(plain), QStringList({
                                  U("T|1|Number"),
                                  U("L|2|Place value"),
                                  U("H|3|excellent"),
                                  U("S|4|[He/She] reads and writes numbers to a million."),
                                  U("S|5|*Counts in steps of 25."),  // the blank line is not counted
                                  U("t|6|Shape"),
                                  U("S|7|Names 3-D shapes."),
                              }));
    EXPECT_FALSE(plain.stoppedAtLimit);
    // The bank is pure ASCII, so its text is the same whether it is decoded as UTF-8 or as one
    // byte per character.
    for (const QByteArray& other : {"\xEF\xBB\xBF" + crlf, crlf, cr, "\xEF\xBB\xBF" + lf})
        EXPECT_EQ(Records(ReadStatementBank(other, false)), Records(plain));
}

TEST(StatementBankReader, TagRule) {
    const QByteArray bank =
        "S1\tThe tag field's first character counts.\r\n"
        "s\tLower-case s is skipped.\r\n"
        "l\tSo is lower-case l,\r\n"
        "h\tand lower-case h.\r\n"
        "S no tab: nothing.\r\n"
        "# 0123\t0 9\r\n"  // no tag letter at all: not even counted
        "9\t0 1 2\r\n"
        "LS\tA sub-heading\twith a second TAB.\r\n"
        "S\t\r\n";
    // Skipped lines still use up a number if they hold a tag letter: s, l, h and the line without
    // a tab are 2 to 5, so LS gets 6. The text starts after the first tab, so a second tab stays
    // in it, and an empty text is still a record.
    EXPECT_EQ(Records(ReadStatementBank(bank, false)), QStringList({
                                                           U("S|1|The tag field's first character counts."),
                                                           U("L|6|A sub-heading\twith a second TAB."),
                                                           U("S|7|"),
                                                       }));
}

TEST(StatementBankReader, LineNumbersCountTheLinesRead) {
    // A line is read from the next t, l, h or s after the previous one: in
    // "#note\tS\tx" reading resumes at "te\tS..." (a heading of the second kind).
    const QByteArray bank = "\r\n\r\nT\tFirst\r\n#note\tS\tx\r\nS\tLast\r\n";
    // The leading blank lines take no number. In the second record "te" is the tag field, so its
    // first character t is the tag and the later S is only text.
    EXPECT_EQ(Records(ReadStatementBank(bank, false)),
              QStringList({U("T|1|First"), U("t|2|S\tx"), U("S|3|Last")}));
}

TEST(StatementBankReader, EightBitAndFavouritesWithoutMark) {
    // The literal is split before the 5, which would otherwise be read as part of the hex escape.
    const QByteArray latin = "S\tCaf\xE9 \xA3" "5\r\n";
    EXPECT_EQ(Records(ReadStatementBank(latin, false)), QStringList({U("S|1|Café £5")}));
    const QByteArray utf8 = "S\tCaf\xC3\xA9 \xC2\xA3" "5\r";
    EXPECT_EQ(Records(ReadStatementBank(utf8, true)), QStringList({U("S|1|Café £5")}));
    // The mark wins over the false argument, which alone would have these bytes read one per
    // character.
    EXPECT_EQ(Records(ReadStatementBank("\xEF\xBB\xBF" + utf8, false)), QStringList({U("S|1|Café £5")}));

    // A catalogue bank is read as the favourites by its file name only.
    StatementBank favourites = FavouritesBankEntry();
    favourites.text = utf8;
    StatementBank other;
    // A name that merely resembles the favourites file does not count, so these bytes are read one
    // per character.
    other.file = U("Favourites (old)");
    other.text = latin;
    EXPECT_EQ(Records(ReadStatementBank(favourites)), QStringList({U("S|1|Café £5")}));
    EXPECT_EQ(Records(ReadStatementBank(other)), QStringList({U("S|1|Café £5")}));
}

TEST(StatementBankReader, Utf16LittleEndianIsDecodedWhole) {
    // "č" is U+010D: its low byte is a CR, which must not end the line.
    const QString text = U("T\tČeština\r\nS\tPíše čistě a\u0A0D\u0D0A rád.\r\nS\tDruhá věta.\r\n");
    // U+0A0D is stored as 0D 0A and U+0D0A as 0A 0D, so both look like line ends byte by byte. The
    // bytes must be decoded before the text is cut into lines.
    const QByteArray bytes = "\xFF\xFE" + Utf16(text, true);
    EXPECT_EQ(Records(ReadStatementBank(bytes, false)), QStringList({
                                                            U("T|1|Čeština"),
                                                            U("S|2|Píše čistě a\u0A0D\u0D0A rád."),
                                                            U("S|3|Druhá věta."),
                                                        }));
    // The length is given because the literal holds 0 bytes: two for the mark, six for S, tab and
    // x, and the lone "!" as the ninth.
    EXPECT_EQ(DecodeStatementBank(QByteArray("\xFF\xFE" "S\0\t\0x\0!", 9), false), U("S\tx"));  // an odd last byte is dropped
}

struct UnreadCase {
    const char* name;
    QByteArray bytes;
};

class UnreadEncodings : public ::testing::TestWithParam<UnreadCase> {};

TEST_P(UnreadEncodings, GiveNoEntries) {
    // No value is not the same as an empty text: it says the encoding is not read, whichever way
    // the favourites argument is set.
    EXPECT_FALSE(DecodeStatementBank(GetParam().bytes, false).has_value());
    EXPECT_FALSE(DecodeStatementBank(GetParam().bytes, true).has_value());
    EXPECT_TRUE(ReadStatementBank(GetParam().bytes, false).lines.isEmpty());
}

QByteArray Utf32(const QString& text, bool littleEndian) {
    QByteArray bytes;
    for (const QChar c : text) {
        const QByteArray unit = Utf16(QString(c), littleEndian);
        // Padding each 16-bit unit gives valid UTF-32 only for characters without surrogate pairs,
        // which holds for the ASCII text used here.
        bytes += littleEndian ? unit + QByteArray(2, '\0') : QByteArray(2, '\0') + unit;
    }
    return bytes;
}

// Both lines have valid tags, so an empty result can only come from the encoding.
const QString kUnreadText = QStringLiteral("T\tHeading\r\nS\tStatement\r\n");

// The little-endian UTF-32 mark FF FE 00 00 starts with the UTF-16 mark FF FE, so the longer one
// has to be recognised first or the bank would be decoded as UTF-16. CaseName turns the names into
// test names, where GoogleTest allows no blanks.
INSTANTIATE_TEST_SUITE_P(Marks, UnreadEncodings,
                         ::testing::Values(UnreadCase{"utf16 big endian", "\xFE\xFF" + Utf16(kUnreadText, false)},
                                           UnreadCase{"utf32 little endian",
                                                      QByteArray("\xFF\xFE\0\0", 4) + Utf32(kUnreadText, true)},
                                           UnreadCase{"utf32 big endian",
                                                      QByteArray("\0\0\xFE\xFF", 4) + Utf32(kUnreadText, false)}),
                         [](const ::testing::TestParamInfo<UnreadCase>& info) { return test::CaseName(info.param.name); });

// ---- limits ----

QString Repeated(const QString& line, int count) {
    QString text;
    for (int i = 1; i <= count; ++i) text += line.arg(i);
    return text;
}

TEST(StatementBankReader, StopsAtTheFirstHeadingBeyondTheLimit) {
    // Each heading brings two lines. The heading over the limit is not stored, so the last line is
    // the statement under the last heading allowed.
    const BankReading reading = ReadBankLines(Repeated(U("T\tHeading %1\rS\tOne\r"), kMaxBankHeadings + 1));
    EXPECT_TRUE(reading.stoppedAtLimit);
    ASSERT_EQ(reading.lines.size(), 2 * kMaxBankHeadings);
    EXPECT_EQ(reading.lines.last().text, U("One"));

    // Exactly the maximum is no stop: the flag is set only when a further heading turns up.
    const BankReading full = ReadBankLines(Repeated(U("T\tHeading %1\r"), kMaxBankHeadings));
    EXPECT_FALSE(full.stoppedAtLimit);
    EXPECT_EQ(full.lines.size(), kMaxBankHeadings);
}

TEST(StatementBankReader, SubHeadingsAreCountedPerHeading) {
    const QString subs = Repeated(U("L\tGroup %1\r"), kMaxBankSubHeadings);
    // The count starts again at each T line, so two full groups pass, each with its heading and
    // its L lines. The extra L line ends the reading, and the S line after it is lost too.
    const BankReading reading = ReadBankLines(U("T\tOne\r") + subs + U("T\tTwo\r") + subs + U("L\tOne too many\rS\tx\r"));
    EXPECT_TRUE(reading.stoppedAtLimit);
    EXPECT_EQ(reading.lines.size(), 2 * (kMaxBankSubHeadings + 1));
    EXPECT_EQ(reading.lines.last().text, U("Group %1").arg(kMaxBankSubHeadings));
}

TEST(StatementBankReader, StopsOnceMoreThanTheListedMaximumWasRead) {
    const QString text = U("T\tAll\r") + Repeated(U("S\tStatement %1\rH\tpositive\r"), kMaxListedEntries);
    const BankReading reading = ReadBankLines(text);
    EXPECT_TRUE(reading.stoppedAtLimit);
    // Unlike a heading over the limit, the entry that exceeds the maximum is kept: one heading,
    // the maximum and one more.
    ASSERT_EQ(reading.lines.size(), 1 + kMaxListedEntries + 1);
    // S and H lines alternate, so with an even maximum the extra entry is an S line. With a
    // maximum of 10 it would be the 11th entry, Statement 6.
    EXPECT_EQ(reading.lines.last().text, U("Statement %1").arg(kMaxListedEntries / 2 + 1));
}

}  // namespace
}  // namespace qm
