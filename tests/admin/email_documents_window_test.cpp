// The E-Mail Documents window offscreen over the demo school on a stand-in,
// sending to the SMTP sink on loopback: its controls, the port that follows
// the encryption, the recipient list, Start, Test, Save Log by script, and
// what Exit saves of the settings.

#include "admin/email_documents_window.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWidget>

#include <vector>

#include "../editor/stand_in_pupils.h"
#include "../sync/download_test_support.h"
#include "core/clock.h"
#include "editor/email_reports.h"
#include "editor/open_report.h"
#include "model/school_details.h"
#include "support/smtp_sink.h"
#include "support/text_printers.h"
#include "support/test_paths.h"
#include "toolkit/control_actions.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "support/text_fit.h"
#include "toolkit/requesters.h"
#include "toolkit/system.h"
#include "toolkit/windows.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

const QString kWindowTeacher = u"larkspur"_s;  // the administrator
// The sink is told to expect this word and the tests type it into the password field. It is also
// searched for in the saved log, the messages and the request bodies, so it has to be a text that
// would not turn up there by chance.
const QString kSmtpWord = u"Window-Smtp-Secret-9"_s;

// Each test starts signed in as the administrator, with pupil 1's document open in report set 41,
// the clock stopped and the file requester scripted. A test then sets its records, calls Open(),
// fills the fields and presses controls with Click() or PressKey(), which serve the resulting
// events before they return. Results are read from the messages in `answers`, the mails in `sink`
// and the requests in the hub's log.
class EmailDocumentsWindow : public download_test::DownloadFixture {
protected:
    test::RecordingSinks answers{kAnswerYes};
    // Not started by SetUp: PointAtSink() starts it, or the summary test does so itself. The
    // remaining tests never need a server to answer.
    qm_test::SmtpSink sink;
    QTemporaryDir logs;

    // The order matters: sign-in comes before the credentials are kept, and the report set, pupil
    // list and current pupil are in place before the document is opened. A failed ASSERT here
    // makes gtest skip the test body but still run TearDown.
    void SetUp() override {
        DownloadFixture::SetUp();
        test::ResetOpenedPupil();
        // Built from a local date and time, so the log's stamp is expected as "14:05:09
        // 23/07/2024" without naming a time zone. The value never advances, which lets a test
        // compare a whole log line.
        programClock.secondsNow = [] { return QDateTime(QDate(2024, 7, 23), QTime(14, 5, 9)).toSecsSinceEpoch(); };
        programIdentity.programTitle = u"Quillmark"_s;
        test::OpenEditorWithEveryForm(900, 700);
        ASSERT_EQ(SignIn(kWindowTeacher).validated, 1);
        signedIn.credentials.user = kWindowTeacher;
        signedIn.credentials.password = kPassword;
        schoolRecords.currentReportId = 41;
        test::ListPupilsWithoutOpening();
        // This makes pupil 1 the open pupil, which is why that pupil appears among the selected
        // recipients without being ticked.
        reportPage.currentStudentId = 1;
        ASSERT_EQ(OpenStudentDocument(qm::Credentials{kWindowTeacher, kPassword}, 0), 1);
        tk::requesterScript.reset();
        // While the script is active, the requester's answers come from the test and its calls are
        // recorded, so no real file dialog waits for a user.
        tk::requesterScript.active = true;
        workingValues.printPageRange = u"0"_s;
        // Comes last, so that the requests made by signing in and opening the document are not
        // counted by the tests.
        hub->ClearLog();
    }
    // Undoes SetUp from the window outwards, with the base fixture last. The header table,
    // requester script and event queue are shared by the whole program, so anything left in them
    // would reach the next test.
    void TearDown() override {
        tk::CloseWindow(kEmailDocumentsWindow);
        windowHeaderTable.reset();
        tk::requesterScript.reset();
        tk::ClearEvents();
        test::CloseEditorWindow();
        test::ResetOpenedPupil();
        DownloadFixture::TearDown();
    }

