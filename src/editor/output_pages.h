#pragma once

// A pupil's pages for an output, composed beside the open pupil, with its
// pictures and texts fetched for the output alone. User-interface thread
// only.

#include <QtGlobal>

#include "render/page_set.h"

namespace qm {

struct Credentials;

// Pupil `pupilId`'s pages drawn as wide as `renderWidth` says
// (render/page_set.h).
// The teacher's typing is queued first, so that the pages show it.
PageSet ComposePupilPages(const Credentials& credentials, qint32 pupilId, const RenderWidthRule& renderWidth);

// The same pages with nothing drawn, for the outputs that write words.
PageSet BuildPupilPages(const Credentials& credentials, qint32 pupilId);

}  // namespace qm
