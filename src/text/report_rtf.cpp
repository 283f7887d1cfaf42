#include "text/report_rtf.h"

#include <QByteArray>

#include "core/rtf_escape.h"
#include "model/session_state.h"
#include "text/placeholders.h"
#include "text/text_replace.h"

namespace qm {

namespace {

// Markup becomes these control characters until the text is escaped, so that
// the escaping never touches a control word and no text can fake one.
constexpr char16_t kBold = 0x01;
constexpr char16_t kItalic = 0x02;
constexpr char16_t kUnderline = 0x03;
constexpr char16_t kPlain = 0x04;

const QString kCrLf = QStringLiteral("\r\n");

bool IsMarkupSentinel(QChar c) { return c.unicode() >= kBold && c.unicode() <= kPlain; }

void ReplaceMarkup(QString& text)
{
    static const struct {
        const char* tag;
        char16_t sentinel;  // 0: removed
    } kTags[] = {
        {"[b]", kBold},   {"[i]", kItalic}, {"[u]", kUnderline}, {"[/b]", kPlain}, {"[/i]", kPlain},
        {"[/u]", kPlain}, {"[l]", 0},       {"[r]", 0},          {"[c]", 0},       {"[/l]", 0},
        {"[/r]", 0},      {"[/c]", 0},
    };
    for (const auto& tag : kTags)
        ReplaceWithoutCase(text, QLatin1String(tag.tag), tag.sentinel ? QString(QChar(tag.sentinel)) : QString());
}

QString ControlWords(const QString& escaped)
{
    QString out;
    out.reserve(escaped.size() + 16);
    for (const QChar c : escaped) {
        switch (c.unicode()) {
        case kBold: out.append(QLatin1String("\\b ")); break;
        case kItalic: out.append(QLatin1String("\\i ")); break;
        case kUnderline: out.append(QLatin1String("\\ul ")); break;
        case kPlain: out.append(QLatin1String("\\plain ")); break;
        case u'\r': out.append(QLatin1String("\\line")).append(kCrLf); break;
        default: out.append(c);
        }
    }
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

QString ConvertMarkupToRtf(const QString& text, const RtfSubject& subject)
{
    QString t = text;
    ReplaceWithCase(t, QStringLiteral("\r\n"), QStringLiteral("\r"));
    t.replace(u'\n', u'\r');
    t.removeIf(IsMarkupSentinel);
    ReplaceMarkup(t);
    ReplaceWithoutCase(t, QStringLiteral("[language]"), subject.language);
    ReplaceWithoutCase(t, QStringLiteral("[country]"), subject.country);
    ReplaceWithoutCase(t, QStringLiteral("[subject]"), subject.name);
    t = ExpandPlaceholders(t, true);
    return ControlWords(EscapeRtfText(t));
}

QString RtfExportHeader(const QString& reportName)
{
    return QStringLiteral("{\\rtf1\\ansi\\ ") + kCrLf + QStringLiteral("{\\title ") +
           EscapeRtfText(programIdentity.programTitle) + QStringLiteral(" RTF Export}{\\subject ") +
           LettersAndDigits(reportName) + QStringLiteral("}{\\company ") + EscapeRtfText(programIdentity.companyName) +
           u'}';
}

QString RtfExportPupil(const QString& forename, const QString& surname, const QString& reportName,
                       const QList<RtfSection>& sections)
{
    QString out = QStringLiteral("{\\b ") + EscapeRtfText(forename + u' ' + surname + QStringLiteral("'s ") + reportName) +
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
