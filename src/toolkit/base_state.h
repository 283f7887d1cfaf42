#pragma once

// The one call that puts the window-free part of the toolkit back as it was
// at start, for tests that run one after another in one process.

namespace tk {

// The decoded-picture cap, the record of opened files and links, the
// numbered images of the dynamic range and the font test seam. Running
// transfers and threads are left alone: they belong to whoever started them,
// who also frees their handles.
void ResetToolkitBaseState();

namespace detail {
// Each empties the state of its own file.
void ResetFontState();
void ResetImageState();
}  // namespace detail

}  // namespace tk
