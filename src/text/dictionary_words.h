#pragma once

// The words of the spelling dictionary, held compactly. The listed words (the
// pack's word list, about 100,000) sit end to end in one ISO 8859-1 text with
// fixed-size phonetic keys beside them and an open-addressing index of their
// numbers; words added later (the teacher's own) are whole records with an
// index of their own. The listed words are either built from the word list
// or, ready-made, read in place from the program's pack (its "image"), where
// only the pages a lookup touches are ever read in.
// dictionaryWords and dictionaryWordSet (text/text_state.h) are two views of one
// store, so they hold the same keys by construction.
//
// Threads: the loader alone writes the store until dictionaryReady; after it
// only the user-interface thread does, except the listed words' keys and
// checksums, which the loader fills in afterwards and publishes through
// ListedWords::keysReady. Readers take them only once that is set.

#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <vector>

namespace qm {

// The limit of the Metaphone key and the length of the Soundex-style key.
inline constexpr int kDictionaryKeyLength = 15;

// Word list records: a flag byte (below 32), then text bytes (ISO 8859-1).
// Bit 0x10 set: the text extends the last plain record's word ("'s" when
// empty). A flag byte of 0 or the end of the buffer ends the list.
inline constexpr unsigned char kWordFlagDerived = 0x10;

struct DictionaryWord {
    qint32 crc = 0;        // TextCrc32 of lowerWord
    QString word;          // as listed or added; its key in dictionaryWords
    QString lowerWord;
    QString soundexKey;    // SoundexKey(word, 15): always 15 characters
    QString metaphoneKey;  // MetaphoneKey(word, 15): 0 to 16 characters
    quint8 length = 0;     // characters of word
    quint8 flags = 0;      // low four bits of the flag byte; 0 for an own word
};

// A record with both keys, the lower-case form and its CRC, computed from
// the word.
DictionaryWord MakeDictionaryWord(const QString& word, int flags);

// The phonetic keys of one listed word: the Metaphone key padded with 0 bytes
// (it has none of its own), the Soundex-style key in its 15 characters.
struct ListedKeys {
    char metaphone[kDictionaryKeyLength + 1];
    char soundex[kDictionaryKeyLength + 1];  // the last byte is padding
};

// One place of an index: a slot's home is its tag modulo the slot count, so
// the index can be rebuilt and shifted without hashing the words again.
struct DictionarySlot {
    quint32 tag;  // the high half of the word's hash
    quint32 id;   // the word's number; kEmptySlot when free
};
inline constexpr quint32 kEmptySlot = 0xFFFFFFFFu;

// The listed words. Words, starts, flags and the index are complete at
// dictionaryReady; keys and crcs once keysReady is set (release). The arrays
// are the loader's own or lie in the pack's image; flags are always copied,
// since an own word's record may change a listed word's.
struct ListedWords {
    const char* text = nullptr;        // ISO 8859-1, words end to end
    const quint32* starts = nullptr;   // word i is text[starts[i], starts[i + 1])
    std::vector<quint8> flags;
    const ListedKeys* keys = nullptr;
    const qint32* crcs = nullptr;
    const DictionarySlot* slots = nullptr;  // a power of two, never full
    qsizetype slotCount = 0;
    std::atomic<bool> keysReady{false};

    qsizetype count() const { return qsizetype(flags.size()); }
    const char* wordAt(qsizetype i) const { return text + starts[i]; }
    qsizetype lengthAt(qsizetype i) const { return qsizetype(starts[i + 1] - starts[i]); }
    QString word(qsizetype i) const { return QString::fromLatin1(wordAt(i), lengthAt(i)); }
    // The number of the listed word, or -1.
    qsizetype find(quint32 tag, QStringView word) const;
    // Fills keys and crcs, then sets keysReady. A few hundred nanoseconds a
    // word: about 20 ms for the shipped list.
    void ComputeKeys();
    // Blocks until keysReady is set; only after dictionaryReady, whose loader
    // goes on to set it.
    void WaitForKeys() const;

