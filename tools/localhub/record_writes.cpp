// Record writes: creates, full and partial updates (only the members sent
// change), soft deletes that leave the record out of the lists, the school
// details, and the table of who may send what. Every write stamps the record
// and moves its list's stamp (and with it the details stamp).

#include "record_writes.h"

#include "hub.h"
#include "hub_request.h"
#include "json_util.h"
#include "wire_text.h"

#include <cctype>
#include <ctime>
#include <optional>
#include <set>
#include <vector>

namespace localhub {

// These texts go to the client as the reply's "status". AccessRefusal and DeleteRefusal return
// them bare, with an empty string for "no objection", and DeleteRecord wraps the latter's text
// with StatusReply.
const char* const kNoPermission = "You do not have permission to do that.";
const char* const kRecordNotFound = "Record not found.";
const char* const kInvalidRequest = "Invalid request.";
const char* const kLoginTaken = "That login name is already in use.";
const char* const kDeleteAdministrator = "You cannot delete the Administrator teacher.";
const char* const kDeleteCurrentReport = "You can't delete the current school report.";
const char* const kDocumentsUseIt = "Documents exist that uses it, delete these first!";
const char* const kDeleteOfficialSubject = "You cannot delete an official subject, try hiding it.";

namespace {

// TextValue: a server text value (Base64url, "~" first when enciphered),
// stored as sent.
enum class Wire { Number, Text, TextValue, Date };

// A request member and the record member it writes.
struct Field {
    // The two names often differ: a pupil's `proper` is stored as "knownas", and the school's
    // `head` as "headteacher". `kind` decides both what MembersValid accepts and the JSON type
    // ApplyMembers stores.
    const char* wire;
    const char* stored;
    Wire kind;
};

// The table is built on the first call and lives as long as the program, so callers may hold the
// returned reference. Its order is also the member order of new records, and a member missing here
// is ignored by uploads but refused by UpdateDetails.
const std::vector<Field>& FieldsOf(const std::string& kind) {
    static const std::map<std::string, std::vector<Field>> fields = {
        {"students",
         {{"upn", "upn", Wire::Text}, {"proper", "knownas", Wire::Text}, {"forename", "forename", Wire::Text},
          {"surname", "surname", Wire::Text}, {"dob", "dob", Wire::Date}, {"gender", "gender", Wire::Number},
          {"form", "form_id", Wire::Number}, {"profile", "profile_id", Wire::Number},
          {"year", "year_id", Wire::Number}, {"image", "image_id", Wire::Number}, {"email", "email", Wire::Text},
          {"copies", "copies", Wire::Number}}},
        {"forms",
         {{"name", "name", Wire::Text}, {"profile", "profile_id", Wire::Number},
          {"profile1", "profile1_id", Wire::Number}, {"profile2", "profile2_id", Wire::Number},
          {"next", "next_id", Wire::Number}, {"year", "year", Wire::Number}, {"image", "image_id", Wire::Number},
          {"matched", "matched", Wire::Text}}},
        {"profiles",
         {{"name", "name", Wire::Text}, {"sectionlist", "sectionlist", Wire::Text},
          {"advanced", "advanced", Wire::Number}, {"orientation", "orientation", Wire::Number}}},
        {"subjects", {{"name", "name", Wire::Text}, {"bank", "bank", Wire::Text}}},
        {"reports", {{"name", "name", Wire::Text}, {"layout", "layout_id", Wire::Number}}},
        {"users",
         {{"fullname", "fullname", Wire::Text}, {"form", "form_id", Wire::Number}, {"email", "email", Wire::Text},
          {"access", "access", Wire::Text}, {"subjects", "subjects", Wire::Text},
          {"students", "students", Wire::Number}, {"censor", "censor", Wire::Number},
          {"image", "image_id", Wire::Number}, {"favourites", "favourites", Wire::Text},
          {"spelling", "spelling", Wire::Text}, {"groups", "groups", Wire::Text}, {"banks", "banks", Wire::Text}}},
        {"documents",
         {{"student", "student_id", Wire::Number}, {"form", "form_id", Wire::Number},
          {"profile", "profile_id", Wire::Number}, {"state", "state_id", Wire::Number},
          {"attended", "attended", Wire::Number}, {"late", "late", Wire::Number},
          {"unauthorised", "unauthorised", Wire::Number}, {"total", "total", Wire::Number},
          {"app1", "app1", Wire::Text}, {"app2", "app2", Wire::Text}, {"app3", "app3", Wire::Text},
          {"app4", "app4", Wire::Text}}},
        {"details",
         {{"name", "name", Wire::TextValue}, {"address", "address", Wire::TextValue},
          {"telephone", "telephone", Wire::TextValue}, {"website", "website", Wire::TextValue},
          {"email", "email", Wire::TextValue}, {"sessions", "sessions", Wire::Number},
          {"head", "headteacher", Wire::Number}, {"deputy", "deputyhead", Wire::Number},
          {"image", "image", Wire::Number}, {"report", "report", Wire::Number},
          {"encrypt", "encrypt", Wire::Number}, {"encrypt2", "encrypt2", Wire::Number},
          {"alert", "alert", Wire::TextValue}, {"vars", "variables", Wire::Text},
          {"gdprdate", "gdprdate", Wire::Date}, {"gdprname", "gdprname", Wire::TextValue},
          {"gdprdelete", "gdprdelete", Wire::Date}, {"gdprdelname", "gdprdelname", Wire::TextValue},
          {"gdprbackup", "gdprbackup", Wire::Date}, {"actions", "actions", Wire::TextValue},
          {"grades", "grades", Wire::Text}, {"banks", "banks", Wire::TextValue},
          {"vsubjects", "vsubjects", Wire::TextValue}}},
    };
    // Static because a reference to it is returned; an unknown kind has no fields.
    static const std::vector<Field> none;
    const auto it = fields.find(kind);
    return it == fields.end() ? none : it->second;
}

// These members identify the sender and are never written to a record, so the checks for
// unexpected members let them pass.
bool IsCredential(const std::string& key) { return key == "username" || key == "password" || key == "check"; }

// "NULL" (no date) or a server date; the stored form of "NULL" is "".
std::optional<std::string> DateOf(const rapidjson::Value& value) {
    if (!value.IsString()) return std::nullopt;
    const std::string text = value.GetString();
    if (text == "NULL" || text.empty()) return std::string();
    std::tm tm{};
    const char* end = strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &tm);
    // strptime also takes unpadded fields such as "2024-1-5 9:00:00"; the length of 19 admits only
    // the padded form "2024-01-05 09:00:00", and the end check refuses trailing text.
    if (!end || *end != '\0' || text.size() != 19) return std::nullopt;
    return text;
}

bool IsTextValue(const rapidjson::Value& value) {
    if (!value.IsString()) return false;
    std::string text = value.GetString();
    // The mark is no Base64url character and does not count towards the length tested below.
    if (!text.empty() && text[0] == '~') text.erase(0, 1);
    for (const char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    // Unpadded Base64 turns 3 bytes into 4 characters, and 1 or 2 bytes left over into 2 or 3, so
    // a remainder of 1 cannot occur: "QUI" passes, "QUJDR" does not. The empty text passes too.
    return text.size() % 4 != 1;
}

// False when a member sent as a number, date or text value is not one.
bool MembersValid(const Json& body, const std::vector<Field>& fields, std::initializer_list<const char*> numbers = {}) {
    for (const char* key : numbers)
        if (!IntegerOrAbsent(body, key)) return false;
    for (const Field& f : fields) {
        const auto it = body.FindMember(f.wire);
        if (it == body.MemberEnd()) continue;
        if (f.kind == Wire::Number && !IntegerValue(it->value)) return false;
        if (f.kind == Wire::Date && !DateOf(it->value)) return false;
        if (f.kind == Wire::TextValue && !IsTextValue(it->value)) return false;
        // A number is taken for a text member because MemberText turns it into decimal text, so 7
        // is stored as "7"; null, booleans, arrays and objects are refused.
        if (f.kind == Wire::Text && !it->value.IsString() && !it->value.IsNumber()) return false;
    }
    return true;
}

// RapidJSON assignment moves, so `value` is handed over, not copied; anything it points to must
// belong to the record's own allocator, as in SetText. An existing member keeps its place, a new
// one goes last.
void Set(Json& record, const char* name, rapidjson::Value value) {
    const auto it = record.FindMember(name);
    if (it != record.MemberEnd()) it->value = value;
    else record.AddMember(rapidjson::Value(name, record.GetAllocator()), value, record.GetAllocator());
}

void SetText(Json& record, const char* name, const std::string& text) {
    Set(record, name, rapidjson::Value(text.c_str(), rapidjson::SizeType(text.size()), record.GetAllocator()));
}

void SetInt(Json& record, const char* name, int64_t value) { Set(record, name, rapidjson::Value(value)); }

// Writes the members the request carries, in the record's own names.
void ApplyMembers(Json& record, const Json& body, const std::vector<Field>& fields) {
    for (const Field& f : fields) {
        const auto it = body.FindMember(f.wire);
        if (it == body.MemberEnd()) continue;
        // The optionals are opened unchecked here and for dates, so the same body and fields must
        // have passed MembersValid. A number sent as the text "12" is stored as the JSON number
        // 12.
        if (f.kind == Wire::Number) SetInt(record, f.stored, *IntegerValue(it->value));
        else if (f.kind == Wire::Date) SetText(record, f.stored, *DateOf(it->value));
        else SetText(record, f.stored, MemberText(body, f.wire));
    }
}

// Whether the request writes any of the record's members.
bool WritesAny(const Json& body, const std::vector<Field>& fields) {
    // Presence counts, not content: a member sent as "" or 0 is still a write, which is how a
    // value is cleared.
    for (const Field& f : fields)
        if (HasMember(body, f.wire)) return true;
    return false;
}

// A new record: its id, every member of its kind empty or 0 in wire order,
// then the bookkeeping members.
Json NewRecord(const std::string& kind, int64_t id, const std::string& stamp) {
    Json record;
    record.SetObject();
    SetInt(record, "id", id);
    // The login is not in the field table, so ApplyMembers cannot touch it; CreateUser and
    // UpdateUser set it themselves after checking that it is free.
    if (kind == "users") SetText(record, "login", "");
    for (const Field& f : FieldsOf(kind)) {
        if (f.kind == Wire::Number) SetInt(record, f.stored, 0);
        else SetText(record, f.stored, "");
    }
    // The members from here on have no request member of their own in the table, so an upload
    // cannot set them; the service keeps them.
    if (kind == "users")
        for (const char* zero : {"tokens", "weblogincount"}) SetInt(record, zero, 0);
    if (kind == "users") SetText(record, "weblastlogin", "");
    if (kind == "students") SetInt(record, "edited_id", 0);
    if (kind == "reports") SetText(record, "documents", "");
    SetInt(record, "deleted_id", 0);
    SetText(record, "created_on", stamp);
    SetText(record, "updated_on", stamp);
    return record;
}

// Only these members (besides the credentials) are in the body.
bool OnlyMembers(const Json& body, const std::set<std::string>& allowed) {
    for (const auto& m : body.GetObject()) {
        const std::string key = m.name.GetString();
        if (!IsCredential(key) && !allowed.count(key)) return false;
    }
    return true;
}

// One number of the school's settings block ("key=value" lines).
int64_t SettingNumber(const std::string& details, const std::string& key) {
    Json doc;
    if (!ParseObject(details, doc)) return 0;
    const std::string block = MemberText(doc, "variables");
    size_t start = 0;
    while (start < block.size()) {
        // Either line-end character ends a line, so "\r\n" yields an extra empty line, which has
        // no "=" and is passed over.
        size_t end = block.find_first_of("\r\n", start);
        if (end == std::string::npos) end = block.size();
        const std::string line = block.substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals != std::string::npos && ToLower(Trim(line.substr(0, equals))) == key)
            return std::atoll(line.c_str() + equals + 1);
        start = end + 1;
    }
    return 0;
}

}  // namespace

