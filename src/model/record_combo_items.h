#pragma once

// What the combo boxes of the school's records list: teachers, layouts,
// subjects, report sets and forms. Each item's data is the record's id, 0 for
// "- - -" and the other first items. ui/combo_fillers.h puts the items into
// the controls and chooses one. Every builder walks its list from the start
// over a const view, in list order. Cost: linear in the list.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qm {

struct FormAccess;

struct RecordComboItems {
    QStringList texts;
    QList<qint64> data;
};

// "- - -", then every teacher of userList by full name, or by login when the
// full name is empty.
RecordComboItems UserComboItems();

// `firstItem`, then every layout of profileList whose name does not begin
// with "!".
RecordComboItems ProfileComboItems(const QString& firstItem);

// "- - -" when `withNone`, then every subject of subjectList whose name does
// not begin with "!": a built-in subject by its name, a school's as "* " and
// the name. "- - -" alone when subjectList is empty.
RecordComboItems SubjectComboItems(bool withNone);

// Every report set of reportList whose name does not begin with "!"; the
// single item "- - -" when there is none.
RecordComboItems ReportComboItems();

// How one form combo lists the forms of formList.
struct FormComboRules {
    QString firstItem;          // null: no first item
    bool accessOnly = false;    // only forms CanAccessForm grants
    // The main window's: in a past report set the forms that have documents
    // in it, hidden or not, a hidden one without its "!"; the administrator's
    // ends with "- - -".
    bool mainWindow = false;
};

// `rules.firstItem`, then the forms whose name does not begin with "!" (but
// see FormComboRules::mainWindow), for `teacher`.
RecordComboItems FormComboItems(const FormComboRules& rules, const FormAccess& teacher);

}  // namespace qm
