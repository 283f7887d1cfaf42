// The stand-in service, driven over loopback with the client's own request
// builders, so that both sides of the wire are checked against each other.

#include "core/json.h"
#include "core/server_text.h"
#include "hub.h"
#include "hub_commands.h"
#include "net/request_envelope.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>

using namespace qm;

namespace {

// Runs a hub inside the test process, on a temporary database filled from the demo data, and talks
// to it over HTTP on the local machine. Post sends a body to a chosen port and gives the raw
// result; Call uses the primary port and parses the reply; Text reads one member of it. Tests that
// need a certain port, user agent or a failed connection use Post, the others Call. Clock, sign-in
// counts, faults and log belong to the hub of the one test, so a test may change them freely.
struct HubFixture : ::testing::Test {
    // Declared before the hub, and so destroyed after it: the hub is gone before the directory
    // holding its database is removed.
    QTemporaryDir dir;
    std::unique_ptr<localhub::Hub> hub;

    void SetUp() override { StartHub(); }

    // Uses the same database path on every call, so a second call in one test finds what the first
    // hub stored. The old hub must be destroyed first.
    void StartHub() {
        localhub::Options options;
        options.database = (dir.path() + "/hub.sqlite").toStdString();
        options.fixture = localhub::DemoFixturePath();
        hub = std::make_unique<localhub::Hub>(options);
        std::string error;
        ASSERT_TRUE(hub->Start(error)) << error;
    }

    httplib::Result Post(int port, const QString& command, const QString& body, const char* agent = "Firefox 54.0") {
        httplib::Client client("127.0.0.1", port);
        // Limits the wait for a reply to five seconds, so that a hub which does not answer fails
        // the test instead of holding it up.
        client.set_read_timeout(5, 0);
        const httplib::Headers headers = {{"User-Agent", agent}};
        // Bodies are written with single quotes and swapped just before sending, as the client
        // does. The length passed on is that of the UTF-8 bytes, which is more than the number of
        // characters once a name has an accent.
        const QByteArray wire = SwapRequestQuotes(body).toUtf8();
        return client.Post(("/live/" + command).toStdString().c_str(), headers, wire.constData(), size_t(wire.size()),
                           "application/json; charset=UTF-8");
    }

    // Checks that a reply came and that it is JSON, but neither the HTTP status nor the "status"
    // member, which is left to the caller. Without a reply the failure is recorded and an empty
    // document returned.
    JsonDocument Call(const QString& command, const QString& body) {
        auto res = Post(hub->PrimaryPort(), command, body);
        EXPECT_TRUE(res) << "no reply to " << command.toStdString();
        JsonDocument root;
        JsonError error;
        if (res) {
            EXPECT_TRUE(ParseJson(QByteArray::fromStdString(res->body), root, error)) << res->body;
        }
        return root;
    }

    static QString Text(const JsonValue& object, const char* member) {
        return hub_commands::MemberText(object, member);
    }

