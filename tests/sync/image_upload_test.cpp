// Picture writes: their request bodies byte for byte, and the round trip
// through the stand-in (upload, replace, a pupil's portrait, refusals).

#include "download_test_support.h"

#include "core/base64_url.h"
#include "core/crc.h"
#include "image_writes.h"
#include "model/report_documents.h"
#include "sync/image_download.h"
#include "sync/record_writes.h"
#include "support/record_with.h"


using namespace qm;
using download_test::DownloadFixture;
using download_test::kAccount;
using download_test::kPassword;

namespace {

// A PNG of the given size as its upload text.
QString ImagePngGraphic(int width, int height, QRgb colour) {
    // The picture travels as Base64url text, and the checksums in these tests are taken over this
    // text, not over the PNG bytes.
    return EncodeBufferBase64Url(download_test::PngBytes(width, height, colour));
}

// Looks through the shared image table as far as the first slot with id 0, which ends the used
// part. The pointer leads into that table, so look the name up again after a list download instead
// of keeping an old result. A name that is not there gives nullptr.
const ImageRecord* SlotNamed(const QString& name) {
    for (const ImageRecord& slot : reportContent.imageTable) {
        if (slot.id == 0) break;
        if (slot.name == name) return &slot;
    }
    return nullptr;
}

// Finds a pupil in the downloaded list, or gives nullptr. The pointer leads into the list itself
// and must not be kept across DownloadStudents, which is why the tests call this again after each
// download.
const StudentRecord* Pupil(qint32 id) {
    for (const StudentRecord& s : schoolRecords.studentList)
        if (s.id == id) return &s;
    return nullptr;
}

TEST(ImageUploadBodies, FieldsInOrderWithOnlyTheNameEscaped) {
    const QString name = QStringLiteral("O'Brien caf\u00e9=logo");
    const struct {
        const char* what;
        QString body;
        const char* expected;
    } rows[] = {
        {"new image", UploadImageFileRequest(RecordWith<ImageRecord>([&](ImageRecord& r) {
            r.name = name;
            // A checksum with its top bit set goes out as a signed decimal, minus sign included.
            r.crc = -390611389;
            r.graphic = "YWI-_8";
            r.imagetype_id = 3;
        })).members,
         "'name':'O`Brien caf\\u00e9=logo','graphic':'YWI-_8','crc':'-390611389','imagetype':'3'"},
        {"replacement", ReplaceImageFileRequest(RecordWith<ImageRecord>([&](ImageRecord& r) {
            // The id of the picture to replace becomes the leading 'old' member. The new image
            // above has no such member, and that is the only difference in layout between the two
            // bodies.
            r.id = 57;
            r.name = name;
            r.crc = 891568578;
            r.graphic = "YWI";
            r.imagetype_id = 1;
        })).members,
         "'old':'57','name':'O`Brien caf\\u00e9=logo','graphic':'YWI','crc':'891568578','imagetype':'1'"},
        {"no kind", UploadImageFileRequest(RecordWith<ImageRecord>([&](ImageRecord& r) {
            r.name = "plain";
            // Zero is written as '0' for the checksum and the kind; the members are not left out.
            r.crc = 0;
            r.graphic = "AA";
            r.imagetype_id = 0;
        })).members,
         "'name':'plain','graphic':'AA','crc':'0','imagetype':'0'"},
        {"pupil's portrait", SetStudentImageRequest(12, 57).members, "'old':'12','image':'57'"},
        {"portrait removed", SetStudentImageRequest(12, 0).members, "'old':'12','image':'0'"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.body, QString::fromLatin1(row.expected));
    }
}

TEST_F(DownloadFixture, AnUploadedPictureComesBackWithItsChecksum) {
    ASSERT_EQ(SignIn().validated, 1);
    const QString name = QStringLiteral("O'Brien caf\u00e9.png");
    const QString graphic = ImagePngGraphic(30, 20, qRgb(200, 40, 40));
    // Taken over the encoded text, because that is what the upload carries in 'graphic'.
    const qint32 crc = ComputeTextChecksum(graphic);
    // Drops the commands of the sign-in, so that the check of Commands() below sees the upload
    // alone.
    hub->ClearLog();
    const RequestResult sent =
        UploadImageFile(qm::Credentials{"jpatel", kPassword}, RecordWith<ImageRecord>([&](ImageRecord& r) {
            r.name = name;
            r.crc = crc;
            r.graphic = graphic;
            r.imagetype_id = 2;
        }), 0);
    ASSERT_TRUE(sent.ok) << sent.reason.toStdString();
    EXPECT_EQ(sent.reason, QString());
    ASSERT_EQ(Commands(), std::vector<std::string>{"uploadimage"});

    // The closing 1 forces the request, so the list is fetched whatever the stamps say.
    ASSERT_GT(DownloadImages(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 1), 0);
    // The record was sent without an id, so the new picture has to be found by its name. This also
    // shows that the apostrophe and the accent survive the trip.
    const ImageRecord* slot = SlotNamed(name);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->imagetype_id, 2);
    const qint32 id = slot->id;
    const ImageHandle picture = DownloadImage(qm::Credentials{"jpatel", kPassword}, id, 0, 0);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(30, 20));
    // The slot is looked up afresh by id after the picture download. Checksum and text must equal
    // what was sent, which rules out a re-encoding on the way.
    const ImageRecord& fetched = reportContent.imageTable[size_t(FindImageSlot(id))];
    EXPECT_EQ(fetched.crc, crc);
    EXPECT_EQ(fetched.graphic, graphic);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
}

