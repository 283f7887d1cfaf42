// The stand-in's paragraph save rule, and the faults that lose a save's reply
// or damage its text on the way in.

#include "core/crc.h"
#include "core/json.h"
#include "core/server_text.h"
#include "hub.h"
#include "hub_commands.h"
#include "net/request_envelope.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <httplib.h>

#include <optional>

using namespace qm;

namespace {

// Both teachers who sign in here, rmorgan and jpatel, use this one password, so the demo data has
// to give it to each of them.
constexpr char kSavePassword[] = "Bluebell2024";
// The demo school's paragraph of pupil 1's English in the spring report set,
// saved by jpatel.
constexpr qint64 kStoredId = 1001;
// These three ids together name the place of the paragraph kStoredId. Stored filters by them, so
// they have to agree with the demo data and with kStoredId, or StoredCheck finds nothing and
// returns 0.
constexpr int kReport = 41, kPupil = 1, kSubject = -17;

// One save request, with defaults that describe a new paragraph by rmorgan in the place the seeded
// one already holds; a test names only what differs. The tests use designated initialisers, which
// must follow declaration order, so moving a member breaks the rows that set it.
struct Save {
    QString user = "rmorgan";
    QString text;
    qint64 paragraph = 0;  // 0: sent as a new paragraph
    std::optional<qint32> oldCheck = std::nullopt;  // none: "0" for a new paragraph, the stored checksum otherwise
    int student = kPupil;
    int subject = kSubject;
    int report = kReport;
    // Stays 0 in each save here, so the link between paragraph and document has to come from the
    // report set and the pupil.
    qint64 document = 0;
    // Setting this makes a save whose text and checksum disagree: "New text." sent with 77 is
    // expected to be treated as damaged.
    std::optional<qint32> newCheck = std::nullopt;  // none: the text's checksum
    int state = 2;
};

// The value goes in as it stands, so free text has to be encoded before it gets here. The trailing
// comma lets fields be joined with +, which means the last field of a body must be written without
// this helper.
QString Field(const char* key, const QString& value) { return QString("'%1':'%2',").arg(key, value); }

// The body in the client's field order.
QString SaveBody(const Save& s, qint32 storedCheck) {
    // The checksum covers the plain text, while the body carries the encoded one. Taking it over
    // the encoded form would make every save look damaged.
    QString fields = Field("newcheck", QString::number(s.newCheck.value_or(ComputeTextChecksum(s.text)))) +
                     Field("body", EncodeServerText(s.text)) + Field("report", QString::number(s.report)) +
                     Field("state", QString::number(s.state)) + Field("assessment", "2") +
                     Field("assesstext", EncodeServerText("At")) + Field("words", "3") + Field("scaler", "0") +
                     Field("grade", EncodeServerText("EXS")) + Field("document", QString::number(s.document)) +
                     Field("subject", QString::number(s.subject)) + Field("student", QString::number(s.student));
    // A new paragraph leaves the member out altogether instead of sending it as 0.
    if (s.paragraph) fields += Field("paragraph", QString::number(s.paragraph));
    // An explicit oldCheck wins, even for a new paragraph. Otherwise paragraph 1001 sends
    // storedCheck and paragraph 0 sends "0". It comes last because it has no trailing comma.
    fields += QString("'oldcheck':'%1'").arg(s.oldCheck.value_or(s.paragraph ? storedCheck : 0));
    return BuildRequestEnvelope(qm::Credentials{s.user, kSavePassword}, fields);
}

using hub_commands::MemberText;

// Each test gets its own hub over an in-memory database, so nothing a test saves reaches the next
// one. Command calls the hub directly; only the fault test goes through HTTP, because it has to
// see a reply go missing.
struct ParagraphSaveTest : ::testing::Test {
    std::unique_ptr<localhub::Hub> hub;

    void SetUp() override {
        localhub::Options options;
        options.database = ":memory:";
        options.fixture = localhub::DemoFixturePath();
        hub = std::make_unique<localhub::Hub>(options);
        std::string error;
        ASSERT_TRUE(hub->Start(error)) << error;
    }

    // Bodies are built with single quotes for readability and turned into JSON quotes here, at the
    // last step. A reply that does not parse is recorded with EXPECT, since ASSERT cannot be used
    // in a function that returns a value.
    JsonDocument Command(const QString& command, const QString& body) {
        const std::string reply = hub->HandleCommand(command.toStdString(), SwapRequestQuotes(body).toStdString());
        JsonDocument root;
        JsonError error;
        EXPECT_TRUE(ParseJson(QByteArray::fromStdString(reply), root, error)) << reply;
        return root;
    }

