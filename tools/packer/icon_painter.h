#pragma once

// Icons and images that the packer draws itself, for names the icon theme has
// no good picture for. A "draw:" source names a kind and its arguments,
// separated by ":"; icons are 32 by 32 with transparency.
//
//   letters:COLOUR:TEXT     white letters on a coloured rounded square
//   tick:COLOUR  cross:COLOUR  arrow:up|down|left|right:COLOUR
//   shape:disc|ring|square|box|frame|round|star|heart|diamond:COLOUR
//   smile:1..5              faces from happy (a green grin) to upset (a red frown)
//   bullet:0..15            list bullets
//   page:COLOUR:TOP:BOTTOM  a sheet with a band between fractions of its height
//   sheet:portrait|landscape   margins:COLOUR   stack   grid:COLOUR
//   person:COLOUR  people:COLOUR:COLOUR   pie:PERCENT:COLOUR   clock:COLOUR
//   ruler:h|v  bubble:COLOUR:TEXT  separator  shaded  empty  signature[:COLOUR]  slate
//   windows  mask  badge:COLOUR:GLYPH (GLYPH plus, minus, tick, cross, up,
//   down, left, right, star, heart, browse, edit, or literal text)
//   crest  portrait  sample  (the three larger images)

#include <QImage>
#include <QString>
#include <QStringList>

namespace qm {

inline constexpr int kIconSize = 32;

// Draws the picture of `args` (the source after "draw:", split at ":"). A null
// image with `error` set when the kind or an argument is unknown.
QImage DrawResource(const QStringList& args, QString& error);

// The image with every coloured pixel's hue turned by `degrees`; grey pixels
// and alpha stay.
QImage ShiftHue(const QImage& image, int degrees);

}  // namespace qm
