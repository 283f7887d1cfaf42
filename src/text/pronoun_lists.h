#pragma once

// Pronoun lists of report markup ("[he/she]", "[His/Her]", "[=him/her]"):
// the pupil's name where a sentence first refers to the pupil, a pronoun
// after it.

#include <QString>

namespace qm {

// Whether a tag name (trimmed, lower-cased) is a pronoun list: it holds
// exactly one "/". "[he/she/they]" is not one.
bool IsPronounList(const QString& name);

// The word pronoun list `list` (the tag's name trimmed, case kept) shows for
// a pupil with pronoun code `gender` and known-as name `knownAs`, after
// `nameCount` names and lists since the last line break. A leading "*"
// always gives the name, a leading "=" always a pronoun, as do "him/her" and
// "himself/herself"; any other list gives the name when nameCount is 0. The
// name of "his/her" is the possessive ("Sam's", "James'"), of "his/hers" the
// name and "s". A pronoun is the list's entry for the code, else the neutral
// word for it. Pure; linear in the list.
QString PronounListWord(const QString& list, int gender, const QString& knownAs, int nameCount);

}  // namespace qm
