// Pupils' photos from the local portraits folder: which file is read, the one
// shared photo image and its name, and Exif turns.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <utility>
#include <vector>

#include "model/school_details.h"
#include "render/photo_state.h"
#include "render/photos.h"
#include "toolkit/image.h"

namespace qm {
namespace {

// Drives LoadPhoto and ApplyExifOrientation with small pictures made on the spot. The fixture
// points the school settings at a fresh temporary folder; a test writes files there, loads by
// name, then reads the result back from the image kPhotoImage and from photoState. Both outlive a
// single load, so a test that asks for the same name again must first reset the state, or the
// remembered photo answers instead of the folder. The last test skips files and turns toolkit
// images directly, checking them pixel by pixel.
constexpr quint32 kPhotosRed = 0xFF0000E0u;
// Colours are packed with red in the lowest byte, then green, blue and alpha, so 0xE0 at the
// bottom is red and 0xE0 in the third byte is blue.
constexpr quint32 kPhotosGreen = 0xFF00C000u;
constexpr quint32 kPhotosBlue = 0xFFE00000u;

// An APP1 segment holding Exif data (little-endian) whose one entry is
// Orientation = `orientation`.
QByteArray ExifSegment(int orientation) {
    // The length is passed explicitly because the bytes contain zeros, at which a plain C string
    // would end. The segment's own length field, 0x22 or 34, counts everything but the two marker
    // bytes.
    QByteArray segment("\xff\xe1\x00\x22"
                       "Exif\0\0"
                       "II\x2a\0\x08\0\0\0"
                       "\x01\0"
                       "\x12\x01\x03\0\x01\0\0\0\x00\0\0\0"
                       "\0\0\0\0",
                       36);
    // The value's low byte sits at 4 + 6 + 8 + 2 + 8 = 28: marker and length, Exif header,
    // byte-order header, entry count, then the entry's tag, type and count. Changing any piece
    // above moves this index.
    segment[28] = char(orientation);
    return segment;
}

// A 400 by 300 picture, its left 40 columns red and the rest blue.
int BandedPicture() {
    // The background is blue without an alpha byte, which is enough because PhotosNear compares
    // only the three colour channels. The caller owns the returned image and must free it.
    const int n = tk::CreateImage(tk::kNewImage, 400, 300, 24, 0xE00000);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 40; ++x) tk::SetImagePixel(n, x, y, kPhotosRed);
    return n;
}

// Channels within a JPEG's reach of each other.
bool PhotosNear(quint32 a, quint32 b) {
    // Alpha, at shift 24, is left out. A channel may be off by up to 24, so 0xE0 matches 0xC8 but
    // not 0xC7.
    for (const int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) return false;
    return true;
}

struct PhotosTest : ::testing::Test {
    // Gives every test its own directory, removed with its contents when the fixture is destroyed.
    // The portraits folder lies one level down, which leaves room for a file outside it but still
    // inside the temporary directory.
    QTemporaryDir root;
    QString folder;  // the portraits folder, without its trailing "/"

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        folder = root.path() + QStringLiteral("/portraits");
        ASSERT_TRUE(QDir().mkpath(folder));
        schoolDetails.reset();
        schoolDetails.lportraitsosx = folder;
        photoState.reset();
        // The image number is shared by the whole program, so a photo left by earlier code would
        // make the ImageExists checks meaningless.
        tk::FreeImage(kPhotoImage);
    }

    void TearDown() override {
        // Also picks up images left behind when a failed ASSERT leaves a test early.
        tk::FreeAllImages();
    }

    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        // A failing ASSERT here returns from this helper only; the calling test is marked as
        // failed but carries on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A one-colour picture file of 8 by 6 in the given format.
    void WritePicture(const QString& name, quint32 abgr, const char* format = "JPG") const {
        QImage picture(8, 6, QImage::Format_RGB32);
        // qRgb takes red first, so the channels are unpacked from the lowest byte upwards.
        picture.fill(qRgb(int(abgr & 0xFF), int((abgr >> 8) & 0xFF), int((abgr >> 16) & 0xFF)));
        ASSERT_TRUE(picture.save(folder + QLatin1Char('/') + name, format));
    }

