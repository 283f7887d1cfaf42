#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qm {

// The characters of `text` that occur in `allowed`, in order and with their
// own case; characters are compared by their lower-case forms.
QString KeepChars(const QString& text, const QString& allowed);
// The same for a set used many times: its lower-case forms are made once.
struct KeepCharSet {
    QList<char32_t> lowerPoints;  // sorted
};
KeepCharSet MakeKeepCharSet(const QString& allowed);
QString KeepChars(const QString& text, const KeepCharSet& allowed);

// The decimal text of `count` with "," between the lowest four groups of
// three digits (so up to twelve digits are fully grouped).
QString FormatThousands(qint64 count);

// Blanks (not tabs or line ends) cut from both ends.
QString TrimSpaces(QStringView text);
// Blanks and tabs cut from both ends.
QString TrimSpacesAndTabs(QStringView text);
// Every CR LF and then every lone CR turned into LF.
QString WithLineFeeds(QString text);
// `added` put after `text` as the next sentence: one blank between them when
// neither side already has a blank or a line end at the join, blanks at the
// join never doubled. An empty `text` takes `added` as it is.
QString JoinSentence(const QString& text, const QString& added);

// ---- paths ----
QString AddTrailingSlash(const QString& path);  // "" gives "/"

// ---- character filters (letters compared without case, kept as written) ----
QString KeepNameChars(const QString& text);        // a-z 0-9 _ -
QString KeepAlphanumeric(const QString& text);     // a-z 0-9
QString KeepFileNameChars(const QString& text);    // a-z 0-9 space / - _ ( )
QString KeepLayoutNameChars(const QString& text);  // a-z 0-9 space / - _
// Letters with accents and other marks as their plain letters ("Zoë" ->
// "Zoe", "Łukasz" -> "Lukasz"), the joined and special Latin letters spelt
// out ("ß" -> "ss", "Æ" -> "AE", "Þ" -> "Th"); other characters unchanged.
QString FoldAccents(const QString& text);
// Accents folded first, then drops everything before the first letter or
// digit; after it keeps letters, digits, space, "_", "-" and ",".
QString KeepIdentifierChars(const QString& text);
qint64 CountLetters(const QString& text);  // characters whose lower case is a-z
qint64 CountDigits(const QString& text);   // 0-9
// The first character of the symbol set (exact case), empty when none.
QString FindFirstSymbol(const QString& text);

// ---- display texts ----
QString PickText(qint64 count, const QString& one, const QString& other);
// "2 minutes 5 seconds" / "2 mins 5 secs"; below 1 second `zeroText`.
QString FormatDuration(qint64 seconds, const QString& zeroText, int longWords);
// "0 bytes", "1 byte", "1023 bytes", "1.5 KB", "1 MB" ... up to TB.
QString FormatByteSize(double size);
qint64 GetByteStringLength(const char* text);  // bytes before the first zero; 0 for null

// ---- separated lists ----
// Field i (from 0) of a ":" list; empty when missing.
QString GetSectionListField(const QString& list, qint64 index);
// Replaces field i (from 0) of a ":" list: an empty value deletes it, `insert`
// puts the value before it; past the end a value is appended. Trailing empty
// fields are dropped.
QString ReplaceListField(const QString& list, qint64 index, const QString& value, int insert);
// Replaces field n (from 1) of a list with `separator`; a value of ESC alone
// drops the field with the separator after it. n outside the list: unchanged.
QString ReplaceSeparatedField(const QString& list, qint64 field, const QString& value, const QString& separator);
// "2025.1.3" -> "2025 (release 1.3)": the separator after the year dropped.
QString FormatReleaseText(const QString& version);

}  // namespace qm
