// Saving the queue of unsent paragraph edits against the stand-in: the
// bodies sent, what each kind of reply leaves in the queue, the paragraph
// map and the status list, the second pass, the conflict answers and the
// document id a save needs.

#include "model/signed_in.h"
#include "paragraph_saving_fixture.h"

#include "core/crc.h"
#include "core/file_writer.h"
#include "core/preference_file.h"
#include "core/server_text.h"
#include "model/auto_save_state.h"
#include "model/edit_file_readers.h"
#include "model/edit_queue_file.h"
#include "model/paragraph_cache.h"
#include "model/report_page_state.h"
#include "model/school_records.h"
#include "model/user_settings.h"
#include "net/request_envelope.h"
#include "support/upward_stand_ins.h"
#include "sync/paragraph_backups.h"
#include "sync/paragraph_saving.h"
#include "sync/paragraph_saving_state.h"

#include <QDir>
#include <QMap>

#include <algorithm>
#include <functional>
#include <vector>

using namespace qm;
using download_test::kPassword;
using paragraph_test::kCurrentSet;
using paragraph_test::kNow;
using namespace saving_test;

namespace {

// A request's members by name.
using Fields = QMap<QString, QString>;

// Parses one logged request body into name and text pairs, so a number and a string compare alike.
// A body that does not parse gives an empty map, and a name that occurs twice keeps its later
// value. A missing name reads as an empty string through value(), so tests that care about absence
// ask contains() instead.
Fields FieldsOf(const std::string& json) {
    Fields fields;
    JsonDocument root;
    JsonError error;
    if (!ParseJson(QByteArray::fromStdString(json), root, error)) return fields;
    for (const JsonMember& member : root.Members()) fields.insert(member.first.toString(), member.second.Text());
    return fields;
}

// Drives SaveParagraphs through the global queue and records what comes back through callbacks:
// conflict questions, requests to reopen a report and progress texts. A test fills Queue(), lines
// up answers and faults, calls Save(), then compares the service's log and stored texts with the
// queue, the maps and the files on disk.
class ParagraphSaving : public saving_test::SavingFixture {
protected:
    qm_test::StandInSaveViews saveViews;

    // The base SetUp must run first, because the signed-in user asserted below comes from it. The
    // folders are then made on disk before a save needs them, and the auto-save and page state are
    // reset so that nothing an earlier test left there is read.
    void SetUp() override {
        SavingFixture::SetUp();
        ASSERT_EQ(signedIn.currentUserId, kJpatel);
        dataFolders.userFolder = dataFolder + QStringLiteral("user/");
        ASSERT_TRUE(QDir().mkpath(dataFolders.userFolder + QStringLiteral("backups")));
        sessionFolders.backupFolder = dataFolders.userFolder + QStringLiteral("backups/");
        userSettings.AutoSave = 3;  // an hour
        autoSaveState.reset();
        reportPage.reset();
        // Plays the teacher at the conflict question. It notes what was shown and hands back the
        // next prepared answer: 1 keeps the teacher's own text, 2 takes the other teacher's, 0
        // puts the decision off. With no answer left it gives 0, so an unforeseen conflict leaves
        // the entry queued and shows up in the conflicts list.
        saveViews.conflict = [this](qint32 student, qint32 subject, qint32 other, const QString& yours,
                                    const QString& others) {
            conflicts.push_back({student, subject, other, yours, others});
            return answers.empty() ? 0 : answers.takeFirst();
        };
        saveViews.reopen = [this](const qm::Credentials&) { ++reopened; };
        saveViews.Install();
        // Every request is announced just before it goes.
        sinks.progress = [this](const QString& text, int steps, int) {
            // Empty progress texts are skipped, so the length of the announced list equals the
            // number of requests. The text is appended before the hook runs, which makes the
            // request number count from 1: the first announcement calls beforeRequest(1, steps).
            if (text.isEmpty()) return;
            announced.append(text);
            if (beforeRequest) beforeRequest(int(announced.size()), steps);
        };
    }
    void TearDown() override {
        // The settings are global, so the AutoSave value set above would otherwise stay in force
        // for the next test.
        userSettings = UserSettings();
        SavingFixture::TearDown();
    }

    // A reference to the queue that the save itself works on. Assigning to it replaces the waiting
    // entries, and after a save it shows what was left.
    static QList<PendingParagraph>& Queue() { return reportContent.pendingParagraphList; }

    // Saves under the signed-in teacher's name. A tell of 1 asks for a message when there is
    // nothing to save; the default 0 keeps such a call silent.
    int Save(int tell = 0) { return SaveParagraphs(qm::Credentials{QStringLiteral("jpatel"), kPassword}, tell); }

    // A new run of the program on this computer after a kill: only the files
    // are left. Signed in online (0) or offline (1), the queue file read, the
    // pupil's report opened.
    void StartAgain(int loginMode, qint32 pupil) {
        // The order follows a real start: memory is reset, the teacher signs in, the queue file is
        // read and then the report is opened. Anything a test finds afterwards in the queue or the
        // paragraph map has therefore come from disk or from the service.
        Restart();
        // A fatal assertion inside a helper leaves the helper alone, not the test that called it,
        // so after a failed sign-in the test runs on with no queue read and no pupil opened.
        ASSERT_EQ(SignIn(QStringLiteral("jpatel"), loginMode).validated, 1);
        LoadIstackFile();
        OpenPupil(pupil);
        // Conflicts met before the restart are dropped, so a later check counts those of the new
        // run. Prepared answers are not touched here.
        conflicts.clear();
    }

    // The teacher's own waiting entry of the paragraph, or nullptr.
    static PendingParagraph* QueuedFor(qint32 id) {
        // Entries marked invalid have been replaced by a later edit and are passed over. The
        // pointer leads into the queue's own storage, so it must not be kept across an append, an
        // assignment or a save. New paragraphs all wait with id 0, so a search by id cannot tell
        // them apart.
        for (PendingParagraph& e : Queue())
            if (e.id == id && e.invalid == 0) return &e;
        return nullptr;
    }

    // What the page shows of paragraph `id`: the waiting edit, else the
    // paragraph as this computer holds it.
    static QString Shown(qint32 id) {
        // The waiting edit wins over the held paragraph because it is the newer of the two. A
        // paragraph that is neither queued nor held gives an empty string, since value() then
        // returns a default record.
        if (const PendingParagraph* queued = QueuedFor(id)) return queued->text;
        return reportContent.paragraphMap.value(QString::number(id)).text;
    }

