#pragma once

// The built-in subjects: one local subject per entry of the subject catalogue
// (app/catalogue_tables.h), carrying the negated catalogue code as its id, and
// the school's renamings of them.

#include <QString>

namespace qm {

// Empties schoolRecords.subjectList and refills it, in catalogue order, with
// the built-in subjects (the "Break" entry is not a subject), then applies
// `vsubjects`. Returns 0.
int LoadBankSubjects(const QString& vsubjects);

// Gives every built-in subject of schoolRecords.subjectList its catalogue name
// and bank back, then applies `vsubjects`: CR-separated lines of catalogue
// code, TAB, name, TAB, bank. Empty lines and lines whose code names no
// built-in subject change nothing. Keeps the order of the list.
void ApplySubjectRenames(const QString& vsubjects);

}  // namespace qm
