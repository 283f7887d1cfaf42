/*
 * Exercises the lower layers of the PDF writer: number and text formatting, the growing byte
 * buffer, and the calls that put lines, objects and streams into a page or the document. The
 * formatting tests compare returned strings and need no document. The buffer and output tests work
 * on the fixture's doc, whose status stays at 18 once an allocation has failed, so a check for
 * status 0 has to come before a provoked failure. Such failures are provoked through
 * pdfMemoryLimit, which must be reset before later allocations in the same test can succeed.
 */
#include "pdf_test_support.h"

#include "pdf/pdf_ascii85.h"
#include "pdf/pdf_buffer.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_text_encoding.h"

#include <cmath>
#include <limits>

namespace qm {
namespace {

using test::Bytes;
using test::DecodeAscii85;
using test::DocumentBytes;
using test::PdfWriterTest;

// The tie cases work because 0.125, 0.375, 0.25, 2.5 and 3.5 have exact binary forms and so go to
// the even digit. 2.675f is stored as about 2.67499995, so it is no tie and rounds down. NaN and
// infinity are written as zero, since PDF has no notation for them.
TEST(PdfNumberTest, FormatsFixedPointRoundedToNearestEven) {
    const struct {
        int decimals;
        float value;
        const char* expected;
    } cases[] = {
        {2, 841.89f, "841.89"},
        {2, 595.28f, "595.28"},
        {2, 12.0f, "12.00"},
        {2, 0.567f, "0.57"},
        {3, 1.0f, "1.000"},
        {3, 128.0f / 255.0f, "0.502"},
        {2, 0.0f, "0.00"},
        {2, -0.0f, "0.00"},             // negative zero is written as positive zero
        {2, -0.001f, "-0.00"},          // a small negative value keeps its sign
        {2, 0.125f, "0.12"},            // exact tie: to the even digit
        {2, 0.375f, "0.38"},            // exact tie: to the even digit
        {0, 2.5f, "2"},
        {0, 3.5f, "4"},
        {2, 2.675f, "2.67"},            // the float lies below the tie
        {2, -12.345f, "-12.35"},        // the float lies above the tie
        {6, 0.05f, "0.050000"},
        {6, -0.05f, "-0.050000"},
        {2, 1000000.0f, "1000000.00"},
        {1, 0.25f, "0.2"},
        {2, std::numeric_limits<float>::quiet_NaN(), "0.00"},
        {2, std::numeric_limits<float>::infinity(), "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PdfNumber(c.decimals, c.value), QLatin1String(c.expected))
            << c.decimals << " decimals of " << c.value;
}

// Codes 128 to 511 become a backslash and octal digits: 233 = 3 x 64 + 5 x 8 + 1 gives 351. From
// 512 on a character passes unchanged, as its octal form would need four digits. Codes 0, 11 and
// 127 also pass unchanged.
TEST(PdfEscapeTest, EscapesSpecialsAndWritesHighCodesInOctal) {
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("a(b)c\\d"), QStringLiteral("a\\(b\\)c\\\\d")},
        {QStringLiteral("\t"), QStringLiteral("\\t")},
        {QString(QChar(8)) + QChar(10) + QChar(12) + QChar(13), QStringLiteral("\\b\\n\\f\\r")},
        {QString(QChar(11)) + QChar(0) + QChar(127), QString(QChar(11)) + QChar(0) + QChar(127)},
        {QString(QChar(233)), QStringLiteral("\\351")},
        {QString(QChar(128)), QStringLiteral("\\200")},
        {QString(QChar(255)), QStringLiteral("\\377")},
        {QString(QChar(256)), QStringLiteral("\\400")},
        {QString(QChar(511)), QStringLiteral("\\777")},
        {QString(QChar(512)), QString(QChar(512))},
        {QString(QChar(0x20AC)), QString(QChar(0x20AC))},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PdfEscape(c.text), c.expected) << c.text.toStdString();
    // The outer parentheses delimit the string and stay bare; only the pair inside the text is
    // escaped.
    EXPECT_EQ(PdfTextString(QStringLiteral("Smith (Year 5)")), QStringLiteral("(Smith \\(Year 5\\))"));
}

// Nothing is padded, yet the escapes written by PdfEscape have three digits, because they start at
// 128 and three digits are reached from 64 on. A shorter escape could absorb a digit that follows
// it in the text.
TEST(PdfEscapeTest, OctalDigitsHaveNoLeadingZeros) {
    const struct {
        int code;
        const char* digits;
    } cases[] = {{0, "0"}, {1, "1"}, {8, "10"}, {64, "100"}, {233, "351"}, {511, "777"}};
    for (const auto& c : cases)
        EXPECT_EQ(PdfOctalDigits(c.code), QLatin1String(c.digits)) << c.code;
}

TEST(PdfEscapeTest, NameTextEncodesDelimitersAndBlanks) {
    EXPECT_EQ(PdfNameText(QStringLiteral("Comment")), QStringLiteral("Comment"));
    EXPECT_EQ(PdfNameText(QStringLiteral("My Note")), QStringLiteral("My#20Note"));
    // The number sign has to be encoded too, since it introduces an escape within a PDF name.
    EXPECT_EQ(PdfNameText(QStringLiteral("a/b(c)#")), QStringLiteral("a#2Fb#28c#29#23"));
    // Names are encoded from their UTF-8 bytes, so this one character yields two escapes.
    EXPECT_EQ(PdfNameText(QString(QChar(233))), QStringLiteral("#C3#A9"));
}

class PdfBufferTest : public PdfWriterTest {};

// 2040 + 10 = 2050 bytes no longer fit in 2048 and take 4096, while 2038 + 10 fills 2048 exactly
// and needs no growth. 2048 + 6000 = 8048 lies above 3 x 2048 = 6144, hence 8192.
TEST_F(PdfBufferTest, GrowsToTheSmallestMultipleOf2048) {
    const struct {
        qint64 startLength;  // bytes already in the buffer (0 = no memory yet)
        qint64 append;
        qint64 capacity;
    } cases[] = {
        {2040, 10, 4096}, {2038, 10, 2048}, {0, 1, 2048}, {0, 2048, 2048},
        {0, 2049, 4096},  {2048, 6000, 8192},
    };
    for (const auto& c : cases) {
        PdfByteBuffer buffer;
        // For a start length of 0 the first append is skipped, so that the append under test meets
        // a buffer without memory.
        if (c.startLength > 0) {
            ASSERT_EQ(PdfBufferAppend(doc, buffer, QString(int(c.startLength), QLatin1Char('a'))), 1);
        }
        ASSERT_EQ(PdfBufferAppend(doc, buffer, QString(int(c.append), QLatin1Char('b'))), 1);
        EXPECT_EQ(buffer.capacity, c.capacity) << c.startLength << " + " << c.append;
        EXPECT_EQ(buffer.length, c.startLength + c.append);
        EXPECT_EQ(buffer.data[buffer.length - 1], 'b');
    }
    EXPECT_EQ(doc.status, 0);
}

TEST_F(PdfBufferTest, ReserveAllocatesExactStepsAndFailsForZero) {
    PdfByteBuffer buffer;
    EXPECT_EQ(PdfBufferReserve(doc, buffer, 4096), 1);
    EXPECT_EQ(buffer.capacity, 4096);
    EXPECT_EQ(buffer.length, 0);
    // One byte more than 4096 takes the next step, 3 x 2048 = 6144; the length stays untouched by
    // a reservation.
    EXPECT_EQ(PdfBufferReserve(doc, buffer, 4097), 1);
    EXPECT_EQ(buffer.capacity, 6144);
    EXPECT_EQ(doc.status, 0);

    PdfByteBuffer empty;
    // A request for zero bytes counts as a failed allocation and sets the status, so callers must
    // not reserve for empty content.
    EXPECT_EQ(PdfBufferReserve(doc, empty, 0), 0);
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(doc.status, 18);
}

TEST_F(PdfBufferTest, FailedGrowthKeepsContentAndLeavesStatus18) {
    PdfByteBuffer buffer;
    ASSERT_EQ(PdfBufferAppend(doc, buffer, QString(2040, QLatin1Char('a'))), 1);
    // The ten characters would bring the length to 2050, past the capacity of 2048, so the append
    // has to allocate and is refused. Neither a part of the text nor a changed length may remain.
    pdfMemoryLimit.allocationsLeft = 0;
    EXPECT_EQ(PdfBufferAppend(doc, buffer, QStringLiteral("0123456789")), 0);
    EXPECT_EQ(doc.status, 18);
    EXPECT_EQ(buffer.length, 2040);
    EXPECT_EQ(buffer.capacity, 2048);
    EXPECT_EQ(Bytes(buffer), QByteArray(2040, 'a'));

    pdfMemoryLimit.reset();
    EXPECT_EQ(PdfBufferAppend(doc, buffer, QStringLiteral("0123456789")), 1);
    EXPECT_EQ(doc.status, 18) << "only document creation clears a failure";
}

TEST_F(PdfBufferTest, AppendDropsCharactersFrom256AndKeepsTheRest) {
    PdfByteBuffer buffer;
    // The literal is split before the b, because a hexadecimal escape would otherwise take that
    // letter as a further digit. The euro sign is dropped, while U+00E9 is kept as the single byte
    // E9.
    ASSERT_EQ(PdfBufferAppend(doc, buffer, QString::fromUtf8("a\xE2\x82\xAC" "b\xC3\xA9")), 1);
    EXPECT_EQ(Bytes(buffer), QByteArray("ab\xE9"));
}

class PdfOutputTest : public PdfWriterTest {};

TEST_F(PdfOutputTest, ObjectsAreNumberedFrom3WithTheirOffsets) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    // An empty line still writes its line feed, which is the second one after the header.
    PdfOut(doc, QString());
    EXPECT_EQ(DocumentBytes(doc), QByteArray("%PDF-1.3\n\n"));
    const qint64 before = doc.buffer.length;
    PdfNewObject(doc);
    PdfNewObject(doc);
    EXPECT_EQ(PdfObjectCount(doc), 4);
    // Objects 1 and 2 are reserved from the start, so two new objects make four entries. The
    // offset of object n is at index n - 1, and object 4 starts 8 bytes after object 3, the length
    // of "3 0 obj" and its line feed.
    ASSERT_EQ(doc.objectOffsets.size(), 4u);
    EXPECT_EQ(doc.objectOffsets[2], before);
    EXPECT_EQ(doc.objectOffsets[3], before + 8);
    EXPECT_TRUE(DocumentBytes(doc).endsWith("\n3 0 obj\n4 0 obj\n"));
}

TEST_F(PdfOutputTest, LinesGoToTheOpenPageAndDropWideCharacters) {
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    const QByteArray documentBefore = DocumentBytes(doc);
    PdfOut(doc, QStringLiteral("x") + QChar(0x20AC) + QStringLiteral("y"));
    EXPECT_TRUE(test::PageBytes(doc, 1).endsWith("\nxy\n"));
    // While a page is open, its content takes the line and the document buffer must not change.
    EXPECT_EQ(DocumentBytes(doc), documentBefore);
}

TEST_F(PdfOutputTest, StreamLengthCountsOnlyTheBytes) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    PdfByteBuffer source;
    PdfBufferAppend(doc, source, QStringLiteral("AB\nC"));
    // PdfStream puts a line feed of its own before endstream, which is why an empty source leaves
    // a blank line.
    PdfStream(doc, source);
    EXPECT_TRUE(DocumentBytes(doc).endsWith("\nstream\nAB\nC\nendstream\n"));
    PdfByteBuffer empty;
    PdfStream(doc, empty);
    EXPECT_TRUE(DocumentBytes(doc).endsWith("\nstream\n\nendstream\n"));
}

