/*
 * Checks the JSON reader and writer through their public results. ParseJson takes bytes or a
 * QString and fills a JsonDocument, or returns false with a message, line and position in a
 * JsonError. Values are then read through Members, Items, Member and Text, and WriteJson turns
 * them back into compact or indented text. Beyond plain parsing, the tests pin what callers may
 * rely on: member order, number spelling, sharing between copies and a limit on memory held.
 */
#include "core/json.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace qm;

// Members() lists pairs in source order without merging, so "z" stands at 0 and 2 with the values
// 1 and 2, whereas Member("z") searches by name and stops at the first.
TEST(Json, MembersKeepDocumentOrderAndDuplicates) {
    JsonDocument root;
    JsonError error;
    ASSERT_TRUE(ParseJson(QByteArray(R"({"z":1,"a":"x","z":2,"m":{"b":true,"a":null}})"), root, error));
    ASSERT_EQ(root.type, JsonValue::Object);
    ASSERT_EQ(root.Members().size(), 4u);
    EXPECT_EQ(root.Members()[0].first.toString(), "z");
    EXPECT_EQ(root.Members()[1].first.toString(), "a");
    EXPECT_EQ(root.Members()[2].first.toString(), "z");
    EXPECT_EQ(root.Members()[2].second.Text(), "2");
    EXPECT_EQ(root.Member("z")->Text(), "1");  // the first of duplicates
    const JsonValue* nested = root.Member("m");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->Members()[0].second.type, JsonValue::Boolean);
    EXPECT_EQ(nested->Members()[1].second.type, JsonValue::Null);
    EXPECT_EQ(root.Member("missing"), nullptr);
}

TEST(Json, ValuesKeepTheirTypeAndText) {
    JsonDocument root;
    JsonError error;
    ASSERT_TRUE(ParseJson(QString::fromUtf8(R"([42, 2.50, -0.5e2, "Zo\u00eb \ud83d\ude00", false, [], {}])"), root, error));
    ASSERT_EQ(root.Items().size(), 7u);
    EXPECT_EQ(root.Items()[0].IntegerValue(), 42);
    EXPECT_EQ(root.Items()[1].Text(), "2.50");  // source text kept, formatting is the reader's choice
    EXPECT_DOUBLE_EQ(root.Items()[1].NumberValue(), 2.5);
    EXPECT_DOUBLE_EQ(root.Items()[2].NumberValue(), -50.0);
    // A fraction and exponent do not rule out an integer reading: -0.5e2 is -50.
    EXPECT_EQ(root.Items()[2].IntegerValue(), -50);
    EXPECT_EQ(root.Items()[3].Text(), QString::fromUtf8("Zo\u00eb \U0001F600"));
    EXPECT_EQ(root.Items()[4].type, JsonValue::Boolean);
    EXPECT_EQ(root.Items()[5].type, JsonValue::Array);
    EXPECT_EQ(root.Items()[6].type, JsonValue::Object);
}

