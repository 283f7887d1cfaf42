#include "app/command_line.h"

#include "app/startup_message.h"
#include "core/text_utilities.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "toolkit/system.h"

#include <QCoreApplication>
#include <QDir>

namespace qm {

namespace {

qsizetype LeadingBlanks(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' ')) ++i;
    return i;
}

// A relative folder means one under the folder the program was started in;
// taken as it stands it would move with the program's own current folder.
QString FolderFromStartingPlace(const QString& folder) {
    if (folder.isEmpty() || QDir::isAbsolutePath(folder)) return folder;
    return QDir::cleanPath(QDir::current().absoluteFilePath(folder)) + QLatin1Char('/');
}

// Applies one option; false when the key is unknown. `next` yields the value
// of an option that takes one (empty beyond the last parameter).
template <typename NextValue>
bool ApplyOption(const QString& key, NextValue next) {
    if (key == QLatin1String("invisible")) {
        loginDetails.invisibleSignIn = 1;
    } else if (key == QLatin1String("licence")) {
        signedIn.accountCode = next().toUpper();
    } else if (key == QLatin1String("username")) {
        signedIn.credentials.user = next().toUpper();
    } else if (key == QLatin1String("password")) {
        signedIn.credentials.password = next();
    } else if (key == QLatin1String("temp")) {
        dataFolders.dataLocation = QStringLiteral("/tmp/");
        dataFolders.dataLocationFromCommandLine = true;
    } else if (key == QLatin1String("path")) {
        dataFolders.dataLocation = FolderFromStartingPlace(next());
        dataFolders.dataLocationFromCommandLine = true;
    } else {
        return false;
    }
    return true;
}

void ShowCommandLineError(const char* literal, const QString& parameter) {
    ShowStartupError(QLatin1String(literal) + QChar(27) + parameter);
}

// The restart after an update hands the password over here, never on the
// command line, where other users could read it.
void TakePasswordFromEnvironment() {
    const QString password = tk::TakeEnvironmentSecret(kPasswordEnvironmentVariable);
    if (!password.isNull()) signedIn.credentials.password = password;
}

}  // namespace

void ReadCommandLineFrom(const QStringList& parameters) {
    TakePasswordFromEnvironment();
    QStringList params;
    for (const QString& p : parameters) {
        if (!p.startsWith(QLatin1String("-psn_"))) params.append(p);
    }
    const qsizetype n = params.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString& p = params.at(i);
        const qsizetype blanks = LeadingBlanks(p);
        if (blanks >= p.size() || p.at(blanks) != QLatin1Char('-')) {
            ShowCommandLineError("Unknown parameter:", p);
            return;
        }
        const QString key = TrimSpaces(p).mid(1).toLower();
        const auto next = [&]() { return ++i < n ? params.at(i) : QString(); };
        if (!ApplyOption(key, next)) {
            ShowCommandLineError("Unknown command:", p);
            return;
        }
    }
}

void ReadCommandLine() {
    ReadCommandLineFrom(QCoreApplication::arguments().mid(1));
}

}  // namespace qm
