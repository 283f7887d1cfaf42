// The school details writes through the stand-in on loopback: each request
// body as the stand-in logged it, the round trip back through a forced
// details download, and the refusals.

#include "download_test_support.h"

#include "core/server_text.h"
#include "net/request_envelope.h"
#include "json_util.h"
#include "record_writes.h"
#include "sync/record_writes.h"
#include "sync/school_details_writes.h"
#include "sync/sync_state.h"

#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

using namespace qm;
using download_test::DownloadFixture;
using download_test::kAccount;
using download_test::kPassword;

namespace {

const QString kAdmin = QStringLiteral("larkspur");
// Characters that can each break a step of the trip: the apostrophe is the quote of the request
// members before they are swapped, "=" parts key from value in the settings block, é lies outside
// ASCII and € outside Latin-1 as well.
const QString kAwkward = QStringLiteral("O'Neil é € a=b");
// Ends every line of the settings block, the last one included.
constexpr char kCr = '\r';

using Members = std::vector<std::pair<std::string, QString>>;

// The settings block's keys in the order the service expects them.
const QStringList kVarsKeys = {
    "top",       "bottom",      "header",      "footer",     "left",      "right",    "start",     "page0",
    "subbreaks", "twospaces",   "translate",   "dumb",       "forcedlimits", "assessment", "studentadd",
    "studentedit", "oheader",   "eheader",     "ofooter",    "efooter",   "fheader",  "ffooter",   "boxw",
    "boxc",      "boxb",        "boxm",        "borderw",    "borderd",   "borderc",  "border0",   "border1",
    "bullet",    "headerf",     "titlef",      "subtitlef",  "pref",      "reportf",  "postf",     "footerf",
    "commandf",  "rulerf",      "gridhf",      "gridtf",     "gradesf",   "custom0f", "custom1f",  "custom2f",
    "custom3f",  "custom4f",    "custom5f",    "custom6f",   "custom7f",  "custom8f", "custom9f",  "signaturef",
    "smtpserver", "smtpport",   "smtpemailhq", "smtppdf",    "smtpssl",   "smtpuser", "smtpfrom",  "smtpsubject",
    "smtpcomment", "pupil",     "class",       "lportraits", "lportraitsosx", "openaiorg", "openaikey"};

// Signs in as the administrator before each test and then empties the log, so the sign-in's own
// requests are not mistaken for a write. A failed sign-in is fatal in SetUp, and gtest then skips
// the test body.
struct SchoolDetailsWritesTest : DownloadFixture {
    void SetUp() override {
        DownloadFixture::SetUp();
        ASSERT_EQ(SignIn(kAdmin).validated, 1);
        hub->ClearLog();
    }

    // The members of the last request the stand-in logged, in order, without
    // the envelope's credentials.
    Members LastBody() {
        const auto log = hub->Log();
        // No request, or a body that is no JSON object, gives an empty list. The checks then fail
        // on "<absent>" values or on the member count instead of reading past the end.
        if (log.empty()) return {};
        localhub::Json doc;
        if (!localhub::ParseObject(log.back().body, doc)) return {};
        Members out;
        // By index: C++20 finds rapidjson's member iterators' comparison ambiguous.
        for (rapidjson::SizeType i = 0; i < doc.MemberCount(); ++i) {
            const auto& m = doc.MemberBegin()[i];
            const std::string key = m.name.GetString();
            if (key == "username" || key == "password" || key == "check") continue;
            out.emplace_back(key, QString::fromStdString(localhub::MemberText(doc, key.c_str())));
        }
        return out;
    }

    // An absent member must differ from an empty one, because some rows expect a member to be sent
    // with an empty value. Hence a marker text and not an empty string.
    static QString Value(const Members& members, const std::string& key) {
        for (const auto& [k, v] : members)
            if (k == key) return v;
        return QStringLiteral("<absent>");
    }

