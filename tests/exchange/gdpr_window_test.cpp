// The GDPR window offscreen over the demo school on a stand-in: its fields
// as the school's record gives them, Forget with its refusals, its failure
// and its success, clicked on the real buttons.

#include "exchange/gdpr_window.h"

#include <gtest/gtest.h>

#include "support/widget_clicks.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include "../sync/download_test_support.h"
#include "core/clock.h"
#include "core/date_masks.h"
#include "core/icon_numbers.h"
#include "model/signed_in.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

constexpr int kFieldOfficerDate = 350, kFieldOfficerName = 351, kFieldOfficerPosition = 352;
constexpr int kFieldForgetDate = 353, kFieldForgetName = 354, kFieldForgetPosition = 355;
constexpr int kForget = 356, kExported = 357, kExit = 359;

// Reads the text as UTC, so the number does not depend on the time zone of the machine running the
// test.
qint64 ServerDate(const char* text) {
    return ParseDateTrimmed(u"%yyyy-%mm-%dd %hh:%ii:%ss"_s, QString::fromLatin1(text), DateZone::Utc);
}

// Clicks the real button and hands the event it makes to the window, as the
// dispatcher would.
void Click(int control) {
    test::ClickControl(control);
    // Polls until the queue is empty, so no event is left over for the next click. Events of other
    // controls are taken off the queue and dropped.
    for (tk::Event event = tk::PollEvent(); event.kind != tk::kEventNone; event = tk::PollEvent())
        if (event.control == control) HandleGdprWindowControl(event);
}

// Asks for the Qt property by name, so one helper serves different field widgets. A widget without
// that property yields an invalid variant, which reads as false.
bool ReadOnly(int control) { return tk::detail::ControlWidget(control)->property("readOnly").toBool(); }

struct GdprWindow : download_test::DownloadFixture {
    // Questions are answered Yes unless a test puts other answers in, and each message shown is
    // kept for the checks.
    test::RecordingSinks answers{kAnswerYes};

    void SetUp() override {
        DownloadFixture::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a signed-in school.
        ASSERT_EQ(download_test::SignInAs(u"larkspur"_s).validated, 1);
        signedIn.credentials = {u"larkspur"_s, download_test::kPassword};
        tk::CloseWindow(kGdprWindow);
        // Cleared last, so the requests made by signing in are not counted by the tests.
        hub->ClearLog();
    }
    void TearDown() override {
        tk::CloseWindow(kGdprWindow);
        DownloadFixture::TearDown();
    }
};

