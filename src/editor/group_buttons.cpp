/*
 * Keeps a teacher's pupil groups and the row of buttons that shows them. The groups live in one
 * string, teacherGroups.groupNames, as "name,id,id|" entries. Adding and deleting split it, change
 * the list, join it again and call RefreshGroupButtons, which closes gaps so that a button's index
 * is also its group's index.
 */
#include "editor/group_buttons.h"

#include "core/messages.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "toolkit/controls.h"
#include "toolkit/requesters.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"

#include <QString>
#include <QStringList>

namespace qm {

namespace {

// The fields the buttons show: the first ten, trimmed of spaces.
QStringList GroupFields() {
    QStringList fields = teacherGroups.groupNames.split(u'|');
    if (fields.size() > kGroupButtons) fields.resize(kGroupButtons);
    for (QString& field : fields) field = field.trimmed();
    return fields;
}

QStringList NonEmptyGroups() {
    QStringList groups = GroupFields();
    groups.removeAll(QString());
    return groups;
}

// Ends each group with a bar, so splitting the result gives one empty field at the end, which the
// readers here drop or hide. No groups give an empty string.
QString JoinGroups(const QStringList& groups) {
    QString joined;
    for (const QString& group : groups) joined += group + u'|';
    return joined;
}

QString GroupName(const QString& group) { return group.section(u',', 0, 0); }

void PutButtonUp(int button, bool shown) {
    if (!tk::ControlExists(button)) return;
    tk::ShowControl(button, shown);
    tk::SetState(button, 0);
}

// The selected rows' ids, then the open pupil's unless already among them.
QString MemberIds() {
    QStringList ids;
    for (const StudentRecord& row : ListedStudentRows())
        if (row.selected != 0) ids.append(QString::number(row.id));
    const qint32 open = reportPage.currentStudentId;
    // The open pupil is often among the selected rows too, and the test keeps the id from being
    // listed twice.
    if (open > 0 && !ids.contains(QString::number(open))) ids.append(QString::number(open));
    return ids.join(u',');
}

QString AskGroupName(const QString& proposed) {
    const QString title = QStringLiteral("New group");
    const QString prompt = QStringLiteral("Enter the name of the new group.");
    return tk::AskText(title, prompt, proposed);
}

}  // namespace

int RefreshGroupButtons(int selectIndex, int select) {
    const QStringList fields = GroupFields();
    QStringList tidy;
    // For "A,1||B,2|" the second field is empty, so button 1 is hidden, then shown again with "B",
    // and the string becomes "A,1|B,2|". Hiding cannot undo a filled button, because the field
    // number is never below the count of groups kept so far.
    for (int field = 0; field < fields.size(); ++field) {
        const QString& entry = fields[field];
        if (entry.isEmpty()) {
            PutButtonUp(kFirstGroupButton + field, false);
            continue;
        }
        const int index = int(tidy.size());
        const int button = kFirstGroupButton + index;
        tidy.append(entry);
        if (!tk::ControlExists(button)) continue;
        tk::SetText(button, GroupName(entry));
        tk::ShowControl(button, true);
        // A selectIndex of -1 releases all the buttons. The chosen one is pressed when select is 1
        // and otherwise keeps its state.
        if (index != selectIndex) tk::SetState(button, 0);
        else if (select == 1) tk::SetState(button, 1);
    }
    for (int index = int(tidy.size()); index < kGroupButtons; ++index) PutButtonUp(kFirstGroupButton + index, false);
    teacherGroups.groupNames = JoinGroups(tidy);
    return 0;
}

int FindSelectedGroupOption() {
    for (int index = 0; index < kGroupButtons; ++index) {
        const int button = kFirstGroupButton + index;
        if (tk::ControlExists(button) && (tk::GetState(button) & 1) != 0) return index;
    }
    return -1;
}

int AddPupilGroup() {
    QStringList groups = NonEmptyGroups();
    if (groups.size() >= kGroupButtons) {
        ShowWarningMessage(QStringLiteral("The maximum number of groups is %1.").arg(kGroupButtons));
        return 0;
    }
    QString name = AskGroupName(QStringLiteral("Group %1").arg(groups.size() + 1));
    // Bars and commas separate groups and ids in the stored string, so a name must not contain
    // them: "Y5|A,B" becomes "Y5AB".
    name.remove(u'|');
    name.remove(u',');
    name = name.trimmed();
    if (name.isEmpty()) return 0;
    const QString ids = MemberIds();
    groups.append(ids.isEmpty() ? name : name + u',' + ids);
    teacherGroups.groupNames = JoinGroups(groups);
    return RefreshGroupButtons(int(groups.size()) - 1, 1);
}

int DeletePupilGroup() {
    const int index = FindSelectedGroupOption();
    // With no button pressed the command means all groups, hence the different question.
    if (index < 0) {
        if (ConfirmLoss(QStringLiteral("delete all groups")) != 1) return 0;
        teacherGroups.groupNames.clear();
        return RefreshGroupButtons(-1, 1);
    }
    QStringList groups = NonEmptyGroups();
    // The pressed button may no longer match a group; then nothing is deleted and the buttons are
    // just brought up to date.
    if (index >= groups.size()) return RefreshGroupButtons(-1, 1);
    if (ConfirmLoss(QStringLiteral("delete the group called '") + GroupName(groups[index]) + u'\'') != 1) return 0;
    groups.removeAt(index);
    teacherGroups.groupNames = JoinGroups(groups);
    return RefreshGroupButtons(-1, 1);
}

int SelectAllPupils() {
    // Releases the group buttons first, as the selection no longer stands for one group.
    RefreshGroupButtons(-1, 1);
    for (StudentRecord& row : ListedStudentRows()) row.selected = 1;
    return DrawStudentOverviewGrid();
}

}  // namespace qm
