/*
 * Filters, trims, joins and formats strings, and edits lists held in one separated string; the
 * functions return new values and share nothing but constant tables. The filters with a fixed set
 * go through KeepChars, which turns the set into sorted lower-case code points and looks each
 * character up there. A caller with many texts can build that set once with MakeKeepCharSet and
 * pass it in. KeepIdentifierChars works in two stages, folding accents to plain letters before it
 * filters.
 */
#include "core/text_utilities.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/outside_text.h"

namespace qm {

namespace {

// Lower-case forms of the code points of `text`, sorted for lookup.
QList<char32_t> LowerCodePoints(const QString& text)
{
    // KeepChars searches this list by halves, so it must stay sorted. toUcs4 joins surrogate
    // pairs, which makes a character beyond U+FFFF one entry. Both sides of the comparison are
    // lowered, so a set matches without regard to case.
    QList<char32_t> points;
    for (const char32_t c : text.toUcs4()) points.append(QChar::toLower(c));
    std::sort(points.begin(), points.end());
    return points;
}



const QString kNameSet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789_-");
const QString kAlphanumericSet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
const QString kIdentifierTailSet = QStringLiteral(" abcdefghijklmnopqrstuvwxyz0123456789_-,");
const QString kFileNameSet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789 /-_()");
const QString kLayoutNameSet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789 /-_");
const QString kSymbolSet = QStringLiteral("\"!@\u00A3$%^&*()+=[]{}\\/?.,<>~\u00A7\u00B1|;:#\u20AC");

// Only the character is lowered, not the set: a capital letter written into the set would not be
// matched.
bool InSetWithoutCase(QChar c, const QString& set) { return set.contains(c.toLower()); }

// The value with trailing zeros of its decimals dropped, then a final ".".
QString TrimDecimals(QString number) {
    // Without this test the zeros of a whole number would go too, and "100" would become "1". With
    // a point, "10.0" becomes "10." and then "10".
    if (!number.contains(QLatin1Char('.'))) return number;
    while (number.endsWith(QLatin1Char('0'))) number.chop(1);
    if (number.endsWith(QLatin1Char('.'))) number.chop(1);
    return number;
}

// Text without the leading and trailing characters that `strip` accepts.
template <typename Strip>
QString TrimBy(QStringView text, Strip strip) {
    // The second scan stops at start, so a text made up of stripped characters gives an empty
    // result and not a negative length.
    qsizetype start = 0, end = text.size();
    while (start < end && strip(text[start])) ++start;
    while (end > start && strip(text[end - 1])) --end;
    return text.mid(start, end - start).toString();
}

}  // namespace

KeepCharSet MakeKeepCharSet(const QString& allowed) { return KeepCharSet{LowerCodePoints(allowed)}; }

QString KeepChars(const QString& text, const KeepCharSet& allowed)
{
    const QList<char32_t>& set = allowed.lowerPoints;
    if (text.isEmpty() || set.isEmpty()) return QString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // A code point is one unit, or a surrogate pair kept whole.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        // A surrogate without its partner is looked up by its own value. What is kept is copied
        // from the text itself, so its case survives.
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
        if (std::binary_search(set.begin(), set.end(), QChar::toLower(c))) out.append(text.constData() + i, units);
        i += units;
    }
    return out;
}

QString KeepChars(const QString& text, const QString& allowed)
{
    if (text.isEmpty() || allowed.isEmpty()) return QString();
    return KeepChars(text, MakeKeepCharSet(allowed));
}

QString FormatThousands(qint64 count)
{
    // The magnitude is grouped on its own so that a sign never gets a separator.
    const bool negative = count < 0;
    // Negating as unsigned also works for the lowest qint64, whose magnitude does not fit in a
    // signed value.
    const quint64 magnitude = negative ? quint64(0) - quint64(count) : quint64(count);
    const QString digits = QString::number(magnitude);
    QStringList groups;  // from the lowest digits up
    qsizetype end = digits.size();
    // At most three groups are split off from the right and the rest goes in front undivided:
    // 1234567 gives 1,234,567 and 1234567890123 gives 1234,567,890,123.
    for (int i = 0; i < 3 && end > 0; ++i) {
        const qsizetype start = std::max<qsizetype>(0, end - 3);
        groups.prepend(digits.mid(start, end - start));
        end = start;
    }
    if (end > 0) groups.prepend(digits.left(end));
    return (negative ? QStringLiteral("-") : QString()) + groups.join(QLatin1Char(','));
}


QString TrimSpaces(QStringView text) {
    return TrimBy(text, [](QChar c) { return c == u' '; });
}

