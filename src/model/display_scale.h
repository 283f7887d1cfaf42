#pragma once

// The one place where a loaded font size could be scaled for the display.

namespace qm {

// Returns `size` unchanged.
double ApplyDisplayScale(double size);

}  // namespace qm
