// The referral window offscreen over the demo school on a stand-in: opened
// through the Admin popup's command, its controls where they belong, the
// first opening's download and no other, Refresh, Update as sent and as
// refused, and Exit giving the main window back.

#include "admin/referral_window.h"

#include <gtest/gtest.h>

#include "support/opened_pages.h"
#include "support/widget_clicks.h"

#include <QApplication>
#include <QImage>
#include <QTreeWidget>

#include "../sync/download_test_support.h"
#include "core/server_text.h"
#include "handlers/event_dispatch.h"
#include "model/signed_in.h"
#include "sync/referrals.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

// Opens the referral window by its menu command and checks its layout, its downloads, what Update
// sends and how the main window is given back. Command and Click each serve the event queue until
// it is empty, so a test can check the outcome straight after them. The window's texts and rows
// come from referralState, which the first opening downloads, a later opening reuses and Refresh
// downloads again. The main window must be open first, since the command is posted from it and its
// enabled state shows whether the referral window holds it back.
constexpr int kReferMenu = 618;

struct ReferralWindow : download_test::DownloadFixture {
    void SetUp() override {
        DownloadFixture::SetUp();
        ASSERT_EQ(SignIn(u"larkspur"_s).validated, 1);
        signedIn.accountCode = download_test::kAccount;
        signedIn.credentials.user = u"larkspur"_s;
        signedIn.credentials.password = kPassword;
        // Administrators get the window itself; the last test sets this to 0 to follow a teacher's
        // path.
        signedIn.isAdministrator = 1;
        programIdentity.programTitle = u"Quillmark"_s;
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 700, 600, programIdentity.programTitle, tk::kWindowCloseBox));
        tk::ShowWindow(kMainWindow);
        // Requests made by signing in are dropped, so the counts in the tests cover the window's
        // own.
        hub->ClearLog();
    }
    void TearDown() override {
        for (int w : {kReferralWindow, kMainWindow}) tk::CloseWindow(w);
        windowHeaderTable.reset();
        // Events still queued belong to windows now closed, and would otherwise be served in the
        // next test.
        tk::ClearEvents();
        DownloadFixture::TearDown();
    }

    // The events served as the main loop hands them to the dispatcher.
    void Serve() {
        // Qt's pending events run first, as handling them can post toolkit events for the loop
        // below to pick up.
        QCoreApplication::processEvents();
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent()) {
            if (e.kind == tk::kEventMenu) HandleMenuEvent(e);
            if (e.kind == tk::kEventControl) HandleControlEvent(e);
        }
    }
    void Command(int menu) {
        tk::PostEvent(kMainWindow, menu);
        Serve();
    }
    void Click(int control) {
        test::ClickControl(control);
        Serve();
    }
    // Sets the text directly, without key presses and without serving events; the click on Update
    // that follows does the serving.
    void Type(int field, const QString& text) { tk::SetText(field, text); }
    QStringList Shown() const { return recorded.Texts(); }

    // The picture goes to the temporary folder to be looked at, replacing one of the same name.
    // The test itself checks just that it is not empty.
    void Grab(const char* name) {
        const QImage shot = tk::detail::WindowWidget(kReferralWindow)->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        shot.save(QDir::temp().filePath(QString::fromLatin1(name)));
    }
};

