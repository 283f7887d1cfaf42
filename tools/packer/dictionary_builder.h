#pragma once

// Build-time generators of the spelling dictionary and the first-name list.

#include <QByteArray>
#include <QString>

namespace qm {

// "dictionary.dat" from a word list (UTF-8, one word a line): records of a
// flag byte and ISO 8859-1 text, in byte order. A word that extends the last
// plain word (of three letters or more) is stored as 0x11 and the rest of it,
// "'s" as 0x11 alone; any other word as 0x01 and the word. Ends with a 0 byte.
// Words that ISO 8859-1 cannot hold, or that hold control characters, are
// left out and counted in `skipped`. False (with `error`) for an empty list.
bool BuildDictionaryData(const QByteArray& wordList, QByteArray& out, int& skipped, QString& error);

// "dictionary.img": the listed words of "dictionary.dat" as the loader would
// build them, keys included (text/dictionary_words.h ListedWordsImage).
QByteArray BuildDictionaryImage(const QByteArray& dictionaryData);

// The zero bytes put before an image whose entry content starts `offset`
// bytes into the pack, so that the image starts at a 16-byte boundary (the
// pack itself is linked at one); the reader skips them.
qsizetype ImagePadding(qsizetype offset);

// "names.dat" from the names text: lines "[0]", "[1]" or "[2]" choose the
// code of the names on the lines below them (0 no pronoun, 1 he, 2 she);
// names are separated by blanks; "#" starts a comment line. Output: a u32
// count, then for each name in alphabetical order its code digit, the name in
// ISO 8859-1 and a 0 byte. False (with `error`) for a name before any code, a
// name that is not a capitalised word of 2 to 20 letters ("-" and "'" allowed
// inside), or a name listed twice.
bool BuildNamesData(const QByteArray& namesText, QByteArray& out, QString& error);

}  // namespace qm
