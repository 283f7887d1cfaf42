// The end of a run. Leaving the main window when nothing changed (no list
// to send, no paragraph queued): the settings, the search history and the
// edit files written; goal under 5 ms. Verifying a 60 MB update's Ed25519
// signature before anything is installed; goal under 300 ms.

#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/main_window_start.h"
#include "app/wiring.h"
#include "bench_support.h"
#include "editor/leave_main_window.h"
#include "model/records_state.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "net/net_state.h"
#include "support/signing_key.h"
#include "sync/program_update.h"
#include "sync/sync_state.h"
#include "text/text_state.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/window_numbers.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times two costs at the end of a run, with the setup done before the timed loops. The first
// prepares a main window on a temporary folder through global state, then leaves that window again
// on each pass; the globals outlive the function, so several are cleared afterwards. The second
// signs one random buffer and verifies it on each pass.
void BM_LeaveMainWindowWithNothingChanged(benchmark::State& state) {
    bench::EnsureApplication();
    QTemporaryDir folder;
    qm::programIdentity.programTitle = QStringLiteral("Quillmark");
    qm::programIdentity.mainEditionFlag = 1;
    // The trailing slash is needed, because the next line appends the subfolder's name directly.
    qm::dataFolders.userFolder = folder.path() + QStringLiteral("/user/");
    qm::sessionFolders.statementsFolder = qm::dataFolders.userFolder + QStringLiteral("statements/");
    QDir().mkpath(qm::sessionFolders.statementsFolder);
    qm::WireProgram();
    qm::BuildMainWindow();
    qm::ShowMainWindowAtStart();
    QCoreApplication::processEvents();
    while (tk::PendingEvents() > 0) qm::RunMainLoopPass();
    // Each chained assignment gives the current value and its sign-in copy the same text, so
    // comparing the two finds no change.
    qm::teacherLists.favouritesText = qm::teacherLists.favouritesAtSignIn = QStringLiteral("T\tMaths\rL\tGood work\r");
    qm::spellingState.userSpelling = qm::teacherLists.spellingAtSignIn = QStringLiteral("colour");
    qm::teacherGroups.groupNames = qm::teacherLists.groupsAtSignIn = QStringLiteral("|");
    qm::signInState.updateRequested = 0;
    for (auto _ : state) qm::LeaveMainWindow();
    tk::CloseWindow(qm::kMainWindow);
    tk::ClearEvents();
    qm::programIdentity.reset();
    qm::dataFolders.userFolder.clear();
}
BENCHMARK(BM_LeaveMainWindowWithNothingChanged)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VerifySixtyMegabyteUpdate(benchmark::State& state) {
    QByteArray update(60 * 1024 * 1024, '\0');
    QRandomGenerator generator(7);
    // fillRange counts 32-bit words, not bytes: 62,914,560 / 4 = 15,728,640 with no remainder, so
    // the whole buffer is filled.
    generator.fillRange(reinterpret_cast<quint32*>(update.data()), update.size() / 4);
    const qm::test::SigningKey key;
    const QByteArray signature = key.Sign(update);
    const QByteArray publicKey = key.PublicKey();
    for (auto _ : state) {
        // A refusal ends the benchmark with an error, so a quick rejection is not reported as a
        // verification time.
        if (!qm::VerifyUpdateSignature(update, signature, publicKey)) {
            state.SkipWithError("the signature was not accepted");
            return;
        }
    }
}
BENCHMARK(BM_VerifySixtyMegabyteUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
