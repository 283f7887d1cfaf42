#include "text/report_rtf.h"

#include <QByteArray>
#include <QList>

#include <iterator>

#include "core/outside_text.h"
#include "core/rtf_escape.h"
#include "model/session_state.h"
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
    t = ExpandPlaceholders(t, true);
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
