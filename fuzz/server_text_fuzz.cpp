// Server text values and an archive's stored fields on any text: "null",
// "~"-enciphered and Base64 values decode to a text or to nothing, and every
// text the program sends reads back as itself.

#include "fuzz_support.h"

#include "core/reply_helpers.h"
#include "core/server_text.h"

using namespace qm;

QM_FUZZ_START_LOGIC_LAYERS

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QString value = fuzz::Utf8Text(bytes);
    DecodeServerText(value);
    DecodeServerText(QLatin1Char('~') + value);
    DecodeStoredField(value);
    DecodeStoredField(QLatin1Char('~') + value);

    // The raw bytes as deciphered and as read for text.
    const QByteArray plain = DecipherServerBytes(bytes, schoolKeyBuffer);
    fuzz::FuzzCheck(plain.isEmpty() || plain.size() == bytes.size(), "deciphered bytes keep their length");
    TextFromServerBytes(bytes, true);
    TextFromServerBytes(bytes, false);

    // A text ends at its first zero character on the way back, so only texts
    // without one come back whole.
    if (!value.contains(QChar(0)))
        fuzz::FuzzCheck(DecodeServerText(EncodeServerText(value)) == value, "a sent text reads back as itself");
    return 0;
}
