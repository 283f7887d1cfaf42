#include "text/statement_merge.h"

#include <QStringView>

#include "text/pronouns.h"
#include "text/text_replace.h"

namespace qm {

namespace {

// Alternative `number` (from 1) of a "/" list; the neutral word when it is
// missing or empty.
QString Alternative(const QString& body, int number, int pronounCode) {
    qsizetype from = 0;
    for (int i = 1; i < number && from >= 0; ++i) {
        from = body.indexOf(u'/', from);
        if (from >= 0) ++from;
    }
    if (from >= 0) {
        const qsizetype end = body.indexOf(u'/', from);
        const QString choice = body.mid(from, end < 0 ? -1 : end - from);
        if (!choice.isEmpty()) return choice;
    }
    return GetNeutralPronoun(body, pronounCode);
}

}  // namespace

QString MergeStatementText(const QString& text, const StatementMergeValues& values) {
    QString merged = text;
    ReplaceWithoutCase(merged, QStringLiteral("[school]"), values.school);
    ReplaceWithoutCase(merged, QStringLiteral("[subject]"), values.subject);
    ReplaceWithoutCase(merged, QStringLiteral("[language]"), values.language);
    ReplaceWithoutCase(merged, QStringLiteral("[country]"), values.country);

    const int number = values.pronounCode + 1;
    int nameChoices = 0;
    qsizetype scan = 0;
    while (true) {
        const qsizetype open = merged.indexOf(u'[', scan);
        if (open < 0) break;
        const qsizetype close = merged.indexOf(u']', open);
        if (close < 0) break;
        const QString body = merged.mid(open + 1, close - open - 1);
        if (!body.contains(u'/')) {
            scan = close;
            continue;
        }
        QString word;
        if (body.startsWith(u'=')) {
            word = Alternative(body.mid(1), number, values.pronounCode);
        } else if (body.startsWith(u'*')) {
            word = values.knownAs;
        } else {
            word = nameChoices == 0 && values.nameFirst ? values.knownAs
                                                        : Alternative(body, number, values.pronounCode);
            ++nameChoices;
        }
        merged.replace(open, close - open + 1, word);
        scan = open + word.size();
    }
    return merged;
}

}  // namespace qm
