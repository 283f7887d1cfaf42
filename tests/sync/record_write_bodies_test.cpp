// Record write requests byte for byte before the quote swap: every
// operation's endpoint, member order and encodings, with the texts that
// could break a request (apostrophes, quotes, backslashes, "=", letters
// beyond ASCII) and the dates that a time zone could shift.

#include "model/report_documents.h"
#include "model/school_records.h"
#include "net/request_envelope.h"
#include "sync/record_writes.h"
#include "support/time_zone_scope.h"
#include "support/record_with.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ctime>

using namespace qm;

namespace {

// It is 16679 whole days of 86400 seconds, so it sits exactly on a UTC midnight. Turning it into
// text in a zone behind UTC would give 31 August, which makes it sensitive to a shift of even one
// hour.
constexpr qint64 kFirstOfSeptember2015 = 1441065600;  // 2015-09-01 00:00:00 UTC

// One row pairs a request that has already been built with the text it must have. The builder runs
// while the table is being initialised, so ExpectBodies only compares results and never calls a
// builder itself.
struct BodyRow {
    const char* what;
    RecordWrite write;
    const char* command;
    // A QString and not a plain literal, because the teacher rows splice a digest computed at run
    // time into the expected text.
    QString members;
};

// A pupil with only the fields a case names set.
StudentRecord PupilWith(const std::function<void(StudentRecord&)>& set) {
    // Fields that the callback leaves alone keep the record's defaults, and the expected bodies
    // count on that: a row that never sets image_id expects 'image':'0', and one without an e-mail
    // expects 'email':''.
    StudentRecord s;
    set(s);
    return s;
}

// Uses EXPECT, not ASSERT, so one wrong row does not hide the rows after it. The array decays to a
// pointer here, which is why callers pass std::size(rows) along with it.
void ExpectBodies(const BodyRow* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Lives for one turn of the loop, so a failure below names the row it belongs to.
        SCOPED_TRACE(rows[i].what);
        EXPECT_EQ(rows[i].write.command, QString::fromLatin1(rows[i].command));
        // The whole string is compared, so a member that is missing, added, renamed or out of
        // order fails the row even when every value is right.
        EXPECT_EQ(rows[i].write.members, rows[i].members);
    }
}

