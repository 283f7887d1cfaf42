/*
 * Checks the resource pack from three sides: packs put together here byte by byte, packs made by
 * the real packer program, and the pack linked into the program. The hand-made ones start as
 * FixtureEntry lists that Assemble turns into bytes and View wraps as a ResourcePack for the
 * reading functions. The reader walks from the end of a pack towards its start, entry by entry.
 * Successful lookups record their sizes and CRC in the shared packLastFound, so tests read it
 * straight after the lookup they mean, and the fixture resets it.
 */
#include "core/resource_pack.h"
#include "core/core_state.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <lzma.h>
#include <zlib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

namespace qm {
namespace {

// ---- hand-assembled packs ----

void PutU32(QByteArray& out, quint32 v) {
    // Low byte first: 0x01020304 is written as 04 03 02 01, whatever the byte order of the
    // machine.
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// Taken over the unpacked content, also for packed entries, so it checks the result of the
// unpacking and not just the bytes in the pack.
quint32 Crc(const QByteArray& data) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

// Builds a blob: four tag bytes, the unpacked size, the payload size, then the zlib stream, so
// that the payload starts at byte 12. The tag can be chosen to test that others are refused.
QByteArray ZipBlob(const QByteArray& content, const char* tag = "ZIP!") {
    // compressBound gives the most that the stream can need. compress2 then sets length to what it
    // really used, and the buffer is cut down to that.
    uLongf length = compressBound(uLong(content.size()));
    QByteArray payload(qsizetype(length), '\0');
    compress2(reinterpret_cast<Bytef*>(payload.data()), &length,
              reinterpret_cast<const Bytef*>(content.constData()), uLong(content.size()), 9);
    payload.truncate(qsizetype(length));
    // The explicit length takes four bytes whatever they are; without it a tag of zero bytes would
    // end up empty and shift every field after it.
    QByteArray blob(tag, 4);
    PutU32(blob, quint32(content.size()));
    PutU32(blob, quint32(payload.size()));
    return blob + payload;
}

// Properties and raw stream, without the alone format's 8-byte size.
QByteArray LzmaBlob(const QByteArray& content) {
    // The encoder writes the .lzma "alone" form, whose 13-byte header is one property byte, a
    // four-byte dictionary size and an eight-byte content size. A blob has the content size in its
    // own header already, so the last eight are left out.
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_stream ls = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_alone_encoder(&ls, &options), LZMA_OK);
    // Twice the content and 1024 bytes more leaves room even for content that does not compress.
    // The encoder gets a single call, so the whole stream has to fit.
    std::vector<uint8_t> out(size_t(content.size()) * 2 + 1024);
    ls.next_in = reinterpret_cast<const uint8_t*>(content.constData());
    ls.avail_in = size_t(content.size());
    ls.next_out = out.data();
    ls.avail_out = out.size();
    // LZMA_FINISH says that no more input will come, and LZMA_STREAM_END shows that everything was
    // written. Any other result would leave a cut stream, and tests using it would fail for the
    // wrong reason.
    EXPECT_EQ(lzma_code(&ls, LZMA_FINISH), LZMA_STREAM_END);
    const size_t written = out.size() - ls.avail_out;
    lzma_end(&ls);
    // Bytes 0 to 4 are the properties and the stream starts at 13; bytes 5 to 12 hold the size and
    // are skipped.
    QByteArray payload(reinterpret_cast<const char*>(out.data()), 5);
    payload.append(reinterpret_cast<const char*>(out.data()) + 13, qsizetype(written - 13));
    QByteArray blob("LZMA", 4);
    PutU32(blob, quint32(content.size()));
    PutU32(blob, quint32(payload.size()));
    return blob + payload;
}

// One entry as Assemble writes it, with every trailer field set separately so that a test can make
// them contradict the content. Left at its defaults it is the nameless empty entry with which a
// pack begins.
struct FixtureEntry {
    QByteArray name;
    QByteArray stored;  // the content bytes as they lie in the pack
    quint32 unpackedSize = 0;
    // Zero means that the content is stored as it is; otherwise it is the size of the whole blob,
    // its 12-byte header included.
    quint32 packedSize = 0;
    quint32 crc = 0;
    quint32 magic = kPackMagic;
};

FixtureEntry Stored(const QByteArray& name, const QByteArray& content) {
    return {name, content, quint32(content.size()), 0, Crc(content)};
}

// The name and CRC belong to the content, the packed size to the blob. Nothing checks that the
// blob really unpacks to this content, so a caller must pass a matching pair.
FixtureEntry Packed(const QByteArray& name, const QByteArray& content, const QByteArray& blob) {
    return {name, blob, quint32(content.size()), quint32(blob.size()), Crc(content)};
}

// An entry is its content, its name, one byte for the name's length and four numbers ending in the
// magic value. The fixed part comes last, 17 bytes in all, which is why a reader has to start at
// the end: from there it learns how far back the name and the content reach.
QByteArray Assemble(const std::vector<FixtureEntry>& entries) {
    QByteArray pack;
    for (const FixtureEntry& e : entries) {
        pack += e.stored;
        pack += e.name;
        // A single byte, so a name can have 255 characters at most.
        pack.append(char(e.name.size()));
        PutU32(pack, e.unpackedSize);
        PutU32(pack, e.packedSize);
        PutU32(pack, e.crc);
        PutU32(pack, e.magic);
    }
    return pack;
}

// The pack only points into the bytes and does not own them. They must outlive it and must not be
// changed or moved while it is in use, so pass a named array and not a temporary, unless the pack
// is used up within the same expression.
ResourcePack View(const QByteArray& bytes) {
    const auto* start = reinterpret_cast<const unsigned char*>(bytes.constData());
    return ResourcePack{start, start + bytes.size()};
}

// Not a real image; the tests only compare bytes. The length, one byte and 16 characters, leaves
// out the closing zero of the literal.
const QByteArray kOkPng("\x89PNG fake ok icon", 17);
const QByteArray kText = QByteArray("The pupil has worked hard this term. ").repeated(40);
const QByteArray kWords = QByteArray("apple\nbanana\ncherry\ndamson\n").repeated(60);

// Farthest from the end first; the empty entry is the pack's first.
std::vector<FixtureEntry> StandardEntries() {
    // Tests rely on these places: 1 is Version, 2 the dictionary, 3 the translation and 4 the
    // icon. Counted from the end, as the reader does, the icon is number 1 and the nameless entry
    // number 5.
    return {
        FixtureEntry{},
        Stored("Version", QByteArray("\x10\x20\x30\x40", 4)),
        Packed("dictionary.dat", kWords, LzmaBlob(kWords)),
        Packed("translate.txt", kText, ZipBlob(kText)),
        Stored("icons\\ok.png", kOkPng),
    };
}

class ResourcePackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The bytes are a member because the pack made from them on the next line points into them
        // for the whole test.
        bytes = Assemble(StandardEntries());
        pack = View(bytes);
    }
    // packLastFound is global and outlives the fixture, so without this a later test could pass on
    // what an earlier one left there.
    void TearDown() override { packLastFound.reset(); }

