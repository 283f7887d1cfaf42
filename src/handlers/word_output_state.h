#pragma once

// What Text to Word and the RTF merge remember until the program ends: the
// requesters' start paths.

#include <QString>

namespace qm {

struct WordOutputState {
    QString lastWordFolder;  // folder last chosen for Word and merge output
    QString lastRtfSource;   // RTF template last chosen
    void reset() { *this = WordOutputState(); }
};
inline WordOutputState wordOutput;

}  // namespace qm
