/*
 * Stores the dictionary as one run of word numbers: the listed words from 0, then the added words
 * from listedCount(). Each part has its own hash index, and a lookup computes one tag and tries
 * the listed words first. The listed part is built by BeginListed, AddListed and FinishListed,
 * after which ComputeKeys fills in the phonetic keys, or it is read in place from an image and
 * handed to AdoptListed. Listed words can't be found until FinishListed has set the array
 * pointers. Waiting for the keys goes through one atomic flag, which both ways of loading end by
 * setting.
 */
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
    // An ISO 8859-1 byte takes at most two bytes in UTF-8.
    utf8.reserve(2 * size);
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = LowerUnit(uchar(word[i]));  // stays in ISO 8859-1
        if (c < 0x80) {
            utf8.append(char(c));
        } else {
            // For example 0xE9 becomes 0xC3 0xA9: 0xC0 | 3, then 0x80 | 0x29.
            utf8.append(char(0xC0 | (c >> 6)));
            utf8.append(char(0x80 | (c & 0x3F)));
        }
    }
    return utf8.isEmpty() ? 0 : ComputeBufferCrc32(utf8.constData(), utf8.size());
}

bool SameLatin1Word(const char* listed, qsizetype size, QStringView word) {
    if (word.size() != size) return false;
    const char16_t* units = word.utf16();
    // The step through uchar keeps bytes from 0x80 up from being sign-extended: 0xE9 must compare
    // as U+00E9, not as 0xFFE9.
    for (qsizetype i = 0; i < size; ++i)
        if (units[i] != char16_t(uchar(listed[i]))) return false;
    return true;
}

// The size stays a power of two, so that a mask can replace the modulo, and at least twice the
// number of words, so that probing meets a free slot: 32 words get 64 slots, 33 get 128.
qsizetype IndexSizeFor(qsizetype words) {
    qsizetype size = kSmallestIndex;
    while (size < 2 * words) size *= 2;
    return size;
}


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
    // Each turn of the loop starts with the record's flag already read and `at` on its first text
    // byte. The bytes 01 "cat" 10 "s" 10 00 (flags in hex) give "cat", "cats" and "cat's".
    unsigned char flag = bytes[0];
    qsizetype at = 1;
    const char* base = buffer;
    qsizetype baseSize = 0;
    while (flag != 0 && at < size) {
        const qsizetype from = at;
        while (at < size && bytes[at] >= kFirstTextByte) ++at;
        const char* text = buffer + from;
        const qsizetype textSize = at - from;
        // A derived word doesn't become the base, so several derived records in a row all extend
        // the same plain word.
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

}  // namespace

DictionaryWord MakeDictionaryWord(const QString& word, int flags) {
    DictionaryWord d;
    d.word = word;
    d.lowerWord = LowerWord(word);
    if (d.lowerWord == word) d.lowerWord = word;  // share the text
    d.crc = TextCrc32(d.lowerWord);
    d.soundexKey = SoundexKey(word, kDictionaryKeyLength);
    d.metaphoneKey = MetaphoneKey(word, kDictionaryKeyLength);
    // A word longer than 255 characters is recorded as 255, the most the field holds.
    d.length = quint8(qMin<qsizetype>(word.size(), 255));
    d.flags = quint8(flags & 15);
    return d;
}

// ---- ListedWords ----

qsizetype ListedWords::find(quint32 tag, QStringView word) const {
    // Before FinishListed there is no index, and the mask below would be made from a count of 0.
    if (slotCount == 0) return -1;
    const size_t mask = size_t(slotCount) - 1;
    // Linear probing from the tag's low bits, wrapping at the end. An empty slot proves the word
    // absent, which is why an index must keep one free.
    for (size_t i = tag & mask;; i = (i + 1) & mask) {
        const DictionarySlot& slot = slots[i];
        if (slot.id == kEmptySlot) return -1;
        // An image's index is read as it comes: a number past the words is none.
        if (slot.tag == tag && slot.id < quint32(count()) && SameLatin1Word(wordAt(slot.id), lengthAt(slot.id), word))
            return slot.id;
    }
}

