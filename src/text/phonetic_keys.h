#pragma once

// Phonetic keys of words, so that the spelling suggestions can find words that
// sound like a misspelt one by comparing stored key prefixes. Pure functions,
// safe on any thread (the dictionary loader computes them for every word).

#include <QString>
#include <QStringView>

namespace qm {

// The one lower-case mapping of the spelling code: each UTF-16 unit on its
// own, so the length never changes. Keys, the dictionary's lower-case forms
// and lookups all go through it. ISO 8859-1 maps into itself.
inline char16_t LowerUnit(char16_t c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
    return QChar(c).toLower().unicode();
}
QString LowerWord(QStringView word);

// Metaphone key (a variant) of `word`: lower-case letters and "0" for "th".
// Stops once the key holds `limit` characters; "ks" for x can make it one
// longer. Linear in the word's length.
QString MetaphoneKey(QStringView word, int limit);

// Soundex-style key of `word`: its first character as written, then the
// digits of its later consonants, cut or padded with "0" to exactly `length`.
QString SoundexKey(QStringView word, int length);

// The same keys of a word held as ISO 8859-1 bytes (the dictionary's listed
// words), written into `out` without allocating. MetaphoneKeyLatin1 needs
// room for max(limit, 0) + 2 characters and returns the key's length;
// SoundexKeyLatin1 writes exactly `length` characters, all ISO 8859-1.
qsizetype MetaphoneKeyLatin1(const char* word, qsizetype size, int limit, char* out);
void SoundexKeyLatin1(const char* word, qsizetype size, int length, char* out);

}  // namespace qm
