// Archives from outside, read without extracting anything: the index and its
// lookup, entries read in any order, every refusal, and caps on the bytes
// really inflated whatever a header claims.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <vector>

#include "core/archive_reader.h"
#include "support/utf8.h"

namespace qm {
namespace {

using qm::test::U;

struct ZipItem {
    // Name and data suffice for a plain file, so the type defaults to a regular one; folders and
    // links name theirs, and their data is never written.
    QByteArray name;
    QByteArray data;
    int type = AE_IFREG;
};

// A ZIP archive made with libarchive, names written as given.
QByteArray MakeZip(const std::vector<ZipItem>& items, bool encrypted = false) {
    // The finished archive has to fit in this 1 MiB. The 3 MiB entry used further down does,
    // because one repeated letter deflates to a few kilobytes.
    std::vector<char> buffer(1 << 20);
    size_t used = 0;
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    if (encrypted) {
        // The option is addressed to the zip writer, so the format must already be set, and both
        // calls must come before the archive is opened.
        archive_write_set_options(a, "zip:encryption=zipcrypt");
        archive_write_set_passphrase(a, "secret");
    }
    archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
    for (const ZipItem& item : items) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.name.constData());
        archive_entry_set_filetype(entry, item.type);
        archive_entry_set_perm(entry, 0644);
        if (item.type == AE_IFLNK) archive_entry_set_symlink(entry, "/etc/passwd");
        // The size has to be set before the header is written, since libarchive cuts entry data
        // off at the declared size.
        archive_entry_set_size(entry, item.type == AE_IFREG ? item.data.size() : 0);
        archive_write_header(a, entry);
        if (item.type == AE_IFREG) archive_write_data(a, item.data.constData(), size_t(item.data.size()));
        archive_entry_free(entry);
    }
    // Closing writes the central directory and brings the used count up to its final value, so the
    // result can be copied out only afterwards.
    archive_write_close(a);
    archive_write_free(a);
    return QByteArray(buffer.data(), qsizetype(used));
}

// Low byte first, as ZIP wants it: 0x04034b50 goes out as 50 4b 03 04, which begins with the
// letters PK.
void Put16(QByteArray& out, quint32 v) { out.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); }
void Put32(QByteArray& out, quint32 v) { Put16(out, v & 0xffff), Put16(out, v >> 16); }