TEST_F(DownloadFixture, AReplacementKeepsTheIdOffsetsAndResizes) {
    ASSERT_EQ(SignIn().validated, 1);
    // The replace request has no members for offsets or sizes. Finding 7 and -12 again after the
    // replacement therefore shows that the service kept them from the stored record.
    Mutate("images", 50, "offsetx", "7", true);
    Mutate("images", 50, "resizey", "-12", true);
    Mutate("images", 50, "user_id", "2", true);  // a teacher replaces only an image of their own
    const QString graphic = ImagePngGraphic(64, 16, qRgb(10, 90, 10));
    const RequestResult replaced = ReplaceImageFile(qm::Credentials{"jpatel", kPassword},
                                                    RecordWith<ImageRecord>([&](ImageRecord& r) {
                                                        r.id = 50;
                                                        r.name = "new-logo.png";
                                                        r.crc = ComputeTextChecksum(graphic);
                                                        r.graphic = graphic;
                                                        r.imagetype_id = 3;
                                                    }),
                                                    0);
    ASSERT_TRUE(replaced.ok) << replaced.reason.toStdString();

    ASSERT_GT(DownloadImages(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 1), 0);
    // The old name must be gone: a second record beside the old one would mean that the picture
    // was added, not replaced.
    EXPECT_EQ(SlotNamed("larkspur-logo.png"), nullptr);
    const ImageRecord* slot = SlotNamed("new-logo.png");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->id, 50);
    EXPECT_EQ(slot->offsetx, 7);
    EXPECT_EQ(slot->resizey, -12);
    EXPECT_EQ(slot->imagetype_id, 3);
    const ImageHandle picture = DownloadImage(qm::Credentials{"jpatel", kPassword}, 50, 0, 0);
    ASSERT_TRUE(picture);
    // The size is that of the new picture, so id 50 does not serve an older copy.
    EXPECT_EQ(picture->size(), QSize(64, 16));

    // Picture and checksum are valid here, which leaves the unknown id 9999 as the only ground for
    // refusal.
    const RequestResult missing = ReplaceImageFile(qm::Credentials{"jpatel", kPassword},
                                                   RecordWith<ImageRecord>([&](ImageRecord& r) {
                                                       r.id = 9999;
                                                       r.name = "x.png";
                                                       r.crc = ComputeTextChecksum(graphic);
                                                       r.graphic = graphic;
                                                       r.imagetype_id = 3;
                                                   }),
                                                   0);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.reason, QStringLiteral("Record not found."));
}

