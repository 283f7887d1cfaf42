// The GDPR data import window offscreen against the stand-in's second
// account: archives written here from small JSON texts are loaded with a
// click on Load, checked whole, and imported; the account is then downloaded
// again and the stand-in's log read. Damaged archives send nothing at all.

#include "exchange/gdpr_import_window.h"

#include <gtest/gtest.h>

#include "support/widget_clicks.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "../sync/download_test_support.h"
#include "core/json.h"
#include "core/markers.h"
#include "exchange/gdpr_export_window.h"
#include "json_util.h"
#include "net/request_envelope.h"
#include "net/request_pipeline.h"
#include "store.h"
#include "sync/gdpr_import_reports.h"
#include "sync/import_writes.h"
#include "sync/paragraph_request.h"
#include "ui/progress_windows.h"
#include "wire_text.h"
#include "core/archive_reader.h"
#include "core/core_state.h"
#include "core/crc.h"
#include "core/icon_numbers.h"
#include "core/folder_archive.h"
#include "core/server_text.h"
#include "model/content_state.h"
#include "model/school_details.h"
#include "model/signed_in.h"
#include "net/session_folders.h"
#include "sync/gdpr_import.h"
#include "sync/record_writes.h"
#include "toolkit/controls.h"
#include "toolkit/image.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/terminology.h"
#include "support/record_with.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

// Serves both as the login and as the account code. The archive also holds a teacher with this
// very login (user 102), which forces the import to find another login for that teacher.
const QString kAccount = u"hawthorn"_s;
// The zip functions take this number to tell which open archive they work on, so WriteArchive has
// to pass the same one when it creates, fills and closes the file.
constexpr int kArchiveSlot = 1;
// Closes the log of an archive that failed its check, beneath the line that names the entry at
// fault.
const QString kDamaged = u"Nothing was imported: the archive is damaged."_s;
const QString kCompleted =
    u"Completed importing GDPR data.\r\rYou should now restart Quillmark as soon as possible.\r\rClick OK to continue..."_s;
// Writes() filters the hub's log through this set. A command that is not listed is dropped
// silently, so a new kind of write must be added here, or the tests that expect no writes would
// not notice it.
const std::set<std::string> kWrites = {"uploadsubject", "uploadimage", "uploadprofile", "uploadform", "createuser",
                                       "updateuser",    "uploadreport", "updatedetails", "uploadstudent",
                                       "updatedocument", "saveparagraph"};

// Gives the wire form without the second argument, so the result does not depend on a school's
// key. Enciphered passes true for the texts that must depend on it.
QString Text(const char* text) { return EncodeServerText(QString::fromUtf8(text)); }

// A "~" text enciphered with the key of the school the archive came from.
QString Enciphered(const char* text) {
    // EncodeServerText enciphers with the global school key, so that key is swapped for the one
    // made from the archive's name and put back afterwards. Left unrestored, texts enciphered
    // later in the test would be written with the wrong school's key.
    const KeyBuffer own = schoolKeyBuffer;
    schoolKeyBuffer.store(KeyTextBytes(u"oakfield"_s));
    const QString value = EncodeServerText(QString::fromUtf8(text), true);
    schoolKeyBuffer = own;
    return value;
}

// An 8 by 8 picture as base64url text without padding. The archive's checksums are taken over this
// text and not over the PNG bytes, and the tests compute them again from a fresh call, so it must
// give the same text each time.
QString Graphic() {
    return QString::fromLatin1(download_test::PngBytes(8, 8, 0x336699)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The Infant layout as the account holds it once SignIn has written it.
const char* const kInfantList =
    "1S,-17,,,,0,0,0,120:S,-20,,,,0,0,0,120:S,-21,,,,0,0,0,80:S,-25,,,,0,0,0,60:S,-26,,,,0,0,0,60:"
    "S,-28,,,,0,0,0,40:S,-29,,,,0,0,0,40:S,-34,,,,0,0,0,60:B:S,-38,,,,0,0,0,200:S,-36,,,,0,0,0,80";

using Entries = QList<std::pair<QString, QByteArray>>;

// A whole school, archived: every kind, with the cases the import must
// handle in each.
Entries SchoolEntries() {
    // The picture's checksum goes into both the image list and the image record, so in this
    // archive the two agree. ASecondImportCreatesNoSubjectOrImageAgain changes the list's copy to
    // pull them apart.
    const QString graphic = Graphic();
    const QString crc = QString::number(ComputeTextChecksum(graphic));
    // User 101's login "Oakfield" matches the archive's name in another case, so that teacher
    // becomes the account's administrator. User 102 has the login the administrator already holds
    // and has to be renamed. User 103 has an enciphered name, an image and an access list with two
    // forms.
    const QString users =
        uR"({"status":"ok","users":[
 {"id":102,"login":"hawthorn","fullname":"%1","email":"","form_id":202,"access":"*|*","image_id":0,"subjects":"",
  "students":0,"censor":0,"favourites":"","spelling":"","groups":"","banks":"","avatar_id":0,"weblastlogin":""},
 {"id":101,"login":"Oakfield","fullname":"%2","email":"%3","form_id":201,"access":"*|*","image_id":0,
  "subjects":"","students":7,"censor":0,"favourites":"%4","spelling":"","groups":"","banks":"",
  "weblastlogin":"2025-01-01 08:00:00"},
 {"id":103,"login":"cgrey","fullname":"%5","email":"","form_id":0,"access":"201|203","image_id":601,
  "subjects":"","students":1,"censor":1,"favourites":"","spelling":"%6","groups":"","banks":"%7",
  "weblastlogin":"2024-06-01 08:00:00"}]})"_s
            .arg(Text("Mr Ben Taken"), Text("Mrs Ada Oak"), Text("ada@oakfield.example"), Text("T\tWell done"),
                 Enciphered("Miss Cara Grey"), Text("colour"), Text("english|maths"));
    // Subject names and banks in need of tidying: "; grid Maths" is to become "Grid Maths", the
    // bank "Religious Education KS2" is to become "Religious Education" and "languages,," is to
    // become "languages". Drama is plain, but two tests hide it on the account first, and there it
    // must not be added.
    const QByteArray subjects = R"({"status":"ok","subjects":[
 {"id":301,"name":"P.E.","bank":""},
 {"id":302,"name":"; grid Maths","bank":""},
 {"id":303,"name":";grid Science","bank":""},
 {"id":304,"name":"RE Year 5","bank":"Religious Education KS2"},
 {"id":305,"name":"Polish club","bank":"languages,,"},
 {"id":306,"name":"Acknowledgement slip","bank":"english"},
 {"id":307,"name":"Drama","bank":""}]})";
    // Image 601 has a record entry in the archive and 602 has none. Whatever refers to 602 must
    // therefore end up with image 0, as pupil 701 does.
    const QString images = uR"({"status":"ok","images":[
 {"id":601,"name":"Crest","crc":%1,"imagetype_id":1},
 {"id":602,"name":"Lost","crc":5,"imagetype_id":3}]})"_s.arg(crc);
    const QString image601 =
        uR"({"status":"ok","id":601,"crc":%1,"offsetx":2,"offsety":3,"resizex":40,"resizey":50,"graphic":"%2"})"_s.arg(
            crc, graphic);
    // Layout 401 mixes a school subject, a hidden one, a built-in one and the unknown id 999.
    // Layout 402 matches the account's "Infant layout" but for case, a trailing blank and its
    // orientation. Layout 403 has an advanced value out of range and ids inside a differently
    // built section list.
    const QString layouts = uR"({"status":"ok","profiles":[
 {"id":401,"name":"Junior","advanced":0,"orientation":0,
  "sectionlist":"1S,302,,,,0,0,0,60:S,307,,,,0,0,0,60:*S,-17,,,,0,0,0,60,x:S,999,,,,0,0,0,40:B::"},
 {"id":402,"name":"infant layout ","advanced":0,"orientation":1,"sectionlist":"%1"},
 {"id":403,"name":"Booklet","advanced":99,"orientation":0,"sectionlist":"0,Front,303:6,a,305,4,5,6,7,8,9"}]})"_s
                                .arg(QLatin1String(kInfantList));
    // Ash names Birch as its next form and Birch names Ash. Whichever is created first cannot yet
    // carry the other's new id, so a second pass has to complete the link. OAK differs from the
    // account's Oak in case alone and must be matched, not added.
    const QByteArray forms = R"({"status":"ok","forms":[
 {"id":201,"name":"Ash","profile_id":401,"profile1_id":401,"profile2_id":403,"next_id":202,"year":5,"matched":"Year 5",
  "image_id":0},
 {"id":202,"name":"Birch","profile_id":401,"profile1_id":401,"profile2_id":401,"next_id":201,"year":6,
  "matched":"Year 6","image_id":601},
 {"id":203,"name":"OAK","profile_id":402,"profile1_id":402,"profile2_id":402,"next_id":0,"year":1,
  "matched":"Year 1","image_id":0}]})";
    // Summer 2024 is new to the account, while Spring 2025 is there already under id 60, so one
    // report set is created and the other is just mapped.
    const QByteArray reports = R"({"status":"ok","reports":[
 {"id":501,"name":"Summer 2024","layout_id":0},{"id":502,"name":"Spring 2025","layout_id":1}]})";
    // The report, both teachers and the image are archived ids, so the details can be written
    // correctly only after those kinds have been imported and mapped. There is no AI key among the
    // members, which lets the test see that the account keeps its own.
    const QString details = uR"({"status":"ok","name":"%1","address":"%2","report":501,"headteacher":101,
 "deputyhead":103,"image":601,"vsubjects":"","banks":""})"_s.arg(Text("Oakfield Primary"), Text("1 Oak Lane"));
    // Pupil 701 has blanks around the UPN and an image that cannot be imported. 702 and 703 share
    // names and birth date and have no UPN, which makes them indistinguishable, and 702 has gender
    // 7. 704 matches an account pupil by UPN in another case and has no known-as name.
    const QString pupils = uR"({"status":"ok","students":[
 {"id":701,"upn":" B111 ","knownas":"%1","forename":"%2","surname":"%3","dob":"2016-04-01 00:00:00","gender":0,
  "form_id":201,"profile_id":403,"year_id":8,"image_id":602,"email":"","copies":1},
 {"id":702,"upn":"","knownas":"%4","forename":"%4","surname":"%5","dob":"2017-02-02 00:00:00","gender":7,
  "form_id":202,"profile_id":0,"year_id":9,"image_id":601,"email":"","copies":2},
 {"id":703,"upn":"","knownas":"%4","forename":"%4","surname":"%5","dob":"2017-02-02 00:00:00","gender":1,
  "form_id":202,"profile_id":0,"year_id":9,"image_id":601,"email":"","copies":2},
 {"id":704,"upn":"a999123416040","knownas":"","forename":"%6","surname":"%7","dob":"2018-05-05 00:00:00",
  "gender":1,"form_id":203,"profile_id":0,"year_id":0,"image_id":0,"email":"","copies":1}]})"_s
                               .arg(Text("Ty"), Text("Tyler"), Enciphered("Stone"), Text("Kim"), Text("Lee"),
                                    Text("Ruby"), Text("Shaw-Jones"));
    // The image list is stored with a leading blank and in capitals, so the import has to look
    // entries up without regard to either. The paragraph entry begins with a UTF-8 byte order mark
    // and an empty line before its first field.
    return {
        {u"getdetails.json"_s, details.toUtf8()},
        {u"getusers.json"_s, users.toUtf8()},
        {u"getforms.json"_s, forms},
        {u"getprofiles.json"_s, layouts.toUtf8()},
        {u"getstudents.json"_s, pupils.toUtf8()},
        {u"getsubjects.json"_s, subjects},
        {u"getreports.json"_s, reports},
        {u"documents501.json"_s, R"({"status":"ok","documents":[{"id":1,"student_id":701,"report_id":501}]})"},
        {u"paragraph9001.txt"_s, "\xEF\xBB\xBF\nReport = 501\nStudent = 701\nSubject = 302\nState = 1\nBody = SGk\n"},
        {u" GETIMAGES.JSON"_s, images.toUtf8()},
        {u"image601.json"_s, image601.toUtf8()},
    };
}

