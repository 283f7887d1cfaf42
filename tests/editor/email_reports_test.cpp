// E-mailing the demo school's pupils' reports to the SMTP sink on loopback:
// the messages and their page pictures, the recipient rows and status line
// of a window 15 with only the controls a send touches, the log, the
// refusals, Exit during a send, the test message, and the editor put back.

#include "editor/email_reports.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QRegularExpression>
#include <QTimer>

#include <string>
#include <vector>

#include "core/clock.h"
#include "editor/open_report.h"
#include "editor/undo_redo.h"
#include "model/page_items_state.h"
#include "model/section_list.h"
#include "model/undo_lists_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "pdf/pdf_test_support.h"
#include "stand_in_pupils.h"
#include "support/unasked_events.h"
#include "support/smtp_sink.h"
#include "support/text_printers.h"
#include "sync/download_test_support.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

// Runs EmailReports against a mail server on the same machine and checks what the run leaves
// behind. The fixture fixes the clock, signs a teacher in, gives pupils 1 to 3 their addresses,
// opens pupil 1 and builds window 15. A sending test first starts the sink, then passes a list
// written as "id^address|id^address|" with settings that take their port from the sink. The
// outcome is read from the returned status, the messages the sink kept, the Result cells and
// status line, and emailState.emailLog. Timers can act in the middle of a send because
// EmailReports lets events through while it waits.
const QString kMailTeacher = u"jpatel"_s;
// The sink expects this password and the settings supply it. The first test then searches the log
// and the raw messages for it, so it has to be text that would not turn up there by chance.
const QString kSmtpPassword = u"Smtp-Secret-7f3"_s;
constexpr qint32 kMailReportSet = 41;

// The moment is built in local time, so a log that formats it in local time shows 14:05:09
// whatever time zone the machine is in.
qint64 MailNow() { return QDateTime(QDate(2024, 7, 23), QTime(14, 5, 9)).toSecsSinceEpoch(); }

// What file(1), a reader that is not ours, makes of an attachment.
std::string FileSays(const QByteArray& bytes) {
    // The folder and the file in it are removed on return. The file has no suffix, so the verdict
    // rests on the bytes alone and not on a name.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"attachment"_s);
    QFile out(path);
    // A short write counts as a failure too. The text returned then matches none of the expected
    // descriptions, so the calling test fails and shows it.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return "<not written>";
    // Closing flushes the buffered bytes. Without it the tool could read an empty or cut file.
    out.close();
    // With -b the tool leaves out the file name, so the answer begins with the format, which the
    // JPEG test relies on when it compares the start of the text.
    return test::RunTool(u"file"_s, {u"-b"_s, path}).output.trimmed().toStdString();
}

// The order in SetUp matters: the clock is fixed before anything is logged, the sign-in comes
// before the pupil is opened with the same credentials, and the pupils are listed before addresses
// are written into their records.
class EmailingReports : public download_test::DownloadFixture {
protected:
    // GoogleTest makes a new fixture object for each test, so no messages carry over from one test
    // to the next. Within one test they add up over several runs.
    qm_test::SmtpSink sink;

    void SetUp() override {
        DownloadFixture::SetUp();
        test::ResetOpenedPupil();
        programClock.secondsNow = [] { return MailNow(); };
        programIdentity.programTitle = u"Quillmark"_s;
        // The teacher's access is changed ahead of the sign-in below, so the session starts with
        // the changed value.
        Mutate("users", 1, "access", "*3P");
        test::OpenEditorWithEveryForm(900, 700);
        ASSERT_EQ(SignIn(kMailTeacher).validated, 1);
        schoolRecords.currentReportId = kMailReportSet;
        test::ListPupilsWithoutOpening();
        // These are the addresses most tests list again in the text they pass. A pupil is sent to
        // only when the listed address agrees with the record, so a test that needs others calls
        // SetAddresses itself before sending.
        SetAddresses({u"oliver@family.example"_s, u"amelia@family.example"_s, u"alex@family.example"_s});
        reportPage.currentStudentId = 1;
        // The result is the id of the pupil opened, here 1. Tests on what is open after a send
        // start from this pupil.
        ASSERT_EQ(OpenStudentDocument(qm::Credentials{kMailTeacher, kPassword}, 0), 1);
        BuildWindow();
        hub->ClearLog();
    }
    void TearDown() override {
        tk::CloseWindow(kEmailDocumentsWindow);
        // Events still queued for the closed window are dropped, so that the next test does not
        // receive them.
        tk::ClearEvents();
        test::CloseEditorWindow();
        test::ResetOpenedPupil();
        DownloadFixture::TearDown();
    }

