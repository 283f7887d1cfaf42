#include <gtest/gtest.h>

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstring>
#include <thread>

#include "core/crc.h"
#include "core/resource_pack.h"
#include "text/dictionary_words.h"
#include "text/phonetic_keys.h"
#include "text/spelling_dictionary.h"
#include "text/spelling_suggestions.h"
#include "text/text_state.h"

namespace qm {
namespace {

// The word list decoded the plain way: each word with the flags of its last
// record.
QHash<QString, int> DecodeWordList(const QByteArray& bytes) {
    QHash<QString, int> words;
    QString base;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const uchar flag = uchar(bytes[at++]);
        if (flag == 0) break;
        QString text;
        while (at < bytes.size() && uchar(bytes[at]) >= 32) text += QChar(char16_t(uchar(bytes[at++])));
        if ((flag & 0x10) == 0) base = text;
        const QString word = (flag & 0x10) == 0 ? text : base + (text.isEmpty() ? QStringLiteral("'s") : text);
        if (!word.isEmpty()) words.insert(word, flag & 15);
    }
    return words;
}

// The record of `word` computed the straightforward way.
DictionaryWord ExpectedRecord(const QString& word, int flags) {
    DictionaryWord d;
    d.word = word;
    for (const QChar c : word) d.lowerWord += c.toLower();
    d.crc = word.isEmpty() ? 0 : ComputeBufferCrc32(d.lowerWord.toUtf8());
    d.soundexKey = SoundexKey(word, 15);
    d.metaphoneKey = MetaphoneKey(word, 15);
    d.length = quint8(qMin<qsizetype>(word.size(), 255));
    d.flags = quint8(flags);
    return d;
}

void ExpectSameRecord(const DictionaryWord& got, const DictionaryWord& want) {
    SCOPED_TRACE(want.word.toStdString());
    EXPECT_EQ(got.word, want.word);
    EXPECT_EQ(got.lowerWord, want.lowerWord);
    EXPECT_EQ(got.crc, want.crc);
    EXPECT_EQ(got.soundexKey, want.soundexKey);
    EXPECT_EQ(got.metaphoneKey, want.metaphoneKey);
    EXPECT_EQ(got.length, want.length);
    EXPECT_EQ(got.flags, want.flags);
}

// Words of every text byte, alone, capitalised, amid letters and at both
// ends: accented letters (two UTF-8 bytes in the checksum), the blanks that
// the Metaphone key trims (0x20, 0x85, 0xA0) and the letters whose lower case
// is another byte.
QByteArray EveryTextByte() {
    QByteArray bytes;
    for (int b = 32; b < 256; ++b) {
        const char c = char(b);
        for (const QByteArray& word : {QByteArray(1, c), QByteArray("Sc") + c + "ool", QByteArray(1, c) + "ght" + c,
                                       QByteArray("x") + c + c + "s"}) {
            bytes += '\x01';
            bytes += word;
        }
    }
    return bytes + '\0';
}

QByteArray ShippedWordList() { return LoadPackEntry(ProgramPack(), QStringLiteral("dictionary.dat")); }

// The listed words of `list` as the packer writes them ready-made.
QByteArray ImageOf(const QByteArray& list) {
    DictionaryWords words;
    const std::shared_ptr<ListedWords> listed = words.LoadListed(list.constData(), list.size());
    listed->ComputeKeys();
    return ListedWordsImage(*listed);
}

// A copy of bytes that starts `shift` bytes after a 16-byte boundary, as an
// image lies in the pack; kept as long as the object.
struct PlacedBytes {
    QByteArray storage;
    const unsigned char* data = nullptr;
    qsizetype size = 0;
    explicit PlacedBytes(const QByteArray& bytes, qsizetype shift = 0) : storage(bytes.size() + 48, '\0'), size(bytes.size()) {
        auto* base = reinterpret_cast<unsigned char*>(storage.data());
        auto* at = base + (16 - quintptr(base) % 16) % 16 + shift;
        std::memcpy(at, bytes.constData(), size_t(bytes.size()));
        data = at;
    }
};

void PutU32(QByteArray& bytes, qsizetype at, quint32 value) { std::memcpy(bytes.data() + at, &value, 4); }
quint32 GetU32(const QByteArray& bytes, qsizetype at) {
    quint32 value = 0;
    std::memcpy(&value, bytes.constData() + at, 4);
    return value;
}

class DictionaryWordsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        spellingState.reset();
        spellingFlags.reset();
    }
};

