/*
 * Checks EncodeBufferBase64Url against fixed texts and by decoding each result with Qt, then tries
 * the form that takes a pointer and a count.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include "core/base64_url.h"

namespace qm {
namespace {

TEST(Base64UrlTest, UrlAlphabetWithoutPaddingOrBreaks) {
    const struct {
        QByteArray bytes;
        const char* text;
    } rows[] = {
        {QByteArray("\xfb\xff", 2), "-_8"},  // the two characters that differ from plain Base64
        {QByteArray("ab"), "YWI"},
        {QByteArray("a"), "YQ"},
        {QByteArray("abc"), "YWJj"},
        {QByteArray("\0", 1), "AA"},
        {QByteArray(), ""},
        {QByteArray(100, '\xff'), nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes.toHex().toStdString());
        const QString text = EncodeBufferBase64Url(row.bytes);
        // The 100-byte row has no fixed text. It is there for its length, and only the character
        // checks and the round trip judge it.
        if (row.text) {
            EXPECT_EQ(text, QString::fromLatin1(row.text));
        }
        EXPECT_FALSE(text.contains(QLatin1Char('='))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1Char('\n')));
        EXPECT_FALSE(text.contains(QLatin1Char('+')) || text.contains(QLatin1Char('/')));
        EXPECT_EQ(QByteArray::fromBase64(text.toLatin1(), QByteArray::Base64UrlEncoding), row.bytes);
    }
    // A null pointer or a count of zero or less gives an empty string.
    EXPECT_EQ(EncodeBufferBase64Url(nullptr, 4), QString());
    EXPECT_EQ(EncodeBufferBase64Url("abc", 0), QString());
    EXPECT_EQ(EncodeBufferBase64Url("abc", -1), QString());
    EXPECT_EQ(EncodeBufferBase64Url("abcdef", 2), QStringLiteral("YWI")) << "only the bytes counted";
}

}  // namespace
}  // namespace qm
