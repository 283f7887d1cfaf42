#pragma once

// The Statement Banks window's two edits of the school's bank setting
// (schoolDetails.banks: CR-separated lines "area", "area|second" or "!area").
// A line's first field is matched trimmed and without case, as the subject-
// to-bank map shows it. A line appended always starts on a line of its own:
// a setting whose last line lacks its CR gets one first. Cost: linear in the
// setting's length.

#include <QString>

namespace qm {

struct SubjectBankLink;

// Deleting an included area: the first line naming it is emptied (its CRs
// stay), or turned into "!area" for an area a visible subject added (state
// 2); an area of state 2 that no line names gains a "!area" line. True when
// the setting changed.
bool DeleteBankFromSetting(QString& banks, const SubjectBankLink& link);

// Adding an available bank: appended as a line of its own unless a line
// names it plainly or after "!". With `clearNamingLine` (a double click) such
// a line is emptied instead. True when the setting changed.
bool AddBankToSetting(QString& banks, const QString& name, bool clearNamingLine);

}  // namespace qm
