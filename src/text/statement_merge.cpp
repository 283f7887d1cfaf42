#include "text/statement_merge.h"

#include <QStringView>

#include "text/placeholders.h"
#include "text/text_replace.h"

namespace qm {

QString MergeStatementText(const QString& text, const StatementMergeValues& values) {
    QString merged = text;
    ReplaceWithoutCase(merged, QStringLiteral("[school]"), values.school);
    ReplaceWithoutCase(merged, QStringLiteral("[subject]"), values.subject);
    ReplaceWithoutCase(merged, QStringLiteral("[language]"), values.language);
    ReplaceWithoutCase(merged, QStringLiteral("[country]"), values.country);

    // The choices read as ExpandPlaceholders reads them on the page.
    bool nameMode = values.nameFirst;
    qsizetype scan = 0;
    while (true) {
        const qsizetype open = merged.indexOf(u'[', scan);
        if (open < 0) break;
        const qsizetype close = merged.indexOf(u']', open);
        if (close < 0) break;
        QStringView body = QStringView(merged).mid(open + 1, close - open - 1);
        if (!body.contains(u'/')) {
            scan = close;
            continue;
        }
        const QChar modifier = body.front();
        if (modifier == u'?' || modifier == u'=' || modifier == u'*') {
            if (modifier != u'?') nameMode = modifier == u'*';
            body = body.mid(1);
        }
        const QString word = ChoiceWords(body, nameMode, values.knownAs, values.pronounCode);
        merged.replace(open, close - open + 1, word);
        scan = open + word.size();
    }
    return merged;
}

}  // namespace qm