QString TrimSpacesAndTabs(QStringView text) {
    return TrimBy(text, [](QChar c) { return c == u' ' || c == u'\t'; });
}

QString WithLineFeeds(QString text) { return NormaliseLineEnds(text, u"\n"); }

QString JoinSentence(const QString& text, const QString& added) {
    if (text.isEmpty() || added.isEmpty()) return text + added;
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    const auto isLineEnd = [](QChar c) { return c == u'\r' || c == u'\n'; };
    const QChar last = text.back();
    if (isLineEnd(last)) return text + added;
    // The blank already there serves as the gap, so "One. " and "  Two" join as "One. Two". After
    // a line end, by contrast, the added text keeps its indentation.
    if (isBlank(last)) {
        qsizetype start = 0;
        while (start < added.size() && isBlank(added.at(start))) ++start;
        return text + added.mid(start);
    }
    const QChar first = added.front();
    if (isBlank(first) || isLineEnd(first)) return text + added;
    return text + u' ' + added;
}

// ---- paths ----

QString AddTrailingSlash(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// ---- character filters ----

QString KeepNameChars(const QString& text) { return KeepChars(text, kNameSet); }
QString KeepAlphanumeric(const QString& text) { return KeepChars(text, kAlphanumericSet); }
QString KeepFileNameChars(const QString& text) { return KeepChars(text, kFileNameSet); }
QString KeepLayoutNameChars(const QString& text) { return KeepChars(text, kLayoutNameSet); }

QString FoldAccents(const QString& text) {
    // Letters that no decomposition reaches.
    static const struct {
        char16_t letter;
        const char* plain;
    } kSpelt[] = {
        {u'\u00DF', "ss"}, {u'\u1E9E', "SS"}, {u'\u00C6', "AE"}, {u'\u00E6', "ae"}, {u'\u0152', "OE"},
        {u'\u0153', "oe"}, {u'\u00D8', "O"},  {u'\u00F8', "o"},  {u'\u0141', "L"},  {u'\u0142', "l"},
        {u'\u0110', "D"},  {u'\u0111', "d"},  {u'\u00D0', "D"},  {u'\u00F0', "d"},  {u'\u00DE', "Th"},
        {u'\u00FE', "th"}, {u'\u0126', "H"},  {u'\u0127', "h"},  {u'\u0131', "i"},  {u'\u0166', "T"},
        {u'\u0167', "t"},  {u'\u014A', "N"},  {u'\u014B', "n"},  {u'\u0138', "k"},  {u'\u017F', "s"},
    };
    bool plain = true;
    for (const QChar c : text) plain = plain && c.unicode() < 0x80;
    if (plain) return text;
    // Form KD splits an accented letter into its base and combining marks, and the loop below
    // drops the marks: U+00E9 becomes e and U+0301, and only e stays. It also spells out
    // compatibility forms, such as the ligature U+FB01 as fi.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        // Looking up after the decomposition catches accented forms of these letters too: U+01FE
        // splits into U+00D8 and an accent, and then U+00D8 becomes O.
        const auto* spelt = std::find_if(std::begin(kSpelt), std::end(kSpelt),
                                         [c](const auto& s) { return s.letter == c.unicode(); });
        if (spelt != std::end(kSpelt)) out += QLatin1String(spelt->plain);
        else out += c;
    }
    return out;
}

QString KeepIdentifierChars(const QString& rawText) {
    const QString text = FoldAccents(rawText);
    QString out;
    bool started = false;
    for (const QChar c : text) {
        if (!started) {
            // The result must open with a letter or digit, so "_-Class 2-b" gives "Class 2-b"; the
            // wider set applies only after that.
            if (!InSetWithoutCase(c, kAlphanumericSet)) continue;
            started = true;
            out += c;
        } else if (InSetWithoutCase(c, kIdentifierTailSet)) {
            out += c;
        }
    }
    return out;
}

qint64 CountLetters(const QString& text) {
    qint64 count = 0;
    for (const QChar c : text) {
        const QChar lower = c.toLower();
        // Accented letters and other alphabets are not counted, as the text is not folded here.
        if (lower >= u'a' && lower <= u'z') ++count;
    }
    return count;
}

qint64 CountDigits(const QString& text) {
    qint64 count = 0;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') ++count;
    }
    return count;
}

QString FindFirstSymbol(const QString& text) {
    for (const QChar c : text) {
        if (kSymbolSet.contains(c)) return QString(c);
    }
    return QString();
}

// ---- display texts ----