// With this off, AccessRefusal refuses nothing, but UpdateDetails and AllowBackup still ask for
// the administrator themselves.
void Hub::SetStrictAccess(bool strict) {
    std::lock_guard<std::mutex> lock(mutex_);
    strictAccess_ = strict;
}

// The administrator is the teacher whose login equals the account's code. Only the code is
// lower-cased here, so r.login must already be in lower case to match.
bool Hub::IsAdministrator(const Request& r) {
    const auto account = store_.AccountById(r.accountId);
    return account && ToLower(account->code) == r.login;
}

// A record with a `deleted_id` other than 0 counts as missing, and so does one that does not
// parse. Callers can therefore parse the returned text again without checking the result.
std::optional<std::string> Hub::LiveRecord(int64_t account, const std::string& kind, int64_t id) {
    const auto record = store_.Record(account, kind, id);
    if (!record) return std::nullopt;
    Json doc;
    if (!ParseObject(*record, doc) || MemberInt(doc, "deleted_id") != 0) return std::nullopt;
    return record;
}

// The access table: what a teacher who is not the administrator may send.
// Writes not named here are the administrator's.
std::string Hub::AccessRefusal(const std::string& command, const Request& r) {
    if (!strictAccess_ || IsAdministrator(r)) return {};
    const Json& body = r.body;
    if (command == "uploadimage") return {};
    if (command == "updatedocument") {
        // The attendance form, whole: the main window's attendance editing.
        const std::set<std::string> attendance = {"doc", "report", "attended", "late", "unauthorised", "total"};
        // Both halves are needed: OnlyMembers refuses surplus members such as `state`, and the
        // loop refuses a form with one missing, such as `total`.
        bool whole = OnlyMembers(body, attendance);
        for (const std::string& key : attendance) whole = whole && HasMember(body, key.c_str());
        return whole ? std::string() : kNoPermission;
    }
    if (command == "updateuser") {
        if (!HasMember(body, "new")) return {};
        // The name is trimmed and lower-cased just as UpdateUser does before its lookup, so the
        // check and the write mean the same teacher.
        const bool own = ToLower(Trim(MemberText(body, "new"))) == r.login;
        return own && OnlyMembers(body, {"new", "fullname", "form", "favourites", "spelling", "groups"})
                   ? std::string()
                   : kNoPermission;
    }
    if (command == "uploadstudent" || command == "deletestudent") {
        // Changing nothing but a pupil's picture needs no right; one more member, such as
        // `surname`, leads to the checks below.
        if (command == "uploadstudent" && HasMember(body, "old") && OnlyMembers(body, {"old", "image"})) return {};
        const auto account = store_.AccountById(r.accountId);
        const auto user = store_.Record(r.accountId, "users", r.userId);
        Json teacher;
        // The teacher's `students` number is a set of bits: 1 adds, 2 edits, 4 deletes. With 5 (1
        // + 4) a teacher may add and delete, but edit only if the school's settings open it. A
        // teacher without a readable record has no rights.
        const int64_t rights = user && ParseObject(*user, teacher) ? MemberInt(teacher, "students") : 0;
        const std::string details = account ? account->details : std::string();
        bool allowed = false;
        // The school's settings can open adding and editing to teachers without the bit, but there
        // is no such setting for deleting.
        if (command == "deletestudent") allowed = (rights & 4) != 0;
        else if (HasMember(body, "old")) allowed = (rights & 2) != 0 || SettingNumber(details, "studentedit") != 0;
        else allowed = (rights & 1) != 0 || SettingNumber(details, "studentadd") != 0;
        return allowed ? std::string() : kNoPermission;
    }
    return kNoPermission;
}

