// The GDPR data export window offscreen over the demo school on a stand-in:
// clicks on its buttons while its own loop runs, the permission rule on the
// stand-in's clock, a whole export checked with unzip, and the save steps on
// fixture folders.

#include "exchange/gdpr_export_window.h"

#include <gtest/gtest.h>

#include "support/widget_clicks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <set>

#include "../sync/download_test_support.h"
#include "core/archive_reader.h"
#include "core/crc.h"
#include "core/json.h"
#include "core/file_writer.h"
#include "model/content_state.h"
#include "model/gdpr_archive.h"
#include "model/school_details.h"
#include "model/signed_in.h"
#include "sync/image_download.h"
#include "sync/list_downloads.h"
#include "sync/other_downloads.h"
#include "sync/record_writes.h"
#include "sync/school_details_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/progress_windows.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

// Drives the export window by clicking its buttons from timers, because the call that opens it
// returns only once the window has closed. GdprExport signs in to the hub, a local test service
// whose clock, replies and request log the tests control. GdprSave needs no service: it answers
// the download question with No and saves a cache folder built by hand. Both feed file names to
// tk::requesterScript, and judge a run by the window's log, the recorded messages and the finished
// archive.
const QString kAdmin = u"larkspur"_s;

void ClickButton(int control) { test::ClickControl(control); }

// The widget is null while the window does not exist, so a timer may ask at any moment of a run.
bool SaveOffered() {
    QWidget* save = tk::detail::ControlWidget(kGdprExportSaveButton);
    return save != nullptr && save->isEnabled();
}

// The log from its oldest line to its newest.
QStringList LogLines() {
    QStringList lines;
    // Row 0 holds the newest line, so the rows are walked from the last one up.
    for (int row = tk::ItemCount(kGdprExportLog) - 1; row >= 0; --row) lines.append(tk::ItemText(kGdprExportLog, row));
    return lines;
}

