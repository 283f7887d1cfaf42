#pragma once

// Where each character of the item drawn last landed, recorded by the report
// text renderer for the editor's caret placement (word_positions.cpp).
// User-interface thread only.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qm {

// The box of one laid-out character of a page item, in the item's units.
// Line-end and end-of-text entries have an empty token and character.
struct WordPosition {
    qint32 tokenStart = 0;  // index in the item's text where the token starts
    QString token;          // the token as read from the text
    qint32 charIndex = 0;   // the text position the box stands for
    QString character;      // the one character drawn there (TAB, LF included)
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
};

struct WordPositions {
    QList<WordPosition> wordPositionList;
    void reset() { *this = WordPositions(); }
};
inline WordPositions wordPositions;

}  // namespace qm
