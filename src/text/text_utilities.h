#pragma once

#include <QString>

namespace qm {

// The characters of `text` that occur in `allowed`, in order and with their
// own case; characters are compared by their lower-case forms.
QString KeepChars(const QString& text, const QString& allowed);

// The decimal text of `count` with "," between the lowest four groups of
// three digits (so up to twelve digits are fully grouped).
QString FormatThousands(qint64 count);

}  // namespace qm
