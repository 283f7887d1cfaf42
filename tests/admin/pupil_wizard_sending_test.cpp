// The pupil wizard's Ok with several rows on their way at once, offscreen
// over the demo school on a stand-in on loopback: every row sent once,
// Cancel letting the rows on their way land and keeping the rest, and rows
// the service refuses or whose reply is lost, each either stored once or
// left in the list.

#include "admin/pupil_wizard_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <string>

#include "admin_window_fixture.h"
#include "core/json.h"
#include "core/sinks.h"
#include "model/pupil_import.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "support/pack_icons.h"
#include "support/standin_faults.h"
#include "toolkit/controls.h"
#include "ui/combo_fillers.h"
#include "toolkit/windows.h"
#include "ui/progress_windows.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

struct WizardSendingTest : test::AdminWindowTest<WizardSendingTest> {
    QTemporaryDir files;

    void SetUp() override {
        DownloadFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(SignInAs(u"larkspur"_s, 1));
        test::LoadPackIcons({{53, "icons/ok.png"}, {54, "icons/cancel.png"}, {64, "icons/help.png"},
                             {192, "icons/ctf.png"}, {193, "icons/excel.png"}, {197, "icons/girl.png"},
                             {198, "icons/boy.png"}, {199, "icons/nonbinary.png"}, {212, "icons/gender.png"},
                             {255, "icons/students.png"}});
        ASSERT_NO_FATAL_FAILURE(OpenMainWindow());
        ShowMainWindow();
    }
    void TearDown() override {
        eventPump.reset();
        tk::CloseWindow(kStudentWizardWindow);
        AdminWindowTest::TearDown();
    }

    static void Serve() {
        ServeEvents([](const tk::Event& e) {
            if (e.kind == tk::kEventControl && e.control >= kWizardList && e.control <= kWizardFormCombo)
                HandleStudentWizardControl(e);
        });
    }

    // `count` new pupils of 3P with UPNs `prefix`00, `prefix`01, ..., read
    // into the wizard from a CSV file through its button.
    QStringList ImportPupils(const QString& prefix, int count) {
        QByteArray csv = "UPN,Forename,Surname,Gender,Reg\r\n";
        QStringList upns;
        for (int i = 0; i < count; ++i) {
            upns << prefix + u"%1"_s.arg(i, 2, 10, QLatin1Char('0'));
            csv += (upns.last() + u",Pupil%1,Family%2,F,3P\r\n"_s.arg(QChar(u'a' + i % 26)).arg(i)).toUtf8();
        }
        const QString path = files.filePath(prefix + u".csv"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(csv);
        file.close();
        OpenStudentWizardWindow(kMainWindow);
        Serve();
        answers.answers = {kAnswerYes};
        tk::requesterScript.answers = {path};
        Click(kWizardCsvButton);
        EXPECT_EQ(tk::ItemCount(kWizardList), count);
        answers.messages.clear();
        hub->ClearLog();
        return upns;
    }

    // The UPNs of the rows sent, in the order the service received them.
    QStringList SentUpns() {
        QStringList upns;
        for (const auto& entry : hub->Log()) {
            if (entry.command != "uploadstudent") continue;
            JsonDocument doc;
            JsonError error;
            if (!ParseJson(QByteArray::fromStdString(entry.body), doc, error)) continue;
            if (const JsonValue* upn = doc.Root().Member(u"upn"_s)) upns << upn->Text();
        }
        return upns;
    }
    static QStringList ListedUpns() {
        QStringList upns;
        for (int row = 0; row < tk::ItemCount(kWizardList); ++row)
            upns << tk::ItemText(kWizardList, row).section(u'\t', kImportUpn, kImportUpn);
        return upns;
    }
    // How often the school now holds each UPN, as fetched after the run.
    static int StoredTimes(const QString& upn) {
        return int(std::count_if(schoolRecords.studentList.cbegin(), schoolRecords.studentList.cend(),
                                 [&upn](const StudentRecord& pupil) { return pupil.upn == upn; }));
    }
    static QString Body(const QString& text) {
        return text.contains(QChar(kHeadlineSeparator)) ? text.section(QChar(kHeadlineSeparator), 1) : text;
    }
};

// The interface kept alive while the wizard waits, noting how many rows the
// service had received whose replies the wizard had not yet taken; and, when
// asked, the administrator's Cancel at the first wait.
struct WatchingPump : EventPump {
    localhub::Hub* hub = nullptr;
    int rows = 0;
    bool pressCancel = false;
    bool pressed = false;
    int mostOnTheirWay = 0;

