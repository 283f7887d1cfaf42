/*
 * Draws the visible part of the statement list and works out which statement the pointer or the
 * keys mean. ShownRange turns the selected heading tab and the pressed sub-heading into a range of
 * statementHits, and both drawing and stepping work within it. StepStatementChoice only finds the
 * next index and raises bringChoiceIntoView; the following DrawStatementList uses up that flag and
 * scrolls if needed. For each entry the text is merged, broken into lines by LineLength and
 * painted by DrawEntry, whose returned y places the next entry and gives the area for hit testing.
 */
#include "editor/statement_list_drawing.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/canvas_mouse_state.h"
#include "editor/editor_state.h"
#include "editor/statement_list_state.h"
#include "model/editor_choices_state.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "model/theme.h"
#include "model/user_settings.h"
#include "text/field_merge.h"
#include "text/statement_merge.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "toolkit/canvas.h"
#include "toolkit/draw.h"
#include "ui/main_window_controls.h"

namespace qm {

namespace {

constexpr int kListFont = 106;
// Lies above 0, so a pointerY of 0 can never fall on an entry.
constexpr double kTopY = 4;
constexpr double kCaptionX = 4;
constexpr double kStatementX = 30;
constexpr double kEntryGap = 4;
constexpr double kRightMargin = 4;
constexpr quint32 kHighlightColour = 0xFF8000;
// The highlight is painted over text already drawn, so it has to let the text show through.
constexpr int kHighlightAlpha = 0x60;
// The E and M colours are fixed and do not follow the theme; the L level takes the palette's red.
constexpr quint32 kLevelEColour = 0x307020;
constexpr quint32 kLevelMColour = 0x703020;

struct StatementPalette {
    quint32 background;
    quint32 text;  // caption lines and other text
    // Colours all lines of a statement, wrapped ones included.
    quint32 firstLine;
    quint32 green;
    quint32 blue;
    quint32 yellow;
    quint32 red;
};

// Filled by position, so the order has to match the fields of StatementPalette. Read anew for each
// drawing, which lets a changed theme show at once.
StatementPalette ListPalette() {
    return {Themed(ThemeColour::Background), Themed(ThemeColour::Text),  Themed(ThemeColour::SoftText),
            Themed(ThemeColour::Green),      Themed(ThemeColour::Blue),  Themed(ThemeColour::Yellow),
            Themed(ThemeColour::Red)};
}

struct ListedRange {
    qint32 first = 0;
    qint32 count = 0;
};

// All listed entries, or those of the pressed sub-heading of the heading on
// the selected tab; held within the entries read.
ListedRange ShownRange() {
    ListedRange range{0, statementList.statementHitCount};
    const std::vector<BankHeading>& headings = statementListTables.bankHeadings;
    // Without tabs, as after a search, which records no headings, the range stays at all entries.
    // The same holds while no sub-heading is pressed.
    const int tab = tk::ItemCount(kHeadingTabs) > 0 ? tk::GetState(kHeadingTabs) : -1;
    if (tab >= 0 && tab < int(headings.size())) {
        const qint32 index = headings[size_t(tab)].tabHeading;
        if (index >= 0 && index < qint32(headings.size()) && !headings[size_t(index)].text.isEmpty()) {
            const BankHeading& heading = headings[size_t(index)];
            for (int slot = 0; slot < kHeadingOptions; ++slot) {
                if ((tk::GetState(kFirstHeadingOption + slot) & 1) == 0) continue;
                range = {heading.firstHit[size_t(slot)], heading.hitCount[size_t(slot)]};
                break;
            }
        }
    }
    const qint32 hits = std::clamp<qint32>(statementList.statementHitCount, 0, qint32(statementListTables.statementHits.size()));
    // `first` is limited before `count`, because the room left depends on it. With 10 hits, first
    // 8 and count 5 become 8 and 2; first 12 becomes 10 with a count of 0.
    range.first = std::clamp(range.first, 0, hits);
    range.count = std::clamp(range.count, 0, hits - range.first);
    return range;
}

// The whole caption must be one of these words, in any case; a longer caption that merely contains
// one gets the text colour.
quint32 CaptionColour(const QString& text, const StatementPalette& palette) {
    const QString tone = text.toLower();
    if (tone == u"excellent" || tone == u"positive") return palette.green;
    if (tone == u"above average") return palette.blue;
    if (tone == u"average") return palette.yellow;
    if (tone == u"below average" || tone == u"negative") return palette.red;
    return palette.text;
}

// The level colour of a first line that starts "E", "M" or "L" and a digit;
// false for any other line.
bool LevelColour(const QString& line, const StatementPalette& palette, quint32& colour) {
    // The length test comes first because line[1] is read next. "E2 ..." passes, while "Excellent"
    // fails at its second character.
    if (line.size() < 2 || line[1] < u'0' || line[1] > u'9') return false;
    switch (line[0].unicode()) {
    case u'E': colour = kLevelEColour; return true;
    case u'M': colour = kLevelMColour; return true;
    case u'L': colour = palette.red; return true;
    default: return false;
    }
}

// How many characters from `from` go on one line no wider than `limit`:
// up to and including the last blank that fits, else as many as fit, and
// never fewer than one. `x` holds the caret x before each character of
// `text` and after its last. Linear in the line.
qsizetype LineLength(const QString& text, const QList<double>& x, qsizetype from, double limit) {
    // The loop stops at the first n for which n + 1 characters are too wide. If 11 characters of
    // "Good work today" fit, it stops at n = 11 with the last blank at 10, so "Good work " stays
    // and "today" starts the next line. If everything fits, n ends one past `left` and the whole
    // rest is returned.
    const qsizetype left = text.size() - from;
    qsizetype lastBlank = 0;
    qsizetype n = 1;
    for (; n <= left; ++n) {
        if (text[from + n - 1] == u' ') lastBlank = n;
        // Held at `left` so that the index stays within `x`, which has one more value than the
        // text has characters.
        const qsizetype next = std::min(n + 1, left);
        if (x[from + next] - x[from] > limit) break;
    }
    if (lastBlank > 0 && n <= left) return lastBlank;
    return std::min(n, left);
}

StatementMergeValues OpenPupilMergeValues() {
    StatementMergeValues values;
    values.school = schoolDetails.name;
    values.subject = editorChoices.lastSubject;
    values.language = canvasInput.statementLanguage;
    values.country = canvasInput.statementCountry;
    values.knownAs = openPupil.currentStudentKnownAs;
    values.pronounCode = openPupil.currentStudentGender;
    values.nameFirst = openDocument.caretAtTextStart == 1;
    return values;
}

// Draws the entry's lines from y on and returns the y below its last line.
double DrawEntry(const QString& text, bool caption, double y, double lineHeight, double width,
                 const StatementPalette& palette) {
    const double x = caption ? kCaptionX : kStatementX;
    const double limit = width - x - kRightMargin;
    const QList<double> caretX = tk::TextCaretPositions(text);
    // LineLength indexes caretX by character, so a list of another length cannot be used; the
    // entry is then left out and takes up no height.
    if (caretX.size() != text.size() + 1) return y;
    const quint32 colour = caption ? CaptionColour(text, palette) : palette.firstLine;
    qsizetype from = 0;
    bool firstLine = true;
    // Ends because LineLength returns at least 1 while characters remain.
    while (from < text.size()) {
        const qsizetype length = LineLength(text, caretX, from, limit);
        const QString line = text.mid(from, length);
        quint32 level = 0;
        const qsizetype blank = line.indexOf(u' ');
        // The level mark and its blank are drawn in the level's colour, and the rest of the line
        // follows at the measured width of that prefix.
        if (firstLine && blank >= 0 && LevelColour(line, palette, level)) {
            const QString prefix = line.left(blank + 1);
            tk::DrawText(x, y, prefix, level, 255, int(palette.background));
            tk::DrawText(x + tk::TextWidth(prefix), y, line.mid(blank + 1), colour, 255, int(palette.background));
        } else {
            tk::DrawText(x, y, line, colour, 255, int(palette.background));
        }
        // A wrapped line is the same statement: it keeps the entry's colour.
        y += lineHeight;
        from += length;
        firstLine = false;
    }
    return y;
}

}  // namespace

int StepStatementChoice(int from, int step) {
    const ListedRange range = ShownRange();
    const auto statement = [&](qint32 index) {
        // The range test comes first, so a `from` of -1 never reaches the table.
        return index >= range.first && index < range.first + range.count &&
               statementListTables.statementHits[size_t(index)].kind == 0;
    };
    statementList.bringChoiceIntoView = true;
    if (!statement(from)) {
        for (qint32 i = range.first; i < range.first + range.count; ++i)
            if (statement(i)) return i;
        return -1;
    }
    // With a caption at 8 between statements 7 and 9, a step down from 7 gives 9. A further step
    // finds nothing in the range and stays at 9.
    for (qint32 i = from + step; i >= range.first && i < range.first + range.count; i += step)
        if (statement(i)) return i;
    return from;
}

int DrawStatementList(int pointerY) {
    if (!tk::ControlExists(kStatementCanvas)) return -1;
    const StatementPalette palette = ListPalette();
    const ListedRange range = ShownRange();
    tk::SetRange(kStatementScroll, 0, range.count);
    qint32 start = std::clamp(tk::GetState(kStatementScroll), 0, range.count);
    // The statement chosen by the keys, shown while the list has them.
    const bool keys = tk::HoldsKeys(kStatementCanvas);
    const qint32 chosen = keys ? statementList.keyChoice : -1;
    // The exchange stands first so that the flag is cleared by each drawing that gets here, even
    // when the list does not have the keys. A request to scroll therefore does not linger.
    const bool follow = std::exchange(statementList.bringChoiceIntoView, false) && chosen >= range.first &&
                        chosen < range.first + range.count;
    // The scroll position counts from the start of the range, not of the table: with range.first
    // 20 and entry 23 chosen, start becomes 3.
    if (follow && chosen - range.first < start) {
        start = chosen - range.first;
        tk::SetState(kStatementScroll, start);
    }

    const double width = tk::ControlWidth(kStatementCanvas);
    const double height = tk::ControlHeight(kStatementCanvas);
    if (!tk::StartDrawingCanvas(kStatementCanvas)) return -1;
    tk::FillOutput(palette.background);
    // The font must be selected before anything is measured, as the measuring calls are not told
    // which font to use.
    tk::SelectFont(kListFont);
    // Whole line heights, together with the whole-numbered top and gap, keep every y a whole
    // number.
    const double lineHeight = std::round(tk::TextHeight());

    const bool merge = userSettings.RenderCommands == 0;
    // Built once, as the pupil's values are the same for all entries of one drawing.
    const StatementMergeValues values = merge ? OpenPupilMergeValues() : StatementMergeValues();
    int hit = -1;
    double y = kTopY;
    for (qint32 i = start; i < range.count; ++i) {
        const qint32 index = range.first + i;
        const StatementHit& entry = statementListTables.statementHits[size_t(index)];
        const bool caption = entry.kind == 1;
        // As the page will read it: the choices, then the pupil's fields.
        const QString text = merge ? MergeReportFields(MergeStatementText(entry.text, values), false) : entry.text;
        const double top = y;
        y = DrawEntry(text, caption, y, lineHeight, width, palette);
        // Both edges count, but the gap between entries keeps two of them from claiming the same
        // y.
        const bool pointed = !caption && top <= pointerY && pointerY <= y;
        if (pointed) hit = index;
        if (pointed || (!caption && index == chosen))
            tk::FillBox(0, top, width, y - top, kHighlightColour, kHighlightAlpha);
        // A chosen statement cut off at the bottom: the list moves up an entry.
        if (follow && index == chosen && y > height && start < chosen - range.first) {
            tk::StopDrawing();
            tk::SetState(kStatementScroll, start + 1);
            // The flag was cleared above and has to be raised again for the repeated drawing to
            // follow the choice. Each repeat starts one entry lower and stops at the latest when
            // the chosen entry is on top, even if it is taller than the canvas.
            statementList.bringChoiceIntoView = true;
            return DrawStatementList(pointerY);
        }
        y += kEntryGap;
        if (y > height) break;
    }
    tk::StopDrawing();
    return hit;
}

}  // namespace qm
