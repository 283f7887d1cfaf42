// Import files read a piece at a time: whatever the pieces' size, the text and
// the rows are those of the whole file decoded at once, wherever a piece ends
// (inside a character, between CR and LF, inside a line).

#include "core/csv_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace qm {
namespace {

// Takes int because a value such as 0xEF in a braced list of char would be a narrowing error where
// char is signed.
QByteArray PieceTestBytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (const int v : values) bytes.append(static_cast<char>(v));
    return bytes;
}

// Writes no byte-order mark; the cases add their own. The loop runs over UTF-16 units, so a
// surrogate pair goes out as two units in order.
QByteArray Utf16Bytes(const QString& text, bool littleEndian) {
    QByteArray bytes;
    for (const QChar c : text) {
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        bytes.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return bytes;
}

// toUcs4 joins surrogate pairs first, so each character gives four bytes: U+1F600 is 00 F6 01 00
// in little-endian order.
QByteArray Utf32Bytes(const QString& text, bool littleEndian) {
    QByteArray bytes;
    for (const char32_t u : text.toUcs4()) {
        const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char(u >> 24)};
        if (littleEndian) bytes.append(b, 4);
        else bytes.append(b[3]).append(b[2]).append(b[1]).append(b[0]);
    }
    return bytes;
}

// Next fills piece and returns false when nothing is left. Joining the pieces hides where they
// were cut, so results for different sizes can be compared directly.
QString JoinedPieces(QByteArrayView bytes, bool unmarkedUtf16, qsizetype pieceBytes) {
    ImportTextPieces pieces(bytes, unmarkedUtf16, pieceBytes);
    QString text, piece;
    while (pieces.Next(piece)) text += piece;
    return text;
}

// Names with letters of two, three and four bytes, a zero-width no-break
// space (a byte-order mark's character) inside, and ASCII between.
const QString kMixedNames = u"UPN,Name\r\nA1,Zo\u00EB \u00C5s\u00E9\r\nA2,\u4E2D\u6587\uFEFF\u540D,x\r\n"
                       u"A3,\U0001F600\U0001F601 b\r\n"_s;

// Each case states its expected text, so the whole decode and the pieces are both held to it and
// cannot merely agree on the same mistake.
TEST(ImportTextPieces, PiecesOfAnySizeJoinToTheWholeDecodedText) {
    struct Case {
        const char* what;
        QByteArray bytes;
        bool unmarkedUtf16;
        QString text;  // as read whole
    };
    const QByteArray utf8 = kMixedNames.toUtf8();
    // The UTF-16 LE row without a mark has an extra "x", half a unit, which must add nothing to
    // the text. The Latin-1 row builds its expected text from its own bytes, because toLatin1
    // cannot hold the Chinese letters or the emoji.
    const std::vector<Case> cases = {
        {"UTF-8", utf8, false, kMixedNames},
        {"UTF-8 with mark", PieceTestBytes({0xEF, 0xBB, 0xBF}) + utf8, false, kMixedNames},
        // After a mark, each byte of a broken sequence becomes U+FFFD.
        {"UTF-8 with mark and broken sequences", PieceTestBytes({0xEF, 0xBB, 0xBF, 'a', 0xE2, 0x82, 'b', 0xFF, 'c', 0xF0, 0x9F}),
         false, u"a\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFD"_s},
        {"UTF-16 LE", PieceTestBytes({0xFF, 0xFE}) + Utf16Bytes(kMixedNames, true), false, kMixedNames},
        {"UTF-16 BE", PieceTestBytes({0xFE, 0xFF}) + Utf16Bytes(kMixedNames, false), false, kMixedNames},
        {"UTF-32 LE", PieceTestBytes({0xFF, 0xFE, 0, 0}) + Utf32Bytes(kMixedNames, true), false, kMixedNames},
        {"UTF-32 BE", PieceTestBytes({0, 0, 0xFE, 0xFF}) + Utf32Bytes(kMixedNames, false), false, kMixedNames},
        {"Latin-1", kMixedNames.toLatin1() + PieceTestBytes({0xE9}), false, QString::fromLatin1(kMixedNames.toLatin1() + PieceTestBytes({0xE9}))},
        {"UTF-16 LE without mark", Utf16Bytes(u"UPN,Name\r\nA1,Zo\u00EB\r\n"_s, true) + "x", true,
         u"UPN,Name\r\nA1,Zo\u00EB\r\n"_s},
        {"UTF-16 BE without mark", Utf16Bytes(u"UPN,Name\r\nA1,Zo\u00EB\r\n"_s, false), true, u"UPN,Name\r\nA1,Zo\u00EB\r\n"_s},
        {"UTF-16 without mark not looked for", Utf16Bytes(u"UPN"_s, true), false, QString::fromLatin1("U\0P\0N\0", 6)},
        {"nothing", QByteArray(), false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeImportText(c.bytes, c.unmarkedUtf16), c.text);
        // Size 1 cuts inside every character of more than one byte. Odd sizes shift against the
        // two- and four-byte units, so the cuts fall at different places within them, while 2, 8
        // and 16 end on whole UTF-16 units.
        for (const qsizetype size : {1, 2, 3, 5, 7, 8, 9, 13, 16, 31})
            EXPECT_EQ(JoinedPieces(c.bytes, c.unmarkedUtf16, size), c.text) << "pieces of " << size << " bytes";
    }
}

