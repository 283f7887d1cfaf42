// A statement search through every built-in bank, each linked to a subject
// and loaded on first use, as the Search button runs it: read, sorted and
// duplicates dropped (goal: under 50 ms).

#include <QString>
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "editor/statement_list.h"
#include "editor/statement_list_state.h"
#include "model/statement_banks.h"
#include "model/statement_banks_state.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"
#include "ui/window_state.h"

namespace {

// Prepares the window and the bank lists once and times only the search. The lists are
// program-wide state, so they are put back at the end for whatever benchmark runs next.
void BM_SearchAllBuiltInBanks(benchmark::State& state) {
    bench::EnsureApplication();
    qm::bankLists.statementBankList = {qm::FavouritesBankEntry()};
    qm::BuildCatalogues(qm::BankSources{qm::ProgramPack(), QString(), 0});
    qm::bankLists.subjectBankLinks.clear();
    // Runs after BuildCatalogues, so that one link is made for each bank the list holds by then.
    for (const qm::StatementBank& bank : qm::bankLists.statementBankList)
        qm::bankLists.subjectBankLinks.append(qm::SubjectBankLink{bank.name, QString(), 0});
    tk::OpenWindow(qm::kMainWindow, 800, 600, QStringLiteral("Quillmark"), 0);
    tk::AddTextField(qm::kStatementSearchField, tk::Place{qm::kMainWindow, 0, 0, 200, 25}, QStringLiteral("the"));
    tk::AddButton(qm::kStatementSearchButton, tk::Place{qm::kMainWindow, 0, 30, 90, 25}, QStringLiteral("Search"),
                  tk::kButtonToggle);
    tk::AddList(qm::kSearchHistoryList, tk::Place{qm::kMainWindow, 0, 60, 200, 100});
    // The button is a toggle, so setting its state to 1 stands in for a press; no click event is
    // sent.
    tk::SetState(qm::kStatementSearchButton, 1);
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the texts drops what the last pass loaded, so that each pass pays for the
        // loading again. The clock is stopped meanwhile.
        for (qm::StatementBank& bank : qm::bankLists.statementBankList) bank.text = QByteArray();
        state.ResumeTiming();
        qm::ListStatements(QString(), QString(), {.reload = true});
    }
    // The hit count must be read before statementList is reset below; it is that of the last pass.
    state.SetLabel(std::to_string(qm::statementList.statementHitCount) + " statements of " +
                   std::to_string(qm::bankLists.statementBankList.size()) + " banks");
    tk::CloseWindow(qm::kMainWindow);
    qm::statementList.reset();
    qm::bankLists.statementBankList = {qm::FavouritesBankEntry()};
    qm::bankLists.subjectBankLinks.clear();
}
BENCHMARK(BM_SearchAllBuiltInBanks)->Unit(benchmark::kMillisecond);

}  // namespace
