// The soak: the teacher's real path, run again and again in processes that
// are killed. A driver process (this executable again, running the disabled
// driver test) signs in online or offline to the stand-in, which runs as a
// process of its own with its database in a file; it builds the main window
// as the program does, clicks pupils and subject titles, types a unique word
// at the end of a paragraph with real key presses, clicks Save on the
// toolbar and quits through the shutdown save. The soak kills the driver at
// random moments and at the save's crash points, kills the stand-in and
// starts it again, breaks the service's replies, lets another teacher save
// now and then and answers the conflicts with either button.
//
// After every run it notes each typed word that reached the disk or the
// service (the queue file, the local copies, the service's paragraphs): such
// a word is durable. At the end of every session it fails on a durable word
// that the service does not hold exactly once (unless the teacher chose the
// other teacher's text over it, which a local backup must then hold), on a
// second paragraph for one subject, on a conflict dialog that no second
// writer caused, and on a queue file that does not parse.
//
// QM_SOAK_SEED repeats a run; QM_SOAK_ROUNDS sets its size in driver runs
// (scripts/soak.sh runs ten times the size ./test.sh runs).

#include "app/session_window_fixture.h"
#include "app/teacher_input.h"
#include "app/wiring.h"
#include "editor/leave_main_window.h"

#include "core/file_writer.h"
#include "core/markers.h"
#include "core/preference_file.h"
#include "core/server_text.h"
#include "editor/conflict_dialog.h"
#include "editor/pupil_overview_state.h"
#include "editor/text_insertion.h"
#include "model/page_items_state.h"
#include "model/signed_in.h"
#include "net/request_envelope.h"
#include "net/session_folders.h"
#include "render/page_item_widgets.h"
#include "support/child_environment.h"
#include "support/upward_stand_ins.h"
#include "sync/paragraph_saving.h"
#include "ui/interface_sinks.h"
#include "ui/main_window_layout.h"
#include "ui/progress_windows.h"

#include <httplib.h>

#include <QAbstractButton>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <vector>

// A named namespace: the test files of a folder are compiled together.
namespace paragraph_soak {

using namespace qm;

constexpr qint32 kSet = 41;                // the demo school's current report set
constexpr qint32 kSoakRmorgan = 3;             // the second writer
const QString kUserFolder = QStringLiteral("larkspur/jpatel/");  // below the driver's folder
// Pupils of the teacher's form on the standard layout, two of them without a
// document yet, and three of its subjects.
constexpr qint32 kPupils[] = {1, 3, 4, 7, 8};
constexpr qint32 kSubjects[] = {-17, -20, -21};

QString Env(const char* name) { return qEnvironmentVariable(name); }

// One step of a script: the teacher opens pupil `student`, clicks the title
// of `subject`, types `word` at the end of its text and clicks Save when
// `save` is set.
struct Step {
    qint32 student = 0;
    qint32 subject = 0;
    bool save = false;
    QString word;
};

QByteArray ScriptBytes(const std::vector<Step>& steps) {
    QByteArray out;
    for (const Step& s : steps)
        out += QString("%1 %2 %3 %4\n").arg(s.student).arg(s.subject).arg(s.save ? 1 : 0).arg(s.word).toUtf8();
    return out;
}

std::vector<Step> ReadScript(const QString& path) {
    QFile file(path);
    std::vector<Step> steps;
    if (!file.open(QIODevice::ReadOnly)) return steps;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 4) steps.push_back({parts[0].toInt(), parts[1].toInt(), parts[2] == "1", QString(parts[3])});
    }
    return steps;
}

void AppendLine(const QString& path, const QByteArray& line) {
    QFile log(path);
    if (log.open(QIODevice::Append)) {
        log.write(line + '\n');
        log.flush();
    }
}

// The typed words of a text ("w<session>x<step>z"), and the second writer's ("r<n>z").
const QRegularExpression kTypedWord(QStringLiteral("\\bw\\d+x\\d+z\\b"));

QStringList TypedWords(const QString& text) {
    QStringList words;
    for (auto it = kTypedWord.globalMatch(text); it.hasNext();) words.append(it.next().captured());
    return words;
}

// ---- the stand-in, as a process of its own ----

