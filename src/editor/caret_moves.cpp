// Where the word, line and page keys take the caret: word steps over the
// text's characters and hidden tags, line ends and page steps over the
// character boxes of the last recording render.

#include "editor/caret_moves.h"

#include <algorithm>

#include "core/markup_words.h"
#include "render/word_positions_state.h"

namespace qm {

namespace {

// A word step moves over a run, which is a stretch of units of one kind. In "cat, dog" the
// letters, the comma and the blank are three runs, so the comma is a stop of its own.
enum class Kind { Blank, Word, LineFeed, Other, Tag };

// A character, or with hidden tags a whole tag, from `from` to `to`.
struct Unit {
    // The range is half-open: `to` is the index just past the unit, so one unit's `to` is the next
    // one's `from`.
    Kind kind;
    qint32 from;
    qint32 to;
};

// Line feeds are tested first because isSpace() holds for them too. As blanks they would be
// swallowed by the blank-skipping loops, and a step would run on into the next line.
Kind KindOf(QChar c) {
    if (c == u'\n' || c == u'\r') return Kind::LineFeed;
    if (c.isSpace()) return Kind::Blank;
    if (IsWordLetter(c) || c.isLetterOrNumber()) return Kind::Word;
    return Kind::Other;
}

// `at` must be below the text's size. A "[" with no matching "]" before the next "[" counts as an
// ordinary character, so a half-typed tag can still be stepped through.
Unit UnitAt(const QString& text, qint32 at, bool tagsHidden) {
    if (tagsHidden && text[at] == u'[') {
        const qint32 close = ClosingFrom(text, at + 1);
        if (close >= 0) return {Kind::Tag, at, close + 1};
    }
    return {KindOf(text[at]), at, at + 1};
}

// The mirror of UnitAt: the unit that ends at `at`, which must be above 0.
Unit UnitBefore(const QString& text, qint32 at, bool tagsHidden) {
    if (tagsHidden && text[at - 1] == u']') {
        const qint32 open = OpeningBefore(text, at - 1);
        if (open >= 0) return {Kind::Tag, open, at};
    }
    return {KindOf(text[at - 1]), at - 1, at};
}

// A hidden tag goes with the run it stands in; tags between blanks (a
// pronoun the page shows as a word) make a run of their own.
bool TagsOnly(Kind run) { return run == Kind::Blank || run == Kind::LineFeed || run == Kind::Tag; }

// The second pass takes the first box beyond the caret, so the boxes must be in ascending
// charIndex order. Null means that no box lies at or after the caret, and the callers then fall
// back on the text alone.
const WordPosition* CaretBox(const QList<WordPosition>& boxes, qint32 caret) {
    for (const WordPosition& box : boxes)
        if (box.charIndex == caret) return &box;
    // A caret before a hidden tag stands where the tag's next character shows.
    for (const WordPosition& box : boxes)
        if (box.charIndex > caret) return &box;
    return nullptr;
}

// Caret 0 is handled apart because lastIndexOf() takes a start of -1 as the last character and
// would search the whole text. When no line feed is found, -1 + 1 gives 0.
qint32 TextLineStart(const QString& text, qint32 caret) {
    return caret == 0 ? 0 : qint32(text.lastIndexOf(u'\n', caret - 1)) + 1;
}

qint32 TextLineEnd(const QString& text, qint32 caret) {
    const qint32 feed = qint32(text.indexOf(u'\n', caret));
    return feed < 0 ? qint32(text.size()) : feed;
}

}  // namespace

qint32 OpeningBefore(const QString& text, qint32 position) {
    for (qint32 i = position - 1; i >= 0; --i) {
        if (text[i] == u'[') return i;
        if (text[i] == u']') return -1;
    }
    return -1;
}

// A negative `from` is raised to 0, and one past the end finds nothing.
qint32 ClosingFrom(const QString& text, qint32 from) {
    for (qint32 i = std::max(from, 0); i < text.size(); ++i) {
        if (text[i] == u']') return i;
        if (text[i] == u'[') return -1;
    }
    return -1;
}

qint32 NextWordStart(const QString& text, qint32 from, bool tagsHidden) {
    const qint32 length = qint32(text.size());
    qint32 at = std::clamp(from, 0, length);
    if (at == length) return length;
    const Unit first = UnitAt(text, at, tagsHidden);
    if (first.kind == Kind::LineFeed) {
        at = first.to;
    } else if (first.kind != Kind::Blank) {
        // The run's kind comes from the first unit that is not a tag. With hidden tags, "[x]cat
        // dog" from 0 is a Word run: the tag and "cat" are passed, then the blank, giving 7.
        Kind run = Kind::Tag;
        for (qint32 probe = at; probe < length && run == Kind::Tag;) {
            const Unit unit = UnitAt(text, probe, tagsHidden);
            run = unit.kind;
            probe = unit.to;
        }
        while (at < length) {
            const Unit unit = UnitAt(text, at, tagsHidden);
            // Tags never end a run. When only tags can belong to it, the first other unit does: "a
            // [x] b" from 2 stops at 5, and the blank loop moves on to 6.
            if (unit.kind != Kind::Tag && (TagsOnly(run) || unit.kind != run)) break;
            at = unit.to;
        }
    }
    while (at < length && UnitAt(text, at, tagsHidden).kind == Kind::Blank) ++at;
    return at;
}

qint32 PreviousWordStart(const QString& text, qint32 from, bool tagsHidden) {
    qint32 at = std::clamp(from, 0, qint32(text.size()));
    while (at > 0 && UnitBefore(text, at, tagsHidden).kind == Kind::Blank) --at;
    if (at == 0) return 0;
    const Unit last = UnitBefore(text, at, tagsHidden);
    // Blanks after a line feed have been passed by now, so one step goes from an indented line's
    // first word to just before the feed.
    if (last.kind == Kind::LineFeed) return last.from;
    Kind run = Kind::Tag;
    for (qint32 probe = at; probe > 0 && run == Kind::Tag;) {
        const Unit unit = UnitBefore(text, probe, tagsHidden);
        run = unit.kind;
        probe = unit.from;
    }
    // From 5 in "cat, dog" the blank has been skipped to 4. The comma alone is the run, and the
    // result is 3.
    while (at > 0) {
        const Unit unit = UnitBefore(text, at, tagsHidden);
        if (unit.kind != Kind::Tag && (TagsOnly(run) || unit.kind != run)) break;
        at = unit.from;
    }
    return at;
}

qint32 LineStart(const QList<WordPosition>& boxes, const QString& text, qint32 caret) {
    const WordPosition* at = CaretBox(boxes, caret);
    if (at == nullptr) return TextLineStart(text, caret);
    qint32 start = at->charIndex;
    for (const WordPosition& box : boxes)
        if (box.top == at->top) start = std::min(start, box.charIndex);
    // The boxes belong to an earlier render and may reach past a text that has since become
    // shorter, hence the clamp.
    return std::clamp(start, 0, qint32(text.size()));
}

qint32 LineEnd(const QList<WordPosition>& boxes, const QString& text, qint32 caret) {
    const WordPosition* at = CaretBox(boxes, caret);
    if (at == nullptr) return TextLineEnd(text, caret);
    const WordPosition* last = at;
    for (const WordPosition& box : boxes)
        if (box.top == at->top && box.charIndex > last->charIndex) last = &box;
    const qint32 length = qint32(text.size());
    qint32 end = std::clamp(last->charIndex, 0, length);
    // The box where a line wraps stands for the next line's first word.
    const bool wraps = last->character.isEmpty() && end < length;
    // If "cat " wraps before "dog", the last box has index 4 and no character, so End gives 3. A
    // caret already at that box stays there, since `end` is not beyond it.
    if (wraps && end > at->charIndex && text[end - 1].isSpace()) --end;
    return end;
}

qint32 PositionAPageAway(const QList<WordPosition>& boxes, const QString& text, qint32 caret, qint32 distance) {
    const qint32 length = qint32(text.size());
    const WordPosition* at = CaretBox(boxes, caret);
    if (at == nullptr) return distance < 0 ? 0 : length;
    const qint32 x = at->left;
    const qint32 y = (at->top + at->bottom) / 2 + distance;
    qint32 top = at->top, bottom = at->bottom;
    for (const WordPosition& box : boxes) {
        top = std::min(top, box.top);
        bottom = std::max(bottom, box.bottom);
    }
    if (y < top) return 0;
    if (y >= bottom) return length;
    qint32 found = caret;
    for (const WordPosition& box : boxes) {
        // The boxes must come in reading order. Those on lines above y are all passed; on the line
        // holding y the walk stops at the first box whose left edge is beyond x, leaving the one
        // before it as the result.
        if (box.top > y || (x < box.left && y < box.bottom)) break;
        found = box.charIndex;
    }
    return std::clamp(found, 0, length);
}

}  // namespace qm
