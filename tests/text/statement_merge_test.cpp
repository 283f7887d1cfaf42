/*
 * Checks MergeStatementText in two ways: against a short table of texts with known results, and
 * against MergedInPlace, a second merge kept here as the reference. Both tests take the same pupil
 * and school details from Values and vary only nameFirst. The reference fills the four fields
 * first and then walks the brackets from left to right, so a difference in the order of work shows
 * up as a difference in the text.
 */
#include "text/statement_merge.h"

#include <gtest/gtest.h>

#include <random>

#include "text/placeholders.h"
#include "text/text_replace.h"
#include "text_engine_fixture.h"

namespace qm {
using namespace Qt::StringLiterals;
namespace {

StatementMergeValues Values(bool nameFirst) {
    StatementMergeValues values;
    values.school = QStringLiteral("Hill School");
    values.subject = QStringLiteral("Maths");
    values.language = QStringLiteral("English");
    values.country = QStringLiteral("Wales");
    values.knownAs = QStringLiteral("Amy");
    // With this code the table below expects the second word of a pair, such as "She" from
    // "He/She".
    values.pronounCode = 1;
    values.nameFirst = nameFirst;
    return values;
}

// The merge as it replaced each choice in place: the reference the built
// anew merge must match.
QString MergedInPlace(const QString& text, const StatementMergeValues& values) {
    QString merged = text;
    // Fields go in before any choice is looked for, so "[[subject]/x]" is already "[Maths/x]" when
    // the scan starts. Scanning first would end the bracket at the field's own "]".
    ReplaceWithoutCase(merged, QStringLiteral("[school]"), values.school);
    ReplaceWithoutCase(merged, QStringLiteral("[subject]"), values.subject);
    ReplaceWithoutCase(merged, QStringLiteral("[language]"), values.language);
    ReplaceWithoutCase(merged, QStringLiteral("[country]"), values.country);
    bool nameMode = values.nameFirst;
    qsizetype scan = 0;
    while (true) {
        const qsizetype open = merged.indexOf(u'[', scan);
        if (open < 0) break;
        const qsizetype close = merged.indexOf(u']', open);
        if (close < 0) break;
        QStringView body = QStringView(merged).mid(open + 1, close - open - 1);
        // Without a "/" the bracket stays, and the scan goes on from its "]". A "[" inside it is
        // passed over too: "[a[b]" is one bracket from 0 to 4.
        if (!body.contains(u'/')) {
            scan = close;
            continue;
        }
        // The body holds at least the "/", so it has a first character.
        const QChar modifier = body.front();
        if (modifier == u'?' || modifier == u'=' || modifier == u'*') {
            // "=" turns the mode off, "*" turns it on and "?" leaves it. The mode is declared
            // outside the loop, so a change reaches later choices as well.
            if (modifier != u'?') nameMode = modifier == u'*';
            body = body.mid(1);
        }
        // The word must be made before the replace below, because body is a view into merged and
        // does not outlive a change to it.
        const QString word = ChoiceWords(body, nameMode, values.knownAs, values.pronounCode);
        merged.replace(open, close - open + 1, word);
        // For "[His/Her]/She]" the word "Her" puts the scan at 3, where no "[" follows, so the
        // loop ends.
        scan = open + word.size();
    }
    return merged;
}

TEST(StatementMerge, FieldsAndChoices) {
    const struct {
        const char* text;
        bool nameFirst;
        const char* merged;
    } cases[] = {
        {"", false, ""},
        {"[He/She] likes [subject] at [SCHOOL].", false, "She likes Maths at Hill School."},
        {"[He/She] works.", true, "Amy works."},
        {"[=He/She] works.", true, "She works."},
        {"[he/she] and [*he/she]", false, "she and Amy"},
        // No "/": left as it is; an unclosed bracket ends the choices.
        {"[note] [his/her", false, "[note] [his/her"},
        // A choice's words are never read again as a choice.
        {"[His/Her]/She]", false, "Her/She]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MergeStatementText(QString::fromUtf8(c.text), Values(c.nameFirst)), QString::fromUtf8(c.merged));
    }
}

TEST(StatementMerge, RandomTextsMergeAsTheInPlaceMergeDid) {
    const QString pieces[] = {u"["_s,     u"]"_s,      u"/"_s,          u"He/She"_s, u"his/her"_s,
                              u"?"_s,     u"="_s,      u"*"_s,          u" "_s,      u"word"_s,
                              u"[school]"_s, u"[Subject]"_s, u"\n"_s,   u"they/them"_s};
    // The fixed seed gives the same texts on each run. Adding a piece or another draw changes the
    // texts of the rounds that follow.
    std::mt19937 random(91);
    for (int round = 0; round < 400; ++round) {
        QString text;
        // From 0 to 39 pieces, so an empty text can occur, and brackets often stand unpaired or
        // nested.
        const int count = int(random() % 40);
        for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
        const bool nameFirst = random() % 2 == 0;
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(MergeStatementText(text, Values(nameFirst)), MergedInPlace(text, Values(nameFirst)));
    }
}

}  // namespace
}  // namespace qm