    // The banded picture as a JPEG carrying Exif orientation `orientation`.
    static QByteArray TurnedJpeg(int orientation) {
        const int picture = BandedPicture();
        const QByteArray jpeg = tk::EncodeJpeg(picture, 9);
        tk::FreeImage(picture);
        // The first two bytes of a JPEG are its start marker, and the Exif segment has to follow
        // them directly; the rest of the encoded file comes after it unchanged.
        return jpeg.left(2) + ExifSegment(orientation) + jpeg.mid(2);
    }

    static quint32 Centre() {
        // For the banded picture this is (200, 150), or (150, 200) once turned. Both lie outside
        // the red band, so the centre is blue either way and only the size reveals a turn.
        return tk::ImagePixel(kPhotoImage, tk::ImageWidth(kPhotoImage) / 2, tk::ImageHeight(kPhotoImage) / 2);
    }
};

TEST_F(PhotosTest, TheNameIsCachedUntilAnotherNameIsAskedFor) {
    WritePicture(QStringLiteral("1234ab.jpg"), kPhotosRed);
    // The spaces and capitals are deliberate: the file and the remembered name are both plain
    // "1234ab", so the name must be trimmed and lowercased.
    EXPECT_EQ(LoadPhoto(QStringLiteral(" 1234AB ")), 1);
    EXPECT_EQ(photoState.cachedPhotoName, QStringLiteral("1234ab"));
    EXPECT_TRUE(PhotosNear(Centre(), kPhotosRed));

    // The same name again does not look at the folder.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/1234ab.jpg")));
    // With the file gone, a result of 1 can only come from the photo already held.
    EXPECT_EQ(LoadPhoto(QStringLiteral("1234ab")), 1);
    EXPECT_TRUE(tk::ImageExists(kPhotoImage));

    // An empty name frees the photo; the old name is then read again.
    EXPECT_EQ(LoadPhoto(QString()), 0);
    EXPECT_FALSE(tk::ImageExists(kPhotoImage));
    EXPECT_TRUE(photoState.cachedPhotoName.isEmpty());
    // Returns 0 because the file was removed above, which shows the empty name really dropped the
    // remembered photo. The green file written next is found at once, so a failed load must not be
    // remembered either.
    EXPECT_EQ(LoadPhoto(QStringLiteral("1234ab")), 0);
    WritePicture(QStringLiteral("1234ab.jpg"), kPhotosGreen);
    EXPECT_EQ(LoadPhoto(QStringLiteral("1234ab")), 1);
    EXPECT_TRUE(PhotosNear(Centre(), kPhotosGreen));

    // Another name frees the photo first, even when it finds nothing.
    EXPECT_EQ(LoadPhoto(QStringLiteral("nobody")), 0);
    EXPECT_FALSE(tk::ImageExists(kPhotoImage));
}

