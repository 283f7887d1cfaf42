// The Statement Banks window over a 200-line bank setting and 200 known
// banks: Add and Delete, each with the lists refilled (goal: under 5 ms
// each); and deleting one favourite from 2,000 lines, the favourites listed
// again (goal: under 2 ms).

#include "admin/statement_banks_window.h"
#include "bench_support.h"
#include "editor/statement_list_state.h"
#include "handlers/favourites_commands.h"
#include "handlers/statement_area_state.h"
#include "layout/layout_lists.h"
#include "model/editor_choices_state.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/statement_bank_records.h"
#include "model/statement_banks_state.h"
#include "sync/sync_state.h"
#include "text/favourites.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>

namespace {

// Times single user actions by passing hand-built events straight to their handlers, over global
// state that is filled first. The two bank benchmarks open the window and click through
// ClickBanksButton; the favourites benchmark opens none and sends a menu command. Since an action
// changes the text it works on, each pass puts the original back while the clock is paused.
constexpr int kBankLines = 200;
constexpr int kFavouriteLines = 2000;

QString BankSetting() {
    QString text;
    for (int i = 0; i < kBankLines; ++i) text += QStringLiteral("Bank %1\r").arg(i, 3, 10, QLatin1Char('0'));
    return text;
}

void OpenBanksWindow() {
    bench::EnsureApplication();
    qm::bankLists.bankNameList.clear();
    // Known banks run from Bank 100 to Bank 299 and the setting from Bank 000 to Bank 199, so half
    // overlap and the last known bank is new to the setting.
    for (int i = 0; i < kBankLines; ++i)
        qm::bankLists.bankNameList << QStringLiteral("Bank %1").arg(i + 100, 3, 10, QLatin1Char('0'));
    qm::schoolRecords.subjectList.clear();
    qm::schoolDetails.banks = BankSetting();
    qm::OpenStatementBanksWindow(0);
    QCoreApplication::processEvents();
}

void CloseBanksWindow() {
    tk::CloseWindow(qm::kStatementBanksWindow);
    qm::schoolDetails.banks.clear();
    QCoreApplication::processEvents();
}

void ClickBanksButton(int control) {
    tk::Event click;
    click.kind = tk::kEventControl;
    click.window = qm::kStatementBanksWindow;
    click.control = control;
    click.subtype = tk::kSubClick;
    // Called directly, not queued, so the timed part waits for no event loop.
    qm::HandleStatementBanksControl(click);
}

// The last available bank, which the setting does not name yet.
void BM_BanksWindowAdd(benchmark::State& state) {
    OpenBanksWindow();
    const QString setting = BankSetting();
    for (auto _ : state) {
        state.PauseTiming();
        qm::schoolDetails.banks = setting;
        tk::SetState(qm::kAvailableBanksList, kBankLines - 1);
        state.ResumeTiming();
        ClickBanksButton(qm::kBanksAddButton);
    }
    state.counters["included"] = tk::ItemCount(qm::kIncludedBanksList);
    CloseBanksWindow();
}
BENCHMARK(BM_BanksWindowAdd)->Unit(benchmark::kMillisecond);

// The last included bank, whose line is the setting's last.
void BM_BanksWindowDelete(benchmark::State& state) {
    OpenBanksWindow();
    const QString setting = BankSetting();
    for (auto _ : state) {
        state.PauseTiming();
        qm::schoolDetails.banks = setting;
        // The last deletion left the included list a row short, so it is refilled from the
        // restored setting before row 199 is selected.
        qm::FillStatementBankLists();
        tk::SetState(qm::kIncludedBanksList, kBankLines - 1);
        state.ResumeTiming();
        ClickBanksButton(qm::kBanksDeleteButton);
    }
    state.counters["included"] = tk::ItemCount(qm::kIncludedBanksList);
    CloseBanksWindow();
}
BENCHMARK(BM_BanksWindowDelete)->Unit(benchmark::kMillisecond);

// Headings of 20 sub-headings' worth of statements each.
QString ManyFavourites() {
    QString text;
    int lines = 0;
    // A full heading takes 85 lines: one T line and four groups of one L and 20 S lines. 23
    // headings make 1,955 lines and the next stops after 45, in its third group. Testing the limit
    // at each level ends the text at exactly 2,000.
    for (int heading = 0; lines < kFavouriteLines; ++heading) {
        text += QStringLiteral("T\tSubject %1\r").arg(heading);
        ++lines;
        for (int sub = 0; sub < 4 && lines < kFavouriteLines; ++sub) {
            text += QStringLiteral("L\tGroup %1\r").arg(sub);
            ++lines;
            for (int s = 0; s < 20 && lines < kFavouriteLines; ++s, ++lines)
                text += QStringLiteral("S\tStatement %1 of group %2 under subject %3.\r").arg(s).arg(sub).arg(heading);
        }
    }
    return text;
}

void BM_DeleteOneOfTwoThousandFavourites(benchmark::State& state) {
    bench::EnsureApplication();
    qm::bankLists.statementBankList = {qm::FavouritesBankEntry()};
    qm::editorChoices.lastSubject = QStringLiteral("Subject 10");
    const QString favourites = ManyFavourites();
    const QStringList lines = favourites.split(u'\r');
    const int line = kFavouriteLines / 2;
    const QString clicked = lines[line - 1].section(u'\t', 1);
    tk::Event command;
    command.kind = tk::kEventMenu;
    command.menu = qm::kDeleteFavouriteCommand;
    for (auto _ : state) {
        state.PauseTiming();
        qm::teacherLists.favouritesText = favourites;
        // The clicked index, 0, must stay below this count and name the entry filled in next.
        qm::statementList.statementHitCount = 1;
        qm::statementListTables.statementHits[0] = qm::StatementHit{0, clicked, line};
        qm::statementListChoice.clickedStatementIndex = 0;
        state.ResumeTiming();
        qm::HandleFavouritesCommand(command);
    }
    // Each line ends in a carriage return, so this counts lines: 1,999 once a single line has
    // gone.
    state.counters["lines"] = double(qm::teacherLists.favouritesText.count(u'\r'));
    // These globals outlive the benchmark, and others in the same process would start from what it
    // left.
    qm::teacherLists.reset();
    qm::statementList.reset();
    qm::statementListChoice.reset();
    qm::bankLists.statementBankList.clear();
    qm::editorChoices.reset();
}
BENCHMARK(BM_DeleteOneOfTwoThousandFavourites)->Unit(benchmark::kMicrosecond);

}  // namespace
