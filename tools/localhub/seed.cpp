// Seeds an empty database from the demo-school fixture. The fixture holds plain
// texts; here they become the wire forms the service stores and sends.

#include "hub.h"
#include "json_util.h"
#include "wire_text.h"

#include <jpeglib.h>
#include <zlib.h>

#include <cstdio>
#include <set>

namespace localhub {

namespace {

// Fills the store from the JSON fixture inside one transaction. Hub::Seed walks the accounts and
// passes each record through StoredForm, which encodes the members named in TextMembers, flattens
// settings and sections into delimited strings and draws images from a size and a colour.
// IsTextMember answers from the same table, so seeding and its other callers agree on what is
// encoded. Passwords leave the record and reach the store only as digests.
const std::map<std::string, std::set<std::string>>& TextMembers() {
    static const std::map<std::string, std::set<std::string>> members = {
        {"users", {"fullname", "email", "favourites", "spelling", "groups", "banks"}},
        {"students", {"knownas", "forename", "surname", "email"}},
        {"paragraphs", {"assesstext", "body", "grade"}},
        {"details", {"name", "address", "telephone", "website", "email", "alert", "banks", "vsubjects", "gdprname",
                     "gdprdelname", "actions"}},
    };
    return members;
}

// Values of the settings block that travel as server text values.
const std::set<std::string>& TextVariables() {
    // "openaikey" is absent because SettingsBlock encodes it in a branch of its own, twice.
    static const std::set<std::string> keys = {"smtpserver", "smtpuser",   "smtpfrom",      "smtpsubject", "smtpcomment",
                                               "lportraits", "lportraitsosx", "openaiorg"};
    return keys;
}

// Appends length, type, data and CRC, both numbers high byte first. The length counts the data
// alone, the CRC covers type and data: a 13-byte IHDR starts 00 00 00 0D, yet 17 bytes are summed.
void AppendChunk(std::string& png, const char* type, const std::string& data) {
    const uint32_t length = uint32_t(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) png += char((length >> shift) & 0xFF);
    std::string body = std::string(type, 4) + data;
    png += body;
    const uint32_t crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    for (int shift = 24; shift >= 0; shift -= 8) png += char((crc >> shift) & 0xFF);
}

// A small picture: a coloured field with a lighter band, enough to tell images apart.
std::string MakePng(int width, int height, uint32_t rgb) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // Each PNG row opens with a filter byte; 0 means the pixels follow unfiltered.
        raw += '\0';
        for (int x = 0; x < width; ++x) {
            // Integer division picks the middle third: with height 9, rows 3 to 5 give 1 and are
            // lifted.
            const bool band = (y * 3 / std::max(1, height)) == 1;
            const int lift = band ? 80 : 0;
            // Capped at 255, since 200 + 80 = 280 would otherwise wrap to 24 and darken the band.
            raw += char(std::min(255, int((rgb >> 16) & 0xFF) + lift));
            raw += char(std::min(255, int((rgb >> 8) & 0xFF) + lift));
            raw += char(std::min(255, int(rgb & 0xFF) + lift));
        }
    }
    // compressBound gives the worst case; compress2 then overwrites packedSize with the real
    // length, and the resize below drops the unused tail before it can enter the IDAT chunk.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 9);
    packed.resize(packedSize);

    std::string header;
    for (uint32_t v : {uint32_t(width), uint32_t(height)})
        for (int shift = 24; shift >= 0; shift -= 8) header += char((v >> shift) & 0xFF);
    // The explicit length keeps the zero bytes, at the first of which a plain C string would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, not interlaced
    std::string png("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", "");
    return png;
}

// The same picture as a baseline JPEG, for the images named ".jpg".
std::string MakeJpeg(int width, int height, uint32_t rgb) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 the library allocates the output itself and leaves it to the
    // caller to free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality follows because
    // this call would reset it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::string row(size_t(width) * 3, '\0');
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const bool band = (int(cinfo.next_scanline) * 3 / std::max(1, height)) == 1;
        const int lift = band ? 80 : 0;
        for (int x = 0; x < width; ++x) {
            row[size_t(x) * 3] = char(std::min(255, int((rgb >> 16) & 0xFF) + lift));
            row[size_t(x) * 3 + 1] = char(std::min(255, int((rgb >> 8) & 0xFF) + lift));
            row[size_t(x) * 3 + 2] = char(std::min(255, int(rgb & 0xFF) + lift));
        }
        JSAMPROW line = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    // Flushes the last data and settles buffer and size, so the copy must come after it.
    jpeg_finish_compress(&cinfo);
    std::string jpeg(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    // Destroying the compressor does not release the memory destination's buffer.
    std::free(buffer);
    return jpeg;
}

