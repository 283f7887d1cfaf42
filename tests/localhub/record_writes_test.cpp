// The stand-in's record writes as the service keeps them: the reply names
// of a written record, its stamps, the list stamps that move (and only
// those), soft deletes, the document forms of "updatedocument", the
// details' renamed members and the access table's switch.

#include "core/json.h"
#include "hub.h"
#include "hub_commands.h"
#include "net/request_envelope.h"
#include "net/transport_test_support.h"
#include "record_writes.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>
#include <httplib.h>

using namespace qm;

namespace {

// Send signs in every user with this password, and the log test searches for its digest.
constexpr char kSecret[] = "Bluebell2024";
using hub_commands::kStampedLists;

// The reply body of a POST on loopback, "" when none came.
std::string PostBody(int port, const char* path, const std::string& body) {
    // When no reply came, searching the empty result for "ok" finds nothing, so the caller's
    // expectation fails without a separate check.
    httplib::Client client("127.0.0.1", port);
    const auto res = client.Post(path, body, "application/json");
    return res ? res->body : std::string();
}

QString MemberOf(const JsonValue& object, const char* member) { return hub_commands::MemberText(object, member); }

// Requests go out as "larkspur" unless a test names a teacher. That account may make the writes
// tested here, so the teachers' names appear where permission or the recorded editor matters.
struct RecordWritesHubTest : transport_test::HubTest {
    JsonDocument Send(const char* command, const QString& fields, const char* user = "larkspur") {
        return hub_commands::SendCommand(*hub, command, fields, user, kSecret);
    }

    // Refusals come back in the same member as "ok", as texts such as kNoPermission, so one
    // comparison covers success and the exact reason for a refusal.
    QString Status(const char* command, const QString& fields, const char* user = "larkspur") {
        return MemberOf(Send(command, fields, user), "status");
    }

    // One record of a list by id, every member as text in reply order.
    QList<QPair<QString, QString>> Record(const char* list, int id) {
        // One name serves twice: "students" gives the command "getstudents" and is also the member
        // of the reply that holds the list.
        const JsonDocument reply = Send(("get" + std::string(list)).c_str(), QString());
        // A list of pairs keeps the order of the reply, which a map would sort away; the test of
        // reply names compares that order.
        QList<QPair<QString, QString>> members;
        const JsonValue* items = reply.Member(QString::fromLatin1(list));
        // A reply without the list gives the same empty result as an id that is not in it.
        if (!items) return members;
        for (const JsonValue& r : items->Items()) {
            if (MemberOf(r, "id").toInt() != id) continue;
            for (const JsonMember& m : r.Members()) members.append({m.first.toString(), m.second.Text()});
        }
        return members;
    }

    // An absent member and an empty one both read as "", so a test that cares about the difference
    // has to compare the member names as well.
    static QString Value(const QList<QPair<QString, QString>>& record, const char* member) {
        for (const auto& m : record)
            if (m.first == QLatin1String(member)) return m.second;
        return QString();
    }

    // The details' stamp and the list stamps, by name.
    QMap<QString, QString> Stamps() {
        QMap<QString, QString> stamps;
        const JsonDocument details = Send("getdetails", QString());
        // The details reply has a member for each stamped list, named like the list, so one
        // request gives all of their stamps.
        for (const char* list : kStampedLists) stamps.insert(list, MemberOf(details, list));
        // The details' own stamp comes from the "validate" reply, cut out as text: everything
        // after the schoolupdate marker, then the first 19 characters, the length of "2025-03-11
        // 08:00:00". A change to the spacing of the reply or to the stamp format breaks this.
        stamps.insert("details", QString::fromStdString(hub->HandleCommand(
                                     "validate", SwapRequestQuotes(BuildRequestEnvelope(qm::Credentials{"larkspur", kSecret},
                                                                                        "'licence':'larkspur'"))
                                                     .toStdString()))
                                     .section("schoolupdate\":\"", 1)
                                     .left(19));
        return stamps;
    }

