/*
 * Fills the shared spelling store, answers lookups from it and keeps the teacher's own words in
 * step with it. A loader either parses a word list or adopts a ready-made image, then raises the
 * ready flag, which lookups and edits test first. Own words go both into their list and into the
 * store, and their joined text is rebuilt from the list.
 */
#include "text/spelling_dictionary.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace qm {

namespace {

void InsertWord(const QString& word, int flags) {
    spellingState.dictionaryWords.insert(word, MakeDictionaryWord(word, flags));
}

// Sorts the list itself, so an index into userWordList taken earlier no longer holds.
void RebuildUserSpelling() {
    QStringList& words = spellingState.userWordList;
    std::sort(words.begin(), words.end());  // code-unit order
    spellingState.userSpelling = words.join(QLatin1Char('\r'));
}

}  // namespace

int LoadDictionaryThread(const char* buffer, qsizetype size) {
    // The loader keeps the listed words alive for the keys, whatever happens
    // to the store once it is handed over.
    const std::shared_ptr<ListedWords> listed = spellingState.dictionaryWords.LoadListed(buffer, size);

    // Set only once the words are in: the release store publishes them to a thread that reads the
    // flag with acquire.
    spellingFlags.dictionaryReady.store(1, std::memory_order_release);
    spellingFlags.spellingRedrawPending.store(1, std::memory_order_release);
    if (spellingFlags.readyHook) spellingFlags.readyHook();

    // From here on the store belongs to the user-interface thread; the loader
    // writes only the keys, which no reader takes before keysReady.
    listed->ComputeKeys();
    return 0;
}

// With a boundary of 16, an address 5 past it skips 11 bytes; the outer remainder turns 16 into 0
// for one already on it.
bool LoadDictionaryImage(const unsigned char* image, qsizetype size) {
    // The packer puts zero bytes before the image up to a boundary.
    const qsizetype padding = (kListedImageAlignment - qsizetype(quintptr(image) % kListedImageAlignment)) % kListedImageAlignment;
    if (image == nullptr || size < padding) return false;
    std::shared_ptr<ListedWords> listed = ListedWordsInImage(image + padding, size - padding);
    if (!listed) return false;
    spellingState.dictionaryWords.AdoptListed(std::move(listed));
    spellingFlags.dictionaryReady.store(1, std::memory_order_release);
    spellingFlags.spellingRedrawPending.store(1, std::memory_order_release);
    if (spellingFlags.readyHook) spellingFlags.readyHook();
    return true;
}

bool IsKnownWord(const QString& word) {
    if (!DictionaryIsReady()) return false;
    const DictionaryWordSet& words = spellingState.dictionaryWordSet;
    return words.contains(word) || words.containsLowerCase(word);
}

int ToggleUserWord(const QString& word, int allowRemove) {
    if (!DictionaryIsReady()) return 0;
    const QString trimmed = word.trimmed();
    SpellingState& s = spellingState;
    const qsizetype own = s.userWordList.indexOf(trimmed);
    int changed = 0;
    if (own >= 0 && allowRemove != 0) {
        s.userWordList.removeAt(own);
        s.dictionaryWords.remove(trimmed);  // and so from dictionaryWordSet
        changed = 1;
    } else if (own < 0 && !trimmed.isEmpty() && !s.dictionaryWords.contains(trimmed)) {
        // A listed word never gets into the own list, so the removal above cannot take it out of
        // the dictionary.
        s.userWordList.append(trimmed);
        InsertWord(trimmed, 0);
        changed = 1;
    }
    RebuildUserSpelling();
    return changed;
}

bool AwaitDictionary() {
    while (!DictionaryIsReady() && spellingFlags.loaderAtWork.load(std::memory_order_acquire) != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The wait also ends when the loader stops without a dictionary.
    if (!DictionaryIsReady()) return false;
    if (spellingFlags.userWordsAdded.load(std::memory_order_acquire) == 0) {
        AddDictionaryWords(spellingState.userSpelling);
        spellingFlags.spellingRedrawPending.store(1, std::memory_order_release);
    }
    return true;
}

void AddDictionaryWords(QString words) {
    if (!DictionaryIsReady()) return;
    // Split before the loop, because each ToggleUserWord rewrites userSpelling: from "cat\rdog" it
    // holds only "cat" after the first word.
    const QStringList lines = words.split(QLatin1Char('\r'));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        // With allowRemove 0 a repeated line changes nothing instead of removing the word again.
        if (!trimmed.isEmpty()) ToggleUserWord(trimmed, 0);
    }
    spellingFlags.userWordsAdded.store(1, std::memory_order_release);
}

}  // namespace qm