    QString ValidateBody(const QString& user, const QString& password, const QString& licence = "larkspur") {
        ValidateBodyInput in;
        in.userName = user;
        in.password = password;
        in.accountCode = licence;
        in.programVersion = "2025r1.2.03";
        in.systemUser = "teacher x64 ";
        return BuildValidateBody(in);
    }
};

TEST_F(HubFixture, SignInChecksTheEnvelope) {
    // The user name is matched whatever its case, the password exactly: one small 'b' is enough to
    // be refused. A wrong password and an unknown teacher get the same answer, while a teacher of
    // another school is told that the licence code was not found. In the digest row, a replacement
    // that found nothing would leave a valid body, and the "ok" reply would fail the row.
    const struct {
        const char* name;
        QString body;
        QString status;
    } rows[] = {
        {"right password, mixed-case name", ValidateBody("JPatel", "Bluebell2024"), "ok"},
        {"wrong password", ValidateBody("jpatel", "bluebell2024"), "Incorrect username or password."},
        {"unknown teacher", ValidateBody("nobody", "Bluebell2024"), "Incorrect username or password."},
        {"teacher of another school", ValidateBody("hawthorn", "Bluebell2024"), "Unable to find licence code."},
        {"wrong check digest",
         QString(ValidateBody("jpatel", "Bluebell2024")).replace(ComputeCheckHash("jpatel"), ComputeCheckHash("rmorgan")),
         "Incorrect username or password."},
        {"not JSON", "{'username':", "Invalid request."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const JsonDocument reply = Call("validate", row.body);
        EXPECT_EQ(Text(reply, "status"), row.status);
    }
    const JsonDocument ok = Call("validate", ValidateBody("jpatel", "Bluebell2024"));
    EXPECT_EQ(Text(ok, "id"), "2");
    EXPECT_EQ(Text(ok, "customer"), "1001");
    // A stamp is a date and a time, such as "2025-03-10 10:00:00": 10 characters, a space and 8
    // more make 19.
    EXPECT_EQ(Text(ok, "schoolupdate").size(), 19);
    EXPECT_EQ(Text(ok, "serverdate"), "2025-03-10 10:00:00");
}

TEST_F(HubFixture, AccountSearchListsTheTeachersOnlyWithTheRightCheck) {
    // The account code is found whatever its case. This command carries no password; a digest
    // computed from the code takes its place.
    const JsonDocument reply = Call("getusernames", BuildUserNamesBody("LarkSpur"));
    const JsonValue* results = reply.Member("results");
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->Items().size(), 5u);
    EXPECT_EQ(Text(results->Items()[1], "login"), "jpatel");
    EXPECT_EQ(DecodeServerText(Text(results->Items()[1], "fullname")), "Mr Jay Patel");

    // The digest of another school's code is put in place of the right one. The answer is an empty
    // list, the same as for a school that does not exist, and not an error.
    QString forged = BuildUserNamesBody("larkspur");
    forged.replace(ComputeCheckHash("larkspur"), ComputeCheckHash("hawthorn"));
    EXPECT_TRUE(Call("getusernames", forged).Member("results")->Items().empty());
    EXPECT_TRUE(Call("getusernames", BuildUserNamesBody("nosuchschool")).Member("results")->Items().empty());
}

TEST_F(HubFixture, DetailsAndListsServeTheDemoSchool) {
    // An envelope with credentials and no further fields serves all the commands here that take no
    // argument.
    const QString envelope = BuildRequestEnvelope(qm::Credentials{"jpatel", "Bluebell2024"}, QString());
    const JsonDocument details = Call("getdetails", envelope);
    EXPECT_EQ(Text(details, "status"), "ok");
    EXPECT_EQ(DecodeServerText(Text(details, "name")), "Larkspur Primary School");
    EXPECT_EQ(Text(details, "report"), "41");
    for (const char* list : {"users", "forms", "profiles", "students", "subjects", "reports", "images"})
        EXPECT_EQ(Text(details, list).size(), 19) << list;
    const QString variables = Text(details, "variables");
    EXPECT_TRUE(variables.startsWith("top=200\r"));
    EXPECT_TRUE(variables.contains("reportf=Arial,10\r"));
    // The school's AI key travels as a text value of a text value.
    const qsizetype at = variables.indexOf("openaikey=") + 10;
    // The value starts after "openaikey=", which is 10 characters long, and runs to the next
    // carriage return. It is decoded twice because it was encoded once as a value of its own and
    // once more as part of the variables.
    EXPECT_EQ(DecodeServerText(DecodeServerText(variables.mid(at, variables.indexOf('\r', at) - at))), "sk-standin-0001");

    const JsonDocument users = Call("getusers", envelope);
    ASSERT_EQ(users.Member("users")->Items().size(), 5u);
    // The member must be absent altogether, not just blank, so no form of a password reaches the
    // client through this list.
    for (const JsonValue& user : users.Member("users")->Items()) EXPECT_EQ(user.Member("password"), nullptr);

    const JsonDocument students = Call("getstudents", envelope);
    EXPECT_EQ(students.Member("students")->Items().size(), 30u);  // the deleted pupil is left out
    // A forename with an accent shows that text beyond ASCII survives the hub's encoding and the
    // client's decoding.
    EXPECT_EQ(DecodeServerText(Text(students.Member("students")->Items()[5], "forename")), QString::fromUtf8("Zoë"));

    const JsonDocument images = Call("getimages", envelope);
    ASSERT_EQ(images.Member("images")->Items().size(), 9u);
    // The list gives only the description of each image; the picture itself has to be fetched one
    // at a time with downloadimage.
    EXPECT_EQ(images.Member("images")->Items()[0].Member("graphic"), nullptr);
    const JsonDocument picture = Call("downloadimage", BuildRequestEnvelope(qm::Credentials{"jpatel", "Bluebell2024"}, "'image':'50'"));
    EXPECT_EQ(Text(picture, "id"), "50");
    EXPECT_FALSE(Text(picture, "graphic").isEmpty());

    const JsonDocument documents = Call("getdocuments", BuildRequestEnvelope(qm::Credentials{"jpatel", "Bluebell2024"}, "'report':'41'"));
    EXPECT_EQ(documents.Member("documents")->Items().size(), 13u);
}

TEST_F(HubFixture, VersionListsNewerReleasesWithChangesGroupedByKind) {
    JsonDocument reply = Call("version", BuildVersionBody("2025r1.2.03", false));
    ASSERT_EQ(reply.Member("revisions")->Items().size(), 1u);  // the beta is left out
    EXPECT_EQ(Text(reply, "revision"), "2025r1.3.00");
    QStringList kinds;
    for (const JsonValue& change : reply.Member("changes")->Items()) kinds << Text(change, "changetype_id");
    // The kinds come in ascending order with equal ones side by side, so a client can start a new
    // heading whenever the number changes.
    EXPECT_EQ(kinds, QStringList({"1", "1", "2", "4"}));

    reply = Call("version", BuildVersionBody("2025r1.2.03", true));
    // When betas are asked for, the revision at the top of the reply is the newest of all, here
    // the beta itself.
    EXPECT_EQ(Text(reply, "revision"), "2025r1.4.00");
    EXPECT_EQ(Text(reply, "beta"), "1");

    // The empty body shows that this command works without signing in, which is why the tests of
    // faults and listeners below use it.
    EXPECT_EQ(Call("getpackages", "{}").Member("packages")->Items().size(), 1u);
}

TEST_F(HubFixture, LogShowsEachTransportAndHidesPasswords) {
    // Post is called directly, as both the port and the user agent have to differ between the two
    // requests. The log entries are expected in the order the requests were made.
    Post(hub->PrimaryPort(), "validate", ValidateBody("jpatel", "Bluebell2024"), "Firefox 54.0");
    Post(hub->SecondaryPort(), "getusers", BuildRequestEnvelope(qm::Credentials{"jpatel", "Bluebell2024"}, QString()), "Quillmark");
    const auto log = hub->Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].host, "primary");
    EXPECT_EQ(log[0].userAgent, "Firefox 54.0");
    EXPECT_EQ(log[1].host, "secondary");
    EXPECT_EQ(log[1].command, "getusers");
    EXPECT_EQ(log[1].userAgent, "Quillmark");
    // The digest is what is searched for, because the client sends the password hashed. The member
    // stays in the logged body with its value masked, so the log still shows that one was sent.
    const std::string digest = HashPassword("Bluebell2024").toStdString();
    for (const auto& entry : log) {
        EXPECT_EQ(entry.body.find(digest), std::string::npos);
        EXPECT_NE(entry.body.find("\"password\":\"***\""), std::string::npos);
    }
}