    QByteArray bytes;
    ResourcePack pack;
};

TEST_F(ResourcePackTest, NameMatchIgnoresCaseAndSlashDirection) {
    const unsigned char* expected = FindPackEntry(pack, QStringLiteral("icons\\ok.png"));
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(std::memcmp(expected, kOkPng.constData(), size_t(kOkPng.size())), 0);
    for (const char* name : {"ICONS/OK.PNG", "icons/ok.png", "Icons\\Ok.Png", "icons\\ok.png"}) {
        SCOPED_TRACE(name);
        // Cleared before each spelling, so the sizes checked below must come from this lookup and
        // not from the one before.
        packLastFound.reset();
        EXPECT_EQ(FindPackEntry(pack, QString::fromLatin1(name)), expected);
        EXPECT_EQ(packLastFound.packEntrySize, kOkPng.size());
        EXPECT_EQ(packLastFound.packEntryPackedSize, 0);
        EXPECT_EQ(packLastFound.packEntryCrc, Crc(kOkPng));
    }
}

TEST_F(ResourcePackTest, MissingNameLeavesLastFoundAndLaterLookupsAlone) {
    ASSERT_NE(FindPackEntry(pack, QStringLiteral("translate.txt")), nullptr);
    const PackLastFound before = packLastFound;
    // Near misses on purpose: a folder without its file, a name short of its last letter, an empty
    // name that must not match the nameless entry, a character beyond 8 bits that would become a
    // zero byte if cut down, and a name longer than the length byte can express.
    for (const QString& name : {QStringLiteral("icons\\missing.png"), QStringLiteral("icons"),
                                QStringLiteral("icons\\ok.pn"), QStringLiteral(""),
                                QStringLiteral("icons\\ok.png\u0100"), QString(300, QLatin1Char('a'))}) {
        EXPECT_EQ(FindPackEntry(pack, name), nullptr) << name.toStdString();
        EXPECT_TRUE(LoadPackEntry(pack, name).isNull());
    }
    // A failed lookup must not touch the record, so it still describes translate.txt after all the
    // failures above.
    EXPECT_EQ(packLastFound.packEntrySize, before.packEntrySize);
    EXPECT_EQ(packLastFound.packEntryPackedSize, before.packEntryPackedSize);
    EXPECT_EQ(packLastFound.packEntryCrc, before.packEntryCrc);
    EXPECT_EQ(LoadPackEntry(pack, QStringLiteral("Version")), QByteArray("\x10\x20\x30\x40", 4));
}

