#include "text/report_rtf.h"

#include <QByteArray>
#include <QList>

#include <iterator>

#include "core/markup_numbers.h"
#include "core/outside_text.h"
#include "core/rtf_escape.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "text/field_merge.h"
#include "text/placeholders.h"
#include "text/text_replace.h"

namespace qm {

namespace {

// Markup becomes a marker (open or close) and a letter naming the style
// until the text is escaped, so that the escaping never touches a control
// word and no text can fake one. Typed markers are dropped first.
constexpr char16_t kRtfOpenMarker = 0x01;
constexpr char16_t kRtfCloseMarker = 0x02;

const QString kCrLf = QStringLiteral("\r\n");

bool IsMarkupSentinel(QChar c) { return c.unicode() >= 0x01 && c.unicode() <= 0x04; }

// The brackets of a tag the page shows as written, kept from the placeholder
// expansion, which drops every plain tag.
constexpr char16_t kKeptOpenBracket = 0x03;
constexpr char16_t kKeptCloseBracket = 0x04;

// Tags the page draws as something other than their words (pictures, fonts,
// fields): the conversion leaves them to the expansion, as before.
bool PageDrawsTag(const QString& name)
{
    static const QStringList drawn = {
        QStringLiteral("font"),     QStringLiteral("/font"),     QStringLiteral("raw"),      QStringLiteral("/raw"),
        QStringLiteral("grid"),     QStringLiteral("logo"),      QStringLiteral("image"),    QStringLiteral("portrait"),
        QStringLiteral("signature"), QStringLiteral("grades"),   QStringLiteral("pageno"),   QStringLiteral("pageno+1"),
        QStringLiteral("date"),     QStringLiteral("dob"),       QStringLiteral("age"),      QStringLiteral("$"),
        QStringLiteral("forename"), QStringLiteral("knownas"),   QStringLiteral("alias"),    QStringLiteral("surname"),
        QStringLiteral("name"),     QStringLiteral("upn"),       QStringLiteral("form"),     QStringLiteral("class"),
        QStringLiteral("year"),     QStringLiteral("sessions"),  QStringLiteral("report"),   QStringLiteral("teachers"),
        QStringLiteral("teacher"),  QStringLiteral("classteacher"), QStringLiteral("head"),  QStringLiteral("headteacher"),
        QStringLiteral("deputy"),   QStringLiteral("deputyhead"), QStringLiteral("school"),  QStringLiteral("subject"),
        QStringLiteral("language"), QStringLiteral("country"),   QStringLiteral("attended"), QStringLiteral("authorised"),
        QStringLiteral("unauthorised"), QStringLiteral("late"),  QStringLiteral("absences"), QStringLiteral("total"),
        QStringLiteral("attended%"), QStringLiteral("authorised%"), QStringLiteral("unauthorised%"),
        QStringLiteral("absences%"), QStringLiteral("late%"),
    };
    return drawn.contains(name);
}

// The character a word processor shows for a mark the page draws as a
// picture; empty for a tag that is no mark.
QString MarkCharacter(const QString& name, const QStringList& fields)
{
    const qint64 n = fields.size() > 1 ? ReadMarkupInteger(fields[1].trimmed().toLower()) : 0;
    if (name == QLatin1String("tick")) return QString(QChar(0x2713));
    if (name == QLatin1String("cross")) return QString(QChar(0x2717));
    // Faces 1 and 2 grin and 4 and 5 frown on the page; the neutral 3 ("ok",
    // "Satisfactory"), which also stands for any other number, goes with the smiles.
    if (name == QLatin1String("smile")) return QString(QChar(n == 4 || n == 5 ? 0x2639 : 0x263A));
    if (name == QLatin1String("bullet")) return QString(QChar(0x2022));
    return QString();
}

// Marks become their characters and tags the page shows as written keep
// their brackets through the expansion; choices, marked tags and the tags the
// page draws are left to it. One pass over the text.
QString KeepMarksAndUnknownTags(const QString& text)
{
    QString out;
    qsizetype copied = 0;
    for (qsizetype scan = 0;;) {
        const qsizetype open = text.indexOf(u'[', scan);
        if (open < 0) break;
        const qsizetype close = text.indexOf(u']', open + 1);
        if (close < 0) break;
        scan = close + 1;
        const QString body = text.mid(open + 1, close - open - 1);
        // A "[" inside starts the tag the page reads.
        if (body.contains(u'[')) {
            scan = open + 1;
            continue;
        }
        if (body.isEmpty() || body.lastIndexOf(u'/') > 0) continue;  // a choice
        const QChar first = body.front();
        if (first == u'?' || first == u'=' || first == u'*') continue;
        const QStringList fields = body.split(u',');
        const QString name = fields.front().trimmed().toLower();
        QString replacement = MarkCharacter(name, fields);
        if (replacement.isEmpty()) {
            if (PageDrawsTag(name)) continue;
            replacement = QChar(kKeptOpenBracket) + body + QChar(kKeptCloseBracket);
        }
        out.append(QStringView(text).mid(copied, open - copied)).append(replacement);
        copied = close + 1;
    }
    if (copied == 0) return text;
    out.append(QStringView(text).mid(copied));
    return out;
}

// The styles of report markup and the letter that stands for each while the
// text is escaped; a colour's letter is a digit, its place among the colours.
struct RtfMarkupStyle {
    const char* name;
    char16_t letter;
};
constexpr RtfMarkupStyle kRtfMarkupStyles[] = {{"b", u'b'}, {"i", u'i'}, {"u", u'u'}, {"s", u's'}};
constexpr const char* kRtfColourNames[] = {"red", "green", "blue", "purple", "pink", "black"};
// The colours the report page draws them in, in the order above.
constexpr int kRtfColourRgb[][3] = {{168, 0, 0}, {0, 128, 64}, {0, 64, 128}, {64, 0, 128}, {240, 64, 128}, {0, 0, 0}};
constexpr char16_t kRtfFirstColourLetter = u'0';

void ReplaceMarkup(QString& text)
{
    const auto marker = [](char16_t kind, char16_t letter) { return QString(QChar(kind)) + QChar(letter); };
    for (const RtfMarkupStyle& style : kRtfMarkupStyles) {
        const QString name = QLatin1String(style.name);
        ReplaceWithoutCase(text, u'[' + name + u']', marker(kRtfOpenMarker, style.letter));
        ReplaceWithoutCase(text, QStringLiteral("[/") + name + u']', marker(kRtfCloseMarker, style.letter));
    }
    for (int k = 0; k < int(std::size(kRtfColourNames)); ++k) {
        const QString name = QLatin1String(kRtfColourNames[k]);
        ReplaceWithoutCase(text, u'[' + name + u']', marker(kRtfOpenMarker, char16_t(kRtfFirstColourLetter + k)));
        ReplaceWithoutCase(text, QStringLiteral("[/") + name + u']', marker(kRtfCloseMarker, kRtfFirstColourLetter));
    }
    for (const char* tag : {"[l]", "[r]", "[c]", "[/l]", "[/r]", "[/c]"})
        ReplaceWithoutCase(text, QLatin1String(tag), QString());
}

bool IsStyleLetter(char16_t letter)
{
    for (const RtfMarkupStyle& style : kRtfMarkupStyles)
        if (style.letter == letter) return true;
    return letter >= kRtfFirstColourLetter && letter < kRtfFirstColourLetter + char16_t(std::size(kRtfColourNames));
}

// Every colour closes with the same letter: a closing colour tag ends the
// colour in force, whichever it is.
char16_t RtfMarkupKind(char16_t letter)
{
    return letter >= kRtfFirstColourLetter && letter <= u'9' ? kRtfFirstColourLetter : letter;
}

QString RtfOpeningWord(char16_t letter, int firstColour)
{
    switch (letter) {
    case u'b': return QStringLiteral("\\b ");
    case u'i': return QStringLiteral("\\i ");
    case u'u': return QStringLiteral("\\ul ");
    case u's': return QStringLiteral("\\strike ");
    default: break;
    }
    if (firstColour <= 0) return QString();
    return QStringLiteral("\\cf") + QString::number(firstColour + (letter - kRtfFirstColourLetter)) + u' ';
}

// Each style is a group of its own, so that closing it puts back exactly what
// was in force before it. A closing tag for a style that is not innermost
// closes the groups inside it and opens them again after it; a closing tag
// with nothing open is dropped, and the text's end closes what is left open.
QString ControlWords(const QString& escaped, int firstColour)
{
    QString out;
    out.reserve(escaped.size() + 16);
    QList<char16_t> open;
    const auto reopen = [&](char16_t letter) {
        out += u'{' + RtfOpeningWord(letter, firstColour);
        open.append(letter);
    };
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const char16_t c = escaped[i].unicode();
        if (c == kRtfOpenMarker || c == kRtfCloseMarker) {
            // A stand-in that names no style came with a merged value: it is
            // dropped, and what follows it stays text.
            if (i + 1 >= escaped.size() || !IsStyleLetter(escaped[i + 1].unicode())) continue;
            const char16_t letter = escaped[++i].unicode();
            if (c == kRtfOpenMarker) {
                reopen(letter);
                continue;
            }
            qsizetype at = open.size() - 1;
            while (at >= 0 && RtfMarkupKind(open[at]) != RtfMarkupKind(letter)) --at;
            if (at < 0) continue;
            const QList<char16_t> inside = open.mid(at + 1);
            out += QString(open.size() - at, u'}');
            open.resize(at);
            for (const char16_t again : inside) reopen(again);
            continue;
        }
        if (c == u'\r') out.append(QLatin1String("\\line")).append(kCrLf);
        else if (c < 0x20 && c != u'\t') out.append(QStringLiteral("\\'%1").arg(int(c), 2, 16, QLatin1Char('0')));
        else out.append(QChar(c));
    }
    out += QString(open.size(), u'}');
    return out;
}

QString LettersAndDigits(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) out.append(c);
    return out;
}

}  // namespace