// Takes the list by value, so the caller's entries stay whole. The name is compared exactly,
// leading blank and case included, and a name that matches nothing removes nothing without a word.
Entries Without(Entries entries, const QString& name) {
    entries.removeIf([&name](const auto& e) { return e.first == name; });
    return entries;
}

Entries Replaced(Entries entries, const QString& name, const QByteArray& bytes) {
    // Changes the bytes in place, so the entry keeps its position in the archive. As in Without,
    // the name must be exact, otherwise the archive comes back unchanged.
    for (auto& e : entries)
        if (e.first == name) e.second = bytes;
    return entries;
}

// The first bytes of the entry's deflated data overwritten with a block of
// a type deflate does not have.
void CorruptEntryData(const QString& path, const QString& name) {
    // Returns void because the ASSERT macros leave the function with a bare return. A failed one
    // ends this helper alone, not the test that called it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The first occurrence of the name is the one in the entry's local header, since the zip's
    // central directory comes after the data. The name follows 30 fixed bytes, and the check asks
    // for more than 30, so the entry to break must not be the archive's first.
    const qsizetype at = bytes.indexOf(name.toUtf8());
    ASSERT_GT(at, 30);
    const qsizetype header = at - 30;
    ASSERT_EQ(bytes.mid(header, 4), QByteArray("PK\x03\x04", 4));
    const auto le16 = [&bytes](qsizetype i) { return int(uchar(bytes[i])) | int(uchar(bytes[i + 1])) << 8; };
    // The header holds the name's length at offset 26 and the extra field's at 28, low byte first,
    // and the data begins after both. For "getprofiles.json" with no extra field that is header +
    // 30 + 16 + 0 = header + 46.
    const qsizetype data = header + 30 + le16(header + 26) + le16(header + 28);
    // Deflate reads a block's header from the low bits: 0xFF gives a set final bit and block type
    // 3, which is reserved, so decompression fails at once. The file keeps its length, so the
    // zip's list of entries still opens and the fault is met in the entry itself.
    for (qsizetype i = data; i < data + 4; ++i) bytes[i] = char(0xFF);
    file.seek(0);
    file.write(bytes);
}

// The log from its oldest line to its newest.
QStringList LogLines() {
    // The list box shows its newest line in row 0, so reading from the last row up gives the order
    // of events. Import calls this once the window is hidden, which relies on the control's rows
    // outliving the window's closing.
    QStringList lines;
    for (int row = tk::ItemCount(kGdprImportLog) - 1; row >= 0; --row) lines.append(tk::ItemText(kGdprImportLog, row));
    return lines;
}

// Brings the icon to the same pixel format as RowIcon, so that comparing the two images compares
// their pixels. No icon gives a null image.
QImage IconAs(const ImageHandle& icon) {
    return icon ? icon->convertToFormat(QImage::Format_ARGB32) : QImage();
}

// The icon a log row shows, at the size of the list's icons.
QImage RowIcon(int row) {
    // A missing control, a missing row and a row without an icon all give a null image. The pixmap
    // is asked for in the icon's own first size, or 16 by 16 if it names none, so that no scaling
    // blurs the comparison.
    auto* list = qobject_cast<QListWidget*>(tk::detail::ControlWidget(kGdprImportLog));
    if (list == nullptr || list->item(row) == nullptr) return QImage();
    const QIcon icon = list->item(row)->icon();
    if (icon.isNull()) return QImage();
    return icon.pixmap(icon.availableSizes().value(0, QSize(16, 16))).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Import reads the Load button as the window's state: once it has been clicked, Load enabled again
// means that the archive was refused and the window is waiting for the user.
bool LoadOffered() {
    QWidget* load = tk::detail::ControlWidget(kGdprImportLoadButton);
    return load != nullptr && load->isEnabled();
}

// Finds the first record with exactly this name, or null. The pointer leads into the list itself,
// so it must not be used after the list has been downloaded again or changed.
template <typename Record>
const Record* Named(const QList<Record>& list, const QString& name) {
    for (const Record& r : list)
        if (r.name == name) return &r;
    return nullptr;
}

// Adds to the download fixture a sink that answers questions with yes and records the messages,
// and a temporary folder for the archives. The sink is needed because the import asks for
// confirmation before it goes on.
struct GdprImport : download_test::DownloadFixture {
    test::RecordingSinks answers{kAnswerYes};
    QTemporaryDir files;

    void SetUp() override {
        DownloadFixture::SetUp();
        // The log's two marks, told apart by colour where the program's
        // icons are not loaded.
        if (!tk::ImageExists(kTickIcons + 2)) tk::CreateImage(kTickIcons + 2, 16, 16, 24, 0x00A000);
        // Tick and cross need different pictures, as ARefusedWriteIsCrossedAndCounted tells them
        // apart by their pixels. It looks them up under these same offsets, so the numbers have to
        // change in both places.
        if (!tk::ImageExists(kCrossIcons + 4)) tk::CreateImage(kCrossIcons + 4, 16, 16, 24, 0x0000C0);
        // With the script active, the file requester takes its answer from a queue and does not
        // wait for a user. The reset comes first so that answers left by another test cannot be
        // taken here.
        tk::requesterScript.reset();
        tk::requesterScript.active = true;
        SignIn();
    }
    void TearDown() override {
        // The requester script and the archive key are globals. They are cleared here so that the
        // next test does not start with this one's answers or decipher with its key.
        tk::requesterScript.reset();
        archiveKeyBuffer.reset();
        DownloadFixture::TearDown();
    }

    // The second account's administrator, with every list downloaded.
    void SignIn() {
        // Starts from an empty model, as after a restart of the program, so tests also call it
        // between two imports. Afterwards the model holds what the service has, not what the
        // previous import left in memory.
        FreshModel();
        ASSERT_EQ(ValidateLogin(kAccount, qm::Credentials{kAccount, kPassword}, 0).ok, 1);
        signedIn.accountCode = kAccount;
        // Writes layout 23 with kInfantList on each sign-in, so its section list equals that of
        // archived layout 402. Its orientation is 0 against the archive's 1, which shows that an
        // equal section list alone is enough to skip the write.
        ASSERT_EQ(UploadChangedProfile(qm::Credentials{kAccount, kPassword},
                                       RecordWith<ProfileRecord>([&](ProfileRecord& r) {
                                           r.id = 23;
                                           r.name = u"Infant layout"_s;
                                           r.orientation = 0;
                                           r.sectionlist = QString::fromLatin1(kInfantList);
                                           r.advanced = 0;
                                       }),
                                       0).ok,
                  1);
        DownloadAll();
        // Must come last: it removes the sign-in's own upload and downloads, so that the log then
        // shows what the import sent.
        hub->ClearLog();
    }

    // Empties the model and refills the vocabulary tables. Calling it with DownloadAll makes the
    // later checks read the service's records and not the import's local copies.
    static void FreshModel() {
        download_test::ResetModel();
        FillVocabularyTables();
    }

    void DownloadAll() {
        // Fetches the lists the import matches against. Documents are not among them, so tests
        // that compare documents call DownloadDocuments for the report set themselves.
        DownloadDetails(kAccount, qm::Credentials{kAccount, kPassword}, 0, 1);
        DownloadUsers(kAccount, qm::Credentials{kAccount, kPassword}, 0, 1);
        DownloadForms(kAccount, qm::Credentials{kAccount, kPassword}, 0, 1);
        DownloadProfiles(kAccount, qm::Credentials{kAccount, kPassword}, 0, 1);
        DownloadStudents(kAccount, qm::Credentials{kAccount, kPassword}, 0, 1);
        DownloadSubjects(kAccount, qm::Credentials{kAccount, kPassword}, 0, 1);
        DownloadReports(kAccount, qm::Credentials{kAccount, kPassword}, 0, 1);
        DownloadImages(kAccount, qm::Credentials{kAccount, kPassword}, 0, 1);
    }

    // The file's name is part of the input, since the import takes its base name as the
    // administrator's login. The default matches user 101, and a different name has to match some
    // archived login or the import refuses.
    QString WriteArchive(const Entries& entries, const QString& name = u"oakfield.gdpr"_s) {
        const QString path = files.filePath(name);
        EXPECT_TRUE(CreateZipArchiveBeside(kArchiveSlot, path));
        for (const auto& [entry, bytes] : entries) EXPECT_TRUE(AddBytesToZipArchive(kArchiveSlot, entry, bytes));
        EXPECT_TRUE(CloseZipArchive(kArchiveSlot));
        return path;
    }

    // Runs the window, clicks Load with `path` as the requester's answer and
    // waits: an import ends the window itself; Load offered again (a damaged
    // archive) is answered with Cancel. A window still open after two
    // minutes is cancelled, and fails.
    QStringList Import(const QString& path, const QString& shot = QString()) {
        // The path is queued before the window opens, because ImportGdprData does not return until
        // the window has closed. Messages of an earlier import are dropped, so that InfoMessages
        // speaks of this one alone.
        tk::requesterScript.answers.push_back(path);
        answers.messages.clear();
        bool clicked = false;
        bool stuck = false;
        // ImportGdprData blocks, so the test acts from a timer that fires inside the window's own
        // event loop. The first tick that finds the window visible clicks Load, and the later ones
        // watch for its result.
        QTimer ticker;
        ticker.setInterval(20);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (!tk::WindowVisible(kGdprImportWindow)) return;
            if (!clicked) {
                clicked = true;
                test::ClickControl(kGdprImportLoadButton);
            } else if (LoadOffered()) {
                // The picture has to be taken before Cancel closes the window.
                Grab(shot);
                test::ClickControl(kGdprImportCancelButton);
            } else if (!shot.isEmpty() && tk::ItemCount(kGdprImportLog) > 12) {
                // Runs on each tick once more than 12 lines are logged, and each grab overwrites
                // the same file, so the last picture taken before the window closes is the one
                // that remains.
                Grab(shot);
            }
        });
        // Owned here, so that it never fires into a later test.
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [&stuck] {
            stuck = true;
            test::ClickControl(kGdprImportCancelButton);
        });
        // Both timers have to be started before the next call, which blocks. Started after it,
        // nothing would click Load and nothing would end a window that hangs.
        limit.start(120000);
        ticker.start();
        EXPECT_EQ(ImportGdprData(kAccount, qm::Credentials{kAccount, kPassword}, 7), 0);
        ticker.stop();
        EXPECT_FALSE(stuck);
        EXPECT_FALSE(tk::WindowVisible(kGdprImportWindow));
        return LogLines();
    }

    // An empty name means no picture is wanted. Otherwise it goes to the system's temporary
    // folder, not to the fixture's, so it is still there after the test.
    static void Grab(const QString& shot) {
        if (shot.isEmpty()) return;
        const QImage picture = tk::detail::WindowWidget(kGdprImportWindow)->grab().toImage();
        EXPECT_FALSE(picture.isNull());
        picture.save(QDir::temp().filePath(shot));
    }

    // The write commands since the log was last cleared, in the order the hub received them.
    // Downloads are left out, so an empty result does not mean that nothing was requested.
    std::vector<std::string> Writes() {
        std::vector<std::string> writes;
        for (const auto& entry : hub->Log())
            if (kWrites.count(entry.command)) writes.push_back(entry.command);
        return writes;
    }

    // Keeps the notices that were merely shown. The question at the start of an import is recorded
    // too, but under another kind, so a normal import gives exactly one text here.
    QStringList InfoMessages() const {
        QStringList texts;
        for (const test::Recorded& m : answers.messages)
            if (m.kind == test::Recorded::Shown) texts.append(m.notice.text);
        return texts;
    }
};