// Names and e-mail addresses of pupils travel as Base64 without padding: "Lovelace" has 8 bytes
// and would end in one "=", but is expected as TG92ZWxhY2U. The UPN, numbers and dates stay
// readable. A changed pupil differs from a new one by the leading 'old' member with the id.
TEST(RecordWriteBodies, PupilsAndDocuments) {
    const BodyRow rows[] = {
        {"new pupil", UploadNewStudentRequest(PupilWith([&](StudentRecord& s) {
            s.upn = "A999";
            // Sent under the member name 'proper', ahead of the forename. "Addy" becomes QWRkeQ,
            // with the two padding signs dropped.
            s.knownas = "Addy";
            s.forename = "Ada";
            s.surname = "Lovelace";
            s.dob = kFirstOfSeptember2015;
            s.gender = 1;
            s.form_id = 11;
            s.year_id = 7;
            s.image_id = 53;
            s.email = "ada@example.org";
            s.copies = 2;
        })),
         "uploadstudent",
         "'upn':'A999','proper':'QWRkeQ','forename':'QWRh','surname':'TG92ZWxhY2U','dob':'2015-09-01 00:00:00',"
         "'gender':'1','form':'11','profile':'0','year':'7','image':'53','email':'YWRhQGV4YW1wbGUub3Jn','copies':'2'"},
        {"changed pupil without known-as, e-mail or date of birth",
         UploadChangedStudentRequest(PupilWith([&](StudentRecord& s) {
             s.id = 12;
             s.forename = "Oliver";
             s.surname = "Bennett";
             s.gender = 2;
             s.form_id = 11;
             s.profile_id = 24;
             s.copies = 1;
         })), "uploadstudent",
         "'old':'12','upn':'','proper':'','forename':'T2xpdmVy','surname':'QmVubmV0dA','dob':'NULL','gender':'2',"
         "'form':'11','profile':'24','year':'0','image':'0','email':'','copies':'1'"},
        {"a date of birth before 1970 is no date", UploadChangedStudentRequest(PupilWith([&](StudentRecord& s) {
            s.id = 1;
            s.upn = "X";
            s.forename = "Ann";
            // One day before the epoch, 1969-12-31. It must come out as 'NULL', the same text as
            // in the row above, where dob is never set.
            s.dob = -86400;
        })),
         "uploadstudent",
         "'old':'1','upn':'X','proper':'','forename':'QW5u','surname':'','dob':'NULL','gender':'0','form':'0',"
         "'profile':'0','year':'0','image':'0','email':'','copies':'0'"},
        {"year group", UploadStudentYearRequest(12, 9), "uploadstudent", "'old':'12','year':'9'"},
        {"layout", UploadStudentProfileRequest(12, 0), "uploadstudent", "'old':'12','profile':'0'"},
        {"portrait", SetStudentImageRequest(12, 57), "uploadstudent", "'old':'12','image':'57'"},
        {"delete pupil", DeleteStudentRequest(12), "deletestudent", "'old':'12'"},
        {"every form inactive", MarkFormInactiveRequest(0), "markinactive", "'form':'0'"},
        {"document layout", UploadDocumentProfileRequest(101, 41, 24), "updatedocument",
         "'doc':'101','report':'41','profile':'24'"},
        {"attendance", UploadAttendanceRequest({.documentId = 101, .reportId = 41, .attended = 118, .late = 2,
                                                         .unauthorised = 1, .total = 124}), "updatedocument",
         "'doc':'101','report':'41','attended':'118','late':'2','unauthorised':'1','total':'124'"},
    };
    ExpectBodies(rows, std::size(rows));
}

