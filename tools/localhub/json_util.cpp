/*
 * Reads JSON objects leniently and writes edited copies back as compact text. A missing member
 * reads as an empty string or 0, so callers that must tell absent from empty ask HasMember or
 * IntegerOrAbsent as well. Edits take and return whole object texts: each parses, changes one
 * member and serializes again, so nothing is shared between calls.
 */
#include "json_util.h"

#include <cstdlib>

namespace localhub {

bool ParseObject(const std::string& text, Json& doc) {
    doc.Parse(text.data(), text.size());
    return !doc.HasParseError() && doc.IsObject();
}

// Null, arrays and objects read as empty, just like a missing member, and so does any member of a
// value that is not an object.
std::string MemberText(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return {};
    const auto it = object.FindMember(name);
    if (it == object.MemberEnd()) return {};
    const rapidjson::Value& v = it->value;
    if (v.IsString()) return std::string(v.GetString(), v.GetStringLength());
    if (v.IsInt64()) return std::to_string(v.GetInt64());
    if (v.IsUint64()) return std::to_string(v.GetUint64());
    // The fraction is cut off, not rounded: 2.9 gives "2".
    if (v.IsDouble()) return std::to_string(static_cast<int64_t>(v.GetDouble()));
    if (v.IsBool()) return v.GetBool() ? "1" : "0";
    return {};
}

// Reads leading digits only, so "12abc" gives 12 and text without a number gives 0; IntegerValue
// is the strict form.
int64_t MemberInt(const rapidjson::Value& object, const char* name) {
    const std::string text = MemberText(object, name);
    return std::strtoll(text.c_str(), nullptr, 10);
}

bool HasMember(const rapidjson::Value& object, const char* name) {
    return object.IsObject() && object.HasMember(name);
}

std::string ToJson(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

namespace {
template <typename Setter>
std::string Edit(const std::string& objectJson, const std::string& name, Setter set) {
    Json doc;
    // Text that is no JSON object is replaced by a new one, so the result then holds only the
    // member set here; WithoutMember returns such text unchanged instead.
    if (!ParseObject(objectJson, doc)) doc.SetObject();
    auto& alloc = doc.GetAllocator();
    auto it = doc.FindMember(name.c_str());
    if (it != doc.MemberEnd()) {
        set(it->value, alloc);
    } else {
        rapidjson::Value v;
        set(v, alloc);
        doc.AddMember(rapidjson::Value(name.c_str(), alloc), v, alloc);
    }
    return ToJson(doc);
}
}  // namespace

std::string WithMember(const std::string& objectJson, const std::string& name, const std::string& value) {
    return Edit(objectJson, name, [&](rapidjson::Value& v, auto& alloc) { v.SetString(value.c_str(), value.size(), alloc); });
}

std::string WithMember(const std::string& objectJson, const std::string& name, int64_t value) {
    return Edit(objectJson, name, [&](rapidjson::Value& v, auto&) { v.SetInt64(value); });
}

std::string WithoutMember(const std::string& objectJson, const std::string& name) {
    Json doc;
    if (!ParseObject(objectJson, doc)) return objectJson;
    doc.EraseMember(name.c_str());  // keeps the others in order
    return ToJson(doc);
}

std::optional<int64_t> IntegerValue(const rapidjson::Value& value) {
    if (value.IsInt64()) return value.GetInt64();
    if (!value.IsString()) return std::nullopt;
    const std::string text = value.GetString();
    const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    // A lone "-" has no digits, and at most 18 digits keep std::stoll from overflowing, as
    // 999999999999999999 fits in 64 bits.
    if (text.size() == start || text.size() - start > 18) return std::nullopt;
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    return std::stoll(text);
}

// `object` must be a JSON object, as FindMember asserts it; HasMember checks this itself.
bool IntegerOrAbsent(const rapidjson::Value& object, const char* name) {
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() || IntegerValue(it->value).has_value();
}

std::string OkWithId(int64_t id) { return "{\"status\":\"ok\",\"id\":" + std::to_string(id) + "}"; }

std::string StatusReply(const std::string& status) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("status");
    writer.String(status.c_str(), rapidjson::SizeType(status.size()));
    writer.EndObject();
    return buffer.GetString();
}

}  // namespace localhub
