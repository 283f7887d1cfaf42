#pragma once

// Phonetic keys of words, so that the spelling suggestions can find words that
// sound like a misspelt one by comparing stored key prefixes. Pure functions,
// safe on any thread (the dictionary loader computes them for every word).

#include <QString>
#include <QStringView>

namespace qm {

// The one lower-case mapping of the spelling code: each UTF-16 unit on its
// own, so the length never changes. Keys, the dictionary's lower-case forms
// and lookups all go through it.
QString LowerWord(QStringView word);

// Metaphone key (a variant) of `word`: lower-case letters and "0" for "th".
// Stops once the key holds `limit` characters; "ks" for x can make it one
// longer. Linear in the word's length.
QString MetaphoneKey(QStringView word, int limit);

// Soundex-style key of `word`: its first character as written, then the
// digits of its later consonants, cut or padded with "0" to exactly `length`.
QString SoundexKey(QStringView word, int length);

}  // namespace qm