TEST_F(ResourcePackTest, EntriesLoadToExactlyTheirContent) {
    const struct {
        const char* name;
        QByteArray content;
        bool packed;
    } cases[] = {
        {"icons/ok.png", kOkPng, false},
        {"translate.txt", kText, true},
        {"DICTIONARY.DAT", kWords, true},
        {"version", QByteArray("\x10\x20\x30\x40", 4), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray loaded = LoadPackEntry(pack, QString::fromLatin1(c.name));
        EXPECT_EQ(loaded, c.content);
        // The load looks the entry up as well, so packLastFound now describes this entry: the
        // unpacked size always, and a packed size that is zero exactly for the stored ones.
        EXPECT_EQ(loaded.size(), packLastFound.packEntrySize);
        EXPECT_EQ(packLastFound.packEntryPackedSize != 0, c.packed);
    }
}

TEST_F(ResourcePackTest, CountAndNamesWalkFromTheEnd) {
    EXPECT_EQ(CountPackEntries(pack), 5);  // the empty first entry counts
    // Numbers below 1 count as 1, so -7 and 0 both give the last entry. Number 5 is the nameless
    // entry and 6 lies past the start; both give an empty name. Names come back with forward
    // slashes although the pack holds backslashes.
    const struct {
        qint64 n;
        const char* name;
    } cases[] = {
        {-7, "icons/ok.png"}, {0, "icons/ok.png"}, {1, "icons/ok.png"}, {2, "translate.txt"},
        {3, "dictionary.dat"}, {4, "Version"}, {5, ""}, {6, ""}, {1000, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetPackEntryName(pack, c.n), QString::fromLatin1(c.name)) << "n = " << c.n;
    }
}

TEST_F(ResourcePackTest, NamingSetsLastFoundOnlyForNamedEntries) {
    EXPECT_EQ(GetPackEntryName(pack, 2), QStringLiteral("translate.txt"));
    EXPECT_EQ(packLastFound.packEntrySize, kText.size());
    // The blob's header alone takes 12 bytes, so a packed size must be larger than that.
    EXPECT_GT(packLastFound.packEntryPackedSize, 12);
    const PackLastFound before = packLastFound;
    // An empty name is the answer both for the nameless entry and for a number past the start.
    // Neither may overwrite what the lookup of number 2 recorded.
    EXPECT_EQ(GetPackEntryName(pack, 5), QString());  // the nameless first entry
    EXPECT_EQ(GetPackEntryName(pack, 9), QString());
    EXPECT_EQ(packLastFound.packEntrySize, before.packEntrySize);
    EXPECT_EQ(packLastFound.packEntryCrc, before.packEntryCrc);
}

// A pack of one nameless entry counts 1, whereas a ResourcePack with no bytes at all counts 0.
// Both must be handled without reading anything before their start.
TEST_F(ResourcePackTest, EmptyPackAndUnknownEndsHoldNothing) {
    const QByteArray onlyEmpty = Assemble({FixtureEntry{}});
    EXPECT_EQ(CountPackEntries(View(onlyEmpty)), 1);
    EXPECT_EQ(GetPackEntryName(View(onlyEmpty), 1), QString());
    EXPECT_EQ(CountPackEntries(ResourcePack{}), 0);
    EXPECT_EQ(FindPackEntry(ResourcePack{}, QStringLiteral("Version")), nullptr);
    // Addressed by an end that is not the program pack's, a pack is empty.
    EXPECT_EQ(CountPackEntries(pack.end), 0);
    EXPECT_EQ(FindPackEntry(pack.end, QStringLiteral("icons/ok.png")), nullptr);
}

TEST_F(ResourcePackTest, PackEntryBeforeStepsOverOneEntry) {
    const unsigned char* okStart = PackEntryBefore(pack, pack.end);
    ASSERT_NE(okStart, nullptr);
    // The step goes back over content, name and fixed part: 17 + 12 + 17 = 46 bytes. The address
    // returned is the start of this entry, which is also the end of the one before it.
    EXPECT_EQ(pack.end - okStart, kOkPng.size() + QByteArray("icons\\ok.png").size() + kPackTrailerSize);
    // Not at an entry's end: no magic value there.
    EXPECT_EQ(PackEntryBefore(pack, pack.end - 1), nullptr);
    // Past the first entry there is nothing left to read.
    EXPECT_EQ(PackEntryBefore(pack, pack.start), nullptr);
    // One byte fewer than a trailer needs, so it must be refused before any field is read. The
    // next check gives an end outside the pack, which must not be read either.
    EXPECT_EQ(PackEntryBefore(pack, pack.start + kPackTrailerSize - 1), nullptr);
    EXPECT_EQ(PackEntryBefore(pack, pack.end + 4), nullptr);
}

TEST_F(ResourcePackTest, OldMagicIsAcceptedToo) {
    std::vector<FixtureEntry> entries = StandardEntries();
    entries.back().magic = kPackMagicOld;
    const QByteArray old = Assemble(entries);
    EXPECT_EQ(LoadPackEntry(View(old), QStringLiteral("icons/ok.png")), kOkPng);
    // Matches neither accepted value. The reader meets this entry first, and with no valid trailer
    // it cannot know where the next one ends, so the count is 0 and not 4.
    entries.back().magic = 0xDBAB0003u;
    EXPECT_EQ(CountPackEntries(View(Assemble(entries))), 0);
}

// A null array is how LoadPackEntry reports that there is no entry, so an empty one must be empty
// without being null. Callers have to test isNull and not isEmpty to tell the two apart.
TEST_F(ResourcePackTest, NamedEmptyEntryLoadsAsEmptyNotMissing) {
    const QByteArray withEmpty = Assemble({FixtureEntry{}, Stored("blank.txt", QByteArray())});
    const QByteArray loaded = LoadPackEntry(View(withEmpty), QStringLiteral("blank.txt"));
    EXPECT_FALSE(loaded.isNull());
    EXPECT_TRUE(loaded.isEmpty());
}

// A damaged entry is missing, never garbage.
TEST_F(ResourcePackTest, DamagedEntriesAreMissing) {
    const struct {
        const char* what;
        const char* name;
        qsizetype offsetInContent;  // byte flipped, counted from the content start
    } cases[] = {
        {"stored byte", "icons\\ok.png", 5},
        {"zlib stream byte", "translate.txt", 12 + 40},
        {"zlib check value", "translate.txt", -1},
        {"lzma stream byte", "dictionary.dat", 12 + 30},
        {"lzma properties", "dictionary.dat", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray damaged = bytes;
        const ResourcePack view = View(damaged);
        const unsigned char* content = FindPackEntry(view, QString::fromLatin1(c.name));
        ASSERT_NE(content, nullptr);
        // A packed entry takes up its packed size in the pack, a stored one its full size. The
        // last byte is counted from that, and in a zlib stream it belongs to the check value.
        const qint64 length = packLastFound.packEntryPackedSize ? packLastFound.packEntryPackedSize
                                                                : packLastFound.packEntrySize;
        const qsizetype at = (content - view.start) + (c.offsetInContent < 0 ? length - 1 : c.offsetInContent);
        // `damaged` still shares its data with `bytes`, so this write gives it a copy of its own
        // and leaves `view` pointing at the undamaged original. That is why the pack is viewed
        // anew on the next line. The XOR with a value other than zero changes the byte whatever it
        // was.
        damaged[at] = char(damaged[at] ^ 0x5A);
        EXPECT_TRUE(LoadPackEntry(View(damaged), QString::fromLatin1(c.name)).isNull());
    }
}

// Here only the trailers lie, while the content bytes are sound. Each fault must cost just its own
// entry, so the dictionary, which lies further from the end, still loads.
TEST_F(ResourcePackTest, WrongCrcOrSizeIsMissing) {
    std::vector<FixtureEntry> entries = StandardEntries();
    entries[4].crc ^= 1;                    // icons\ok.png
    // Changes the trailer alone: the header inside the blob still gives the true size, and the
    // stream ends one byte before the claim.
    entries[3].unpackedSize += 1;           // translate.txt claims one byte more
    const QByteArray bad = Assemble(entries);
    EXPECT_TRUE(LoadPackEntry(View(bad), QStringLiteral("icons/ok.png")).isNull());
    EXPECT_TRUE(LoadPackEntry(View(bad), QStringLiteral("translate.txt")).isNull());
    EXPECT_EQ(LoadPackEntry(View(bad), QStringLiteral("dictionary.dat")), kWords);
}

// Many names found in one walk agree with one lookup each: the nearest entry
// of a name wins, a name asked twice is found twice, and what no entry has
// (or no 8-bit name can be) is not found.
TEST_F(ResourcePackTest, ManyNamesAreFoundAsOneByOne) {
    std::vector<FixtureEntry> entries = StandardEntries();
    // Added last, so it is nearest to the end and the walk meets it before the older entry of the
    // same name.
    entries.push_back(Stored("icons\\ok.png", QByteArray("\x89PNG nearer", 12)));
    const QByteArray twice = Assemble(entries);
    const ResourcePack both = View(twice);
    const QStringList names = {QStringLiteral("ICONS/OK.PNG"), QStringLiteral("translate.txt"),
                               QStringLiteral("icons\\missing.png"), QStringLiteral("icons/ok.png"),
                               QStringLiteral("Version"), QString(), QStringLiteral("icons/\u0131.png")};
    // One place for each name, in the order of the names and not of the pack, with a null content
    // for names that were not found. Results can therefore be matched by index.
    const std::vector<PackEntryPlace> places = FindPackEntries(both, names);
    ASSERT_EQ(places.size(), size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(places[size_t(i)].content, FindPackEntry(both, names[i]));
        EXPECT_EQ(LoadPackEntryAt(both, places[size_t(i)]), LoadPackEntry(both, names[i]));
        // Needed beside the comparison above, because a null and an empty QByteArray compare as
        // equal.
        EXPECT_EQ(LoadPackEntryAt(both, places[size_t(i)]).isNull(), LoadPackEntry(both, names[i]).isNull());
    }
    EXPECT_EQ(LoadPackEntryAt(both, places[0]), QByteArray("\x89PNG nearer", 12));
}

// A stored entry of a lasting pack is pointed at, not copied; a packed one is
// unpacked, and a damaged stored one is missing whether read in place or not.
TEST_F(ResourcePackTest, ALastingPacksStoredEntriesAreReadInPlace) {
    std::vector<FixtureEntry> entries = StandardEntries();
    entries.push_back(Stored("icons\\bad.png", QByteArray("\x89PNG damaged", 13)));
    // Spoils the CRC of the entry just added, so it must be refused on both settings: reading in
    // place does not skip the check.
    entries.back().crc ^= 1;
    // Hides the fixture's member of the same name. For a lasting pack the loaded icon points into
    // these bytes, so they have to live as long as it does.
    const QByteArray bytes = Assemble(entries);
    for (const bool lasting : {false, true}) {
        SCOPED_TRACE(lasting);
        ResourcePack view = View(bytes);
        view.lasting = lasting;
        const std::vector<PackEntryPlace> places =
            FindPackEntries(view, {QStringLiteral("icons/ok.png"), QStringLiteral("translate.txt"),
                                   QStringLiteral("icons/bad.png")});
        const QByteArray icon = LoadPackEntryAt(view, places[0]);
        EXPECT_EQ(icon, kOkPng);
        // The addresses are equal exactly when the pack is marked as lasting. Otherwise the caller
        // gets its own copy, which stays valid after the pack's bytes are gone.
        EXPECT_EQ(icon.constData() == reinterpret_cast<const char*>(places[0].content), lasting);
        EXPECT_EQ(LoadPackEntryAt(view, places[1]), kText);
        EXPECT_TRUE(LoadPackEntryAt(view, places[2]).isNull());
    }
    // The program's own pack is linked in and stays in memory as long as the program runs, which
    // is the condition for handing out pointers into it.
    EXPECT_TRUE(ProgramPack().lasting);
}

// How far the address space grew at most while `run` ran, in a child process
// of its own: a forked process starts with its peak at its size, so what the
// run reserved shows even when it never touched it.
qint64 PeakGrowthBytes(const std::function<void()>& run) {
    // Finds the line of /proc/self/status that starts with the key and takes its number: "VmSize:
    // 1234 kB" gives 1234. The result is in units of 1024 bytes, or -1 when the file or the key is
    // not there.
    const auto statusKb = [](const char* key) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return qint64(-1);
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(key)) return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toLongLong();
        return qint64(-1);
    };
    int channel[2];
    if (pipe(channel) != 0) return -1;
    // The child works on a copy of this process's memory, so nothing that `run` changes there
    // reaches the parent. Only the number written to the pipe comes back.
    const pid_t child = fork();
    if (child == 0) {
        const qint64 before = statusKb("VmSize:");
        run();
        // VmPeak is the highest size so far and does not fall when memory is freed, so a large
        // reservation shows even if it was given back before `run` returned.
        const qint64 grown = (statusKb("VmPeak:") - before) * 1024;
        // Ends the child at once, without exit handlers or flushing output buffers copied from the
        // parent. Returning instead would let the rest of the tests run a second time in the
        // child.
        _exit(write(channel[1], &grown, sizeof grown) == sizeof grown ? 0 : 1);
    }
    qint64 grown = -1;
    if (child < 0 || read(channel[0], &grown, sizeof grown) != sizeof grown) grown = -1;
    close(channel[0]);
    close(channel[1]);
    // Collects the ended child, which would otherwise stay behind as a zombie for as long as the
    // tests run.
    if (child > 0) waitpid(child, nullptr, 0);
    return grown;
}

