#pragma once

// The grade items of the page's popup (435-555): the chosen grade of the
// subject under the popup set to an option, cleared, or to a typed value,
// on every item of that subject on the page. User-interface thread only.

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kFirstGradeValueCommand = 435;
inline constexpr int kLastGradeValueCommand = 555;

// A subject's grades: one field per grade slot, each ended by ",".
inline constexpr int kGradeFields = 49;

// Runs the grade item of the event's menu number, only while the school's
// report set is shown; no undo entry is made.
void HandleGradeValueCommand(const tk::Event& event);

}  // namespace qm
