#pragma once

// Replacing every occurrence of a text inside another, left to right and
// continuing after each inserted value, with case or without (both sides
// lower-cased code unit by code unit, so positions in the folded copy are
// positions in the text).

#include <QString>

namespace qm {

// `text` with every code unit lower-cased on its own (never changes length).
QString FoldCase(const QString& text);

// Every non-overlapping occurrence of `find` replaced by `value`; an empty
// `find` changes nothing. Linear in the text.
void ReplaceWithCase(QString& text, const QString& find, const QString& value);
void ReplaceWithoutCase(QString& text, const QString& find, const QString& value);

// The same without case over a text whose folded copy the caller keeps, so a
// series of replacements folds the text only once. `findFolded` is the
// folded `find`; `from` the first occurrence, already found by the caller.
void ReplaceFoldedFrom(QString& text, QString& folded, const QString& findFolded, const QString& value,
                       qsizetype from);

}  // namespace qm
