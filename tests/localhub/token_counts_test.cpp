// "updatetokens" on the stand-in: a bare number is added to the sender's
// count and the school's; anything else changes nothing.

#include "hub.h"
#include "hub_commands.h"
#include "net/transport_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

struct TokenCounts : transport_test::HubTest {
    // A login that is not in the list gives -1, which cannot be mistaken for a count of 0. The
    // list is read as larkspur, whichever teacher sent the increment.
    qint64 TeacherTokens(const char* login) {
        const qm::JsonDocument users = hub_commands::SendCommand(*hub, "getusers", QString(), "larkspur");
        for (const qm::JsonValue& user : users.Root().Member(u"users"_s)->Items())
            if (hub_commands::MemberText(user, "login") == QLatin1String(login))
                return hub_commands::MemberText(user, "tokens").toLongLong();
        return -1;
    }
};

TEST_F(TokenCounts, OnlyAPositiveBareNumberCounts) {
    // The rows share one running count, so their order matters: 15 is added first, the next five
    // leave it alone, and 7 makes 22. Zero and -4 are answered "ok" without effect, while a
    // quoted, fractional or absent number is refused.
    const struct {
        const char* fields;
        const char* status;
        qint64 teacher;  // jpatel's count after
    } cases[] = {
        {"'increment':15", "ok", 15},
        {"'increment':'15'", "Invalid request.", 15},
        {"'increment':0", "ok", 15},
        {"'increment':-4", "ok", 15},
        {"'increment':2.5", "Invalid request.", 15},
        {"", "Invalid request.", 15},
        {"'increment':7", "ok", 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        const qm::JsonDocument reply =
            hub_commands::SendCommand(*hub, "updatetokens", QString::fromLatin1(c.fields), "jpatel");
        EXPECT_EQ(hub_commands::MemberText(reply.Root(), "status"), QLatin1String(c.status));
        EXPECT_EQ(TeacherTokens("jpatel"), c.teacher);
    }
    hub_commands::SendCommand(*hub, "updatetokens", u"'increment':3"_s, "rmorgan");
    EXPECT_EQ(TeacherTokens("rmorgan"), 3);
    // jpatel's 15 + 7 and rmorgan's 3 make 25; the other school's count stays at 0.
    EXPECT_EQ(hub->AccountTokens("larkspur"), 25) << "the school's count holds every teacher's";
    EXPECT_EQ(hub->AccountTokens("hawthorn"), 0);
}

}  // namespace
