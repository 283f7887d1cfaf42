/*
 * Holds the stored-text cipher to fixed results: a text's UTF-16LE bytes go through RC4 under a
 * key and come out as padded Base64, and reading runs the steps backwards. EncipherText and
 * DecipherText take the key as an argument, while EncryptStoredText and DecryptStoredText follow
 * the key that an environment variable can replace. The Base64 helpers are tested on their own,
 * without the fixture, as they need no key.
 */
#include "core/stored_text_cipher.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace qm {
namespace {

const QString kBuiltInKey = QStringLiteral("Qm#PxStore&K9v");

class StoredTextCipher : public ::testing::Test {
protected:
    // A value inherited from the shell would change the key and with it the expected strings.
    void SetUp() override { qunsetenv(kStoredTextKeyVariable); }
    void TearDown() override { qunsetenv(kStoredTextKeyVariable); }
};

// Vectors computed outside this program: the key schedule bytes derived by
// hand from the key's UTF-16LE memory, then a stock RC4 and Base64.
struct Vector {
    QString text;
    QString key;
    QString stored;
};

TEST_F(StoredTextCipher, FixedVectors) {
    // "a" is the bytes 61 00, which encipher to c3 2f and are stored as "wy8=". RC4 works byte by
    // byte, so "ab" and "abc" begin with the same two bytes and differ from "a" only after them.
    const Vector vectors[] = {
        {QStringLiteral("a"), kBuiltInKey, QStringLiteral("wy8=")},
        {QStringLiteral("ab"), kBuiltInKey, QStringLiteral("wy/e3g==")},
        {QStringLiteral("abc"), kBuiltInKey, QStringLiteral("wy/e3jI7")},
        {QStringLiteral("Hello"), kBuiltInKey, QStringLiteral("6i/Z3j07LqQgFw==")},
        {QStringLiteral("P\u00E4ssw\u00F6rd\u20AC"), kBuiltInKey, QStringLiteral("8i9Y3iI7MaQ4FzSu7OjM+2mS")},
        {QString::fromUtf8("\xF0\x9F\x98\x80 ok"), kBuiltInKey, QStringLiteral("n/e8AHE7LaQkFw==")},
        {QStringLiteral("proxy-secret"), QStringLiteral("Quite another"),
         QStringLiteral("0i/O3j47OqQ2F++u7ejN+6aycsfN4/5D")},
        // A key whose characters have high bytes: they join the schedule.
        {QStringLiteral("proxy-secret"), QStringLiteral("\u0141\u0102"),
         QStringLiteral("2oXe5NYnNDpVY9As0PLvaMfCKYx5dSo3")},
        // A key whose first byte is zero.
        {QStringLiteral("abc"), QStringLiteral("\u0100"), QStringLiteral("jAVcstYz")},
    };
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.stored.toStdString());
        EXPECT_EQ(EncipherText(v.text, v.key), v.stored);
        EXPECT_EQ(DecipherText(v.stored, v.key), v.text);
    }
}

// No key is passed here, so this covers the default one; if the result changed, files already
// written elsewhere would no longer read back.
TEST_F(StoredTextCipher, FilesOfOtherInstallationsReadTheSame) {
    EXPECT_EQ(DecryptStoredText(QStringLiteral("6i/Z3j07LqQgFw==")), QStringLiteral("Hello"));
    EXPECT_EQ(EncryptStoredText(QStringLiteral("Hello")), QStringLiteral("6i/Z3j07LqQgFw=="));
}

TEST_F(StoredTextCipher, KeysSharingTheirFirstAsciiCharacterAgree) {
    EXPECT_EQ(EncipherText(QStringLiteral("Hello"), QStringLiteral("Qx")), QStringLiteral("6i/Z3j07LqQgFw=="));
    EXPECT_NE(EncipherText(QStringLiteral("Hello"), QStringLiteral("Rx")), QStringLiteral("6i/Z3j07LqQgFw=="));
}

TEST_F(StoredTextCipher, RoundTripOfTextsUpToFortyCharacters) {
    const QString pool = QString::fromUtf8("aZ9 é€Łß漢\xF0\x9F\x98\x80\t\"=+/");
    for (int length = 0; length <= 40; ++length) {
        QString text;
        // The pool has 16 UTF-16 units and 7 shares no factor with 16, so the index visits each
        // unit in turn and a character that fits is soon found, even when the pair does not.
        for (int i = 0; text.size() < length; ++i) {
            const QChar c = pool.at((i * 7 + length) % pool.size());
            // a surrogate pair only when it fits whole
            if (c.isHighSurrogate()) {
                // Goes on to the next i without adding anything, as half a pair is not a
                // character.
                if (text.size() + 2 > length) continue;
                text += c;
                text += pool.at(pool.indexOf(c) + 1);
            } else if (!c.isLowSurrogate()) {
                text += c;
            }
        }
        ASSERT_EQ(text.size(), length);
        const QString stored = EncryptStoredText(text);
        // Two bytes a character, rounded up to groups of three, four characters a group: length 5
        // gives 10 bytes, 12 / 3 = 4 groups and 16 characters.
        EXPECT_EQ(stored.size(), 4 * ((2 * length + 2) / 3)) << length;
        EXPECT_EQ(DecryptStoredText(stored), text) << length;
    }
}

TEST_F(StoredTextCipher, StoredLengthAndPadding) {
    // One, two and three characters are 2, 4 and 6 bytes. The last group then holds 2, 1 or 3
    // bytes, which takes one, two or no "=".
    const struct {
        const char* text;
        int length;
        int padding;
    } cases[] = {{"x", 4, 1}, {"xy", 8, 2}, {"xyz", 8, 0}};
    for (const auto& c : cases) {
        const QString stored = EncryptStoredText(QString::fromUtf8(c.text));
        EXPECT_EQ(stored.size(), c.length) << c.text;
        EXPECT_EQ(stored.count(QLatin1Char('=')), c.padding) << c.text;
        EXPECT_EQ(stored.right(c.padding), QString(c.padding, QLatin1Char('='))) << c.text;
    }
}