QString EscapeRtfText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') out.append(u'\\');
        out.append(c);
    }
    return EscapeRtfUnicode(out);
}

QString EscapeRtfValue(const QString& text) { return EscapeRtfText(WithoutControlCharacters(text)); }

QString ConvertMarkupToRtf(const QString& text, const RtfSubject& subject, int firstColour)
{
    QString t = text;
    ReplaceWithCase(t, QStringLiteral("\r\n"), QStringLiteral("\r"));
    t.replace(u'\n', u'\r');
    t.removeIf(IsMarkupSentinel);
    ReplaceMarkup(t);
    // Merged values are text: their stand-ins would read as markup.
    const auto asText = [](QString value) { return value.removeIf(IsMarkupSentinel); };
    ReplaceWithoutCase(t, QStringLiteral("[language]"), asText(subject.language));
    ReplaceWithoutCase(t, QStringLiteral("[country]"), asText(subject.country));
    ReplaceWithoutCase(t, QStringLiteral("[subject]"), asText(subject.name));
    t = ExpandPlaceholders(KeepMarksAndUnknownTags(MergeReportFields(t, false)), true);
    t.replace(QChar(kKeptOpenBracket), u'[').replace(QChar(kKeptCloseBracket), u']');
    return ControlWords(EscapeRtfText(t), firstColour);
}

