/*
 * Turns the lists of schoolRecords into matching lists of texts and ids for combo boxes. Each
 * builder starts with an empty result, adds a leading item with data 0 where one is wanted, then
 * appends a text and an id for each record it keeps. The form builder also weighs the current
 * report set and the teacher's access.
 */
#include "model/record_combo_items.h"

#include "model/content_state.h"
#include "model/form_access.h"
#include "model/records_state.h"
#include "model/school_details.h"

namespace qm {

namespace {

const QString kNoneItem = QStringLiteral("- - -");

bool IsHidden(const QString& name) { return name.startsWith(u'!'); }

// Texts and data grow together here, so an index into one fits the other.
void RecordAdd(RecordComboItems& items, const QString& text, qint64 data) {
    items.texts.append(text);
    items.data.append(data);
}

bool IsPastReportSet() { return schoolRecords.currentReportId != schoolDetails.report; }

}  // namespace

RecordComboItems UserComboItems() {
    RecordComboItems items;
    RecordAdd(items, kNoneItem, 0);
    for (const UserRecord& user : std::as_const(schoolRecords.userList))
        RecordAdd(items, user.fullname.isEmpty() ? user.login : user.fullname, user.id);
    return items;
}

RecordComboItems ProfileComboItems(const QString& firstItem) {
    RecordComboItems items;
    RecordAdd(items, firstItem, 0);
    for (const ProfileRecord& profile : std::as_const(schoolRecords.profileList))
        if (!IsHidden(profile.name)) RecordAdd(items, profile.name, profile.id);
    return items;
}

RecordComboItems SubjectComboItems(bool withNone) {
    RecordComboItems items;
    if (withNone) RecordAdd(items, kNoneItem, 0);
    for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList)) {
        if (IsHidden(subject.name)) continue;
        // A negative id marks a built-in subject: "Art" with id -3 is listed as "Art", with id 7
        // as "* Art".
        RecordAdd(items, subject.id < 0 ? subject.name : QStringLiteral("* ") + subject.name, subject.id);
    }
    // Nothing to choose from still offers "none" rather than an empty box.
    if (items.texts.isEmpty()) RecordAdd(items, kNoneItem, 0);
    return items;
}

RecordComboItems ReportComboItems() {
    RecordComboItems items;
    for (const ReportRecord& report : std::as_const(schoolRecords.reportList))
        if (!IsHidden(report.name)) RecordAdd(items, report.name, report.id);
    // Also reached when report sets exist but all are hidden.
    if (items.texts.isEmpty()) RecordAdd(items, kNoneItem, 0);
    return items;
}

RecordComboItems FormComboItems(const FormComboRules& rules, const FormAccess& teacher) {
    RecordComboItems items;
    // The test is for null, so an empty but non-null text still adds an item.
    if (!rules.firstItem.isNull()) RecordAdd(items, rules.firstItem, 0);
    const bool past = rules.mainWindow && IsPastReportSet();
    for (const FormRecord& form : std::as_const(schoolRecords.formList)) {
        // In a past report set the documents decide and the "!" is ignored. Ids are looked up as
        // decimal text, form 12 as "12".
        if (past ? !reportContent.formsWithDocuments.contains(QString::number(form.id)) : IsHidden(form.name))
            continue;
        const QString shown = IsHidden(form.name) ? form.name.mid(1) : form.name;
        // The pupil list asks about a form by its name without "!"; so does its chooser.
        if (rules.accessOnly && CanAccessForm(shown, teacher) == 0) continue;
        RecordAdd(items, shown, form.id);
    }
    if (rules.mainWindow && teacher.isAdministrator != 0) RecordAdd(items, kNoneItem, 0);
    return items;
}

}  // namespace qm