TEST(ParagraphSoakHub, DISABLED_Serve) {
    const QString database = Env("QM_SOAK_HUB");
    ASSERT_FALSE(database.isEmpty());
    const QStringList ports = Env("QM_SOAK_HUB_PORTS").split(',');
    ASSERT_EQ(ports.size(), 3);
    localhub::Options options;
    options.database = database.toStdString();
    options.fixture = localhub::DemoFixturePath();
    options.passwordHashIterations = 200;  // hundreds of sign-ins
    options.primaryPort = ports[0].toInt();
    options.secondaryPort = ports[1].toInt();
    options.controlPort = ports[2].toInt();
    localhub::Hub hub(options);
    std::string error;
    ASSERT_TRUE(hub.Start(error)) << error;
    std::printf("soak hub ports %d %d %d\n", hub.PrimaryPort(), hub.SecondaryPort(), hub.ControlPort());
    std::fflush(stdout);
    hub.Wait();  // until killed
}

// ---- the driver: the program's own path ----

struct ParagraphSoakDriver : session_test::SessionWindow {
    // Not the fixture's own stand-in and sign-in: the driver signs in to the
    // stand-in process itself.
    void SetUp() override {}
    void TearDown() override {}

    // The pointer moved down the pupil list until it is over the pupil, then a click.
    bool ClickPupil(qint32 id) {
        for (int y = 100; y < 600; y += 9) {
            teacher_input::PointAt(kPupilGrid, QPoint(60, y), y == 100);
            Settle();
            if (pupilOverview.hoveredStudentId != id) continue;
            teacher_input::Click(kPupilGrid, QPoint(60, y));
            Settle();
            return reportPage.currentStudentId == id;
        }
        return false;
    }

    // A click on the subject's title puts the caret at the end of its text.
    bool ClickTitle(qint32 subject) {
        for (PageItem& item : pageItemList) {
            if (item.type != kTitleSection || item.subjectId != subject || WidgetOf(item).gadget == 0) continue;
            teacher_input::PointAt(WidgetOf(item).gadget, QPoint(10, 5));
            teacher_input::Click(WidgetOf(item).gadget, QPoint(10, 5));
            Settle();
            const PageItem* text = ActiveTextItem();
            return text != nullptr && text->subjectId == subject;
        }
        return false;
    }

    void ClickToolbarItem(int canvas, const QString& label) {
        const ToolbarItem& item = Item(canvas, label);
        const QPoint at((item.xStart + item.xEnd) / 2, tk::ControlHeight(canvas) / 2);
        teacher_input::PointAt(canvas, at);
        Settle();
        teacher_input::Click(canvas, at);
        Settle();
    }

    // The program's wiring, as start-up installs it, with the messages
    // answered as a teacher who always carries on would answer them.
    void Wire(const QString& folder) {
        InstallInterfaceSinks();
        sinks.show = [folder](const Notice& n) {
            AppendLine(folder + "messages.log", n.text.toUtf8().replace('\r', ' ').replace('\n', ' '));
            return int(kAnswerOk);
        };
        sinks.ask = [](const Notice&) { return int(kAnswerYes); };
        WireProgram();
        CreateProgressWindows();
    }

    void BuildTheWindow() {
        windowDisableState.mainWindowTitle = QStringLiteral("Quillmark x64 - Logged in as jpatel");
        editorChoices.currentFormId = signedIn.userFormId;
        BuildMainWindow();
        BuildMainPopups(0);
        FillReportCombos(schoolRecords.currentReportId, -1);
        FillFormCombos(editorChoices.currentFormId, -1, SignedInFormAccess());
        ShowMainWindowAtStart();
        Settle();
        RefreshStudentList(signedIn.credentials);
        Settle();
        tk::MoveControl(kPupilGrid, tk::kLeaveUnchanged, tk::kLeaveUnchanged, 800, 600);
        DrawStudentOverviewGrid();
        Settle();
    }
};

