// The error message that quotes the failed request's reason.

#include <gtest/gtest.h>

#include "core/sinks.h"
#include "model/session_state.h"
#include "net/server_request.h"
#include "support/recording_sinks.h"

namespace qm {
namespace {

class ErrorTextMessage : public ::testing::Test {
protected:
    void SetUp() override {
    }
    void TearDown() override { SetUp(); }
};

// The reason is added only when loginMode is 0 and there is a reason to quote; otherwise the
// caller's text is shown alone.
TEST_F(ErrorTextMessage, QuotesTheRequestsReasonOnlyWhenOnline) {
    const QString quoted = QStringLiteral(
        "Sync failed.\r\rThere is an error message that might help discover what the problem is:\r\r"
        "Cannot open JSON data.");
    const struct {
        const char* name;
        const char* reason;
        int loginMode;
        QString shown;
    } cases[] = {
        {"online, with the leading \"error:\" cut", "error: Cannot open JSON data.", 0, quoted},
        {"offline", "error: Cannot open JSON data.", 1, QStringLiteral("Sync failed.")},
        {"no failed request", "", 0, QStringLiteral("Sync failed.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so the single message checked below belongs to this case.
        test::RecordingSinks recorded(kAnswerYes);
        startupState.loginMode = c.loginMode;
        // The result is 0 even though the recorder is set to answer kAnswerYes, so callers can't
        // learn the teacher's answer from it.
        EXPECT_EQ(ShowErrorTextMessage(QStringLiteral("Sync failed."), RequestResult::Failed(QString::fromUtf8(c.reason))),
                  0);
        ASSERT_EQ(recorded.messages.size(), 1);
        EXPECT_EQ(recorded.messages[0].kind, test::Recorded::Shown);
        EXPECT_EQ(recorded.messages[0].notice.style, kMessageError);
        EXPECT_EQ(recorded.messages[0].notice.text, c.shown);
    }
}

TEST_F(ErrorTextMessage, AnswersZeroEvenWhenTheTeacherAsksForHelp) {
    test::RecordingSinks recorded;
    // Replaces the show sink after the recorder is made, so this answer is the one the call
    // receives. Passing it on would return kAnswerHelp and fail the check.
    sinks.show = [](const Notice&) { return int(kAnswerHelp); };
    EXPECT_EQ(ShowErrorTextMessage(QStringLiteral("Sync failed."), RequestResult::Failed(QString())), 0);
}

}  // namespace
}  // namespace qm
