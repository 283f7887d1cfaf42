// The older products' custom statement banks (".ers") turned into our bank
// files: each record's line, the three ways a body is stored, the files that
// must give nothing (every cut-short file among them), and the bank reader
// reading a converted file back.

#include "text/custom_bank_conversion.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "support/custom_bank_writer.h"
#include "text/statement_bank_reader.h"

namespace custom_bank_conversion {

using namespace qm;
using namespace Qt::StringLiterals;
using qm_test::CustomBankBody;
using qm_test::CustomBankEntry;
using qm_test::CustomBankFile;
using qm_test::CustomBankFileAround;
using qm_test::CustomBankRecords;

// Kind 0 gives an "S" line. With another kind the record's first number picks the tag: 0 gives
// "T", 1 gives "L", and the 2 and 5 tried below both give "H".
constexpr int kStatement = 0;
constexpr int kHeading = 3;  // any kind but 0

struct Packing {
    const char* name;
    CustomBankBody body;
};
// The order matters: ABodyIsTheBytesReallyUnpacked takes the packed forms by index, 1 and 2, so
// plain has to stay first.
constexpr Packing kPackings[] = {
    {"plain", CustomBankBody::Plain}, {"zlib", CustomBankBody::Zip}, {"LZMA", CustomBankBody::Lzma}};

// Each record and the line it becomes.
const struct {
    // A heading loses one leading mark at most ("!!Twice" keeps its second "!") and everything
    // from the first "|" on. A statement whose second character is a digit loses its first three
    // characters, so "12 " goes, "1. " stays and "a9" ends up empty. A lower-case placeholder is
    // capitalised only where it opens the remaining text. Literals such as "\x1b" "A" are split
    // because A is a hex digit and would otherwise be read as part of the escape.
    CustomBankEntry record;
    // Tag, tab and text without the line end, which AllLines adds. A carriage return and line feed
    // inside a text turn into two spaces, so a record can't spill onto a second line.
    const char* line;
} kRecordLines[] = {
    {{0, kStatement, "12 [he/she] works hard"}, "S\t[He/She] works hard"},
    {{0, kStatement, "1. [he/she] works hard"}, "S\t1. [he/she] works hard"},
    {{0, kStatement, "a9"}, "S\t"},
    {{0, kStatement, "[his/her] work is neat"}, "S\t[His/Her] work is neat"},
    {{0, kStatement, "[HE/SHE] and [He/she] stay"}, "S\t[HE/SHE] and [He/she] stay"},
    {{0, kStatement, "\x1bG listens to \x1bI friends"}, "S\t[He/She] listens to [his/her] friends"},
    {{0, kStatement, "\x1b" "A tries; \x1bT helps \x1bK"}, "S\t[forename] tries; [He/She] helps [him/her]"},
    {{0, kStatement, "Caf\xc3\xa9 \xe2\x80\x93 na\xc3\xafve"}, "S\tCafé – naïve"},
    {{0, kStatement, "Two\r\nlines"}, "S\tTwo  lines"},
    {{0, kHeading, "*Maths|extra"}, "T\tMaths"},
    {{0, kHeading, "Maths"}, "T\tMaths"},
    {{1, kHeading, "~Number|x|y"}, "L\tNumber"},
    {{5, kHeading, "!Shape"}, "H\tShape"},
    {{2, kHeading, "!!Twice"}, "H\t!Twice"},
    {{1, kHeading, "|all cut"}, "L\t"},
    {{0, 255, "*"}, "T\t"},
};

QList<CustomBankEntry> AllRecords() {
    QList<CustomBankEntry> records;
    for (const auto& c : kRecordLines) records.append(c.record);
    return records;
}

// Keeps the order of AllRecords and ends every line with a newline, the last one too. The UTF-8
// mark is left to the caller.
QByteArray AllLines() {
    QByteArray out;
    for (const auto& c : kRecordLines) out += QByteArray(c.line) + '\n';
    return out;
}

TEST(CustomBankConversion, EveryRecordBecomesItsLineWhateverTheBodysPacking) {
    for (const Packing& packing : kPackings) {
        SCOPED_TRACE(packing.name);
        const std::optional<QByteArray> bank = ConvertCustomBank(CustomBankFile(AllRecords(), packing.body));
        // An ASSERT, since reading an empty optional on the next line would be undefined.
        ASSERT_TRUE(bank.has_value());
        EXPECT_EQ(QString::fromUtf8(*bank), QString::fromUtf8("\xEF\xBB\xBF" + AllLines()));
    }
}

TEST(CustomBankConversion, AConvertedBankReadsBackAsItsRecords) {
    const QList<CustomBankEntry> ascii = {{0, kHeading, "*Science"},
                                          {1, kHeading, "~Forces|x"},
                                          {0, kStatement, "\x1bG can name forces."},
                                          {2, kHeading, "Caption"},
                                          {0, kStatement, "12 [he/she] tests ideas."}};
    const QStringList asciiLines{u"T:Science"_s, u"L:Forces"_s, u"S:[He/She] can name forces."_s, u"H:Caption"_s,
                                 u"S:[He/She] tests ideas."_s};
    const struct {
        const char* name;
        QList<CustomBankEntry> records;
        // Whether the output starts with the UTF-8 mark: expected only when some text goes beyond
        // ASCII.
        bool marked;
        QStringList lines;
    } cases[] = {
        {"ASCII, no mark", ascii, false, asciiLines},
        {"accents, with the mark",
         {{0, kHeading, "Fran\xc3\xa7" "ais"}, {0, kStatement, "\x1bG a un \xc3\xa9t\xc3\xa9 r\xc3\xaaveur."}},
         true,
         {u"T:Français"_s, u"S:[He/She] a un été rêveur."_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QByteArray> bank = ConvertCustomBank(CustomBankFile(c.records, CustomBankBody::Lzma));
        ASSERT_TRUE(bank.has_value());
        // Looks at the raw bytes, before any decoding could drop the mark.
        EXPECT_EQ(bank->startsWith("\xEF\xBB\xBF"), c.marked);
        EXPECT_FALSE(bank->contains('\r'));
        const BankReading reading = ReadStatementBank(*bank, false);
        QStringList lines;
        // Tag and text are joined with a colon, so one list comparison covers tags, texts, their
        // order and their number.
        for (const BankLine& line : reading.lines) lines << QString(line.tag) + u':' + line.text;
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(CustomBankConversion, ABodyIsTheBytesReallyUnpacked) {
    const QByteArray records = CustomBankRecords({{0, kStatement, "Kind."}});
    // Only the packed forms: their unpacked length shows where the body really ends. A plain body
    // that claims more than the file holds is refused, as the next test expects.
    for (const Packing& packing : {kPackings[1], kPackings[2]}) {
        SCOPED_TRACE(packing.name);
        // A body that claims more room than it fills is read as far as it goes.
        const auto bank = ConvertCustomBank(CustomBankFileAround(records, packing.body, 9, records.size() + 100));
        ASSERT_TRUE(bank.has_value());
        EXPECT_EQ(*bank, "S\tKind.\n");
    }
}

// Files that hold no bank or break a bound: each gives nothing.
TEST(CustomBankConversion, AFileThatBreaksARuleGivesNothing) {
    // A sound body of two records; the variants below each spoil one thing in a copy of it.
    const QByteArray two = CustomBankRecords({{0, kStatement, "One."}, {0, kStatement, "Two."}});
    QByteArray noZero = two;
    noZero.chop(1);
    QByteArray countTooLarge = two;
    // The count is the first four bytes, lowest byte first, so this claims three records where two
    // follow.
    countTooLarge[0] = 3;
    QByteArray hugeCount = two;
    // Reads as 2147483647, the largest signed 32-bit value, so a count must be checked against the
    // body before it is relied on.
    hugeCount.replace(0, 4, QByteArray("\xff\xff\xff\x7f", 4));
    QByteArray badMagic = CustomBankFile({{0, kStatement, "One."}}, CustomBankBody::Zip);
    // The packed body is the last thing in the file, so its start is the file size less the size
    // of the same records packed again.
    const qsizetype blobAt =
        badMagic.size() - qm_test::ZipPacked(CustomBankRecords({{0, kStatement, "One."}})).size();
    badMagic.replace(blobAt, 4, "ZAP!");
    QByteArray brokenStream = CustomBankFile({{0, kStatement, "One."}}, CustomBankBody::Zip);
    // The first 12 bytes stay, the magic among them, so that the refusal comes from unpacking and
    // not from the magic check.
    for (qsizetype i = blobAt + 12; i < brokenStream.size(); ++i) brokenStream[i] = char(0xA5);
    QByteArray headerPastEnd = CustomBankFile({{0, kStatement, "One."}});
    // 0xFFFFFFF0 is about 4 billion unsigned and -16 signed; either reading has to be refused.
    headerPastEnd.replace(4, 4, QByteArray("\xf0\xff\xff\xff", 4));
    // For the packed body cut by its size, the stated size drops the final "o.", and the zero
    // byte, leaving "Tw" unterminated: a size below the unpacked length limits what is read.
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"empty", QByteArray()},
        {"shorter than its header", QByteArray(11, 'x')},
        {"header size past the end", headerPastEnd},
        {"body size 0", CustomBankFileAround(two, CustomBankBody::Plain, 9, 0)},
        {"body size 0, packed", CustomBankFileAround(two, CustomBankBody::Zip, 9, 0)},
        {"plain body larger than the file", CustomBankFileAround(two, CustomBankBody::Plain, 9, two.size() + 1)},
        {"body over 64 MiB", CustomBankFileAround(two, CustomBankBody::Plain, 9, kMaxCustomBankBytes + 1)},
        {"record count 0", CustomBankFileAround(QByteArray(4, '\0'), CustomBankBody::Plain)},
        {"record count 0, packed", CustomBankFileAround(QByteArray(4, '\0'), CustomBankBody::Lzma)},
        {"record count past the body", CustomBankFileAround(countTooLarge, CustomBankBody::Plain)},
        {"record count beyond any body", CustomBankFileAround(hugeCount, CustomBankBody::Zip)},
        {"last text without its zero byte", CustomBankFileAround(noZero, CustomBankBody::Plain)},
        {"body too short for its count", CustomBankFileAround(QByteArray("\x01\0\0", 3), CustomBankBody::Plain)},
        {"packed body cut short by its size", CustomBankFileAround(two, CustomBankBody::Zip, 9, two.size() - 3)},
        {"bad magic", badMagic},
        {"failed unpack", brokenStream},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ConvertCustomBank(c.file).has_value());
    }
}

TEST(CustomBankConversion, EveryFileCutShortGivesNothing) {
    for (const Packing& packing : kPackings) {
        SCOPED_TRACE(packing.name);
        const QByteArray file = CustomBankFile(AllRecords(), packing.body);
        // Stops one short of the full size, because the whole file does convert. The ASSERT ends
        // the test at the first length that fails instead of reporting every later one as well.
        for (qsizetype length = 0; length < file.size(); ++length)
            ASSERT_FALSE(ConvertCustomBank(file.left(length)).has_value()) << "cut at " << length;
    }
}

// The extension goes whatever its case, then " _", the product and "-.txt" are added. A file named
// just ".ers" has no base name left and gives an empty result, which callers must not use as a
// file name.
TEST(CustomBankConversion, TheConvertedFileIsNamedAfterTheFileAndTheProduct) {
    const struct {
        const char* ers;
        const char* product;
        const char* name;
    } cases[] = {
        {"Science.ers", "Quillmark", "Science _Quillmark-.txt"},
        {"Science.ers", "Vellumix", "Science _Vellumix-.txt"},
        {"Art and Design.ERS", "Quillmark", "Art and Design _Quillmark-.txt"},
        {"x.ers", "Vellumix", "x _Vellumix-.txt"},
        {".ers", "Quillmark", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ers);
        EXPECT_EQ(ConvertedBankFileName(QString::fromUtf8(c.ers), QString::fromUtf8(c.product)),
                  QString::fromUtf8(c.name));
    }
}

}  // namespace custom_bank_conversion
