// The GDPR data import of a generated archive (600 pupils, 40 teachers, 30
// forms, 15 subjects, 3 layouts, 2 report sets) into an account that holds
// only its administrator, on an in-process stand-in over loopback: steps 0
// to 8 (goal: under 20 s), and the check that reads the whole archive before
// them (goal: under 1 s).

#include "bench_hub.h"
#include "bench_support.h"
#include "core/archive_reader.h"
#include "core/folder_archive.h"
#include "core/server_text.h"
#include "model/gdpr_import_check.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/content_state.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "model/vocabulary_tables.h"
#include "net/net_state.h"
#include "net/sign_in_validation.h"
#include "sync/gdpr_import.h"
#include "sync/list_downloads.h"
#include "sync/other_downloads.h"
#include "ui/ui_state.h"

#include <QDir>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The archive writer and the checks after each run share these counts. Other ids are written as
// literals: the details name teachers 900 and 901, and the layouts use subjects 300 to 305, so
// fewer than 2 teachers or 6 subjects would leave references to nothing.
constexpr int kImportPupils = 600;
constexpr int kImportTeachers = 40;
constexpr int kImportForms = 30;
constexpr int kImportSubjects = 15;
// The account code doubles as the administrator's login. Both strings repeat literals of the
// fixture below, so a change here has to be made there too or the sign-in no longer matches.
const QString kImportAccount = QStringLiteral("emptyhill");
const QString kImportPassword = QStringLiteral("Heather2025");

// The stand-in's fixture: one account with its administrator and nothing else.
std::string ImportEmptyAccount() {
    return "{\"clock\":\"2025-03-10 10:00:00\",\"accounts\":[{\"code\":\"emptyhill\",\"customer\":4100,"
           "\"details\":{\"name\":\"Empty Hill\",\"report\":0,\"variables\":{\"top\":\"200\"}},"
           "\"users\":[{\"id\":1,\"login\":\"emptyhill\",\"fullname\":\"Head\",\"access\":\"*|*\",\"students\":7,"
           "\"password\":\"Heather2025\"}],\"forms\":[],\"profiles\":[],\"subjects\":[],\"reports\":[],"
           "\"students\":[],\"images\":[]}]}";
}

// The result is pasted between JSON quotes and into paragraph entries as raw bytes. Narrowing to
// Latin-1 keeps the text intact as long as the encoded form has no character outside that range.
QByteArray ImportBenchText(const QString& text) { return qm::EncodeServerText(text).toLatin1(); }

