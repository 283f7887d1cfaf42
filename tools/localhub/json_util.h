#pragma once

// Small helpers over RapidJSON for the stand-in's requests and records.

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace localhub {

using Json = rapidjson::Document;
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

bool ParseObject(const std::string& text, Json& doc);
// A member's text whatever its type (strings as they are, numbers as decimal).
std::string MemberText(const rapidjson::Value& object, const char* name);
int64_t MemberInt(const rapidjson::Value& object, const char* name);
bool HasMember(const rapidjson::Value& object, const char* name);
// A decimal integer, as a JSON number or as text ("-" allowed); nothing else.
std::optional<int64_t> IntegerValue(const rapidjson::Value& value);
// True when the member is absent or an integer.
bool IntegerOrAbsent(const rapidjson::Value& object, const char* name);

std::string ToJson(const rapidjson::Value& value);
// Sets (or appends, keeping the others' order) string or integer members.
std::string WithMember(const std::string& objectJson, const std::string& name, const std::string& value);
std::string WithMember(const std::string& objectJson, const std::string& name, int64_t value);
std::string WithoutMember(const std::string& objectJson, const std::string& name);

// {"status":"<text>"}
std::string StatusReply(const std::string& status);

// {"status":"ok","id":<id>}, the reply to a write that made a record.
std::string OkWithId(int64_t id);

}  // namespace localhub
