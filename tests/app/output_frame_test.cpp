// The loop every pupil output shares, on the stand-in's demo school: the
// pupils it takes, each pupil's own pages composed while the open pupil's
// page stays as it was, and Cancel from the printing window.

#include "app/session_window_fixture.h"

#include "core/core_state.h"
#include "editor/open_report.h"
#include "editor/editor_state.h"
#include "handlers/output_frame.h"
#include "render/page_set.h"
#include "model/data_lookups.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/section_list.h"
#include "model/signed_in.h"
#include "text/text_state.h"
#include "ui/progress_windows.h"

#include <vector>

namespace {

using namespace qm;
using session_test::SessionWindow;

// A snapshot taken inside the loop, since the state it describes has moved on by the time the test
// looks at it.
struct Visit {
    qint32 id = 0;        // whose pages the loop composed
    QString name;         // the pages' own pupil name
    bool drawn = false;   // every item of the pages has its image
    qint32 openId = 0;    // the pupil open in the editor meanwhile
    // Kept for its address alone: an unchanged pointer shows that the editor's list was not
    // rebuilt while other pupils were composed.
    const PageItem* firstOpenItem = nullptr;
    QString progressLine;
};

// Searches all the records, not just the listed rows, and gives a null string for an unknown id.
QString RecordName(qint32 id) {
    for (const StudentRecord& pupil : schoolRecords.studentList)
        if (pupil.id == id) return FormatDisplayName(pupil.forename, pupil.surname);
    return QString();
}

struct OutputFrame : SessionWindow {
    std::vector<Visit> visits;

    void SetUp() override {
        SessionWindow::SetUp();
        if (!tk::WindowExists(kPrintingProgressWindow)) CreateProgressWindows();
        outputFrame.reset();
    }
    void TearDown() override {
        SessionWindow::TearDown();
    }

    // Opens the listed pupil at `row` as the teacher would.
    void OpenRow(int row) {
        reportPage.currentStudentId = ListedIds().at(size_t(row));
        OpenStudentDocument(signedIn.credentials, 1);
    }

    // Takes the pupils already picked by ChooseOutputPupils, so that call has to come first. It
    // prepares, runs the loop with a callback that records one Visit per pupil, then ends the
    // output, and returns the number of pupils the loop reports as done.
    int Run(const std::function<void(int)>& extra = nullptr) {
        PrepareOutput();
        const int done = RunOutputLoop([](int pageWidth) { return pageWidth / 4; },
                                       [&](int index, const PageSet& pages) {
            // A set without items counts as not drawn. Otherwise each item needs an image, apart
            // from page gaps and suppressed items, and a single one lacking it makes the result
            // false.
            bool drawn = !pages.IsEmpty();
            for (const PageItem& item : pages.items)
                drawn = drawn && (item.type == kPageGapSection || item.suppressed != 0 || item.image);
            visits.push_back({pages.pupilId, OutputDisplayName(pages), drawn, reportPage.currentStudentId,
                              pageItemList.At(0), tk::GetText(kPrintStatusLine)});
            // Runs after the visit is stored and before the loop moves on, so a test can step in
            // between two pupils.
            if (extra) extra(index);
        });
        EndOutput();
        return done;
    }