// An entry whose trailer and blob both claim nearly 4 GB over a payload that
// gives a few bytes: refused, and nothing near the claim is ever reserved.
TEST_F(ResourcePackTest, AClaimedSizeAloneReservesNothing) {
    // 3.75 GiB, so large that a reservation made on the strength of the claim stands out clearly
    // from the ordinary growth of the process.
    constexpr quint32 kClaimed = 0xF0000000u;
    const auto claiming = [&](QByteArray blob) {
        // Overwrites bytes 4 to 7, the unpacked size in the blob's header. The trailer built below
        // claims the same size, so comparing the two cannot reveal the fault.
        for (int i = 0; i < 4; ++i) blob[4 + i] = char((kClaimed >> (8 * i)) & 0xFF);
        if (blob.startsWith("LZMA"))  // and a dictionary as large as can be declared
            for (int i = 0; i < 4; ++i) blob[12 + 1 + i] = char(0xFF);
        return FixtureEntry{"big.dat", blob, kClaimed, quint32(blob.size()), 0};
    };
    const QByteArray few("a few bytes");
    for (const FixtureEntry& crafted : {claiming(ZipBlob(few)), claiming(LzmaBlob(few))}) {
        SCOPED_TRACE(crafted.stored.left(4).toStdString());
        std::vector<FixtureEntry> entries = StandardEntries();
        entries.push_back(crafted);
        const QByteArray crafty = Assemble(entries);
        bool refused = false;
        // The load runs in the child, so `refused` keeps its old value here in the parent. That is
        // why the refusal is checked again after the measurement.
        const qint64 grown = PeakGrowthBytes([&] {
            refused = LoadPackEntry(View(crafty), QStringLiteral("big.dat")).isNull();
            if (!refused) std::abort();
        });
        ASSERT_GE(grown, 0) << "the child process failed";
        // 64 MiB, which leaves room for what unpacking normally needs and is still far below the
        // 3.75 GiB claimed.
        EXPECT_LT(grown, qint64(64) << 20);
        EXPECT_TRUE(LoadPackEntry(View(crafty), QStringLiteral("big.dat")).isNull());
        EXPECT_EQ(LoadPackEntry(View(crafty), QStringLiteral("translate.txt")), kText);
    }
}