    // The settings block's lines, each without its CR; the CR is checked here.
    static QStringList VarsLines(const QString& vars) {
        EXPECT_TRUE(vars.endsWith(QChar(kCr)));
        // Splitting leaves an empty piece behind the final CR: "a=1\rb=2\r" gives "a=1", "b=2" and
        // "". Dropping the last piece leaves just the lines.
        QStringList lines = vars.split(QChar(kCr));
        lines.removeLast();
        return lines;
    }

    static QString VarsValue(const QString& vars, const QString& key) {
        // The key ends at the first "=", and the value is everything after it, later "=" signs
        // included: "k=a=b" gives "a=b". Cutting at each "=" would lose part of a value that
        // contains one.
        for (const QString& line : VarsLines(vars))
            if (line.section(u'=', 0, 0) == key) return line.section(u'=', 1);
        return QStringLiteral("<absent>");
    }
};

// Each row prepares the model, sends one write as the administrator and
// reads the body the stand-in received.
TEST_F(SchoolDetailsWritesTest, BodiesAsTheServiceReceivesThem) {
    // prepare may be null for a row that sends the record as downloaded. send performs the write,
    // and check gets the members that LastBody read from the log.
    const struct Row {
        const char* what;
        std::function<void()> prepare;
        std::function<RequestResult()> send;
        std::function<void(const Members&)> check;
    } rows[] = {
        {"details: every member in order, the head and deputy under their wire keys", nullptr,
         [] { return UploadSchoolDetails(qm::Credentials{kAdmin, kPassword}, 0); },
         [](const Members& body) {
             std::vector<std::string> keys;
             for (const auto& [k, v] : body) keys.push_back(k);
             // Compares the whole vector, so a missing, additional or moved member fails as well
             // as a misnamed one.
             EXPECT_EQ(keys, (std::vector<std::string>{"name", "address", "telephone", "website", "email", "sessions",
                                                       "head", "deputy", "image", "report", "encrypt", "encrypt2",
                                                       "alert", "vars"}));
             EXPECT_EQ(Value(body, "head"), "1");
             EXPECT_EQ(Value(body, "deputy"), "3");
             EXPECT_EQ(Value(body, "report"), "41");
             EXPECT_EQ(DecodeServerText(Value(body, "name")), "Larkspur Primary School");
         }},
        {"details: empty name, address and alert travel as empty values",
         [] { schoolDetails.name = schoolDetails.address = schoolDetails.alert = QString(); },
         [] { return UploadSchoolDetails(qm::Credentials{kAdmin, kPassword}, 0); },
         [](const Members& body) {
             // Value would return "<absent>" for a member left out, so this also proves that the
             // three members are present.
             for (const char* key : {"name", "address", "alert"}) EXPECT_EQ(Value(body, key), "") << key;
         }},
        {"details: the settings block's seventy lines in order",
         nullptr, [] { return UploadSchoolDetails(qm::Credentials{kAdmin, kPassword}, 0); },
         [](const Members& body) {
             QStringList keys;
             for (const QString& line : VarsLines(Value(body, "vars"))) keys.append(line.section(u'=', 0, 0));
             EXPECT_EQ(keys, kVarsKeys);
         }},
        {"details: a template loses \"=\" and CR, an SMTP subject keeps \"=\"",
         [] {
             // The template goes into the block as plain text, where "=" and CR have a meaning, so
             // both are taken out: "[r]a=b\rc" arrives as "[r]abc". The two SMTP fields below are
             // encoded first and keep their "=".
             schoolDetails.oheader = QStringLiteral("[r]a=b\rc");
             schoolDetails.smtpsubject = QStringLiteral("Reports=ready");
             schoolDetails.smtpserver = QStringLiteral("mail=1.example.org");
         },
         [] { return UploadSchoolDetails(qm::Credentials{kAdmin, kPassword}, 0); },
         [](const Members& body) {
             const QString vars = Value(body, "vars");
             EXPECT_EQ(VarsValue(vars, "oheader"), "[r]abc");
             EXPECT_EQ(DecodeServerText(VarsValue(vars, "smtpsubject")), "Reports=ready");
             EXPECT_EQ(DecodeServerText(VarsValue(vars, "smtpserver")), "mail=1.example.org");
         }},
        {"details: the AI key never shows in the service's log",
         [] { schoolDetails.openaikey = EncodeServerText(QStringLiteral("sk-secret-key")); },
         [] { return UploadSchoolDetails(qm::Credentials{kAdmin, kPassword}, 0); },
         [](const Members& body) {
             EXPECT_EQ(VarsValue(Value(body, "vars"), "openaikey"), "***");
             for (const auto& [k, v] : body) EXPECT_FALSE(v.contains(EncodeServerText(schoolDetails.openaikey))) << k;
         }},
        {"grades: 49 empty slots give 49 lines \"0=\", enabled 2 gives \"1\"",
         [] {
             // All slots are emptied first, so the expected text can be built in full and does not
             // depend on the grades the download brought.
             for (GradeEntry& g : vocabularyState.grades) g = GradeEntry();
             vocabularyState.grades[3] = GradeEntry{2, "Effort", "1,2,3"};
         },
         [] { return UploadGrades(qm::Credentials{kAdmin, kPassword}, 0); },
         [](const Members& body) {
             ASSERT_EQ(body.size(), 1u);
             QString expected;
             // A line is the flag, the name, "=", the text and a CR. Empty slots are sent too,
             // because a line's position is what tells its slot: "1Effort=1,2,3" must be the
             // fourth line to land in slot 3. The flag is 0 or 1, so the stored 2 becomes 1.
             for (int i = 0; i < kGradeSlots; ++i) expected += i == 3 ? QStringLiteral("1Effort=1,2,3\r") : QStringLiteral("0=\r");
             EXPECT_EQ(Value(body, "grades"), expected);
         }},
        {"actions: a blanks-only prompt gives no line, leading blanks go",
         [] {
             // Slot 0 holds blanks only and gives no line; slots 4 and 9 give two lines that
             // follow each other, so slot numbers do not travel with actions as they do with
             // grades. The blanks are trimmed on both sides, and enabled 3 is sent as 1.
             for (ActionEntry& a : vocabularyState.aiActions) a = ActionEntry();
             vocabularyState.aiActions[0] = ActionEntry{1, "   "};
             vocabularyState.aiActions[4] = ActionEntry{0, "  more formal  "};
             vocabularyState.aiActions[9] = ActionEntry{3, "as a poem"};
         },
         [] { return UploadActions(qm::Credentials{kAdmin, kPassword}, 0); },
         [](const Members& body) {
             ASSERT_EQ(body.size(), 1u);
             EXPECT_EQ(DecodeServerText(Value(body, "actions")), "0more formal\r1as a poem\r");
         }},
        {"actions: no prompt at all is an empty value",
         [] { for (ActionEntry& a : vocabularyState.aiActions) a = ActionEntry(); },
         [] { return UploadActions(qm::Credentials{kAdmin, kPassword}, 0); },
         [](const Members& body) { EXPECT_EQ(body, (Members{{"actions", ""}})); }},
        {"GDPR: a deletion date of 0 is the first second of 1970, never NULL", nullptr,
         [] { return UploadGdprDetails(qm::Credentials{kAdmin, kPassword}, 1526897700, "Helen Ashdown|Head", 0, "", 0); },
         [](const Members& body) {
             // The dates are written in UTC: 1526897700 is 10:15:00 on 21 May 2018, whatever the
             // time zone of the computer running the test. An empty name stays an empty value.
             EXPECT_EQ(body, (Members{{"gdprdate", "2018-05-21 10:15:00"},
                                      {"gdprname", EncodeServerText("Helen Ashdown|Head")},
                                      {"gdprdelete", "1970-01-01 00:00:00"},
                                      {"gdprdelname", ""}}));
         }},
        {"banks: the map as a text value",
         [] { schoolDetails.banks = QStringLiteral("Maths|mathematics\r"); },
         [] { return UploadBanks(qm::Credentials{kAdmin, kPassword}, 0); },
         [](const Members& body) {
             EXPECT_EQ(body, (Members{{"banks", EncodeServerText("Maths|mathematics\r")}}));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A forced download puts the model back to the service's record, so what one row prepared
        // in memory does not leak into the next. What an earlier row sent is stored by then and
        // does come back.
        ASSERT_EQ(DownloadDetails(kAccount, qm::Credentials{kAdmin, kPassword}, 0, 1), 1);
        // Each row looks at the body as sent, also one the service held already.
        detailsOnService.reset();
        if (row.prepare) row.prepare();
        // Has to follow the download, which logs requests of its own; LastBody takes the last
        // entry.
        hub->ClearLog();
        const RequestResult sent = row.send();
        // A failed write ends the whole table, as there would be no body to check. An ASSERT
        // inside a row's check leaves only that lambda, and the next row still runs.
        ASSERT_TRUE(sent.ok) << sent.reason.toStdString();
        row.check(LastBody());
    }
}

// The AI key is held already as a text value; the block carries it encoded
// once more, and a read decodes it once.
TEST(SchoolDetailsWriteRequests, TheAiKeyIsEncodedOnceMoreAndTheSignInContactKeepsItsBytes) {
    SchoolDetails details;
    details.openaikey = EncodeServerText(QStringLiteral("sk-typed"));
    const QString members = UploadSchoolDetailsRequest(details).members;
    // In the unsent text the CR is still the two characters backslash and r, a JSON escape. The
    // tests that read the logged body see a real CR, since parsing has resolved it.
    EXPECT_TRUE(members.contains("openaikey=" + EncodeServerText(details.openaikey) + "\\r")) << members.toStdString();

    // The bytes sign-in sent for the data-protection contact before it used the shared write.
    const RecordWrite contact = UploadGdprDetailsRequest(1526897700, QStringLiteral("Helen|Head"), 0, QString());
    EXPECT_EQ(contact.command, "updatedetails");
    // The members are compared before their single quotes are swapped, as one string, so order,
    // quoting and the empty last value are all fixed.
    EXPECT_EQ(contact.members, "'gdprdate':'2018-05-21 10:15:00','gdprname':'" + EncodeServerText("Helen|Head") +
                                   "','gdprdelete':'1970-01-01 00:00:00','gdprdelname':''");
}

// Each write, then a forced download: the same record comes back, and only
// the details stamp moved.
TEST_F(SchoolDetailsWritesTest, WhatIsSentComesBackUnchanged) {
    const struct Row {
        const char* what;
        std::function<void()> edit;
        std::function<RequestResult()> send;
    } rows[] = {
        {"details",
         [] {
             // Values that differ from the defaults in kind as well as content: a CR inside the
             // address, which is a member of its own and not a line of the block, a number set to
             // 0, and a key held in encoded form.
             SchoolDetails& d = schoolDetails;
             d.name = kAwkward;
             d.address = "1 Rue d'Été\r€ Street";
             d.alert = kAwkward;
             d.sessions = 0;
             d.headteacher = 2;
             d.deputyhead = 1;
             d.encrypt = 1;
             d.oheader = QStringLiteral("[r]O'Neil é €");
             d.smtpsubject = kAwkward;
             d.smtpport = 587;
             d.top = 180;
             d.openaiorg = kAwkward;
             d.openaikey = EncodeServerText(QStringLiteral("sk-é'=€"));
             d.fonts[kTitleFont].spec = QStringLiteral("Arial,18,B,#112233");
         },
         [] { return UploadSchoolDetails(qm::Credentials{kAdmin, kPassword}, 0); }},
        {"grades",
         [] {
             // The first and the last slot, 0 and 48, catch a list that is shifted or cut short.
             // Slot 5 is switched off but has a name and a text, which must survive the trip too.
             vocabularyState.grades[0] = GradeEntry{1, "O'Neil é", "€1,€2,a b"};
             vocabularyState.grades[48] = GradeEntry{1, "Last", "x"};
             vocabularyState.grades[5] = GradeEntry{0, "Off", "kept"};
         },
         [] { return UploadGrades(qm::Credentials{kAdmin, kPassword}, 0); }},
        {"actions",
         [] {
             // Only slots 0 and 1 are filled. Empty slots send no line, so prompts with a gap
             // between them could not be compared slot by slot afterwards.
             for (ActionEntry& a : vocabularyState.aiActions) a = ActionEntry();
             vocabularyState.aiActions[0] = ActionEntry{1, kAwkward};
             vocabularyState.aiActions[1] = ActionEntry{0, "in French"};
         },
         [] { return UploadActions(qm::Credentials{kAdmin, kPassword}, 0); }},
        {"GDPR", [] { schoolDetails.gdprname = kAwkward; schoolDetails.gdprdate = 1700000000; },
         [] { return UploadGdprDetails(qm::Credentials{kAdmin, kPassword}, 1700000000, kAwkward, 0, "", 0); }},
        {"banks", [] { schoolDetails.banks = QStringLiteral("O'Neil é|€ bank\r"); },
         [] { return UploadBanks(qm::Credentials{kAdmin, kPassword}, 0); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(DownloadDetails(kAccount, qm::Credentials{kAdmin, kPassword}, 0, 1), 1);
        row.edit();
        // Copies, not references: the forced download below overwrites the globals, and the
        // comparison needs the values as they were sent.
        const SchoolDetails sent = schoolDetails;
        const VocabularyState tables = vocabularyState;
        const ListStamps lists = listStamps;
        const QString detailsStamp = signInState.schoolUpdateStamp;
        const RequestResult written = row.send();
        ASSERT_TRUE(written.ok) << written.reason.toStdString();

        // The login check brings the service's current stamps. It has to come after the write and
        // before the comparison with the stamp saved above.
        ASSERT_EQ(ValidateLogin(kAccount, qm::Credentials{kAdmin, kPassword}, 0).ok, 1);
        EXPECT_NE(signInState.schoolUpdateStamp, detailsStamp);
        // Forced, so that the record is fetched again and the model is not simply compared with
        // itself.
        ASSERT_EQ(DownloadDetails(kAccount, qm::Credentials{kAdmin, kPassword}, 0, 1), 1);
        // Comparing the written block covers all seventy settings in one check, and the request
        // members on the next line add the fields outside the block. A field that neither of them
        // writes needs its own line below.
        EXPECT_EQ(WriteSchoolSettingsVars(schoolDetails), WriteSchoolSettingsVars(sent));
        EXPECT_EQ(UploadSchoolDetailsRequest(schoolDetails).members, UploadSchoolDetailsRequest(sent).members);
        EXPECT_EQ(schoolDetails.banks, sent.banks);
        // The GDPR write takes its values as arguments and not from the model. Its row therefore
        // sets the same name and date in the model first, or the copy in sent would hold the old
        // ones.
        EXPECT_EQ(schoolDetails.gdprname, sent.gdprname);
        EXPECT_EQ(schoolDetails.gdprdate, sent.gdprdate);
        // Compared in the held form: the write adds one encoding and the read removes one. A read
        // that decoded twice or not at all would show here.
        EXPECT_EQ(schoolDetails.openaikey, sent.openaikey);
        // Covers the untouched slots as well, so a write that moved or cleared a neighbour is
        // noticed.
        for (int i = 0; i < kGradeSlots; ++i) {
            EXPECT_EQ(vocabularyState.grades[i].enabled, tables.grades[i].enabled) << "grade " << i;
            EXPECT_EQ(vocabularyState.grades[i].name, tables.grades[i].name) << "grade " << i;
            EXPECT_EQ(vocabularyState.grades[i].text, tables.grades[i].text) << "grade " << i;
        }
        for (int i = 0; i < kAiActionSlots; ++i) {
            EXPECT_EQ(vocabularyState.aiActions[i].enabled, tables.aiActions[i].enabled) << "action " << i;
            EXPECT_EQ(vocabularyState.aiActions[i].prompt, tables.aiActions[i].prompt) << "action " << i;
        }
        EXPECT_EQ(listStamps.usersStamp, lists.usersStamp);
        EXPECT_EQ(listStamps.formsStamp, lists.formsStamp);
        EXPECT_EQ(listStamps.profilesStamp, lists.profilesStamp);
        EXPECT_EQ(listStamps.studentsStamp, lists.studentsStamp);
        EXPECT_EQ(listStamps.subjectsStamp, lists.subjectsStamp);
        EXPECT_EQ(listStamps.reportsStamp, lists.reportsStamp);
        EXPECT_EQ(listStamps.imagesStamp, lists.imagesStamp);
    }
}

// A teacher who is not the administrator, a faulty exchange and a body the
// service cannot read: 0, and the service's record stays as it was.
TEST_F(SchoolDetailsWritesTest, RefusalsAndFaultsChangeNothing) {
    const auto storedDetails = [&] {
        Members out;
        const std::string reply =
            hub->HandleCommand("getdetails", SwapRequestQuotes(BuildRequestEnvelope(qm::Credentials{kAdmin, kPassword}, "")).toStdString());
        localhub::Json doc;
        EXPECT_TRUE(localhub::ParseObject(reply, doc));
        for (rapidjson::SizeType i = 0; i < doc.MemberCount(); ++i) {
            const char* name = doc.MemberBegin()[i].name.GetString();
            out.emplace_back(name, QString::fromStdString(localhub::MemberText(doc, name)));
        }
        return out;
    };
    const Members before = storedDetails();
    // Changed in memory only. If a refused or lost write were stored after all, the record would
    // differ from the copy taken before.
    schoolDetails.name = QStringLiteral("Changed");
    vocabularyState.grades[0].name = QStringLiteral("Changed");

    const RequestResult details = UploadSchoolDetails(qm::Credentials{QStringLiteral("jpatel"), kPassword}, 0);
    EXPECT_FALSE(details.ok);
    // The reason is the service's own text, handed through unchanged.
    EXPECT_EQ(details.reason, QString::fromLatin1(localhub::kNoPermission));
    const RequestResult grades = UploadGrades(qm::Credentials{QStringLiteral("jpatel"), kPassword}, 0);
    EXPECT_FALSE(grades.ok);
    EXPECT_EQ(grades.reason, QString::fromLatin1(localhub::kNoPermission));

    AddFault("updatedetails", "drop", 1);  // lost before the service sees it
    const RequestResult dropped = UploadSchoolDetails(qm::Credentials{kAdmin, kPassword}, 0);
    EXPECT_FALSE(dropped.ok);
    EXPECT_FALSE(dropped.reason.isEmpty());
    // "vars" names a member of the details body, so finding it in the reason would mean that the
    // request, settings included, was quoted to the user.
    EXPECT_FALSE(dropped.reason.contains(QStringLiteral("vars")));

    // Whole or nothing: one bad member refuses the good ones beside it.
    const struct {
        // The good member comes first in each row. "QQ" is valid Base64url for "A", so a service
        // that stored members one at a time would have changed the name before it met the bad one.
        const char* what;
        QString members;
    } bad[] = {
        {"a number that is none", "'name':'QQ','report':'forty'"},
        {"a text value that is not Base64url", "'name':'QQ','alert':'not base64!'"},
        {"a date that is none", "'name':'QQ','gdprdate':'yesterday'"},
        {"a member the record does not have", "'name':'QQ','colour':'red'"},
    };
    for (const auto& row : bad) {
        // Sends hand-written members, as the request builders used above take typed values and
        // leave no way to pass a date such as "yesterday".
        const RequestResult refused = SendRecordWrite(qm::Credentials{kAdmin, kPassword}, {"updatedetails", row.members}, 0);
        EXPECT_FALSE(refused.ok) << row.what;
        EXPECT_EQ(refused.reason, QString::fromLatin1(localhub::kInvalidRequest)) << row.what;
    }
    // One comparison at the end covers the two refused accounts, the dropped request and the four
    // bad bodies together.
    EXPECT_EQ(storedDetails(), before);
}

}  // namespace
