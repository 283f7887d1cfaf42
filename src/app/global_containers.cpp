#include "app/global_containers.h"

#include <QElapsedTimer>
#include <QImage>

#include "app/startup_message.h"
#include "app/state.h"

namespace qm {

namespace {

QElapsedTimer& ProgramClock() {
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock;
}

}  // namespace

StatementBank FavouritesBankEntry() {
    StatementBank bank;
    bank.displayName = QStringLiteral("*Favourites");
    bank.shortName = QStringLiteral("*Favourites");
    bank.fileName = QStringLiteral("Favourites");
    return bank;
}

qint64 ElapsedMilliseconds() {
    return ProgramClock().elapsed();
}

void CreateGlobalContainers(qint64 nowMs) {
    globalContainers.reset();
    globalContainers.inactivityDeadline = nowMs + kInactivityLimitMs;
    firstValues.reset();
    dataWarnings.studentRowsCut = false;
    dataWarnings.imageTableCut = false;
}

qint64 AutoSaveMinutes(qint64 index) {
    if (index < 0 || index >= kAutoSaveChoices) return 0;
    return globalContainers.autoSaveMinutes[size_t(index)];
}

void ShowDataWarning(const QString& text) {
    if (dataWarnings.hook) {
        dataWarnings.hook(text);
        return;
    }
    ShowStartupMessage(QStringLiteral("Warning"), text);
}

}  // namespace qm
