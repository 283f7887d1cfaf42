#pragma once

// What the section renderer hands on to drawings of their own: custom
// surfaces and grid tables (the editor's marks on screen come with each
// drawing, section_render.h). RenderSection (section_render.cpp) calls each
// at its fixed step with the item's output open and scaled to page units.
// Grid tables are grid_section.cpp's; custom surfaces custom_surface.cpp's.

#include <QString>
#include <QtGlobal>

#include "render/custom_surface.h"

namespace qm {

// A grid table between leftX and rightX: drawn for pointX below 0, measured
// for pointX 0 or more and pointY below 0, else hit-tested at the point.
// Returns the grid's height. Only hit tests write gridHit, and only on the
// user-interface thread.
int DrawGridSection(int leftX, int rightX, int height, const QString& settings, const QString& cells, int pointX,
                    int pointY);
// The same for `page`, whose pupil the cells are merged for.
int DrawGridSection(const PageContext& page, int leftX, int rightX, int height, const QString& settings,
                    const QString& cells, int pointX, int pointY);

}  // namespace qm
