/*
 * Decides whether a teacher may open a form by looking for its name in a comma-separated list.
 * Administrators, the head and the deputy pass without one; for others AccessList picks the list
 * and CanAccessForm compares its fields, ignoring case and outer spaces.
 */
#include "model/form_access.h"

#include "model/records_state.h"
#include "model/school_details.h"

#include <QStringList>

namespace qm {

namespace {

bool IsHeadOrDeputy(qint32 userId) {
    // An id of 0 stands for no such person, so a user id of 0 matches neither post.
    return (schoolDetails.headteacher != 0 && userId == schoolDetails.headteacher) ||
           (schoolDetails.deputyhead != 0 && userId == schoolDetails.deputyhead);
}

// The forms listed for the report set shown.
QString AccessList(const FormAccess& teacher) {
    if (schoolRecords.currentReportId != schoolDetails.report) return teacher.userPastAccessForms;
    if (teacher.userFormId != 0) return GetFormNameById(teacher.userFormId) + u',' + teacher.userAccessForms;
    return teacher.userAccessForms;
}

QString StripCommas(const QString& list) {
    qsizetype start = 0, end = list.size();
    while (start < end && list[start] == u',') ++start;
    while (end > start && list[end - 1] == u',') --end;
    return list.mid(start, end - start);
}

}  // namespace

int CanAccessForm(const QString& formName, const FormAccess& teacher) {
    if (teacher.isAdministrator != 0 || IsHeadOrDeputy(teacher.currentUserId)) return 1;
    const QString wanted = formName.toLower();
    for (const QString& rawField : StripCommas(AccessList(teacher)).split(u',')) {
        QString field = rawField.trimmed().toLower();
        // A lone star grants every form. Otherwise leading stars are dropped: "*7B" matches form
        // "7b", while "**" becomes empty and matches nothing.
        if (field == u"*") return 1;
        while (field.startsWith(u'*')) field.remove(0, 1);
        field = field.trimmed();
        // An empty field names no form, not even one with an empty name.
        if (!field.isEmpty() && field == wanted) return 1;
    }
    return 0;
}

}  // namespace qm
