#include "model/record_names.h"

#include <QString>

namespace qm {

bool SameRecordName(QStringView a, QStringView b) {
    const auto key = [](QStringView name) {
        return name.trimmed().toString().normalized(QString::NormalizationForm_C).toCaseFolded();
    };
    return key(a) == key(b);
}

}  // namespace qm