// ---- the whole school

TEST_F(GdprImport, ASchoolIsRecreatedOnTheAccountAndASecondImportChangesNothing) {
    // A subject the account has hidden, and the account's own AI key.
    ASSERT_EQ(UploadNewSubject(qm::Credentials{kAccount, kPassword}, u"!Drama"_s, QString(), 0).ok, 1);
    DownloadSubjects(kAccount, qm::Credentials{kAccount, kPassword}, 0, 1);
    // Set in the model alone and not on the service, to show that an archive without these members
    // does not clear what the account has.
    schoolDetails.openaikey = Text("sk-hawthorn");
    schoolDetails.openaiorg = u"org-hawthorn"_s;
    // Removes the upload of "!Drama" and the download after it, so that the log starts with the
    // import.
    hub->ClearLog();

    const QString path = WriteArchive(SchoolEntries());
    const QStringList log = Import(path, u"gdpr_import_window.png"_s);
    EXPECT_EQ(InfoMessages(), QStringList{kCompleted});
    ASSERT_FALSE(log.isEmpty());
    // The name is shown in lower case, although the archived login is "Oakfield": the file's name
    // leads, and the login is compared without regard to case.
    EXPECT_EQ(log.first(), u"Searching for user called 'oakfield'."_s);
    EXPECT_EQ(log.last(), u"Completed importing GDPR data."_s);
    // "Adding: Lost" is logged before the image's record is looked for, so the line appears
    // although nothing is uploaded. The table check further down confirms that no such image was
    // stored.
    for (const char* line : {"  Adding: Grid Maths", "  Adding: Grid Science", "  Adding: RE Year 5",
                             "  Adding: Polish club", "  Adding: Crest", "  Adding: Lost", "Unable to find image.",
                             "  Adding: Junior", "  Adding: Booklet", "  Adding: Ash", "  2nd pass update: Birch",
                             "  Updating admin: Mrs Ada Oak", "  Adding: Mr Ben Taken", "  Adding: Miss Cara Grey",
                             "  Adding: Summer 2024", "  Adding: Ty Stone", "  Adding: Kim Lee",
                             "  Updating: Ruby Shaw-Jones"})  // the forename where no known-as name
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line;
    // Three records that must cause no write: Drama is hidden on the account, the infant layout
    // has an equal section list, and Spring 2025 exists there already.
    for (const char* line : {"  Adding: Drama", "  Updating: infant layout ", "  Adding: Spring 2025"})
        EXPECT_FALSE(log.contains(QString::fromUtf8(line))) << line;
    EXPECT_EQ(log.count(u"  Adding: Kim Lee"_s), 2) << "neither is on the account before the step";
    // Both forms are created once each. The second pass that links them has to log itself as an
    // update, not as another creation.
    EXPECT_EQ(std::count(log.begin(), log.end(), u"  Adding: Ash"_s) +
                  std::count(log.begin(), log.end(), u"  Adding: Birch"_s),
              2);
    // OAK must be matched to the account's Oak, and Bluebell is in no archived entry, so a line
    // about either would mean that the import touched a form it should have left alone.
    for (const QString& line : log) EXPECT_FALSE(line.startsWith(u"  Adding: OAK"_s) || line.contains(u"Bluebell"_s));

    // The account as the service now lists it.
    FreshModel();
    // Everything from here on is read back from the service, so a value that the import set in
    // memory but never sent would fail.
    DownloadAll();
    const SchoolRecords& r = schoolRecords;
    const SubjectRecord* grid = Named(r.subjectList, u"Grid Maths"_s);
    ASSERT_NE(grid, nullptr);
    const SubjectRecord* re = Named(r.subjectList, u"RE Year 5"_s);
    ASSERT_NE(re, nullptr);
    EXPECT_EQ(re->bank, u"Religious Education"_s);
    const SubjectRecord* french = Named(r.subjectList, u"Polish club"_s);
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(french->bank, u"languages"_s);
    EXPECT_EQ(french->language, u"English"_s);
    EXPECT_EQ(french->country, u"United Kingdom"_s);
    EXPECT_EQ(Named(r.subjectList, u"Drama"_s), nullptr);
    EXPECT_NE(Named(r.subjectList, u"Physical Education"_s), nullptr);

    const auto& table = reportContent.imageTable;
    const auto crest = std::find_if(table.begin(), table.end(), [](const ImageRecord& i) { return i.name == u"Crest"; });
    ASSERT_NE(crest, table.end());
    EXPECT_EQ(crest->crc, ComputeTextChecksum(Graphic()));
    EXPECT_EQ(std::count_if(table.begin(), table.end(), [](const ImageRecord& i) { return i.name == u"Lost"; }), 0);

    const ProfileRecord* junior = Named(r.profileList, u"Junior"_s);
    ASSERT_NE(junior, nullptr);
    // Archived subject 302 becomes Grid Maths' new id, and the built-in -17 stays as it is. 307 is
    // hidden on the account and 999 is unknown, so both become 0 while their sections stay. The
    // surplus field "x" and the empty sections after "B" are dropped.
    EXPECT_EQ(junior->sectionlist, u"1S,%1,,,,0,0,0,60:S,0,,,,0,0,0,60:*S,-17,,,,0,0,0,60:S,0,,,,0,0,0,40:B"_s.arg(grid->id));
    const ProfileRecord* booklet = Named(r.profileList, u"Booklet"_s);
    ASSERT_NE(booklet, nullptr);
    EXPECT_EQ(booklet->advanced, 1);
    // In this kind of list the ids stand in other places: 303 is the third field of the first
    // section and 305 the third of the second. The second section arrives with nine fields and
    // keeps eight, so the trailing 9 is gone.
    EXPECT_EQ(booklet->sectionlist,
              u"0,Front,%1:6,a,%2,4,5,6,7,8"_s.arg(Named(r.subjectList, u"Grid Science"_s)->id).arg(french->id));
    const ProfileRecord* infant = Named(r.profileList, u"Infant layout"_s);
    ASSERT_NE(infant, nullptr);
    EXPECT_EQ(infant->orientation, 0) << "an equal section list writes nothing";

    const FormRecord* ash = Named(r.formList, u"Ash"_s);
    const FormRecord* birch = Named(r.formList, u"Birch"_s);
    ASSERT_TRUE(ash && birch);
    // Proves the second pass: the two forms point at each other with the account's ids, which
    // cannot both have been known when the first of them was created.
    EXPECT_EQ(ash->next_id, birch->id);
    EXPECT_EQ(birch->next_id, ash->id);
    EXPECT_EQ(ash->profile_id, junior->id);
    EXPECT_EQ(ash->profile2_id, booklet->id);
    EXPECT_EQ(birch->image_id, crest->id);

    const auto teacher = [&](const QString& name) -> const UserRecord* {
        for (const UserRecord& u : r.userList)
            if (u.fullname == name) return &u;
        return nullptr;
    };
    const UserRecord* admin = teacher(u"Mrs Ada Oak"_s);
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(admin->login, kAccount);
    EXPECT_EQ(admin->email, QString()) << "the administrator keeps no archived e-mail";
    EXPECT_EQ(admin->form_id, ash->id);
    EXPECT_EQ(admin->favourites, u"T\tWell done"_s);
    const UserRecord* taken = teacher(u"Mr Ben Taken"_s);
    ASSERT_NE(taken, nullptr);
    // The archived login "hawthorn" belongs to the account's administrator, so this teacher gets
    // it with three digits added. The digits are not fixed, hence the pattern.
    EXPECT_TRUE(QRegularExpression(u"^hawthorn\\d{3}$"_s).match(taken->login).hasMatch()) << taken->login.toStdString();
    const UserRecord* cara = teacher(u"Miss Cara Grey"_s);
    ASSERT_NE(cara, nullptr) << "the archive's enciphered name is read with its own school's key";
    EXPECT_EQ(cara->login, u"cgrey"_s);
    EXPECT_EQ(cara->image_id, crest->id);
    EXPECT_EQ(cara->access, u"201"_s) << "access lists are sent as archived";
    // The archived list "201|203" comes back split between access and pastAccess. Its numbers are
    // not mapped to the account's forms, unlike form_id.
    EXPECT_EQ(cara->pastAccess, u"203"_s) << "without it the teacher would reach every past form";
    EXPECT_EQ(cara->banks, u"english|maths"_s);
    EXPECT_EQ(cara->spelling, u"colour"_s);

    const ReportRecord* summer = Named(r.reportList, u"Summer 2024"_s);
    ASSERT_NE(summer, nullptr);
    EXPECT_EQ(schoolDetails.name, u"Oakfield Primary"_s);
    EXPECT_EQ(schoolDetails.report, summer->id);
    EXPECT_EQ(schoolDetails.headteacher, admin->id);
    EXPECT_EQ(schoolDetails.deputyhead, cara->id);
    EXPECT_EQ(schoolDetails.image, crest->id);
    EXPECT_EQ(schoolDetails.openaikey, Text("sk-hawthorn")) << "the archive's empty key leaves the account's";
    EXPECT_EQ(schoolDetails.openaiorg, u"org-hawthorn"_s);

    QList<const StudentRecord*> kims;
    const StudentRecord* tyler = nullptr;
    const StudentRecord* ruby = nullptr;
    for (const StudentRecord& p : r.studentList) {
        if (p.knownas == u"Kim") kims.append(&p);
        if (p.surname == u"Stone") tyler = &p;
        // Ruby is looked up without regard to case because the record may hold either spelling of
        // the UPN. Which one it holds is checked separately below.
        if (p.upn.compare(u"A999123416040"_s, Qt::CaseInsensitive) == 0) ruby = &p;
    }
    ASSERT_EQ(kims.size(), 2);
    ASSERT_TRUE(tyler && ruby);
    EXPECT_EQ(tyler->upn, u"B111"_s);
    EXPECT_EQ(tyler->form_id, ash->id);
    EXPECT_EQ(tyler->profile_id, booklet->id);
    EXPECT_EQ(tyler->image_id, 0) << "an image not imported is none";
    // Pupil 702 arrives with gender 7 and its twin 703 with 1, so the first Kim must read 1
    // whichever of the two the service lists first.
    EXPECT_EQ(kims[0]->gender, 1) << "a gender out of range reads as 1";
    EXPECT_EQ(ruby->surname, u"Shaw-Jones"_s);
    EXPECT_EQ(ruby->upn, u"a999123416040"_s) << "matched in any case, written as archived";
    EXPECT_EQ(ruby->form_id, Named(r.formList, u"Oak"_s)->id);

    // The same archive again: only the writes that are always sent.
    SignIn();
    const QStringList again = Import(path);
    EXPECT_EQ(InfoMessages(), QStringList{kCompleted});
    std::vector<std::string> writes = Writes();
    // Sorted because the test cares about which writes are sent and how often, not about their
    // order. An import that sent one more or one fewer of either kind would fail.
    std::sort(writes.begin(), writes.end());
    EXPECT_EQ(writes, (std::vector<std::string>{"updatedetails", "updatedetails", "updatedetails", "updatedetails",
                                                "updateuser"}))
        << again.join(u'\n').toStdString();
}

