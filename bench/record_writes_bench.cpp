// One pupil written back whole ("uploadstudent" with every field) to an
// in-process stand-in on loopback serving the demo school: the request
// built, sent, the teacher's credentials checked, the record stored with
// its stamps, and the reply read. Goal: under 50 ms.

#include "bench_hub.h"
#include "bench_support.h"
#include "model/school_records.h"
#include "net/net_state.h"
#include "sync/record_writes.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <string>

namespace {

const QString kWritesLogin = QStringLiteral("larkspur");
const QString kWritesPassword = QStringLiteral("Bluebell2024");

void BM_UploadChangedStudentRoundTrip(benchmark::State& state) {
    bench::EnsureApplication();
    QFile fixture(QString::fromStdString(localhub::DemoFixturePath()));
    if (!fixture.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the demo school is missing");
        return;
    }
    bench::BenchHub hub;
    if (!hub.StartHub(fixture.readAll().toStdString())) {
        state.SkipWithError(hub.error.c_str());
        return;
    }
    qint64 copies = 1;
    qm::StudentRecord pupil;
    pupil.id = 1;
    pupil.upn = QStringLiteral("A999123416001");
    pupil.knownas = QStringLiteral("Ollie");
    pupil.forename = QStringLiteral("Oliver");
    pupil.surname = QStringLiteral("Bennett");
    pupil.dob = 1475452800;
    pupil.form_id = 11;
    pupil.image_id = 53;
    for (auto _ : state) {
        pupil.copies = qint32(copies++ % 3 + 1);
        const qm::RequestResult sent = qm::UploadChangedStudent(qm::Credentials{kWritesLogin, kWritesPassword}, pupil, 0);
        if (!sent) {
            state.SkipWithError(sent.reason.toStdString().c_str());
            return;
        }
    }
}
BENCHMARK(BM_UploadChangedStudentRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
