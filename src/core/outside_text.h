#pragma once

// Text that comes from outside the program (service replies, import files,
// scripts, AI replies) read in one pass over it, whatever its size.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace qm {

// The lines of `text`: CR LF, a lone CR and a lone LF each end one, so a
// text with n line ends has n + 1 lines (the last empty after a final end).
QStringList SplitOutsideLines(QStringView text);

// `text` with each of its line ends (CR LF, CR, LF) written as `end`.
QString NormaliseLineEnds(QStringView text, QStringView end);

// `text` without its control characters (U+0000 to U+001F, U+007F to
// U+009F) and bidirectional controls (the marks U+061C, U+200E, U+200F, the
// embeddings, overrides and isolates U+202A to U+202E and U+2066 to U+2069);
// every other character stays. `changed`, when given, is set to
// true when any was left out and is otherwise left alone.
QString WithoutControlCharacters(QStringView text, bool* changed = nullptr);

// What an import's summary says of `count` pupils whose names lost control
// characters: "" for none, else a paragraph that starts with "\r\r".
QString ChangedNamesText(int count);

}  // namespace qm
