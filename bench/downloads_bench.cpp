// Sign-in downloads of a generated school (600 pupils, 30 forms, 15
// subjects) from an in-process stand-in on loopback: once with every list
// fetched, once with every list read from its cache. Goals: under 2 s and
// under 200 ms.

#include "bench_hub.h"
#include "bench_support.h"
#include "hub.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/vocabulary_tables.h"
#include "net/net_state.h"
#include "net/sign_in_validation.h"
#include "sync/document_downloads.h"
#include "sync/list_downloads.h"
#include "sync/other_downloads.h"
#include "sync/sync_state.h"
#include "text/text_state.h"
#include "ui/ui_state.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The pupil and form counts both size the fixture and are what SignIn checks its result against.
constexpr int kDownloadsPupils = 600;
constexpr int kDownloadsForms = 30;
constexpr int kDownloadsSubjects = 15;
constexpr int kTeachers = 12;
// The account, login and password have to agree with what GeneratedSchool writes: its one account
// code, a teacher numbered from 1 to kTeachers, and the password given to each of them.
const QString kAccount = QStringLiteral("brackenfield");
const QString kDownloadsLogin = QStringLiteral("teacher1");
const QString kDownloadsPassword = QStringLiteral("Heather2025");

using bench::EnsureApplication;

// Adds the quotation marks only and escapes nothing, so the text must hold no quotation mark or
// backslash.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The stand-in's fixture form of a school of the benchmark's size.
std::string GeneratedSchool() {
    // Indexed by i % 10 and i % 8, so a full name comes back every 40 pupils and 600 pupils share
    // 40 names. The id and the UPN are what tell pupils apart.
    const char* forenames[] = {"Amelia", "Oliver", "Isla", "Noah", "Freya", "Arjun", "Zoe", "Leo", "Maisie", "Theo"};
    const char* surnames[] = {"Bennett", "Hughes", "Novak", "Rahman", "Clarke", "Evans", "Sharma", "Walker"};
    std::string s = "{\"clock\":\"2025-03-10 10:00:00\",\"accounts\":[{\"code\":\"brackenfield\",\"customer\":4001,";
    // The stamps are fixed text, so a later sign-in in the same run finds the same ones and can
    // use its caches.
    s += "\"stamps\":{\"details\":\"2025-03-03 09:00:00\",\"users\":\"2025-03-03 09:01:00\","
         "\"forms\":\"2025-03-03 09:02:00\",\"profiles\":\"2025-03-03 09:03:00\","
         "\"students\":\"2025-03-03 09:04:00\",\"subjects\":\"2025-03-03 09:05:00\","
         "\"reports\":\"2025-03-03 09:06:00\",\"images\":\"2025-03-03 09:07:00\"},";
    // Report 7 becomes the current report in SignIn, so it has to be in the report list below and
    // be the report the documents belong to.
    s += "\"details\":{\"name\":\"Brackenfield Primary School\",\"report\":7,\"sessions\":1,\"image\":1,"
         "\"variables\":{\"top\":\"200\",\"bottom\":\"200\"}},";
    s += "\"users\":[";
    for (int i = 1; i <= kTeachers; ++i) {
        if (i > 1) s += ',';
        // Teachers 1 to 12 get forms 101 to 112, all of which are among the 30 forms written next.
        s += "{\"id\":" + std::to_string(i) + ",\"login\":\"teacher" + std::to_string(i) + "\",\"fullname\":\"Teacher " +
             std::to_string(i) + "\",\"form_id\":" + std::to_string(100 + i) + ",\"access\":\"*|*\",\"subjects\":\"\"," +
             "\"favourites\":\"\",\"spelling\":\"\",\"groups\":\"\",\"password\":\"Heather2025\"}";
    }
    s += "],\"forms\":[";
    for (int i = 1; i <= kDownloadsForms; ++i) {
        if (i > 1) s += ',';
        // Five forms to a year: form 7 is number 107, named 2B, in year 2. The cast to char
        // matters because 'A' plus a number is an int, which cannot be appended to a string this
        // way.
        s += "{\"id\":" + std::to_string(100 + i) + ",\"name\":\"" + std::to_string(1 + (i - 1) / 5) + char('A' + (i - 1) % 5) +
             "\",\"profile_id\":201,\"profile1_id\":201,\"profile2_id\":201,\"year\":" + std::to_string(1 + (i - 1) / 5) +
             ",\"matched\":\"\"}";
    }
    s += "],\"profiles\":[{\"id\":201,\"name\":\"Standard\",\"orientation\":0,\"sectionlist\":\"0f,1,2\",\"advanced\":99}],";
    s += "\"subjects\":[";
    for (int i = 1; i <= kDownloadsSubjects; ++i) {
        if (i > 1) s += ',';
        s += "{\"id\":" + std::to_string(300 + i) + ",\"name\":\"Club " + std::to_string(i) + "\",\"bank\":\"General\"}";
    }
    s += "],\"reports\":[{\"id\":6,\"name\":\"Autumn 2024\",\"layout_id\":2,\"documents\":\"2024-12-13 15:00:00\"},"
         "{\"id\":7,\"name\":\"Spring 2025\",\"layout_id\":1,\"documents\":\"2025-03-03 15:00:00\"},"
         "{\"id\":8,\"name\":\"Summer 2025\",\"layout_id\":0,\"documents\":\"\"}],";
    s += "\"students\":[";
    for (int i = 1; i <= kDownloadsPupils; ++i) {
        if (i > 1) s += ',';
        // Pupils go round the 30 forms in turn, 20 to each: pupil 1 and pupil 31 are both in form
        // 101.
        s += "{\"id\":" + std::to_string(i) + ",\"upn\":\"B" + std::to_string(100000 + i) + "\",\"knownas\":\"\"," +
             "\"forename\":" + Quoted(forenames[i % 10]) + ",\"surname\":" + Quoted(surnames[i % 8]) +
             ",\"dob\":\"2016-09-01 00:00:00\",\"gender\":" + std::to_string(i % 3) +
             ",\"form_id\":" + std::to_string(101 + (i - 1) % kDownloadsForms) + ",\"deleted_id\":0}";
    }
    s += "],\"documents\":[";
    for (int i = 1; i <= kDownloadsPupils; ++i) {
        if (i > 1) s += ',';
        // One document per pupil, all in report 7, with the form worked out by the same formula as
        // for the pupil so that the two agree. SignIn relies on this when it expects as many
        // documents as pupils.
        s += "{\"id\":" + std::to_string(5000 + i) + ",\"state_id\":1,\"student_id\":" + std::to_string(i) +
             ",\"form_id\":" + std::to_string(101 + (i - 1) % kDownloadsForms) +
             ",\"report_id\":7,\"attended\":110,\"late\":1,\"unauthorised\":0,\"total\":120}";
    }
    s += "],\"images\":[{\"id\":1,\"name\":\"logo.png\",\"imagetype_id\":1,\"width\":120,\"height\":40,\"colour\":\"204080\"}]";
    s += "}]}";
    return s;
}