// Runs only as a child of the soak (QM_SOAK_DRIVER names its folder).
TEST_F(ParagraphSoakDriver, DISABLED_Run) {
    const QString folder = Env("QM_SOAK_DRIVER");
    ASSERT_FALSE(folder.isEmpty());
    const QStringList ports = Env("QM_SOAK_PORTS").split(',');
    ASSERT_EQ(ports.size(), 2);
    const int loginMode = Env("QM_SOAK_MODE") == "offline" ? 1 : 0;
    const int answer = Env("QM_SOAK_ANSWER") == "2" ? kConflictUseOthers : kConflictUseYours;

    transport_test::PointClientAt(ports[0].toInt(), ports[1].toInt());
    transportSettings.stallMs = 200;  // a stalled reply is given up after 0.2 s
    offlineVerifierSettings.iterations = 1000;
    dataFolders.reset();
    dataFolders.programDataFolder = dataFolders.cacheFolder = folder;
    startupState.reset();
    signInState.reset();
    ForgetSignedInTeacher();
    signInState.openStatusPage = [](const QString&) {};
    download_test::ResetModel();
    FillVocabularyTables();
    SetUpTestSuite();  // the program's icons and fonts
    ResetProgram();
    signedIn.accountCode = download_test::kAccount;
    signedIn.credentials.user = QStringLiteral("jpatel");
    signedIn.credentials.password = download_test::kPassword;
    Wire(folder);

    ASSERT_EQ(download_test::SignInAs(QStringLiteral("jpatel"), loginMode).validated, 1);
    schoolRecords.currentReportId = kSet;
    SetUserFolders(download_test::kAccount, QStringLiteral("jpatel"));
    ASSERT_EQ(dataFolders.userFolder, folder + kUserFolder);
    std::printf("soak driver: signed in\n");
    std::fflush(stdout);
    BuildTheWindow();

    // The real conflict dialog, answered once it shows with the button the soak chose.
    // It shows the texts in the pupil's words; the stored texts are logged.
    qm_test::StandInSaveViews conflicts;
    conflicts.Install();
    conflicts.conflict = [&](qint32 student, qint32 subject, qint32 other, const QString& yours,
                             const QString& others) {
        QTimer::singleShot(20, [&, yours, others] {
            AppendLine(folder + "events.log",
                       QStringLiteral("conflict %1 %2 %3 %4")
                           .arg(answer == kConflictUseOthers ? 2 : 1)
                           .arg(EncodeServerText(tk::GetText(kConflictOtherWroteLabel)), EncodeServerText(yours),
                                EncodeServerText(others))
                           .toUtf8());
            if (auto* button = qobject_cast<QAbstractButton*>(tk::detail::ControlWidget(answer))) button->click();
        });
        return conflicts.rest->AskAboutConflict(student, subject, other, yours, others);
    };

    const std::vector<Step> script = ReadScript(folder + "script.txt");
    ASSERT_FALSE(script.empty());
    const QString progressPath = folder + "progress.txt";
    PreferenceFile progress;
    const int done = OpenPreferences(progress, progressPath) ? int(ReadPreferenceInteger(progress, "typed", -1)) : -1;

    for (int i = done + 1; i < int(script.size()); ++i) {
        const Step& step = script[size_t(i)];
        if (reportPage.currentStudentId != step.student) {
            ASSERT_TRUE(ClickPupil(step.student)) << step.student;
        }
        ASSERT_TRUE(ClickTitle(step.subject)) << step.student << " " << step.subject;
        // A text the service could not give (a fault, the stand-in down) takes
        // no typing: the teacher opens another pupil and this one again.
        // The stand-in is back within a second when the soak killed it.
        for (int tries = 0; tries < 12 && ActiveTextItem() != nullptr && ActiveTextItem()->readOnly != 0; ++tries) {
            QThread::msleep(250);
            const qint32 other = step.student == kPupils[0] ? kPupils[1] : kPupils[0];
            ASSERT_TRUE(ClickPupil(other)) << other;
            ASSERT_TRUE(ClickPupil(step.student)) << step.student;
            ASSERT_TRUE(ClickTitle(step.subject)) << step.student << " " << step.subject;
        }
        // After a kill the teacher types again only what the page lacks.
        if (!TypedWords(ActiveTextItem()->text).contains(step.word)) {
            teacher_input::TypeAtFocus(QLatin1Char(' ') + step.word);
            Settle();
        }
        if (ActiveTextItem() == nullptr || !TypedWords(ActiveTextItem()->text).contains(step.word)) {
            std::printf("soak driver: keys lost\n");
            const PageItem* text = ActiveTextItem();
            FAIL() << "the keys of \"" << step.word.toStdString() << "\" did not reach the page; active window "
                   << tk::ActiveWindow() << ", focus on control "
                   << tk::detail::ControlOf(QApplication::focusWidget()) << ", the caret in subject "
                   << (text ? text->subjectId : 0) << " of pupil " << reportPage.currentStudentId << ": \""
                   << (text ? text->text.toStdString() : std::string()) << "\"";
        }
        PreferenceFile mark;
        CreatePreferences(mark, progressPath);
        WritePreferenceInteger(mark, "typed", i);
        ClosePreferences(mark);
        if (step.save) ClickToolbarItem(kMainToolbarCanvas, QStringLiteral("Save"));
    }
    // Quit: the shutdown save and the local files.
    LeaveMainWindow();
    std::printf("soak driver: finished, %d waiting\n", int(reportContent.pendingParagraphList.size()));
    std::fflush(stdout);
}

