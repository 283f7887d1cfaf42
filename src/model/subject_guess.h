#pragma once

// What the subject dialog guesses while a name is typed: the statement bank
// a subject of that name would draw on, the language a languages subject
// teaches and the country that goes with a language. And the school's
// changes to the built-in subjects as the `vsubjects` setting holds them.

#include <QList>
#include <QString>
#include <QStringList>

namespace qm {

struct StatementBank;
struct SubjectRecord;

// The display name of the first bank of `banks` whose name begins with
// `typed` (case ignored), else of the first whose name is the first word or
// words of `typed` ("Art club"); else "Languages" when a language's name
// begins or is the start of the text so; else empty. An empty text guesses
// nothing: every name begins with it.
QString GuessBankForName(const QString& typed, const QList<StatementBank>& banks);

struct LanguageGuess {
    QString language;  // empty: none found
    QString country;
};

// The first language of languageCountries, in table order, that is one of
// the name's words (split at spaces, case ignored), with the first country
// of its pair.
LanguageGuess GuessLanguageInName(const QString& name);

// The first country of the pair holding `language` (case ignored); empty
// when no pair does.
QString CountryOfLanguage(const QString& language);

// Every alternative of every pair, in table order: the languages, or the
// countries.
QStringList LanguageChoices();
QStringList CountryChoices();

// One line per built-in subject whose name or bank (case ignored) differs
// from its catalogue's: code, TAB, name, TAB, bank; lines joined by CR. TAB
// and CR are dropped from names and banks, which would split the lines.
QString BuiltInSubjectChanges(const QList<SubjectRecord>& subjects);

}  // namespace qm