TEST_F(HubFixture, FaultsFireForTheirCountThenTheServiceAnswers) {
    // A fault names a command and a host, where "*" matches any, then a mode and the number of
    // requests it lasts for, 2 in each row. Apart from the "http" row, the HTTP status stays 200,
    // so a client can recognise these faults only by looking at the body.
    const struct {
        localhub::Fault fault;
        int httpStatus;
        std::string bodyStart;
    } rows[] = {
        {{"getpackages", "*", "http", 2, 0, 418, ""}, 418, "Service error"},
        {{"*", "primary", "html", 2, 0, 0, ""}, 200, "<!DOCTYPE html>"},
        {{"getpackages", "*", "passenger", 2, 0, 0, ""}, 200, "<h1>\"Phusion Passenger\""},
        {{"getpackages", "*", "empty", 2, 0, 0, ""}, 200, ""},
        {{"getpackages", "*", "array", 2, 0, 0, ""}, 200, "[1,2,3]"},
        {{"getpackages", "*", "upperok", 2, 0, 0, ""}, 200, "{\"status\":\"OK\""},
        {{"getpackages", "*", "stall", 2, 300, 0, ""}, 200, "{\"status\":\"ok\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault.mode);
        hub->AddFault(row.fault);
        // Both requests the fault is good for are used up here. The third one must get the usual
        // reply, which also means that the next row starts with no fault left over.
        for (int i = 0; i < 2; ++i) {
            auto res = Post(hub->PrimaryPort(), "getpackages", "{}");
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, row.httpStatus);
            EXPECT_EQ(res->body.substr(0, row.bodyStart.size()), row.bodyStart);
        }
        auto res = Post(hub->PrimaryPort(), "getpackages", "{}");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->body.rfind("{\"status\":\"ok\",\"packages\":[", 0), 0u);
    }
    // A fault on one host leaves the other alone.
    hub->AddFault({"*", "secondary", "html", 1, 0, 0, ""});
    EXPECT_EQ(Post(hub->PrimaryPort(), "getpackages", "{}")->body.rfind("{", 0), 0u);
}

