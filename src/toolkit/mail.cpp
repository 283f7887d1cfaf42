/*
 * Composes e-mail messages behind numeric handles and sends each over SMTP with libcurl on a
 * thread of its own. A caller creates a message, fills it in, starts the send and then polls for
 * progress; filling in is refused once sending begins. The message's mutex guards its composition
 * and the poller's record, while the thread reports through atomics and never takes that mutex.
 * Cancelling only raises a flag that the thread acts on. Each message must finally be freed, which
 * joins the thread before the libcurl objects it uses are released.
 */
#include "toolkit/mail.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <sys/socket.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "toolkit/curl_library.h"
#include "toolkit/http.h"
#include "toolkit/threads.h"

namespace tk {

namespace {

// Seconds for making the connection; the next limit applies to each wait for a server reply.
constexpr long kMailConnectSeconds = 30;
constexpr long kMailReplySeconds = 120;
// Longest sleep between two looks at the cancel flag, should no wakeup cut it short.
constexpr int kMailPollMs = 200;
constexpr qsizetype kMailWordBytes = 45;  // 60 Base64 characters: a word stays under 75

// Leaves waiting once, for one of the two final values; connecting and uploading both count as
// waiting.
enum MailPhase : int { kMailPhaseWaiting, kMailPhaseFinished, kMailPhaseFailed };

struct MailAttachment {
    QByteArray name;
    QByteArray bytes;
    QByteArray type;
};

// One message from creation to release. The table and running calls share ownership, but the
// thread holds a bare pointer, so the thread has to be joined before the last owner lets go.
struct Mail {
    std::mutex mutex;  // the composition, and the poller's record
    QByteArray from;
    QByteArray subject;  // as it goes into the header
    QByteArray body;
    QList<QByteArray> headers;
    QList<QByteArray> to;
    std::vector<MailAttachment> attachments;
    // Set by MailSend and never cleared: a message gets one attempt, even if that attempt fails
    // early.
    bool sending = false;
    bool toldConnected = false;
    qint64 toldBytes = 0;

    // Set before the thread starts; the thread alone uses them until joined.
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headerList = nullptr;
    curl_slist* recipientList = nullptr;
    EasyState easyState;
    // libcurl writes its error text here during the transfer, so the buffer has to live as long as
    // the easy handle.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    ThreadHandle thread = 0;

