/*
 * Checks the CSV import one step at a time, mostly on whole texts. DecodeImportText turns a file's
 * bytes into text, ReadCsvTable splits that into a header and rows with their file line numbers,
 * FindCsvColumn picks a column from a list of names, and CsvField reads that column from a row.
 * Rows keep their text as written, quotes included, so unquoting shows only when a field is read.
 * The column-limit test also sends bytes through ReadCsvRows.
 */
#include "core/csv_import.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace qm {
namespace {

// Zero bytes are kept, which the UTF-16 and UTF-32 cases need; a QByteArray made from a plain
// string literal would end at the first one.
QByteArray ByteList(std::initializer_list<int> values) {
    QByteArray bytes;
    for (const int v : values) bytes.append(static_cast<char>(v));
    return bytes;
}

TEST(CsvImportDecoding, EveryEncodingAnExportCanHaveReadsTheSameName) {
    const QString zoe = u"Zo\u00EB"_s;
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The UTF-32 LE mark FF FE 00 00 begins with the UTF-16 LE mark FF FE, so the longer one has
    // to be recognised first. Otherwise that row would read as UTF-16 with null characters between
    // the letters.
    const std::vector<Case> cases = {
        {"UTF-8 without mark", zoe.toUtf8()},
        {"UTF-8 with mark", ByteList({0xEF, 0xBB, 0xBF}) + zoe.toUtf8()},
        {"UTF-16 LE", ByteList({0xFF, 0xFE, 'Z', 0, 'o', 0, 0xEB, 0})},
        {"UTF-16 BE", ByteList({0xFE, 0xFF, 0, 'Z', 0, 'o', 0, 0xEB})},
        {"UTF-32 LE", ByteList({0xFF, 0xFE, 0, 0, 'Z', 0, 0, 0, 'o', 0, 0, 0, 0xEB, 0, 0, 0})},
        {"UTF-32 BE", ByteList({0, 0, 0xFE, 0xFF, 0, 0, 0, 'Z', 0, 0, 0, 'o', 0, 0, 0, 0xEB})},
        {"Latin-1", ByteList({'Z', 'o', 0xEB})},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeImportText(c.bytes), zoe) << c.what;
}

// Latin-1 has control characters at 0x80 to 0x9F, where the code page has printable ones: 0x92
// must become U+2019, not U+0092. No row is valid UTF-8, so all of them reach the one-byte
// reading.
TEST(CsvImportDecoding, SpreadsheetCodePageKeepsQuotesDashesAndTheEuro) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QString text;
    };
    const std::vector<Case> cases = {
        {"curly apostrophe", ByteList({'O', 0x92, 'N', 'e', 'i', 'l'}), u"O\u2019Neil"_s},
        {"dash and quotes", ByteList({0x93, 'A', 0x94, ' ', 0x96, ' ', 0x97}), u"\u201CA\u201D \u2013 \u2014"_s},
        {"euro and accents", ByteList({0x80, '5', ' ', 0x8A, 0xE9}), u"\u20AC5 \u0160\u00E9"_s},
        // The five bytes the code page leaves out stay what they were.
        {"unassigned bytes", ByteList({0x81, 0x8D, 0x8F, 0x90, 0x9D}), u"\u0081\u008D\u008F\u0090\u009D"_s},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeImportText(c.bytes), c.text) << c.what;
}

TEST(CsvImportDecoding, OneStrayByteMakesTheWholeFileOneBytePerCharacter) {
    // "é" written by a UTF-8 program, then "è" by a one-byte one: no mixing.
    const QByteArray bytes = u"\u00E9"_s.toUtf8() + ByteList({0xE8});
    // C3 A9 alone would be "é", but the final E8 starts a sequence that never ends. All three
    // bytes are then read singly, as Ã, © and è.
    EXPECT_EQ(DecodeImportText(bytes), u"\u00C3\u00A9\u00E8"_s);
    EXPECT_EQ(DecodeImportText(QByteArray()), QString());
}

// Holds the two ImportLine fields that the tests compare, so expected rows can be written as short
// braced pairs.
struct CsvRow {
    QString text;
    int fileLine;
};

std::vector<CsvRow> Rows(const CsvTable& table) {
    std::vector<CsvRow> rows;
    for (const ImportLine& line : table.rows) rows.push_back({line.text, line.fileLine});
    return rows;
}

// The vector comparison and GoogleTest's printer find these two functions through the namespace of
// CsvRow, so they must stay beside it.
bool operator==(const CsvRow& a, const CsvRow& b) { return a.text == b.text && a.fileLine == b.fileLine; }
void PrintTo(const CsvRow& r, std::ostream* os) { *os << r.fileLine << ":" << r.text.toStdString(); }