// Names here are sent as readable text, not Base64, so characters that matter to the quoting are
// changed instead: an apostrophe becomes a backquote, a double quote and a backslash each get a
// backslash in front. Only the school's own subject list, with its tabs and carriage returns, goes
// as Base64.
TEST(RecordWriteBodies, SubjectsReportSetsFormsAndLayouts) {
    const BodyRow rows[] = {
        {"an apostrophe survives the swap", UploadNewFormRequest(RecordWith<FormRecord>([&](FormRecord& r) {
            // Members are quoted with apostrophes, so one inside a value would end it early. Both
            // are replaced, giving Mrs O`Neil`s class.
            r.name = "Mrs O'Neil's class";
            // The three layout ids differ, so a builder that mixed up 'profile', 'profile1' and
            // 'profile2' would fail this row. The next row uses 21 for all three and could not
            // show it.
            r.profile_id = 20;
            r.profile1_id = 21;
            r.profile2_id = 22;
            r.year = 3;
            r.image_id = 54;
            // The list of matched names gets the same replacement as the name, while its comma
            // stays as the separator.
            r.matched = "O'Neil,3N";
        })),
         "uploadform",
         "'name':'Mrs O`Neil`s class','profile':'20','profile1':'21','profile2':'22','next':'0','year':'3',"
         "'image':'54','matched':'O`Neil,3N'"},
        {"changed form, negative year", UploadChangedFormRequest(RecordWith<FormRecord>([&](FormRecord& r) {
            r.id = 13;
            r.name = "N1";
            r.profile_id = 21;
            r.profile1_id = 21;
            r.profile2_id = 21;
            r.next_id = 10;
            r.year = -2;
        })), "uploadform",
         "'old':'13','name':'N1','profile':'21','profile1':'21','profile2':'21','next':'10','year':'-2','image':'0',"
         "'matched':''"},
        {"delete form", DeleteFormRequest(13), "deleteform", "'old':'13'"},
        {"\"=\" stays", UploadNewSubjectRequest("Maths=Numeracy", "mathematics"), "uploadsubject",
         "'name':'Maths=Numeracy','bank':'mathematics'"},
        {"languages bank", UploadChangedSubjectRequest(31, "Spanish Club", "languages,French,France"), "uploadsubject",
         "'old':'31','name':'Spanish Club','bank':'languages,French,France'"},
        {"a typed language cannot close its member",
         UploadChangedSubjectRequest(31, "N'Ko", "languages,N'Ko \"script\",Guinea"), "uploadsubject",
         "'old':'31','name':'N`Ko','bank':'languages,N`Ko \\\"script\\\",Guinea'"},
        {"no bank", UploadNewSubjectRequest("Forest School", ""), "uploadsubject", "'name':'Forest School','bank':''"},
        {"delete subject", DeleteSubjectRequest(30), "deletesubject", "'old':'30'"},
        {"a double quote is escaped", UploadNewReportRequest("Summer \"final\" 2025", 0), "uploadreport",
         "'name':'Summer \\\"final\\\" 2025','layout':'0'"},
        {"hidden report set", UploadChangedReportRequest(40, "!Summer 2024", 2), "uploadreport",
         "'old':'40','name':'!Summer 2024','layout':'2'"},
        {"delete report set", DeleteReportRequest(42), "deletereport", "'old':'42'"},
        {"a backslash is escaped", UploadNewProfileRequest(RecordWith<ProfileRecord>([&](ProfileRecord& r) {
            // The C++ literal holds a single backslash. The expected text holds two, so that a
            // JSON reader gets one back.
            r.name = "Back\\slash";
            // Orientation 1 with advanced 0 here, and the reverse in the changed layout below, so
            // exchanging the two members would fail both rows. In the body 'advanced' comes first.
            r.orientation = 1;
            r.sectionlist = "0:S,-17,,,";
            r.advanced = 0;
        })), "uploadprofile",
         "'name':'Back\\\\slash','sectionlist':'0:S,-17,,,','advanced':'0','orientation':'1'"},
        {"changed layout", UploadChangedProfileRequest(RecordWith<ProfileRecord>([&](ProfileRecord& r) {
            r.id = 22;
            r.name = "!Old";
            r.orientation = 0;
            r.sectionlist = "1:3,1";
            r.advanced = 1;
        })), "uploadprofile",
         "'old':'22','name':'!Old','sectionlist':'1:3,1','advanced':'1','orientation':'0'"},
        {"delete layout", DeleteProfileRequest(22), "deleteprofile", "'old':'22'"},
        {"school's own subjects", UploadLocalSubjectsRequest("17\tEnglish Language\tenglish\r"), "updatedetails",
         "'vsubjects':'MTcJRW5nbGlzaCBMYW5ndWFnZQllbmdsaXNoDQ'"},
    };
    ExpectBodies(rows, std::size(rows));
}

