/*
 * Supplies a custom surface drawing that draws nothing and reports 0.
 */
#include "render/section_render_hooks.h"

namespace qm {

qint64 DrawCustomSurface(int, const QString&, qint64, int, double, double) { return 0; }

}  // namespace qm
