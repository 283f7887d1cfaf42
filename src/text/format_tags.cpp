/*
 * Finds, strips and simplifies bracketed tags in report text by comparing plain strings, without
 * building a parsed form of the markup. The two searches scan outward from a position through
 * TagAt, while the strip and tidy functions replace over a whole copy of the text.
 * WidenSelectionToTags looks at brackets alone, so it also covers tags outside the name lists.
 */
#include "text/format_tags.h"

#include <array>

namespace qm {

namespace {

constexpr std::array<QStringView, 4> kStyleNames = {u"b", u"i", u"u", u"s"};
// "font" is absent because IsFormatTag tests it separately, allowing a comma after it;
// StripFormatTags therefore leaves font tags in place.
constexpr std::array<QStringView, 10> kFormatNames = {u"b",    u"i",     u"u",    u"s",      u"red",
                                                      u"green", u"blue", u"purple", u"pink", u"black"};

// An empty tag never matches; it would otherwise compare equal at every position and end a scan at
// once.
bool TagAt(QStringView text, qsizetype at, QStringView tag) {
    return !tag.isEmpty() && at + tag.size() <= text.size() &&
           text.mid(at, tag.size()).compare(tag, Qt::CaseInsensitive) == 0;
}

QString Open(QStringView name) { return u'[' + name.toString() + u']'; }
QString Close(QStringView name) { return QStringLiteral("[/") + name.toString() + u']'; }
QString Nothing(QStringView) { return QString(); }
QString Blank(QStringView) { return QStringLiteral(" "); }

// Every occurrence in one left-to-right pass, for each style in turn.
void ReplaceForEachStyle(QString& text, QString (*pattern)(QStringView), QString (*with)(QStringView)) {
    for (QStringView name : kStyleNames) text.replace(pattern(name), with(name), Qt::CaseInsensitive);
}

}  // namespace

bool OpenTagBefore(QStringView text, qsizetype position, QStringView openTag, QStringView closeTag) {
    // The tag need only start before the position: in "[b]x", position 1 lies inside the tag and
    // already gives true for "[b]".
    for (qsizetype k = qMin(position, text.size()) - 1; k >= 0; --k) {
        if (TagAt(text, k, openTag)) return true;
        if (TagAt(text, k, closeTag)) return false;
    }
    return false;
}

bool CloseTagAfter(QStringView text, qsizetype position, QStringView closeTag, QStringView openTag) {
    // Starting one character back catches a closing tag entered by one character: in "x[/b]y" with
    // position 2, k starts at 1 and finds "[/b]".
    for (qsizetype k = qMax<qsizetype>(position - 1, 0); k + 1 < text.size(); ++k) {
        if (TagAt(text, k, closeTag)) return true;
        if (TagAt(text, k, openTag)) return false;
    }
    return false;
}

bool IsFormatTag(QStringView tag) {
    if (tag.size() < 3 || tag.front() != u'[' || tag.back() != u']') return false;
    QStringView name = tag.sliced(1, tag.size() - 2);
    // After a slash no comma is looked for, so "[/font]" passes and "[/font,2]" does not. In an
    // opening tag a comma is accepted only after "font", so "[b,2]" fails.
    if (name.startsWith(u'/')) name = name.sliced(1);
    else if (const qsizetype comma = name.indexOf(u','); comma >= 0)
        return name.first(comma).trimmed().compare(u"font", Qt::CaseInsensitive) == 0;
    if (name.compare(u"font", Qt::CaseInsensitive) == 0) return true;
    for (QStringView known : kFormatNames)
        if (name.compare(known, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString StripFormatTags(const QString& text) {
    QString result = text;
    for (QStringView name : kFormatNames) {
        result.remove(Open(name), Qt::CaseInsensitive);
        result.remove(Close(name), Qt::CaseInsensitive);
    }
    return result;
}

QString StripTagPair(const QString& text, QStringView openTag, QStringView closeTag) {
    QString result = text;
    result.remove(openTag.toString(), Qt::CaseInsensitive);
    result.remove(closeTag.toString(), Qt::CaseInsensitive);
    return result;
}

QString TidyFormatTagText(const QString& text) {
    QString result = text;
    // Doublings collapse before empty pairs go, so "[b][b][/b][/b]" becomes "[b][/b][/b]", then
    // "[b][/b]", then nothing. With empty pairs first, the single pass would leave "[b][/b]"
    // behind.
    ReplaceForEachStyle(result, [](QStringView n) { return Open(n) + Open(n); }, Open);
    ReplaceForEachStyle(result, [](QStringView n) { return Close(n) + Close(n); }, Close);
    ReplaceForEachStyle(result, [](QStringView n) { return Open(n) + Close(n); }, Nothing);
    ReplaceForEachStyle(result, [](QStringView n) { return Close(n) + Open(n); }, Nothing);
    ReplaceForEachStyle(result, [](QStringView n) { return Open(n) + u' ' + Close(n); }, Blank);
    ReplaceForEachStyle(result, [](QStringView n) { return Close(n) + u' ' + Open(n); }, Blank);
    return result;
}

void WidenSelectionToTags(QStringView text, qint32& start, qint32& end) {
    const qint32 length = qint32(text.size());
    qint32 s = qBound(0, qMin(start, end), length);
    qint32 e = qBound(0, qMax(start, end), length);
    // In "a[b]c" the selection 2 to 3 becomes 1 to 4. Scanning from s - 1 leaves a start that
    // already stands on "[" where it is.
    for (qint32 k = s - 1; k >= 0; --k) {
        if (text[k] == u'[') {
            s = k;
            break;
        }
        if (text[k] == u']') break;
    }
    for (qint32 k = e; k < length; ++k) {
        if (text[k] == u']') {
            e = k + 1;
            break;
        }
        if (text[k] == u'[') break;
    }
    start = s;
    end = e;
}

}  // namespace qm