TEST(CsvImportLines, EveryKindOfLineEndGivesTheSameRowsAndTheFileLineNumbers) {
    struct Case {
        const char* what;
        QString text;
        std::vector<CsvRow> rows;
    };
    const std::vector<Case> cases = {
        {"CR", u"UPN,Name\ra1,Ann\rb2,Bob"_s, {{u"a1,Ann"_s, 2}, {u"b2,Bob"_s, 3}}},
        {"LF", u"UPN,Name\na1,Ann\nb2,Bob\n"_s, {{u"a1,Ann"_s, 2}, {u"b2,Bob"_s, 3}}},
        {"CR LF", u"UPN,Name\r\na1,Ann\r\nb2,Bob\r\n"_s, {{u"a1,Ann"_s, 2}, {u"b2,Bob"_s, 3}}},
        {"CR CR", u"UPN,Name\r\ra1,Ann\r\rb2,Bob"_s, {{u"a1,Ann"_s, 3}, {u"b2,Bob"_s, 5}}},
        {"blank and comma lines dropped, numbers kept", u"\r\nUPN,Name\r\n,,\r\n \"\" , \t\r\na1,Ann\r\n"_s,
         {{u"a1,Ann"_s, 5}}},
        {"titles above the header", u"Attendance report\r\n\r\nUPN,Attended\r\nA1,12\r\n"_s, {{u"A1,12"_s, 4}}},
    };
    for (const Case& c : cases) {
        const CsvTable table = ReadCsvTable(c.text);
        EXPECT_TRUE(table.found) << c.what;
        EXPECT_EQ(Rows(table), c.rows) << c.what;
    }
}

// The table's lines from the header on, each followed by CR.
QString FromHeaderOn(const CsvTable& table) {
    // Without this check a missing header would give a lone CR instead of the empty string the
    // cases expect.
    if (!table.found) return QString();
    QString text = table.header.text + u'\r';
    for (const ImportLine& row : table.rows) text += row.text + u'\r';
    return text;
}

TEST(CsvImportLines, TheHeaderIsTheFirstLineNamingANameGenderPronounsOrUpn) {
    struct Case {
        QString text;
        bool found;
        int headerLine;
        QString detected;
    };
    // Names match in any letter case, as GENDER shows, and a title line such as "Attendance
    // report" is passed over. File lines count from 1, so headerLine 0 stands for no header;
    // "Ref,Attended" has none of the names looked for.
    const std::vector<Case> cases = {
        {u"Attendance report\r\n\r\nUPN, Sessions Attended To Date\r\nA1,3\r\n"_s, true, 3,
         u"UPN, Sessions Attended To Date\rA1,3\r"_s},
        {u"Report\nSurname,Attended\n"_s, true, 2, u"Surname,Attended\r"_s},
        {u"x,GENDER\ny,1"_s, true, 1, u"x,GENDER\ry,1\r"_s},
        {u"Pronouns\n"_s, true, 1, u"Pronouns\r"_s},
        {u"Ref,Attended\nA1,3\n"_s, false, 0, QString()},
        {QString(), false, 0, QString()},
    };
    for (const Case& c : cases) {
        const CsvTable table = ReadCsvTable(c.text);
        EXPECT_EQ(table.found, c.found) << c.text.toStdString();
        EXPECT_EQ(table.header.fileLine, c.headerLine) << c.text.toStdString();
        if (!c.found) {
            EXPECT_TRUE(table.rows.empty());
        }
        EXPECT_EQ(FromHeaderOn(table), c.detected) << c.text.toStdString();
    }
}