// Writes to the arrays FinishListed allocates, so it must run after it. Words read from an image
// have their keys already and no arrays of their own to fill.
void ListedWords::ComputeKeys() {
    const qsizetype n = count();
    for (qsizetype i = 0; i < n; ++i) {
        const char* word = wordAt(i);
        const qsizetype size = lengthAt(i);
        ListedKeys& k = ownKeys[i];
        char metaphone[kDictionaryKeyLength + 2];
        const qsizetype length = MetaphoneKeyLatin1(word, size, kDictionaryKeyLength, metaphone);
        // The zero padding marks where a shorter key ends. A key of 16 characters fills the field
        // and leaves no zero, so readers must bound their search by the field's size.
        std::memset(k.metaphone, 0, sizeof k.metaphone);
        std::memcpy(k.metaphone, metaphone, size_t(length));
        SoundexKeyLatin1(word, size, kDictionaryKeyLength, k.soundex);
        k.soundex[kDictionaryKeyLength] = 0;
        ownCrcs[i] = LowerCaseCrc32(word, size);
    }
    // The release store publishes the keys and checksums written above to a thread that sees true
    // through an acquire load. Setting it any earlier would let readers take unfinished entries.
    keysReady.store(true, std::memory_order_release);
    keysReady.notify_all();
}

void ListedWords::WaitForKeys() const {
    // If the flag is set between the load and the wait, the wait sees that the value is no longer
    // false and returns at once.
    if (!keysReady.load(std::memory_order_acquire)) keysReady.wait(false, std::memory_order_acquire);
}

// ---- the image ----

namespace {

constexpr char kImageMagic[4] = {'Q', 'M', 'L', 'W'};
constexpr quint32 kImageVersion = 1;
constexpr qsizetype kImageAlignment = kListedImageAlignment;

// The offsets count bytes from the start of the image. The struct is copied as it lies in memory,
// so a change to its fields changes the format and needs a new kImageVersion.
struct ImageHeader {
    char magic[4];
    quint32 version;
    quint32 words;
    quint32 textBytes;
    quint32 slotCount;
    quint32 startsAt, flagsAt, slotsAt, keysAt, crcsAt, textAt;
    quint32 size;
};

// Rounds up to the next multiple of 16: 1 gives 16, 16 stays 16, 17 gives 32.
qsizetype Aligned(qsizetype at) { return (at + kImageAlignment - 1) / kImageAlignment * kImageAlignment; }

// Whether [at, at + bytes) lies inside an image of `size` bytes.
bool Inside(quint64 at, quint64 bytes, quint64 size) { return at % kImageAlignment == 0 && at <= size && bytes <= size - at; }

}  // namespace

QByteArray ListedWordsImage(const ListedWords& listed) {
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the image is written and read in the machine's order");
    // Blocks for good if nobody runs ComputeKeys on these words.
    listed.WaitForKeys();
    const qsizetype n = listed.count();
    const qsizetype textBytes = n == 0 ? 0 : listed.starts[n];
    ImageHeader h{};
    std::memcpy(h.magic, kImageMagic, sizeof h.magic);
    h.version = kImageVersion;
    h.words = quint32(n);
    h.textBytes = quint32(textBytes);
    h.slotCount = quint32(listed.slotCount);
    qsizetype at = Aligned(sizeof h);
    // Hands out the current offset and moves on to the next boundary. With three words the starts
    // lie at 48, right after the header, and take 16 bytes; the flags lie at 64 and the slots at
    // 80.
    const auto place = [&at](qsizetype bytes) {
        const qsizetype here = at;
        at = Aligned(at + bytes);
        return quint32(here);
    };
    h.startsAt = place(qsizetype(sizeof(quint32)) * (n + 1));
    h.flagsAt = place(n);
    h.slotsAt = place(qsizetype(sizeof(DictionarySlot)) * listed.slotCount);
    h.keysAt = place(qsizetype(sizeof(ListedKeys)) * n);
    h.crcsAt = place(qsizetype(sizeof(qint32)) * n);
    h.textAt = place(textBytes);
    h.size = quint32(at);
    QByteArray image(at, '\0');
    char* out = image.data();
    std::memcpy(out, &h, sizeof h);
    // There is always one start more than there are words. Without words `starts` may be null, so
    // a single 0 is written in its place.
    const quint32 noWords = 0;
    std::memcpy(out + h.startsAt, n == 0 ? &noWords : listed.starts, sizeof(quint32) * size_t(n + 1));
    if (n > 0) {
        std::memcpy(out + h.flagsAt, listed.flags.data(), size_t(n));
        std::memcpy(out + h.keysAt, listed.keys, sizeof(ListedKeys) * size_t(n));
        std::memcpy(out + h.crcsAt, listed.crcs, sizeof(qint32) * size_t(n));
        std::memcpy(out + h.textAt, listed.text, size_t(textBytes));
    }
    if (listed.slotCount > 0) std::memcpy(out + h.slotsAt, listed.slots, sizeof(DictionarySlot) * size_t(listed.slotCount));
    return image;
}

