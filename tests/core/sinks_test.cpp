/*
 * Checks how messages and questions travel from the short call forms to the installed sinks, and
 * what the caller gets back. The sinks are one shared global, so a test resets it or installs a
 * recorder for its own scope. Notices go to the show sink and questions to the ask sink; with
 * neither installed, the answers are fixed defaults.
 */
#include <gtest/gtest.h>

#include "core/messages.h"
#include "core/sinks.h"
#include "support/recording_sinks.h"

namespace {

using namespace qm;

TEST(Sinks, WithoutSinksNoticesAreAnsweredOkAndQuestionsCancel) {
    sinks.reset();
    // The literal is split after \x1b because f is a hex digit and would otherwise join the
    // escape.
    EXPECT_EQ(ShowWarningMessage(QStringLiteral("Disk\x1b" "full")), kAnswerOk);
    // Nobody can say yes: a question must never read as agreement.
    EXPECT_EQ(AskYesNo(QStringLiteral("Replace the file?")), kAnswerCancel);
    EXPECT_EQ(ConfirmAction(QStringLiteral("delete it")), 0);
    ShowTransferProgress(QStringLiteral("Sending"), 1, 1);  // nothing to show it: no effect
    EXPECT_EQ(WaitWithEvents(1), 0);
}

TEST(Sinks, ShortFormsSendQuestionsToAskAndTheRestToShow) {
    test::RecordingSinks recorded(kAnswerYes);
    // The yes-or-no bit in the style decides the route: the same warning call is Shown without it
    // and Asked with it, and then returns the recorder's answer.
    const struct {
        const char* name;
        std::function<int()> call;
        test::Recorded::Kind kind;
        int style;
        int answer;
    } rows[] = {
        {"error", [] { return ShowErrorMessage(QStringLiteral("E")); }, test::Recorded::Shown, kMessageError,
         kAnswerOk},
        {"warning", [] { return ShowWarningMessage(QStringLiteral("W")); }, test::Recorded::Shown,
         kMessageWarning, kAnswerOk},
        {"warning with yes and no", [] { return ShowWarningMessage(QStringLiteral("W?"), kMessageYesNo); },
         test::Recorded::Asked, kMessageWarning | kMessageYesNo, kAnswerYes},
        {"information", [] { return ShowInfoMessage(QStringLiteral("I")); }, test::Recorded::Shown,
         kMessageInformation, 0},
        {"yes or no", [] { return AskYesNo(QStringLiteral("Q")); }, test::Recorded::Asked,
         kMessageQuestion | kMessageYesNo, kAnswerYes},
        {"confirmation", [] { return ConfirmAction(QStringLiteral("go")); }, test::Recorded::Asked,
         kMessageQuestion | kMessageYesNo, 1},
    };
    for (const auto& row : rows) {
        recorded.messages.clear();
        EXPECT_EQ(row.call(), row.answer) << row.name;
        ASSERT_EQ(recorded.messages.size(), 1) << row.name;
        EXPECT_EQ(recorded.messages[0].kind, row.kind) << row.name;
        EXPECT_EQ(recorded.messages[0].notice.style, row.style) << row.name;
    }
    EXPECT_EQ(recorded.Texts().last(), QStringLiteral("Sure?\x1b" "Are you sure you want to go?"));
}

TEST(Sinks, RecordingSinksGiveBackWhatWasInstalled) {
    sinks.reset();
    int shown = 0;
    sinks.show = [&](const Notice&) { return ++shown; };
    {
        test::RecordingSinks recorded;
        ShowWarningMessage(QStringLiteral("recorded"));
        EXPECT_EQ(recorded.messages.size(), 1);
    }
    // The recorder's scope has ended, so this reaches the counting sink; shown is 1, not 2, as the
    // recorded warning never got there.
    ShowWarningMessage(QStringLiteral("back to the installed sink"));
    EXPECT_EQ(shown, 1);
    // The installed sink refers to the local shown, so it must go before the test returns.
    sinks.reset();
}

}  // namespace
