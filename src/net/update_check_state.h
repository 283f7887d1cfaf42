#pragma once

// The newer program versions the last "version" reply listed, and what they
// change (update_check.cpp). User-interface thread only.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qm {

// A program version newer than the running one.
struct VersionRevision {
    qint32 id = 0;
    QString version;
    quint8 forced = 0;
    quint8 beta = 0;
    qint32 created_on = 0;
};
// One change a newer version brings.
struct VersionChange {
    qint32 id = 0;
    qint32 liverevision_id = 0;
    qint32 changetype_id = 0;  // 1 feature, 2 improvement, 3 amendment, 4 issue resolved
    QString description;
    QString suggestedby;
};

struct VersionLists {
    QList<VersionRevision> versionRevisions;
    QList<VersionChange> versionChanges;
    void reset() { *this = VersionLists(); }
};
inline VersionLists versionLists;

// The last answer of NewerVersionListed and the two versions it compared.
struct VersionCompareMemo {
    QString running;
    QString newest;
    bool newer = false;
    bool known = false;
    void reset() { *this = VersionCompareMemo(); }
};
inline VersionCompareMemo versionCompareMemo;

}  // namespace qm
