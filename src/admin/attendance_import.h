#pragma once

// The Documents window's attendance import: figures from a CSV file sent to
// the shown report set's documents, pupil by pupil, matched by UPN. A file
// with a bad figure changes nothing and names the values to fix.

namespace qm {

// Asks, reads the chosen file, checks every row, sends each matched
// document's figures, downloads the documents again and tells the outcome.
void ImportAttendanceCsv();

}  // namespace qm
