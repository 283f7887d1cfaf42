// The soak: a driver process (this executable again, running the disabled
// driver test) signs in to the stand-in, opens pupils, types a scripted
// series of edits and saves; the test kills it at random moments and at
// random crash points, breaks the service's replies in random ways and starts
// it again until its queue is empty. However often that happens, every
// subject typed ends with exactly one paragraph on the service holding the
// last text typed, the newest local backup holds the same text, and the
// queue file always parses.
//
// QM_SOAK_SEED repeats a run; QM_SOAK_ROUNDS runs more (or fewer) rounds.

#include "download_test_support.h"

#include "core/clock.h"
#include "core/file_writer.h"
#include "core/preference_file.h"
#include "core/server_text.h"
#include "model/edit_file_readers.h"
#include "model/edit_queue.h"
#include "net/request_envelope.h"
#include "net/session_folders.h"
#include "sync/paragraph_saving.h"
#include "sync/paragraph_saving_state.h"
#include "sync/pupil_document.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

using namespace qm;

namespace {

constexpr qint32 kSet = 41;  // the demo school's current report set
constexpr char kUserFolder[] = "larkspur/jpatel/";  // below the driver's folder

// One step of the script: the teacher types `text` as pupil `student`'s
// `subject` text, and saves afterwards when `save` is set.
struct Step {
    qint32 student = 0;
    qint32 subject = 0;
    bool save = false;
    QString text;
};

using Subject = std::pair<qint32, qint32>;  // pupil, subject

// The script file: one step a line, "pupil subject save text-value".
QByteArray ScriptBytes(const std::vector<Step>& steps) {
    QByteArray out;
    for (const Step& s : steps)
        out += QString("%1 %2 %3 %4\n").arg(s.student).arg(s.subject).arg(s.save ? 1 : 0).arg(EncodeServerText(s.text)).toUtf8();
    return out;
}

std::vector<Step> ReadScript(const QString& path) {
    QFile file(path);
    std::vector<Step> steps;
    if (!file.open(QIODevice::ReadOnly)) return steps;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 4) continue;
        steps.push_back({parts[0].toInt(), parts[1].toInt(), parts[2] == "1", DecodeServerText(QString::fromUtf8(parts[3]))});
    }
    return steps;
}

QString Env(const char* name) { return qEnvironmentVariable(name); }

// ---- the driver ----

// The pupil's page as the editor leaves it: typed texts not yet queued.
struct TypedPage {
    std::map<Subject, QString> texts;
    int lastStep = -1;  // the script step typed last
};

ParagraphRecord* StoredParagraph(const Subject& subject, QString* key) {
    for (auto it = reportContent.paragraphMap.begin(); it != reportContent.paragraphMap.end(); ++it) {
        if (it->report_id != kSet || it->student_id != subject.first || it->subject_id != subject.second) continue;
        *key = it.key();
        return &it.value();
    }
    return nullptr;
}

// What the editor's queueing does with a typed text: the entry of the same
// paragraph still waiting takes it, or a new entry records the service's
// text and checksum of the moment.
void QueueTypedText(const Subject& subject, const QString& text) {
    QString key;
    ParagraphRecord* stored = StoredParagraph(subject, &key);
    const qint32 id = stored ? key.toInt() : 0;
    QList<PendingParagraph>& queue = reportContent.pendingParagraphList;
    PendingParagraph* entry = nullptr;
    for (PendingParagraph& e : queue) {
        if (e.invalid != 0 || e.status != 0) continue;
        if ((id != 0 && e.id == id) ||
            (e.report == kSet && e.student == subject.first && e.subject == subject.second)) {
            entry = &e;
            break;
        }
    }
    if (entry == nullptr) {
        entry = &queue.emplace_back();
        if (stored) {
            entry->original = stored->body;
            entry->checksum = stored->checksum;
            entry->document = stored->document_id;
        }
    }
    entry->id = id;
    entry->user = signInState.currentUserId;
    entry->report = kSet;
    entry->student = subject.first;
    entry->subject = subject.second;
    entry->state = 2;
    entry->assessment = 2;
    entry->assesstext = QStringLiteral("At");
    entry->words = int(text.split(QLatin1Char(' ')).size());
    entry->text = text;
    entry->date = qint32(NowSeconds());
    if (stored) stored->body = text;
}

void AppendEvent(const QString& folder, const char* event) {
    QFile log(folder + "events.log");
    if (log.open(QIODevice::Append)) {
        log.write(QByteArray(event) + '\n');
        log.flush();
    }
}

