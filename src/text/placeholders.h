#pragma once

// Name and pronoun placeholders: "[He/She]", "[his/her]", "[*his/her]",
// "[=him/her]", "[his/hers/theirs]" ... turned into the open pupil's words.

#include <QString>
#include <QStringView>

namespace qm {

// The text in the open pupil's own words: field tags merged first, then each
// bracketed choice replaced by the pupil's alternative (or the neutral word
// for pronoun code 2), plain tags removed unless marked "?", "=" or "*". With
// `nameFirst` the first choice not marked "=" gives the pupil's name ("'s",
// "'" or "s" added for "his/her" and "his/hers"); "*" asks for the name again.
// Inserted words are never scanned again. Linear in the text.
QString ExpandPlaceholders(const QString& text, bool nameFirst);

// The words of one choice (a tag's body with a "/", its modifier removed):
// while `nameMode` is set the pupil's name in the form the choice asks for
// ("'s", "'" or "s" for "his/her" and "his/hers"), which clears it; else the
// pupil's alternative or the neutral word. The page and the statement list
// both read choices through it, so that a statement reads as it will print.
QString ChoiceWords(QStringView body, bool& nameMode, const QString& knownAs, int gender);

// True when no bracketed tag of the text holds a "/".
bool HasNoSlashTokens(const QString& text);

// The alternative marked "=" of a "/"-separated list, spaces trimmed; empty
// when none is marked. A text without "/" gives itself, without a leading
// "=", or the empty text when it starts with "~".
QString FindEqualsEntry(const QString& text);

}  // namespace qm
