// Font specs changed through the font and colour requesters.
#include "ui/font_choosers.h"

#include "model/settings_colours.h"
#include "toolkit/font.h"
#include "toolkit/requesters.h"
#include "ui/font_specs.h"

#include <QStringList>

#include <cmath>

namespace qm {

namespace {

// ",#RRGGBB" of a 0xBBGGRR colour.
QString ColourPart(qint64 bgr) {
    // Takes the lowest byte of the value as two hex digits, zero-padded, so a byte of 5 gives
    // "05".
    const auto hex = [](qint64 value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')); };
    // The lowest byte is red and is written first: 0x3366CC becomes ",#CC6633".
    return (QStringLiteral(",#") + hex(bgr) + hex(bgr >> 8) + hex(bgr >> 16)).toUpper();
}

bool HasColourPart(const QStringList& fields) {
    return fields.size() > 3 && fields[3].trimmed().startsWith(QLatin1Char('#'));
}

// Expects lower-case letters; the caller lowers them first. Letters other than b, i and u are
// ignored.
int TraitsOf(const QString& letters) {
    int traits = 0;
    if (letters.contains(QLatin1Char('b'))) traits |= tk::kTraitBold;
    if (letters.contains(QLatin1Char('i'))) traits |= tk::kTraitItalic;
    if (letters.contains(QLatin1Char('u'))) traits |= tk::kTraitUnderline;
    return traits;
}

QString LettersOf(int traits) {
    QString letters;
    if (traits & tk::kTraitBold) letters += QLatin1Char('b');
    if (traits & tk::kTraitItalic) letters += QLatin1Char('i');
    if (traits & tk::kTraitUnderline) letters += QLatin1Char('u');
    return letters;
}

}  // namespace

QString ChooseFontSpec(const QString& spec) {
    const QStringList fields = spec.split(QLatin1Char(','));
    // Splitting always gives at least one field, even for an empty setting, so index 0 exists. The
    // later fields may be missing and are read with value(), which then gives an empty string.
    const QString name = fields[0].trimmed();
    const FontSpecParts parts = ReadFontSpec(spec);
    tk::FontChoice start;
    start.family = name;
    start.pointSize = int(std::lround(parts.size));
    start.traits = TraitsOf(fields.value(2).trimmed().toLower());
    // Without a colour field the requester's own default colour stays in place, so the setting is
    // not taken to have a colour it never named.
    if (HasColourPart(fields)) start.colour = GetFontSpecColour(spec);

    const auto chosen = tk::ChooseFont(start);
    if (!chosen) return spec;
    // The name is resolved before comparing because the requester answers with a real family,
    // while the setting may hold an alias. An empty name never matches, so the chosen family is
    // written.
    const bool sameFamily = !name.isEmpty() &&
                            QString::compare(tk::ResolveFontAlias(name), chosen->family, Qt::CaseInsensitive) == 0;
    QString result = (sameFamily ? name : chosen->family) + QLatin1Char(',') + QString::number(chosen->pointSize) +
                     QLatin1Char(',') + LettersOf(chosen->traits);
    // Only a negative value means that no colour was given; black is 0 and is written here as
    // ",#000000".
    if (chosen->colour >= 0) result += ColourPart(chosen->colour);
    return result;
}

QString ChooseFontColour(const QString& spec) {
    const qint64 chosen = tk::ChooseColour(quint32(GetFontSpecColour(spec)));
    if (chosen < 0) return spec;
    const QStringList fields = spec.split(QLatin1Char(','));
    // The size text is carried over as written, not parsed, so "12.5" stays "12.5".
    QString result = fields[0].trimmed() + QLatin1Char(',') + fields.value(1).trimmed() + QLatin1Char(',') +
                     fields.value(2).trimmed().toLower();
    if (chosen != 0) result += ColourPart(chosen);
    return result;
}

}  // namespace qm
