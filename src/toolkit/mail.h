#pragma once

// E-mail composed in memory (a UTF-8 text body and attachments) and sent
// over SMTP by libcurl on a thread of its own; the caller polls its
// progress. Certificates and host names are always verified. Safe from any
// thread, one caller per message.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace tk {

using MailHandle = quint64;

enum class MailTls {
    None,              // plain SMTP: the user's explicit choice
    StartTlsRequired,  // plain connection, then STARTTLS or nothing is sent
    Implicit,          // TLS from the first byte (usually port 465)
};

// MailProgress's values besides a byte count (0 or more).
inline constexpr qint64 kMailConnected = -1;
inline constexpr qint64 kMailFailed = -2;
inline constexpr qint64 kMailFinished = -3;

// A plain address: one "@" with text on both sides, and no blank, control
// character, "<", ">", quote, comma or semicolon, so that it can go into a
// header and an SMTP command as it stands.
bool MailAddressPlain(const QString& address);

// A new message from `from` (a plain address); the subject goes out as one
// line (line breaks and control characters become blanks), RFC 2047 encoded
// when it is not plain ASCII. Date and Message-ID are added when it is sent.
// 0 when `from` is not plain.
MailHandle MailCreate(const QString& from, const QString& subject);
// The text body, sent as UTF-8 with CR LF line ends.
bool MailBody(MailHandle mail, const QString& text);
// A header of the caller's (such as X-Mailer): `name` letters, digits and
// "-" only, and not one the message sets itself; `value` on one line.
bool MailHeader(MailHandle mail, const QByteArray& name, const QString& value);
// A To recipient; false for an address that is not plain.
bool MailAddTo(MailHandle mail, const QString& address);
// An attachment from memory, in the order added; `name` becomes its file
// name (quotes and control characters dropped).
bool MailAttach(MailHandle mail, const QString& name, const QByteArray& bytes, const QByteArray& type);

// Starts sending on a thread of its own; AUTH with `user` and `password`
// when the user name is not empty. The password is handed to libcurl and
// kept nowhere else. False when the message has no recipient, the host is
// not a plain host name, it was sent already or no thread could start.
bool MailSend(MailHandle mail, const QString& host, int port, MailTls tls, const QString& user,
              const QString& password);

// kMailConnected, a byte count, kMailFinished or kMailFailed; 0 before the
// connection. A poller sees each stage at least once and in order: the
// connection before any byte count, the last byte count before the end.
qint64 MailProgress(MailHandle mail);
// libcurl's account of a failure; empty otherwise.
QString MailError(MailHandle mail);
// Stops the transfer at once (nothing more is sent); MailProgress then
// reports a failure.
void MailCancel(MailHandle mail);
// Cancels, waits for the sending thread to end, and releases the message.
void MailFree(MailHandle mail);

}  // namespace tk
