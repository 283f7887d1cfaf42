/*
 * Matches typed subject names against the banks and the language table, and writes out the
 * built-in subjects that differ from their catalogue. Each table row holds comma-separated
 * languages and countries; rows are searched in table order and the first match wins.
 * BuiltInSubjectChanges produces the line format that ApplyBuiltInSubjectEdits reads back.
 */
#include "model/subject_guess.h"

#include "model/catalogue_tables.h"
#include "model/school_records.h"
#include "model/statement_bank_records.h"

namespace qm {

namespace {

// Alternatives are not trimmed, so a blank after a comma would become part of the name.
QStringList Alternatives(const QString& side) { return side.split(QLatin1Char(','), Qt::SkipEmptyParts); }

QString FirstCountry(const LanguageCountry& pair) { return pair.country.section(QLatin1Char(','), 0, 0); }

// `name` is `word` (a bank's or a language's name) or begins with it as a
// whole word: "Art club" is an Art subject, "Artemis" is not.
bool BeginsWithWord(const QString& name, const QString& word) {
    // Every text begins with the empty one, so a bank without a name would otherwise match
    // whatever is typed.
    if (word.isEmpty() || !name.startsWith(word, Qt::CaseInsensitive)) return false;
    return name.size() == word.size() || name.at(word.size()) == QLatin1Char(' ');
}

bool AnyLanguageBegins(const QString& typed) {
    for (const LanguageCountry& pair : languageCountries)
        for (const QString& language : Alternatives(pair.language))
            if (language.startsWith(typed, Qt::CaseInsensitive) || BeginsWithWord(typed, language)) return true;
    return false;
}

// The member pointer picks the column, languages or countries. An entry found in two rows is
// listed twice.
QStringList AllOf(QString LanguageCountry::*side) {
    QStringList all;
    for (const LanguageCountry& pair : languageCountries) all += Alternatives(pair.*side);
    return all;
}

QString WithoutLineBreaks(QString text) {
    text.remove(QLatin1Char('\t'));
    text.remove(QLatin1Char('\r'));
    return text;
}

}  // namespace

QString GuessBankForName(const QString& typed, const QList<StatementBank>& banks) {
    if (typed.isEmpty()) return QString();
    for (const StatementBank& bank : banks)
        if (bank.name.startsWith(typed, Qt::CaseInsensitive)) return bank.name;
    // Runs only after no bank name continues the typed text. With banks "Art" and "Art Craft",
    // typing "Art c" gives "Art Craft" in the first pass, while "Art club" falls through to "Art"
    // here.
    for (const StatementBank& bank : banks)
        if (BeginsWithWord(typed, bank.name)) return bank.name;
    return AnyLanguageBegins(typed) ? QStringLiteral("Languages") : QString();
}

LanguageGuess GuessLanguageInName(const QString& name) {
    const QStringList words = name.split(QLatin1Char(' '));
    // The table is the outer loop, so of two languages in one name the one in the earlier row
    // wins, whatever their order in the name.
    for (const LanguageCountry& pair : languageCountries)
        for (const QString& word : words)
            for (const QString& language : Alternatives(pair.language))
                if (word.compare(language, Qt::CaseInsensitive) == 0) return {language, FirstCountry(pair)};
    return {};
}

QString CountryOfLanguage(const QString& language) {
    for (const LanguageCountry& pair : languageCountries)
        for (const QString& alternative : Alternatives(pair.language))
            if (alternative.compare(language, Qt::CaseInsensitive) == 0) return FirstCountry(pair);
    return QString();
}

QStringList LanguageChoices() { return AllOf(&LanguageCountry::language); }
QStringList CountryChoices() { return AllOf(&LanguageCountry::country); }

QString BuiltInSubjectChanges(const QList<SubjectRecord>& subjects) {
    QStringList lines;
    for (const SubjectRecord& subject : subjects) {
        if (subject.id >= 0) continue;
        // The name is compared with case and the bank without, so a name that was only recased
        // still counts as a change.
        if (subject.name == subject.catalogueName &&
            subject.bank.compare(subject.catalogueBank, Qt::CaseInsensitive) == 0)
            continue;
        lines << QString::number(-subject.id) + QLatin1Char('\t') + WithoutLineBreaks(subject.name) +
                     QLatin1Char('\t') + WithoutLineBreaks(subject.bank);
    }
    return lines.join(QLatin1Char('\r'));
}

}  // namespace qm
