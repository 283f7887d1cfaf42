/*
 * Checks the finder of two shapes of function: a login and password passed as two strings
 * ("pair"), and a write in sync with too many parameters ("wide"). Whole fixture trees go through
 * CheckTree with an Allowance, and single declarations through CheckSource. Described shortens
 * each finding to one line, so that the tests compare place, function and kind without the full
 * wording.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shape_check.h"
#include "support/test_paths.h"

namespace shapecheck {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(qm_test::DataPath().toStdString()) / "fixtures";

// "path:line function kind", kind being "pair", "wide" or "stale".
std::vector<std::string> Described(const std::vector<Finding>& findings)
{
    std::vector<std::string> out;
    for (const Finding& f : findings) {
        // The kind is read from the message, and the order of the questions matters: "Credentials"
        // first, then "no longer", and whatever has neither counts as "wide". A new kind of
        // message would therefore show up as "wide" until it gets a branch of its own.
        const std::string kind = f.message.find("Credentials") != std::string::npos ? "pair"
                                 : f.message.find("no longer") != std::string::npos ? "stale"
                                                                                     : "wide";
        out.push_back(f.path + ":" + std::to_string(f.line) + " " + f.function + " " + kind);
    }
    return out;
}

TEST(ShapeCheckTest, OldShapeTreeIsReportedByFileAndLine)
{
    const Report report = CheckTree(kFixtures / "shapes_old", Allowance{});
    EXPECT_EQ(Described(report.findings), (std::vector<std::string>{
                                              "admin/pupils_window.cpp:5 lambda pair",
                                              "admin/pupils_window.cpp:7 download pair",
                                              "sync/record_writes.h:7 UploadNewStudent pair",
                                              "sync/record_writes.h:7 UploadNewStudent wide",
                                              "sync/record_writes.h:10 MarkFormInactive pair",
                                              "sync/record_writes.h:13 UploadChangedReport wide",
                                          }));
    // Only two files have findings; the third is counted though it has none.
    EXPECT_EQ(report.filesChecked, 3);
}

TEST(ShapeCheckTest, RecordShapedTreeIsClean)
{
    EXPECT_EQ(Described(CheckTree(kFixtures / "shapes_new", Allowance{}).findings), std::vector<std::string>{});
}

TEST(ShapeCheckTest, AllowanceExcusesListedWideWritesOnlyAndMayOnlyShrink)
{
    // A # starts a comment on a line of its own and also after an entry.
    const Allowance allowance = ParseAllowance("# known before the rule\n"
                                               "sync/record_writes.h UploadNewStudent\n"
                                               "sync/record_writes.h UploadChangedReport  # reports next\n"
                                               "sync/record_writes.h UploadGone\n"
                                               "sync/record_writes.h MarkFormInactive\n");
    EXPECT_EQ(Described(CheckTree(kFixtures / "shapes_old", allowance).findings),
              (std::vector<std::string>{
                  "admin/pupils_window.cpp:5 lambda pair",
                  "admin/pupils_window.cpp:7 download pair",
                  // listed, but never wide: the list is out of date
                  "sync/record_writes.h:0 MarkFormInactive stale",
                  "sync/record_writes.h:0 UploadGone stale",
                  // a listing excuses width, never a split pair
                  "sync/record_writes.h:7 UploadNewStudent pair",
                  "sync/record_writes.h:10 MarkFormInactive pair",
              }));
}

// A pair needs two named string parameters, the login before the password; type, name and order
// are each broken once below. Width counts only for writes in sync: seven values are too many and
// six are not, while a download or a file in admin may have seven.
TEST(ShapeCheckTest, SourcesReadAsDeclarationsOrNot)
{
    const struct {
        const char* name;
        // CheckSource gets the path as text, and the rules depend on its folder: the same shape
        // that is a pair in net is let through in toolkit.
        const char* path;
        const char* source;
        // The function is the word before the bracket, hence "int" for a std::function signature.
        // The line is that of the name: after two empty lines SetStudentImage is on 3, though its
        // values run on to 5.
        std::vector<std::string> expected;
    } cases[] = {
        {"defaults and references", "net/a.h",
         "int Send(const QString& userName = QString(), const QString& password = {}, int bar = 0);",
         {"net/a.h:1 Send pair"}},
        {"std::string and a member pointer", "net/a.h",
         "struct S { bool (*check)(const std::string& login, const std::string& password); };",
         {"net/a.h:1 check pair"}},
        {"a std::function signature", "editor/a.h",
         "std::function<int(const QString& login, const QString& password, int reopen)> open;",
         {"editor/a.h:1 int pair"}},
        {"a record's own login and password", "sync/a.h",
         "RecordWrite CreateUserRequest(const QString& login, const QString& teacherPassword);", {}},
        {"unnamed parameters", "sync/a.h", "int Download(const QString&, const QString&, int);", {}},
        {"a pair in the wrong order", "net/a.h", "int F(const QString& password, const QString& user);", {}},
        {"not strings", "net/a.h", "int F(const qm::Credentials& user, const Secret& password);", {}},
        {"a call with the pair", "net/a.cpp", "void G() { Send(user, password, 0); }", {}},
        {"inside a raw string", "net/a.cpp",
         "const char* k = R\"x(int F(const QString& user, const QString& password);)x\";", {}},
        {"a wide write outside sync", "admin/a.h",
         "int UploadNewForm(int a, int b, int c, int d, int e, int f, int g);", {}},
        {"a wide download in sync", "sync/a.h",
         "int DownloadDocument(int a, int b, int c, int d, int e, int f, int g);", {}},
        {"six values are still a small write", "sync/a.h",
         "int UploadAttendance(int a, int b, int c, int d, int e, int f);", {}},
        {"seven values split over lines", "sync/a.cpp",
         "\n\nint SetStudentImage(qint64 a,\n    qint64 b, qint64 c, qint64 d,\n    qint64 e, qint64 f, int g) {}",
         {"sync/a.cpp:3 SetStudentImage wide"}},
        {"toolkit logins are the mail server's", "toolkit/mail.h",
         "bool PrepareMail(const QString& user, const QString& password);", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Described(CheckSource(c.path, c.source)), c.expected);
    }
}

}  // namespace
}  // namespace shapecheck
