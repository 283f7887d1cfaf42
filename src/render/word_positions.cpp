// The character boxes of a recording render (wordPositionList), from which
// the editor places the caret: one per drawn character, TAB and LF, one where
// a line ends at a word that does not fit, one at the end of the text.

#include <QString>
#include <QStringView>

#include "core/markup_words.h"
#include "render/page_measure.h"
#include "render/report_text.h"
#include "render/report_text_hooks.h"
#include "render/text_output.h"
#include "render/word_positions_state.h"
#include "toolkit/threads.h"

namespace qm {

namespace {

// The list belongs to the user-interface thread; drawing threads record
// nothing (they pass record 0 in any case).
bool MayRecord() {
    tk::AssertUiThread("recording word positions");
    return tk::IsUiThread();
}

QString TokenAt(const ReportTextRun& run, qsizetype at) {
    return ReadNextWord(QStringView(run.text).mid(at)).toString();
}

void Append(const ReportTextRun& run, qsizetype tokenStart, const QString& token, qsizetype charIndex,
            const QString& character, int left, int right) {
    WordPosition entry;
    entry.tokenStart = qint32(tokenStart);
    entry.token = token;
    entry.charIndex = qint32(charIndex);
    entry.character = character;
    entry.left = left;
    entry.top = RoundHalfEven(run.y - run.lineHeight);
    entry.right = right;
    entry.bottom = RoundHalfEven(run.y);
    wordPositions.wordPositionList.append(entry);
}

// An entry of the token at run.tokenStart standing for its first character.
void AppendWholeToken(const ReportTextRun& run, const QString& character, int left, int right) {
    Append(run, run.tokenStart, TokenAt(run, run.tokenStart), run.tokenStart, character, left, right);
}

}  // namespace

// Cost: one width per character of the word.
void RecordWordPositions(ReportTextRun& run, int) {
    if (run.word.isEmpty() || !MayRecord()) return;
    const QString token = TokenAt(run, run.tokenStart);
    int x = run.x;
    for (qsizetype i = 0; i < run.word.size(); ++i) {
        const QString character = run.word.mid(i, 1);
        const int width = RoundHalfEven(run.out.TextWidth(character));
        if (width <= 0) continue;
        Append(run, run.tokenStart, token, run.tokenStart + i, character, x, x + width);
        x += width;
    }
}

void RecordTabPosition(ReportTextRun& run, int tabStop) {
    if (MayRecord()) AppendWholeToken(run, QStringLiteral("\t"), run.x, tabStop);
}

void RecordLineFeedPosition(ReportTextRun& run) {
    if (MayRecord()) AppendWholeToken(run, QStringLiteral("\n"), run.x, run.rightLimit);
}

void RecordLineEndPosition(ReportTextRun& run) {
    if (MayRecord()) Append(run, run.tokenStart, QString(), run.tokenStart, QString(), run.x, run.rightLimit);
}

void RecordTextEndPosition(ReportTextRun& run) {
    if (!MayRecord()) return;
    const qsizetype end = run.text.size();
    Append(run, end, QString(), end, QString(), run.x, run.rightLimit);
}

}  // namespace qm
