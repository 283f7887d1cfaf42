#include "text/spelling_dictionary.h"

#include <algorithm>

#include "core/crc.h"
#include "text/phonetic_keys.h"

namespace qm {

namespace {

constexpr unsigned char kFirstTextByte = 32;

void InsertWord(const QString& word, int flags) {
    spellingState.dictionaryWords.insert(word, MakeDictionaryWord(word, flags));
    spellingState.dictionaryWordSet.insert(word, 1);
}

void RebuildUserSpelling() {
    QStringList& words = spellingState.userWordList;
    std::sort(words.begin(), words.end());  // code-unit order
    spellingState.userSpelling = words.join(QLatin1Char('\r'));
}

}  // namespace

DictionaryWord MakeDictionaryWord(const QString& word, int flags) {
    DictionaryWord d;
    d.word = word;
    d.lowerWord = LowerWord(word);
    if (d.lowerWord == word) d.lowerWord = word;  // share the text
    d.crc = TextCrc32(d.lowerWord);
    d.soundexKey = SoundexKey(word, kDictionaryKeyLength);
    d.metaphoneKey = MetaphoneKey(word, kDictionaryKeyLength);
    d.length = quint8(qMin<qsizetype>(word.size(), 255));
    d.flags = quint8(flags & 15);
    return d;
}

int LoadDictionaryThread(const char* buffer, qsizetype size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
    if (bytes != nullptr && size > 0) {
        // One record per flag byte: reserving for them all saves rehashing.
        const qsizetype records =
            std::count_if(bytes, bytes + size, [](unsigned char b) { return b < kFirstTextByte; });
        spellingState.dictionaryWords.reserve(records);
        spellingState.dictionaryWordSet.reserve(records);

        unsigned char flag = bytes[0];
        qsizetype at = 1;
        QString base;
        while (flag != 0 && at < size) {
            const qsizetype from = at;
            while (at < size && bytes[at] >= kFirstTextByte) ++at;
            const QString text = QString::fromLatin1(buffer + from, at - from);
            QString word;
            if (flag & kWordFlagDerived) {
                word = base + (text.isEmpty() ? QStringLiteral("'s") : text);
            } else {
                word = text;
                base = text;
            }
            if (!word.isEmpty()) InsertWord(word, flag);
            flag = at < size ? bytes[at] : 0;
            ++at;
        }
    }
    spellingFlags.dictionaryReady.store(1, std::memory_order_release);
    spellingFlags.spellingRedrawPending.store(1, std::memory_order_release);
    if (spellingFlags.readyHook) spellingFlags.readyHook();
    return 0;
}

bool IsKnownWord(const QString& word) {
    if (!DictionaryIsReady()) return false;
    const QHash<QString, qint32>& words = spellingState.dictionaryWordSet;
    return words.contains(word) || words.contains(LowerWord(word));
}

int ToggleUserWord(const QString& word, int allowRemove) {
    if (!DictionaryIsReady()) return 0;
    const QString trimmed = word.trimmed();
    SpellingState& s = spellingState;
    const qsizetype own = s.userWordList.indexOf(trimmed);
    int changed = 0;
    if (own >= 0 && allowRemove != 0) {
        s.userWordList.removeAt(own);
        s.dictionaryWords.remove(trimmed);
        s.dictionaryWordSet.remove(trimmed);
        changed = 1;
    } else if (own < 0 && !trimmed.isEmpty() && !s.dictionaryWords.contains(trimmed)) {
        s.userWordList.append(trimmed);
        InsertWord(trimmed, 0);
        changed = 1;
    }
    RebuildUserSpelling();
    return changed;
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