    static QStringList Moved(const QMap<QString, QString>& before, const QMap<QString, QString>& after) {
        return hub_commands::MovedStamps(before, after);
    }
};

// Each write moves its own list's stamp and the details stamp, nothing else;
// "updatedetails" moves the details stamp alone.
TEST_F(RecordWritesHubTest, EachWriteMovesItsListsStampAndTheDetails) {
    // The rows run on one hub without a reseed, so their effects add up: a new row must not rely
    // on pupil 3, form 13 or sbaker after the rows that delete them. The names in the last column
    // are compared in order and stand alphabetically.
    const struct {
        const char* command;
        const char* fields;
        QStringList moved;
    } rows[] = {
        {"uploadstudent", "'old':'2','year':'6'", {"details", "students"}},
        {"deletestudent", "'old':'3'", {"details", "students"}},
        {"markinactive", "'form':'12'", {"details", "students"}},
        {"uploadform", "'name':'5Q','year':'5'", {"details", "forms"}},
        {"deleteform", "'old':'13'", {"details", "forms"}},
        {"uploadprofile", "'old':'22','name':'!Older'", {"details", "profiles"}},
        {"uploadsubject", "'name':'Chess','bank':''", {"details", "subjects"}},
        {"uploadreport", "'old':'40','name':'!Summer 2024','layout':'0'", {"details", "reports"}},
        {"createuser", "'new':'mhughes','pass':'0123456789abcdef0123456789abcdef01234567','fullname':''",
         {"details", "users"}},
        {"updateuser", "'favourites':'VAlTcGVsbGluZw0'", {"details", "users"}},
        {"deleteuser", "'old':'sbaker'", {"details", "users"}},
        {"deleteimage", "'old':'58'", {"details", "images"}},
        {"updatedocument", "'doc':'101','report':'41','profile':'24'", {"details", "reports"}},
        {"updatedetails", "'vsubjects':'MTcJRW5nbGlzaA','head':'3'", {"details"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        // Taken afresh for each row, because the rows before it have already moved some stamps.
        const QMap<QString, QString> before = Stamps();
        // A refused write stops the test here; going on would only report stamps that did not move
        // and hide the reason.
        ASSERT_EQ(Status(row.command, row.fields), "ok");
        EXPECT_EQ(Moved(before, Stamps()), row.moved);
    }
}

// A new record carries the members the lists send, in their reply names,
// with its stamps; a partial update changes only what it names.
TEST_F(RecordWritesHubTest, WrittenRecordsUseTheReplyNamesAndStamps) {
    // Sent names and reply names differ: "proper" comes back as "knownas", "form" as "form_id",
    // and a "dob" of NULL as an empty text. Sending as jpatel makes the expected editor 2.
    const JsonDocument created = Send("uploadstudent",
                                      "'upn':'N1','proper':'QWRkeQ','forename':'QWRh','surname':'TG92ZWxhY2U',"
                                      "'dob':'NULL','gender':'1','form':'11','profile':'0','year':'7','image':'53',"
                                      "'email':'','copies':'2'",
                                      "jpatel");
    ASSERT_EQ(MemberOf(created, "status"), "ok");
    const int id = MemberOf(created, "id").toInt();
    const auto pupil = Record("students", id);
    QStringList names;
    for (const auto& m : pupil) names << m.first;
    EXPECT_EQ(names, (QStringList{"id", "upn", "knownas", "forename", "surname", "dob", "gender", "form_id",
                                  "profile_id", "year_id", "image_id", "email", "copies", "edited_id", "deleted_id",
                                  "created_on", "updated_on"}));
    EXPECT_EQ(Value(pupil, "knownas"), "QWRkeQ");
    EXPECT_EQ(Value(pupil, "dob"), "");
    EXPECT_EQ(Value(pupil, "year_id"), "7");
    EXPECT_EQ(Value(pupil, "edited_id"), "2");
    // The record and its list must carry the same time, so one write has to use a single stamp for
    // both.
    EXPECT_EQ(Value(pupil, "updated_on"), Stamps().value("students"));

    // A fixed clock makes the new "updated_on" a known value that differs from the one given at
    // creation.
    hub->PinClock("2025-03-11 08:00:00");
    ASSERT_EQ(Status("uploadstudent", QString("'old':'%1','profile':'24'").arg(id), "sbaker"), "ok");
    // Starts from the whole record as it was and replaces three members, so the comparison also
    // catches a partial update that clears or changes some other member, "created_on" included.
    auto expected = pupil;
    for (auto& m : expected) {
        if (m.first == "profile_id") m.second = "24";
        if (m.first == "edited_id") m.second = "4";
        if (m.first == "updated_on") m.second = "2025-03-11 08:00:00";
    }
    EXPECT_EQ(Record("students", id), expected);

    // Deleted records leave the lists; their ids are not given again.
    ASSERT_EQ(Status("deletestudent", QString("'old':'%1'").arg(id)), "ok");
    EXPECT_TRUE(Record("students", id).isEmpty());
    // A deleted record cannot be brought back by an update; its id is answered like one that does
    // not exist.
    EXPECT_EQ(Status("uploadstudent", QString("'old':'%1','year':'1'").arg(id)), localhub::kRecordNotFound);
    const JsonDocument next = Send("uploadstudent", "'upn':'N2','forename':'QWRh','form':'11'");
    EXPECT_GT(MemberOf(next, "id").toInt(), id);
}

// Without `doc` the (report set, pupil) document is found or made, as an
// import brings it back; with `doc` only the members sent change.
TEST_F(RecordWritesHubTest, TheImportFormsOfUpdateDocument) {
    // Single quotes delimit the values, so the apostrophe in "app2" travels as a backtick; the
    // list is expected to return "b's".
    const QString figures = "'profile':'20','form':'12','state':'3','attended':'50','unauthorised':'1','total':'60',"
                            "'late':'2','app1':'a','app2':'b`s','app3':'','app4':'d'";
    const JsonDocument made = Send("updatedocument", "'report':'40','student':'5'," + figures);
    ASSERT_EQ(MemberOf(made, "status"), "ok");
    const int id = MemberOf(made, "id").toInt();
    // Sends "late" alone. The later checks show it changed from 2 to 9 while "attended" kept its
    // 50, so finding an existing document must not reset its other figures.
    const JsonDocument again = Send("updatedocument", "'report':'40','student':'5','late':'9'");
    EXPECT_EQ(MemberOf(again, "id").toInt(), id) << "the same pupil's document, not a second";

    const JsonDocument documents = Send("getdocuments", "'report':'40'");
    // Points into the list held by documents, so it may be used only while that variable lives.
    const JsonValue* found = nullptr;
    for (const JsonValue& d : documents.Member("documents")->Items())
        if (MemberOf(d, "id").toInt() == id) found = &d;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(MemberOf(*found, "student_id"), "5");
    EXPECT_EQ(MemberOf(*found, "state_id"), "3");
    EXPECT_EQ(MemberOf(*found, "attended"), "50");
    EXPECT_EQ(MemberOf(*found, "late"), "9");
    EXPECT_EQ(MemberOf(*found, "app2"), "b's");

    // The first two rows mix this school's ids with another's and are refused as not found,
    // whichever side is foreign. The last two name a valid document and report set, so only the
    // bad or absent figure can be the cause.
    const struct {
        const char* why;
        QString fields;
        const char* status;
    } refused[] = {
        {"a pupil of another school", "'report':'40','student':'40','late':'1'", localhub::kRecordNotFound},
        {"a report set of another school", "'report':'60','student':'5','late':'1'", localhub::kRecordNotFound},
        {"a figure that is no number", "'doc':'101','report':'41','late':'two'", localhub::kInvalidRequest},
        {"nothing to write", "'doc':'101','report':'41'", localhub::kInvalidRequest},
    };
    for (const auto& row : refused) EXPECT_EQ(Status("updatedocument", row.fields), row.status) << row.why;
}

// The details keep any member sent, three of them under their reply names.
TEST_F(RecordWritesHubTest, DetailsAreStoredUnderTheirReplyNames) {
    // The doubled backslash sends \r as a JSON escape, which has to come back as a real carriage
    // return in "variables".
    ASSERT_EQ(Status("updatedetails", "'head':'3','deputy':'2','vars':'top=250\\rbottom=200\\r','vsubjects':'QQ'"), "ok");
    const JsonDocument details = Send("getdetails", QString());
    EXPECT_EQ(MemberOf(details, "headteacher"), "3");
    EXPECT_EQ(MemberOf(details, "deputyhead"), "2");
    EXPECT_EQ(MemberOf(details, "variables"), "top=250\rbottom=200\r");
    EXPECT_EQ(MemberOf(details, "vsubjects"), "QQ");
    // The sent name must not be stored beside the reply name, or the details would hold two values
    // for one thing.
    EXPECT_EQ(MemberOf(details, "head"), "");
    EXPECT_EQ(Status("updatedetails", "'report':'forty'"), localhub::kInvalidRequest);
    EXPECT_EQ(Status("updatedetails", "'name':'QQ'", "rmorgan"), localhub::kNoPermission);
}

// The control listener's switch relaxes the table; a reseed makes it strict.
TEST_F(RecordWritesHubTest, TheAccessSwitchOnTheControlListener) {
    // The switch and the reset go to the control port, apart from the port that answers the
    // client's commands.
    const auto control = [&](const char* path, const std::string& body) {
        return PostBody(hub->ControlPort(), path, body);
    };
    // Shows the strict table refusing jpatel first; without this, the "ok" after the switch would
    // prove nothing.
    EXPECT_EQ(Status("uploadsubject", "'name':'Chess','bank':''", "jpatel"), localhub::kNoPermission);
    EXPECT_NE(control("/__standin/access", "{\"strict\":0}").find("ok"), std::string::npos);
    EXPECT_EQ(Status("uploadsubject", "'name':'Chess','bank':''", "jpatel"), "ok");
    // Relaxing the table lifts only the permission check: subject -17 is official and still cannot
    // be deleted, and the answer names that reason instead of a missing permission.
    EXPECT_EQ(Status("deletesubject", "'old':'-17'", "jpatel"), localhub::kDeleteOfficialSubject);
    EXPECT_NE(control("/__standin/reset", "{}").find("ok"), std::string::npos);
    EXPECT_EQ(Status("uploadsubject", "'name':'Chess','bank':''", "jpatel"), localhub::kNoPermission);
}

// The request log never shows a password or a teacher's new one.
TEST_F(RecordWritesHubTest, TheLogHidesPasswordDigests) {
    const std::string digest = HashPassword("Heather 7").toStdString();
    // Empties the log so that the single entry expected below is the "createuser" request.
    hub->ClearLog();
    // The body is built by hand because it has to arrive over HTTP, as a client would send it, and
    // not through Send.
    const QString body = SwapRequestQuotes(BuildRequestEnvelope(
        qm::Credentials{"larkspur", kSecret}, "'new':'mhughes','pass':'" + QString::fromStdString(digest) + "','fullname':''"));
    EXPECT_NE(PostBody(hub->PrimaryPort(), "/live/createuser", body.toStdString()).find("ok"),
              std::string::npos);
    const auto log = hub->Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].body.find(digest), std::string::npos);
    EXPECT_EQ(log[0].body.find(HashPassword(kSecret).toStdString()), std::string::npos);
    // The masked member must still be there. Without this check, an empty log entry would satisfy
    // the two searches above.
    EXPECT_NE(log[0].body.find("\"pass\":\"***\""), std::string::npos) << log[0].body;
}

}  // namespace