// ---- what the maps hold after the steps

TEST_F(GdprImport, ArchivedIdsMapToTheAccountsRecords) {
    ASSERT_EQ(UploadNewSubject(qm::Credentials{kAccount, kPassword}, u"!Drama"_s, QString(), 0).ok, 1);
    DownloadSubjects(kAccount, qm::Credentials{kAccount, kPassword}, 0, 1);
    // Drives the steps directly, without the window, because the maps from archived ids to the
    // account's ids can be inspected only in the run itself.
    GdprImportRun run;
    run.accountCode = kAccount;
    run.credentials = Credentials{kAccount, kPassword};
    run.archiveName = u"oakfield"_s;
    // Has to come before the archive is read: two names in it are enciphered with the key made
    // from "oakfield", and the account's own key would not decipher them.
    SetArchiveKey(run.archiveName);
    ASSERT_EQ(OpenArchiveReader(WriteArchive(SchoolEntries()), run.reader), ArchiveOpen::kOpened);
    run.archive = CheckGdprArchive(run.reader, run.archiveName);
    ASSERT_TRUE(run.archive.damage.isEmpty()) << run.archive.damage.toStdString();
    // Each call of RunGdprImportStep moves the run on by itself. The loop ends ahead of the
    // documents step, when the maps of subjects, images, layouts, forms, users, reports and pupils
    // are filled.
    run.step = 0;
    while (run.step < kGdprImportDocuments && !run.stopped) RunGdprImportStep(run);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.failedWrites, 0);

    const SchoolRecords& r = schoolRecords;
    GdprImportMaps& m = run.maps;
    // Look turns an archived id into the account's id and gives 0 where there is nothing to point
    // at. 302 is found under the tidied name "Grid Maths", not under the archived one.
    EXPECT_EQ(m.subjects.Look(302), Named(r.subjectList, u"Grid Maths"_s)->id);
    EXPECT_EQ(m.subjects.Look(307), 0) << "a subject hidden on the account is found by no one";
    for (const SubjectRecord& s : r.subjectList)
        if (s.id < 0) {
            // Negative ids are the built-in subjects, which have the same number in any school, so
            // they map to themselves although the archive's list does not name them.
            EXPECT_EQ(m.subjects.Look(s.id), s.id);
        }
    EXPECT_GT(m.images.Look(601), 0);
    EXPECT_EQ(m.images.Look(602), 0);
    EXPECT_EQ(m.layouts.Look(402), 23) << "matched by name in any case and blanks";
    // Fixed numbers such as 15, 60, 8 and 40 are ids that records of the account had before the
    // import. Getting them back shows that the record was matched and not created anew.
    EXPECT_EQ(m.forms.Look(203), 15);
    EXPECT_EQ(m.reports.Look(502), 60);
    EXPECT_EQ(m.users.Look(101), 8);
    EXPECT_GT(m.pupils.Look(702), 0);
    EXPECT_EQ(m.pupils.Look(703), m.pupils.Look(702)) << "twins of record both map to the first";
    EXPECT_EQ(m.pupils.Look(704), 40);
}

// A second import of the same archive creates nothing again: a hidden
// subject is found under its mark, and an image whose list entry holds an
// older checksum than its record is found by the record's.
TEST_F(GdprImport, ASecondImportCreatesNoSubjectOrImageAgain) {
    // Edits the school's entries by replacing exact text. If the JSON in SchoolEntries changes its
    // spelling, a replacement finds nothing and does nothing. The check that Latin was sent once
    // would show that for the subject, but not for the checksum.
    Entries entries = SchoolEntries();
    for (auto& [name, bytes] : entries) {
        if (name == u"getsubjects.json"_s)
            bytes.replace("{\"id\":307,\"name\":\"Drama\",\"bank\":\"\"}",
                          "{\"id\":307,\"name\":\"Drama\",\"bank\":\"\"},{\"id\":308,\"name\":\"!Latin\",\"bank\":\"\"}");
        if (name == u" GETIMAGES.JSON"_s) {
            const QByteArray crc = QByteArray::number(ComputeTextChecksum(Graphic()));
            // The list now claims a checksum one higher than the true one that image601.json
            // carries. An import that compared the list's value would not find the stored picture
            // and would upload it again.
            bytes.replace("\"crc\":" + crc, "\"crc\":" + QByteArray::number(crc.toLongLong() + 1));
        }
    }
    const QString path = WriteArchive(entries);
    Import(path);
    EXPECT_EQ(InfoMessages(), QStringList{kCompleted});
    // Counts uploads by the text "Latin" in the body, so it finds the subject whether or not its
    // hidden mark is sent along.
    const auto latin = [this] {
        const auto sent = Received("uploadsubject");
        return std::count_if(sent.begin(), sent.end(),
                             [](const auto& e) { return e.body.find("Latin") != std::string::npos; });
    };
    ASSERT_EQ(latin(), 1);

    // There is no new sign-in between the two imports, so the second one works with the model the
    // first one left behind. That model has to hold what was just created, or the records would be
    // sent twice.
    hub->ClearLog();
    const QStringList again = Import(path);
    EXPECT_EQ(InfoMessages(), QStringList{kCompleted});
    EXPECT_TRUE(Received("uploadsubject").empty());
    EXPECT_TRUE(Received("uploadimage").empty());
    // Only the image whose record the archive lacks is tried again, and cannot be.
    for (const QString& line : again)
        EXPECT_TRUE(!line.startsWith(u"  Adding: "_s) || line == u"  Adding: Lost"_s) << line.toStdString();
}

// ---- damaged archives