std::shared_ptr<ListedWords> ListedWordsInImage(const unsigned char* data, qsizetype size) {
    ImageHeader h{};
    // The arrays are later read through typed pointers straight into the image, so its first byte
    // must be aligned as the offsets are.
    if (data == nullptr || size < qsizetype(sizeof h) || quintptr(data) % kImageAlignment != 0) return nullptr;
    std::memcpy(&h, data, sizeof h);
    // Held in 64 bits so that the sizes computed from it below can't overflow.
    const quint64 n = h.words;
    if (std::memcmp(h.magic, kImageMagic, sizeof h.magic) != 0 || h.version != kImageVersion || h.size > quint64(size))
        return nullptr;
    // The index must be a power of two with a free slot, so a search ends.
    if (h.slotCount == 0 || (h.slotCount & (h.slotCount - 1)) != 0 || quint64(h.slotCount) <= n) return nullptr;
    // These bounds come before the first read through an offset. They are taken against the
    // image's own size, which was checked above to fit in the bytes given.
    if (!Inside(h.startsAt, 4 * (n + 1), h.size) || !Inside(h.flagsAt, n, h.size) ||
        !Inside(h.slotsAt, quint64(sizeof(DictionarySlot)) * h.slotCount, h.size) ||
        !Inside(h.keysAt, sizeof(ListedKeys) * n, h.size) || !Inside(h.crcsAt, 4 * n, h.size) ||
        !Inside(h.textAt, h.textBytes, h.size))
        return nullptr;
    const auto* starts = reinterpret_cast<const quint32*>(data + h.startsAt);
    // Every word inside the text: the only reads a lookup makes by number.
    if (starts[0] != 0 || starts[n] != h.textBytes) return nullptr;
    // With the first start 0, the last equal to the text's length and none going down, each word's
    // range falls inside the text.
    for (quint64 i = 0; i < n; ++i)
        if (starts[i] > starts[i + 1]) return nullptr;
    auto listed = std::make_shared<ListedWords>();
    listed->text = reinterpret_cast<const char*>(data + h.textAt);
    listed->starts = starts;
    const auto* flags = data + h.flagsAt;
    // Copied because insert() may change a listed word's flags, while the image stays as it is.
    // The copy's size also gives count().
    listed->flags.assign(flags, flags + n);
    listed->keys = reinterpret_cast<const ListedKeys*>(data + h.keysAt);
    listed->crcs = reinterpret_cast<const qint32*>(data + h.crcsAt);
    listed->slots = reinterpret_cast<const DictionarySlot*>(data + h.slotsAt);
    listed->slotCount = h.slotCount;
    // The keys came with the image, so a reader of these words doesn't wait.
    listed->keysReady.store(true, std::memory_order_release);
    return listed;
}

// ---- DictionaryWords ----

bool DictionaryWords::sameWord(qsizetype id, QStringView word) const {
    if (id < listedCount()) return SameLatin1Word(listed_->wordAt(id), listed_->lengthAt(id), word);
    return addedWord(id) == word;
}

