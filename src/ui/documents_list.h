#pragma once

// The Documents window's list: every downloaded pupil document with its
// attendance, form, report set, layout and who made and changed it. Any
// window may call the filler at any time; it does nothing while the list
// does not exist.

namespace qm {

inline constexpr int kDocumentsList = 824;

// Refills list 824 from documentMap, ordered by report set id, then pupil
// id, whatever the map's own order. Cost: n log n in the documents, one
// pass over the pupils, and a walk of the small lists per row.
void FillDocumentsList();

}  // namespace qm
