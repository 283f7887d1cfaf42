/*
 * Tells callers about the running process, its user, its folders and the desktop, and starts
 * programs or opens documents. The functions ask Qt or the C library afresh on each call and cache
 * nothing. A folder name returned here ends in a slash, so a file name can be appended directly;
 * the one exception is the empty string after a failure. StartProgram also works on the folder
 * claim from single_instance.h, and OpenWithSystem consults the global systemOpenRecord before it
 * reaches the desktop.
 */
#include "toolkit/system.h"

#include "toolkit/single_instance.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QFileInfo>
#include <QPalette>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace tk {

// Changes the process environment, which the C library does not guard against other threads
// reading it meanwhile, so call it before such threads run.
QString TakeEnvironmentSecret(const char* name) {
    char* value = std::getenv(name);
    if (!value) return QString();
    // The copy has to come first: value points into the environment itself, and the wipe below
    // destroys the text.
    const QString secret = QString::fromLocal8Bit(value);
    // Unsetting alone leaves the bytes in the block the kernel hands out.
    explicit_bzero(value, std::strlen(value));
    unsetenv(name);
    return secret;
}


namespace {
// An empty name would become "/", the root folder, so callers whose lookup can come back empty
// test for that first.
QString WithSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}
}  // namespace

QString ProgramPath() { return QCoreApplication::applicationFilePath(); }

QString ProgramFolder() { return WithSlash(QCoreApplication::applicationDirPath()); }

QString ProgramName() { return QFileInfo(QCoreApplication::arguments().value(0)).fileName(); }

QStringList ProgramArguments() {
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty()) arguments.removeFirst();
    arguments.removeIf([](const QString& a) { return a.startsWith(QLatin1String("-psn_")); });
    return arguments;
}


bool StartProgram(const QString& program, const QStringList& arguments, const QStringList& environment) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!environment.isEmpty()) {
        QProcessEnvironment added = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : environment) {
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            // Splits at the first "=", so "A=b=c" sets A to "b=c". Entries without "=" or with
            // nothing before it are skipped, and a later entry for the same name replaces an
            // earlier one.
            if (equals > 0) added.insert(entry.left(equals), entry.mid(equals + 1));
        }
        process.setProcessEnvironment(added);
    }
    // Every program started here is a copy of this one that takes the data
    // folder over (an update, a move): it is let go first, and taken back
    // when the copy could not be started.
    const QString held = HeldFolder();
    if (!held.isEmpty()) ReleaseFolder();
    const bool started = process.startDetached();
    if (!started && !held.isEmpty()) ClaimFolder(held);
    return started;
}

SystemOpenRecord systemOpenRecord;

bool OpenWithSystem(const QString& urlOrPath) {
    if (systemOpenRecord.recording) {
        systemOpenRecord.opened << urlOrPath;
        return true;
    }
    // fromLocalFile keeps characters such as "#" and "?" as part of the file name; parsed as a
    // URL, "/tmp/a#1.pdf" would lose "#1.pdf" to the fragment.
    const QUrl url = urlOrPath.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(urlOrPath) : QUrl(urlOrPath);
    return url.isValid() && QDesktopServices::openUrl(url);
}

QString PercentEncode(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

QString HomeFolder() {
    const QString home = QDir::homePath();
    return home.isEmpty() || home == QLatin1String("/") ? QStringLiteral("/tmp/") : WithSlash(home);
}

QString DesktopFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return folder.isEmpty() ? HomeFolder() : WithSlash(folder);
}

QString DocumentsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder.isEmpty() ? HomeFolder() : WithSlash(folder);
}

QString ApplicationsFolder() { return HomeFolder() + QStringLiteral("Applications/"); }

QString MakePrivateTempFolder(const QString& prefix) {
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX"));
    // mkdtemp replaces the six X in place and creates the folder with mode 0700, so afterwards
    // pattern holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) return QString();
    return WithSlash(QFile::decodeName(pattern));
}

QString LoginName() {
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name) return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

QString HostName() {
    // Zero-filled and passed one byte short, so the name stays terminated even if it is cut off.
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0) return QString();
    return QString::fromLocal8Bit(name);
}

QString OsVersionName() { return QStringLiteral("Unknown version of Linux"); }

int OsVersionCode() { return 10060; }

QList<ScreenInfo> Screens() {
    QList<ScreenInfo> result;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        // Adding 0.5 rounds to the nearest whole rate: 59.94 becomes 60 rather than 59.
        result.append(ScreenInfo{g.x(), g.y(), g.width(), g.height(), int(screen->refreshRate() + 0.5)});
    }
    return result;
}

bool IsDarkMode() {
    const QString forced = qEnvironmentVariable("QUILLMARK_APPEARANCE").toLower();
    if (forced == QLatin1String("dark")) return true;
    if (forced == QLatin1String("light")) return false;
    if (qGuiApp == nullptr) return false;
    // Lightness runs from 0 to 255, so a window colour in the darker half counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

}  // namespace tk
