// "updatedocument" in its attendance form: `doc` and `report` name an
// existing document, and the four figures replace its own. Nothing else of
// the document changes, and its report set's documents stamp moves.

#include "hub.h"
#include "hub_request.h"
#include "json_util.h"

namespace localhub {

namespace {

constexpr const char* kFigures[] = {"attended", "late", "unauthorised", "total"};

// The layout and import forms carry these; they are not served here.
bool IsAttendanceForm(const Json& body) {
    if (!HasMember(body, "doc") || !HasMember(body, "report")) return false;
    for (const char* other : {"profile", "student", "form", "state"})
        if (HasMember(body, other)) return false;
    for (const char* figure : kFigures)
        if (!HasMember(body, figure)) return false;
    return true;
}

}  // namespace

std::string Hub::UpdateDocument(const Request& r) {
    if (!IsAttendanceForm(r.body)) return StatusReply("Unknown command.");
    const int64_t id = MemberInt(r.body, "doc");
    const int64_t report = MemberInt(r.body, "report");
    const auto record = store_.Record(r.accountId, "documents", id);
    Json doc;
    if (!record || !ParseObject(*record, doc) || MemberInt(doc, "report_id") != report)
        return StatusReply("Document not found.");
    const std::string stamp = MoveDocumentsStamp(r.accountId, report);
    std::string updated = *record;
    for (const char* figure : kFigures) updated = WithMember(updated, figure, MemberInt(r.body, figure));
    updated = WithMember(updated, "updated_on", stamp);
    store_.PutRecord(r.accountId, "documents", id, updated);
    return StatusReply("ok");
}

}  // namespace localhub
