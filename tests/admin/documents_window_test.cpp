// The Documents window offscreen over the demo school on a stand-in on
// loopback: its rows, icons, figures and marked cells in both appearances,
// Refresh, the menu that opens it, and the attendance import run end to end
// from its button with the file requester answered by the seam; what reaches
// the service is read from its log.

#include "admin/documents_window.h"

#include <gtest/gtest.h>

#include "support/widget_clicks.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "../sync/download_test_support.h"
#include "admin_window_fixture.h"
#include "core/clock.h"
#include "core/core_state.h"
#include "core/resource_pack.h"
#include "core/sinks.h"
#include "model/content_state.h"
#include "model/report_documents.h"
#include "model/signed_in.h"
#include "model/theme.h"
#include "support/test_paths.h"
#include "support/pack_icons.h"
#include "support/text_printers.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "support/time_zone_scope.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

constexpr qint32 kSpring = 41;  // the school's report set
constexpr qint32 kSummer = 40;
constexpr int kFirstStateIcon = 39;
constexpr int kStateIcons = 7;

QTreeWidget* DocumentsTree() { return qobject_cast<QTreeWidget*>(tk::detail::ControlWidget(kDocumentsList)); }

// The colour a cell's text is drawn in, as 0xBBGGRR.
quint32 CellColour(int row, int column) {
    const QColor c = DocumentsTree()->topLevelItem(row)->foreground(column).color();
    return quint32(c.blue()) << 16 | quint32(c.green()) << 8 | quint32(c.red());
}

struct DocumentsWindowTest : test::AdminWindowTest<DocumentsWindowTest> {
    QTemporaryDir files;
    std::vector<int> loadedImages;

    void SetUp() override {
        DownloadFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        SignInAs(u"larkspur"_s, 1);
        ASSERT_NO_FATAL_FAILURE(OpenMainWindow());
        ShowMainWindow();
    }
    void TearDown() override {
        tk::CloseWindow(kDocumentsWindow);
        // Icons are the program's own images, which no reset empties.
        for (int image : loadedImages) tk::FreeImage(image);
        firstValues.darkMode = 0;
        AdminWindowTest::TearDown();
    }

    // The state icons, the buttons' and the header's, from the program's pack.
    void LoadIcons() {
        const std::initializer_list<test::PackIcon> icons = {
            {39, "icons/t_created.png"},   {40, "icons/t_empty.png"},     {41, "icons/t_started.png"},
            {42, "icons/t_started25.png"}, {43, "icons/t_started50.png"}, {44, "icons/t_started75.png"},
            {45, "icons/t_finished.png"},  {52, "icons/refresh.png"},     {64, "icons/help.png"},
            {141, "icons/attendance.png"}, {201, "icons/edit.png"},       {203, "icons/remove.png"},
            {262, "icons/documents.png"}};
        for (const test::PackIcon& icon : icons) loadedImages.push_back(icon.number);
        test::LoadPackIcons(icons);
    }

    // The events served as the dispatcher hands them on.
    static void Serve() {
        ServeEvents([](const tk::Event& e) {
            if (e.kind == tk::kEventControl && e.control >= kDocumentsHelpButton && e.control <= kDocumentsDeleteButton)
                HandleDocumentsWindowControl(e);
        });
    }
    void Open() {
        OpenDocumentsWindow(kMainWindow);
        Serve();
        ASSERT_TRUE(tk::WindowVisible(kDocumentsWindow));
    }
    static int RowOfDocument(qint64 id) {
        for (int row = 0; row < tk::ItemCount(kDocumentsList); ++row)
            if (tk::ItemData(kDocumentsList, row) == id) return row;
        return -1;
    }
    static QList<qint64> ListedIds() {
        QList<qint64> ids;
        for (int row = 0; row < tk::ItemCount(kDocumentsList); ++row) ids << tk::ItemData(kDocumentsList, row);
        return ids;
    }

