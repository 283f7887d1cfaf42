// The import's teacher and document writes byte for byte before the quote
// swap: endpoint, member order and encodings, passwords only as digests, and
// the texts that could break a request.

#include "model/report_documents.h"
#include "model/school_records.h"
#include "net/request_envelope.h"
#include "sync/import_writes.h"
#include "support/record_with.h"

#include <QString>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// Pairs a finished request with the command and members it must have. The expected members are a
// QString because two rows splice in a digest that is computed at run time.
struct ImportBodyRow {
    const char* what;
    RecordWrite write;
    const char* command;
    QString members;
};

TEST(ImportWriteBodies, TeachersAndDocuments) {
    // The expected digests come from HashPassword itself, so the rows check where a digest stands
    // in the body and that it replaces the password, not how it is calculated.
    const QString digest = HashPassword(QStringLiteral("Secret1"));
    const QString emptyDigest = HashPassword(QString());
    const ImportBodyRow rows[] = {
        {"update keeping login and password",
         UpdateImportedUserRequest("oakfield",
                                   RecordWith<UserRecord>([&](UserRecord& r) {
                                       // The login equals the one passed as first argument and the
                                       // password is empty, so the body has neither 'user' nor
                                       // 'pass'.
                                       r.login = "oakfield";
                                       r.fullname = "Mrs Ada Oak";
                                       r.form_id = 12;
                                       // The two access texts share one member, joined by a bar:
                                       // 4M and 3P become 4M|3P.
                                       r.access = "4M";
                                       r.pastAccess = "3P";
                                       r.subjects = "English";
                                       r.students = 7;
                                       r.censor = 1;
                                       r.image_id = 3;
                                       // Free text is sent as unpadded Base64url, so the tab and
                                       // the carriage return cannot upset the request. The 11
                                       // bytes here become the 15 characters VAlTcGVsbGluZw0.
                                       r.favourites = "T\tSpelling\r";
                                       r.spelling = "colour";
                                       r.banks = "english|maths";
                                       r.groups = "Reds,1,2|";
                                   }),
                                   ""),
         "updateuser",
         "'new':'oakfield','email':'','fullname':'TXJzIEFkYSBPYWs','form':'12','image':'3','access':'4M|3P',"
         "'subjects':'English','censor':'1','students':'7','favourites':'VAlTcGVsbGluZw0','spelling':'Y29sb3Vy',"
         "'banks':'ZW5nbGlzaHxtYXRocw','groups':'UmVkcywxLDJ8'"},
        {"update with password before new login",
         UpdateImportedUserRequest("old", RecordWith<UserRecord>([&](UserRecord& r) {
             // In an update 'new' carries the login the account has now, here old, and the changed
             // login follows in 'user'. Mixing up the two would address the wrong account.
             r.login = "new";
             r.email = "ada@example.org";
             // Access is sent as plain text, not encoded, so its apostrophe has to become a
             // backtick: o'k with * gives o`k|*.
             r.access = "o'k";
             r.pastAccess = "*";
         }), "Secret1"),
         "updateuser",
         "'new':'old','pass':'" + digest +
             "','user':'new','email':'YWRhQGV4YW1wbGUub3Jn','fullname':'','form':'0','image':'0','access':'o`k|*',"
             "'subjects':'','censor':'0','students':'0','favourites':'','spelling':'','banks':'','groups':''"},
        {"create: the digest of even an empty password, e-mail after the numbers",
         CreateImportedUserRequest(RecordWith<UserRecord>([&](UserRecord& r) {
             // In a create 'new' is the login to be made, and there is no 'user' member. Fields
             // left unset, such as the image and the groups, still go out as '0' or as empty text.
             r.login = "cgrey";
             r.fullname = "Mrs Ada Oak";
             r.form_id = 5;
             r.email = "ada@example.org";
             r.access = "*";
             r.pastAccess = "*";
             r.students = 3;
             r.spelling = "colour";
             r.banks = "english|maths";
         }),
                                   ""),
         "createuser",
         "'new':'cgrey','pass':'" + emptyDigest +
             "','fullname':'TXJzIEFkYSBPYWs','form':'5','image':'0','access':'*|*','subjects':'','censor':'0',"
             "'students':'3','email':'YWRhQGV4YW1wbGUub3Jn','favourites':'','spelling':'Y29sb3Vy',"
             "'banks':'ZW5nbGlzaHxtYXRocw','groups':''"},
        {"document by id, attendance in its own order, four different app values",
         UpdateImportedDocumentRequest(RecordWith<DocumentRecord>([&](DocumentRecord& r) {
             r.id = 101;
             r.state_id = 2;
             r.student_id = 7;
             r.form_id = 11;
             r.report_id = 41;
             r.profile_id = 24;
             // The four attendance numbers all differ, so two swapped members would show. They are
             // sent as attended, unauthorised, total, late: 118, 1, 124, 3.
             r.attended = 118;
             r.late = 3;
             r.unauthorised = 1;
             r.total = 124;
             r.app1 = "a";
             // An apostrophe is replaced in these texts as well, while the equals sign in the next
             // one passes unchanged.
             r.app2 = "b'c";
             r.app3 = "d=e";
             r.app4 = "f";
         })),
         "updatedocument",
         "'doc':'101','report':'41','student':'7','profile':'24','form':'11','state':'2','attended':'118',"
         "'unauthorised':'1','total':'124','late':'3','app1':'a','app2':'b`c','app3':'d=e','app4':'f'"},
        {"document found or made by the service",
         CreateImportedDocumentRequest(RecordWith<DocumentRecord>([&](DocumentRecord& r) {
             // No id is set, so the body has no 'doc' member. The command is updatedocument in
             // both cases; the missing member alone tells the two requests apart.
             r.student_id = 7;
             r.form_id = 11;
             r.report_id = 41;
         })), "updatedocument",
         "'report':'41','student':'7','profile':'0','form':'11','state':'0','attended':'0','unauthorised':'0',"
         "'total':'0','late':'0','app1':'','app2':'','app3':'','app4':''"},
    };
    for (const ImportBodyRow& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.write.command, QString::fromLatin1(row.command));
        EXPECT_EQ(row.write.members, row.members);
        // The second row is the one that hands this password to a request, and only its digest may
        // appear there.
        EXPECT_FALSE(row.write.members.contains(QStringLiteral("Secret1")));
    }
}

}  // namespace