// "uploadform", "uploadprofile", "uploadsubject", "uploadreport" and
// "uploadstudent": without `old` a new record, with it the members sent.
std::string Hub::UploadRecord(const Request& r, const std::string& kind) {
    const std::vector<Field>& fields = FieldsOf(kind);
    // Everything is checked before the first write, so a refused request uses up no id and moves
    // no stamp.
    if (!MembersValid(r.body, fields, {"old"})) return StatusReply(kInvalidRequest);
    // The presence of `old` decides, not its value: `old` 0 is an update of record 0, never a
    // create.
    const bool update = HasMember(r.body, "old");
    // An update that changes nothing is refused, while a create without members is allowed and
    // leaves them empty or 0.
    if (update && !WritesAny(r.body, fields)) return StatusReply(kInvalidRequest);
    Json record;
    int64_t id = 0;
    if (update) {
        id = MemberInt(r.body, "old");
        const auto stored = LiveRecord(r.accountId, kind, id);
        if (!stored) return StatusReply(kRecordNotFound);
        ParseObject(*stored, record);
    } else {
        id = store_.NextId(kind);
    }
    // The stamp is moved first and then read back, so that the record carries the same stamp as
    // its list.
    MoveStamp(r.accountId, kind);
    const std::string stamp = store_.Stamp(r.accountId, kind);
    if (!update) record = NewRecord(kind, id, stamp);
    // Runs after NewRecord so that the values sent replace its defaults; in an update the members
    // not sent keep their stored values.
    ApplyMembers(record, r.body, fields);
    if (kind == "students") SetInt(record, "edited_id", r.userId);
    SetText(record, "updated_on", stamp);
    store_.PutRecord(r.accountId, kind, id, ToJson(record));
    return OkWithId(id);
}