    // The loader's own arrays, while it builds them.
    std::vector<char> ownText;
    std::vector<quint32> ownStarts;
    std::unique_ptr<ListedKeys[]> ownKeys;
    std::unique_ptr<qint32[]> ownCrcs;
    std::vector<DictionarySlot> ownSlots;
};

// An image starts at a boundary of this many bytes.
inline constexpr qsizetype kListedImageAlignment = 16;

// The image of built listed words with their keys (ListedWords::ComputeKeys
// done), for the pack: a header, then each array at a 16-byte boundary.
QByteArray ListedWordsImage(const ListedWords& listed);

// The listed words read in place from an image at `data` (which must stay for
// the run, and lie at a 16-byte boundary), keys ready; nullptr when the
// image is not one this program reads or does not hold together. Reads the
// header and the word starts; the rest only as lookups need it.
std::shared_ptr<ListedWords> ListedWordsInImage(const unsigned char* data, qsizetype size);

class DictionaryWords {
public:
    DictionaryWords() = default;
    DictionaryWords(DictionaryWords&&) = default;
    DictionaryWords& operator=(DictionaryWords&&) = default;

    qsizetype size() const { return listedCount() + added_.size(); }
    bool isEmpty() const { return size() == 0; }
    // One hash, and string comparisons only with words of the same hash.
    bool contains(QStringView word) const { return find(word) >= 0; }
    // Whether the lower-case form of `word` is a key; allocates nothing.
    bool containsLowerCase(QStringView word) const;
    // The word's record, or an empty record when it is not a key.
    DictionaryWord value(QStringView word) const;
    QList<QString> keys() const;
    // Adds `word` with `record`, or replaces its record. A listed word keeps
    // the fields that follow from the word and takes the record's flags.
    void insert(const QString& word, const DictionaryWord& record);
    // Removes an added word; listed words stay for the run (false).
    bool remove(QStringView word);
    void clear() { *this = DictionaryWords(); }

    // ---- the loader ----
    // Replaces the store with the listed words to come: at most `words` of
    // `textBytes` bytes together.
    void BeginListed(qsizetype words, qsizetype textBytes);
    // The next listed word: `base` followed by `rest`, ISO 8859-1. A word
    // already listed takes the new flags (the record is replaced).
    void AddListed(const char* base, qsizetype baseSize, const char* rest, qsizetype restSize, quint8 flags);
    // Makes room for the keys; the caller keeps the result to fill them in
    // after dictionaryReady (ListedWords::ComputeKeys).
    std::shared_ptr<ListedWords> FinishListed();
    // BeginListed, AddListed for each word of the word list records in
    // `buffer` (read in place), then FinishListed.
    std::shared_ptr<ListedWords> LoadListed(const char* buffer, qsizetype size);
    // Replaces the store with listed words made elsewhere (an image's).
    void AdoptListed(std::shared_ptr<ListedWords> listed);

    // ---- the suggestion pass ----
    // The listed words with their keys (waits for them), or nullptr.
    const ListedWords* listedWithKeys() const;
    const QList<DictionaryWord>& addedWords() const { return added_; }

private:
    using Slot = DictionarySlot;
    static constexpr quint32 kEmpty = kEmptySlot;

    qsizetype find(QStringView word) const;
    QStringView addedWord(qsizetype id) const { return added_[id - listedCount()].word; }
    qsizetype listedCount() const { return listed_ ? listed_->count() : 0; }
    bool sameWord(qsizetype id, QStringView word) const;
    void placeSlot(quint32 tag, quint32 id);
    void eraseSlot(qsizetype slot);
    void growIndex(qsizetype words);

    std::shared_ptr<ListedWords> listed_;
    QList<DictionaryWord> added_;
    std::vector<Slot> slots_;  // the added words; a power of two, at most half full
};

// Membership only: a view of dictionaryWords, for the page renderer.
class DictionaryWordSet {
public:
    explicit DictionaryWordSet(DictionaryWords& words) : words_(words) {}
    DictionaryWordSet(const DictionaryWordSet&) = delete;
    DictionaryWordSet& operator=(const DictionaryWordSet&) = delete;

    bool contains(QStringView word) const { return words_.contains(word); }
    bool containsLowerCase(QStringView word) const { return words_.containsLowerCase(word); }
    qsizetype size() const { return words_.size(); }
    QList<QString> keys() const { return words_.keys(); }
    // The set and the map change together: inserting a word that is not yet
    // a key adds it to both, as a word of flags 0.
    void insert(const QString& word, qint32 /*membership*/);
    bool remove(QStringView word) { return words_.remove(word); }

private:
    DictionaryWords& words_;
};

}  // namespace qm
