// Single images: the slot's picture, its Base64 text, the cache file and only
// then the service, with the checksum tested before anything is used or kept.

#include "download_test_support.h"

#include "core/crc.h"
#include "core/http_status.h"
#include "core/json.h"
#include "sync/image_download.h"
#include "sync/image_download_state.h"

#include <QFile>
#include <QFileInfo>

using namespace qm;
using download_test::DownloadFixture;
using download_test::kPassword;
using download_test::PngBytes;

namespace {

// Shown when the checksum of a reply does not match its picture text.
const QString kIncorrect = QStringLiteral("Image incorrectly downloaded, please try again later.");

// Asks for one image as the teacher jpatel. When given, asked receives the outcome of the
// exchange, which tells a failed request from an image that simply is not there; both return an
// empty handle.
ImageHandle Fetch(qint32 id, RequestResult* asked = nullptr) {
    return DownloadImage(qm::Credentials{"jpatel", kPassword}, id, 0, 0, asked);
}

// Gives the table entry itself, not a copy, so a test can change it in place. The id must be in
// the table, because the slot number is used directly as an index.
ImageRecord& Slot(qint32 id) { return reportContent.imageTable[size_t(FindImageSlot(id))]; }

// A small PNG as unpadded Base64url.
QString PngText(QRgb colour, int side = 6) {
    return QString::fromLatin1(
        PngBytes(side, side, colour).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Builds the service's answer for one image. The checksum goes in without quotes, as a JSON
// number, while the id is a string. The fixed offsetx 4 and resizex 30 let a test see that the
// reply's fields reached the slot.
std::string ReplyText(const QString& id, const QString& crc, const QString& graphic, const char* status = "ok") {
    return QStringLiteral(R"({"status":"%1","id":"%2","crc":%3,"offsetx":4,"resizex":30,"graphic":"%4"})")
        .arg(QLatin1String(status), id, crc, graphic)
        .toStdString();
}

// Reads the checksum as text from the cache file. The two markers keep a file that cannot be
// loaded apart from one without the member, and neither can be mistaken for a number.
QString CacheCrc(qint32 id) {
    JsonDocument root;
    JsonError error;
    if (!LoadJsonFile(ImageCachePath(id), root, error)) return QStringLiteral("<none>");
    const JsonValue* crc = root.Member("crc");
    return crc ? crc->Text() : QStringLiteral("<no crc>");
}

}  // namespace

TEST_F(DownloadFixture, AGoodImageIsCachedAndUsedOfflineAfterwards) {
    ASSERT_EQ(SignIn().validated, 1);
    hub->ClearLog();
    const ImageHandle logo = Fetch(50);
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->size(), QSize(120, 40));
    const ImageHandle portrait = Fetch(53);  // a JPEG
    ASSERT_TRUE(portrait);
    EXPECT_EQ(portrait->size(), QSize(90, 120));
    EXPECT_EQ(CountOf("downloadimage"), 2u);
    EXPECT_TRUE(QFileInfo(ImageCachePath(50)).isFile());
    // Neither the group nor other users may read the cached picture.
    EXPECT_EQ(QFileInfo(ImageCachePath(50)).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // Asked again: the same picture, nothing decoded or sent.
    EXPECT_EQ(Fetch(50).get(), logo.get());
    EXPECT_EQ(CountOf("downloadimage"), 2u);
    EXPECT_EQ(Slot(50).resizex, 0);

    Restart();
    // Login mode 1 signs in offline. Restart has emptied the table, so the picture can come
    // neither from memory nor from the service, which leaves the cache file.
    ASSERT_EQ(SignIn("jpatel", 1).validated, 1);
    const ImageHandle offline = Fetch(50);
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->size(), QSize(120, 40));
    EXPECT_EQ(CountOf("downloadimage"), 0u);
    // Offline, an image never fetched is simply not there.
    EXPECT_FALSE(Fetch(52));
    EXPECT_EQ(CountOf("downloadimage"), 0u);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
}

TEST_F(DownloadFixture, ACachedImageWithAWrongChecksumIsFetchedAgainSilently) {
    ASSERT_EQ(SignIn().validated, 1);
    ASSERT_TRUE(Fetch(51));
    const QString goodCrc = CacheCrc(51);
    QFile file(ImageCachePath(51));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // Damages the stored checksum and leaves the picture text intact. The match relies on the file
    // having one space after the colon; the check on CacheCrc below confirms that the replacement
    // took place.
    text.replace("\"crc\": " + goodCrc.toLatin1(), "\"crc\": 12345");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    ASSERT_EQ(CacheCrc(51), "12345");

    // Without this the picture decoded earlier would be returned, and the altered file would never
    // be read.
    Restart();
    ASSERT_EQ(SignIn().validated, 1);
    hub->ClearLog();
    EXPECT_TRUE(Fetch(51));
    EXPECT_EQ(CountOf("downloadimage"), 1u);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
    // The fresh reply has replaced the damaged file, so the next run can use the cache again.
    EXPECT_EQ(CacheCrc(51), goodCrc);
}

TEST_F(DownloadFixture, AReplyWithAWrongChecksumIsShownNotKeptAndAskedForAgain) {
    ASSERT_EQ(SignIn().validated, 1);
    hub->ClearLog();
    EXPECT_FALSE(Fetch(55));
    EXPECT_EQ(Messages(), QStringList{kIncorrect});
    EXPECT_FALSE(QFileInfo::exists(ImageCachePath(55)));
    EXPECT_TRUE(Slot(55).graphic.isEmpty());  // the damaged text is not used unchecked next time
    // Neither a file nor the text in the slot was kept, and the id is not held back as failed, so
    // the second call goes to the service again: two requests.
    EXPECT_FALSE(Fetch(55));
    EXPECT_EQ(CountOf("downloadimage"), 2u);
}

// Unlike a wrong checksum, a picture that cannot be decoded is remembered by its id in
// failedImageIds. The second Fetch stops there, with no request and no message.
TEST_F(DownloadFixture, APictureThatDoesNotDecodeIsNotAskedForTwice) {
    ASSERT_EQ(SignIn().validated, 1);
    hub->ClearLog();
    EXPECT_FALSE(Fetch(58));
    EXPECT_FALSE(Fetch(58));
    EXPECT_EQ(CountOf("downloadimage"), 1u);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
    // The ids are held as text, hence the quoted number.
    EXPECT_TRUE(imageDownloadFailures.failedImageIds.contains("58"));
    EXPECT_FALSE(QFileInfo::exists(ImageCachePath(58)));
}

TEST_F(DownloadFixture, ImageRepliesOfEveryShape) {
    ASSERT_EQ(SignIn().validated, 1);
    QString negative;  // a picture whose checksum is negative as a signed number
    // Tries one colour after another, 0x010203, then 0x020406 and so on, until the checksum of the
    // picture's text has its top bit set. The limit ends the search if none is found, and the
    // assertion after it reports that.
    for (quint32 colour = 1; negative.isEmpty() && colour < 400; ++colour) {
        const QString text = PngText(colour * 0x010203u);
        if (ComputeTextChecksum(text) < 0) negative = text;
    }
    ASSERT_FALSE(negative.isEmpty());
    // The same 32 bits read as unsigned: a checksum of -1 would be written 4294967295. Such a
    // reply still has to match the signed value computed here.
    const QString unsignedCrc = QString::number(quint32(ComputeTextChecksum(negative)));
    const QString good = PngText(0x3366CC);
    const QString goodCrc = QString::number(ComputeTextChecksum(good));

    // Each row is a complete reply with three separate results: whether a picture comes back,
    // whether a cache file is left and which message appears, empty meaning none. Picture and file
    // are listed apart because a status of "OK" in capitals gives the first without the second.
    const struct {
        const char* name;
        std::string body;  // the whole reply to asking for image 50
        bool picture;
        bool cached;
        QString shown;
    } rows[] = {
        {"checksum written unsigned", ReplyText("50", unsignedCrc, negative), true, true, {}},
        {"status in capitals: used, not kept", ReplyText("50", goodCrc, good, "OK"), true, false, {}},
        {"another image named", ReplyText("52", goodCrc, good), true, true, {}},
        {"no id", R"({"status":"ok","crc":1,"graphic":"AAAA"})", false, false, "Unable to download image."},
        {"no graphic", R"({"status":"ok","id":"50","crc":1})", false, false, {}},
        {"not JSON", "{\"id\":", false, false, "Cannot open JSON data."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts each row with a table that holds no picture from the row before. Together with
        // removing the cache file below, this forces Fetch to ask the service and so to meet the
        // row's reply.
        download_test::ResetModel();
        ASSERT_GT(DownloadImages(download_test::kAccount, qm::Credentials{"jpatel", kPassword}, 0, 0), 0);
        QFile::remove(ImageCachePath(50));
        recorded.messages.clear();
        AddFault("downloadimage", "body", 1, row.body);
        const ImageHandle picture = Fetch(50);
        EXPECT_EQ(bool(picture), row.picture);
        EXPECT_EQ(QFileInfo::exists(ImageCachePath(50)), row.cached);
        if (row.shown.isEmpty()) {
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
        } else {
            ASSERT_EQ(Messages().size(), 1);
            EXPECT_EQ(Messages().first(), row.shown);
        }
        if (row.picture) {
            // In the row that names image 52, the slot must still say 50; otherwise later lookups
            // of 50 would miss it.
            EXPECT_EQ(Slot(50).id, 50);  // kept under the id asked for
            EXPECT_EQ(Slot(50).offsetx, 4);
            EXPECT_EQ(Slot(50).resizex, 30);
            // Holds for the unsigned row as well: the slot keeps the signed form, whichever way
            // the reply wrote it.
            EXPECT_EQ(Slot(50).crc, ComputeTextChecksum(Slot(50).graphic));
        }
    }
    // The transport never hands over a reply that is not an object; read directly, one is refused.
    recorded.messages.clear();
    JsonDocument array;
    JsonError error;
    // An array is valid JSON, so parsing succeeds and it is left to ReadImageJson to refuse it.
    ASSERT_TRUE(ParseJson(QByteArray("[1,2]"), array, error));
    EXPECT_FALSE(ReadImageJson(FindImageSlot(50), 50, &array, 1));
    EXPECT_EQ(Messages(), QStringList{"Problem with the JSON file returned by Quillhub."});
    // With 0 as the last argument the reply is refused just the same but silently, so the count
    // stays at the one message from the call before.
    EXPECT_FALSE(ReadImageJson(FindImageSlot(50), 50, &array, 0));
    EXPECT_EQ(Messages().size(), 1);
}

TEST_F(DownloadFixture, ExchangeFailuresAreShownAndAskedAgainNextTime) {
    ASSERT_EQ(SignIn().validated, 1);
    hub->ClearLog();
    AddFault("downloadimage", "http", -1, "busy", 503);
    RequestResult asked;
    EXPECT_FALSE(Fetch(50, &asked));
    ASSERT_EQ(Messages().size(), 1);
    // The message shows the body text for the status, while the reason handed back to the caller
    // starts with the code itself.
    EXPECT_EQ(Messages().first(), HttpStatusBody("503"));
    EXPECT_FALSE(asked.ok);
    EXPECT_TRUE(asked.reason.startsWith("503"));

    hub->ClearFaults();
    recorded.messages.clear();
    AddFault("downloadimage", "html", -1);
    EXPECT_FALSE(Fetch(50));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().first().contains("No reply from Quillhub")) << Messages().first().toStdString();

    hub->ClearFaults();
    recorded.messages.clear();
    // An exchange failure does not mark the image as failed, so it is asked for again. The result
    // object still holds the 503 from the first call, and success has to overwrite it.
    EXPECT_TRUE(Fetch(50, &asked));
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_TRUE(asked.ok);
    EXPECT_TRUE(asked.reason.isEmpty());
}

TEST_F(DownloadFixture, WhatIsAlreadyAtHandComesBeforeTheService) {
    ASSERT_EQ(SignIn().validated, 1);
    hub->ClearLog();
    // Nothing asked, nothing failed: no earlier reason survives either way.
    RequestResult asked = RequestResult::Failed("earlier");
    EXPECT_FALSE(Fetch(0, &asked));
    EXPECT_TRUE(asked.ok);
    EXPECT_TRUE(asked.reason.isEmpty());
    asked = RequestResult::Failed("earlier");
    EXPECT_FALSE(Fetch(4242, &asked));  // not in the table: nothing is asked
    EXPECT_TRUE(asked.ok);
    EXPECT_TRUE(asked.reason.isEmpty());

    // The list's own text is used as it is, checksum or not.
    Slot(54).graphic = PngText(0x00FF00, 9);
    // Does not fit the text on purpose. The checksum is tested on what is fetched or read from the
    // cache file, not on text that is already in the slot.
    Slot(54).crc = 1;
    const ImageHandle photo = Fetch(54);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->size(), QSize(9, 9));
    EXPECT_EQ(CountOf("downloadimage"), 0u);
}