    // Shared between the thread and callers without the mutex.
    std::atomic<bool> cancel{false};
    std::atomic<bool> connected{false};
    std::atomic<qint64> bytes{0};
    std::atomic<int> phase{kMailPhaseWaiting};
    std::atomic<curl_socket_t> socket{CURL_SOCKET_BAD};
    QString error;  // written by the thread before it sets the phase
};

std::mutex mailTableMutex;
std::map<MailHandle, std::shared_ptr<Mail>> mailTable;
MailHandle nextMailHandle = 1;

// Returns a shared owner, so a message found here outlives a MailFree that removes it from the
// table meanwhile.
std::shared_ptr<Mail> LookupMail(MailHandle handle) {
    std::lock_guard lock(mailTableMutex);
    const auto it = mailTable.find(handle);
    return it == mailTable.end() ? nullptr : it->second;
}

// Line breaks and other control characters would end the header or start
// another; a blank takes their place.
QString MailOneLine(QString text) {
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    return text;
}

bool MailPlainAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    return true;
}

// RFC 2047: UTF-8 in Base64 words, each cut at a character's start.
QByteArray MailEncodedWords(const QString& text) {
    // With 50 two-byte characters (100 bytes) the first cut at 45 falls inside a character and
    // moves back to 44, the next goes from 89 to 88, and the words hold 44, 44 and 12 bytes. The
    // line break and blank that join them fold the header.
    const QByteArray utf8 = text.toUtf8();
    QList<QByteArray> words;
    qsizetype start = 0;
    while (start < utf8.size()) {
        qsizetype end = qMin(start + kMailWordBytes, utf8.size());
        while (end < utf8.size() && end > start + 1 && (quint8(utf8[end]) & 0xC0) == 0x80) --end;
        words.append("=?UTF-8?B?" + utf8.mid(start, end - start).toBase64() + "?=");
        start = end;
    }
    return words.join("\r\n ");
}

// Control characters go first, so only text beyond ASCII needs encoding: "Hello" stays as it is,
// "Grüße" becomes "=?UTF-8?B?R3LDvMOfZQ==?=".
QByteArray MailHeaderValue(const QString& value) {
    const QString line = MailOneLine(value);
    return MailPlainAscii(line) ? line.toLatin1() : MailEncodedWords(line);
}

// Used for header names and for the part of a media type before the slash. Colons, blanks and line
// breaks fail, so a name cannot run on into a value or another header.
bool MailTokenName(const QByteArray& name) {
    if (name.isEmpty()) return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

// Names a caller may not add, in any letter case. Most are written when the message is built and
// would appear twice; Cc and Bcc would name people the envelope, filled from `to` alone, does not
// reach.
bool MailOwnHeader(const QByteArray& name) {
    static const char* const own[] = {"from", "to", "cc", "bcc", "subject", "date", "message-id",
                                      "mime-version", "content-type", "content-transfer-encoding"};
    const QByteArray lower = name.toLower();
    for (const char* o : own)
        if (lower == o) return true;
    return false;
}

// Letters, digits, "." and "-", or an IPv6 literal in brackets: nothing that
// could change the URL it goes into.
bool MailPlainHost(const QString& host) {
    if (host.isEmpty()) return false;
    // Colons are allowed only between brackets: "[::1]" passes, while "host:25" fails because the
    // port is passed separately.
    const bool literal = host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'));
    for (qsizetype i = literal ? 1 : 0; i < host.size() - (literal ? 1 : 0); ++i) {
        const QChar c = host[i];
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                        c == QLatin1Char('-') || (literal && c == QLatin1Char(':'));
        if (!ok) return false;
    }
    return true;
}

QByteArray MailWithCrLf(const QString& text) {
    QString normal = text;
    // CRLF is reduced first, or its two halves would count as two breaks. "a\r\nb\rc" becomes
    // "a\nb\nc" and then "a\r\nb\r\nc".
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normal.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return normal.toUtf8();
}

// Sixteen random bytes as 32 hex digits, followed by the sender's domain. The sender has passed
// MailAddressPlain, so there is exactly one "@" to cut at.
QByteArray MailMessageId(const QByteArray& from) {
    unsigned char random[16] = {};
    if (!SecureRandomBytes(random, sizeof random))
        for (unsigned char& r : random) r = static_cast<unsigned char>(RandomInt(255));
    const QByteArray domain = from.mid(from.indexOf('@') + 1);
    return "<" + QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex() + "@" + domain + ">";
}


// libcurl calls this for a new socket before connecting it; the descriptor is kept so that a
// cancel can cut the connection.
int OnMailSocket(void* user, curl_socket_t socket, curlsocktype) {
    static_cast<Mail*>(user)->socket.store(socket);
    return CURL_SOCKOPT_OK;
}

// A cancelled message must not be accepted: the server sees the connection
// end at once, with no QUIT that would wait for its reply first.
void CutMailConnection(Mail* mail) {
    const curl_socket_t socket = mail->socket.load();
    // Shut down but not closed: the descriptor still belongs to libcurl, which closes it itself.
    if (socket != CURL_SOCKET_BAD) shutdown(socket, SHUT_RDWR);
}

int OnMailTransferInfo(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto* mail = static_cast<Mail*>(user);
    if (uploaded > 0) mail->bytes.store(qint64(uploaded));
    if (!mail->cancel.load()) return 0;
    CutMailConnection(mail);
    // A value other than 0 makes libcurl abort the transfer.
    return 1;
}

void NoteMailConnection(Mail* mail) {
    if (mail->connected.load()) return;
    // The connect time stays 0 until the connection is made, so a positive value marks that
    // moment. Once noted, it is not asked for again.
    curl_off_t connectTime = 0;
    if (Curl().easy_getinfo(mail->easy, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK && connectTime > 0)
        mail->connected.store(true);
}

void SendMailOnThread(void* argument) {
    auto* mail = static_cast<Mail*>(argument);
    CURLcode result = CURLE_OK;
    bool done = false;
    Curl().multi_add_handle(mail->multi, mail->easy);
    // The flag is tested before the first step, so a message cancelled before its send began never
    // opens a connection.
    while (!done && !mail->cancel.load()) {
        int running = 0;
        if (Curl().multi_perform(mail->multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        NoteMailConnection(mail);
        int left = 0;
        while (CURLMsg* message = Curl().multi_info_read(mail->multi, &left))
            if (message->msg == CURLMSG_DONE) {
                result = message->data.result;
                done = true;
            }
        if (!done) Curl().multi_poll(mail->multi, nullptr, 0, kMailPollMs, nullptr);
    }
    // A transfer that completed counts as sent even if a cancel arrived during its last step,
    // since the server has already accepted the message.
    const bool sent = done && result == CURLE_OK;
    // This has to come before the handle is removed, while the connection is still open to be cut.
    if (!sent && mail->cancel.load()) CutMailConnection(mail);
    Curl().multi_remove_handle(mail->multi, mail->easy);
    if (!sent && mail->cancel.load()) {
        mail->error = QStringLiteral("cancelled");
        mail->phase.store(kMailPhaseFailed);
    } else if (!sent) {
        // The buffer has the more precise text but may be empty; the general text for the result
        // code then stands in.
        mail->error = QString::fromUtf8(mail->errorBuffer[0] ? mail->errorBuffer : Curl().easy_strerror(result));
        mail->phase.store(kMailPhaseFailed);
    } else {
        mail->phase.store(kMailPhaseFinished);
    }
}

// The body is the first part and attachments follow in the order added. libcurl copies the data,
// names and types given here.
curl_mime* BuildMailMime(CURL* easy, const Mail& mail) {
    curl_mime* mime = Curl().mime_init(easy);
    if (mime == nullptr) return nullptr;
    curl_mimepart* text = Curl().mime_addpart(mime);
    Curl().mime_data(text, mail.body.constData(), size_t(mail.body.size()));
    Curl().mime_type(text, "text/plain; charset=UTF-8");
    Curl().mime_encoder(text, "quoted-printable");
    for (const MailAttachment& a : mail.attachments) {
        curl_mimepart* part = Curl().mime_addpart(mime);
        Curl().mime_data(part, a.bytes.constData(), size_t(a.bytes.size()));
        Curl().mime_filename(part, a.name.constData());
        Curl().mime_type(part, a.type.constData());
        Curl().mime_encoder(part, "base64");
    }
    return mime;
}

curl_slist* BuildMailHeaders(const Mail& mail) {
    QList<QByteArray> lines;
    lines << "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1()
          << "From: " + mail.from << "To: " + mail.to.join(", ") << "Subject: " + mail.subject
          << "Message-ID: " + MailMessageId(mail.from);
    lines += mail.headers;
    curl_slist* list = nullptr;
    for (const QByteArray& line : lines) list = Curl().slist_append(list, line.constData());
    return list;
}

// Runs under the message's mutex, before the thread exists. On failure, whatever was already made
// stays in the message for ReleaseMail.
bool PrepareMail(Mail& mail, const QString& host, int port, MailTls tls, const QString& user, const QString& password) {
    EasyOptions options;
    options.url = (tls == MailTls::Implicit ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://")) +
                  host.toLatin1() + ':' + QByteArray::number(port);
    mail.easy = static_cast<CURL*>(NewEasyHandle(options, mail.easyState));
    if (mail.easy != nullptr) mail.multi = Curl().multi_init();
    if (mail.easy == nullptr || mail.multi == nullptr) return false;
    CURL* e = mail.easy;
    Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, mail.errorBuffer);
    Curl().easy_setopt(e, CURLOPT_USE_SSL, long(tls == MailTls::None ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kMailConnectSeconds);
    Curl().easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, kMailReplySeconds);
    // libcurl copies string options, so a temporary will do here. It does not copy lists, which is
    // why the recipients and headers are kept in the message until release.
    Curl().easy_setopt(e, CURLOPT_MAIL_FROM, ("<" + mail.from + ">").constData());
    for (const QByteArray& to : mail.to) mail.recipientList = Curl().slist_append(mail.recipientList, ("<" + to + ">").constData());
    Curl().easy_setopt(e, CURLOPT_MAIL_RCPT, mail.recipientList);
    if (!user.isEmpty()) {
        // Separate options, so a ":" in either cannot split them wrongly.
        Curl().easy_setopt(e, CURLOPT_USERNAME, user.toUtf8().constData());
        Curl().easy_setopt(e, CURLOPT_PASSWORD, password.toUtf8().constData());
    }
    mail.headerList = BuildMailHeaders(mail);
    Curl().easy_setopt(e, CURLOPT_HTTPHEADER, mail.headerList);
    mail.mime = BuildMailMime(e, mail);
    if (mail.mime == nullptr) return false;
    Curl().easy_setopt(e, CURLOPT_MIMEPOST, mail.mime);
    // Progress calls are off by default; without this, neither byte counts nor the cancel check in
    // OnMailTransferInfo would run.
    Curl().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnMailTransferInfo);
    Curl().easy_setopt(e, CURLOPT_XFERINFODATA, &mail);
    Curl().easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, &OnMailSocket);
    Curl().easy_setopt(e, CURLOPT_SOCKOPTDATA, &mail);
    return true;
}

void ReleaseMail(Mail& mail) {
    // The handles go before the MIME tree and the lists, because the easy handle still points to
    // them. Members never set are null, which the free functions accept.
    if (mail.multi != nullptr) Curl().multi_cleanup(mail.multi);
    if (mail.easy != nullptr) Curl().easy_cleanup(mail.easy);
    Curl().mime_free(mail.mime);
    Curl().slist_free_all(mail.headerList);
    Curl().slist_free_all(mail.recipientList);
    mail.multi = nullptr;
    mail.easy = nullptr;
    mail.mime = nullptr;
    mail.headerList = mail.recipientList = nullptr;
}

// Runs `change` on a message still being composed.
template <typename Change>
bool ComposeMail(MailHandle handle, Change change) {
    const std::shared_ptr<Mail> mail = LookupMail(handle);
    if (mail == nullptr) return false;
    std::lock_guard lock(mail->mutex);
    if (mail->sending) return false;
    return change(*mail);
}

}  // namespace

// Exactly one "@" with text on both sides: "a@b" passes; "@b", "a@" and "a@b@c" do not. Brackets,
// commas and blanks are refused because addresses are put between "<" and ">" and joined with
// commas in the To header.
bool MailAddressPlain(const QString& address) {
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at <= 0 || at == address.size() - 1 || address.indexOf(QLatin1Char('@'), at + 1) >= 0) return false;
    for (const QChar c : address) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u == 0x7F || c.isSpace() || QStringView(u"<>\"',;").contains(c)) return false;
    }
    return true;
}