TEST_F(StoredTextCipher, EmptyTextOrKeyGivesEmpty) {
    EXPECT_EQ(EncryptStoredText(QString()), QString());
    EXPECT_EQ(DecryptStoredText(QString()), QString());
    EXPECT_EQ(EncipherText(QStringLiteral("secret"), QString()), QString());
    EXPECT_EQ(DecipherText(QStringLiteral("wy8="), QString()), QString());

    std::array<std::uint8_t, 3> bytes = {1, 2, 3};
    EXPECT_EQ(Rc4Crypt(bytes.data(), 3, QString()), nullptr);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(Rc4Crypt(bytes.data(), 3, QStringLiteral("k")), bytes.data());
    // RC4 XORs with the same key stream both times, so the second pass in place restores 1, 2, 3.
    EXPECT_EQ(Rc4Crypt(bytes.data(), 3, QStringLiteral("k")), bytes.data());
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 3>{1, 2, 3}));
}

TEST_F(StoredTextCipher, DecipheredTextEndsAtAZeroUnitOrAnOddByte) {
    const QString withZero = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    // What follows the zero unit is not read back, so a text with embedded zeros does not survive
    // storing.
    EXPECT_EQ(DecryptStoredText(EncryptStoredText(withZero)), QStringLiteral("ab"));
    // "wy/e" holds three bytes: one whole unit and a last odd byte.
    EXPECT_EQ(DecipherText(QStringLiteral("wy/e"), kBuiltInKey), QStringLiteral("a"));
}

TEST_F(StoredTextCipher, NothingDecodableGivesEmpty) {
    // None of these yields a whole UTF-16 unit; the lone "w" carries six bits, less than a byte.
    for (const char* stored : {"=", "!!!!", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "w"}) {
        EXPECT_EQ(DecipherText(QString::fromUtf8(stored), kBuiltInKey), QString()) << stored;
    }
}

TEST_F(StoredTextCipher, EnvironmentReplacesTheKey) {
    const QString otherInstallations = QStringLiteral("6i/Z3j07LqQgFw==");  // "Hello", as in FixedVectors
    qputenv(kStoredTextKeyVariable, "Zebra-key");
    EXPECT_EQ(StoredTextKey(), QStringLiteral("Zebra-key"));
    const QString stored = EncryptStoredText(QStringLiteral("Hello"));
    EXPECT_NE(stored, otherInstallations);
    EXPECT_EQ(DecryptStoredText(stored), QStringLiteral("Hello"));
    EXPECT_NE(DecryptStoredText(otherInstallations), QStringLiteral("Hello"));
    // An empty variable is no key: the built-in one is back.
    qputenv(kStoredTextKeyVariable, "");
    EXPECT_EQ(EncryptStoredText(QStringLiteral("Hello")), otherInstallations);
}

struct Base64Case {
    const char* text;
    // A QByteArray carries its own length, which the expected results with zero bytes need.
    QByteArray bytes;
};

TEST(StoredTextBase64, DecoderVariants) {
    // Line breaks and tabs are skipped between groups of four, but a break inside a group ends the
    // data: the "AA" before it gives 12 bits, hence the one byte 00.
    const Base64Case cases[] = {
        {"AAEC", QByteArray("\x00\x01\x02", 3)},
        {"+/+/", QByteArray("\xFB\xFF\xBF", 3)},
        {"-_-_", QByteArray("\xFB\xFF\xBF", 3)},            // URL-safe alphabet
        {"AAEC\r\n\tAwQF", QByteArray("\x00\x01\x02\x03\x04\x05", 6)},
        {"AA=ECAwQF", QByteArray("\x00", 1)},                // stops at "="
        {"AAE", QByteArray("\x00\x01", 2)},                  // unpadded tail
        {"AA\nEC", QByteArray("\x00", 1)},                   // a break inside a group ends the data
        {"", QByteArray()},
    };
    for (const Base64Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::array<std::uint8_t, 16> block{};
        const qint64 n = DecodeBase64Into(QString::fromUtf8(c.text), block.data(), qint64(block.size()));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block.data()), n), c.bytes);
    }
}

TEST(StoredTextBase64, DecoderNeverWritesPastTheBlock) {
    // Four bytes although the decoder is told of two, so a write past the limit lands on the 0xEE
    // mark and shows.
    std::array<std::uint8_t, 4> block{};
    block.fill(0xEE);
    EXPECT_EQ(DecodeBase64Into(QStringLiteral("AAECAwQF"), block.data(), 2), 2);
    EXPECT_EQ(block[2], 0xEE);
    EXPECT_EQ(DecodeBase64Into(QStringLiteral("AAEC"), block.data(), 0), 0);
}

TEST(StoredTextBase64, EncoderMatchesTheStandard) {
    // Lengths 1 to 4 cover each amount of padding; the last sample adds bytes above 0x7F and a
    // zero.
    const QByteArray samples[] = {QByteArray("f"), QByteArray("fo"), QByteArray("foo"), QByteArray("foob"),
                                  QByteArray("\xFF\xFE\x00\x80", 4)};
    for (const QByteArray& sample : samples) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(sample.constData());
        EXPECT_EQ(EncodeBase64Text(bytes, sample.size()), QString::fromLatin1(sample.toBase64()));
    }
    EXPECT_EQ(EncodeBase64Text(reinterpret_cast<const std::uint8_t*>("x"), 0), QString());
}

}  // namespace
}  // namespace qm
