#pragma once

// The words of the spelling dictionary, held compactly. The listed words (the
// pack's word list, about 100,000) sit end to end in one ISO 8859-1 text with
// fixed-size phonetic keys beside them; words added later (the teacher's own)
// are whole records. One open-addressing index of word numbers covers both.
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

// The listed words. Words, starts and flags are complete at dictionaryReady;
// keys and crcs are complete once keysReady is set (release).
struct ListedWords {
    std::vector<char> text;        // ISO 8859-1, words end to end
    std::vector<quint32> starts;   // word i is text[starts[i], starts[i + 1])
    std::vector<quint8> flags;
    std::unique_ptr<ListedKeys[]> keys;
    std::unique_ptr<qint32[]> crcs;
    std::atomic<bool> keysReady{false};

    qsizetype count() const { return qsizetype(flags.size()); }
    const char* wordAt(qsizetype i) const { return text.data() + starts[i]; }
    qsizetype lengthAt(qsizetype i) const { return qsizetype(starts[i + 1] - starts[i]); }
    QString word(qsizetype i) const { return QString::fromLatin1(wordAt(i), lengthAt(i)); }
    // Fills keys and crcs, then sets keysReady. A few hundred nanoseconds a
    // word: about 20 ms for the shipped list.
    void ComputeKeys();
    // Blocks until keysReady is set; only after dictionaryReady, whose loader
    // goes on to set it.
    void WaitForKeys() const;
};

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

    // ---- the suggestion pass ----
    // The listed words with their keys (waits for them), or nullptr.
    const ListedWords* listedWithKeys() const;
    const QList<DictionaryWord>& addedWords() const { return added_; }

private:
    // A slot's home is its tag modulo the slot count, so the index can be
    // rebuilt and shifted without hashing the words again.
    struct Slot {
        quint32 tag;  // the high half of the word's hash
        quint32 id;   // listed words first, then added_; kEmpty when free
    };
    static constexpr quint32 kEmpty = 0xFFFFFFFFu;

    qsizetype find(QStringView word) const;
    QStringView addedWord(qsizetype id) const { return added_[id - listedCount()].word; }
    qsizetype listedCount() const { return listed_ ? listed_->count() : 0; }
    bool sameWord(qsizetype id, QStringView word) const;
    void placeSlot(quint32 tag, quint32 id);
    void eraseSlot(qsizetype slot);
    void growIndex(qsizetype words);

    std::shared_ptr<ListedWords> listed_;
    QList<DictionaryWord> added_;
    std::vector<Slot> slots_;  // a power of two, at most half full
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