    // A CSV file in the test's folder, named for the requester's answer.
    QString CsvFile(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Attendance clicked, Yes to the question, `path` chosen.
    void ImportAttendance(const QString& path) {
        answers.answers = {kAnswerYes};
        tk::requesterScript.answers = {path};
        Click(kDocumentsAttendanceButton);
    }

    std::vector<std::string> Bodies(const char* command) {
        std::vector<std::string> bodies;
        for (const auto& entry : hub->Log())
            if (entry.command == command) {
                // The record's members, after the envelope's.
                const size_t doc = entry.body.find("\"doc\"");
                bodies.push_back(doc == std::string::npos ? entry.body : entry.body.substr(doc));
            }
        return bodies;
    }
    QStringList Shown() const {
        QStringList texts;
        for (const test::Recorded& r : answers.messages)
            if (r.kind == test::Recorded::Shown) texts << r.notice.text;
        return texts;
    }
    // The end message as the information requester shows it.
    static QString Told(const QString& body) {
        return u"Attendance CSV import:\x1b"_s + body + u"\r\rClick OK to continue..."_s;
    }
    static const DocumentRecord& Document(qint32 reportId, qint32 studentId) {
        static const DocumentRecord none;
        const auto found = reportContent.documentMap.constFind(DocumentKey(reportId, studentId));
        return found == reportContent.documentMap.cend() ? none : *found;
    }
};

// ---- the list

TEST_F(DocumentsWindowTest, EachDocumentIsARowBySetThenPupilWithItsFiguresNamesAndTimes) {
    test::TimeZoneScope utc("UTC");
    programClock.secondsNow = [] { return qint64(1741600800); };  // 2025-03-10 10:00:00 UTC
    LoadIcons();
    ASSERT_GT(DownloadDocuments(download_test::kAccount, qm::Credentials{u"larkspur"_s, kPassword}, kSummer, {}), 0);
    Open();
    ASSERT_EQ(tk::ItemCount(kDocumentsList), 23);
    // Summer 2024 (40) before Spring 2025 (41), each by pupil.
    const QList<qint64> ids = ListedIds();
    EXPECT_EQ(ids.mid(0, 10), (QList<qint64>{114, 115, 116, 117, 118, 119, 120, 121, 122, 123}));
    EXPECT_EQ(ids.mid(10), (QList<qint64>{101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113}));
    // Authorised absences are what the total leaves: 380 - 0 - 366 and 124 - 2 - 110.
    // A pupil with no known-as name goes by the forename.
    EXPECT_EQ(tk::ItemText(kDocumentsList, 0).section(u'\t', 0, 9),
              u"Noah Evans\t366\t1\t0\t14\t380\t3P\tSummer 2024\t- - -\tjpatel"_s);
    EXPECT_EQ(tk::ItemText(kDocumentsList, RowOfDocument(112)).section(u'\t', 0, 9),
              u"Leo Green\t110\t3\t2\t12\t124\tRO\tSpring 2025\t- - -\tjpatel"_s);
    // Stamps of the service (UTC) as the school's clock tells their age.
    EXPECT_EQ(tk::ItemText(kDocumentsList, 0).section(u'\t', 10), u"06/01/25 09:00:00\tjpatel\t03/03/25 15:00:00"_s);
    QTreeWidget* tree = DocumentsTree();
    QStringList titles;
    for (int c = 0; c < tree->columnCount(); ++c) titles << tree->headerItem()->text(c);
    EXPECT_EQ(titles.size(), 13);
    EXPECT_EQ(titles.mid(1, 5), (QStringList{u"Attended"_s, u"Late"_s, u"Unauthorised"_s, u"Authorised"_s, u"Total"_s}));
    EXPECT_EQ(titles.mid(7), (QStringList{u"Report"_s, u"Layout"_s, u"Created by"_s, u"Created"_s, u"Last update"_s,
                                          u"Updated"_s}));
    const int widths[] = {220, 100, 60, 120, 100, 70, 70, 130, 130, 130, 190, 190, 190};
    for (int c = 0; c < 13; ++c) EXPECT_EQ(tree->columnWidth(c), widths[c]) << c;
    Grab(kDocumentsWindow, u"documents_window.png"_s);
}

TEST_F(DocumentsWindowTest, EachRowShowsTheIconOfItsDocumentsState) {
    // One colour per state icon, so that each row tells which it got.
    for (int i = 0; i < kStateIcons; ++i) {
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(qRgb(30 * i, 255 - 30 * i, 100));
        ASSERT_EQ(tk::StoreImage(icon, kFirstStateIcon + i), kFirstStateIcon + i);
        loadedImages.push_back(kFirstStateIcon + i);
    }
    ASSERT_GT(DownloadDocuments(download_test::kAccount, qm::Credentials{u"larkspur"_s, kPassword}, kSummer, {}), 0);
    Open();
    QTreeWidget* tree = DocumentsTree();
    // Documents 101 (started, 2), 112 (empty, 1) and 114 (3).
    for (const auto& [id, state] : {std::pair{101, 2}, std::pair{112, 1}, std::pair{114, 3}}) {
        SCOPED_TRACE(id);
        const int row = RowOfDocument(id);
        ASSERT_GE(row, 0);
        const QImage shown = tree->topLevelItem(row)->icon(0).pixmap(16, 16).toImage();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.pixel(8, 8), qRgb(30 * state, 255 - 30 * state, 100));
    }
}

