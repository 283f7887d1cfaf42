#pragma once

// A bank statement as it would read for the open pupil, for the statement
// list: the four subject field tags merged and each "/" choice resolved.

#include <QString>

namespace qm {

struct StatementMergeValues {
    QString school;    // "[school]"
    QString subject;   // "[subject]"
    QString language;  // "[language]"
    QString country;   // "[country]"
    QString knownAs;   // the name a choice reads as at the text's start
    int pronounCode = 0;  // 0 He, 1 She, 2 They
    // The statement would begin the text: its first plain choice reads as
    // the pupil's name.
    bool nameFirst = false;
};

// Field tags (without case) first, then each bracketed body with a "/" read
// as the page reads it (ChoiceWords): "=" marks a choice that is never a
// name, "*" asks for the name, "his/her" names read as possessives. Inserted
// text is never scanned again.
QString MergeStatementText(const QString& text, const StatementMergeValues& values);

}  // namespace qm
