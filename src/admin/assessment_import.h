#pragma once

// The Pupil Assessment window's import: each listed pupil's results and
// judgements per subject from a CSV file, written into the subject texts of
// the pupil's report as an edit would, queued and saved. A file with a word
// that is no judgement changes nothing and names the values to fix.

namespace qm {

// For the administrator, while the school's report set is shown and not in
// Batchscribe: asks, reads the chosen file, checks it, changes the pages of
// the pupils it names, saves the queue and reopens the pupil that was open.
void ImportAssessmentCsv();

}  // namespace qm
