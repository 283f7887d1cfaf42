// The picture writes of "uploadimage": a new image, or with `old` a
// replacement that keeps the image's id, offsets and resizes unless the
// request sends them.

#include "image_writes.h"

#include "hub.h"
#include "hub_request.h"
#include "json_util.h"
#include "record_writes.h"
#include "wire_text.h"

#include <optional>

namespace localhub {

const char* const kGraphicNotBase64Url = "The picture did not arrive as Base64url text, please try again.";
const char* const kGraphicChecksumWrong = "The picture arrived damaged (its checksum does not match), please try again.";

namespace {

// URL alphabet, no padding; a lone character after whole groups of four
// cannot come from any bytes.
bool IsBase64Url(const std::string& text) {
    if (text.empty() || text.size() % 4 == 1) return false;
    for (const char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// A decimal integer, "-" allowed; the signed and unsigned forms of one
// checksum are the same 32 bits.
std::optional<uint32_t> Crc32Value(const std::string& text) {
    const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == start || text.size() - start > 10) return std::nullopt;
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    return uint32_t(std::stoll(text));
}

// The status text that refuses the picture, or "" for a good one.
std::string CheckGraphic(const Json& body) {
    const std::string graphic = MemberText(body, "graphic");
    if (!IsBase64Url(graphic)) return kGraphicNotBase64Url;
    const std::optional<uint32_t> crc = Crc32Value(MemberText(body, "crc"));
    if (!crc || *crc != uint32_t(SignedCrc32(graphic))) return kGraphicChecksumWrong;
    return {};
}

// A new image record with the members in the order the service sends them.
// Sizes and offsets: a new image without them has 0, a replacement keeps its own.
constexpr const char* kPlacement[] = {"offsetx", "offsety", "resizex", "resizey"};

bool NumbersValid(const Json& body) {
    for (const char* key : {"old", "imagetype", "offsetx", "offsety", "resizex", "resizey"})
        if (!IntegerOrAbsent(body, key)) return false;
    return true;
}

std::string NewImageRecord(int64_t id, const Json& body, int64_t user, const std::string& stamp) {
    const std::string name = MemberText(body, "name");
    const std::string graphic = MemberText(body, "graphic");
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("id"); w.Int64(id);
    w.Key("name"); w.String(name.c_str(), rapidjson::SizeType(name.size()));
    for (const char* placement : kPlacement) {
        w.Key(placement);
        w.Int64(MemberInt(body, placement));
    }
    w.Key("imagetype_id"); w.Int64(MemberInt(body, "imagetype"));
    w.Key("user_id"); w.Int64(user);
    w.Key("created_on"); w.String(stamp.c_str());
    w.Key("updated_on"); w.String(stamp.c_str());
    w.Key("crc"); w.Int(SignedCrc32(graphic));
    w.Key("graphic"); w.String(graphic.c_str(), rapidjson::SizeType(graphic.size()));
    w.EndObject();
    return buffer.GetString();
}

// The administrator (the account's own user) may replace any image; a
// teacher only one they sent.
bool MayReplaceImage(Store& store, const Request& r, const std::string& record) {
    const auto account = store.AccountById(r.accountId);
    if (account && ToLower(account->code) == r.login) return true;
    Json doc;
    return ParseObject(record, doc) && MemberInt(doc, "user_id") == r.userId;
}

}  // namespace

std::string Hub::UploadImage(const Request& r) {
    const std::string refusal = CheckGraphic(r.body);
    if (!refusal.empty()) return StatusReply(refusal);
    if (!NumbersValid(r.body)) return StatusReply(kInvalidRequest);
    if (!HasMember(r.body, "old")) {
        const int64_t id = store_.NextId("images");
        MoveStamp(r.accountId, "images");
        const std::string stamp = store_.Stamp(r.accountId, "images");
        store_.PutRecord(r.accountId, "images", id, NewImageRecord(id, r.body, r.userId, stamp));
        return OkWithId(id);
    }
    const int64_t id = MemberInt(r.body, "old");
    const auto record = LiveRecord(r.accountId, "images", id);
    if (!record) return StatusReply(kRecordNotFound);
    if (!MayReplaceImage(store_, r, *record)) return StatusReply(kNoPermission);
    MoveStamp(r.accountId, "images");
    const std::string graphic = MemberText(r.body, "graphic");
    std::string updated = WithMember(*record, "name", MemberText(r.body, "name"));
    updated = WithMember(updated, "graphic", graphic);
    updated = WithMember(updated, "crc", int64_t(SignedCrc32(graphic)));
    updated = WithMember(updated, "imagetype_id", MemberInt(r.body, "imagetype"));
    for (const char* placement : kPlacement)
        if (HasMember(r.body, placement)) updated = WithMember(updated, placement, MemberInt(r.body, placement));
    updated = WithMember(updated, "updated_on", store_.Stamp(r.accountId, "images"));
    store_.PutRecord(r.accountId, "images", id, updated);
    return OkWithId(id);
}

}  // namespace localhub
