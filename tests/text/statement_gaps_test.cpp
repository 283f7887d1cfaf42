// Where a statement from the list goes and the blanks around it: each row a
// text with its caret ("|") or selection ("«...»") and the text once the
// statement is in.

#include "text/statement_gaps.h"
#include "support/utf8.h"

#include <gtest/gtest.h>

#include <QString>

namespace qm {
namespace {

using qm::test::U;

// The text with the statement put where SpotForStatement says.
QString Inserted(const char* marked, const QString& statement, bool twoSpaces) {
    QString text = U(marked);
    qsizetype start = text.indexOf(u'|');
    qsizetype end = start;
    if (start >= 0) {
        text.remove(start, 1);
    } else {
        start = text.indexOf(u'\u00AB');
        text.remove(start, 1);
        end = text.indexOf(u'\u00BB');
        text.remove(end, 1);
    }
    const bool sentence = statement.endsWith(u'.') || statement.endsWith(u'!') || statement.endsWith(u'?');
    const StatementSpot spot = SpotForStatement(text, end, start, {.endsSentence = sentence, .twoSpaces = twoSpaces});
    return text.left(spot.start) + spot.before + statement + spot.after + text.mid(spot.end);
}

TEST(StatementGaps, AStatementStartsAtAWordBoundaryWithTheGapTheTextBeforeNeeds) {
    const struct {
        const char* text;
        bool twoSpaces;
        const char* expected;  // with "Grace reads."
    } cases[] = {
        // After a closing bracket or quote as after what it closes.
        {"She tried (hard)|", false, "She tried (hard) Grace reads. "},
        {"She tried (hard.)|", true, "She tried (hard.)  Grace reads.  "},
        {"\"wow\"|", false, "\"wow\" Grace reads. "},
        {"She said \"wow!\"|", true, "She said \"wow!\"  Grace reads.  "},
        {"\u201Cwow\u201D|", false, "\u201Cwow\u201D Grace reads. "},
        {"It was \u2018fun\u2019.|", false, "It was \u2018fun\u2019. Grace reads. "},
        {"[b]Great term.[/b]|", true, "[b]Great term.[/b]  Grace reads.  "},
        {"10%|", false, "10% Grace reads. "},
        {"[smile,1]|", false, "[smile,1] Grace reads. "},
        // An opening bracket or quote, a blank or a line takes the statement as it is.
        {"(|", false, "(Grace reads. "},
        {"She said \"|", false, "She said \"Grace reads. "},
        {"She said \u201C|", false, "She said \u201CGrace reads. "},
        {"[b]|", false, "[b]Grace reads. "},
        {"Great term.  |", false, "Great term.  Grace reads.  "},
        {"Great term\n|", true, "Great term\nGrace reads.  "},
        {"|", true, "Grace reads.  "},
        // Inside a word it goes after the word and what closes it.
        {"te|rm", false, "term Grace reads. "},
        {"Great te|rm. More", true, "Great term.  Grace reads. More"},
        {"She tried (ha|rd) today", false, "She tried (hard) Grace reads. today"},
        {"do|n't", false, "don't Grace reads. "},
        {"[b]te|rm[/b]", true, "[b]term Grace reads.  [/b]"},  // in the word's style
        // At a word's edge it stays where it is.
        {"|term", false, "Grace reads. term"},
        {"Great |term", true, "Great Grace reads.  term"},
        // Before a blank or closing punctuation no gap is added after it.
        {"Great term.| More", false, "Great term. Grace reads. More"},
        {"Great term.|  More", true, "Great term.  Grace reads.  More"},
        {"(|)", false, "(Grace reads.)"},
        // A selection is replaced where it stands, even inside a word.
        {"Gr\u00ABea\u00BBt", false, "Gr Grace reads. t"},
        {"Great \u00ABterm\u00BB.", false, "Great Grace reads.."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Inserted(c.text, U("Grace reads."), c.twoSpaces), U(c.expected));
    }
}

// A statement that ends no sentence keeps one blank from the words after it
// and none at the text's end.
TEST(StatementGaps, APhraseIsKeptOffTheWordsOnEitherSide) {
    const struct {
        const char* text;
        const char* expected;  // with "reads well"
    } cases[] = {
        {"Grace|", "Grace reads well"},
        {"Grace (|", "Grace (reads well"},
        {"Grace |today.", "Grace reads well today."},
        {"Grace |.", "Grace reads well."},
        {"Grace| today.", "Grace reads well today."},
        {"Gra|ce today.", "Grace reads well today."},
        {"She said |\"yes\".", "She said reads well \"yes\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Inserted(c.text, U("reads well"), true), U(c.expected));
    }
}

}  // namespace
}  // namespace qm