// A full group of 4 bytes gives 5 digits, and a rest of n bytes gives n + 1. The byte 01 is padded
// to 01000000 hex = 16777216, whose leading base 85 digits are 0 and 27, written as ! and <. The
// short form z stands only for a full group of zeros, so three zero bytes are spelled out.
TEST_F(PdfOutputTest, Ascii85EncodesGroupsAndEndMarker) {
    const struct {
        QByteArray input;
        int lineLength;
        QByteArray expected;
    } cases[] = {
        {QByteArray(4, '\0'), 73, "z~>"},
        {QByteArray(1, '\1'), 73, "!<~>"},
        {QByteArray(3, '\0'), 73, "!!!!~>"},
        {QByteArray(4, '\xFF'), 73, "s8W-!~>"},
        {QByteArray(4, '\1'), 73, "!<E3%~>"},
        {QByteArray(1, '\1'), 1, "!\n<\n\n~>"},  // short lines need more than 4 bytes per byte
    };
    for (const auto& c : cases) {
        PdfByteBuffer buffer;
        PdfBufferAppendBytes(doc, buffer, reinterpret_cast<const unsigned char*>(c.input.constData()),
                             c.input.size());
        ASSERT_EQ(PdfAscii85Encode(buffer, c.lineLength), 1);
        EXPECT_EQ(Bytes(buffer), c.expected) << c.input.toHex().constData();
    }
}