// Room and dictionary grow with the output: content far larger than the
// first room, with matches reaching further back than the first dictionary.
TEST_F(ResourcePackTest, LargeEntriesUnpackWhateverTheirMatchDistance) {
    QByteArray noise((1 << 20) + (1 << 16), Qt::Uninitialized);  // just over 1 MiB that does not compress
    // A fixed starting value, so every run has the same content and a failure can be repeated.
    quint32 state = 12345;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        // The top byte is used because the low bits of such a generator repeat after a few steps,
        // and content with a pattern would compress.
        c = char(state >> 24);
    }
    // The matches reach back 1,114,112 bytes. The dictionary of preset 6 is large enough to use
    // them, while zlib looks back 32 KiB at most and has to store both halves nearly in full. So
    // one blob tests the distance and the other the size.
    const QByteArray content = noise + noise;  // the second half matches over 1 MiB back
    for (const QByteArray& blob : {ZipBlob(content), LzmaBlob(content)}) {
        SCOPED_TRACE(blob.left(4).toStdString());
        std::vector<FixtureEntry> entries = StandardEntries();
        entries.push_back(Packed("large.dat", content, blob));
        const QByteArray bytes = Assemble(entries);
        EXPECT_EQ(LoadPackEntry(View(bytes), QStringLiteral("large.dat")), content);
    }
}

// Lengths in a trailer that reach outside the pack end the walk there.
TEST_F(ResourcePackTest, MalformedTrailersStayInsideThePack) {
    // The entries count from the start of the pack and the walk comes from its end. With entry 1
    // spoiled the walk still passes 4, 3 and 2, which leaves 3; with entry 2 spoiled it passes
    // only 4 and 3.
    const struct {
        const char* what;
        size_t entry;  // of StandardEntries()
        void (*spoil)(FixtureEntry&);
        qint64 entriesLeft;
    } cases[] = {
        {"stored content longer than the pack", 1, [](FixtureEntry& e) { e.unpackedSize = 0x7FFFFFF0u; }, 3},
        {"packed size beyond the start", 2, [](FixtureEntry& e) { e.packedSize = 0xFFFFFFFFu; }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FixtureEntry> entries = StandardEntries();
        c.spoil(entries[c.entry]);
        const QByteArray bad = Assemble(entries);
        const ResourcePack view = View(bad);
        EXPECT_EQ(CountPackEntries(view), c.entriesLeft);  // the walk stops at the bad trailer
        EXPECT_EQ(FindPackEntry(view, QStringLiteral("Version")), nullptr);
        // Number 4 would be Version in a sound pack. It lies beyond the bad trailer, or is that
        // trailer's own entry, so it has no name to give.
        EXPECT_EQ(GetPackEntryName(view, 4), QString());
        EXPECT_EQ(LoadPackEntry(view, QStringLiteral("icons/ok.png")), kOkPng);
    }
    // A pack cut short at its start: the first entries are lost, the rest read.
    const QByteArray cut = bytes.mid(20);  // into the content of "Version"
    EXPECT_EQ(LoadPackEntry(View(cut), QStringLiteral("icons/ok.png")), kOkPng);
    EXPECT_EQ(FindPackEntry(View(cut), QStringLiteral("Version")), nullptr);
    // A name length reaching before the start.
    QByteArray tiny;
    tiny.append('x');
    // Claims a name of 200 characters in a pack of 18 bytes. The magic value is valid, so only a
    // check of the length against the start can stop the reader.
    tiny.append(char(200));
    PutU32(tiny, 0);
    PutU32(tiny, 0);
    PutU32(tiny, 0);
    PutU32(tiny, kPackMagic);
    EXPECT_EQ(CountPackEntries(View(tiny)), 0);
    EXPECT_EQ(GetPackEntryName(View(tiny), 1), QString());
}

// The tag is compared byte by byte, so even a difference in case is refused. The stream behind
// each of these tags is valid, which leaves the tag as the only reason for refusal.
TEST(UnpackBlobTest, OnlyExactTagsUnpack) {
    const QByteArray content("report text report text report text");
    for (const char* tag : {"zip!", "Zip!", "ZIP ", "LZMa", "GZIP", "\0\0\0\0"}) {
        SCOPED_TRACE(tag);
        const QByteArray blob = ZipBlob(content, tag);
        // Filled with a mark, so the check below can tell that a refused blob left the target as
        // it was.
        QByteArray target(content.size(), '#');
        EXPECT_EQ(UnpackBlob(blob, target), 0);
        EXPECT_EQ(target, QByteArray(content.size(), '#'));
    }
    const QByteArray zip = ZipBlob(content);
    QByteArray target(content.size(), '\0');
    EXPECT_EQ(UnpackBlob(zip, target), content.size());
    EXPECT_EQ(target, content);
}

// The return value is the number of bytes written, limited by both content and target: 8000 bytes
// of content give 100 in a target of 100, and 8000 in one of 8050. A target that is too small is
// not an error; it gets the beginning.
TEST(UnpackBlobTest, BothMethodsUnpackAndStopAtTheTarget) {
    const QByteArray content = QByteArray("0123456789abcdef").repeated(500);
    for (const QByteArray& blob : {ZipBlob(content), LzmaBlob(content)}) {
        SCOPED_TRACE(blob.left(4).toStdString());
        QByteArray whole(content.size(), '\0');
        EXPECT_EQ(UnpackBlob(blob, whole), content.size());
        EXPECT_EQ(whole, content);
        QByteArray part(100, '\0');
        EXPECT_EQ(UnpackBlob(blob, part), 100);
        EXPECT_EQ(part, content.left(100));
        QByteArray larger(content.size() + 50, '\0');
        EXPECT_EQ(UnpackBlob(blob, larger), content.size());
    }
}

// Three kinds of damage, each getting past the check that catches the one before: a header of 8
// bytes instead of 12, a payload one byte shorter than its header says, and a stream that simply
// stops.
TEST(UnpackBlobTest, TruncatedOrInconsistentBlobsGiveZero) {
    const QByteArray content = QByteArray("statement bank line\r\n").repeated(50);
    for (const QByteArray& blob : {ZipBlob(content), LzmaBlob(content)}) {
        SCOPED_TRACE(blob.left(4).toStdString());
        QByteArray target(content.size(), '\0');
        EXPECT_EQ(UnpackBlob(blob.left(8), target), 0);                  // header cut
        EXPECT_EQ(UnpackBlob(blob.left(blob.size() - 1), target), 0);    // payload size too large
        QByteArray shortPayload = blob.left(12 + (blob.size() - 12) / 2);
        // The payload size in the header is corrected to the shortened length, low byte first.
        // Without that the size check would refuse the blob and the early end of the stream would
        // go untested.
        const quint32 cut = quint32(shortPayload.size() - 12);
        shortPayload[8] = char(cut & 0xFF);
        shortPayload[9] = char((cut >> 8) & 0xFF);
        shortPayload[10] = char((cut >> 16) & 0xFF);
        shortPayload[11] = char(cut >> 24);
        EXPECT_EQ(UnpackBlob(shortPayload, target), 0);                  // stream ends early
    }
}

TEST(ExtractPackEntryTest, WritesReplacesAndFails) {
    const QByteArray bytes = Assemble(StandardEntries());
    const ResourcePack pack = View(bytes);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("translate.txt"));
    {
        // 20000 bytes are far more than the 1480 of the new content, so if the old file were
        // written over without being shortened, the rest of it would show.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(20000, 'x'));
    }
    EXPECT_TRUE(ExtractPackEntry(pack, QStringLiteral("translate.txt"), path));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), kText);
    EXPECT_FALSE(ExtractPackEntry(pack, QStringLiteral("absent.txt"), dir.filePath(QStringLiteral("a"))));
    // The entry has to be found before the target is opened, or a failed extraction would leave an
    // empty file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a"))));
    // The entry exists, but the folder does not. It is not created on the way, and the failure is
    // reported.
    EXPECT_FALSE(ExtractPackEntry(pack, QStringLiteral("Version"),
                                  dir.filePath(QStringLiteral("no/such/folder/v"))));
}

