// The print options, Print, Booklet and Preview on the demo school, and the
// refusals every output command shares.

#include "app/output_commands_fixture.h"

#include "editor/preview_window.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/settings_colours.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "render/page_context.h"
#include "render/page_item_widgets.h"
#include "render/section_render.h"
#include "render/section_rendering_state.h"
#include "ui/main_menus.h"

#include <QFile>

namespace output_test {
namespace {

// The text of item `number` anywhere in a popup as built.
QString OutputItemText(const std::vector<tk::MenuEntry>& entries, int number) {
    // Searches depth first, going into each submenu where it stands. A null string means "not
    // found", which is why the recursion tests isNull and not isEmpty: an item whose text is empty
    // but not null still ends the search.
    for (const tk::MenuEntry& entry : entries) {
        if (entry.kind == tk::MenuEntry::kItem && entry.number == number) return entry.text;
        if (entry.kind == tk::MenuEntry::kSubmenu) {
            const QString text = OutputItemText(entry.entries, number);
            if (!text.isNull()) return text;
        }
    }
    return QString();
}

using OutputOptions = OutputCommandsTest;

// The table pairs each menu number with a pointer to its settings member, so one loop can drive
// the command and read the matching field.
TEST_F(OutputOptions, EachOptionFlipsItsTickAndIsKeptInTheTeachersSettings) {
    const struct {
        int menu;
        qint64 UserSettings::*setting;
    } cases[] = {
        {97, &UserSettings::SpareBlank},     {98, &UserSettings::OpenPDF},
        {99, &UserSettings::PDFPreview},     {105, &UserSettings::SkipBlank},
        {106, &UserSettings::RotateLandscape}, {107, &UserSettings::SeparateJobs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        const qint64 start = userSettings.*c.setting;
        // Two rounds take the option there and back: from 0, the first expects 1 - 0 = 1 and the
        // second 0 again. This relies on the setting holding just 0 or 1, and leaves it as it was
        // for the next case.
        for (int round = 1; round <= 2; ++round) {
            Command(c.menu);
            const qint64 expected = round == 1 ? 1 - start : start;
            EXPECT_EQ(userSettings.*c.setting, expected);
            EXPECT_EQ(tk::MenuItemChecked(kPrintPopup, c.menu), expected != 0);
            // The settings in memory go back to their defaults before loading, so the value
            // compared next must come from the file. As the rounds visit both 0 and 1, at least
            // one of them expects something other than the default.
            userSettings = UserSettings();
            LoadSettings();
            EXPECT_EQ(userSettings.*c.setting, expected) << "read back from the settings file";
        }
    }
}

TEST_F(OutputOptions, PreviewUsingPdfRenamesThePreviewItem) {
    EXPECT_EQ(OutputItemText(tk::PopupEntries(kPrintPopup), 86), QStringLiteral("Preview"));
    // Menu 99 flips PDFPreview, and the popup is read again after each flip because the new
    // wording has to appear at once. The second flip proves that the plain wording returns.
    Command(99);
    EXPECT_EQ(OutputItemText(tk::PopupEntries(kPrintPopup), 86), QStringLiteral("Preview as PDF"));
    Command(99);
    EXPECT_EQ(OutputItemText(tk::PopupEntries(kPrintPopup), 86), QStringLiteral("Preview"));
}

// The setting stores the position of the item in its group, not its menu number: 104 in the group
// from 102 to 104 is kept as 104 - 102 = 2. Within each group the cases run from the highest item
// down, so every case after the first has to move the tick off another item.
TEST_F(OutputOptions, QualitiesTickOneItemOfTheirGroup) {
    const struct {
        int menu;
        int popup;
        int first, last;
        qint64 UserSettings::*setting;
    } cases[] = {
        {101, kPrintPopup, 100, 101, &UserSettings::HighQualityPreview},
        {100, kPrintPopup, 100, 101, &UserSettings::HighQualityPreview},
        {104, kBackupsPopup, 102, 104, &UserSettings::HighQualityPDF},
        {103, kBackupsPopup, 102, 104, &UserSettings::HighQualityPDF},
        {102, kBackupsPopup, 102, 104, &UserSettings::HighQualityPDF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        Command(c.menu);
        EXPECT_EQ(userSettings.*c.setting, c.menu - c.first);
        // The whole group is checked, not just the chosen item, so a tick left behind on the
        // previous choice fails the test.
        for (int item = c.first; item <= c.last; ++item)
            EXPECT_EQ(tk::MenuItemChecked(c.popup, item), item == c.menu) << item;
        userSettings = UserSettings();
        LoadSettings();
        EXPECT_EQ(userSettings.*c.setting, c.menu - c.first) << "read back from the settings file";
    }
}

TEST_F(OutputOptions, ThePageSelectionIsAskedForAndKeptWithoutSpaces) {
    const struct {
        QString answer;
        QString kept;
    } cases[] = {
        {QStringLiteral(" 1 - 3, blank "), QStringLiteral("1-3,blank")},
        {QStringLiteral("odd"), QStringLiteral("odd")},
        {QString(), QString()},  // an empty answer clears it
    };
    // Carries the selection kept by one case into the next, where the requester must offer it as
    // its starting text. It begins empty, then becomes "1-3,blank", then "odd", so the last case
    // clears a selection that really was in force.
    QString shown;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // Earlier calls are dropped so that the count of one below covers this command alone.
        tk::requesterScript.calls.clear();
        Answer({c.answer});
        Command(109);
        EXPECT_EQ(workingValues.printPageRange, c.kept);
        ASSERT_EQ(tk::requesterScript.calls.size(), 1u);
        const tk::RequesterCall& call = tk::requesterScript.calls[0];
        EXPECT_EQ(call.kind, QStringLiteral("text"));
        EXPECT_EQ(call.title, QStringLiteral("Enter the pages/order to print:"));
        EXPECT_EQ(call.prompt, QStringLiteral("Eg: 0 or 1-10 or 10-0 or use commands odd,even,blank"));
        EXPECT_EQ(call.start, shown) << "the selection in force is offered";
        shown = c.kept;
    }
}

using OutputRefusals = OutputCommandsTest;

// Menu 86 appears twice because PDFPreview changes which refusals apply to it: with 0 it opens a
// window and works without listed pupils, with 1 it makes a PDF and takes the PDF wording and the
// check for pupils.
TEST_F(OutputRefusals, BatchscribeAndAnEmptyListStopEveryCommandWithItsWarning) {
    const struct {
        int menu;
        qint64 pdfPreview;
        QString batchscribe;
        QString noPupils;  // empty: the command needs no listed pupil
    } cases[] = {
        {86, 0, QStringLiteral("You cannot preview whilst in Batchscribe."), QString()},
        {86, 1, QStringLiteral("You cannot create a PDF whilst in Batchscribe."),
         QStringLiteral("No pupils available to print!")},
        {87, 0, QStringLiteral("You cannot print whilst in Batchscribe."), QStringLiteral("No pupils available to print!")},
        {88, 0, QStringLiteral("You cannot print whilst in Batchscribe."), QStringLiteral("No pupils available to print!")},
        {89, 0, QStringLiteral("You cannot print whilst in Batchscribe."), QStringLiteral("No pupils available to print!")},
        {90, 0, QStringLiteral("You cannot print whilst in Batchscribe."), QStringLiteral("No pupils available to print!")},
        {91, 0, QStringLiteral("You cannot create a PDF whilst in Batchscribe."),
         QStringLiteral("No pupils available to print!")},
        {92, 0, QStringLiteral("You cannot create a PDF whilst in Batchscribe."),
         QStringLiteral("No pupils available to print!")},
    };
    OpenRow(2);
    const qint32 before = reportPage.currentStudentId;
    const qint64 listed = schoolRecords.studentRowCount;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.menu << " PDFPreview " << c.pdfPreview);
        userSettings.PDFPreview = c.pdfPreview;
        recorded.messages.clear();
        reportPage.batchscribeMode = 1;
        Command(c.menu);
        // The mode is switched off before the assertions, so a failing ASSERT cannot leave it on,
        // and so that the second half meets the empty list and not this refusal again.
        reportPage.batchscribeMode = 0;
        ASSERT_EQ(recorded.messages.size(), 1);
        EXPECT_EQ(recorded.messages[0].Headline(), QStringLiteral("Batchscribe restriction:"));
        EXPECT_EQ(Messages()[0], c.batchscribe);

        if (c.noPupils.isEmpty()) continue;
        recorded.messages.clear();
        // Only the count is set to 0; the rows themselves stay, so putting the count back right
        // after the command restores the list for the next case.
        schoolRecords.studentRowCount = 0;
        Command(c.menu);
        schoolRecords.studentRowCount = listed;
        EXPECT_EQ(Messages(), QStringList{c.noPupils});
        EXPECT_EQ(reportPage.currentStudentId, before);
    }
    // After all the refusals nothing may have happened: no requester was shown, no file was opened
    // or written, and no preview is on screen. The window is asked whether it is visible only if
    // it exists.
    EXPECT_TRUE(tk::requesterScript.calls.empty());
    EXPECT_TRUE(tk::systemOpenRecord.opened.isEmpty());
    EXPECT_FALSE(tk::WindowExists(kPreviewWindow) && tk::WindowVisible(kPreviewWindow));
    EXPECT_TRUE(PdfFilesOut().isEmpty());
}

// Replaces both ways of reaching a printer with PDF output. The printer chosen by the user writes
// to one fixed file, while each request for the default printer gets the next numbered file, so
// the tests can tell the two routes apart and count the jobs.
struct Printing : OutputCommandsTest {
    QString printed;  // the PDF the "printer" writes
    QStringList jobs; // one file per job on the default printer

