// The import's teacher and document writes byte for byte before the quote
// swap: endpoint, member order and encodings, passwords only as digests, and
// the texts that could break a request.

#include "net/request_envelope.h"
#include "sync/import_writes.h"

#include <QString>
#include <gtest/gtest.h>

using namespace qm;

namespace {

struct ImportBodyRow {
    const char* what;
    RecordWrite write;
    const char* command;
    QString members;
};

TEST(ImportWriteBodies, TeachersAndDocuments) {
    const QString digest = HashPassword(QStringLiteral("Secret1"));
    const QString emptyDigest = HashPassword(QString());
    const ImportBodyRow rows[] = {
        {"update keeping login and password",
         UpdateImportedUserRequest("oakfield", "", "", "Mrs Ada Oak", 12, 3, "4M", "English", 7, 1, "english|maths",
                                   "Reds,1,2|", "colour", "T\tSpelling\r", ""),
         "updateuser",
         "'new':'oakfield','email':'','fullname':'TXJzIEFkYSBPYWs','form':'12','image':'3','access':'4M',"
         "'subjects':'English','censor':'1','students':'7','favourites':'VAlTcGVsbGluZw0','spelling':'Y29sb3Vy',"
         "'banks':'ZW5nbGlzaHxtYXRocw','groups':'UmVkcywxLDJ8'"},
        {"update with password before new login",
         UpdateImportedUserRequest("old", "new", "Secret1", "", 0, 0, "o'k", "", 0, 0, "", "", "", "",
                                   "ada@example.org"),
         "updateuser",
         "'new':'old','pass':'" + digest +
             "','user':'new','email':'YWRhQGV4YW1wbGUub3Jn','fullname':'','form':'0','image':'0','access':'o`k',"
             "'subjects':'','censor':'0','students':'0','favourites':'','spelling':'','banks':'','groups':''"},
        {"create: the digest of even an empty password, e-mail after the numbers",
         CreateImportedUserRequest("cgrey", "", "Mrs Ada Oak", 5, 0, "*", "", 3, 0, "english|maths", "", "colour", "",
                                   "ada@example.org"),
         "createuser",
         "'new':'cgrey','pass':'" + emptyDigest +
             "','fullname':'TXJzIEFkYSBPYWs','form':'5','image':'0','access':'*','subjects':'','censor':'0',"
             "'students':'3','email':'YWRhQGV4YW1wbGUub3Jn','favourites':'','spelling':'Y29sb3Vy',"
             "'banks':'ZW5nbGlzaHxtYXRocw','groups':''"},
        {"document by id, attendance in its own order, four different app values",
         UpdateImportedDocumentRequest(101, 41, 7, 24, 11, 2, 118, 1, 124, 3, "a", "b'c", "d=e", "f"),
         "updatedocument",
         "'doc':'101','report':'41','student':'7','profile':'24','form':'11','state':'2','attended':'118',"
         "'unauthorised':'1','total':'124','late':'3','app1':'a','app2':'b`c','app3':'d=e','app4':'f'"},
        {"document found or made by the service",
         CreateImportedDocumentRequest(41, 7, 0, 11, 0, 0, 0, 0, 0, "", "", "", ""), "updatedocument",
         "'report':'41','student':'7','profile':'0','form':'11','state':'0','attended':'0','unauthorised':'0',"
         "'total':'0','late':'0','app1':'','app2':'','app3':'','app4':''"},
    };
    for (const ImportBodyRow& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.write.command, QString::fromLatin1(row.command));
        EXPECT_EQ(row.write.members, row.members);
        EXPECT_FALSE(row.write.members.contains(QStringLiteral("Secret1")));
    }
}

}  // namespace
