#pragma once

// The school's words for pupils and forms in interface texts.

#include <QString>

namespace qm {

// Replaces "[Student]", "[Students]", "[student]", "[students]", "[Form]",
// "[Forms]", "[form]" and "[forms]" by the school's words (the lower-case
// placeholders in any letter case). The words follow schoolDetails: `pupil`
// not 0 gives "Pupil" words, `class` not 0 "Class" words. A text without "["
// comes back at once; otherwise linear in its length.
QString ApplyTerminology(const QString& text);
QString ApplyTerminology(const QString& text, int pupilWords, int classWords);

}  // namespace qm