    // Pupils 1, 2 and 3 get these addresses in their records (the list the
    // rows are built from again, and the rows).
    static void SetAddresses(const QStringList& addresses) {
        // Ids count from 1 and the list from 0, so pupil 2 takes addresses[1]. A pupil whose id is
        // past the end of the list keeps the address it had.
        const auto set = [&](StudentRecord& pupil) {
            if (pupil.id >= 1 && pupil.id <= addresses.size()) pupil.email = addresses[pupil.id - 1];
        };
        for (StudentRecord& pupil : schoolRecords.studentList) set(pupil);
        for (StudentRecord& row : ListedStudentRows()) set(row);
    }

    // Only what a send touches: the status line, the list and Exit.
    static void BuildWindow() {
        ASSERT_TRUE(tk::OpenWindow(kEmailDocumentsWindow, 1038, 466, u"Quillmark"_s, 0));
        tk::AddTextField(kEmailStatusLine, tk::Place{kEmailDocumentsWindow, 4, 430, 1030, 22}, QString());
        tk::AddMultiList(kEmailRecipientList, tk::Place{kEmailDocumentsWindow, 4, 200, 1030, 200},
                         {u"UPN"_s, u"Name"_s, u"E-Mail"_s, u"Result"_s}, {100, 180, 180, 150});
        // The trailing tab leaves the fourth cell, Result, empty, so any text found there later
        // was written by the send. The id is stored with the row: rows 0, 1 and 2 stand for pupils
        // 1, 2 and 3.
        for (qint32 id : {1, 2, 3}) tk::AddItem(kEmailRecipientList, u"u\tpupil\taddress\t"_s, id);
        tk::AddButton(kEmailExitButton, tk::Place{kEmailDocumentsWindow, 940, 4, 90, 25}, u"Exit"_s);
        tk::ShowWindow(kEmailDocumentsWindow);
    }

    // The port is read from the sink at the moment of the call, so StartSink has to come first.
    // The words in square brackets are filled in for each pupil: the subject becomes "Report for
    // Oliver Bennett" for pupil 1.
    EmailSettings Settings() const {
        EmailSettings s;
        s.server = u"127.0.0.1"_s;
        s.port = sink.Port();
        s.user = u"office"_s;
        s.password = kSmtpPassword;
        s.from = u"office@school.example"_s;
        s.subject = u"Report for [forename] [surname]"_s;
        s.body = u"Dear family of [forename],\r\nplease find the report attached."_s;
        return s;
    }
    // Callers assert that the result is above 0 before sending. The delay is in seconds and holds
    // back the server's answer, which gives a test time to act during a send; recipients in a
    // refused domain are turned down.
    int StartSink(double delay = 0, const QStringList& refused = {}) {
        qm_test::SinkOptions options;
        options.password = kSmtpPassword;
        options.delaySeconds = delay;
        options.refusedDomains = refused;
        return sink.Start(options);
    }

    static QString Result(int row) { return tk::CellText(kEmailRecipientList, row, kEmailResultColumn); }
    // Pupils 1 to 3 in order. An untouched row gives an empty string, which compares equal to
    // QString().
    static QStringList Results() { return {Result(0), Result(1), Result(2)}; }

    // The log's lines with the sizes, which depend on the encoder, as "#",
    // and a run of byte counts as one line.
    static QStringList LogShape() {
        QStringList lines;
        for (QString line : emailState.emailLog.split(u"\r\n"_s, Qt::SkipEmptyParts)) {
            line.replace(QRegularExpression(u"size is [0-9.]+ (bytes|KB|MB)"_s), u"size is #"_s);
            line.replace(QRegularExpression(u"Transferred [0-9.]+ (bytes|KB|MB)"_s), u"Transferred #"_s);
            // Only neighbouring progress lines are merged. With the clock standing still and the
            // counts replaced by "#", two reports for the same pupil are identical text; any other
            // repeated line is kept and would make the comparison fail.
            if (!lines.isEmpty() && lines.last() == line && line.contains(u"Transferred #"_s)) continue;
            lines.append(line);
        }
        return lines;
    }
};

