#include <gtest/gtest.h>

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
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
