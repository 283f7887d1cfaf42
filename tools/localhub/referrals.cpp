// The referral scheme: each account's referrer details, kept in the store's
// meta table, and a fixed list of referred schools that covers every state,
// both kinds of fee, rows with and without their own bank details and a
// commission never paid.

#include "hub.h"

#include "hub_request.h"
#include "json_util.h"
#include "wire_text.h"

namespace localhub {

namespace {

// Answers the referral requests of one account. GetReferrals sends the referrer details, a code
// and the same seeded rows whichever account asks; UpdateReferral replaces the details. Both begin
// with ReferrerDetails, which returns what the meta table holds or else builds a default on the
// spot. Detail texts stay encoded from request to store to reply, while the seeded rows are plain
// and are encoded as they are written out.
struct SeedReferral {
    int id;
    int state;
    int fee;
    int paid;
    const char* created;
    const char* paidOn;  // nullptr: the member is left out
    const char* account;
    const char* sortno;
    const char* accountno;
};

// Deliberately not in date order: the client sorts newest first.
const SeedReferral kReferrals[] = {
    {101, 0, 0, 0, "2025-01-10 09:00:00", nullptr, "", "", ""},
    {102, 1, 100, 0, "2024-06-01 10:30:00", nullptr, "", "", ""},
    {103, 2, 0, 0, "2025-02-20 14:00:00", nullptr, "", "", ""},
    {104, 3, 100, 0, "2024-09-15 11:00:00", nullptr, "", "", ""},
    {105, 4, 100, 100, "2024-12-01 08:15:00", "2025-03-01 09:00:00", "Hill Trust", "11-22-33", "99887766"},
    {106, 5, 0, 250, "2024-03-05 13:45:00", "2024-11-20 16:00:00", "", "", ""},
    {107, 6, 0, 0, "2023-10-01 09:00:00", "0000-00-00 00:00:00", "", "", ""},
    {108, 7, 100, 0, "2024-01-15 12:00:00", nullptr, "", "", ""},
    {109, 8, 0, 0, "2025-03-05 15:20:00", nullptr, "", "", ""},
    {110, 9, 0, 0, "2023-05-20 10:00:00", nullptr, "", "", ""},
    {111, 12, 0, 0, "2024-07-07 07:07:00", nullptr, "", "", ""},
    {112, -1, 0, 0, "2025-03-09 08:00:00", nullptr, "", "", ""},
};

// Drives both directions: the reply sends these in this order, and an update must carry every one.
// A name added here also needs a default in ReferrerDetails.
const char* const kDetailMembers[] = {"name", "email", "account", "sortno", "accountno"};

std::string MetaKey(int64_t account) { return "referrer:" + std::to_string(account); }

}  // namespace

// Stored details win as a whole and are not merged with the default. The default is not saved by
// reading it, so it follows the account's current code until the first update.
std::string Hub::ReferrerDetails(int64_t accountId) {
    std::string stored = store_.Meta(MetaKey(accountId));
    if (!stored.empty()) return stored;
    const auto account = store_.AccountById(accountId);
    const std::string code = account ? account->code : std::string();
    std::string details = "{}";
    details = WithMember(details, "name", EncodeText(""));
    details = WithMember(details, "email", EncodeText("office@" + code + ".example.org"));
    details = WithMember(details, "account", EncodeText("School Fund"));
    details = WithMember(details, "sortno", EncodeText("20-45-77"));
    details = WithMember(details, "accountno", EncodeText("41236587"));
    return details;
}

std::string Hub::GetReferrals(const Request& r) {
    Json details;
    ParseObject(ReferrerDetails(r.accountId), details);
    const auto account = store_.AccountById(r.accountId);
    std::string code = account ? account->code : std::string();
    // toupper is undefined for negative values, hence the cast. Code "demo" of account 3 is sent
    // as "DEMO-3".
    for (char& c : code) c = char(std::toupper(static_cast<unsigned char>(c)));

    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("status"); w.String("ok");
    for (const char* member : kDetailMembers) {
        w.Key(member);
        // Already a text value in the store, so it is not encoded again as the row texts below
        // are.
        w.String(MemberText(details, member).c_str());
    }
    w.Key("code"); w.String((code + "-" + std::to_string(r.accountId)).c_str());
    w.Key("fee"); w.Int(33);
    w.Key("referrals");
    w.StartArray();
    for (const SeedReferral& s : kReferrals) {
        w.StartObject();
        w.Key("id"); w.Int(s.id);
        w.Key("user_id"); w.Int64(r.userId);
        w.Key("name"); w.String(EncodeText("Referred school " + std::to_string(s.id)).c_str());
        w.Key("state_id"); w.Int(s.state);
        // The fee goes out as a string, the amount paid as a number.
        w.Key("fee"); w.String(std::to_string(s.fee).c_str());
        w.Key("paid"); w.Int(s.paid);
        w.Key("quote"); w.Int(0);
        w.Key("created_on"); w.String(s.created);
        // Row 101 has no "paid_on" at all, while row 107 sends its all-zero date as it stands.
        if (s.paidOn) {
            w.Key("paid_on"); w.String(s.paidOn);
        }
        w.Key("account"); w.String(EncodeText(s.account).c_str());
        w.Key("sortno"); w.String(EncodeText(s.sortno).c_str());
        w.Key("accountno"); w.String(EncodeText(s.accountno).c_str());
        w.Key("updated_on"); w.String(s.created);
        w.Key("customer_id"); w.Int64(account ? account->customer : 0);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return buffer.GetString();
}

// Every member is a server text value; the code is the service's own.
std::string Hub::UpdateReferral(const Request& r) {
    // Starting from the present details keeps members outside the list. A missing member returns
    // before SetMeta, so an update is stored whole or not at all.
    std::string details = ReferrerDetails(r.accountId);
    for (const char* member : kDetailMembers) {
        if (!HasMember(r.body, member)) return StatusReply("Invalid request.");
        details = WithMember(details, member, MemberText(r.body, member));
    }
    store_.SetMeta(MetaKey(r.accountId), details);
    return StatusReply("ok");
}

}  // namespace localhub