MailHandle MailCreate(const QString& from, const QString& subject) {
    if (!MailAddressPlain(from)) return 0;
    auto mail = std::make_shared<Mail>();
    mail->from = from.toUtf8();
    mail->subject = MailHeaderValue(subject);
    std::lock_guard lock(mailTableMutex);
    // Handles count up from 1, which leaves 0 to mean failure.
    const MailHandle handle = nextMailHandle++;
    mailTable.emplace(handle, std::move(mail));
    return handle;
}

bool MailBody(MailHandle handle, const QString& text) {
    return ComposeMail(handle, [&](Mail& m) {
        // Replaces any earlier body, whereas headers, recipients and attachments add up.
        m.body = MailWithCrLf(text);
        return true;
    });
}

bool MailHeader(MailHandle handle, const QByteArray& name, const QString& value) {
    if (!MailTokenName(name) || MailOwnHeader(name)) return false;
    return ComposeMail(handle, [&](Mail& m) {
        m.headers.append(name + ": " + MailHeaderValue(value));
        return true;
    });
}

bool MailAddTo(MailHandle handle, const QString& address) {
    if (!MailAddressPlain(address)) return false;
    return ComposeMail(handle, [&](Mail& m) {
        m.to.append(address.toUtf8());
        return true;
    });
}

