// The first-name table: its reader, and the lookup that reads the table from
// the pack when a pronoun is first guessed.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QHash>
#include <QString>

#include "core/crc.h"
#include "core/resource_pack.h"
#include "core/sinks.h"
#include "model/first_names.h"
#include "model/session_state.h"
#include "support/recording_sinks.h"

namespace qm {
namespace {

// Writes the lowest byte first, whatever the machine's own byte order: 9 becomes 09 00 00 00.
void AppendU32(QByteArray& out, quint32 value) {
    for (int i = 0; i < 4; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

// The count is written as given and never compared with the records, so a test can claim more or
// fewer than there are. A count of -1 goes out as four FF bytes.
QByteArray NamesBlock(qint32 count, const QByteArray& records) {
    QByteArray block;
    AppendU32(block, quint32(count));
    return block + records;
}

// A pack of one stored "names.dat" entry; `damage` spoils its CRC.
QByteArray NamesPack(const QByteArray& content, bool damage) {
    // Zero bytes up to the last four, then the magic, make a trailer whose other fields are all
    // zero. The real entry follows it.
    QByteArray pack(kPackTrailerSize - 4, '\0');  // the nameless first entry
    AppendU32(pack, kPackMagic);
    pack += content + "names.dat";
    // The length of "names.dat", which is 9 characters. It must change with the name, as nothing
    // here works it out.
    pack.append(char(9));
    AppendU32(pack, quint32(content.size()));
    AppendU32(pack, 0);
    // Flipping the lowest bit gives a value that cannot equal the content's CRC, while the size,
    // the name and the magic stay right. Only the checksum can then be what is wrong with the
    // entry.
    AppendU32(pack, quint32(ComputeBufferCrc32(content)) ^ (damage ? 1u : 0u));
    AppendU32(pack, kPackMagic);
    return pack;
}

// The result holds pointers into `bytes`, so the array must outlive it and stay unchanged. An
// empty array gives start equal to end, a pack without a single byte.
ResourcePack View(const QByteArray& bytes) {
    const auto* start = reinterpret_cast<const unsigned char*>(bytes.constData());
    return {start, start + bytes.size()};
}

TEST(FirstNamesTest, CodesByLowerCaseNameLaterDuplicatesWin) {
    // The length is passed because the 0 bytes would otherwise end the text at the first name: 8 +
    // 8 + 6 + 5 + 8 = 35. The literals are split after each \0 because a digit straight after it
    // would be read as part of the octal escape. The byte EB is ë in Latin-1.
    const QByteArray records("1Oliver\0" "2Amelia\0" "0Alex\0" "1Zo\xeb\0" "2OLIVER\0", 35);
    const QHash<QString, quint8> names = ReadFirstNameGenders(NamesBlock(5, records));
    // Five records give four names, since "Oliver" and "OLIVER" share the key "oliver" and the
    // later code 2 replaces 1. The fallback 9 below is no gender code, so a missing name cannot
    // pass for one whose code is 0.
    EXPECT_EQ(names.size(), 4);
    EXPECT_EQ(names.value(QStringLiteral("oliver"), 9), 2);
    EXPECT_EQ(names.value(QStringLiteral("amelia"), 9), 2);
    EXPECT_EQ(names.value(QStringLiteral("alex"), 9), 0);
    EXPECT_EQ(names.value(QStringLiteral("zoë"), 9), 1);
    EXPECT_FALSE(names.contains(QStringLiteral("Oliver")));
}

// Each block breaks one rule of the layout, and the number of names left is compared. The explicit
// lengths matter: 9 instead of 10 leaves out the 0 byte that would end "2Ann", so only Tom counts.
// The two-byte block is too short for the four-byte count and gives no names.
TEST(FirstNamesTest, MalformedBlocksGiveTheWholeRecordsBeforeTheFault) {
    const struct {
        const char* what;
        QByteArray block;
        int names;
    } cases[] = {
        {"count larger than the records", NamesBlock(9, QByteArray("1Tom\0" "2Ann\0", 10)), 2},
        {"last record without its 0 byte", NamesBlock(2, QByteArray("1Tom\0" "2Ann", 9)), 1},
        {"count smaller than the records", NamesBlock(1, QByteArray("1Tom\0" "2Ann\0", 10)), 1},
        {"negative count", NamesBlock(-1, QByteArray("1Tom\0", 5)), 0},
        {"no code digit", NamesBlock(2, QByteArray("xTom\0" "2Ann\0", 10)), 1},
        {"a code alone", NamesBlock(2, QByteArray("1\0" "2Ann\0", 7)), 1},
        {"no count", QByteArray("\x01\0", 2), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadFirstNameGenders(c.block).size(), c.names);
    }
}

TEST(FirstNamesTest, TheShippedListHasUsualGenders) {
    const QByteArray block = LoadPackEntry(ProgramPack(), QStringLiteral("names.dat"));
    // Stops here if the entry cannot be loaded, as every check below would then fail for that one
    // reason.
    ASSERT_FALSE(block.isNull());
    const QHash<QString, quint8> names = ReadFirstNameGenders(block);
    // A lower bound and not an exact size, so names can be added to the list without touching this
    // test.
    EXPECT_GE(names.size(), 1500);
    const struct {
        const char16_t* name;
        int code;
    } cases[] = {{u"oliver", 1}, {u"muhammad", 1}, {u"amelia", 2}, {u"olivia", 2}, {u"siân", 2},
                 {u"charlie", 0}, {u"alex", 0},   {u"rhys", 1},   {u"seren", 2}};
    // With 9 as the fallback, a name dropped from the list fails even where the expected code is
    // 0, as for "charlie" and "alex".
    for (const auto& c : cases) EXPECT_EQ(names.value(QString::fromUtf16(c.name), 9), c.code) << QString::fromUtf16(c.name).toStdString();
}

// The table is read at the first guess, not before, and answers as the
// table read whole from the same entry does, whatever the name's case.
TEST(FirstNameGenderTest, TheFirstGuessReadsTheShippedTable) {
    // The table is shared by the whole process. A test that guessed a name earlier must have reset
    // it, or this check stops the test.
    ASSERT_FALSE(startupResources.firstNameGendersRead);
    ASSERT_TRUE(startupResources.firstNameGenders.isEmpty());
    // A second reading that leaves the shared table alone, to compare the lookup's answers with.
    const QHash<QString, quint8> whole = ReadFirstNameGenders(LoadPackEntry(ProgramPack(), QStringLiteral("names.dat")));
    test::RecordingSinks recorded;
    // The names come in mixed case while the table's keys are lower case, so the lookup has to
    // fold them. For a name the table lacks, the expected answer is 0.
    for (const char16_t* name : {u"Oliver", u"AMELIA", u"siân", u"Charlie", u"Zebedee-Xyzzy"}) {
        const QString text = QString::fromUtf16(name);
        EXPECT_EQ(FirstNameGender(text), whole.value(text.toLower(), 0)) << text.toStdString();
    }
    EXPECT_EQ(FirstNameGender(QStringLiteral("Olivia")), 2);
    EXPECT_TRUE(startupResources.firstNameGendersRead);
    EXPECT_EQ(startupResources.firstNameGenders, whole);
    EXPECT_TRUE(recorded.messages.isEmpty());
}

// A table put in place before the first guess is the one used; a damaged or
// missing entry is said once, as start-up said it, and guesses nothing.
TEST(FirstNameGenderTest, APlacedTableWinsAndABadEntryIsReportedOnce) {
    // Tom has code 1 here and 2 in the placed table below, so the answer shows which of the two
    // was used.
    const QByteArray block = NamesBlock(2, QByteArray("1Tom\0" "2Ann\0", 10));
    const struct {
        const char* what;
        QByteArray pack;
        bool placed;
        quint8 tom;
        int messages;
    } cases[] = {
        {"a sound entry", NamesPack(block, false), false, 1, 0},
        {"a table placed first", NamesPack(block, true), true, 2, 0},
        {"a damaged entry", NamesPack(block, true), false, 0, 1},
        {"no entry", QByteArray(), false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left behind. Otherwise its table, or the mark that reading
        // was already tried, would answer for this pack.
        startupResources.reset();
        // Only the table is filled and the read mark is left alone. The pack in this case is
        // damaged, so reading it after all would show as a message.
        if (c.placed) startupResources.firstNameGenders = {{QStringLiteral("tom"), 2}};
        test::RecordingSinks recorded;
        EXPECT_EQ(FirstNameGender(QStringLiteral("Tom"), View(c.pack)), c.tom);
        // The second guess repeats the first with the same bad pack, and the message count must
        // still be 1 after both.
        EXPECT_EQ(FirstNameGender(QStringLiteral("tom"), View(c.pack)), c.tom);
        // Has to stop the test on a mismatch, because front() below needs a message to be there.
        ASSERT_EQ(recorded.messages.size(), c.messages);
        if (c.messages != 0) {
            EXPECT_EQ(recorded.messages.front().notice.text, QStringLiteral("Cannot load names."));
        }
    }
    // Leaves the shared table unread, the state the test above asks for when it starts.
    startupResources.reset();
}

}  // namespace
}  // namespace qm