    // Typing on at the end of paragraph `id`: the waiting entry takes it, or
    // a new one starts from the paragraph as held (the editor's queueing).
    void TypeOn(qint32 id, const QString& words) {
        // The full text is worked out before the queue is touched. A waiting entry then has just
        // its text changed and keeps its other fields, including the checksum of the version it
        // started from, which is what the service later compares.
        const QString text = Shown(id) + words;
        if (PendingParagraph* queued = QueuedFor(id)) queued->text = text;
        else Queue().append(EditOf(id, text));
    }

    QString NewestBackup(qint32 student, qint32 subject) {
        PreferenceFile file;
        // The newest backup carries the number 000 after the subject, so subject -17 is read from
        // "-17.000" in the pupil's folder. A file that cannot be opened gives a marker text
        // instead of an empty string, so a missing backup cannot pass for a backup of an empty
        // paragraph.
        if (!OpenPreferences(file, ParagraphBackupFolder(kCurrentSet, student) + QString::number(subject) +
                                       QStringLiteral(".000")))
            return QStringLiteral("<none>");
        return DecodeServerText(ReadPreferenceString(file, QStringLiteral("text")));
    }

    // Save requests in the order the service received them, counted since the log was last
    // cleared. Tests that call Save twice without clearing in between see both rounds here.
    std::vector<Fields> Saves() {
        std::vector<Fields> out;
        for (const auto& entry : Received("saveparagraph")) out.push_back(FieldsOf(entry.body));
        return out;
    }