    // A real click on the printing window's Cancel button.
    void ClickCancel() {
        // A click needs both the press and the release on the button, at the same point inside it.
        const QPoint at(5, 5);
        SendMouse(kPrintCancelButton, QEvent::MouseButtonPress, at, Qt::NoModifier);
        SendMouse(kPrintCancelButton, QEvent::MouseButtonRelease, at, Qt::NoModifier);
    }
};

TEST_F(OutputFrame, EveryListedPupilIsComposedBesideTheOpenPupil) {
    // Three pupils are needed because row 2 is opened and visits[2] is read below.
    ASSERT_GE(ListedIds().size(), 3u);
    OpenRow(2);
    const qint32 before = reportPage.currentStudentId;
    const QString name = FormatDisplayName(openPupil.currentStudentForename, openPupil.currentStudentSurname);
    // The address of the open page's first item is remembered, to be compared during the loop and
    // again after it.
    const PageItem* firstItem = pageItemList.At(0);
    ASSERT_NE(firstItem, nullptr);

    ChooseOutputPupils(true);
    EXPECT_EQ(outputFrame.outputStudentIds, ListedIds());
    const int done = Run();

    EXPECT_EQ(done, int(ListedIds().size()));
    ASSERT_EQ(visits.size(), ListedIds().size());
    for (size_t i = 0; i < visits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(visits[i].id, ListedIds()[i]) << "the pupil's own pages";
        EXPECT_EQ(visits[i].name, RecordName(ListedIds()[i]));
        EXPECT_TRUE(visits[i].drawn);
        EXPECT_EQ(visits[i].openId, before) << "the editor's pupil stays open while the loop runs";
        EXPECT_EQ(visits[i].firstOpenItem, firstItem) << "and its page is the same page";
    }
    // The line counts from 1 and shows the total: with 12 pupils the first reads "1/12 - "
    // followed by more text.
    EXPECT_TRUE(visits[0].progressLine.startsWith(QStringLiteral("1/%1 - ").arg(visits.size())))
        << visits[0].progressLine.toStdString();
    // The open pupil is listed at row 2, so the third visit is the open pupil's own and its
    // progress line must hold that name.
    EXPECT_TRUE(visits[2].progressLine.contains(name)) << visits[2].progressLine.toStdString();

    EXPECT_EQ(reportPage.currentStudentId, before);
    EXPECT_EQ(openReport.openedStudentId, before);
    EXPECT_EQ(reportPage.screenRendering, 1);
    EXPECT_EQ(pageItemList.At(0), firstItem);
    EXPECT_EQ(FormatDisplayName(openPupil.currentStudentForename, openPupil.currentStudentSurname), name);
    EXPECT_FALSE(tk::WindowVisible(kPrintingProgressWindow)) << "the progress is hidden afterwards";
}

// The marks give the set and the list gives the order: with rows 4 and 1 marked and row 2 open,
// the result is 1, 2, 4. An open pupil who is also marked appears once.
TEST_F(OutputFrame, SelectedPupilsAreTheMarkedRowsAndTheOpenOneInListOrder) {
    const std::vector<qint32> listed = ListedIds();
    ASSERT_GE(listed.size(), 5u);
    const struct {
        const char* name;
        std::vector<int> marked;  // rows
        int open;                 // row
        std::vector<int> expected;
    } cases[] = {
        {"no row marked: the open pupil alone", {}, 3, {3}},
        {"marked rows and the open pupil, in list order", {4, 1}, 2, {1, 2, 4}},
        {"the open pupil marked too is taken once", {0, 3}, 3, {0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (StudentRecord& row : ListedStudentRows()) row.selected = 0;
        for (int row : c.marked) ListedStudentRows()[size_t(row)].selected = 1;
        // Setting the id is enough here, since only the choice of pupils is tested and no document
        // needs to be open.
        reportPage.currentStudentId = listed[size_t(c.open)];
        ChooseOutputPupils(false);
        std::vector<qint32> expected;
        for (int row : c.expected) expected.push_back(listed[size_t(row)]);
        EXPECT_EQ(outputFrame.outputStudentIds, expected);
    }
}

TEST_F(OutputFrame, CancelAfterTheFirstPupilStopsBeforeTheSecond) {
    OpenRow(1);
    const qint32 before = reportPage.currentStudentId;
    ChooseOutputPupils(true);
    const int done = Run([&](int index) {
        // Cancel is clicked while the first pupil is being handled. That pupil is still finished
        // and counted, so the loop returns 1, and the second is never composed.
        if (index == 0) ClickCancel();
    });
    EXPECT_EQ(done, 1);
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].id, ListedIds()[0]);
    EXPECT_EQ(reportPage.currentStudentId, before);
    EXPECT_EQ(openReport.openedStudentId, before);
    EXPECT_EQ(reportPage.screenRendering, 1);

    // The next output starts afresh.
    visits.clear();
    // outputFrame is not reset between the two runs, so a Cancel that was still remembered would
    // cut this one short.
    ChooseOutputPupils(true);
    EXPECT_EQ(Run(), int(ListedIds().size()));
}

TEST_F(OutputFrame, RefusalsWarnAndStopTheCommand) {
    // False means that the command may go on, and then no message may appear; true means that the
    // warning has been given and the command has to stop.
    EXPECT_FALSE(RefuseOutputInBatchscribe(QStringLiteral("You cannot print whilst in Batchscribe.")));
    EXPECT_FALSE(RefuseOutputWithoutPupils(QStringLiteral("No [student]s available to print!")));
    EXPECT_TRUE(recorded.messages.isEmpty());

    reportPage.batchscribeMode = 1;
    EXPECT_TRUE(RefuseOutputInBatchscribe(QStringLiteral("You cannot print whilst in Batchscribe.")));
    reportPage.batchscribeMode = 0;
    const qint64 listed = schoolRecords.studentRowCount;
    // Only the count is emptied, and it is put back before the messages are checked.
    schoolRecords.studentRowCount = 0;
    EXPECT_TRUE(RefuseOutputWithoutPupils(QStringLiteral("No [student]s available to print!")));
    schoolRecords.studentRowCount = listed;

    ASSERT_EQ(recorded.messages.size(), 2);
    // The notice holds headline and body in one string, parted by \x1b. The escape ends there
    // because Y is not a hex digit; a body starting with a letter from A to F would be read into
    // it.
    EXPECT_EQ(recorded.messages[0].notice.text,
              QStringLiteral("Batchscribe restriction:\x1bYou cannot print whilst in Batchscribe."));
    // The [student] placeholder in the text passed in comes out as the school's own word, here
    // "pupil", with the plural s kept.
    EXPECT_EQ(Messages()[1], QStringLiteral("No pupils available to print!"));
}

}  // namespace