TEST_F(GdprImport, ADamagedArchiveSendsNothing) {
    // One byte over each cap, the smallest size that must be refused. Lists and paragraphs have
    // caps of their own, so both are tried.
    const QByteArray overList(kListEntryCap + 1, ' ');
    const QByteArray overParagraph(kParagraphEntryCap + 1, 'x');
    struct Case {
        const char* what;
        // Has to be spelled exactly as in SchoolEntries, leading blank included, since Replaced
        // and CorruptEntryData both search for it literally.
        QString entry;
        QByteArray bytes;  // empty: the entry as it is, its deflated data broken
        QString line;
    };
    const Case cases[] = {
        {"users not JSON", u"getusers.json"_s, "{\"users\":[", u"Cannot open users JSON data."_s},
        {"users over the cap", u"getusers.json"_s, overList, u"Unable to allocate memory for users."_s},
        {"subjects root", u"getsubjects.json"_s, "[1,2]", u"Problem with the subjects JSON data."_s},
        {"images list no array", u" GETIMAGES.JSON"_s, R"({"images":{"id":1}})", u"Problem with the images JSON data."_s},
        {"image record not JSON", u"image601.json"_s, "{{", u"Cannot open image JSON data."_s},
        {"image record broken", u"image601.json"_s, {}, u"Unable to decompress image data."_s},
        {"layouts broken", u"getprofiles.json"_s, {}, u"Unable to decompress layouts data."_s},
        {"forms root", u"getforms.json"_s, "\"forms\"", u"Problem with the [forms] JSON data."_s},
        {"reports not JSON", u"getreports.json"_s, "reports", u"Cannot open reports JSON data."_s},
        {"details root", u"getdetails.json"_s, "[]", u"Problem with the details JSON data."_s},
        {"pupils broken", u"getstudents.json"_s, {}, u"Unable to decompress [students] data."_s},
        {"documents not JSON", u"documents501.json"_s, "{", u"Cannot open documents Summer 2024 JSON data."_s},
        {"a paragraph number that is none", u"paragraph9001.txt"_s, "State = 1','report':'5\nBody = SGk\n",
         u"Cannot open paragraph9001.txt data."_s},
        {"a paragraph over the cap", u"paragraph9001.txt"_s, overParagraph,
         u"Unable to allocate memory for paragraph9001.txt"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Entries entries = c.bytes.isEmpty() ? SchoolEntries() : Replaced(SchoolEntries(), c.entry, c.bytes);
        const QString path = WriteArchive(entries);
        // The damage is done to the finished file, because the zip functions would write a sound
        // entry for whatever bytes they are given.
        if (c.bytes.isEmpty()) CorruptEntryData(path, c.entry);
        hub->ClearLog();
        const QStringList log = Import(path, QString::fromUtf8(c.what).startsWith(u"forms") ? u"gdpr_import_damaged.png"_s : QString());
        // Exactly two lines: the fault, with terms such as [forms] put in the school's wording,
        // and the closing sentence. The search for the administrator is not logged, so the whole
        // archive is checked before the first step.
        EXPECT_EQ(log, (QStringList{ApplyTerminology(c.line), kDamaged}));
        // Looks at the whole log and not at Writes(), because a damaged archive must not cause
        // even a download.
        EXPECT_TRUE(hub->Log().empty()) << "not a single request";
        EXPECT_TRUE(InfoMessages().isEmpty());
    }
}

// The archive holds no account code: its administrator is the teacher whose
// login is the archive's name, so a name no archived login has stops it.
TEST_F(GdprImport, AnArchiveNamedAfterAnotherTeacherStopsBeforeAnyWrite) {
    // The file name has a leading blank and capitals, and the log shows 'jpatel': the name is
    // trimmed and put in lower case before it is compared with the archived logins.
    const QStringList log = Import(WriteArchive(SchoolEntries(), u" JPatel.gdpr"_s));
    const QString refusal = u"Unable to find admin user 'jpatel': nothing was imported. The archive's file name must "
                            u"be the user name of an administrator, as the export proposes it."_s;
    EXPECT_EQ(log, (QStringList{u"Searching for user called 'jpatel'."_s, u"Unable to find admin user."_s, refusal}));
    EXPECT_TRUE(Writes().empty());
    // The window stays with its reason, and says it: no completion is told.
    EXPECT_EQ(InfoMessages(), QStringList{refusal});
}

// An archive the import cannot take says why, in the log and a message, and
// Load is offered again; nothing is sent.
TEST_F(GdprImport, AnArchiveThatCannotBeTakenSaysWhy) {
    // One sound archive is written first, and the truncated cases are cut from its bytes, so the
    // cut is the one thing wrong with them.
    const QString whole = WriteArchive(SchoolEntries(), u"whole.gdpr"_s);
    QFile wholeFile(whole);
    ASSERT_TRUE(wholeFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = wholeFile.readAll();
    const auto written = [this](const QString& name, const QByteArray& content) {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    };
    const QString notAnArchive = u"This file is not a GDPR archive that can be imported."_s;
    // A zip keeps its list of entries at the end, so the first half of the file has good entries
    // but no list. Four bytes leave no more than the signature, which still marks it as a broken
    // archive. The text file has no signature and gets a different reason.
    const struct {
        const char* what;
        QString path;
        QString reason;
    } cases[] = {
        {"a truncated archive", written(u"cut.gdpr"_s, bytes.left(bytes.size() / 2)),
         u"The archive's list of entries cannot be read: it was cut short or is broken.\r\rNothing was imported: the "
         "archive is damaged."_s},
        {"an archive cut after its first header", written(u"cut4.gdpr"_s, bytes.left(4)),
         u"The archive's list of entries cannot be read: it was cut short or is broken.\r\rNothing was imported: the "
         "archive is damaged."_s},
        {"a text file", written(u"larkspur.gdpr"_s, "Just some text.\n"), notAnArchive},
        {"an entry named out of the folder",
         WriteArchive(Entries{{u"../evil.json"_s, "{}"}} + SchoolEntries(), u"evil.gdpr"_s),
         u"This archive holds an entry whose name could lead outside its folder, so nothing was imported."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hub->ClearLog();
        const QStringList log = Import(c.path);
        // The same text appears as the sole log line and as the sole message, so the user learns
        // the reason even without looking at the log.
        EXPECT_EQ(log, QStringList{c.reason});
        EXPECT_EQ(InfoMessages(), QStringList{c.reason});
        EXPECT_TRUE(Writes().empty());
    }
}

// ---- missing entries: logged, and the import goes on

TEST_F(GdprImport, AMissingEntryIsLoggedAndTheImportGoesOn) {
    const struct {
        const char* entry;
        const char* line;
        // Null together with the line for documents and paragraphs: for those two cases the test
        // asks just that the import completes and the other kinds are sent.
        const char* notSent;  // a write the entry would have caused
    } cases[] = {
        {"getusers.json", "Unable to find any users.", "createuser"},
        {"getsubjects.json", "Unable to find any subjects.", "uploadsubject"},
        {" GETIMAGES.JSON", "Unable to find any images.", "uploadimage"},
        {"image601.json", "Unable to find image.", "uploadimage"},
        {"getprofiles.json", "Unable to find any layouts.", "uploadprofile"},
        {"getforms.json", "Unable to find any [forms].", "uploadform"},
        {"getreports.json", "Unable to find any reports.", "uploadreport"},
        {"getdetails.json", "Unable to find any details.", "updatedetails"},
        {"getstudents.json", "Unable to find any [students].", "uploadstudent"},
        {"documents501.json", nullptr, nullptr},
        {"paragraph9001.txt", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        std::string error;
        // Each case needs the account as it was at the start. Otherwise the records imported by
        // the case before would be matched, and the writes expected below would not be sent.
        ASSERT_TRUE(hub->Reseed(error)) << error;
        SignIn();
        const QStringList log = Import(WriteArchive(Without(SchoolEntries(), QString::fromUtf8(c.entry))));
        // Completed, whatever a busy machine did to a request's wait.
        const QStringList messages = InfoMessages();
        ASSERT_EQ(messages.size(), 1);
        // Compares the beginning alone, because the message goes on with a count of failed writes
        // when there were any.
        EXPECT_TRUE(messages[0].startsWith(u"Completed importing GDPR data.\r\r"_s)) << log.join(u'\n').toStdString();
        if (c.line) {
            EXPECT_TRUE(log.contains(ApplyTerminology(QString::fromUtf8(c.line)))) << log.join(u'\n').toStdString();
        }
        const std::vector<std::string> writes = Writes();
        if (c.notSent) {
            EXPECT_EQ(std::count(writes.begin(), writes.end(), c.notSent), 0);
        }
        // Students and subjects are added up because either may be the kind left out. Without
        // getsubjects.json the pupils still arrive, and without getstudents.json the subjects do.
        EXPECT_NE(std::count(writes.begin(), writes.end(), "uploadstudent") +
                      std::count(writes.begin(), writes.end(), "uploadsubject"),
                  0)
            << "the other kinds are still imported";
    }
}

// ---- a write the service refuses

TEST_F(GdprImport, ARefusedWriteIsCrossedAndCounted) {
    // The fault covers one request, so the first "uploadreport" is answered with this text and
    // other kinds of write go through. That is why the closing message counts one record.
    AddFault("uploadreport", "statustext", 1, "The database is busy.");
    const QStringList log = Import(WriteArchive(SchoolEntries()));
    const qsizetype added = log.indexOf(u"  Adding: Summer 2024"_s);
    ASSERT_GE(added, 0);
    EXPECT_EQ(log.value(added + 1), u"  The database is busy."_s);
    // Turns an index in the log's order of time into a list row, which counts from the newest
    // line. With 40 lines, index 30 is row 39 - 30 = 9, and the reason logged right after it is
    // row 8.
    const int row = tk::ItemCount(kGdprImportLog) - 1 - int(added);
    const QImage cross = IconAs(GetSmallIcon(kCrossIcons + 4));
    const QImage tick = IconAs(GetSmallIcon(kTickIcons + 2));
    ASSERT_FALSE(cross.isNull());
    EXPECT_EQ(RowIcon(row), cross);
    EXPECT_EQ(RowIcon(row - 1), cross);
    // Guards against an import that marks everything with a cross, or a comparison that accepts
    // any icon.
    EXPECT_EQ(RowIcon(tk::ItemCount(kGdprImportLog) - 1 - int(log.indexOf(u"  Adding: Junior"_s))), tick)
        << "a write the service took";
    EXPECT_EQ(InfoMessages(),
              QStringList{u"Completed importing GDPR data.\r\r1 record(s) could not be written: see the crosses in "
                          u"the log.\r\rYou should now restart Quillmark as soon as possible.\r\rClick OK to continue..."_s});
}

// Of the details' writes only the first is refused: its line gives that
// write's own reason, not what the writes after it said.
TEST_F(GdprImport, ARefusedDetailsWriteLogsItsOwnReason) {
    // The details are sent in several requests and just the first is refused. A reason read after
    // the last of them would already be overwritten by a later reply.
    AddFault("updatedetails", "statustext", 1, "The school details are locked.");
    const QStringList log = Import(WriteArchive(SchoolEntries()));
    const qsizetype details = log.indexOf(u"Importing details:"_s);
    ASSERT_GE(details, 0);
    EXPECT_EQ(log.value(details + 1), u"  The school details are locked."_s);
    // A line of two blanks is what a failure with an empty reason would look like.
    EXPECT_EQ(log.indexOf(u"  "_s), -1) << "no failure line without its reason";
}

// ---- the question

TEST_F(GdprImport, NoToTheQuestionClosesTheWindowWithoutReading) {
    // Replaces the fixture's standing yes, so the first question gets no and the window ends
    // before it shows a requester.
    answers.answers = {kAnswerNo};
    EXPECT_EQ(ImportGdprData(kAccount, qm::Credentials{kAccount, kPassword}, 7), 0);
    EXPECT_FALSE(tk::WindowVisible(kGdprImportWindow));
    ASSERT_FALSE(answers.messages.isEmpty());
    // The recorded text may carry other parts in front, divided by escape characters (code 27).
    // The last part is the wording the user reads.
    EXPECT_EQ(answers.messages.first().notice.text.section(QChar(27), -1),
              u"Are you sure you want to upload data (no undo, will destroy existing data)?"_s);
    EXPECT_TRUE(tk::requesterScript.calls.empty());
    EXPECT_TRUE(hub->Log().empty());
}


// ---- the reports: documents and paragraphs

// A paragraph entry's lines, joined by `end` after each line but the last,
// which gets `last`.
QByteArray ParagraphLines(const QStringList& lines, const char* end = "\n", const char* last = "\n") {
    // The separate `last` lets a test end the entry without a line break or with another one. Two
    // lines "a" and "b" with the defaults give "a", line feed, "b", line feed, and with an empty
    // `last` the final line feed is missing.
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) out += lines[i].toUtf8() + (i + 1 < lines.size() ? end : last);
    return out;
}

// A small school whose reports the steps bring over: two report sets (the
// first without a documents entry), three pupils (two of them already on the
// account, matched by UPN), a school subject and paragraph entries, one per
// case of the reading and matching rules.
Entries ReportEntries() {
    // There is one teacher, and its login is the default archive name, so the administrator is
    // found. Forms, layouts, images and details are left out, since a missing entry does not stop
    // the import.
    const QString users = uR"({"users":[{"id":101,"login":"oakfield","fullname":"%1","access":"*|*","students":7}]})"_s.arg(
        Text("Mrs Ada Oak"));
    // Ava Shaw and Tom Doyle are matched by UPN to pupils the account already has. Nia Bloom's UPN
    // is new, so she is created by the import and her id is known only afterwards.
    const QString pupils = uR"({"students":[
 {"id":701,"upn":"A999123416040","knownas":"%1","forename":"%1","surname":"%2","dob":"2018-05-05 00:00:00","gender":1},
 {"id":702,"upn":"A999123416041","knownas":"%3","forename":"%3","surname":"%4","dob":"2018-07-07 00:00:00","gender":0},
 {"id":703,"upn":"B777","knownas":"%5","forename":"%5","surname":"%6","dob":"2018-01-01 00:00:00","gender":1}]})"_s
                               .arg(Text("Ava"), Text("Shaw"), Text("Tom"), Text("Doyle"), Text("Nia"), Text("Bloom"));
    // One document for each outcome: 11 has 110 sessions attended against the account's 100 and is
    // updated, 12 equals the account's and is skipped, 13 belongs to a new pupil and is created,
    // and 14 names pupil 799, whom the archive lacks, and is passed over.
    const QByteArray documents = R"({"documents":[
 {"id":11,"student_id":701,"report_id":502,"state_id":0,"attended":110,"unauthorised":2,"total":120,"late":1,"year":7,
  "app1":"x"},
 {"id":12,"student_id":702,"report_id":502,"state_id":0,"attended":100,"unauthorised":0,"total":120,"late":0,"year":7},
 {"id":13,"student_id":703,"report_id":502,"state_id":2,"attended":90,"unauthorised":0,"total":120,"late":0,"year":7,
  "app2":"it's"},
 {"id":14,"student_id":799,"report_id":502,"state_id":1,"attended":1,"year":7}]})";
    // The state, assessment, its text and the word count are the values StoreParagraph writes, so
    // between an archived paragraph and the account's it is the body, grade, scaler or checksum
    // that decides.
    const auto head = [](int report, int student, int subject) {
        return QStringList{u"Report = %1"_s.arg(report), u"Document = 11"_s, u"Student = %1"_s.arg(student),
                           u"Subject = %1"_s.arg(subject), u"State = 3"_s, u"Assessment = 2"_s,
                           u"Assesstext = "_s + Text("At"), u"Words = 2"_s};
    };
    const QString reads = u"Reads well."_s;
    // The ten paragraph entries are numbered in the order the import should take them, since the
    // log's "(2/10)" refers to 9002. Eight of them lead to a request: 9001 equals the account's
    // paragraph and 9003 names a report set the archive lacks.
    return {
        {u"getusers.json"_s, users.toUtf8()},
        {u"getsubjects.json"_s, R"({"subjects":[{"id":307,"name":"Drama","bank":""}]})"},
        {u"getreports.json"_s,
         R"({"reports":[{"id":501,"name":"Summer 2024","layout_id":0},{"id":502,"name":"Spring 2025","layout_id":1}]})"},
        {u"getstudents.json"_s, pupils.toUtf8()},
        {u"documents502.json"_s, documents},
        // Equal to the account's in every field and checksum.
        {u"paragraph9001.txt"_s,
         ParagraphLines(head(502, 701, -17) + QStringList{u"Body = "_s + Text("Reads well."), u"Grade = "_s + Text("A"),
                                                           u"Scaler = 0"_s,
                                                           u"Checksum = %1"_s.arg(ComputeTextChecksum(reads))})},
        // The account's has another grade.
        {u"paragraph9002.txt"_s,
         ParagraphLines(head(502, 701, -20) + QStringList{u"Body = "_s + Text("Counts to ten."), u"Grade = "_s + Text("B+"),
                                                           u"Scaler = 5"_s})},
        // A report set the archive does not hold.
        {u"paragraph9003.txt"_s, ParagraphLines(head(599, 701, -21) + QStringList{u"Body = "_s + Text("Lost.")})},
        {u"paragraph9004.txt"_s,
         ParagraphLines(QStringList{u"Body text follows"_s} + head(502, 702, -21) +
                        QStringList{u"Body = "_s + Text("Sings."), u"no equals sign at all"_s})},
        {u"paragraph9005.txt"_s, ParagraphLines(head(502, 702, -25) + QStringList{u"Body = "_s + Text("Paints boldly.")},
                                                "\n", "")},
        {u"paragraph9006.txt"_s, ParagraphLines(head(502, 702, -26) + QStringList{u"Body = "_s + Text("Runs fast.")},
                                                "\r", "\r")},
        {u"paragraph9007.txt"_s,
         ParagraphLines(head(502, 702, -28) + QStringList{u"Body = "_s + Text("Spells [?check this] words.")})},
        {u"paragraph9008.txt"_s, ParagraphLines(head(502, 703, 307) + QStringList{u"Body = "_s + Text("Acts.")})},
        // The shown text beside the one the service held.
        {u"paragraph9009.txt"_s,
         ParagraphLines(head(502, 703, -29) +
                        QStringList{u"Body = "_s + Text("In * Drama lessons."), u"Grade = "_s + Text("C"),
                                    u"Original = "_s + Text("In [subject] lessons."), u"OGrade = "_s + Text("D")})},
        // A report set without documents: the service makes the pupil's.
        {u"paragraph9010.txt"_s,
         ParagraphLines({u"Report = 501"_s, u"Document = 0"_s, u"Student = 701"_s, u"Subject = -30"_s, u"State = 2"_s,
                         u"Body = "_s + Text("Draws.")})},
    };
}