// What unzip says of an archive: the names in order, or its test verdict.
QString Unzip(const QStringList& arguments) {
    QProcess unzip;
    unzip.start(u"unzip"_s, arguments);
    unzip.waitForFinished(60000);
    // Just the standard output is returned. If unzip cannot be started the text is empty, and the
    // comparisons made with it fail.
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// Adds scripted answers and a folder for saved archives to the signed-in download setup.
// GoogleTest builds a new fixture for each test, so the folder starts empty.
struct GdprExport : download_test::DownloadFixture {
    test::RecordingSinks answers{kAnswerYes};
    QTemporaryDir saves;

    void SetUp() override {
        DownloadFixture::SetUp();
        // Cleared before it is switched on, so that no file name queued by an earlier test is left
        // to answer this one.
        tk::requesterScript.reset();
        tk::requesterScript.active = true;
    }
    void TearDown() override {
        tk::requesterScript.reset();
        DownloadFixture::TearDown();
    }

    // Signs in without the lists, so that the export downloads every one.
    void SignInAt(const char* clock) {
        std::string error;
        // Fresh data makes each case of a table start from the same last export date. An ASSERT in
        // a helper like this ends the helper and not the test that called it.
        ASSERT_TRUE(hub->Reseed(error)) << error;
        // Pinned before the sign-in, so that the session and the export see the same time.
        hub->PinClock(clock);
        ASSERT_EQ(ValidateLogin(download_test::kAccount, qm::Credentials{kAdmin, kPassword}, 0).ok, 1);
        signedIn.accountCode = download_test::kAccount;
        // Cleared last, so that Commands and Received show what the window asked for and not the
        // sign-in.
        hub->ClearLog();
    }

    // Runs the window; `act` is called every 20 ms while it runs and may click.
    // A run that never ends is cancelled after a minute, and fails.
    void Run(const std::function<void()>& act) {
        QTimer ticker;
        ticker.setInterval(20);
        QObject::connect(&ticker, &QTimer::timeout, act);
        bool stuck = false;
        // Owned here, so that it never fires into a later test.
        QTimer limit;
        limit.setSingleShot(true);
        // The window's own loop keeps the test inside the call below, so a stuck run can be ended
        // only from a timer. The click closes the window and the flag then fails the test.
        QObject::connect(&limit, &QTimer::timeout, [&stuck] {
            stuck = true;
            ClickButton(kGdprExportCancelButton);
        });
        limit.start(60000);
        ticker.start();
        // Returns when the window closes; until then the two timers fire from inside its loop.
        EXPECT_EQ(OpenGdprDataExportWindow(qm::Credentials{kAdmin, kPassword}, 7), 0);
        ticker.stop();
        EXPECT_FALSE(stuck);
        EXPECT_FALSE(tk::WindowVisible(kGdprExportWindow));
    }

    // Runs until Save is offered, then cancels.
    QStringList RunUntilSaveOffered() {
        Run([] {
            if (SaveOffered()) ClickButton(kGdprExportCancelButton);
        });
        // Read after the window has closed, so the rows of the log have to outlast the run.
        return LogLines();
    }

    // Clicks Save once it is offered, answering the requester with `name`.
    void RunAndSave(const QString& name) {
        // Queued before the run, since the requester takes its answer as soon as Save is clicked.
        tk::requesterScript.answers.push_back(name);
        bool clicked = false;
        Run([&clicked] {
            // The timer goes on ticking during the save, and one file name is queued, so Save must
            // be clicked just once. A successful save closes the window without a Cancel.
            if (!clicked && SaveOffered()) {
                clicked = true;
                // Grabbed before the click, while the window stands ready to save. The picture
                // stays in the system's temporary folder; the test checks only that there is one.
                const QImage shot = tk::detail::WindowWidget(kGdprExportWindow)->grab().toImage();
                EXPECT_FALSE(shot.isNull());
                shot.save(QDir::temp().filePath(u"gdpr_export_window.png"_s));
                ClickButton(kGdprExportSaveButton);
            }
        });
    }

    // One name per request in the order received, repeats included, so counting a name counts its
    // requests.
    std::vector<std::string> Commands() {
        std::vector<std::string> commands;
        for (const auto& entry : hub->Log()) commands.push_back(entry.command);
        return commands;
    }
};

// ---- the permission rule

TEST_F(GdprExport, PermissionFollowsTheLastExportAndTheServiceAnswer) {
    const QString question = u"Are you sure you want to download all data (allowed once per 90 days)?"_s;
    // The date is 90 days after the last export: 4 November plus 26, 31, 31 and 2 days is 2
    // February.
    const QString warning = u"Full backup allowed once every 90 days.\r\rYou can download the complete backup again "
                            u"after 02/02/25.\r\rUntil then you can save the currently cached data."_s;
    const QString cacheOnly = u"Please click 'Save' to backup previously cached data."_s;
    const QString done = u"Completed download of all data to cache, now click 'Save'."_s;
    struct Case {
        const char* what;
        const char* clock;  // the stand-in's; the last export was 2024-11-04 16:00:00
        bool neverExported;
        bool invisible;
        int answer;
        std::string allowReply;  // "" = the stand-in's own answer
        QString asked;           // the question or warning, or nothing
        QString firstLine;
        QString lastLine;
        bool dateSent;
    };
    // The limit lies at 89 days: exactly 89 days after 2024-11-04 16:00:00 still gives the
    // warning, and one second more gives the question. The invisible case comes a day after the
    // last export and with a reply of allow 0, yet downloads everything without asking and sends
    // no date.
    const Case cases[] = {
        {"never exported", "2025-03-10 10:00:00", true, false, kAnswerYes, "", question, u"Download School details"_s,
         done, true},
        {"exactly 89 days", "2025-02-01 16:00:00", false, false, kAnswerYes, "", warning, cacheOnly, cacheOnly, false},
        {"89 days and a second", "2025-02-01 16:00:01", false, false, kAnswerYes, "", question,
         u"Download School details"_s, done, true},
        {"answered No", "2025-03-10 10:00:00", false, false, kAnswerNo, "", question, cacheOnly, cacheOnly, false},
        {"invisible", "2024-11-05 09:00:00", false, true, kAnswerYes, R"({"status":"ok","allow":0})", QString(),
         u"Download School details"_s, done, false},
        {"busy", "2025-03-10 10:00:00", false, false, kAnswerYes, R"({"status":"ok","allow":0})", question,
         u"Server too busy right now, however you can 'Save' cached data."_s,
         u"Server too busy right now, however you can 'Save' cached data."_s, false},
        {"refused with a reason", "2025-03-10 10:00:00", false, false, kAnswerYes,
         R"({"status":"Account suspended.","allow":0})", question, u"Server error: Account suspended."_s,
         u"Server error: Account suspended."_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the reply set by the case before, which would otherwise answer this case's
        // sign-in and export too.
        hub->ClearFaults();
        // Each case signs in visibly; the flag is raised afterwards, so it affects the export
        // alone.
        loginDetails.invisibleSignIn = 0;
        SignInAt(c.clock);
        loginDetails.invisibleSignIn = c.invisible ? 1 : 0;
        // Set after the sign-in, which fills in the date the hub has.
        if (c.neverExported) signInState.gdprBackupDate = 0;
        if (!c.allowReply.empty()) AddFault("allowbackup", "body", -1, c.allowReply);
        answers.messages.clear();
        answers.answers = {c.answer};
        // Taken after the change above, so that it is the value the export starts from.
        const qint32 signedInDate = signInState.gdprBackupDate;

        const QStringList log = RunUntilSaveOffered();
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.first(), c.firstLine);
        EXPECT_EQ(log.last(), c.lastLine);
        // The question, or the warning in its place (a picture the service
        // sends broken is reported too, later).
        QString asked;
        // Keeps the first question or backup warning and leaves later messages out. Whatever
        // stands before the last escape character, code 27, is cut off.
        for (const test::Recorded& m : answers.messages)
            if (asked.isEmpty() && (m.kind == test::Recorded::Asked || m.notice.text.startsWith(u"Full backup"_s)))
                asked = m.notice.text.section(QChar(27), -1);
        EXPECT_EQ(asked, c.asked);
        const auto commands = Commands();
        const bool permissionAsked = std::count(commands.begin(), commands.end(), "allowbackup") == 1;
        // The hub is asked whenever the run gets past the 89-day rule and the question, the
        // invisible case included. A warning or a No sends no request.
        EXPECT_EQ(permissionAsked, c.firstLine != cacheOnly);
        const bool sent = std::count(commands.begin(), commands.end(), "updatedetails") == 1;
        // These runs cancel without saving, so the date goes out with the finished downloads and
        // does not wait for an archive.
        EXPECT_EQ(sent, c.dateSent);
        // Sent, the date is now in the session and the details; else it stays.
        EXPECT_EQ(signInState.gdprBackupDate != signedInDate, c.dateSent);
        if (c.dateSent) {
            EXPECT_EQ(schoolDetails.gdprbackup, signInState.gdprBackupDate);
        }
    }
}

// ---- a whole export

TEST_F(GdprExport, AWholeExportHoldsEveryCachedReplyInOrder) {
    SignInAt("2025-03-10 10:00:00");
    // Given without an ending; the window has to add .gdpr itself.
    const QString name = saves.filePath(u"larkspur"_s);
    RunAndSave(name);
    const QString path = name + u".gdpr"_s;
    ASSERT_TRUE(QFileInfo::exists(path));
    // The owner's read and write bits are masked out, so any bit left for the group, for others or
    // for execution makes the result differ from 0.
    EXPECT_EQ(QFileInfo(path).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                QFile::WriteUser),
              0);
    // A second name here would be a working file left behind by the save.
    EXPECT_EQ(QDir(saves.path()).entryList(QDir::Files), QStringList{u"larkspur.gdpr"_s});
    EXPECT_TRUE(answers.Texts().contains(u"Completed exporting GDPR data.\r\rClick OK to continue..."_s))
        << answers.Texts().join(u" / "_s).toStdString();

    // The stand-in saw the permission, the downloads in step order, then the date.
    std::vector<std::string> order;
    // Runs of the same command count once, since some steps send one request per item and their
    // number depends on the data.
    for (const std::string& command : Commands())
        if (order.empty() || order.back() != command) order.push_back(command);
    const std::vector<std::string> expectedStart = {"allowbackup", "getdetails", "getusers",    "getforms",
                                                    "getprofiles", "getstudents", "getsubjects", "getreports"};
    std::string seen;
    for (const std::string& command : order) seen += command + " ";
    // Checked first because the range built below would run past the end of a shorter list.
    ASSERT_GE(order.size(), expectedStart.size() + 3) << seen;
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + long(expectedStart.size())), expectedStart);
    EXPECT_EQ(order.back(), "updatedetails");
    const auto dates = Received("updatedetails");
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_NE(dates[0].body.find("\"gdprbackup\""), std::string::npos);

    // unzip reads it whole, every entry deflated, in the order of the format.
    EXPECT_TRUE(Unzip({u"-t"_s, path}).contains(u"No errors detected"_s));
    // The option prints one name per line, and skipping empty parts drops the piece after the last
    // line break.
    const QStringList names = Unzip({u"-Z1"_s, path}).split(u'\n', Qt::SkipEmptyParts);
    // Seven lists, at least one documents or paragraph entry and the image list make nine, which
    // also makes index 7 valid below.
    ASSERT_GE(names.size(), 9);
    EXPECT_EQ(names.mid(0, 7), (QStringList{u"getdetails.json"_s, u"getusers.json"_s, u"getforms.json"_s,
                                             u"getprofiles.json"_s, u"getstudents.json"_s, u"getsubjects.json"_s,
                                             u"getreports.json"_s}));
    const qsizetype images = names.indexOf(u"getimages.json"_s);
    ASSERT_GT(images, 7);
    EXPECT_TRUE(names[7].startsWith(u"documents"_s));
    // Documents and paragraphs may alternate between the report sets, so any mixture of the two is
    // accepted here.
    for (qsizetype i = 7; i < images; ++i)
        EXPECT_TRUE(names[i].startsWith(u"documents"_s) || names[i].startsWith(u"paragraph"_s)) << names[i].toStdString();
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const QString& n) { return n.startsWith(u"paragraph"_s); }));
    for (qsizetype i = images + 1; i < names.size(); ++i) EXPECT_TRUE(names[i].startsWith(u"image"_s));
    EXPECT_GT(names.size(), images + 1) << "the cached image records";
    const QString verbose = Unzip({u"-Zv"_s, path});
    // unzip prints this line once per entry, so equal counts mean that no entry was stored
    // uncompressed. The blanks must match its output exactly.
    EXPECT_EQ(verbose.count(u"compression method:                             deflated"_s), names.size());

    // Each entry is its cached file's bytes; the details lack only the AI key.
    ArchiveReader reader;
    ASSERT_EQ(OpenArchiveReader(path, reader), ArchiveOpen::kOpened);
    QByteArray details;
    ASSERT_EQ(ReadArchiveEntry(reader, FindArchiveEntry(reader, u"getdetails.json"_s), kListEntryCap, details),
              EntryRead::kRead);
    QFile cachedDetails(dataFolders.cacheFolder + u"getdetails.json"_s);
    ASSERT_TRUE(cachedDetails.open(QIODevice::ReadOnly));
    const QByteArray cached = cachedDetails.readAll();
    EXPECT_TRUE(cached.contains("openaikey="));
    // The searched text has a backslash and an r, the JSON escape of a carriage return. Directly
    // after the equals sign it means an empty value, so the cache is seen to hold a key.
    EXPECT_FALSE(cached.contains("openaikey=\\r"));
    // The cached bytes pass through the program's own function for the comparison, and the next
    // check looks for the emptied value directly, so a function that did nothing would be noticed.
    EXPECT_EQ(details, WithAiKeyEmptied(cached));
    EXPECT_TRUE(details.contains("openaikey=\\r"));
    for (const QString& entry : {u"getusers.json"_s, u"getreports.json"_s, u"getimages.json"_s}) {
        QByteArray bytes;
        ASSERT_EQ(ReadArchiveEntry(reader, FindArchiveEntry(reader, entry), kListEntryCap, bytes), EntryRead::kRead);
        QFile file(dataFolders.cacheFolder + entry);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(bytes, file.readAll()) << entry.toStdString();
    }
}