// The archive of a school of the benchmark's size, named after its
// administrator "harewood".
QList<std::pair<QString, QByteArray>> ImportGeneratedArchive() {
    // The JSON is put together by hand: each object is appended with a trailing comma, and the
    // last comma is cut before the closing brackets.
    QByteArray users = "{\"status\":\"ok\",\"users\":[";
    for (int i = 0; i < kImportTeachers; ++i) {
        // Teacher 0 carries the login the archive is named after; the others become hw1 to hw39.
        const QByteArray login = i == 0 ? "harewood" : "hw" + QByteArray::number(i);
        // Ids run from 900 to 939. With 30 forms, teachers 30 to 39 share forms 100 to 109 with
        // the first ten. The day of the last login stays between 10 and 27, so it has two digits
        // and is a real date.
        users += "{\"id\":" + QByteArray::number(900 + i) + ",\"login\":\"" + login + "\",\"fullname\":\"" +
                 ImportBenchText(QStringLiteral("Teacher %1").arg(i)) + "\",\"form_id\":" + QByteArray::number(100 + i % kImportForms) +
                 ",\"access\":\"*|*\",\"students\":3,\"weblastlogin\":\"2025-01-" + QByteArray::number(10 + i % 18) +
                 " 08:00:00\"},";
    }
    // Cuts the comma after the last object. With a count of zero it would cut the opening bracket
    // instead, so each list built this way needs at least one row.
    users.chop(1);
    users += "]}";
    QByteArray subjects = "{\"status\":\"ok\",\"subjects\":[";
    for (int i = 0; i < kImportSubjects; ++i)
        subjects += "{\"id\":" + QByteArray::number(300 + i) + ",\"name\":\"Club " + QByteArray::number(i) +
                    "\",\"bank\":\"general\"},";
    subjects.chop(1);
    subjects += "]}";
    // The forms below pick their layout from ids 200 to 202. The third layout is the advanced one,
    // whose section list is written in a different form from the other two.
    const QByteArray profiles =
        "{\"status\":\"ok\",\"profiles\":["
        "{\"id\":200,\"name\":\"Standard\",\"advanced\":0,\"sectionlist\":\"1S,300,,,,0,0,0,60:S,301,,,,0,0,0,60:B\"},"
        "{\"id\":201,\"name\":\"Junior\",\"advanced\":0,\"sectionlist\":\"1S,302,,,,0,0,0,60:G,303,1,2,3\"},"
        "{\"id\":202,\"name\":\"Booklet\",\"advanced\":1,\"sectionlist\":\"0,x,304:6,a,305,1,2,3,4,5\"}]}";
    QByteArray forms = "{\"status\":\"ok\",\"forms\":[";
    // Five forms make a year and next_id points to the same letter one year up. For i = 7 this
    // gives id 107, name "2C", year 2 and next form 112, which is "3C". The last five forms, from
    // i = 25 on, have no next form and get 0.
    for (int i = 0; i < kImportForms; ++i)
        forms += "{\"id\":" + QByteArray::number(100 + i) + ",\"name\":\"" + QByteArray::number(1 + i / 5) +
                 char('A' + i % 5) + "\",\"profile_id\":" + QByteArray::number(200 + i % 3) +
                 ",\"profile1_id\":200,\"profile2_id\":201,\"next_id\":" +
                 QByteArray::number(i + 5 < kImportForms ? 105 + i : 0) + ",\"year\":" + QByteArray::number(1 + i / 5) +
                 ",\"matched\":\"\"},";
    forms.chop(1);
    forms += "]}";
    // Set 7 is the one the details name as current, and the documents and paragraphs below belong
    // to it; set 6 is listed without contents.
    const QByteArray reports = "{\"status\":\"ok\",\"reports\":[{\"id\":6,\"name\":\"Autumn 2024\",\"layout_id\":2},"
                               "{\"id\":7,\"name\":\"Spring 2025\",\"layout_id\":1}]}";
    const QByteArray details = "{\"status\":\"ok\",\"name\":\"" + ImportBenchText(QStringLiteral("Harewood Primary")) +
                               "\",\"report\":7,\"headteacher\":900,\"deputyhead\":901}";
    // Ten forenames and eight surnames, indexed by the same number, repeat after 40 pupils: 1 and
    // 41 are both Oliver Hughes with the same date of birth. The id and the upn, H100001 against
    // H100041, keep them apart.
    const char* forenames[] = {"Amelia", "Oliver", "Isla", "Noah", "Freya", "Arjun", "Zoe", "Leo", "Maisie", "Theo"};
    const char* surnames[] = {"Bennett", "Hughes", "Novak", "Rahman", "Clarke", "Evans", "Sharma", "Walker"};
    QByteArray pupils = "{\"status\":\"ok\",\"students\":[";
    // Pupil ids start at 1 while forms start at 100, hence the i - 1: pupil 1 goes into form 100,
    // pupil 30 into form 129 and pupil 31 into form 100 again, which makes 20 pupils a form.
    for (int i = 1; i <= kImportPupils; ++i)
        pupils += "{\"id\":" + QByteArray::number(i) + ",\"upn\":\"H" + QByteArray::number(100000 + i) +
                  "\",\"knownas\":\"\",\"forename\":\"" + ImportBenchText(QString::fromLatin1(forenames[i % 10])) +
                  "\",\"surname\":\"" + ImportBenchText(QString::fromLatin1(surnames[i % 8])) +
                  "\",\"dob\":\"2016-09-01 00:00:00\",\"gender\":" + QByteArray::number(i % 3) +
                  ",\"form_id\":" + QByteArray::number(100 + (i - 1) % kImportForms) + ",\"copies\":1},";
    pupils.chop(1);
    pupils += "]}";
    QByteArray documents = "{\"status\":\"ok\",\"documents\":[";
    // One document for each pupil, with the id 5000 above the pupil's own. The 7 in the entry name
    // documents7.json is the same report set as report_id here.
    for (int i = 1; i <= kImportPupils; ++i)
        documents += "{\"id\":" + QByteArray::number(5000 + i) + ",\"student_id\":" + QByteArray::number(i) +
                     ",\"report_id\":7,\"state_id\":1},";
    documents.chop(1);
    documents += "]}";
    QList<std::pair<QString, QByteArray>> entries = {
        {QStringLiteral("getdetails.json"), details},   {QStringLiteral("getusers.json"), users},
        {QStringLiteral("getforms.json"), forms},       {QStringLiteral("getprofiles.json"), profiles},
        {QStringLiteral("getstudents.json"), pupils},   {QStringLiteral("getsubjects.json"), subjects},
        {QStringLiteral("getreports.json"), reports},   {QStringLiteral("documents7.json"), documents},
    };
    // Writes 2,400 entries, four for each pupil; i = 600 wraps round to pupil 1. The timed import
    // stops before the documents step, so the cost of reading these entries belongs to the check.
    // Each one starts with a UTF-8 byte order mark and a line break ahead of its first field.
    for (int i = 1; i <= kImportPupils * 4; ++i)
        entries.append({QStringLiteral("paragraph%1.txt").arg(i),
                        "\xEF\xBB\xBF\nReport = 7\nStudent = " + QByteArray::number(1 + i % kImportPupils) +
                            "\nSubject = " + QByteArray::number(300 + i % 4) + "\nState = 3\nBody = " +
                            ImportBenchText(QStringLiteral("A paragraph of a report, long enough to be one.")) + "\n"});
    entries.append({QStringLiteral("getimages.json"), "{\"status\":\"ok\",\"images\":[]}"});
    return entries;
}

