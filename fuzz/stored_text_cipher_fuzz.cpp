// The stored-text cipher on any key and stored form (key, zero byte, stored
// form): deciphering never fails, and every text enciphered with a key
// deciphers back to itself.

#include "fuzz_support.h"

#include "core/stored_text_cipher.h"

using namespace qm;

QM_FUZZ_START_LOGIC_LAYERS

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QList<QByteArray> fields = fuzz::Fields(fuzz::Bytes(data, size), 2);
    const QString key = fuzz::Utf8Text(fields[0]);
    const QString stored = fuzz::Utf8Text(fields[1]);
    DecipherText(stored, key);
    DecryptStoredText(stored);

    // A text ends at its first zero unit on the way back.
    if (!key.isEmpty() && !stored.isEmpty() && !stored.contains(QChar(0)))
        fuzz::FuzzCheck(DecipherText(EncipherText(stored, key), key) == stored, "an enciphered text deciphers back");
    return 0;
}
