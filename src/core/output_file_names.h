#pragma once

// File names of one output run (a PDF or RTF per pupil): a name that came out
// empty becomes "report", and a name already handed out in the run gets
// " (2)", " (3)", ... so that no pupil's file overwrites another's. Files of
// an earlier run are not looked at: they are overwritten.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace qm {

// The longest file name the usual file systems take, in bytes of UTF-8.
inline constexpr qsizetype kMaxFileNameBytes = 255;

// `base` shortened, when it must be, so that with `extension` (".pdf") and a
// twin's " (9999)" it fits in kMaxFileNameBytes. The parts of `base` that
// equal `kept` (most important first: the UPN, then the report set's name)
// are cut last: first the rest (the pupil's name), each run of it from its
// end and the longest first, then the kept parts from the last listed on.
// Blanks and dashes that would end a cut part go with it. Cost: linear in
// the base, times its parts.
QString FitFileName(const QString& base, const QString& extension, const QStringList& kept);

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
