// Text to Word and the RTF template merge on the stand-in's demo school, as
// the dispatcher hands them over, with the requesters answered by script and
// the files that would be opened recorded.

#include "app/session_window_fixture.h"
#include "app/wiring.h"

#include "core/file_writer.h"
#include "core/rtf_escape.h"
#include "editor/editor_state.h"
#include "editor/open_report.h"
#include "handlers/dispatch_tables.h"
#include "handlers/event_dispatch.h"
#include "handlers/output_frame.h"
#include "handlers/word_output_commands.h"
#include "handlers/word_output_state.h"
#include "model/data_lookups.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "text/text_state.h"
#include "sync/other_downloads.h"
#include "toolkit/requesters.h"
#include "toolkit/system.h"
#include "ui/progress_windows.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

namespace {

using namespace qm;
using session_test::SessionWindow;

// Stands between the headline and the body of a notice; the expected messages are put together
// with it.
const QChar kWordEsc(kHeadlineSeparator);

// The RTF group depth at the end; `negative` when a "}" closed more than was
// open. Escaped braces and backslashes do not count.
int GroupDepth(const QByteArray& rtf, bool* negative) {
    // The depth alone is not enough: "{a}}{" runs 1, 0, -1, 0 and ends at 0 although a group was
    // closed that was never open. The flag keeps that moment.
    int depth = 0;
    *negative = false;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        // Whatever follows a backslash is skipped, which covers an escaped brace and an escaped
        // backslash. For a control word such as \par it merely skips the "p", which cannot change
        // the depth.
        if (rtf[i] == '\\') ++i;
        else if (rtf[i] == '{') ++depth;
        else if (rtf[i] == '}' && --depth < 0) *negative = true;
    }
    return depth;
}

// What a word processor shows of an RTF file: unrtf's HTML read as plain text.
QString UnrtfText(const QString& path) {
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    QProcess process;
    process.start(unrtf, {QStringLiteral("--html"), path});
    // A missing program, a timeout or a failed run gives an empty text. The tests that call this
    // look for unrtf first and are skipped without it.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return QString();
    QTextDocument html;
    html.setHtml(QString::fromUtf8(process.readAllStandardOutput()));
    // Every kind of line end becomes a plain newline, so a test can look for a heading together
    // with the end of its line.
    return html.toPlainText().replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n');
}

// Fixture for the commands that write files: a test queues its answers, posts a menu number, and
// then reads the folder, the recorded notices and the recorded opens. The state the commands use
// is global, so SetUp resets it for each test.
struct WordOutput : SessionWindow {
    QTemporaryDir out;

    void SetUp() override {
        SessionWindow::SetUp();
        // The progress windows may still be there from an earlier test, so they are made only when
        // missing. The cancel test clicks a button in one of them.
        if (!tk::WindowExists(kPrintingProgressWindow)) CreateProgressWindows();
        // The company name is written into the header of each Word document, and kWordHeader
        // expects exactly this one.
        programIdentity.companyName = QStringLiteral("Harrowmere Limited");
        outputFrame.reset();
        wordOutput.reset();
        fileWriterFault.reset();
        tk::requesterScript.reset();
        tk::requesterScript.active = true;
        tk::systemOpenRecord.reset();
        tk::systemOpenRecord.recording = true;
        // The tables are emptied before they are wired; the other way round the reset would take
        // away the handlers the menu events need.
        ResetDispatchTables();
        WireProgram();
        ASSERT_TRUE(out.isValid());
    }
    void TearDown() override {
        ResetDispatchTables();
        SessionWindow::TearDown();
    }

    // Runs a menu command to its end: the handler is called directly and Settle follows. All
    // answers must therefore be queued before the call, and the results can be checked right after
    // it.
    void Post(int menu) {
        tk::Event event;
        event.kind = tk::kEventMenu;
        event.window = kMainWindow;
        event.menu = menu;
        HandleMenuEvent(event);
        Settle();
    }

    // Answers for the folder and file requesters, taken in the order they are asked; an empty
    // string stands for a cancelled one. They are added to what is queued, so unused ones stay for
    // the next command unless cleared. Message boxes take theirs from recorded.answers instead.
    void Answer(std::initializer_list<QString> answers) {
        for (const QString& answer : answers) tk::requesterScript.answers.push_back(answer);
    }

