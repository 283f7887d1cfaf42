#include "render/section_render_hooks.h"

namespace qm {

qint64 DrawCustomSurface(int, const QString&, qint64, int, double, double) { return 0; }

int DrawGridSection(int, int, int height, const QString&, const QString&, int, int) { return height; }

}  // namespace qm