qsizetype DictionaryWords::find(QStringView word) const {
    const quint32 tag = WordTag(word);
    // The tag serves both indexes. A word goes into the added part only when it was not found
    // here, so the two parts share no word.
    if (listed_) {
        const qsizetype id = listed_->find(tag, word);
        if (id >= 0) return id;
    }
    if (slots_.empty()) return -1;
    const size_t mask = slots_.size() - 1;
    for (size_t i = tag & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.id == kEmpty) return -1;
        if (slot.tag == tag && sameWord(slot.id, word)) return slot.id;
    }
}

bool DictionaryWords::containsLowerCase(QStringView word) const {
    // Words of up to 64 units stay on the stack. The case change goes unit by unit, so the length
    // doesn't change.
    QVarLengthArray<char16_t, 64> lower(word.size());
    const char16_t* units = word.utf16();
    for (qsizetype i = 0; i < word.size(); ++i) lower[i] = LowerUnit(units[i]);
    return contains(QStringView(lower.constData(), lower.size()));
}

DictionaryWord DictionaryWords::value(QStringView word) const {
    const qsizetype id = find(word);
    if (id < 0) return DictionaryWord();
    // From here on the word is a listed one, whose record isn't stored but put together from the
    // arrays.
    if (id >= listedCount()) return added_[id - listedCount()];
    const ListedWords& listed = *listed_;
    const QString text = listed.word(id);
    // While the loader is still filling in the keys, the record is worked out from the word
    // itself, so a lookup doesn't have to wait.
    if (!listed.keysReady.load(std::memory_order_acquire)) return MakeDictionaryWord(text, listed.flags[id]);
    DictionaryWord d;
    d.word = text;
    d.lowerWord = LowerWord(text);
    if (d.lowerWord == text) d.lowerWord = text;
    d.crc = listed.crcs[id];
    const ListedKeys& k = listed.keys[id];
    d.soundexKey = QString::fromLatin1(k.soundex, kDictionaryKeyLength);
    // The length is bounded because a key of full length has no zero after it.
    d.metaphoneKey = QString::fromLatin1(k.metaphone, qstrnlen(k.metaphone, sizeof k.metaphone));
    d.length = quint8(qMin<qsizetype>(text.size(), 255));
    d.flags = listed.flags[id];
    return d;
}

QList<QString> DictionaryWords::keys() const {
    QList<QString> words;
    words.reserve(size());
    // The words come in the order of their numbers, listed ones first.
    for (qsizetype i = 0; i < listedCount(); ++i) words.append(listed_->word(i));
    for (const DictionaryWord& d : added_) words.append(d.word);
    return words;
}

namespace {

// Expects a free slot and a word not yet in the index: it compares no words and would not notice a
// duplicate.
void PlaceSlot(std::vector<DictionarySlot>& slots, quint32 tag, quint32 id) {
    const size_t mask = slots.size() - 1;
    size_t i = tag & mask;
    while (slots[i].id != kEmptySlot) i = (i + 1) & mask;
    slots[i] = {tag, id};
}

// Grows `slots` to hold `words` at most half full.
void GrowIndex(std::vector<DictionarySlot>& slots, qsizetype words) {
    const qsizetype size = IndexSizeFor(words);
    // An index only grows. The 33rd word takes it from 64 slots to 128.
    if (size <= qsizetype(slots.size())) return;
    std::vector<DictionarySlot> old(size_t(size), DictionarySlot{0, kEmptySlot});
    old.swap(slots);
    // The larger mask changes the homes, so each entry is placed anew from its stored tag; the
    // words aren't hashed again.
    for (const DictionarySlot& slot : old)
        if (slot.id != kEmptySlot) PlaceSlot(slots, slot.tag, slot.id);
}

}  // namespace

void DictionaryWords::placeSlot(quint32 tag, quint32 id) { PlaceSlot(slots_, tag, id); }

void DictionaryWords::growIndex(qsizetype words) { GrowIndex(slots_, words); }