TEST_F(EmailingReports, EachPupilGetsPagePicturesLastPageFirst) {
    ASSERT_GT(StartSink(), 0);
    // Three entries give three pictures per pupil, and "-" stands for the blank one in the middle.
    workingValues.printPageRange = u"0,-,0"_s;  // three pictures, the second blank
    const int status =
        EmailReports(qm::Credentials{kMailTeacher, kPassword}, u"1^oliver@family.example|2^amelia@family.example|"_s, Settings());
    // A run that sent its messages and met no refusal answers -3, so a negative status is not in
    // itself a failure.
    EXPECT_EQ(status, -3);
    // The third row stays empty because pupil 3 is not in the list passed in.
    EXPECT_EQ(Results(), QStringList({u"Sent."_s, u"Sent."_s, QString()}));
    EXPECT_EQ(tk::GetText(kEmailStatusLine), u"Sent."_s);

    const auto messages = sink.Messages();
    ASSERT_EQ(messages.size(), 2u);
    const struct {
        QString to, subject, body;
    } expected[] = {
        {u"oliver@family.example"_s, u"Report for Oliver Bennett"_s, u"Dear family of Oliver,\nplease find the report attached."_s},
        {u"amelia@family.example"_s, u"Report for Amelia Hughes"_s, u"Dear family of Amelia,\nplease find the report attached."_s},
    };
    for (size_t i = 0; i < messages.size(); ++i) {
        SCOPED_TRACE(i);
        const qm_test::SinkMessage& m = messages[i];
        EXPECT_EQ(m.recipients, QStringList{expected[i].to});
        EXPECT_EQ(m.sender, u"office@school.example"_s);
        EXPECT_EQ(m.user, u"office"_s);
        EXPECT_EQ(m.Header(u"Subject"_s), QStringList{expected[i].subject});
        EXPECT_EQ(m.Header(u"X-Mailer"_s), QStringList{u"Quillmark"_s});
        EXPECT_EQ(m.body, expected[i].body);
        ASSERT_EQ(m.attachments.size(), 3u);
        QStringList names;
        for (const auto& a : m.attachments) {
            names << a.name;
            EXPECT_EQ(a.type, u"image/png"_s);
            const QImage picture = QImage::fromData(a.bytes, "PNG");
            // Half of the 2100 x 2970 that the higher quality setting gives, in each direction.
            EXPECT_EQ(picture.size(), QSize(1050, 1485)) << a.name.toStdString();
        }
        EXPECT_EQ(names, QStringList({u"page3of3.png"_s, u"page2of3.png"_s, u"page1of3.png"_s}));
        // Attachments arrive last page first, so index 2 holds page 1 and index 1 holds the blank
        // page 2.
        EXPECT_EQ(FileSays(m.attachments[2].bytes), "PNG image data, 1050 x 1485, 8-bit/color RGB, non-interlaced");
        // The blank page is white throughout; the report's first page is not.
        const QImage blank = QImage::fromData(m.attachments[1].bytes, "PNG").convertToFormat(QImage::Format_RGB32);
        // Both pictures are brought to the format of the white image, so the comparison is about
        // pixels and not about how the PNG was decoded.
        const QImage first = QImage::fromData(m.attachments[2].bytes, "PNG").convertToFormat(QImage::Format_RGB32);
        QImage white(blank.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        EXPECT_EQ(blank, white);
        EXPECT_NE(first, white);
        EXPECT_FALSE(m.raw.contains(kSmtpPassword.toUtf8()));
    }

    const QString t = u"14:05:09 23/07/2024\t"_s;
    QStringList log;
    for (const char* name : {"Oliver Bennett", "Amelia Hughes"}) {
        const QString pupil = QString::fromUtf8(name);
        const QString address = pupil.section(u' ', 0, 0).toLower() + u"@family.example"_s;
        log << t + u"Emailing "_s + pupil + u"'s report - 3 page(s) to "_s + address;
        // Counts down, since the pictures are logged in the order they are attached: image 3, 2,
        // 1.
        for (int i = 3; i >= 1; --i) log << t + u"Image %1 size is # (png)"_s.arg(i);
        log << t + u"Connected."_s << t + u"Transferred # ("_s + pupil + u"). "_s << t + u"Sent."_s;
    }
    EXPECT_EQ(LogShape(), log) << emailState.emailLog.toStdString();
    EXPECT_FALSE(emailState.emailLog.contains(kSmtpPassword));

    EXPECT_EQ(reportPage.currentStudentId, 1) << "the pupil open before is open after";
    EXPECT_EQ(openPupil.currentStudentForename, u"Oliver"_s);
    EXPECT_EQ(reportPage.screenRendering, 1);
    EXPECT_TRUE(tk::WindowEnabled(kMainWindow)) << "the windows held for the send are given back";
}

// The e-mails are composed beside the pupil open in the editor: its page
// is the same page afterwards, with what the teacher typed and did not
// save, the caret and the undo history as they were.
TEST_F(EmailingReports, ThePupilOpenBeforeKeepsItsPageTypingAndUndo) {
    ASSERT_GT(StartSink(), 0);
    PageItem* typed = nullptr;
    for (PageItem& item : pageItemList)
        if (item.type == kReportTextSection && typed == nullptr) typed = &item;
    ASSERT_NE(typed, nullptr);
    // The text is changed directly in the item and not saved, so a page loaded again from the
    // stored report would lose these words.
    typed->text += u" and more to come"_s;
    // Four characters before the end, a place where a caret reset to the start or the end of the
    // text would be noticed.
    typed->caret = qint32(typed->text.size()) - 4;
    // Puts at least one step in the undo list, so that a send which emptied the list would change
    // the count taken below.
    PushUndoEntry(1, typed->subjectId, u"before the typing"_s, 0, 0);
    std::vector<const PageItem*> items;
    QStringList texts;
    for (const PageItem& item : pageItemList) {
        // The addresses of the items are kept as well as their texts. A page built again could
        // hold equal text, but its items would be other objects.
        items.push_back(&item);
        texts << item.text;
    }
    const qsizetype undoSteps = undoLists.undoList.size();
    const qint32 caret = typed->caret;

    // Pupil 1, who is open, is sent between two others, so the open pupil's own report is composed
    // as well. The list has no closing "|" here, and all three pupils are still sent.
    EXPECT_EQ(EmailReports(qm::Credentials{kMailTeacher, kPassword},
                           u"2^amelia@family.example|1^oliver@family.example|3^alex@family.example"_s, Settings()),
              -3);
    EXPECT_EQ(sink.Messages().size(), 3u);

    std::vector<const PageItem*> itemsAfter;
    QStringList textsAfter;
    for (const PageItem& item : pageItemList) {
        itemsAfter.push_back(&item);
        textsAfter << item.text;
    }
    EXPECT_EQ(itemsAfter, items) << "the same page, not one built again";
    EXPECT_EQ(textsAfter, texts);
    EXPECT_EQ(typed->caret, caret);
    EXPECT_EQ(undoLists.undoList.size(), undoSteps);
    EXPECT_EQ(reportPage.currentStudentId, 1);
    EXPECT_EQ(openPupil.currentStudentForename, u"Oliver"_s);
}

TEST_F(EmailingReports, HigherQualityIsFullSizeJpeg) {
    ASSERT_GT(StartSink(), 0);
    workingValues.printPageRange = u"0"_s;
    EmailSettings settings = Settings();
    settings.higherQuality = true;
    EXPECT_EQ(EmailReports(qm::Credentials{kMailTeacher, kPassword}, u"3^alex@family.example|"_s, settings), -3);
    const auto messages = sink.Messages();
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_EQ(messages[0].attachments.size(), 1u);
    EXPECT_EQ(messages[0].attachments[0].name, u"page1of1.jpg"_s);
    EXPECT_EQ(messages[0].attachments[0].type, u"image/jpeg"_s);
    EXPECT_EQ(QImage::fromData(messages[0].attachments[0].bytes, "JPEG").size(), QSize(2100, 2970));
    const std::string says = FileSays(messages[0].attachments[0].bytes);
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // beginning of the description.
    EXPECT_EQ(says.rfind("JPEG image data, JFIF standard", 0), 0u) << says;
    EXPECT_NE(says.find("2100x2970, components 3"), std::string::npos) << says;
    EXPECT_TRUE(emailState.emailLog.contains(u"Image 1 size is "_s));
    EXPECT_TRUE(emailState.emailLog.contains(u" (jpg)\r\n"_s));
}

// Each row: the three records' addresses, what the window listed, and what
// each row shows and who got a message.
TEST_F(EmailingReports, OnlyTheRecordsOwnPlainAddressesAreSentTo) {
    // An empty entry in results means the row is not touched. Each inner list of sentTo is one
    // message with all its recipients, so two addresses in one record make one message and not
    // two. Status 0 goes with the case in which nothing could be sent.
    const struct Case {
        const char* what;
        QStringList records;
        QString listed;
        QStringList results;
        std::vector<QStringList> sentTo;
        int status;
    } cases[] = {
        {"two addresses in one record, a trailing comma dropped",
         {u"a@x.org, b@y.org,"_s, u""_s, u""_s},
         u"1^a@x.org, b@y.org,|"_s,
         {u"Sent."_s, {}, {}},
         {{u"a@x.org"_s, u"b@y.org"_s}},
         -3},
        {"a listed address unlike the record is skipped, the next pupil still sent",
         {u"oliver@family.example"_s, u"amelia@family.example"_s, u"alex@family.example"_s},
         u"2^someone@else.example|3^alex@family.example|"_s,
         {{}, u"E-mail verification mismatch."_s, u"Sent."_s},
         {{u"alex@family.example"_s}},
         -3},
        {"an address that could carry a header or command is not used",
         {u"oliver@family.example>\r\nBcc: spy@evil.example"_s, u"a b@family.example"_s, u""_s},
         u"1^oliver@family.example>\r\nBcc: spy@evil.example|2^a b@family.example|"_s,
         {u"E-mail address not valid."_s, u"E-mail address not valid."_s, {}},
         {},
         0},
        {"a pupil without an address says so",
         {u""_s, u"amelia@family.example"_s, u""_s},
         u"1^|2^amelia@family.example|"_s,
         {u"No e-mail address."_s, u"Sent."_s, {}},
         {{u"amelia@family.example"_s}},
         -3},
    };
    ASSERT_GT(StartSink(), 0);
    workingValues.printPageRange = u"0"_s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sink keeps the messages of the earlier cases, so each case looks only at those after
        // this count.
        const size_t before = sink.Messages().size();
        // Empties the Result cell of each row, so a text left by the case before cannot pass for
        // this one's.
        for (int row = 0; row < 3; ++row) tk::SetItemText(kEmailRecipientList, row, u"u\tpupil\taddress\t"_s);
        SetAddresses(c.records);
        EXPECT_EQ(EmailReports(qm::Credentials{kMailTeacher, kPassword}, c.listed, Settings()), c.status);
        EXPECT_EQ(Results(), c.results);
        const auto messages = sink.Messages();
        // Stops the test on a wrong count, since the loop below indexes messages by the expected
        // number.
        ASSERT_EQ(messages.size() - before, c.sentTo.size());
        for (size_t i = 0; i < c.sentTo.size(); ++i) {
            EXPECT_EQ(messages[before + i].recipients, c.sentTo[i]);
            EXPECT_TRUE(messages[before + i].Header(u"Bcc"_s).isEmpty());
        }
    }
    EXPECT_TRUE(emailState.emailLog.contains(u"'s report - 1 page(s) to a@x.org; b@y.org\r\n"_s));
}