// The size test comes first, as the subtraction would wrap for a text shorter than the ending.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Each entry ends with CR, the last one too: {"a": "1", "b": "2"} becomes "a=1", CR, "b=2", CR.
std::string SettingsBlock(const rapidjson::Value& variables) {
    std::string block;
    for (const auto& m : variables.GetObject()) {
        const std::string key = m.name.GetString();
        std::string value = MemberText(variables, key.c_str());
        if (key == "openaikey") value = EncodeText(EncodeText(value));  // held as a text value, sent as one again
        else if (TextVariables().count(key)) value = EncodeText(value);
        block += key + "=" + value + "\r";
    }
    return block;
}

// A grid's cells, rows of cells joined by CR and cells by TAB; a cell
// {"typed": text} is free text as the editor stores it, "$" and its server
// text value.
std::string GridCells(const rapidjson::Value& rows) {
    // Separators are written before the content is looked at, so a cell that is neither text nor
    // object stays as an empty column and a row that is no array as an empty line; later cells
    // keep their places.
    std::string cells;
    for (rapidjson::SizeType r = 0; r < rows.Size(); ++r) {
        if (r > 0) cells += '\r';
        const rapidjson::Value& row = rows[r];
        for (rapidjson::SizeType c = 0; row.IsArray() && c < row.Size(); ++c) {
            if (c > 0) cells += '\t';
            const rapidjson::Value& cell = row[c];
            if (cell.IsObject()) cells += "$" + EncodeText(MemberText(cell, "typed"));
            else if (cell.IsString()) cells += cell.GetString();
        }
    }
    return cells;
}

// One field of a section record: as it stands, or {"text": ...} stored as a
// server text value (a script or settings as one text, a grid's cells as rows).
std::string SectionField(const rapidjson::Value& field) {
    if (field.IsString()) return field.GetString();
    if (!field.IsObject() || !field.HasMember("text")) return "";
    const rapidjson::Value& text = field["text"];
    // The grid is encoded as one text, so a typed cell inside it ends up encoded twice.
    return EncodeText(text.IsArray() ? GridCells(text) : text.IsString() ? text.GetString() : "");
}

// A profile's "sections" (records as texts or as lists of fields) as the
// "sectionlist" the service stores: fields joined by "," and records by ":".
std::string SectionList(const rapidjson::Value& records) {
    // A record given as a text is taken as already joined: [["1", "2"], "3,4"] becomes "1,2:3,4".
    std::string list;
    for (rapidjson::SizeType i = 0; records.IsArray() && i < records.Size(); ++i) {
        if (i > 0) list += ':';
        const rapidjson::Value& record = records[i];
        if (!record.IsArray()) {
            list += SectionField(record);
            continue;
        }
        for (rapidjson::SizeType f = 0; f < record.Size(); ++f) list += (f > 0 ? "," : "") + SectionField(record[f]);
    }
    return list;
}