TEST_F(GdprWindow, FieldsShowTheSchoolsRecord) {
    struct Case {
        const char* what;
        const char* officerDate;  // "" = none
        const char* exported;
        qint32 icon;
        bool officerDateShown;
        bool exportShown;
    };
    // The second case has a non-zero officer date that falls before 2018: name and position are
    // still shown, but the date field keeps its dashes and the icon stays the warning. In the
    // first case an export date of June 2018 still reads as "Never", while January 2019 in the
    // third is shown.
    const Case cases[] = {
        {"no officer", "", "2018-06-01 10:00:00", kGdprWarningIcon, false, false},
        {"an officer before 2018", "2017-12-31 23:00:00", "", kGdprWarningIcon, false, false},
        {"exported in 2019", "2018-05-21 10:15:00", "2019-01-02 10:00:00", kGdprIcon, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window is closed before the record changes, so that opening it fills the fields
        // afresh for each case.
        tk::CloseWindow(kGdprWindow);
        // An empty text starts with its terminating zero, so the test on the first character picks
        // 0, which stands for no date.
        schoolDetails.gdprdate = *c.officerDate ? qint32(ServerDate(c.officerDate)) : 0;
        // Name and position share one string with a bar between them; the window has to split it
        // into its two fields.
        schoolDetails.gdprname = *c.officerDate ? u"Helen Ashdown|Headteacher"_s : QString();
        schoolDetails.gdprbackup = *c.exported ? qint32(ServerDate(c.exported)) : 0;
        OpenGdprWindow(kMainWindow);
        ASSERT_TRUE(tk::WindowVisible(kGdprWindow));
        EXPECT_EQ(windowHeaderTable.windowHeaders[size_t(kGdprWindow)].icon, c.icon);
        EXPECT_EQ(tk::GetText(kFieldOfficerName), *c.officerDate ? u"Helen Ashdown"_s : QString());
        EXPECT_EQ(tk::GetText(kFieldOfficerPosition), *c.officerDate ? u"Headteacher"_s : QString());
        // Comparing two truth values checks both directions: dashes must appear when no date is
        // expected and must be absent when one is.
        EXPECT_EQ(tk::GetText(kFieldOfficerDate) == u"- - -"_s, !c.officerDateShown);
        EXPECT_EQ(tk::GetText(kFieldForgetDate), u"- - -"_s);
        EXPECT_EQ(tk::GetText(kExported).startsWith(u"Never (limited to once per 90 days"_s), !c.exportShown);
        EXPECT_TRUE(ReadOnly(kFieldOfficerName));
        EXPECT_FALSE(ReadOnly(kFieldForgetName));
        EXPECT_TRUE(tk::detail::ControlWidget(kForget)->isEnabled());
    }
    // The loop leaves its last case open, so the picture shows the window with both an officer and
    // an export date.
    const QImage shot = tk::detail::WindowWidget(kGdprWindow)->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(QDir::temp().filePath(u"gdpr_window.png"_s));
}

TEST_F(GdprWindow, ForgetNeedsANameAndPositionAndIsSentOnce) {
    const qint64 now = ServerDate("2025-03-10 09:05:07");
    // Fixes the clock for the whole program, so the stored and sent deletion time can be compared
    // exactly. It has to be reset at the end, because programClock outlives the test.
    programClock.secondsNow = [now] { return now; };
    // The value before any click is the baseline: none of the unsuccessful cases below may change
    // it.
    const qint32 notRequested = schoolDetails.gdprdelete;
    OpenGdprWindow(kMainWindow);
    struct Case {
        const char* what;
        const char* name;
        const char* position;
        int answer;
        const char* fault;  // a refusal the stand-in gives, or ""
        const char* message;
    };
    // Only the last case gets as far as a request. A name of blanks and a bar counts as empty, so
    // it is turned down locally just like the empty position.
    const Case cases[] = {
        {"answered No", "Helen Ashdown", "Head", kAnswerNo, "", ""},
        {"no name", " | ", "Headteacher", kAnswerYes, "", "You must enter your full name and position."},
        {"no position", "Helen Ashdown", "", kAnswerYes, "", "You must enter your full name and position."},
        {"refused", "Helen Ashdown", "Head", kAnswerYes, "Database locked.",
         "Somethng went wrong with the 'forget' request, please try again later."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hub->ClearFaults();
        hub->ClearLog();
        if (*c.fault) AddFault("updatedetails", "statustext", -1, c.fault);
        // Messages and answers start anew in each case, because the check below goes by how many
        // messages were shown.
        answers.messages.clear();
        answers.answers = {c.answer};
        tk::SetText(kFieldForgetName, QString::fromUtf8(c.name));
        tk::SetText(kFieldForgetPosition, QString::fromUtf8(c.position));
        Click(kForget);
        // The first message is the question itself, so an outcome exists only when a second one
        // follows. After No there is just the question, and the text stays empty.
        const QString shown = answers.messages.size() > 1 ? answers.messages.last().notice.text : QString();
        // Only the part before the first double carriage return is compared; whatever follows it
        // in the message is left out of the check.
        EXPECT_EQ(shown.section(u"\r\r"_s, 0, 0), QString::fromUtf8(c.message));
        EXPECT_EQ(Received("updatedetails").size(), *c.fault ? 1u : 0u);
        EXPECT_EQ(tk::GetText(kFieldForgetDate), u"- - -"_s);
        EXPECT_TRUE(tk::detail::ControlWidget(kForget)->isEnabled());
        EXPECT_EQ(schoolDetails.gdprdelete, notRequested);
    }

    hub->ClearFaults();
    hub->ClearLog();
    answers.answers = {kAnswerYes};
    // The bars typed here must go, since the record uses a bar to separate name from position. "
    // Helen | Ashdown " loses its outer blanks and its bar, leaving two spaces inside, and
    // "Head|teacher" becomes "Headteacher", so the stored string has exactly one bar.
    tk::SetText(kFieldForgetName, u"  Helen | Ashdown "_s);
    tk::SetText(kFieldForgetPosition, u"Head|teacher"_s);
    Click(kForget);
    EXPECT_EQ(schoolDetails.gdprdelname, u"Helen  Ashdown|Headteacher"_s);
    EXPECT_EQ(schoolDetails.gdprdelete, now);
    EXPECT_EQ(tk::GetText(kFieldForgetDate), FormatDateMask(u"%dd/%mm/%yyyy"_s, now));
    EXPECT_TRUE(ReadOnly(kFieldForgetName));
    EXPECT_TRUE(ReadOnly(kFieldForgetPosition));
    EXPECT_FALSE(tk::detail::ControlWidget(kForget)->isEnabled());
    EXPECT_TRUE(answers.messages.last().notice.text.startsWith(u"Your school personal data is now scheduled for deletion."_s));
    const auto sent = Received("updatedetails");
    // Fatal, because the lines below read the first element. The size also proves that one click
    // sends one request.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("\"gdprdelete\":\"2025-03-10 09:05:07\""), std::string::npos) << sent[0].body;
    // The request carries the officer's date along with the deletion date, although this test
    // never sets it.
    EXPECT_NE(sent[0].body.find("\"gdprdate\":\"2018-05-21 10:15:00\""), std::string::npos) << sent[0].body;

    // Reopened, the window keeps Forget spent and shows the date as a time ago.
    Click(kExit);
    EXPECT_FALSE(tk::WindowVisible(kGdprWindow));
    OpenGdprWindow(kMainWindow);
    EXPECT_FALSE(tk::detail::ControlWidget(kForget)->isEnabled());
    EXPECT_NE(tk::GetText(kFieldForgetDate), FormatDateMask(u"%dd/%mm/%yyyy"_s, now));
    programClock.reset();
}

}  // namespace
}  // namespace qm
