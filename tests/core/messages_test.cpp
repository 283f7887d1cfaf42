// The short forms of a message: what each hands to the sinks (text, headline,
// style, header icon, "ask" or "show") and what it makes of the answer.

#include <gtest/gtest.h>

#include <functional>

#include "core/messages.h"
#include "core/sinks.h"
#include "support/recording_sinks.h"
#include "support/utf8.h"

namespace qm {
namespace {

using test::Recorded;

// The separator as a QChar, which is what the two helpers below search for. The texts in the rows
// write the same character as \x1b between headline and body.
const QChar kEsc(kHeadlineSeparator);

using qm::test::U;

// The part after the headline, or the whole text when it has none.
QString Body(const Recorded& r) {
    // The first separator decides. "Keep\x1bKeep the changes?" has it at 4, so the body starts at
    // 5; with none, indexOf gives -1 and the whole text is the body.
    const qsizetype at = r.notice.text.indexOf(kEsc);
    return at < 0 ? r.notice.text : r.notice.text.mid(at + 1);
}
// Asks for the headline only when there is a separator, so a message without one compares as empty
// whatever Headline() makes of such a text.
QString HeadlineOnly(const Recorded& r) {
    return r.notice.text.contains(kEsc) ? r.Headline() : QString();
}

// One call and all that must come of it. The call is held back in a function because the recording
// sinks have to be in place before it runs, and they are made anew for each row.
struct ShortFormCase {
    const char* name;
    std::function<int()> call;
    int answer;  // what the sink answers a question
    Recorded::Kind kind;
    const char* headline;
    const char* body;
    int style;
    qint32 headerIcon;
    // What the call itself returns, which need not be the sink's answer: an error that is only
    // shown gives kAnswerOk in a row whose answer is kAnswerYes, and ConfirmAction turns
    // kAnswerYes into 1.
    int result;
};

// Whether a message is asked or shown follows from its buttons: the same ShowErrorMessage is shown
// without any and asked with kMessageYesNo. The style expected is the form's own flag joined with
// the one passed in, so passing kMessageWarning to a warning changes nothing.
TEST(ShortForms, HandTheirTextStyleAndIconToTheSinks) {
    // Four different bytes, so an icon that is cut short or has its bytes swapped does not compare
    // equal. Rows that pass no icon expect 0.
    const qint32 icon = 0x01020304;
    const ShortFormCase cases[] = {
        {"error keeps its headline and body", [] { return ShowErrorMessage(U("Upload failed\x1bTry again later.")); },
         kAnswerYes, Recorded::Shown, "Upload failed", "Try again later.", kMessageError, 0, kAnswerOk},
        {"error with yes and no is a question",
         [] { return ShowErrorMessage(U("Accept the terms?"), kMessageYesNo); }, kAnswerYes, Recorded::Asked, "",
         "Accept the terms?", kMessageError | kMessageYesNo, 0, kAnswerYes},
        {"warning", [] { return ShowWarningMessage(U("Careful")); }, kAnswerYes, Recorded::Shown, "", "Careful",
         kMessageWarning, 0, kAnswerOk},
        {"warning style given twice stays a warning", [] { return ShowWarningMessage(U("Careful"), kMessageWarning); },
         kAnswerYes, Recorded::Shown, "", "Careful", kMessageWarning, 0, kAnswerOk},
        {"warning with yes, no and cancel",
         [] { return ShowWarningMessage(U("Keep\x1bKeep the changes?"), kMessageYesNoCancel); }, kAnswerNo,
         Recorded::Asked, "Keep", "Keep the changes?", kMessageWarning | kMessageYesNoCancel, 0, kAnswerNo},
        {"information asks to click OK", [=] { return ShowInfoMessage(U("Saved."), icon); }, kAnswerYes,
         Recorded::Shown, "", "Saved.\r\rClick OK to continue...", kMessageInformation, icon, 0},
        {"empty information still asks to click OK", [] { return ShowInfoMessage(QString()); }, kAnswerYes,
         Recorded::Shown, "", "\r\rClick OK to continue...", kMessageInformation, 0, 0},
        {"yes or no", [=] { return AskYesNo(U("Print now?"), icon); }, kAnswerNo, Recorded::Asked, "", "Print now?",
         kMessageQuestion | kMessageYesNo, icon, kAnswerNo},
        {"yes or no under the error header", [] { return AskYesNo(U("Really?"), 0, kMessageError); }, kAnswerCancel,
         Recorded::Asked, "", "Really?", kMessageError | kMessageYesNo, 0, kAnswerCancel},
        {"yes, no or cancel", [=] { return AskYesNoCancel(U("One PDF?\x1bMake a single PDF for all?"), icon); },
         kAnswerNo, Recorded::Asked, "One PDF?", "Make a single PDF for all?",
         kMessageQuestion | kMessageYesNoCancel, icon, kAnswerNo},
        {"confirmation", [=] { return ConfirmAction(U("delete 'Year 7 Autumn'"), icon); }, kAnswerYes,
         Recorded::Asked, "Sure?", "Are you sure you want to delete 'Year 7 Autumn'?",
         kMessageQuestion | kMessageYesNo, icon, 1},
        {"confirmation with its own lead-in", [] { return ConfirmAction(U("go"), 0, U("Do you want to")); },
         kAnswerYes, Recorded::Asked, "Sure?", "Do you want to go?", kMessageQuestion | kMessageYesNo, 0, 1},
        {"nothing selected", [] { return ShowSelectionTipWarning(0); }, kAnswerYes, Recorded::Shown,
         "Nothing selected!", "You should select an item first.", kMessageWarning, 0, 0},
        {"nothing selected with the tip", [] { return ShowSelectionTipWarning(1); }, kAnswerYes, Recorded::Shown,
         "Nothing selected!",
         "You should select an item first.\r\rTip: You can usually select more than one item by using the CTRL "
         "and/or SHIFT keys whilst clicking.",
         kMessageWarning, 0, 0},
    };
    for (const ShortFormCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordingSinks recorded(c.answer);
        EXPECT_EQ(c.call(), c.result);
        // Must stop the test here when it fails, since the next line reads messages[0]. It also
        // shows that a form hands over its message once and not twice.
        ASSERT_EQ(recorded.messages.size(), 1);
        const Recorded& r = recorded.messages[0];
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(HeadlineOnly(r), U(c.headline));
        EXPECT_EQ(Body(r), U(c.body));
        EXPECT_EQ(r.notice.style, c.style);
        EXPECT_EQ(r.notice.headerIcon, c.headerIcon);
    }
}

// ConfirmAction reduces the answer to 1 or 0, so a caller can test it as a condition. Cancel has
// to count as a refusal, or closing the window would carry out the action.
TEST(ShortForms, ConfirmationIsOneOnlyForYes) {
    const struct {
        int answer;
        int result;
    } cases[] = {
        {kAnswerYes, 1},
        {kAnswerNo, 0},
        {kAnswerCancel, 0},  // the window was closed, or nobody could be asked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        test::RecordingSinks recorded(c.answer);
        EXPECT_EQ(ConfirmAction(U("remove it")), c.result);
    }
}

TEST(ShortForms, InformationAndTipsAnswerZeroWhateverTheSinkSays) {
    test::RecordingSinks recorded;
    // Assigned after `recorded` has put its own sinks in place, so this function is the one that
    // the calls below reach. The cast makes the lambda return a plain int.
    sinks.show = [](const Notice&) { return int(kAnswerHelp); };
    EXPECT_EQ(ShowInfoMessage(U("Done")), 0);
    EXPECT_EQ(ShowSelectionTipWarning(1), 0);
    // An error or warning hands the answer on: Help means the teacher asked for it.
    EXPECT_EQ(ShowErrorMessage(U("Failed")), kAnswerHelp);
    EXPECT_EQ(ShowWarningMessage(U("Careful")), kAnswerHelp);
}

// The listed answers are used up one for each question. The second, Yes, comes back as 1 because
// it goes through ConfirmAction, and the third question finds the list empty.
TEST(ShortForms, QuestionsGoToTheSinkInOrderWithTheirOwnAnswers) {
    test::RecordingSinks recorded;
    recorded.answers = {kAnswerNo, kAnswerYes};
    EXPECT_EQ(AskYesNo(U("First?")), kAnswerNo);
    EXPECT_EQ(ConfirmAction(U("go on")), 1);
    EXPECT_EQ(AskYesNo(U("Third?")), kAnswerCancel);  // the default once the list is used up
    // The literal is split after \x1b because a hex escape takes in every hex digit that follows:
    // "\x1bA" would be read as the one escape 1BA. The texts above need no split, as T, K and M
    // are not hex digits.
    EXPECT_EQ(recorded.Texts(), (QStringList{U("First?"), U("Sure?\x1b" "Are you sure you want to go on?"),
                                             U("Third?")}));
}

// Only login mode 0 adds the server's error. A leading "error:" in any case is dropped together
// with the blanks around the rest, so "ERROR:   disk full  " gives "disk full". "errors happen"
// has no colon there and " error: leading blank" does not begin with the word, so both stay as
// they are.
TEST(ErrorTextWithServerError, AppendsTheLastServerErrorWhenOnline) {
    struct ErrorCase {
        const char* error;
        int loginMode;
        // Just the part that follows the lead-in. An empty string means that the lead-in must be
        // absent too.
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

}  // namespace
}  // namespace qm