// The status text that forbids deleting this record, or "".
std::string Hub::DeleteRefusal(const Request& r, const std::string& kind, int64_t id) {
    // The current report set is protected even when it has no documents, so this test comes before
    // the search through them.
    if (kind == "reports") {
        const auto account = store_.AccountById(r.accountId);
        Json details;
        if (account && ParseObject(account->details, details) && MemberInt(details, "report") == id)
            return kDeleteCurrentReport;
    }
    // Only these three kinds are held back by documents; for the others the search is skipped and
    // the delete goes ahead.
    const char* used = kind == "reports" ? "report_id" : kind == "forms" ? "form_id" : kind == "profiles" ? "profile_id" : nullptr;
    if (!used) return {};
    for (const std::string& text : store_.Records(r.accountId, "documents")) {
        Json document;
        if (ParseObject(text, document) && MemberInt(document, used) == id) return kDocumentsUseIt;
    }
    return {};
}

// Deletes are soft: the record keeps its id (references stay) and leaves
// the lists; `deleted_id` is the teacher who deleted it.
std::string Hub::DeleteRecord(const Request& r, const std::string& kind) {
    // Without this test a missing or malformed `old` would read as 0 or as its leading digits and
    // could name the wrong record.
    if (!HasMember(r.body, "old") || !IntegerOrAbsent(r.body, "old")) return StatusReply(kInvalidRequest);
    const int64_t id = MemberInt(r.body, "old");
    // Official subjects are the ones with negative ids.
    if (kind == "subjects" && id < 0) return StatusReply(kDeleteOfficialSubject);
    const auto stored = LiveRecord(r.accountId, kind, id);
    if (!stored) return StatusReply(kRecordNotFound);
    // The refusal is settled before the stamp moves, so a refused delete does not send clients to
    // fetch an unchanged list.
    const std::string refusal = DeleteRefusal(r, kind, id);
    if (!refusal.empty()) return StatusReply(refusal);
    MoveStamp(r.accountId, kind);
    Json record;
    ParseObject(*stored, record);
    SetInt(record, "deleted_id", r.userId);
    SetText(record, "updated_on", store_.Stamp(r.accountId, kind));
    // The deleting teacher's id goes both into the record's text and to the store as a separate
    // argument; the two must agree.
    store_.PutRecord(r.accountId, kind, id, ToJson(record), r.userId);
    return StatusReply("ok");
}