// Every word's record, as held compactly, against the values computed from
// the word itself.
TEST_F(DictionaryWordsTest, EveryRecordHoldsTheValuesOfItsWord) {
    const struct {
        const char* name;
        QByteArray bytes;
    } lists[] = {
        {"the shipped list", ShippedWordList()},
        {"every ISO 8859-1 text byte", EveryTextByte()},
        {"a word listed twice takes its later flags", QByteArray("\x01" "Aaron" "\x03" "Aaron" "\x11" "\x01" "zed", 18)},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        Reset();
        ASSERT_FALSE(list.bytes.isEmpty());
        const QHash<QString, int> expected = DecodeWordList(list.bytes);
        LoadDictionaryThread(list.bytes);
        const DictionaryWords& words = spellingState.dictionaryWords;
        ASSERT_EQ(words.size(), expected.size());
        const QList<QString> keys = words.keys();
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), QSet<QString>(expected.keyBegin(), expected.keyEnd()));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            ExpectSameRecord(words.value(it.key()), ExpectedRecord(it.key(), it.value()));
            EXPECT_TRUE(spellingState.dictionaryWordSet.contains(it.key()));
        }
    }
}

// The listed words read in place from their image hold what the loader
// builds: every record, the own words beside them, and the suggestions,
// which read the image's keys.
TEST_F(DictionaryWordsTest, TheImageReadsAsTheBuiltWords) {
    const struct {
        const char* name;
        QByteArray bytes;
    } lists[] = {
        {"the shipped list", ShippedWordList()},
        {"every ISO 8859-1 text byte", EveryTextByte()},
        {"a word listed twice takes its later flags", QByteArray("\x01" "Aaron" "\x03" "Aaron" "\x11" "\x01" "zed", 18)},
        {"no words", QByteArray(1, '\0')},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        Reset();
        const QHash<QString, int> expected = DecodeWordList(list.bytes);
        const PlacedBytes image(ImageOf(list.bytes));
        ASSERT_TRUE(LoadDictionaryImage(image.data, image.size));
        EXPECT_TRUE(DictionaryIsReady());
        const DictionaryWords& words = spellingState.dictionaryWords;
        ASSERT_EQ(words.size(), expected.size());
        const QList<QString> keys = words.keys();
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), QSet<QString>(expected.keyBegin(), expected.keyEnd()));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            ExpectSameRecord(words.value(it.key()), ExpectedRecord(it.key(), it.value()));
            EXPECT_TRUE(spellingState.dictionaryWordSet.contains(it.key()));
        }
        EXPECT_FALSE(words.contains(u"Qwxyzzy"));
    }

    // Own words beside the image's, and a listed word's record changed.
    Reset();
    const PlacedBytes small(ImageOf(QByteArray("\x01" "house" "\x01" "Paris", 12)));
    ASSERT_TRUE(LoadDictionaryImage(small.data, small.size));
    DictionaryWords& words = spellingState.dictionaryWords;
    for (int i = 0; i < 200; ++i) words.insert(QStringLiteral("own%1").arg(i), MakeDictionaryWord(QStringLiteral("own%1").arg(i), 0));
    words.insert(QStringLiteral("house"), MakeDictionaryWord(QStringLiteral("house"), 7));
    EXPECT_EQ(words.value(u"house").flags, 7);
    EXPECT_EQ(words.size(), 202);
    for (int i = 0; i < 200; i += 2) EXPECT_TRUE(words.remove(QStringLiteral("own%1").arg(i)));
    EXPECT_FALSE(words.remove(u"Paris"));
    EXPECT_TRUE(words.contains(u"Paris"));
    EXPECT_TRUE(words.contains(u"own199"));
    EXPECT_FALSE(words.contains(u"own198"));
    EXPECT_EQ(words.size(), 102);

    // The same suggestions, in the same order, from either form.
    const QByteArray shipped = ShippedWordList();
    const PlacedBytes shippedImage(ImageOf(shipped));
    for (const char* typed : {"recieve", "freind", "beautifull", "Wensday", "acheive", "grammer"}) {
        SCOPED_TRACE(typed);
        Reset();
        LoadDictionaryThread(shipped);
        const int built = BuildSpellingSuggestions(QString::fromLatin1(typed));
        QStringList fromBuilt;
        for (const auto& suggestion : spellingState.spellingSuggestions) fromBuilt.append(suggestion.word);
        Reset();
        ASSERT_TRUE(LoadDictionaryImage(shippedImage.data, shippedImage.size));
        EXPECT_EQ(BuildSpellingSuggestions(QString::fromLatin1(typed)), built);
        QStringList fromImage;
        for (const auto& suggestion : spellingState.spellingSuggestions) fromImage.append(suggestion.word);
        EXPECT_EQ(fromImage, fromBuilt);
        EXPECT_GT(built, 0);
    }
}