TEST(Json, ErrorsGiveMessageLineAndPosition) {
    // Lines and positions both count from 1, and the position points at the offending character,
    // starting again on each line. In the first row the closing brace after the comma is the ninth
    // character. In the row with two accented letters the x is the seventh character, though it is
    // the ninth byte.
    const struct {
        const char* name;
        QByteArray text;
        int line;
        int position;
    } rows[] = {
        {"first line", R"({"a": 1,})", 1, 9},
        {"later line after LF", "{\n  \"a\": 1,\n  \"b\": ]\n}", 3, 8},
        {"CR line ends count as lines", "{\r\"a\":\r\"b\" x\r}", 3, 5},
        {"CR LF counts once", "[\r\n1,\r\n@]", 3, 1},
        {"position counts characters, not bytes", "[\"\xC3\xA9\xC3\xA9\" x]", 1, 7},
        {"trailing garbage", "{} {}", 1, 4},
        {"empty input", "", 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        JsonDocument root;
        JsonError error;
        EXPECT_FALSE(ParseJson(row.text, root, error));
        EXPECT_FALSE(error.message.isEmpty());
        EXPECT_EQ(error.line, row.line);
        EXPECT_EQ(error.position, row.position);
        // A failed parse leaves a null root, not the part read before the error.
        EXPECT_EQ(root.type, JsonValue::Null);
    }
}

TEST(Json, HostileInputIsRefusedCleanly) {
    JsonDocument root;
    JsonError error;
    // A parser that simply recursed would need a nested call for each of the 100000 brackets. The
    // input is unclosed and so wrong anyway; what counts is that the call returns false at all.
    EXPECT_FALSE(ParseJson(QByteArray(100000, '['), root, error));  // no stack overflow
    EXPECT_FALSE(ParseJson(QByteArray("[\"\xFF\xFE\"]"), root, error));  // not UTF-8
}

TEST(Json, WriterRoundTripsAndIndents) {
    const QByteArray source = QString::fromUtf8(R"({"name":"Zo\u00eb \"Q\"\n","n":[1,2.50,null,true],"e":{},"a":[]})").toUtf8();
    JsonDocument root;
    JsonError error;
    ASSERT_TRUE(ParseJson(source, root, error));
    const QByteArray compact = WriteJson(root, false);
    // The accented letter was escaped in the source but is written as plain UTF-8, while the quote
    // and the line feed must stay escaped. 2.50 keeps its final zero.
    EXPECT_EQ(compact, QString::fromUtf8(R"({"name":"Zoë \"Q\"\n","n":[1,2.50,null,true],"e":{},"a":[]})").toUtf8());
    // Indenting uses four spaces a level, keeps empty containers as {} and [] on one line, and
    // adds no line feed at the end.
    EXPECT_EQ(WriteJson(root, true),
              QString::fromUtf8("{\n    \"name\": \"Zoë \\\"Q\\\"\\n\",\n    \"n\": [\n        1,\n        2.50,\n"
                                "        null,\n        true\n    ],\n    \"e\": {},\n    \"a\": []\n}").toUtf8());
    JsonDocument again;
    ASSERT_TRUE(ParseJson(WriteJson(root, true), again, error));
    EXPECT_EQ(WriteJson(again, false), compact);
}

// Texts of up to four bytes sit in their node, longer ones in the block; names
// up to a length are stored once. Each side of those lines reads the same.
TEST(Json, TextsAndNamesReadTheSameWhereverTheyAreKept) {
    const QString longName = QString(65, QLatin1Char('k'));
    const QString sharedName = QString(64, QLatin1Char('s'));
    // Lengths are chosen by UTF-8 bytes, not characters: "abcd" and two accented letters both take
    // four bytes, and one more letter makes five.
    const QStringList texts = {QString(), QStringLiteral("a"), QStringLiteral("abcd"), QStringLiteral("abcde"),
                               QString::fromUtf8("\u00e9\u00e9"),          // four bytes of UTF-8
                               QString::fromUtf8("\u00e9\u00e9a"),         // five
                               QString(QChar(0)) + QStringLiteral("nul"),   // a NUL inside
                               QString(300, QLatin1Char('x'))};
    QByteArray source = "{";
    for (const QString& text : texts)
        source += "\"" + longName.toUtf8() + "\":\"" + text.toUtf8().replace('\0', "\\u0000") + "\",\"" +
                  sharedName.toUtf8() + "\":\"" + text.toUtf8().replace('\0', "\\u0000") + "\",\"\":" +
                  QByteArray::number(text.size()) + ",";
    source += "\"n\":-12345.5e-3}";
    JsonDocument root;
    JsonError error;
    ASSERT_TRUE(ParseJson(source, root, error)) << error.message.toStdString();
    const auto members = root.Members();
    ASSERT_EQ(members.size(), size_t(3 * texts.size() + 1));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(members[size_t(3 * i)].first.toString(), longName);
        EXPECT_EQ(members[size_t(3 * i)].second.Text(), texts[i]);
        EXPECT_EQ(members[size_t(3 * i + 1)].first.toString(), sharedName);
        EXPECT_EQ(members[size_t(3 * i + 1)].second.Text(), texts[i]);
        EXPECT_EQ(members[size_t(3 * i + 2)].first.toString(), QString());
        EXPECT_EQ(members[size_t(3 * i + 2)].second.IntegerValue(), texts[i].size());
    }
    EXPECT_EQ(members.back().second.Text(), "-12345.5e-3");
    EXPECT_DOUBLE_EQ(members.back().second.NumberValue(), -12.3455);
    // WriteJson has finished its bytes before root is filled anew from them. After this only the
    // size of members is used, not its elements, which came from the earlier parse.
    ASSERT_TRUE(ParseJson(WriteJson(root, false), root, error));
    EXPECT_EQ(root.Members().size(), members.size());
}