    void Pump(int ms, const std::atomic<int>* until) override {
        int received = 0;
        for (const auto& entry : hub->Log()) received += entry.command == "uploadstudent" ? 1 : 0;
        mostOnTheirWay = std::max(mostOnTheirWay, received - (rows - tk::ItemCount(kWizardList)));
        if (pressCancel && !pressed) {
            pressed = true;
            QTimer::singleShot(0, [] { CancelTransfer(); });  // what the progress window's Cancel does
        }
        QElapsedTimer waited;
        waited.start();
        do QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        while (waited.elapsed() < ms && (until == nullptr || until->load() == 0));
    }
};

TEST_F(WizardSendingTest, EveryRowIsSentOnceWithSeveralOnTheirWayAtOnce) {
    const QStringList upns = ImportPupils(u"S1"_s, 24);
    // Each reply held back, as a distant service would.
    test::InjectStandInFault(hub->ControlPort(), "uploadstudent", "delay", -1, 0, 100);
    WatchingPump pump;
    pump.hub = hub.get();
    pump.rows = 24;
    eventPump.install(&pump);
    Click(kWizardOkButton);
    eventPump.reset();

    EXPECT_GE(pump.mostOnTheirWay, 2);
    QStringList sent = SentUpns();
    sent.sort();
    EXPECT_EQ(sent, upns);
    EXPECT_EQ(tk::ItemCount(kWizardList), 0);
    EXPECT_FALSE(tk::WindowVisible(kStudentWizardWindow));
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.Texts().join(u'|').toStdString();
    for (const QString& upn : upns) EXPECT_EQ(StoredTimes(upn), 1) << upn.toStdString();
}

TEST_F(WizardSendingTest, CancelLetsTheRowsOnTheirWayLandAndKeepsTheRest) {
    const QStringList upns = ImportPupils(u"S2"_s, 24);
    test::InjectStandInFault(hub->ControlPort(), "uploadstudent", "delay", -1, 0, 150);
    WatchingPump pump;
    pump.hub = hub.get();
    pump.rows = 24;
    pump.pressCancel = true;
    eventPump.install(&pump);
    Click(kWizardOkButton);
    eventPump.reset();

    const QStringList sent = SentUpns();
    const QStringList left = ListedUpns();
    // Every row on its way when Cancel came was finished; none was started after.
    EXPECT_GE(sent.size(), 2);
    EXPECT_GT(left.size(), 0);
    EXPECT_EQ(sent.size() + left.size(), upns.size());
    for (const QString& upn : left) EXPECT_FALSE(sent.contains(upn)) << upn.toStdString();
    EXPECT_TRUE(tk::WindowVisible(kStudentWizardWindow));
    ASSERT_FALSE(answers.messages.isEmpty());
    EXPECT_EQ(answers.messages.last().Headline(), u"Sending stopped."_s);
    EXPECT_EQ(Body(answers.messages.last().notice.text),
              u"%1 [student]s sent; the %2 left stay in the list for the next Ok.\r\rClick OK to continue..."_s
                  .arg(sent.size())
                  .arg(left.size()));
    Grab(kStudentWizardWindow, u"pupil_wizard_cancelled.png"_s);

    // The next Ok sends the rest, and nothing twice.
    test::ClearStandInFaults(hub->ControlPort());
    hub->ClearLog();
    answers.messages.clear();
    Click(kWizardOkButton);
    QStringList again = SentUpns();
    again.sort();
    QStringList leftSorted = left;
    leftSorted.sort();
    EXPECT_EQ(again, leftSorted);
    EXPECT_FALSE(tk::WindowVisible(kStudentWizardWindow));
    for (const QString& upn : upns) EXPECT_EQ(StoredTimes(upn), 1) << upn.toStdString();
}

// Each row: a fault the stand-in puts on two of the rows on their way, and
// whether those rows stay in the list. Every row ends either stored once on
// the service or in the list, never both, and none is sent twice: a row
// whose reply was lost is looked for on the service, while other rows' replies
// keep coming and the list is fetched afresh for each.
TEST_F(WizardSendingTest, RowsWhoseRepliesFailAreStoredOnceOrLeftInTheList) {
    const struct Case {
        const char* mode;
        bool stays;
    } cases[] = {
        {"drop", true},   // never handled: looked for, not found, left for the next Ok
        {"lost", false},  // handled, the reply lost before its first byte
        {"cut", false},   // handled, the reply cut after its first byte
        {"http", false},  // handled, an error page instead of the reply
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const QStringList upns = ImportPupils(u"F%1"_s.arg(n++), 12);
        test::InjectStandInFault(hub->ControlPort(), "uploadstudent", c.mode, 2);
        Click(kWizardOkButton);
        test::ClearStandInFaults(hub->ControlPort());

        const QStringList sent = SentUpns();
        const QStringList left = ListedUpns();
        EXPECT_EQ(sent.size(), upns.size());
        EXPECT_EQ(left.size(), c.stays ? 2 : 0);
        for (const QString& upn : upns) {
            EXPECT_EQ(sent.count(upn), 1) << upn.toStdString();
            EXPECT_EQ(StoredTimes(upn) + left.count(upn), 1) << upn.toStdString();
        }
        EXPECT_EQ(tk::WindowVisible(kStudentWizardWindow), c.stays);
        if (c.stays) {
            // Nothing is wrong with the rows: the words say why they stay.
            EXPECT_EQ(answers.Texts().last(), u"2 [student]s not stored. The reason given: Request failed."_s);
        }
        HideDialogWindow(kStudentWizardWindow);
        Serve();
    }
}

}  // namespace
}  // namespace qm