// A stand-in serving the generated school, the client pointed at it, and a
// private data folder; kept for the whole run.
struct BenchSchool : bench::BenchHub {
    bool ready = false;

    BenchSchool() {
        EnsureApplication();
        qm::FillVocabularyTables();
        if (!StartHub(GeneratedSchool())) return;
        // Answers a message box with 0 at once, so that the run does not wait for a person.
        qm::requesterState.systemBox = [](const QString&, const QString&, int) { return 0; };
        // The closing slash is needed because other paths are made by adding names straight onto
        // this text.
        qm::dataFolders.programDataFolder = QDir(dir.path()).canonicalPath() + QStringLiteral("/data/");
        QDir().mkpath(qm::dataFolders.programDataFolder);
        ready = true;
    }
};

BenchSchool& School() {
    static BenchSchool school;
    return school;
}

// Empties the model in memory and leaves the files on disk alone. The benchmark that reads from
// the caches depends on that; the one that fetches every list removes the folders itself.
void ResetModel() {
    qm::schoolRecords.reset();
    qm::reportContent.reset();
    qm::schoolDetails.reset();
    qm::listStamps.reset();
    qm::ForgetSignedInTeacher();
    qm::teacherLists.reset();
    qm::signInState.reset();
    qm::ForgetSignedInTeacher();
    // Has to follow the reset of signInState, since it sets a member of that state. The empty
    // function keeps a status page from opening during the run.
    qm::signInState.openStatusPage = [](const QString&) {};
}

