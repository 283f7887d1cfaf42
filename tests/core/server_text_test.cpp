/*
 * Pins down how server text is read and written: plain values are URL-alphabet Base64 of UTF-8,
 * and values that begin with "~" are enciphered under a key. Decoding depends on three shared
 * globals, the school key, the archive key and the initialisation vector, so a test stores a key
 * before it decodes an enciphered value. Some tests feed in damaged values and expect an empty
 * text, others encode and decode again, and one reads its rows from a data file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "core/core_state.h"
#include "core/reply_helpers.h"
#include "core/server_text.h"
#include "support/test_paths.h"

namespace qm {
namespace {

class ServerTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These globals outlast a test, so a key or vector left behind would change what the next
        // test decodes.
        schoolKeyBuffer.reset();
        archiveKeyBuffer.reset();
        serverCipherIv.reset();
    }
    void TearDown() override { SetUp(); }
};

struct DecodeCase {
    const char* value;
    const char* text;  // UTF-8
};

TEST_F(ServerTextTest, DecodesPlainValues)
{
    // Lower-case null, blanks and a bare tilde stand for no text. Line breaks and outer blanks are
    // skipped, yet the space inside "SGVs bG8" is damage. In "SGVsb" the fifth character carries
    // six bits, too few for a byte, and the whole value is rejected, not just its tail.
    const DecodeCase cases[] = {
        {"null", ""},
        {"", ""},
        {"   ", ""},
        {"~", ""},
        {"~  ", ""},
        {"SGVsbG8", "Hello"},
        {"SGVsbG8=", "Hello"},
        {"SGVs\r\nbG8", "Hello"},
        {"\tSGVs\rbG8\n", "Hello"},
        {"  SGVsbG8  ", "Hello"},
        // "NULL" and " null" are Base64 like anything else.
        {"NULL", "5B\xef\xbf\xbd"},
        // "?>?" in both alphabets.
        {"Pz4_", "?>?"},
        {"Pz4/", "?>?"},
        {"w6l0w6k", "\xc3\xa9t\xc3\xa9"},
        {"w6l0w6k=", "\xc3\xa9t\xc3\xa9"},
        // a zero byte ends the text
        {"YWIAY2Q", "ab"},
        {"AGFi", ""},
        // damaged Base64 never yields part of a text
        {"SGVs*bG8", ""},
        {"SGVsb", ""},
        {"SG=sbG8", ""},
        {"SGVs bG8", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const QByteArray expected(c.text);
        EXPECT_EQ(DecodeServerText(QString::fromLatin1(c.value)).toUtf8(), expected);
    }
}

// Were the low byte 0x41 taken from U+0141, the value would read as "QUJA" and decode to "AB@".
TEST_F(ServerTextTest, CharactersAboveLatin1AreDamage)
{
    // Read as 8-bit characters, U+0141 would alias to "A"; it is rejected instead.
    EXPECT_EQ(DecodeServerText(QStringLiteral("QUJ\u0141")), QString());
}

TEST_F(ServerTextTest, EncodesUrlAlphabetWithoutPadding)
{
    // The texts "null" and "~" look like the markers the decoder treats specially; encoded as
    // "bnVsbA" and "fg" they cannot be mistaken for them.
    const struct {
        QString text;
        QString value;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("Hello"), QStringLiteral("SGVsbG8")},
        {QStringLiteral("?>?"), QStringLiteral("Pz4_")},
        {QStringLiteral("null"), QStringLiteral("bnVsbA")},
        {QStringLiteral("~"), QStringLiteral("fg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(EncodeServerText(c.text), c.value);
        EXPECT_EQ(EncodeServerText(c.text, true), c.value) << "the encipher request has no effect";
    }
}

TEST_F(ServerTextTest, RoundTrips)
{
    // The last text starts with U+FEFF, which Qt's own UTF-8 reading drops at the front, so that
    // row fails if the decoder relies on it alone.
    const QString texts[] = {
        QStringLiteral("null"),
        QStringLiteral("~tilde first"),
        QStringLiteral("Line one\r\nLine two\ttabbed"),
        QStringLiteral("Zoë and Øyvind: “quotes” — dash"),
        QString::fromUtf8("Emoji \xf0\x9f\x98\x80 and \xf0\x9d\x84\x9e clef"),
        QString(300, QLatin1Char('x')),
        QStringLiteral(" "),
        QChar(0xFEFF) + QStringLiteral("Pasted from a file that began with a byte-order mark"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString value = EncodeServerText(text);
        EXPECT_NE(value, QStringLiteral("null"));
        EXPECT_FALSE(value.startsWith(QLatin1Char('~')));
        EXPECT_FALSE(value.contains(QLatin1Char('=')));
        EXPECT_EQ(DecodeServerText(value), text);
    }
}

// Values enciphered independently with the OpenSSL command-line tool.
TEST_F(ServerTextTest, DecodesValuesEncipheredByOpenSsl)
{
    QFile file(qm_test::DataPath(u"/enciphered_values.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int rows = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        if (raw.isEmpty() || raw.startsWith('#')) continue;
        const QStringList fields = QString::fromUtf8(raw).split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 3) << raw.constData();
        SCOPED_TRACE(fields[1].toStdString());
        schoolKeyBuffer.store(fields[0].toLatin1());
        EXPECT_EQ(DecodeServerText(fields[2]), fields[1]);
        // The same value read without the key is not the text.
        schoolKeyBuffer.reset();
        EXPECT_NE(DecodeServerText(fields[2]), fields[1]);
        // An imported archive's field uses the archive's key.
        archiveKeyBuffer.store(fields[0].toLatin1());
        // The school key is already cleared here, so a correct text can only come from the archive
        // key.
        EXPECT_EQ(DecodeStoredField(fields[2]), fields[1]);
        archiveKeyBuffer.reset();
        ++rows;
    }
    // Without a minimum, a file holding only remarks would pass with nothing tested.
    EXPECT_GE(rows, 4);
}

TEST_F(ServerTextTest, DamagedEncipheredValuesAreEmpty)
{
    schoolKeyBuffer.store("demo-school");
    // The 24 Base64 characters with one "=" hold 17 bytes, the length of the text itself, so the
    // cipher does not pad to a full block.
    const QString good = QStringLiteral("~q8YFz6M1i9o8XXg50dzRilY=");
    ASSERT_EQ(DecodeServerText(good), QStringLiteral("Seventeen bytes!!"));

    const QString damaged[] = {
        QStringLiteral("~q8YFz6M1i9o8XXg50dz"),      // 15 bytes: shorter than a block
        QStringLiteral("~q8YFz6M1i9o8XXg50dzR*lY="), // not Base64
        QStringLiteral("~null"),                     // "~" + "null" is Base64, too short
        QStringLiteral("~~q8YFz6M1i9o8XXg50dzRilY="),// only one "~" is removed
    };
    for (const QString& value : damaged) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_EQ(DecodeServerText(value), QString());
    }

    // A wrong key gives bytes that are not UTF-8: empty, never part of a text.
    schoolKeyBuffer.store("other-school");
    EXPECT_EQ(DecodeServerText(good), QString());
    // So does a different initialisation vector setting.
    schoolKeyBuffer.store("demo-school");
    serverCipherIv.iv[0] ^= 0x01;
    EXPECT_NE(DecodeServerText(good), QStringLiteral("Seventeen bytes!!"));
}

TEST_F(ServerTextTest, InitialisationVectorSetting)
{
    schoolKeyBuffer.store("demo-school");
    const QString good = QStringLiteral("~q8YFz6M1i9o8XXg50dzRilY=");
    const QByteArray defaultHex = QByteArray(reinterpret_cast<const char*>(serverCipherIv.iv.data()), 16).toHex();
    // Too short, the right length but with two characters that are not hex digits, and one byte
    // too long. Decoding afterwards shows that a refused setting leaves the old vector in place.
    for (const QByteArray& bad : {QByteArray("00"), QByteArray("zz") + defaultHex.mid(2), defaultHex + "00"})
        EXPECT_FALSE(serverCipherIv.setHex(bad)) << bad.constData();
    EXPECT_EQ(DecodeServerText(good), QStringLiteral("Seventeen bytes!!"));
    ASSERT_TRUE(serverCipherIv.setHex(QByteArray(32, '0')));
    EXPECT_NE(DecodeServerText(good), QStringLiteral("Seventeen bytes!!"));
    ASSERT_TRUE(serverCipherIv.setHex(defaultHex.toUpper()));
    EXPECT_EQ(DecodeServerText(good), QStringLiteral("Seventeen bytes!!"));
}

TEST_F(ServerTextTest, KeyBufferKeepsSixtyBytes)
{
    schoolKeyBuffer.store(QByteArray(70, 'k'));
    // Bytes 0 to 59 are kept and the other ten dropped; the zero at 60 follows the longest key.
    EXPECT_EQ(schoolKeyBuffer.bytes[59], 'k');
    EXPECT_EQ(schoolKeyBuffer.bytes[60], 0);
    schoolKeyBuffer.store("ab");
    EXPECT_EQ(schoolKeyBuffer.bytes[2], 0) << "a shorter key clears the old one";
}

TEST(Base64BufferTest, BothAlphabetsAndPaddingGiveTheSameBytes)
{
    // The length is given because the fourth byte is zero. "-__-" is 62, 63, 63, 62, which packs
    // into fb ff fe, and "AAE" adds 00 01.
    const QByteArray bytes("\xfb\xff\xfe\x00\x01", 5);
    for (const QString& text : {QStringLiteral("-__-AAE"), QStringLiteral("+//+AAE="), QStringLiteral("-//-\r\nAAE")})
        EXPECT_EQ(DecodeBase64ToBuffer(text), bytes) << text.toStdString();
    EXPECT_TRUE(DecodeBase64ToBuffer(QString()).isEmpty());
    EXPECT_TRUE(DecodeBase64ToBuffer(QStringLiteral("====")).isEmpty());
}

}  // namespace
}  // namespace qm
