#pragma once

#include <QString>

namespace qm {

// Unwraps short reviewer markers: "[?words]" and "[!words]" of at most 25
// characters, brackets included, become "words". The "[?" markers are
// unwrapped first, then the "[!" ones. Linear in the text's length per marker.
QString StripMarkers(const QString& text);

}  // namespace qm