// The pupils of one form, or of every form (0), lose their form; their
// documents keep theirs.
std::string Hub::MarkInactive(const Request& r) {
    // `form` must be sent explicitly, because a missing one would read as 0 and take every pupil
    // out of their form.
    if (!HasMember(r.body, "form") || !IntegerOrAbsent(r.body, "form")) return StatusReply(kInvalidRequest);
    const int64_t form = MemberInt(r.body, "form");
    if (form != 0 && !LiveRecord(r.accountId, "forms", form)) return StatusReply(kRecordNotFound);
    // One move serves the whole batch, so all the pupils changed share a single stamp.
    MoveStamp(r.accountId, "students");
    const std::string stamp = store_.Stamp(r.accountId, "students");
    for (const std::string& text : store_.Records(r.accountId, "students")) {
        Json pupil;
        if (!ParseObject(text, pupil)) continue;
        const int64_t pupilForm = MemberInt(pupil, "form_id");
        // Pupils already without a form are left alone and keep their old `updated_on`. For form 3
        // a pupil in form 7 is skipped as well; for form 0 both a pupil in 3 and one in 7 are
        // changed.
        if (pupilForm == 0 || (form != 0 && pupilForm != form)) continue;
        SetInt(pupil, "form_id", 0);
        SetInt(pupil, "edited_id", r.userId);
        SetText(pupil, "updated_on", stamp);
        store_.PutRecord(r.accountId, "students", MemberInt(pupil, "id"), ToJson(pupil));
    }
    return StatusReply("ok");
}

