#pragma once

// A clean report page for each test: the data model, the page items, the
// settings the page reads, the stand-in measurer; and a short description of
// an item for tables of expected pages.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "model/content_state.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "model/vocabulary_tables.h"
#include "render/page_item_release_state.h"
#include "render/page_measure.h"
#include "render/section_rendering_state.h"
#include "sync/sync_state.h"
#include "text/text_state.h"

namespace qm::test {

inline void ResetPage() {
    pageItemList.TakeAll();
    reportPage.reset();
    pageItemRelease.reset();
    sectionRendering.reset();
    // The page's logic is tested with fixed lines, not with fonts.
    sectionRendering.measure = [](PageItem& item) {
        return MeasureInFixedLines(item, sectionRendering.standInLineHeight, sectionRendering.standInLineLength);
    };
    schoolRecords.reset();
    reportContent.reset();
    schoolDetails.reset();
    userSettings = UserSettings();
    workingValues.reset();
    startupState.reset();
    ForgetSignedInTeacher();
    teacherLists.reset();
    openPupil.reset();
}

// "Title b1 s12 h50 "Maths"": the type's name (or "#code"), "+" for an item
// pagination added, then border, subject and height when not 0, "hidden" for
// a suppressed item, the room of a continuation, and the text with "|" for a
// line break (a long text as its first and last line).
inline std::string Describe(const PageItem& item) {
    QString name = SectionTypeName(item.type);
    if (name.isEmpty()) name = u'#' + QString::number(item.type);
    QString text = name + (item.paginationAdded ? QStringLiteral("+") : QString());
    if (item.border != 0) text += QStringLiteral(" b%1").arg(item.border);
    if (item.subjectId != 0) text += QStringLiteral(" s%1").arg(item.subjectId);
    if (item.height != 0) text += QStringLiteral(" h%1").arg(item.height);
    if (item.suppressed != 0) text += QStringLiteral(" hidden");
    if (item.type == kContinuationSection) text += QStringLiteral(" room%1").arg(item.availableHeight);
    if (item.text.size() > item.textFrom) {
        const QStringList lines = item.text.mid(item.textFrom).split(u'\r');
        const QString shown = lines.size() > 3 ? lines.front() + QStringLiteral("..") + lines.back() : lines.join(u'|');
        text += QStringLiteral(" \"") + shown + u'"';
    }
    return text.toStdString();
}

inline std::vector<std::string> DescribePage() {
    std::vector<std::string> page;
    for (const PageItem& item : pageItemList) page.push_back(Describe(item));
    return page;
}

class PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        FillVocabularyTables();
        ResetPage();
    }

    // A school whose report set 5 "Summer" lays out form 3 "Ash" by layout 20:
    // one subject box (title and report text) of subject 12, named `subject`.
    static void OneSubjectBoxSchool(const QString& subject) {
        schoolDetails.report = 5;
        schoolRecords.currentReportId = 5;
        ReportRecord report;
        report.id = 5;
        report.name = QStringLiteral("Summer");
        schoolRecords.reportList = {report};
        SubjectRecord record;
        record.id = 12;
        record.name = subject;
        schoolRecords.subjectList = {record};
        FormRecord form;
        form.id = 3;
        form.name = QStringLiteral("Ash");
        form.profile_id = 20;
        schoolRecords.formList = {form};
        ProfileRecord profile;
        profile.id = 20;
        profile.advanced = 1;
        profile.sectionlist = QStringLiteral("3,1:0,1,12:6,1,12,0,0,,0,0:7,1");
        schoolRecords.profileList = {profile};
    }
    void TearDown() override { ResetPage(); }
};

}  // namespace qm::test
