// The stand-in's own text encodings against the client's: a checksum, a text
// value or a digest that differs between the two sides reads as a conflict or
// a refused sign-in in every test that talks to the stand-in.

#include "core/crc.h"
#include "core/server_text.h"
#include "net/request_envelope.h"
#include "wire_text.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Narrow and wide units, mixed: the checksum moves the wide ones to zero
// bytes at the end on both sides.
const char* const kTexts[] = {
    "", "abc", "a", "a\u20ac", "\u20ac", "\u20aca\u20acb", "Zo\u00eb", "\u0141ukasz",
    "Emoji \xf0\x9f\x98\x80 end", "Line one\r\nLine two\ttabbed",
};

TEST(WireText, ChecksumsAgreeWithTheClient) {
    for (const char* text : kTexts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(localhub::SignedCrc32(text), ComputeTextChecksum(QString::fromUtf8(text)));
    }
}

TEST(WireText, TextValuesReadOnTheOtherSide) {
    for (const char* text : kTexts) {
        SCOPED_TRACE(text);
        const QString client = EncodeServerText(QString::fromUtf8(text));
        EXPECT_EQ(QString::fromStdString(localhub::EncodeText(text)), client);
        EXPECT_EQ(localhub::DecodeText(client.toStdString()), std::string(text));
        EXPECT_EQ(DecodeServerText(QString::fromStdString(localhub::EncodeText(text))), QString::fromUtf8(text));
    }
}

TEST(WireText, DigestsAgreeWithTheClient) {
    for (const char* text : {"larkspur", "jpatel", "Bluebell2024", "Zo\u00eb"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(QString::fromStdString(localhub::CheckDigest(text)), ComputeCheckHash(QString::fromUtf8(text)));
        EXPECT_EQ(QString::fromStdString(localhub::PasswordDigest(text)), HashPassword(QString::fromUtf8(text)));
    }
}

}  // namespace