// A new teacher: the login is free in every account (the envelope names no
// account), and the digest sent in `pass` becomes the credential.
std::string Hub::CreateUser(const Request& r) {
    const std::string login = Trim(MemberText(r.body, "new"));
    const std::string digest = MemberText(r.body, "pass");
    if (login.empty() || digest.empty() || !MembersValid(r.body, FieldsOf("users")))
        return StatusReply(kInvalidRequest);
    // The lookup is by lower-case login, so "Smith" is taken once "smith" exists. A teacher marked
    // deleted is not exempted here, so a login the lookup still finds stays taken.
    if (store_.UserByLogin(ToLower(login))) return StatusReply(kLoginTaken);
    const int64_t id = store_.NextId("users");
    MoveStamp(r.accountId, "users");
    Json record = NewRecord("users", id, store_.Stamp(r.accountId, "users"));
    // The record shows the login as typed, while the credential below is kept under its lower-case
    // form, the one used for lookups.
    SetText(record, "login", login);
    ApplyMembers(record, r.body, FieldsOf("users"));
    store_.PutRecord(r.accountId, "users", id, ToJson(record));
    store_.SetCredential(id, r.accountId, ToLower(login), digest);
    return OkWithId(id);
}

// The teacher named by `new` (the sender without it): `user` renames, `pass`
// sets a new password, the other members sent change.
std::string Hub::UpdateUser(const Request& r) {
    if (!MembersValid(r.body, FieldsOf("users"))) return StatusReply(kInvalidRequest);
    int64_t id = r.userId;
    if (HasMember(r.body, "new")) {
        const auto user = store_.UserByLogin(ToLower(Trim(MemberText(r.body, "new"))));
        // A teacher of another account gets the same answer as one who does not exist, since
        // logins are looked up across all accounts.
        if (!user || user->deleted || user->account != r.accountId) return StatusReply(kRecordNotFound);
        id = user->id;
    }
    const auto stored = LiveRecord(r.accountId, "users", id);
    if (!stored) return StatusReply(kRecordNotFound);
    Json record;
    ParseObject(*stored, record);
    std::string login = MemberText(record, "login");
    if (HasMember(r.body, "user")) {
        const std::string renamed = Trim(MemberText(r.body, "user"));
        if (renamed.empty()) return StatusReply(kInvalidRequest);
        // A change of case alone, "anna" to "Anna", skips the lookup, which would otherwise find
        // the teacher's own login and call it taken.
        if (ToLower(renamed) != ToLower(login) && store_.UserByLogin(ToLower(renamed))) return StatusReply(kLoginTaken);
        // Kept for the password step: when `user` and `pass` come together, the credential must be
        // set under the new login.
        login = renamed;
        store_.RenameLogin(id, ToLower(login));
        SetText(record, "login", login);
    }
    if (HasMember(r.body, "pass")) {
        const std::string digest = MemberText(r.body, "pass");
        if (digest.empty()) return StatusReply(kInvalidRequest);
        store_.SetCredential(id, r.accountId, ToLower(login), digest);
    }
    MoveStamp(r.accountId, "users");
    ApplyMembers(record, r.body, FieldsOf("users"));
    // Stamped after ApplyMembers and after the list's stamp has moved, so the record and its list
    // end up with the same time.
    SetText(record, "updated_on", store_.Stamp(r.accountId, "users"));
    store_.PutRecord(r.accountId, "users", id, ToJson(record));
    return StatusReply("ok");
}

