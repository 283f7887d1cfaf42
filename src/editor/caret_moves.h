#pragma once

// Where the word, line and page keys take the caret in a subject text: word
// steps over the text itself, line ends and page steps over the character
// boxes of the text's last recording render. Pure functions of their
// arguments; linear in the text or the boxes.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qm {

struct WordPosition;

// The "[" nearest before `position` when no "]" comes between; -1 otherwise.
qint32 OpeningBefore(const QString& text, qint32 position);
// The first "]" at or after index `from` when no "[" comes before it; -1
// otherwise.
qint32 ClosingFrom(const QString& text, qint32 from);

// Ctrl+Right: past the rest of the word (or the run of punctuation) at
// `from` and the blanks after it; a line feed is a step of its own. With
// `tagsHidden` a markup tag is never entered: it goes with the word it
// touches.
qint32 NextWordStart(const QString& text, qint32 from, bool tagsHidden);
// Ctrl+Left: back over the blanks before `from` and the word before them.
qint32 PreviousWordStart(const QString& text, qint32 from, bool tagsHidden);

// Home and End: the first and last caret positions of the laid-out line
// that shows the caret. A line that wraps ends before its last blank, so
// that the caret stays on it. Without boxes, the ends of the text's line
// between line feeds.
qint32 LineStart(const QList<WordPosition>& boxes, const QString& text, qint32 caret);
qint32 LineEnd(const QList<WordPosition>& boxes, const QString& text, qint32 caret);

// Page Up (negative `distance`) and Page Down: the position on the line
// `distance` units above or below the caret's, as near the caret's left edge
// as the line allows; the text's start or end when that line is beyond it.
qint32 PositionAPageAway(const QList<WordPosition>& boxes, const QString& text, qint32 caret, qint32 distance);

}  // namespace qm