// A hidden report set, a missing or hidden form and a missing or hidden
// layout each mark their own cell; the rest of the row keeps the row colour.
TEST_F(DocumentsWindowTest, CellsOfMissingOrHiddenRecordsAreMarkedInBothAppearances) {
    struct Made {
        qint32 id, report, form, profile;
        int marked[3];  // form, report, layout: 1 marked
    } made[] = {
        {901, kSpring, 11, 20, {0, 0, 0}},  // all in use
        {902, 42, 11, 20, {0, 1, 0}},       // the hidden "!Winter 2023"
        {903, kSpring, 99, 20, {1, 0, 0}},  // no such form
        {904, kSpring, 13, 22, {1, 0, 1}},  // hidden form and hidden layout
        {905, 77, 12, 88, {0, 1, 1}},       // no such report set or layout
    };
    reportContent.documentMap.clear();
    for (const Made& m : made) {
        DocumentRecord document;
        document.id = m.id;
        document.student_id = m.id - 900;
        document.report_id = m.report;
        document.form_id = m.form;
        document.profile_id = m.profile;
        reportContent.documentMap.insert(DocumentKey(m.report, document.student_id), document);
    }
    const struct {
        int darkMode;
        quint32 row, missing;
    } looks[] = {{0, 0x703020, 0x0000A0}, {1, 0xFF8040, 0x3030FF}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.darkMode);
        firstValues.darkMode = look.darkMode;
        Open();
        ASSERT_EQ(tk::ItemCount(kDocumentsList), int(std::size(made)));
        for (const Made& m : made) {
            SCOPED_TRACE(m.id);
            const int row = RowOfDocument(m.id);
            ASSERT_GE(row, 0);
            for (int column : {0, 1, 5, 9}) EXPECT_EQ(CellColour(row, column), look.row) << column;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(CellColour(row, 6 + i), m.marked[i] ? look.missing : look.row) << 6 + i;
        }
        EXPECT_EQ(tk::CellText(kDocumentsList, RowOfDocument(904), 6), u"6C 2023-24"_s) << "shown without its \"!\"";
        Grab(kDocumentsWindow, look.darkMode ? u"documents_window_dark.png"_s : u"documents_window_light.png"_s);
    }
}

