// Mail against the SMTP sink on loopback: what arrives, the progress a
// poller sees, refusals, cancelling, TLS that the server cannot give, and
// header injection through the subject.

#include "toolkit/mail.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <vector>

#include "support/smtp_sink.h"
#include "toolkit/threads.h"

namespace {

using namespace Qt::StringLiterals;
using qm_test::SinkOptions;
using qm_test::SmtpSink;

// Used as the sink's password and as the sender's, so the AUTH run can succeed. The raw message is
// searched for it later, so it must not occur in any text the tests put in a mail.
constexpr char kSinkPassword[] = "s3cret-Sink-Word";

// Every change of progress until the end, as the program's watcher sees it.
std::vector<qint64> Watch(tk::MailHandle mail) {
    // Holds changes, not samples: last starts at 0, so a mail whose progress is still 0 adds
    // nothing.
    std::vector<qint64> seen;
    qint64 last = 0;
    for (;;) {
        const qint64 now = tk::MailProgress(mail);
        if (now != last) seen.push_back(last = now);
        // The newest value is recorded before this check, so callers read the outcome from back()
        // and the last byte count from the entry before it.
        if (now == tk::kMailFinished || now == tk::kMailFailed) return seen;
        tk::SleepMs(1);
    }
}

QByteArray Bytes(int size, char seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    // The step of 7 shares no factor with 256, so any 256 bytes in a row hold every byte value,
    // NUL, CR and LF among them. From 'a' the values run 97, 104, 111 and wrap at i = 23, where
    // 258 becomes 2. An attachment damaged as text would therefore not compare equal.
    for (int i = 0; i < size; ++i) bytes[i] = char(seed + i * 7);
    return bytes;
}

// Gives back a mail ready to send, which the caller must release with MailFree. The checks are
// EXPECT because ASSERT needs a function that returns void.
tk::MailHandle Compose(const QString& subject, const QStringList& to) {
    const tk::MailHandle mail = tk::MailCreate(u"office@school.example"_s, subject);
    EXPECT_NE(mail, 0u);
    EXPECT_TRUE(tk::MailBody(mail, u"Dear family,\r\nplease find Zoë's report attached.\r\n"_s));
    for (const QString& address : to) EXPECT_TRUE(tk::MailAddTo(mail, address));
    return mail;
}

TEST(Mail, ArrivesWholeWithProgressInOrder) {
    const struct Case {
        const char* what;
        QString user;
    } cases[] = {{"without AUTH", {}}, {"with AUTH", u"office"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmtpSink sink;
        SinkOptions options;
        // Without a user the sink gets no password, though MailSend below is still handed one. The
        // empty AuthLog at the end shows that the user name decides whether a login is tried.
        if (!c.user.isEmpty()) options.password = QString::fromLatin1(kSinkPassword);
        ASSERT_GT(sink.Start(options), 0);
        const QByteArray first = Bytes(70000, 'a');
        const QByteArray second = Bytes(1200, 'z');
        const tk::MailHandle mail = Compose(u"Zoë's report"_s, {u"mum@family.example"_s, u"dad@other.example"_s});
        ASSERT_TRUE(tk::MailHeader(mail, "X-Mailer", u"Quillmark"_s));
        // Page 2 is attached before page 1, so the checks below can tell the order of attaching
        // from an order by name.
        ASSERT_TRUE(tk::MailAttach(mail, u"page2of2.png"_s, first, "image/png"));
        ASSERT_TRUE(tk::MailAttach(mail, u"page1of2.png"_s, second, "image/png"));
        ASSERT_TRUE(tk::MailSend(mail, u"127.0.0.1"_s, sink.Port(), tk::MailTls::None, c.user,
                                 QString::fromLatin1(kSinkPassword)));
        const std::vector<qint64> seen = Watch(mail);
        // Read before MailFree, after which the handle no longer names this mail.
        EXPECT_EQ(tk::MailError(mail), QString());
        tk::MailFree(mail);

        // Connection, at least one byte count, and the end. This has to be an ASSERT because
        // front(), back() and the index size() - 2 below rely on it.
        ASSERT_GE(seen.size(), 3u);
        EXPECT_EQ(seen.front(), tk::kMailConnected);
        EXPECT_EQ(seen.back(), tk::kMailFinished);
        for (size_t i = 1; i + 1 < seen.size(); ++i) {
            EXPECT_GT(seen[i], 0) << "between connection and end only byte counts, at " << i;
            // Entry 1 follows the connection mark rather than a byte count, so comparing starts at
            // entry 2.
            if (i > 1) {
                EXPECT_GT(seen[i], seen[i - 1]) << "bytes only grow";
            }
        }
        // The raw attachments alone are 70000 + 1200 = 71200 bytes, and the final count must be
        // above that.
        EXPECT_GT(seen[seen.size() - 2], first.size() + second.size()) << "the last count covers the encoded message";

        const auto messages = sink.Messages();
        ASSERT_EQ(messages.size(), 1u);
        const qm_test::SinkMessage& m = messages[0];
        EXPECT_EQ(m.sender, u"office@school.example"_s);
        EXPECT_EQ(m.recipients, QStringList({u"mum@family.example"_s, u"dad@other.example"_s}));
        EXPECT_EQ(m.user, c.user);
        // Header() gives a list of values, so comparing with a one-element list also fails if the
        // header was written twice.
        EXPECT_EQ(m.Header(u"Subject"_s), QStringList{u"Zoë's report"_s});
        EXPECT_EQ(m.Header(u"From"_s), QStringList{u"office@school.example"_s});
        EXPECT_EQ(m.Header(u"To"_s), QStringList{u"mum@family.example, dad@other.example"_s});
        EXPECT_EQ(m.Header(u"X-Mailer"_s), QStringList{u"Quillmark"_s});
        EXPECT_EQ(m.Header(u"Date"_s).size(), 1);
        ASSERT_EQ(m.Header(u"Message-ID"_s).size(), 1);
        EXPECT_TRUE(m.Header(u"Message-ID"_s)[0].endsWith(u"@school.example>"_s));
        // The body was composed with CRLF; the sink hands it back with bare line feeds.
        EXPECT_EQ(m.body, u"Dear family,\nplease find Zoë's report attached.\n"_s);
        ASSERT_EQ(m.attachments.size(), 2u);
        EXPECT_EQ(m.attachments[0].name, u"page2of2.png"_s);
        EXPECT_EQ(m.attachments[0].type, u"image/png"_s);
        EXPECT_EQ(m.attachments[0].bytes, first);
        EXPECT_EQ(m.attachments[1].name, u"page1of2.png"_s);
        EXPECT_EQ(m.attachments[1].bytes, second);
        EXPECT_FALSE(m.raw.contains(kSinkPassword));
        EXPECT_EQ(sink.AuthLog(), c.user.isEmpty() ? QStringList() : QStringList{u"office accepted"_s});
    }
}

// Each row ends in a failure seen by the poller, with nothing delivered.
TEST(Mail, FailuresDeliverNothing) {
    // The first row has no password and fails on its recipient. The two TLS rows carry one, so a
    // login tried over the plain connection would show in the sink's AuthLog.
    const struct Case {
        const char* what;
        tk::MailTls tls;
        QString to;
        QString password;  // of the sink, and sent as the user's
    } cases[] = {
        {"a refused recipient", tk::MailTls::None, u"parent@refused.example"_s, {}},
        {"STARTTLS required where none is offered", tk::MailTls::StartTlsRequired, u"mum@family.example"_s,
         QString::fromLatin1(kSinkPassword)},
        {"implicit TLS to a plain server", tk::MailTls::Implicit, u"mum@family.example"_s,
         QString::fromLatin1(kSinkPassword)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmtpSink sink;
        SinkOptions options;
        options.password = c.password;
        // Set for every row, but only the first row's recipient is in this domain.
        options.refusedDomains = {u"refused.example"_s};
        ASSERT_GT(sink.Start(options), 0);
        const tk::MailHandle mail = Compose(u"Report"_s, {c.to});
        ASSERT_TRUE(tk::MailSend(mail, u"127.0.0.1"_s, sink.Port(), c.tls, c.password.isEmpty() ? QString() : u"office"_s,
                                 c.password));
        const std::vector<qint64> seen = Watch(mail);
        EXPECT_EQ(seen.back(), tk::kMailFailed);
        EXPECT_FALSE(tk::MailError(mail).isEmpty());
        tk::MailFree(mail);
        EXPECT_TRUE(sink.Messages().empty());
        EXPECT_TRUE(sink.AuthLog().isEmpty()) << "no password went out: " << sink.AuthLog().join(u',').toStdString();
    }
}

TEST(Mail, CancelledWhileTheServerWaitsLeavesNothing) {
    SmtpSink sink;
    SinkOptions options;
    // Holds back the sink's acceptance for 1500 ms, which leaves time to cancel after the data has
    // gone out.
    options.delaySeconds = 1.5;
    ASSERT_GT(sink.Start(options), 0);
    const tk::MailHandle mail = Compose(u"Report"_s, {u"mum@family.example"_s});
    ASSERT_TRUE(tk::MailAttach(mail, u"page1of1.png"_s, Bytes(5000, 'p'), "image/png"));
    ASSERT_TRUE(tk::MailSend(mail, u"127.0.0.1"_s, sink.Port(), tk::MailTls::None, {}, {}));
    // Every byte is out; the server has not accepted the message yet.
    qint64 progress = 0;
    while ((progress = tk::MailProgress(mail)) <= 5000 && progress != tk::kMailFailed) tk::SleepMs(1);
    // The loop also stops on a failure, and this check keeps such a run from passing as a
    // cancelled one. The 5000 is the attachment's raw size.
    ASSERT_GT(progress, 5000);
    tk::MailCancel(mail);
    tk::MailFree(mail);  // returns once the sending thread has ended
    EXPECT_EQ(tk::MailProgress(mail), tk::kMailFailed) << "a freed message is gone";
    // 2000 ms is longer than the 1500 ms delay, so a message that survived the cancel would have
    // reached the sink by the check below.
    tk::SleepMs(2000);  // past the sink's delay
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(Mail, LineBreaksInASubjectStartNoHeader) {
    SmtpSink sink;
    ASSERT_GT(sink.Start(), 0);
    // One subject is pure ASCII and the other is not, since header text outside ASCII normally has
    // to be encoded and the line break must be harmless either way.
    for (const QString& subject : {u"Report\r\nBcc: spy@evil.example"_s, u"Zoë\r\nBcc: spy@evil.example"_s}) {
        const tk::MailHandle mail = Compose(subject, {u"mum@family.example"_s});
        // The value is accepted rather than refused, so the break has to be neutralised when the
        // header is written.
        ASSERT_TRUE(tk::MailHeader(mail, "X-Mailer", u"Quill\r\nBcc: spy@evil.example"_s));
        ASSERT_TRUE(tk::MailSend(mail, u"127.0.0.1"_s, sink.Port(), tk::MailTls::None, {}, {}));
        EXPECT_EQ(Watch(mail).back(), tk::kMailFinished);
        tk::MailFree(mail);
    }
    const auto messages = sink.Messages();
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& m : messages) {
        EXPECT_EQ(m.Header(u"Subject"_s).size(), 1);
        // CR and LF each turn into one space, hence the two spaces: "Report\r\nBcc:" arrives as
        // "Report  Bcc:" inside the same subject.
        EXPECT_TRUE(m.Header(u"Subject"_s)[0].endsWith(u"  Bcc: spy@evil.example"_s)) << m.Header(u"Subject"_s)[0].toStdString();
        EXPECT_TRUE(m.Header(u"Bcc"_s).isEmpty());
        // The envelope is checked as well as the headers, since an extra recipient there would get
        // a copy without any Bcc line showing.
        EXPECT_EQ(m.recipients, QStringList{u"mum@family.example"_s});
    }
}

TEST(Mail, RefusesWhatCouldChangeTheMessageOrTheConnection) {
    // Only a bare address will do as sender; one with a display name yields the null handle 0.
    EXPECT_EQ(tk::MailCreate(u"Office <office@school.example>"_s, u"x"_s), 0u);
    for (const QString& address : {u"a@b@c"_s, u"a b@c.example"_s, u"@c.example"_s, u"a@"_s, u"a@c.example\r\n"_s,
                                   u"\"a\"@c.example"_s, u"a@c.example,b@d.example"_s, u""_s})
        EXPECT_FALSE(tk::MailAddressPlain(address)) << address.toStdString();
    EXPECT_TRUE(tk::MailAddressPlain(u"first.last+tag@school.example"_s));

    const tk::MailHandle mail = tk::MailCreate(u"office@school.example"_s, u"x"_s);
    // The text would close the angle bracket and begin a second RCPT command if it reached the
    // server unchanged.
    EXPECT_FALSE(tk::MailAddTo(mail, u"a@b.example>\r\nRCPT TO:<c@d.example"_s));
    // Names the toolkit keeps to itself are refused, in lower case too, and so are names with a
    // space, a colon or nothing in them.
    for (const QByteArray name : {"Bcc", "subject", "X Mailer", "X-Mailer:", ""})
        EXPECT_FALSE(tk::MailHeader(mail, name, u"v"_s)) << name.constData();
    // Host and port are acceptable here, so the missing recipient is the only ground for refusal.
    // The mail stays usable afterwards, as the next call shows.
    EXPECT_FALSE(tk::MailSend(mail, u"127.0.0.1"_s, 25, tk::MailTls::None, {}, {})) << "no recipient";
    ASSERT_TRUE(tk::MailAddTo(mail, u"mum@family.example"_s));
    // With a recipient in place, each refusal now comes from the host: a path, a user part,
    // nothing, or a port inside the name.
    for (const QString& host : {u"evil.example/x"_s, u"user@host"_s, u""_s, u"host:25"_s})
        EXPECT_FALSE(tk::MailSend(mail, host, 25, tk::MailTls::None, {}, {})) << host.toStdString();
    EXPECT_FALSE(tk::MailSend(mail, u"127.0.0.1"_s, 0, tk::MailTls::None, {}, {}));
    tk::MailFree(mail);
}

}  // namespace
