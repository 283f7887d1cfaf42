// The AI popup's commands offscreen on the demo school's pupil 1, sent to the
// stand-in's AI fake over TLS: which slot a menu number stands for, the
// prompts, the reply's content on the page with one undo entry, the
// messages, and a past report set that is never written.

#include "handlers/ai_commands.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>

#include "core/sinks.h"
#include "editor/ai_pupil_fixture.h"
#include "editor/undo_redo.h"
#include "handlers/event_dispatch.h"
#include "text/text_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using test::kAiPastSet;

// Chooses the AI menu commands as events and checks the prompt that reaches the fake, the text
// left on the page, the messages and the token updates. A test fills the action slots and makes a
// text active before choosing, since the command works from that global state. Choose posts the
// event and runs the dispatcher, so the reply has already been handled when it returns. The
// reference from ActiveText then shows the page's own item after the change.
class AiCommands : public test::AiPupilFixture {
protected:
    // The menu event as the main loop hands it to the dispatcher.
    static void Choose(int menu) {
        tk::PostEvent(kMainWindow, menu);
        // Empties the queue but dispatches only menu events; other kinds raised on the way are
        // dropped.
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
            if (e.kind == tk::kEventMenu) HandleMenuEvent(e);
    }
};

TEST_F(AiCommands, AMenuNumberStandsForTheOfferedSlotAndRewritesTheWholeText) {
    // The number in an entry marks whether its slot is offered, and menu numbers count offered
    // slots only. Slots 0 and 1 hold 0 here, so the first rewrite menu number stands for slot 2,
    // "More Formal", whose text appears in lower case in the prompt.
    auto& actions = vocabularyState.aiActions;
    actions[0] = ActionEntry{0, u"Shorter"_s};
    actions[1] = ActionEntry{0, u"Longer"_s};
    actions[2] = ActionEntry{1, u"More Formal"_s};
    actions[3] = ActionEntry{1, u"As a poem"_s};
    PageItem& item = ActiveText(u"Tom reads well."_s);
    Choose(kFirstAiRewriteMenu);
    EXPECT_EQ(Prompts(), QStringList{u"Using easy to understand words, rewrite the text below more formal\nTom reads well."_s});
    EXPECT_TRUE(item.text.startsWith(u"[AI] "_s)) << item.text.toStdString();

    // A number past the offered slots sends nothing.
    hub->ClearLog();
    // Slots 2 and 3 take the first two menu numbers, so the third has no slot behind it.
    Choose(kFirstAiRewriteMenu + 2);
    EXPECT_TRUE(Prompts().isEmpty());
}

