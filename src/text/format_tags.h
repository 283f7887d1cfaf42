#pragma once

// The style and colour tags of report markup as the format commands edit
// them: "[b]", "[i]", "[u]", "[s]" and the colour tags "[red]" ... "[black]",
// each with its closing "[/...]" form. Tag names match without regard to case;
// tags count as characters in every position.

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace qm {

// Searching backwards from `position` (the characters before it, nearest
// first): true when `openTag` starts at a character before `closeTag` does.
bool OpenTagBefore(QStringView text, qsizetype position, QStringView openTag, QStringView closeTag);

// Searching forwards from one character before `position` (from 0 when it is
// 0), up to but not including the text's last character: true when
// `closeTag` starts before `openTag` does.
bool CloseTagAfter(QStringView text, qsizetype position, QStringView closeTag, QStringView openTag);

// Whether `tag` (brackets included) is a style, colour or font tag, opening
// or closing: a tag that draws nothing of its own.
bool IsFormatTag(QStringView tag);

// The text without its style and colour tags; other bracketed text such as
// "[bullet]" stays.
QString StripFormatTags(const QString& text);

// The text without `openTag` and `closeTag` anywhere.
QString StripTagPair(const QString& text, QStringView openTag, QStringView closeTag);

// Redundant style tags removed, six steps of one left-to-right pass each:
// doubled openings, doubled closings, empty pairs, a closing followed by its
// opening, a pair around one blank, a closing and reopening around one
// blank. One call may leave work for the next ("[b][b][b]" gives "[b][b]").
// Colour tags are left alone.
QString TidyFormatTagText(const QString& text);

// Widens a selection so that it neither begins nor ends inside a tag: the
// start moves to a "[" met before any "]" going back, the end past a "]" met
// before any "[" going forward. Afterwards start <= end.
void WidenSelectionToTags(QStringView text, qint32& start, qint32& end);

}  // namespace qm