struct GdprImportBenchSchool : bench::BenchHub {
    bool ready = false;
    QString archive;

    GdprImportBenchSchool() {
        bench::EnsureApplication();
        qm::FillVocabularyTables();
        if (!StartHub(ImportEmptyAccount())) return;
        // Answers 0 at once in place of a message box, so a run cannot stop and wait for somebody
        // to click.
        qm::requesterState.systemBox = [](const QString&, const QString&, int) { return 0; };
        // Data and cache share one folder below the fixture's own directory. The canonical path is
        // empty for a directory that does not exist, so this has to follow the start of the hub.
        qm::dataFolders.programDataFolder = QDir(dir.path()).canonicalPath() + QStringLiteral("/data/");
        qm::dataFolders.cacheFolder = qm::dataFolders.programDataFolder;
        QDir().mkpath(qm::dataFolders.programDataFolder);
        archive = dir.filePath(QStringLiteral("harewood.gdpr"));
        if (!qm::CreateZipArchiveBeside(1, archive)) return;
        for (const auto& [name, bytes] : ImportGeneratedArchive()) qm::AddBytesToZipArchive(1, name, bytes);
        // The number 1 names the same open archive from creation to here. A zip file's directory
        // is written at its end, so the archive can be read once it has been closed, and ready is
        // set after that.
        if (!qm::CloseZipArchive(1)) return;
        ready = true;
    }
};

// Built at the first call and then shared, so the archive is written once and outside the timed
// loops. A failed set-up is not tried again: ready stays false for the rest of the process.
GdprImportBenchSchool& GdprImportSchool() {
    static GdprImportBenchSchool school;
    return school;
}