// `old` is the teacher's login; the administrator stays.
std::string Hub::DeleteUser(const Request& r) {
    const std::string login = ToLower(Trim(MemberText(r.body, "old")));
    const auto user = store_.UserByLogin(login);
    if (login.empty() || !user || user->deleted || user->account != r.accountId) return StatusReply(kRecordNotFound);
    const auto account = store_.AccountById(r.accountId);
    // Compares the same lower-case forms as IsAdministrator. Without this an account could lose
    // the one teacher allowed to change its details.
    if (account && ToLower(account->code) == login) return StatusReply(kDeleteAdministrator);
    const auto stored = LiveRecord(r.accountId, "users", user->id);
    if (!stored) return StatusReply(kRecordNotFound);
    MoveStamp(r.accountId, "users");
    Json record;
    ParseObject(*stored, record);
    SetInt(record, "deleted_id", r.userId);
    SetText(record, "updated_on", store_.Stamp(r.accountId, "users"));
    store_.PutRecord(r.accountId, "users", user->id, ToJson(record), r.userId);
    // The login is marked apart from the record: the record's `deleted_id` makes LiveRecord skip
    // it, while this mark is what lookups through UserByLogin test as `deleted`.
    store_.SetUserDeleted(user->id, true);
    return StatusReply("ok");
}

// Any subset of the school details, the administrator's alone; three
// members are stored under the names the details reply gives them. A member
// the record does not have, or one that is not of its kind, refuses the
// whole request. Only the details stamp moves.
std::string Hub::UpdateDetails(const Request& r) {
    // Checked here as well as in AccessRefusal, because that one lets everything through when
    // strict access is off.
    if (!IsAdministrator(r)) return StatusReply(kNoPermission);
    const std::vector<Field>& fields = FieldsOf("details");
    if (!MembersValid(r.body, fields) || !WritesAny(r.body, fields)) return StatusReply(kInvalidRequest);
    for (const auto& m : r.body.GetObject()) {
        const std::string key = m.name.GetString();
        bool known = IsCredential(key);
        // The comparison is with the request's names, so "headteacher", the stored name, is
        // refused and `head` is taken.
        for (const Field& f : fields) known = known || key == f.wire;
        if (!known) return StatusReply(kInvalidRequest);
    }
    const auto account = store_.AccountById(r.accountId);
    if (!account) return StatusReply(kRecordNotFound);
    Json details;
    // Details that do not parse are replaced by an empty object, which then holds only the members
    // sent; otherwise the members not sent stay as they were.
    if (!ParseObject(account->details, details)) details.SetObject();
    ApplyMembers(details, r.body, fields);
    store_.SetDetails(r.accountId, ToJson(details));
    store_.SetStamp(r.accountId, "details", NextStamp(r.accountId));
    return StatusReply("ok");
}

