#include "app/dictionary_start.h"

#include <QByteArray>

#include <memory>

#include "model/session_state.h"
#include "text/spelling_dictionary.h"
#include "text/text_state.h"
#include "toolkit/threads.h"

namespace qm {

void DictionaryLoaderMain(void* block) {
    const std::unique_ptr<QByteArray> words(static_cast<QByteArray*>(block));
    LoadDictionaryThread(*words);
}

namespace {

struct LoaderStart {
    ResourcePack pack;
    DictionaryLoaderProc loader;
};

// The program's own pack holds the listed words ready-made: read in place,
// only the pages lookups touch are ever read in.
bool LoadPackedImage(const ResourcePack& pack) {
    if (!pack.lasting) return false;
    const PackEntryPlace place = FindPackEntries(pack, {QString::fromLatin1(kDictionaryImageEntry)}).front();
    if (!place.found() || place.packedSize != 0) return false;
    return LoadDictionaryImage(place.content, place.unpackedSize);
}

// The loader's thread: the word list is unpacked here, off the
// user-interface thread, then handed to the loader. One that cannot be
// unpacked leaves spelling off for the run.
void UnpackAndLoad(void* start) {
    const std::unique_ptr<LoaderStart> given(static_cast<LoaderStart*>(start));
    // A loader of the caller's own is handed the word list itself.
    if (given->loader == DictionaryLoaderMain && LoadPackedImage(given->pack)) {
        spellingFlags.loaderAtWork.store(0, std::memory_order_release);
        return;
    }
    QByteArray words = LoadPackEntryOnAnyThread(given->pack, QString::fromLatin1(kDictionaryEntry));
    if (!words.isNull()) given->loader(new QByteArray(std::move(words)));
    spellingFlags.loaderAtWork.store(0, std::memory_order_release);
}

// Waits for lookups only: once dictionaryReady is set the loader's remaining
// work (the phonetic keys) goes on beside the windows. A loader that ends
// without setting it ends the wait too.
bool WaitForLookups(tk::ThreadHandle thread, int waitMs) {
    if (waitMs <= 0) return DictionaryIsReady();
    const qint64 start = tk::MonotonicMs();
    for (;;) {
        if (DictionaryIsReady() || tk::JoinThread(thread, 1)) return true;
        if (tk::MonotonicMs() - start >= waitMs) return DictionaryIsReady();
    }
}

}  // namespace

DictionaryStart StartDictionaryLoader(const ResourcePack& pack, int waitMs, DictionaryLoaderProc loader) {
    spellingState.reset();
    if (FindPackEntry(pack, QString::fromLatin1(kDictionaryEntry)) == nullptr) return DictionaryStart::Missing;
    spellingState.dictionaryWords.clear();

    // The thread owns its start from here on.
    auto* start = new LoaderStart{pack, loader};
    spellingFlags.loaderAtWork.store(1, std::memory_order_release);
    const tk::ThreadHandle thread = tk::StartThread(UnpackAndLoad, start, kDictionaryLoaderStack);
    if (thread == 0) {
        spellingFlags.loaderAtWork.store(0, std::memory_order_release);
        delete start;
        return DictionaryStart::NoThread;
    }
    startupResources.dictionaryLoaderThread = thread;
    return WaitForLookups(thread, waitMs) ? DictionaryStart::Ready : DictionaryStart::Loading;
}

void DictionaryIdleWork(const std::function<void()>& markReportTextItemsForRedraw) {
    if (spellingFlags.spellingRedrawPending.exchange(0, std::memory_order_acq_rel) != 0) {
        if (markReportTextItemsForRedraw) markReportTextItemsForRedraw();
    }
    if (DictionaryIsReady() && spellingFlags.userWordsAdded.load(std::memory_order_acquire) == 0) {
        AddDictionaryWords(spellingState.userSpelling);
        spellingFlags.spellingRedrawPending.store(1, std::memory_order_release);
    }
}

}  // namespace qm