bool MailAttach(MailHandle handle, const QString& name, const QByteArray& bytes, const QByteArray& type) {
    QString file = MailOneLine(name);
    // The name ends up in a quoted string in the part's header, where both characters have a
    // meaning of their own.
    file.remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
    if (!MailTokenName(type.left(type.indexOf('/'))) || type.indexOf('/') < 0) return false;
    return ComposeMail(handle, [&](Mail& m) {
        m.attachments.push_back({file.toUtf8(), bytes, type});
        return true;
    });
}

bool MailSend(MailHandle handle, const QString& host, int port, MailTls tls, const QString& user,
              const QString& password) {
    const std::shared_ptr<Mail> mail = LookupMail(handle);
    if (mail == nullptr || !MailPlainHost(host) || port <= 0 || port > 65535) return false;
    // Held until the thread handle is stored, so a MailFree at the same time waits and then finds
    // a thread to join.
    std::lock_guard lock(mail->mutex);
    if (mail->sending || mail->to.isEmpty()) return false;
    mail->sending = true;
    if (!PrepareMail(*mail, host, port, tls, user, password)) {
        mail->phase.store(kMailPhaseFailed);
        return false;
    }
    mail->thread = StartThread(&SendMailOnThread, mail.get());
    if (mail->thread == 0) {
        mail->phase.store(kMailPhaseFailed);
        return false;
    }
    return true;
}

