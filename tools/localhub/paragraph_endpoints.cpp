// One pupil's document with its paragraphs, and the paragraphs and status
// rows of a whole report set. Documents are made on demand: the client learns
// a pupil's document id by asking for it.

#include "hub.h"
#include "hub_request.h"
#include "json_util.h"
#include "wire_text.h"

#include <algorithm>
#include <optional>

namespace localhub {

namespace {

struct StoredObject {
    Json doc;
    std::string text;
};

// The records of `kind` whose report set is `report` and, when `student` is
// not 0, whose pupil is `student`; in id order.
std::vector<StoredObject> RecordsOf(Store& store, int64_t account, const std::string& kind, int64_t report,
                                    int64_t student) {
    std::vector<StoredObject> out;
    for (std::string& text : store.Records(account, kind)) {
        StoredObject record;
        if (!ParseObject(text, record.doc)) continue;
        if (MemberInt(record.doc, "report_id") != report) continue;
        if (student != 0 && MemberInt(record.doc, "student_id") != student) continue;
        record.text = std::move(text);
        out.push_back(std::move(record));
    }
    return out;
}

std::string JoinArray(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += items[i];
    }
    return out + "]";
}

}  // namespace

void Hub::ReverseMemberOrder(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    reverseMembers_ = on;
}

std::string Hub::SentForm(const std::string& objectJson) {
    if (!reverseMembers_) return objectJson;
    Json doc;
    if (!ParseObject(objectJson, doc)) return objectJson;
    Json reversed;
    reversed.SetObject();
    auto& alloc = reversed.GetAllocator();
    for (auto m = doc.MemberEnd(); m != doc.MemberBegin();) {
        --m;
        reversed.AddMember(rapidjson::Value(m->name, alloc), rapidjson::Value(m->value, alloc), alloc);
    }
    return ToJson(reversed);
}

// The pupil's document in the report set: `documentId` when it is that one,
// else the first found.
std::optional<std::string> Hub::FindDocument(int64_t account, int64_t documentId, int64_t report, int64_t student) {
    std::optional<std::string> document;
    for (StoredObject& found : RecordsOf(store_, account, "documents", report, student)) {
        if (!document || MemberInt(found.doc, "id") == documentId) document = std::move(found.text);
    }
    return document;
}

// A new document moves its report set's documents stamp, and with it the
// report sets' stamp, so that other clients fetch the set's documents again.
std::string Hub::CreateDocument(int64_t account, int64_t report, int64_t student, int64_t form, int64_t profile,
                                int64_t year, int64_t userId) {
    const int64_t id = store_.NextId("documents");
    const std::string stamp = MoveDocumentsStamp(account, report);
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("id"); w.Int64(id);
    w.Key("state_id"); w.Int(0);
    w.Key("student_id"); w.Int64(student);
    w.Key("form_id"); w.Int64(form);
    w.Key("report_id"); w.Int64(report);
    w.Key("profile_id"); w.Int64(profile);
    w.Key("year"); w.Int64(year);
    w.Key("year_id"); w.Int64(year);
    for (const char* key : {"attended", "late", "unauthorised", "total"}) { w.Key(key); w.Int(0); }
    for (const char* key : {"app1", "app2", "app3", "app4"}) { w.Key(key); w.String(""); }
    w.Key("created_on"); w.String(stamp.c_str());
    w.Key("updated_on"); w.String(stamp.c_str());
    w.Key("user_id"); w.Int64(userId);
    w.Key("last_id"); w.Int64(userId);
    w.EndObject();
    std::string document = buffer.GetString();
    store_.PutRecord(account, "documents", id, document);
    return document;
}

std::string Hub::MoveDocumentsStamp(int64_t account, int64_t report) {
    MoveStamp(account, "reports");
    const std::string stamp = store_.Stamp(account, "reports");
    if (const auto set = store_.Record(account, "reports", report)) {
        Json setDoc;
        ParseObject(*set, setDoc);
        store_.PutRecord(account, "reports", report, WithMember(*set, "documents", stamp), MemberInt(setDoc, "deleted_id"));
    }
    return stamp;
}

