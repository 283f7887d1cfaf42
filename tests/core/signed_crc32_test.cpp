// The shared checksum walks long texts in chunks: every byte must count once,
// in order, whatever chunk it falls in.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "core/crc.h"
#include "core/signed_crc32.h"

namespace qm {
namespace {

// The byte string the checksum is defined on, built the slow way.
QByteArray ChecksumBytes(const QString& text) {
    QByteArray narrow;
    QByteArray zeros;
    for (const QChar c : text) {
        if (c.unicode() <= 0xff) narrow.append(char(c.unicode()));
        else zeros.append('\0');
    }
    return narrow + zeros;
}

TEST(SignedCrc32Test, LongTextsAcrossChunkEdgesMatchTheDefinition) {
    const QString euro = QStringLiteral("\u20ac");
    const struct {
        const char* why;
        QString text;
    } rows[] = {
        {"one short of a chunk", QString(4095, QLatin1Char('x'))},
        {"a whole chunk", QString(4096, QLatin1Char('y'))},
        {"one past a chunk", QString(4097, QLatin1Char('z'))},
        {"several chunks of changing bytes",
         [] {
             QString s;
             for (int i = 0; i < 20000; ++i) s.append(QChar(ushort(i % 251 + 1)));
             return s;
         }()},
        {"wide units beyond one run of zeros", QString(9000, euro.at(0)) + QStringLiteral("end")},
        {"narrow and wide mixed", (QStringLiteral("ab") + euro).repeated(3000)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(ComputeTextChecksum(row.text), ComputeBufferCrc32(ChecksumBytes(row.text)));
    }
    EXPECT_EQ(wire::SignedCrc32(nullptr, 3), 0);
}

}  // namespace
}  // namespace qm
