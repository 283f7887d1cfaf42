// The reader of the older products' reports files: one fixture per case,
// written from a table of pupils, and what the reader makes of it.

#include "model/legacy_reports_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/legacy_reports_writer.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using qm_test::LegacyFile;
using qm_test::LegacyFileOf;
using qm_test::LegacyHeader;
using qm_test::LegacyPupil;
using qm_test::LegacyRecord;
using qm_test::LegacySubject;

// Control characters shown as <n>, so that an expectation reads plainly.
std::string Visible(const QString& text) {
    // Works one UTF-16 unit at a time, so it suits texts without surrogate pairs. The subject
    // marks 0x1C and 0x1D come out as <28> and <29>, and a carriage return as <13>.
    std::string out;
    for (const QChar c : text) {
        if (c.unicode() < 32) out += "<" + std::to_string(c.unicode()) + ">";
        else out += QString(c).toStdString();
    }
    return out;
}

// "name | form | subjects | text" per record.
std::vector<std::string> Describe(const LegacyReportsRead& read) {
    // One row per record in reading order, so comparing the whole vector checks the number and
    // order of the records as well as their contents.
    std::vector<std::string> rows;
    for (const LegacyReportRecord& r : read.records)
        rows.push_back(Visible(r.name) + " | " + Visible(r.form) + " | " + std::to_string(r.subjectCount) + " | " +
                       Visible(r.text));
    return rows;
}

// The form carries a blank on each side on purpose: the cases expect "5B", so the reader has to
// trim it.
const LegacyPupil kAnn{u"Ann"_s, u"Able"_s, u" 5B "_s, {{u"Maths"_s, u"Good work."_s}}};
const LegacyPupil kBen{u"Ben"_s, u"Best"_s, u"6A"_s, {{u"Art"_s, u"Bold colours."_s}}};

// Numbers the subjects from 1 and gives each a text that is not blank, so that none is dropped for
// its content and only the limit on their number can shorten the list.
QList<LegacySubject> ManySubjects(int count) {
    QList<LegacySubject> subjects;
    for (int i = 1; i <= count; ++i) subjects.append({u"S"_s + QString::number(i), u"t"_s});
    return subjects;
}

TEST(LegacyReportsFile, ReadsEachCaseToItsRecordsAndError) {
    // Only Art survives of these three. The first text holds nothing but white space and the run
    // \x14\x1a\x07, which counts as blank, and the second subject has no name, so the expected
    // subject count is 1.
    const LegacyPupil blanks{u"Cy"_s, u"Coe"_s, u"5B"_s,
                             {{u"Blank"_s, u" \t\r\n\x14\x1a\x07  "_s}, {u""_s, u"No name."_s}, {u"Art"_s, u"Kept."_s}}};
    // A first line beginning with "grades:", in whatever case, is dropped up to its carriage
    // return, which leaves "Second\rThird". Art's text has the same beginning but no second line,
    // and is expected whole.
    const LegacyPupil grades{u"Di"_s, u"Dee"_s, u"5B"_s,
                             {{u"Maths"_s, u"GrADes: A B\rSecond\rThird"_s}, {u"Art"_s, u"Grades: none"_s}}};
    // One subject more than the reader keeps: S1 to S71 are expected and S72 is dropped without an
    // error. The empty form is expected to stay empty.
    const LegacyPupil many{u"Ed"_s, u"Eve"_s, u""_s, ManySubjects(72)};
    // Builds the expected text the way the reader does: 28 before each name, 29 between name and
    // text, and nothing between one subject and the next.
    std::string many71;
    for (int i = 1; i <= 71; ++i) many71 += "<28>S" + std::to_string(i) + "<29>t";
    // The bare record, for cases that put a file together themselves with a count that disagrees
    // with the records in it.
    const QByteArray ann = LegacyRecord(kAnn);

    // An error does not mean an empty result: with error 5 the records read before the fault are
    // still expected, so both members are checked for each case.
    struct Case {
        const char* name;
        QByteArray file;
        int error;
        std::vector<std::string> records;
    };
    const std::vector<std::string> annOnly{"Ann Able | 5B | 1 | <28>Maths<29>Good work."};
    // The magic is checked before the header length, so an empty file gives 2 while "er0" alone
    // gets as far as 3. A header length of 49999 is the largest taken, and 0 and 50000 are
    // refused. A count above the records present ends in error 5 with Ann kept, but a negative
    // count simply reads nothing. The short record needs its explicit size of 5, or the text would
    // end at the NUL. The cut record loses 6 bytes, yet only the five characters "work." are
    // missing from its text.
    const Case cases[] = {
        {"plain file", LegacyFileOf({kAnn, kBen}), 0,
         {"Ann Able | 5B | 1 | <28>Maths<29>Good work.", "Ben Best | 6A | 1 | <28>Art<29>Bold colours."}},
        {"enciphered", LegacyFileOf({kAnn}, {.magic = "er1"}), 1, {}},
        {"capital magic", LegacyFileOf({kAnn}, {.magic = "ER0"}), 2, {}},
        {"unknown kind", LegacyFileOf({kAnn}, {.magic = "er2"}), 2, {}},
        {"three bytes only", "er0", 3, {}},
        {"empty file", QByteArray(), 2, {}},
        {"header too long", LegacyFileOf({kAnn}, {.headerLength = 50000}), 3, {}},
        {"longest header", LegacyFileOf({kAnn}, {.headerLength = 49999}), 0, annOnly},
        {"no header", LegacyFileOf({kAnn}, {.headerLength = 0}), 3, {}},
        {"second record empty", LegacyFile({ann, QByteArray(), ann}, {.count = 3}), 5, annOnly},
        {"ends after first record", LegacyFile({ann}, {.count = 3}), 5, annOnly},
        {"count far beyond the file", LegacyFile({ann}, {.count = 0x7FFFFFFF}), 5, annOnly},
        {"negative count", LegacyFile({ann}, {.count = -4}), 0, {}},
        {"blank and nameless subjects", LegacyFileOf({blanks}), 0, {"Cy Coe | 5B | 1 | <28>Art<29>Kept."}},
        {"grades line", LegacyFileOf({grades}), 0,
         {"Di Dee | 5B | 2 | <28>Maths<29>Second<13>Third<28>Art<29>Grades: none"}},
        {"72 subjects", LegacyFileOf({many}), 0, {"Ed Eve |  | 71 | " + many71}},
        {"short record", LegacyFile({QByteArray("ab\0cd", 5)}), 0, {"  |  | 0 | "}},
        {"record cut inside a subject", LegacyFile({ann.left(ann.size() - 6)}), 0,
         {"Ann Able | 5B | 1 | <28>Maths<29>Good "}},
    };
    // The checks are EXPECT, not ASSERT, so one failing case does not hide those after it; the
    // trace adds the case's name to the message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LegacyReportsRead read = ReadLegacyReports(c.file);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(Describe(read), c.records);
    }
}

