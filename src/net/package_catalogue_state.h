#pragma once

// The service's package catalogue as this computer knows it ("files.txt" in
// the packages folder; package_catalogue.cpp). User-interface thread only.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qm {

// One package of the catalogue.
struct PackageEntry {
    qint32 id = 0;
    QString Name;
    QString Ext;            // without the point
    qint32 Required = 0;
    qint32 Updated = 0;     // the service's date of the last change
    qint32 Downloaded = 0;  // 0 for a package that came from the reply
};
using PackageRecord = PackageEntry;

struct PackageCatalogue {
    QList<PackageRecord> packageList;
    void reset() { *this = PackageCatalogue(); }
};
inline PackageCatalogue packageCatalogue;

}  // namespace qm