// A file that is not all valid UTF-8 is one byte a character throughout,
// however far into it the first stray byte comes.
TEST(ImportTextPieces, OneInvalidSequenceAnywhereMakesTheWholeFileOneBytePerCharacter) {
    // The "ë" here is valid UTF-8, C3 AB. With a bad tail it must come out as the two characters Ã
    // and «, so the tail decides how text long before it is read.
    const QByteArray head = u"Name\r\nZo\u00EB\r\n"_s.toUtf8();
    struct Case {
        const char* what;
        QByteArray tail;
        bool utf8;
    };
    const std::vector<Case> cases = {
        {"four-byte character", PieceTestBytes({0xF0, 0x9F, 0x98, 0x80}), true},
        {"stray continuation byte", PieceTestBytes({0x80}), false},
        {"overlong zero", PieceTestBytes({0xC0, 0x80}), false},
        {"encoded surrogate", PieceTestBytes({0xED, 0xA0, 0x80}), false},
        {"past U+10FFFF", PieceTestBytes({0xF4, 0x90, 0x80, 0x80}), false},
        {"cut short at the end", PieceTestBytes({0xE2, 0x82}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The filler puts 204,800 bytes between the head and the tail that settles the encoding.
        const QByteArray bytes = head + QByteArray(200 * 1024, 'x') + c.tail;
        // The tails' bytes 0x80 and 0x82 are the code page's euro sign and low quote.
        QString expected = c.utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
        // fromLatin1 maps 0x80 to U+0080, so the code page's characters are put in by hand. The
        // tails' 0x90 needs no change because the code page leaves it unassigned, and bytes from
        // 0xA0 up are the same in both.
        if (!c.utf8) expected.replace(QChar(0x80), QChar(0x20AC)).replace(QChar(0x82), QChar(0x201A));
        EXPECT_EQ(JoinedPieces(bytes, false, ImportTextPieces::kPieceBytes), expected);
        EXPECT_EQ(DecodeImportText(bytes), expected);
    }
}

// The defaulted comparison covers both fields, so a row with the right text but the wrong line
// number fails.
struct StreamedRow {
    QString text;
    int fileLine;
    bool operator==(const StreamedRow&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StreamedRow. A failing row then prints as 2:a1,Ann.
void PrintTo(const StreamedRow& r, std::ostream* os) { *os << r.fileLine << ":" << r.text.toStdString(); }

// Records what ReadCsvRows hands over, so that the streamed result can be set beside a table read
// whole.
class RowsKept final : public CsvRowSink {
public:
    // The default of -1 never equals a row count, so such a sink takes all the rows.
    explicit RowsKept(int stopAfter = -1) : stopAfter_(stopAfter) {}
    void Header(const CsvTable& table) override {
        ++headers;
        // Taken during the call, because the table returned at the end could not show whether rows
        // were already held when the header was announced.
        headerRowsHeld = int(table.rows.size());
        columns = table.columns;
    }
    bool Row(QStringView text, int fileLine) override {
        // The text arrives as a view, so it is copied to outlive the call.
        rows.push_back({text.toString(), fileLine});
        // The row is stored before the count is compared: with stopAfter 2 the second row is kept
        // and its call returns false.
        return int(rows.size()) != stopAfter_;
    }
    int headers = 0;
    int headerRowsHeld = 0;
    std::vector<QString> columns;
    std::vector<StreamedRow> rows;

private:
    int stopAfter_;
};

std::vector<StreamedRow> WholeRows(const CsvTable& table) {
    std::vector<StreamedRow> rows;
    for (const ImportLine& line : table.rows) rows.push_back({line.text, line.fileLine});
    return rows;
}

// Read in pieces, a file gives the header, the rows and their line numbers
// that the whole text gives, with every kind of line end cut anywhere.
TEST(CsvImportRowsInPieces, EveryPieceSizeGivesTheRowsOfTheWholeText) {
    struct Case {
        const char* what;
        QByteArray bytes;
        bool unmarkedUtf16;
    };
    // With 300 letters this row spans several pieces at sizes up to 64, while at 1024 the whole
    // file is one piece.
    const QByteArray longName(300, 'n');
    const std::vector<Case> cases = {
        {"CR LF", "Export\r\n\r\nUPN,Name\r\na1,Ann\r\n,,\r\nb2,Bob\r\n", false},
        {"lone CR and LF, CR CR", "Title\rUPN,Name\r\ra1,Ann\nb2,Bob\r\r\nc3,Cy", false},
        {"a long line", "UPN,Name\r\na1," + longName + "\r\nb2,Bob\r\n", false},
        {"UTF-8 names", kMixedNames.toUtf8(), false},
        {"UTF-16 with mark", PieceTestBytes({0xFF, 0xFE}) + Utf16Bytes(kMixedNames, true), false},
        {"UTF-16 without mark", Utf16Bytes(u"UPN,Name\r\na1,Zo\u00EB\r\n\r\nb2,Bo\r\n"_s, true), true},
        {"Latin-1", "UPN,Name\r\na1,Zo\xEB\r\nb2,\xC5sa", false},
        {"no header", "Ref,Attended\r\nA1,3\r\n", false},
        {"line breaks inside quotes", "UPN,Name,Note\r\na1,Ann,\"one\r\ntwo\rthree\"\r\nb2,\"B\"\"o\nb\",x\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table read whole is the reference here, so this test proves only that the two ways
        // agree.
        const CsvTable whole = ReadCsvTable(DecodeImportText(c.bytes, c.unmarkedUtf16));
        for (const qsizetype size : {1, 2, 3, 4, 5, 7, 11, 64, 1024}) {
            SCOPED_TRACE(size);
            RowsKept sink;
            const CsvTable table = ReadCsvRows(c.bytes, c.unmarkedUtf16, sink, size);
            EXPECT_EQ(table.found, whole.found);
            EXPECT_EQ(table.header.text, whole.header.text);
            EXPECT_EQ(table.header.fileLine, whole.header.fileLine);
            EXPECT_EQ(table.columns, whole.columns);
            EXPECT_TRUE(table.rows.empty()) << "the rows are handed on, not kept";
            // Without a header line the sink must not hear of one. The "no header" case covers
            // this, and its rows must match the whole table's too.
            EXPECT_EQ(sink.headers, whole.found ? 1 : 0);
            EXPECT_EQ(sink.headerRowsHeld, 0);
            EXPECT_EQ(sink.columns, whole.columns);
            EXPECT_EQ(sink.rows, WholeRows(whole));
        }
    }
}

// At size 1024 the whole file is in one piece, so c3 is already decoded when the sink refuses, and
// it still must not be handed on.
TEST(CsvImportRowsInPieces, ASinkThatSaysNoEndsTheReadingAtThatRow) {
    const QByteArray bytes = "UPN,Name\r\na1,Ann\r\nb2,Bob\r\nc3,Cy\r\n";
    for (const qsizetype size : {1, 5, 1024}) {
        RowsKept sink(2);
        ReadCsvRows(bytes, false, sink, size);
        EXPECT_EQ(sink.rows, (std::vector<StreamedRow>{{u"a1,Ann"_s, 2}, {u"b2,Bob"_s, 3}})) << size;
    }
}

}  // namespace
}  // namespace qm