// "document" > 0 names the document when it is the pupil's in that report
// set; otherwise the pair (report set, pupil) finds it. A missing document
// is created from the request's form, layout and year, which moves the set's
// documents stamp, except for "document" -1 (a past report set): looked up
// only. "idonly" 1 leaves the paragraphs out.
std::string Hub::DownloadDocument(const Request& r) {
    const int64_t documentId = MemberInt(r.body, "document");
    const int64_t report = MemberInt(r.body, "report");
    const int64_t student = MemberInt(r.body, "student");
    if (!store_.Record(r.accountId, "reports", report)) return StatusReply("Report set not found.");
    if (!store_.Record(r.accountId, "students", student)) return StatusReply("Pupil not found.");

    std::optional<std::string> document = FindDocument(r.accountId, documentId, report, student);
    if (!document && documentId != -1)
        document = CreateDocument(r.accountId, report, student, MemberInt(r.body, "form"), MemberInt(r.body, "profile"),
                                  MemberInt(r.body, "year"), r.userId);

    std::vector<std::string> paragraphs;
    if (MemberText(r.body, "idonly") != "1")
        for (const StoredObject& p : RecordsOf(store_, r.accountId, "paragraphs", report, student))
            paragraphs.push_back(SentForm(p.text));
    std::string out = "{\"status\":\"ok\"";
    if (document) out += ",\"document\":" + SentForm(*document);
    return out + ",\"paragraphs\":" + JoinArray(paragraphs) + "}";
}

// Every paragraph of the report set, grouped by pupil.
std::string Hub::GetParagraphs(const Request& r) {
    std::vector<StoredObject> found = RecordsOf(store_, r.accountId, "paragraphs", MemberInt(r.body, "report"), 0);
    std::stable_sort(found.begin(), found.end(), [](const StoredObject& a, const StoredObject& b) {
        return MemberInt(a.doc, "student_id") < MemberInt(b.doc, "student_id");
    });
    std::vector<std::string> paragraphs;
    for (const StoredObject& p : found) paragraphs.push_back(SentForm(p.text));
    return "{\"status\":\"ok\",\"paragraphs\":" + JoinArray(paragraphs) + "}";
}

// One row per paragraph of the report set.
std::string Hub::GetStatus(const Request& r) {
    std::vector<std::string> rows;
    for (const StoredObject& p : RecordsOf(store_, r.accountId, "paragraphs", MemberInt(r.body, "report"), 0)) {
        rapidjson::StringBuffer buffer;
        JsonWriter w(buffer);
        w.StartObject();
        for (const char* key : {"id", "student_id", "subject_id", "state_id", "assessment_id", "assesstext", "words",
                                "updated_on"}) {
            const auto member = p.doc.FindMember(key);
            if (member == p.doc.MemberEnd()) continue;
            w.Key(key);
            member->value.Accept(w);
        }
        w.EndObject();
        rows.emplace_back(buffer.GetString());
    }
    return "{\"status\":\"ok\",\"stats\":" + JoinArray(rows) + "}";
}

namespace {

// A document's state follows its paragraphs: 0 while none holds text, 3 when
// all are finished, 1 when none is started, else 2.
int DocumentState(const std::vector<StoredObject>& paragraphs) {
    bool anyText = false, allFinished = true, noneStarted = true;
    for (const StoredObject& p : paragraphs) {
        anyText = anyText || !DecodeText(MemberText(p.doc, "body")).empty();
        allFinished = allFinished && MemberInt(p.doc, "state_id") == 3;
        noneStarted = noneStarted && MemberInt(p.doc, "state_id") <= 1;
    }
    if (!anyText) return 0;
    if (allFinished) return 3;
    return noneStarted ? 1 : 2;
}

// A stored text value in its one canonical form, whatever the client sent.
std::string CanonicalText(const rapidjson::Value& body, const char* member) {
    return EncodeText(DecodeText(MemberText(body, member)));
}

}  // namespace