QString PickText(qint64 count, const QString& one, const QString& other) { return count == 1 ? one : other; }

QString FormatDuration(qint64 seconds, const QString& zeroText, int longWords) {
    if (seconds < 1) return zeroText;
    const QString minuteWord = longWords ? QStringLiteral("minute") : QStringLiteral("min");
    const QString secondWord = longWords ? QStringLiteral("second") : QStringLiteral("sec");
    // 125 seconds give m = 2 and s = 5, shown as "2 mins 5 secs" in the short form.
    const qint64 m = seconds / 60, s = seconds % 60;
    QString text;
    if (m > 0) text += QString::number(m) + u' ' + minuteWord + (m > 1 ? QStringLiteral("s ") : QStringLiteral(" "));
    if (s > 0) text += QString::number(s) + u' ' + secondWord + (s == 1 ? QString() : QStringLiteral("s"));
    return text;
}

QString FormatByteSize(double size) {
    if (size <= 0) return QStringLiteral("0 bytes");
    if (size == 1) return QStringLiteral("1 byte");
    if (size < 1024) return QString::number(qRound64(size)) + QStringLiteral(" bytes");
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    int divisions = 0;
    // The size is at least 1024 here, so one division or more takes place and the index divisions
    // - 1 below is valid. Four is the number of units; larger sizes stay in TB.
    while (size >= 1024 && divisions < 4) {
        size /= 1024;
        ++divisions;
    }
    // As people read sizes: a tenth below ten, whole units above ("133 KB",
    // not "133.415 KB"); a value that rounds up to 1024 is the next unit.
    if (size >= 9.95 && qRound64(size) >= 1024 && divisions < 4) {
        // 1048371 bytes are about 1023.8 KB, which would print as "1024 KB"; this step makes it "1
        // MB".
        size /= 1024;
        ++divisions;
    }
    // The limit is 9.95 and not 10 because from there on one decimal would already round to 10.0.
    // 1536 bytes print as "1.5 KB".
    return TrimDecimals(QString::number(size, 'f', size < 9.95 ? 1 : 0)) + u' ' + QLatin1String(units[divisions - 1]);
}


qint64 GetByteStringLength(const char* text) { return text ? qint64(std::strlen(text)) : 0; }

// ---- separated lists ----

QString GetSectionListField(const QString& list, qint64 index) {
    if (index < 0) return QString();
    const QStringList fields = list.split(QLatin1Char(':'));
    // Fields count from 0, and a missing field gives the same empty text as a field that is empty.
    return index < fields.size() ? fields[index] : QString();
}

// Fields count from 0. With "a:b:c", index 1 and value "x", the result is "a:x:c", or "a:x:b:c"
// when insert is set; an empty value without insert removes the field and leaves "a:c". Colons at
// the end are then stripped, so empty last fields vanish.
QString ReplaceListField(const QString& list, qint64 index, const QString& value, int insert) {
    const QStringList fields = list.split(QLatin1Char(':'));
    QString out;
    for (qsizetype k = 0; k < fields.size(); ++k) {
        if (k != index) {
            out += fields[k] + u':';
            continue;
        }
        if (!value.isEmpty()) out += value + u':';
        if (insert) out += fields[k] + u':';
    }
    // An index outside the list, even a negative one, appends the value: out already ends in a
    // colon, so "a:b" with "x" gives "a:b:x".
    if ((index < 0 || index >= fields.size()) && !value.isEmpty()) return out + value;
    while (out.endsWith(QLatin1Char(':'))) out.chop(1);
    return out;
}

QString ReplaceSeparatedField(const QString& list, qint64 field, const QString& value, const QString& separator) {
    if (separator.isEmpty()) return list;
    const QStringList fields = list.split(separator);
    if (field < 1 || field > fields.size()) return list;
    // A lone ESC as the value removes the field, while an empty value only blanks it: field 2 of
    // "a,b,c" gives "a,c" for ESC and "a,,c" for empty. Fields count from 1 here, unlike in
    // ReplaceListField.
    const bool drop = value == QString(QChar(27));
    QString out;
    for (qsizetype k = 1; k <= fields.size(); ++k) {
        if (k == field && drop) continue;
        out += k == field ? value : fields[k - 1];
        if (k < fields.size()) out += separator;
    }
    return out;
}


QString FormatReleaseText(const QString& version) {
    // The character at index 4 is taken as a separator and skipped, so "abcd.7" gives "abcd
    // (release 7)".
    return version.left(4) + QStringLiteral(" (release ") + version.mid(5) + QLatin1Char(')');
}

}  // namespace qm
