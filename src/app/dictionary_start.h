#pragma once

// Start-up's part in the spelling dictionary: a loader thread unpacks the
// word list and fills the dictionary while start-up goes on without waiting,
// and the idle work of the main loop finishes the hand-over once the loader
// is done (or AwaitDictionary, for an answer wanted before).

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>

#include "core/resource_pack.h"

namespace qm {

inline constexpr int kDictionaryWaitMs = 500;
inline constexpr int kStartupDictionaryWaitMs = 0;
inline constexpr std::size_t kDictionaryLoaderStack = 1024 * 1024;
inline constexpr char kDictionaryEntry[] = "dictionary.dat";
// The listed words ready-made from it (text/dictionary_words.h), a file
// beside the program or in its installed data folder, mapped and read in
// place; without it the packed word list is unpacked instead. The image is
// followed by a trailer: the CRC-32 of the word list it was made from (u32,
// little-endian) and kDictionaryImageTag; one whose CRC is not that of the
// pack's word list is passed over.
inline constexpr char kDictionaryImageFile[] = "dictionary.img";
inline constexpr char kDictionaryImageTag[] = "QMWC";
inline constexpr int kDictionaryImageTrailer = 8;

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

// Where the image is looked for, first found first: beside the program in
// `programFolder` (a build folder), then in the data folder an install puts
// beside its bin folder (share/quillmark).
QStringList DictionaryImageFiles(const QString& programFolder);

// Creates the spelling containers and, when the pack holds "dictionary.dat",
// starts a thread with a 1 MB stack that maps the image (DictionaryImageFiles
// of `programFolder`, the running program's when empty) or, failing that,
// unpacks the word list and hands it to `loader`; waits for lookups at most
// waitMs (start-up: not at all). Returns as soon as lookups are ready or the
// loader ends. A loader of the caller's own is always handed the word list.
DictionaryStart StartDictionaryLoader(const ResourcePack& pack, int waitMs = kDictionaryWaitMs,
                                      DictionaryLoaderProc loader = DictionaryLoaderMain,
                                      const QString& programFolder = QString());

// One pass of the main loop's idle work: a pending redraw is cleared and the
// report text items marked; once the dictionary is ready the teacher's own
// words (userSpelling) are added once, and a redraw follows on the next pass.
void DictionaryIdleWork(const std::function<void()>& markReportTextItemsForRedraw);

}  // namespace qm
