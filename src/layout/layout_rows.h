#pragma once

// The rows of the layout lists as plain values: the section summaries of
// the two layout editors, the subjects still free for a normal layout, and
// the Layouts, Subjects and Statement Banks lists. Each is a pure function
// of its text or records and the appearance, so that the fillers only copy
// rows into controls.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qm {

struct ProfileRecord;
struct SubjectRecord;
struct SubjectBankLink;

// The three list colours (0xBBGGRR): blue for ordinary rows, green for
// school and advanced ones, red for hidden and missing ones.
enum class ListTone { Blue, Green, Red };
quint32 ListToneColour(ListTone tone, bool dark);

// One row of a section list (windows 29 and 30).
struct SectionRow {
    QStringList columns;
    qint32 type = 0;         // display type: icon, colour and the row's data
    quint32 colour = 0;      // the type's colour
    int greenColumn = -1;    // a column in the list's green instead (a school subject), -1 none
    bool ticked = true;      // switched on
};

// One row of a plain list: its cells, colour and data.
struct PlainRow {
    QStringList columns;
    quint32 colour = 0;
    qint64 data = 0;
};

// The normal records (no border digit) as rows of list 602, one a record.
QList<SectionRow> NormalSectionRows(const QString& records);
// The subjects that no "S" or "G" record uses (switched-off ones count),
// hidden and "grid " subjects left out, in the order they are listed
// (last id text first). Data: the subject id.
QList<PlainRow> AvailableSubjectRows(const QString& records, bool dark);
// The advanced form as rows of list 626; records of types outside 0 to 12
// give none.
QList<SectionRow> AdvancedSectionRows(const QString& records);

// A row of the Layouts list; hidden layouts are the caller's to leave out.
PlainRow LayoutsListRow(const ProfileRecord& profile, bool dark);
// A row of the Subjects list.
PlainRow SubjectsListRow(const SubjectRecord& subject, bool dark);
// Whether a subject is listed at all with the Unhide toggle as given.
bool SubjectListed(const SubjectRecord& subject, bool unhide);
// A row of the Statement Banks window's "Included" list; its data is the
// caller's (the link's index).
PlainRow BankLinkRow(const SubjectBankLink& link, bool dark);

}  // namespace qm
