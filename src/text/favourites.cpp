/*
 * Edits the favourites text in place by searching for its tagged lines and inserting or removing
 * whole ones. Offsets drive the work: the heading's end is found first, the next heading line
 * bounds its block, and the sub-heading or statement is looked for in between, so offsets taken
 * before an insertion or removal must not be reused after it. AddToFavourites and ToggleFavourite
 * copy the text into the favourites bank before they ask the statement list to show it.
 * ToggleFavouriteStatement changes the caller's text alone and leaves the bank to its caller.
 */
#include "text/favourites.h"

#include "model/settings_colours.h"
#include "model/statement_banks.h"
#include "model/statement_banks_state.h"
#include "model/subject_bank_map.h"
#include "model/user_settings.h"
#include "text/favourites_state.h"

namespace qm {

namespace {

const QString kFavouritesListName = QStringLiteral("*favourites");

QString TaggedLine(QChar tag, const QString& text) { return tag + (u'\t' + text + u'\r'); }

bool FavouritesIsLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

// Steps over a single line-end character, so in CR LF text the LF becomes an empty line of its
// own, which IsHeadingLine turns down. At the text's end it returns the size, which stops the loop
// in NextHeadingLine.
qsizetype NextLineStart(const QString& text, qsizetype at) {
    while (at < text.size() && !FavouritesIsLineEnd(text[at])) ++at;
    return at < text.size() ? at + 1 : at;
}

// `at` must lie inside the text. The tab may stand anywhere on the line, so both "T", TAB, "Maths"
// and "Topic", TAB, "Maths" count as headings.
bool IsHeadingLine(const QString& text, qsizetype at) {
    if (text[at] != u'T' && text[at] != u't') return false;
    for (qsizetype i = at + 1; i < text.size() && !FavouritesIsLineEnd(text[i]); ++i)
        if (text[i] == u'\t') return true;
    return false;
}

// Start of the first heading line at or after the line start `from`; the
// text's end when there is none.
qsizetype NextHeadingLine(const QString& text, qsizetype from) {
    for (qsizetype at = from; at < text.size(); at = NextLineStart(text, at))
        if (IsHeadingLine(text, at)) return at;
    return text.size();
}

// End of the heading's line, or -1 when the text has no such heading line.
qsizetype FindHeadingEnd(const QString& text, const QString& heading) {
    // The closing CR is part of what is searched for, so "Art" does not match the heading "Art
    // History".
    const QString line = TaggedLine(u'T', heading);
    const qsizetype at = text.indexOf(line, 0, Qt::CaseInsensitive);
    return at < 0 ? -1 : at + line.size();
}

// A new line goes on a line of its own even when the text's last line has no end.
void AppendLines(QString& text, const QString& lines) {
    if (!text.isEmpty() && !FavouritesIsLineEnd(text.back())) text += u'\r';
    text += lines;
}

// Files the statement between the heading's end `from` and the next heading.
void FileUnderHeading(QString& text, qsizetype from, const QString& subHeading, const QString& statement) {
    const qsizetype limit = NextHeadingLine(text, from);
    const QString subLine = TaggedLine(u'L', subHeading);
    // The search runs on to the text's end, so a hit may belong to a later heading; the test
    // against `limit` rejects it and a new sub-heading is made here.
    const qsizetype sub = text.indexOf(subLine, from, Qt::CaseInsensitive);
    if (sub >= 0 && sub < limit)
        text.insert(sub + subLine.size(), TaggedLine(u'S', statement));
    else
        text.insert(from, subLine + TaggedLine(u'S', statement));
}

// Start of the statement's own line between `from` and `limit`, or -1.
qsizetype FindStatementLine(const QString& text, qsizetype from, qsizetype limit, const QString& statement) {
    const QString line = TaggedLine(u'S', statement);
    // The whole line, CR included, must end by `limit`. Matching minds case, and a hit in the
    // middle of a line is passed over.
    for (qsizetype at = text.indexOf(line, from); at >= 0 && at + line.size() <= limit;
         at = text.indexOf(line, at + 1))
        if (at == 0 || FavouritesIsLineEnd(text[at - 1])) return at;
    return -1;
}

}  // namespace

int SetFavouritesBank(const QString& text) {
    const int index = FindFavouritesBank();
    if (index < 0) return 0;
    StatementBank& bank = bankLists.statementBankList[index];
    const QByteArray bytes = text.toUtf8();
    bank.text = bytes.isEmpty() ? QByteArray() : bytes;
    // The size counts UTF-8 bytes, not characters: "é" adds 2.
    bank.textSize = qint32(bytes.size());
    return 0;
}

int AddToFavourites(QString& favouritesText, const QString& heading, const QString& subHeading,
                    const QString& statement, int noRelist) {
    const QString normalised = NormaliseSubjectName(heading);
    const qsizetype headingEnd = FindHeadingEnd(favouritesText, normalised);
    if (headingEnd >= 0)
        FileUnderHeading(favouritesText, headingEnd, subHeading, statement);
    else
        AppendLines(favouritesText, TaggedLine(u'T', normalised) + TaggedLine(u'L', subHeading) +
                                        TaggedLine(u'S', statement));
    SetFavouritesBank(favouritesText);
    userSettings.LastFavourite = subHeading;
    WriteStringSetting(QStringLiteral("LastFavourite"), subHeading);
    // The favourites may be the bank already listed, so `reload` is needed for the new statement
    // to show.
    if (noRelist == 0) statementListNeeds->ListBank(kFavouritesListName, normalised, {.reload = true});
    return 0;
}

bool ToggleFavouriteStatement(QString& favouritesText, const QString& bankName, const QString& statement) {
    const QString heading = NormaliseSubjectName(bankName);
    bool changed = false;
    qsizetype headingEnd = FindHeadingEnd(favouritesText, heading);
    if (headingEnd < 0) {
        AppendLines(favouritesText, TaggedLine(u'T', heading));
        // The new heading was appended last, so its block is empty and starts at the text's end.
        headingEnd = favouritesText.size();
        changed = true;
    }
    if (statement.trimmed().isEmpty()) return changed;
    const qsizetype limit = NextHeadingLine(favouritesText, headingEnd);
    const qsizetype at = FindStatementLine(favouritesText, headingEnd, limit, statement);
    // Only the "S" line goes, with its CR; its sub-heading stays even when nothing is left under
    // it.
    if (at >= 0)
        favouritesText.remove(at, TaggedLine(u'S', statement).size());
    else
        FileUnderHeading(favouritesText, headingEnd, userSettings.LastFavourite, statement);
    return true;
}

int ToggleFavourite(QString& favouritesText, const QString& bankName, int mode, const QString& statement, int flag) {
    StatementListNeeds& list = *statementListNeeds;
    if (flag != 0 && list.SwitchPressed(kFavouritesSwitch)) {
        if (ToggleFavouriteStatement(favouritesText, bankName, statement)) SetFavouritesBank(favouritesText);
        list.ListBank(kFavouritesListName, NormaliseSubjectName(bankName), {.reload = mode != 0});
        return 0;
    }
    // Only when both views are off is one chosen; a pressed general view is left as it is.
    if (!list.SwitchPressed(kCurriculumSwitch) && !list.SwitchPressed(kGeneralSwitch)) {
        list.SetSwitch(kCurriculumSwitch, true);
        list.SetSwitch(kGeneralSwitch, false);
        list.SetSwitch(kFavouritesSwitch, false);
        list.SetSwitch(kSearchSwitch, false);
    }
    list.ListBank(bankName, statement, {.reload = mode != 0});
    return 0;
}

}  // namespace qm
