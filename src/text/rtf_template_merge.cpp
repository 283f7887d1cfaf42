#include "text/rtf_template_merge.h"

#include <QByteArrayView>
#include <QHash>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/section_list.h"
#include "text/field_merge.h"

namespace qm {

namespace {

// A template is merged either as UTF-16 text or as its bytes, one character
// a byte; the two differ only in these.
template <typename S>
struct TemplateForm;

template <>
struct TemplateForm<QString> {
    using View = QStringView;
    using Unit = char16_t;
    static QString FromText(const QString& text) { return text; }
    static QLatin1StringView Literal(const char* text) { return QLatin1StringView(text); }
};

template <>
struct TemplateForm<QByteArray> {
    using View = QByteArrayView;
    using Unit = char;
    // Character by character, so a piece converted alone gives the bytes it
    // would give converted within the whole text.
    static QByteArray FromText(const QString& text) { return text.toLatin1(); }
    static QByteArrayView Literal(const char* text) { return QByteArrayView(text); }
};

char16_t TemplateCodeUnit(QChar c) { return c.unicode(); }
char16_t TemplateCodeUnit(char c) { return uchar(c); }

template <typename S>
const typename TemplateForm<S>::Unit* TemplateUnits(const S& text)
{
    return reinterpret_cast<const typename TemplateForm<S>::Unit*>(text.constData());
}

template <typename S>
typename TemplateForm<S>::Unit* TemplateUnits(S& text)
{
    return reinterpret_cast<typename TemplateForm<S>::Unit*>(text.data());
}

template <typename S>
struct SplitField {
    QString name;
    S codes;
};

bool IsRtfLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsRtfDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The length of the control word or symbol at `at` (a "\"), as RTF reads
// it: letters, then an optional signed number, then one space that belongs
// to it; any other character (a line feed, a brace, a letter after the
// number) ends it and is not part of it. "\'" takes two hex digits; any
// other symbol is one character.
template <typename View>
qsizetype RtfControlLength(View text, qsizetype at)
{
    const auto unit = [&](qsizetype i) { return TemplateCodeUnit(text[i]); };
    qsizetype end = at + 1;
    if (end >= text.size()) return 1;
    if (!IsRtfLetter(unit(end))) return std::min<qsizetype>(unit(end) == u'\'' ? 4 : 2, text.size() - at);
    while (end < text.size() && IsRtfLetter(unit(end))) ++end;
    if (end < text.size() && unit(end) == u'-' && end + 1 < text.size() && IsRtfDigit(unit(end + 1))) ++end;
    while (end < text.size() && IsRtfDigit(unit(end))) ++end;
    if (end < text.size() && unit(end) == u' ') ++end;
    return end - at;
}

bool IsFieldCode(char16_t c) { return c == u'\\' || c == u'{' || c == u'}' || c == u'\n' || c == u'\r'; }

void AppendName(QString& name, QStringView run) { name += run; }
void AppendName(QString& name, QByteArrayView run) { name += QLatin1StringView(run); }

// The name's characters go over in runs: a field as long as most of a
// template costs a copy, not a character at a time.
template <typename S>
SplitField<S> SplitFieldText(typename TemplateForm<S>::View inner)
{
    SplitField<S> field;
    for (qsizetype i = 0; i < inner.size();) {
        const char16_t c = TemplateCodeUnit(inner[i]);
        if (c == u'\\') {
            const qsizetype length = RtfControlLength(inner, i);
            field.codes += inner.sliced(i, length);
            i += length;
            continue;
        }
        if (IsFieldCode(c)) {
            field.codes += inner[i];
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < inner.size() && !IsFieldCode(TemplateCodeUnit(inner[end]))) ++end;
        AppendName(field.name, inner.sliced(i, end - i));
        i = end;
    }
    return field;
}

// The template with the colours of the colour tags added to its colour table
// (or a colour table holding them put in after its font table, or at the
// start of the document), and the place of the first of them.
template <typename S>
struct RtfColouredTemplate {
    S text;
    int firstColour = 1;
};

template <typename S>
RtfColouredTemplate<S> AddRtfColourTable(const S& templ)
{
    using Form = TemplateForm<S>;
    using Unit = typename Form::Unit;
    const S ours = Form::FromText(RtfColourEntries());
    const qsizetype table = templ.indexOf(Form::Literal("{\\colortbl"));
    if (table >= 0) {
        const qsizetype end = templ.indexOf(Unit('}'), table);
        if (end < 0) return {templ, 0};
        const int entries = int(typename Form::View(templ).sliced(table, end - table).count(Unit(';')));
        return {templ.left(end) + ours + templ.mid(end), entries};
    }
    const S newTable = Form::FromText(QStringLiteral("{\\colortbl;") + RtfColourEntries() + u'}');
    qsizetype at = -1;
    const qsizetype fonts = templ.indexOf(Form::Literal("{\\fonttbl"));
    if (fonts >= 0) {
        int depth = 0;
        for (qsizetype i = fonts; i < templ.size(); ++i) {
            if (templ[i] == Unit('\\')) ++i;
            else if (templ[i] == Unit('{')) ++depth;
            else if (templ[i] == Unit('}') && --depth == 0) {
                at = i + 1;
                break;
            }
        }
    } else if (templ.startsWith(Form::Literal("{\\rtf"))) {
        // Behind the document's opening control words.
        at = 1;
        while (at < templ.size() && (templ[at] == Unit('\\') || templ[at] == Unit('\r') || templ[at] == Unit('\n')))
            at += templ[at] == Unit('\\') ? RtfControlLength(typename Form::View(templ), at) : 1;
    }
    if (at < 0) return {templ, 0};
    return {templ.left(at) + newTable + templ.mid(at), 1};
}

// A copy that outgrows the caches would only push out what is in them, and
// each line it writes would be read in first: past this size it is written
// straight to memory.
constexpr qsizetype kStreamedCopyBytes = 8 * 1024 * 1024;

// Copies `from` to `to` until the first "]", and gives its index, or `count`
// when none is there (the copy counts only then).
template <typename Unit>
qsizetype CopyToClosingBracket(const Unit* from, qsizetype count, Unit* to, bool stream)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    constexpr qsizetype kStep = 16 / sizeof(Unit);
    const auto brackets = [](__m128i v) {
        if constexpr (sizeof(Unit) == 1) return _mm_cmpeq_epi8(v, _mm_set1_epi8(']'));
        else return _mm_cmpeq_epi16(v, _mm_set1_epi16(']'));
    };
    const auto load = [&](qsizetype at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)); };
    const auto store = [&](qsizetype at, __m128i v) {
        if (stream) _mm_stream_si128(reinterpret_cast<__m128i*>(to + at), v);
        else _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), v);
    };
    // A streamed store needs its target on a 16-byte boundary.
    if (stream)
        for (; i < count && (reinterpret_cast<std::uintptr_t>(to + i) & 15) != 0; ++i) {
            if (from[i] == Unit(']')) return i;
            to[i] = from[i];
        }
    // A cache line at a time; the line with the bracket is left to the
    // loop after, which finds its place.
    for (; i + 4 * kStep <= count; i += 4 * kStep) {
        const __m128i a = load(i), b = load(i + kStep), c = load(i + 2 * kStep), d = load(i + 3 * kStep);
        const __m128i found = _mm_or_si128(_mm_or_si128(brackets(a), brackets(b)), _mm_or_si128(brackets(c), brackets(d)));
        if (_mm_movemask_epi8(found) != 0) break;
        store(i, a);
        store(i + kStep, b);
        store(i + 2 * kStep, c);
        store(i + 3 * kStep, d);
    }
    for (; i + kStep <= count; i += kStep) {
        const __m128i v = load(i);
        if (const int found = _mm_movemask_epi8(brackets(v)); found != 0)
            return i + qsizetype(__builtin_ctz(unsigned(found))) / qsizetype(sizeof(Unit));
        store(i, v);
    }