TEST_F(EmailingReports, ARefusedPupilStopsThePupilsAfterIt) {
    ASSERT_GT(StartSink(0, {u"refused.example"_s}), 0);
    workingValues.printPageRange = u"0"_s;
    SetAddresses({u"oliver@family.example"_s, u"amelia@refused.example"_s, u"alex@family.example"_s});
    const int status = EmailReports(
        qm::Credentials{kMailTeacher, kPassword},
        u"1^oliver@family.example|2^amelia@refused.example|3^alex@family.example|"_s, Settings());
    EXPECT_EQ(status, -2);
    EXPECT_EQ(Results(), QStringList({u"Sent."_s, u"An error occured."_s, QString()}));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].recipients, QStringList{u"oliver@family.example"_s});
    // The third pupil is absent from the log as well as from the sink, which shows that the run
    // ended before that report was begun.
    EXPECT_FALSE(emailState.emailLog.contains(u"Alexander"_s));
}

TEST_F(EmailingReports, ExitDuringASendCancelsItAndWhatFollows) {
    // The answer is held back 1.5 seconds and the timer looks every 20 ms, about 75 looks, so the
    // press falls while the message is still waiting.
    ASSERT_GT(StartSink(1.5), 0);
    workingValues.printPageRange = u"0"_s;
    // Pressed once the first message is on its way and waits for the
    // server's answer.
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&press] {
        if (!tk::GetText(kEmailStatusLine).startsWith(u"Transferred"_s)) return;
        // Stopped before the click, so Exit is pressed once even if the click lets further events
        // through.
        press.stop();
        qobject_cast<QAbstractButton*>(tk::detail::ControlWidget(kEmailExitButton))->click();
    });
    press.start(20);
    const int status =
        EmailReports(qm::Credentials{kMailTeacher, kPassword}, u"1^oliver@family.example|2^amelia@family.example|"_s, Settings());
    // Neither the status of a finished run nor that of a refusal may come back: a cancelled run
    // has to be told apart from both.
    EXPECT_NE(status, -3);
    EXPECT_NE(status, -2);
    EXPECT_TRUE(emailState.lastRunCancelled);
    EXPECT_EQ(Results(), QStringList({u"Cancelled."_s, QString(), QString()}));
    EXPECT_EQ(tk::GetText(kEmailStatusLine), u"Cancelled."_s);
    // The second pupil was listed but is not even logged, so the cancel covers the rest of the run
    // and not just the message on its way.
    EXPECT_FALSE(emailState.emailLog.contains(u"Amelia"_s));
    tk::WaitEvent(2000);  // past the sink's delay
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_EQ(reportPage.currentStudentId, 1);
}

