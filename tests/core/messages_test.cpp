#include "ui_support.h"

#include "model/containers_state.h"
#include "model/session_state.h"
#include "net/state.h"
#include "ui/state.h"
#include "toolkit/events.h"
#include "ui/message_requester.h"
#include "core/messages.h"
#include "ui/window_headers.h"
#include "ui/window_state.h"

#include <vector>

namespace qm {
namespace {

const QChar kEsc(kHeadlineSeparator);

// The shortcuts are read through the platform-box path, which hands over the
// headline, the text and the style exactly as composed.
class Shortcuts : public uitest::UiTest {
protected:
    struct Box {
        QString title;
        QString text;
        int style;
    };
    void SetUp() override {
        UiTest::SetUp();
        tk::CloseWindow(kRequesterWindow);
        requesterState.systemBox = [this](const QString& title, const QString& text, int style) {
            boxes.push_back({title, text, style});
            return answer;
        };
        serverRequestState.reset();
        startupState.reset();
    }
    void TearDown() override {
        serverRequestState.reset();
        startupState.reset();
    }
    const Box& last() const { return boxes.back(); }
    std::vector<Box> boxes;
    int answer = kAnswerOk;
};

TEST_F(Shortcuts, ErrorsAndWarningsKeepTheirTextAndAddTheirKind) {
    EXPECT_EQ(ShowErrorMessage(QStringLiteral("Upload failed") + kEsc + QStringLiteral("Try again later.")), kAnswerOk);
    EXPECT_EQ(last().title, QStringLiteral("Upload failed"));
    EXPECT_EQ(last().text, QStringLiteral("Try again later."));
    EXPECT_EQ(last().style, 16);

    answer = kAnswerYes;
    EXPECT_EQ(ShowErrorMessage(QStringLiteral("Accept the terms?"), kMessageYesNo), kAnswerYes);
    EXPECT_EQ(last().style, 17);

    answer = kAnswerOk;
    ShowWarningMessage(QStringLiteral("Careful"));
    EXPECT_EQ(last().style, 48);
    EXPECT_EQ(last().text, QStringLiteral("Careful"));
    ShowWarningMessage(QStringLiteral("Careful"), 48);
    EXPECT_EQ(last().style, 48);
}

TEST_F(Shortcuts, InformationEndsWithClickOkAndAlwaysAnswersZero) {
    answer = kAnswerCancel;
    EXPECT_EQ(ShowInfoMessage(QStringLiteral("Saved.")), 0);
    EXPECT_EQ(last().text, QStringLiteral("Saved.\r\rClick OK to continue..."));
    EXPECT_EQ(last().style, 64);
    EXPECT_EQ(ShowInfoMessage(QString()), 0);
    EXPECT_EQ(last().text, QStringLiteral("\r\rClick OK to continue..."));
}

TEST_F(Shortcuts, QuestionsOfferYesAndNo) {
    answer = kAnswerNo;
    EXPECT_EQ(AskYesNo(QStringLiteral("Print now?")), kAnswerNo);
    EXPECT_EQ(last().style, 33);
    AskYesNo(QStringLiteral("Really?"), 0, 16);
    EXPECT_EQ(last().style, 17);
}

TEST_F(Shortcuts, ConfirmationsAskAreYouSureUnderSure) {
    struct ConfirmCase {
        int answer;
        int result;
    };
    for (const ConfirmCase c : {ConfirmCase{kAnswerYes, 1}, ConfirmCase{kAnswerNo, 0}, ConfirmCase{kAnswerCancel, 0}}) {
        answer = c.answer;
        EXPECT_EQ(ConfirmAction(QStringLiteral("delete 'Year 7 Autumn'")), c.result);
        EXPECT_EQ(last().title, QStringLiteral("Sure?"));
        EXPECT_EQ(last().text, QStringLiteral("Are you sure you want to delete 'Year 7 Autumn'?"));
        EXPECT_EQ(last().style, 33);
    }
    ConfirmAction(QStringLiteral("go"), 0, QStringLiteral("Do you want to"));
    EXPECT_EQ(last().text, QStringLiteral("Do you want to go?"));
}

TEST_F(Shortcuts, NothingSelectedWithAndWithoutTheTip) {
    EXPECT_EQ(ShowSelectionTipWarning(0), 0);
    EXPECT_EQ(last().title, QStringLiteral("Nothing selected!"));
    EXPECT_EQ(last().text, QStringLiteral("You should select an item first."));
    EXPECT_EQ(last().style, 48);
    answer = kAnswerCancel;
    EXPECT_EQ(ShowSelectionTipWarning(1), 0);
    EXPECT_EQ(last().text, QStringLiteral("You should select an item first.\r\rTip: You can usually select more than one "
                                          "item by using the COMMAND and/or SHIFT keys whilst clicking."));
}

TEST(ErrorTextWithServerError, AppendsTheLastServerErrorWhenOnline) {
    struct ErrorCase {
        const char* error;
        int loginMode;
        const char* expected;
    };
    const char* const kLead = "Could not save.\r\rThere is an error message that might help discover what the problem is:\r\r";
    const ErrorCase cases[] = {
        {"", 0, ""},
        {"Timeout", 1, ""},
        {"Timeout", 0, "Timeout"},
        {"ERROR:   disk full  ", 0, "disk full"},
        {"Error:x", 0, "x"},
        {"errors happen", 0, "errors happen"},
        {" error: leading blank", 0, " error: leading blank"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.error);
        const QString expected = *c.expected ? QString::fromLatin1(kLead) + QString::fromLatin1(c.expected)
                                             : QStringLiteral("Could not save.");
        EXPECT_EQ(ErrorTextWithServerError(QStringLiteral("Could not save."), QString::fromLatin1(c.error), c.loginMode),
                  expected);
    }
}

TEST_F(Shortcuts, TheErrorTextMessageReadsTheLastRequestErrorAndTheSignInMode) {
    serverRequestState.lastRequestError = QStringLiteral("error: Cannot open JSON data.");
    EXPECT_EQ(ShowErrorTextMessage(QStringLiteral("Sync failed.")), 0);
    EXPECT_EQ(last().style, 16);
    EXPECT_EQ(last().text, QStringLiteral("Sync failed.\r\rThere is an error message that might help discover what the "
                                          "problem is:\r\rCannot open JSON data."));
    startupState.loginMode = 1;
    ShowErrorTextMessage(QStringLiteral("Sync failed."));
    EXPECT_EQ(last().text, QStringLiteral("Sync failed."));
}

// Through window 0: the header icon and the answers when the window is closed.
class ShortcutsOnScreen : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        tk::ClearEvents();
        OpenRequesterWindow(0);
    }
    void TearDown() override { tk::ClearEvents(); }
    static void CloseRequester() {
        tk::Event e;
        e.kind = tk::kEventClose;
        e.window = kRequesterWindow;
        tk::QueueEvent(e);
    }
};

TEST_F(ShortcutsOnScreen, ClosingTheWindowCountsAsNo) {
    CloseRequester();
    EXPECT_EQ(ConfirmAction(QStringLiteral("remove it")), 0);
    CloseRequester();
    EXPECT_EQ(ShowInfoMessage(QStringLiteral("Done"), IconCode(255, kOverlayAdd)), 0);
    EXPECT_EQ(globalContainers.windowHeaders[kRequesterWindow].icon, IconCode(255, kOverlayAdd));
    EXPECT_EQ(globalContainers.windowHeaders[kRequesterWindow].title, QStringLiteral("Information"));
    CloseRequester();
    EXPECT_EQ(ShowErrorMessage(QStringLiteral("Accept?"), kMessageYesNo), kAnswerCancel);
    EXPECT_TRUE(RequesterButtonOffered(kRequesterYes));
    EXPECT_TRUE(RequesterButtonOffered(kRequesterNo));
    EXPECT_FALSE(RequesterButtonOffered(kRequesterOk));
    EXPECT_EQ(globalContainers.windowHeaders[kRequesterWindow].title, QStringLiteral("Error"));
}

}  // namespace
}  // namespace qm
