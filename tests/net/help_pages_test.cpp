// The help and support links against the stand-in's help sites over TLS:
// which page a topic opens on each edition as the sites answer, the
// fallback of OpenWithSystem, a link that cannot open, and the support
// request compared, once decoded, with the texts it is made of.

#include "net/help_pages.h"

#include <gtest/gtest.h>

#include <QUrl>

#include "core/text_utilities.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "net/net_state.h"
#include "net/transport_test_support.h"
#include "net/update_check.h"
#include "support/recording_sinks.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Records each target; `fails` makes the system refuse it.
struct Opened final : PageOpener {
    // Refused targets are listed too, since Open appends before it answers.
    QStringList targets;
    bool fails = false;
    // The object installs itself as the page opener and its destructor removes it, so pages are
    // caught for exactly as long as it lives. As a fixture member it is in place before SetUp
    // runs.
    Opened() { pageOpener.install(this); }
    ~Opened() override { pageOpener.reset(); }
    bool Open(const QString& target) override {
        targets.append(target);
        return !fails;
    }
};

struct HelpSites : transport_test::HubTest {
    Opened opened;
    test::RecordingSinks recorded;
    QString site;

    void SetUp() override {
        // Must be set before HubTest::SetUp, which starts the hub; the port read just below
        // belongs to the listener this asks for.
        aiListener = true;
        HubTest::SetUp();
        site = u"https://127.0.0.1:"_s + QString::number(hub->AiPort()) + u"/help/"_s;
        supportLinks.mainHelpSite = site + u"quillmark"_s;
        supportLinks.secondHelpSite = site + u"tandaro"_s;
        programIdentity.secondEditionFlag = 0;
    }
    void TearDown() override {
        // The links point at this hub's port, so they are put back before the hub goes away.
        supportLinks.reset();
        programIdentity.secondEditionFlag = 0;
        HubTest::TearDown();
    }
};

