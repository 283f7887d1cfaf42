#pragma once

// The order of the pupil list, chosen by the setting "SortStudents".

namespace qm {

// Sets the sortKey of every pupil of schoolRecords.studentList for the
// setting's mode and sorts the list by it, without regard to case; pupils
// with equal keys keep their order. Modes: 0 and 1 (and unknown values) the
// name; 2 to 9 the app1 to app4 text of the pupil's document in the current
// report set, then the name; 10 and 11 the form, then the name; 12 and 13 the
// year, the form, then the name. Odd modes put the surname first.
// Cost: linear in pupils plus the sort; forms are looked up once each.
void ComputeStudentSortKeys();

}  // namespace qm