    // The stored paragraphs of one pupil's subject in a report set.
    std::vector<QStringList> Stored(int report, int student, int subject) {
        // Reads as jpatel whoever made the save, so the result does not depend on the sender under
        // test. The request narrows to the report set; pupil and subject are filtered below.
        const JsonDocument reply =
            Command("getparagraphs", BuildRequestEnvelope(qm::Credentials{"jpatel", kSavePassword}, QString("'report':'%1'").arg(report)));
        std::vector<QStringList> out;
        for (const JsonValue& p : reply.Member("paragraphs")->Items()) {
            if (MemberText(p, "student_id").toInt() != student || MemberText(p, "subject_id").toInt() != subject) continue;
            // Callers use these columns by position: 0 id, 1 decoded text, 2 user, 3 checksum, 4
            // document. Add new ones at the end.
            out.push_back({MemberText(p, "id"), DecodeServerText(MemberText(p, "body")), MemberText(p, "user_id"), MemberText(p, "checksum"),
                           MemberText(p, "document_id")});
        }
        return out;
    }

    // Looks only at the seeded paragraph's place, whatever the save is about. A test that updates
    // a paragraph elsewhere has to set oldCheck itself.
    qint32 StoredCheck() {
        const auto stored = Stored(kReport, kPupil, kSubject);
        return stored.empty() ? 0 : stored[0][3].toInt();
    }

    // Reads the stored checksum just before saving, so a save that leaves oldCheck unset is up to
    // date with the seeded paragraph.
    JsonDocument Send(const Save& s) { return Command("saveparagraph", SaveBody(s, StoredCheck())); }

    // With no paragraph or several, the count takes the text's place, such as "<2 paragraphs>", so
    // a comparison fails with a message that shows why.
    QString StoredText() {
        const auto stored = Stored(kReport, kPupil, kSubject);
        return stored.size() == 1 ? stored[0][1] : QString("<%1 paragraphs>").arg(stored.size());
    }

    QString DocumentsStamp(int report) {
        const JsonDocument reply = Command("getreports", BuildRequestEnvelope(qm::Credentials{"jpatel", kSavePassword}, QString()));
        for (const JsonValue& set : reply.Member("reports")->Items())
            if (MemberText(set, "id").toInt() == report) return MemberText(set, "documents");
        return {};
    }
};

// Accepted stores the text under the sender, Conflict keeps the stored text and returns it, and
// Damaged keeps it and answers with a "lencheck" of -1.
enum class Outcome { Accepted, Conflict, Damaged };

TEST_F(ParagraphSaveTest, SaveRuleTakesTheTextOrReturnsTheStoredOne) {
    const QString seeded =
        "[Forename] has made excellent progress in reading this term. [He/She] reads fluently and with expression.";
    const struct {
        const char* name;
        std::optional<Save> before;  // another save first
        Save save;
        Outcome outcome;
        QString storedAfter;
        QString userAfter;
    } rows[] = {
        {"update against the stored checksum", {}, {.text = "New text.", .paragraph = kStoredId}, Outcome::Accepted,
         "New text.", "3"},
        {"update against a stale checksum", {}, {.text = "New text.", .paragraph = kStoredId, .oldCheck = 12345},
         Outcome::Conflict, seeded, "2"},
        {"stale checksum, the same text", {}, {.text = seeded, .paragraph = kStoredId, .oldCheck = 12345},
         Outcome::Accepted, seeded, "3"},
        {"create where the subject already has a text", {}, {.text = "New text."}, Outcome::Conflict, seeded, "2"},
        {"create resent after its reply was lost", {}, {.text = seeded}, Outcome::Accepted, seeded, "3"},
        {"stale checksum over an empty stored text", Save{.user = "jpatel", .text = "", .paragraph = kStoredId},
         {.text = "Mine.", .paragraph = kStoredId, .oldCheck = 12345}, Outcome::Accepted, "Mine.", "3"},
        {"an unknown id falls back to report set, pupil and subject", {},
         {.text = "New text.", .paragraph = 999999, .oldCheck = 0}, Outcome::Conflict, seeded, "2"},
        {"text and checksum differ", {}, {.text = "New text.", .paragraph = kStoredId, .newCheck = 77},
         Outcome::Damaged, seeded, "2"},
        {"empty text with a checksum", {}, {.text = "", .paragraph = kStoredId, .newCheck = 5}, Outcome::Damaged,
         seeded, "2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        // Puts the demo data back, so a row does not start from the text the previous one saved.
        ASSERT_TRUE(hub->Reseed(error)) << error;
        const qint32 storedBefore = StoredCheck();
        // The empty-text row needs this step: jpatel first saves "", then rmorgan's "Mine." is
        // accepted despite the stale 12345, because there is no stored text to lose.
        if (row.before) {
            ASSERT_EQ(MemberText(Send(*row.before), "status"), "ok");
        }
        // Read again after the earlier save, as this is the checksum a refused save must leave in
        // place.
        const qint32 checkBefore = StoredCheck();

        const JsonDocument reply = Send(row.save);
        EXPECT_EQ(MemberText(reply, "status"), "ok");
        EXPECT_EQ(MemberText(reply, "id"), QString::number(kStoredId));  // always the one paragraph
        // The status is "ok" even for a damaged text, so "lencheck" is the only sign of it in the
        // reply.
        EXPECT_EQ(MemberText(reply, "lencheck") == "-1", row.outcome == Outcome::Damaged);
        if (row.outcome == Outcome::Conflict) {
            EXPECT_EQ(DecodeServerText(MemberText(reply, "body")), seeded);
            EXPECT_EQ(MemberText(reply, "olduser"), "2");
            EXPECT_EQ(MemberText(reply, "checksum"), QString::number(storedBefore));
        } else {
            EXPECT_EQ(reply.Member("body"), nullptr);
        }
        EXPECT_EQ(StoredText(), row.storedAfter);
        const auto stored = Stored(kReport, kPupil, kSubject);
        ASSERT_EQ(stored.size(), 1u);
        // User 2 is jpatel and 3 is rmorgan. The number changes even when the same text is saved
        // again, so it shows that the save was taken.
        EXPECT_EQ(stored[0][2], row.userAfter);
        EXPECT_EQ(stored[0][3], row.outcome == Outcome::Accepted ? QString::number(ComputeTextChecksum(row.storedAfter))
                                                                 : QString::number(checkBefore));
    }
}

TEST_F(ParagraphSaveTest, FirstSaveMakesTheDocumentAndTheParagraphOnce) {
    const int pupil = 7;  // no document in the spring report set yet
    const QString stampBefore = DocumentsStamp(kReport);
    const Save save{.text = "Settled well.", .student = pupil, .subject = -20};
    const JsonDocument first = Send(save);
    ASSERT_EQ(MemberText(first, "status"), "ok");
    const QString id = MemberText(first, "id");
    EXPECT_FALSE(id.isEmpty());
    EXPECT_NE(id, "0");
    EXPECT_NE(DocumentsStamp(kReport), stampBefore);

    // The same create again (its reply lost) and an update by its id land on
    // the same paragraph and document.
    EXPECT_EQ(MemberText(Send(save), "id"), id);
    Save update = save;
    update.paragraph = id.toLongLong();
    // Set by hand, because StoredCheck would supply the checksum of pupil 1's paragraph, not of
    // the one just made.
    update.oldCheck = ComputeTextChecksum(save.text);
    update.text = "Settled very well.";
    EXPECT_EQ(MemberText(Send(update), "id"), id);
    const auto stored = Stored(kReport, pupil, -20);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0][1], "Settled very well.");