    // The conflict callback fills this by position, so the member order has to match the order of
    // the values it pushes.
    struct Conflict {
        qint32 student, subject, other;
        QString yours, others;
    };
    std::vector<Conflict> conflicts;
    // Used up from the front, one for each conflict. A test that loops over cases assigns a fresh
    // list each time so that an unused answer does not reach the next case.
    QList<int> answers;
    int reopened = 0;
    QStringList announced;
    // Runs just before a request leaves, which lets a test look at the files or add a fault at an
    // exact point of the pass. A hook that captures local variables by reference has to be cleared
    // before those variables go out of scope.
    std::function<void(int request, int steps)> beforeRequest;
};

// ---- the request ----

TEST_F(ParagraphSaving, BodiesCarryTheFieldsInTheServicesOrder) {
    PendingParagraph existing;
    existing.id = 1001;
    existing.user = kJpatel;
    // A negative checksum shows that the value travels as a signed decimal: it must appear as
    // '-390611389' in the oldcheck field, with no conversion to an unsigned number.
    existing.checksum = -390611389;
    existing.document = 101;
    existing.report = 41;
    existing.student = 1;
    existing.subject = -17;
    existing.state = 3;
    existing.assessment = 2;
    existing.assesstext = QStringLiteral("At");
    existing.words = 1;
    existing.scaler = -2;
    existing.text = QStringLiteral("abc");
    existing.grade = QStringLiteral("GDS");
    // The copy keeps the checksum of the existing paragraph on purpose of the comparison below:
    // with id 0 the body must say oldcheck 0 all the same, and it must leave out the paragraph
    // field altogether. The document field stays, with the value 0.
    PendingParagraph created = existing;
    created.id = 0;
    created.document = 0;
    created.subject = 30;
    // With no text the body field is empty and newcheck is 0. The entry is still sent, so clearing
    // a paragraph counts as an edit like any other.
    created.text = QString();
    created.grade = QString();

    // The start that both bodies share, written with the lower-case user name. The password
    // appears as its hash, and the check value is computed from the user name.
    const QString credentials = QStringLiteral("{'username':'jpatel','password':'") + HashPassword(kPassword) +
                                QStringLiteral("','check':'") + ComputeCheckHash(QStringLiteral("jpatel")) +
                                QStringLiteral("',");
    struct Case {
        const char* name;
        PendingParagraph entry;
        QString fields;
    };
    // The text fields travel in Base64 without padding: "abc" becomes YWJj, "GDS" becomes R0RT,
    // and "At" becomes QXQ where padded Base64 would end in an equals sign. Numbers are written as
    // plain decimals inside quotes. The whole string is compared, so a change in the order of the
    // fields fails too.
    const Case cases[] = {
        {"an existing paragraph", existing,
         QStringLiteral("'newcheck':'891568578','body':'YWJj','report':'41','state':'3','assessment':'2',"
                        "'assesstext':'QXQ','words':'1','scaler':'-2','grade':'R0RT','document':'101',"
                        "'subject':'-17','student':'1','paragraph':'1001','oldcheck':'-390611389'}")},
        {"a paragraph to create", created,
         QStringLiteral("'newcheck':'0','body':'','report':'41','state':'3','assessment':'2','assesstext':'QXQ',"
                        "'words':'1','scaler':'-2','grade':'','document':'0','subject':'30','student':'1',"
                        "'oldcheck':'0'}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is passed with capitals while the expected text has it in lower case, so this
        // also covers the folding of the user name before it is sent.
        const QString body = BuildSaveParagraphBody(qm::Credentials{QStringLiteral("JPatel"), kPassword}, c.entry);
        EXPECT_EQ(body, credentials + c.fields);

        // The wire carries it whole, after the quote swap.
        hub->ClearLog();
        Queue() = {c.entry};
        reportContent.documentMap.clear();  // no lookup of another document id
        Save();
        const auto sent = Received("saveparagraph");
        ASSERT_EQ(sent.size(), 1u);
        // The body is built with single quotes and goes out with double ones, so the swap is
        // applied before comparing with the log. The log shows the password hash as three
        // asterisks, hence the replacement that follows; the search text includes the quotes so
        // that it matches the whole value.
        QString expected = SwapRequestQuotes(BuildSaveParagraphBody(qm::Credentials{QStringLiteral("jpatel"), kPassword}, c.entry));
        expected.replace(QLatin1String("\"") + HashPassword(kPassword) + QLatin1String("\""),
                         QStringLiteral("\"***\""));
        EXPECT_EQ(QString::fromStdString(sent[0].body), expected);
    }
}

// ---- calls that send nothing ----

TEST_F(ParagraphSaving, CallsThatSendNothingStillScheduleTheNextAutoSaveUnlessInBatchscribe) {
    ASSERT_GT(OpenPupil(1), 0);
    const PendingParagraph mine = EditOf(1001, QStringLiteral("Reads with care."));
    // The same edit under another user id. The save must treat a queue holding nothing else as
    // empty, yet leave the entry where it is.
    PendingParagraph others = mine;
    others.user = kRmorgan;
    const QString nothing = QStringLiteral("Nothing to save.\r\rClick OK to continue...");
    struct Case {
        const char* name;
        QList<PendingParagraph> queue;
        int batchscribe;
        int loginMode;
        int tell;
        QStringList messages;
        bool scheduled;
        bool backedUp;
    };
    // Batchscribe and offline both ask to be told and still expect no message, for different
    // reasons: in Batchscribe the call does nothing at all, not even the scheduling, while offline
    // it has done something, namely written the backup. The message belongs to an online call that
    // finds no entry of this teacher's.
    const Case cases[] = {
        {"Batchscribe", {mine}, 1, 0, 1, {}, false, false},
        {"an empty queue, asked to tell", {}, 0, 0, 1, {nothing}, true, false},
        {"an empty queue, not asked", {}, 0, 0, 0, {}, true, false},
        {"only another teacher's edits", {others}, 0, 0, 1, {nothing}, true, false},
        {"offline: backups only", {mine}, 0, 1, 1, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub->ClearLog();
        recorded.messages.clear();
        announced.clear();
        // Removes the backups of the case before, so a file found afterwards was written by this
        // call. The folder itself goes too, which means the offline save has to create it again.
        QDir(dataFolders.userFolder + QStringLiteral("backups")).removeRecursively();
        // A value no scheduling would produce. If it is still 7 after the call, the next auto-save
        // was left alone; otherwise it must be kNow plus 3600 seconds, the hour chosen in SetUp.
        autoSaveState.nextAutoSaveTime = 7;
        reportPage.batchscribeMode = c.batchscribe;
        startupState.loginMode = c.loginMode;
        Queue() = c.queue;

        EXPECT_EQ(Save(c.tell), 0);

        EXPECT_TRUE(Received("saveparagraph").empty());
        EXPECT_TRUE(announced.isEmpty());
        EXPECT_EQ(recorded.Texts(), c.messages);
        EXPECT_EQ(autoSaveState.nextAutoSaveTime, c.scheduled ? kNow + 3600 : 7);
        ASSERT_EQ(Queue().size(), c.queue.size());
        // Entries that were not sent must keep status 0, the state in which the next save picks
        // them up.
        for (const PendingParagraph& e : Queue()) EXPECT_EQ(e.status, 0);
        EXPECT_EQ(QFile::exists(ParagraphBackupFolder(kCurrentSet, 1) + QStringLiteral("-17.000")), c.backedUp);
    }
}

// ---- accepted saves ----

TEST_F(ParagraphSaving, AnAcceptedSaveUpdatesTheMapsAndLeavesTheQueue) {
    ASSERT_GT(OpenPupil(1), 0);
    struct Case {
        const char* name;
        PendingParagraph entry;
        bool created;
    };
    // The two cases take different ways to the same end. The existing paragraph is named by id in
    // the request, while the new one has no id until the reply supplies it, and its map entry can
    // be filed under its key only then.
    const Case cases[] = {
        {"an existing paragraph", EditOf(1001, QStringLiteral("Reads with real expression now.")), false},
        {"a new paragraph", NewEdit(1, kMaths, QStringLiteral("Counts in fives.")), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub->ClearLog();
        Queue() = {c.entry};
        for (ParagraphRecord& p : reportContent.paragraphMap) p.cached = 1;

        Save();

        const std::vector<Fields> saves = Saves();
        ASSERT_EQ(saves.size(), 1u);
        // Whether the paragraph field is present is what tells the service to update or to create,
        // so it is checked by contains() and not by its value.
        EXPECT_EQ(saves[0].contains(QStringLiteral("paragraph")), !c.created);
        if (c.created) { EXPECT_EQ(saves[0].value(QStringLiteral("oldcheck")), QStringLiteral("0")); }
        EXPECT_TRUE(Queue().isEmpty());
        EXPECT_TRUE(recorded.messages.isEmpty()) << recorded.Texts().join(QLatin1Char('|')).toStdString();

        const std::vector<Stored> stored = StoredFor(1, c.entry.subject);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].text, c.entry.text);
        if (!c.created) { EXPECT_EQ(stored[0].id, c.entry.id); }
        // The reply's id is the paragraph's key.
        const QString key = QString::number(stored[0].id);
        ASSERT_TRUE(reportContent.paragraphMap.contains(key));
        // The sent text must arrive in both text and original, with the checksum computed from it.
        // The next edit starts from this record, so a stale checksum here would make the teacher's
        // own saved text look like someone else's change.
        const ParagraphRecord& p = reportContent.paragraphMap[key];
        EXPECT_EQ(p.text, c.entry.text);
        EXPECT_EQ(p.original, c.entry.text);
        EXPECT_EQ(p.checksum, ComputeTextChecksum(c.entry.text));
        // The local copy holds the saved text before the entry leaves the queue.
        EXPECT_EQ(p.cached, 1);
        ParagraphRecord copy;
        // Reads the copy back from disk, because the cached mark in memory says nothing about what
        // the file really contains.
        ASSERT_TRUE(ReadParagraphCacheFile(CacheFile(kCurrentSet, 1, stored[0].id), copy));
        EXPECT_EQ(copy.original, c.entry.text);
        EXPECT_EQ(copy.checksum, ComputeTextChecksum(c.entry.text));
        EXPECT_EQ(p.user_id, kJpatel);
        EXPECT_EQ(p.words, c.entry.words);
        // A status belongs to a report set, a pupil and a subject together, so all three have to
        // match. The search result is asserted before use, since an end iterator must not be
        // dereferenced.
        const auto status = std::find_if(reportContent.reportStatusList.cbegin(), reportContent.reportStatusList.cend(),
                                         [&](const StatusRecord& s) {
                                             return s.report_id == kCurrentSet && s.student_id == 1 &&
                                                    s.subject_id == c.entry.subject;
                                         });
        ASSERT_NE(status, reportContent.reportStatusList.cend());
        EXPECT_EQ(status->words, c.entry.words);
        EXPECT_EQ(status->state, c.entry.state);
        EXPECT_EQ(status->assesstext, c.entry.assesstext);
    }
}

// Each text is in the queue file, with its checksum as sent, before its
// request goes; meanwhile "istack.bak" holds the queue as the save found it,
// and the save's last write moves the file before it there, as every write
// outside a save does. The pass writes the file once, not before each text.
TEST_F(ParagraphSaving, EachTextIsInTheQueueFileBeforeItGoesBesideTheQueueTheSaveFound) {
    ASSERT_GT(OpenPupil(1), 0);
    // A file that is missing or cannot be opened gives an empty array, so the comparisons below
    // then fail on content instead of stopping the test.
    const auto bytesOf = [](const char* name) {
        QFile file(dataFolders.userFolder + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    Queue() = {EditOf(1001, QStringLiteral("Reads with care.")), NewEdit(1, kMaths, QStringLiteral("Counts in fives.")),
               EditOf(1002, QStringLiteral("Joins letters."))};
    // Copied before the save, because accepted entries leave the queue while the hook still needs
    // their texts.
    const QStringList texts = {Queue()[0].text, Queue()[1].text, Queue()[2].text};
    // Puts the queue on disk as queueing would have done. Its bytes are kept as the reference for
    // "istack.bak" during the whole pass.
    WriteIstackFile();
    const QByteArray found = bytesOf("istack.txt");
    QByteArray lastDuringSave;
    QByteArray firstDuringSave;
    beforeRequest = [&](int request, int) {
        SCOPED_TRACE(request);
        lastDuringSave = bytesOf("istack.txt");
        EXPECT_EQ(bytesOf("istack.bak"), found);
        PreferenceFile file;
        ParsePreferenceBytes(file, lastDuringSave);
        // Requests count from 1 and the list from 0, so request 1 belongs to the first text.
        const QString going = texts.at(request - 1);
        int found = 0;
        // Each group of the file is one waiting entry. The loop picks the group whose decoded text
        // is about to be sent and checks its recorded checksum; the count afterwards demands
        // exactly one such group, so neither a missing nor a doubled entry gets through.
        for (const QString& group : PreferenceGroups(file)) {
            PreferenceGroup(file, group);
            if (DecodeServerText(ReadPreferenceString(file, QStringLiteral("text"))) != going) continue;
            ++found;
            EXPECT_EQ(ReadPreferenceString(file, QStringLiteral("sentcheck")),
                      QString::number(ComputeTextChecksum(going)));
        }
        EXPECT_EQ(found, 1);
        // The first request fixes the reference bytes and later requests must find the same ones.
        // This holds because the checksums of all three texts are written together before the
        // first goes, not one at a time.
        if (request > 1) { EXPECT_EQ(lastDuringSave, firstDuringSave) << "written again before a later text"; }
        else firstDuringSave = lastDuringSave;
    };
    Save();
    // The hook refers to local variables of this test and must not outlive them.
    beforeRequest = nullptr;
    EXPECT_EQ(announced.size(), texts.size());
    EXPECT_TRUE(Queue().isEmpty());
    // The final write, made with the queue already emptied, moves the file that was current during
    // the pass to "istack.bak". The queue as sent is thus still on disk after the save.
    EXPECT_EQ(bytesOf("istack.bak"), lastDuringSave);
}

TEST_F(ParagraphSaving, TheDocumentIdIsLookedUpAndAskedForOnlyInTheCurrentSet) {
    // Pupils 1 (document 101) and 7 (none yet) listed in the current set.
    for (const StudentRecord& s : std::as_const(schoolRecords.studentList)) {
        if (s.id != 1 && s.id != 7) continue;
        schoolRecords.studentRows[size_t(schoolRecords.studentRowCount++)] = s;
    }
    // The rows are appended at the current count, so a total of 2 confirms both that the list
    // began empty and that both pupils were found.
    ASSERT_EQ(schoolRecords.studentRowCount, 2);
    struct Case {
        const char* name;
        PendingParagraph entry;
        bool asked;        // an id-only document request went first
        bool known;        // the body names a document
    };
    // Pupil 1 occurs twice on purpose: in the current set the known document is used without
    // asking, but for report set 40 the same pupil's document must not be used, as it belongs to
    // the current set. That save goes out with document 0 and is accepted.
    const Case cases[] = {
        {"a pupil whose document is known", NewEdit(1, kMaths, QStringLiteral("One.")), false, true},
        {"a listed pupil without one", NewEdit(7, kReading, QStringLiteral("Two.")), true, true},
        {"another report set", NewEdit(1, kReading, QStringLiteral("Three."), 40), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub->ClearLog();
        Queue() = {c.entry};
        Save();
        const std::vector<std::string> commands = Commands();
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands.front() == "downloaddocument", c.asked);
        if (c.asked) { EXPECT_NE(Received("downloaddocument").at(0).body.find(R"("idonly":"1")"), std::string::npos); }
        const std::vector<Fields> saves = Saves();
        ASSERT_EQ(saves.size(), 1u);
        const QString document = saves[0].value(QStringLiteral("document"));
        const DocumentRecord* known = nullptr;
        // Looked up after the save, so for the pupil without a document it finds the id that the
        // save itself asked for and stored. The body must carry that same id.
        const auto found = reportContent.documentMap.constFind(DocumentKey(kCurrentSet, c.entry.student));
        if (found != reportContent.documentMap.cend()) known = &found.value();
        if (c.known) {
            ASSERT_NE(known, nullptr);
            EXPECT_EQ(document, QString::number(known->id));
            EXPECT_NE(document, QStringLiteral("0"));
        } else {
            EXPECT_EQ(document, QStringLiteral("0"));
        }
        EXPECT_TRUE(Queue().isEmpty());
    }
}

// ---- replies that send again ----

TEST_F(ParagraphSaving, RepliesThatDidNotSettleTheTextSendItAgainInTheSecondPass) {
    ASSERT_GT(OpenPupil(1), 0);
    struct Case {
        const char* name;
        PendingParagraph entry;
        const char* fault;  // of the first requests
        int faults;
        bool settled;
    };
    // Each row makes the service answer its first one or two save requests badly. A damaged text
    // was not stored, whereas a reply without an id leaves the program unable to file the
    // paragraph. With two such replies both passes are used up and the entry has to wait for
    // another save.
    const Case cases[] = {
        {"the text arrived damaged once", EditOf(1002, QStringLiteral("Writes neatly.")), "damaged", 1, true},
        {"a new paragraph taken without an id", NewEdit(1, 30, QStringLiteral("Builds dens.")), "noid", 1, true},
        {"taken without an id twice", NewEdit(1, 31, QStringLiteral("Hola.")), "noid", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub->ClearLog();
        AddFault("saveparagraph", c.fault, c.faults);
        Queue() = {c.entry};

        Save();

        hub->ClearFaults();
        const std::vector<Fields> saves = Saves();
        // Two requests in every row, also in the one that stays unsettled: the second pass is the
        // last, so a service that keeps answering this way cannot hold the save in a loop.
        ASSERT_EQ(saves.size(), 2u);
        EXPECT_EQ(saves[1].value(QStringLiteral("body")), saves[0].value(QStringLiteral("body")));
        EXPECT_TRUE(conflicts.empty());
        EXPECT_TRUE(recorded.messages.isEmpty());
        // Never a second paragraph.
        const std::vector<Stored> stored = StoredFor(1, c.entry.subject);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].text, c.entry.text);
        if (c.settled) {
            EXPECT_TRUE(Queue().isEmpty());
            EXPECT_TRUE(reportContent.paragraphMap.contains(QString::number(stored[0].id)));
        } else {
            // Still waiting, for the next save; the file holds it.
            ASSERT_EQ(Queue().size(), 1);
            // The status must be back at 0, otherwise the next save would not take the entry up
            // again.
            EXPECT_EQ(Queue()[0].status, 0);
            QFile file(dataFolders.userFolder + QStringLiteral("istack.txt"));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll().contains(EncodeServerText(c.entry.text).toUtf8()));
        }
    }
}

// A refusal with a status text differs from a damaged reply: it brings no second pass. The log is
// not cleared between the two saves, so the total of two requests below means one for each call.
TEST_F(ParagraphSaving, AnEntryThatFailedIsSentByTheNextSave) {
    ASSERT_GT(OpenPupil(1), 0);
    Queue() = {EditOf(1001, QStringLiteral("Second try."))};
    AddFault("saveparagraph", "statustext", 1, "Database busy.");
    Save();
    ASSERT_EQ(Queue().size(), 1);
    EXPECT_EQ(Queue()[0].status, 0);
    EXPECT_TRUE(recorded.messages.isEmpty());  // a refusal is shown nowhere

    Save();
    EXPECT_EQ(Saves().size(), 2u);
    EXPECT_TRUE(Queue().isEmpty());
    EXPECT_EQ(StoredFor(1, kReading).at(0).text, QStringLiteral("Second try."));
}

// Five edits go out and the third meets an HTTP 503. The first two are stored and gone from the
// queue, the third stays because it was not accepted, and the last two are not tried at all. A
// broken connection would most likely fail them as well, each with its own wait and message.
TEST_F(ParagraphSaving, ATransportErrorEndsThePassAndKeepsTheRestQueued) {
    for (qint32 student : {1, 2, 3, 4}) ASSERT_GT(OpenPupil(student), 0);
    Queue() = {EditOf(1001, QStringLiteral("One.")), EditOf(1002, QStringLiteral("Two.")),
               EditOf(1003, QStringLiteral("Three.")), EditOf(1004, QStringLiteral("Four.")),
               EditOf(1005, QStringLiteral("Five."))};
    // The fault applies to the next save request, so it is added at the moment the third one is
    // announced. Added at the start, it would hit the first.
    beforeRequest = [this](int request, int) {
        if (request == 3) AddFault("saveparagraph", "http", 1, std::string(), 503);
    };

    Save();

    EXPECT_EQ(Saves().size(), 3u);
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(recorded.messages[0].Headline(), QStringLiteral("Network system message:"));
    ASSERT_EQ(Queue().size(), 3);
    QList<qint32> left;
    // The order is compared along with the ids: entries that remain must keep their places,
    // because several edits of one paragraph depend on going out in sequence.
    for (const PendingParagraph& e : Queue()) {
        left.append(e.id);
        EXPECT_EQ(e.status, 0);
    }
    EXPECT_EQ(left, (QList<qint32>{1003, 1004, 1005}));
    EXPECT_EQ(StoredFor(1, kWriting).at(0).text, QStringLiteral("Two."));
    // Progress: each request announced, the first with the queue's length.
    ASSERT_EQ(announced.size(), 3);
    EXPECT_TRUE(announced[0].startsWith(QStringLiteral("Updating ")));
}

// The service stored a new paragraph but its reply never came back whole:
// on either transport the save is not sent again at once, and the next save
// finds the paragraph instead of making a second one.
TEST_F(ParagraphSaving, ANewParagraphWhoseReplyWasLostIsStoredOnce) {
    ASSERT_GT(OpenPupil(1), 0);
    struct Case {
        const char* name;
        int choice;  // the connection choice: 1 first transport, 2 second
        const char* fault;
        int delayMs;
        qint32 subject;  // none of pupil 1's yet
    };
    // Each row has a subject of its own because all rows share one service. With a subject used
    // before, the first request would meet an existing paragraph and the row would no longer test
    // creation.
    const Case cases[] = {
        {"first transport, the reply lost", 1, "lost", 0, kMaths},
        {"first transport, the reply cut", 1, "cut", 0, -25},
        {"first transport, a stall beyond the limit", 1, "stall", transport_test::kPastTheStallMs, -26},
        {"second transport, the reply lost", 2, "lost", 0, -28},
        {"second transport, the reply cut", 2, "cut", 0, -29},
        {"second transport, a stall beyond the limit", 2, "stall", transport_test::kPastTheStallMs, -34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub->ClearLog();
        conflicts.clear();
        connectionSettings.ServerConnection = c.choice;
        connectionSettings.UsingServer = 0;
        const QString text = QStringLiteral("Made once, %1.").arg(QLatin1String(c.name));
        Queue() = {NewEdit(1, c.subject, text)};
        AddFault("saveparagraph", c.fault, 1, std::string(), 0, c.delayMs);
        // Stall rows get the short test limit so that the delay exceeds it. The other rows put the
        // default back, since the setting is global and would carry over from the row before.
        transportSettings.stallMs = c.delayMs ? transport_test::kTestStallMs : TransportSettings().stallMs;

        Save();

        hub->ClearFaults();
        // From here the program cannot know whether the text was stored. An immediate repeat is
        // what could make a second paragraph, so exactly one request is allowed and the entry
        // stays queued.
        EXPECT_EQ(Saves().size(), 1u) << "sent again once it had reached the service";
        ASSERT_EQ(StoredFor(1, c.subject).size(), 1u);
        ASSERT_EQ(Queue().size(), 1);

        Save();

        // The log still holds the first request, so 2 means that the second save sent the entry
        // once. It is then settled without a conflict question, although the service already held
        // a paragraph for that subject.
        EXPECT_EQ(Saves().size(), 2u);
        const std::vector<Stored> stored = StoredFor(1, c.subject);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].text, text);
        EXPECT_TRUE(conflicts.empty());
        EXPECT_TRUE(Queue().isEmpty());
        EXPECT_TRUE(reportContent.paragraphMap.contains(QString::number(stored[0].id)));
    }
}

// A queue goes out in its order, each entry once, one request after another
// over the one connection the first of them opened.
TEST_F(ParagraphSaving, AQueueGoesInItsOrderOverOneConnectionEachEntryOnce) {
    ASSERT_GT(OpenPupil(1), 0);
    const struct {
        const char* name;
        int choice;
        qint32 subjects[3];  // none of pupil 1's yet
    } rows[] = {
        {"first transport", 1, {kMaths, -25, -26}},
        {"second transport", 2, {-28, -29, -34}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        connectionSettings.ServerConnection = row.choice;
        connectionSettings.UsingServer = 0;
        QList<PendingParagraph> queue;
        // Builds twelve entries: three rounds of one edit to paragraph 1001 followed by three
        // new-paragraph edits. The new ones have no id in any round, so in rounds 1 and 2 the save
        // has to connect them with the paragraph created in round 0.
        for (int round = 0; round < 3; ++round) {
            queue.append(EditOf(1001, QStringLiteral("Reads aloud, round %1, %2.").arg(round).arg(row.name)));
            for (const qint32 subject : row.subjects)
                queue.append(NewEdit(1, subject, QStringLiteral("New in round %1, %2.").arg(round).arg(subject)));
        }
        Queue() = queue;
        for (ParagraphRecord& p : reportContent.paragraphMap) p.cached = 1;
        // Whatever connection an earlier request left open ends with it.
        ASSERT_TRUE(hub->SetListener("primary", false));
        // Closing and reopening the listener forces the save to connect afresh. Without it a
        // connection kept from an earlier request could be used again and the count below would be
        // 0 instead of 1.
        ASSERT_TRUE(hub->SetListener("primary", true));
        hub->ClearLog();
        // The counter runs on over the life of the service, so the difference is what counts.
        const int before = hub->ConnectionsAccepted();

        Save();

        EXPECT_TRUE(Queue().isEmpty());
        EXPECT_TRUE(recorded.messages.isEmpty()) << recorded.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(hub->ConnectionsAccepted() - before, 1);
        // Every entry, in the queue's order; each paragraph made once, with its last text.
        const std::vector<Fields> saves = Saves();
        // Twelve requests for twelve entries: nothing is merged, skipped or repeated. The subjects
        // are then compared position by position to prove the order.
        ASSERT_EQ(saves.size(), size_t(queue.size()));
        for (size_t i = 0; i < saves.size(); ++i)
            EXPECT_EQ(saves[i].value(QStringLiteral("subject")), QString::number(queue[qsizetype(i)].subject)) << i;
        for (const qint32 subject : row.subjects) {
            const std::vector<Stored> stored = StoredFor(1, subject);
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_EQ(stored[0].text, QStringLiteral("New in round 2, %1.").arg(subject));
        }
        EXPECT_EQ(StoredFor(1, kReading).at(0).text, QStringLiteral("Reads aloud, round 2, %1.").arg(row.name));
    }
}

// ---- beside another request ----

// The teacher saves while a pupil's report is still coming in, its reply held
// up after the first byte. Each request ends with its own reply at its first
// attempt: neither takes or spoils what the other received.
TEST_F(ParagraphSaving, ASaveWhileADownloadWaitsLeavesEachItsOwnReply) {
    ASSERT_GT(OpenPupil(1), 0);
    const struct {
        const char* name;
        int choice;
    } rows[] = {
        {"first transport", 1},
        {"second transport", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        hub->ClearLog();
        recorded.messages.clear();
        connectionSettings.ServerConnection = row.choice;
        connectionSettings.UsingServer = 0;
        const QString text = QStringLiteral("Saved beside a download, %1.").arg(QLatin1String(row.name));
        Queue() = {EditOf(1001, text)};
        // Holds the download's reply for 600 ms, long enough for the waiting request to call the
        // tick below.
        AddFault("downloaddocument", "stall", 1, std::string(), 0, 600);
        bool saved = false;
        sinks.requestTick = [&](int, int) {
            if (saved) return;
            // Set before the save starts, because the save waits for replies of its own and a tick
            // during that wait would otherwise begin another save inside it.
            saved = true;
            Save();
        };

        // The save runs inside this call, from the tick, and finishes before the download does.
        // This nesting is the situation under test: two requests open at once in one thread.
        const int opened = OpenPupil(2);

        sinks.requestTick = nullptr;
        hub->ClearFaults();
        // Had the tick not come, the save would not have run beside the download and the checks
        // below would prove nothing about the pair.
        ASSERT_TRUE(saved);
        EXPECT_GT(opened, 0);
        EXPECT_EQ(Received("downloaddocument").size(), 1u);
        EXPECT_EQ(Saves().size(), 1u);
        EXPECT_TRUE(recorded.messages.isEmpty()) << recorded.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(StoredFor(1, kReading).at(0).text, text);
        EXPECT_TRUE(Queue().isEmpty());
    }
}

// ---- one paragraph edited more than once ----

TEST_F(ParagraphSaving, EntriesOfOneParagraphEndAsOneParagraphWithTheLastText) {
    ASSERT_GT(OpenPupil(1), 0);
    PendingParagraph older = NewEdit(1, 30, QStringLiteral("First words."));
    older.invalid = 1;  // sent once, its reply lost, then edited again
    const PendingParagraph newer = NewEdit(1, 30, QStringLiteral("Better words."));
    // Both entries are queued as new, with no id, since the second was typed before the first had
    // been saved. Sent just as queued, they would be two requests to create the same paragraph.
    const PendingParagraph first = NewEdit(1, 31, QStringLiteral("Uno."));
    const PendingParagraph second = NewEdit(1, 31, QStringLiteral("Uno y dos."));
    struct Case {
        const char* name;
        QList<PendingParagraph> queue;
        qint32 subject;
        QStringList sentTexts;
    };
    const Case cases[] = {
        {"a replaced entry is kept back", {older, newer}, 30, {QStringLiteral("Better words.")}},
        {"the later entry updates what the first created", {first, second}, 31,
         {QStringLiteral("Uno."), QStringLiteral("Uno y dos.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub->ClearLog();
        Queue() = c.queue;

        Save();

        const std::vector<Fields> saves = Saves();
        QStringList sent;
        // The bodies are decoded so that the comparison shows which texts went out, and in which
        // order. A replaced entry must be missing here and also be gone from the queue.
        for (const Fields& f : saves) sent.append(DecodeServerText(f.value(QStringLiteral("body"))));
        EXPECT_EQ(sent, c.sentTexts);
        EXPECT_TRUE(conflicts.empty());
        EXPECT_TRUE(Queue().isEmpty());
        const std::vector<Stored> stored = StoredFor(1, c.subject);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].text, c.sentTexts.back());
        // In the two-request case the second entry must have been brought up to date from the
        // first reply. It names the new paragraph's id, and its oldcheck is the checksum of
        // "Uno.", the text then stored, so the service takes it as an ordinary update.
        if (saves.size() == 2) {
            EXPECT_EQ(saves[1].value(QStringLiteral("paragraph")), QString::number(stored[0].id));
            EXPECT_EQ(saves[1].value(QStringLiteral("oldcheck")), QString::number(ComputeTextChecksum(c.sentTexts[0])));
        }
    }
}

// ---- another teacher's newer text ----

TEST_F(ParagraphSaving, EachConflictAnswerSettlesTheEntryItsOwnWay) {
    struct Case {
        const char* name;
        int answer;
        qint32 openPupil;
        size_t requests;
        bool mineStored;   // else the other teacher's text stays
        bool queued;
        int reopens;
    };
    // The report is reopened when the other teacher's text was taken and that pupil is the one on
    // screen, as the page would otherwise go on showing the old text. With pupil 5 open the map is
    // updated without disturbing the page. Using one's own text costs a second request; the other
    // answers need none.
    const Case cases[] = {
        {"use your text", 1, 0, 2, true, false, 0},
        {"use the other teacher's, pupil open", 2, 1, 1, false, false, 1},
        {"use the other teacher's, another pupil open", 2, 5, 1, false, false, 0},
        {"decide later", 0, 0, 1, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The report is opened again in each case, so the edit starts from the version now stored.
        // The other teacher then saves on top of it, which leaves the edit with an outdated
        // checksum and brings on the conflict. Opened after that save, the report would already
        // hold the newer version.
        ASSERT_GT(OpenPupil(1), 0);
        const PendingParagraph mine = EditOf(1001, QStringLiteral("My version."));
        const QString theirs = QStringLiteral("Their version for %1.").arg(QLatin1String(c.name));
        OtherTeacherSaves(1, kReading, theirs);
        // Taken before the save, since keeping the teacher's own text overwrites the stored
        // paragraph and its checksum.
        const qint32 theirChecksum = StoredFor(1, kReading).at(0).checksum;
        hub->ClearLog();
        conflicts.clear();
        answers = {c.answer};
        reopened = 0;
        reportPage.currentStudentId = c.openPupil;
        Queue() = {mine};

        Save();

        ASSERT_EQ(conflicts.size(), 1u);
        EXPECT_EQ(conflicts[0].student, 1);
        EXPECT_EQ(conflicts[0].subject, kReading);
        EXPECT_EQ(conflicts[0].other, kRmorgan);
        EXPECT_EQ(conflicts[0].yours, mine.text);
        EXPECT_EQ(conflicts[0].others, theirs);
        const std::vector<Fields> saves = Saves();
        // Asserted, not merely expected, because the next check reads the second request by index.
        ASSERT_EQ(saves.size(), c.requests);
        if (c.requests == 2) {  // sent again against the version now stored
            EXPECT_EQ(saves[1].value(QStringLiteral("oldcheck")), QString::number(theirChecksum));
        }
        EXPECT_EQ(StoredFor(1, kReading).at(0).text, c.mineStored ? mine.text : theirs);
        EXPECT_EQ(Queue().size(), c.queued ? 1 : 0);
        if (c.queued) {
            EXPECT_EQ(Queue()[0].status, 0);
            EXPECT_EQ(Queue()[0].text, mine.text);
        }
        EXPECT_EQ(reopened, c.reopens);
        const ParagraphRecord& p = reportContent.paragraphMap[QStringLiteral("1001")];
        // Taking the other text means taking its whole version: text, checksum and author. If the
        // old checksum stayed, the next edit here would meet the same conflict again.
        if (c.answer == 2) {
            EXPECT_EQ(p.text, theirs);
            EXPECT_EQ(p.checksum, theirChecksum);
            EXPECT_EQ(p.user_id, kRmorgan);
            EXPECT_EQ(p.cached, 1);  // the local copy holds their text
        }
        if (c.answer == 1) { EXPECT_EQ(p.text, mine.text); }
    }
}

// Two entries and two passes. The first pass sends 1002, which arrives damaged, and 1001, which
// meets the conflict and is put off. The second pass sends both again, so 1002 is stored and 1001
// asks once more. That makes four requests and two questions, and 1001 remains.
TEST_F(ParagraphSaving, AnEntryPutOffIsOfferedAgainWhenTheSecondPassRuns) {
    ASSERT_GT(OpenPupil(1), 0);
    OtherTeacherSaves(1, kReading, QStringLiteral("Theirs."));
    hub->ClearLog();
    // The first request's text arrives damaged: a second pass follows.
    AddFault("saveparagraph", "damaged", 1);
    Queue() = {EditOf(1002, QStringLiteral("Writing, again.")), EditOf(1001, QStringLiteral("Mine."))};
    answers = {0, 0};

    Save();

    EXPECT_EQ(Saves().size(), 4u);
    EXPECT_EQ(conflicts.size(), 2u);
    ASSERT_EQ(Queue().size(), 1);
    EXPECT_EQ(Queue()[0].id, 1001);
    EXPECT_EQ(StoredFor(1, kWriting).at(0).text, QStringLiteral("Writing, again."));
}

}  // namespace

// ---- no typed word is lost ----

namespace {

// Typed, saved and stored; the program killed before it quit; an offline
// start, more typing, a quit; then an online start and a save. The offline
// page must show the stored text, and the last save must meet no conflict.
TEST_F(ParagraphSaving, AKillAfterAnAcceptedSaveThenAnOfflineStartKeepsBothEdits) {
    struct Case {
        const char* name;
        qint32 id;
        qint32 subject;
        bool copyFails;  // the local copy cannot be written when the save is accepted
    };
    const Case cases[] = {
        {"the local copy written at once", 1001, kReading, false},
        {"the local copy could not be written", 1002, kWriting, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgain(0, 1);
        // Worked out before TypeOn, because Shown returns the longer text as soon as the entry is
        // queued.
        const QString typed = Shown(c.id) + QStringLiteral(" Adds A.");
        TypeOn(c.id, QStringLiteral(" Adds A."));
        if (c.copyFails) {
            // Makes writes to paths containing "/data/" fail from their first byte, so the service
            // accepts the text while its local copy cannot be updated. The offline start must then
            // find the text elsewhere on disk, not show the older copy.
            fileWriterFault.pathPart = QStringLiteral("/data/");
            fileWriterFault.failAfterBytes = 0;
        }
        Save();
        fileWriterFault.reset();
        // Confirms that the service has the text before the program is killed; the rest of the
        // scenario depends on that.
        ASSERT_EQ(StoredFor(1, c.subject).at(0).text, typed);

        StartAgain(1, 1);
        // Offline there is no service to ask, so this text can come only from the files the killed
        // run left behind.
        EXPECT_EQ(Shown(c.id), typed);
        TypeOn(c.id, QStringLiteral(" Then B."));
        Save();  // offline: backups only
        // This and the next call do what a normal quit does: they write the queue and the
        // paragraph copies, so that the online start finds the second edit.
        WriteIstackFile();
        SaveParagraphCache(0);

        StartAgain(0, 1);
        Save();
        // The streamed message is evaluated only when the check fails, so reading the first
        // conflict is valid there even though the list is normally empty.
        EXPECT_TRUE(conflicts.empty()) << "the teacher's own text met as another's: " << conflicts[0].others.toStdString();
        EXPECT_EQ(StoredFor(1, c.subject).at(0).text, typed + QStringLiteral(" Then B."));
        EXPECT_TRUE(Queue().isEmpty());
    }
}

// The service stored the text but its reply never came back whole; the
// teacher typed on in the same paragraph and saved again.
TEST_F(ParagraphSaving, AReplyLostAfterTheServiceStoredThenMoreTypingIsNoConflict) {
    struct Case {
        const char* name;
        const char* fault;
        int delayMs;
        bool killed;  // the program killed before the queue was written again
    };
    const Case cases[] = {
        {"the reply lost", "lost", 0, false},
        {"the reply cut", "cut", 0, false},
        {"a stall beyond the limit", "stall", transport_test::kPastTheStallMs, false},
        {"an empty reply", "empty", 0, false},
        {"killed once the service stored", "lost", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgain(0, 1);
        // Built from the text currently held, which grows from row to row because the rows edit
        // the same paragraph. The fault's name makes each addition different.
        const QString first = Shown(1001) + QStringLiteral(" ") + QLatin1String(c.fault) + QLatin1Char('.');
        TypeOn(1001, QStringLiteral(" ") + QLatin1String(c.fault) + QLatin1Char('.'));
        WriteIstackFile();  // as queueing writes it before every save
        AddFault("saveparagraph", c.fault, 1, std::string(), 0, c.delayMs);
        transportSettings.stallMs = c.delayMs ? transport_test::kTestStallMs : TransportSettings().stallMs;
        // Killed once the request left: nothing written after it reaches the disk.
        if (c.killed)
            beforeRequest = [](int, int) {
                // The hook runs after the queue was written with its sent checksums and before the
                // request leaves. From then on writes to "istack.txt" and "istack.bak" fail, so
                // the disk keeps exactly what a program killed at that moment would leave.
                fileWriterFault.pathPart = QStringLiteral("istack");
                fileWriterFault.failAfterBytes = 0;
            };
        Save();
        beforeRequest = nullptr;
        fileWriterFault.reset();
        hub->ClearFaults();
        ASSERT_EQ(StoredFor(1, kReading).at(0).text, first);
        // The text is stored but the program had no usable reply, so the entry must still be
        // waiting. The steps that follow type into this entry.
        ASSERT_NE(QueuedFor(1001), nullptr);

        if (c.killed) StartAgain(0, 1);
        // The waiting text now differs from the stored one, and the entry still starts from the
        // version before both. Judged by these alone, the stored text would look like another
        // teacher's; the save has to recognise it as what it sent itself.
        TypeOn(1001, QStringLiteral(" More."));
        conflicts.clear();
        Save();

        EXPECT_TRUE(conflicts.empty()) << "the teacher's own text met as another's";
        EXPECT_EQ(StoredFor(1, kReading).at(0).text, first + QStringLiteral(" More."));
        EXPECT_TRUE(Queue().isEmpty());
    }
}

// A real conflict: whichever text the teacher keeps, the other one is the
// newest local backup, the first that Local restore offers.
TEST_F(ParagraphSaving, TheTextNotChosenInAConflictIsTheNewestBackup) {
    struct Case {
        const char* name;
        int answer;
        bool mineStored;
    };
    const Case cases[] = {
        {"use your text", 1, true},
        {"use the other teacher's", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgain(0, 1);
        // Kept before typing, since after the conflict this text may survive only in the backup
        // and must be compared with it.
        const QString mine = Shown(1001) + QStringLiteral(" Mine, ") + QLatin1String(c.name);
        TypeOn(1001, QStringLiteral(" Mine, ") + QLatin1String(c.name));
        const QString theirs = QStringLiteral("Theirs, %1.").arg(QLatin1String(c.name));
        // Saved after the report was opened, so the program does not yet know this version and
        // learns of it from the reply to its own save.
        OtherTeacherSaves(1, kReading, theirs);
        answers = {c.answer};

        Save();

        ASSERT_EQ(conflicts.size(), 1u);
        EXPECT_EQ(conflicts[0].other, kRmorgan);
        EXPECT_EQ(StoredFor(1, kReading).at(0).text, c.mineStored ? mine : theirs);
        // The two checks mirror each other: the stored text is the chosen one and the newest
        // backup the other. With answer 1 the backup must therefore hold a text that was never
        // typed on this computer, received with the conflict reply.
        EXPECT_EQ(NewestBackup(1, kReading), c.mineStored ? theirs : mine);
    }
}

}  // namespace
