#pragma once

// The one call that puts the window-free part of the toolkit back as it was
// at start, for tests that run one after another in one process.

namespace tk {

// The decoded-picture cap and the record of opened files and links. Running
// transfers and threads are left alone: they belong to whoever started them,
// who also frees their handles.
void ResetToolkitBaseState();

}  // namespace tk