TEST_F(PhotosTest, TheFirstFileWithBytesInItIsTaken) {
    // The same JPEG bytes are stored below as both x.png and x.jpg: the file's ending, not its
    // content, decides whether the Exif turn is applied.
    const QByteArray turnedSix = TurnedJpeg(6);
    const struct {
        const char* why;
        // Fills the empty folder for one row; the fixture is passed in so that the lambdas can use
        // its folder and writers.
        std::function<void(PhotosTest&)> files;
        int result;
        // Colour and size are compared only when result is 1; failing rows leave them empty.
        quint32 colour;
        QSize size;
    } rows[] = {
        {"an empty .jpg is passed over for the .png",
         [](PhotosTest& t) {
             t.Write(t.folder + "/x.jpg", {});
             t.WritePicture("x.png", kPhotosGreen, "PNG");
         },
         1, kPhotosGreen, {8, 6}},
        {".jpg comes before .jpeg",
         [](PhotosTest& t) {
             t.WritePicture("x.jpeg", kPhotosRed);
             t.WritePicture("x.jpg", kPhotosBlue);
         },
         1, kPhotosBlue, {8, 6}},
        {"a BMP is read last", [](PhotosTest& t) { t.WritePicture("x.bmp", kPhotosRed, "BMP"); }, 1, kPhotosRed, {8, 6}},
        {"a folder named like a photo is passed over",
         [](PhotosTest& t) {
             QDir().mkpath(t.folder + "/x.jpg");
             t.WritePicture("x.png", kPhotosBlue, "PNG");
         },
         1, kPhotosBlue, {8, 6}},
        {"a file named in capitals", [](PhotosTest& t) { t.WritePicture("X.JPG", kPhotosRed); }, 1, kPhotosRed, {8, 6}},
        {"a PNG is never turned, whatever its bytes say",
         [&](PhotosTest& t) { t.Write(t.folder + "/x.png", turnedSix); }, 1, kPhotosBlue, {400, 300}},
        {"a JPEG is turned upright", [&](PhotosTest& t) { t.Write(t.folder + "/x.jpg", turnedSix); }, 1, kPhotosBlue,
         {300, 400}},
        {"a damaged file", [](PhotosTest& t) { t.Write(t.folder + "/x.jpg", "not a picture"); }, 0, 0, {}},
        {"no file", [](PhotosTest&) {}, 0, 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // Every row asks for the same name "x", so files, remembered name and image must all be
        // cleared, or an earlier row's photo would satisfy the next one.
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        photoState.reset();
        tk::FreeImage(kPhotoImage);
        row.files(*this);

        EXPECT_EQ(LoadPhoto(QStringLiteral("x")), row.result);
        if (row.result) {
            EXPECT_TRUE(PhotosNear(Centre(), row.colour));
            EXPECT_EQ(QSize(tk::ImageWidth(kPhotoImage), tk::ImageHeight(kPhotoImage)), row.size);
            EXPECT_EQ(photoState.cachedPhotoName, QStringLiteral("x"));
        } else {
            EXPECT_FALSE(tk::ImageExists(kPhotoImage));
            EXPECT_TRUE(photoState.cachedPhotoName.isEmpty());
        }
    }
}

// The photo stored 400 wide with a red left band: each orientation's turn
// puts the band where the Exif standard says the picture's left edge goes.
TEST_F(PhotosTest, ExifOrientationTurnsAJpegUpright) {
    // The points lie about 20 pixels from an edge, mid-band and well away from the blurred JPEG
    // border at 40. Orientation 6 turns clockwise, so the left band ends up on top at (150, 20); 9
    // is outside the Exif range and leaves the picture as stored.
    const struct {
        int orientation;
        QSize size;
        QPoint red;  // a point inside the band after the turn
        QPoint blue;
    } rows[] = {
        {1, {400, 300}, {20, 150}, {380, 150}},
        {3, {400, 300}, {380, 150}, {20, 150}},
        {6, {300, 400}, {150, 20}, {150, 380}},
        {8, {300, 400}, {150, 380}, {150, 20}},
        {9, {400, 300}, {20, 150}, {380, 150}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.orientation);
        // The file name is reused for each row, so without this reset the second load would return
        // the first row's picture.
        photoState.reset();
        Write(folder + QStringLiteral("/turned.jpg"), TurnedJpeg(row.orientation));
        ASSERT_EQ(LoadPhoto(QStringLiteral("turned")), 1);
        EXPECT_EQ(QSize(tk::ImageWidth(kPhotoImage), tk::ImageHeight(kPhotoImage)), row.size);
        EXPECT_TRUE(PhotosNear(tk::ImagePixel(kPhotoImage, row.red.x(), row.red.y()), kPhotosRed));
        EXPECT_TRUE(PhotosNear(tk::ImagePixel(kPhotoImage, row.blue.x(), row.blue.y()), kPhotosBlue));
    }
}

// A UPN comes from outside: nothing outside the portraits folder is read,
// even where a file of that name waits.
TEST_F(PhotosTest, ANameThatCouldLeaveTheFolderLoadsNothing) {
    // Lands beside the portraits folder, in the temporary root. Files really exist for several of
    // the refused names, so a 0 for those comes from the name and not from a missing file.
    WritePicture(QStringLiteral("../outside.jpg"), kPhotosRed);
    WritePicture(QStringLiteral(".hidden.jpg"), kPhotosRed);
    // This file is inside the folder, yet its name is expected to be refused as well: two dots in
    // a row are enough, wherever they stand.
    WritePicture(QStringLiteral("x..y.jpg"), kPhotosRed);
    WritePicture(QStringLiteral("ok.jpg"), kPhotosRed);
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    WritePicture(QStringLiteral("sub/inner.jpg"), kPhotosRed);
    const QString names[] = {
        QStringLiteral("../outside"), QStringLiteral("sub/inner"),   QStringLiteral("sub\\inner"),
        QStringLiteral(".hidden"),    QStringLiteral("x..y"),        QStringLiteral("ok\tx"),
        QStringLiteral("ok") + QChar(0) + QStringLiteral("x"),        QStringLiteral("ok\u0085"),
        QStringLiteral("/") + root.path() + QStringLiteral("/outside"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(LoadPhoto(name), 0);
        EXPECT_FALSE(tk::ImageExists(kPhotoImage));
    }
    // Guards against a false pass: if the folder setting were broken, every name above would give
    // 0 too.
    EXPECT_EQ(LoadPhoto(QStringLiteral("ok")), 1) << "the folder itself is readable";
}

TEST_F(PhotosTest, NoFolderSettingLoadsNothing) {
    WritePicture(QStringLiteral("x.jpg"), kPhotosRed);
    // The file exists, so the 0 that follows is due to the empty setting alone.
    schoolDetails.lportraitsosx.clear();
    EXPECT_EQ(LoadPhoto(QStringLiteral("x")), 0);
    schoolDetails.lportraitsosx = folder + QLatin1Char('/');
    EXPECT_EQ(LoadPhoto(QStringLiteral("x")), 1) << "a folder ending in \"/\" works too";
}

// Orientations 2-8 on a 3 by 2 picture of distinct pixels, as mappings
// result(x, y) = source(map(x, y)) worked out from the Exif meanings.
TEST_F(PhotosTest, EachOrientationMovesEveryPixelExactly) {
    // Unequal sides make a missing swap of width and height show up.
    const int W = 3, H = 2;
    using Map = std::function<std::pair<int, int>(int, int)>;
    // For orientation 6, result (0, 0) comes from source (0, 1): the lower left corner moves to
    // the upper left, a clockwise turn. Orientations 5 to 8 swap the sides; 0, 1, 9 and 255 must
    // change nothing.
    const struct {
        int orientation;
        int width, height;
        Map source;
    } rows[] = {
        {2, W, H, [&](int x, int y) { return std::pair(W - 1 - x, y); }},
        {3, W, H, [&](int x, int y) { return std::pair(W - 1 - x, H - 1 - y); }},
        {4, W, H, [&](int x, int y) { return std::pair(x, H - 1 - y); }},
        {5, H, W, [&](int x, int y) { return std::pair(y, x); }},
        {6, H, W, [&](int x, int y) { return std::pair(y, H - 1 - x); }},
        {7, H, W, [&](int x, int y) { return std::pair(W - 1 - y, H - 1 - x); }},
        {8, H, W, [&](int x, int y) { return std::pair(W - 1 - y, x); }},
        {0, W, H, [&](int x, int y) { return std::pair(x, y); }},
        {1, W, H, [&](int x, int y) { return std::pair(x, y); }},
        {9, W, H, [&](int x, int y) { return std::pair(x, y); }},
        {255, W, H, [&](int x, int y) { return std::pair(x, y); }},
    };
    // Red grows with the column (40, 80, 120) and green with the row (60, 110), so all six pixels
    // differ. Pixel (2, 1) is 0xFF006E78.
    auto pixel = [](int x, int y) { return 0xFF000000u | quint32(40 * (x + 1)) | quint32(60 + 50 * y) << 8; };
    for (const int depth : {24, 32}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << ", orientation " << row.orientation);
            const int image = tk::CreateImage(tk::kNewImage, W, H, depth);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) tk::SetImagePixel(image, x, y, pixel(x, y));

            // The turn happens in place: the same image number is read afterwards with its new
            // size.
            EXPECT_EQ(ApplyExifOrientation(row.orientation, image), 0);
            ASSERT_EQ(tk::ImageWidth(image), row.width);
            ASSERT_EQ(tk::ImageHeight(image), row.height);
            EXPECT_EQ(tk::ImageDepth(image), depth);
            for (int y = 0; y < row.height; ++y)
                for (int x = 0; x < row.width; ++x) {
                    const auto [sx, sy] = row.source(x, y);
                    EXPECT_EQ(tk::ImagePixel(image, x, y), pixel(sx, sy)) << "at " << x << "," << y;
                }
            tk::FreeImage(image);
        }
    }
    // The return value is 0 here just as after a real turn, so the next check makes sure that no
    // image was created under the number.
    EXPECT_EQ(ApplyExifOrientation(6, 424242), 0) << "no image, nothing done";
    EXPECT_FALSE(tk::ImageExists(424242));
}

}  // namespace
}  // namespace qm
