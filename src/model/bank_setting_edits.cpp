/*
 * Edits the CR-separated bank setting in place. Both edits look for the first line naming the area
 * and change that line by its number, or may append a new line when none is found.
 */
#include "model/bank_setting_edits.h"

#include <QStringList>

#include "core/text_utilities.h"
#include "model/statement_bank_records.h"

namespace qm {

namespace {

QString FirstFieldKey(QStringView line) {
    const qsizetype bar = line.indexOf(u'|');
    return TrimSpaces(bar < 0 ? line : line.left(bar)).toLower();
}

// The line number (from 1) of the first non-blank line whose key is one of
// the two; 0 when none. The text after the last CR counts as a line.
qsizetype FindNamingLine(const QString& banks, const QString& key, const QString& excludedKey) {
    qsizetype number = 0;
    for (const QStringView line : QStringView(banks).tokenize(u'\r')) {
        // Blank lines are counted although skipped, because the number is used as a field position
        // in the whole text.
        ++number;
        if (TrimSpaces(line).isEmpty()) continue;
        const QString lineKey = FirstFieldKey(line);
        if (lineKey == key || (!excludedKey.isEmpty() && lineKey == excludedKey)) return number;
    }
    return 0;
}

void AppendLine(QString& banks, const QString& line) {
    // Appending "Music" to "Art" gives "Art", CR, "Music", CR.
    if (!banks.isEmpty() && !banks.endsWith(u'\r')) banks += u'\r';
    banks += line;
    banks += u'\r';
}

}  // namespace

bool DeleteBankFromSetting(QString& banks, const SubjectBankLink& link) {
    // State 2 gives "!" and the subject as written; any other state gives an empty entry, which
    // blanks the line.
    const QString entry = link.state == 2 ? u'!' + link.subject : QString();
    const qsizetype number = FindNamingLine(banks, TrimSpaces(link.subject).toLower(), QString());
    if (number > 0) {
        const QString before = banks;
        banks = ReplaceSeparatedField(banks, number, entry, QStringLiteral("\r"));
        return banks != before;
    }
    // No line names the area, so there is nothing to blank, and only a "!" entry is added.
    if (!entry.startsWith(u'!')) return false;
    AppendLine(banks, entry);
    return true;
}

bool AddBankToSetting(QString& banks, const QString& name, bool clearNamingLine) {
    const QString key = TrimSpaces(name).toLower();
    // Searching for "!" plus the key as well finds an excluded area, so it is not appended beside
    // its own exclusion.
    const qsizetype number = FindNamingLine(banks, key, u'!' + key);
    if (number > 0) {
        if (!clearNamingLine) return false;
        const QString before = banks;
        banks = ReplaceSeparatedField(banks, number, QString(), QStringLiteral("\r"));
        return banks != before;
    }
    AppendLine(banks, name);
    return true;
}

}  // namespace qm
