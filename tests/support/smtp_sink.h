/*
 * Runs a Python SMTP server as a child process and turns the files it writes into values a test
 * can compare. Start builds the command line, launches the script and takes the port from the
 * first line it prints; mail sent to that port then shows up in a temporary folder shared with the
 * child. Messages and AuthLog read that folder afresh on each call, so a result is a snapshot, and
 * both still work after Stop because the folder lives as long as the object.
 */
#pragma once

// The SMTP sink of tools/smtpsink/ as a test's peer on loopback: started
// with its options, stopped by its own process, and what it kept read back
// message by message.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

#include "support/test_paths.h"

namespace qm_test {

struct SinkAttachment {
    QString name;
    QString type;
    QByteArray bytes;
};

struct SinkMessage {
    QString sender;
    QStringList recipients;
    QString user;            // the AUTH user name; empty without AUTH
    QStringList headerLines; // "Name: decoded value", in order
    QString body;
    std::vector<SinkAttachment> attachments;
    QByteArray raw;

    // The decoded values of every header of that name, in order.
    QStringList Header(const QString& name) const {
        QStringList values;
        // The colon and space belong to the prefix, so "To" does not match a longer name such as
        // "To-Other". Asked for "subject", the line "Subject: Hello" loses 9 characters and yields
        // "Hello".
        const QString prefix = name + QStringLiteral(": ");
        for (const QString& line : headerLines)
            if (line.startsWith(prefix, Qt::CaseInsensitive)) values.append(line.mid(prefix.size()));
        return values;
    }
};

struct SinkOptions {
    QString password;  // AUTH required with it when not empty
    QStringList refusedDomains;
    double delaySeconds = 0;
};

class SmtpSink {
public:
    // Starts the sink and waits for its port; 0 when it did not start.
    int Start(const SinkOptions& options = {}) {
        QStringList arguments{SourcePath(u"/tools/smtpsink/smtpsink.py"), QStringLiteral("--folder"), folder_.path()};
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!options.password.isEmpty()) {
            // Only the variable's name goes on the command line; the password itself travels in
            // the child's environment.
            environment.insert(QStringLiteral("SMTPSINK_PASSWORD"), options.password);
            arguments << QStringLiteral("--password-env") << QStringLiteral("SMTPSINK_PASSWORD");
        }
        for (const QString& domain : options.refusedDomains) arguments << QStringLiteral("--refuse-domain") << domain;
        if (options.delaySeconds > 0) arguments << QStringLiteral("--delay") << QString::number(options.delaySeconds);
        process_.setProcessEnvironment(environment);
        // Errors go straight to the test's own error output, while standard output stays readable
        // here for the port.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("/usr/bin/python3"), arguments);
        if (!process_.waitForStarted(10000)) return 0;
        // Loops until a whole line is there, since output may arrive in pieces; the 10 seconds
        // apply to each wait, not to the total.
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(10000)) return 0;
        port_ = process_.readLine().trimmed().toInt();
        return port_;
    }
    // Ends the child before the members go, so the folder is not removed under a running process.
    ~SmtpSink() { Stop(); }
    void Stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(5000);
    }

    int Port() const { return port_; }
    QString Folder() const { return folder_.path(); }

    std::vector<SinkMessage> Messages() const {
        std::vector<SinkMessage> messages;
        const QDir dir(folder_.path());
        for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (entry.endsWith(QStringLiteral(".part"))) continue;
            const QString at = dir.filePath(entry) + u'/';
            SinkMessage m;
            for (const QString& line : Lines(at + QStringLiteral("envelope.txt"))) {
                // Each number is the length of its prefix: "recipient: " has 11 characters.
                // Recipients add up, while a repeated sender or user replaces the one before.
                if (line.startsWith(QStringLiteral("sender: "))) m.sender = line.mid(8);
                else if (line.startsWith(QStringLiteral("recipient: "))) m.recipients.append(line.mid(11));
                else if (line.startsWith(QStringLiteral("user: "))) m.user = line.mid(6);
            }
            m.headerLines = Lines(at + QStringLiteral("headers.txt"));
            m.body = QString::fromUtf8(Read(at + QStringLiteral("body.txt")));
            m.raw = Read(at + QStringLiteral("raw.eml"));
            for (const QString& line : Lines(at + QStringLiteral("attachments.txt"))) {
                const QStringList f = line.split(u'\t');
                // Name, type and stored file name are fields 0, 1 and 3, so a line with fewer than
                // four is passed over.
                if (f.size() < 4) continue;
                m.attachments.push_back({f[0], f[1], Read(at + QStringLiteral("attachments/") + f[3])});
            }
            messages.push_back(m);
        }
        return messages;
    }
    // "user accepted" or "user refused" per AUTH attempt.
    QStringList AuthLog() const { return Lines(folder_.path() + QStringLiteral("/auth.txt")); }

private:
    static QByteArray Read(const QString& path) {
        // A file that cannot be opened reads as empty, just like one with no content.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QStringList Lines(const QString& path) {
        return QString::fromUtf8(Read(path)).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir folder_;
    QProcess process_;
    int port_ = 0;
};

}  // namespace qm_test