// A header of millions of cells keeps the names of its first columns only:
// those past the limit are never looked up, whatever they are called.
TEST(CsvImportColumns, AHeaderKeepsNoMoreColumnsThanTheLimit) {
    QString header = u"UPN,Surname"_s;
    // UPN and Surname take indexes 0 and 1 and the loop fills 2 to kMaxCsvColumns - 2. Late
    // therefore lands on kMaxCsvColumns - 1, the last index kept, and Attended on the first one
    // dropped.
    for (size_t i = 2; i < kMaxCsvColumns - 1; ++i) header += u",c"_s + QString::number(i);
    header += u",Late,Attended"_s;  // the last kept column and the first past the limit
    const CsvTable table = ReadCsvTable(header + u"\nA1,Lee\n"_s);
    ASSERT_TRUE(table.found);
    EXPECT_EQ(table.columns.size(), kMaxCsvColumns);
    EXPECT_EQ(FindCsvColumn(table, u"late"), int(kMaxCsvColumns) - 1);
    EXPECT_EQ(FindCsvColumn(table, u"attended"), -1);
    EXPECT_EQ(FindCsvColumn(table, u"surname"), 1);
    // Empty header cells keep their place, including the one after the last comma. Dropping them
    // would shift the index of each later column away from its data.
    EXPECT_EQ(ReadCsvTable(u"UPN,,Name,\n"_s).columns, (std::vector<QString>{u"upn"_s, QString(), u"name"_s, QString()}));

    // Read from a file a piece at a time, a line of millions of cells is kept
    // no further than the characters that could hold those columns.
    struct Lengths final : CsvRowSink {
        qsizetype header = 0;
        std::vector<qsizetype> rows;
        void Header(const CsvTable& t) override { header = t.header.text.size(); }
        bool Row(QStringView text, int) override {
            // Only the length is stored, since the test needs no copy of such long text.
            rows.push_back(text.size());
            return true;
        }
    } lengths;
    // The line is pure ASCII, so its size in bytes is also its length in characters, and it grows
    // to at least three times the limit.
    QByteArray wide = "UPN,Name";
    while (wide.size() < 3 * qsizetype(kMaxCsvLineChars)) wide += ",c";
    const QByteArray file = wide + "\r\nA1,Lee\r\n" + wide + "\r\n";
    ASSERT_TRUE(ReadCsvRows(file, false, lengths).found);
    EXPECT_EQ(lengths.header, qsizetype(kMaxCsvLineChars));
    // The 6 is "A1,Lee", whole and next after the cut header. The rest of an overlong line must be
    // skipped up to its line end, not handed on as further rows.
    EXPECT_EQ(lengths.rows, (std::vector<qsizetype>{6, qsizetype(kMaxCsvLineChars)}));
}

TEST(CsvImportColumns, HeaderNamesAreMatchedCleanedAndByTheOrderOfTheNameList) {
    const CsvTable sessions = ReadCsvTable(u"UPN, Sessions Attended To Date, Possible Sessions To Date\n"_s);
    // Cleaning lowers the case and removes blanks, so names passed to FindCsvColumn are written in
    // that form.
    EXPECT_EQ(sessions.columns,
              (std::vector<QString>{u"upn"_s, u"sessionsattendedtodate"_s, u"possiblesessionstodate"_s}));
    EXPECT_EQ(FindCsvColumn(sessions, u"attended|sessionsattendedtodate"), 1);
    // Bars separate the names. "total" matches no column and the empty name after it does not stop
    // the search, so the third name is found at index 2.
    EXPECT_EQ(FindCsvColumn(sessions, u"total||possiblesessionstodate"), 2);
    EXPECT_EQ(FindCsvColumn(sessions, u"late|lates"), -1);

    // The list's order wins over the columns' order.
    for (const QString& header : {u"UPN,Present,Attended"_s, u"UPN,Attended,Present"_s}) {
        const CsvTable table = ReadCsvTable(header + u"\nA1,7,9\n"_s);
        // "presentaea" has no column here, so "attended" is tried next and wins over "present"
        // whether it stands at index 1 or 2.
        const int attended = FindCsvColumn(table, u"presentaea|attended|present");
        EXPECT_EQ(table.columns[static_cast<size_t>(attended)], u"attended"_s) << header.toStdString();
    }

    // Quotes, apostrophes, brackets, hyphens and other marks are dropped as well as blanks.
    const CsvTable odd = ReadCsvTable(u"\"Pupil's (UPN)?\",Date-of+Birth:\n"_s);
    EXPECT_EQ(odd.columns, (std::vector<QString>{u"pupilsupn"_s, u"dateofbirth"_s}));
}