TEST(Json, ManyDifferentNamesAllReadBack) {
    QByteArray source = "[";
    for (int i = 0; i < 6000; ++i) source += "{\"name" + QByteArray::number(i) + "\":" + QByteArray::number(i) + "},";
    // Overwrites the comma left by the last round, so the array closes properly.
    source.back() = ']';
    JsonDocument root;
    JsonError error;
    ASSERT_TRUE(ParseJson(source, root, error));
    ASSERT_EQ(root.Items().size(), 6000u);
    // Checks both ends and the two neighbours at 4096, so a name mixed up with another on either
    // side of that count would show.
    for (int i : {0, 4095, 4096, 5999}) {
        const JsonMember& member = root.Items()[size_t(i)].Members()[0];
        EXPECT_EQ(member.first.toString(), QStringLiteral("name") + QString::number(i));
        EXPECT_EQ(member.second.IntegerValue(), i);
    }
}

TEST(Json, RootsOfEveryKind) {
    // Text() is empty for null, booleans and containers, and gives a string without its quotes.
    // The sources are already compact, so writing them back must reproduce them byte for byte.
    const struct {
        const char* source;
        JsonValue::Type type;
        const char* text;
    } rows[] = {
        {"null", JsonValue::Null, ""},          {"true", JsonValue::Boolean, ""},
        {"7", JsonValue::Number, "7"},          {"\"abc\"", JsonValue::String, "abc"},
        {"\"a longer root\"", JsonValue::String, "a longer root"},
        {"[]", JsonValue::Array, ""},           {"{}", JsonValue::Object, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        JsonDocument root;
        JsonError error;
        ASSERT_TRUE(ParseJson(QByteArray(row.source), root, error));
        EXPECT_EQ(root.type, row.type);
        EXPECT_EQ(root.Root().type, row.type);
        EXPECT_EQ(root.Text(), QString::fromUtf8(row.text));
        EXPECT_EQ(root.boolean, row.type == JsonValue::Boolean);
        EXPECT_EQ(WriteJson(root, false), QByteArray(row.source));
    }
}

// Copies share the parsed block: each stays readable when the others go.
TEST(Json, CopiesOutliveTheOriginalAndMovesLeaveNull) {
    // Declared outside the block so that it outlives both original and moved, and is the last to
    // hold the parsed data.
    JsonDocument copy;
    {
        JsonDocument original;
        JsonError error;
        ASSERT_TRUE(ParseJson(QByteArray(R"({"pupils":[{"name":"Ann Smith"},{"name":"Ben"}]})"), original, error));
        copy = original;
        JsonDocument moved(std::move(original));
        // Reading a moved-from document is intended here: it must be a null value with no members.
        EXPECT_EQ(original.type, JsonValue::Null);
        EXPECT_TRUE(original.Members().empty());
        EXPECT_EQ(moved.Member("pupils")->Items().size(), 2u);
    }
    const JsonValue* pupils = copy.Member("pupils");
    ASSERT_NE(pupils, nullptr);
    EXPECT_EQ(pupils->Items()[0].Member("name")->Text(), "Ann Smith");
    EXPECT_EQ(pupils->Items()[1].Member("name")->Text(), "Ben");
}

TEST(Json, LowerCaseNamesAsQStringLowersThem) {
    // Lower case can change the encoded length: U+0130 becomes i with a combining dot, two bytes
    // turning into three, and the Kelvin sign U+212A becomes a plain k, three bytes turning into
    // one.
    const char* names[] = {"STATUS", "Student_ID", "\u00c9COLE", "\u0130d", "K\u212a", "mixed\u00dfSTRASSE"};
    QByteArray source = "{";
    for (const char* name : names) source += "\"" + QByteArray(name) + "\":0,";
    source.back() = '}';
    JsonDocument root;
    JsonError error;
    ASSERT_TRUE(ParseJson(source, root, error));
    for (const JsonMember& member : root.Members()) {
        SCOPED_TRACE(member.first.toString().toStdString());
        EXPECT_EQ(member.first.toLower(), member.first.toString().toLower());
    }
}

// A parsed document keeps at most four times its source's size, whatever the
// source holds: the nodes of the smallest values are what sets the bound.
TEST(Json, ADocumentHoldsAtMostFourTimesItsSource) {
    // Joins count copies with commas between them: "[", "0", 3 and "]" give [0,0,0].
    const auto repeated = [](const QByteArray& open, const QByteArray& each, int count, const QByteArray& close) {
        QByteArray out = open;
        for (int i = 0; i < count; ++i) out += (i ? "," : "") + each;
        return out + close;
    };
    QByteArray distinctNames = "{";
    // Base 36 keeps the distinct names at three characters or fewer, 19999 being "ffj", so the
    // source stays small against the names it holds.
    for (int i = 0; i < 20000; ++i) distinctNames += (i ? ",\"" : "\"") + QByteArray::number(i, 36) + "\":0";
    distinctNames += "}";
    const struct {
        const char* name;
        QByteArray source;
    } rows[] = {
        {"single digits", repeated("[", "0", 50000, "]")},
        {"empty arrays", repeated("[", "[]", 50000, "]")},
        {"arrays of one", repeated("[", "[0]", 50000, "]")},
        {"empty objects", repeated("[", "{}", 50000, "]")},
        {"five-byte strings", repeated("[", "\"abcde\"", 50000, "]")},
        {"one-letter members", repeated("{", "\"a\":0", 50000, "}")},
        {"distinct names", distinctNames},
        {"escapes", repeated("[", "\"\\u0041\\n\\t\\u00e9\"", 20000, "]")},
        {"records", repeated("{\"status\":\"ok\",\"stats\":[",
                             R"({"id":"123456","student_id":"1234","subject_id":"12","state_id":"2","words":"120","updated_on":"2024-01-01 10:00:00","assesstext":"Good"})",
                             5000, "]}")},
        {"long texts", repeated("[", "\"" + QByteArray(2000, 'w') + "\"", 500, "]")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        JsonDocument root;
        JsonError error;
        ASSERT_TRUE(ParseJson(row.source, root, error)) << error.message.toStdString();
        EXPECT_GT(root.HeldBytes(), 0);
        // The 64 bytes allow for a fixed cost apart from the source size. For single digits the
        // source is 100001 bytes, so the limit is 400068, about eight bytes a value.
        EXPECT_LE(root.HeldBytes(), 4 * row.source.size() + 64);
    }
}

TEST(Json, TextsBeginningWithAByteOrderMarkKeepIt) {
    // U+FEFF at the start of a text is easily dropped by a decoder that takes it for an encoding
    // mark. Inside a name or value it is content and must survive reading and writing.
    const QString bom(QChar(0xFEFF));
    for (const QString& text : {bom, bom + bom, bom + "a", "a" + bom}) {
        SCOPED_TRACE(text.size());
        JsonDocument root;
        JsonError error;
        const QByteArray reply = "{\"" + text.toUtf8() + "\":\"" + text.toUtf8() + "\"}";
        ASSERT_TRUE(ParseJson(reply, root, error));
        EXPECT_EQ(root.Members()[0].first.toString(), text);
        EXPECT_EQ(root.Members()[0].second.Text(), text);
        EXPECT_EQ(WriteJson(root.Root(), false), reply);
    }
}