// Reports each piece of news once, oldest first. If a message connects, uploads 5000 bytes and
// finishes between two calls, the next three return kMailConnected, 5000 and kMailFinished.
qint64 MailProgress(MailHandle handle) {
    const std::shared_ptr<Mail> mail = LookupMail(handle);
    if (mail == nullptr) return kMailFailed;
    std::lock_guard lock(mail->mutex);
    const int phase = mail->phase.load();  // read first: the stages before it are then all visible
    if (mail->connected.load() && !mail->toldConnected) {
        mail->toldConnected = true;
        return kMailConnected;
    }
    const qint64 bytes = mail->bytes.load();
    if (bytes > 0 && bytes != mail->toldBytes) {
        mail->toldBytes = bytes;
        return bytes;
    }
    if (phase == kMailPhaseFinished) return kMailFinished;
    if (phase == kMailPhaseFailed) return kMailFailed;
    // Nothing new: the latest stage already told is repeated, or 0 before the connection.
    if (mail->toldBytes > 0) return mail->toldBytes;
    return mail->toldConnected ? kMailConnected : 0;
}

QString MailError(MailHandle handle) {
    const std::shared_ptr<Mail> mail = LookupMail(handle);
    if (mail == nullptr || mail->phase.load() != kMailPhaseFailed) return QString();
    return mail->error;
}

void MailCancel(MailHandle handle) {
    const std::shared_ptr<Mail> mail = LookupMail(handle);
    if (mail == nullptr) return;
    // Raised before taking the mutex, so the thread can see it without delay.
    mail->cancel.store(true);
    std::lock_guard lock(mail->mutex);
    // Ends the thread's poll early. The mutex keeps ReleaseMail from destroying the multi handle
    // during the call.
    if (mail->multi != nullptr) Curl().multi_wakeup(mail->multi);
}

// Taken out of the table first, so no later call can find the message. An unfinished send is
// cancelled and waited for.
void MailFree(MailHandle handle) {
    std::shared_ptr<Mail> mail;
    {
        std::lock_guard lock(mailTableMutex);
        const auto it = mailTable.find(handle);
        if (it == mailTable.end()) return;
        mail = it->second;
        mailTable.erase(it);
    }
    mail->cancel.store(true);
    std::lock_guard lock(mail->mutex);
    if (mail->thread != 0) {
        if (mail->multi != nullptr) Curl().multi_wakeup(mail->multi);
        // Waiting with the mutex held cannot deadlock, because the thread never locks it.
        JoinThread(mail->thread, -1);
        mail->thread = 0;
    }
    ReleaseMail(*mail);
}

}  // namespace tk
