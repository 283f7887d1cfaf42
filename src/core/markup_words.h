#pragma once

// Cutting report markup (and the message texts' own markup) into words: the
// tokens the renderers lay out one by one, and the letters of a word that the
// spelling and name checks look at.

#include <QString>
#include <QStringView>

namespace qm {

// The next token at the start of `text`: a character below 32 alone; else
// the first character (a space or "[" included) and the characters after it
// that are above 32 and not "[". With `singleCharacter` every token is one
// character. Empty for an empty text. The view points into `text`.
// Cost: linear in the token.
QStringView ReadNextWord(QStringView text, bool singleCharacter = false);

// A word letter: a-z, "'", "`", "-", "_" or an accented letter, in either
// case.
bool IsWordLetter(QChar c);

// The longest start of `text` made of word letters (a-z, "'", "`", "-", "_"
// and the accented letters, in either case), without a final apostrophe:
// "Sam's." gives "Sam's", "pupils'" gives "pupils".
QString LeadingWordLetters(QStringView text);

}  // namespace qm
