// Batchscribe's group text added to every chosen pupil, offline on a small
// fixture school: which pupils get it, the waiting edit it joins or the new
// edit that takes over a stored paragraph, and what the page leaves behind.

#include "editor/group_text.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "edit_queue_windows_fixture.h"
#include "editor/group_text_state.h"
#include "model/content_state.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "toolkit/controls.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

constexpr qint32 kGroupSet = 5;
constexpr qint32 kGroupSubject = 12;
constexpr qint32 kGroupTeacher = 3;

// Layouts: 20 writes the subject, 21 does not, 22 has it switched off, 23 is
// an advanced layout that writes it, 24 an advanced one writing another.
const struct {
    qint32 id;
    qint32 advanced;
    const char* sections;
} kGroupLayouts[] = {
    {20, 0, "1S,4,,,,0,0,0,60:S,12,,,,0,0,0,120"},
    {21, 0, "1S,4,,,,0,0,0,60:B"},
    {22, 0, "1S,4,,,,0,0,0,60: *S,12,,,,0,0,0,120"},
    {23, 1, "1:3,1:0,1,4:6,1,12,0,0,,0,0:7,1"},
    {24, 1, "1:3,1:0,1,12:6,1,4,0,0,,0,0:*6,1,12:7,1"},
};

class GroupText : public test::EditQueueWindowTest {
protected:
    void SetUp() override {
        EditQueueWindowTest::SetUp();
        schoolRecords.reset();
        reportContent.reset();
        groupTextValues.reset();
        batchscribeEntry.reset();
        startupState.loginMode = 1;
        schoolDetails.report = kGroupSet;
        schoolRecords.currentReportId = kGroupSet;
        signedIn.currentUserId = kGroupTeacher;
        batchscribeEntry.batchscribeSubjectId = kGroupSubject;
        for (const auto& l : kGroupLayouts) {
            ProfileRecord layout;
            layout.id = l.id;
            layout.advanced = l.advanced;
            layout.sectionlist = QString::fromLatin1(l.sections);
            schoolRecords.profileList.append(layout);
        }
        FormRecord form;
        form.id = 2;
        form.profile_id = 21;
        form.profile1_id = 20;
        form.profile2_id = 21;
        schoolRecords.formList = {form};
        schoolRecords.currentSeason = 1;
        reportPage.batchscribeMode = 1;
    }

    // A listed pupil; `ticked` as the pupil overview leaves it.
    StudentRecord& AddRow(qint32 id, bool ticked, qint32 layout, qint32 form = 0, qint32 document = 0) {
        StudentRecord& row = schoolRecords.studentRows[size_t(schoolRecords.studentRowCount++)];
        row.id = id;
        row.selected = ticked ? 1 : 0;
        row.profile_id = layout;
        row.form_id = form;
        row.documentId = document;
        return row;
    }

    // The Batchscribe page's text item as the teacher left it.
    void WriteGroupText(const QString& text) {
        PageItem& item = pageItemList.Add();
        item.type = kReportTextSection;
        item.subjectId = kGroupSubject;
        item.text = text;
        item.state = 2;
        item.assessment = 3;
        item.assesstext = u"Above"_s;
        item.words = 4;
    }

    static PendingParagraph Queued(qint32 pupil, const QString& text, qint32 status) {
        PendingParagraph entry;
        entry.user = kGroupTeacher;
        entry.report = kGroupSet;
        entry.student = pupil;
        entry.subject = kGroupSubject;
        entry.text = text;
        entry.status = status;
        return entry;
    }

    // Each queue entry as "pupil: text | state assessment words | id checksum original | status invalid".
    static QStringList Queue() {
        QStringList rows;
        for (const PendingParagraph& e : std::as_const(reportContent.pendingParagraphList))
            rows << QStringLiteral("%1: %2 | %3 %4 %5 | %6 %7 %8 | %9 %10")
                        .arg(e.student)
                        .arg(e.text)
                        .arg(e.state)
                        .arg(e.assessment)
                        .arg(e.words)
                        .arg(e.id)
                        .arg(e.checksum)
                        .arg(e.original)
                        .arg(e.status)
                        .arg(e.invalid);
        return rows;
    }
};

