// The progress line's guard: what reaches the progress sink on each way out
// of a scope. An empty line is the progress window hidden.

#include <gtest/gtest.h>

#include <functional>

#include "core/messages.h"
#include "core/sinks.h"
#include "support/recording_sinks.h"

namespace {

using namespace qm;

// The ways out of a scope a window's procedures take; the number given is
// 1 when the "request" failed.
int SendWithEarlyReturn(int failed) {
    const ScopedTransferProgress progress(QStringLiteral("Updating"));
    if (failed != 0) return 0;
    ShowTransferProgress(QStringLiteral("Updating"), 0, 0);  // a request's own tick of the same line
    return 1;
}

int SendHidingBeforeTheMessage(int failed) {
    ScopedTransferProgress progress(QStringLiteral("Adding"));
    if (failed != 0) {
        progress.Hide();
        ShowErrorMessage(QStringLiteral("Unable to add."));
        return 0;
    }
    return 1;
}

void Sequence() {
    ScopedTransferProgress progress(QStringLiteral("Refreshing."), 3);
    for (const char* line : {"teachers", "forms"}) progress.Show(QString::fromLatin1(line));
    progress.Hide();
    progress.Show(QStringLiteral("documents"));
}

void Thrown() {
    const ScopedTransferProgress progress(QStringLiteral("Checking"), 1);
    throw 1;
}

// Each row: the lines the progress sink got, a message among them where
// it came.
TEST(ScopedTransferProgress, EveryWayOutHidesTheLineOnceAndBeforeAMessageWhenAsked) {
    const struct {
        const char* what;
        std::function<void()> run;
        QStringList seen;
    } cases[] = {
        {"left at the end", [] { SendWithEarlyReturn(0); }, {"Updating", "Updating", ""}},
        {"an early return", [] { SendWithEarlyReturn(1); }, {"Updating", ""}},
        {"hidden before a message, not again on leaving", [] { SendHidingBeforeTheMessage(1); },
         {"Adding", "", "says Unable to add."}},
        {"no message: hidden on leaving", [] { SendHidingBeforeTheMessage(0); }, {"Adding", ""}},
        {"lines of one sequence, shown again after a hide", Sequence,
         {"Refreshing. [3]", "teachers", "forms", "", "documents", ""}},
        {"an exception", [] { EXPECT_THROW(Thrown(), int); }, {"Checking [1]", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::RecordingSinks recorded;
        sinks.show = [&recorded](const Notice& notice) {
            recorded.progress << QStringLiteral("says ") + notice.text.section(QChar(kHeadlineSeparator), -1);
            return int(kAnswerOk);
        };
        c.run();
        EXPECT_EQ(recorded.progress, c.seen);
    }
}

}  // namespace
