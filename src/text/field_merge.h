#pragma once

// The field merge: "[forename]", "[age]", "[dob,dd]", "[attended%]" and the
// other field tags of a report text replaced by the open pupil's values
// (text/text_state.h: openPupil), the edition's words for pupils and forms, and,
// on request, the pupil's choice of "/"-separated alternatives.

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace qm {

struct OpenPupilValues;
struct StudentRecord;

// Merges `text` for the open pupil in three stages: the four terminology
// tokens (with case), the 54 field tags (without case, in a fixed order, each
// seeing what the ones before inserted) and, when `choices` is set, every
// bracketed "/" choice. Bracketed words that are none of these stay as typed.
// Pure; a bounded number of passes over the text (at most one per tag
// found), so linear in it.
QString MergeReportFields(const QString& text, bool choices);
// The same for `pupil`.
QString MergeReportFields(const OpenPupilValues& pupil, const QString& text, bool choices);

// A field that prints no figure (a percentage of no sessions) takes its own
// "%" and the brackets around it with it: the length of what goes unprinted
// at the start of `text` for `pupil`, else 0. At a field tag, the tag and a
// "%" right after it; at "(" or " (", the bracket, such a field and its "%"
// and the ")" right after them, nothing else inside. Cost: one tag look-up.
qsizetype UnprintedFigureLength(const OpenPupilValues& pupil, QStringView text);

// Whether `tag`, brackets included and in any case, is one of the field tags
// or terminology tokens the merge replaces ("[Forename]", "[$,Student]").
bool IsMergeFieldTag(const QString& tag);

// Sets the open pupil's values from a pupil's record and the school data (the
// report set shown, forms, teachers, year groups, school details), as the
// report page does when it is built for a pupil; `now` becomes pageDate.
void SetOpenPupilValues(const StudentRecord& pupil, qint64 now);
// The same into `values` rather than the open pupil's.
void SetPupilValues(OpenPupilValues& values, const StudentRecord& pupil, qint64 now);

// Only the names and pronoun the placeholders use, for a pupil made current
// without building its page.
void SetOpenPupilNames(const StudentRecord& pupil);

// The attendance values of the open pupil from its four figures: absences,
// authorised absences and the percentages, each percentage as the merge
// writes it, so that the written ones add up to 100.
void SetOpenPupilAttendance(qint64 attended, qint64 late, qint64 unauthorised, qint64 total);

// The merge's number form: one decimal place rounded as the C library rounds,
// "." as the point, a final ".0" removed, "-0" written as "0".
QString FormatMergeNumber(double value);

}  // namespace qm
