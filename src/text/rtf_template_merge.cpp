#include "text/rtf_template_merge.h"

#include <QHash>

#include <algorithm>

#include "model/section_list.h"
#include "text/field_merge.h"

namespace qm {

namespace {

struct SplitField {
    QString name;
    QString codes;
};

bool IsRtfLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsRtfDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The length of the control word or symbol at `at` (a "\"), as RTF reads
// it: letters, then an optional signed number, then one space that belongs
// to it; any other character (a line feed, a brace, a letter after the
// number) ends it and is not part of it. "\'" takes two hex digits; any
// other symbol is one character.
qsizetype RtfControlLength(QStringView text, qsizetype at)
{
    qsizetype end = at + 1;
    if (end >= text.size()) return 1;
    if (!IsRtfLetter(text[end])) return std::min<qsizetype>(text[end] == u'\'' ? 4 : 2, text.size() - at);
    while (end < text.size() && IsRtfLetter(text[end])) ++end;
    if (end < text.size() && text[end] == u'-' && end + 1 < text.size() && IsRtfDigit(text[end + 1])) ++end;
    while (end < text.size() && IsRtfDigit(text[end])) ++end;
    if (end < text.size() && text[end] == u' ') ++end;
    return end - at;
}

SplitField SplitFieldText(QStringView inner)
{
    SplitField field;
    for (qsizetype i = 0; i < inner.size();) {
        const QChar c = inner[i];
        if (c == u'\\') {
            const qsizetype length = RtfControlLength(inner, i);
            field.codes.append(inner.mid(i, length));
            i += length;
            continue;
        }
        if (c == u'{' || c == u'}' || c == u'\n' || c == u'\r') field.codes.append(c);
        else field.name.append(c);
        ++i;
    }
    return field;
}

// The template with the colours of the colour tags added to its colour table
// (or a colour table holding them put in after its font table, or at the
// start of the document), and the place of the first of them.
struct RtfColouredTemplate {
    QString text;
    int firstColour = 1;
};

RtfColouredTemplate AddRtfColourTable(const QString& templ)
{
    const QString ours = RtfColourEntries();
    const qsizetype table = templ.indexOf(QLatin1String("{\\colortbl"));
    if (table >= 0) {
        const qsizetype end = templ.indexOf(u'}', table);
        if (end < 0) return {templ, 0};
        const int entries = int(QStringView(templ).mid(table, end - table).count(u';'));
        return {templ.left(end) + ours + templ.mid(end), entries};
    }
    const QString newTable = QStringLiteral("{\\colortbl;") + ours + u'}';
    qsizetype at = -1;
    const qsizetype fonts = templ.indexOf(QLatin1String("{\\fonttbl"));
    if (fonts >= 0) {
        int depth = 0;
        for (qsizetype i = fonts; i < templ.size(); ++i) {
            if (templ[i] == u'\\') ++i;
            else if (templ[i] == u'{') ++depth;
            else if (templ[i] == u'}' && --depth == 0) {
                at = i + 1;
                break;
            }
        }
    } else if (templ.startsWith(QLatin1String("{\\rtf"))) {
        // Behind the document's opening control words.
        at = 1;
        while (at < templ.size() && (templ[at] == u'\\' || templ[at] == u'\r' || templ[at] == u'\n'))
            at += templ[at] == u'\\' ? RtfControlLength(templ, at) : 1;
    }
    if (at < 0) return {templ, 0};
    return {templ.left(at) + newTable + templ.mid(at), 1};
}

// The index of the first "]" after the "[" at `open`. Until one is found the
// text from `open` on is copied to `out` a block at a time, each block while
// it is still in the cache from its search: a "[" with no "]" after it, in a
// long template, then costs one pass over memory, not two. What was copied
// is taken off again when a "]" turns up; -1 when none follows, the rest of
// the text copied.
qsizetype CopyUntilClosed(const QString& t, qsizetype open, QString& out)
{
    constexpr qsizetype kBlock = 16 * 1024;
    const qsizetype mark = out.size();
    for (qsizetype from = open; from < t.size(); from += kBlock) {
        const QStringView block = QStringView(t).mid(from, std::min(kBlock, t.size() - from));
        const qsizetype close = block.indexOf(u']');
        if (close >= 0) {
            out.truncate(mark);
            return from + close;
        }
        out += block;
    }
    return -1;
}

bool IsSubjectTextSection(qint32 type)
{
    return type == kPreTextSection || type == kReportTextSection || type == kPostTextSection;
}

struct KeyedSection {
    QString key;
    const RtfSection* section;
};

QString MergeField(const QString& name, const QList<KeyedSection>& keyed, int firstColour)
{
    const QString field = u'[' + name + u']';
    const QString merged = MergeReportFields(field, true);
    if (merged != field) return EscapeRtfText(merged);
    // The key must match whole: "[Maths]" never takes a subject "Maths Text",
    // so one field cannot pull in the texts of two subjects.
    const QString key = SubjectFieldKey(name);
    QString texts;
    bool matched = false;
    for (const KeyedSection& k : keyed) {
        if (k.key != key) continue;
        matched = true;
        texts += ConvertMarkupToRtf(k.section->text, k.section->subject, firstColour);
    }
    return matched ? texts : field;
}

}  // namespace

QString SubjectFieldKey(const QString& name)
{
    QString key;
    key.reserve(name.size());
    for (const QChar c : name)
        if (c != u' ' && c != u'_' && c != u'>') key.append(c);
    return key.toLower();
}

QString MergeRtfTemplate(const QString& templateText, const QList<RtfSection>& sections)
{
    QList<KeyedSection> keyed;
    bool coloured = false;
    for (const RtfSection& section : sections) {
        if (!IsSubjectTextSection(section.type)) continue;
        keyed.append({SubjectFieldKey(section.subject.name), &section});
        coloured = coloured || RtfMarkupHasColour(section.text);
    }
    // A template is given the colour table only when a text has colours, so
    // that one without them comes back as it was.
    const RtfColouredTemplate withColours = coloured ? AddRtfColourTable(templateText) : RtfColouredTemplate{templateText, 0};

    QHash<QString, QString> mergedFields;
    const QString& t = withColours.text;
    QString out;
    out.reserve(t.size() + t.size() / 4);
    qsizetype p = 0;
    while (p < t.size()) {
        qsizetype i = t.indexOf(u'[', p);
        if (i < 0) {
            out += QStringView(t).mid(p);
            break;
        }
        out += QStringView(t).mid(p, i - p);
        const qsizetype j = CopyUntilClosed(t, i, out);
        if (j < 0) break;  // no "]" follows: the rest is copied
        // "[see [Maths]": the field starts at the inner bracket.
        const qsizetype k = t.indexOf(u'[', i + 1);
        if (k >= 0 && k < j) {
            out += QStringView(t).mid(i, k - i);
            i = k;
        }
        const SplitField field = SplitFieldText(QStringView(t).mid(i + 1, j - i - 1));
        // A field's value depends only on its name while one pupil is merged.
        auto known = mergedFields.constFind(field.name);
        if (known == mergedFields.constEnd())
            known = mergedFields.insert(field.name, MergeField(field.name, keyed, withColours.firstColour));
        out += known.value();
        out += field.codes;
        p = j + 1;
    }
    return out;
}

QByteArray MergeRtfTemplateBytes(const QByteArray& templateBytes, const QList<RtfSection>& sections)
{
    // One character a byte: what is merged in is 7-bit, so every byte of the
    // template comes back as it was, whatever its code page.
    return MergeRtfTemplate(QString::fromLatin1(templateBytes), sections).toLatin1();
}

}  // namespace qm
