#pragma once

// The section list of a layout profile: records separated by ":", fields by
// ",", a record switched off by a leading "*", numbers read leniently, texts
// as server text values. The section type and border style tables themselves
// are in model/vocabulary_tables.h; the lookups here are range-checked,
// because type codes and borders come from the service.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qm {

struct ProfileRecord;
struct SectionType;

// Section type codes; 13 exists only as a page item.
enum SectionTypeCode : qint32 {
    kTitleSection = 0,
    kHeaderSection = 1,
    kFooterSection = 2,
    kSubjectStartSection = 3,
    kBlankLineSection = 4,
    kSubHeadingSection = 5,
    kReportTextSection = 6,
    kSubjectEndSection = 7,
    kPageGapSection = 8,
    kPreTextSection = 9,
    kPostTextSection = 10,
    kCustomSurfaceSection = 11,
    kGridSection = 12,
    kContinuationSection = 13,  // the part of a Report Text on a later page
};

// The table entry of a type code; nullptr outside the table (13 has an
// empty entry).
const SectionType* FindSectionType(qint32 code);
// The type's display name; empty outside 0 to 12.
QString SectionTypeName(qint32 code);
// "None", "Square", "Round"; "- - -" for any other border.
QString BorderStyleName(qint32 border);

// A number field: its leading decimal integer, 0 when there is none.
qint32 SectionNumber(const QString& field);
// True when the record's first field, trimmed, begins with "*".
bool IsSwitchedOff(const QString& record);
// The records that produce something, in order, each trimmed of blanks:
// empty and switched-off records are left out.
QStringList UsedSectionRecords(const QString& sectionList);

// Field `n` (from 1) of `text` split at `separator`; empty when there are
// fewer fields.
QString GetNthField(const QString& text, qsizetype n, const QString& separator);

// A text field made readable on one line: decoded, then CR shown as "§" and
// LF as "±". Empty for an empty value.
QString DecodeSectionText(const QString& value);

// The profile's sections in the advanced form: the section list as it stands
// for an advanced profile, expanded for a normal one.
QString AdvancedSectionList(const ProfileRecord& profile);

}  // namespace qm
