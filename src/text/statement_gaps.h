#pragma once

// Where a statement from the statement list goes into a report text and the
// blanks around it, so that it starts at a word boundary and never runs into
// the words on either side. Pure; no page item or window is read.

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace qm {

struct StatementSpot {
    qsizetype start = 0;  // text[start, end) is replaced by before + statement + after
    qsizetype end = 0;
    QString before;       // the gap the text before needs
    QString after;        // the gap the text after needs
};

struct StatementGapRule {
    bool endsSentence = false;  // the statement ends with ".", "!" or "?"
    bool twoSpaces = false;     // the school leaves two blanks after a sentence
};

// The spot for a statement put in place of the selection (selectionStart,
// selectionEnd, either order, held within the text). A caret with no
// selection inside a word goes to the word's end, past the punctuation that
// closes it. Before the statement: nothing after a blank, a line break, an
// opening bracket or quote or at the start; the school's sentence gap after
// ".", "!" or "?" (closing brackets and quotes after the mark included); one
// blank after anything else. After it: nothing before a blank or closing
// punctuation; else, or at the text's end after a sentence, the teacher's own
// gap (the blanks between the sentence mark and the caret), the school's when
// there are none; one blank after a statement that ends no sentence.
// Style and font tags are looked through. Cost: linear in the words and tags
// next to the spot.
StatementSpot SpotForStatement(QStringView text, qsizetype selectionStart, qsizetype selectionEnd,
                               StatementGapRule rule);

}  // namespace qm
