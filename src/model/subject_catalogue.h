#pragma once

// The built-in subjects: one local subject per entry of the subject catalogue
// (model/catalogue_tables.h), carrying the negated catalogue code as its id,
// and the school's edits of them (schoolDetails.vsubjects).

namespace qm {

// Empties schoolRecords.subjectList and refills it, in catalogue order, with
// the built-in subjects (the "Break" entry is not a subject), then runs
// ApplyBuiltInSubjectEdits. Returns 0.
int LoadBankSubjects();

// Gives every built-in subject of schoolRecords.subjectList its catalogue name
// and bank back, then applies schoolDetails.vsubjects: CR-separated lines of
// catalogue code, TAB, name, TAB, bank. Empty lines and lines whose code
// names no built-in subject change nothing. Keeps the order of the list.
void ApplyBuiltInSubjectEdits();

}  // namespace qm