// The save rule: a text whose checksum does not match is not taken
// ("lencheck" -1); a paragraph is found by its id or by report set, pupil and
// subject, and overwritten when the sender saw its stored checksum, sends the
// same text or finds it empty; otherwise the stored text goes back as a
// conflict. Every reply carries the paragraph's id, so that a resent create
// never makes a second paragraph.
std::string Hub::SaveParagraph(const Request& r) {
    const std::string text = DecodeText(MemberText(r.body, "body"));
    const int64_t newCheck = MemberInt(r.body, "newcheck");
    const int64_t paragraphId = MemberInt(r.body, "paragraph");
    const int64_t oldCheck = MemberInt(r.body, "oldcheck");
    const int64_t report = MemberInt(r.body, "report");
    const int64_t student = MemberInt(r.body, "student");
    const int64_t subject = MemberInt(r.body, "subject");
    const auto pupil = store_.Record(r.accountId, "students", student);
    if (!store_.Record(r.accountId, "reports", report)) return StatusReply("Report set not found.");
    if (!pupil) return StatusReply("Pupil not found.");

    std::optional<StoredObject> stored;
    for (StoredObject& p : RecordsOf(store_, r.accountId, "paragraphs", report, student)) {
        if (MemberInt(p.doc, "subject_id") != subject) continue;
        if (!stored || MemberInt(p.doc, "id") == paragraphId) stored = std::move(p);
    }
    const int64_t storedId = stored ? MemberInt(stored->doc, "id") : 0;

    if (SignedCrc32(text) != newCheck) {  // an empty text checks as 0
        rapidjson::StringBuffer buffer;
        JsonWriter w(buffer);
        w.StartObject();
        w.Key("status"); w.String("ok");
        w.Key("id"); w.Int64(storedId ? storedId : paragraphId);
        w.Key("lencheck"); w.Int(-1);
        w.EndObject();
        return buffer.GetString();
    }

    Json pupilDoc;
    ParseObject(*pupil, pupilDoc);
    std::optional<std::string> document = FindDocument(r.accountId, MemberInt(r.body, "document"), report, student);
    if (!document)
        document = CreateDocument(r.accountId, report, student, MemberInt(pupilDoc, "form_id"),
                                  MemberInt(pupilDoc, "profile_id"), MemberInt(pupilDoc, "year_id"), r.userId);
    Json documentDoc;
    ParseObject(*document, documentDoc);
    const int64_t documentId = MemberInt(documentDoc, "id");

    if (stored) {
        const std::string storedText = DecodeText(MemberText(stored->doc, "body"));
        if (MemberInt(stored->doc, "checksum") != oldCheck && storedText != text && !storedText.empty()) {
            const std::string storedBody = MemberText(stored->doc, "body");
            rapidjson::StringBuffer buffer;
            JsonWriter w(buffer);
            w.StartObject();
            w.Key("status"); w.String("ok");
            w.Key("id"); w.Int64(storedId);
            w.Key("body"); w.String(storedBody.c_str(), rapidjson::SizeType(storedBody.size()));
            w.Key("olduser"); w.Int64(MemberInt(stored->doc, "user_id"));
            w.Key("checksum"); w.Int64(MemberInt(stored->doc, "checksum"));
            w.EndObject();
            return buffer.GetString();
        }
    }

    const std::string now = Now();
    const int64_t id = stored ? storedId : store_.NextId("paragraphs");
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    auto put = [&w](const char* key, const std::string& value) {
        w.Key(key);
        w.String(value.c_str(), rapidjson::SizeType(value.size()));
    };
    w.StartObject();
    w.Key("id"); w.Int64(id);
    w.Key("report_id"); w.Int64(report);
    w.Key("document_id"); w.Int64(documentId);
    w.Key("student_id"); w.Int64(student);
    w.Key("subject_id"); w.Int64(subject);
    w.Key("state_id"); w.Int64(MemberInt(r.body, "state"));
    w.Key("assessment_id"); w.Int64(MemberInt(r.body, "assessment"));
    put("assesstext", CanonicalText(r.body, "assesstext"));
    w.Key("words"); w.Int64(MemberInt(r.body, "words"));
    w.Key("user_id"); w.Int64(r.userId);
    put("created_on", stored ? MemberText(stored->doc, "created_on") : now);
    put("updated_on", now);
    put("locked", stored ? MemberText(stored->doc, "locked") : std::string());
    put("body", EncodeText(text));
    put("grade", CanonicalText(r.body, "grade"));
    w.Key("scaler"); w.Int64(MemberInt(r.body, "scaler"));
    w.Key("checksum"); w.Int64(newCheck);
    w.EndObject();
    store_.PutRecord(r.accountId, "paragraphs", id, buffer.GetString());

    // The document records who changed it last and its state; a change moves
    // the set's documents stamp.
    const int state = DocumentState(RecordsOf(store_, r.accountId, "paragraphs", report, student));
    if (MemberInt(documentDoc, "state_id") != state || MemberInt(documentDoc, "last_id") != r.userId) {
        const std::string stamp = MoveDocumentsStamp(r.accountId, report);
        std::string updated = WithMember(*document, "state_id", int64_t(state));
        updated = WithMember(updated, "last_id", r.userId);
        updated = WithMember(updated, "updated_on", stamp);
        store_.PutRecord(r.accountId, "documents", documentId, updated, MemberInt(documentDoc, "deleted_id"));
    }

    rapidjson::StringBuffer reply;
    JsonWriter out(reply);
    out.StartObject();
    out.Key("status"); out.String("ok");
    out.Key("id"); out.Int64(id);
    out.EndObject();
    return reply.GetString();
}

}  // namespace localhub