// ---- the soak ----

struct Tally {
    int rounds = 0, sessions = 0, offlineStarts = 0, faults = 0, timedKills = 0, crashPointKills = 0, hubKills = 0;
    int secondWrites = 0, conflicts = 0, otherTextAnswers = 0;
    int typed = 0, durable = 0;
    int lost = 0, duplicated = 0, duplicateParagraphs = 0, falseConflicts = 0, unbackedAnswers = 0,
        unreadableQueues = 0, lostKeys = 0;
};

using Paragraph = std::pair<qint32, qint32>;  // pupil, subject

class ParagraphSoak : public ::testing::Test {
protected:
    void TearDown() override {
        if (hubProcess.state() != QProcess::NotRunning) {
            hubProcess.kill();
            hubProcess.waitForFinished();
        }
    }

    QTemporaryDir work;
    QString folder;  // the program's data folder, ending in "/"
    std::mt19937 random;
    Tally tally;

    int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }
    bool Chance(int percent) { return Pick(0, 99) < percent; }

    // ---- the stand-in's process ----

    QProcess hubProcess;
    int ports[3] = {0, 0, 0};  // primary, secondary, control; fixed once chosen

    bool StartHub() {
        QProcessEnvironment env = qm_test::ChildTestEnvironment();
        env.insert("QM_SOAK_HUB", work.path() + "/hub.sqlite");
        env.insert("QM_SOAK_HUB_PORTS", QString("%1,%2,%3").arg(ports[0]).arg(ports[1]).arg(ports[2]));
        hubProcess.setProcessEnvironment(env);
        hubProcess.setProcessChannelMode(QProcess::MergedChannels);
        for (int attempt = 0; attempt < 50; ++attempt) {
            hubProcess.start(QCoreApplication::applicationFilePath(),
                             {"--gtest_filter=ParagraphSoakHub.DISABLED_Serve", "--gtest_also_run_disabled_tests"});
            if (!hubProcess.waitForStarted()) return false;
            QByteArray output;
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 10000 && hubProcess.state() == QProcess::Running) {
                hubProcess.waitForReadyRead(50);
                output += hubProcess.readAll();
                const qsizetype at = output.indexOf("soak hub ports ");
                const qsizetype end = at < 0 ? -1 : output.indexOf('\n', at);
                if (end < 0) continue;
                const QList<QByteArray> numbers = output.mid(at + 15, end - at - 15).trimmed().split(' ');
                for (int i = 0; i < 3 && i < numbers.size(); ++i) ports[i] = numbers[i].toInt();
                return true;
            }
            // A port of the killed one not free yet: try again shortly.
            hubProcess.kill();
            hubProcess.waitForFinished();
            QThread::msleep(100);
        }
        return false;
    }

    void KillHub() {
        hubProcess.kill();
        hubProcess.waitForFinished();
        ++tally.hubKills;
    }

    std::string Control(const char* path, const std::string& body) {
        httplib::Client client("127.0.0.1", ports[2]);
        client.set_connection_timeout(2);
        const auto result = client.Post(path, body, "application/json");
        return result ? result->body : std::string();
    }

    std::string Live(const char* command, const QString& fields) {
        httplib::Client client("127.0.0.1", ports[0]);
        client.set_connection_timeout(2);
        client.set_read_timeout(10);
        const QString body = SwapRequestQuotes(BuildRequestEnvelope(qm::Credentials{"rmorgan", download_test::kPassword}, fields));
        const auto result = client.Post((std::string("/live/") + command).c_str(), body.toStdString(), "application/json");
        return result ? result->body : std::string();
    }

    // ---- what the service holds ----

    struct Held {
        qint32 id = 0;
        QString text;
        qint32 checksum = 0;
    };

    // Every paragraph of the report set on the service, by pupil and subject.
    bool ServiceParagraphs(std::map<Paragraph, std::vector<Held>>& out) {
        out.clear();
        JsonDocument root;
        JsonError error;
        if (!ParseJson(QByteArray::fromStdString(Live("getparagraphs", "'report':'41'")), root, error)) return false;
        const JsonValue* list = root.Member("paragraphs");
        if (list == nullptr) return false;
        for (const JsonValue& p : list->Items()) {
            const auto text = [&](const char* m) { return p.Member(m) ? p.Member(m)->Text() : QString(); };
            out[{text("student_id").toInt(), text("subject_id").toInt()}].push_back(
                {text("id").toInt(), DecodeServerText(text("body")), text("checksum").toInt()});
        }
        return true;
    }

    // ---- the driver's runs ----

    // The second writer's texts, by paragraph.
    std::map<Paragraph, std::vector<QString>> secondTexts;
    std::map<QString, Paragraph> wordHome;           // every typed word's paragraph
    std::set<QString> durable, exempt;               // words that must be on the service; words the teacher gave up
    std::set<QString> heldTexts;                     // texts this computer's local copies have held
    bool signedInOnline = false;
    qint64 eventsRead = 0;

    // Another teacher appends a word of their own to a paragraph the
    // service holds, preferably one the teacher has an edit of waiting.
    void SecondWriterWrites(const std::vector<Step>& script) {
        std::map<Paragraph, std::vector<Held>> held;
        if (!ServiceParagraphs(held)) return;
        std::vector<Paragraph> choices;
        for (const QString& word : QueuedWords()) choices.push_back(wordHome[word]);
        if (choices.empty() || Chance(50))
            for (const Step& s : script) choices.push_back({s.student, s.subject});
        const Paragraph target = choices[size_t(Pick(0, int(choices.size()) - 1))];
        const auto found = held.find(target);
        if (found == held.end() || found->second.size() != 1) return;
        const Held& now = found->second[0];
        PendingParagraph e;
        e.id = now.id;
        e.checksum = now.checksum;
        e.user = kSoakRmorgan;
        e.report = kSet;
        e.student = target.first;
        e.subject = target.second;
        e.state = 2;
        e.text = now.text + QString(" r%1z").arg(tally.secondWrites);
        const QString body = BuildSaveParagraphBody(qm::Credentials{"rmorgan", download_test::kPassword}, e);
        const QString fields = body.mid(body.indexOf("'newcheck'"));
        Live("saveparagraph", fields.chopped(1));
        std::map<Paragraph, std::vector<Held>> after;
        if (ServiceParagraphs(after) && after[target].size() == 1 && after[target][0].text == e.text) {
            secondTexts[target].push_back(StripMarkers(e.text));  // as the program shows it
            ++tally.secondWrites;
        }
    }

    QStringList QueuedWords() {
        QFile file(folder + kUserFolder + "istack.txt");
        QStringList words;
        if (!file.open(QIODevice::ReadOnly)) return words;
        PreferenceFile queue;
        ParsePreferenceBytes(queue, file.readAll());
        for (const QString& group : PreferenceGroups(queue)) {
            PreferenceGroup(queue, group);
            words += TypedWords(DecodeServerText(ReadPreferenceString(queue, "text")));
        }
        return words;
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
            for (const char* key : {"id", "user", "report", "student", "subject", "text", "status", "invalid", "sentcheck"})
                if (!PreferenceKeyExists(queue, key)) return false;
        }
        return true;
    }

    // Words on the disk or the service after a run: the queue file, the
    // local copies of the report set's paragraphs, the service. The texts of
    // the local copies are the ones this computer has held.
    void NoteDurableWords() {
        QStringList words = QueuedWords();
        QDirIterator files(folder, {"*.txt"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (!path.contains(QString("/%1/").arg(kSet)) || path.contains("/backups/")) continue;
            PreferenceFile copy;
            if (!OpenPreferences(copy, path)) continue;
            const QString body = DecodeServerText(ReadPreferenceString(copy, "Body"));
            words += TypedWords(body);
            heldTexts.insert(body);
            heldTexts.insert(DecodeServerText(ReadPreferenceString(copy, "Original")));
        }
        std::map<Paragraph, std::vector<Held>> held;
        if (ServiceParagraphs(held))
            for (const auto& [paragraph, list] : held)
                for (const Held& h : list) words += TypedWords(h.text);
        for (const QString& word : words) durable.insert(word);
    }

    // The conflicts the driver met since the last look. Each must show a
    // text the second writer saved (met again when a kill lost the answer),
    // or one this computer never held and nobody typed in the soak (a text
    // from before it, that a failed fetch kept from the page: as if written
    // on another computer). A text given up for it must be in a local backup.
    void ReadConflicts() {
        QFile log(folder + "events.log");
        if (!log.open(QIODevice::ReadOnly)) return;
        log.seek(eventsRead);
        const QByteArray fresh = log.readAll();
        eventsRead += fresh.size();
        for (const QByteArray& line : fresh.split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 5 || parts[0] != "conflict") continue;
            ++tally.conflicts;
            const int answer = parts[1].toInt();
            const QString writer = DecodeServerText(QString(parts[2]));
            const QString yours = DecodeServerText(QString(parts[3]));
            const QString others = DecodeServerText(QString(parts[4]));
            const QStringList mine = TypedWords(yours);
            const Paragraph paragraph = mine.isEmpty() ? Paragraph() : wordHome[mine[0]];
            const std::vector<QString>& written = secondTexts[paragraph];
            const bool secondWriter = std::find(written.begin(), written.end(), others) != written.end();
            const bool fromElsewhere = TypedWords(others).isEmpty() && !heldTexts.count(others);
            if (!secondWriter && !fromElsewhere) {
                ++tally.falseConflicts;
                std::string waiting;
                for (const QString& text : written) waiting += "\n  \"" + text.toStdString() + "\"";
                ADD_FAILURE() << "a conflict dialog with no second writer (" << writer.toStdString() << "): yours \""
                              << yours.toStdString() << "\", stored \"" << others.toStdString()
                              << "\"; the second writer's texts:" << waiting;
                continue;
            }
            if (answer != 2) continue;
            ++tally.otherTextAnswers;
            const QStringList kept = TypedWords(others);
            for (const QString& word : mine)
                if (!kept.contains(word)) exempt.insert(word);
            if (!InABackup(paragraph, yours)) {
                ++tally.unbackedAnswers;
                ADD_FAILURE() << "the text given up is in no local backup: \"" << yours.toStdString() << "\"";
            }
        }
    }

    bool InABackup(const Paragraph& paragraph, const QString& text) {
        const QString base = folder + kUserFolder +
                             QString("backups/%1/%2/%3.").arg(kSet).arg(paragraph.first).arg(paragraph.second);
        for (int version = 0; version <= 20; ++version) {
            PreferenceFile backup;
            if (OpenPreferences(backup, base + QString::number(version).rightJustified(3, '0')) &&
                DecodeServerText(ReadPreferenceString(backup, "text")) == text)
                return true;
        }
        return false;
    }

    // Every durable word not given up is on the service exactly once, in
    // its paragraph, and no subject has two paragraphs.
    void CheckService() {
        std::map<Paragraph, std::vector<Held>> held;
        ASSERT_TRUE(ServiceParagraphs(held));
        for (const auto& [paragraph, list] : held)
            if (list.size() > 1) {
                ++tally.duplicateParagraphs;
                ADD_FAILURE() << "pupil " << paragraph.first << " subject " << paragraph.second << " has "
                              << list.size() << " paragraphs";
            }
        for (const QString& word : durable) {
            if (exempt.count(word)) continue;
            const Paragraph home = wordHome[word];
            const auto found = held.find(home);
            const QString text = found == held.end() || found->second.empty() ? QString() : found->second[0].text;
            const qsizetype count = TypedWords(text).count(word);
            if (count == 1) continue;
            if (count == 0) ++tally.lost;
            else ++tally.duplicated;
            ADD_FAILURE() << "\"" << word.toStdString() << "\" of pupil " << home.first << " subject " << home.second
                          << " is on the service " << count << " times: \"" << text.toStdString() << "\"";
        }
    }

    // Two pupils and two subjects a session, so that runs meet the same
    // paragraphs again and again.
    std::vector<Step> Script(int session) {
        std::vector<Step> steps(size_t(Pick(8, 16)));
        const qint32 pupils[] = {kPupils[Pick(0, 4)], kPupils[Pick(0, 4)]};
        const qint32 subjects[] = {kSubjects[Pick(0, 2)], kSubjects[Pick(0, 2)]};
        for (size_t i = 0; i < steps.size(); ++i) {
            Step& s = steps[i];
            s.student = pupils[Pick(0, 1)];
            s.subject = subjects[Pick(0, 1)];
            s.save = Chance(40);
            s.word = QString("w%1x%2z").arg(session).arg(i);
            wordHome[s.word] = {s.student, s.subject};
        }
        return steps;
    }

    // Faults of the stand-in for one run.
    void InjectFaults(bool clean) {
        Control("/__standin/faults/clear", "{}");
        if (clean) return;
        static const char* modes[] = {"drop", "lost", "html", "empty", "truncated", "stall", "stall",
                                      "cut", "damaged", "noid", "http"};
        for (int n = Pick(0, 2); n > 0; --n) {
            const std::string mode = modes[Pick(0, 10)];
            const std::string endpoint = Chance(80) ? "saveparagraph" : "downloaddocument";
            // Stalls below the client's limit of 0.2 s and beyond it.
            const int delay = mode == "stall" ? (Chance(50) ? 100 : 400) : 0;
            Control("/__standin/fault", "{\"endpoint\":\"" + endpoint + "\",\"mode\":\"" + mode +
                                            "\",\"count\":1,\"delay_ms\":" + std::to_string(delay) +
                                            ",\"status\":503}");
            ++tally.faults;
        }
    }

    enum class Outcome { kFinished, kWaiting, kBroken };

    // Offline the computer shows only the paragraphs it holds a copy of; one
    // it never received is new to the teacher, and a conflict over it a true
    // one. So a run starts offline only when every paragraph of the script
    // that the service holds has its local copy (however old).
    bool HeldLocally(const std::vector<Step>& script) {
        std::map<Paragraph, std::vector<Held>> held;
        if (!ServiceParagraphs(held)) return false;
        for (const Step& step : script) {
            const auto found = held.find({step.student, step.subject});
            if (found == held.end()) continue;
            for (const Held& h : found->second) {
                const QString name = QString("/%1/%2/%3.txt").arg(kSet).arg(step.student).arg(h.id);
                bool copied = false;
                QDirIterator files(folder, {QString::number(h.id) + ".txt"}, QDir::Files, QDirIterator::Subdirectories);
                while (!copied && files.hasNext()) copied = files.next().endsWith(name);
                if (!copied) return false;
            }
        }
        return true;
    }

    // One run of the driver, killed or not. The kills come at random moments
    // once the driver has signed in: while it types, saves or quits.
    Outcome Round(bool clean, const std::vector<Step>& script, std::string& output) {
        const bool offline = !clean && signedInOnline && Chance(30) && HeldLocally(script);
        QProcess driver;
        QProcessEnvironment env = qm_test::ChildTestEnvironment();
        env.insert("QM_SOAK_DRIVER", folder);
        env.insert("QM_SOAK_PORTS", QString("%1,%2").arg(ports[0]).arg(ports[1]));
        env.insert("QM_SOAK_MODE", offline ? "offline" : "online");
        env.insert("QM_SOAK_ANSWER", Chance(50) ? "2" : "1");
        env.remove("QM_CRASH_AT");
        const int kill = clean ? 99 : Pick(0, 99);
        if (kill < 15) env.insert("QM_CRASH_AT", QString::number(Pick(1, 40)));
        driver.setProcessEnvironment(env);
        driver.setProcessChannelMode(QProcess::MergedChannels);
        InjectFaults(clean || offline);
        const qint64 killDriverAfter = kill >= 15 && kill < 50 ? Pick(0, 2500) : -1;
        const qint64 killHubAfter = !clean && !offline && Chance(15) ? Pick(0, 2500) : -1;
        qint64 signedInAt = -1, startHubAt = -1;
        driver.start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=ParagraphSoakDriver.DISABLED_Run", "--gtest_also_run_disabled_tests"});
        EXPECT_TRUE(driver.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        bool timedKill = false;
        QByteArray said;
        while (!driver.waitForFinished(5)) {
            said += driver.readAll();
            const qint64 now = clock.elapsed();
            if (signedInAt < 0 && said.contains("soak driver: signed in")) signedInAt = now;
            if (signedInAt >= 0 && killDriverAfter >= 0 && !timedKill && now >= signedInAt + killDriverAfter) {
                driver.kill();
                timedKill = true;
            }
            if (signedInAt >= 0 && killHubAfter >= 0 && startHubAt < 0 && now >= signedInAt + killHubAfter) {
                KillHub();
                startHubAt = now + Pick(50, 800);
            }
            if (startHubAt >= 0 && now >= startHubAt && hubProcess.state() == QProcess::NotRunning) {
                EXPECT_TRUE(StartHub());
            }
            if (now > 120000) {
                ADD_FAILURE() << "the driver hangs";
                driver.kill();
            }
        }
        if (hubProcess.state() == QProcess::NotRunning) {
            EXPECT_TRUE(StartHub());
        }
        said += driver.readAll();
        output = said.toStdString();
        ++tally.rounds;
        if (offline) ++tally.offlineStarts;
        if (timedKill) ++tally.timedKills;
        if (output.find("crash point: ") != std::string::npos) ++tally.crashPointKills;
        if (!offline && output.find("soak driver: signed in") != std::string::npos) signedInOnline = true;
        if (output.find("soak driver: keys lost") != std::string::npos) {
            ++tally.lostKeys;
            ADD_FAILURE() << "keys typed on the page were lost:\n" << output;
        }
        if (!QueueFileParses()) {
            ++tally.unreadableQueues;
            ADD_FAILURE() << "the queue file does not parse";
        }
        ReadConflicts();
        NoteDurableWords();
        if (driver.exitStatus() != QProcess::NormalExit || driver.exitCode() != 0) return Outcome::kBroken;
        return output.find("soak driver: finished, 0 waiting") != std::string::npos ? Outcome::kFinished
                                                                                     : Outcome::kWaiting;
    }
};