// The packer puts zero bytes before an image up to a 16-byte boundary; they
// are skipped, wherever the entry starts.
TEST_F(DictionaryWordsTest, ZeroBytesBeforeTheImageAreSkipped) {
    const QByteArray image = ImageOf(QByteArray("\x01" "house", 6));
    for (qsizetype padding : {1, 4, 15}) {
        SCOPED_TRACE(padding);
        Reset();
        const PlacedBytes placed(QByteArray(padding, '\0') + image, 16 - padding);
        ASSERT_TRUE(LoadDictionaryImage(placed.data, placed.size));
        EXPECT_TRUE(IsKnownWord(QStringLiteral("house")));
    }
}

// An image that does not hold together is refused, the store left as it
// was, so that the word list is built instead; never a read outside it.
TEST_F(DictionaryWordsTest, AnImageThatDoesNotHoldTogetherIsRefused) {
    const QByteArray good = ImageOf(QByteArray("\x01" "house" "\x01" "Paris" "\x01" "zed", 16));
    // Header: magic, version, words, text bytes, slots, then where the
    // starts, flags, slots, keys, crcs and text lie, and the size.
    const qsizetype startsAt = GetU32(good, 20), crcsAt = GetU32(good, 36);
    const struct {
        const char* name;
        void (*spoil)(QByteArray&, qsizetype startsAt, qsizetype crcsAt);
        qsizetype shorter;
    } cases[] = {
        {"another kind of data", [](QByteArray& b, qsizetype, qsizetype) { b[0] = 'X'; }, 0},
        {"a later version", [](QByteArray& b, qsizetype, qsizetype) { PutU32(b, 4, 2); }, 0},
        {"cut short", [](QByteArray&, qsizetype, qsizetype) {}, 1},
        {"less than a header", [](QByteArray&, qsizetype, qsizetype) {}, -20},
        {"an index of no power of two", [](QByteArray& b, qsizetype, qsizetype) { PutU32(b, 16, GetU32(b, 16) - 1); }, 0},
        {"an index without a free slot", [](QByteArray& b, qsizetype, qsizetype) { PutU32(b, 16, 2); }, 0},
        {"more words than the arrays hold", [](QByteArray& b, qsizetype, qsizetype) { PutU32(b, 8, 0x40000000u); }, 0},
        {"the last word past the text",
         [](QByteArray& b, qsizetype starts, qsizetype) { PutU32(b, starts + 12, GetU32(b, starts + 12) + 1); }, 0},
        {"a word that starts after the next",
         [](QByteArray& b, qsizetype starts, qsizetype) { PutU32(b, starts + 4, 0xFFFFu); }, 0},
        {"keys outside the image", [](QByteArray& b, qsizetype, qsizetype) { PutU32(b, 32, GetU32(b, 44)); }, 0},
        {"checksums off their boundary",
         [](QByteArray& b, qsizetype, qsizetype crcs) { PutU32(b, 36, quint32(crcs + 4)); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        LoadDictionaryThread(QByteArray("\x01" "before", 7));
        spellingFlags.dictionaryReady.store(0);
        QByteArray spoilt = good;
        c.spoil(spoilt, startsAt, crcsAt);
        const qsizetype size = c.shorter >= 0 ? spoilt.size() - c.shorter : qsizetype(GetU32(good, 20)) + c.shorter;
        const PlacedBytes placed(spoilt.left(size));
        EXPECT_FALSE(LoadDictionaryImage(placed.data, placed.size));
        EXPECT_FALSE(DictionaryIsReady());
        EXPECT_TRUE(spellingState.dictionaryWords.contains(u"before"));
        EXPECT_FALSE(spellingState.dictionaryWords.contains(u"house"));
    }
    Reset();
    const PlacedBytes placed(good);
    EXPECT_TRUE(LoadDictionaryImage(placed.data, placed.size)) << "the unspoilt image";
}

// Until the loader has filled in the keys, a record is made from its word:
// never a half-built one.
TEST_F(DictionaryWordsTest, RecordsReadBeforeTheKeysAreComplete) {
    DictionaryWords words;
    words.BeginListed(3, 20);
    words.AddListed("", 0, "Aaron", 5, 1);
    words.AddListed("Aaron", 5, "'s", 2, 3);
    words.AddListed("", 0, "caf\xe9", 4, 1);
    const std::shared_ptr<ListedWords> listed = words.FinishListed();
    ASSERT_FALSE(listed->keysReady.load());
    const QString cafe = QStringLiteral("café");
    ExpectSameRecord(words.value(u"Aaron's"), ExpectedRecord(QStringLiteral("Aaron's"), 3));
    ExpectSameRecord(words.value(cafe), ExpectedRecord(cafe, 1));
    listed->ComputeKeys();
    ExpectSameRecord(words.value(u"Aaron's"), ExpectedRecord(QStringLiteral("Aaron's"), 3));
    ExpectSameRecord(words.value(cafe), ExpectedRecord(cafe, 1));
    EXPECT_EQ(words.value(u"Aaronic").word, QString());
}

// Own words come and go beside the listed ones through growth of the index
// and removals that shift later entries up: every word stays findable.
TEST_F(DictionaryWordsTest, OwnWordsComeAndGoWithoutLosingOthers) {
    LoadDictionaryThread(QByteArray("\x01" "house" "\x01" "Paris", 12));
    DictionaryWords& words = spellingState.dictionaryWords;
    QSet<QString> model = {QStringLiteral("house"), QStringLiteral("Paris")};
    const auto expectModel = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(words.size(), model.size());
        for (const QString& word : std::as_const(model)) ASSERT_TRUE(words.contains(word)) << word.toStdString();
        const QList<QString> keys = words.keys();
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), model);
    };
    QStringList own;
    for (int i = 0; i < 600; ++i) own.append(QStringLiteral("own%1").arg(i * 7919 % 1000));
    for (const QString& word : std::as_const(own)) {
        words.insert(word, MakeDictionaryWord(word, 0));
        model.insert(word);
    }
    expectModel("added");
    for (qsizetype i = 0; i < own.size(); i += 2) {
        EXPECT_TRUE(words.remove(own[i]));
        model.remove(own[i]);
        EXPECT_FALSE(words.contains(own[i]));
    }
    expectModel("every other removed");
    EXPECT_FALSE(words.remove(u"house"));  // listed words stay
    EXPECT_FALSE(words.remove(u"nowhere"));
    EXPECT_EQ(words.value(own[1]).word, own[1]);
    EXPECT_EQ(words.value(own[1]).soundexKey, SoundexKey(own[1], 15));
    for (qsizetype i = 1; i < own.size(); i += 2) {
        EXPECT_TRUE(words.remove(own[i]));
        model.remove(own[i]);
    }
    expectModel("all own words removed");
}

