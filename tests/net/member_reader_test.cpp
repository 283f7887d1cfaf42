// The table-driven member reader of the replies read outside the model.

#include "core/json.h"
#include "model/settings_state.h"
#include "net/member_reader.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// The starting values are chosen to differ from what a read would give: -5 and 9 show that a
// member was left alone, where a 0 could also come from text that holds no number.
struct Sample {
    qint32 id = -5;
    QString name = QStringLiteral("before");
    QString fullname;
    quint8 flag = 9;
    qint32 onlyOne = 9;
    qint32 date = 0;
};

// Each rule ties a member name to a way of reading and to the field that receives it. Text fields
// take a TextRead and number fields a NumberRead, and the same number type serves both 32-bit and
// 8-bit fields.
const MemberRule<Sample> kSampleRules[] = {
    {"id", NumberRead::kNumber, &Sample::id},
    {"name", TextRead::kAsIs, &Sample::name},
    {"fullname", TextRead::kServerText, &Sample::fullname},
    {"flag", NumberRead::kNonZero, &Sample::flag},
    {"only_one", NumberRead::kOnlyOne, &Sample::onlyOne},
    {"date", NumberRead::kServerDate, &Sample::date},
};

// Starts from a fresh Sample each time, so anything the JSON does not set still shows the starting
// values of the struct.
Sample Read(const char* json) {
    JsonDocument root;
    JsonError error;
    EXPECT_TRUE(ParseJson(QByteArray(json), root, error)) << json;
    Sample sample;
    ReadMembers<Sample>(root, sample, kSampleRules);
    return sample;
}

// Leading spaces are skipped and reading stops at the first character that is not a digit; text
// without a leading number gives 0. Values out of range stop at the limit instead of wrapping. The
// smallest value is written as a subtraction because 2147483648 does not fit an int literal.
TEST(MemberReader, NumbersStartTheTextAndStayIn32Bits) {
    const struct {
        const char* text;
        qint32 number;
    } rows[] = {
        {"42", 42},          {" 17 pupils", 17},        {"-3", -3},
        {"x12", 0},          {"", 0},                   {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto& row : rows) EXPECT_EQ(LeadingInt32(QLatin1String(row.text)), row.number) << row.text;
}

// kOnlyOne accepts just 1, so 2 becomes 0, while kNonZero turns 2 and -1 alike into 1. "no" has no
// leading number and therefore counts as zero.
TEST(MemberReader, EachWayOfReading) {
    const struct {
        NumberRead how;
        const char* text;
        qint32 value;
    } rows[] = {
        {NumberRead::kNumber, "7", 7},      {NumberRead::kOnlyOne, "1", 1}, {NumberRead::kOnlyOne, "2", 0},
        {NumberRead::kOnlyOne, "0", 0},     {NumberRead::kNonZero, "2", 1}, {NumberRead::kNonZero, "-1", 1},
        {NumberRead::kNonZero, "0", 0},     {NumberRead::kNonZero, "no", 0},
    };
    for (const auto& row : rows) EXPECT_EQ(ReadMemberNumber(row.how, QLatin1String(row.text)), row.value) << row.text;
    // Puts the shared working values back to their defaults before the date is read, so that
    // nothing set by an earlier test can take part in the result.
    workingValues.reset();
    const qint32 date = ReadMemberNumber(NumberRead::kServerDate, QStringLiteral("2025-03-10 10:00:00"));
    EXPECT_EQ(date, 1741600800);  // UTC
    EXPECT_EQ(ReadMemberText(TextRead::kAsIs, QStringLiteral("TXIgSmF5")), QStringLiteral("TXIgSmF5"));
    EXPECT_EQ(ReadMemberText(TextRead::kServerText, QStringLiteral("TXIgSmF5")), QStringLiteral("Mr Jay"));
}

// "Name" and "name" both match the same rule, and the later one overwrites the earlier. Members
// without a rule, such as "other", are passed over.
TEST(MemberReader, WalkTakesNamesInAnyCaseAndTheLastOfTwins) {
    const Sample a = Read(R"({"ID":"12","Name":"first","name":"second","FLAG":3,"only_one":true,"other":"x",
                                "fullname":"TXIgSmF5"})");
    EXPECT_EQ(a.id, 12);
    EXPECT_EQ(a.name, QStringLiteral("second"));
    EXPECT_EQ(a.flag, 1);
    EXPECT_EQ(a.onlyOne, 1);  // true reads as "1"
    EXPECT_EQ(a.fullname, QStringLiteral("Mr Jay"));

    // Missing members keep what the record held; values that are no text read as theirs.
    const Sample b = Read(R"({"only_one":{"a":1},"id":[1]})");
    EXPECT_EQ(b.name, QStringLiteral("before"));
    EXPECT_EQ(b.flag, 9);
    EXPECT_EQ(b.onlyOne, 0);
    EXPECT_EQ(b.id, 0);

    // Another root leaves the record as it was.
    const Sample c = Read(R"([{"id":3}])");
    // The array does contain an object with an id, but the walk does not go down into it, so the
    // starting value -5 remains.
    EXPECT_EQ(c.id, -5);
}

}  // namespace