TEST_F(PdfOutputTest, Ascii85BreaksLinesAndRoundTrips) {
    PdfByteBuffer buffer;
    // 292 bytes are 73 groups or 365 digits, which fill 5 lines of 73. With 5 line feeds and the 2
    // characters of the end marker this makes 372 bytes.
    const QByteArray ones(292, '\1');
    PdfBufferAppendBytes(doc, buffer, reinterpret_cast<const unsigned char*>(ones.constData()), ones.size());
    ASSERT_EQ(PdfAscii85Encode(buffer, 73), 1);
    const QByteArray text = Bytes(buffer);
    EXPECT_EQ(text.size(), 372);
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines[i].size(), 73);
    EXPECT_EQ(lines[5], "~>");

    QByteArray mixed;
    for (int i = 0; i < 1001; ++i)
        mixed.append(char(i % 7 == 0 ? 0 : (i * 37) & 0xFF));
    // The data now has 1009 bytes. The last full group consists of zeros and is written as z, and
    // the single zero byte after it must be spelled out as a partial group.
    mixed.append(QByteArray(8, '\0'));
    // Length 0 turns line breaks off. At length 1 the end marker still stays in one piece, so a
    // line may then have 2 characters.
    for (const int lineLength : {0, 1, 2, 73}) {
        PdfByteBuffer data;
        PdfBufferAppendBytes(doc, data, reinterpret_cast<const unsigned char*>(mixed.constData()), mixed.size());
        ASSERT_EQ(PdfAscii85Encode(data, lineLength), 1);
        const QByteArray encoded = Bytes(data);
        EXPECT_EQ(DecodeAscii85(encoded), mixed) << "line length " << lineLength;
        if (lineLength == 0)
            EXPECT_FALSE(encoded.contains('\n'));
        else
            for (const QByteArray& line : encoded.split('\n'))
                EXPECT_LE(line.size(), lineLength == 1 ? 2 : lineLength);
    }

    PdfByteBuffer empty;
    EXPECT_EQ(PdfAscii85Encode(empty, 73), 0);
    EXPECT_EQ(empty.data, nullptr);
}