TEST_F(DocumentsWindowTest, RefreshDownloadsTheShownSetsDocumentsAgain) {
    Open();
    ASSERT_EQ(tk::CellText(kDocumentsList, RowOfDocument(101), 1), u"118"_s);
    Mutate("documents", 101, "attended", "97", true);
    hub->ClearLog();
    answers.progress.clear();
    Click(kDocumentsRefreshButton);
    EXPECT_EQ(CountOf("getdocuments"), 1u);
    EXPECT_EQ(tk::CellText(kDocumentsList, RowOfDocument(101), 1), u"97"_s);
    EXPECT_EQ(answers.progress, (QStringList{u"Downloading latest documents list [1]"_s, QString()}));
}

TEST_F(DocumentsWindowTest, EditAndDeleteAreShownAndDoNothing) {
    Open();
    const QList<qint64> before = ListedIds();
    for (int button : {kDocumentsEditButton, kDocumentsDeleteButton}) Click(button);
    EXPECT_TRUE(hub->Log().empty());
    EXPECT_TRUE(answers.messages.isEmpty());
    EXPECT_EQ(ListedIds(), before);
}

TEST_F(DocumentsWindowTest, TheMenuOpensItOverTheMainWindowForTheAdministratorOnly) {
    for (const auto& [administrator, opened] : {std::pair{0, false}, std::pair{1, true}}) {
        SCOPED_TRACE(administrator);
        signedIn.isAdministrator = administrator;
        RunDocumentsCommand();
        Serve();
        EXPECT_EQ(tk::WindowExists(kDocumentsWindow) && tk::WindowVisible(kDocumentsWindow), opened);
    }
    EXPECT_TRUE(tk::WindowEnabled(kMainWindow)) << "the owner stays usable";
}

// ---- the attendance import

// UPNs of the demo school: pupils 1 and 2 have documents in Spring 2025,
// pupil 7 has none, and no pupil has the fourth.
const QByteArray kSpringFile =
    "Attendance report\r\n"
    "\r\n"
    "UPN,Surname,Attended,Late,Unauthorised,Possible\r\n"
    "A999123416001,Bennett,120,4,1,126\r\n"
    " a999123416002 ,Hughes,119,,0,126\r\n"
    "A999123416007,Kowalski,100,0,0,126\r\n"
    "Z000000000000,Nobody,1,1,1,1\r\n"
    ",Patterson,5,5,5,5\r\n";

TEST_F(DocumentsWindowTest, AnAttendanceFileUpdatesTheDocumentsOfTheListedPupilsThatHaveOne) {
    Open();
    hub->ClearLog();
    ImportAttendance(CsvFile(u"spring.csv"_s, kSpringFile));
    ASSERT_EQ(answers.messages.size(), 2);
    EXPECT_EQ(answers.messages[0].Headline(), u"Import Attendance CSV."_s);
    EXPECT_TRUE(answers.messages[0].notice.text.endsWith(u"Do you have this ready?"_s));
    // The rows that reach no document are named.
    EXPECT_EQ(Shown(), QStringList{Told(u"Completed!\r\rUpdated 2 [student]s.\r\r1 row names a UPN that no [student] "
                                        "has:\rZ000000000000\r\r1 [student] of the file has no document in this report "
                                        "set:\rA999123416007"_s)});
    ASSERT_EQ(tk::requesterScript.calls.size(), 1u);
    EXPECT_EQ(tk::requesterScript.calls[0].title, u"Import from CSV file"_s);
    // The empty late cell sends the figure the document had.
    EXPECT_EQ(Bodies("updatedocument"),
              (std::vector<std::string>{
                  R"("doc":"101","report":"41","attended":"120","late":"4","unauthorised":"1","total":"126"})",
                  R"("doc":"102","report":"41","attended":"119","late":"2","unauthorised":"0","total":"126"})"}));
    EXPECT_EQ(answers.progress,
              (QStringList{u"Processing data. [6]"_s, u"Updating Document: A999123416001"_s,
                           u"Updating Document: A999123416002"_s, QString()}));
    // The stand-in holds them, and so do the documents downloaded again and the list.
    EXPECT_EQ(CountOf("getdocuments"), 1u);
    EXPECT_EQ(Document(kSpring, 1).total, 126);
    EXPECT_EQ(Document(kSpring, 2).late, 2);
    EXPECT_EQ(Document(kSpring, 2).attended, 119);
    EXPECT_EQ(tk::ItemText(kDocumentsList, RowOfDocument(102)).section(u'\t', 1, 5), u"119\t2\t0\t7\t126"_s);
    EXPECT_EQ(Document(kSpring, 3).attended, 118) << "a pupil the file does not name";
}

