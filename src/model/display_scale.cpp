/*
 * Hands a font size back as given, with no scaling applied.
 */
#include "model/display_scale.h"

namespace qm {

double ApplyDisplayScale(double size) { return size; }

}  // namespace qm
