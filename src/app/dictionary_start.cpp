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

// Start-up waits for lookups only: once dictionaryReady is set the loader's
// remaining work (the phonetic keys) goes on beside the login window. A
// loader that ends without setting it ends the wait too.
bool WaitForLookups(tk::ThreadHandle thread, int waitMs) {
    const qint64 start = tk::MonotonicMs();
    for (;;) {
        if (DictionaryIsReady() || tk::JoinThread(thread, 1)) return true;
        if (tk::MonotonicMs() - start >= waitMs) return DictionaryIsReady();
    }
}

}  // namespace

DictionaryStart StartDictionaryLoader(const ResourcePack& pack, int waitMs, DictionaryLoaderProc loader) {
    spellingState.reset();
    QByteArray words = LoadPackEntry(pack, QString::fromLatin1(kDictionaryEntry));
    if (words.isNull()) return DictionaryStart::Missing;
    spellingState.dictionaryWords.clear();

    // The loader owns the block from here on.
    auto* block = new QByteArray(std::move(words));
    const tk::ThreadHandle thread = tk::StartThread(loader, block, kDictionaryLoaderStack);
    if (thread == 0) {
        delete block;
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
