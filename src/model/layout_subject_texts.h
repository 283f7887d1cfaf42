#pragma once

// Whether a layout writes a subject's text: what Batchscribe asks of each
// pupil's layout before it adds the group text.

#include <QtGlobal>

namespace qm {

struct ProfileRecord;

// True when the layout's section list holds a switched-on Report Text
// section of `subjectId`: in the normal form an "S" record (after the
// leading border digit) naming it, in the advanced form a type 6 record
// whose third field names it. Linear in the section list.
bool LayoutHasSubjectText(const ProfileRecord& profile, qint32 subjectId);

}  // namespace qm
