/*
 * Turns the tab-separated phrase table into a map from the first field of a line to the text shown
 * for it, in the language and order the setting selects.
 */
#include "model/translation.h"

#include "core/text_utilities.h"
#include "model/settings_state.h"

#include <QStringList>

namespace qm {

QString NormaliseTranslateText(const QString& raw) {
    QString text = raw;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A CR LF pair has become two LFs by now, and this makes it one line end again.
    text.replace(QLatin1String("\n\n"), QLatin1String("\n"));
    return text;
}

int BuildTranslationMap(int setting) {
    TranslationState& t = translationState;
    if (setting == t.translationSetting) return 0;
    t.translationSetting = setting;
    t.translationMap.clear();
    if (setting <= 0) return 1;

    // Setting 5 gives column 1 and mode 1: the value is fields.at(2), shown as "key / value". A
    // line too short for the column gets an empty value.
    const int column = (setting - 1) / 3;
    const int mode = (setting - 1) % 3;
    const QString separator = QStringLiteral(" / ");
    for (const QString& rawLine : t.translateText.split(QLatin1Char('\n'))) {
        const QString line = TrimSpaces(rawLine);
        if (line.isEmpty()) continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        const QString& key = fields.at(0);
        const QString value = column + 1 < fields.size() ? fields.at(column + 1) : QString();
        switch (mode) {
        case 0: t.translationMap.insert(key, value); break;
        case 1: t.translationMap.insert(key, key + separator + value); break;
        default: t.translationMap.insert(key, value + separator + key); break;
        }
    }
    return 1;
}

}  // namespace qm