// Runs only as the child of the soak (QM_SOAK_DRIVER names its folder).
TEST(ParagraphSoakDriver, DISABLED_Run) {
    const QString folder = Env("QM_SOAK_DRIVER");
    ASSERT_FALSE(folder.isEmpty());
    const QStringList ports = Env("QM_SOAK_PORTS").split(',');
    ASSERT_EQ(ports.size(), 2);
    transport_test::PointClientAt(ports[0].toInt(), ports[1].toInt());
    test::RecordingSinks sinks(kAnswerYes);  // "carry on trying" every time
    qm::sinks.pump = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };  // short waits
    transportSettings.pollMs = 2;  // a stalled reply is given up after 0.2 s
    dataFolders.reset();
    dataFolders.programDataFolder = dataFolders.cacheFolder = folder;
    offlineVerifierSettings.iterations = 1000;
    FillVocabularyTables();
    ASSERT_EQ(download_test::SignInAs("jpatel").validated, 1) << sinks.Texts().join(" | ").toStdString();
    ASSERT_EQ(schoolRecords.currentReportId, kSet);
    SetUserFolders(download_test::kAccount, "jpatel");  // as the program does after signing in
    ASSERT_EQ(dataFolders.userFolder, folder + kUserFolder);
    LoadIstackFile();

    const std::vector<Step> script = ReadScript(folder + "script.txt");
    ASSERT_FALSE(script.empty());
    PreferenceFile progressFile;
    const QString progressPath = dataFolders.userFolder + "soak_progress.txt";
    const int typedBefore = OpenPreferences(progressFile, progressPath)
                                ? int(ReadPreferenceInteger(progressFile, "typed", -1))
                                : -1;

    // Opening a pupil loads its paragraphs as the service holds them.
    std::set<qint32> pupils;
    for (const Step& step : script) pupils.insert(step.student);
    for (const StudentRecord& s : std::as_const(schoolRecords.studentList))
        if (pupils.count(s.id))
            DownloadDocument("jpatel", download_test::kPassword, 0, s.documentId, s.id, s.form_id, kSet, s.profile_id,
                             s.year_id, 0);

    TypedPage page;
    paragraphSavingHooks.reset();
    paragraphSavingHooks.queueChangedParagraphs = [&] {
        for (const auto& [subject, text] : page.texts) QueueTypedText(subject, text);
        page.texts.clear();
        bool written = false;
        WriteIstackFile(&written);
        if (!written || page.lastStep <= typedBefore) return;
        // An edit counts as typed once the queue file holds it.
        PreferenceFile progress;
        CreatePreferences(progress, progressPath);
        WritePreferenceInteger(progress, "typed", page.lastStep);
        ClosePreferences(progress);
    };
    paragraphSavingHooks.runConflictDialog = [&](qint32, qint32, qint32, const QString&, const QString&) {
        AppendEvent(folder, "conflict");
        return 1;  // "Use your text"
    };

    for (int i = typedBefore + 1; i < int(script.size()); ++i) {
        const Step& step = script[size_t(i)];
        reportPage.currentStudentId = step.student;
        page.texts[{step.student, step.subject}] = step.text;
        page.lastStep = i;
        if (step.save || i + 1 == int(script.size())) SaveParagraphs("jpatel", download_test::kPassword, 0);
    }
    for (int attempt = 0; attempt < 20 && !reportContent.pendingParagraphList.isEmpty(); ++attempt)
        SaveParagraphs("jpatel", download_test::kPassword, 0);
    EXPECT_TRUE(reportContent.pendingParagraphList.isEmpty());
    paragraphSavingHooks.reset();
}

// ---- the soak ----

struct Tally {
    int rounds = 0, sessions = 0, faults = 0, crashPointKills = 0, timedKills = 0, conflicts = 0;
    int lostTexts = 0, duplicates = 0, lostBackups = 0, unreadableQueues = 0;
};

class ParagraphSoak : public ::testing::Test {
protected:
    void SetUp() override {
        localhub::Options options;
        options.database = ":memory:";
        options.fixture = localhub::DemoFixturePath();
        options.passwordHashIterations = 200;  // hundreds of sign-ins
        hub = std::make_unique<localhub::Hub>(options);
        std::string error;
        ASSERT_TRUE(hub->Start(error)) << error;
    }
    void TearDown() override { hub->Stop(); }

    std::unique_ptr<localhub::Hub> hub;
    QTemporaryDir work;
    QString folder;
    std::mt19937 random;
    Tally tally;