TEST_F(ParagraphSoak, NoDurableWordIsLostDuplicatedOrMetAsAFalseConflict) {
    ASSERT_TRUE(work.isValid());
    folder = work.path() + '/';
    const unsigned seed = Env("QM_SOAK_SEED").isEmpty() ? unsigned(std::random_device{}()) : Env("QM_SOAK_SEED").toUInt();
    const int rounds = Env("QM_SOAK_ROUNDS").isEmpty() ? 25 : Env("QM_SOAK_ROUNDS").toInt();
    random.seed(seed);
    std::printf("soak seed %u (QM_SOAK_SEED=%u repeats it), %d rounds\n", seed, seed, rounds);
    std::fflush(stdout);
    ASSERT_TRUE(StartHub());

    while (tally.rounds < rounds && !HasFailure()) {
        const std::vector<Step> script = Script(tally.sessions);
        tally.typed += int(script.size());
        ASSERT_TRUE(WriteFileAtomically(folder + "script.txt", ScriptBytes(script)));
        QFile::remove(folder + "progress.txt");
        std::string output;
        for (int tries = 0;; ++tries) {
            if (Chance(25)) SecondWriterWrites(script);
            // Without kills or faults a run must finish; after many broken
            // runs the soak stops breaking them.
            const Outcome outcome = Round(tries >= 12, script, output);
            if (outcome == Outcome::kFinished) break;
            ASSERT_LT(tries, 20) << "the driver never finishes; its last output:\n" << output;
        }
        ++tally.sessions;
        CheckService();
    }
    tally.durable = int(durable.size());
    std::printf("soak: %d rounds, %d sessions, %d offline starts, %d faults, %d driver kills (%d at crash points, "
                "%d at random moments), %d stand-in kills, %d second-writer saves, %d conflict dialogs (%d answered "
                "with the other teacher's text); %d words typed, %d durable: %d lost, %d duplicated, %d duplicated "
                "paragraphs, %d false conflicts, %d texts given up without a backup, %d unreadable queue files, "
                "%d runs whose keys were lost\n",
                tally.rounds, tally.sessions, tally.offlineStarts, tally.faults,
                tally.crashPointKills + tally.timedKills, tally.crashPointKills, tally.timedKills, tally.hubKills,
                tally.secondWrites, tally.conflicts, tally.otherTextAnswers, tally.typed, tally.durable, tally.lost,
                tally.duplicated, tally.duplicateParagraphs, tally.falseConflicts, tally.unbackedAnswers,
                tally.unreadableQueues, tally.lostKeys);
    std::fflush(stdout);
    EXPECT_EQ(tally.lost, 0);
    EXPECT_EQ(tally.duplicated, 0);
    EXPECT_EQ(tally.duplicateParagraphs, 0);
    EXPECT_EQ(tally.falseConflicts, 0);
    EXPECT_EQ(tally.unbackedAnswers, 0);
    EXPECT_EQ(tally.unreadableQueues, 0);
    EXPECT_EQ(tally.lostKeys, 0);
}

}  // namespace paragraph_soak