TEST_F(DictionaryWordsTest, TheSetAndTheMapChangeTogether) {
    LoadDictionaryThread(QByteArray("\x01" "house", 6));
    spellingState.dictionaryWordSet.insert(QStringLiteral("Zog"), 1);
    EXPECT_TRUE(spellingState.dictionaryWords.contains(u"Zog"));
    EXPECT_EQ(spellingState.dictionaryWords.value(u"Zog").flags, 0);
    spellingState.dictionaryWords.insert(QStringLiteral("house"), MakeDictionaryWord(QStringLiteral("house"), 7));
    EXPECT_EQ(spellingState.dictionaryWords.value(u"house").flags, 7);
    EXPECT_EQ(spellingState.dictionaryWordSet.size(), 2);
    EXPECT_TRUE(spellingState.dictionaryWordSet.remove(u"Zog"));
    EXPECT_FALSE(spellingState.dictionaryWords.contains(u"Zog"));
}

// The loader on its own thread while this one starts working the moment the
// lookups are handed over: own words go in and records are read while the
// loader still fills in the keys, and the suggestions wait for them. Run
// under ThreadSanitizer, this shows any unguarded sharing.
TEST_F(DictionaryWordsTest, ReadersStartAtTheHandOverWhileTheKeysAreFilledIn) {
    const QByteArray list = ShippedWordList();
    ASSERT_FALSE(list.isEmpty());
    std::atomic<bool> loaderDone{false};
    std::thread loader([&] {
        LoadDictionaryThread(list);
        loaderDone = true;
    });
    while (!DictionaryIsReady()) std::this_thread::yield();

    EXPECT_TRUE(IsKnownWord(QStringLiteral("Children")));
    EXPECT_EQ(ToggleUserWord(QStringLiteral("Zog"), 0), 1);
    ExpectSameRecord(spellingState.dictionaryWords.value(u"Aaron's"), ExpectedRecord(QStringLiteral("Aaron's"), 1));
    ExpectSameRecord(spellingState.dictionaryWords.value(u"Zog"), ExpectedRecord(QStringLiteral("Zog"), 0));
    EXPECT_GT(BuildSpellingSuggestions(QStringLiteral("recieve")), 2);
    EXPECT_EQ(spellingState.spellingSuggestions.value(0).word, QStringLiteral("receive"));
    EXPECT_EQ(ToggleUserWord(QStringLiteral("Zog"), 1), 1);
    loader.join();
    EXPECT_TRUE(loaderDone.load());
    EXPECT_FALSE(IsKnownWord(QStringLiteral("Zog")));
}

}  // namespace
}  // namespace qm