QString RtfColourEntries()
{
    QString entries;
    for (const auto& rgb : kRtfColourRgb)
        entries += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(rgb[0]).arg(rgb[1]).arg(rgb[2]);
    return entries;
}

bool RtfMarkupHasColour(const QString& text)
{
    for (const char* name : kRtfColourNames)
        if (text.contains(u'[' + QLatin1String(name) + u']', Qt::CaseInsensitive)) return true;
    return false;
}

QString RtfExportHeader(const QString& reportName)
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1") + kCrLf + QStringLiteral("{\\colortbl;") +
           RtfColourEntries() + u'}' + kCrLf + QStringLiteral("{\\info{\\title ") +
           EscapeRtfText(programIdentity.programTitle) + QStringLiteral(" RTF Export}{\\subject ") +
           LettersAndDigits(reportName) + QStringLiteral("}{\\company ") + EscapeRtfText(programIdentity.companyName) +
           QStringLiteral("}}") + kCrLf;
}

QString RtfExportPupil(const QString& forename, const QString& surname, const QString& reportName,
                       const QList<RtfSection>& sections)
{
    QString out = QStringLiteral("{\\b ") + EscapeRtfValue(forename + u' ' + surname + QStringLiteral("'s ") + reportName) +
                  QStringLiteral(" report.\\par }") + kCrLf;
    for (const RtfSection& section : sections) {
        switch (section.type) {
        case 0:
        case 5:
            out += QStringLiteral("{\\b ") + ConvertMarkupToRtf(section.text, section.subject) +
                   QStringLiteral("\\par }") + kCrLf;
            break;
        case 6:
        case 9:
        case 10:
            out += u'{' + ConvertMarkupToRtf(section.text, section.subject) + QStringLiteral("\\par}") + kCrLf;
            break;
        default:
            break;
        }
    }
    return out;
}

QString RtfExportFooter() { return QStringLiteral("\\par }"); }

QByteArray RtfExportBytes(const QString& document) { return document.toUtf8(); }

}  // namespace qm