// Backward-shift deletion: later slots of the same run move up, so lookups
// never need markers of removed words.
void DictionaryWords::eraseSlot(qsizetype slot) {
    const size_t mask = slots_.size() - 1;
    size_t hole = size_t(slot);
    // The run ends at the first free slot, since nothing beyond it can have been pushed along by
    // the erased entry.
    for (size_t i = (hole + 1) & mask; slots_[i].id != kEmpty; i = (i + 1) & mask) {
        const size_t home = slots_[i].tag & mask;
        // The entry may fill the hole unless its home lies after the hole, up to i.
        const bool homeAfterHole = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
        // With the hole at 5 and the entry at 7, home 6 stays, as a search from 6 doesn't pass the
        // hole; home 4 must move, or its search would stop at the hole. Across the end of 64
        // slots, with the hole at 62 and the entry at 1, home 63 stays and home 60 moves.
        if (homeAfterHole) continue;
        slots_[hole] = slots_[i];
        hole = i;
    }
    slots_[hole] = Slot{0, kEmpty};
}

void DictionaryWords::insert(const QString& word, const DictionaryWord& record) {
    const qsizetype id = find(word);
    // An absent word gives -1, which is below listedCount() even when nothing is listed, so it
    // falls through to the adding below.
    if (id >= listedCount()) {
        added_[id - listedCount()] = record;
        // The record's word is set to the key, because the index compares against the text in the
        // record.
        added_[id - listedCount()].word = word;
        return;
    }
    if (id >= 0) {
        // The other listed fields follow from the word, and in an image they can't be written; the
        // flags are the one part that changes.
        listed_->flags[id] = record.flags;
        return;
    }
    // Room is made before the word is placed, so that its slot is chosen with the final mask.
    growIndex(added_.size() + 1);
    added_.append(record);
    added_.last().word = word;
    // The number continues after the listed words: with 100 listed and two added before, the new
    // word gets 102.
    placeSlot(WordTag(word), quint32(listedCount() + added_.size() - 1));
}

bool DictionaryWords::remove(QStringView word) {
    const qsizetype id = find(word);
    if (id < listedCount()) return false;  // absent, or listed
    const size_t mask = slots_.size() - 1;
    // Finds a slot by the word's number, starting at the home its text gives. The number must be
    // in the index, or the loop would not end.
    const auto slotOf = [&](qsizetype wordId, QStringView text) {
        size_t i = WordTag(text) & mask;
        while (slots_[i].id != quint32(wordId)) i = (i + 1) & mask;
        return qsizetype(i);
    };
    // Erased before the last word takes over the number, as otherwise two slots would carry the
    // same one. Erasing may shift other entries, so the last word's slot is looked up afterwards.
    eraseSlot(slotOf(id, word));
    // The last added word takes the removed one's place and number.
    const qsizetype last = listedCount() + added_.size() - 1;
    if (id != last) {
        // The slot must be found before the move on the next line, since the search reads the last
        // word's text. With 100 listed and three added words, removing number 100 turns 102 into
        // 100, so numbers aren't stable across a removal.
        slots_[size_t(slotOf(last, addedWord(last)))].id = quint32(id);
        added_[id - listedCount()] = std::move(added_.last());
    }
    added_.removeLast();
    return true;
}

void DictionaryWords::BeginListed(qsizetype words, qsizetype textBytes) {
    clear();
    listed_ = std::make_shared<ListedWords>();
    listed_->ownText.reserve(size_t(qMin(textBytes, kLongestListedText)));
    listed_->ownStarts.reserve(size_t(words) + 1);
    // The first word starts at 0. From then on AddListed appends each word's end, which is also
    // the next word's start, so there is always one entry more than there are words.
    listed_->ownStarts.push_back(0);
    listed_->flags.reserve(size_t(words));
    GrowIndex(listed_->ownSlots, words);
}