    // Pupils 1 to 3 get addresses, pupil 1 and 3 are ticked in the main list.
    void GiveAddresses() {
        const QStringList addresses{u"oliver@family.example"_s, u"amelia@family.example"_s, u"alex@family.example"_s};
        const auto set = [&](StudentRecord& pupil) {
            if (pupil.id >= 1 && pupil.id <= 3) pupil.email = addresses[pupil.id - 1];
            // Ticks pupil 3 alone and clears the tick of all others. Pupil 1 still becomes a
            // recipient, as the open pupil.
            pupil.selected = pupil.id == 3 ? 1 : 0;
        };
        // Both the school's records and the listed rows are changed, so that the two agree on
        // address and tick whichever is read.
        for (StudentRecord& pupil : schoolRecords.studentList) set(pupil);
        for (StudentRecord& row : ListedStudentRows()) set(row);
    }

    // Call it after the records and details are set, since the window fills its fields and list
    // from them. A failed ASSERT in this or another helper ends only the helper, and the calling
    // test carries on.
    void Open() {
        OpenEmailDocumentsWindow(qm::Credentials{kWindowTeacher, kPassword}, kMainWindow);
        ASSERT_TRUE(tk::WindowVisible(kEmailDocumentsWindow));
    }
    // Settings pointing at the sink, typed into the window.
    void PointAtSink() {
        // Needs the window open, because it writes into its controls. The sink must be started
        // before Port() is typed, as the port is known only then.
        qm_test::SinkOptions options;
        options.password = kSmtpWord;
        ASSERT_GT(sink.Start(options), 0);
        tk::SetText(kEmailServerField, u"127.0.0.1"_s);
        tk::SetText(kEmailPortField, QString::number(sink.Port()));
        tk::SetState(kEmailSecurityCombo, kEmailUnencrypted);
        tk::SetText(kEmailUserField, u"office"_s);
        tk::SetText(kEmailPasswordField, kSmtpWord);
        tk::SetText(kEmailFromField, u"office@school.example"_s);
    }

    // The events served as the dispatcher hands them on.
    void Serve() {
        // Qt's pending events are handled first, so that what they add to the toolkit's queue is
        // there to be polled. The loop then empties the queue, including events queued by the
        // handler itself, and drops those that are no control action or belong to a control
        // outside this window's range.
        QCoreApplication::processEvents();
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
            if (tk::IsControlAction(e) && e.control >= kEmailHelpButton && e.control <= kEmailStatusLine)
                HandleEmailDocumentsControl(e);
    }
    // Sends a real press and release to the middle of the widget, so the button's own click logic
    // runs. A Qt button acts on the release, so both are needed, and the release reports no button
    // as still held.
    void Click(int control) {
        QWidget* widget = tk::detail::ControlWidget(control);
        ASSERT_NE(widget, nullptr);
        const QPoint at = widget->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
        Serve();
    }
    // The key goes straight to the widget, whatever has the focus. Only the press is sent, which
    // is enough for a combo box to move its choice.
    void PressKey(int control, Qt::Key key) {
        QWidget* widget = tk::detail::ControlWidget(control);
        ASSERT_NE(widget, nullptr);
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &down);
        Serve();
    }
    // Reads the pupil id stored with each row, not its text, and keeps the list's order, so
    // comparisons check the order as well.
    static QStringList ListedIds() {
        QStringList ids;
        for (int row = 0; row < tk::ItemCount(kEmailRecipientList); ++row)
            ids << QString::number(tk::ItemData(kEmailRecipientList, row));
        return ids;
    }
    // Headline and text of each message, without the button hint.
    QStringList Shown() const {
        // Each text is taken by value because remove() changes it. Headline and text stay in one
        // string with \x1B between them, as the expectations spell it.
        QStringList shown;
        for (QString text : answers.Texts()) shown << text.remove(u"\r\rClick OK to continue..."_s);
        return shown;
    }
    // Counts since the last ClearLog(), so a test that repeats a step has to clear the log each
    // time.
    size_t DetailWrites() { return CountOf("updatedetails"); }
    // Searches from the newest entry back. With no such request it returns an empty string, in
    // which a search for the password finds nothing, so check DetailWrites() first.
    QString LastDetailsBody() {
        const auto log = hub->Log();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->command == "updatedetails") return QString::fromStdString(it->body);
        return {};
    }
};

