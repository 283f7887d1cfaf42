// The field table's rules for one value: how a stored text becomes a field
// (numbers held to the member's range or wrapped, encoded texts decoded),
// what a missing preference key gives, and what the writers put down.

#include <gtest/gtest.h>

#include <limits>

#include "core/field_table.h"
#include "core/json.h"
#include "core/preference_file.h"
#include "core/server_text.h"

namespace qm {
namespace {

// Runs one small record of three integers and four texts through a single table of rows, by each
// route a value takes: one stored text, a JSON document, a preference file read, and a preference
// file written and read again. The tests share the table, so a changed row or fallback can show in
// several of them. Members start at -1 or "unset", so that one left alone can be told from one
// read as zero or as an empty text.
struct FieldTableSample {
    qint32 count = -1;
    qint32 bits = -1;
    qint64 wide = -1;
    QString name = QStringLiteral("unset");
    QString note = QStringLiteral("unset");
    QString line = QStringLiteral("unset");
    QString secret = QStringLiteral("unset");
};

// The second argument of count and wide is what a preference file without the key gives. Row order
// matters too, as the writer puts the keys down in it.
const RecordField<FieldTableSample> kFieldTableSampleFields[] = {
    IntegerField<&FieldTableSample::count>("count", 7),
    WrappedIntegerField<&FieldTableSample::bits>("bits"),
    IntegerField<&FieldTableSample::wide>("wide", 80),
    TextField<&FieldTableSample::name>("name"),
    ServerTextField<&FieldTableSample::note>("note"),
    TextField<&FieldTableSample::line>("line", FieldKind::OneLineText),
    TextField<&FieldTableSample::secret>("secret", FieldKind::StoredText),
};

// The name picks both the row that reads the text and the member compared afterwards.
struct FieldTableReading {
    const char* name;
    QString stored;
    qint64 expected;  // integers
};

// Reading skips leading spaces and stops at the first character that is no digit, so "42 pupils"
// gives 42 and "none" gives 0. Past 32 bits the two kinds part: count stops at the limit, while
// bits keeps the remainder, as in 4294967298 - 4294967296 = 2.
TEST(FieldTable, StoredNumbersAreHeldToTheMembersRangeOrWrapped) {
    const qint64 int32Max = std::numeric_limits<qint32>::max();
    const qint64 int32Min = std::numeric_limits<qint32>::min();
    const FieldTableReading cases[] = {
        {"count", QStringLiteral("42 pupils"), 42},
        {"count", QStringLiteral("  -17"), -17},
        {"count", QStringLiteral("none"), 0},
        {"count", QStringLiteral(""), 0},
        {"count", QStringLiteral("2147483648"), int32Max},
        {"count", QStringLiteral("-99999999999"), int32Min},
        {"bits", QStringLiteral("4294967295"), -1},
        {"bits", QStringLiteral("4294967298"), 2},
        {"bits", QStringLiteral("-2147483648"), int32Min},
        {"wide", QStringLiteral("99999999999"), 99999999999},
    };
    for (const FieldTableReading& c : cases) {
        FieldTableSample sample;
        ASSERT_TRUE(ReadField(sample, kFieldTableSampleFields, QLatin1String(c.name), c.stored)) << c.name;
        // The three arms meet in qint64, so a 32-bit member widens with its sign and a wrapped -1
        // still compares as -1.
        const qint64 got = QLatin1String(c.name) == QLatin1String("count")  ? sample.count
                           : QLatin1String(c.name) == QLatin1String("bits") ? sample.bits
                                                                              : sample.wide;
        EXPECT_EQ(got, c.expected) << c.name << " from \"" << c.stored.toStdString() << "\"";
    }
}

TEST(FieldTable, JsonMembersAreMatchedWithoutCaseInDocumentOrder) {
    const QString note = QStringLiteral("Zoë’s “best” work");
    // The note goes in encoded because its row decodes what it reads; the other members stand as
    // plain JSON.
    const QByteArray json = R"({"NAME":"first","other":"x","Name":"second","note":")" +
                            EncodeServerText(note).toUtf8() + R"(","count":12.0,"wide":-3})";
    JsonDocument document;
    JsonError error;
    ASSERT_TRUE(ParseJson(json, document, error)) << error.message.toStdString();
    FieldTableSample sample;
    ReadJsonFields(document.Root(), sample, kFieldTableSampleFields);
    EXPECT_EQ(sample.name, QStringLiteral("second")) << "a later duplicate wins";
    EXPECT_EQ(sample.note, note);
    EXPECT_EQ(sample.count, 12);
    EXPECT_EQ(sample.wide, -3);
    EXPECT_EQ(sample.bits, -1) << "a member not given leaves its field as it was";
    // No row is called "other", so the reader reports false; the same member in the document above
    // was passed over without failing the read.
    EXPECT_FALSE(ReadField(sample, kFieldTableSampleFields, QStringLiteral("other"), QStringLiteral("x")));
}

TEST(FieldTable, MissingPreferenceKeysGiveTheRowsFallbackAndEmptyTexts) {
    PreferenceFile file;
    ParsePreferenceBytes(file, QByteArray("\nname = Ann\n"));
    FieldTableSample sample;
    ReadPreferenceFields(file, sample, kFieldTableSampleFields);
    EXPECT_EQ(sample.count, 7);
    EXPECT_EQ(sample.wide, 80);
    // Unlike a JSON member that is not given, a missing key does overwrite the field: bits has no
    // fallback in its row and goes from -1 to 0.
    EXPECT_EQ(sample.bits, 0);
    EXPECT_EQ(sample.name, QStringLiteral("Ann"));
    EXPECT_EQ(sample.note, QString());
    EXPECT_EQ(sample.secret, QString());
}

TEST(FieldTable, WrittenGroupKeepsTableOrderOneLineTextsAndNoPlainSecret) {
    FieldTableSample sample;
    sample.count = 3;
    sample.line = QStringLiteral("first\r\nsecond");
    sample.secret = QStringLiteral("hunter2");
    PreferenceFile file;
    CreatePreferences(file, QString());
    WritePreferenceFields(file, sample, kFieldTableSampleFields);
    const QByteArray bytes = PreferenceFileBytes(file);
    EXPECT_LT(bytes.indexOf("count"), bytes.indexOf("bits"));
    EXPECT_LT(bytes.indexOf("note"), bytes.indexOf("line"));
    // The carriage return and the line feed each become a space, hence two spaces between the
    // words.
    EXPECT_TRUE(bytes.contains("line = first  second\n")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("hunter2"));

    // Reading the written bytes back shows that the secret's stored form can be undone, while the
    // line break is gone for good.
    PreferenceFile reread;
    ParsePreferenceBytes(reread, bytes);
    FieldTableSample back;
    ReadPreferenceFields(reread, back, kFieldTableSampleFields);
    EXPECT_EQ(back.secret, sample.secret);
    EXPECT_EQ(back.line, QStringLiteral("first  second"));
}

}  // namespace
}  // namespace qm
