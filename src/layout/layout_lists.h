#pragma once

// The fillers of the layout lists: the section lists of the two layout
// editors (an empty selection mask rebuilds, any other refreshes the rows in
// place and selects by the mask), and the Layouts, Subjects and Statement
// Banks windows' lists. A list whose control does not exist is left alone.
// User-interface thread only.

#include <QString>

namespace qm {

inline constexpr int kSectionSummaryList = 602;   // window 29
inline constexpr int kAvailableSubjectsList = 603;
inline constexpr int kAdvancedSectionList = 626;  // window 30
inline constexpr int kLayoutsList = 582;          // the Layouts window
inline constexpr int kLayoutsUnhideToggle = 592;
inline constexpr int kSubjectsList = 796;         // the Subjects window
inline constexpr int kSubjectsUnhideToggle = 802;
inline constexpr int kBanksWindowSplitter = 565;      // the Statement Banks window
inline constexpr int kIncludedBanksList = 571;

// List 602 from editedSectionList and list 603 with the subjects it leaves.
// Cost: linear in the records times the subject list.
int SummariseLayout(const QString& mask);
// List 626 from editedSectionList. Same cost.
int FillAdvancedSectionList(const QString& mask);
// Rebuilds list 582 from profileList; hidden layouts only while 592 is down.
void FillLayoutsList();
// Rebuilds list 796 from subjectList; hidden subjects only while 802 is down.
void FillSubjectsList();
// Rebuilds subjectBankLinks, then list 571 when the window's splitter exists;
// a row's data is its link's index in subjectBankLinks.
void FillStatementBankLists();

}  // namespace qm