// One "saveparagraph" as the stand-in received it.
struct SentParagraph {
    QStringList keys;  // after the envelope's credentials
    qint64 student = 0;
    qint64 subject = 0;
    QString body;
    QString grade;
    // Whether the request named an existing paragraph. It follows from the keys and is not a
    // member of the request.
    bool updates = false;
    qint64 paragraph = 0;
    // Starts at -1, as the document does below, so that a member left out of the request differs
    // from one sent as 0, which is a meaningful value for both.
    qint64 oldcheck = -1;
    qint64 scaler = 0;
    qint64 document = -1;
};

struct GdprImportReports : GdprImport {
    // Archived report set 502 maps to this id, so paragraphs stored here are the ones the import
    // compares with the archive's.
    static constexpr qint32 kSpring = 60;  // the account's "Spring 2025"

    // A paragraph the account holds before the import.
    qint64 StoreParagraph(qint32 student, qint32 subject, const QString& body, const QString& grade) {
        // Saves through an ordinary request with the editor's order of members, so the account's
        // paragraph exists before the import and did not come from the import's own code. Returns
        // its id, or 0 if the reply has none.
        SaveParagraphMembers m;
        m.report = kSpring;
        m.student = student;
        m.subject = subject;
        m.body = body;
        m.grade = grade;
        m.state = 3;
        m.assessment = 2;
        m.assesstext = u"At"_s;
        m.words = 2;
        const RequestOutcome outcome = RunServerRequest(
            u"saveparagraph"_s,
            BuildRequestEnvelope(qm::Credentials{kAccount, kPassword}, WriteSaveParagraphMembers(m, SaveParagraphOrder::kEditor)), 0);
        EXPECT_EQ(outcome.result, RequestEnd::kOk);
        const JsonValue* id = outcome.root.Member(u"id"_s);
        return id != nullptr ? id->IntegerValue() : 0;
    }

    // Runs the steps on `path` up to (not including) step `until`.
    std::unique_ptr<GdprImportRun> RunSteps(const QString& path, int until = kGdprImportDone + 1) {
        // The run is handed back so that a test can read its log and maps, or set its step back
        // and go on. The default `until` lies beyond the last step, and then the second condition
        // ends the loop.
        auto run = std::make_unique<GdprImportRun>();
        run->accountCode = kAccount;
        run->credentials = qm::Credentials{kAccount, kPassword};
        run->archiveName = u"oakfield"_s;
        SetArchiveKey(run->archiveName);
        EXPECT_EQ(OpenArchiveReader(path, run->reader), ArchiveOpen::kOpened);
        run->archive = CheckGdprArchive(run->reader, run->archiveName);
        EXPECT_TRUE(run->archive.damage.isEmpty()) << run->archive.damage.toStdString();
        run->step = 0;
        while (run->step < until && run->step < kGdprImportDone && !run->stopped) RunGdprImportStep(*run);
        EXPECT_FALSE(run->stopped);
        return run;
    }

    // The run's own log has the oldest line first, so it needs no turning round as the window's
    // list does.
    static QStringList Lines(const GdprImportRun& run) {
        QStringList lines;
        for (const GdprImportLine& line : run.log) lines.append(line.text);
        return lines;
    }

    static int MarkOf(const GdprImportRun& run, const QString& text) {
        // Gives 1 for a line marked as done and -1 for one marked as failed. -2 means that no line
        // has this text, so a missing line cannot pass for a failure.
        for (const GdprImportLine& line : run.log)
            if (line.text == text) return line.mark;
        return -2;
    }

    std::vector<SentParagraph> SentParagraphs() {
        std::vector<SentParagraph> sent;
        for (const auto& entry : Received("saveparagraph")) {
            SentParagraph p;
            JsonDocument root;
            JsonError error;
            EXPECT_TRUE(ParseJson(QByteArray::fromStdString(entry.body), root, error)) << entry.body;
            // Turned on after the member "check" has been seen. The test of the flag comes before
            // it is set, so "check" itself is not recorded and the keys begin with the first
            // member of the paragraph.
            bool after = false;
            for (const JsonMember& m : root.Members()) {
                const QString key = m.first.toString();
                const QString text = m.second.Text();
                if (after) p.keys.append(key);
                if (key == u"check") after = true;
                if (key == u"student") p.student = text.toLongLong();
                else if (key == u"subject") p.subject = text.toLongLong();
                else if (key == u"body") p.body = DecodeServerText(text);
                else if (key == u"grade") p.grade = DecodeServerText(text);
                else if (key == u"paragraph") p.paragraph = text.toLongLong();
                else if (key == u"oldcheck") p.oldcheck = text.toLongLong();
                else if (key == u"scaler") p.scaler = text.toLongLong();
                else if (key == u"document") p.document = text.toLongLong();
            }
            p.updates = p.keys.contains(u"paragraph"_s);
            sent.push_back(p);
        }
        return sent;
    }

    // The account's id of a pupil by surname.
    static qint32 PupilId(const QString& surname) {
        // Searches the model as it is now. Nia Bloom gives 0 until the pupils' step has created
        // her, so the tests ask for her after the run.
        for (const StudentRecord& s : schoolRecords.studentList)
            if (s.surname == surname) return s.id;
        return 0;
    }
};

// The members in the exact order the import must send them. Tests append "paragraph" where an
// existing one is changed and then "oldcheck", because the service's request ends differently for
// a creation and for an update.
const QStringList kImportOrder = {u"newcheck"_s, u"body"_s,     u"report"_s,  u"state"_s,   u"assessment"_s,
                                  u"assesstext"_s, u"words"_s,  u"grade"_s,   u"document"_s, u"subject"_s,
                                  u"student"_s,  u"scaler"_s};

TEST_F(GdprImportReports, DocumentsAreWrittenWhereTheyDifferFromTheAccounts) {
    const qint32 shaw = PupilId(u"Shaw"_s), doyle = PupilId(u"Doyle"_s);
    ASSERT_TRUE(shaw && doyle);
    // Differs from archived document 11 in one value, 100 attended against 110, so one changed
    // number has to be enough for an update. The other document, Doyle's, equals number 12 in all
    // that is compared.
    ASSERT_EQ(CreateImportedDocument(qm::Credentials{kAccount, kPassword},
                                     RecordWith<DocumentRecord>([&](DocumentRecord& r) {
                                         r.student_id = shaw;
                                         r.report_id = kSpring;
                                         r.attended = 100;
                                         r.late = 1;
                                         r.unauthorised = 2;
                                         r.total = 120;
                                         r.app1 = u"x"_s;
                                     }),
                                     0).ok,
              1);
    ASSERT_EQ(CreateImportedDocument(qm::Credentials{kAccount, kPassword},
                                     RecordWith<DocumentRecord>([&](DocumentRecord& r) {
                                         r.student_id = doyle;
                                         r.report_id = kSpring;
                                         r.attended = 100;
                                         r.total = 120;
                                     }), 0).ok,
              1);
    DownloadReports(kAccount, qm::Credentials{kAccount, kPassword}, 0, 1);
    // DownloadAll does not fetch documents, so they are read here to learn the id that the update
    // must name.
    DownloadDocuments(kAccount, qm::Credentials{kAccount, kPassword}, kSpring, {.force = true});
    const qint32 shawDocument = reportContent.documentMap.value(DocumentKey(kSpring, shaw)).id;
    ASSERT_GT(shawDocument, 0);
    hub->ClearLog();

    // Stops ahead of the paragraphs. Saving those can change documents too, which would blur what
    // the documents step itself had sent.
    const auto run = RunSteps(WriteArchive(ReportEntries()), kGdprImportParagraphs);
    const QStringList lines = Lines(*run);
    const qint32 bloom = PupilId(u"Bloom"_s);
    ASSERT_GT(bloom, 0);

    const qsizetype first = lines.indexOf(u"Importing Documents for Summer 2024:"_s);
    ASSERT_GE(first, 0);
    EXPECT_EQ(lines.mid(first, 3), (QStringList{u"Importing Documents for Summer 2024:"_s,
                                                 u"Unable to find documents Summer 2024."_s,
                                                 u"Importing Documents for Spring 2025:"_s}));
    // A report set without a documents entry gets a cross on its line, but failedWrites stays 0
    // because nothing was refused.
    EXPECT_EQ(MarkOf(*run, u"Unable to find documents Summer 2024."_s), -1);
    EXPECT_EQ(MarkOf(*run, u"Importing Documents for Spring 2025:"_s), 1);
    QStringList writes;
    for (const QString& line : lines)
        if (line.startsWith(u"  Updating from"_s) || line.startsWith(u"  Adding from"_s)) writes.append(line);
    EXPECT_EQ(writes, (QStringList{u"  Updating from Spring 2025: 60-%1"_s.arg(shaw),
                                   u"  Adding from Spring 2025: 60-%1"_s.arg(bloom)}))
        << "an equal document and one whose pupil did not map give no line";
    EXPECT_TRUE(lines.contains(u"  Checking: Spring 2025"_s));
    EXPECT_TRUE(lines.contains(u"  Refreshing: Summer 2024"_s));
    EXPECT_EQ(run->failedWrites, 0);

    const auto sent = Received("updatedocument");
    ASSERT_EQ(sent.size(), 2u);
    localhub::Json update;
    ASSERT_TRUE(localhub::ParseObject(sent[0].body, update));
    // The member "doc" decides between the two kinds of request: with it the document named is
    // changed, without it a new one is made.
    EXPECT_EQ(localhub::MemberInt(update, "doc"), shawDocument);
    EXPECT_EQ(localhub::MemberInt(update, "attended"), 110);
    localhub::Json create;
    ASSERT_TRUE(localhub::ParseObject(sent[1].body, create));
    EXPECT_FALSE(localhub::HasMember(create, "doc"));
    EXPECT_EQ(localhub::MemberText(create, "app2"), "it's");
    // The archived documents carry a year, but it must not be sent.
    for (const auto& entry : sent) EXPECT_EQ(entry.body.find("year"), std::string::npos) << entry.body;

    EXPECT_EQ(reportContent.documentMap.value(DocumentKey(kSpring, shaw)).attended, 110);
    // The map leads from the archived document to the account's, for the updated one as well as
    // for the created one. The paragraphs step needs it to name the document a paragraph belongs
    // to.
    EXPECT_EQ(run->maps.documents.Look(11), shawDocument);
    EXPECT_EQ(run->maps.documents.Look(13), reportContent.documentMap.value(DocumentKey(kSpring, bloom)).id);
    EXPECT_EQ(run->maps.documents.Look(14), 0);
}

TEST_F(GdprImportReports, ParagraphsAreReadWholeAndSentOnlyWhereTheAccountDiffers) {
    const qint32 shaw = PupilId(u"Shaw"_s), doyle = PupilId(u"Doyle"_s);
    ASSERT_TRUE(shaw && doyle);
    // The first paragraph equals entry 9001 in full. The second differs from 9002 in its grade, B
    // against B+, and in its scaler, while the body is the same.
    StoreParagraph(shaw, -17, u"Reads well."_s, u"A"_s);
    const qint64 counts = StoreParagraph(shaw, -20, u"Counts to ten."_s, u"B"_s);
    ASSERT_GT(counts, 0);
    hub->ClearLog();

    const QString path = WriteArchive(ReportEntries());
    const auto run = RunSteps(path);
    EXPECT_EQ(run->failedWrites, 0) << Lines(*run).join(u'\n').toStdString();
    const qint32 bloom = PupilId(u"Bloom"_s);
    // Drama is created by this very import, so its id can be looked up only after the steps have
    // run.
    const qint32 drama = Named(schoolRecords.subjectList, u"Drama"_s) ? Named(schoolRecords.subjectList, u"Drama"_s)->id : 0;
    ASSERT_TRUE(bloom && drama);

    struct Case {
        const char* what;
        qint32 student;
        qint32 subject;
        QString body;  // empty: nothing sent
        QString grade;
        bool updates;
    };
    const Case cases[] = {
        {"equal in every field and checksum", shaw, -17, {}, {}, false},
        {"another grade on the account", shaw, -20, u"Counts to ten."_s, u"B+"_s, true},
        {"a report set the archive lacks", shaw, -21, {}, {}, false},
        {"lines without an equals sign", doyle, -21, u"Sings."_s, {}, false},
        {"a last line without a line feed", doyle, -25, u"Paints boldly."_s, {}, false},
        {"carriage returns alone", doyle, -26, u"Runs fast."_s, {}, false},
        {"a reviewer marker", doyle, -28, u"Spells check this words."_s, {}, false},
        {"a school subject", bloom, drama, u"Acts."_s, {}, false},
        {"the service's text beside the shown one", bloom, -29, u"In [subject] lessons."_s, u"D"_s, false},
    };
    const std::vector<SentParagraph> sent = SentParagraphs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SentParagraph> mine;
        for (const SentParagraph& p : sent)
            if (p.student == c.student && p.subject == c.subject) mine.push_back(p);
        if (c.body.isEmpty()) {
            EXPECT_TRUE(mine.empty());
            continue;
        }
        // One request per paragraph, so a paragraph must not be sent once as new and again as a
        // change.
        ASSERT_EQ(mine.size(), 1u);
        EXPECT_EQ(mine[0].body, c.body);
        EXPECT_EQ(mine[0].grade, c.grade);
        EXPECT_EQ(mine[0].updates, c.updates);
        QStringList order = kImportOrder;
        if (c.updates) order.append(u"paragraph"_s);
        order.append(u"oldcheck"_s);
        EXPECT_EQ(mine[0].keys, order);
    }
    // Ten entries less the equal one and the one without its report set. The table above covers
    // seven of the eight, and the eighth is subject -30, checked next.
    ASSERT_EQ(sent.size(), 8u);
    const auto draws = std::find_if(sent.begin(), sent.end(), [](const SentParagraph& p) { return p.subject == -30; });
    ASSERT_NE(draws, sent.end());
    EXPECT_EQ(draws->document, 0);
    const ReportRecord* summer = Named(schoolRecords.reportList, u"Summer 2024"_s);
    ASSERT_NE(summer, nullptr);
    EXPECT_TRUE(reportContent.documentMap.contains(DocumentKey(summer->id, shaw)))
        << "a paragraph sent without a document makes the pupil's";
    const auto update = std::find_if(sent.begin(), sent.end(), [](const SentParagraph& p) { return p.updates; });
    EXPECT_EQ(update->paragraph, counts);
    // An update carries the checksum of the text the account holds, whereas a creation sends 0, as
    // the loop below confirms.
    EXPECT_EQ(update->oldcheck, ComputeTextChecksum(u"Counts to ten."_s));
    EXPECT_EQ(update->scaler, 5);
    EXPECT_EQ(update->document, reportContent.documentMap.value(DocumentKey(kSpring, shaw)).id)
        << "the archived document through the documents map";
    for (const SentParagraph& p : sent) {
        if (!p.updates) {
            EXPECT_EQ(p.oldcheck, 0);
        }
    }

    const QStringList lines = Lines(*run);
    // Counts the entries read, so it includes the two for which nothing is sent.
    EXPECT_TRUE(lines.contains(u"Read 10 paragraphs from file."_s));
    EXPECT_EQ(MarkOf(*run, u"Importing paragraphs:"_s), 1);
    // The first number is the paragraph's place among all those read, so numbering goes on past
    // skipped ones: places 1 and 3 have no line at all.
    EXPECT_EQ(MarkOf(*run, u"Updating: Spring 2025 Mathematics for Ava Shaw (2/10)"_s), 1)
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(MarkOf(*run, u"Creating: Spring 2025 * Drama for Nia Bloom (8/10)"_s), 1);
    for (const QString& line : lines) EXPECT_FALSE(line.endsWith(u"(1/10)"_s) || line.endsWith(u"(3/10)"_s)) << line.toStdString();

    // What the account now holds, and a second import of the same archive.
    FreshModel();
    // The model is emptied and read again so that the state checked below is the service's. The
    // paragraphs were saved with state 3, yet the document must show the archived 0.
    DownloadAll();
    DownloadDocuments(kAccount, qm::Credentials{kAccount, kPassword}, kSpring, {.force = true});
    EXPECT_EQ(reportContent.documentMap.value(DocumentKey(kSpring, shaw)).state_id, 0)
        << "the archived state again after the service's own from the paragraphs";
    // Signing in clears the hub's log at its end, so the two checks below see the second import
    // alone.
    SignIn();
    const auto again = RunSteps(path);
    EXPECT_TRUE(Received("saveparagraph").empty()) << Lines(*again).join(u'\n').toStdString();
    EXPECT_TRUE(Received("updatedocument").empty()) << Lines(*again).join(u'\n').toStdString();
}

TEST_F(GdprImportReports, EachParagraphReplyIsMarkedByWhatItHolds) {
    const QString path = WriteArchive(ReportEntries());
    // The earlier steps run once. The cases then repeat just the paragraphs step on the same run,
    // which still has its maps and the paragraphs it read.
    const auto run = RunSteps(path, kGdprImportParagraphs);
    struct Case {
        const char* what;
        const char* mode;  // of the first "saveparagraph"; "" none
        const char* text;
        int status;
        // 1 is the tick and -1 the cross, as in MarkOf.
        int mark;
        QString beneath;  // the line under the paragraph's; empty: none
    };
    const Case cases[] = {
        {"taken", "", "", 0, 1, {}},
        {"a transport error", "http", "", 503, -1, u"  503"_s},
        {"an empty reply", "empty", "", 0, -1, u"  Unexpected reply from Quillhub."_s},
        {"an error page", "html", "", 0, -1, u"  Unexpected reply from Quillhub."_s},
        {"not JSON", "text", "Down for maintenance", 0, -1, u"  Cannot open JSON Data."_s},
        {"a root that is no object", "array", "", 0, -1, u"  Unable to decode reply from Quillhub."_s},
        {"another status", "statustext", "Database busy.", 0, -1, u"  Database busy."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears a fault left from the case before, so the "taken" case and each later one start
        // with a service that answers normally apart from what the case adds.
        hub->ClearFaults();
        if (*c.mode) AddFault("saveparagraph", c.mode, 1, c.text, c.status);
        run->log.clear();
        run->failedWrites = 0;
        // Sets the run back to the paragraphs step. Its log and its count of failures are emptied
        // as well, since the step adds to them and the case expects exactly 0 or 1.
        run->step = kGdprImportParagraphs;
        RunGdprImportStep(*run);
        EXPECT_EQ(run->step, kGdprImportDone);
        const qsizetype at = std::find_if(run->log.begin(), run->log.end(),
                                          [](const GdprImportLine& l) { return l.text.endsWith(u"(1/10)"_s); }) -
                             run->log.begin();
        ASSERT_LT(at, run->log.size());
        EXPECT_EQ(run->log[at].text, u"Creating: Spring 2025 English for Ava Shaw (1/10)"_s);
        EXPECT_EQ(run->log[at].mark, c.mark);
        // QList's value gives an empty line when the index is past the end, so a missing line
        // fails the check below and does not read outside the list.
        const GdprImportLine next = run->log.value(at + 1);
        if (c.beneath.isEmpty()) {
            // With nothing to report, the line after the paragraph must already belong to the next
            // paragraph.
            EXPECT_TRUE(next.text.startsWith(u"Creating: "_s)) << next.text.toStdString();
            EXPECT_EQ(run->failedWrites, 0);
        } else {
            EXPECT_TRUE(next.text.startsWith(c.beneath)) << next.text.toStdString();
            EXPECT_EQ(next.mark, -1);
            EXPECT_EQ(run->failedWrites, 1) << "counted in the closing message";
        }
    }
}

// ---- the round trip: exported from one school, imported into another

struct StoredReports {
    // report set name, pupil key, subject -> values
    std::map<std::string, std::string> paragraphs;
    // Keyed by report set and pupil alone, since a document covers all of a pupil's subjects in
    // one report set.
    std::map<std::string, std::string> documents;
};

std::string Decoded(const rapidjson::Value& object, const char* member) {
    return localhub::DecodeText(localhub::MemberText(object, member));
}

// An account's reports as the stand-in's database holds them, keyed by what
// names them in any school: the report set's name, the pupil's UPN (or names
// and birth date) and the subject's name (a built-in subject by its id).
StoredReports ReadStoredReports(const std::string& database, const std::string& code) {
    // Reads the hub's database file and not a download, so neither the program's model nor its
    // decoding of replies can hide a difference between the two schools.
    StoredReports out;
    localhub::Store store;
    std::string error;
    EXPECT_TRUE(store.Open(database, error)) << error;
    const auto account = store.AccountByCode(code);
    EXPECT_TRUE(account.has_value());
    if (!account) return out;
    std::map<int64_t, std::string> reports, pupils, subjects;
    // Runs `take` on the records of one kind. Reports, students and subjects must be read before
    // paragraphs and documents, because the keys of those two are built from the names collected
    // first.
    const auto each = [&](const char* kind, const std::function<void(const localhub::Json&)>& take) {
        for (const std::string& text : store.Records(account->id, kind)) {
            localhub::Json doc;
            if (localhub::ParseObject(text, doc)) take(doc);
        }
    };
    each("reports", [&](const localhub::Json& r) { reports[localhub::MemberInt(r, "id")] = localhub::MemberText(r, "name"); });
    each("students", [&](const localhub::Json& s) {
        // Trimmed and in lower case, as the import matches a UPN in any case and writes it without
        // surrounding blanks. Otherwise the same pupil could get two different keys in the two
        // schools.
        std::string upn = QString::fromStdString(localhub::MemberText(s, "upn")).trimmed().toLower().toStdString();
        pupils[localhub::MemberInt(s, "id")] =
            !upn.empty() ? upn
                         : Decoded(s, "knownas") + "|" + Decoded(s, "forename") + "|" + Decoded(s, "surname") + "|" +
                               localhub::MemberText(s, "dob");
    });
    each("subjects", [&](const localhub::Json& s) { subjects[localhub::MemberInt(s, "id")] = localhub::MemberText(s, "name"); });
    // A built-in subject has the same negative id in both schools and serves as its own key. A
    // school's own subject gets a new id on import, so its name has to stand for it.
    const auto subjectName = [&subjects](int64_t id) { return id < 0 ? std::to_string(id) : subjects[id]; };
    each("paragraphs", [&](const localhub::Json& p) {
        const std::string key = reports[localhub::MemberInt(p, "report_id")] + " / " +
                                pupils[localhub::MemberInt(p, "student_id")] + " / " +
                                subjectName(localhub::MemberInt(p, "subject_id"));
        // Reviewer markers are stripped on both sides, because the import sends a text without
        // them and the source school may still hold them.
        out.paragraphs[key] =
            StripMarkers(QString::fromStdString(Decoded(p, "body"))).toStdString() + " | grade " + Decoded(p, "grade") +
            " | state " + std::to_string(localhub::MemberInt(p, "state_id")) + " | assessment " +
            std::to_string(localhub::MemberInt(p, "assessment_id")) + " " + Decoded(p, "assesstext") + " | words " +
            std::to_string(localhub::MemberInt(p, "words"));
    });
    each("documents", [&](const localhub::Json& d) {
        const std::string key = reports[localhub::MemberInt(d, "report_id")] + " / " +
                                pupils[localhub::MemberInt(d, "student_id")];
        std::string values = "state " + std::to_string(localhub::MemberInt(d, "state_id"));
        for (const char* m : {"attended", "late", "unauthorised", "total"})
            values += std::string(" | ") + m + " " + std::to_string(localhub::MemberInt(d, m));
        for (const char* m : {"app1", "app2", "app3", "app4"})
            values += std::string(" | ") + m + " " + localhub::MemberText(d, m);
        out.documents[key] = values;
    });
    return out;
}

TEST_F(GdprImportReports, ASchoolExportedAndImportedIntoAnotherHoldsTheSameReports) {
    // Larkspur's administrator exports with the export window.
    std::string error;
    // Puts both accounts back to their starting records, so that the fixture's own sign-in leaves
    // nothing behind in the school to be compared.
    ASSERT_TRUE(hub->Reseed(error)) << error;
    FreshModel();
    ASSERT_EQ(ValidateLogin(u"larkspur"_s, qm::Credentials{u"larkspur"_s, kPassword}, 0).ok, 1);
    signedIn.accountCode = u"larkspur"_s;
    // The export has to be saved under the administrator's login, since the import looks for its
    // administrator by the file's name.
    const QString path = files.filePath(u"larkspur.gdpr"_s);
    tk::requesterScript.answers.push_back(path);
    bool saved = false;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&saved] {
        QWidget* save = tk::detail::ControlWidget(kGdprExportSaveButton);
        // Save may become enabled some time after the window opens, so the ticker waits for it.
        // The flag keeps it from being clicked a second time.
        if (!saved && save != nullptr && save->isEnabled() && tk::WindowVisible(kGdprExportWindow)) {
            saved = true;
            test::ClickControl(kGdprExportSaveButton);
        }
    });
    // Owned here, so that it never fires into a later test.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { test::ClickControl(kGdprExportCancelButton); });
    limit.start(120000);
    ticker.start();
    EXPECT_EQ(OpenGdprDataExportWindow(qm::Credentials{u"larkspur"_s, kPassword}, 7), 0);
    ticker.stop();
    // Stopped by hand because the timer lives until the end of the test. It could otherwise fire
    // during the imports that follow.
    limit.stop();
    ASSERT_TRUE(QFileInfo::exists(path));

    // Hawthorn's administrator imports it with the import window.
    SignIn();
    const QStringList log = Import(path, u"gdpr_import_reports.png"_s);
    EXPECT_EQ(InfoMessages(), QStringList{kCompleted}) << log.join(u'\n').toStdString();
    const auto sent = SentParagraphs();
    EXPECT_FALSE(sent.empty());
    for (const SentParagraph& p : sent) {
        QStringList order = kImportOrder;
        if (p.updates) order.append(u"paragraph"_s);
        order.append(u"oldcheck"_s);
        EXPECT_EQ(p.keys, order);
    }

    // Both accounts live in this one database file and are told apart by their codes.
    const std::string database = (dir.path() + u"/hub.sqlite"_s).toStdString();
    const StoredReports larkspur = ReadStoredReports(database, "larkspur");
    const StoredReports hawthorn = ReadStoredReports(database, "hawthorn");
    ASSERT_FALSE(larkspur.paragraphs.empty());
    // Compares in one direction: whatever Larkspur has must be in Hawthorn with equal values.
    // Hawthorn may hold reports of its own besides, as an import does not remove them.
    for (const auto& [key, values] : larkspur.paragraphs) {
        const auto there = hawthorn.paragraphs.find(key);
        ASSERT_NE(there, hawthorn.paragraphs.end()) << key;
        EXPECT_EQ(there->second, values) << key;
    }
    ASSERT_FALSE(larkspur.documents.empty());
    for (const auto& [key, values] : larkspur.documents) {
        const auto there = hawthorn.documents.find(key);
        ASSERT_NE(there, hawthorn.documents.end()) << key;
        EXPECT_EQ(there->second, values) << key;
    }

    // The same archive again sends no report, and creates or changes no
    // image, subject or pupil: pupils without a birth date on either side are
    // found by their names.
    SignIn();
    const QStringList again = Import(path);
    const std::vector<std::string> writes = Writes();
    // Limited to these five commands, because the details and the administrator are written on any
    // import, even when nothing has changed.
    for (const char* write : {"saveparagraph", "updatedocument", "uploadimage", "uploadsubject", "uploadstudent"})
        EXPECT_EQ(std::count(writes.begin(), writes.end(), write), 0) << write << "\n" << again.join(u'\n').toStdString();
}
}  // namespace
}  // namespace qm
