/*
 * Cuts text into layout tokens and picks out word letters. Both cutters work from the start of the
 * text they are given, so a caller moves on by passing the rest.
 */
#include "core/markup_words.h"

namespace qm {

namespace {

// The accented word letters; the plain ones are tested by range.
constexpr QStringView kAccentedLetters = u"àèìòùáéíóúýâêîôûäëïöüÿåæãñõçðþ";

}  // namespace

bool IsWordLetter(QChar c) {
    const QChar lower = c.toLower();
    const char16_t u = lower.unicode();
    if (u >= u'a' && u <= u'z') return true;
    if (u == u'\'' || u == u'`' || u == u'-' || u == u'_') return true;
    return u >= 0xC0 && kAccentedLetters.contains(lower);
}

QStringView ReadNextWord(QStringView text, bool singleCharacter) {
    if (text.isEmpty()) return {};
    if (text[0].unicode() < 32 || singleCharacter) return text.first(1);
    // The first character is taken unchecked, so each token of a non-empty text advances: "the
    // cat[b" gives "the", " cat", "[b".
    qsizetype end = 1;
    while (end < text.size() && text[end].unicode() > 32 && text[end] != u'[') ++end;
    return text.first(end);
}

QString LeadingWordLetters(QStringView text) {
    qsizetype end = 0;
    while (end < text.size() && IsWordLetter(text[end])) ++end;
    // Drops one apostrophe at most.
    if (end > 0 && text[end - 1] == u'\'') --end;
    return text.first(end).toString();
}

}  // namespace qm
