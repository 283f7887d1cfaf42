// The pupil order of a large school: 3,000 pupils in 100 classes sorted by
// year, class and surname (sort mode 12). Goal: under 10 ms.

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>

#include "model/content_state.h"
#include "model/records_state.h"
#include "model/student_sort_keys.h"
#include "model/user_settings.h"
#include "model/vocabulary_tables.h"

namespace {

constexpr int kSubjectPupils = 3000;
constexpr int kClasses = 100;

const char* const kSurnames[] = {"Bennett", "O'Neill", "de la Cruz", "Morgan-Lloyd", "Kowalski", "Adeyemi",
                                 "Thompson", "Évans", "Smith", "Rahman", "Walker", "Jones"};
const char* const kNames[] = {"Oliver", "Amelia", "Zoë", "Łukasz", "Isla", "Noah", "Freya", "Arjun", "Lily-Rose"};

// Pupils in a scrambled order; every seventh one names its own year group.
QList<qm::StudentRecord> ScrambledPupils() {
    QList<qm::StudentRecord> pupils;
    pupils.reserve(kSubjectPupils);
    for (int i = 0; i < kSubjectPupils; ++i) {
        // 7919 shares no factor with 3,000, so each n from 0 to 2,999 comes up exactly once and
        // the ids are unique: i = 0, 1, 2 give n = 0, 1919, 838. Another pupil count needs the
        // same check. The largest product, about 23.7 million, fits an int.
        const int n = (i * 7919) % kSubjectPupils;
        qm::StudentRecord pupil;
        pupil.id = n + 1;
        pupil.knownas = QString::fromUtf8(kNames[n % std::size(kNames)]);
        pupil.surname = QString::fromUtf8(kSurnames[(n / 3) % std::size(kSurnames)]) + QString::number(n % 97);
        pupil.form_id = 1 + n % kClasses;
        // For multiples of seven n % 14 is 0 or 7, so the own year is 3 or 10 (n = 14 gives 3, n =
        // 7 gives 10). The others get 0.
        pupil.year_id = n % 7 == 0 ? 3 + n % 14 : 0;
        pupils.append(pupil);
    }
    return pupils;
}

void BM_ComputeStudentSortKeysYearClassName(benchmark::State& state) {
    qm::FillVocabularyTables();
    qm::schoolRecords.reset();
    for (int f = 1; f <= kClasses; ++f) {
        qm::FormRecord form;
        form.id = f;
        // Names repeat after 24 classes, as both remainders do: classes 1 and 25 are both "1B".
        // The sort therefore meets different classes of equal name.
        form.name = QStringLiteral("%1%2").arg(f % 12).arg(QChar(u'A' + f % 8));
        form.year = f % 12;
        qm::schoolRecords.formList.append(form);
    }
    // Must be set before the timed call, which takes no arguments and finds the sort mode and the
    // pupils in global state.
    qm::userSettings.SortStudents = 12;
    const QList<qm::StudentRecord> scrambled = ScrambledPupils();
    for (auto _ : state) {
        state.PauseTiming();
        qm::schoolRecords.studentList = scrambled;
        // The assignment only shares the list's data. Detaching makes the real copy while the
        // clock is stopped; otherwise the first write in the sort would pay for it, and the
        // scrambled order is kept for the next pass.
        qm::schoolRecords.studentList.detach();
        state.ResumeTiming();
        qm::ComputeStudentSortKeys();
        benchmark::DoNotOptimize(qm::schoolRecords.studentList.constFirst().sortKey);
    }
    state.SetLabel(std::to_string(kSubjectPupils) + " pupils");
    qm::schoolRecords.reset();
    // Puts the settings back to their defaults, so that sort mode 12 does not reach later
    // benchmarks.
    qm::userSettings = qm::UserSettings();
}
BENCHMARK(BM_ComputeStudentSortKeysYearClassName)->Unit(benchmark::kMillisecond);

}  // namespace
