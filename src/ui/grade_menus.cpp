/*
 * Turns the school's grades into popup menu items and records what each item number stands for.
 * AddGradeMenus walks the grades in slot order and GradeItems gives out the numbers, so item 435 +
 * n and table entry n are written together.
 */
#include "ui/grade_menus.h"

#include <QString>
#include <QStringList>

#include "model/settings_state.h"
#include "toolkit/menus.h"
#include "ui/grade_menus_state.h"
#include "ui/icon_buttons.h"

namespace qm {

namespace {

constexpr int kFirstGradeItem = 435;

class GradeItems {
public:
    explicit GradeItems(int popup) : popup_(popup) {}

    bool Room() const { return count_ < kGradeMenuSlots; }
    int Count() const { return count_; }

    void Add(const QString& caption, qint32 slot, qint32 choice) {
        // Callers check Room() first: there is no bound check here, and the table has
        // kGradeMenuSlots entries.
        gradeMenuTable.gradeMenuItems[size_t(count_)] = GradeMenuItem{slot, choice};
        AddMenuItem(popup_, kFirstGradeItem + count_, caption);
        ++count_;
    }

private:
    int popup_;
    int count_ = 0;
};

void AddChoiceSubmenu(GradeItems& items, int popup, qint32 slot, const GradeEntry& grade) {
    QString title = grade.name;
    if (title.startsWith(u';')) title.remove(0, 1);
    AddSubMenu(popup, title, 0);
    if (items.Room()) items.Add(QStringLiteral("- - -"), slot, 0);
    const QStringList options = grade.text.split(u',');
    // Choices count from 1 because 0 is "- - -": "A,B,C" gives choices 1, 2 and 3 from options[0]
    // to options[2]. A full table cuts the options short, but the submenu is still closed below.
    for (qint32 n = 1; n <= options.size() && items.Room(); ++n) items.Add(options[n - 1], slot, n);
    tk::CloseSubmenu(popup);
}

}  // namespace

int AddGradeMenus(int popup) {
    GradeItems items(popup);
    gradeMenuTable.gradeMenuItemCount = 0;
    const auto& grades = vocabularyState.grades;
    for (qint32 slot = 0; slot < qint32(grades.size()) && items.Room(); ++slot) {
        const GradeEntry& grade = grades[size_t(slot)];
        if (grade.enabled == 0 || grade.text.trimmed().isEmpty()) continue;
        if (grade.text.contains(u'$'))
            items.Add(grade.name, slot, -1);
        else
            AddChoiceSubmenu(items, popup, slot, grade);
    }
    gradeMenuTable.gradeMenuItemCount = items.Count();
    return items.Count();
}

}  // namespace qm