// Both builders take the password in plain form and must put only its digest into the body. The
// expected digest comes from the same HashPassword, so the rows prove that it is used and where it
// stands, not how it is calculated.
TEST(RecordWriteBodies, TeachersSendDigestsNeverPasswords) {
    const QString digest = HashPassword(QStringLiteral("Secret1"));
    // The rows would still match if the digest had another length, since both sides would change
    // together. This is the check on its size.
    ASSERT_EQ(digest.size(), 40);
    const BodyRow rows[] = {
        {"new teacher: students before censor in the arguments, after it in the body",
         CreateUserRequest(RecordWith<UserRecord>([&](UserRecord& r) {
             r.login = "mhughes";
             r.fullname = "Mr Max Hughes";
             r.form_id = 12;
             r.access = "4M";
             // Current and past access share one member, joined by a bar: "4M" and "*" give
             // '4M|*'.
             r.pastAccess = "*";
             r.subjects = "English,Maths";
             r.students = 3;
             // With 3 students and censor 1, two swapped arguments would show up as 'censor':'3'.
             r.censor = 1;
         }),
                           "Secret1"),
         "createuser",
         "'new':'mhughes','pass':'" + digest +
             "','fullname':'TXIgTWF4IEh1Z2hlcw','form':'12','email':'','image':'0','access':'4M|*',"
             "'subjects':'English,Maths','censor':'1','students':'3'"},
        {"neither password nor new login",
         UpdateUserRequest("sbaker",
                           RecordWith<UserRecord>([&](UserRecord& r) {
                               // Equal to the login in the first argument, so no 'user' member is
                               // sent. The empty password likewise leaves out 'pass' instead of
                               // sending an empty one.
                               r.login = "sbaker";
                               // The letter beyond ASCII is turned into UTF-8 before Base64: its
                               // two bytes C3 AB and the following space make the group w6sg.
                               r.fullname = "Mrs Zo\u00eb Clarke";
                               r.access = "3P,4M";
                               r.pastAccess = "*";
                               r.image_id = 52;
                           }),
                           ""),
         "updateuser",
         "'new':'sbaker','email':'','fullname':'TXJzIFpvw6sgQ2xhcmtl','form':'0','image':'52','access':'3P,4M|*',"
         "'subjects':'','censor':'0','students':'0'"},
        {"password before new login",
         UpdateUserRequest("sbaker",
                           RecordWith<UserRecord>([&](UserRecord& r) {
                               // Differs from the first argument only in case and still counts as
                               // a new login. 'new' keeps naming the account by its old login, and
                               // 'user' carries the one it is to get.
                               r.login = "SBaker";
                               r.fullname = "Ann";
                               r.form_id = 11;
                               r.email = "ada@example.org";
                               r.access = "*";
                               r.pastAccess = "*";
                               r.students = 7;
                           }),
                           "Secret1"),
         "updateuser",
         "'new':'sbaker','pass':'" + digest +
             "','user':'SBaker','email':'YWRhQGV4YW1wbGUub3Jn','fullname':'QW5u','form':'11','image':'0',"
             "'access':'*|*','subjects':'','censor':'0','students':'7'"},
        {"name and form", UploadUserNameAndFormRequest("jpatel", "Ann", 11), "updateuser",
         "'new':'jpatel','fullname':'QW5u','form':'11'"},
        {"favourites of the signed-in teacher", UpdateUserFavouritesRequest("T\tSpelling\r"), "updateuser",
         "'favourites':'VAlTcGVsbGluZw0'"},
        {"own words", UpdateUserSpellingRequest("colour\rneighbour"), "updateuser",
         "'spelling':'Y29sb3VyDW5laWdoYm91cg'"},
        {"groups", UpdateUserGroupsRequest("Reds,1,2|"), "updateuser", "'groups':'UmVkcywxLDJ8'"},
        {"no groups", UpdateUserGroupsRequest(""), "updateuser", "'groups':''"},
        {"a login beyond ASCII", DeleteUserRequest("zo\u00eb.o'brien"), "deleteuser", "'old':'zo\\u00eb.o`brien'"},
    };
    ExpectBodies(rows, std::size(rows));
    // Runs outside the trace of ExpectBodies, so the row's label is added by hand.
    for (const BodyRow& row : rows) EXPECT_FALSE(row.write.members.contains(QStringLiteral("Secret1"))) << row.what;
}