TEST_F(HubFixture, StoppedListenerRefusesAndComesBackOnItsPort) {
    // The number is noted while the listener is running, so that the last request can show that it
    // came back on the same port and not on a new one.
    const int port = hub->PrimaryPort();
    ASSERT_TRUE(hub->SetListener("primary", false));
    // Post is used because a missing reply is the expected result; Call would record it as a
    // failure. The secondary listener has to go on answering meanwhile.
    EXPECT_FALSE(Post(port, "getpackages", "{}"));
    EXPECT_TRUE(Post(hub->SecondaryPort(), "getpackages", "{}"));
    ASSERT_TRUE(hub->SetListener("primary", true));
    EXPECT_TRUE(Post(port, "getpackages", "{}"));
}

TEST_F(HubFixture, RecordedSignInsSurviveARestart) {
    Call("validate", ValidateBody("jpatel", "Bluebell2024"));
    Call("validate", ValidateBody("jpatel", "Bluebell2024"));
    // The first hub is destroyed before the second opens the same database file. The count of 2
    // then shows that the sign-ins were read back and that starting did not fill the database
    // anew.
    hub.reset();
    StartHub();
    const JsonDocument reply = Call("getusernames", BuildUserNamesBody("larkspur"));
    EXPECT_EQ(Text(reply.Member("results")->Items()[1], "weblogincount"), "2");
    EXPECT_EQ(Text(reply.Member("results")->Items()[1], "weblastlogin"), "2025-03-10 10:00:00");
}

TEST_F(HubFixture, ControlPortPinsTheClockAndReseeds) {
    httplib::Client control("127.0.0.1", hub->ControlPort());
    // The control port takes plain JSON with double quotes, since the swapping done in Post does
    // not apply here. The assertion checks that a reply came, not what it says.
    ASSERT_TRUE(control.Post("/__standin/clock", R"({"now":"2025-04-01 08:30:00"})", "application/json"));
    EXPECT_EQ(Text(Call("validate", ValidateBody("jpatel", "Bluebell2024")), "serverdate"), "2025-04-01 08:30:00");
    auto log = control.Get("/__standin/log");
    ASSERT_TRUE(log);
    EXPECT_NE(log->body.find("\"command\":\"validate\""), std::string::npos);
    ASSERT_TRUE(control.Post("/__standin/reset", "{}", "application/json"));
    EXPECT_EQ(Text(Call("validate", ValidateBody("jpatel", "Bluebell2024")), "serverdate"), "2025-03-10 10:00:00");
    // The reset also wiped the sign-in made under the changed clock, so only the one on the line
    // before is counted.
    EXPECT_EQ(Text(Call("getusernames", BuildUserNamesBody("larkspur")).Member("results")->Items()[1], "weblogincount"), "1");
}

}  // namespace

