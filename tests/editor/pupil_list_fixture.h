/*
 * Fills the shared records, sign-in and window controls that the pupil list reads, and offers
 * helpers to choose a form and read back the rows. SetUp clears everything, then adds records,
 * makes the school's set current and opens the window; TearDown undoes it so that nothing reaches
 * the next test. A test usually changes a record or a choice, refreshes the list, and then looks
 * at ListedIds or Row. The records are chosen so that each pupil is listed, or missing, for a
 * single reason.
 */
#pragma once

// A small school for the pupil list and group bar tests: three report sets,
// four forms, eight pupils with documents in two sets, and window 7 with the
// form chooser, the list's scroll bar and the ten group buttons.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "core/credentials.h"
#include "editor/editor_state.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "support/named_records.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"
#include "ui/toolbar_state.h"
#include "ui/window_numbers.h"

namespace qm::test {

inline constexpr qint32 kSchoolSet = 1;
inline constexpr qint32 kPastSet = 2;
inline constexpr qint32 kForm3P = 10;
inline constexpr qint32 kForm4M = 11;
// Its name begins with "!" and it has no entry in the form chooser.
inline constexpr qint32 kFormHidden = 12;
inline constexpr qint32 kFormUnseen = 13;  // the teacher may not see it

// A form or profile of 0 means the pupil has none of his own. The forename repeats the known-as
// name, and everyone is in year 7, which a refresh is expected to copy into the document.
inline StudentRecord Pupil(qint32 id, const char* knownas, const char* surname, qint32 form, qint32 profile = 0) {
    StudentRecord pupil;
    pupil.id = id;
    pupil.knownas = QString::fromUtf8(knownas);
    pupil.forename = pupil.knownas;
    pupil.surname = QString::fromUtf8(surname);
    pupil.form_id = form;
    pupil.profile_id = profile;
    pupil.year_id = 7;
    return pupil;
}

// One layout for each season, picked by the current season number: 0 summer, 1 spring, 2 winter.
// For 3P these are 100, 101 and 102.
inline FormRecord Form(qint32 id, const char* name, qint32 summer, qint32 spring, qint32 winter) {
    FormRecord form = NamedRecord<FormRecord>(id, name);
    form.profile_id = summer;
    form.profile1_id = spring;
    form.profile2_id = winter;
    return form;
}

// The id shows both of its parts: set 2 and pupil 4 give 2004. This stays unique as long as pupil
// ids are below 1000. A second call for the same set and pupil overwrites these fields of the same
// record.
inline DocumentRecord& AddDocument(qint32 reportId, qint32 studentId, qint32 form, qint32 profile = 0) {
    DocumentRecord& document = reportContent.documentMap[DocumentKey(reportId, studentId)];
    document.id = reportId * 1000 + studentId;
    document.report_id = reportId;
    document.student_id = studentId;
    document.form_id = form;
    document.profile_id = profile;
    return document;
}

// The helpers are static because they work on shared state; only `opened` belongs to the single
// test.
class PupilListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetState();
        // The set named here is the school's own and follows the pupils' present forms. The others
        // count as past sets and follow their documents.
        schoolDetails.report = kSchoolSet;
        schoolRecords.reportList = {NamedRecord<ReportRecord>(kSchoolSet, "Summer 2025"),
                                    NamedRecord<ReportRecord>(kPastSet, "Spring 2024"),
                                    NamedRecord<ReportRecord>(3, "!Winter 2023")};
        // A set's layout_id is the season it stands for, and ShowReportSet copies it to
        // currentSeason.
        schoolRecords.reportList[1].layout_id = 1;
        schoolRecords.reportList[2].layout_id = 2;
        schoolRecords.formList = {Form(kForm3P, "3P", 100, 101, 102), Form(kForm4M, "4M", 110, 111, 112),
                                  Form(kFormHidden, "!5K", 120, 121, 122), Form(kFormUnseen, "6C", 130, 131, 132)};
        // Includes 105, named only by Ann's past document, and 200, Ben's own layout, so tests can
        // tell these from a form's layouts.
        for (qint32 id : {100, 101, 102, 105, 110, 111, 112, 200})
            schoolRecords.profileList.append(
                NamedRecord<ProfileRecord>(id, QStringLiteral("Layout %1").arg(id).toUtf8().constData()));
        // She has a form and documents in both sets, so only the deletion keeps her off the lists.
        StudentRecord deleted = Pupil(3, "Cara", "Lee", kForm4M);
        deleted.deleted_id = 5;
        schoolRecords.studentList = {Pupil(1, "Ann", "Smith", kForm3P),   Pupil(2, "Ben", "Jones", kForm3P, 200),
                                     deleted,                             Pupil(4, "Dev", "Patel", 0),
                                     Pupil(5, "Eve", "Khan", kFormUnseen), Pupil(6, "Fay", "Moss", kForm4M),
                                     Pupil(7, "Gus", "Hale", kForm3P),     Pupil(8, "Hana", "Ito", kForm4M)};
        // Form 99 and profile 999 match no record. They are wrong on purpose, so that a test can
        // see the refresh correct them.
        DocumentRecord& ann = AddDocument(kSchoolSet, 1, 99, 999);
        ann.state_id = 2;
        ann.attended = 150;
        ann.late = 3;
        ann.unauthorised = 1;
        ann.total = 160;
        ann.app1 = QStringLiteral("Good");
        AddDocument(kSchoolSet, 2, kForm3P);
        AddDocument(kSchoolSet, 3, kForm4M);
        AddDocument(kSchoolSet, 5, kFormUnseen);
        AddDocument(kPastSet, 1, kForm3P, 105);
        AddDocument(kPastSet, 3, kForm4M);
        AddDocument(kPastSet, 4, kForm4M);  // no form of his own now
        AddDocument(kPastSet, 7, 0);        // the document names no form
        AddDocument(kPastSet, 8, kForm3P);  // moved form since
        // Must come after the report list is filled, since the season is looked up there.
        ShowReportSet(kSchoolSet);
        signedIn.currentUserId = 40;
        // The teacher's own form is 3P and the access text adds 4M. 6C is in neither, which is
        // what makes it unseen.
        signedIn.userFormId = kForm3P;
        signedIn.userAccess = QStringLiteral("4M");
        signedIn.userPastAccess = QStringLiteral("3P,4M");
        // Stands in for opening a document: it notes the pupil, the credentials and the reopen
        // flag as one line of text. It captures this fixture, so the hook must be cleared before
        // the fixture goes, which ResetState does in TearDown.
        pupilListHooks.openStudentDocument = [this](const qm::Credentials& credentials, int reopen) {
            opened << QStringLiteral("%1 %2 %3 %4").arg(reportPage.currentStudentId).arg(credentials.user, credentials.password).arg(reopen);
            return reportPage.currentStudentId;
        };
        OpenListWindow();
    }
    void TearDown() override {
        tk::CloseWindow(kMainWindow);
        ResetState();
    }
    // Runs before and after each test. The toolbar lists are included because a test appends items
    // to them.
    static void ResetState() {
        signedIn.reset();
        schoolRecords.reset();
        reportContent.reset();
        schoolDetails.reset();
        userSettings = UserSettings();
        reportPage.reset();
        teacherGroups.reset();
        dataWarnings.reset();
        pupilListHooks.reset();
        toolbarItems.mainToolbarItems.clear();
        toolbarItems.studentToolbarItems.clear();
    }
    // An id that is not in the report list still becomes current, but the season stays as it was.
    static void ShowReportSet(qint32 id) {
        schoolRecords.currentReportId = id;
        for (const ReportRecord& report : schoolRecords.reportList)
            if (report.id == id) schoolRecords.currentSeason = report.layout_id;
    }
    // The first and last chooser entries both carry 0 as data, so "All Forms" and the no-form
    // entry differ only by position. That is why tests choose by entry and not by form id.
    static void OpenListWindow() {
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 1300, 120, QStringLiteral("Pupils"), 0));
        ASSERT_TRUE(tk::AddDropDown(kFormCombo, tk::Place{kMainWindow, 4, 4, 160, 26}));
        tk::AddItem(kFormCombo, QStringLiteral("All Forms"), 0);
        // The unseen form is offered too, so that a test can choose it and find the list empty.
        for (qint32 form : {kForm3P, kForm4M, kFormUnseen}) tk::AddItem(kFormCombo, QString::number(form), form);
        tk::AddItem(kFormCombo, QStringLiteral("- - -"), 0);
        tk::SetState(kFormCombo, 0);
        ASSERT_TRUE(tk::AddScrollBar(kPupilGridScroll, tk::Place{kMainWindow, 170, 4, 20, 100}, tk::kVertical));
        // A maximum that no small list produces, so a test notices if the refresh fails to set it.
        tk::SetRange(kPupilGridScroll, 0, 100);
        for (int i = 0; i < kGroupButtons; ++i)
            ASSERT_TRUE(tk::AddButton(kFirstGroupButton + i, tk::Place{kMainWindow, 200 + 94 * i, 40, 90, 25},
                                      QStringLiteral("?"), tk::kButtonToggle));
    }
    // Chooses the form chooser's entry for `formId`; the no-form entry is
    // the last; -1 leaves nothing chosen.
    static void ChooseForm(int entry) { tk::SetState(kFormCombo, entry); }
    // Starts at 1 to pass over "All Forms". A form without an entry gives -1, which ChooseForm
    // takes as nothing chosen.
    static int EntryOf(qint32 formId) {
        for (int i = 1; i < tk::ItemCount(kFormCombo); ++i)
            if (tk::ItemData(kFormCombo, i) == formId) return i;
        return -1;
    }
    static int NoFormEntry() { return tk::ItemCount(kFormCombo) - 1; }

    // Only the first studentRowCount rows make up the list, so the count and not the container's
    // size ends the loop.
    static QList<qint32> ListedIds() {
        QList<qint32> ids;
        for (qint64 i = 0; i < schoolRecords.studentRowCount; ++i) ids << schoolRecords.studentRows[size_t(i)].id;
        return ids;
    }
    // The row as derived by the last refresh. For a pupil who is not listed it records a failure
    // and returns an empty record, so the test carries on to its other checks.
    static const StudentRecord& Row(qint32 id) {
        for (qint64 i = 0; i < schoolRecords.studentRowCount; ++i)
            if (schoolRecords.studentRows[size_t(i)].id == id) return schoolRecords.studentRows[size_t(i)];
        static const StudentRecord none;
        ADD_FAILURE() << "pupil " << id << " is not listed";
        return none;
    }
    // The pupil's source record and not his row: a change made here reaches Row only after the
    // next refresh.
    static StudentRecord& ListRecord(qint32 id) {
        for (StudentRecord& pupil : schoolRecords.studentList)
            if (pupil.id == id) return pupil;
        static StudentRecord none;
        ADD_FAILURE() << "pupil " << id << " is not in the list";
        return none;
    }

    // One line per call of the openStudentDocument hook, in order. It stays empty when the open
    // pupil is kept.
    QStringList opened;
};

}  // namespace qm::test
