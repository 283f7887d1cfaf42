#pragma once

// Replacements offered for a misspelt word: dictionary words that sound like
// it (Metaphone or Soundex-style key prefix) or differ by one letter more, one
// letter changed or two neighbouring letters swapped, ranked by edit distance
// with typing errors ahead of sound-alikes.

#include <QString>
#include <QStringView>

namespace qm {

// Words are compared on their first kEditDistanceChars characters.
inline constexpr int kEditDistanceChars = 15;

// Levenshtein distance (case-sensitive, by code unit) of the first 15
// characters of a and b; an empty a gives b's whole length and an empty b
// a's whole length.
int EditDistance(QStringView a, QStringView b);

// Fills spellingState.spellingSuggestions (best score first, then by word in
// code-unit order, each word once) and returns their number. 0 while the
// dictionary is loading and for a word without small letters (abbreviations,
// numbers, ""). One pass over the dictionary comparing stored key prefixes;
// edit distances only for the words added. Right after the hand-over it
// first waits for the loader to finish the listed words' keys.
int BuildSpellingSuggestions(const QString& word);

}  // namespace qm