    int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }

    // Pupils with and without paragraphs; a subject pool that gives every
    // few sessions subjects the service has never seen.
    std::vector<Step> Script(int session) {
        const qint32 pupils[] = {qint32(1 + session % 6), qint32(7 + session % 4)};
        const qint32 subjects[] = {-17, -20, qint32(-21 - session % 12)};
        static const char* words[] = {"reads", "with", "real", "expression;", "O'Neill's", "Zoë", "spelling",
                                      "is", "improving", "[He/She]", "\"fluent\"", "tables", "€5"};
        std::vector<Step> steps(size_t(Pick(6, 14)));
        for (size_t i = 0; i < steps.size(); ++i) {
            Step& s = steps[i];
            s.student = pupils[Pick(0, 1)];
            s.subject = subjects[Pick(0, 2)];
            s.save = Pick(0, 99) < 35;
            s.text = QString("Session %1 step %2:").arg(session).arg(i);
            for (int w = Pick(1, 8); w > 0; --w) s.text += ' ' + QString::fromUtf8(words[Pick(0, 12)]);
        }
        return steps;
    }

    // The one paragraph the service holds for each subject, or all of them.
    std::map<Subject, std::vector<QString>> ServiceTexts() {
        const std::string reply = hub->HandleCommand(
            "getparagraphs",
            SwapRequestQuotes(BuildRequestEnvelope("rmorgan", download_test::kPassword, "'report':'41'")).toStdString());
        JsonDocument root;
        JsonError error;
        std::map<Subject, std::vector<QString>> out;
        if (!ParseJson(QByteArray::fromStdString(reply), root, error) || !root.Member("paragraphs")) return out;
        for (const JsonValue& p : root.Member("paragraphs")->Items()) {
            const auto text = [&](const char* m) { return p.Member(m) ? p.Member(m)->Text() : QString(); };
            out[{text("student_id").toInt(), text("subject_id").toInt()}].push_back(DecodeServerText(text("body")));
        }
        return out;
    }

    QString NewestBackup(const Subject& s) {
        PreferenceFile file;
        const QString path = folder + kUserFolder + QString("backups/%1/%2/%3.000").arg(kSet).arg(s.first).arg(s.second);
        if (!OpenPreferences(file, path)) return "<no backup>";
        return DecodeServerText(ReadPreferenceString(file, "text"));
    }

    // The queue file is whole: every entry with all its keys, the last one too.
    bool QueueFileParses() {
        QFile file(folder + kUserFolder + "istack.txt");
        if (!file.exists()) return true;
        if (!file.open(QIODevice::ReadOnly)) return false;
        PreferenceFile queue;
        ParsePreferenceBytes(queue, file.readAll());
        for (const QString& group : PreferenceGroups(queue)) {
            PreferenceGroup(queue, group);
            for (const char* key : {"id", "user", "report", "student", "subject", "text", "status", "invalid"})
                if (!PreferenceKeyExists(queue, key)) return false;
        }
        return true;
    }

    int EventCount(const char* event) {
        QFile log(folder + "events.log");
        if (!log.open(QIODevice::ReadOnly)) return 0;
        return int(log.readAll().count(QByteArray(event) + '\n'));
    }

    // Faults on the service for one round; a refusal stops both listeners
    // for a moment while the driver runs.
    int InjectFaults(int& refuseAfterMs) {
        static const char* modes[] = {"drop", "lost", "html", "empty", "truncated", "stall", "damaged", "refused"};
        hub->ClearFaults();
        refuseAfterMs = -1;
        int injected = 0;
        for (int n = Pick(0, 2); n > 0; --n, ++injected) {
            const std::string mode = modes[Pick(0, 7)];
            if (mode == "refused") refuseAfterMs = Pick(0, 400);
            else hub->AddFault({"saveparagraph", "*", mode, 1, mode == "stall" ? 400 : 0, 0, ""});
        }
        return injected;
    }

    // One run of the driver, killed or not; true when it finished its script
    // with an empty queue.
    bool Round(std::string& output) {
        QProcess driver;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QM_SOAK_DRIVER", folder);
        env.insert("QM_SOAK_PORTS", QString("%1,%2").arg(hub->PrimaryPort()).arg(hub->SecondaryPort()));
        env.remove("QM_CRASH_AT");
        const int kill = Pick(0, 99);
        if (kill < 35) env.insert("QM_CRASH_AT", QString::number(Pick(1, 120)));
        driver.setProcessEnvironment(env);
        driver.setProcessChannelMode(QProcess::MergedChannels);
        int refuseAfterMs = -1;
        tally.faults += InjectFaults(refuseAfterMs);
        driver.start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=ParagraphSoakDriver.DISABLED_Run", "--gtest_also_run_disabled_tests"});
        EXPECT_TRUE(driver.waitForStarted());
        std::thread refusal;
        if (refuseAfterMs >= 0)
            refusal = std::thread([this, refuseAfterMs, pause = Pick(50, 300)] {
                std::this_thread::sleep_for(std::chrono::milliseconds(refuseAfterMs));
                hub->SetListener("primary", false);
                hub->SetListener("secondary", false);
                std::this_thread::sleep_for(std::chrono::milliseconds(pause));
                hub->SetListener("primary", true);
                hub->SetListener("secondary", true);
            });
        bool timedKill = false;
        if (kill >= 35 && kill < 70 && !driver.waitForFinished(Pick(20, 600))) {
            driver.kill();
            timedKill = true;
        }
        const bool ended = driver.state() == QProcess::NotRunning || driver.waitForFinished(120000);
        EXPECT_TRUE(ended) << "the driver hangs";
        if (!ended) {
            driver.kill();
            driver.waitForFinished();
        }
        if (refusal.joinable()) refusal.join();
        output = driver.readAll().toStdString();
        ++tally.rounds;
        if (timedKill) ++tally.timedKills;
        if (output.find("crash point: ") != std::string::npos) ++tally.crashPointKills;
        if (!QueueFileParses()) ++tally.unreadableQueues;
        return driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0;
    }

    void CheckSession(const std::vector<Step>& script) {
        std::map<Subject, QString> last;
        for (const Step& s : script) last[{s.student, s.subject}] = s.text;
        const auto service = ServiceTexts();
        for (const auto& [subject, text] : last) {
            const auto found = service.find(subject);
            const std::vector<QString> held = found == service.end() ? std::vector<QString>() : found->second;
            if (held.size() != 1 || held[0] != text) {
                ++tally.lostTexts;
                ADD_FAILURE() << "pupil " << subject.first << " subject " << subject.second << ": typed last \""
                              << text.toStdString() << "\", the service holds " << held.size() << " paragraph(s)"
                              << (held.empty() ? std::string() : ", the first \"" + held[0].toStdString() + "\"");
            }
            if (NewestBackup(subject) != text) {
                ++tally.lostBackups;
                ADD_FAILURE() << "pupil " << subject.first << " subject " << subject.second << ": newest backup \""
                              << NewestBackup(subject).toStdString() << "\", typed \"" << text.toStdString() << "\"";
            }
        }
        for (const auto& [subject, held] : service)
            if (held.size() > 1) ++tally.duplicates;
    }
};

