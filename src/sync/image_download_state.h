#pragma once

// The pictures whose download failed in this run, so that they are not asked
// for again (image_download.cpp). User-interface thread only.

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace qm {

struct ImageDownloadFailures {
    QHash<QString, qint64> failedImageIds;
    void reset() { *this = ImageDownloadFailures(); }
};
inline ImageDownloadFailures imageDownloadFailures;

}  // namespace qm