// The focus and the pointer passing over Exit (and the window's other
// controls) while a message waits for the server cancel nothing: only a
// press of Exit does.
TEST_F(EmailingReports, FocusAndPointerOverExitDuringASendCancelNothing) {
    ASSERT_GT(StartSink(0.5), 0);
    workingValues.printPageRange = u"0"_s;
    int queued = 0;
    QTimer pass;
    QObject::connect(&pass, &QTimer::timeout, [&] {
        if (!tk::GetText(kEmailStatusLine).startsWith(u"Transferred"_s)) return;
        pass.stop();
        queued = test::QueueUnaskedEvents(kEmailDocumentsWindow);
    });
    pass.start(20);
    EmailReports(qm::Credentials{kMailTeacher, kPassword}, u"1^oliver@family.example|2^amelia@family.example|"_s,
                 Settings());
    // Without this the test would also pass if the timer never found a message in progress and no
    // events had been queued at all.
    EXPECT_GT(queued, 0);
    EXPECT_FALSE(emailState.lastRunCancelled);
    EXPECT_EQ(Results(), QStringList({u"Sent."_s, u"Sent."_s, QString()}));
    EXPECT_EQ(sink.Messages().size(), 2u);
}

TEST_F(EmailingReports, ATestMessageGoesToTheSenderAlone) {
    ASSERT_GT(StartSink(), 0);
    // An empty recipient list is what asks for the test message. It goes to the settings' from
    // address, carries no pages, and fills its subject from the pupil open in the editor.
    EXPECT_EQ(EmailReports(qm::Credentials{kMailTeacher, kPassword}, QString(), Settings()), -3);
    const auto messages = sink.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].recipients, QStringList{u"office@school.example"_s});
    EXPECT_TRUE(messages[0].attachments.empty());
    EXPECT_EQ(messages[0].Header(u"Subject"_s), QStringList{u"Report for Oliver Bennett"_s}) << "the open pupil's";
    EXPECT_EQ(Results(), QStringList({QString(), QString(), QString()})) << "no row is touched";
    EXPECT_EQ(tk::GetText(kEmailStatusLine), u"Sent."_s);
    EXPECT_TRUE(emailState.emailLog.contains(u"'s report - 0 page(s) to office@school.example\r\n"_s));
}

TEST_F(EmailingReports, FormatLogTimestampReadsTheClock) {
    // Time first, then the date with the day before the month; this is the stamp that opens each
    // expected line in the first test.
    EXPECT_EQ(FormatLogTimestamp(), u"14:05:09 23/07/2024"_s);
}

}  // namespace
}  // namespace qm