// A setting changed after sign-in and saved: the export packs what the
// service holds now, and the program keeps working with the settings it had,
// so that a later Ok writes back nothing of sign-in time.
TEST_F(GdprExport, AnExportAfterASettingChangePacksItAndKeepsIt) {
    SignInAt("2025-03-10 10:00:00");
    // Leaves a details file in the cache with the old setting; an export that packed it as it
    // stands would miss the change made below.
    ASSERT_GT(DownloadDetails(download_test::kAccount, qm::Credentials{kAdmin, kPassword}, 0, 0), 0);  // cached at sign-in
    const qint32 before = schoolDetails.top;
    // Makes sure that 317 is a real change from the seeded data.
    ASSERT_NE(before, 317);
    schoolDetails.top = 317;
    ASSERT_NE(UploadSchoolDetails(qm::Credentials{kAdmin, kPassword}, 0).ok, 0);
    // The hub does not know this value, so reading its details back into the program would
    // overwrite it.
    schoolDetails.bottom = 299;  // changed here and not saved yet
    // Cleared after the preparations, so that a getdetails request seen later was made by the
    // export.
    hub->ClearLog();

    const QString name = saves.filePath(u"larkspur"_s);
    RunAndSave(name);
    EXPECT_EQ(schoolDetails.top, 317);
    EXPECT_EQ(schoolDetails.bottom, 299);
    EXPECT_GE(Received("getdetails").size(), 1u) << "asked afresh, not taken from the cache of sign-in";
    // The name proposed is the one the import looks for: the administrator's.
    ASSERT_FALSE(tk::requesterScript.calls.empty());
    EXPECT_EQ(tk::requesterScript.calls.back().kind, u"save"_s);
    EXPECT_EQ(tk::requesterScript.calls.back().prompt, u"larkspur.gdpr"_s);

    ArchiveReader reader;
    ASSERT_EQ(OpenArchiveReader(name + u".gdpr"_s, reader), ArchiveOpen::kOpened);
    QByteArray details;
    ASSERT_EQ(ReadArchiveEntry(reader, FindArchiveEntry(reader, u"getdetails.json"_s), kListEntryCap, details),
              EntryRead::kRead);
    EXPECT_TRUE(details.contains("317")) << details.left(400).constData();
}

