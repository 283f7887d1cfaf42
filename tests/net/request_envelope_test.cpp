/*
 * Checks the text of server requests at its two stages: the builders write bodies with single
 * quotes as delimiters, and SwapRequestQuotes then turns that text into JSON. User text goes
 * through EscapeJsonValue first, so that its own quotes and backticks come through the swap
 * intact. The digest tests pin down the hashes that the bodies carry, and ExpectGolden compares a
 * built body with its expected text at both stages before parsing the result. The tests share
 * constants but no changing state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "core/json.h"
#include "net/request_envelope.h"

namespace qm {
namespace {

// Digests of the fixed inputs below, computed independently (Python hashlib)
// from the constants in net/digest_constants.h.
const QString kPasswordDigest = QStringLiteral("3d3c2596b11e74a3b574de61c203131cb2c490c5");  // "Pa$$w0rd'é"
// An empty password has a digest of its own rather than an empty result; DigestTest passes a null
// QString to get it.
const QString kEmptyPasswordDigest = QStringLiteral("287a90b6de8e3871472d3979b3ce498bec5abcbb");
// The check digests are those of the lower-case names. J.Smith hashes to something else, so a
// builder must lower the case before it hashes.
const QString kCheckJSmith = QStringLiteral("f2bf7481cf5117aca367dc4d02a16dfc2adedc06");  // "j.smith"
const QString kCheckDemo01 = QStringLiteral("666444a6a446bb445f651d07f1d574494dd6f93a");  // "demo01"
// Holds an apostrophe and a non-ASCII letter. Neither needs escaping in a body, because the
// password travels there as a hex digest.
const QString kRequestPassword = QStringLiteral("Pa$$w0rd'\u00e9");

TEST(EscapeJsonValueTest, Table)
{
    const struct {
        QString text;
        bool keepEquals;
        QString escaped;
    } cases[] = {
        {QString(), true, QString()},
        {QStringLiteral("O'Brien"), true, QStringLiteral("O`Brien")},
        {QStringLiteral("say \"hi\""), true, QStringLiteral("say \\\"hi\\\"")},
        {QStringLiteral("a\\b"), true, QStringLiteral("a\\\\b")},
        {QStringLiteral("1/2"), true, QStringLiteral("1\\/2")},
        {QStringLiteral("\f\n\r\t"), true, QStringLiteral("\\f\\n\\r\\t")},
        {QStringLiteral("#1"), true, QStringLiteral("\\u00231")},
        {QStringLiteral("a`b"), true, QStringLiteral("a\\u0060b")},
        {QStringLiteral("a=b"), true, QStringLiteral("a=b")},
        {QStringLiteral("a=b"), false, QStringLiteral("a\\u003db")},
        {QStringLiteral("caf\u00e9"), true, QStringLiteral("caf\\u00e9")},
        {QString::fromUtf8("\xf0\x9f\x98\x80"), true, QStringLiteral("\\ud83d\\ude00")},
        {QStringLiteral("ABC xyz 019"), true, QStringLiteral("ABC xyz 019")},
        {QStringLiteral(" !@$%^&*()_+-[]{};:?.,<>~|"), false, QStringLiteral(" !@$%^&*()_+-[]{};:?.,<>~|")},
        {QStringLiteral("\u0001\u007f"), true, QStringLiteral("\\u0001\\u007f")},
        {QStringLiteral("\u00c9"), true, QStringLiteral("\\u00c9")},  // only ASCII letters fold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(EscapeJsonValue(c.text, c.keepEquals), c.escaped);
    }
}

// Takes one awkward string the whole way round: escape, place in a body, swap, parse, and compare
// with the start.
TEST(EscapeJsonValueTest, EscapedValuesSurviveTheSwap)
{
    const QString text = QStringLiteral("It's a `tick`, \"quoted\" \\ / \u00e9 \U0001F600 =#");
    const QString escaped = EscapeJsonValue(text);
    EXPECT_FALSE(escaped.contains(QLatin1Char('\'')));
    // The text has one apostrophe and two backticks, so the escaped form must hold exactly one
    // backtick, the one made from the apostrophe.
    EXPECT_EQ(escaped.count(QLatin1Char('`')), text.count(QLatin1Char('\'')));

    // The delimiters are added after escaping, so each single quote in the body is a delimiter
    // when the swap runs. It makes them double quotes and turns the backtick back into an
    // apostrophe.
    const QString body = SwapRequestQuotes(QStringLiteral("{'v':'") + escaped + QStringLiteral("'}"));
    EXPECT_FALSE(body.contains(QLatin1Char('`')));
    JsonDocument value;
    JsonError error;
    ASSERT_TRUE(ParseJson(body, value, error)) << error.message.toStdString();
    // Stops the test here if the member is absent, since the next line dereferences the pointer.
    ASSERT_NE(value.Member(QStringLiteral("v")), nullptr);
    EXPECT_EQ(value.Member(QStringLiteral("v"))->Text(), text);
}

TEST(DigestTest, Sha1AndDerivedDigests)
{
    // The well-known SHA-1 test value for abc. It checks the plain hash first, so a failure
    // further down points to how the derived digests prepare their input.
    EXPECT_EQ(Sha1Hex(QStringLiteral("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(HashPassword(kRequestPassword), kPasswordDigest);
    EXPECT_EQ(HashPassword(QString()), kEmptyPasswordDigest);
    EXPECT_EQ(ComputeCheckHash(QStringLiteral("j.smith")), kCheckJSmith);
    EXPECT_EQ(LastHash(QStringLiteral("J.Smith")), QStringLiteral("3583317d82fe7ef2e41759c21168ca2e3d6e2def"));
    // No case folding inside the digests: the callers decide.
    EXPECT_NE(ComputeCheckHash(QStringLiteral("J.Smith")), kCheckJSmith);
    EXPECT_NE(LastHash(QStringLiteral("j.smith")), LastHash(QStringLiteral("J.Smith")));
}

// One expected body at both stages: before is the single-quoted text from a builder, after is the
// JSON that is sent.
struct Golden {
    const char* name;
    QString before;
    QString after;
};

// Swaps the built text rather than the expected one, so both stages are checked on real output.
// The final parse also catches an expected text that was itself typed as broken JSON.
void ExpectGolden(const Golden& g, const QString& built)
{
    SCOPED_TRACE(g.name);
    EXPECT_EQ(built, g.before);
    const QString swapped = SwapRequestQuotes(built);
    EXPECT_EQ(swapped, g.after);
    JsonDocument value;
    JsonError error;
    EXPECT_TRUE(ParseJson(swapped, value, error)) << error.message.toStdString();
    EXPECT_EQ(value.type, JsonValue::Object);
}

TEST(RequestBodyTest, Envelope)
{
    // The extra fields are passed already quoted and escaped, without a leading comma or closing
    // brace; the envelope adds both. Year 7's goes in as Year 7`s and comes back with its
    // apostrophe after the swap.
    const QString body = BuildRequestEnvelope(qm::Credentials{QStringLiteral("J.Smith"), kRequestPassword},
                                              QStringLiteral("'id':'12','name':'") + EscapeJsonValue(QStringLiteral("Year 7's")) + QLatin1Char('\''));
    ExpectGolden({"envelope",
                  QStringLiteral("{'username':'j.smith','password':'") + kPasswordDigest + QStringLiteral("','check':'") + kCheckJSmith
                      + QStringLiteral("','id':'12','name':'Year 7`s'}"),
                  QStringLiteral("{\"username\":\"j.smith\",\"password\":\"") + kPasswordDigest + QStringLiteral("\",\"check\":\"") + kCheckJSmith
                      + QStringLiteral("\",\"id\":\"12\",\"name\":\"Year 7's\"}")},
                 body);
    // Names that differ only in case give the same envelope.
    EXPECT_EQ(BuildRequestEnvelope(qm::Credentials{QStringLiteral("j.SMITH"), kRequestPassword}, QStringLiteral("'a':'1'")),
              BuildRequestEnvelope(qm::Credentials{QStringLiteral("J.smith"), kRequestPassword}, QStringLiteral("'a':'1'")));
}

TEST(RequestBodyTest, Validate)
{
    // The user name and account code are given in mixed case and must come out in lower case,
    // while the remaining values keep theirs.
    ValidateBodyInput in;
    in.userName = QStringLiteral("J.Smith");
    in.password = kRequestPassword;
    in.accountCode = QStringLiteral("DEMO01");
    in.programVersion = QStringLiteral("2024.1");
    in.systemUser = QStringLiteral("jsmith");
    in.hostName = QStringLiteral("staff-pc");
    in.displayList = QStringLiteral("1920x1080 @2x; 1280x1024");
    in.osVersionName = QStringLiteral("Linux/Debian 12");

    // The part that is the same for each variant. The sysuser value is the given jsmith plus an
    // x64 suffix with a trailing space, and that space is part of the expected text.
    const QString tail = QStringLiteral("'username':'j.smith','password':'") + kPasswordDigest
                         + QStringLiteral("','licence':'demo01','check':'") + kCheckJSmith
                         + QStringLiteral("','version':'2024.1','sysuser':'jsmith x64 ','sysname':'staff-pc',"
                                          "'sysdesk':'1920x1080 @2x; 1280x1024','sysos':'Linux\\/Debian 12'}");
    // The slash keeps its backslash through the swap. That is a valid JSON escape, so the parsed
    // value is still Linux/Debian 12.
    const QString jsonTail = QStringLiteral("\"username\":\"j.smith\",\"password\":\"") + kPasswordDigest
                             + QStringLiteral("\",\"licence\":\"demo01\",\"check\":\"") + kCheckJSmith
                             + QStringLiteral("\",\"version\":\"2024.1\",\"sysuser\":\"jsmith x64 \",\"sysname\":\"staff-pc\","
                                              "\"sysdesk\":\"1920x1080 @2x; 1280x1024\",\"sysos\":\"Linux\\/Debian 12\"}");
    // A flag that is off leaves its member out instead of writing a 0. When both are on, invisible
    // comes before beta, and both come before the user name.
    const struct {
        bool invisible;
        bool beta;
        QString head;
        QString jsonHead;
    } variants[] = {
        {false, false, QStringLiteral("{"), QStringLiteral("{")},
        {true, false, QStringLiteral("{'invisible':'1',"), QStringLiteral("{\"invisible\":\"1\",")},
        {false, true, QStringLiteral("{'beta':'1',"), QStringLiteral("{\"beta\":\"1\",")},
        {true, true, QStringLiteral("{'invisible':'1','beta':'1',"), QStringLiteral("{\"invisible\":\"1\",\"beta\":\"1\",")},
    };
    for (const auto& v : variants) {
        in.invisible = v.invisible;
        in.beta = v.beta;
        ExpectGolden({"validate", v.head + tail, v.jsonHead + jsonTail}, BuildValidateBody(in));
    }
}

// Here the check is computed from the lower-cased account code, as there is no user name in this
// body.
TEST(RequestBodyTest, UserNames)
{
    ExpectGolden({"getusernames",
                  QStringLiteral("{'licence':'demo01','check':'") + kCheckDemo01 + QStringLiteral("'}"),
                  QStringLiteral("{\"licence\":\"demo01\",\"check\":\"") + kCheckDemo01 + QStringLiteral("\"}")},
                 BuildUserNamesBody(QStringLiteral("DEMO01")));
}

TEST(RequestBodyTest, Version)
{
    const struct {
        QString version;
        bool beta;
        QString before;
        QString after;
    } cases[] = {
        {QString(), false, QStringLiteral("{}"), QStringLiteral("{}")},
        {QString(), true, QStringLiteral("{'beta':'1'}"), QStringLiteral("{\"beta\":\"1\"}")},
        {QStringLiteral("*"), false, QStringLiteral("{'changes':'1'}"), QStringLiteral("{\"changes\":\"1\"}")},
        {QStringLiteral("*"), true, QStringLiteral("{'beta':'1','changes':'1'}"), QStringLiteral("{\"beta\":\"1\",\"changes\":\"1\"}")},
        {QStringLiteral("2024.1B"), false, QStringLiteral("{'changes':'1','from':'2024.1b'}"),
         QStringLiteral("{\"changes\":\"1\",\"from\":\"2024.1b\"}")},
        {QStringLiteral("2024.1B"), true, QStringLiteral("{'beta':'1','changes':'1','from':'2024.1b'}"),
         QStringLiteral("{\"beta\":\"1\",\"changes\":\"1\",\"from\":\"2024.1b\"}")},
        {QStringLiteral("v#2"), false, QStringLiteral("{'changes':'1','from':'v\\u00232'}"),
         QStringLiteral("{\"changes\":\"1\",\"from\":\"v\\u00232\"}")},
    };
    for (const auto& c : cases)
        ExpectGolden({"version", c.before, c.after}, BuildVersionBody(c.version, c.beta));
}

}  // namespace
}  // namespace qm