// One deflated entry whose headers declare `declared` bytes while its data
// inflates to all of `data`: the shape of an archive made to exhaust memory.
QByteArray LyingZip(const QByteArray& name, const QByteArray& data, quint32 declared) {
    // There must be room for the whole stream, because deflate is called just once and has to
    // finish in that call.
    QByteArray packed(int(compressBound(uLong(data.size()))) + 64, '\0');
    z_stream z{};
    // Negative window bits give raw deflate data without the zlib header and trailer, which is the
    // form a ZIP entry holds.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = uInt(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    // The checksum covers all the data, not the declared length, so the size is the one false
    // value in the headers.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    QByteArray zip;
    // Writes the local header, or the central one, which has the same middle part with extra
    // fields before and after it. Without the name they take 30 and 46 bytes.
    auto header = [&](bool central) {
        Put32(zip, central ? 0x02014b50 : 0x04034b50);
        if (central) Put16(zip, 20);
        Put16(zip, 20), Put16(zip, 0), Put16(zip, 8), Put16(zip, 0), Put16(zip, 0x21);
        // The packed size is true, so the data can be located; the false size goes where the
        // inflated length belongs, in both headers alike.
        Put32(zip, crc), Put32(zip, quint32(packed.size())), Put32(zip, declared);
        Put16(zip, quint32(name.size())), Put16(zip, 0);
        // The last zero is the offset of the local header, which is right because that header
        // starts the archive.
        if (central) Put16(zip, 0), Put16(zip, 0), Put16(zip, 0), Put32(zip, 0), Put32(zip, 0);
        zip.append(name);
    };
    header(false);
    zip.append(packed);
    // Taken before the central header is added, so it is that header's offset. For the 14-letter
    // name paragraph1.txt it is 44 plus the packed size, and the directory is then 60 bytes long.
    const quint32 directory = quint32(zip.size());
    header(true);
    const quint32 directorySize = quint32(zip.size()) - directory;
    Put32(zip, 0x06054b50), Put16(zip, 0), Put16(zip, 0), Put16(zip, 1), Put16(zip, 1);
    Put32(zip, directorySize), Put32(zip, directory), Put16(zip, 0);
    return zip;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
// read the caller still compares whatever is in the buffer.
QByteArray Read(ArchiveReader& reader, int position, qint64 cap = kListEntryCap) {
    QByteArray out;
    EXPECT_EQ(ReadArchiveEntry(reader, position, cap, out), EntryRead::kRead) << position;
    return out;
}

TEST(ArchiveReader, EntriesAreFoundByTrimmedNameInAnyCaseAndTheFirstOfTwoWins) {
    ArchiveReader reader;
    ASSERT_EQ(OpenArchiveBytes(MakeZip({{"GETUSERS.JSON", "users"},
                                        {"  getforms.json ", "forms"},
                                        {"paragraph7.txt", "first"},
                                        {"Paragraph7.txt", "second"}}),
                               reader),
              ArchiveOpen::kOpened);
    struct Case {
        const char* wanted;
        // Counted from 1 in archive order; 0 means no entry has that name.
        int position;
    };
    const Case cases[] = {
        {"getusers.json", 1}, {" GetUsers.Json\t", 1}, {"getforms.json", 2},     {"paragraph7.txt", 3},
        {"PARAGRAPH7.TXT", 3}, {"getforms", 0},        {"getdetails.json", 0}, {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FindArchiveEntry(reader, U(c.wanted)), c.position) << c.wanted;

    // Read in any order, each entry more than once.
    EXPECT_EQ(Read(reader, 3), QByteArray("first"));
    // Going from 3 back to 1, and then reading 4 twice, shows that a read does not depend on where
    // the previous one ended.
    EXPECT_EQ(Read(reader, 1), QByteArray("users"));
    EXPECT_EQ(Read(reader, 4), QByteArray("second"));
    EXPECT_EQ(Read(reader, 4), QByteArray("second"));
    EXPECT_EQ(Read(reader, 2), QByteArray("forms"));
    // Filled beforehand so that the check for emptiness proves a failed read clears the buffer.
    // Position 5 is one past the last entry, and 0 is what a lookup without a match returns.
    QByteArray out("stale");
    EXPECT_EQ(ReadArchiveEntry(reader, 5, kListEntryCap, out), EntryRead::kFailed);
    EXPECT_EQ(ReadArchiveEntry(reader, 0, kListEntryCap, out), EntryRead::kFailed);
    EXPECT_TRUE(out.isEmpty());
}

TEST(ArchiveReader, OneBadEntryRefusesTheWholeArchive) {
    struct Case {
        const char* what;
        ZipItem bad;
    };
    const Case cases[] = {
        {"a step up", {"../getusers.json", "x"}},
        {"a step up inside", {"images/../../x.json", "x"}},
        {"a leading slash", {"/etc/getusers.json", "x"}},
        {"a leading backslash", {"\\getusers.json", "x"}},
        {"a drive letter", {"C:getusers.json", "x"}},
        {"a control character", {"get\x01users.json", "x"}},
        {"a line feed", {"getusers.json\n", "x"}},
        {"a delete character", {"get\x7fusers.json", "x"}},
        {"256 characters", {QByteArray(252, 'a') + ".txt", "x"}},
        {"a folder", {"images/", "", AE_IFDIR}},
        {"a link", {"getusers.json", "", AE_IFLNK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveReader reader;
        // The bad entry stands between two good ones, so neither a good start nor a good end may
        // save the archive.
        const QByteArray zip = MakeZip({{"getdetails.json", "{}"}, c.bad, {"getforms.json", "{}"}});
        EXPECT_EQ(OpenArchiveBytes(zip, reader), ArchiveOpen::kRefused);
        // A refused reader may show it in any of three ways: no names, a lookup that finds
        // nothing, or no handle.
        EXPECT_TRUE(reader.names.isEmpty() || FindArchiveEntry(reader, U("getdetails.json")) == 0 || !reader.handle);
    }
    ArchiveReader reader;
    // The long name has 254 characters and is allowed, so the refusal must come from the second
    // entry.
    EXPECT_EQ(OpenArchiveBytes(MakeZip({{QByteArray(250, 'a') + ".txt", "x"}, {"a..b.txt", "x"}}), reader),
              ArchiveOpen::kRefused);  // ".." anywhere
    EXPECT_EQ(OpenArchiveBytes(MakeZip({{QByteArray(250, 'a') + ".txt", "x"}, {"c:\\x", "y"}}), reader),
              ArchiveOpen::kRefused);
    // The limit lies between these two: 252 + 4 = 256 characters are refused, 251 + 4 = 255 are
    // accepted.
    EXPECT_EQ(OpenArchiveBytes(MakeZip({{QByteArray(252, 'a') + ".txt", "x"}}), reader), ArchiveOpen::kRefused);
    EXPECT_EQ(OpenArchiveBytes(MakeZip({{QByteArray(251, 'a') + ".txt", "x"}}), reader), ArchiveOpen::kOpened);
    // The name is a permitted one, so encryption alone causes the refusal.
    EXPECT_EQ(OpenArchiveBytes(MakeZip({{"paragraph1.txt", "secret text"}}, true), reader), ArchiveOpen::kRefused);
}

TEST(ArchiveReader, WhatIsNoZipArchiveCannotBeOpened) {
    // An archive without entries counts as unreadable too, just like no bytes at all.
    const QByteArray notZip[] = {QByteArray(), QByteArray("plain text, no archive"), MakeZip({})};
    for (const QByteArray& bytes : notZip) {
        ArchiveReader reader;
        EXPECT_EQ(OpenArchiveBytes(bytes, reader), ArchiveOpen::kUnreadable) << bytes.left(20).toHex().constData();
    }
    // An archive cut short is damaged, not something else.
    const QByteArray whole = MakeZip({{"getusers.json", "{}"}, {"getforms.json", "{}"}});
    // The cuts leave a bare signature, half the archive, and one that lacks 10 bytes of its
    // 22-byte end record.
    for (const QByteArray& cut : {QByteArray("PK\x03\x04"), whole.left(whole.size() / 2), whole.left(whole.size() - 10)}) {
        ArchiveReader reader;
        EXPECT_EQ(OpenArchiveBytes(cut, reader), ArchiveOpen::kDamaged) << cut.size();
    }
    ArchiveReader reader;
    EXPECT_EQ(OpenArchiveReader(U("/no/such/file.gdpr"), reader), ArchiveOpen::kUnreadable);

    QTemporaryDir folder;
    const QString path = folder.path() + U("/larkspur.gdpr");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(MakeZip({{"getdetails.json", "{\"status\":\"ok\"}"}}));
    // Closing flushes what QFile still buffers; otherwise the reader could find an incomplete
    // file.
    file.close();
    ASSERT_EQ(OpenArchiveReader(path, reader), ArchiveOpen::kOpened);
    EXPECT_EQ(Read(reader, FindArchiveEntry(reader, U("GetDetails.json"))), QByteArray("{\"status\":\"ok\"}"));
}

// The caps count what inflates, not what a header says: an entry declaring
// 1 KiB that inflates to 3 MiB stops at the paragraph cap, and so does an
// honest entry that is simply too long.
TEST(ArchiveReader, ReadsStopAtTheCapWhateverTheHeaderClaims) {
    // Chosen to lie over the paragraph cap but under the list cap, so the same data serves both
    // outcomes.
    const QByteArray big(3 << 20, 'z');
    struct Case {
        const char* what;
        QByteArray zip;
        qint64 cap;
        EntryRead result;
    };
    const Case cases[] = {
        {"declares 1 KiB, inflates past the cap", LyingZip("paragraph1.txt", big, 1024), kParagraphEntryCap,
         EntryRead::kOverCap},
        {"declared and too long", MakeZip({{"paragraph1.txt", big}}), kParagraphEntryCap, EntryRead::kOverCap},
        {"exactly the cap", MakeZip({{"paragraph1.txt", QByteArray(kParagraphEntryCap, 'y')}}), kParagraphEntryCap,
         EntryRead::kRead},
        {"a list under its cap", MakeZip({{"getusers.json", big}}), kListEntryCap, EntryRead::kRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveReader reader;
        // Opening succeeds even when the header lies; the cap comes into play when the entry is
        // read.
        ASSERT_EQ(OpenArchiveBytes(c.zip, reader), ArchiveOpen::kOpened);
        QByteArray out;
        EXPECT_EQ(ReadArchiveEntry(reader, 1, c.cap, out), c.result) << out.size();
        // The size of the output would not reveal data inflated and then thrown away, so the
        // reader's own count is checked. A new reader for each case keeps the counts apart.
        EXPECT_LE(reader.inflated, c.cap + (64 << 10));  // one block past the cap at most
        if (c.result == EntryRead::kOverCap) {
            // An entry over the cap yields nothing, not its first part, so a caller cannot take a
            // shortened text for a whole one.
            EXPECT_TRUE(out.isEmpty());
        }
    }
}

}  // namespace
}  // namespace qm