TEST(RecordWriteBodies, Images) {
    const BodyRow rows[] = {
        {"a negative checksum keeps its sign", UploadNewImageRequest(RecordWith<ImageRecord>([&](ImageRecord& r) {
            r.name = "logo=1.png";
            // The checksum is written as a signed decimal. Read as unsigned 32 bits the same value
            // would be 3904355907, which is not the expected text.
            r.crc = -390611389;
            // Already Base64url text, so it is passed on unchanged and must not be encoded a
            // second time.
            r.graphic = "YWI-_8";
            r.offsetx = -3;
            r.offsety = 4;
            r.resizex = 200;
            r.resizey = 80;
            r.imagetype_id = 1;
        })),
         "uploadimage",
         "'name':'logo=1.png','graphic':'YWI-_8','crc':'-390611389','imagetype':'1','resizex':'200','resizey':'80',"
         "'offsetx':'-3','offsety':'4'"},
        {"changed image", UploadChangedImageRequest(RecordWith<ImageRecord>([&](ImageRecord& r) {
            r.id = 57;
            r.name = "O'Brien.jpg";
            r.crc = 891568578;
            r.graphic = "YWI";
            // Size and offsets are not set here, yet all four are still sent as '0'. The two
            // dropped-file requests below end at 'imagetype' and do not mention them.
            r.imagetype_id = 3;
        })), "uploadimage",
         "'old':'57','name':'O`Brien.jpg','graphic':'YWI','crc':'891568578','imagetype':'3','resizex':'0',"
         "'resizey':'0','offsetx':'0','offsety':'0'"},
        {"dropped file", UploadImageFileRequest(RecordWith<ImageRecord>([&](ImageRecord& r) {
            r.name = "a.png";
            // Zero is a value like any other here: 'crc':'0' is sent, not left out.
            r.crc = 0;
            r.graphic = "AA";
            r.imagetype_id = 0;
        })), "uploadimage",
         "'name':'a.png','graphic':'AA','crc':'0','imagetype':'0'"},
        {"dropped file over an image", ReplaceImageFileRequest(RecordWith<ImageRecord>([&](ImageRecord& r) {
            r.id = 50;
            r.name = "b.png";
            r.crc = -1;
            r.graphic = "AAA";
            r.imagetype_id = 1;
        })), "uploadimage",
         "'old':'50','name':'b.png','graphic':'AAA','crc':'-1','imagetype':'1'"},
        {"delete image", DeleteImageRequest(58), "deleteimage", "'old':'58'"},
    };
    ExpectBodies(rows, std::size(rows));
}

// Lengths of 2, 3 or 4 characters pass, but "YWJjZ" leaves one over after a group of four, and 6
// bits cannot make a byte. Empty text, padding, spaces and the "+" of ordinary Base64 are refused
// too, as is an apostrophe, which would close the member.
TEST(RecordWriteBodies, PicturesThatAreNotBase64UrlAreRecognised) {
    const struct {
        const char* text;
        bool base64url;
    } rows[] = {
        {"YWJj", true}, {"YWI", true}, {"YW", true}, {"-_Az09", true},
        {"", false},    {"YWJjZ", false}, {"YW+j", false}, {"YWI=", false}, {"YW'}", false}, {"YW J", false},
    };
    for (const auto& row : rows) EXPECT_EQ(IsBase64UrlText(QString::fromLatin1(row.text)), row.base64url) << row.text;
}

// The zone of the computer must not move a date of birth across midnight.
TEST(RecordWriteBodies, DatesOfBirthAreTheSameDayInEveryZone) {
    // On that date London is one hour ahead of UTC, Auckland twelve ahead and Los Angeles seven
    // behind, so local time would be wrong in both directions.
    for (const char* zone : {"Europe/London", "Pacific/Auckland", "America/Los_Angeles"}) {
        SCOPED_TRACE(zone);
        // Must be a named variable: a temporary would be destroyed at the end of this statement,
        // before the request is built.
        test::TimeZoneScope scope(zone);
        EXPECT_TRUE(UploadNewStudentRequest(PupilWith([&](StudentRecord& s) {
            s.forename = "Ann";
            s.dob = kFirstOfSeptember2015;
            s.copies = 1;
        }))
                        .members.contains(QStringLiteral("'dob':'2015-09-01 00:00:00'")));
        // The last second of the same UTC day. Midnight catches a shift backwards, as in Los
        // Angeles; this catches one forwards, since in London it is already 00:59:59 on 2
        // September.
        EXPECT_EQ(ServerDateText(kFirstOfSeptember2015 + 86399), QStringLiteral("2015-09-01 23:59:59"));
    }
}

}  // namespace
