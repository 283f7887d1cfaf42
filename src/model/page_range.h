#pragma once

#include <QString>
#include <QtGlobal>

namespace qm {

// A page list holds at most this many entries, far above any report, so that
// a selection such as "5--99999999" cannot run away.
inline constexpr qint64 kMaxPageListEntries = 10000;

// The teacher's page selection (workingValues.printPageRange) as the list of
// pages to produce for a pupil whose last page is `lastPage` (pages counted
// from 0): each entry followed by ",", "-1" for a blank page, a single page
// as it was typed. Comma-separated fields, without regard to case: "odd",
// "even" and "all" choose the pages that later ranges take; "-", "blank" and
// "spare" add a blank page; "a-b" runs up (ending at lastPage) or down
// (starting at lastPage); a single number is taken as typed when it is not
// above lastPage. The whole text "", "all", "odd" or "even" names every page
// of that kind. Numbers beyond 64 bits saturate. Linear in the selection's
// length plus the entries made; changes nothing.
QString ParsePageRange(qint64 lastPage);

}  // namespace qm
