/*
 * Gives each output test a fresh start and a few helpers to write it with. SetUp clears the shared
 * output state, wires the program and arms the requester script and the record of opened files. A
 * test then opens one pupil, marks others, queues answers and sends a menu number through Command,
 * which comes last because the command acts on that state as it runs. The helpers at the end run
 * command-line PDF tools on the written files and turn their text into values to compare.
 */
#pragma once

// The print and PDF commands on the stand-in's demo school, wired as the
// program wires them: menu events go through the dispatcher's rows,
// requesters are answered by the toolkit's script, questions by the recording
// sinks, and opened files are only recorded. Output goes to a folder of the
// test's own.

#include "app/session_window_fixture.h"
#include "app/wiring.h"
#include "core/core_state.h"
#include "core/text_utilities.h"
#include "editor/open_report.h"
#include "editor/printing_state.h"
#include "handlers/dispatch_tables.h"
#include "handlers/output_commands.h"
#include "handlers/output_frame.h"
#include "handlers/output_state.h"
#include "model/data_lookups.h"
#include "model/report_page_state.h"
#include "model/signed_in.h"
#include "pdf/pdf_state.h"
#include "pdf/pdf_test_support.h"
#include "toolkit/print.h"
#include "toolkit/requesters.h"
#include "toolkit/system.h"
#include "ui/progress_windows.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <vector>

namespace output_test {

using namespace qm;

struct OutputCommandsTest : session_test::SessionWindow {
    QTemporaryDir out;
    QString outFolder;  // ends with "/"

    void SetUp() override {
        SessionWindow::SetUp();
        ASSERT_TRUE(out.isValid());
        outFolder = out.path() + u'/';
        if (!tk::WindowExists(kPrintingProgressWindow)) CreateProgressWindows();
        // These states are globals that outlive a single test, so they are cleared before
        // WireProgram; a reset after it could drop what the wiring had stored in them.
        outputFrame.reset();
        outputCommands.reset();
        printingState.reset();
        WireProgram();
        tk::requesterScript.reset();
        tk::requesterScript.active = true;
        tk::systemOpenRecord.reset();
        tk::systemOpenRecord.recording = true;
    }
    void TearDown() override {
        tk::AbortPrintJob();
        ResetDispatchTables();
        SessionWindow::TearDown();
    }

    // The menu command through its dispatcher row.
    void Command(int menu) {
        // A null pointer means the menu has no row. The ASSERT leaves only this helper, so the
        // calling test still runs on to its own checks.
        const DispatchHandler* handler = MenuHandlerOf(menu);
        ASSERT_NE(handler, nullptr) << "menu " << menu << " has no row";
        tk::Event event;
        event.kind = tk::kEventMenu;
        event.window = kMainWindow;
        event.menu = menu;
        (*handler)(event);
        Settle();
    }

    // Replaces the whole queue, so answers left over from an earlier command are dropped.
    void Answer(std::initializer_list<QString> answers) {
        tk::requesterScript.answers.assign(answers.begin(), answers.end());
    }

    // Opens the listed pupil at `row` as the teacher would.
    static void OpenRow(int row) {
        // OpenStudentDocument is not handed an id, so the pupil has to be set in reportPage first.
        // at() throws on a row outside the list.
        reportPage.currentStudentId = ListedIds().at(size_t(row));
        OpenStudentDocument(signedIn.credentials, 1);
    }
    // Marks exactly these rows as chosen in the pupil list.
    static void MarkRows(std::initializer_list<int> rows) {
        for (StudentRecord& row : ListedStudentRows()) row.selected = 0;
        for (int row : rows) ListedStudentRows()[size_t(row)].selected = 1;
    }
    static QString DisplayNameOf(int row) {
        const StudentRecord& pupil = ListedStudentRows()[size_t(row)];
        return FormatDisplayName(pupil.forename, pupil.surname);
    }
    static QStringList DisplayNames() {
        QStringList names;
        for (int row = 0; row < int(ListedStudentRows().size()); ++row) names.append(DisplayNameOf(row));
        return names;
    }

    QStringList PdfFilesOut() const {
        return QDir(outFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

    // ---- what the standard tools read in a file ----
    struct ListedImage {
        int page = 0;
        int width = 0;
        QByteArray encoding;  // "jpeg", or "image" for Flate
    };
    // Skips the two heading lines, squeezes the padding of each row and picks columns by position:
    // a row starting "1 0 image 1240 1754 rgb 3 8 jpeg" gives page 1, width 1240, jpeg. The size
    // test drops the empty piece after the last newline.
    static std::vector<ListedImage> Images(const QString& path) {
        const test::ToolResult result = test::RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
        EXPECT_EQ(result.exitCode, 0) << result.output.constData();
        std::vector<ListedImage> images;
        for (const QByteArray& line : result.output.split('\n').mid(2)) {
            const QList<QByteArray> f = line.simplified().split(' ');
            if (f.size() >= 11) images.push_back({f[0].toInt(), f[3].toInt(), f[8]});
        }
        return images;
    }
    struct Bookmark {
        QString title;
        int page = 0;  // from 1
    };
    // Reads the top level of the outline; nested bookmarks are not followed. A missing title comes
    // out empty and a missing page as 0, which cannot be mistaken for a real page.
    static std::vector<Bookmark> Bookmarks(const QString& path) {
        const test::ToolResult result = test::RunTool(
            QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=outlines"), path});
        EXPECT_EQ(result.exitCode, 0) << result.output.constData();
        std::vector<Bookmark> marks;
        for (const QJsonValue entry : QJsonDocument::fromJson(result.output).object().value(u"outlines").toArray()) {
            const QJsonObject o = entry.toObject();
            marks.push_back({o.value(u"title").toString(), o.value(u"destpageposfrom1").toInt()});
        }
        return marks;
    }
    static QStringList Titles(const std::vector<Bookmark>& marks) {
        QStringList titles;
        for (const Bookmark& mark : marks) titles.append(mark.title);
        return titles;
    }
    // Yields 0 when the Pages field is absent, so a failed tool run also shows in the caller's
    // comparison.
    static int Pages(const QString& path) {
        const test::ToolResult result = test::RunTool(QStringLiteral("pdfinfo"), {path});
        EXPECT_EQ(result.exitCode, 0) << result.output.constData();
        return test::ToolFields(result.output).value(QStringLiteral("Pages")).toInt();
    }
};

}  // namespace output_test
