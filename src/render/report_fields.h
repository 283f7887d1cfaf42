#pragma once

// The field tags of report markup: what "[forename]", "[dob,dd]",
// "[attended%]", "[grades,...]" or "[pageno,Page ]" shows for the open pupil
// (openPupil, text/text_state.h), the school and the page item, as the text
// renderer meets them.

#include <QString>

class QDate;

namespace qm {

struct OpenPupilValues;
struct PageItem;
struct ReportTag;

struct FieldWord {
    QString text;            // empty: the field shows nothing
    bool pupilName = false;  // forename or known-as name: counts as a name
    bool gradeLine = false;  // drawn in the grades font
};

// The word of field tag `tag` in `item`; false when the tag names no field.
// Cost: constant, a grade line linear in the 49 grades.
bool ReportFieldWord(const ReportTag& tag, const PageItem& item, FieldWord& word);
// The same for `pupil` rather than the open pupil.
bool ReportFieldWord(const OpenPupilValues& pupil, const ReportTag& tag, const PageItem& item, FieldWord& word);

// `date` in one of the twelve formats ("day", "day3", "d", "dd", "month",
// "month3", "m", "mm", "yyyy", "yy", "yyyy-1", "yy-1"); empty for any other.
QString FormatFieldDate(const QDate& date, const QString& format);

// The grade line of `item`: for each enabled grade with a text, its name and
// ":" and its value (the item's grade, else the tag's default; "!" leaves
// the grade out), three spaces apart.
QString GradeLine(const PageItem& item, const ReportTag& tag);

// "[pageno]" and "[pageno+1]": the item's page plus the school's start, with
// the prefix, roman numbering and case the arguments give.
QString PageNumberText(const PageItem& item, const ReportTag& tag);

}  // namespace qm
