#pragma once

// File names of one output run (a PDF or RTF per pupil): a name that came out
// empty becomes "report", and a name already handed out in the run gets
// " (2)", " (3)", ... so that no pupil's file overwrites another's. Files of
// an earlier run are not looked at: they are overwritten.

#include <QHash>
#include <QSet>
#include <QString>

namespace qm {

class OutputFileNames {
public:
    // The name to use for `base` (no extension). Names are compared without
    // case, as a case-blind file system would. Cost: a hash look-up per
    // candidate tried.
    QString Take(const QString& base);

private:
    QSet<QString> taken_;               // lower case
    QHash<QString, int> nextNumber_;    // lower-case stem -> next number to try
};

}  // namespace qm
