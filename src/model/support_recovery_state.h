#pragma once

// The subject texts loaded from a support recovery file, which the page
// popup's Recover brings back. User-interface thread only.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qm {

struct SupportRecoveryEntry {
    qint32 studentId = 0;
    qint32 subjectId = 0;
    QString text;  // a server text value, kept as read
};

struct SupportRecovery {
    // In the file's order: the first entry of a pupil and subject wins.
    QList<SupportRecoveryEntry> supportRecoveryList;
    void reset() { *this = SupportRecovery(); }
};
inline SupportRecovery supportRecovery;

}  // namespace qm