    const JsonDocument document = Command(
        "downloaddocument",
        BuildRequestEnvelope(qm::Credentials{"jpatel", kSavePassword}, QString("'idonly':'1','student':'%1','report':'41'").arg(pupil)));
    const JsonValue* record = document.Member("document");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(MemberText(*record, "id"), stored[0][4]);
    EXPECT_EQ(MemberText(*record, "form_id"), "11");  // the pupil's own form
    EXPECT_EQ(MemberText(*record, "state_id"), "2");  // one started paragraph
    EXPECT_EQ(MemberText(*record, "last_id"), "3");
}

TEST_F(ParagraphSaveTest, FaultsLoseTheReplyBeforeOrAfterTheSaveOrSpoilTheText) {
    // "lost" and "noid" store the text though the client cannot learn the id; "drop" and "damaged"
    // store nothing.
    const struct {
        const char* mode;
        bool replied;
        bool stored;
    } rows[] = {
        {"drop", false, false},
        {"lost", false, true},
        {"damaged", true, false},
        {"noid", true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        std::string error;
        ASSERT_TRUE(hub->Reseed(error)) << error;
        // The fault is tied to "saveparagraph", so the "getparagraphs" request made by StoredCheck
        // on the next line does not use it up.
        hub->AddFault({"saveparagraph", "*", row.mode, 1, 0, 0, ""});
        // Built once and sent twice. After "lost" and "noid" the second sending carries an
        // outdated old checksum, and is accepted because the text equals the stored one.
        const QString body = SwapRequestQuotes(SaveBody({.text = "Faulted.", .paragraph = kStoredId}, StoredCheck()));
        httplib::Client client("127.0.0.1", hub->PrimaryPort());
        client.set_read_timeout(5, 0);
        const auto res = client.Post("/live/saveparagraph", body.toStdString(), "application/json; charset=UTF-8");
        // No response and an empty body both count as no reply.
        EXPECT_EQ(res && !res->body.empty(), row.replied);
        if (row.replied) {
            JsonDocument reply;
            JsonError jsonError;
            ASSERT_TRUE(ParseJson(QByteArray::fromStdString(res->body), reply, jsonError));
            EXPECT_EQ(MemberText(reply, "lencheck") == "-1", std::string(row.mode) == "damaged");
            EXPECT_EQ(reply.Member("id") != nullptr, std::string(row.mode) == "damaged");
        }
        // Checked before the second sending, which would store the text in every row and hide the
        // difference.
        EXPECT_EQ(StoredText() == "Faulted.", row.stored);
        // The fault fires once: the same save is then answered.
        const auto again = client.Post("/live/saveparagraph", body.toStdString(), "application/json; charset=UTF-8");
        ASSERT_TRUE(again);
        EXPECT_NE(again->body.find("\"id\":1001"), std::string::npos) << again->body;
        EXPECT_EQ(StoredText(), "Faulted.");
    }
}

}  // namespace