TEST_F(DocumentsWindowTest, AFileWithoutAUpnColumnUpdatesNobody) {
    Open();
    hub->ClearLog();
    ImportAttendance(CsvFile(u"names.csv"_s, "Surname,Attended\nBennett,50\nHughes,51\n"));
    EXPECT_EQ(Shown(), QStringList{Told(u"Completed!\r\rUpdated 0 [student]s."_s)});
    EXPECT_TRUE(Bodies("updatedocument").empty());
}

TEST_F(DocumentsWindowTest, ABadFigureIsListedByItsLineAndNothingIsSent) {
    Open();
    hub->ClearLog();
    ImportAttendance(CsvFile(u"bad.csv"_s,
                             "Attendance report\n\nUPN,Attended,Late,Total\n"
                             "A999123416001,120,\"1,5\",126\n"
                             "A999123416002,119,2,126\n"
                             "A999123416003,-4,2,12x\n"));
    ASSERT_EQ(Shown().size(), 1);
    const QString warning = Shown()[0];
    EXPECT_EQ(warning.section(u'\x1b', 0, 0), u"Import Attendance CSV."_s);
    EXPECT_TRUE(warning.endsWith(u"\r\rLine 4, Late: '1,5'\rLine 6, Attended: '-4'\rLine 6, Total: '12x'"_s))
        << warning.toStdString();
    EXPECT_TRUE(hub->Log().empty()) << "nothing sent, nothing downloaded";
    EXPECT_EQ(Document(kSpring, 2).late, 2);
}

// Figures that cannot all be true, the file's own or with the document's
// beside an empty cell, stop the import before anything is sent.
TEST_F(DocumentsWindowTest, FiguresThatCannotAllBeTrueAreListedAndNothingIsSent) {
    Open();
    hub->ClearLog();
    ImportAttendance(CsvFile(u"impossible.csv"_s,
                             "UPN,Attended,Late,Unauthorised,Total\n"
                             "A999123416001,130,0,0,124\n"
                             "A999123416002,,,,100\n"
                             "A999123416003,100,125,0,124\n"
                             "A999123416004,100,0,20,124\n"));
    ASSERT_EQ(Shown().size(), 1);
    const QString warning = Shown()[0];
    EXPECT_EQ(warning.section(u'\x1b', 0, 0), u"Import Attendance CSV."_s);
    EXPECT_TRUE(warning.endsWith(u"\r\rLine 2, A999123416001: attended 130, late 0, unauthorised 0 of 124"
                                 "\rLine 3, A999123416002: attended 118, late 2, unauthorised 1 of 100"
                                 "\rLine 4, A999123416003: attended 100, late 125, unauthorised 0 of 124"_s))
        << warning.toStdString();
    EXPECT_TRUE(hub->Log().empty()) << "nothing sent, nothing downloaded";
    EXPECT_EQ(Document(kSpring, 1).attended, 118);
}