    void SetUp() override {
        // The base SetUp has to run first: it creates the folder that these paths build on, and it
        // resets the two states that hold the hooks, which would undo the assignments below.
        OutputCommandsTest::SetUp();
        printed = outFolder + QStringLiteral("printed.pdf");
        printingState.choosePrinter = [this] { return tk::UsePdfPrinter(printed); };
        outputCommands.useDefaultPrinter = [this] {
            // The name is added before the printer is set up, so the list counts requests and not
            // finished files. With an empty list the first request gets job1.pdf, the next
            // job2.pdf.
            jobs.append(outFolder + QStringLiteral("job%1.pdf").arg(jobs.size() + 1));
            return tk::UsePdfPrinter(jobs.last());
        };
    }
};

// The expected question is put together from this text, the separate jobs text when that option is
// on, and a closing line that depends on the command. It is compared whole, so the \r\r paragraph
// breaks count too.
const QString kBookletQuestion = QStringLiteral(
    "Booklet printing will print up to 4 pages per sheet of paper.\r\r"
    "You will need to set your printer to duplex operation (print on both sides).\r\r"
    "If there is an option, set your printer to flip the paper on the long edge.\r\r"
    "Do not set your printer to Booklet mode.\r\r");
const QString kSeparateJobsLines = QStringLiteral(
    "You have opted to print separate jobs to the 'default printer'.\r\r"
    "You should make sure that the default printer has been seto how you would want to print.\r\r");

TEST_F(Printing, TheChosenPupilsArePrintedOnOneJobAndTheOpenPupilComesBack) {
    // Row 2 is open but not marked, and still belongs to the output. With row 0 marked that makes
    // two pupils, hence at least two pages below.
    OpenRow(2);
    MarkRows({0});
    const qint32 before = reportPage.currentStudentId;
    Command(89);
    EXPECT_TRUE(recorded.messages.isEmpty()) << "plain printing asks nothing";
    ASSERT_TRUE(QFile::exists(printed));
    test::ExpectQpdfAccepts(printed);
    EXPECT_GE(Pages(printed), 2) << "each pupil on pages of its own";
    EXPECT_EQ(reportPage.currentStudentId, before);
    EXPECT_EQ(openReport.openedStudentId, before);
    // Output draws with screenRendering at 0, so the value 1 here shows that the editor is back in
    // its screen mode.
    EXPECT_EQ(reportPage.screenRendering, 1);
    EXPECT_EQ(workingValues.bookletPrinting, 0);
}

TEST_F(Printing, BookletAndSeparateJobsAskFirstInTheirOwnWords) {
    const struct {
        const char* name;
        int menu;
        qint64 separateJobs;
        QString headline;
        QString question;  // empty: none asked
    } cases[] = {
        {"booklet", 87, 0, QStringLiteral("Booklet printing information."),
         kBookletQuestion + QStringLiteral("Are you sure you want to print in booklet format?")},
        {"booklet as separate jobs", 87, 1, QStringLiteral("Booklet printing information."),
         kBookletQuestion + kSeparateJobsLines + QStringLiteral("Are you sure you want to print in booklet format?")},
        {"separate jobs", 89, 1, QStringLiteral("Separate print jobs."),
         kSeparateJobsLines + QStringLiteral("Are you sure you want to print as separate jobs?")},
    };
    OpenRow(1);
    MarkRows({0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        userSettings.SeparateJobs = c.separateJobs;
        // Each case is refused first and then accepted. The refusal must leave no output at all,
        // and the acceptance shows that the same set-up would have printed.
        for (const int answer : {kAnswerNo, kAnswerYes}) {
            // Files of the previous round are deleted so that a file found later was written by
            // this one. Clearing the job list also restarts its numbering at job1.pdf.
            QFile::remove(printed);
            for (const QString& job : jobs) QFile::remove(job);
            jobs.clear();
            recorded.messages.clear();
            recorded.answers = {answer};
            Command(c.menu);
            ASSERT_EQ(recorded.messages.size(), 1);
            EXPECT_EQ(recorded.messages[0].kind, test::Recorded::Asked);
            EXPECT_EQ(recorded.messages[0].Headline(), c.headline);
            EXPECT_EQ(Messages()[0], c.question);
            // A non-empty job list counts as printing even without a file, because it means the
            // default printer was requested. After a "no" even that must not have happened.
            const bool printedAny = QFile::exists(printed) || !jobs.isEmpty();
            EXPECT_EQ(printedAny, answer == kAnswerYes);
            if (answer == kAnswerYes && c.separateJobs != 0) {
                // The two jobs are the marked row 0 and the open row 1.
                EXPECT_EQ(jobs.size(), 2) << "a job per pupil";
                EXPECT_FALSE(QFile::exists(printed)) << "no print dialog";
                for (const QString& job : jobs) test::ExpectQpdfAccepts(job);
            } else if (answer == kAnswerYes) {
                test::ExpectQpdfAccepts(printed);
            }
            EXPECT_EQ(reportPage.currentStudentId, ListedIds()[1]);
            EXPECT_EQ(workingValues.bookletPrinting, 0);
        }
    }
}

TEST_F(Printing, SeparateJobsWithoutADefaultPrinterPrintNothing) {
    // Replaces the numbered-job hook with one that reports failure, as when no default printer is
    // set.
    outputCommands.useDefaultPrinter = [] { return false; };
    userSettings.SeparateJobs = 1;
    OpenRow(0);
    recorded.answers = {kAnswerYes};
    Command(89);
    // The first message is the separate jobs question, answered with yes; the second is the
    // warning. No fallback to the print dialog is allowed, so the chosen printer's file must not
    // exist either.
    ASSERT_EQ(recorded.messages.size(), 2);
    EXPECT_EQ(recorded.messages[1].Headline(), QStringLiteral("No default printer!"));
    EXPECT_EQ(Messages()[1], QStringLiteral("You need to set the 'default printer' on your computer.\r\r"
                                            "The default printer also needs to be ready and available to print."));
    EXPECT_FALSE(QFile::exists(printed));
    EXPECT_EQ(reportPage.currentStudentId, ListedIds()[0]);
}

// Printing and the PDF draw each pupil's pages with no canvas of the editor:
// the pages are laid out and drawn for the output alone, and the editor's
// own page comes back, on its canvases, once the command ends.
TEST_F(Printing, OutputsDrawThePupilsPagesWithoutTheEditorsCanvases) {
    const struct {
        const char* name;
        int menu;
        QList<int> answers;
    } cases[] = {
        {"Print", 89, {}},
        {"Booklet", 87, {kAnswerYes}},
        {"Report as PDF, one file", 91, {kAnswerYes, kAnswerNo}},
        {"Report as PDF, a file each", 91, {kAnswerNo, kAnswerNo}},
    };
    int drawn = 0;
    int onCanvas = 0;
    // Wraps the real drawing so that items can be counted while the output is still produced. Only
    // pages with screenRendering 0 count, which leaves out drawing for the screen; a non-zero
    // gadget means that the item has a canvas of the editor.
    sectionRendering.drawForOutput = [&](const PageContext& page, PageItem& item) {
        if (page.screenRendering == 0) {
            ++drawn;
            if (WidgetOf(item).gadget != 0) ++onCanvas;
        }
        RenderSection(page, item);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenRow(1);
        // Rows 0 and 2 surround the open row 1, so the output covers three pupils and has to
        // compose others both before and after the open one.
        MarkRows({0, 2});
        drawn = 0;
        onCanvas = 0;
        recorded.answers = c.answers;
        Answer({out.path()});
        Command(c.menu);
        // Guards the next check: if the hook had never run, a count of 0 items on canvases would
        // prove nothing.
        EXPECT_GT(drawn, 10);
        EXPECT_EQ(onCanvas, 0);
        EXPECT_EQ(reportPage.currentStudentId, ListedIds()[1]);
        int withCanvas = 0;
        // Counts the items that have a canvas; the total must equal the length of the list, so a
        // single item left without one fails.
        for (const PageItem& item : pageItemList) withCanvas += WidgetOf(item).gadget != 0 ? 1 : 0;
        EXPECT_EQ(withCanvas, pageItemList.Count()) << "the editor's page is back on its canvases";
    }
}

// With PDFPreview off, the command shows its own window and hands no file to the system. The open
// pupil must still be the same one in both places that record it.
TEST_F(Printing, PreviewOpensThePreviewWindowOfTheOpenPupil) {
    OpenRow(3);
    const qint32 before = reportPage.currentStudentId;
    Command(86);
    EXPECT_TRUE(tk::WindowVisible(kPreviewWindow));
    EXPECT_TRUE(recorded.messages.isEmpty());
    EXPECT_EQ(reportPage.currentStudentId, before);
    EXPECT_EQ(openReport.openedStudentId, before);
    EXPECT_TRUE(tk::systemOpenRecord.opened.isEmpty());
}

}  // namespace
}  // namespace output_test
