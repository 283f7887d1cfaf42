#include <QString>
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "editor/statement_list_drawing.h"
#include "editor/statement_list_state.h"
#include "model/editor_choices_state.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "toolkit/font.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/window_state.h"

namespace {

// A bank of 500 entries: a caption line before every 25 statements, the
// statements with choices, field tags and a level code now and then, some
// long enough to wrap.
void ListBank() {
    qm::statementListTables.statementHits.Empty(qm::kStatementHitSlots);
    for (int i = 0; i < 500; ++i) {
        qm::StatementHit& hit = qm::statementListTables.statementHits[size_t(i)];
        hit.line = i + 1;
        if (i % 26 == 0) {
            hit.kind = 1;
            hit.text = i % 52 == 0 ? QStringLiteral("Excellent") : QStringLiteral("Below average");
            continue;
        }
        hit.text = (i % 7 == 0 ? QStringLiteral("E3 ") : QString()) +
                   QStringLiteral("[He/She] has worked hard in [subject] this term and [his/her] written work at "
                                  "[school] shows real care; [he/she] should keep reading widely (%1).")
                       .arg(i);
    }
    qm::statementList.statementHitCount = 500;
}

// The pointer moving down the list's canvas: each move redraws the list from
// the scroll position with the statement under the pointer highlighted.
void BM_StatementListPointerMove(benchmark::State& state) {
    bench::EnsureApplication();
    qm::LoadInterfaceFonts();
    tk::OpenWindow(qm::kMainWindow, 1000, 400, QStringLiteral("Quillmark"), 0);
    tk::AddCanvas(qm::kStatementCanvas, {qm::kMainWindow, 0, 0, 900, 320});
    tk::AddScrollBar(qm::kStatementScroll, {qm::kMainWindow, 900, 0, 18, 320});
    tk::ShowWindow(qm::kMainWindow);
    qm::openPupil.currentStudentKnownAs = QStringLiteral("Sasha");
    qm::openPupil.currentStudentGender = 1;
    qm::editorChoices.lastSubject = QStringLiteral("History");
    ListBank();
    tk::SetState(qm::kStatementScroll, int(state.range(0)));

    int y = 0;
    int hits = 0;
    for (auto _ : state) {
        y = (y + 7) % 320;
        if (qm::DrawStatementList(y) >= 0) ++hits;
    }
    state.counters["hits"] = hits;
    tk::CloseWindow(qm::kMainWindow);
    tk::FreeAllFonts();
    qm::statementList.reset();
    qm::openPupil.reset();
    qm::editorChoices.reset();
}
BENCHMARK(BM_StatementListPointerMove)->Arg(0)->Arg(480)->Unit(benchmark::kMillisecond);

}  // namespace