TEST(LegacyReportsFile, RecordLengthsOutsideTheirRangeStopTheReading) {
    // The count of 3 makes the reader go on after Ann to the bad length. The 64 bytes behind it
    // mean that 0 and -1 are refused for their value and not because the file has ended.
    for (const qint32 length : {0, -1, 1000000}) {
        SCOPED_TRACE(length);
        QByteArray file = LegacyFile({LegacyRecord(kAnn)}, {.count = 3});
        // Written directly after the first record, where the reader expects the length of the
        // second.
        qm_test::AppendInt(file, length);
        file.append(QByteArray(64, 'x'));
        const LegacyReportsRead read = ReadLegacyReports(file);
        EXPECT_EQ(read.error, 5);
        EXPECT_EQ(read.records.size(), 1);
    }
}

TEST(LegacyReportsFile, FormsAreDistinctWithoutRegardToCaseInFirstSpelling) {
    const LegacyPupil b{u"B"_s, u"b"_s, u"5b "_s, {}};
    const LegacyPupil c{u"C"_s, u"c"_s, u"6A"_s, {}};
    const LegacyPupil d{u"D"_s, u"d"_s, u"  "_s, {}};
    // Ann's " 5B " comes first and sets the spelling, "5b " is the same form once trimmed and
    // compared without case, and the form of two blanks adds nothing. Swapping kAnn and b would
    // make the first entry "5b".
    const LegacyReportsRead read = ReadLegacyReports(LegacyFileOf({kAnn, b, d, c}));
    EXPECT_EQ(read.forms, QStringList({u"5B"_s, u"6A"_s}));
}

TEST(LegacyReportsFile, InvalidUtf8IsReplacedAndTheReadingGoesOn) {
    QByteArray record = LegacyRecord(kAnn);
    // Finds the forename in the raw bytes, so the record must hold its text as plain single bytes
    // here.
    const qsizetype at = record.indexOf("Ann");
    // 0xC3 needs a continuation byte from 0x80 to 0xBF, but the second "n" follows. Just the bad
    // byte becomes U+FFFD, and Ben's record after it must be read as usual.
    record[at + 1] = char(0xC3);  // a lead byte followed by an ASCII one
    const LegacyReportsRead read = ReadLegacyReports(LegacyFile({record, LegacyRecord(kBen)}));
    // ASSERT, because the lines below index both records.
    ASSERT_EQ(read.records.size(), 2);
    EXPECT_TRUE(read.records[0].name.startsWith(u"A\uFFFD"_s));
    EXPECT_EQ(read.records[1].name, u"Ben Best"_s);
}

TEST(LegacyReportsFile, BlankTextsAndErrorTexts) {
    struct Blank {
        QString text;
        bool blank;
    };
    // The order of the control characters matters: \x1a with a later \x07 is blank, even with a
    // carriage return between them, while \x07\x1a and a lone \x1a are not. The subject mark \x1c
    // is not blank either.
    const Blank blanks[] = {
        {u""_s, true},        {u" \t\r\n"_s, true},   {u"\x14\x1a\x07"_s, true}, {u"\x1a\r\x07"_s, true},
        {u"\x07\x1a"_s, false}, {u"\x1a"_s, false},   {u" x "_s, false},          {u"\x1c"_s, false},
    };
    for (const Blank& b : blanks) EXPECT_EQ(IsBlankLegacyText(b.text), b.blank) << Visible(b.text);
    // The index is the error code. 0 and 7 lie on either side of the known codes 1 to 6 and share
    // the fallback text; 4 and 6 are met in no case above, so their texts are checked only here.
    const char* const texts[] = {"Unknown error!",
                                 "Unable to read encrypted files.",
                                 "Unknown file header, not a reports file.",
                                 "Header missing or too big to read.",
                                 "Unable to allocate header memory.",
                                 "Student data missing or too big to read.",
                                 "Unable to allocate student memory.",
                                 "Unknown error!"};
    for (int error = 0; error <= 7; ++error) EXPECT_EQ(LegacyReadErrorText(error), QLatin1String(texts[error])) << error;
}

}  // namespace
}  // namespace qm