TEST_F(AiCommands, AnEmptyTextGetsAParagraphOrSuggestionsNamingThePupil) {
    auto& actions = vocabularyState.aiActions;
    // Slots 0 and 2 are offered, so the second ability menu number skips to slot 2 and gives
    // 'above average'. The "x" appears in no prompt: the ability word follows from the slot's
    // position, not from the entry's text.
    actions[0] = ActionEntry{1, u"x"_s};
    actions[1] = ActionEntry{0, u"x"_s};
    actions[2] = ActionEntry{1, u"x"_s};  // the third ability word, "Above average"
    const QString forename = openPupil.currentStudentForename;
    // With an empty forename the expected prompts would no longer show that the pupil is named.
    ASSERT_FALSE(forename.isEmpty());
    // The subject picks the prompt: "Next Steps", in either casing used here, asks for
    // suggestions, and English asks for a paragraph. Genders 0, 1 and 2 become a boy, a girl and a
    // non-binary student.
    const struct {
        const char* subject;
        int gender;
        int menu;
        QString prompt;
    } cases[] = {
        {"Next Steps", 0, kFirstAiAbilityMenu,
         u"As if written by a primary school teacher, write a few suggestions for the parents of a boy called "_s +
             forename +
             u" that is 'excellent' at school.  Start each suggestion on a new line, starting each line with the "
             u"text '[bullet]' followed immediately by the text."_s},
        {"NEXT STEPS", 1, kFirstAiAbilityMenu + 1,
         u"As if written by a primary school teacher, write a few suggestions for the parents of a girl called "_s +
             forename +
             u" that is 'above average' at school.  Start each suggestion on a new line, starting each line with "
             u"the text '[bullet]' followed immediately by the text."_s},
        {"English", 2, kFirstAiAbilityMenu,
         u"Write a paragraph, as if written by a primary school teacher, about a non-binary student called "_s +
             forename + u" who is 'excellent' at the English subject."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        hub->ClearLog();
        editorChoices.lastSubject = QString::fromLatin1(c.subject);
        openPupil.currentStudentGender = c.gender;
        // Each case needs an empty active text again, because the previous one left the fake's
        // paragraph on the page.
        PageItem& item = ActiveText(QString());
        Choose(c.menu);
        EXPECT_EQ(Prompts(), QStringList{c.prompt});
        EXPECT_FALSE(item.text.isEmpty()) << "the fake's paragraph is on the page";
    }
}

TEST_F(AiCommands, ContentIsTrimmedToOneLineEndAndUndoBringsTheTextBack) {
    vocabularyState.aiActions[0] = ActionEntry{1, u"Shorter"_s};
    PageItem& item = ActiveText(u"Reads well."_s);
    // The raw string passes backslash and letter as they stand instead of real line ends, so the
    // reply's escapes still have to be decoded. The 15 is the cost that the message must show as
    // "= 15".
    FakeReply(R"(\n\r\n\nReads very well.\nWrites neatly.\n\n\n)", 15);
    Choose(kFirstAiRewriteMenu);
    EXPECT_FALSE(item.text.startsWith(u'\n'));
    EXPECT_TRUE(item.text.startsWith(u"Reads very well."_s)) << item.text.toStdString();
    EXPECT_TRUE(item.text.contains(u"\nWrites neatly."_s));
    // The line ends before the first sentence go, the one between the sentences stays, and the
    // three at the end shrink to one, which makes two.
    EXPECT_EQ(item.text.count(u'\n'), 2) << "one line end inside, one at the end";
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(recorded.Headlines(), QStringList{u"AI"_s});
    EXPECT_EQ(recorded.messages[0].notice.style, kMessageInformation);
    EXPECT_EQ(recorded.messages[0].notice.headerIcon, 218);
    EXPECT_TRUE(recorded.messages[0].notice.text.contains(u"= 15"_s));
    EXPECT_EQ(CountOf("updatetokens"), 1u);

    // A single undo must restore the old text, so the whole replacement has to be one entry.
    UndoLastEdit();
    EXPECT_EQ(item.text, u"Reads well."_s);
}

TEST_F(AiCommands, OnAPastReportSetTheCostIsReportedAndTheTextStays) {
    vocabularyState.aiActions[0] = ActionEntry{1, u"Shorter"_s};
    PageItem& item = ActiveText(u"Reads well."_s);
    // Makes a past set the current one. The prompt is still sent and its tokens are still
    // recorded, but the reply must not reach the page.
    schoolRecords.currentReportId = kAiPastSet;
    FakeReply("Reads very well.", 9);
    Choose(kFirstAiRewriteMenu);
    EXPECT_EQ(Prompts().size(), 1);
    EXPECT_EQ(item.text, u"Reads well."_s);
    EXPECT_EQ(CountOf("updatetokens"), 1u);
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_TRUE(recorded.messages[0].notice.text.contains(u"Cost in AI tokens"_s));
}

TEST_F(AiCommands, FaultsShowAnErrorHeadedAiAndNoReplyShowsNothing) {
    vocabularyState.aiActions[0] = ActionEntry{1, u"Shorter"_s};
    PageItem& item = ActiveText(u"Reads well."_s);
    AddFault("chat/completions", "body", 1, R"({"error":{"message":"Rate limit reached."}})");
    Choose(kFirstAiRewriteMenu);
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(recorded.messages[0].notice.style, kMessageError);
    // Headline and body travel in one string with a separator character between them, so the
    // service's own error text follows the "AI" heading.
    EXPECT_EQ(recorded.messages[0].notice.text, u"AI"_s + QChar(kHeadlineSeparator) + u"Rate limit reached."_s);
    EXPECT_EQ(recorded.messages[0].notice.headerIcon, 218);
    EXPECT_EQ(item.text, u"Reads well."_s);

    // Cleared so that the check below sees only what the empty reply causes.
    recorded.messages.clear();
    AddFault("chat/completions", "empty", 3);
    Choose(kFirstAiRewriteMenu);
    EXPECT_TRUE(recorded.messages.isEmpty());
    // The request log is not cleared between the two attempts, so zero covers the error as well as
    // the empty reply.
    EXPECT_EQ(CountOf("updatetokens"), 0u);
}

}  // namespace
}  // namespace qm