TEST_F(GroupText, EveryChosenPupilWhoseLayoutWritesTheSubjectGetsTheText) {
    // Pupil 2 has a stored paragraph and no waiting edit.
    ParagraphRecord stored;
    stored.report_id = kGroupSet;
    stored.student_id = 2;
    stored.subject_id = kGroupSubject;
    stored.document_id = 50;
    stored.text = u"Reads well."_s;
    stored.original = u"Reads well in [subject]."_s;
    stored.checksum = 1234;
    stored.grade = u"B"_s;
    stored.state = 3;
    stored.words = 2;
    reportContent.paragraphMap.insert(u"700"_s, stored);
    // Pupil 1 has a sent edit, then a waiting one.
    reportContent.pendingParagraphList = {Queued(1, u"Sent."_s, 2), Queued(1, u"Waiting."_s, 0)};

    const struct {
        qint32 pupil;
        bool ticked;
        qint32 layout;
        qint32 form;
        qint32 document;
    } rows[] = {
        {1, true, 20, 0, 0},    // joins the waiting edit
        {2, true, 20, 0, 50},   // takes over the stored paragraph
        {3, true, 21, 0, 0},    // layout without the subject
        {4, true, 22, 0, 0},    // the subject switched off
        {5, true, 23, 0, 0},    // advanced layout
        {6, true, 0, 2, 0},     // the form's layout for the season shown
        {7, false, 20, 0, 0},   // not chosen
        {8, false, 20, 0, 0},   // the open pupil
        {9, true, 24, 0, 0},    // advanced, the subject only switched off
        {10, true, 99, 0, 0},   // a layout the school does not have
    };
    for (const auto& r : rows) AddRow(r.pupil, r.ticked, r.layout, r.form, r.document);
    reportPage.currentStudentId = 8;
    batchscribeEntry.batchscribeReturnStudentId = 8;
    WriteGroupText(u" Tries hard."_s);
    OpenSaveListWindow(kMainWindow);

    ApplyGroupText(0);

    EXPECT_EQ(Queue(), (QStringList{
                           u"1: Sent. | 0 0 0 | 0 0  | 2 1"_s,
                           u"1: Waiting. Tries hard. | 2 3 4 | 0 0  | 0 0"_s,
                           u"2: Reads well. Tries hard. | 2 3 4 | 700 1234 Reads well in [subject]. | 0 0"_s,
                           u"5:  Tries hard. | 2 3 4 | 0 0  | 0 0"_s,
                           u"6:  Tries hard. | 2 3 4 | 0 0  | 0 0"_s,
                           u"8:  Tries hard. | 2 3 4 | 0 0  | 0 0"_s,
                       }));
    const PendingParagraph& taken = reportContent.pendingParagraphList.at(2);
    EXPECT_EQ(taken.document, 50);
    EXPECT_EQ(taken.grade, u"B"_s);
    EXPECT_EQ(taken.user, kGroupTeacher);
    EXPECT_GT(taken.date, 0);
    // The stored paragraph's status record follows the values it had.
    ASSERT_EQ(reportContent.reportStatusList.size(), 1);
    EXPECT_EQ(reportContent.reportStatusList[0].id, 700);
    EXPECT_EQ(reportContent.reportStatusList[0].state, 3);
    EXPECT_EQ(reportContent.reportStatusList[0].student_id, 2);

    EXPECT_EQ(reportPage.batchscribeMode, 0);
    EXPECT_EQ(tk::ItemCount(kSaveList), 6) << "the save list shows every entry";
    GrabWindow(kSaveListWindow, u"group_text_save_list.png"_s);
    EXPECT_TRUE(recorded.messages.isEmpty()) << recorded.Texts().join(u" | "_s).toStdString();
}

TEST_F(GroupText, WithNoPupilTickedOnlyTheOpenPupilGetsItAndAnEmptyTextStillQueues) {
    const struct {
        const char* name;
        QString text;
        QStringList queue;
    } cases[] = {
        {"a text", u"Kind."_s, {u"31: Kind. | 2 3 4 | 0 0  | 0 0"_s}},
        {"no text", QString(), {u"31:  | 2 3 4 | 0 0  | 0 0"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reportContent.pendingParagraphList.clear();
        schoolRecords.studentRowCount = 0;
        AddRow(30, false, 20);
        AddRow(31, false, 20);
        AddRow(32, false, 20);
        reportPage.currentStudentId = 31;
        batchscribeEntry.batchscribeReturnStudentId = 31;
        reportPage.batchscribeMode = 1;
        pageItemList.reset();
        WriteGroupText(c.text);
        ApplyGroupText(0);
        EXPECT_EQ(Queue(), c.queue);
        EXPECT_EQ(reportPage.batchscribeMode, 0);
    }
}

// A page without its text item leaves the values of the run before.
TEST_F(GroupText, APageWithoutTheTextKeepsTheValuesOfTheRunBefore) {
    AddRow(40, true, 20);
    reportPage.currentStudentId = 40;
    batchscribeEntry.batchscribeReturnStudentId = 40;
    WriteGroupText(u"First."_s);
    ApplyGroupText(0);
    pageItemList.reset();
    reportPage.batchscribeMode = 1;
    ApplyGroupText(0);
    EXPECT_EQ(Queue(), QStringList{u"40: First. First. | 2 3 4 | 0 0  | 0 0"_s}) << "joined as the next sentence";
}

}  // namespace
}  // namespace qm