TEST(LoadBase64Image, TakesEitherAlphabetAndRefusesWhatIsNoPicture) {
    // Width and height differ, so a picture with its sides swapped would not pass the size check.
    const QByteArray png = PngBytes(5, 3, qRgb(0x33, 0x22, 0x11));
    const struct {
        const char* name;
        QString text;
        bool picture;
    } rows[] = {
        {"url alphabet without padding",
         QString::fromLatin1(png.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)), true},
        {"standard alphabet with padding", QString::fromLatin1(png.toBase64()), true},
        {"blanks", "   ", false},
        {"empty", "", false},
        {"text that is no picture", QString::fromLatin1(QByteArray("hello there").toBase64()), false},
    };
    for (const auto& row : rows) {
        const ImageHandle picture = LoadBase64Image(row.text);
        EXPECT_EQ(bool(picture), row.picture) << row.name;
        if (picture) {
            EXPECT_EQ(picture->size(), QSize(5, 3)) << row.name;
        }
    }
}

// A picture of 3 by 2 pixels in the same unpadded Base64url form as PngText, but taking a QColor.
QString PngGraphic(const QColor& colour) {
    return QString::fromLatin1(
        PngBytes(3, 2, colour.rgb()).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

TEST(LoadImagePicture, LoadsOnFirstUseAndFetchedOnesMustMatchTheirCrc) {
    ImageRecord withGraphic;
    withGraphic.id = 5;
    withGraphic.graphic = PngGraphic(Qt::red);
    ImageRecord withoutGraphic;
    withoutGraphic.id = 6;
    reportContent.imageTable[0] = withGraphic;
    reportContent.imageTable[1] = withoutGraphic;

    int fetches = 0;
    ImageReply reply;
    reply.ok = true;
    reply.id = 6;
    reply.graphic = PngGraphic(Qt::blue);
    // One more than the true checksum, which is enough to make the reply count as damaged.
    reply.crc = ComputeTextChecksum(reply.graphic) + 1;  // damaged
    reply.resizex = 40;
    // Captures the reply by reference, so correcting its checksum further down changes what the
    // next fetch returns.
    const ImageFetcher fetch = [&](qint32) {
        ++fetches;
        return reply;
    };

    auto first = LoadImagePicture(5, fetch);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), QSize(3, 2));
    // The same pointer comes back, so the text was decoded once. No checksum was set for this
    // record, and none is needed for text it already had.
    EXPECT_EQ(LoadImagePicture(5, fetch), first);  // kept
    EXPECT_EQ(fetches, 0);

    bool mismatch = false;
    // A damaged reply gives no picture and raises the flag, which lets the caller tell it from an
    // image that does not exist.
    EXPECT_EQ(LoadImagePicture(6, fetch, nullptr, &mismatch), nullptr);
    EXPECT_TRUE(mismatch);
    EXPECT_EQ(reportContent.imageTable[1].resizex, 40);  // the reply's fields are taken
    EXPECT_EQ(fetches, 1);

    // Text present in the slot would be used as it stands, so it is emptied to make the next load
    // fetch again.
    reportContent.imageTable[1].graphic.clear();
    reply.crc = ComputeTextChecksum(reply.graphic);
    auto second = LoadImagePicture(6, fetch, nullptr, &mismatch);
    ASSERT_NE(second, nullptr);
    // The flag was still true from the damaged reply, so a good load has to reset it.
    EXPECT_FALSE(mismatch);
    // PNG keeps colours exactly, so the pixel can be compared without a tolerance.
    EXPECT_EQ(second->pixelColor(0, 0), QColor(Qt::blue));

    EXPECT_EQ(LoadImagePicture(0, fetch), nullptr);
    EXPECT_EQ(LoadImagePicture(77, fetch), nullptr);
    // One fetch for the damaged reply and one for the corrected one; ids 0 and 77 never reached
    // the fetcher.
    EXPECT_EQ(fetches, 2);
}
