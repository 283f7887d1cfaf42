// What the archive changes or reads of the cached files: the AI key emptied
// and nothing else touched, the report sets a cached list names, and the
// numbers folder and file names stand for.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

#include "model/gdpr_archive.h"

namespace qm {
namespace {

// The value ends at the settings text's written \r or at the closing quote, whichever comes first,
// so class=1 after the key survives. The key is found in any letter case and keeps its spelling.
// As a JSON member only the text between the value's quotes goes, and the blanks around the colon
// stay.
TEST(GdprArchiveFiles, OnlyTheAiKeysValueIsEmptied) {
    struct Case {
        const char* what;
        QByteArray in;
        QByteArray out;
    };
    const Case cases[] = {
        {"a settings line", R"({"status":"ok","variables":"pupil=1\rOpenAIKey=c2stMDAx\rclass=1\r"})",
         R"({"status":"ok","variables":"pupil=1\rOpenAIKey=\rclass=1\r"})"},
        {"the last line", R"({"variables":"openaikey=c2stMDAx"})", R"({"variables":"openaikey="})"},
        {"a member", R"({"openaikey" : "sk-1", "name":"x"})", R"({"openaikey" : "", "name":"x"})"},
        {"both, twice", R"({"openaikey":"a","v":"openaikey=b\r","w":"OPENAIKEY=c\r"})",
         R"({"openaikey":"","v":"openaikey=\r","w":"OPENAIKEY=\r"})"},
        {"already empty", R"({"variables":"openaikey=\rpupil=1\r"})", R"({"variables":"openaikey=\rpupil=1\r"})"},
        {"the organisation stays", R"({"variables":"openaiorg=org-1\r"})", R"({"variables":"openaiorg=org-1\r"})"},
        {"a key name without a value", R"({"note":"openaikey"})", R"({"note":"openaikey"})"},
        {"no key", "plain bytes \xff\x00 here", "plain bytes \xff\x00 here"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithAiKeyEmptied(c.in), c.out) << c.what;
}

// An id may be a number or digits in a string, and its member name may have any case. Where a name
// occurs twice the first wins, so 43 is taken and not 99. Entries without an id are passed over,
// while a reply that does not parse gives no ids at all.
TEST(GdprArchiveFiles, ReportSetsComeFromTheCachedListInOrder) {
    struct Case {
        const char* reply;
        QList<qint32> ids;
    };
    const Case cases[] = {
        {R"({"status":"ok","reports":[{"id":41,"name":"Summer"},{"name":"x","ID":"42"},{"id":43,"id":99}]})",
         {41, 42, 43}},
        {R"({"Reports":[{"id":7}],"reports":[{"id":8}]})", {7}},
        {R"({"reports":[1,"x",{"name":"no id"},{"id":5}]})", {5}},
        {R"({"reports":{"id":1}})", {}},
        {R"({"reports":[{"id":1})", {}},  // cut short
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(CachedReportIds(c.reply), c.ids) << c.reply;
}

// Leading zeros are dropped and reading stops at the first character that is no digit. A sign is
// not accepted, and 99999999999 gives 0 although a qint64 could hold it.
TEST(GdprArchiveFiles, NamesStandForTheNumberTheyBeginWith) {
    const std::pair<const char*, qint64> cases[] = {
        {"12", 12}, {"0012", 12}, {"12abc", 12}, {"abc", 0}, {".", 0}, {"..", 0}, {"", 0}, {"0", 0},
        {"-5", 0},  {"99999999999", 0},
    };
    for (const auto& [name, value] : cases) EXPECT_EQ(LeadingNumber(QString::fromLatin1(name)), value) << name;
}

}  // namespace
}  // namespace qm