    QString Folder() const { return out.path() + u'/'; }
    // Sorted by name, so an expected list has to be in that order too.
    QStringList WrittenFiles() const { return QDir(out.path()).entryList(QDir::Files, QDir::Name); }
    // A file that cannot be opened reads as empty, which then fails the checks on its content.
    QByteArray Read(const QString& name) const {
        QFile file(out.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Returns the record in the school's own list, so a test can rename a pupil through it before
    // posting a command. For an unknown id the failure is recorded and a shared blank record
    // returned, since a reference must refer to something.
    static StudentRecord& Pupil(qint32 id) {
        for (StudentRecord& pupil : schoolRecords.studentList)
            if (pupil.id == id) return pupil;
        static StudentRecord none;
        ADD_FAILURE() << "no pupil " << id;
        return none;
    }
    // The heading as it stands in the file, with the names escaped. Both names go into a single
    // arg call, which fills the places in one pass, so a "%2" inside a forename would stay as it
    // is.
    static QString Heading(const StudentRecord& pupil) {
        return QStringLiteral("{\\b %1 %2's Spring 2025 report.\\par }\r\n")
            .arg(EscapeRtfUnicode(pupil.forename), EscapeRtfUnicode(pupil.surname));
    }
    // UPN, display name and report set name; the demo's names are plain ASCII.
    static QString FileName(const StudentRecord& p) {
        return QStringLiteral("%1 - %2 - Spring 2025.rtf").arg(p.upn, FormatDisplayName(p.forename, p.surname));
    }
    // Takes positions in the listed rows, not pupil ids. All marks are cleared first, so an empty
    // list leaves no pupil marked.
    static void MarkRows(std::initializer_list<int> rows) {
        for (StudentRecord& row : ListedStudentRows()) row.selected = 0;
        for (int row : rows) ListedStudentRows()[size_t(row)].selected = 1;
    }
};

const char kWordHeader[] =
    "{\\rtf1\\ansi\\ansicpg1252\\uc1\r\n{\\colortbl;\\red168\\green0\\blue0;\\red0\\green128\\blue64;"
    "\\red0\\green64\\blue128;\\red64\\green0\\blue128;\\red240\\green64\\blue128;\\red0\\green0\\blue0;}\r\n"
    "{\\info{\\title Quillmark RTF Export}{\\subject Spring2025}{\\company Harrowmere Limited}}\r\n";

TEST_F(WordOutput, OneDocumentForAllListedPupils) {
    const std::vector<qint32> listed = ListedIds();
    ASSERT_GE(listed.size(), 3u);
    const qint32 before = reportPage.currentStudentId;
    recorded.answers = {kAnswerYes};
    Answer({Folder()});
    // Menu 94 takes every listed pupil, whatever rows are marked; 93 takes the open pupil and the
    // marked ones.
    Post(94);

    ASSERT_EQ(recorded.messages.size(), 2) << Messages().join(u'|').toStdString();
    EXPECT_EQ(recorded.messages[0].notice.text,
              QStringLiteral("Single Word document?") + kWordEsc +
                  QStringLiteral("Do you want to create a single Word document containing all the pupils?"));
    // Said even though the file is opened: nothing tells whether a program took it.
    EXPECT_TRUE(recorded.messages[1].notice.text.startsWith(
        QStringLiteral("Text to Word") + kWordEsc + QStringLiteral("The Word document was saved as:\r") +
        out.filePath(QStringLiteral("Spring 2025.rtf"))))
        << recorded.messages[1].notice.text.toStdString();
    ASSERT_EQ(tk::requesterScript.calls.size(), 1u);
    EXPECT_EQ(tk::requesterScript.calls[0].kind, QStringLiteral("folder"));
    EXPECT_EQ(tk::requesterScript.calls[0].title, QStringLiteral("Destination folder"));
    EXPECT_EQ(wordOutput.lastWordFolder, Folder());

    ASSERT_EQ(WrittenFiles(), QStringList{QStringLiteral("Spring 2025.rtf")});
    const QByteArray rtf = Read(QStringLiteral("Spring 2025.rtf"));
    EXPECT_TRUE(rtf.startsWith(kWordHeader)) << rtf.left(200).toStdString();
    EXPECT_TRUE(rtf.endsWith("\\par }"));
    // The pupils share one document: a second header in the middle would end it early for a word
    // processor.
    EXPECT_EQ(rtf.count("{\\rtf1"), 1);
    // A heading per pupil, in list order, each followed by its sections.
    const QString text = QString::fromUtf8(rtf);
    qsizetype at = 0;
    for (qint32 id : listed) {
        // Each search begins at the heading before, so a pupil out of list order is not found and
        // gives -1. The first heading is above 0 in any case, because the file header comes before
        // it.
        const qsizetype heading = text.indexOf(Heading(Pupil(id)), at);
        EXPECT_GT(heading, at) << Pupil(id).forename.toStdString();
        if (heading > 0) at = heading;
    }
    bool negative = false;
    EXPECT_EQ(GroupDepth(rtf, &negative), 0);
    EXPECT_FALSE(negative);

    EXPECT_EQ(tk::systemOpenRecord.opened, QStringList{out.filePath(QStringLiteral("Spring 2025.rtf"))})
        << "OpenPDF is on by default";
    // The pupil who was open is open again after the run through the list, and drawing is back on
    // the screen.
    EXPECT_EQ(reportPage.currentStudentId, before);
    EXPECT_EQ(openReport.openedStudentId, before);
    EXPECT_EQ(reportPage.screenRendering, 1);
}

TEST_F(WordOutput, SeparateDocumentsForTheSelectedPupils) {
    const std::vector<qint32> listed = ListedIds();
    // The marked rows leave out the open pupil, listed[0]. Three files are expected all the same:
    // the command adds the open pupil to the marked ones.
    MarkRows({1, 2});
    reportPage.currentStudentId = listed[0];
    recorded.answers = {kAnswerNo};
    Answer({Folder()});
    Post(93);

    QStringList expected;
    for (int row : {0, 1, 2}) {
        const StudentRecord& p = Pupil(listed[size_t(row)]);
        expected << FileName(p);
    }
    expected.sort();
    ASSERT_EQ(WrittenFiles(), expected);
    for (int row : {0, 1, 2}) {
        const StudentRecord& p = Pupil(listed[size_t(row)]);
        const QByteArray rtf = Read(FileName(p));
        EXPECT_TRUE(rtf.startsWith(kWordHeader));
        EXPECT_TRUE(rtf.endsWith("\\par }"));
        // Counts the part of the heading that is the same for everyone, so a second pupil in the
        // file would show whatever the name.
        EXPECT_EQ(rtf.count("'s Spring 2025 report.\\par }"), 1) << "one pupil a file";
        EXPECT_TRUE(QString::fromUtf8(rtf).contains(Heading(p)));
    }
    EXPECT_TRUE(tk::systemOpenRecord.opened.isEmpty()) << "several files are not opened";
    // Nothing opened: the teacher is told where the files went.
    ASSERT_EQ(recorded.messages.size(), 2) << Messages().join(u'|').toStdString();
    EXPECT_TRUE(recorded.messages[1].notice.text.startsWith(
        QStringLiteral("Text to Word") + kWordEsc + QStringLiteral("3 Word documents were saved in:\r") + Folder()))
        << recorded.messages[1].notice.text.toStdString();
}

// An accented name comes out as a Unicode escape, braces in names cannot
// break the groups, and a word processor reads the names and texts back.
TEST_F(WordOutput, NamesAreEscapedAndReadBack) {
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty()) GTEST_SKIP() << "unrtf is not installed";
    const qint32 id = ListedIds()[0];
    // The names hold a letter outside ASCII, braces that do not pair up and a real backslash.
    // Unescaped, the braces would upset the groups, and "\nett" would be read as a control word.
    Pupil(id).forename = QStringLiteral("Zo\u00e9{");
    Pupil(id).surname = QStringLiteral("Ben}}\\nett");
    reportPage.currentStudentId = id;
    // With no row marked, only the open pupil is written. The question about a single document
    // does not come up, so no answer is queued for it.
    MarkRows({});
    Answer({Folder()});
    Post(93);

    const QStringList files = WrittenFiles();
    ASSERT_EQ(files.size(), 1);
    // File names keep ASCII letters and digits only; accented letters come plain.
    EXPECT_EQ(files[0], QStringLiteral("%1 - %2 - Spring 2025.rtf")
                            .arg(Pupil(id).upn, FormatDisplayName(QStringLiteral("Zoe"), QStringLiteral("Bennett"))));
    const QByteArray rtf = Read(files[0]);
    EXPECT_TRUE(rtf.contains("{\\b Zo\\u233\\'3f\\{ Ben\\}\\}\\\\nett's Spring 2025 report.\\par }\r\n"));
    bool negative = false;
    EXPECT_EQ(GroupDepth(rtf, &negative), 0);
    EXPECT_FALSE(negative);
    EXPECT_EQ(tk::systemOpenRecord.opened, QStringList{out.filePath(files[0])}) << "one pupil: opened";

    // The first Report Text of the page as the teacher sees it, without markup.
    const QString shown = UnrtfText(out.filePath(files[0]));
    EXPECT_TRUE(shown.contains(QStringLiteral("Zo\u00e9{ Ben}}\\nett's Spring 2025 report.\n"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("has made excellent progress in reading this term.")))
        << shown.toStdString();
}

// The ticks, crosses, faces and bullets the page draws, and a tag it shows
// as written, as LibreOffice reads the file; the pupil's name stands where
// the page says "He".
TEST_F(WordOutput, TheMarksThePageShowsReachTheWordFile) {
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) GTEST_SKIP() << "LibreOffice is missing";
    const qint32 id = ListedIds()[0];
    reportPage.currentStudentId = id;
    // The pupil's page has to be open before its first Report Text can be found. The new text is
    // set on that page item directly and is what the command then writes out.
    OpenStudentDocument(signedIn.credentials, 1);
    Settle();
    PageItem* text = FirstReportText();
    ASSERT_NE(text, nullptr);
    text->text = QStringLiteral("[He/She] was judged: [tick] [cross,2] [smile,1] [bullet] [Nothing] end.");
    MarkRows({});
    Answer({Folder()});
    Post(93);
    const QStringList files = WrittenFiles();
    ASSERT_EQ(files.size(), 1);

    QTemporaryDir converted;
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    // The profile of its own, inside the temporary folder, keeps the conversion apart from a
    // LibreOffice that is already running for the same user and would otherwise take the request
    // over.
    office.start(QStringLiteral("soffice"),
                 {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                  QStringLiteral("-env:UserInstallation=file://") + converted.filePath(QStringLiteral("profile")),
                  QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"),
                  converted.path(), out.filePath(files[0])});
    // Allows five minutes, as the first start with an empty profile is slow.
    ASSERT_TRUE(office.waitForFinished(300000));
    ASSERT_EQ(office.exitCode(), 0) << office.readAll().constData();
    // completeBaseName drops only the last suffix, so dots elsewhere in the name stay, as they do
    // in the name of the converted file.
    QFile shown(converted.filePath(QFileInfo(files[0]).completeBaseName() + QStringLiteral(".txt")));
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    const QString read = QString::fromUtf8(shown.readAll());
    EXPECT_TRUE(read.contains(Pupil(id).forename + QStringLiteral(" was judged: \u2713 \u2717 \u263a \u2022 [Nothing] end.")))
        << read.toStdString();
}

TEST_F(WordOutput, RepeatedAndEmptyNamesGetFilesOfTheirOwn) {
    const std::vector<qint32> listed = ListedIds();
    for (int row : {0, 1, 2}) {
        StudentRecord& p = Pupil(listed[size_t(row)]);
        p.upn = QStringLiteral("U1");
        p.forename = QStringLiteral("Sam");
        p.surname = QStringLiteral("Lee");
    }
    MarkRows({1, 2});
    reportPage.currentStudentId = listed[0];
    recorded.answers = {kAnswerNo};
    Answer({Folder()});
    Post(93);
    const QString name =
        QStringLiteral("U1 - %1 - Spring 2025").arg(FormatDisplayName(QStringLiteral("Sam"), QStringLiteral("Lee")));
    // The first file has the plain name and the next ones a number from 2 on. In the sorted list
    // the numbered ones come first, because a space sorts before a full stop.
    EXPECT_EQ(WrittenFiles(), (QStringList{name + QStringLiteral(" (2).rtf"), name + QStringLiteral(" (3).rtf"),
                                           name + QStringLiteral(".rtf")}));

    // Nothing of the name is left for a file: "report".
    QDir(out.path()).removeRecursively();
    QDir().mkpath(out.path());
    StudentRecord& unnamed = Pupil(listed[3]);
    unnamed.upn.clear();
    unnamed.forename = QStringLiteral("!!");
    unnamed.surname = QStringLiteral("#");
    // The report set's name is part of the file name too. With "?" for it, an empty UPN and names
    // made of signs, no part leaves a letter or digit.
    for (ReportRecord& set : schoolRecords.reportList)
        if (set.id == session_test::kSchoolSet) set.name = QStringLiteral("?");
    MarkRows({});
    reportPage.currentStudentId = listed[3];
    Answer({Folder()});
    Post(93);
    EXPECT_EQ(WrittenFiles(), QStringList{QStringLiteral("report.rtf")});
}

// Names longer than the file system takes still give every pupil a file:
// cut to fit, with the UPN and the set's name whole.
TEST_F(WordOutput, LongNamesAreCutToFitAndEveryPupilGetsAFile) {
    const std::vector<qint32> listed = ListedIds();
    // The forename has 131 characters and the surname 174, so the two together pass the 255 bytes
    // that common file systems allow for a name.
    const QString forename = QStringLiteral("Anastasia-Guinevere-Persephone ") + QString(100, u'q');
    const QString surname = QStringLiteral("Fotheringham-Montgomery-") + QString(150, u'z');
    QStringList upns;
    for (int row : {0, 1}) {
        StudentRecord& p = Pupil(listed[size_t(row)]);
        p.forename = forename;
        p.surname = surname;
        upns.append(p.upn);
    }
    // Both pupils now have the same names, so the UPN is all that tells their files apart.
    ASSERT_NE(upns[0], upns[1]);
    MarkRows({1});
    reportPage.currentStudentId = listed[0];
    recorded.answers = {kAnswerNo};
    Answer({Folder()});
    Post(93);
    const QStringList files = WrittenFiles();
    ASSERT_EQ(files.size(), 2) << files.join(u'|').toStdString();
    // The file names begin with the UPN, so sorted UPNs line up with the sorted files and one
    // index serves both.
    upns.sort();
    for (int row : {0, 1}) {
        const QString& file = files[row];
        SCOPED_TRACE(file.toStdString());
        // The limit counts bytes, not characters, hence the size of the UTF-8 form.
        EXPECT_LE(file.toUtf8().size(), 255);
        EXPECT_TRUE(file.startsWith(upns[row] + QStringLiteral(" - ") + FormatDisplayName(forename, surname).left(20)));
        EXPECT_TRUE(file.endsWith(QStringLiteral(" - Spring 2025.rtf")));
        QFile written(out.path() + u'/' + file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().startsWith("{\\rtf1"));
    }
    ASSERT_FALSE(recorded.messages.empty());
    EXPECT_TRUE(recorded.messages.back().notice.text.startsWith(
        QStringLiteral("Text to Word") + kWordEsc + QStringLiteral("2 Word documents were saved in:")))
        << Messages().join(u'|').toStdString();
}

TEST_F(WordOutput, FilesThatCannotBeWrittenAreToldOnceAndNotOpened) {
    const std::vector<qint32> listed = ListedIds();
    const StudentRecord& second = Pupil(listed[1]);
    // `failing` is a part of the path, and only files whose path contains it fail. The set's name
    // hits the file of the first and the third case; the second pupil's UPN hits one file of many,
    // so all but one are written.
    const struct {
        const char* name;
        int menu;
        int answer;  // to "Single Word document?"
        QString failing;
        int written;
    } cases[] = {
        {"one document", 94, kAnswerYes, QStringLiteral("Spring 2025"), 0},
        {"one of several files", 94, kAnswerNo, second.upn, int(listed.size()) - 1},
        {"the only pupil's file", 93, kAnswerNo, QStringLiteral("Spring 2025"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(out.path()).removeRecursively();
        QDir().mkpath(out.path());
        recorded.messages.clear();
        tk::systemOpenRecord.opened.clear();
        MarkRows({});
        reportPage.currentStudentId = listed[0];
        // The write breaks off after 10 bytes, with the file already begun. The count of files
        // below shows that no such fragment is left in the folder.
        fileWriterFault.failAfterBytes = 10;
        fileWriterFault.pathPart = c.failing;
        recorded.answers = {c.answer};
        Answer({Folder()});
        Post(c.menu);
        fileWriterFault.reset();

        EXPECT_EQ(WrittenFiles().size(), qsizetype(c.written));
        const QStringList headlines = recorded.Headlines();
        ASSERT_FALSE(headlines.isEmpty());
        EXPECT_EQ(headlines.back(), QStringLiteral("Unable to save file."));
        EXPECT_EQ(headlines.count(QStringLiteral("Unable to save file.")), 1);
        EXPECT_TRUE(recorded.Texts().back().contains(c.failing));
        EXPECT_TRUE(tk::systemOpenRecord.opened.isEmpty()) << "no stale file opened";
    }
}

// Cancel in the printing window stops before the next pupil; the single
// document is still written with the pupils done.
TEST_F(WordOutput, CancelKeepsTheSingleDocumentOfThePupilsDone) {
    const std::vector<qint32> listed = ListedIds();
    recorded.answers = {kAnswerYes};
    Answer({Folder()});
    // A real click on Cancel as soon as the window shows events: with the
    // first pupil's progress.
    QTimer::singleShot(0, [] {
        // The button needs both press and release to count as clicked. The timer fires only once
        // events are processed, which happens inside Post.
        SendMouse(kPrintCancelButton, QEvent::MouseButtonPress, QPoint(5, 5), Qt::NoModifier);
        SendMouse(kPrintCancelButton, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoModifier);
    });
    Post(94);

    const QByteArray rtf = Read(QStringLiteral("Spring 2025.rtf"));
    EXPECT_TRUE(rtf.startsWith(kWordHeader));
    EXPECT_TRUE(rtf.endsWith("\\par }"));
    // Exactly one heading: the pupil in progress was finished, and the next was not begun.
    EXPECT_EQ(rtf.count("'s Spring 2025 report.\\par }"), 1);
    EXPECT_TRUE(QString::fromUtf8(rtf).contains(Heading(Pupil(listed[0]))));
}

TEST_F(WordOutput, FolderCancelledOrInvalid) {
    wordOutput.lastWordFolder = QStringLiteral("/earlier/");
    // The empty string is a cancelled requester; a lone slash or backslash is an answer, but one
    // the command refuses with a message.
    for (const QString& folder : {QString(), QStringLiteral("/"), QStringLiteral("\\")}) {
        SCOPED_TRACE(folder.toStdString());
        recorded.messages.clear();
        tk::requesterScript.calls.clear();
        Answer({folder});
        Post(93);
        ASSERT_EQ(tk::requesterScript.calls.size(), 1u);
        EXPECT_EQ(tk::requesterScript.calls[0].start, QStringLiteral("/earlier/"));
        if (folder.isEmpty()) {
            EXPECT_TRUE(recorded.messages.isEmpty()) << "cancelled silently";
        } else {
            ASSERT_EQ(recorded.messages.size(), 1);
            EXPECT_EQ(recorded.messages[0].notice.text,
                      QStringLiteral("Invalid location!") + kWordEsc +
                          QStringLiteral("You should choose a valid location to save the file(s)."));
        }
        // Neither cancelling nor a refused folder replaces the remembered one, so the next round
        // starts from it again.
        EXPECT_EQ(wordOutput.lastWordFolder, QStringLiteral("/earlier/"));
    }
    EXPECT_TRUE(WrittenFiles().isEmpty());
}

TEST_F(WordOutput, CancelOfTheSingleDocumentQuestionEndsTheCommand) {
    recorded.answers = {kAnswerCancel};
    Post(94);
    // The one message is the question itself; no folder is asked for after Cancel.
    EXPECT_EQ(recorded.messages.size(), 1);
    EXPECT_TRUE(tk::requesterScript.calls.empty());
}

TEST_F(WordOutput, BatchscribeAndNoPupilsRefuseEachCommand) {
    const struct {
        int menu;
        const char* batchscribe;
        const char* noPupils;
    } cases[] = {
        {93, "You cannot print to Word whilst in Batchscribe.", "No pupils available to print to Word!"},
        {94, "You cannot print to Word whilst in Batchscribe.", "No pupils available to print to Word!"},
        {95, "You cannot merge with RTF whilst in Batchscribe.", "No pupils available to merge with RTF document!"},
        {96, "You cannot merge with RTF whilst in Batchscribe.", "No pupils available to merge with RTF document!"},
    };
    const qint64 listed = schoolRecords.studentRowCount;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        recorded.messages.clear();
        reportPage.batchscribeMode = 1;
        Post(c.menu);
        reportPage.batchscribeMode = 0;
        // Only the count is set to 0 while the records stay, so the refusal rests on the count.
        // Batchscribe mode is switched off before this, as otherwise its own refusal would come up
        // again.
        schoolRecords.studentRowCount = 0;
        Post(c.menu);
        schoolRecords.studentRowCount = listed;
        EXPECT_EQ(recorded.Texts(),
                  (QStringList{QStringLiteral("Batchscribe restriction:") + kWordEsc + QString::fromUtf8(c.batchscribe),
                               QString::fromUtf8(c.noPupils)}));
    }
    EXPECT_TRUE(tk::requesterScript.calls.empty());
    EXPECT_TRUE(WrittenFiles().isEmpty());
}

// The templates lie in a folder apart from the output, so WrittenFiles lists nothing but what the
// commands wrote.
struct MergeOutput : WordOutput {
    QTemporaryDir sources;

    // The path is the same on each call, so a second template replaces the first. The file is
    // closed when the function returns, before a command can read it.
    QString Template(const QByteArray& bytes) {
        const QString path = sources.filePath(QStringLiteral("template.rtf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The subject of the open page's first Report Text with a text.
    static QString FirstSubjectWithText(QString* text) {
        for (const PageItem& item : pageItemList)
            if (item.type == kReportTextSection && !item.text.isEmpty()) {
                *text = item.text;
                return GetSubjectNameById(item.subjectId, 1);
            }
        return QString();
    }
};

TEST_F(MergeOutput, OnePupilsFileFromTheTemplate) {
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty()) GTEST_SKIP() << "unrtf is not installed";
    const qint32 id = ListedIds()[0];
    reportPage.currentStudentId = id;
    OpenStudentDocument(signedIn.credentials, 1);
    QString subjectText;
    const QString subject = FirstSubjectWithText(&subjectText);
    ASSERT_FALSE(subject.isEmpty());
    MarkRows({});

    // The forename tag is broken up by a bold group, as word processors often store text, and
    // [Nothing] is a tag without a value. The subject's name is that of a section known to have a
    // text.
    const QString source =
        Template(QStringLiteral("{\\rtf1\\ansi Dear [{\\b fore}name] [surname],\\par [%1]\\par [Nothing]\\par}")
                     .arg(subject)
                     .toUtf8());
    // The path is given with spaces around it; the remembered source is compared with the bare
    // path, so they must have been trimmed.
    Answer({QStringLiteral("  ") + source + QStringLiteral(" "), Folder()});
    Post(95);

    ASSERT_EQ(tk::requesterScript.calls.size(), 2u);
    EXPECT_EQ(tk::requesterScript.calls[0].kind, QStringLiteral("open"));
    EXPECT_EQ(tk::requesterScript.calls[0].title, QStringLiteral("Source RTF document"));
    EXPECT_EQ(tk::requesterScript.calls[0].patterns, QStringLiteral("RTF document|*.rtf"));
    EXPECT_EQ(tk::requesterScript.calls[1].title, QStringLiteral("Destination folder"));
    EXPECT_EQ(wordOutput.lastRtfSource, source);

    const StudentRecord& p = Pupil(id);
    const QString name = FileName(p);
    ASSERT_EQ(WrittenFiles(), QStringList{name});
    const QByteArray rtf = Read(name);
    // The value goes in where the tag began, and the bold group stays behind empty as "{\b }". Had
    // a brace been dropped along with the tag's letters, the groups of the template would no
    // longer match.
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi Dear " + p.forename.toUtf8() + "{\\b } " + p.surname.toUtf8()));
    EXPECT_TRUE(rtf.endsWith("\\par [Nothing]\\par}"));
    EXPECT_FALSE(rtf.contains('[' + subject.toUtf8() + ']'));
    ASSERT_EQ(recorded.messages.size(), 1) << Messages().join(u'|').toStdString();
    EXPECT_TRUE(recorded.messages[0].notice.text.startsWith(QStringLiteral("Merge with RTF document") + kWordEsc +
                                                            QStringLiteral("The Word document was saved as:\r") +
                                                            out.filePath(name)));
    EXPECT_EQ(tk::systemOpenRecord.opened, QStringList{out.filePath(name)});

    const QString shown = UnrtfText(out.filePath(name));
    EXPECT_TRUE(shown.contains(QStringLiteral("Dear %1 %2,").arg(p.forename, p.surname))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("has made excellent progress in reading this term.")))
        << shown.toStdString();
    EXPECT_EQ(reportPage.currentStudentId, id);
}

// Merge of every listed pupil: each file takes its own pupil's values, and
// the names of a report set and a form the service renamed, once the lists
// are refreshed, as Text to Word and the page itself do.
TEST_F(MergeOutput, EachPupilsFileTakesItsOwnValuesAndTheRefreshedNames) {
    const qint32 open = ListedIds()[0];
    reportPage.currentStudentId = open;
    OpenStudentDocument(signedIn.credentials, 1);
    const qint32 formId = Pupil(open).form_id;
    std::string error;
    ASSERT_TRUE(hub->MutateRecord("larkspur", "reports", schoolRecords.currentReportId, "name", "Summer Term", false, error))
        << error;
    ASSERT_TRUE(hub->MutateRecord("larkspur", "forms", formId, "name", "Kestrels", false, error)) << error;
    // The renames were made at the service, so the local lists learn of them only through these
    // downloads.
    DownloadReports(signedIn.accountCode, signedIn.credentials, 0, 1);
    DownloadForms(signedIn.accountCode, signedIn.credentials, 0, 1);
    Settle();
    EXPECT_EQ(openPupil.currentReportName, QStringLiteral("Summer Term")) << "the page keeps the old name";
    EXPECT_EQ(openPupil.currentStudentFormName, QStringLiteral("Kestrels"));

    const QString source = Template("{\\rtf1\\ansi [forename]|[report]|[class]\\par}");
    Answer({source, Folder()});
    Post(kMergeRtfAllMenu);
    const QStringList files = WrittenFiles();
    ASSERT_EQ(files.size(), qsizetype(ListedIds().size()));
    for (const qint32 id : ListedIds()) {
        const StudentRecord& p = Pupil(id);
        // The pupil's file by its UPN; its name also carries the new report set name.
        QString name;
        // The UPN at the start is enough to find the pupil's file. If none matches, the name stays
        // empty and the checks below fail.
        for (const QString& file : files)
            if (file.startsWith(p.upn + QStringLiteral(" - "))) name = file;
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(name.endsWith(QStringLiteral(" - Summer Term.rtf")));
        const QByteArray rtf = Read(name);
        ASSERT_FALSE(rtf.isEmpty());
        EXPECT_TRUE(rtf.contains(EscapeRtfUnicode(p.forename).toUtf8() + "|Summer Term|")) << rtf.constData();
        // Only pupils of the renamed form can show its new name; for the others just the report
        // set is checked.
        if (p.form_id == formId) {
            EXPECT_TRUE(rtf.contains("|Summer Term|Kestrels\\par")) << rtf.constData();
        }
        EXPECT_FALSE(rtf.contains("Spring 2025")) << rtf.constData();
    }
}

// A template is read and written as the bytes it is: raw letters of its code
// page come back unchanged, never decoded as UTF-8.
TEST_F(MergeOutput, TheTemplatesOwnBytesComeBackUnchanged) {
    const qint32 id = ListedIds()[0];
    reportPage.currentStudentId = id;
    OpenStudentDocument(signedIn.credentials, 1);
    MarkRows({});
    // In code page 1252 the byte e9 is é and 80 is the euro sign. Neither is valid UTF-8 where it
    // stands here, so decoding and encoding again would change them.
    const QString source = Template("{\\rtf1\\ansi\\ansicpg1252 d'\xe9t\xe9 [forename] \x80 5\\par}");
    Answer({source, Folder()});
    Post(95);

    const StudentRecord& p = Pupil(id);
    EXPECT_EQ(Read(FileName(p)), "{\\rtf1\\ansi\\ansicpg1252 d'\xe9t\xe9 " + p.forename.toLatin1() + " \x80 5\\par}");
}

TEST_F(MergeOutput, TemplatesThatCannotBeMergedEndTheCommand) {
    const QString large = Template("{\\rtf1 [forename]}");
    // One byte over the limit of 64 MB, so the case also fixes where the limit lies.
    ASSERT_TRUE(QFile::resize(large, 64LL * 1024 * 1024 + 1));  // sparse: nothing to load
    const QString empty = sources.filePath(QStringLiteral("empty.rtf"));
    // Opening for writing creates the file, and the temporary object closes it at the end of the
    // statement, leaving it with no bytes.
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    // A folder with the suffix of a template exists but cannot be read as a file.
    const QString folderAsTemplate = sources.filePath(QStringLiteral("folder.rtf"));
    ASSERT_TRUE(QDir().mkpath(folderAsTemplate));
    const struct {
        const char* name;
        QString source;
        // One means the source was turned down before a folder was asked for. Two means the
        // command found the fault only after the folder had been chosen.
        size_t requesters;  // opened before the command ended
        QString message;    // "" none
    } cases[] = {
        {"cancelled", QString(), 1, QString()},
        {"empty file", empty, 1, QString()},
        {"missing file", sources.filePath(QStringLiteral("missing.rtf")), 1, QString()},
        {"over 64 MB", large, 2,
         QStringLiteral("Not enough memory.") + kWordEsc +
             QStringLiteral("You don't have enough memory to load the original RTF document.")},
        {"unreadable", folderAsTemplate, 2,
         QStringLiteral("Unable to read file.") + kWordEsc + QStringLiteral("The original RTF document cannot be read.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorded.messages.clear();
        tk::requesterScript.calls.clear();
        // A case that ends after the first requester leaves its folder answer unused; without this
        // the next case would take that as its source.
        tk::requesterScript.answers.clear();
        Answer({c.source, Folder()});
        Post(96);
        EXPECT_EQ(tk::requesterScript.calls.size(), c.requesters);
        EXPECT_EQ(recorded.Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_TRUE(WrittenFiles().isEmpty());
        EXPECT_TRUE(tk::systemOpenRecord.opened.isEmpty());
    }
}

}  // namespace
