#pragma once

#include <QtGlobal>

#include <functional>

class QFont;
class QString;

namespace tk {

// Font slots 0-112 hold the program's loaded fonts by number. A slot keeps a
// family, a size and a style; drawing picks a slot at any real size.
constexpr int kFontSlots = 113;

enum FontStyle : int {
    kFontBold = 1,
    kFontItalic = 2,
    kFontUnderline = 4,
    kFontStrikeOut = 8,
};

// The Linux family that stands in for a font name the program uses ("Lucida
// Grande" -> "DejaVu Sans", ...); any other name comes back unchanged. Case
// of the request does not matter.
QString ResolveFontAlias(const QString& name);

// Whether a family (after the alias table) is installed and is what Qt really
// uses for it: Qt substitutes missing families silently, so a family counts
// only when it is among the installed families and QFontInfo reports it back.
bool FontFamilyAvailable(const QString& name);

// Test seam: when set, decides availability of resolved family names instead
// of the font database. Pass nullptr to go back to the real check.
void SetFontAvailabilityForTest(std::function<bool(const QString& family)> available);

// Loads name (through the alias table) into slot at a whole point size with
// FontStyle bits. False, leaving the slot empty, when the slot is out of range
// or the family is not available. Any thread; the table is mutex-guarded.
bool LoadFont(int slot, const QString& name, int pointSize, int style);
bool FontLoaded(int slot);
void FreeFont(int slot);
// The size the slot was loaded at; 0 when empty.
double FontSlotSize(int slot);
// The family Qt draws the slot with; empty when empty.
QString FontSlotFamily(int slot);

// A QFont for the slot at pointSize (the slot's own size when <= 0), with
// no hinting and kerning on, the same on every output. Built fresh for the
// calling thread. A default font when the slot is empty.
QFont SlotFont(int slot, double pointSize = 0);

// Starts loading the font configuration (its files and caches, tens of
// milliseconds) on a thread of its own. Needs no application object: called
// first, it runs while the display is opened. At most once.
void StartLoadingFontConfiguration();
// Starts reading the installed families on a thread of its own, so that
// start-up goes on while the font configuration is read; the first check of
// a family waits for it. Needs the application object; at most once.
void StartReadingFontFamilies();
// Waits for that reading; before the application object goes.
void FinishReadingFontFamilies();

// Empties every slot and the availability cache (tests).
void FreeAllFonts();

}  // namespace tk
