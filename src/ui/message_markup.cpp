#include "ui/message_markup.h"

#include "model/settings_state.h"
#include "model/theme.h"
#include "toolkit/draw.h"

#include <algorithm>

namespace qm {

namespace {

constexpr int kTabWidth = 30;

struct MarkupPen {
    double x = 0;
    int y = 0;       // bottom of the current line
    int height = 0;  // line height of the current font
    quint32 colour = 0;
};

int FontHeight(int font) {
    tk::SelectFont(font);
    return qRound(tk::TextHeight());
}

// Length of the token at `at`: one control character alone, or an optional
// leading space or "[" and then a run of characters above 32 other than "[".
qsizetype TokenLength(const QString& text, qsizetype at) {
    if (at >= text.size()) return 0;
    if (text[at].unicode() < 32) return 1;
    qsizetype end = at;
    if (text[end] == QLatin1Char(' ') || text[end] == QLatin1Char('[')) ++end;
    while (end < text.size() && text[end].unicode() >= 33 && text[end] != QLatin1Char('[')) ++end;
    return end - at;
}

// How many characters of `word` fill a line `room` wide: as many as fit,
// back to just after a "/", "-", "_" or "." when one is in the second half,
// and always at least one.
qsizetype PieceThatFits(const QString& word, int room) {
    qsizetype low = 1;
    qsizetype high = word.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (tk::TextWidth(word.left(mid)) <= room) low = mid;
        else high = mid - 1;
    }
    for (qsizetype at = low; at > low / 2; --at)
        if (QStringView(u"/-_.").contains(word[at - 1])) return at;
    if (low < word.size() && word[low].isLowSurrogate()) --low;
    return std::max<qsizetype>(low, 1);
}

// Applies a code token; false when the token is a word.
bool ApplyCode(const QString& token, int left, MarkupPen& pen) {
    if (token.size() == 1 && token[0] == QLatin1Char('\r')) {
        pen.x = left;
        pen.y += pen.height;
        return true;
    }
    if (token.size() == 1 && token[0] == QLatin1Char('\t')) {
        pen.x += kTabWidth;
        return true;
    }
    const QString code = token.trimmed().toLower();
    if (code == QLatin1String("~red")) pen.colour = Themed(ThemeColour::Red);
    else if (code == QLatin1String("~green")) pen.colour = 0x00A000;
    else if (code == QLatin1String("~black")) pen.colour = Themed(ThemeColour::Text);
    else if (code == QLatin1String("~grey")) pen.colour = Themed(ThemeColour::SoftText);
    else if (code == QLatin1String("~small")) pen.height = FontHeight(kSmallMessageFont);
    else if (code == QLatin1String("~normal")) pen.height = FontHeight(kMessageFont);
    else return false;
    return true;
}

}  // namespace

int DrawMessageMarkup(int top, int left, int right, const QString& text, int draw) {
    const int background = int(Themed(ThemeColour::Background));
    MarkupPen pen;
    pen.height = FontHeight(kMessageFont);
    pen.colour = Themed(ThemeColour::Text);
    pen.x = left;
    pen.y = pen.height;

    qsizetype at = 0;
    while (pen.y <= kMaxMarkupHeight) {
        const qsizetype length = TokenLength(text, at);
        if (length == 0) break;
        const QString token = text.mid(at, length);
        at += length;
        if (ApplyCode(token, left, pen)) {
            if (token[0] == QLatin1Char(' ') && at < text.size()) ++at;
            continue;
        }
        QString word = token;
        double width = tk::TextWidth(word);
        if (pen.x + width > right) {
            if (pen.x > left) {
                pen.x = left;
                pen.y += pen.height;
            }
            while (word.startsWith(QLatin1Char(' '))) word.remove(0, 1);
            width = tk::TextWidth(word);
        }
        // A word wider than a whole line (a long path) goes on in pieces,
        // line by line, rather than past the edge.
        while (width > right - left && pen.y <= kMaxMarkupHeight) {
            const qsizetype fits = PieceThatFits(word, right - left);
            if (draw == 1)
                tk::DrawText(pen.x, top + pen.y - qRound(tk::TextHeight()), word.left(fits), pen.colour, 255,
                             background);
            word.remove(0, fits);
            pen.x = left;
            pen.y += pen.height;
            width = tk::TextWidth(word);
        }
        if (draw == 1 && !word.isEmpty())
            tk::DrawText(pen.x, top + pen.y - qRound(tk::TextHeight()), word, pen.colour, 255, background);
        pen.x += width;
    }
    return std::min(pen.y, kMaxMarkupHeight);
}

}  // namespace qm
