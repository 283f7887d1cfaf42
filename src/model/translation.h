#pragma once

// The bilingual phrase table and the map that subject names are looked up in.

#include <QString>

namespace qm {

// Reads "translate.txt" as start-up holds it: CR turned into LF, blank lines
// folded. Stores the result in translationState.translateText.
QString NormaliseTranslateText(const QString& raw);

// Rebuilds translationState.translationMap for a report-language setting:
// 0 English (empty map), 1 the first further language alone, 2 English then
// it, 3 it then English; higher settings walk further columns in threes.
// Returns 0 without touching the map when the setting equals that of the
// previous call, else 1. Linear in the size of the table.
int BuildTranslationMap(int setting);

}  // namespace qm
