// Report as PDF and Preview as PDF on the demo school: the files read back
// with qpdf and poppler's tools, their names, their strips, Cancel part-way
// and saves that fail.

#include "app/output_commands_fixture.h"

#include "core/file_writer.h"
#include "editor/page_drawing.h"
#include "model/report_page_state.h"
#include "model/user_settings.h"
#include "render/page_context.h"
#include "render/section_render.h"
#include "render/section_rendering_state.h"
#include "support/test_paths.h"

#include <QFile>
#include <QSet>

namespace output_test {
namespace {

// These are the replies to the "Single PDF?" question: Yes puts all the pupils in one file, No
// gives each a file of their own.
constexpr int kSingle = kAnswerYes;
constexpr int kSeparate = kAnswerNo;

struct PdfOutput : OutputCommandsTest {
    // Report as PDF of the listed or chosen pupils, one file or one each,
    // into the test's folder with the file names as they are.
    void ReportAsPdf(int menu, int singleAnswer) {
        // The second answer is for the file-name question, where No keeps the standard names. That
        // question comes up only for separate files, so with kSingle the second answer stays
        // unused.
        recorded.answers = {singleAnswer, kAnswerNo};
        Answer({out.path()});
        Command(menu);
    }
    // The single file takes its name from the current report set, filtered by KeepIdentifierChars.
    // The path is built at each call, so it follows a change of currentReportId.
    QString ReportSetFile() const {
        return outFolder + KeepIdentifierChars(GetReportNameById(schoolRecords.currentReportId)) + QStringLiteral(".pdf");
    }
    // The preview has one fixed name, so each preview writes over the one before. The folder is
    // read at the time of the call, which matters once a test changes userFolder.
    QString PreviewFile() const { return dataFolders.userFolder + QStringLiteral("preview.pdf"); }
};

TEST_F(PdfOutput, AllListedInOneFileHoldEveryPupilsPagesWithTheirNamesAsBookmarks) {
    OpenRow(1);
    const qint32 before = reportPage.currentStudentId;
    // What the screen shows while the last message is up: the teacher's own
    // pupil on the page, not the last one written.
    qint32 openWhenTold = 0;
    int screenWhenTold = 0;
    // The replacement handler passes each notice on to this saved one, so messages are still
    // recorded and the scripted answers still given. Both variables are overwritten at every
    // notice, which leaves the values of the last.
    const auto record = sinks.show;
    sinks.show = [&](const Notice& n) {
        openWhenTold = openReport.openedStudentId;
        screenWhenTold = reportPage.screenRendering;
        return record(n);
    };
    ReportAsPdf(92, kSingle);
    EXPECT_EQ(openWhenTold, before);
    EXPECT_EQ(screenWhenTold, 1);

    ASSERT_EQ(PdfFilesOut(), QStringList{QFileInfo(ReportSetFile()).fileName()});
    const QString single = ReportSetFile();
    test::ExpectQpdfAccepts(single);
    const std::vector<Bookmark> marks = Bookmarks(single);
    EXPECT_EQ(Titles(marks), DisplayNames()) << "one entry per pupil, in list order";
    // The run ends by saying where the file went.
    EXPECT_EQ(recorded.Headlines(), (QStringList{QStringLiteral("Single PDF?"), QStringLiteral("Report as PDF")}));
    EXPECT_TRUE(Messages().last().startsWith(QStringLiteral("The PDF was saved as:\r") + single + u'\r'))
        << Messages().last().toStdString();
    EXPECT_EQ(tk::systemOpenRecord.opened, QStringList{single}) << "\"OpenPDF\" starts on";
    EXPECT_EQ(reportPage.currentStudentId, before);
    EXPECT_EQ(openReport.openedStudentId, before);

    // The same pupils one file each: every pupil's pages match its share of
    // the single file.
    const int singlePages = Pages(single);
    // The single file would otherwise be counted among the separate ones. The records are cleared
    // too, so the checks below see only the second run.
    QFile::remove(single);
    tk::systemOpenRecord.opened.clear();
    recorded.messages.clear();
    ReportAsPdf(92, kSeparate);
    const QStringList files = PdfFilesOut();
    ASSERT_EQ(files.size(), qsizetype(DisplayNames().size()));
    EXPECT_TRUE(tk::systemOpenRecord.opened.isEmpty()) << "several files are not opened";
    EXPECT_TRUE(Messages().last().startsWith(QString::number(files.size()) + QStringLiteral(" PDF files were saved in:\r") +
                                             outFolder + u'\r'))
        << Messages().last().toStdString();
    int total = 0;
    QSet<QString> names(files.begin(), files.end());
    for (int row = 0; row < int(marks.size()); ++row) {
        SCOPED_TRACE(DisplayNameOf(row).toStdString());
        const StudentRecord& pupil = ListedStudentRows()[size_t(row)];
        const QString name = KeepIdentifierChars(pupil.upn + QStringLiteral(" - ") + DisplayNameOf(row) + QStringLiteral(" - ") +
                                                 GetReportNameById(schoolRecords.currentReportId)) + QStringLiteral(".pdf");
        ASSERT_TRUE(names.contains(name)) << name.toStdString();
        const int pages = Pages(outFolder + name);
        // A pupil's share runs from their own bookmark to the next one: bookmarks on pages 1 and 4
        // give the first pupil 3 pages. The last pupil has no next bookmark, so one past the final
        // page stands in: with 10 pages and a last bookmark on page 8, the share is 11 - 8 = 3.
        const int share = (row + 1 < int(marks.size()) ? marks[size_t(row) + 1].page : singlePages + 1) -
                          marks[size_t(row)].page;
        EXPECT_EQ(pages, share);
        EXPECT_TRUE(Bookmarks(outFolder + name).empty()) << "no bookmark in a pupil's own file";
        total += pages;
    }
    // The shares add up to the whole file only if the first bookmark is on page 1, so this also
    // catches pages placed before the first pupil.
    EXPECT_EQ(total, singlePages);
    EXPECT_EQ(reportPage.currentStudentId, before);
}

TEST_F(PdfOutput, StripsAreJpegAboveTheLowestQualityAndPngAtItWhateverTheFiles) {
    const struct {
        int quality;
        QByteArray encoding;
        // This is the width in pixels of each image in the file. It doubles from 2100 to 4200
        // between the two JPEG qualities.
        int width;  // 0: not looked at
    } cases[] = {
        {0, "image", 0},
        {1, "jpeg", 2100},
        {2, "jpeg", 4200},
    };
    for (const auto& c : cases)
        for (const int files : {kSingle, kSeparate}) {
            SCOPED_TRACE(testing::Message() << "quality " << c.quality << (files == kSingle ? " single" : " separate"));
            // Files of the previous pass go first, because the count below must cover this run
            // alone.
            for (const QString& name : PdfFilesOut()) QFile::remove(outFolder + name);
            userSettings.HighQualityPDF = c.quality;
            OpenRow(1);
            // The open pupil counts as chosen along with the marked ones. Row 1 is open and rows 0
            // and 2 are marked, which makes the three separate files expected below.
            MarkRows({0, 2});
            ReportAsPdf(91, files);
            const QStringList written = PdfFilesOut();
            ASSERT_EQ(written.size(), files == kSingle ? 1 : 3);
            for (const QString& name : written) {
                const std::vector<ListedImage> images = Images(outFolder + name);
                // Without an image the loop below would check nothing and still pass.
                ASSERT_FALSE(images.empty());
                for (const ListedImage& image : images) {
                    EXPECT_EQ(image.encoding, c.encoding);
                    if (c.width != 0) {
                        EXPECT_EQ(image.width, c.width);
                    }
                }
            }
        }
}

TEST_F(PdfOutput, SeparateFilesAreNamedFromThePatternWithoutReplacingEachOther) {
    // Names that come out alike get a number from the second pupil on: "Summer report", then
    // "Summer report (2)" and "(3)". A pattern with nothing usable left in it, such as "/..",
    // falls back to "report" and is numbered the same way.
    const struct {
        const char* name;
        QString pattern;
        QStringList expected;  // in order; "" = the UPN of that row
    } cases[] = {
        {"one name for all", QStringLiteral("Summer report"),
         {QStringLiteral("Summer report.pdf"), QStringLiteral("Summer report (2).pdf"),
          QStringLiteral("Summer report (3).pdf")}},
        {"a name that comes out empty", QStringLiteral("/.."),
         {QStringLiteral("report.pdf"), QStringLiteral("report (2).pdf"), QStringLiteral("report (3).pdf")}},
        {"a field of the pupil", QStringLiteral("[upn]"), {QString(), QString(), QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : PdfFilesOut()) QFile::remove(outFolder + name);
        MarkRows({0, 1, 2});
        // Yes to the file-name question brings up a second requester, so the scripted replies are
        // the folder first and the pattern after it.
        recorded.answers = {kSeparate, kAnswerYes};
        Answer({out.path(), c.pattern});
        Command(91);
        QStringList expected;
        for (int row = 0; row < 3; ++row)
            expected.append(c.expected[row].isEmpty() ? ListedStudentRows()[size_t(row)].upn + QStringLiteral(".pdf")
                                                      : c.expected[row]);
        // The folder listing is in sorted order, not in pupil order. A space sorts before a dot,
        // so "report (2).pdf" comes ahead of "report.pdf".
        expected.sort();
        EXPECT_EQ(PdfFilesOut(), expected);
        // Two requesters must have been shown before the second one can be looked at.
        ASSERT_EQ(tk::requesterScript.calls.size(), 2u);
        EXPECT_EQ(tk::requesterScript.calls[1].title, QStringLiteral("New PDF filename"));
        EXPECT_EQ(tk::requesterScript.calls[1].prompt, QStringLiteral("Enter the new name:"));
        EXPECT_EQ(tk::requesterScript.calls[1].start, QStringLiteral("[upn] - [name] - [report]"))
            << "every command starts from the standard pattern";
        // Calls pile up from one command to the next; left in place, they would make the count 4
        // in the next case.
        tk::requesterScript.calls.clear();
    }

    // A later run writes over a file of an earlier one.
    const QString earlier = outFolder + QStringLiteral("Summer report.pdf");
    for (const QString& name : PdfFilesOut()) QFile::remove(outFolder + name);
    QFile old(earlier);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // This text is no PDF, so finding the "%PDF-" header afterwards proves that the content was
    // replaced and the old file not merely left there.
    old.write("an earlier run");
    old.close();
    OpenRow(0);
    // With no row marked, only the open pupil is chosen. One pupil brings no single-file question,
    // so the one answer below goes to the file-name question and the pattern is used.
    MarkRows({});
    recorded.answers = {kAnswerYes};
    Answer({out.path(), QStringLiteral("Summer report")});
    Command(91);
    EXPECT_EQ(PdfFilesOut(), QStringList{QStringLiteral("Summer report.pdf")});
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_TRUE(old.readAll().startsWith("%PDF-"));
    EXPECT_EQ(tk::systemOpenRecord.opened, QStringList{earlier}) << "one pupil's file is opened";
}

TEST_F(PdfOutput, AnswersThatEndTheCommandWriteNothing) {
    const struct {
        const char* name;
        // These are the answers to the message questions, in the order they come up. Each case
        // stops at a different step, so the lists hold only what is asked up to there.
        QList<int> questions;
        // These are the requester replies: the folder, then the file name. An empty string means
        // nothing was chosen or typed, and "OUT" is a marker for the test's folder, whose path is
        // filled in at run time.
        QStringList requesters;
        QString warning;
    } cases[] = {
        {"Cancel on the single-file question", {kAnswerCancel}, {}, QString()},
        {"no folder chosen", {kSingle}, {QString()}, QString()},
        {"the root folder", {kSingle}, {QStringLiteral("/")}, QStringLiteral("Invalid location!")},
        {"the other root", {kSingle}, {QStringLiteral("\\")}, QStringLiteral("Invalid location!")},
        {"Cancel on the file-name question", {kSeparate, kAnswerCancel}, {QStringLiteral("OUT")}, QString()},
        {"an empty file name", {kSeparate, kAnswerYes}, {QStringLiteral("OUT"), QString()}, QString()},
    };
    OpenRow(3);
    const qint32 before = reportPage.currentStudentId;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorded.messages.clear();
        recorded.answers = c.questions;
        // The table is const, so the marker is replaced in a copy.
        QStringList requesters = c.requesters;
        requesters.replaceInStrings(QStringLiteral("OUT"), out.path());
        tk::requesterScript.answers.assign(requesters.begin(), requesters.end());
        Command(92);
        EXPECT_TRUE(PdfFilesOut().isEmpty());
        // The headlines also include the questions themselves, so only those with "Invalid" are
        // kept. For a case without a warning the result must be an empty list, which shows that
        // the command ended silently.
        const QStringList warnings = recorded.Headlines().filter(QStringLiteral("Invalid"));
        EXPECT_EQ(warnings, c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
        if (!c.warning.isEmpty()) {
            EXPECT_EQ(Messages().last(), QStringLiteral("You should choose a valid location to save the file(s)."));
        }
        EXPECT_EQ(reportPage.currentStudentId, before);
    }
}

TEST_F(PdfOutput, CancelAfterTheFirstPupilKeepsWhatWasWritten) {
    // The printing window's Cancel clicked while the first pupil is drawn.
    bool clicked = false;
    // Cancel is clicked from inside the drawing, the one point where the run is sure to be under
    // way. Drawing for the screen is passed over by the screenRendering test, and the flag limits
    // it to one click per run. The section is still drawn afterwards, so the first pupil's pages
    // are complete.
    sectionRendering.drawForOutput = [&](const PageContext& page, PageItem& item) {
        if (!clicked && page.screenRendering == 0) {
            clicked = true;
            SendMouse(kPrintCancelButton, QEvent::MouseButtonPress, QPoint(5, 5), Qt::NoModifier);
            SendMouse(kPrintCancelButton, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoModifier);
        }
        RenderSection(page, item);
    };
    for (const int files : {kSeparate, kSingle}) {
        SCOPED_TRACE(files == kSingle ? "single" : "separate");
        // The flag has to be cleared for each run, or the second one would never click Cancel.
        clicked = false;
        for (const QString& name : PdfFilesOut()) QFile::remove(outFolder + name);
        OpenRow(2);
        ReportAsPdf(92, files);
        // A run that was never cancelled would make the checks below meaningless.
        ASSERT_TRUE(clicked);
        const QStringList written = PdfFilesOut();
        ASSERT_EQ(written.size(), 1);
        if (files == kSingle) {
            // One bookmark, the first listed pupil's, shows that the single file is finished off
            // properly with the pages drawn so far.
            EXPECT_EQ(Titles(Bookmarks(outFolder + written[0])), QStringList{DisplayNameOf(0)});
        } else {
            EXPECT_TRUE(written[0].startsWith(ListedStudentRows()[0].upn)) << written[0].toStdString();
        }
        test::ExpectQpdfAccepts(outFolder + written[0]);
        // Row 2 was open at the start while the run began at row 0, so the page must have been put
        // back after the Cancel.
        EXPECT_EQ(reportPage.currentStudentId, ListedIds()[2]);
    }
}

TEST_F(PdfOutput, PreviewAsPdfMakesOnePreviewFileForTheChosenPupilsAndOpensIt) {
    userSettings.PDFPreview = 1;
    OpenRow(1);
    // Row 1 is open and counts as chosen, so the bookmarks below are those of rows 0, 1 and 3, in
    // list order and not with the open pupil first.
    MarkRows({0, 3});
    const qint32 before = reportPage.currentStudentId;
    Command(86);

    EXPECT_TRUE(recorded.messages.isEmpty()) << "no question: always one file";
    EXPECT_TRUE(tk::requesterScript.calls.empty()) << "no folder asked";
    ASSERT_EQ(tk::systemOpenRecord.opened, QStringList{PreviewFile()});
    test::ExpectQpdfAccepts(PreviewFile());
    EXPECT_EQ(Titles(Bookmarks(PreviewFile())), (QStringList{DisplayNameOf(0), DisplayNameOf(1), DisplayNameOf(3)}));
    const std::vector<ListedImage> images = Images(PreviewFile());
    ASSERT_FALSE(images.empty());
    for (const ListedImage& image : images) {
        EXPECT_EQ(image.encoding, QByteArray("jpeg"));
        // Reports at quality 1 have strips 2100 wide, and half of that is 1050.
        EXPECT_EQ(image.width, 1050) << "half the page width at the lower preview quality";
    }
    EXPECT_EQ(reportPage.currentStudentId, before);
    // The first page as a viewer shows it, for a look.
    test::RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"),
                                               QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                               QStringLiteral("-png"), QStringLiteral("-singlefile"), PreviewFile(),
                                               qm_test::BinaryPath(u"/preview_as_pdf_page1")});
}

TEST_F(PdfOutput, APreviewThatCouldNotBeSavedOpensNothingAndSaysWhy) {
    userSettings.PDFPreview = 1;
    OpenRow(0);
    MarkRows({1});
    // A good preview is saved first, so that an earlier preview.pdf exists. Only then can the
    // cases below show that a failed save does not open the old file.
    Command(86);
    ASSERT_EQ(tk::systemOpenRecord.opened, QStringList{PreviewFile()});
    const QString goodFolder = dataFolders.userFolder;

    const struct {
        const char* name;
        // Each function sets up one failure through a shared global, which the loop puts back
        // after the command.
        std::function<void()> breakIt;
    } cases[] = {
        {"the writer runs out of memory", [] { pdfMemoryLimit.largestBlock = 64; }},
        {"the disk fills part-way through the file", [] { fileWriterFault.failAfterBytes = 100; }},
        {"the folder lies under a file",
         [&] {
             // An ordinary file cannot contain anything, so a user folder with a path beneath this
             // one can be neither created nor written to.
             QFile blocker(outFolder + QStringLiteral("blocker"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             dataFolders.userFolder = blocker.fileName() + u'/';
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tk::systemOpenRecord.opened.clear();
        recorded.messages.clear();
        // The good folder is set before breakIt runs, since the last case replaces it.
        dataFolders.userFolder = goodFolder;
        c.breakIt();
        MarkRows({1});
        Command(86);
        // Both faults are lifted before any check, because a failed ASSERT leaves the test at once
        // and would carry them into later tests.
        pdfMemoryLimit.reset();
        fileWriterFault.reset();
        EXPECT_TRUE(tk::systemOpenRecord.opened.isEmpty()) << "the earlier preview.pdf is not shown";
        // Headlines and messages share their positions, so the index found in one list serves for
        // the other. It is -1 when the headline is missing, hence the check before it is used.
        const qsizetype warning = recorded.Headlines().indexOf(QStringLiteral("Preview as PDF"));
        ASSERT_GE(warning, 0);
        EXPECT_EQ(recorded.Headlines().count(QStringLiteral("Preview as PDF")), 1);
        EXPECT_TRUE(Messages()[warning].startsWith(QStringLiteral("The PDF was not saved:")))
            << Messages()[warning].toStdString();
    }
    // The last case leaves userFolder pointing beneath the blocker file.
    dataFolders.userFolder = goodFolder;
}

TEST_F(PdfOutput, SeparateFilesThatFailAreListedInOneWarning) {
    MarkRows({0, 1, 2});
    // The second pupil's file name is a folder, so its save cannot replace it.
    ASSERT_TRUE(QDir().mkpath(outFolder + QStringLiteral("report (2).pdf")));
    recorded.answers = {kSeparate, kAnswerYes};
    Answer({out.path(), QStringLiteral("/")});
    Command(91);
    const QStringList written = PdfFilesOut();
    // The failure does not stop the run: the third pupil is still written and keeps the number 3
    // instead of moving up to the failed one. The folder itself is not listed, as it is no file.
    EXPECT_EQ(written, (QStringList{QStringLiteral("report (3).pdf"), QStringLiteral("report.pdf")}));
    const QStringList warnings = recorded.Headlines().filter(QStringLiteral("Report as PDF"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(Messages().last().startsWith(QStringLiteral("report (2).pdf: The PDF was not saved")))
        << Messages().last().toStdString();
    // The failed files come first, one to a line, then an empty line and the summary of what was
    // saved. Splitting at the double line break gives exactly these two parts.
    const QStringList parts = Messages().last().split(QStringLiteral("\r\r"));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].count(u'\r'), 0) << "one line: one file failed";
    EXPECT_EQ(parts[1], QStringLiteral("2 PDF files were saved in:\r") + outFolder) << "and where the others went";
}

// Names longer than the file system takes still give every pupil a PDF:
// cut to fit, with the UPN and the set's name whole.
TEST_F(PdfOutput, LongNamesAreCutToFitAndEveryPupilGetsAFile) {
    QStringList upns;
    for (int row : {0, 1}) {
        const qint32 id = ListedStudentRows()[size_t(row)].id;
        // The names are changed in the school's own records, found by id, since a row's place in
        // the list need not be its place in studentList.
        for (StudentRecord& p : schoolRecords.studentList) {
            if (p.id != id) continue;
            // The forename comes to 131 characters and the surname to 174. Together that is 305,
            // already over the 255 checked below before the UPN and the set's name are added.
            p.forename = QStringLiteral("Anastasia-Guinevere-Persephone ") + QString(100, u'q');
            p.surname = QStringLiteral("Fotheringham-Montgomery-") + QString(150, u'z');
            upns.append(p.upn);
        }
    }
    ASSERT_EQ(upns.size(), 2);
    // The written files are listed in sorted order and begin with the UPN, so sorting the UPNs too
    // lets one index fit both lists.
    upns.sort();
    MarkRows({0, 1});
    ReportAsPdf(91, kSeparate);
    const QStringList written = PdfFilesOut();
    ASSERT_EQ(written.size(), 2) << Messages().join(u'|').toStdString();
    const QString set = KeepIdentifierChars(GetReportNameById(schoolRecords.currentReportId));
    for (int row : {0, 1}) {
        SCOPED_TRACE(written[row].toStdString());
        // The limit is on bytes, not characters, so the name is measured in UTF-8.
        EXPECT_LE(written[row].toUtf8().size(), 255);
        EXPECT_TRUE(written[row].startsWith(upns[row] + QStringLiteral(" - ")));
        EXPECT_TRUE(written[row].endsWith(QStringLiteral(" - ") + set + QStringLiteral(".pdf")));
        test::ExpectQpdfAccepts(outFolder + written[row]);
    }
    // A failed save would put its file name at the start of the message. Beginning with the count
    // means that no pupil was left out.
    EXPECT_TRUE(recorded.Headlines().filter(QStringLiteral("Report as PDF")).size() == 1 &&
                Messages().last().startsWith(QStringLiteral("2 PDF files were saved in:")))
        << Messages().join(u'|').toStdString();
}

}  // namespace
}  // namespace output_test