TEST_F(EmailDocumentsWindow, OpensWithEveryControlInsideTheWindowAndTheDefaults) {
    // With subject, body and sender empty, the window has to supply its defaults, and the sender
    // falls back to the school's own address.
    schoolDetails.email = u"office@larkspur.example"_s;
    schoolDetails.smtpsubject.clear();
    schoolDetails.smtpcomment.clear();
    schoolDetails.smtpfrom.clear();
    GiveAddresses();
    Open();
    EXPECT_EQ(tk::InnerWidth(kEmailDocumentsWindow), 1038);
    EXPECT_EQ(tk::InnerHeight(kEmailDocumentsWindow), 466);
    EXPECT_EQ(tk::WindowData(kEmailDocumentsWindow), kMainWindow);
    EXPECT_EQ(windowHeaderTable.windowHeaders[size_t(kEmailDocumentsWindow)].title, u"E-Mail Documents"_s);
    EXPECT_EQ(windowHeaderTable.windowHeaders[size_t(kEmailDocumentsWindow)].icon, 217);

    // Each control in the window, the visible ones apart from each other.
    std::vector<QRect> shown;
    // Relies on the control numbers running without a gap from the help button to the status line.
    // A new control numbered inside that range is checked here too, while an unused number fails.
    for (int control = kEmailHelpButton; control <= kEmailStatusLine; ++control) {
        SCOPED_TRACE(control);
        ASSERT_TRUE(tk::ControlExists(control));
        QWidget* widget = tk::detail::ControlWidget(control);
        // Mapped to the window's coordinates, since a control's own position is relative to its
        // parent.
        const QRect box(widget->mapTo(tk::detail::WindowWidget(kEmailDocumentsWindow), QPoint(0, 0)), widget->size());
        EXPECT_TRUE(QRect(0, 0, 1038, 466).contains(box)) << box.x() << "," << box.y() << " " << box.width() << "x"
                                                         << box.height();
        // These two options must exist and fit inside the window but stay hidden, so they are left
        // out of the overlap check.
        const bool hidden = control == kEmailImagesOption || control == kEmailPdfOption;
        EXPECT_EQ(widget->isVisible(), !hidden);
        if (hidden) continue;
        // Each box is compared with the ones before it, which covers every pair once.
        for (const QRect& other : shown) EXPECT_FALSE(other.intersects(box));
        shown.push_back(box);
    }
    EXPECT_EQ(tk::detail::ControlWidget(kEmailPasswordField)->toolTip(),
              u"For security reasons your password is not saved on our servers."_s);
    EXPECT_EQ(tk::GetText(kEmailSubjectField), u"School report for [forename] [surname] ([report])."_s);
    // Line ends are brought to \n first, so the comparison does not depend on how the field stores
    // them.
    EXPECT_EQ(tk::GetText(kEmailBodyField).replace(u"\r\n"_s, u"\n"_s),
              u"Please find attached the school report for [forename] [surname] ([report]).\n\n"
              u"If you have any questions then please contact the school office or [teacher] at the school.\n\n"
              u"[head]"_s);
    EXPECT_EQ(tk::GetText(kEmailFromField), u"office@larkspur.example"_s);
    EXPECT_EQ(tk::GetState(kEmailSelectedOption), 1);
    // The recipients' UPNs, names and addresses are whole in their columns.
    QStringList cut;
    test::text_fit_detail::CheckColumns(qobject_cast<QTreeWidget*>(tk::detail::ControlWidget(kEmailRecipientList)), cut);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    // Fields longer than their box show their start, not their end.
    for (int field : {kEmailFromField, kEmailSubjectField}) {
        SCOPED_TRACE(field);
        auto* edit = qobject_cast<QLineEdit*>(tk::detail::ControlWidget(field));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->cursorPosition(), 0);
    }

    const QImage shot = tk::detail::WindowWidget(kEmailDocumentsWindow)->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(qm_test::BinaryPath(u"/email_documents_window.png"_s));
}

TEST_F(EmailDocumentsWindow, ThePortFollowsTheEncryption) {
    schoolDetails.smtpssl = kEmailSslTls;
    schoolDetails.smtpport = 0;
    Open();
    EXPECT_EQ(tk::GetText(kEmailPortField), u"465"_s) << "a stored port of 0 opens with the encryption's";
    const struct {
        Qt::Key key;
        const char* port;
    } steps[] = {{Qt::Key_Down, "587"}, {Qt::Key_Up, "465"}, {Qt::Key_Up, "25"}};
    for (const auto& step : steps) {
        PressKey(kEmailSecurityCombo, step.key);
        EXPECT_EQ(tk::GetText(kEmailPortField), QString::fromLatin1(step.port));
    }
    // A stored port other than 0 wins over the encryption's default when the window is opened
    // again.
    schoolDetails.smtpport = 2525;
    Open();
    EXPECT_EQ(tk::GetText(kEmailPortField), u"2525"_s) << "a stored port stays";
}