TEST_F(ParagraphSoak, NoTextLostOrDuplicatedWhenKilledMidSave) {
    ASSERT_TRUE(work.isValid());
    folder = work.path() + '/';
    const unsigned seed = Env("QM_SOAK_SEED").isEmpty() ? unsigned(std::random_device{}()) : Env("QM_SOAK_SEED").toUInt();
    const int rounds = Env("QM_SOAK_ROUNDS").isEmpty() ? 300 : Env("QM_SOAK_ROUNDS").toInt();
    random.seed(seed);
    std::printf("soak seed %u (QM_SOAK_SEED=%u repeats it), %d rounds\n", seed, seed, rounds);
    std::fflush(stdout);

    while (tally.rounds < rounds && !HasFailure()) {
        const std::vector<Step> script = Script(tally.sessions);
        ASSERT_TRUE(WriteFileAtomically(folder + "script.txt", ScriptBytes(script)));
        QFile::remove(folder + kUserFolder + "soak_progress.txt");
        std::string output;
        int tries = 0;
        while (!Round(output)) {
            // Without a kill or a fault left, a run must finish.
            ASSERT_LT(++tries, 60) << "the driver never finishes; its last output:\n" << output;
        }
        ++tally.sessions;
        hub->ClearFaults();
        CheckSession(script);
    }
    tally.conflicts = EventCount("conflict");
    std::printf("soak: %d rounds, %d sessions, %d faults, %d kills (%d at crash points, %d at random moments), "
                "%d conflict dialogs, %d lost texts, %d duplicated paragraphs, %d stale backups, %d unreadable queue files\n",
                tally.rounds, tally.sessions, tally.faults, tally.crashPointKills + tally.timedKills,
                tally.crashPointKills, tally.timedKills, tally.conflicts, tally.lostTexts, tally.duplicates,
                tally.lostBackups, tally.unreadableQueues);
    EXPECT_EQ(tally.lostTexts, 0);
    EXPECT_EQ(tally.duplicates, 0);
    EXPECT_EQ(tally.lostBackups, 0);
    EXPECT_EQ(tally.unreadableQueues, 0);
}

}  // namespace
