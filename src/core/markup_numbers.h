#pragma once

// The numbers written inside report markup tags, custom surface scripts and
// grid settings.

#include <QStringView>
#include <QtGlobal>

namespace qm {

// The integer at the start of `text`: spaces and tabs skipped, an optional
// "+" or "-", then decimal digits, or "$" and hexadecimal digits, or "%" and
// binary digits, read up to the first other character. 0 when no digit
// follows; a value past 64 bits stays at the largest one. "$a0" gives 160.
qint64 ReadMarkupInteger(QStringView text);

}  // namespace qm
