#pragma once

// The fixed vocabulary of layouts and report texts: section types, border
// styles, the ready-made text, front-page and grid templates, the characters
// of the Insert menus, the AI ability words and the word alternatives.
//
// The tables are filled once by FillVocabularyTables() at start-up and only
// read afterwards (also from the drawing threads, without locks). Readers see
// them through const references; before the fill they are empty.
// `grades` and `aiActions`, which the school details change, live in
// app/app_state.h (vocabularyState).

#include "model/settings_state.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>

namespace qm {

inline constexpr int kSectionTypeSlots = 14;  // codes 0-12, 13 = Report Text continuation
inline constexpr int kBorderStyleSlots = 4;   // borders 0-2, slot 3 empty
inline constexpr int kInsertCharacterSlots = 85;
inline constexpr int kInsertCharacterCount = 84;
inline constexpr int kInsertCharacterFirstMenu = 211;  // entry i is menu 211 + i
inline constexpr int kAiAbilityWordSlots = 11;

struct SectionType {
    QString name;
    qint32 largeIcon = 0;  // image number in the section editors' header strip
    qint32 smallIcon = 0;  // image number of the 16 by 16 list icon
    qint32 colour = 0;     // 0xBBGGRR, the type's rows in layout lists
};

struct TextTemplate {
    QString name;
    QString text;  // report text: CR line breaks, TAB steps
};

struct FrontPageTemplate {
    QString name;
    QString script;  // custom-surface script, one command a line (CR)
    qint32 height = 0;      // tenths of a millimetre
    qint32 breakAfter = 0;  // 1 = page break after the front page
};

struct GridTemplate {
    QString name;
    QString cells;  // cells separated by TAB, rows by CR, no final CR
    qint32 style = 0;    // 0 grid, 1 top header, 2 left header, 3 both headers
    qint32 columns = 0;  // 1-30
    qint32 rows = 0;     // 1-20; may exceed the rows that `cells` gives
};

// One insert-menu submenu: entries first .. first + count - 1.
struct InsertCharacterGroup {
    const char16_t* name;
    int first;
    int count;
};

extern const std::array<SectionType, kSectionTypeSlots>& sectionTypes;
extern const std::array<QString, kBorderStyleSlots>& borderStyleNames;
extern const std::array<qint32, kBorderStyleSlots>& borderStyleIcons;
extern const QList<TextTemplate>& textTemplates;
extern const QList<FrontPageTemplate>& frontPageTemplates;
extern const QList<GridTemplate>& gridTemplates;
// Character codes; slot 84 stays 0.
extern const std::array<qint32, kInsertCharacterSlots>& insertCharacters;
extern const std::array<ActionEntry, kAiAbilityWordSlots>& aiAbilityWords;
// Word (case kept) -> group number from 1. Ordered by word, so menus built
// from it come out the same on every run.
extern const QMap<QString, qint32>& wordAlternatives;
extern const QMap<QString, qint32>& rendererWordAlternatives;
// The words of group k at index k - 1, in the order of the group's line.
extern const QList<QStringList>& wordAlternativeGroups;

// The nine submenus of the Insert menus, in menu order.
extern const std::array<InsertCharacterGroup, 9> insertCharacterGroups;

// Fills every table of this header and of app/catalogue_tables.h and empties
// `grades` and `aiActions`. Safe to call again (tests do): it refills from
// scratch.
void FillVocabularyTables();

// The stored form of a template text: the stored lines are joined up to and
// including the first one whose last character is "~"; the trailing run of
// "~" is dropped, "$" becomes TAB and "\" becomes CR. `linesUsed` (optional)
// receives how many lines belong to the text; without a line ending in "~"
// all lines do.
QString DecodeStoredLines(const QStringList& storedLines, qsizetype* linesUsed = nullptr);

}  // namespace qm
