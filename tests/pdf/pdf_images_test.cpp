// The image readers: which images they take and what they make of them, how
// they fail, and that no prefix of an image makes them read past its end.

#include "pdf_image_fixtures.h"
#include "pdf_test_support.h"

#include "pdf/pdf_byte_order.h"
#include "pdf/pdf_images.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace qm {
namespace {

using namespace test::image_fixtures;
using test::Bytes;
using test::PdfWriterTest;

// A buffer holding exactly the bytes, so that a read past them is a read
// past the allocation (which AddressSanitizer reports).
PdfByteBuffer ExactBuffer(const QByteArray& bytes) {
    // An empty input returns a default buffer, because malloc(0) may give either null or a pointer
    // that must not be read. The zero-length cases therefore reach the readers with nothing
    // allocated.
    PdfByteBuffer buffer;
    if (bytes.isEmpty())
        return buffer;
    buffer.data = static_cast<unsigned char*>(std::malloc(size_t(bytes.size())));
    std::memcpy(buffer.data, bytes.constData(), size_t(bytes.size()));
    // Capacity equals length, so the buffer claims no spare room behind the image that a reader
    // could mistake for usable bytes.
    buffer.capacity = buffer.length = bytes.size();
    return buffer;
}

// What one call to PdfReadImageBytes left behind. The status is copied out of the document because
// the next ReadBytes on the same document resets it; the prefix test, for one, holds a whole read
// and a cut one side by side.
struct Read {
    int result = 0;
    int status = 0;
    PdfImage image;
};

Read ReadBytes(PdfDocument& doc, const QByteArray& bytes) {
    // The document is shared by all rows of a table, so the status is cleared before each read.
    // Otherwise a refusal in one row would show up as the status of the next row that loads.
    doc.status = 0;
    Read read;
    PdfByteBuffer buffer = ExactBuffer(bytes);
    read.result = PdfReadImageBytes(doc, read.image, buffer);
    read.status = doc.status;
    return read;
}

class PdfImagesTest : public PdfWriterTest {};

// Status 11 means the bytes were taken for a JPEG but gave no usable frame header; status 14 means
// the kind was not recognised at all. That is why APP1 directly after the start marker gives 14,
// while the same segment further in is stepped over and the image loads. A segment length counts
// its own two bytes, so 0 and 1 are impossible, and the good frame placed behind them must not be
// found.
TEST_F(PdfImagesTest, JpegFrameHeaders) {
    // Frame takes the height before the width: Frame("C2", 8, 300, 600, 3) is 8 bits, 300 high and
    // 600 wide, and the row expects width 600 and height 300. The expected columns are in the
    // order bits, width, height, so the two numbers appear swapped within a row.
    const struct {
        const char* name;
        QByteArray bytes;
        int status;  // 0: loaded
        const char* colourSpace;
        int bits, width, height;
    } cases[] = {
        {"grey baseline", Jpeg(Frame("C0", 8, 2, 3, 1)), 0, "DeviceGray", 8, 3, 2},
        {"colour progressive", Jpeg(Frame("C2", 8, 300, 600, 3)), 0, "DeviceRGB", 8, 600, 300},
        {"12-bit extended", Jpeg(Frame("C1", 12, 7, 9, 3)), 0, "DeviceRGB", 12, 9, 7},
        {"four components", Jpeg(Frame("C0", 8, 1, 1, 4)), 0, "DeviceCMYK", 8, 1, 1},
        {"two components", Jpeg(Frame("C0", 8, 1, 1, 2)), 0, "DeviceCMYK", 8, 1, 1},
        {"after APP1 and DQT", Jpeg(Hex(kApp1) + Dqt() + Frame("C0", 8, 16, 32, 3)), 0, "DeviceRGB", 8, 32, 16},
        {"after fill bytes and a restart marker", Jpeg(Hex("FF FF D0") + Frame("C0", 8, 5, 6, 1)), 0, "DeviceGray",
         8, 6, 5},
        {"only a lossless frame", Jpeg(Frame("C3", 8, 2, 3, 1)), 11, "", 0, 0, 0},
        {"only an arithmetic frame", Jpeg(Frame("C9", 8, 2, 3, 1)), 11, "", 0, 0, 0},
        {"no frame before the end of image", Hex(kSoi) + Hex(kApp0) + Hex(kEoi) + Frame("C0", 8, 2, 3, 1), 11, "",
         0, 0, 0},
        {"a segment length of 0", Jpeg(Hex("FFDB 0000") + Frame("C0", 8, 2, 3, 1)), 11, "", 0, 0, 0},
        {"a segment length of 1", Jpeg(Hex("FFDB 0001") + Frame("C0", 8, 2, 3, 1)), 11, "", 0, 0, 0},
        {"a frame header too short for its fields", Jpeg(Hex("FFC0 0006 08 0002 0003")), 11, "", 0, 0, 0},
        {"APP1 first", Hex(kSoi) + Hex(kApp1) + Frame("C0", 8, 2, 3, 1) + Hex(kEoi), 14, "", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadBytes(doc, c.bytes);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.result, c.status == 0 ? 1 : 0);
        if (c.status != 0) {
            // A refused image must not leave a buffer behind, and the remaining columns of such a
            // row are placeholders, so the loop goes on before comparing them.
            EXPECT_EQ(read.image.data.data, nullptr);
            continue;
        }
        EXPECT_EQ(read.image.filter, QStringLiteral("DCTDecode"));
        EXPECT_EQ(read.image.colourSpace, QLatin1String(c.colourSpace));
        EXPECT_EQ(read.image.bitsPerComponent, c.bits);
        EXPECT_EQ(read.image.width, c.width);
        EXPECT_EQ(read.image.height, c.height);
        EXPECT_EQ(Bytes(read.image.data), c.bytes) << "the JPEG goes in as it is";
        // DCT data carries its own parameters, so no predictor entry may be written beside the
        // filter.
        EXPECT_TRUE(read.image.decodeParms.isEmpty());
    }
}

// The compressed image data goes into the PDF without being unpacked: the IDAT contents are
// joined, and the decode parameters tell the PDF reader how to undo the PNG row filters. Ihdr
// takes width, height, bit depth and colour type, then an optional interlace flag. Ihdr(2, 1, 8,
// 2) is truecolour two pixels wide, hence /Colors 3 and /Columns 2; an indexed image has one
// component per pixel, hence /Colors 1.
TEST_F(PdfImagesTest, PngHeadersAndChunks) {
    // These bytes serve both as chunk content and as the expected data. Refused rows reuse them as
    // filler, since their outcome follows from the header or the chunk layout and not from the
    // pixels.
    const QByteArray grey = Hex(kGrey1x1);
    const QByteArray indexed = Hex(kIndexed2x2);
    const struct {
        const char* name;
        QByteArray bytes;
        int status;
        const char* colourSpace;
        const char* decodeParms;
        // Empty for the colour types without a palette and for refused images; for indexed ones it
        // is the PLTE content, unchanged.
        QByteArray palette;
        QByteArray data;
    } cases[] = {
        {"grey", Png(Ihdr(1, 1, 8, 0), Chunk("IDAT", grey)), 0, "DeviceGray",
         "/DecodeParms <</Predictor 15 /Colors 1 /BitsPerComponent 8 /Columns 1>>", {}, grey},
        {"truecolour", Png(Ihdr(2, 1, 8, 2), Chunk("IDAT", Hex(kRgb2x1))), 0, "DeviceRGB",
         "/DecodeParms <</Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns 2>>", {}, Hex(kRgb2x1)},
        {"indexed keeps its palette; tRNS and gAMA are passed over",
         Png(Ihdr(2, 2, 4, 3), Chunk("gAMA", Hex("0000B18F")) + Chunk("PLTE", Hex(kTwoColours)) +
                                   Chunk("tRNS", Hex("00")) + Chunk("IDAT", indexed)),
         0, "Indexed", "/DecodeParms <</Predictor 15 /Colors 1 /BitsPerComponent 4 /Columns 2>>", Hex(kTwoColours),
         indexed},
        {"split image data is joined in file order",
         Png(Ihdr(2, 2, 8, 3), Chunk("PLTE", Hex(kTwoColours)) + Chunk("IDAT", indexed.left(5)) +
                                   Chunk("tEXt", Hex("4100")) + Chunk("IDAT", indexed.mid(5))),
         0, "Indexed", "/DecodeParms <</Predictor 15 /Colors 1 /BitsPerComponent 8 /Columns 2>>", Hex(kTwoColours),
         indexed},
        {"a zero-length chunk before the image data does not end the walk",
         Png(Ihdr(1, 1, 8, 0), Chunk("sRGB", QByteArray()) + Chunk("IDAT", grey.left(4)) +
                                   Chunk("IDAT", QByteArray()) + Chunk("IDAT", grey.mid(4))),
         0, "DeviceGray", "/DecodeParms <</Predictor 15 /Colors 1 /BitsPerComponent 8 /Columns 1>>", {}, grey},
        {"16-bit", Png(Ihdr(1, 1, 16, 2), Chunk("IDAT", grey)), 1, "", "", {}, {}},
        {"grey with alpha", Png(Ihdr(1, 1, 8, 4), Chunk("IDAT", grey)), 2, "", "", {}, {}},
        {"colour with alpha", Png(Ihdr(1, 1, 8, 6), Chunk("IDAT", grey)), 2, "", "", {}, {}},
        {"16-bit with alpha is refused for its depth first", Png(Ihdr(1, 1, 16, 6), Chunk("IDAT", grey)), 1, "", "",
         {}, {}},
        {"interlaced", Png(Ihdr(1, 1, 8, 0, 1), Chunk("IDAT", grey)), 5, "", "", {}, {}},
        {"indexed without a palette", Png(Ihdr(2, 2, 8, 3), Chunk("IDAT", indexed)), 6, "", "", {}, {}},
        {"no IHDR at byte 12", Hex(kPngSignature) + Chunk("IDAT", grey) + Chunk("IEND", {}), 12, "", "", {}, {}},
        {"an IHDR of the wrong length", Hex(kPngSignature) + Chunk("IHDR", QByteArray(14, '\x01')) +
                                            Chunk("IDAT", grey) + Chunk("IEND", {}),
         12, "", "", {}, {}},
        {"width 0", Png(Ihdr(0, 1, 8, 0), Chunk("IDAT", grey)), 12, "", "", {}, {}},
        {"a width beyond 31 bits", Png(Ihdr(0x80000000u, 1, 8, 0), Chunk("IDAT", grey)), 12, "", "", {}, {}},
        {"no image data", Png(Ihdr(1, 1, 8, 0), Chunk("tEXt", Hex("4100"))), 12, "", "", {}, {}},
        {"no IEND", Ihdr(1, 1, 8, 0) + Chunk("IDAT", grey), 12, "", "", {}, {}},
        {"a chunk longer than the file", Ihdr(1, 1, 8, 0) + Hex("00001000 49444154") + grey, 12, "", "", {}, {}},
        {"a chunk length beyond 31 bits", Ihdr(1, 1, 8, 0) + Hex("FFFFFFF0 49444154") + grey, 12, "", "", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadBytes(doc, c.bytes);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.result, c.status == 0 ? 1 : 0);
        // Compared before the status is looked at, so a refused PNG must come back with neither
        // palette nor data, even if the reader had already met a good PLTE or IDAT chunk before it
        // failed.
        EXPECT_EQ(Bytes(read.image.palette), c.palette);
        EXPECT_EQ(Bytes(read.image.data), c.data);
        if (c.status != 0)
            continue;
        // IDAT chunks together hold one zlib stream, which is what FlateDecode expects, so joining
        // them is enough and nothing has to be compressed again.
        EXPECT_EQ(read.image.filter, QStringLiteral("FlateDecode"));
        EXPECT_EQ(read.image.colourSpace, QLatin1String(c.colourSpace));
        EXPECT_EQ(read.image.decodeParms, QLatin1String(c.decodeParms));
    }
}

// The kind is decided from four bytes, so FF D8 FF alone is not yet a JPEG and gives 14. Metafiles
// are recognised with or without the placeable header, and fail with 13 here because no records
// follow. A JPEG 2000 image is taken only as a bare codestream; the same codestream inside the box
// format is refused.
TEST_F(PdfImagesTest, OtherKindsByTheirFirstFourBytes) {
    // In the codestream header the width fills bytes 8 to 11 and the height bytes 12 to 15, as the
    // row of width 0 shows with 0000012C, which is 300. Cutting to 15 bytes therefore loses the
    // last byte of the height.
    const QByteArray codestream = Hex(kCodestream);
    const struct {
        const char* name;
        QByteArray bytes;
        int status;
    } cases[] = {
        {"JPEG 2000 codestream", codestream, 0},
        {"JPEG 2000 codestream cut inside its size", codestream.left(15), 14},
        {"JPEG 2000 codestream of width 0", Hex("FF4FFF51 0029 0000 00000000 0000012C"), 14},
        {"JPEG 2000 box format", Hex("0000000C 6A502020 0D0A870A") + codestream, 14},
        {"placeable metafile with no records after its header", Hex("D7CDC69A 0000 0000 0000 4000 2000 6009 00000000"), 13},
        {"metafile without the placeable header, no records", Hex("0100 0900 0003 1200 0000"), 13},
        {"GIF", Hex("47494638396101000100"), 14},
        {"three bytes", Hex("FFD8FF"), 14},
        {"nothing", QByteArray(), 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadBytes(doc, c.bytes);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.result, c.status == 0 ? 1 : 0);
    }
    // The loop above looks at status and result only, so the codestream is read once more for the
    // fields it must fill.
    const Read j2k = ReadBytes(doc, codestream);
    EXPECT_EQ(j2k.image.filter, QStringLiteral("JPXDecode"));
    EXPECT_EQ(j2k.image.colourSpace, QStringLiteral("DeviceRGB"));
    EXPECT_EQ(j2k.image.bitsPerComponent, 8);
    EXPECT_EQ(j2k.image.width, 600);
    EXPECT_EQ(j2k.image.height, 300);
    EXPECT_EQ(Bytes(j2k.image.data), codestream);
}

// Every prefix of a good image, from no bytes to all, either loads or fails
// with a status, and never reads a byte beyond the prefix.
TEST_F(PdfImagesTest, EveryPrefixFailsOrLoadsWithinItsBytes) {
    // The fixtures put chunks and segments of different lengths, including an empty chunk and
    // split image data, in the way of the cuts, so that a cut falls inside markers, lengths and
    // contents alike.
    const QByteArray fixtures[] = {
        Jpeg(Hex(kApp1) + Dqt() + Frame("C0", 8, 16, 32, 3)),
        Jpeg(Frame("C2", 8, 2, 3, 1)),
        Png(Ihdr(2, 2, 8, 3), Chunk("PLTE", Hex(kTwoColours)) + Chunk("IDAT", Hex(kIndexed2x2).left(5)) +
                                  Chunk("sRGB", QByteArray()) + Chunk("IDAT", Hex(kIndexed2x2).mid(5))),
        Png(Ihdr(2, 1, 8, 2), Chunk("IDAT", Hex(kRgb2x1))),
        Hex(kCodestream),
    };
    for (const QByteArray& fixture : fixtures) {
        const Read whole = ReadBytes(doc, fixture);
        // Without a good whole image the sizes compared below would mean nothing, so the test
        // stops here.
        ASSERT_EQ(whole.result, 1);
        // Both ends count: length 0 is the empty buffer, and the last round is the complete image.
        for (qsizetype length = 0; length <= fixture.size(); ++length) {
            SCOPED_TRACE(testing::Message() << fixture.left(4).toHex().constData() << " cut to " << length);
            const Read read = ReadBytes(doc, fixture.left(length));
            if (read.result == 1) {
                EXPECT_EQ(read.status, 0);
                // A cut image may load once its header is complete, but then it must report the
                // full size and not one made up from missing bytes.
                EXPECT_EQ(read.image.width, whole.image.width);
                EXPECT_EQ(read.image.height, whole.image.height);
            } else {
                // 11 is a JPEG without a usable frame, 12 a damaged PNG, and 14 a kind not
                // recognised, which includes prefixes shorter than four bytes. Any other status
                // would mean that a cut led the reader down the wrong path.
                EXPECT_TRUE(read.status == 11 || read.status == 12 || read.status == 14) << read.status;
                EXPECT_EQ(read.image.data.data, nullptr);
                EXPECT_EQ(read.image.palette.data, nullptr);
            }
        }
        // One byte less cuts into the PNG's IEND chunk, whereas the JPEGs and the codestream have
        // long given their sizes by then.
        EXPECT_EQ(ReadBytes(doc, fixture.left(fixture.size() - 1)).result, fixture.startsWith("\x89PNG") ? 0 : 1)
            << "a PNG without its end is damaged; a JPEG's frame header is all the writer needs";
    }
}

class PdfLoadImageTest : public PdfWriterTest {
protected:
    // The directory and its files go away with the fixture object, which GoogleTest makes anew for
    // each test.
    QTemporaryDir dir;
    // The file is closed when the QFile goes out of scope, so its bytes are on disk before the
    // caller gets to use the path. The check on opening is an EXPECT because ASSERT macros need a
    // function returning void.
    QString Write(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

// Status 8 stands for no bytes to read, whether the file is missing, the file is empty or the
// memory has size 0. Status 14 shows that the bytes did arrive and were then refused for their
// kind.
TEST_F(PdfLoadImageTest, BytesComeFromMemoryOrFromTheNamedFile) {
    const QByteArray jpeg = Jpeg(Frame("C0", 8, 2, 3, 1));
    const QString jpegFile = Write("strip.jpg", jpeg);
    const QString emptyFile = Write("empty.jpg", QByteArray());
    const QString badFile = Write("exif.jpg", Hex(kSoi) + Hex(kApp1) + Frame("C0", 8, 2, 3, 1));
    const struct {
        const char* name;
        QString path;
        // Null makes the loader go by the path. The size is a column of its own so that a valid
        // pointer can be paired with size 0.
        const QByteArray* memory;
        qint64 size;
        int status;
    } cases[] = {
        {"memory", QStringLiteral("any name"), &jpeg, jpeg.size(), 0},
        {"memory of size 0", QStringLiteral("any name"), &jpeg, 0, 8},
        {"a file", jpegFile, nullptr, 0, 0},
        {"an empty file", emptyFile, nullptr, 0, 8},
        {"a missing file", dir.filePath(QStringLiteral("missing.jpg")), nullptr, 0, 8},
        {"a file of a kind not taken", badFile, nullptr, 0, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.status = 0;
        PdfImage image;
        image.name = c.path;
        if (c.memory) {
            // The image only borrows these bytes here: they belong to the QByteArray, which
            // outlives the load.
            image.source = reinterpret_cast<const unsigned char*>(c.memory->constData());
            image.sourceSize = c.size;
        }
        EXPECT_EQ(PdfLoadImage(doc, image), c.status == 0 ? 1 : 0);
        EXPECT_EQ(doc.status, c.status);
        EXPECT_EQ(Bytes(image.data), c.status == 0 ? jpeg : QByteArray());
    }
}

TEST_F(PdfLoadImageTest, NoMemoryForTheImageDataIsStatus18) {
    const QByteArray png = Png(Ihdr(1, 1, 8, 0), Chunk("IDAT", Hex(kGrey1x1)));
    PdfImage image;
    image.source = reinterpret_cast<const unsigned char*>(png.constData());
    image.sourceSize = png.size();
    // The limit lets one allocation through and refuses the next. A PNG suits this because its
    // joined image data needs a buffer besides the working copy.
    pdfMemoryLimit.allocationsLeft = 1;  // the working copy, not the image data
    EXPECT_EQ(PdfLoadImage(doc, image), 0);
    EXPECT_EQ(doc.status, 18);
    EXPECT_EQ(image.data.data, nullptr);
}

// The first byte in memory becomes the highest: 89 50 4E 47 reads as 0x89504E47 on a host of
// either byte order. Swapping 0x00FF gives 0xFF00, which as a signed 16-bit value is 65280 - 65536
// = -256; masking with 0xFFFF brings back 0xFF00.
TEST(PdfByteOrder, BigEndianReadsAndSwaps) {
    const unsigned char bytes[] = {0x89, 0x50, 0x4E, 0x47};
    EXPECT_EQ(PdfReadBigEndian32(bytes), 0x89504E47u);
    EXPECT_EQ(PdfSwapBytes32(0x89504E47u), 0x474E5089u);
    EXPECT_EQ(PdfSwapBytes16(0x1234), qint16(0x3412));
    EXPECT_EQ(PdfSwapBytes16(0x00FF), qint16(-256)) << "signed, as the text code keeps it";
    EXPECT_EQ(PdfSwapBytes16(0x00FF) & 0xFFFF, 0xFF00);
}

}  // namespace
}  // namespace qm