void DictionaryWords::AddListed(const char* base, qsizetype baseSize, const char* rest, qsizetype restSize,
                                quint8 flags) {
    ListedWords& listed = *listed_;
    std::vector<char>& text = listed.ownText;
    std::vector<quint32>& starts = listed.ownStarts;
    std::vector<DictionarySlot>& slots = listed.ownSlots;
    const qsizetype size = baseSize + restSize;
    const qsizetype start = starts.back();
    // An empty word, or one whose end would not fit a 32-bit start, is left out.
    if (size == 0 || start + size > kLongestListedText) return;
    GrowIndex(slots, listed.count() + 1);
    // The word is written to the end of the text first, so that it can be hashed and compared in
    // one piece. Growing may move the text, so `word` is taken afterwards, and `base` and `rest`
    // must not point into it.
    text.resize(size_t(start + size));
    char* word = text.data() + start;
    std::memcpy(word, base, size_t(baseSize));
    std::memcpy(word + baseSize, rest, size_t(restSize));

    // Read as unsigned bytes, so that an accented letter hashes like the same letter in a QString.
    const quint32 tag = WordTag(reinterpret_cast<const uchar*>(word), size);
    const size_t mask = slots.size() - 1;
    size_t i = tag & mask;
    for (; slots[i].id != kEmpty; i = (i + 1) & mask) {
        const quint32 id = slots[i].id;
        if (slots[i].tag == tag && qsizetype(starts[id + 1] - starts[id]) == size &&
            std::memcmp(text.data() + starts[id], word, size_t(size)) == 0) {
            listed.flags[id] = flags;  // listed twice: the later record counts
            // Takes the duplicate's copy off the end again; its number and start stay those of the
            // first record.
            text.resize(size_t(start));
            return;
        }
    }
    // The search stopped at the free slot where the new word belongs. count() is the size of the
    // flags, so the number must be taken before the flags are appended.
    slots[i] = {tag, quint32(listed.count())};
    starts.push_back(quint32(start + size));
    listed.flags.push_back(flags);
}

std::shared_ptr<ListedWords> DictionaryWords::FinishListed() {
    ListedWords& listed = *listed_;
    // Left uninitialised: the contents mean nothing until ComputeKeys has set keysReady.
    listed.ownKeys = std::make_unique_for_overwrite<ListedKeys[]>(size_t(listed.count()));
    listed.ownCrcs = std::make_unique_for_overwrite<qint32[]>(size_t(listed.count()));
    // The pointers are taken last because the vectors may move while they grow. A further
    // AddListed could leave them dangling.
    listed.text = listed.ownText.data();
    listed.starts = listed.ownStarts.data();
    listed.keys = listed.ownKeys.get();
    listed.crcs = listed.ownCrcs.get();
    listed.slots = listed.ownSlots.data();
    listed.slotCount = qsizetype(listed.ownSlots.size());
    // The caller shares ownership, so the words outlive a clear() of the store while the keys are
    // being computed.
    return listed_;
}

std::shared_ptr<ListedWords> DictionaryWords::LoadListed(const char* buffer, qsizetype size) {
    // Counted first, so that the text, the records and the index are each
    // allocated once.
    qsizetype words = 0, textBytes = 0;
    // A word listed twice is counted twice, so both totals are upper limits, which is all the
    // reserving needs.
    ForEachListedWord(buffer, size, [&](const char*, qsizetype baseSize, const char*, qsizetype restSize, unsigned char) {
        ++words;
        textBytes += baseSize + restSize;
    });
    BeginListed(words, textBytes);
    ForEachListedWord(buffer, size, [&](const char* base, qsizetype baseSize, const char* rest, qsizetype restSize,
                                        unsigned char flag) { AddListed(base, baseSize, rest, restSize, quint8(flag & 15)); });
    return FinishListed();
}

void DictionaryWords::AdoptListed(std::shared_ptr<ListedWords> listed) {
    // Added words go as well: their numbers begin after the listed words and would be wrong with
    // another list.
    clear();
    listed_ = std::move(listed);
}

const ListedWords* DictionaryWords::listedWithKeys() const {
    if (!listed_) return nullptr;
    // The acquire load inside lets the caller read keys and checksums without a check of its own.
    listed_->WaitForKeys();
    return listed_.get();
}

// ---- DictionaryWordSet ----

void DictionaryWordSet::insert(const QString& word, qint32) {
    // A word that is already a key keeps its record; inserting it again would reset its flags to
    // 0.
    if (!words_.contains(word)) words_.insert(word, MakeDictionaryWord(word, 0));
}

}  // namespace qm
