#include "core/output_file_names.h"

namespace qm {

QString OutputFileNames::Take(const QString& base)
{
    const QString stem = base.isEmpty() ? QStringLiteral("report") : base;
    QString name = stem;
    int& next = nextNumber_[stem.toLower()];  // one pass per repeat, not per name handed out
    if (next < 2) next = 2;
    while (taken_.contains(name.toLower())) name = stem + QStringLiteral(" (%1)").arg(next++);
    taken_.insert(name.toLower());
    return name;
}

}  // namespace qm