#else
    // Searched, then copied while still in the cache.
    (void)stream;
    const qsizetype found = std::find(from, from + count, Unit(']')) - from;
    std::memcpy(to, from, size_t(found) * sizeof(Unit));
    if (found < count) return found;
    i = count;
#endif
    for (; i < count; ++i) {
        if (from[i] == Unit(']')) return i;
        to[i] = from[i];
    }
    return count;
}

// The index of the first "]" after the "[" at `open`. Until one is found the
// text from `open` on is copied to `out` as it is searched, a block at a
// time: a "[" with no "]" after it, in a long template, then costs one pass
// over memory, not two. What was copied is taken off again when a "]"
// turns up; -1 when none follows, the rest of the text copied.
template <typename S>
qsizetype CopyUntilClosed(const S& t, qsizetype open, S& out)
{
    using Unit = typename TemplateForm<S>::Unit;
    constexpr qsizetype kBlock = 16 * 1024;
    const qsizetype mark = out.size();
    // The first block is copied through the caches: most fields end in it.
    const bool large = (t.size() - open) * qsizetype(sizeof(Unit)) > kStreamedCopyBytes;
    for (qsizetype from = open; from < t.size(); from += kBlock) {
        const qsizetype length = std::min(kBlock, t.size() - from);
        const qsizetype at = out.size();
        out.resize(at + length);
        const bool stream = large && from > open;
        const qsizetype close = CopyToClosingBracket(TemplateUnits(t) + from, length, TemplateUnits(out) + at, stream);
#if defined(__SSE2__)
        // Streamed stores are ordered with the ones after only by a fence.
        if (stream) _mm_sfence();
#endif
        if (close < length) {
            out.truncate(mark);
            return from + close;
        }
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

// Far longer than any field tag or terminology token.
constexpr qsizetype kTagWindow = 256;

// Whether the field merge would leave `field` as it is. A field holds one
// "]", its last character, so a tag can only end there and one choice at
// most is read; a "[" that waits for a "]" far on makes a field of most of a
// template, which is then looked at only where the merge could change it.
bool FieldMergeKeeps(const QString& field)
{
    for (qsizetype at = field.indexOf(u'[', std::max<qsizetype>(0, field.size() - kTagWindow)); at >= 0;
         at = field.indexOf(u'[', at + 1))
        if (IsMergeFieldTag(field.sliced(at))) return false;
    // The choice is read from the inner "[" on, as the merge reads it.
    const qsizetype inner = field.indexOf(u'[', 1);
    const qsizetype open = inner > 0 && inner < field.size() - 1 ? inner : 0;
    return !QStringView(field).sliced(open + 1, field.size() - open - 2).contains(u'/');
}

QString MergeField(const OpenPupilValues& pupil, const QString& name, const QList<KeyedSection>& keyed, int firstColour)
{
    const QString field = u'[' + name + u']';
    if (field.size() <= kTagWindow || !FieldMergeKeeps(field)) {
        const QString merged = MergeReportFields(pupil, field, true);
        if (merged != field) return EscapeRtfValue(merged);
    }
    if (keyed.isEmpty()) return field;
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

template <typename S>
S MergeTemplate(const S& templateText, const QList<RtfSection>& sections, const OpenPupilValues& pupil)
{
    using Form = TemplateForm<S>;
    using View = typename Form::View;
    using Unit = typename Form::Unit;
    QList<KeyedSection> keyed;
    bool coloured = false;
    for (const RtfSection& section : sections) {
        if (!IsSubjectTextSection(section.type)) continue;
        keyed.append({SubjectFieldKey(section.subject.name), &section});
        coloured = coloured || RtfMarkupHasColour(section.text);
    }
    // A template is given the colour table only when a text has colours, so
    // that one without them comes back as it was.
    const RtfColouredTemplate<S> withColours =
        coloured ? AddRtfColourTable(templateText) : RtfColouredTemplate<S>{templateText, 0};

    QHash<QString, S> mergedFields;
    const S& t = withColours.text;
    S out;
    out.reserve(t.size() + t.size() / 4);
    qsizetype p = 0;
    while (p < t.size()) {
        qsizetype i = t.indexOf(Unit('['), p);
        if (i < 0) {
            out += View(t).sliced(p);
            break;
        }
        out += View(t).sliced(p, i - p);
        const qsizetype j = CopyUntilClosed(t, i, out);
        if (j < 0) break;  // no "]" follows: the rest is copied
        // "[see [Maths]": the field starts at the inner bracket.
        const qsizetype k = t.indexOf(Unit('['), i + 1);
        if (k >= 0 && k < j) {
            out += View(t).sliced(i, k - i);
            i = k;
        }
        const SplitField<S> field = SplitFieldText<S>(View(t).sliced(i + 1, j - i - 1));
        // A field's value depends only on its name while one pupil is merged;
        // a name as long as a page is not worth keeping.
        if (field.name.size() > kTagWindow) {
            out += Form::FromText(MergeField(pupil, field.name, keyed, withColours.firstColour));
        } else {
            auto known = mergedFields.constFind(field.name);
            if (known == mergedFields.constEnd())
                known = mergedFields.insert(field.name,
                                            Form::FromText(MergeField(pupil, field.name, keyed, withColours.firstColour)));
            out += known.value();
        }
        out += field.codes;
        p = j + 1;
    }
    return out;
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

QString MergeRtfTemplate(const QString& templateText, const QList<RtfSection>& sections, const OpenPupilValues& pupil)
{
    return MergeTemplate(templateText, sections, pupil);
}

QByteArray MergeRtfTemplateBytes(const QByteArray& templateBytes, const QList<RtfSection>& sections,
                                 const OpenPupilValues& pupil)
{
    // One character a byte, merged as bytes: every byte of the template comes
    // back as it was, whatever its code page.
    return MergeTemplate(templateBytes, sections, pupil);
}

}  // namespace qm
