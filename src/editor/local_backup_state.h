#pragma once

// The local backups of the subject text last listed (local_backup_list.cpp).
// User-interface thread only.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qm {

// One local backup of a subject text ("backups/<set>/<pupil>/<subject>.NNN").
struct LocalBackupEntry {
    qint32 date = 0;  // the file's modification time, seconds since 1970
    QString file;     // the numbered extension, "000" the newest; the sort key
    QString path;
};

struct LocalBackups {
    QList<LocalBackupEntry> localBackupList;
    void reset() { *this = LocalBackups(); }
};
inline LocalBackups localBackups;

}  // namespace qm
