// The resource pack reader on any block of bytes: entries are counted, named,
// found and unpacked without reading outside the block.

#include "fuzz_support.h"

#include "core/core_state.h"
#include "core/resource_pack.h"

#include <algorithm>

using namespace qm;

QM_FUZZ_START_LOGIC_LAYERS

namespace {

// Names walked: each walk starts from the pack end, so the first few are enough.
constexpr qint64 kNamesWalked = 32;
// What a blob at the start of the block may unpack to.
constexpr qsizetype kBlobTarget = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The block exactly as the fuzzer gave it, so a read past either end is caught.
    const ResourcePack pack{data, data + size};
    const qint64 entries = CountPackEntries(pack);
    fuzz::FuzzCheck(entries >= 0 && entries <= qint64(size) / kPackTrailerSize, "entries fit the block");
    for (qint64 n = 1; n <= std::min(entries, kNamesWalked); ++n) {
        const QString name = GetPackEntryName(pack, n);
        if (name.isEmpty()) continue;
        fuzz::FuzzCheck(FindPackEntry(pack, name) != nullptr, "a listed name is found");
        const QByteArray content = LoadPackEntry(pack, name);
        if (!content.isNull())
            fuzz::FuzzCheck(content.size() == qsizetype(packLastFound.packEntrySize), "content has its recorded size");
    }
    LoadPackEntry(pack, QStringLiteral("dictionary.dat"));
    QByteArray target(kBlobTarget, Qt::Uninitialized);
    const qint64 unpacked = UnpackBlob(data, qint64(size), target);
    fuzz::FuzzCheck(unpacked >= 0 && unpacked <= kBlobTarget, "a blob unpacks within its target");
    return 0;
}
