#include "text/statement_gaps.h"

#include "text/format_tags.h"

namespace qm {

namespace {

constexpr QStringView kSentenceMarks = u".!?";
constexpr QStringView kOpeners = u"([{\u201C\u2018\u00AB";
constexpr QStringView kClosers = u")]}\u201D\u2019\u00BB\"'";
constexpr QStringView kClosingPunctuation = u".,;:!?)]}\u201D\u2019\u00BB\"'";

bool IsWordPart(QStringView text, qsizetype at) {
    const QChar c = text[at];
    if (c.isLetterOrNumber()) return true;
    // An apostrophe or hyphen inside a word ("don't", "well-known").
    const bool joiner = c == u'\'' || c == u'\u2019' || c == u'-';
    return joiner && at > 0 && at + 1 < text.size() && text[at - 1].isLetterOrNumber() &&
           text[at + 1].isLetterOrNumber();
}

// The start of the format tag that ends just before `at`, else -1.
qsizetype FormatTagEndingAt(QStringView text, qsizetype at) {
    if (at == 0 || text[at - 1] != u']') return -1;
    const qsizetype open = text.first(at).lastIndexOf(u'[');
    return open >= 0 && IsFormatTag(text.sliced(open, at - open)) ? open : -1;
}

// The length of the format tag that starts at `at`, else 0.
qsizetype FormatTagStartingAt(QStringView text, qsizetype at) {
    if (at >= text.size() || text[at] != u'[') return 0;
    const qsizetype close = text.indexOf(u']', at);
    return close >= 0 && IsFormatTag(text.sliced(at, close + 1 - at)) ? close + 1 - at : 0;
}

// `at` moved back over the format tags just before it.
qsizetype BackOverTags(QStringView text, qsizetype at) {
    for (qsizetype open; (open = FormatTagEndingAt(text, at)) >= 0;) at = open;
    return at;
}

// `at` moved on over the format tags that start there.
qsizetype OnOverTags(QStringView text, qsizetype at) {
    while (const qsizetype length = FormatTagStartingAt(text, at)) at += length;
    return at;
}

// A straight quote opens when nothing but a blank or an opener stands before it.
bool OpensQuote(QStringView text, qsizetype at) {
    const qsizetype before = BackOverTags(text, at);
    return before == 0 || text[before - 1].isSpace() || kOpeners.contains(text[before - 1]);
}

// The end of the word the caret at `at` stands inside, past its closing
// punctuation and the tags among it; `at` itself when it stands inside none.
qsizetype EndOfWordAround(QStringView text, qsizetype at) {
    if (at == 0 || at >= text.size() || !IsWordPart(text, at - 1) || !IsWordPart(text, at)) return at;
    while (at < text.size() && IsWordPart(text, at)) ++at;
    for (;;) {
        const qsizetype after = OnOverTags(text, at);
        if (after < text.size() && kClosingPunctuation.contains(text[after])) at = after + 1;
        else return at;
    }
}

QString SchoolsGap(const StatementGapRule& rule) { return rule.twoSpaces ? QStringLiteral("  ") : QStringLiteral(" "); }

// Whether a sentence ends at `at` (closing brackets and quotes after its mark).
bool SentenceEndsAt(QStringView text, qsizetype at) {
    for (at = BackOverTags(text, at); at > 0; at = BackOverTags(text, at - 1)) {
        const QChar c = text[at - 1];
        if (kSentenceMarks.contains(c)) return true;
        if (!kClosers.contains(c)) return false;
        if ((c == u'"' || c == u'\'') && OpensQuote(text, at - 1)) return false;
    }
    return false;
}

QString GapBefore(QStringView text, qsizetype start, const StatementGapRule& rule) {
    const qsizetype at = BackOverTags(text, start);
    if (at == 0) return {};
    const QChar c = text[at - 1];
    if (c.isSpace() || kOpeners.contains(c)) return {};
    if ((c == u'"' || c == u'\'') && OpensQuote(text, at - 1)) return {};
    return SentenceEndsAt(text, at) ? SchoolsGap(rule) : QStringLiteral(" ");
}

// The blanks the teacher left between a sentence mark and the caret.
QString TeachersGap(QStringView text, qsizetype caret, const StatementGapRule& rule) {
    qsizetype mark = caret;
    while (mark > 0 && text[mark - 1] == u' ') --mark;
    if (mark < caret && SentenceEndsAt(text, mark)) return QString(caret - mark, u' ');
    return SchoolsGap(rule);
}

QString GapAfter(QStringView text, qsizetype end, qsizetype caret, const StatementGapRule& rule) {
    const qsizetype at = OnOverTags(text, end);
    if (at == text.size()) return rule.endsSentence ? TeachersGap(text, caret, rule) : QString();
    const QChar c = text[at];
    if (c.isSpace() || kClosingPunctuation.contains(c)) {
        // A straight quote that opens a quotation needs its gap.
        if (!((c == u'"' || c == u'\'') && OpensQuote(text, at))) return {};
    }
    return rule.endsSentence ? TeachersGap(text, caret, rule) : QStringLiteral(" ");
}

}  // namespace

StatementSpot SpotForStatement(QStringView text, qsizetype selectionStart, qsizetype selectionEnd,
                               StatementGapRule rule) {
    const qsizetype a = qBound(qsizetype(0), qMin(selectionStart, selectionEnd), text.size());
    const qsizetype b = qBound(qsizetype(0), qMax(selectionStart, selectionEnd), text.size());
    StatementSpot spot;
    spot.start = a == b ? EndOfWordAround(text, a) : a;
    spot.end = a == b ? spot.start : b;
    spot.before = GapBefore(text, spot.start, rule);
    spot.after = GapAfter(text, spot.end, a, rule);
    return spot;
}

}  // namespace qm