TEST_F(ReferralWindow, TheAdminCommandOpensItFilledWithEveryControlInPlace) {
    Command(kReferMenu);
    ASSERT_TRUE(tk::WindowVisible(kReferralWindow));
    // The main window is held back while this one is open, and must be enabled again after Exit.
    EXPECT_FALSE(tk::WindowEnabled(kMainWindow));
    EXPECT_EQ(CountOf("getreferrals"), 1u);

    struct Case {
        int control;
        int x, y, w, h;
    };
    // Controls stand 4 apart: Help ends at 4 + 90 = 94, so Refresh starts at 98. Exit ends at 946
    // + 90 = 1036, the same right edge as the list at 4 + 1032. Field rows step by 25 + 4, from
    // 118 to 147 and 176, and the list follows at 205.
    const Case places[] = {
        {kReferralHelpButton, 4, 4, 90, 25},     {kReferralRefreshButton, 98, 4, 90, 25},
        {kReferTeachersLink, 192, 9, 278, 23},   {kReferralUpdateButton, 852, 4, 90, 25},
        {kReferralExitButton, 946, 4, 90, 25},   {kReferralOfferLine, 4, 64, 1032, 25},
        {kReferralOfferLine + 1, 4, 89, 1032, 25}, {kReferrerNameField, 98, 118, 240, 25},
        {kReferrerEmailField, 416, 118, 380, 25}, {kReferralCodeField, 98, 147, 240, 25},
        {kPayeeNameField, 98, 176, 240, 25},     {kPayeeSortField, 416, 176, 100, 25},
        {kPayeeNumberField, 604, 176, 130, 25},  {kReferralList, 4, 205, 1032, 286},
    };
    for (const Case& c : places) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(tk::ControlX(c.control), c.x);
        EXPECT_EQ(tk::ControlY(c.control), c.y);
        EXPECT_EQ(tk::ControlWidth(c.control), c.w);
        EXPECT_EQ(tk::ControlHeight(c.control), c.h);
    }
    // Asks whether the link itself is hidden within its window. It has a place in the layout but
    // is not shown to the administrator signed in here.
    EXPECT_FALSE(tk::detail::ControlWidget(kReferTeachersLink)->isVisibleTo(tk::detail::WindowWidget(kReferralWindow)));
    // Read as a Qt property, so the test need not know the widget's class.
    EXPECT_TRUE(tk::detail::ControlWidget(kReferralCodeField)->property("readOnly").toBool());
    EXPECT_FALSE(tk::detail::ControlWidget(kReferrerNameField)->property("readOnly").toBool());

    // The empty referrer name becomes the teacher's own.
    EXPECT_EQ(tk::GetText(kReferrerNameField), u"Mrs Helen Ashdown"_s);
    // The name filled in must reach the state as well as the field.
    EXPECT_EQ(referralState.referrerName, u"Mrs Helen Ashdown"_s);
    EXPECT_EQ(tk::GetText(kReferralCodeField), u"LARKSPUR-1"_s);
    EXPECT_EQ(tk::GetText(kReferralOfferLine),
              u"We pay you 33% commission for each new school that purchases from your referral."_s);
    ASSERT_EQ(tk::ItemCount(kReferralList), 12);
    EXPECT_TRUE(tk::ItemText(kReferralList, 0).startsWith(u"Unknown\t33%\t\u00a30\tSchool Fund"_s));
    // Completed in green, the later states in red, the rest in the list's colour.
    auto* tree = qobject_cast<QTreeWidget*>(tk::detail::ControlWidget(kReferralList));
    // The cast gives null for another kind of widget, so the test stops before rows are read
    // through it.
    ASSERT_NE(tree, nullptr);
    for (int row = 0; row < 12; ++row) {
        // Row n of the tree is taken to show entry n of the state's list, so both must keep the
        // same order.
        const qint32 state = referralState.referralList[row].state_id;
        const QColor colour = tree->topLevelItem(row)->foreground(0).color();
        SCOPED_TRACE(state);
        if (state == 5) EXPECT_EQ(colour, QColor(0x00, 0xA0, 0x00));
        else if (state > 5) EXPECT_EQ(colour, QColor(0xA0, 0x00, 0x00));
        else EXPECT_NE(colour, QColor(0xA0, 0x00, 0x00));
    }
    Grab("referral_window.png");

    // Again: no download, the same texts.
    Click(kReferralExitButton);
    EXPECT_FALSE(tk::WindowVisible(kReferralWindow));
    EXPECT_TRUE(tk::WindowEnabled(kMainWindow));
    Command(kReferMenu);
    EXPECT_TRUE(tk::WindowVisible(kReferralWindow));
    // The log has not been cleared since the first opening, so a count still at 1 means that
    // reopening downloaded nothing. Refresh then brings it to 2.
    EXPECT_EQ(CountOf("getreferrals"), 1u);
    Click(kReferralRefreshButton);
    EXPECT_EQ(CountOf("getreferrals"), 2u);
    // A refresh replaces the rows; adding to them would give 24.
    EXPECT_EQ(tk::ItemCount(kReferralList), 12);
}