TEST_F(PdfOutputTest, TextLineEncodingEscapesEachByte) {
    PdfByteBuffer line;
    // With 1 as the last argument the text becomes UTF-16BE behind the byte order mark FE FF.
    // Escaping is done per byte, so the backslash falls between the two bytes of the parenthesis.
    // The length is given because the expected bytes contain zeros.
    ASSERT_EQ(PdfEncodeTextLine(doc, QStringLiteral("/T ("), QStringLiteral(")"),
                                QStringLiteral("a(") + QChar(0x20AC), line, 1), 1);
    EXPECT_EQ(Bytes(line), QByteArray("/T (\xFE\xFF\0a\0\x5C(\x20\xAC)", 14));

    // With 0 and no 2-byte font only the low byte of each character is written, so U+20AC becomes
    // AC. The new line replaces what the buffer held.
    ASSERT_EQ(PdfEncodeTextLine(doc, QStringLiteral("("), QStringLiteral(") Tj"),
                                QStringLiteral("\t\\)") + QChar(0x20AC), line, 0), 1);
    EXPECT_EQ(Bytes(line), QByteArray("(\\t\\\\\\)\xAC) Tj"));

    // A current font with 2-byte codes takes UTF-16BE without the byte order mark.
    doc.fonts.emplace_back();
    doc.fonts.back().unicode = 1;
    doc.currentFont = 1;
    ASSERT_EQ(PdfEncodeTextLine(doc, QStringLiteral("("), QStringLiteral(")"), QStringLiteral("A\r"), line, 0), 1);
    EXPECT_EQ(Bytes(line), QByteArray("(\0A\0\\r)", 7));

    pdfMemoryLimit.allocationsLeft = 0;
    // Unlike a failed append, a failed encoding does not keep the earlier content of the buffer.
    EXPECT_EQ(PdfEncodeTextLine(doc, QStringLiteral("("), QStringLiteral(")"), QStringLiteral("A"), line, 0), 0);
    EXPECT_EQ(line.data, nullptr);
}

}  // namespace
}  // namespace qm