TEST(CsvImportFields, QuotesGroupCommasAndFieldsAreTrimmed) {
    struct Case {
        QString line;
        int column;
        QString field;
    };
    // Columns count from 0. In "a,b," column 2 exists but is empty and in "a,b" it is missing;
    // both compare equal to QString(), so the result does not tell them apart.
    const std::vector<Case> cases = {
        {u"A1,\"1,5\",3"_s, 1, u"1,5"_s},
        {u"A1,\"1,5\",3"_s, 2, u"3"_s},
        {u" a1 ,\t Ann \t"_s, 1, u"Ann"_s},
        {u"a,\"p1@x.org, p2@x.org\""_s, 1, u"p1@x.org, p2@x.org"_s},
        {u"a,\"\"\"Bo\"\"\""_s, 1, u"\"Bo\""_s},  // a doubled quote inside quotes is a quote
        {u"a,b"_s, 2, QString()},
        {u"a,b,"_s, 2, QString()},
        {u"a,b"_s, -1, QString()},
        {u"a,b"_s, 0, u"a"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvField(c.line, c.column), c.field) << c.line.toStdString() << " #" << c.column;
    // The fields are joined with nothing between them, and the comma inside the quotes goes too,
    // so this text suits a test for content but not reading values.
    EXPECT_EQ(CsvLineContent(u" ,\"Smith, John\", "_s), u"Smith John"_s);
    EXPECT_EQ(CsvLineContent(u",\"\","_s), QString());
}

// The usual quoting: a field that starts with a double quote runs to the
// quote that closes it, over commas and line breaks of every kind; inside it
// a doubled quote is a quote. A quote inside an unquoted field is itself.
TEST(CsvImportFields, QuotedFieldsHoldCommasLineBreaksAndQuotes) {
    struct Case {
        const char* what;
        QString text;
        std::vector<CsvRow> rows;
        // Read with CsvField from the row's raw text, so the cases check both where a row ends and
        // how its quotes are undone.
        std::vector<QString> notes;  // the third field of each row
    };
    const std::vector<Case> cases = {
        {"LF inside quotes", u"UPN,Name,Note\na1,Ann,\"Flat 2\nHigh St\"\nb2,Bob,x\n"_s,
         {{u"a1,Ann,\"Flat 2\nHigh St\""_s, 2}, {u"b2,Bob,x"_s, 4}}, {u"Flat 2\nHigh St"_s, u"x"_s}},
        {"CR LF and a lone CR inside quotes", u"UPN,Name,Note\r\na1,Ann,\"one\r\ntwo\rthree\"\r\nb2,Bob,y"_s,
         {{u"a1,Ann,\"one\r\ntwo\rthree\""_s, 2}, {u"b2,Bob,y"_s, 5}}, {u"one\r\ntwo\rthree"_s, u"y"_s}},
        {"a break, a comma and a doubled quote", u"UPN,Name,Note\na1,Ann,\"said \"\"hi,\nthere\"\"\"\n"_s,
         {{u"a1,Ann,\"said \"\"hi,\nthere\"\"\""_s, 2}}, {u"said \"hi,\nthere\""_s}},
        {"a quote inside an unquoted field", u"UPN,Name,Note\na1,O\"Neil,5\" tall\nb2,Bob,z\n"_s,
         {{u"a1,O\"Neil,5\" tall"_s, 2}, {u"b2,Bob,z"_s, 3}}, {u"5\" tall"_s, u"z"_s}},
        {"blanks before the opening quote", u"UPN,Name,Note\na1, Ann , \"x,\ny\"\n"_s,
         {{u"a1, Ann , \"x,\ny\""_s, 2}}, {u"x,\ny"_s}},
        {"a quoted header cell with a comma", u"\"UPN, pupil\",Name,Note\na1,Ann,w\n"_s,
         {{u"a1,Ann,w"_s, 2}}, {u"w"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvTable table = ReadCsvTable(c.text);
        ASSERT_TRUE(table.found);
        // The header "UPN, pupil" holds a comma inside quotes and must stay one column, or Note
        // would no longer be at index 2.
        EXPECT_EQ(table.columns.size(), 3u);
        EXPECT_EQ(Rows(table), c.rows);
        std::vector<QString> notes;
        for (const ImportLine& row : table.rows) notes.push_back(CsvField(row.text, 2));
        EXPECT_EQ(notes, c.notes);
    }
}

TEST(CsvImportFields, ARowIsReadByNameListAndNoColumnGivesNothing) {
    const CsvTable table = ReadCsvTable(u"Title\r\nUPN,Forename,Surname\r\na1,\"Mary, Ann\",Jones\r\n"_s);
    // Stops the test here on a wrong count, because rows[0] below needs a row to exist.
    ASSERT_EQ(table.rows.size(), 1u);
    const QString& row = table.rows[0].text;
    EXPECT_EQ(CsvField(row, FindCsvColumn(table, u"forename|firstname")), u"Mary, Ann"_s);
    EXPECT_EQ(CsvLineContent(row), u"a1Mary AnnJones"_s);
    EXPECT_EQ(FindCsvColumn(table, u"gender"), -1);
    // The -1 for a missing column can go straight into CsvField, which gives an empty string, so
    // the two calls can be chained without a check between them.
    EXPECT_EQ(CsvField(row, FindCsvColumn(table, u"gender")), QString());
}

}  // namespace
}  // namespace qm
