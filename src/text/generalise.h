#pragma once

// Turning a pupil's words back into placeholders, so that a text written for
// one pupil reads right for any other.

#include <QString>

namespace qm {

// The whole text with the open pupil's names and the pronouns turned into
// choice tags: capitalised ("[He/She]") where a sentence starts, lower case
// ("[he/she]") inside one. Line breaks and spaces at both ends go; a final
// mark and a capital first letter are added where missing, then the gap the
// text leaves after its sentences (the school's rule when it has none). The
// teacher's spacing inside is kept. `nameAsPronoun` clear makes the forename
// and known-as name "[*He/She]" instead of "[He/She]". The school's "Not
// Smart" setting returns the text unchanged; so does the empty text.
QString GeneraliseText(const QString& text, bool nameAsPronoun);

// One word that the teacher just finished typing: a name or a pronoun of the
// open pupil's code becomes its tag, any other word comes back unchanged.
// `following` is the character after the word (empty at the end of the
// text); the word counts as finished only before a space, punctuation, a
// double quote, LF or TAB. `correctionWordStart` 0 (the word starts the
// text) asks for capitalised tags.
QString TemplatiseWord(const QString& word, const QString& following, int pronounCode, int correctionWordStart);

// The ESC-letter codes of older statement banks turned into tags.
QString ConvertPlaceholderCodesToTags(const QString& text);

}  // namespace qm