// An image edited after its picture was cached, or deleted: the archive
// holds each image as the service has it at the export, and no other.
TEST_F(GdprExport, ImagesArePackedAsTheServiceHoldsThemAtTheExport) {
    const QString newGraphic = QString::fromLatin1(download_test::PngBytes(6, 4, 0x00AA33).toBase64(
        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // The checksum covers the encoded text of the picture and not the PNG bytes.
    const qint32 newCrc = ComputeTextChecksum(newGraphic);
    struct Case {
        const char* what;
        bool edit;            // offset X 25 and a new picture for image 50
        bool renewList;       // the list downloaded again after the edit, as the images window does
        bool delete51;        // image 51 deleted on the service
        // The defaults serve the first three cases, which leave both members out. The other clock
        // is exactly 89 days after the last export, where the window saves from the cache.
        const char* clock = "2025-03-10 10:00:00";  // within 90 days of the last export: the cache only
        bool cacheOnly = false;
    };
    const Case cases[] = {
        {"edited here, the list renewed", true, true, false},
        {"edited on another computer", true, false, false},
        {"deleted on another computer", false, false, true},
        {"edited here, the list renewed, cache only", true, true, false, "2025-02-01 16:00:00", true},
        {"deleted here, the list renewed, cache only", false, true, true, "2025-02-01 16:00:00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so the model, its tables and the image cache are put back
        // by hand. A cached picture from the case before would change what is downloaded.
        download_test::ResetModel();
        FillVocabularyTables();
        QDir(dataFolders.cacheFolder + u"images"_s).removeRecursively();
        SignInAt(c.clock);
        // At least three images are needed: 50 is edited, 51 is deleted or left as it is, and 52
        // stays out of the cache.
        ASSERT_GT(DownloadImages(download_test::kAccount, qm::Credentials{kAdmin, kPassword}, 0, 1), 2);
        // Image 52 is left out on purpose, to show later whether an uncached image is fetched.
        for (const qint32 id : {50, 51}) ASSERT_NE(DownloadImage(qm::Credentials{kAdmin, kPassword}, id, 0, 0), nullptr);
        const QString cached = dataFolders.cacheFolder + u"images/50.json"_s;
        ASSERT_TRUE(QFileInfo::exists(cached));
        // A copy and not a reference, since renewing the list below may change the table while the
        // old values are still needed for comparison.
        const ImageRecord before = reportContent.imageTable[size_t(FindImageSlot(50))];
        if (c.edit) {
            ImageRecord changed = before;
            changed.graphic = newGraphic;
            // Changed together with the picture, so that the checksum in the record fits its new
            // graphic.
            changed.crc = newCrc;
            changed.offsetx = 25;
            ASSERT_EQ(UploadChangedImage(qm::Credentials{kAdmin, kPassword}, changed, 0).ok, 1);
        }
        if (c.delete51) {
            ASSERT_EQ(DeleteImage(qm::Credentials{kAdmin, kPassword}, 51, 0).ok, 1);
        }
        if (c.renewList) DownloadImages(download_test::kAccount, qm::Credentials{kAdmin, kPassword}, 0, 1);
        hub->ClearLog();

        // Each case gets its own file, because they share one folder: "edited here, the list
        // renewed" becomes edited_here_the_list_renewed.
        const QString name = saves.filePath(QString::fromLatin1(c.what).replace(u' ', u'_').remove(u','));
        RunAndSave(name);
        ArchiveReader reader;
        ASSERT_EQ(OpenArchiveReader(name + u".gdpr"_s, reader), ArchiveOpen::kOpened);
        QByteArray bytes;
        ASSERT_EQ(ReadArchiveEntry(reader, FindArchiveEntry(reader, u"image50.json"_s), kListEntryCap, bytes),
                  EntryRead::kRead);
        JsonDocument image;
        JsonError error;
        ASSERT_TRUE(ParseJson(bytes, image, error));
        // A missing member gives an empty text, so the comparison fails instead of reading through
        // a null pointer.
        const auto member = [&image](const char* key) {
            const JsonValue* value = image.Member(QString::fromLatin1(key));
            return value ? value->Text() : QString();
        };
        EXPECT_EQ(member("offsetx"), c.edit ? u"25"_s : QString::number(before.offsetx));
        EXPECT_EQ(member("crc").toLongLong(), c.edit ? newCrc : before.crc);
        EXPECT_EQ(member("graphic") == newGraphic, c.edit);
        // The archive starts with the lists, so an image's index is above 0 whenever it is found.
        EXPECT_EQ(FindArchiveEntry(reader, u"image51.json"_s) > 0, !c.delete51);
        // An image whose cached record is current is not downloaded again.
        std::set<std::string> asked;
        // A set, because it matters whether an image was asked for and not how often.
        for (const auto& request : Received("downloadimage")) asked.insert(request.body);
        const auto askedFor = [&asked](const char* id) {
            return std::any_of(asked.begin(), asked.end(), [id](const std::string& body) {
                // The closing quote is part of the search, so an id matches as a whole and not as
                // the start of a longer one.
                return body.find(std::string("\"image\":\"") + id + "\"") != std::string::npos;
            });
        };
        // An edited image is fetched in the cache-only case as well, because its cached record no
        // longer agrees with the renewed list.
        EXPECT_EQ(askedFor("50"), c.edit);
        // Image 51 is either cached and unchanged or deleted, and neither calls for a download.
        EXPECT_FALSE(askedFor("51"));
        EXPECT_EQ(askedFor("52"), !c.cacheOnly) << "an image not cached is downloaded in a full export";
    }
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// The save on fixture folders, without the service: the question answered No.
struct GdprSave : ::testing::Test {
    test::RecordingSinks answers{kAnswerNo};
    QTemporaryDir data, saves;
    QString root;

    void SetUp() override {
        // Relative names are appended directly to this path, hence the slash at its end.
        root = QDir(data.path()).canonicalPath() + u"/"_s;
        dataFolders.reset();
        // Both folders are the same here, so the lists, the report set files and the images lie
        // under one root.
        dataFolders.programDataFolder = root;
        dataFolders.cacheFolder = root;
        signInState.reset();
        tk::requesterScript.reset();
        tk::requesterScript.active = true;
        // The teachers' list getusers.json is left out on purpose: the save must pass over it and
        // still log its line.
        for (const char* list : {"getdetails", "getforms", "getprofiles", "getstudents", "getsubjects", "getimages"})
            Put(QString::fromLatin1(list) + u".json"_s, QByteArray("{\"status\":\"ok\"}"));
        Put(u"getreports.json"_s, R"({"status":"ok","reports":[{"id":41},{"id":42},{"id":43}]})");
        Put(u"data/41/getdocuments.json"_s, "{\"documents\":[]}");
        Put(u"data/41/5/9.txt"_s, "body = nine\n");
        // The leading zero disappears in the archive, where this becomes paragraph10.txt. It also
        // comes before 9.txt, as the entries follow the order of the file names.
        Put(u"data/41/5/010.txt"_s, "body = ten\n");
        // This file and the next four must be left out: a name that is no number, the number 0,
        // another ending, a folder numbered 0 and a folder that is no number.
        Put(u"data/41/5/notes.txt"_s, "x");
        Put(u"data/41/5/0.txt"_s, "x");
        Put(u"data/41/5/12.json"_s, "x");
        Put(u"data/41/0/3.txt"_s, "x");
        Put(u"data/41/x/4.txt"_s, "x");
        Put(u"data/42/6/11.txt"_s, "body = eleven\n");  // no documents list
        // A folder under the list's name exists but cannot be read as a file, which is a different
        // case from set 42, where nothing is there.
        QDir().mkpath(root + u"data/43/getdocuments.json"_s);  // unreadable: a folder
        Put(u"data/43/7/13.txt"_s, "x");
        Put(u"images/3.json"_s, "{\"id\":3}");
        // Like the paragraphs, images need a number above 0 as their name, so of the three just
        // image3.json is saved.
        Put(u"images/0.json"_s, "{}");
        Put(u"images/logo.json"_s, "{}");
    }
    void TearDown() override { tk::requesterScript.reset(); }

    // Creates the parent folders first, as opening a file for writing does not. The bytes reach
    // the disk when the file object goes out of scope.
    void Put(const QString& relative, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(root + relative).path());
        QFile file(root + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Saves under `name`; `cancelAfterSave` clicks Cancel once the save runs.
    void Save(const QString& name, bool cancelAfterSave = false) {
        tk::requesterScript.answers.push_back(name);
        int clicks = 0;
        QTimer ticker;
        ticker.setInterval(20);
        QObject::connect(&ticker, &QTimer::timeout, [&clicks, cancelAfterSave] {
            // The counter marks the stage: at 0 the timer waits for Save to be offered, at 1 it
            // may click Cancel once, and after that it does nothing.
            if (clicks == 0 && SaveOffered()) {
                ClickButton(kGdprExportSaveButton);
                ++clicks;
            } else if (clicks == 1 && cancelAfterSave) {
                ClickButton(kGdprExportCancelButton);
                ++clicks;
            }
        });
        // Owned here, so that it never fires into a later test.
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [] { ClickButton(kGdprExportCancelButton); });
        limit.start(60000);
        ticker.start();
        OpenGdprDataExportWindow(qm::Credentials{u"larkspur"_s, u"secret"_s}, 7);
    }
};

TEST_F(GdprSave, OnlyNumberedFilesOfReportSetsWithADocumentsListAreSaved) {
    // The name already has an ending, and .gdpr is added to it instead of replacing it.
    Save(saves.filePath(u"Backup.zip"_s));
    const QString path = saves.filePath(u"Backup.zip.gdpr"_s);
    ASSERT_TRUE(QFileInfo::exists(path)) << LogLines().join(u"\n"_s).toStdString();
    EXPECT_EQ(QDir(saves.path()).entryList(QDir::Files), QStringList{u"Backup.zip.gdpr"_s});
    // Set 41 alone supplies documents and paragraphs. Sets 42 and 43 have no readable documents
    // list, so their paragraphs 11 and 13 stay out although the files exist.
    EXPECT_EQ(Unzip({u"-Z1"_s, path}).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{u"getdetails.json"_s, u"getforms.json"_s, u"getprofiles.json"_s, u"getstudents.json"_s,
                           u"getsubjects.json"_s, u"getreports.json"_s, u"documents41.json"_s,
                           u"paragraph10.txt"_s, u"paragraph9.txt"_s, u"getimages.json"_s, u"image3.json"_s}));
    const QStringList log = LogLines();
    EXPECT_EQ(log.first(), u"Please click 'Save' to backup previously cached data."_s);
    EXPECT_TRUE(log.contains(u"Compressing Teachers"_s)) << "a missing file keeps its line";
    // The line is written before the list is read, so it appears for set 43 too, whose list then
    // fails.
    EXPECT_TRUE(log.contains(u"Compressing Documents List for Report ID#: 43"_s));
    EXPECT_FALSE(log.contains(u"Compressing Paragraph ID#: 13"_s));
    EXPECT_FALSE(log.contains(u"Compressing Paragraph ID#: 11"_s));
    EXPECT_EQ(log.last(), u"Completed exporting GDPR data."_s);
}

TEST_F(GdprSave, CancelWhileSavingLeavesNoFile) {
    Save(saves.filePath(u"school"_s), true);
    // Hidden files are listed too, so a partly written file under a dotted name would also be
    // found.
    EXPECT_TRUE(QDir(saves.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(LogLines().contains(u"Completed exporting GDPR data."_s));
}

TEST_F(GdprSave, AFileThatCannotBeCreatedOrWrittenLeavesSaveOffered) {
    // A folder that does not exist cannot hold the file.
    tk::requesterScript.answers.push_back(saves.filePath(u"no such folder/school"_s));
    // The answers are used in the order queued: the first Save fails at creating the file, the
    // second gets this name and fails while writing.
    tk::requesterScript.answers.push_back(saves.filePath(u"school"_s));
    // Limits the fault to paths containing this name, so other files can still be written.
    fileWriterFault.pathPart = u"school.gdpr"_s;
    fileWriterFault.failAfterBytes = 100;
    int clicks = 0;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&clicks] {
        if (clicks < 3 && SaveOffered()) {
            // Counted before the click, so the first and second clicks go to Save and the third
            // goes to Cancel, which closes the window.
            ++clicks;
            ClickButton(clicks < 3 ? kGdprExportSaveButton : kGdprExportCancelButton);
        }
    });
    ticker.start();
    OpenGdprDataExportWindow(qm::Credentials{u"larkspur"_s, u"secret"_s}, 7);
    // The fault is global and would break writes in later tests, so it is lifted as soon as the
    // run ends.
    fileWriterFault.reset();
    EXPECT_EQ(clicks, 3) << "Save was offered again after each failure";
    EXPECT_TRUE(answers.Texts().contains(u"Unable to create the GDPR file."_s)) << answers.Texts().join(u"/"_s).toStdString();
    EXPECT_TRUE(answers.Texts().contains(u"Unable to write the GDPR file."_s));
    // The write that broke off after 100 bytes must have removed its partial file.
    EXPECT_TRUE(QDir(saves.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(GdprExportNames, ArchiveNamesEndInGdpr) {
    const std::pair<const char*, const char*> cases[] = {
        {"/t/school", "/t/school.gdpr"},       {"/t/Backup.zip", "/t/Backup.zip.gdpr"},
        {"/t/school.GDPR", "/t/school.GDPR"},  {"/t/school.gdpr", "/t/school.gdpr"},
        {"/t/v1.2/school", "/t/v1.2/school.gdpr"},
    };
    for (const auto& [chosen, saved] : cases) EXPECT_EQ(GdprArchiveName(QString::fromUtf8(chosen)), QString::fromUtf8(saved));
}

// The walk stops at the first empty slot, and after the last slot even when
// every one is filled.
TEST(GdprExportNames, TheImageWalkEndsAtAnEmptySlotOrTheTablesEnd) {
    reportContent.reset();
    int walked = 0;
    // Fills the whole table, so that nothing but its end can stop the first walk.
    for (int i = 0; i < kImageSlots; ++i) reportContent.imageTable[size_t(i)].id = i + 1;
    while (ImageSlotToDownload(walked)) ++walked;
    EXPECT_EQ(walked, 8001);
    // Slots 0 to 9 stay filled, so the walk counts 10. The filled slots after the gap are not
    // reached.
    reportContent.imageTable[10].id = 0;
    walked = 0;
    while (ImageSlotToDownload(walked)) ++walked;
    EXPECT_EQ(walked, 10);
    // The image table is global, so the made-up ids are removed before other tests use it.
    reportContent.reset();
}

}  // namespace
}  // namespace qm
