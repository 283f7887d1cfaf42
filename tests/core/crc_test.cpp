#include <gtest/gtest.h>

#include <limits>

#include "core/crc.h"

namespace qm {
namespace {

// "Quillmark" followed by four bytes chosen so that the CRC has all bits set,
// and four chosen for exactly bit 31.
const QByteArray kAllOnes("Quillmark\xa6P\x85\xe2", 13);
const QByteArray kTopBit("Quillmark\x17*\x96+", 13);

TEST(CrcTest, BufferCrcIsSigned)
{
    const struct {
        QByteArray bytes;
        qint32 crc;
    } cases[] = {
        {QByteArray(), 0},
        {QByteArray("123456789"), -873187034},  // 0xCBF43926, the check value
        {QByteArray("The quick brown fox jumps over the lazy dog"), 1095738169},
        {kAllOnes, -1},
        {kTopBit, std::numeric_limits<qint32>::min()},
        {QByteArray("\0\0", 2), qint32(0x41d912ff)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(ComputeBufferCrc32(c.bytes), c.crc);
    }
    EXPECT_EQ(ComputeBufferCrc32(nullptr, 5), 0);
}

TEST(CrcTest, TextCrcUsesUtf8AndChecksumOneBytePerCharacter)
{
    EXPECT_EQ(TextCrc32(QString()), 0);
    EXPECT_EQ(ComputeTextChecksum(QString()), 0);
    EXPECT_EQ(TextCrc32(QStringLiteral("123456789")), -873187034);
    EXPECT_EQ(ComputeTextChecksum(QStringLiteral("123456789")), -873187034);

    // "é" is two bytes in UTF-8 but one byte (0xE9) as a checksum character.
    EXPECT_EQ(TextCrc32(QStringLiteral("\u00e9")), 235179326);
    EXPECT_EQ(ComputeTextChecksum(QStringLiteral("\u00e9")), 198489425);

    EXPECT_EQ(ComputeTextChecksum(QString::fromLatin1(kAllOnes)), -1);
    EXPECT_NE(TextCrc32(QString::fromLatin1(kAllOnes)), -1);
}

// Units above Latin-1 add zero bytes at the end, not their low byte in place:
// the service computes the same checksums, so a mismatch is a false conflict.
// (tests/localhub checks the stand-in against the same rows.)
TEST(CrcTest, ChecksumMovesWideCharactersToZeroBytesAtTheEnd)
{
    const struct {
        const char* text;
        qint32 checksum;
    } rows[] = {
        {"abc", 891568578}, {"a", -390611389}, {"a\u20ac", 1027557401},
        {"\u20ac", -771559539}, {"Zo\u00eb", 1272397548}, {"\u0141ukasz", 70429854},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ComputeTextChecksum(QString::fromUtf8(row.text)), row.checksum);
    }

    // The bytes the checksum reads: the narrow units in order, then the zeros.
    const struct {
        const char* text;
        QByteArray bytes;
    } orders[] = {
        {"\u20ac", QByteArray("\0", 1)},
        {"a\u20ac", QByteArray("a\0", 2)},
        {"\u20aca\u20acb", QByteArray("ab\0\0", 4)},
        {"\u0141ukasz", QByteArray("ukasz\0", 6)},
        {"Zo\u00eb", QByteArray("Zo\xeb", 3)},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.text);
        EXPECT_EQ(ComputeTextChecksum(QString::fromUtf8(order.text)), ComputeBufferCrc32(order.bytes));
    }
}

}  // namespace
}  // namespace qm
