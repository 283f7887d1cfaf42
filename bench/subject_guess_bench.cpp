// One keystroke in the subject dialog's name field with 100 statement banks
// on offer: the key typed into the real field, then its change event served
// (the bank guessed and chosen, the language fields set) and drawn
// (goal: under 1 ms).

#include "bench_support.h"
#include "admin/subjects_window.h"
#include "model/statement_banks_state.h"
#include "model/vocabulary_tables.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/bank_combos.h"
#include "ui/window_numbers.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

void UseHundredBanks() {
    qm::bankLists.statementBankList.clear();
    qm::bankLists.bankNameList.clear();
    for (int i = 0; i < 99; ++i) {
        qm::StatementBank bank;
        bank.name = QStringLiteral("Bank %1 of the school").arg(i, 2, 10, QLatin1Char('0'));
        qm::bankLists.statementBankList << bank;
        qm::bankLists.bankNameList << bank.name;
    }
    qm::StatementBank languages;
    languages.name = QStringLiteral("Languages");
    qm::bankLists.statementBankList << languages;
    qm::bankLists.bankNameList << languages.name;
}

void BM_SubjectNameKeystroke(benchmark::State& state) {
    bench::EnsureApplication();
    qm::FillVocabularyTables();
    UseHundredBanks();
    tk::OpenWindow(qm::kMainWindow, 400, 300, QStringLiteral("Bench"), 0);
    qm::OpenSubjectEditWindow(0, 0);
    QCoreApplication::processEvents();
    auto* combo = qobject_cast<QComboBox*>(tk::detail::ControlWidget(qm::kSubjectNameCombo));
    QLineEdit* edit = combo->lineEdit();
    // A name that no bank begins with reads the whole list each time; the
    // last word is a language, so the language is looked up too.
    edit->setText(QStringLiteral("Year 5 Frenc"));
    tk::SetState(qm::kSubjectBankCombo, tk::ItemCount(qm::kSubjectBankCombo) - 1);
    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("h"));
        QApplication::sendEvent(edit, &key);
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
            if (e.kind == tk::kEventControl) qm::HandleSubjectDialogControl(e);
        QCoreApplication::processEvents();
        state.PauseTiming();
        edit->backspace();
        tk::ClearEvents();
        state.ResumeTiming();
    }
    if (tk::GetText(qm::kSubjectLanguageCombo) != QStringLiteral("French")) state.SkipWithError("no language guessed");
    state.counters["banks"] = double(qm::bankLists.statementBankList.size());
    tk::CloseWindow(qm::kSubjectEditWindow);
    tk::CloseWindow(qm::kMainWindow);
}
BENCHMARK(BM_SubjectNameKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace
