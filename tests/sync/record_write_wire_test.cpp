// Record writes that take a record, through the stand-in on loopback: each
// record's fields reach the wire byte for byte as the request carried them
// when the writes took a row of values (the bodies below were taken from
// the stand-in's log of those calls). The log hides passwords and bank
// details; the request body tests cover those members.

#include "download_test_support.h"

#include "core/base64_url.h"
#include "core/crc.h"
#include "model/report_documents.h"
#include "model/school_records.h"
#include "support/record_with.h"
#include "sync/import_writes.h"
#include "sync/record_writes.h"
#include "sync/referrals.h"

#include <functional>
#include <string>
#include <vector>

using namespace qm;
using download_test::DownloadFixture;
using download_test::kPassword;

namespace {

// The members the envelope puts before the write's own, for the administrator.
const std::string kEnvelope =
    R"({"username":"larkspur","password":"***","check":"c926c3c2d22a0c6fcead0b9566b619084eae3cf0",)";

// One expected request. ExpectOnWire makes the call, finds the request in the log by its command
// and compares the whole body, so the order of the members and the absence of a member are checked
// as strictly as the values.
struct WireRow {
    const char* what;
    // The int is the write's ok flag, which ExpectOnWire drops. A row therefore proves what was
    // sent, not that the service accepted it, and a row may name records without caring whether
    // they can be changed.
    std::function<int(const Credentials&)> send;
    const char* command;
    // Starts at the write's first own member without a leading comma, because kEnvelope already
    // ends in one. The raw string keeps backslashes as they stand, so escapes here are the
    // characters of the body itself.
    std::string members;  // the write's members and the closing brace, as logged
};

// Signs the administrator in once for each test and holds the login and picture the rows share.
struct RecordWriteWire : DownloadFixture {
    // The login has to stay the one spelled out in kEnvelope. With another one, every body in this
    // file would differ before its first own member.
    const Credentials admin{QStringLiteral("larkspur"), kPassword};
    // A 2 x 2 PNG file: a picture the service takes.
    const QString graphic = EncodeBufferBase64Url(download_test::PngBytes(2, 2, qRgb(200, 0, 0)));
    // Initialised from graphic, so it has to stay declared after it: members are initialised in
    // the order of their declaration. The std::string form lets the image rows join it to raw
    // literals with +.
    const std::string graphicText = graphic.toStdString();

    void SetUp() override {
        DownloadFixture::SetUp();
        ASSERT_EQ(download_test::SignInAs(QStringLiteral("larkspur")).validated, 1);
    }

    // Sends each row as the administrator and checks the one request it caused. The ASSERT leaves
    // this function at the first row with a wrong number of requests, so the rows after it are not
    // run, while a wrong body only marks its row and the loop goes on.
    void ExpectOnWire(const std::vector<WireRow>& rows) {
        for (const WireRow& row : rows) {
            SCOPED_TRACE(row.what);
            // Several rows of one test share a command, such as the two uploadform rows for forms.
            // Without clearing the log, the second of them would find two entries and fail on the
            // count.
            hub->ClearLog();
            row.send(admin);
            const auto sent = Received(row.command);
            // Exactly one: none would make sent[0] read past the end, and two would mean the write
            // went out twice.
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].body, kEnvelope + row.members);
        }
    }
};

// In these bodies fullname and email travel as base64url without padding, while logins, access and
// subjects stay plain text. The 11 bytes of "Mrs J Patel" become the 15 characters TXJzIEogUGF0ZWw
// with no "=" after them. Numbers go out as quoted text.
TEST_F(RecordWriteWire, Teachers) {
    ExpectOnWire({
        {"new teacher: the two access parts joined",
         [](const Credentials& c) {
             // image_id is left unset, and the body still carries "image":"0": an unset number is
             // sent as zero, not left out.
             return CreateUser(c, RecordWith<UserRecord>([](UserRecord& u) {
                                   u.login = "MHughes";
                                   u.fullname = "Mr Max O'Hughes";
                                   u.form_id = 12;
                                   u.email = "max@example.org";
                                   u.access = "4M";
                                   // access and pastAccess share one member with a bar between
                                   // them, so "4M" and "RO" arrive as "4M|RO".
                                   u.pastAccess = "RO";
                                   u.subjects = "English,Maths";
                                   u.students = 3;
                                   u.censor = 1;
                               }),
                               "Heather 7", 0).ok;
         },
         "createuser",
         R"("new":"MHughes","pass":"***","fullname":"TXIgTWF4IE8nSHVnaGVz","form":"12","email":"bWF4QGV4YW1wbGUub3Jn","image":"0","access":"4M|RO","subjects":"English,Maths","censor":"1","students":"3"})"},
        {"renamed, with a password and no past access",
         [](const Credentials& c) {
             // The second argument is the login the service knows and goes out as "new"; the login
             // in the record goes out as "user". Here that gives "new":"tokafor" and
             // "user":"t.okafor", the reverse of what the member names suggest.
             return UpdateUser(c, "tokafor", RecordWith<UserRecord>([](UserRecord& u) {
                                   u.login = "t.okafor";
                                   u.fullname = "Mrs T Okafor";
                                   u.form_id = 10;
                                   // pastAccess stays empty, yet the bar is still written: the
                                   // member is "RO|", not "RO".
                                   u.access = "RO";
                                   u.students = 1;
                                   u.image_id = 52;
                               }),
                               "Poppy 9", 0).ok;
         },
         "updateuser",
         R"("new":"tokafor","pass":"***","user":"t.okafor","email":"","fullname":"TXJzIFQgT2thZm9y","form":"10","image":"52","access":"RO|","subjects":"","censor":"0","students":"1"})"},
        {"the login the service knows is no rename",
         [](const Credentials& c) {
             // With the record's login equal to the known one, the "user" member is left out
             // altogether. The empty password drops "pass" in the same way, so neither appears in
             // the expected body, not even as an empty string.
             return UpdateUser(c, "jpatel", RecordWith<UserRecord>([](UserRecord& u) {
                                   u.login = "jpatel";
                                   u.fullname = "Mrs J Patel";
                                   u.form_id = 11;
                                   u.email = "j@example.org";
                                   u.access = "*";
                                   u.pastAccess = "*";
                                   // The compiler turns this escape into the letter itself, but in
                                   // the raw literal of the expected body it stays six characters.
                                   // The row thus proves that a letter outside ASCII goes out as a
                                   // JSON escape; the apostrophe goes out as it is.
                                   u.subjects = "Zo\u00eb's";
                                   u.students = 7;
                                   u.image_id = 52;
                               }),
                               QString(), 0).ok;
         },
         "updateuser",
         R"("new":"jpatel","email":"akBleGFtcGxlLm9yZw","fullname":"TXJzIEogUGF0ZWw","form":"11","image":"52","access":"*|*","subjects":"Zo\u00eb's","censor":"0","students":"7"})"},
    });
}

// The same two commands serve new and changed records. What tells them apart in the body is "old",
// which carries the id and is present only for a change.
TEST_F(RecordWriteWire, FormsAndLayouts) {
    ExpectOnWire({
        {"new form: its id is not sent",
         [](const Credentials& c) {
             return UploadNewForm(c, RecordWith<FormRecord>([](FormRecord& f) {
                                      // Set on purpose although the form is new: the body has no
                                      // "old" member, so an id left in the record cannot turn a
                                      // new form into a change of form 99.
                                      f.id = 99;
                                      f.name = "Mrs O'Neil's class";
                                      f.profile_id = 20;
                                      f.profile1_id = 21;
                                      f.profile2_id = 22;
                                      f.year = 3;
                                      f.image_id = 54;
                                      f.matched = "O'Neil,3N";
                                      // Another field the write has to ignore; no member of the
                                      // expected body carries the 7. next_id, on the other hand,
                                      // is unset and does go out, as "next":"0".
                                      f.deleted_id = 7;
                                  }),
                                  0).ok;
         },
         "uploadform",
         R"("name":"Mrs O'Neil's class","profile":"20","profile1":"21","profile2":"22","next":"0","year":"3","image":"54","matched":"O'Neil,3N"})"},
        {"changed form",
         [](const Credentials& c) {
             return UploadChangedForm(c, RecordWith<FormRecord>([](FormRecord& f) {
                                          // For a change the id is what picks the form, and it
                                          // goes out first as "old":"13".
                                          f.id = 13;
                                          f.name = "N1";
                                          f.profile_id = f.profile1_id = f.profile2_id = 21;
                                          f.next_id = 10;
                                          // A negative year keeps its sign and arrives as "-2".
                                          // The image and the matched names are unset in this row
                                          // and are sent as "0" and an empty string.
                                          f.year = -2;
                                      }),
                                      0).ok;
         },
         "uploadform",
         R"("old":"13","name":"N1","profile":"21","profile1":"21","profile2":"21","next":"10","year":"-2","image":"0","matched":""})"},
        {"new layout",
         [](const Credentials& c) {
             return UploadNewProfile(c, RecordWith<ProfileRecord>([](ProfileRecord& p) {
                                         // One backslash in the name. JSON has to escape it, so
                                         // the raw literal of the body shows two.
                                         p.name = "Back\\slash";
                                         p.sectionlist = "0:S,-17,,,,0,0,0,0";
                                         p.advanced = 0;
                                         p.orientation = 1;
                                     }),
                                     0).ok;
         },
         "uploadprofile",
         R"("name":"Back\\slash","sectionlist":"0:S,-17,,,,0,0,0,0","advanced":"0","orientation":"1"})"},
        {"changed layout",
         [](const Credentials& c) {
             return UploadChangedProfile(c, RecordWith<ProfileRecord>([](ProfileRecord& p) {
                                             // Goes out as "old":"22". The row for a new layout
                                             // sets no id and its body has no such member.
                                             p.id = 22;
                                             p.name = "!Older";
                                             p.sectionlist = "1:3,1";
                                             p.advanced = 1;
                                             p.orientation = 0;
                                         }),
                                         0).ok;
         },
         "uploadprofile", R"("old":"22","name":"!Older","sectionlist":"1:3,1","advanced":"1","orientation":"0"})"},
    });
}

// Four writes share the uploadimage command and differ in what they add: "old" appears when an
// existing image is written over, and the four size and offset members appear only for the new and
// changed image, not for dropped files.
TEST_F(RecordWriteWire, Images) {
    // The checksum is a signed 32-bit number, which is why the bodies show it with a minus sign.
    const qint32 crc = ComputeTextChecksum(graphic);
    // Builds a record with the fields all four writes need. Sizes and offsets stay unset here, and
    // the rows that send them fill them in below.
    const auto image = [&](qint32 id, const char* name, qint32 type) {
        return RecordWith<ImageRecord>([&](ImageRecord& i) {
            i.id = id;
            i.name = QString::fromUtf8(name);
            i.crc = crc;
            i.graphic = graphic;
            i.imagetype_id = type;
        });
    };
    // The "=" in the name has to pass through unchanged, as does the apostrophe in the next
    // record's name. The negative offset shows that signs are kept.
    ImageRecord placed = image(0, "stamp=1.png", 2);
    placed.resizex = 120;
    placed.resizey = 60;
    placed.offsetx = -4;
    placed.offsety = 5;
    ImageRecord moved = image(54, "O'Brien.png", 3);
    moved.resizex = 10;
    moved.resizey = 20;
    moved.offsetx = 30;
    moved.offsety = 40;
    ImageRecord replacement = image(50, "b.png", 1);
    // Deliberately not the checksum of the picture. The body shows "crc":"-1", so the write passes
    // on the record's value and does not work it out again from the graphic.
    replacement.crc = -1;
    replacement.resizex = 300;  // a replacement keeps the image's sizes
    const std::string g = graphicText;
    // The lambdas capture the local records by reference. That holds because ExpectOnWire calls
    // them before it returns, while the records still exist.
    ExpectOnWire({
        {"new image", [&](const Credentials& c) { return UploadNewImage(c, placed, 0).ok; }, "uploadimage",
         R"("name":"stamp=1.png","graphic":")" + g +
             R"(","crc":"-1753678833","imagetype":"2","resizex":"120","resizey":"60","offsetx":"-4","offsety":"5"})"},
        {"changed image", [&](const Credentials& c) { return UploadChangedImage(c, moved, 0).ok; }, "uploadimage",
         R"("old":"54","name":"O'Brien.png","graphic":")" + g +
             R"(","crc":"-1753678833","imagetype":"3","resizex":"10","resizey":"20","offsetx":"30","offsety":"40"})"},
        {"dropped file", [&](const Credentials& c) { return UploadImageFile(c, image(0, "a.png", 0), 0).ok; },
         "uploadimage", R"("name":"a.png","graphic":")" + g + R"(","crc":"-1753678833","imagetype":"0"})"},
        {"dropped file over an image", [&](const Credentials& c) { return ReplaceImageFile(c, replacement, 0).ok; },
         "uploadimage", R"("old":"50","name":"b.png","graphic":")" + g + R"(","crc":"-1","imagetype":"1"})"},
    });
    // The expected graphic is built at run time but the checksum in the bodies is a fixed number,
    // so a PNG encoder that writes other bytes breaks the rows. This check still runs after failed
    // rows, since a fatal failure inside ExpectOnWire only leaves that function, and it names the
    // cause.
    ASSERT_EQ(crc, -1753678833) << "the picture is not the one the bodies were taken with";
}

// Imports reuse the commands of the ordinary writes with more members. Here createuser and
// updateuser also carry favourites, spelling, banks and groups, and updatedocument carries the
// whole document instead of the attendance alone.
TEST_F(RecordWriteWire, AttendanceImportsAndReferral) {
    ExpectOnWire({
        {"attendance",
         [](const Credentials& c) {
             // Attendance names its document by both ids, "doc" and "report". The four figures all
             // differ, so two of them swapped on the way would show.
             return UploadAttendance(
                 c, {.documentId = 101, .reportId = 41, .attended = 97, .late = 3, .unauthorised = 4, .total = 110},
                 0).ok;
         },
         "updatedocument", R"("doc":"101","report":"41","attended":"97","late":"3","unauthorised":"4","total":"110"})"},
        {"imported teacher made: both access parts, every setting",
         [](const Credentials& c) {
             // The email comes after students here, while the plain createuser body has it
             // straight after the form. The two orders must stay apart, because the bodies are
             // compared as text.
             return CreateImportedUser(c, RecordWith<UserRecord>([](UserRecord& u) {
                                           u.login = "cgrey";
                                           u.fullname = "Mrs C O'Grey";
                                           u.form_id = 5;
                                           u.image_id = 52;
                                           u.access = "4M";
                                           u.pastAccess = "RO";
                                           u.subjects = "English";
                                           u.students = 3;
                                           u.censor = 1;
                                           u.banks = "english|maths";
                                           u.groups = "Reds,1|";
                                           // The carriage return here and the tab in the
                                           // favourites travel inside base64url, so no control
                                           // character needs escaping in the JSON. The 16 bytes
                                           // become 22 characters without padding.
                                           u.spelling = "colour\rneighbour";
                                           u.favourites = "T\tSpelling\r";
                                           u.email = "c@example.org";
                                       }),
                                       "Secret12", 0).ok;
         },
         "createuser",
         R"("new":"cgrey","pass":"***","fullname":"TXJzIEMgTydHcmV5","form":"5","image":"52","access":"4M|RO","subjects":"English","censor":"1","students":"3","email":"Y0BleGFtcGxlLm9yZw","favourites":"VAlTcGVsbGluZw0","spelling":"Y29sb3VyDW5laWdoYm91cg","banks":"ZW5nbGlzaHxtYXRocw","groups":"UmVkcywxfA"})"},
        {"imported teacher written over the one the account knows",
         [](const Credentials& c) {
             // Settings the imported teacher lacks are sent as empty strings, not left out. The
             // password is the exception: an empty one drops "pass", and the unchanged login drops
             // "user".
             return UpdateImportedUser(c, "sbaker", RecordWith<UserRecord>([](UserRecord& u) {
                                           u.login = "sbaker";
                                           u.fullname = "Mrs S Baker";
                                           u.form_id = 11;
                                           u.access = "*";
                                           u.pastAccess = "*";
                                           u.students = 7;
                                       }),
                                       QString(), 0).ok;
         },
         "updateuser",
         R"("new":"sbaker","email":"","fullname":"TXJzIFMgQmFrZXI","form":"11","image":"0","access":"*|*","subjects":"","censor":"0","students":"7","favourites":"","spelling":"","banks":"","groups":""})"},
        {"imported document by id: the year stays behind",
         [](const Credentials& c) {
             // With an id the request carries "doc":"101" ahead of the report set. The figures
             // follow in the order attended, unauthorised, total, late, which is not the order
             // UploadAttendance uses.
             return UpdateImportedDocument(c, RecordWith<DocumentRecord>([](DocumentRecord& d) {
                                               d.id = 101;
                                               d.report_id = 41;
                                               d.student_id = 1;
                                               d.profile_id = 24;
                                               d.form_id = 11;
                                               d.state_id = 2;
                                               d.year = 9;
                                               d.attended = 118;
                                               d.unauthorised = 1;
                                               d.total = 124;
                                               d.late = 3;
                                               d.app1 = "a";
                                               d.app2 = "b'c";
                                               d.app3 = "d=e";
                                               d.app4 = "f";
                                           }),
                                           0).ok;
         },
         "updatedocument",
         R"("doc":"101","report":"41","student":"1","profile":"24","form":"11","state":"2","attended":"118","unauthorised":"1","total":"124","late":"3","app1":"a","app2":"b'c","app3":"d=e","app4":"f"})"},
        {"imported document found or made by the service: no id",
         [](const Credentials& c) {
             return CreateImportedDocument(c, RecordWith<DocumentRecord>([](DocumentRecord& d) {
                                               // Set so that the row can show it is ignored: the
                                               // body starts at "report" and 555 is nowhere in it.
                                               // The unset layout and state are sent as "0", the
                                               // unset texts as empty strings.
                                               d.id = 555;
                                               d.report_id = 41;
                                               d.student_id = 2;
                                               d.form_id = 11;
                                               d.attended = 100;
                                               d.unauthorised = 2;
                                               d.total = 120;
                                               d.late = 1;
                                               d.app1 = "x";
                                           }),
                                           0).ok;
         },
         "updatedocument",
         R"("report":"41","student":"2","profile":"0","form":"11","state":"0","attended":"100","unauthorised":"2","total":"120","late":"1","app1":"x","app2":"","app3":"","app4":""})"},
        {"referral details: never the code or the list",
         [](const Credentials& c) {
             // Name, email and account name go out as base64url. The log masks the sort code and
             // account number as "***", so for these two the row shows only that the members are
             // present and in their place.
             ReferralState details;
             details.referrerName = "Ann O'Neill";
             details.referrerEmail = "ann@example.org";
             details.referralCode = "LARKSPUR-1";
             details.payeeAccountName = "Larkspur PTA";
             details.payeeSortCode = "12-34-56";
             details.payeeAccountNumber = "87654321";
             // A list entry is added so that its absence from the body means something; with an
             // empty list there would be nothing to leave out.
             details.referralList.append(RecordWith<ReferralRecord>([](ReferralRecord& r) { r.id = 101; }));
             return UploadReferral(c, details, 0).ok;
         },
         "updatereferral",
         R"("name":"QW5uIE8nTmVpbGw","email":"YW5uQGV4YW1wbGUub3Jn","account":"TGFya3NwdXIgUFRB","sortno":"***","accountno":"***"})"},
    });
}

}  // namespace
