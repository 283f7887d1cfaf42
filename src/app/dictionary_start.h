#pragma once

// Start-up's part in the spelling dictionary: the word list is handed to a
// loader thread that start-up waits for at most half a second, and the idle
// work of the main loop finishes the hand-over once the loader is done.

#include <QString>

#include <cstddef>
#include <functional>

#include "core/resource_pack.h"

namespace qm {

inline constexpr int kDictionaryWaitMs = 500;
inline constexpr std::size_t kDictionaryLoaderStack = 1024 * 1024;
inline constexpr char kDictionaryEntry[] = "dictionary.dat";

enum class DictionaryStart {
    Missing,     // the pack has no word list: start-up ends
    NoThread,    // no thread could be started: spelling stays off for the run
    Loading,     // the loader still works after the wait
    Ready,       // lookups were ready (or the loader ended) within the wait
};

// The loader's thread procedure: takes ownership of a heap QByteArray* with
// the unpacked word list and runs LoadDictionaryThread on it.
using DictionaryLoaderProc = void (*)(void* block);
void DictionaryLoaderMain(void* block);

// Creates the spelling containers, hands the pack's "dictionary.dat" to
// `loader` on a detached thread with a 1 MB stack and waits for it at most
// waitMs. Returns as soon as lookups are ready or the loader ends.
DictionaryStart StartDictionaryLoader(const ResourcePack& pack, int waitMs = kDictionaryWaitMs,
                                      DictionaryLoaderProc loader = DictionaryLoaderMain);

// One pass of the main loop's idle work: a pending redraw is cleared and the
// report text items marked; once the dictionary is ready the teacher's own
// words (userSpelling) are added once, and a redraw follows on the next pass.
void DictionaryIdleWork(const std::function<void()>& markReportTextItemsForRedraw);

}  // namespace qm