TEST_F(EmailDocumentsWindow, SelectedListsTheTickedAndOpenPupilsAllListedEveryone) {
    GiveAddresses();
    Open();
    EXPECT_EQ(ListedIds(), QStringList({u"1"_s, u"3"_s})) << "the open pupil and the ticked one";
    // Row 1 is the second recipient, pupil 3.
    EXPECT_EQ(tk::CellText(kEmailRecipientList, 1, kEmailAddressColumn), u"alex@family.example"_s);
    Click(kEmailAllListedOption);
    EXPECT_EQ(ListedIds().size(), qsizetype(ListedStudentRows().size()));
    Click(kEmailSelectedOption);
    EXPECT_EQ(ListedIds(), QStringList({u"1"_s, u"3"_s}));
}

TEST_F(EmailDocumentsWindow, StartWithoutAddressesSaysSoAndSendsNothing) {
    Open();
    // The sink is running and the settings are valid, so the empty message list below means that
    // nothing was sent, not that no server was reached.
    PointAtSink();
    Click(kEmailStartButton);
    // Start says so; the settings the test changed are saved after it, and
    // that save is the Exit test's to check.
    const QStringList shown = Shown();
    EXPECT_TRUE(shown.contains(u"There are no pupils in the list with an e-mail address filled in."_s))
        << shown.join(u" | "_s).toStdString();
    EXPECT_EQ(emailState.emailLog, u"14:05:09 23/07/2024\tE-Mail send started\r\n"_s);
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(EmailDocumentsWindow, TwoRunsAndTheLogSavedTwice) {
    GiveAddresses();
    Open();
    PointAtSink();
    Click(kEmailStartButton);
    Click(kEmailStartButton);
    // Two recipients, the open pupil 1 and the ticked pupil 3, in each of two runs make four
    // mails.
    EXPECT_EQ(sink.Messages().size(), 4u);
    // The literal is split after \x1B because a hex escape takes every hex digit that follows, and
    // the "2" would become part of it.
    EXPECT_TRUE(Shown().contains(u"Completed E-Mail.\x1B" "2 of 2 e-mails appeared to send ok."_s)) << Shown().join(u'\n').toStdString();
    EXPECT_EQ(tk::CellText(kEmailRecipientList, 0, kEmailResultColumn), u"Sent."_s);

    const QString path = logs.filePath(u"sent.txt"_s);
    // One answer for each save, both naming the same file, so the second save writes over the
    // first.
    tk::requesterScript.answers = {path, path};
    Click(kEmailSaveLogButton);
    Click(kEmailSaveLogButton);
    ASSERT_EQ(tk::requesterScript.calls.size(), 2u);
    EXPECT_EQ(tk::requesterScript.calls[0].title, u"Log File"_s);
    EXPECT_EQ(tk::requesterScript.calls[0].prompt, tk::HomeFolder() + u"email_log.txt"_s);
    EXPECT_EQ(tk::requesterScript.calls[1].prompt, path) << "the second save proposes the first's file";
    EXPECT_TRUE(Shown().contains(u"Log file created.\r\n\r\n"_s + path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Masks the two read bits and expects neither: the log holds pupils' addresses, so group and
    // others may not read it.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const QString text = QString::fromUtf8(file.readAll());
    // Two, one for each run. Had the second save appended to the file instead of replacing it,
    // there would be four.
    EXPECT_EQ(text.count(u"E-Mail send started"_s), 2);
    EXPECT_EQ(text.count(u"\tInternal id: 3\tE-Mail: alex@family.example\r\n"_s), 2);
    EXPECT_EQ(text.count(u"2 of 2 e-mails appeared to send ok."_s), 2);
    // One rule of exactly 69 hyphens stands between the two runs, with none after the last, as the
    // check on the text's end shows.
    EXPECT_EQ(text.count(u"\r\n\r\n"_s + QString(69, u'-') + u"\r\n\r\n"_s), 1);
    EXPECT_EQ(text.count(QString(70, u'-')), 0);
    EXPECT_TRUE(text.endsWith(u"2 of 2 e-mails appeared to send ok.\r\n\r\n"_s));
    EXPECT_FALSE(text.contains(kSmtpWord));
    for (const QString& shown : Shown()) EXPECT_FALSE(shown.contains(kSmtpWord));
}

TEST_F(EmailDocumentsWindow, TestSendsToTheSenderAndTouchesNoRow) {
    GiveAddresses();
    Open();
    PointAtSink();
    Click(kEmailTestButton);
    // Asserted before the first message is read, because indexing an empty list would be
    // undefined.
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].recipients, QStringList{u"office@school.example"_s});
    EXPECT_EQ(Shown().last(), u"Completed test.\x1B" "Appeared to send ok."_s);
    EXPECT_EQ(tk::CellText(kEmailRecipientList, 0, kEmailResultColumn), QString());
}

TEST_F(EmailDocumentsWindow, AnEmptyServerGivesItsHint) {
    GiveAddresses();
    Open();
    // Two spaces rather than nothing, so a server name of blanks has to count as empty.
    tk::SetText(kEmailServerField, u"  "_s);
    tk::SetText(kEmailPortField, u"25"_s);
    Click(kEmailStartButton);
    // \r parts the lines inside a message. The two mails not sent are those of pupils 1 and 3.
    EXPECT_EQ(Shown().last(), u"Completed E-Mail.\x1B" "No e-mail was sent.\r"
                              "An error occured.  SMTP Server cannot be blank!\r2 e-mails not sent."_s);
    EXPECT_EQ(tk::CellText(kEmailRecipientList, 0, kEmailResultColumn), u"Can't send e-mail."_s);
}

// The summary counts the messages sent and the recipients skipped, with
// each skipped pupil named with the reason, wherever in the list it stands.
TEST_F(EmailDocumentsWindow, TheSummaryCountsWhatWasSentAndWhatWasSkipped) {
    const struct {
        const char* name;
        QStringList addresses;  // pupils 1 to 3, all ticked
        int sent;
        const char* summary;
    } cases[] = {
        {"the last one skipped",
         {u"oliver@family.example"_s, u"amelia@family.example"_s, u"alex at home"_s},
         2,
         "2 of 3 e-mails appeared to send ok.\r1 e-mail skipped:\r  Alexander Novak - E-mail address not valid."},
        {"one in the middle",
         {u"oliver@family.example"_s, u"amelia(at)family"_s, u"alex@family.example"_s},
         2,
         "2 of 3 e-mails appeared to send ok.\r1 e-mail skipped:\r  Amelia Hughes - E-mail address not valid."},
        {"every one",
         {u"oliver"_s, u"amelia"_s, u"alex"_s},
         0,
         "No e-mail was sent.\r3 e-mails skipped:\r  Oliver Bennett - E-mail address not valid.\r"
         "  Amelia Hughes - E-mail address not valid.\r  Alexander Novak - E-mail address not valid."},
        {"none", {u"oliver@family.example"_s, u"amelia@family.example"_s, u"alex@family.example"_s}, 3,
         "3 of 3 e-mails appeared to send ok."},
    };
    // Started once for all cases, which is why the loop types the settings itself instead of
    // calling PointAtSink().
    qm_test::SinkOptions options;
    options.password = kSmtpWord;
    ASSERT_GT(sink.Start(options), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink keeps the mails of earlier cases, so each case counts only the increase: the
        // totals run 2, 4, 4 and 7.
        const size_t before = sink.Messages().size();
        const auto set = [&](StudentRecord& pupil) {
            if (pupil.id >= 1 && pupil.id <= 3) pupil.email = c.addresses[pupil.id - 1];
            pupil.selected = pupil.id >= 1 && pupil.id <= 3 ? 1 : 0;
        };
        for (StudentRecord& pupil : schoolRecords.studentList) set(pupil);
        for (StudentRecord& row : ListedStudentRows()) set(row);
        Open();
        tk::SetText(kEmailServerField, u"127.0.0.1"_s);
        tk::SetText(kEmailPortField, QString::number(sink.Port()));
        tk::SetState(kEmailSecurityCombo, kEmailUnencrypted);
        tk::SetText(kEmailUserField, u"office"_s);
        tk::SetText(kEmailPasswordField, kSmtpWord);
        tk::SetText(kEmailFromField, u"office@school.example"_s);
        // All listed pupils are taken as recipients, yet the totals stay at 3: only the three
        // pupils given an address here are counted.
        Click(kEmailAllListedOption);
        Click(kEmailStartButton);
        EXPECT_EQ(sink.Messages().size() - before, size_t(c.sent));
        EXPECT_EQ(Shown().last(), u"Completed E-Mail.\x1B"_s + QString::fromLatin1(c.summary)) << Shown().last().toStdString();
        // The log keeps the summary on one line by putting two spaces for each \r. With the indent
        // of a name, "skipped:\r  Amelia" therefore has four spaces after the colon.
        EXPECT_TRUE(emailState.emailLog.endsWith(QString::fromLatin1(c.summary).replace(u'\r', u"  "_s) + u"\r\n"_s))
            << emailState.emailLog.toStdString();
        tk::CloseWindow(kEmailDocumentsWindow);
    }
}

// Focus moving off a button, the pointer passing over it, or a click on the
// encryption list are no presses: nothing is sent, asked or opened.
TEST_F(EmailDocumentsWindow, OnlyAPressActs) {
    GiveAddresses();
    Open();
    // With addresses given and a live sink, a Start or Test wrongly taken as pressed would really
    // deliver a mail and be noticed.
    PointAtSink();
    const struct Case {
        int control;
        int subtype;
    } cases[] = {
        {kEmailStartButton, tk::kSubLostFocus}, {kEmailStartButton, tk::kSubGotFocus},
        {kEmailHelpButton, tk::kSubLostFocus},  {kEmailHelpButton, tk::kSubMouseEnter},
        {kEmailTestButton, tk::kSubLostFocus},  {kEmailExitButton, tk::kSubLostFocus},
        {kEmailSaveLogButton, tk::kSubGotFocus}, {kEmailSecurityCombo, tk::kSubClick},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.control << " " << c.subtype);
        // Built by hand and queued as the toolkit would, then passed through Serve(), so both its
        // action filter and the window's handler stand between the event and any effect.
        tk::Event event;
        event.kind = tk::kEventControl;
        event.control = c.control;
        event.subtype = c.subtype;
        tk::QueueEvent(event);
        Serve();
        // Checked after each event, so the trace names the control and subtype that acted.
        EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();
        EXPECT_TRUE(tk::requesterScript.calls.empty());
        EXPECT_TRUE(tk::WindowVisible(kEmailDocumentsWindow));
    }
    EXPECT_EQ(sink.Messages().size(), 0u);
}