TEST_F(ReferralWindow, UpdateSendsTheTrimmedDetailsAndSaysWhetherTheyWereKept) {
    Command(kReferMenu);
    // Spaces are put before, after or on both sides of the values, so that trimming is tried at
    // either end.
    Type(kReferrerNameField, u"  Helen Ashdown "_s);
    Type(kReferrerEmailField, u" head@larkspur.example.org"_s);
    Type(kPayeeNameField, u"Larkspur PTA  "_s);
    Type(kPayeeSortField, u" 12-34-56 "_s);
    Type(kPayeeNumberField, u"87654321 "_s);
    Click(kReferralUpdateButton);
    const auto sent = Received("updatereferral");
    ASSERT_EQ(sent.size(), 1u);
    // The request carries encoded text, so each expected value is encoded the same way before it
    // is looked for.
    for (const char* value : {"Helen Ashdown", "head@larkspur.example.org", "Larkspur PTA"})
        EXPECT_NE(sent[0].body.find(EncodeServerText(QString::fromLatin1(value)).toStdString()), std::string::npos)
            << value;
    EXPECT_EQ(Shown(), QStringList{u"Your details have been updated.\r\rClick OK to continue..."_s});
    // The field takes over the trimmed text too, which a search inside the request body could not
    // show.
    EXPECT_EQ(tk::GetText(kReferrerNameField), u"Helen Ashdown"_s);
    // Kept by the service: a download brings them back.
    referralState.reset();
    Click(kReferralRefreshButton);
    // The state was emptied before Refresh, so these values come from the service's reply. They
    // were typed with spaces around them and come back without.
    EXPECT_EQ(tk::GetText(kPayeeSortField), u"12-34-56"_s);
    EXPECT_EQ(tk::GetText(kPayeeNumberField), u"87654321"_s);

    // The success message is cleared, so the single message expected below is the refusal.
    recorded.messages.clear();
    // The service's own reason must be shown along with the window's general line, so the teacher
    // can tell which detail was refused.
    AddFault("updatereferral", "statustext", 1, "Account number not valid.");
    Type(kPayeeNumberField, u"1"_s);
    Click(kReferralUpdateButton);
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].contains(u"Unable to update your details."_s)) << Shown()[0].toStdString();
    EXPECT_TRUE(Shown()[0].contains(u"Account number not valid."_s)) << Shown()[0].toStdString();
}

TEST_F(ReferralWindow, HelpOpensTheHomePageAndATeacherIsSentToTheSchemesPage) {
    // Set up before the first command, so that pages opened by the clicks below are noted.
    test::OpenedPages pages;
    Command(kReferMenu);
    Click(kReferralHelpButton);
    EXPECT_EQ(pages.HelpTopics(), QStringList{QString()});
    Click(kReferralExitButton);

    signedIn.isAdministrator = 0;
    pages.targets.clear();
    hub->ClearLog();
    // Closed outright, so that its absence after the next command shows that a teacher's choice
    // did not open it.
    tk::CloseWindow(kReferralWindow);
    Command(kReferMenu);
    EXPECT_FALSE(tk::WindowExists(kReferralWindow));
    EXPECT_EQ(pages.targets, QStringList{supportLinks.mainReferralPage});
    // The log was cleared after the administrator's part, so zero means the teacher's path asked
    // for no referrals.
    EXPECT_EQ(CountOf("getreferrals"), 0u);
}

}  // namespace
}  // namespace qm
