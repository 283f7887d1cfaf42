/*
 * Prepares record names for storage and builds the case-folded keys that comparisons use.
 */
#include "model/record_names.h"

#include <QString>

#include "core/outside_text.h"

namespace qm {

QString RecordNameKey(QStringView name) {
    return name.trimmed().toString().normalized(QString::NormalizationForm_C).toCaseFolded();
}

QString StoredRecordName(QStringView name) {
    // Control characters go first, so that blanks next to them are trimmed too.
    return WithoutControlCharacters(name).trimmed().normalized(QString::NormalizationForm_C);
}

bool SameRecordName(QStringView a, QStringView b) { return RecordNameKey(a) == RecordNameKey(b); }

}  // namespace qm
