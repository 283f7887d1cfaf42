/*
 * Changes one grade of one subject on the page. The menu number selects a row of the grade menu,
 * which gives the grade slot and the kind of value; the item under the last popup gives the
 * subject. All checks and the typing come before the first write, so a cancelled command changes
 * nothing.
 */
#include "handlers/grade_value_commands.h"

#include <QString>
#include <QStringList>

#include "editor/context_menu_state.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "toolkit/events.h"
#include "toolkit/requesters.h"
#include "ui/grade_menus_state.h"

namespace qm {

namespace {

// The item whose popup was shown last, while it is still on the page.
const PageItem* PopupItem() {
    // Looked up by key, since the item may have been removed after the popup was shown. Key 0
    // means no item.
    const quint64 key = contextMenuState.popupItemKey;
    if (key == 0) return nullptr;
    for (const PageItem& item : pageItemList)
        if (item.key.value() == key) return &item;
    return nullptr;
}

// The value the item stands for; false when the teacher cancelled the typing.
bool ChosenValue(const GradeMenuItem& choice, QString& value) {
    // Options are numbered from 1 and their values from 0: choice 3 stores "2". Choice 0 clears
    // the grade, and a negative one asks for a value.
    if (choice.choice >= 1) {
        value = QString::number(choice.choice - 1);
        return true;
    }
    if (choice.choice == 0) {
        value.clear();
        return true;
    }
    const QString typed = tk::AskText(programIdentity.programTitle,
                                      QStringLiteral("Enter value for grade (blank to delete)"), QString());
    // Null means cancelled, while an empty answer is not null and deletes the grade.
    if (typed.isNull()) return false;
    // A comma would split the value into two fields, so "1,5" becomes "15".
    value = QString(typed).remove(u',').trimmed();
    return true;
}

// The first report text section of the subject speaks for all its items; without one every old
// grade counts as blank.
QString OldGradeText(qint32 subject) {
    for (const PageItem& item : pageItemList)
        if (item.type == kReportTextSection && item.subjectId == subject) return item.grade;
    return QString();
}

// Always writes 49 fields: "a,b," with "x" for slot 1 becomes "a,x," and 47 more commas. Missing
// fields are filled as blank, and those past the 49th are dropped.
QString NewGradeText(const QString& old, qint32 slot, const QString& value) {
    const QStringList fields = old.split(u',');
    QString text;
    for (qint32 i = 0; i < kGradeFields; ++i) {
        text += i == slot ? value : fields.value(i);
        text += u',';
    }
    return text;
}

}  // namespace

void HandleGradeValueCommand(const tk::Event& event) {
    if (schoolRecords.currentReportId != schoolDetails.report) return;
    const int n = event.menu - kFirstGradeValueCommand;
    if (n < 0 || n >= gradeMenuTable.gradeMenuItemCount || n >= int(gradeMenuTable.gradeMenuItems.size())) return;
    const GradeMenuItem choice = gradeMenuTable.gradeMenuItems[size_t(n)];
    if (choice.slot < 0 || choice.slot >= kGradeFields) return;
    const PageItem* popupItem = PopupItem();
    const qint32 subject = popupItem != nullptr ? popupItem->subjectId : 0;
    // Subject 0 stands for none; going on would write the grade to every item without a subject.
    if (subject == 0) return;
    QString value;
    if (!ChosenValue(choice, value)) return;
    const QString grade = NewGradeText(OldGradeText(subject), choice.slot, value);
    // The grade shows in the subject's sections: each is drawn again.
    for (PageItem& item : pageItemList) {
        if (item.subjectId != subject) continue;
        item.grade = grade;
        item.drawn = 0;
    }
}

}  // namespace qm
