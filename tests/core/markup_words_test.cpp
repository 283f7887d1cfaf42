/*
 * Checks the two functions that cut markup text: ReadNextWord takes the next token from the front,
 * and LeadingWordLetters keeps the word at the start of a text.
 */
#include "core/markup_words.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// The text cut into its tokens one after another.
QStringList Tokens(const QString& text, bool single = false) {
    QStringList tokens;
    QStringView rest = text;
    // Ends only because a token is never empty while text remains. Dropping just the token's
    // length means the tokens joined together give the text back.
    while (!rest.isEmpty()) {
        const QStringView token = ReadNextWord(rest, single);
        tokens.append(token.toString());
        rest = rest.mid(token.size());
    }
    return tokens;
}

TEST(ReadNextWordTest, CutsWordsSpacesTagsAndControlCharacters) {
    // A space goes with the word after it, so two spaces before "second" give " " and " second". A
    // tag takes the word that follows, as in "[b]x".
    const struct {
        QString text;
        QStringList tokens;
    } cases[] = {
        {u"word  second[b]x"_s, {u"word"_s, u" "_s, u" second"_s, u"[b]x"_s}},
        {u" "_s, {u" "_s}},
        {u"\tA"_s, {u"\t"_s, u"A"_s}},
        {u"["_s, {u"["_s}},
        {u"ab["_s, {u"ab"_s, u"["_s}},
        {u"a\r\nb"_s, {u"a"_s, u"\r"_s, u"\n"_s, u"b"_s}},
        {u"[[b]"_s, {u"["_s, u"[b]"_s}},
        {u"\u00E9t\u00E9 \u0001x"_s, {u"\u00E9t\u00E9"_s, u" "_s, u"\u0001"_s, u"x"_s}},
        {QString(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Tokens(c.text), c.tokens);
    }
    // In single mode the space stands alone instead of joining "c".
    EXPECT_EQ(Tokens(u"ab c"_s, true), (QStringList{u"a"_s, u"b"_s, u" "_s, u"c"_s}));
}

TEST(LeadingWordLettersTest, KeepsTheWordsLettersWithoutAFinalApostrophe) {
    // Apostrophes, backticks, hyphens and underscores count as letters, digits do not. Only one
    // final apostrophe is dropped, so two leave one.
    const struct {
        QString text, letters;
    } cases[] = {
        {u"Sam's."_s, u"Sam's"_s},
        {u"pupils'"_s, u"pupils"_s},
        {u"(word"_s, QString()},
        {u"well-known_fact, more"_s, u"well-known_fact"_s},
        {u"\u00C9MILE!"_s, u"\u00C9MILE"_s},
        {u"na\u00EFve`s"_s, u"na\u00EFve`s"_s},
        {u"x2"_s, u"x"_s},
        {u"''"_s, u"'"_s},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(LeadingWordLetters(c.text), c.letters);
    }
}

}  // namespace
}  // namespace qm
