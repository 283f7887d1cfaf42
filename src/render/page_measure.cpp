/*
 * Finds how high an item's content is and holds that height within the item's limits.
 * MeasureWithLimits calls MeasurePageItem, which asks the measuring hook if one is set and
 * otherwise the section renderer with drawing off. Measuring also writes to the item: its line
 * height is needed afterwards to turn limits counted in lines into heights. MeasureInFixedLines is
 * a simple layout that fills in the same fields, including where a continuation stopped.
 */
#include "render/page_measure.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/page_items.h"
#include "model/section_list.h"
#include "render/page_context.h"
#include "render/section_render.h"
#include "render/section_rendering_state.h"

namespace qm {

namespace {

bool IsLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

// Where each line of the stand-in layout ends (after its break, if any).
std::vector<qsizetype> FixedLineEnds(QStringView text, int lineLength) {
    // With a line length of 4, "abcdef", CR LF, "gh" gives 4, 8 and 10: a wrap, a line ending
    // after its two-character break, and the rest. A length of 0 or less turns wrapping off, and
    // empty text gives no lines.
    std::vector<qsizetype> ends;
    const qsizetype size = text.size();
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && !IsLineBreak(text[end])) ++end;
        for (qsizetype start = pos; lineLength > 0 && end - start > lineLength;) {
            start += lineLength;
            ends.push_back(start);
        }
        qsizetype next = end;
        if (next < size) next += (text[next] == u'\r' && next + 1 < size && text[next + 1] == u'\n') ? 2 : 1;
        ends.push_back(next);
        pos = next;
    }
    if (size > 0 && IsLineBreak(text.back())) ends.push_back(size);  // the empty line after a final break
    return ends;
}

}  // namespace

int RoundHalfEven(double value) {
    // Halving first settles the tie: 2.5 becomes 1.25, rounds to 1 and gives 2, while 3.5 becomes
    // 1.75, rounds to 2 and gives 4. std::round alone would take 2.5 to 3.
    if (std::fabs(value - std::trunc(value)) == 0.5) return int(2.0 * std::round(value / 2.0));
    return int(std::round(value));
}

int MeasureInFixedLines(PageItem& item, double lineHeight, int lineLength) {
    item.lineHeight = lineHeight;
    const qsizetype from = std::clamp<qsizetype>(item.textFrom, 0, item.text.size());
    const std::vector<qsizetype> ends = FixedLineEnds(QStringView(item.text).mid(from), lineLength);
    qsizetype lines = qsizetype(ends.size());
    if (item.type == kContinuationSection) {
        if (lineHeight > 0) {
            // Whole lines only: 130 of room at 40 a line holds 3. The small addition keeps a
            // quotient just under a whole number from losing a line, and negative room ends as 0
            // lines.
            const double room = std::floor(double(item.availableHeight) / lineHeight + 1e-9);
            lines = std::clamp<qsizetype>(qsizetype(room), 0, lines);
        }
        // Counted from textFrom, not from the start of the text, so remainingText is cut only when
        // the two are the same.
        const qsizetype placed = lines > 0 ? ends[size_t(lines - 1)] : 0;
        if (from == 0) item.remainingText = item.text.mid(placed);
        item.stopChar = item.resumeChar + qint32(placed);
        item.stopFont = item.resumeFont;
        item.namesAfter = item.namesBefore;
    }
    // The sum is rounded, not each line: 3 lines of 42.5 make 127.5, which gives 128.
    const int height = RoundHalfEven(double(lines) * lineHeight);
    item.contentHeight = height;
    return height;
}

int MeasurePageItem(PageItem& item) { return MeasurePageItem(EditorPage(), item); }

int MeasurePageItem(const PageContext& page, PageItem& item) {
    if (item.suppressed) {
        item.drawn = 1;
        return 0;
    }
    if (sectionRendering.measure) return sectionRendering.measure(item);
    return RenderSection(page, item, {.draw = false});
}

int MeasureWithLimits(PageItem& item) { return MeasureWithLimits(EditorPage(), item); }

int MeasureWithLimits(const PageContext& page, PageItem& item) {
    // Must come before the limits, which multiply by the lineHeight it sets.
    int measured = MeasurePageItem(page, item);
    item.overflow = 0;
    // A hidden item (a text its split parts replace) takes no room: its least
    // height would push the parts below it past the end of their page.
    if (item.suppressed) return 0;
    if (item.type == kGridSection) {
        item.minHeight = measured;
        item.maxHeight = measured;
        return measured;
    }
    // A minHeight of -3 at a lineHeight of 42.5 asks for 127.5, so a shorter item becomes 128
    // high.
    if (item.minHeight < 0) {
        const double least = -double(item.minHeight) * item.lineHeight;
        if (least > measured) measured = RoundHalfEven(least);
    } else if (item.minHeight > 0 && measured < item.minHeight) {
        measured = item.minHeight;
    }
    // Applied after the least height, so the greatest wins if the two conflict; 0 sets no limit.
    if (item.maxHeight < 0) {
        const double most = -double(item.maxHeight) * item.lineHeight;
        if (measured > most) {
            measured = RoundHalfEven(most);
            item.overflow = 1;
        }
    } else if (item.maxHeight > 0 && measured > item.maxHeight) {
        measured = item.maxHeight;
        item.overflow = 1;
    }
    return measured;
}

}  // namespace qm
