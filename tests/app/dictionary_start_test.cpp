#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <utility>
#include <vector>

#include <zlib.h>

#include "app/dictionary_start.h"
#include "core/resource_pack.h"
#include "model/session_state.h"
#include "text/dictionary_words.h"
#include "text/spelling_dictionary.h"
#include "text/spelling_suggestions.h"
#include "text/text_state.h"
#include "toolkit/threads.h"

namespace qm {
namespace {

// A wait no loader reaches, however slow the machine (a sanitizer build).
constexpr int kNoTimeLimitMs = 600'000;

class DictionaryStartTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        holdLoader = false;
        if (startupResources.dictionaryLoaderThread != 0) tk::JoinThread(startupResources.dictionaryLoaderThread, -1);
        Reset();
    }
    static void Reset() {
        startupResources.reset();
        spellingState.reset();
        spellingFlags.reset();
    }
    static inline std::atomic<bool> holdLoader{false};
};

// Start-up waits for lookups, not for the loader's later work (the phonetic
// keys): the real loader, held right after its hand-over, does not keep
// start-up waiting, and everything but the suggestions works at once.
TEST_F(DictionaryStartTest, StartUpGoesOnOnceLookupsAreReady) {
    holdLoader = true;
    spellingFlags.readyHook = [] {
        while (holdLoader.load()) tk::SleepMs(1);
    };
    EXPECT_EQ(StartDictionaryLoader(ProgramPack(), kNoTimeLimitMs), DictionaryStart::Ready);
    EXPECT_FALSE(tk::ThreadEnded(startupResources.dictionaryLoaderThread));
    EXPECT_TRUE(IsKnownWord(QStringLiteral("Wonderful")));
    EXPECT_EQ(ToggleUserWord(QStringLiteral("Zog"), 0), 1);
    holdLoader = false;
    EXPECT_GT(BuildSpellingSuggestions(QStringLiteral("freind")), 0);
    EXPECT_EQ(spellingState.spellingSuggestions.value(0).word, QStringLiteral("friend"));
}

// The real loader, a little late: start-up does not wait for it.
void LateLoader(void* block) {
    tk::SleepMs(150);
    DictionaryLoaderMain(block);
}

// Start-up hands the packed word list to the loader's thread and goes on at
// once; an answer a teacher acts on before the loader is done waits for it,
// and the own words kept meanwhile are in by then.
TEST_F(DictionaryStartTest, StartUpDoesNotWaitButAnAnswerATeacherActsOnDoes) {
    const qint64 start = tk::MonotonicMs();
    EXPECT_EQ(StartDictionaryLoader(ProgramPack(), kStartupDictionaryWaitMs, LateLoader), DictionaryStart::Loading);
    EXPECT_FALSE(DictionaryIsReady());
    spellingState.userSpelling = QStringLiteral("Zog");  // as the sign-in keeps them
    EXPECT_TRUE(AwaitDictionary());
    EXPECT_GE(tk::MonotonicMs() - start, 150) << "the answer waited for the loader";
    EXPECT_TRUE(IsKnownWord(QStringLiteral("Wonderful")));
    EXPECT_TRUE(IsKnownWord(QStringLiteral("Zog")));
    EXPECT_EQ(spellingFlags.userWordsAdded.load(), 1);
    EXPECT_EQ(spellingFlags.spellingRedrawPending.load(), 1) << "what was drawn meanwhile is checked again";
}

// With no loader at work the answer comes at once, as the dictionary stands.
TEST_F(DictionaryStartTest, WithoutALoaderNothingWaits) {
    EXPECT_FALSE(AwaitDictionary());
    LoadDictionaryThread(QByteArray("\x01" "house", 6));
    EXPECT_TRUE(AwaitDictionary());
    EXPECT_TRUE(IsKnownWord(QStringLiteral("house")));
}

// The address range of each mapping of the file `name` in this process.
std::vector<std::pair<quintptr, quintptr>> MappingsOf(const QString& name) {
    std::vector<std::pair<quintptr, quintptr>> ranges;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return ranges;
    const QString canonical = QFileInfo(name).canonicalFilePath();
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || QString::fromLocal8Bit(fields[5]) != canonical) continue;
        const QList<QByteArray> range = fields[0].split('-');
        ranges.emplace_back(range[0].toULongLong(nullptr, 16), range[1].toULongLong(nullptr, 16));
    }
    return ranges;
}

bool LiesIn(const void* at, const std::vector<std::pair<quintptr, quintptr>>& ranges) {
    const auto address = quintptr(at);
    for (const auto& [from, to] : ranges)
        if (address >= from && address < to) return true;
    return false;
}

QString ImageBesideThisProgram() { return DictionaryImageFiles(QCoreApplication::applicationDirPath()).front(); }