// The first edition tries the topic on the main site, then that site's home page. The second tries
// its own site, then the same topic on the main site, and only then its own home page, so a page
// on the other site beats a home page.
TEST_F(HelpSites, EachTopicOpensTheBestPageTheSitesHave) {
    struct Case {
        const char* what;
        bool second;
        const char* missing;  // pages the sites lack, comma separated
        QString topic;
        QString opened;       // under the help sites' folder
    };
    const Case cases[] = {
        {"a topic page found", false, "", u"AI_Copy"_s, u"quillmark/AI_Copy"_s},
        {"the home page for no topic", false, "", QString(), u"quillmark"_s},
        {"missing on the main site: its home page", false, "quillmark/AI_Copy", u"AI_Copy"_s, u"quillmark"_s},
        {"an unknown topic: the home page", false, "", u"No_such_topic"_s, u"quillmark"_s},
        {"the second edition's own page", true, "", u"Run_Menu"_s, u"tandaro/Run_Menu"_s},
        {"missing there but on the main site", true, "tandaro/Run_Menu", u"Run_Menu"_s, u"quillmark/Run_Menu"_s},
        {"missing on both: the second site's home", true, "tandaro/Run_Menu,quillmark/Run_Menu", u"Run_Menu"_s,
         u"tandaro"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programIdentity.secondEditionFlag = c.second ? 1 : 0;
        // Skipping empty parts turns "" into no pages at all; otherwise the cases that lack
        // nothing would mark a page with an empty name as missing.
        const QStringList missing = QString::fromLatin1(c.missing).split(u',', Qt::SkipEmptyParts);
        for (const QString& page : missing) hub->SetHelpPage(page.toStdString(), false);
        // All cases share one fixture, so earlier targets must go before the list is compared
        // whole. That comparison also shows that one topic opens one page.
        opened.targets.clear();
        OpenHelpTopic(c.topic);
        EXPECT_EQ(opened.targets, QStringList{site + c.opened});
        // Put back at once, because the hub keeps its pages between cases and the next one expects
        // the full sites.
        for (const QString& page : missing) hub->SetHelpPage(page.toStdString(), true);
    }
    EXPECT_TRUE(recorded.messages.isEmpty());
}

TEST_F(HelpSites, TheStandInAnswersHeadAndGetAlike) {
    EXPECT_EQ(IsUrlReachable(site + u"tandaro/The_Login_Window"_s), 1);
    EXPECT_EQ(IsUrlReachable(site + u"tandaro/Elsewhere"_s), -1);
    hub->SetHelpPage("tandaro/The_Login_Window", false);
    EXPECT_EQ(IsUrlReachable(site + u"tandaro/The_Login_Window"_s), -1);
    size_t heads = 0;
    // Three reachability questions give three HEAD requests, so even a page reported as missing is
    // asked for just once by this method.
    for (const auto& entry : Received("help")) heads += entry.method == "HEAD" ? 1 : 0;
    EXPECT_EQ(heads, 3u);
}

// A file address can't be asked over the network, so the topic is opened untested and the hub
// receives no help request.
TEST_F(HelpSites, WithoutAWayToAskThePageIsOpenedAsAsked) {
    supportLinks.mainHelpSite = u"file:///help"_s;
    OpenHelpTopic(u"Emailing_reports"_s);
    EXPECT_EQ(opened.targets, QStringList{u"file:///help/Emailing_reports"_s});
    EXPECT_TRUE(Received("help").empty());
}

TEST_F(HelpSites, AFallbackTakesTheTargetsPlaceOnlyWhenItIsMissing) {
    const QString home = site + u"quillmark"_s;
    OpenWithSystem(site + u"quillmark/AI_Actions"_s, home);
    // This page isn't on the site, so the fallback is opened instead; the target before it is
    // found and kept.
    OpenWithSystem(site + u"quillmark/Gone"_s, home);
    OpenWithSystem(u"mailto:someone@example.org"_s, home);  // cannot be asked: kept
    EXPECT_EQ(opened.targets,
              (QStringList{site + u"quillmark/AI_Actions"_s, home, u"mailto:someone@example.org"_s}));
    EXPECT_TRUE(recorded.messages.isEmpty());

    opened.fails = true;
    OpenWithSystem(home, QString());
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(recorded.messages[0].notice.text, u"Unable to perform action.  Please check your system."_s);
    // The opener still refuses everything here, so a message count that stays at 1 shows that
    // nothing was tried, neither the empty target nor its fallback.
    OpenWithSystem(QString(), home);  // nothing to open
    EXPECT_EQ(recorded.messages.size(), 1);
}

struct SupportRequest : ::testing::Test {
    void SetUp() override {
        programIdentity.programTitle = u"Quillmark"_s;
        programIdentity.secondEditionFlag = 0;
        startupResources.programVersion = u"2024r6.5.74"_s;
        UserRecord user;
        user.login = u"jpatel"_s;
        user.fullname = u"Jaya Patel"_s;
        // The only teacher known. The cases reach this record as "jpatel" and as "JPATEL", so the
        // login is matched without regard to case, while "nobody" finds no one.
        schoolRecords.userList = {user};
        signedIn.isAdministrator = 0;
        schoolDetails.telephone = u"01632 960123"_s;
    }
    void TearDown() override {
        schoolRecords.reset();
        schoolDetails.reset();
        signedIn.reset();
        programIdentity.secondEditionFlag = 0;
    }
};

TEST_F(SupportRequest, TheTextIsMadeOfItsParagraphs) {
    // Forty-two dots mark a gap for the sender to fill in, used for an unknown teacher's name and
    // for a telephone number made only of spaces.
    const QString dots(42, u'.');
    const QString release = FormatReleaseText(u"2024r6.5.74"_s);
    // The last character of the release text is dropped so that the compile stamp falls inside the
    // bracket, which the literal then closes itself.
    const QString usingLine = u"I'm using Quillmark x64 "_s + release.left(release.size() - 1) +
                              u" compiled 27/03/24 16:07) on "_s + GetOsVersionName() + u".\r\n\r\n"_s;
    const QString help = u"I require help with...\r\n\r\n"_s;
    struct Case {
        const char* what;
        QString account, user;
        int administrator;
        QString telephone;
        QString body;
    };
    // Each paragraph has its own condition. Without an account code the licence paragraph goes;
    // without a user name the opening name goes, yet the licence paragraph stays with an empty
    // username. An administrator is described as such and no username is given.
    const Case cases[] = {
        {"no account code", QString(), u"jpatel"_s, 0, u"01632 960123"_s,
         u"My name is Jaya Patel.\r\n\r\n"_s + usingLine + help},
        {"no user name", u"larkspur"_s, QString(), 0, u"01632 960123"_s,
         usingLine + u"My school licence name is 'larkspur',  my username is ''.  If you need to telephone me I can "
                     u"be reached on 01632 960123 (landline only).\r\n\r\n"_s + help},
        {"an administrator", u"larkspur"_s, u"JPATEL"_s, 1, u"01632 960123"_s,
         u"My name is Jaya Patel.\r\n\r\n"_s + usingLine +
             u"My school licence name is 'larkspur', I am the licence administrator for my school.  If you need to "
             u"telephone me I can be reached on 01632 960123 (landline only).\r\n\r\n"_s + help},
        {"a telephone of spaces, an unknown teacher", u"larkspur"_s, u"nobody"_s, 0, u"    "_s,
         u"My name is "_s + dots + u".\r\n\r\n"_s + usingLine +
             u"My school licence name is 'larkspur',  my username is 'nobody'.  If you need to telephone me I can be "
             u"reached on "_s + dots + u" (landline only).\r\n\r\n"_s + help},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        signedIn.isAdministrator = c.administrator;
        schoolDetails.telephone = c.telephone;
        // The last argument picks the form: 0 gives a mail link with subject and body, 1 a chat
        // link.
        const QString mail = SupportMessageLink(c.account, c.user, 0);
        const QString prefix = u"mailto:"_s + supportLinks.mainSupportAddress + u"?subject="_s;
        ASSERT_TRUE(mail.startsWith(prefix)) << mail.toStdString();
        const QString rest = mail.mid(prefix.size());
        // Searched for in the text while it is still encoded, where a plain "&" parts the fields.
        // Decoding first could turn up the same characters inside the message.
        const qsizetype body = rest.indexOf(u"&body="_s);
        ASSERT_GT(body, 0);
        EXPECT_EQ(QUrl::fromPercentEncoding(rest.left(body).toUtf8()), u"Please can you help me?"_s);
        // The 6 skips "&body=" itself, leaving just the encoded message.
        EXPECT_EQ(QUrl::fromPercentEncoding(rest.mid(body + 6).toUtf8()), c.body);

        const QString chat = SupportMessageLink(c.account, c.user, 1);
        ASSERT_TRUE(chat.startsWith(supportLinks.chatLink));
        // The chat link carries no subject, so everything after its fixed start is the message,
        // and it must equal the mail's body.
        EXPECT_EQ(QUrl::fromPercentEncoding(chat.mid(supportLinks.chatLink.size()).toUtf8()), c.body);
    }
    programIdentity.secondEditionFlag = 1;
    // The second edition writes to its own support address, even when account and user are both
    // empty.
    EXPECT_TRUE(SupportMessageLink(QString(), QString(), 0).startsWith(u"mailto:"_s + supportLinks.secondSupportAddress));
}

}  // namespace
}  // namespace qm