// Each row: what is typed before Exit, and whether the details are sent.
TEST_F(EmailDocumentsWindow, ExitSavesChangedSettingsButNeverThePassword) {
    // The cases build on each other. The password typed in the first is expected in memory after
    // all four, and the server and body saved by the last two are read back at the end. A field of
    // 0 types nothing.
    const struct Case {
        const char* what;
        int field;
        QString typed;
        size_t writes;
    } cases[] = {
        {"the password only", kEmailPasswordField, kSmtpWord, 0},
        {"nothing", 0, {}, 0},
        {"the server", kEmailServerField, u"smtp.larkspur.example"_s, 1},
        {"the body", kEmailBodyField, u"Dear [forename]"_s, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the count of writes covers only this opening and its Exit.
        hub->ClearLog();
        Open();
        if (c.field != 0) tk::SetText(c.field, c.typed);
        Click(kEmailExitButton);
        EXPECT_FALSE(tk::WindowVisible(kEmailDocumentsWindow));
        EXPECT_EQ(tk::WindowData(kEmailDocumentsWindow), 0);
        EXPECT_EQ(DetailWrites(), c.writes);
        // The password stays in the program's memory, so a later opening in the same run still has
        // it, although it is not sent to the service.
        EXPECT_EQ(schoolDetails.smtppassword, kSmtpWord) << "kept for this run";
        if (c.writes != 0) {
            const QString body = LastDetailsBody();
            EXPECT_FALSE(body.contains(kSmtpWord));
            // Not even the field's name may be sent, which also rules out an empty or altered
            // password under it.
            EXPECT_FALSE(body.contains(u"smtppassword"_s));
        }
    }
    // Emptied before the download, so the server name checked below can only have come back from
    // the service.
    schoolDetails.smtpserver.clear();
    ASSERT_EQ(DownloadDetails(download_test::kAccount, qm::Credentials{kWindowTeacher, kPassword}, 0, 1), 1);
    EXPECT_EQ(schoolDetails.smtpserver, u"smtp.larkspur.example"_s);
    EXPECT_EQ(schoolDetails.smtpcomment, u"Dear [forename]"_s);
}

}  // namespace
}  // namespace qm