// A full download is the administrator's, once in 90 days by this service's
// clock: granted when the last one lies more than 89 days back, or never was.
std::string Hub::AllowBackup(const Request& r) {
    // Only answers the question and records nothing: the date it reads changes when `gdprbackup`
    // is sent to UpdateDetails.
    if (!IsAdministrator(r)) return StatusReply(kNoPermission);
    const auto account = store_.AccountById(r.accountId);
    if (!account) return StatusReply(kRecordNotFound);
    Json details;
    ParseObject(account->details, details);
    std::tm last{};
    const std::string backup = MemberText(details, "gdprbackup");
    // An empty or unreadable date makes strptime return null and counts as never, and so does a
    // year before 2008.
    bool allow = !strptime(backup.c_str(), "%Y-%m-%d %H:%M:%S", &last) || last.tm_year + 1900 < 2008;
    if (!allow) {
        std::tm now{};
        strptime(Now().c_str(), "%Y-%m-%d %H:%M:%S", &now);
        // timegm reads both times as UTC, so no clock change shifts the difference. After a backup
        // on 1 January 2023 at 10:00:00, 31 March at 10:00:00 is exactly 89 days later and still
        // refused; one second more is granted.
        allow = timegm(&now) - timegm(&last) > std::time_t(89) * 86400;
    }
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("status"); w.String(allow ? "ok" : "Full backup allowed once every 90 days.");
    w.Key("allow"); w.Int(allow ? 1 : 0);
    w.EndObject();
    return buffer.GetString();
}

// "updatedocument": `doc` names an existing document of `report` whose sent
// members change; without it the (report set, pupil) document is found or
// created, as an import brings it back.
std::string Hub::UpdateDocument(const Request& r) {
    const std::vector<Field>& fields = FieldsOf("documents");
    // `report` is needed in both cases: it checks the document named by `doc`, or forms the pair
    // with `student`.
    if (!MembersValid(r.body, fields, {"doc", "report"}) || !HasMember(r.body, "report") ||
        !WritesAny(r.body, fields))
        return StatusReply(kInvalidRequest);
    const int64_t report = MemberInt(r.body, "report");
    Json document;
    if (HasMember(r.body, "doc")) {
        const auto record = store_.Record(r.accountId, "documents", MemberInt(r.body, "doc"));
        // The id alone is not enough: a document of another report set is refused, as the stamp
        // moved below would be that of the wrong set.
        if (!record || !ParseObject(*record, document) || MemberInt(document, "report_id") != report)
            return StatusReply("Document not found.");
    } else {
        const int64_t student = MemberInt(r.body, "student");
        if (!LiveRecord(r.accountId, "reports", report) || !LiveRecord(r.accountId, "students", student))
            return StatusReply(kRecordNotFound);
        // With 0 as the document's id the search settles for the pair's first document.
        std::optional<std::string> found = FindDocument(r.accountId, 0, report, student);
        // The request has no year member, so the new document gets year 0; a missing `form` or
        // `profile` is stored as 0 too.
        if (!found)
            found = CreateDocument(r.accountId, report, student, MemberInt(r.body, "form"),
                                   MemberInt(r.body, "profile"), 0, r.userId);
        ParseObject(*found, document);
    }
    // Comes after CreateDocument, which moves the stamp itself, so `updated_on` carries the latest
    // one and matches the report set's "documents" member.
    const std::string stamp = MoveDocumentsStamp(r.accountId, report);
    ApplyMembers(document, r.body, fields);
    SetText(document, "updated_on", stamp);
    // Taken from the record, as the document may have been named, found or just created, and `doc`
    // is present only in the first case.
    const int64_t id = MemberInt(document, "id");
    store_.PutRecord(r.accountId, "documents", id, ToJson(document));
    return OkWithId(id);
}

}  // namespace localhub