TEST_F(DownloadFixture, APupilsNewPortraitShowsInThePupilList) {
    ASSERT_EQ(SignIn().validated, 1);
    ASSERT_NE(Pupil(1), nullptr);
    // If the pupil had image 52 from the start, the check after the write would pass without any
    // write.
    ASSERT_NE(Pupil(1)->image_id, 52);
    const RequestResult set = SetStudentImage(qm::Credentials{"jpatel", kPassword}, 1, 52, 0);
    ASSERT_TRUE(set.ok) << set.reason.toStdString();
    // The portrait is read back from a forced download of the pupils, so the value checked is the
    // one the service stored.
    ASSERT_GT(DownloadStudents(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 1), 0);
    ASSERT_NE(Pupil(1), nullptr);
    EXPECT_EQ(Pupil(1)->image_id, 52);

    // Pupil 40 gets the same answer as a record that does not exist.
    const RequestResult otherSchool = SetStudentImage(qm::Credentials{"jpatel", kPassword}, 40, 52, 0);
    EXPECT_FALSE(otherSchool.ok) << "a pupil of another school";
    EXPECT_EQ(otherSchool.reason, QStringLiteral("Record not found."));
}

// What the stand-in refuses comes back as the reason; what cannot be a
// picture is not sent at all.
TEST_F(DownloadFixture, ADamagedPictureIsRefusedWithTheServicesText) {
    ASSERT_EQ(SignIn().validated, 1);
    const QString graphic = ImagePngGraphic(8, 8, qRgb(0, 0, 0));
    const qint32 crc = ComputeTextChecksum(graphic);
    // The characters +, / and = do not belong to unpadded Base64url. The row gives the matching
    // checksum for this text, so only the alphabet can be the reason for the refusal.
    const QString plainBase64 = graphic + QStringLiteral("+/==");
    const struct {
        const char* why;
        QString graphic;
        // The second row flips one bit with crc ^ 0x10, so its sum is certain to differ from the
        // right one. The third keeps the sum of the whole text while the text loses four
        // characters, a full Base64 group, so what is left is still well formed and gets as far as
        // the service.
        qint64 crc;
        QString reason;
        // How many requests must reach the service: 0 where the client refuses by itself, 1 where
        // the refusal comes back as an answer.
        size_t sent;
    } rows[] = {
        {"not Base64url", plainBase64, ComputeTextChecksum(plainBase64), kNoPictureToUploadText, 0},
        {"a checksum of other text", graphic, crc ^ 0x10, QString::fromLatin1(localhub::kGraphicChecksumWrong), 1},
        {"a picture cut short", graphic.left(graphic.size() - 4), crc, QString::fromLatin1(localhub::kGraphicChecksumWrong), 1},
        {"no picture", QString(), 0, kNoPictureToUploadText, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // Both ways of writing must refuse alike. The replacement names the existing picture 50,
        // the upload has id 0.
        for (const bool replace : {false, true}) {
            hub->ClearLog();
            const ImageRecord bad = RecordWith<ImageRecord>([&](ImageRecord& r) {
                r.id = replace ? 50 : 0;
                r.name = "bad.png";
                r.crc = qint32(row.crc);
                r.graphic = row.graphic;
                r.imagetype_id = 1;
            });
            const RequestResult result = replace ? ReplaceImageFile(qm::Credentials{"jpatel", kPassword}, bad, 0)
                                                 : UploadImageFile(qm::Credentials{"jpatel", kPassword}, bad, 0);
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.reason, row.reason);
            // A replacement is sent under the uploadimage command too, so one count serves both
            // ways.
            EXPECT_EQ(CountOf("uploadimage"), row.sent);
        }
    }
    // After all refusals a fresh list must show no new record, and picture 50 must still have its
    // old name.
    ASSERT_GT(DownloadImages(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 1), 0);
    EXPECT_EQ(SlotNamed("bad.png"), nullptr);
    EXPECT_NE(SlotNamed("larkspur-logo.png"), nullptr);
}

}  // namespace
