#pragma once

// The school's record lists, their change stamps and the teacher's groups.

#include <QList>
#include <QString>
#include <vector>

#include "core/slot_table.h"
#include "model/school_records.h"

namespace qm {

// ---- warnings about data left out (school_records.cpp, report_documents.cpp) ----
struct DataWarnings {
    bool studentRowsCut = false;  // each told once per run
    bool imageTableCut = false;
    void reset() { *this = DataWarnings(); }
};
inline DataWarnings dataWarnings;

// ---- school record lists (school_records.cpp) ----
struct SchoolRecords {
    QList<UserRecord> userList;
    QList<FormRecord> formList;
    QList<ProfileRecord> profileList;
    QList<StudentRecord> studentList;
    SlotTable<StudentRecord> studentRows = SlotTable<StudentRecord>(kStudentRowSlots);
    qint64 studentRowCount = 0;
    QList<ReportRecord> reportList;
    QList<SubjectRecord> subjectList;
    qint32 currentReportId = 0;
    qint32 currentSeason = 0;
    SchoolRecords() = default;
    // The row slots are emptied where they stand, as fresh pages cost more.
    void reset() {
        SlotTable<StudentRecord> rows = std::move(studentRows);
        rows.Empty(kStudentRowSlots);
        *this = SchoolRecords(std::move(rows));
    }

private:
    explicit SchoolRecords(SlotTable<StudentRecord>&& rows) : studentRows(std::move(rows)) {}
};
inline SchoolRecords schoolRecords;

// The server's change stamp of each list, as the details reply gave it.
struct ListStamps {
    QString usersStamp;
    QString formsStamp;
    QString profilesStamp;
    QString studentsStamp;
    QString subjectsStamp;
    QString reportsStamp;
    QString imagesStamp;
    void reset() { *this = ListStamps(); }
};
inline ListStamps listStamps;

// ---- the teacher's groups (data_lookups.cpp) ----
struct TeacherGroups {
    QString groupNames;  // ten slots, each followed by "|"
    void reset() { *this = TeacherGroups(); }
};
inline TeacherGroups teacherGroups;

}  // namespace qm
