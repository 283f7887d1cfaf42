#pragma once

// The fixed catalogues and calendar words: the official subject catalogue
// (the built-in subjects of every school), year groups, seasons, number,
// month and day names, the languages and countries of a subject, the word
// lists of generated passwords and the sample report of the AI settings.
//
// Filled once at start-up by FillVocabularyTables() (app/vocabulary_tables.h)
// and only read afterwards; readers see them through const references.

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace qm {

inline constexpr int kCatalogueBreakCode = 41;   // in the catalogue, never a subject
inline constexpr int kCatalogueReturnSlipCode = 42;
inline constexpr int kNumberWordSlots = 22;      // "Zero" to "Twenty One"

struct SubjectCatalogueEntry {
    qint32 code = 0;  // 1-129, unique; the built-in subject's id is -code
    QString name;     // an aspect is written "Area>Aspect"
    QString bank;     // linked statement bank, empty for none
    QString marks;    // four characters, each "e", "w", "*" or a space
};

struct YearGroup {
    qint32 id = 0;
    QString name;
};

struct LanguageCountry {
    QString language;  // one language or several separated by ","
    QString country;   // likewise
};

extern const QList<SubjectCatalogueEntry>& subjectCatalogue;
extern const QList<YearGroup>& yearGroups;
// Position = season code of a report set: 0 Summer, 1 Spring, 2 Winter.
extern const QStringList& seasonNames;
extern const std::array<QString, kNumberWordSlots>& numberWords;
// Slot 0 empty, 1-12 "January" to "December".
extern const std::array<QString, 13>& monthNames;
// Slot = day of the week, Sunday 0.
extern const std::array<QString, 7>& dayNames;
extern const QList<LanguageCountry>& languageCountries;
// Repeated words are kept, so they are picked more often.
extern const QStringList& passwordAdjectives;
extern const QStringList& passwordNouns;
// Paragraphs are separated by the two characters "\n" twice.
extern const QString& sampleReportText;

// Part of FillVocabularyTables(); refills every table of this header.
void FillCatalogueTables();

// One catalogue entry from its stored form: "code,marks" (code as digits),
// the name, and the stored bank text: empty gives the entry's own name, "*"
// alone no bank, "*" and more the own name, anything else is the bank. The
// return slip entry always takes the bank "Return Slip".
SubjectCatalogueEntry ReadCatalogueEntry(const QString& codeAndMarks, const QString& name, const QString& storedBank);

}  // namespace qm