// The build puts the image beside the program (and beside this test), made
// from exactly the pack's word list: a stale or different image would spell
// otherwise than the list says.
TEST_F(DictionaryStartTest, TheImageBesideTheProgramIsThatOfThePacksWordList) {
    const QByteArray list = LoadPackEntry(ProgramPack(), QString::fromLatin1(kDictionaryEntry));
    ASSERT_FALSE(list.isEmpty());
    DictionaryWords words;
    const std::shared_ptr<ListedWords> built = words.LoadListed(list.constData(), list.size());
    built->ComputeKeys();

    // Then the word list's CRC-32 and the tag, which the loader checks.
    QByteArray expected = ListedWordsImage(*built);
    const auto crc = quint32(crc32_z(0, reinterpret_cast<const Bytef*>(list.constData()), z_size_t(list.size())));
    for (int i = 0; i < 4; ++i) expected.append(char((crc >> (8 * i)) & 0xFF));
    expected.append("QMWC", 4);

    QFile image(ImageBesideThisProgram());
    ASSERT_TRUE(image.open(QIODevice::ReadOnly)) << qPrintable(image.fileName());
    EXPECT_TRUE(image.readAll() == expected);
    EXPECT_EQ(FindPackEntry(ProgramPack(), QString::fromLatin1(kDictionaryImageFile)), nullptr)
        << "the pack of every executable no longer carries it";
}

// Start-up's loader maps the image and reads the words in place, with their
// keys ready at once, and spells as before.
TEST_F(DictionaryStartTest, TheLoaderReadsTheWordsInPlace) {
    EXPECT_EQ(StartDictionaryLoader(ProgramPack(), kNoTimeLimitMs), DictionaryStart::Ready);
    tk::JoinThread(startupResources.dictionaryLoaderThread, -1);
    startupResources.dictionaryLoaderThread = 0;
    const ListedWords* listed = spellingState.dictionaryWords.listedWithKeys();
    ASSERT_NE(listed, nullptr);
    const auto mapped = MappingsOf(ImageBesideThisProgram());
    EXPECT_TRUE(LiesIn(listed->text, mapped)) << "the words were copied";
    EXPECT_TRUE(LiesIn(listed->keys, mapped)) << "the keys were computed";
    EXPECT_GT(listed->count(), 90000);
    EXPECT_TRUE(IsKnownWord(QStringLiteral("Wonderful")));
    EXPECT_FALSE(IsKnownWord(QStringLiteral("Wonderfull")));
    EXPECT_EQ(ToggleUserWord(QStringLiteral("Zog"), 0), 1);
    EXPECT_TRUE(IsKnownWord(QStringLiteral("Zog")));
    EXPECT_GT(BuildSpellingSuggestions(QStringLiteral("freind")), 0);
    EXPECT_EQ(spellingState.spellingSuggestions.value(0).word, QStringLiteral("friend"));
}

// Where the image is looked for: beside the program, else in an install's
// data folder; one that is missing, cannot be read or was made from another
// word list (left by an older program) leaves the packed word list to be
// unpacked, and spelling works either way.
TEST_F(DictionaryStartTest, TheImageIsFoundBesideOrInstalledElseTheWordListIsUnpacked) {
    QFile good(ImageBesideThisProgram());
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray image = good.readAll();
    struct Case {
        const char* name;
        const char* place;  // under the folder, beside "bin/" where the program is; null: no file
        QByteArray bytes;
        bool inPlace;
    };
    const Case cases[] = {
        {"beside the program", "bin/dictionary.img", image, true},
        {"installed", "share/quillmark/dictionary.img", image, true},
        {"missing", nullptr, {}, false},
        {"empty", "bin/dictionary.img", QByteArray(), false},
        {"cut short", "bin/dictionary.img", image.left(image.size() / 2), false},
        {"no image", "bin/dictionary.img", QByteArray(4096, 'x'), false},
        {"another version", "bin/dictionary.img", QByteArray(image).replace(4, 1, "\x09"), false},
        {"another word list", "bin/dictionary.img", QByteArray(image).replace(image.size() - 8, 1, "\x5a"), false},
        {"no trailer", "bin/dictionary.img", image.chopped(8), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        QTemporaryDir folder;
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("bin")));
        if (c.place != nullptr) {
            const QString file = folder.filePath(QString::fromLatin1(c.place));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        }
        EXPECT_EQ(StartDictionaryLoader(ProgramPack(), kNoTimeLimitMs, DictionaryLoaderMain, folder.filePath(QStringLiteral("bin"))),
                  DictionaryStart::Ready);
        tk::JoinThread(startupResources.dictionaryLoaderThread, -1);
        startupResources.dictionaryLoaderThread = 0;
        const ListedWords* listed = spellingState.dictionaryWords.listedWithKeys();
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->ownText.empty(), c.inPlace) << "read in place, not unpacked";
        if (c.place != nullptr && c.inPlace) {
            EXPECT_TRUE(LiesIn(listed->text, MappingsOf(folder.filePath(QString::fromLatin1(c.place)))));
        }
        EXPECT_TRUE(IsKnownWord(QStringLiteral("Wonderful")));
        EXPECT_FALSE(IsKnownWord(QStringLiteral("Wonderfull")));
        EXPECT_GT(BuildSpellingSuggestions(QStringLiteral("freind")), 0);
        EXPECT_EQ(spellingState.spellingSuggestions.value(0).word, QStringLiteral("friend"));
    }
}

}  // namespace
}  // namespace qm