// A file of bad figures names the first twenty and counts the rest, however
// many rows follow them.
TEST_F(DocumentsWindowTest, ManyBadFiguresAreNamedUpToTwentyAndTheRestCounted) {
    Open();
    hub->ClearLog();
    QByteArray file = "UPN,Attended,Late\n";
    for (int i = 0; i < 30; ++i) file += "A999123416001,x" + QByteArray::number(i) + ",y\n";
    file += "A999123416002,119,2\n";
    ImportAttendance(CsvFile(u"many.csv"_s, file));
    ASSERT_EQ(Shown().size(), 1);
    const QStringList lines = Shown()[0].split(u'\r');
    EXPECT_TRUE(lines.contains(u"Line 2, Attended: 'x0'"_s));
    EXPECT_TRUE(lines.contains(u"Line 11, Late: 'y'"_s));
    EXPECT_FALSE(lines.contains(u"Line 12, Attended: 'x10'"_s));
    EXPECT_EQ(lines.last(), u"... and 40 more."_s);
    EXPECT_TRUE(hub->Log().empty());
}

// A refusal is counted and told with the service's words; the document keeps
// the service's figures even when the documents cannot be downloaded again.
TEST_F(DocumentsWindowTest, ARefusedUploadIsCountedAndTheDocumentKeepsTheServicesFigures) {
    Open();
    hub->ClearLog();
    hub->AddFault({.endpoint = "updatedocument", .mode = "statustext", .count = 1, .text = "Document is locked."});
    hub->AddFault({.endpoint = "getdocuments", .mode = "http", .count = -1, .status = 500, .text = ""});
    ImportAttendance(CsvFile(u"spring.csv"_s, kSpringFile));
    ASSERT_FALSE(Shown().isEmpty());
    EXPECT_EQ(Shown().last(), Told(u"Completed!\r\rUpdated 1 [student].\r\r1 row names a UPN that no [student] "
                                   "has:\rZ000000000000\r\r1 [student] of the file has no document in this report "
                                   "set:\rA999123416007\r\r1 [student] could not be updated.\r\rDocument is locked."_s));
    EXPECT_EQ(Bodies("updatedocument").size(), 2u);
    EXPECT_EQ(Document(kSpring, 1).attended, 118) << "refused: the figures it had";
    EXPECT_EQ(Document(kSpring, 2).attended, 119) << "sent: the new figures";
}

TEST_F(DocumentsWindowTest, CancelStopsBeforeTheNextRowAndTheDocumentsStillComeAgain) {
    Open();
    hub->ClearLog();
    const QByteArray file = "UPN,Attended\nA999123416001,1\nA999123416002,2\nA999123416003,3\nA999123416004,4\n";
    // Cancel is pressed while the third row is shown.
    const auto record = sinks.progress;
    int rows = 0;
    sinks.progress = [&rows, record](const QString& text, int steps, int cancellable) {
        record(text, steps, cancellable);
        if (text.startsWith(u"Updating Document:"_s) && ++rows == 3) progressState.transferCancelled.store(1);
    };
    ImportAttendance(CsvFile(u"four.csv"_s, file));
    EXPECT_EQ(Bodies("updatedocument").size(), 2u);
    EXPECT_EQ(CountOf("getdocuments"), 1u);
    EXPECT_EQ(Shown(), QStringList{Told(u"Completed!\r\rUpdated 2 [student]s."_s)});
    EXPECT_EQ(Document(kSpring, 3).attended, 118);
}

// The file errors the reader gives end the import before anything is sent.
TEST_F(DocumentsWindowTest, NoAnswerNoFileOrNoHeaderEndsTheImportSilently) {
    Open();
    hub->ClearLog();
    const QString noHeader = CsvFile(u"plain.csv"_s, "1,2,3\n4,5,6\n");
    const struct {
        int answer;
        QString path;
    } cases[] = {{kAnswerNo, noHeader}, {kAnswerYes, QString()}, {kAnswerYes, noHeader}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        answers.messages.clear();
        answers.answers = {c.answer};
        tk::requesterScript.answers = {c.path};
        Click(kDocumentsAttendanceButton);
        EXPECT_EQ(answers.messages.size(), 1) << "only the question";
    }
    EXPECT_TRUE(hub->Log().empty());
}

}  // namespace
}  // namespace qm
