#pragma once

// Global state of the window-free base: the keys of the service's enciphered
// texts, the resource pack's last entry, the progress of a long request and
// the archives open for writing. Each group is one plain struct with a
// reset() that tests call.

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>

#include "core/digest_constants.h"

namespace qm {

// A key text held as one byte per character, zero-terminated, at most 60
// characters. Only ever in memory, never written to disk.
struct KeyBuffer {
    std::array<unsigned char, 64> bytes{};

    void reset() { bytes.fill(0); }
    // Stores the first 60 bytes of `latin1` followed by a zero byte.
    void store(const QByteArray& latin1) {
        reset();
        const auto n = std::min<qsizetype>(latin1.size(), 60);
        std::memcpy(bytes.data(), latin1.constData(), size_t(n));
    }
    bool empty() const { return bytes[0] == 0; }
};

// The signed-in school's key for "~" server texts.
inline KeyBuffer schoolKeyBuffer;
// The key of the archive being imported, for "~" stored fields.
inline KeyBuffer archiveKeyBuffer;

// Initialisation vector of the "~" cipher; a setting whose default is the
// value the service uses.
struct ServerCipherSettings {
    std::array<unsigned char, 16> iv{};

    ServerCipherSettings() { reset(); }
    void reset() { std::memcpy(iv.data(), wire::kDefaultServerTextIv, iv.size()); }
    // Takes a setting's value of 32 hex digits; anything else leaves the IV as it is.
    bool setHex(const QByteArray& hex) {
        const QByteArray bytes = QByteArray::fromHex(hex);
        if (hex.size() != 32 || bytes.size() != 16 || bytes.toHex() != hex.toLower()) return false;
        std::memcpy(iv.data(), bytes.constData(), iv.size());
        return true;
    }
};
inline ServerCipherSettings serverCipherIv;

// ---- resource pack (resource_pack.cpp) ----
// Trailer fields of the entry that FindPackEntry or GetPackEntryName found
// last; a search that finds nothing leaves them as they were.
struct PackLastFound {
    qint64 packEntrySize = 0;        // unpacked size
    qint64 packEntryPackedSize = 0;  // 0 = stored as is
    quint32 packEntryCrc = 0;        // CRC-32 of the unpacked content
    void reset() { *this = PackLastFound(); }
};
inline PackLastFound packLastFound;

// ---- progress windows and the event pump (ui/progress_windows.cpp) ----
// The cancel flags are set on the user-interface thread and polled by the
// running operation; the transport's worker reads transferCancelled too.
struct ProgressState {
    std::atomic<int> transferCancelled{0};
    std::atomic<int> printCancelled{0};
    int transferStep = 0;
    int transferSteps = 0;
    int transferPercent = 0;  // what the connection window's bar shows; it never moves back within a sequence
    int printStep = 0;
    int printSteps = 0;
    int gdprExportRequests = 0;  // bit 1 Help, bit 2 Cancel of the data export window
    void reset() {
        transferCancelled = 0;
        printCancelled = 0;
        transferStep = transferSteps = transferPercent = printStep = printSteps = 0;
        gdprExportRequests = 0;
    }
};
inline ProgressState progressState;

// ---- archives open for writing, by number (folder_archive.cpp) ----
struct ArchiveWriter;  // closes its archive when the last owner lets go
inline constexpr int kArchiveSlots = 4;
struct OpenArchives {
    std::array<std::shared_ptr<ArchiveWriter>, kArchiveSlots> slots{};
    void reset() { *this = OpenArchives(); }
};
inline OpenArchives openArchives;

// Every global of this folder back to its start value, hooks emptied
// included: a test starts from here.
void ResetCoreState();

}  // namespace qm
