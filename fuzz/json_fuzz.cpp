// The JSON reader on any bytes: a reply either parses, into a document at
// most four times its size, and then what the program writes of it reads
// back the same, or gives an error the user can be shown.

#include "fuzz_support.h"

#include "core/json.h"
#include "core/reply_helpers.h"

using namespace qm;

QM_FUZZ_START_LOGIC_LAYERS

namespace {

// What a document may hold beyond four times its reply.
constexpr qint64 kFewBytes = 64;

// The value written, read back and written again gives the same bytes.
void CheckWrittenReadsBack(const JsonValue& value, bool indent) {
    const QByteArray written = WriteJson(value, indent);
    JsonDocument again;
    JsonError error;
    fuzz::FuzzCheck(ParseJson(written, again, error), "written JSON parses");
    fuzz::FuzzCheck(WriteJson(again.Root(), indent) == written, "written JSON reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    JsonDocument document;
    JsonError error;
    if (!ParseJson(bytes, document, error)) {
        fuzz::FuzzCheck(document.Root().type == JsonValue::Null, "a failed parse leaves Null");
        fuzz::FuzzCheck(!error.message.isEmpty() && error.line >= 1 && error.position >= 1,
                        "a failed parse says where");
        DescribeJsonError(error, fuzz::Utf8Text(bytes));
        return 0;
    }
    fuzz::FuzzCheck(document.HeldBytes() <= 4 * qint64(size) + kFewBytes, "a document is at most four times its reply");
    const JsonValue& value = document.Root();
    CheckWrittenReadsBack(value, false);
    CheckWrittenReadsBack(value, true);
    // The readers take member names, texts and numbers like this.
    for (const JsonMember& member : value.Members()) {
        [[maybe_unused]] const QString name = member.first.toLower();
        JsonValueText(member.second);
        member.second.IntegerValue();
        member.second.NumberValue();
    }
    for (const JsonValue& item : value.Items()) JsonValueText(item);
    return 0;
}