// Rewrites a fixture object into its stored form.
std::string StoredForm(const std::string& kind, const rapidjson::Value& source) {
    Json out;
    out.SetObject();
    auto& alloc = out.GetAllocator();
    const auto found = TextMembers().find(kind);
    // A named local, because textMembers refers to it for the rest of the function when the kind
    // has no text members.
    const std::set<std::string> empty;
    const std::set<std::string>& textMembers = found == TextMembers().end() ? empty : found->second;
    for (const auto& m : source.GetObject()) {
        const std::string name = m.name.GetString();
        // These only instruct the seeding: Seed reads the password from the source record, and the
        // image code below reads the rest there.
        if (name == "password" || (kind == "images" && (name == "width" || name == "height" || name == "colour" || name == "undecodable")))
            continue;
        rapidjson::Value value;
        if (kind == "profiles" && name == "sections") {
            const std::string list = SectionList(m.value);
            out.AddMember("sectionlist", rapidjson::Value(list.c_str(), rapidjson::SizeType(list.size()), alloc), alloc);
            continue;
        }
        if (kind == "details" && name == "variables" && m.value.IsObject()) {
            const std::string block = SettingsBlock(m.value);
            value.SetString(block.c_str(), rapidjson::SizeType(block.size()), alloc);
        } else if (textMembers.count(name) && m.value.IsString()) {
            const std::string encoded = EncodeText(m.value.GetString());
            value.SetString(encoded.c_str(), rapidjson::SizeType(encoded.size()), alloc);
        } else {
            // Also takes text members that are not strings, such as null, unchanged. The deep copy
            // puts the value in the output's own allocator.
            value.CopyFrom(m.value, alloc);
        }
        out.AddMember(rapidjson::Value(name.c_str(), alloc), value, alloc);
    }
    if (kind == "paragraphs") {
        // Taken over the plain body from the source, not over its encoded form.
        out.AddMember("checksum", SignedCrc32(MemberText(source, "body")), alloc);
    }
    if (kind == "images") {
        const int width = int(MemberInt(source, "width"));
        const int height = int(MemberInt(source, "height"));
        // Read as hexadecimal RRGGBB: "ff8000" gives 255, 128, 0. Without a colour the picture is
        // mid-grey.
        const uint32_t colour = uint32_t(std::stoul(MemberText(source, "colour").empty() ? "808080" : MemberText(source, "colour"), nullptr, 16));
        const std::string name = MemberText(source, "name");
        std::string picture = EndsWith(ToLower(name), ".jpg") || EndsWith(ToLower(name), ".jpeg")
                                  ? MakeJpeg(std::max(1, width), std::max(1, height), colour)
                                  : MakePng(std::max(1, width), std::max(1, height), colour);
        // A file whose checksum is right but which no decoder reads.
        if (MemberInt(source, "undecodable")) picture = "not a picture: " + name;
        const std::string graphic = Base64UrlEncode(picture);
        // The checksum covers the Base64 text, not the picture's bytes.
        int64_t crc = SignedCrc32(graphic);
        if (MemberInt(source, "broken_crc")) crc ^= 0x5A5A;  // a picture whose checksum is wrong on purpose
        // The loop above copied this flag along with the ordinary members, so it is taken out
        // again here.
        out.EraseMember("broken_crc");
        out.AddMember("crc", crc, alloc);
        out.AddMember("graphic", rapidjson::Value(graphic.c_str(), rapidjson::SizeType(graphic.size()), alloc), alloc);
    }
    return ToJson(out);
}

}  // namespace

// An unknown kind yields false. So do members with a conversion of their own, such as "variables"
// in "details".
bool IsTextMember(const std::string& kind, const std::string& member) {
    const auto found = TextMembers().find(kind);
    return found != TextMembers().end() && found->second.count(member) != 0;
}

// The fixture is parsed before the transaction opens, so a bad one returns false with the store
// untouched.
bool Hub::Seed(std::string& error) {
    Json fixture;
    if (fixtureText_.empty() || !ParseObject(fixtureText_, fixture)) {
        error = "the demo-school fixture is missing or not valid JSON";
        return false;
    }
    store_.Exec("BEGIN");
    store_.SetMeta("clock", MemberText(fixture, "clock"));
    for (const auto& a : fixture["accounts"].GetArray()) {
        const std::string details = a.HasMember("details") ? StoredForm("details", a["details"]) : "{}";
        const int64_t account = store_.AddAccount(ToLower(MemberText(a, "code")), MemberInt(a, "customer"), details);
        if (a.HasMember("stamps"))
            for (const auto& s : a["stamps"].GetObject()) store_.SetStamp(account, s.name.GetString(), s.value.GetString());
        // Each name serves both as the fixture's member and as the kind under which the store
        // keeps the record; kinds an account lacks are skipped.
        for (const char* kind : {"users", "forms", "profiles", "subjects", "reports", "students", "documents",
                                 "paragraphs", "images"}) {
            if (!a.HasMember(kind) || !a[kind].IsArray()) continue;
            for (const auto& record : a[kind].GetArray()) {
                const int64_t id = MemberInt(record, "id");
                store_.PutRecord(account, kind, id, StoredForm(kind, record), MemberInt(record, "deleted_id"));
                // Wrapped in std::string to compare text, not pointers. The login is lowered like
                // the account code, so a lookup has to use lower case too.
                if (std::string(kind) == "users")
                    store_.SetCredential(id, account, ToLower(MemberText(record, "login")),
                                         PasswordDigest(MemberText(record, "password")));
            }
        }
    }
    store_.Exec("COMMIT");
    return true;
}

}  // namespace localhub
