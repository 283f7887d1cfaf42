/*
 * Finds the word around the selection of the active report text by clamping the selection to the
 * text, then growing both ends over letters and hyphens.
 */
#include "text/word_at_selection.h"

#include <algorithm>

#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/section_list.h"

namespace qm {

namespace {

// Digits, apostrophes and accented letters end a word.
bool IsWordCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'-';
}

const PageItem* ActiveReportText() {
    for (const PageItem& item : pageItemList)
        if (item.type == kReportTextSection && item.active == 1) return &item;
    return nullptr;
}

}  // namespace

WordBounds WordBoundsAtSelection(const QString& text, qint32 selectionStart, qint32 selectionEnd) {
    const qint32 length = qint32(text.size());
    const qint32 a = std::clamp(selectionStart, 0, length);
    const qint32 b = std::clamp(selectionEnd, 0, length);
    // Order and range are settled here, so the loops index within the text: in "a well-read cat"
    // with 5 and 5, start falls to 2 and end grows to 11.
    WordBounds word{std::min(a, b), std::max(a, b)};
    while (word.start > 0 && IsWordCharacter(text[word.start - 1])) --word.start;
    while (word.end < length && IsWordCharacter(text[word.end])) ++word.end;
    return word;
}

QString GetWordAtSelection() {
    const PageItem* item = ActiveReportText();
    if (item == nullptr || item->readOnly != 0) return QString();
    const WordBounds word = WordBoundsAtSelection(item->text, item->selectionStart, item->selectionEnd);
    return item->text.mid(word.start, word.end - word.start);
}

}  // namespace qm
