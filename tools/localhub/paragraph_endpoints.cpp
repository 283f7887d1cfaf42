// One pupil's document with its paragraphs, and the paragraphs and status
// rows of a whole report set. Documents are made on demand: the client learns
// a pupil's document id by asking for it.

#include "hub.h"
#include "hub_request.h"
#include "json_util.h"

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

    std::optional<std::string> document;
    for (StoredObject& found : RecordsOf(store_, r.accountId, "documents", report, student)) {
        if (!document || MemberInt(found.doc, "id") == documentId) document = std::move(found.text);
    }
    if (!document && documentId != -1) {
        const int64_t id = store_.NextId("documents");
        MoveStamp(r.accountId, "reports");
        const std::string stamp = store_.Stamp(r.accountId, "reports");
        rapidjson::StringBuffer buffer;
        JsonWriter w(buffer);
        w.StartObject();
        w.Key("id"); w.Int64(id);
        w.Key("state_id"); w.Int(0);
        w.Key("student_id"); w.Int64(student);
        w.Key("form_id"); w.Int64(MemberInt(r.body, "form"));
        w.Key("report_id"); w.Int64(report);
        w.Key("profile_id"); w.Int64(MemberInt(r.body, "profile"));
        w.Key("year"); w.Int64(MemberInt(r.body, "year"));
        w.Key("year_id"); w.Int64(MemberInt(r.body, "year"));
        for (const char* key : {"attended", "late", "unauthorised", "total"}) { w.Key(key); w.Int(0); }
        for (const char* key : {"app1", "app2", "app3", "app4"}) { w.Key(key); w.String(""); }
        w.Key("created_on"); w.String(stamp.c_str());
        w.Key("updated_on"); w.String(stamp.c_str());
        w.Key("user_id"); w.Int64(r.userId);
        w.Key("last_id"); w.Int64(r.userId);
        w.EndObject();
        document = buffer.GetString();
        store_.PutRecord(r.accountId, "documents", id, *document);
        const auto set = store_.Record(r.accountId, "reports", report);
        Json setDoc;
        ParseObject(*set, setDoc);
        store_.PutRecord(r.accountId, "reports", report, WithMember(*set, "documents", stamp),
                         MemberInt(setDoc, "deleted_id"));
    }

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

}  // namespace localhub
