#pragma once

// The normal form of a layout, a short description per subject, turned into
// the advanced form that page building and the grids read.

#include <QString>

namespace qm {

// The advanced-form section list of a normal-form text: a Header first, the
// Footer, Page Gap and Header of every break, a box (Subject Start, Subject
// End) around each subject and its sub-subjects when the border digit is not
// 0, and a Title or Sub-Heading per subject. Subjects are looked up in
// subjectList by id (a record naming an unknown subject produces nothing).
// Numbers are written as the values read; texts are copied still encoded.
// Never ends with ":". Cost: linear in the text times the subject list.
QString ExpandNormalLayout(const QString& normalForm);

}  // namespace qm
