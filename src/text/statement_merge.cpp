/*
 * Fills the four field tags in a copy of the text, then makes one pass over its brackets and hands
 * the bodies with a "/" to ChoiceWords. Bracketed text without one stays as it is, brackets
 * included.
 */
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

    // The choices read as ExpandPlaceholders reads them on the page. Built
    // anew: replacing each choice in place would cost the text's length for
    // every choice.
    bool nameMode = values.nameFirst;
    // copied marks how far merged has gone into out, scan where the next bracket is looked for. In
    // "Well, [he/she] ran" the choice spans 6 to 13, so both become 14 and " ran" follows after
    // the loop.
    QString out;
    qsizetype copied = 0;
    qsizetype scan = 0;
    while (true) {
        const qsizetype open = merged.indexOf(u'[', scan);
        if (open < 0) break;
        const qsizetype close = merged.indexOf(u']', open);
        if (close < 0) break;
        QStringView body = QStringView(merged).mid(open + 1, close - open - 1);
        scan = close;
        if (!body.contains(u'/')) continue;
        const QChar modifier = body.front();
        if (modifier == u'?' || modifier == u'=' || modifier == u'*') {
            // A "?" is dropped and leaves the mode as it stood.
            if (modifier != u'?') nameMode = modifier == u'*';
            body = body.mid(1);
        }
        if (out.isEmpty()) out.reserve(merged.size());
        out.append(QStringView(merged).mid(copied, open - copied));
        out.append(ChoiceWords(body, nameMode, values.knownAs, values.pronounCode));
        copied = scan = close + 1;
    }
    if (copied == 0) return merged;
    out.append(QStringView(merged).mid(copied));
    return out;
}

}  // namespace qm