TEST_F(HubFixture, AnotherTeachersEditMovesOnlyThatListsStampAndTheDetailsStamp) {
    const QString envelope = BuildRequestEnvelope(qm::Credentials{"jpatel", "Bluebell2024"}, "");
    const JsonDocument before = Call("getdetails", envelope);
    std::string error;
    // The record is changed in the hub itself, without a request from the signed-in teacher, as if
    // a colleague had saved it between two of this teacher's requests.
    ASSERT_TRUE(hub->MutateRecord("larkspur", "students", 5, "surname", "Reyes", false, error)) << error;
    const JsonDocument after = Call("getdetails", envelope);
    for (const char* list : {"users", "forms", "profiles", "subjects", "reports", "images"})
        EXPECT_EQ(Text(after, list), Text(before, list)) << list;
    EXPECT_NE(Text(after, "students"), Text(before, "students"));
    EXPECT_EQ(Text(after, "students").size(), 19);
    const JsonDocument signIn = Call("validate", ValidateBody("jpatel", "Bluebell2024"));
    // One edit leaves the same time in three places: the list's stamp, the school's update time
    // given at sign-in, and the pupil's own record further down. A client can compare any of them
    // as text.
    EXPECT_EQ(Text(signIn, "schoolupdate"), Text(after, "students"));

    const JsonDocument students = Call("getstudents", envelope);
    // Without this flag, a list from which pupil 5 had vanished would pass, as none of the checks
    // in the loop would run.
    bool found = false;
    for (const JsonValue& pupil : students.Member("students")->Items()) {
        if (Text(pupil, "id") != "5") continue;
        found = true;
        EXPECT_EQ(DecodeServerText(Text(pupil, "surname")), "Reyes");
        EXPECT_EQ(Text(pupil, "updated_on"), Text(after, "students"));
    }
    EXPECT_TRUE(found);

    // A document's edit moves its report set's own stamp, over the control port too.
    httplib::Client control("127.0.0.1", hub->ControlPort());
    // Over the control port the new value may be a JSON number, where MutateRecord was given text
    // above.
    const std::string body = R"({"account":"larkspur","kind":"documents","id":101,"member":"attended","value":120})";
    auto res = control.Post("/__standin/mutate", body, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, R"({"status":"ok"})");
    const JsonDocument reports = Call("getreports", envelope);
    for (const JsonValue& report : reports.Member("reports")->Items()) {
        if (Text(report, "id") == "41") {
            // The stamp of the report sets' list follows the edit of a document within a set, so a
            // client that looks only at the details learns that something below has changed.
            EXPECT_EQ(Text(report, "documents"), Text(Call("getdetails", envelope), "reports"));
        }
    }
    // An unknown id is reported by the return value, and no record is created for it.
    EXPECT_FALSE(hub->MutateRecord("larkspur", "students", 999, "surname", "X", false, error));
}

TEST_F(HubFixture, PicturesAreRealFilesOfTheirNamedKind) {
    // Only the first bytes of each file are compared, and their length is given where they are not
    // plain text. Image 58 holds words instead of a picture, so code that uses the demo images has
    // to cope with one that cannot be decoded.
    const struct {
        const char* id;
        QByteArray start;
    } rows[] = {{"50", QByteArray("\x89PNG", 4)}, {"53", QByteArray("\xFF\xD8\xFF", 3)}, {"56", QByteArray("\xFF\xD8\xFF", 3)},
                {"58", QByteArray("not a picture")}};
    for (const auto& row : rows) {
        const JsonDocument picture =
            Call("downloadimage", BuildRequestEnvelope(qm::Credentials{"jpatel", "Bluebell2024"}, QString("'image':'%1'").arg(row.id)));
        // The hub sends the URL form of Base64, with '-' and '_' in place of '+' and '/'. Decoded
        // with the ordinary alphabet, those characters would be skipped and the bytes after them
        // would come out wrong.
        const QByteArray bytes = QByteArray::fromBase64(Text(picture, "graphic").toLatin1(), QByteArray::Base64UrlEncoding);
        EXPECT_TRUE(bytes.startsWith(row.start)) << row.id;
    }
}
