#pragma once

#include <QString>

namespace qm {

// Unwraps short reviewer markers: "[?words]" and "[!words]" of at most 25
// characters, brackets included, become "words". The "[?" markers are
// unwrapped first, then the "[!" ones. Two passes, linear in the text.
QString StripMarkers(const QString& text);

}  // namespace qm