// ---- the packer, run as the build runs it ----

class PackerRoundTrip : public ::testing::Test {
protected:
    // The sources cover short, repetitive and empty content, and a name with spaces in a
    // subfolder. The folder is made first because opening a file for writing does not create it.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("res/Subjects"));
        Write(QStringLiteral("res/ok.txt"), QByteArray("tiny"));
        Write(QStringLiteral("res/words.txt"), kWords);
        Write(QStringLiteral("res/Subjects/Art and Design.txt"), kText);
        Write(QStringLiteral("res/empty.txt"), QByteArray());
    }

    void Write(const QString& relative, const QByteArray& content) {
        QFile f(dir.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // Runs the packer on `manifest`; the pack bytes, or null on failure.
    QByteArray Pack(const QByteArray& manifest) {
        // Each call replaces the manifest and uses the same output paths, so one test can run the
        // packer several times.
        Write(QStringLiteral("manifest.txt"), manifest);
        QProcess packer;
        packer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        packer.start(qm_test::BinaryPath(u"/tools/packer/qm_packer"),
                     {QStringLiteral("--manifest"), dir.filePath(QStringLiteral("manifest.txt")),
                      QStringLiteral("--resources"), dir.filePath(QStringLiteral("res")),
                      QStringLiteral("--build-date"), QStringLiteral("2024-03-05 10:20:30"),
                      QStringLiteral("--output"), dir.filePath(QStringLiteral("pack.bin")),
                      QStringLiteral("--depfile"), dir.filePath(QStringLiteral("pack.d"))});
        // A late, crashed or failed run returns null before pack.bin is opened, so a pack left by
        // an earlier call in the same test is not taken for this one's.
        if (!packer.waitForFinished(60000) || packer.exitStatus() != QProcess::NormalExit ||
            packer.exitCode() != 0)
            return QByteArray();
        QFile f(dir.filePath(QStringLiteral("pack.bin")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(PackerRoundTrip, EveryMethodLoadsBackExactly) {
    // The manifest mixes what a line may hold: a comment, runs of blanks, a quoted name with
    // spaces, a CR LF line end, and sources that are made by the packer and not read from a file.
    const QByteArray bytes = Pack(
        "# comment line\n"
        "Version  stored  builddate\n"
        "\"Subjects\\Art and Design.txt\"  zip  Subjects/Art and Design.txt\r\n"
        "dictionary.dat  lzma  words.txt\n"
        "empty.dat       zip   empty.txt\n"
        "icons\\ok.png  stored  ok.txt\n"
        "icons\\logo.png  lzma  draw:letters:#75507b:Q\n");
    ASSERT_FALSE(bytes.isNull());
    const ResourcePack pack = View(bytes);
    // Six manifest lines and the nameless entry that the packer puts first. The entries lie in
    // manifest order, so counted from the end the last line is number 1 and Version number 6.
    EXPECT_EQ(CountPackEntries(pack), 7);
    EXPECT_EQ(GetPackEntryName(pack, 1), QStringLiteral("icons/logo.png"));
    EXPECT_EQ(GetPackEntryName(pack, 6), QStringLiteral("Version"));

    // 2024-03-05 10:20:30 read as UTC.
    QByteArray expectedDate;
    // The date is stored as seconds since 1970 in four bytes, low byte first. If the packer read
    // it in local time, the result would depend on where the build runs.
    PutU32(expectedDate, 1709634030u);
    EXPECT_EQ(LoadPackEntry(pack, QStringLiteral("version")), expectedDate);
    for (const char* name : {"ICONS/OK.PNG", "icons\\ok.png", "icons/ok.png"})
        EXPECT_EQ(LoadPackEntry(pack, QString::fromLatin1(name)), QByteArray("tiny")) << name;
    EXPECT_EQ(packLastFound.packEntryPackedSize, 0);

    const struct {
        const char* name;
        QByteArray content;
        QByteArray blobStart;  // tag, then the payload's first bytes
    } packed[] = {
        {"subjects/art and design.txt", kText, QByteArray("ZIP!")},
        {"dictionary.dat", kWords, QByteArray("LZMA")},
        {"empty.dat", QByteArray(""), QByteArray("ZIP!")},
    };
    for (const auto& c : packed) {
        SCOPED_TRACE(c.name);
        const unsigned char* content = FindPackEntry(pack, QString::fromLatin1(c.name));
        ASSERT_NE(content, nullptr);
        // The length comes from packLastFound and belongs to the lookup just made, so it has to be
        // read before the next one, such as the load further down.
        const QByteArray blob(reinterpret_cast<const char*>(content), packLastFound.packEntryPackedSize);
        EXPECT_TRUE(blob.startsWith(c.blobStart));
        // Behind the 12 header bytes the payload shows how it was made. 78 DA opens a zlib stream
        // of the highest level. 5D is the usual LZMA property byte, and the four bytes after it,
        // low byte first, declare a dictionary of 0x04000000 bytes, or 64 MiB.
        const QByteArray payloadStart = blob.mid(12, 5);
        if (c.blobStart == "ZIP!")
            EXPECT_EQ(payloadStart.left(2), QByteArray("\x78\xDA"));
        else
            EXPECT_EQ(payloadStart, QByteArray("\x5D\x00\x00\x00\x04", 5));
        const QByteArray loaded = LoadPackEntry(pack, QString::fromLatin1(c.name));
        EXPECT_FALSE(loaded.isNull());
        EXPECT_EQ(loaded, c.content);
        EXPECT_EQ(loaded.size(), packLastFound.packEntrySize);
    }
    QImage logo;
    EXPECT_TRUE(logo.loadFromData(LoadPackEntry(pack, QStringLiteral("icons/logo.png")), "PNG"));
    EXPECT_EQ(logo.size(), QSize(32, 32));

    QFile depfile(dir.filePath(QStringLiteral("pack.d")));
    ASSERT_TRUE(depfile.open(QIODevice::ReadOnly));
    // The depfile follows make's rules, where a blank separates two names, so the blanks inside a
    // name need a backslash.
    EXPECT_TRUE(depfile.readAll().contains("Subjects/Art\\ and\\ Design.txt"));
}

// The dictionary's ready-made words are read in place: the packer puts zero
// bytes before them so that they start at a 16-byte boundary of the pack,
// whatever came before, and packs them in no other way than stored.
TEST_F(PackerRoundTrip, AWordImageStartsAtABoundary) {
    Write(QStringLiteral("res/list.txt"), QByteArray("house\nParis\nzed\n"));
    // The three beginnings bring the entry to different offsets, so that a fitting one by chance
    // is not enough to pass.
    for (const char* before : {"a.txt stored ok.txt\n", "a.txt stored ok.txt\nbb.txt stored empty.txt\n", ""}) {
        SCOPED_TRACE(before);
        const QByteArray bytes = Pack(QByteArray(before) + "dictionary.img  stored  wordimage:list.txt\n");
        ASSERT_FALSE(bytes.isNull());
        const ResourcePack pack = View(bytes);
        const unsigned char* content = FindPackEntry(pack, QStringLiteral("dictionary.img"));
        ASSERT_NE(content, nullptr);
        const qsizetype offset = content - pack.start;
        // Rounds up to the next multiple of 16: an offset of 17 gives 32 / 16 * 16 = 32, and one
        // of 32 stays 32. The bytes between are part of the entry's content, so a reader has to
        // skip the zeros itself.
        const qsizetype image = (offset + 15) / 16 * 16;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(content), image - offset), QByteArray(image - offset, '\0'));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(pack.start + image), 4), QByteArray("QMLW"));
    }
    EXPECT_TRUE(Pack("dictionary.img  zip  wordimage:list.txt\n").isNull());
    EXPECT_TRUE(Pack("dictionary.img  stored  wordimage:missing.txt\n").isNull());
}

// The first manifest is bad because names match without regard to case or slash direction, so a
// lookup could reach only one of the two entries. The last two draw lines name a kind and a colour
// that the packer does not know.
TEST_F(PackerRoundTrip, BadManifestsFail) {
    const char* manifests[] = {
        "icons\\a.png stored ok.txt\nICONS/A.PNG zip ok.txt\n",  // same name twice
        "a.txt deflate ok.txt\n",                               // unknown method
        "a.txt stored missing.txt\n",                           // source missing
        "a.txt stored\n",                                       // no source
        "a.txt stored draw:nosuchkind\n",
        "a.txt stored draw:letters:notacolour:A\n",
        "\"unterminated stored ok.txt\n",
    };
    for (const char* manifest : manifests)
        EXPECT_TRUE(Pack(manifest).isNull()) << manifest;
}

// ---- the pack linked into the program ----

const char* const kIconNames[] = {
    "admin", "advanced", "ai", "applications", "art_box", "art_circle", "art_down", "art_frame",
    "art_image", "art_logo", "art_portrait", "art_text", "art_up", "assessment", "attendance",
    "autopick", "autoscale", "b_blankline", "b_custom", "b_footer", "b_grid", "b_header",
    "b_heading", "b_pagegap", "b_posttext", "b_pretext", "b_reporttext", "b_subheading",
    "b_subjectbottom", "b_subjecttop", "backup", "banks", "bold", "boy", "browse", "bullet0",
    "bullet1", "bullet2", "bullet3", "bullet4", "bullet5", "bullet6", "bullet7", "bullet8",
    "bullet9", "bullet10", "bullet11", "bullet12", "bullet13", "bullet14", "bullet15", "cancel",
    "censor", "clock", "clone", "colour", "comment", "copy", "cross1", "cross2", "cross3", "cross4",
    "ctf", "curl", "custom", "cut", "debug", "desktop", "details", "direct", "document",
    "documents", "down", "download", "downloads", "edit", "editmenu", "empty", "encrypt", "excel",
    "export", "facebook", "facebooklike", "favourite1", "favourite2", "feedback", "female", "font",
    "fontscolours", "footer", "forms", "fullpage", "gdpr", "gdprbackup", "gdprwarning",
    "gdprwelcome", "gender", "girl", "grades", "grid", "group", "header", "heading", "help",
    "hruler", "http", "image", "import", "importqm", "importtd", "importvx", "internet", "italic",
    "landscape", "larger", "left", "login", "logo", "m_add", "m_alert", "m_arrowdown",
    "m_arrowleft", "m_arrowright", "m_arrowup", "m_browse", "m_codes", "m_delete", "m_edit",
    "m_error", "m_in", "m_information", "m_like", "m_ok", "m_out", "m_question", "m_star",
    "m_warning", "male", "malefemale", "management", "manual", "margins", "messages", "messenger",
    "network", "next", "nonbinary", "notepad", "o_add", "o_alert", "o_arrowdown", "o_arrowleft",
    "o_arrowright", "o_arrowup", "o_browse", "o_codes", "o_delete", "o_edit", "o_error", "o_in",
    "o_information", "o_like", "o_ok", "o_out", "o_question", "o_star", "o_warning", "ok",
    "options", "pagegap", "password", "past", "paste", "pasteai", "pause", "paused", "pdf",
    "photoid", "play", "plus", "portrait", "previous", "print", "profiles", "proxy", "quickstart",
    "quillmark", "quit", "redo", "referral", "refresh", "remove", "reports", "reporttext",
    "rexport", "right", "round", "save", "save2", "search", "searchfiles", "separator", "setup",
    "shaded", "signature", "slate", "smaller", "smile1", "smile2", "smile3", "smile4", "smile5",
    "smtp", "socks4", "socks5", "sort", "space", "spellcheck", "square", "ssl", "ssloff", "stack",
    "strike", "students", "subheading", "subjectbottom", "subjects", "subjecttop", "subscribe",
    "support", "t_created", "t_empty", "t_finished", "t_started", "t_started25", "t_started50",
    "t_started75", "tandaro", "teachers", "text", "tick1", "tick2", "tick3", "tick4", "tidy",
    "tools", "trash", "tunnel", "tutorial", "twitter", "twitterlike", "underline", "undo", "up",
    "usb", "view", "vruler", "warning", "wexport", "whatsapp", "windows", "wizard",
};

// Icons that also exist in a second form, stored under the same name with td_ in front.
const char* const kVariantNames[] = {
    "bold", "font", "fontscolours", "group", "help", "italic", "left", "logo", "management",
    "messages", "quit", "refresh", "right", "save", "search", "signature", "strike", "subscribe",
    "underline", "view",
};

TEST(ProgramPackTest, HoldsEveryIconAndImage) {
    // The counts guard the lists themselves: a name dropped by mistake would otherwise just go
    // unchecked. Whoever adds an icon here has to raise the number.
    ASSERT_EQ(std::size(kIconNames), 262u);
    ASSERT_EQ(std::size(kVariantNames), 20u);
    QStringList names;
    for (const char* icon : kIconNames)
        names << QStringLiteral("icons\\%1.png").arg(QLatin1String(icon));
    for (const char* icon : kVariantNames)
        names << QStringLiteral("icons\\td_%1.png").arg(QLatin1String(icon));
    for (const QString& name : names) {
        // Addresses the pack by its end alone, which works only for the program's own pack; any
        // other end counts as an empty pack.
        const QByteArray png = LoadPackEntry(ProgramPackEnd(), name);
        ASSERT_FALSE(png.isNull()) << name.toStdString();
        QImage icon;
        EXPECT_TRUE(icon.loadFromData(png, "PNG")) << name.toStdString();
        EXPECT_EQ(icon.size(), QSize(32, 32)) << name.toStdString();
    }
    const struct {
        const char* name;
        const char* format;
    } images[] = {
        {"images\\classlogo.jpg", "JPG"},
        {"images\\portrait.png", "PNG"},
        {"images\\sample.png", "PNG"},
    };
    for (const auto& image : images) {
        QImage decoded;
        EXPECT_TRUE(decoded.loadFromData(LoadPackEntry(ProgramPackEnd(), QString::fromLatin1(image.name)),
                                         image.format))
            << image.name;
        // Unlike the icons these have no fixed size, so the test only asks that they are wider
        // than an icon.
        EXPECT_GT(decoded.width(), 32) << image.name;
    }
}

TEST(ProgramPackTest, VersionIsABuildDate) {
    const QByteArray version = LoadPackEntry(ProgramPackEnd(), QStringLiteral("Version"));
    ASSERT_EQ(version.size(), 4);
    // Each byte is made unsigned before it is shifted, because a char of 0x80 or more may be
    // negative and would set all the higher bits of the sum.
    const quint32 seconds = quint32(quint8(version[0])) | quint32(quint8(version[1])) << 8 |
                            quint32(quint8(version[2])) << 16 | quint32(quint8(version[3])) << 24;
    EXPECT_GT(seconds, 1577836800u);  // after 2020-01-01
}

// A mask's alpha cuts out only the corner its badge covers, and the badge
// stays inside the mask, so no ring of the base icon shows through it.
TEST(ProgramPackTest, OverlayPairsMatch) {
    for (const char* pair : {"add", "edit", "error", "codes"}) {
        SCOPED_TRACE(pair);
        QImage mask, badge;
        ASSERT_TRUE(mask.loadFromData(LoadPackEntry(ProgramPackEnd(), QStringLiteral("icons/m_%1.png").arg(QLatin1String(pair)))));
        ASSERT_TRUE(badge.loadFromData(LoadPackEntry(ProgramPackEnd(), QStringLiteral("icons/o_%1.png").arg(QLatin1String(pair)))));
        // Alpha above 0 in the mask marks what is cut out of the base icon. The pixel near the top
        // left must stay, and the one towards the bottom right lies under the badge and is cut
        // fully.
        EXPECT_EQ(qAlpha(mask.pixel(2, 2)), 0);
        EXPECT_EQ(qAlpha(mask.pixel(23, 23)), 255);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Even a faintly visible badge pixel counts. Where the mask has alpha 0 below it,
                // the base icon would remain and shine through.
                if (qAlpha(badge.pixel(x, y)) > 0) {
                    ASSERT_GT(qAlpha(mask.pixel(x, y)), 0) << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace qm
