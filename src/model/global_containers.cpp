#include "model/global_containers.h"

#include <QElapsedTimer>

#include "core/clock.h"
#include "core/sinks.h"
#include "model/containers_state.h"
#include "model/settings_state.h"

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
    bank.name = QStringLiteral("*Favourites");
    bank.sortName = QStringLiteral("*Favourites");
    bank.file = QStringLiteral("Favourites");
    return bank;
}

qint64 ElapsedMilliseconds() {
    if (programClock.millisecondsNow) return programClock.millisecondsNow();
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
    ShowNotice(QStringLiteral("Warning") + QChar(kHeadlineSeparator) + text, kMessageWarning);
}

}  // namespace qm
