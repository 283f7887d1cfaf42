#include "text/dictionary_words.h"

#include <QVarLengthArray>

#include <cstring>

#include "core/crc.h"
#include "text/phonetic_keys.h"

namespace qm {

namespace {

constexpr qsizetype kSmallestIndex = 64;
constexpr qsizetype kLongestListedText = 0xFFFFFFFFLL;  // word starts are 32-bit

// FNV-1a over the UTF-16 units (an ISO 8859-1 byte is the unit of the same
// value, so a listed word and its QString hash alike), then a finaliser that
// spreads every unit into the high half, which the index keeps.
template <typename Unit>
quint32 WordTag(const Unit* units, qsizetype size) {
    quint64 h = 0xCBF29CE484222325ull;
    for (qsizetype i = 0; i < size; ++i) h = (h ^ quint64(char16_t(units[i]))) * 0x100000001B3ull;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return quint32(h >> 32);
}

quint32 WordTag(QStringView word) { return WordTag(word.utf16(), word.size()); }

// TextCrc32 of the word's lower-case form, from its ISO 8859-1 bytes.
qint32 LowerCaseCrc32(const char* word, qsizetype size) {
    QVarLengthArray<char, 64> utf8;
    utf8.reserve(2 * size);
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = LowerUnit(uchar(word[i]));  // stays in ISO 8859-1
        if (c < 0x80) {
            utf8.append(char(c));
        } else {
            utf8.append(char(0xC0 | (c >> 6)));
            utf8.append(char(0x80 | (c & 0x3F)));
        }
    }
    return utf8.isEmpty() ? 0 : ComputeBufferCrc32(utf8.constData(), utf8.size());
}

bool SameLatin1Word(const char* listed, qsizetype size, QStringView word) {
    if (word.size() != size) return false;
    const char16_t* units = word.utf16();
    for (qsizetype i = 0; i < size; ++i)
        if (units[i] != char16_t(uchar(listed[i]))) return false;
    return true;
}

qsizetype IndexSizeFor(qsizetype words) {
    qsizetype size = kSmallestIndex;
    while (size < 2 * words) size *= 2;
    return size;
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

// ---- ListedWords ----

void ListedWords::ComputeKeys() {
    const qsizetype n = count();
    for (qsizetype i = 0; i < n; ++i) {
        const char* word = wordAt(i);
        const qsizetype size = lengthAt(i);
        ListedKeys& k = keys[i];
        char metaphone[kDictionaryKeyLength + 2];
        const qsizetype length = MetaphoneKeyLatin1(word, size, kDictionaryKeyLength, metaphone);
        std::memset(k.metaphone, 0, sizeof k.metaphone);
        std::memcpy(k.metaphone, metaphone, size_t(length));
        SoundexKeyLatin1(word, size, kDictionaryKeyLength, k.soundex);
        k.soundex[kDictionaryKeyLength] = 0;
        crcs[i] = LowerCaseCrc32(word, size);
    }
    keysReady.store(true, std::memory_order_release);
    keysReady.notify_all();
}

void ListedWords::WaitForKeys() const {
    if (!keysReady.load(std::memory_order_acquire)) keysReady.wait(false, std::memory_order_acquire);
}

// ---- DictionaryWords ----

bool DictionaryWords::sameWord(qsizetype id, QStringView word) const {
    if (id < listedCount()) return SameLatin1Word(listed_->wordAt(id), listed_->lengthAt(id), word);
    return addedWord(id) == word;
}

qsizetype DictionaryWords::find(QStringView word) const {
    if (slots_.empty()) return -1;
    const quint32 tag = WordTag(word);
    const size_t mask = slots_.size() - 1;
    for (size_t i = tag & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.id == kEmpty) return -1;
        if (slot.tag == tag && sameWord(slot.id, word)) return slot.id;
    }
}

bool DictionaryWords::containsLowerCase(QStringView word) const {
    QVarLengthArray<char16_t, 64> lower(word.size());
    const char16_t* units = word.utf16();
    for (qsizetype i = 0; i < word.size(); ++i) lower[i] = LowerUnit(units[i]);
    return contains(QStringView(lower.constData(), lower.size()));
}

DictionaryWord DictionaryWords::value(QStringView word) const {
    const qsizetype id = find(word);
    if (id < 0) return DictionaryWord();
    if (id >= listedCount()) return added_[id - listedCount()];
    const ListedWords& listed = *listed_;
    const QString text = listed.word(id);
    if (!listed.keysReady.load(std::memory_order_acquire)) return MakeDictionaryWord(text, listed.flags[id]);
    DictionaryWord d;
    d.word = text;
    d.lowerWord = LowerWord(text);
    if (d.lowerWord == text) d.lowerWord = text;
    d.crc = listed.crcs[id];
    const ListedKeys& k = listed.keys[id];
    d.soundexKey = QString::fromLatin1(k.soundex, kDictionaryKeyLength);
    d.metaphoneKey = QString::fromLatin1(k.metaphone, qstrnlen(k.metaphone, sizeof k.metaphone));
    d.length = quint8(qMin<qsizetype>(text.size(), 255));
    d.flags = listed.flags[id];
    return d;
}

QList<QString> DictionaryWords::keys() const {
    QList<QString> words;
    words.reserve(size());
    for (qsizetype i = 0; i < listedCount(); ++i) words.append(listed_->word(i));
    for (const DictionaryWord& d : added_) words.append(d.word);
    return words;
}

void DictionaryWords::placeSlot(quint32 tag, quint32 id) {
    const size_t mask = slots_.size() - 1;
    size_t i = tag & mask;
    while (slots_[i].id != kEmpty) i = (i + 1) & mask;
    slots_[i] = {tag, id};
}

void DictionaryWords::growIndex(qsizetype words) {
    const qsizetype size = IndexSizeFor(words);
    if (size <= qsizetype(slots_.size())) return;
    std::vector<Slot> old(size_t(size), Slot{0, kEmpty});
    old.swap(slots_);
    for (const Slot& slot : old)
        if (slot.id != kEmpty) placeSlot(slot.tag, slot.id);
}

// Backward-shift deletion: later slots of the same run move up, so lookups
// never need markers of removed words.
void DictionaryWords::eraseSlot(qsizetype slot) {
    const size_t mask = slots_.size() - 1;
    size_t hole = size_t(slot);
    for (size_t i = (hole + 1) & mask; slots_[i].id != kEmpty; i = (i + 1) & mask) {
        const size_t home = slots_[i].tag & mask;
        // The entry may fill the hole unless its home lies after the hole, up to i.
        const bool homeAfterHole = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
        if (homeAfterHole) continue;
        slots_[hole] = slots_[i];
        hole = i;
    }
    slots_[hole] = Slot{0, kEmpty};
}

void DictionaryWords::insert(const QString& word, const DictionaryWord& record) {
    const qsizetype id = find(word);
    if (id >= listedCount()) {
        added_[id - listedCount()] = record;
        added_[id - listedCount()].word = word;
        return;
    }
    if (id >= 0) {
        listed_->flags[id] = record.flags;
        return;
    }
    if (2 * (size() + 1) > qsizetype(slots_.size())) growIndex(size() + 1);
    added_.append(record);
    added_.last().word = word;
    placeSlot(WordTag(word), quint32(listedCount() + added_.size() - 1));
}

bool DictionaryWords::remove(QStringView word) {
    const qsizetype id = find(word);
    if (id < listedCount()) return false;  // absent, or listed
    const size_t mask = slots_.size() - 1;
    const auto slotOf = [&](qsizetype wordId, QStringView text) {
        size_t i = WordTag(text) & mask;
        while (slots_[i].id != quint32(wordId)) i = (i + 1) & mask;
        return qsizetype(i);
    };
    eraseSlot(slotOf(id, word));
    // The last added word takes the removed one's place and number.
    const qsizetype last = listedCount() + added_.size() - 1;
    if (id != last) {
        slots_[size_t(slotOf(last, addedWord(last)))].id = quint32(id);
        added_[id - listedCount()] = std::move(added_.last());
    }
    added_.removeLast();
    return true;
}

void DictionaryWords::BeginListed(qsizetype words, qsizetype textBytes) {
    clear();
    listed_ = std::make_shared<ListedWords>();
    listed_->text.reserve(size_t(qMin(textBytes, kLongestListedText)));
    listed_->starts.reserve(size_t(words) + 1);
    listed_->starts.push_back(0);
    listed_->flags.reserve(size_t(words));
    growIndex(words);
}

void DictionaryWords::AddListed(const char* base, qsizetype baseSize, const char* rest, qsizetype restSize,
                                quint8 flags) {
    ListedWords& listed = *listed_;
    const qsizetype size = baseSize + restSize;
    const qsizetype start = listed.starts.back();
    if (size == 0 || start + size > kLongestListedText) return;
    if (2 * (listed.count() + 1) > qsizetype(slots_.size())) growIndex(listed.count() + 1);
    listed.text.resize(size_t(start + size));
    char* word = listed.text.data() + start;
    std::memcpy(word, base, size_t(baseSize));
    std::memcpy(word + baseSize, rest, size_t(restSize));

    const quint32 tag = WordTag(reinterpret_cast<const uchar*>(word), size);
    const size_t mask = slots_.size() - 1;
    size_t i = tag & mask;
    for (; slots_[i].id != kEmpty; i = (i + 1) & mask) {
        const quint32 id = slots_[i].id;
        if (slots_[i].tag == tag && listed.lengthAt(id) == size && std::memcmp(listed.wordAt(id), word, size_t(size)) == 0) {
            listed.flags[id] = flags;  // listed twice: the later record counts
            listed.text.resize(size_t(start));
            return;
        }
    }
    slots_[i] = {tag, quint32(listed.count())};
    listed.starts.push_back(quint32(start + size));
    listed.flags.push_back(flags);
}

std::shared_ptr<ListedWords> DictionaryWords::FinishListed() {
    ListedWords& listed = *listed_;
    listed.keys = std::make_unique_for_overwrite<ListedKeys[]>(size_t(listed.count()));
    listed.crcs = std::make_unique_for_overwrite<qint32[]>(size_t(listed.count()));
    return listed_;
}

const ListedWords* DictionaryWords::listedWithKeys() const {
    if (!listed_) return nullptr;
    listed_->WaitForKeys();
    return listed_.get();
}

// ---- DictionaryWordSet ----

void DictionaryWordSet::insert(const QString& word, qint32) {
    if (!words_.contains(word)) words_.insert(word, MakeDictionaryWord(word, 0));
}

}  // namespace qm
