#include "core/json.h"

#include <gtest/gtest.h>

using namespace qm;

TEST(Json, MembersKeepDocumentOrderAndDuplicates) {
    JsonValue root;
    JsonError error;
    ASSERT_TRUE(ParseJson(QByteArray(R"({"z":1,"a":"x","z":2,"m":{"b":true,"a":null}})"), root, error));
    ASSERT_EQ(root.type, JsonValue::Object);
    ASSERT_EQ(root.members.size(), 4u);
    EXPECT_EQ(root.members[0].first, "z");
    EXPECT_EQ(root.members[1].first, "a");
    EXPECT_EQ(root.members[2].first, "z");
    EXPECT_EQ(root.members[2].second.text, "2");
    EXPECT_EQ(root.Member("z")->text, "1");  // the first of duplicates
    const JsonValue* nested = root.Member("m");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->members[0].second.type, JsonValue::Boolean);
    EXPECT_EQ(nested->members[1].second.type, JsonValue::Null);
    EXPECT_EQ(root.Member("missing"), nullptr);
}

TEST(Json, ValuesKeepTheirTypeAndText) {
    JsonValue root;
    JsonError error;
    ASSERT_TRUE(ParseJson(QString::fromUtf8(R"([42, 2.50, -0.5e2, "Zo\u00eb \ud83d\ude00", false, [], {}])"), root, error));
    ASSERT_EQ(root.items.size(), 7u);
    EXPECT_EQ(root.items[0].IntegerValue(), 42);
    EXPECT_EQ(root.items[1].text, "2.50");  // source text kept, formatting is the reader's choice
    EXPECT_DOUBLE_EQ(root.items[1].NumberValue(), 2.5);
    EXPECT_DOUBLE_EQ(root.items[2].NumberValue(), -50.0);
    EXPECT_EQ(root.items[2].IntegerValue(), -50);
    EXPECT_EQ(root.items[3].text, QString::fromUtf8("Zo\u00eb \U0001F600"));
    EXPECT_EQ(root.items[4].type, JsonValue::Boolean);
    EXPECT_EQ(root.items[5].type, JsonValue::Array);
    EXPECT_EQ(root.items[6].type, JsonValue::Object);
}

TEST(Json, ErrorsGiveMessageLineAndPosition) {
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
        JsonValue root;
        JsonError error;
        EXPECT_FALSE(ParseJson(row.text, root, error));
        EXPECT_FALSE(error.message.isEmpty());
        EXPECT_EQ(error.line, row.line);
        EXPECT_EQ(error.position, row.position);
        EXPECT_EQ(root.type, JsonValue::Null);
    }
}

TEST(Json, HostileInputIsRefusedCleanly) {
    JsonValue root;
    JsonError error;
    EXPECT_FALSE(ParseJson(QByteArray(100000, '['), root, error));  // no stack overflow
    EXPECT_FALSE(ParseJson(QByteArray("[\"\xFF\xFE\"]"), root, error));  // not UTF-8
}

TEST(Json, WriterRoundTripsAndIndents) {
    const QByteArray source = QString::fromUtf8(R"({"name":"Zo\u00eb \"Q\"\n","n":[1,2.50,null,true],"e":{},"a":[]})").toUtf8();
    JsonValue root;
    JsonError error;
    ASSERT_TRUE(ParseJson(source, root, error));
    const QByteArray compact = WriteJson(root, false);
    EXPECT_EQ(compact, QString::fromUtf8(R"({"name":"Zoë \"Q\"\n","n":[1,2.50,null,true],"e":{},"a":[]})").toUtf8());
    EXPECT_EQ(WriteJson(root, true),
              QString::fromUtf8("{\n    \"name\": \"Zoë \\\"Q\\\"\\n\",\n    \"n\": [\n        1,\n        2.50,\n"
                                "        null,\n        true\n    ],\n    \"e\": {},\n    \"a\": []\n}").toUtf8());
    JsonValue again;
    ASSERT_TRUE(ParseJson(WriteJson(root, true), again, error));
    EXPECT_EQ(WriteJson(again, false), compact);
}
