/*
 * Derives the program's title, edition and the values that hang on the edition from the name of
 * its executable, and stores them in programIdentity. RunningExecutablePath finds the path,
 * DetectProgramIdentityFrom turns it into a title, and SetEdition must set the flags before
 * SetEditionValues reads them.
 */
#include "app/program_identity.h"

#include "model/session_state.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>


namespace qm {

namespace {

struct EditionPrefix {
    const char* prefix;
    bool secondEdition;
};

// Tried in this order; the first prefix the lower-cased title begins with decides.
constexpr EditionPrefix kEditionPrefixes[] = {
    {"ta", true},
    {"qm", false},
    {"tandaro", true},
    {"quillmark", false},
};

// Spaces go first, so "Quillmark x64" becomes "Quillmarkx64" and then "Quillmark".
QString TitleFromFileName(const QString& fileName) {
    QString title = fileName;
    title.remove(QLatin1Char(' '));
    if (title.right(3).toLower() == QLatin1String("x64")) title.chop(3);
    return title;
}

// A title with no known prefix leaves both flags at 0, and SetEditionValues then gives it the
// second edition's values.
void SetEdition(const QString& title) {
    const QString lower = title.toLower();
    for (const EditionPrefix& entry : kEditionPrefixes) {
        if (!lower.startsWith(QLatin1String(entry.prefix))) continue;
        if (entry.secondEdition) {
            programIdentity.secondEditionFlag = 1;
        } else {
            programIdentity.mainEditionFlag = 1;
        }
        return;
    }
}

void SetEditionValues() {
    const bool main = programIdentity.mainEditionFlag == 1;
    programIdentity.companyName = main ? QStringLiteral("Harrowmere Limited") : QStringLiteral("Tandaro Limited");
    programIdentity.dataProtectionId = main ? QStringLiteral("ZA118204") : QStringLiteral("ZA207391");
    programIdentity.favouritesIcon = main ? 136 : 137;
}

}  // namespace

void DetectProgramIdentityFrom(const QString& executablePath) {
    ProgramIdentity& id = programIdentity;
    id.programPath = executablePath;
    id.programFileName = executablePath.mid(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
    id.favouritesHeadingBlock = QStringLiteral(
        "L\tGeneral\rL\tExcellent\rL\tGood\rL\tSatisfactory\rL\tParagraphs\rL\tTargets\r");
    // SetEdition only ever sets a flag, so both are cleared here for a repeated call.
    id.mainEditionFlag = 0;
    id.secondEditionFlag = 0;

    QString title = id.programFileName;
    if (title.toLower().startsWith(QLatin1String(kDevelopmentRunPrefix))) {
        title = QStringLiteral("Quillmark");
        id.programPath.clear();
    }
    id.programTitle = TitleFromFileName(title);
    SetEdition(id.programTitle);
    SetEditionValues();
    id.selfUpdateMode = id.programTitle.toLower().startsWith(QLatin1String("update"));
}

QString RunningExecutablePath() {
    // argv[0] rather than /proc/self/exe, which would resolve the edition's symlink.
    const QStringList arguments = QCoreApplication::arguments();
    const QString first = arguments.isEmpty() ? QString() : arguments.first();
    // A relative path is completed from the current folder, so this must run before
    // PrepareSignedInTeacher changes that folder. A bare name is looked up in PATH below.
    if (first.contains(QLatin1Char('/'))) return QFileInfo(first).absoluteFilePath();
    if (!first.isEmpty()) {
        const QString found = QStandardPaths::findExecutable(first);
        if (!found.isEmpty()) return found;
    }
    return QCoreApplication::applicationFilePath();
}

void DetectProgramIdentity() {
    DetectProgramIdentityFrom(RunningExecutablePath());
}

}  // namespace qm
