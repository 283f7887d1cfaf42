/*
 * Runs the start-up step that loads resources against the program's own pack, and against packs
 * rebuilt in memory with entries removed or replaced, then checks what the step left in the global
 * state. Alongside it stand tests for the version text, the phrase table, the icon names and the
 * dictionary loader. Because the loader runs on its own thread and writes to shared containers,
 * the fixture joins it before resetting them, and a test pack joins it before its bytes go.
 * Messages meant for the user go to a hook and are compared as text.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWindow>

#include <atomic>
#include <functional>
#include <thread>
#include <tuple>
#include <utility>

#include "app/app_state.h"
#include "app/dictionary_start.h"
#include "app/global_containers.h"
#include "app/startup.h"
#include "app/startup_resources.h"
#include "model/first_names.h"
#include "core/crc.h"
#include "core/program_end.h"
#include "core/resource_pack.h"
#include "editor/state_icons.h"
#include "editor/status_icons_state.h"
#include "model/catalogue_tables.h"
#include "model/font_sizes_state.h"
#include "model/records_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/statement_banks_state.h"
#include "model/translation.h"
#include "model/user_settings.h"
#include "support/test_paths.h"
#include "text/spelling_dictionary.h"
#include "text/spelling_suggestions.h"
#include "text/text_state.h"
#include "toolkit/font.h"
#include "toolkit/image.h"
#include "toolkit/threads.h"
#include "ui/ui_state.h"
#include "ui/window_headers.h"

namespace qm {
namespace {

// ---- packs made from the program's own, with entries left out or changed ----

void AppendU32(QByteArray& out, quint32 value) {
    // Lowest byte first whatever the machine's own byte order: 0x01020304 is appended as 04 03 02
    // 01.
    for (int i = 0; i < 4; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

// Every entry of the program pack, unpacked, farthest first.
const QList<std::pair<QString, QByteArray>>& ProgramEntries() {
    // The lambda runs on the first call and unpacks the whole pack; later calls return the same
    // list, so each rebuilt pack does not unpack it again.
    static const QList<std::pair<QString, QByteArray>> entries = [] {
        QList<std::pair<QString, QByteArray>> list;
        const qint64 count = CountPackEntries(ProgramPack());
        // Entries are numbered from 1, so the loop starts at the count itself and stops after 1.
        for (qint64 n = count; n >= 1; --n) {
            const QString name = GetPackEntryName(ProgramPack(), n);
            // An entry without a name cannot be loaded by name, so it is passed over.
            if (!name.isEmpty()) list.append({name, LoadPackEntry(ProgramPack(), name)});
        }
        return list;
    }();
    return entries;
}

// A stored-entries pack; the bytes live as long as the object.
struct TestPack {
    // pack() points into this array and copies nothing, so the array must not change or go while a
    // ResourcePack made from it is in use.
    QByteArray bytes;
    ResourcePack pack() const {
        const auto* start = reinterpret_cast<const unsigned char*>(bytes.constData());
        // The end pointer is one past the last byte.
        return {start, start + bytes.size()};
    }
    // Has to be spelled out, because declaring the copy constructor below takes away the implicit
    // default constructor.
    TestPack() = default;
    TestPack(const TestPack&) = default;
    // A dictionary loader that start-up left running reads this pack's bytes:
    // it must end before they go.
    ~TestPack();
};

// The program pack without `leaveOut`, with `replace` entries given new bytes.
TestPack PackWithout(const QStringList& leaveOut, const QList<std::pair<QString, QByteArray>>& replace = {}) {
    // Each entry is written as content, name, one byte of name length, then content size, a zero,
    // the checksum and the magic number, each of these four bytes long. The description of an
    // entry thus follows its data. The name length has a single byte, so names must stay within
    // 255 characters.
    TestPack result;
    QByteArray& out = result.bytes;
    out.append(QByteArray(4, '\0'));  // no magic before the first entry
    // With the four zeros above, this puts kPackTrailerSize zero bytes in front of the first magic
    // number.
    out.append(QByteArray(kPackTrailerSize - 4, '\0'));
    AppendU32(out, kPackMagic);
    // The pair is taken by value: `content` may be replaced below, and the list that
    // ProgramEntries() keeps for other tests must stay as it was.
    for (auto [name, content] : ProgramEntries()) {
        // Leaving out comes before replacing, so a name given in both lists is left out.
        if (leaveOut.contains(name, Qt::CaseInsensitive)) continue;
        // Replacing works on entries the program pack already has; a name that matches none of
        // them adds nothing. If a name is given twice, the later bytes win.
        for (const auto& [replaced, bytes] : replace)
            if (replaced.compare(name, Qt::CaseInsensitive) == 0) content = bytes;
        const QByteArray latin = name.toLatin1();
        out.append(content);
        out.append(latin);
        out.append(char(latin.size()));
        AppendU32(out, quint32(content.size()));
        AppendU32(out, 0);
        // The checksum is taken after any replacement, so a changed entry is still a well-formed
        // one and a test fails on its content, not on its checksum. An empty entry gets 0.
        AppendU32(out, content.isEmpty() ? 0 : quint32(ComputeBufferCrc32(content)));
        AppendU32(out, kPackMagic);
    }
    return result;
}

// Filled by the hook below, one string for each message with title and text joined by " | ", so a
// test can compare both at once.
QStringList capturedMessages;
void StartupResourcesCaptureMessage(const QString& title, const QString& text) { capturedMessages.append(title + " | " + text); }

// Polls every 2 ms and returns false once more than `timeoutMs` has passed, so a loader that never
// finishes fails the test instead of hanging it.
bool WaitForDictionary(int timeoutMs = 20000) {
    const qint64 start = tk::MonotonicMs();
    while (!DictionaryIsReady()) {
        if (tk::MonotonicMs() - start > timeoutMs) return false;
        tk::SleepMs(2);
    }
    return true;
}

// Waits for a loader that start-up left running.
void JoinDictionaryLoader() {
    // A handle of 0 means that no loader was started. Clearing it after the join lets the
    // destructor of a pack and TearDown both call this without joining the same thread twice.
    if (startupResources.dictionaryLoaderThread != 0) tk::JoinThread(startupResources.dictionaryLoaderThread, -1);
    startupResources.dictionaryLoaderThread = 0;
}

// Defined down here because JoinDictionaryLoader() is declared after the struct. It joins the
// current loader whichever pack that loader reads, so the end of a temporary or copied pack waits
// for it too.
TestPack::~TestPack() { JoinDictionaryLoader(); }

// A loader that waits to be let go.
std::atomic<bool> releaseLoader{true};
// True from the moment the thread enters SlowLoader until the real loader has returned, which lets
// a test tell a loader that is held back from one that never started.
std::atomic<bool> slowLoaderRunning{false};
// Holds the thread at the gate and then hands the same block to the real loader, so that after the
// release the word list is loaded in the ordinary way.
void SlowLoader(void* block) {
    slowLoaderRunning = true;
    while (!releaseLoader.load()) tk::SleepMs(2);
    DictionaryLoaderMain(block);
    slowLoaderRunning = false;
}

// The code under test keeps its results in globals, so each test starts from and leaves behind a
// reset state. Tests that loop over cases call TearDown and SetUp themselves to get the same fresh
// start for each row.
class StartupResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAll();
        // Must follow ResetAll(), which resets startupMessages and the hook with it.
        startupMessages.hook = StartupResourcesCaptureMessage;
        capturedMessages.clear();
    }
    void TearDown() override {
        // A loader left running would write into the next test's containers.
        releaseLoader = true;
        // Joined after the gate is opened, since a thread held in SlowLoader does not end before
        // that, and ahead of ResetAll(), which resets the struct that holds both thread handles.
        JoinDictionaryLoader();
        tk::JoinThread(startupResources.signInLibrariesThread, -1);
        ResetAll();
    }
    // Neither capturedMessages nor programEnd is reset here: SetUp clears the first, and a test
    // that makes the program end has to reset the second itself.
    static void ResetAll() {
        startupResources.reset();
        startupMessages.reset();
        startupState.reset();
        programIdentity.reset();
        firstValues.reset();
        translationState.reset();
        spellingState.reset();
        spellingFlags.reset();
        schoolRecords.reset();
        stateIconSet.reset();
        fontSizeTable.reset();
        bankLists.reset();
        tk::FreeAllImages();
        tk::FreeAllFonts();
    }
};

// ---- the version text ----

qint32 WallClock(int year, int month, int day, int hour) {
    // Taken as UTC, so the expected versions do not depend on the time zone of the machine running
    // the tests. The 32-bit result holds dates up to January 2038.
    return qint32(QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC).toSecsSinceEpoch());
}

// The expected texts follow x = (day of the year * 24 + hour) * 10000 / 8784, rounded down, with
// days counted from 1 and 8784 the hours of a leap year. Day 240, hour 15 gives 5775 hours and x =
// 6574, split as 6.5.74; 1 January at midnight gives 24 hours and x = 27, padded to 0.0.27.
// Minutes do not count: one second before 1970 is day 365, hour 23, so x = 9998.
TEST(ProgramVersionTest, YearAndTheHourOfTheYearAsReleaseFields) {
    const struct {
        const char* when;
        qint32 seconds;
        const char* version;
    } cases[] = {
        {"day 240, hour 15 of a leap year", WallClock(2024, 8, 27, 15), "2024r6.5.74"},
        {"day 20, hour 5: x = 552.14", WallClock(2023, 1, 20, 5), "2023r0.5.52"},
        {"day 22, hour 21: x = 625 exactly", WallClock(2023, 1, 22, 21), "2023r0.6.25"},
        {"1 January at midnight", WallClock(2025, 1, 1, 0), "2025r0.0.27"},
        {"midsummer noon", WallClock(2025, 6, 21, 12), "2025r4.7.13"},
        {"the last hour of a common year", WallClock(2023, 12, 31, 23), "2023r9.9.98"},
        {"30 December of a leap year", WallClock(2024, 12, 30, 23), "2024r9.9.98"},
        // x reaches 10000 on 31 December of a leap year: held at 9999 so the
        // day never sorts before the year's earlier builds.
        {"31 December of a leap year, midnight", WallClock(2024, 12, 31, 0), "2024r9.9.99"},
        {"31 December of a leap year, 23:00", WallClock(2024, 12, 31, 23), "2024r9.9.99"},
        {"before 1970", -1, "1969r9.9.98"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        EXPECT_EQ(ProgramVersionFromBuildTime(c.seconds), QString::fromLatin1(c.version));
    }
    // Versions are compared as plain text. That gives the order in time because each field has a
    // fixed width.
    EXPECT_LT(ProgramVersionFromBuildTime(WallClock(2024, 12, 30, 23)),
              ProgramVersionFromBuildTime(WallClock(2024, 12, 31, 23)));
}

TEST(ProgramVersionTest, EntryIsFourLittleEndianBytes) {
    QByteArray entry;
    AppendU32(entry, quint32(WallClock(2024, 8, 27, 15)));
    EXPECT_EQ(ProgramVersionFromEntry(entry), QStringLiteral("2024r6.5.74"));
    // The entry must be exactly four bytes: three or five give an empty text rather than a version
    // made from part of them.
    EXPECT_EQ(ProgramVersionFromEntry(entry.left(3)), QString());
    EXPECT_EQ(ProgramVersionFromEntry(entry + 'x'), QString());
}

// The release number is the one the sources name, whatever the hour of
// building: the pack's entry holds resources/version.txt's time exactly.
TEST(ProgramVersionTest, PackHoldsTheReleaseTimeOfTheSources) {
    QFile file(qm_test::SourcePath(u"/resources/version.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One line is read, and trimming drops its line end, which the exact date format below would
    // not accept.
    const QString line = QString::fromLatin1(file.readLine()).trimmed();
    const QDateTime release = QDateTime::fromString(line, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(release.isValid()) << line.toStdString();
    QByteArray expected;
    // The text names no time zone, so fromString() takes it as local time. Its date and time are
    // put together again as UTC, which keeps the machine's own offset out of the expected seconds.
    AppendU32(expected, quint32(QDateTime(release.date(), release.time(), Qt::UTC).toSecsSinceEpoch()));
    EXPECT_EQ(LoadPackEntry(ProgramPack(), QStringLiteral("Version")), expected);
}

// ---- the phrase table ----

TEST(PhraseTableTest, TheShippedTableIsEnglishTabWelshWithCrLf) {
    const QByteArray bytes = LoadPackEntry(ProgramPack(), QStringLiteral("translate.txt"));
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    const QString text = QString::fromUtf8(bytes);
    // Bytes that are not valid UTF-8 decode to the replacement character, which encodes to other
    // bytes, so the round trip shows them up.
    EXPECT_EQ(text.toUtf8(), bytes);  // valid UTF-8
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_GE(lines.size(), 100);
    QSet<QString> keys;
    for (const QString& line : lines) {
        // The text was split at CR LF pairs, so a CR or LF still inside a line is a lone one.
        EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) << line.toStdString();
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Stops the test here on a line without exactly one tab, because fields[1] is read below.
        ASSERT_EQ(fields.size(), 2) << line.toStdString();
        // The English side may have no blanks around it; the Welsh side must merely hold something
        // besides blanks.
        EXPECT_EQ(fields[0], fields[0].trimmed());
        EXPECT_FALSE(fields[1].trimmed().isEmpty()) << line.toStdString();
        // The English phrase is the key, so it may stand in the table once only.
        EXPECT_FALSE(keys.contains(fields[0])) << line.toStdString();
        keys.insert(fields[0]);
    }
}

// ---- icons ----

TEST(IconEntriesTest, FolderAndSecondEditionVariantBySlot) {
    // The variant's name is the plain name with "ta_" put in front of the file part, not of the
    // folder. Slots 106 and 108 show that the folder and the file type differ between slots.
    const struct {
        int slot;
        const char* plain;
        const char* variant;
    } cases[] = {
        {0, "icons/shaded.png", "icons/ta_shaded.png"},
        {62, "icons/logo.png", "icons/ta_logo.png"},
        {106, "images/sample.png", "images/ta_sample.png"},
        {108, "images/classlogo.jpg", "images/ta_classlogo.jpg"},
        {267, "icons/larger.png", "icons/ta_larger.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(IconEntries(c.slot).plain, QString::fromLatin1(c.plain));
        EXPECT_EQ(IconEntries(c.slot).variant, QString::fromLatin1(c.variant));
    }
}

// ---- the whole step ----

bool SameImage(int number, const QByteArray& encoded) {
    // Decodes the expected bytes into an image of its own and compares pixels with the slot. Bytes
    // that do not decode give 0 and count as different. Looking at the slot is a use of it, so an
    // image still kept encoded is decoded by this call.
    const int decoded = tk::DecodeImage(encoded);
    const bool same = decoded != 0 && tk::ImageCopy(decoded) == tk::ImageCopy(number);
    tk::FreeImage(decoded);
    return same;
}

// Follows the step in stages: what is there when it returns, what is still put off, what the first
// use then makes, and last the word list, which is loaded by a separate call.
TEST_F(StartupResourcesTest, LoadsEveryResourceOfTheProgramPack) {
    FillCatalogueTables();  // start-up fills the catalogue before this step
    // Atomic because the hook runs on the loader's thread while the test reads the values on its
    // own.
    std::atomic<int> readyCalls{0};
    std::atomic<bool> onWorker{false};
    const std::thread::id ui = std::this_thread::get_id();
    spellingFlags.readyHook = [&] {
        ++readyCalls;
        onWorker = std::this_thread::get_id() != ui;
    };

    ASSERT_EQ(LoadStartupResources(ProgramPack()), StepResult::Continue);
    EXPECT_TRUE(capturedMessages.isEmpty()) << capturedMessages.join(QLatin1Char('\n')).toStdString();
    // The word list waits for the login window to be on screen.
    EXPECT_EQ(startupResources.dictionaryLoaderThread, 0u);
    EXPECT_EQ(spellingFlags.loaderAtWork.load(), 0);

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}r\\d\\.\\d\\.\\d\\d$"))
                    .match(startupResources.programVersion).hasMatch())
        << startupResources.programVersion.toStdString();
    // The step leaves the map empty; it is filled when a language other than the current one is
    // asked for.
    EXPECT_TRUE(translationState.translationMap.isEmpty());
    EXPECT_EQ(BuildTranslationMap(0), 0);  // 0 is already the language
    EXPECT_EQ(BuildTranslationMap(1), 1);
    EXPECT_EQ(translationState.translationMap.value(QStringLiteral("Mathematics")), QStringLiteral("Mathemateg"));
    // The first names wait for the first pronoun guess.
    EXPECT_FALSE(startupResources.firstNameGendersRead);
    EXPECT_TRUE(startupResources.firstNameGenders.isEmpty());
    ASSERT_FALSE(schoolRecords.subjectList.isEmpty());
    // A subject's id is its catalogue code with the sign turned.
    EXPECT_EQ(schoolRecords.subjectList.front().id, -subjectCatalogue.front().code);

    // Every icon and every image made from one waits for its first use.
    for (int slot = 0; slot < kIconTableSlots; ++slot) EXPECT_TRUE(tk::ImageKeptEncoded(slot)) << slot;
    // Each row holds the source slot, the number of the image made from it and the side in pixels:
    // image 275 is slot 218 brought to 25 by 25. The state icons have no fixed numbers, so theirs
    // are read from startupResources.
    const std::tuple<int, int, int> derived[] = {
        {218, 275, 25}, {48, 276, 25}, {49, 277, 12}, {50, 278, 12},
        {51, startupResources.stateIcons[0], 20}, {39, startupResources.stateIcons[1], 20},
        {40, startupResources.stateIcons[2], 20}, {41, startupResources.stateIcons[3], 20},
        {45, startupResources.stateIcons[4], 20}};
    for (const auto& [source, number, side] : derived) EXPECT_TRUE(tk::ImageKeptEncoded(number)) << number;
    // No handle exists before StateIcon() is first called for that state.
    for (int state = 0; state < kStateIconSlots; ++state) EXPECT_FALSE(stateIconSet.stateIcons[state]);
    EXPECT_EQ(startupResources.updateHighlightImage, 0);

    // At first use each is what decoding and copying at start-up made.
    EXPECT_TRUE(SameImage(62, LoadPackEntry(ProgramPack(), QStringLiteral("icons/logo.png"))));
    EXPECT_TRUE(SameImage(108, LoadPackEntry(ProgramPack(), QStringLiteral("images/classlogo.jpg"))));
    // Slot 62 was decoded by the comparison above, while slot 63, which nothing has used, is still
    // encoded: each slot is decoded by itself.
    EXPECT_FALSE(tk::ImageKeptEncoded(62));
    EXPECT_TRUE(tk::ImageKeptEncoded(63));
    EXPECT_EQ(tk::ImageWidth(tk::kScratchImage), 1);
    EXPECT_EQ(tk::ImageDepth(tk::kScratchImage), 24);
    for (const auto& [source, number, side] : derived) {
        SCOPED_TRACE(number);
        // Makes the expected image by hand, decoding, copying and resizing at once, so that the
        // image made at first use can be compared with it pixel by pixel.
        const int eager = tk::DecodeImage(LoadPackEntry(ProgramPack(), IconEntries(source).plain));
        ASSERT_EQ(tk::CopyImage(eager, eager), eager);
        ASSERT_TRUE(tk::ResizeImage(eager, side, side, true));
        EXPECT_EQ(tk::ImageWidth(number), side);
        EXPECT_EQ(tk::ImageCopy(number), tk::ImageCopy(eager));
    }
    for (int state = 0; state < kStateIconSlots; ++state) {
        const ImageHandle& icon = StateIcon(state);
        ASSERT_TRUE(icon);
        EXPECT_EQ(*icon, tk::ImageCopy(startupResources.stateIcons[state]));
        // The second call must return the handle made by the first.
        EXPECT_EQ(StateIcon(state), icon) << "made once";
    }
    // 0 would mean that no image could be made. The first call makes it, and the next must give
    // the same number rather than a second image.
    const int highlight = UpdateHighlightImage();
    ASSERT_NE(highlight, 0);
    EXPECT_EQ(UpdateHighlightImage(), highlight);
    EXPECT_EQ(tk::ImageWidth(highlight), tk::ImageWidth(47));
    // QImage treats images of different formats as unequal, so image 47 is brought to
    // premultiplied ARGB before the comparison.
    EXPECT_NE(tk::ImageCopy(highlight), tk::ImageCopy(47).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    const int composed = ComposeIconImage(kUpdateHighlightCode, 1);
    EXPECT_EQ(tk::ImageCopy(highlight), tk::ImageCopy(composed));

    // The names the program asks for reach installed families: no alert.
    const std::tuple<int, const char*, double> fonts[] = {{100, "DejaVu Sans", 13.0}, {101, "DejaVu Sans", 22.0},
                                                          {106, "DejaVu Sans", 12.0}, {108, "DejaVu Sans Mono", 10.0},
                                                          {111, "DejaVu Sans", 10.0}};
    for (const auto& [font, family, size] : fonts) {
        EXPECT_EQ(tk::FontSlotFamily(font), QString::fromLatin1(family)) << font;
        EXPECT_EQ(fontSizeTable.fontSizes[font], size) << font;
    }
    // For these slots it is enough that some font is loaded; family and size are not compared.
    for (int font : {102, 103, 104, 105, 107, 110}) EXPECT_TRUE(tk::FontLoaded(font)) << font;

    // Up to here the loader's handle was 0. This call starts it, and the hook must then run once
    // and away from the test's thread.
    StartLoadersBehindLoginWindow();
    ASSERT_TRUE(WaitForDictionary());
    EXPECT_EQ(readyCalls.load(), 1);
    EXPECT_TRUE(onWorker.load());
    EXPECT_GT(spellingState.dictionaryWords.size(), 95000);
}

TEST_F(StartupResourcesTest, SecondEditionTakesTheVariantWhereThereIsOne) {
    programIdentity.secondEditionFlag = 1;
    ASSERT_EQ(LoadStartupResources(ProgramPack()), StepResult::Continue);
    EXPECT_TRUE(SameImage(62, LoadPackEntry(ProgramPack(), QStringLiteral("icons/ta_logo.png"))));
    // Shows that the two logos differ, without which the check above would also pass with the
    // plain icon in the slot.
    EXPECT_FALSE(SameImage(62, LoadPackEntry(ProgramPack(), QStringLiteral("icons/logo.png"))));
    // Slot 0 has a variant name too, but the plain picture is expected, so the step falls back
    // icon by icon and not for the whole set.
    EXPECT_TRUE(SameImage(0, LoadPackEntry(ProgramPack(), QStringLiteral("icons/shaded.png"))));
}

TEST_F(StartupResourcesTest, SecondEditionFallsBackToThePlainIcon) {
    programIdentity.secondEditionFlag = 1;
    // Kept in a variable because pack() points into its bytes, which must last through the step
    // and the comparison.
    const TestPack pack = PackWithout({QStringLiteral("icons/ta_logo.png")});
    ASSERT_EQ(LoadStartupResources(pack.pack()), StepResult::Continue);
    EXPECT_TRUE(SameImage(62, LoadPackEntry(ProgramPack(), QStringLiteral("icons/logo.png"))));
}

// The icons read ahead, before the application object exists and the edition
// is known, are what reading them in the step would give; read from another
// pack than the step's, they are not used.
TEST_F(StartupResourcesTest, IconsReadAheadAreTheStepsOwn) {
    const TestPack withoutVariant = PackWithout({QStringLiteral("icons/ta_logo.png")});
    const TestPack brokenIcon =
        PackWithout({}, {{QStringLiteral("icons/ok.png"), QByteArray("this is not a picture")}});
    // In the second row the pack read ahead has the variant logo and the step's pack does not. Had
    // the step used the icons read ahead, slot 62 would show the variant; the plain logo proves
    // that it read its own pack.
    const struct {
        const char* what;
        ResourcePack readAhead;
        ResourcePack step;
        const char* logoEntry;  // what slot 62 holds; null: start-up ends
    } cases[] = {
        {"the same pack", ProgramPack(), ProgramPack(), "icons/ta_logo.png"},
        {"another pack", ProgramPack(), withoutVariant.pack(), "icons/logo.png"},
        {"a pack with a broken icon", brokenIcon.pack(), brokenIcon.pack(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs fresh globals, or icons read ahead for the row before could still be
        // there.
        TearDown();
        SetUp();
        // Called before the edition flag is set, so the reading cannot depend on the edition.
        ReadIconEntriesAhead(c.readAhead);
        programIdentity.secondEditionFlag = 1;
        if (c.logoEntry == nullptr) {
            EXPECT_EQ(LoadStartupResources(c.step), StepResult::EndProgram);
            // Exactly one message is expected over both calls, so reading ahead adds none of its
            // own about the broken icon.
            EXPECT_EQ(capturedMessages, QStringList{QStringLiteral("Error loading | Unable to decompress 'icons/ok.png'.")});
            continue;
        }
        ASSERT_EQ(LoadStartupResources(c.step), StepResult::Continue);
        EXPECT_TRUE(SameImage(62, LoadPackEntry(ProgramPack(), QString::fromLatin1(c.logoEntry))));
        EXPECT_TRUE(SameImage(0, LoadPackEntry(ProgramPack(), QStringLiteral("icons/shaded.png"))));
    }
}

TEST_F(StartupResourcesTest, AMissingEntryEndsStartUpWithItsMessage) {
    const QByteArray notAnImage("this is not a picture");
    const struct {
        const char* what;
        TestPack pack;
        const char* message;
        // Icons are loaded in slot order, so this slot must exist and the next must not: without
        // icons/m_add.png slot 2 is filled and slot 3 is empty. With -1 the slot checked is 0,
        // which shows that the word list and the names are looked for before the icons.
        int lastSlotLoaded;  // -1: no icon loaded yet
    } cases[] = {
        {"no word list", PackWithout({QStringLiteral("dictionary.dat")}), "Quillmark | Cannot load dictionary.", -1},
        {"no names", PackWithout({QStringLiteral("names.dat")}), "Quillmark | Cannot load names.", -1},
        {"no icon", PackWithout({QStringLiteral("icons/m_add.png")}),
         "Error loading | Unable to decompress 'icons/m_add.png'.", 2},
        {"no image", PackWithout({QStringLiteral("images/classlogo.jpg")}),
         "Error loading | Unable to decompress 'images/classlogo.jpg'.", 107},
        // An icon that does not decode counts as missing, never as an empty picture.
        {"an icon that is no picture", PackWithout({}, {{QStringLiteral("icons/ok.png"), notAnImage}}),
         "Error loading | Unable to decompress 'icons/ok.png'.", 52},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Set after SetUp, which resets the identity. The messages about the word list and the
        // names carry this title; those about icons have a title of their own.
        programIdentity.programTitle = QStringLiteral("Quillmark");
        EXPECT_EQ(LoadStartupResources(c.pack.pack()), StepResult::EndProgram);
        EXPECT_EQ(capturedMessages, QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(startupState.exitCode, 1);
        EXPECT_EQ(tk::ImageExists(c.lastSlotLoaded + 1), false);
        if (c.lastSlotLoaded >= 0) {
            EXPECT_TRUE(tk::ImageExists(c.lastSlotLoaded));
        }
        // Fonts come after the icons, so none of these endings gets as far as loading one.
        EXPECT_FALSE(tk::FontLoaded(106));
    }
}

// Runs the sequence itself instead of the single step, to show that the step's result stops
// everything after it.
TEST_F(StartupResourcesTest, WithoutNamesTheProgramEndsBeforeAnyWindow) {
    const TestPack pack = PackWithout({QStringLiteral("names.dat")});
    StartupSequence sequence = DefaultStartupSequence();
    QStringList ran;
    const QSet<QString> runReal = {QStringLiteral("PrepareStartupConstants"), QStringLiteral("CreateGlobalContainers"),
                                   QStringLiteral("SetSettingDefaults"), QStringLiteral("EnableImageCodecs")};
    for (StartupStep& step : sequence) {
        // The old function is copied out before step.run is overwritten, since the new one has to
        // call it.
        const auto original = step.run;
        const QString name = step.name;
        step.run = [&ran, &pack, original, name, runReal] {
            ran.append(name);
            // This step is run for real, but on the pack without names. The four in runReal do
            // their own work, and the rest are recorded and passed.
            if (name == QLatin1String("LoadStartupResources")) return LoadStartupResources(pack.pack());
            return runReal.contains(name) ? original() : StepResult::Continue;
        };
    }
    programIdentity.programTitle = QStringLiteral("Quillmark");
    QByteArray program("Quillmark");
    char* argv[] = {program.data(), nullptr};
    int argc = 1;
    EXPECT_EQ(RunStartupSequence(sequence, argc, argv), 1);
    // The name is recorded before the step runs, so the step that ended the program stands last
    // and nothing was started after it.
    EXPECT_EQ(ran.last(), QStringLiteral("LoadStartupResources"));
    EXPECT_EQ(capturedMessages, QStringList{QStringLiteral("Quillmark | Cannot load names.")});
    for (QWindow* window : QGuiApplication::topLevelWindows()) EXPECT_FALSE(window->isVisible());
}

// ---- the dictionary loader ----

// Start-up goes on while the loader still works (the wait has a limit), and
// every spelling feature stays off until the word list is in.
TEST_F(StartupResourcesTest, StartUpGoesOnWhileTheLoaderStillWorks) {
    // The gate must be closed before the thread starts, or SlowLoader would go straight through
    // it.
    releaseLoader = false;
    EXPECT_EQ(StartDictionaryLoader(ProgramPack(), kDictionaryWaitMs, SlowLoader), DictionaryStart::Loading);
    EXPECT_TRUE(slowLoaderRunning.load());
    EXPECT_FALSE(DictionaryIsReady());
    // The same word is found once the loader is released, so the answer here comes from the list
    // not being ready and not from the word.
    EXPECT_FALSE(IsKnownWord(QStringLiteral("house")));
    EXPECT_EQ(BuildSpellingSuggestions(QStringLiteral("hous")), 0);
    EXPECT_EQ(ToggleUserWord(QStringLiteral("Zog"), 0), 0);
    releaseLoader = true;
    ASSERT_TRUE(WaitForDictionary());
    EXPECT_TRUE(IsKnownWord(QStringLiteral("house")));
}

TEST_F(StartupResourcesTest, AQuickLoaderEndsTheWaitAtOnce) {
    // The list is 1 + 3 + 1 + 3 = 8 bytes long and gives two words.
    const TestPack pack = PackWithout({}, {{QStringLiteral("dictionary.dat"), QByteArray("\x01" "one\x01" "two", 8)}});
    EXPECT_EQ(StartDictionaryLoader(pack.pack()), DictionaryStart::Ready);
    EXPECT_TRUE(DictionaryIsReady());
    EXPECT_EQ(spellingState.dictionaryWords.size(), 2);
    // The temporary pack lasts until this statement ends, and its destructor then joins the loader
    // started for the first pack.
    EXPECT_EQ(StartDictionaryLoader(PackWithout({QStringLiteral("dictionary.dat")}).pack()), DictionaryStart::Missing);
}

TEST_F(StartupResourcesTest, IdleWorkRedrawsAndAddsTheTeachersWordsOnce) {
    int redraws = 0;
    const auto mark = [&] { ++redraws; };
    // The user's own words are kept in one string, separated by carriage returns. They are out of
    // order here, so the sorting done when they are added can be seen.
    spellingState.userSpelling = QStringLiteral("zeta\ralpha");
    DictionaryIdleWork(mark);  // still loading: nothing happens
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(spellingFlags.userWordsAdded.load(), 0);

    // Called directly on the test's thread, so the list is complete when it returns and no waiting
    // is needed.
    LoadDictionaryThread(QByteArray("\x01" "house", 6));
    DictionaryIdleWork(mark);  // the loader's redraw; the own words go in
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(spellingFlags.userWordsAdded.load(), 1);
    EXPECT_EQ(spellingState.userSpelling, QStringLiteral("alpha\rzeta"));
    // The word was entered as "zeta", and the capitalised form is accepted as well.
    EXPECT_TRUE(IsKnownWord(QStringLiteral("Zeta")));
    DictionaryIdleWork(mark);  // the redraw for the own words
    EXPECT_EQ(redraws, 2);
    // Nothing is left to do after the two redraws, so further idle calls change nothing.
    DictionaryIdleWork(mark);
    EXPECT_EQ(redraws, 2);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// Without even the substitute font the program cannot draw a window: start-up
// says so and ends in order, rather than the process ending on the spot.
TEST_F(StartupResourcesTest, WithoutAnyFontStartUpEndsAfterSayingSo) {
    FillCatalogueTables();
    programIdentity.programTitle = QStringLiteral("Quillmark");
    // Makes each font family count as not installed, the substitute included.
    tk::SetFontAvailabilityForTest([](const QString&) { return false; });
    const StepResult result = LoadStartupResources(ProgramPack());
    // Undone before the first check: the fixture does not reset this hook, and a failed ASSERT
    // would leave the test with it still set.
    tk::SetFontAvailabilityForTest(nullptr);
    EXPECT_EQ(result, StepResult::EndProgram);
    EXPECT_EQ(startupState.exitCode, 1);
    ASSERT_FALSE(capturedMessages.isEmpty());
    EXPECT_TRUE(capturedMessages.front().startsWith(QStringLiteral("Please contact support!!!")));
    EXPECT_TRUE(capturedMessages.contains(
        QStringLiteral("Font error | Unable to load the 'Arial' font.  Please make sure you have this font installed on "
                       "your computer!")))
        << capturedMessages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ProgramEndCode(), 1);
    // ResetAll() leaves programEnd alone, so the recorded end would otherwise carry over into
    // later tests.
    programEnd.reset();
}

}  // namespace
}  // namespace qm
