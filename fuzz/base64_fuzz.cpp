// The Base64 readers on any text, and the writers' output read back: the
// server values' decoder (either alphabet, padding optional) and the stored
// texts' decoder into a fixed block, which it must never overrun.

#include "fuzz_support.h"

#include "core/base64_url.h"
#include "core/reply_helpers.h"
#include "core/stored_text_cipher.h"

#include <algorithm>
#include <vector>

using namespace qm;

QM_FUZZ_START_LOGIC_LAYERS

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QString text = fuzz::Utf8Text(bytes);
    const QString latin1 = QString::fromLatin1(bytes);

    const QByteArray decoded = DecodeBase64ToBuffer(text);
    fuzz::FuzzCheck(decoded.size() <= text.size(), "Base64 decodes shorter than its text");
    DecodeBase64ToBuffer(latin1);

    // Blocks from empty to a little larger than the text needs; each exactly
    // that long, so a write past its end is caught.
    for (const qsizetype room : {qsizetype(0), qsizetype(1), qsizetype(size / 2), qsizetype(size)}) {
        std::vector<std::uint8_t> block(static_cast<size_t>(room));
        const qint64 written = DecodeBase64Into(latin1, block.data(), qint64(room));
        fuzz::FuzzCheck(written >= 0 && written <= room, "decoding stays within the block");
    }

    if (!bytes.isEmpty()) {
        fuzz::FuzzCheck(DecodeBase64ToBuffer(EncodeBufferBase64Url(bytes)) == bytes, "URL Base64 reads back");
        const QString padded = EncodeBase64Text(data, qint64(size));
        fuzz::FuzzCheck(DecodeBase64ToBuffer(padded) == bytes, "padded Base64 reads back");
        std::vector<std::uint8_t> block(size);
        fuzz::FuzzCheck(DecodeBase64Into(padded, block.data(), qint64(size)) == qint64(size) &&
                            std::equal(block.begin(), block.end(), data),
                        "stored Base64 reads back");
    }
    return 0;
}
