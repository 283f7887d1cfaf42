#pragma once

// What start-up takes from the system and the resource pack before any window
// exists: the appearance, the version text, the phrase table, the check that
// the word list is there, the built-in subjects, the numbered icons and images with the few
// derived from them (all decoded when first drawn), and the interface fonts.
// The first names wait for the first pronoun guess (model/first_names.h).

#include <QByteArray>
#include <QString>

#include "app/startup.h"
#include "core/icon_numbers.h"
#include "core/resource_pack.h"

namespace qm {

// Image numbers of the fixed images: slots 0-267 are the icons and images of
// iconNameTable, 268 the 1 by 1 measuring image, 275-278 the page-item buttons
// (ui/icon_numbers.h).
inline constexpr int kIconTableSlots = 268;

// File names by image number; ".ico" names load "icons/NAME.png", others
// "images/NAME" as they stand.
extern const char* const iconNameTable[kIconTableSlots];

// The pack entries an icon slot loads from: the plain entry, and the second
// edition's variant ("ta_" before the file name), tried first in that edition.
struct IconEntryNames {
    QString plain;
    QString variant;
};
IconEntryNames IconEntries(int slot);

// Reads the icons' entries of `pack` ahead of LoadIconImages, which takes
// them when it runs on the same pack. Touches nothing but the pack: safe on
// a worker while the application object is made, joined before the step.
void ReadIconEntriesAhead(const ResourcePack& pack);

// Keeps every icon slot from `pack`, the edition's variant first, each
// decoded when first drawn; the entry of the first slot that is missing or
// no picture, empty when all are kept.
QString LoadIconImages(const ResourcePack& pack);

// "2024r6.5.74" from the build time (seconds since 1970 of the build's wall
// clock): the year, "r", then the build's hour of the year scaled to 0-9999
// as the release fields. A build late on 31 December of a leap year is held
// at 9999 rather than wrapping to a smaller number.
QString ProgramVersionFromBuildTime(qint32 seconds);
// The same from a "Version" entry; empty unless the entry is 4 bytes.
QString ProgramVersionFromEntry(const QByteArray& entry);

// Step 9 on `pack`. Ends start-up (with its message) when the word list, the
// names, an icon or image, or even the substitute font is missing; a names
// entry that is there but damaged is reported at its first use instead.
StepResult LoadStartupResources(const ResourcePack& pack);

}  // namespace qm
