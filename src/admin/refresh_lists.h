#pragma once

// Downloading every school list again after sign-in, and refreshing what
// shows them. User-interface thread only; the downloads pump events.

namespace qm {

// The school details (forced), then teachers, forms, layouts, pupils,
// subjects, report sets, images and the shown report set's documents, each
// by its change stamp, under a ten-step progress sequence; a failed list is
// reported by its downloader and the rest go on. Then the open list windows
// are refilled, the pupil list rebuilt and the open pupil's page built again.
// Returns 0.
int RefreshAllLists();

}  // namespace qm