// The account emptied again, signed in, and its lists downloaded.
bool ImportFreshAccount(GdprImportBenchSchool& school) {
    // The server side is emptied first, then the local state of the previous iteration, and the
    // sign-in follows the resets so that they cannot wipe what it stores. False comes from a
    // failed reseed or sign-in.
    if (!school.hub->Reseed(school.error)) return false;
    qm::schoolRecords.reset();
    qm::reportContent.reset();
    qm::schoolDetails.reset();
    qm::listStamps.reset();
    qm::signInState.reset();
    // Set after the reset above, so that this empty handler is the one in place during the sign-in
    // and no page opens.
    qm::signInState.openStatusPage = [](const QString&) {};
    if (!qm::ValidateLogin(kImportAccount, qm::Credentials{kImportAccount, kImportPassword}, 0).ok) return false;
    qm::DownloadDetails(kImportAccount, qm::Credentials{kImportAccount, kImportPassword}, 0, 1);
    qm::DownloadUsers(kImportAccount, qm::Credentials{kImportAccount, kImportPassword}, 0, 1);
    qm::DownloadForms(kImportAccount, qm::Credentials{kImportAccount, kImportPassword}, 0, 1);
    qm::DownloadProfiles(kImportAccount, qm::Credentials{kImportAccount, kImportPassword}, 0, 1);
    qm::DownloadStudents(kImportAccount, qm::Credentials{kImportAccount, kImportPassword}, 0, 1);
    qm::DownloadSubjects(kImportAccount, qm::Credentials{kImportAccount, kImportPassword}, 0, 1);
    qm::DownloadReports(kImportAccount, qm::Credentials{kImportAccount, kImportPassword}, 0, 1);
    qm::DownloadImages(kImportAccount, qm::Credentials{kImportAccount, kImportPassword}, 0, 1);
    return true;
}

// Fills a new run up to the point where the steps can start. The check reads through the opened
// reader, so opening comes first, and its result stays in the run. A damaged archive is reported
// as not ready, since the steps would then measure something else.
bool ImportPrepareRun(GdprImportBenchSchool& school, qm::GdprImportRun& run) {
    run.accountCode = kImportAccount;
    run.credentials = qm::Credentials{kImportAccount, kImportPassword};
    run.archiveName = QStringLiteral("harewood");
    if (qm::OpenArchiveReader(school.archive, run.reader) != qm::ArchiveOpen::kOpened) return false;
    run.archive = qm::CheckGdprArchive(run.reader, run.archiveName);
    run.step = 0;
    return run.archive.damage.isEmpty();
}

void BM_GdprImportSteps(benchmark::State& state) {
    GdprImportBenchSchool& school = GdprImportSchool();
    if (!school.ready) {
        state.SkipWithError("the archive or the stand-in could not be made");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        qm::GdprImportRun run;
        // The order matters: the account must be empty and signed in before a run is prepared, and
        // the second call is skipped if the first fails. Both are left out of the time.
        if (!ImportFreshAccount(school) || !ImportPrepareRun(school, run)) {
            state.SkipWithError("the account or the archive is not ready");
            return;
        }
        state.ResumeTiming();
        while (run.step < qm::kGdprImportDocuments && !run.stopped) qm::RunGdprImportStep(run);
        state.PauseTiming();
        // The account began without pupils or forms, so exactly 600 and 30 in the local lists mean
        // that the import created them. Without this test a run that gave up early would show up
        // as a fast one.
        if (run.stopped || run.failedWrites != 0 || qm::schoolRecords.studentList.size() != kImportPupils ||
            qm::schoolRecords.formList.size() != kImportForms) {
            state.SkipWithError("the import did not re-create the school");
            return;
        }
        // The timer has to be running when the loop ends, because the library stops it itself
        // after the last iteration.
        state.ResumeTiming();
    }
}
// The count is fixed because the library would otherwise choose its own, and each iteration also
// pays for an untimed reseed, sign-in and download of the lists.
BENCHMARK(BM_GdprImportSteps)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_GdprImportCheck(benchmark::State& state) {
    GdprImportBenchSchool& school = GdprImportSchool();
    if (!school.ready) {
        state.SkipWithError("the archive could not be made");
        return;
    }
    // The reader is made anew in each pass, so opening and closing the archive are part of the
    // measured time along with the check.
    for (auto _ : state) {
        qm::ArchiveReader reader;
        if (qm::OpenArchiveReader(school.archive, reader) != qm::ArchiveOpen::kOpened) {
            state.SkipWithError("the archive does not open");
            return;
        }
        const qm::CheckedGdprArchive checked = qm::CheckGdprArchive(reader, QStringLiteral("harewood"));
        // An archive that was refused or read in part would give a misleadingly short time, so the
        // pupils are counted as well.
        if (!checked.damage.isEmpty() || checked.pupils.size() != kImportPupils) {
            state.SkipWithError("the check refused the archive");
            return;
        }
        benchmark::DoNotOptimize(checked.paragraphs.size());
    }
}
BENCHMARK(BM_GdprImportCheck)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
