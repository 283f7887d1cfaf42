#include "text/spelling_dictionary.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace qm {

namespace {

constexpr unsigned char kFirstTextByte = 32;
constexpr char kPossessive[] = "'s";

// Walks the records of the word list and calls visit(base, baseSize, rest,
// restSize, flag) for each word: a plain record's text is the whole word
// (rest, with an empty base) and becomes the base; a derived record's word is the
// base followed by its text, or by "'s" when it has none. Words are never
// empty. The bytes are read in place.
template <typename Visit>
void ForEachListedWord(const char* buffer, qsizetype size, Visit visit) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
    if (bytes == nullptr || size <= 0) return;
    unsigned char flag = bytes[0];
    qsizetype at = 1;
    const char* base = buffer;
    qsizetype baseSize = 0;
    while (flag != 0 && at < size) {
        const qsizetype from = at;
        while (at < size && bytes[at] >= kFirstTextByte) ++at;
        const char* text = buffer + from;
        const qsizetype textSize = at - from;
        if (flag & kWordFlagDerived) {
            if (textSize == 0) visit(base, baseSize, kPossessive, qsizetype(sizeof kPossessive - 1), flag);
            else visit(base, baseSize, text, textSize, flag);
        } else {
            base = text;
            baseSize = textSize;
            if (textSize > 0) visit(text, 0, text, textSize, flag);
        }
        flag = at < size ? bytes[at] : 0;
        ++at;
    }
}

void InsertWord(const QString& word, int flags) {
    spellingState.dictionaryWords.insert(word, MakeDictionaryWord(word, flags));
}

void RebuildUserSpelling() {
    QStringList& words = spellingState.userWordList;
    std::sort(words.begin(), words.end());  // code-unit order
    spellingState.userSpelling = words.join(QLatin1Char('\r'));
}

}  // namespace

int LoadDictionaryThread(const char* buffer, qsizetype size) {
    // Counted first, so that the text, the records and the index are each
    // allocated once.
    qsizetype words = 0, textBytes = 0;
    ForEachListedWord(buffer, size, [&](const char*, qsizetype baseSize, const char*, qsizetype restSize, unsigned char) {
        ++words;
        textBytes += baseSize + restSize;
    });
    DictionaryWords& store = spellingState.dictionaryWords;
    store.BeginListed(words, textBytes);
    ForEachListedWord(buffer, size, [&](const char* base, qsizetype baseSize, const char* rest, qsizetype restSize,
                                             unsigned char flag) {
        store.AddListed(base, baseSize, rest, restSize, quint8(flag & 15));
    });
    // The loader keeps the listed words alive for the keys, whatever happens
    // to the store once it is handed over.
    const std::shared_ptr<ListedWords> listed = store.FinishListed();

    spellingFlags.dictionaryReady.store(1, std::memory_order_release);
    spellingFlags.spellingRedrawPending.store(1, std::memory_order_release);
    if (spellingFlags.readyHook) spellingFlags.readyHook();

    // From here on the store belongs to the user-interface thread; the loader
    // writes only the keys, which no reader takes before keysReady.
    listed->ComputeKeys();
    return 0;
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
    if (!DictionaryIsReady()) return false;
    if (spellingFlags.userWordsAdded.load(std::memory_order_acquire) == 0) {
        AddDictionaryWords(spellingState.userSpelling);
        spellingFlags.spellingRedrawPending.store(1, std::memory_order_release);
    }
    return true;
}

void AddDictionaryWords(QString words) {
    if (!DictionaryIsReady()) return;
    const QStringList lines = words.split(QLatin1Char('\r'));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) ToggleUserWord(trimmed, 0);
    }
    spellingFlags.userWordsAdded.store(1, std::memory_order_release);
}

}  // namespace qm