// The sign-in and its downloads in their order; false when a step failed.
bool SignIn() {
    qm::startupState.loginMode = 0;
    // The login, the details and the users each end the sign-in when they fail, before the other
    // lists are asked for.
    if (!qm::ValidateLogin(kAccount, qm::Credentials{kDownloadsLogin, kDownloadsPassword}, 0).ok) return false;
    if (!qm::DownloadDetails(kAccount, qm::Credentials{kDownloadsLogin, kDownloadsPassword}, 0, 0)) return false;
    if (!qm::DownloadUsers(kAccount, qm::Credentials{kDownloadsLogin, kDownloadsPassword}, 0, 0)) return false;
    // Comes after the details, which supply the number, and before DownloadDocuments, which is
    // given it.
    qm::schoolRecords.currentReportId = qm::schoolDetails.report;
    // The results of this call and those after it are not looked at; the counts at the end show
    // whether the forms, pupils and documents arrived.
    qm::DownloadForms(kAccount, qm::Credentials{kDownloadsLogin, kDownloadsPassword}, 0, 0);
    qm::DownloadProfiles(kAccount, qm::Credentials{kDownloadsLogin, kDownloadsPassword}, 0, 0);
    qm::DownloadStudents(kAccount, qm::Credentials{kDownloadsLogin, kDownloadsPassword}, 0, 0);
    qm::DownloadSubjects(kAccount, qm::Credentials{kDownloadsLogin, kDownloadsPassword}, 0, 0);
    qm::DownloadReports(kAccount, qm::Credentials{kDownloadsLogin, kDownloadsPassword}, 0, 0);
    qm::DownloadDocuments(kAccount, qm::Credentials{kDownloadsLogin, kDownloadsPassword}, qm::schoolRecords.currentReportId);
    qm::DownloadImages(kAccount, qm::Credentials{kDownloadsLogin, kDownloadsPassword}, 0, 0);
    // The counts prove something only if the model was empty at the start, so ResetModel must run
    // before each sign-in.
    return qm::schoolRecords.studentList.size() == kDownloadsPupils &&
           qm::reportContent.documentMap.size() == kDownloadsPupils && qm::schoolRecords.formList.size() == kDownloadsForms;
}

// Every list fetched: the stamps and caches of the previous pass are removed first.
void BM_SignInDownloadsEveryList(benchmark::State& state) {
    BenchSchool& school = School();
    if (!school.ready) {
        state.SkipWithError(school.error.c_str());
        return;
    }
    for (auto _ : state) {
        // Emptying the model and deleting the folders happen with the clock stopped, so only the
        // sign-in is timed.
        state.PauseTiming();
        ResetModel();
        QDir(qm::AccountCacheFolder(kAccount)).removeRecursively();
        QDir(qm::dataFolders.programDataFolder + QStringLiteral("data")).removeRecursively();
        state.ResumeTiming();
        if (!SignIn()) {
            state.SkipWithError("the sign-in downloads failed");
            return;
        }
    }
}
// A fixed count, because the library would otherwise choose one from the timed part alone and take
// no account of the deleting.
BENCHMARK(BM_SignInDownloadsEveryList)->Unit(benchmark::kMillisecond)->Iterations(5);

// Nothing changed since the last sign-in: only "validate" goes out.
void BM_SignInFromTheCaches(benchmark::State& state) {
    BenchSchool& school = School();
    if (!school.ready) {
        state.SkipWithError(school.error.c_str());
        return;
    }
    // An untimed sign-in fills the caches, so this benchmark also works when it is run alone.
    ResetModel();
    if (!SignIn()) {
        state.SkipWithError("the first sign-in failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        ResetModel();
        // Cleared before each pass, so the check after the loop sees the requests of the last pass
        // only.
        school.hub->ClearLog();
        state.ResumeTiming();
        if (!SignIn()) {
            state.SkipWithError("the sign-in from the caches failed");
            return;
        }
    }
    // One entry is the validation itself; a second would mean that a list was fetched and the
    // times are not those of the caches.
    if (school.hub->Log().size() != 1) state.SkipWithError("lists were requested although nothing changed");
}
BENCHMARK(BM_SignInFromTheCaches)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
