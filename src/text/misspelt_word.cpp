#include "text/misspelt_word.h"

#include "core/markup_words.h"
#include "text/spelling_dictionary.h"
#include "text/text_state.h"

namespace qm {

namespace {

// Marks the bounds around the character at `pos` (counted from 1).
void MarkScanPosition(qint32 pos) {
    misspeltWord.misspeltStart = pos - 1;
    misspeltWord.misspeltEnd = pos;
}

}  // namespace

int FindMisspeltWord(const QString& text, int pos) {
    qint32 p = pos < 1 ? 1 : pos;
    MarkScanPosition(p);
    if (!DictionaryIsReady()) return 0;
    const qint32 length = qint32(text.size());
    QString word;
    // One step past the last character, so that a word ending the text is
    // completed and checked like any other.
    while (p <= length + 1) {
        const bool atEnd = p > length;
        const QChar c = atEnd ? QChar(u' ') : text[p - 1];
        if (!atEnd && IsWordLetter(c) && (!word.isEmpty() || c != u'\'')) {
            word += c;
            misspeltWord.misspeltEnd = p;
            ++p;
            continue;
        }
        if (word.isEmpty()) {
            if (atEnd) break;
            if (c == u'[') {
                const qsizetype close = text.indexOf(u']', p);
                p = close < 0 ? length + 1 : qint32(close) + 1;
            } else {
                ++p;
            }
            MarkScanPosition(p);
            continue;
        }
        while (word.endsWith(u'-') || word.endsWith(u'\'')) {
            word.chop(1);
            --p;
            --misspeltWord.misspeltEnd;
        }
        if (!word.isEmpty() && !IsKnownWord(word)) return p + 1;
        ++p;
        word.clear();
        MarkScanPosition(p);
    }
    return 0;
}

}  // namespace qm
