// The stand-in's picture writes: which list stamp each moves, what it
// refuses, and what it keeps of a replaced image.

#include "core/crc.h"
#include "core/json.h"
#include "hub.h"
#include "hub_commands.h"
#include "image_writes.h"
#include "net/request_envelope.h"
#include "net/transport_test_support.h"

using namespace qm;

namespace {

// Sends picture commands to the hub as one teacher and judges them by the reply, by the list
// stamps read before and after, and by downloading the picture again. The names in this array also
// give the order in which stamps are read, so a stamp's position tells which list it belongs to.
// Records are first put into the needed state by changing them directly in the hub, and the stamps
// are read only after that.
const auto& kLists = hub_commands::kStampedLists;

struct ImageWritesTest : transport_test::HubTest {
    JsonDocument Call(const char* command, const QString& fields) {
        return hub_commands::SendCommand(*hub, command, fields, "jpatel");
    }

    static QString Text(const JsonValue& object, const char* member) {
        return hub_commands::MemberText(object, member);
    }

    // The seven list stamps, in kLists order.
    QStringList Stamps() {
        // All stamps come from a single reply, so they describe the same moment. A missing one
        // reads as empty text and still keeps its place in the list.
        const JsonDocument details = Call("getdetails", QString());
        QStringList stamps;
        for (const char* list : kLists) stamps.append(Text(details, list));
        return stamps;
    }

    // The stamps that differ between two readings.
    static QStringList Moved(const QStringList& before, const QStringList& after) {
        // Compares by position and takes the name from kLists at the same index, so both readings
        // must come from Stamps and be of equal length.
        QStringList moved;
        for (qsizetype i = 0; i < before.size(); ++i)
            if (before[i] != after[i]) moved.append(QString::fromLatin1(kLists[i]));
        return moved;
    }

    // The caller, a teacher, replaces only images of their own.
    void OwnedByTheCaller(int image) {
        std::string error;
        // User 2 is the teacher Call signs in as, so the two have to be changed together. A
        // failure here ends only this helper, not the test.
        ASSERT_TRUE(hub->MutateRecord("larkspur", "images", image, "user_id", "2", true, error)) << error;
    }

    JsonDocument Picture(const QString& id) { return Call("downloadimage", "'image':'" + id + "'"); }
};

TEST_F(ImageWritesTest, EachWriteMovesItsOwnListStamp) {
    OwnedByTheCaller(51);
    const QString graphic = QStringLiteral("iVBORw0KGgo");  // the decoder is not asked
    // The checksum is taken over the encoded text as it is sent, not over the bytes it decodes to,
    // and travels as a decimal number.
    const QString crc = QString::number(ComputeTextChecksum(graphic));
    // A write with 'old' changes an existing record and one without it adds a new one. Giving a
    // pupil an image moves the stamp of the students only, though the request names an image as
    // well.
    const struct {
        const char* command;
        QString fields;
        const char* moved;
    } rows[] = {
        {"uploadimage", "'name':'a.png','graphic':'" + graphic + "','crc':'" + crc + "','imagetype':'1'", "images"},
        {"uploadimage", "'old':'51','name':'b.png','graphic':'" + graphic + "','crc':'" + crc + "','imagetype':'2'", "images"},
        {"uploadstudent", "'old':'3','image':'51'", "students"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fields.toStdString());
        // Read anew for each row, because the rows before it, and the change of owner at the top,
        // have already moved stamps.
        const QStringList before = Stamps();
        const JsonDocument reply = Call(row.command, row.fields);
        EXPECT_EQ(Text(reply, "status"), "ok");
        EXPECT_EQ(Moved(before, Stamps()), QStringList{QString::fromLatin1(row.moved)});
    }
}

TEST_F(ImageWritesTest, AReplacementChangesThePictureAndKeepsThePlacing) {
    OwnedByTheCaller(52);
    std::string error;
    // The placing is set to values of the test's own beforehand, so that a replacement which reset
    // it would be noticed.
    ASSERT_TRUE(hub->MutateRecord("larkspur", "images", 52, "resizex", "25", true, error)) << error;
    ASSERT_TRUE(hub->MutateRecord("larkspur", "images", 52, "offsety", "-3", true, error)) << error;
    const QString graphic = QStringLiteral("R0lGODlh");
    // The checksum may also arrive in its unsigned form.
    const QString crc = QString::number(quint32(ComputeTextChecksum(graphic)));
    const JsonDocument reply =
        Call("uploadimage", "'old':'52','name':'O`Brien.png','graphic':'" + graphic + "','crc':'" + crc + "','imagetype':'3'");
    EXPECT_EQ(Text(reply, "status"), "ok");
    // The same id comes back, as the picture is replaced in place and pupils who refer to it need
    // no change.
    EXPECT_EQ(Text(reply, "id"), "52");

    const JsonDocument picture = Picture("52");
    // A single quote delimits values in the field text, so the name is sent with a backquote in it
    // and has to come back with an apostrophe.
    EXPECT_EQ(Text(picture, "name"), "O'Brien.png");
    EXPECT_EQ(Text(picture, "graphic"), graphic);
    // Whichever form was sent, the signed one is given back: a checksum of -1 would go out as
    // 4294967295 and be read as -1.
    EXPECT_EQ(Text(picture, "crc"), QString::number(ComputeTextChecksum(graphic)));
    EXPECT_EQ(Text(picture, "imagetype_id"), "3");
    EXPECT_EQ(Text(picture, "resizex"), "25");
    EXPECT_EQ(Text(picture, "offsety"), "-3");
}

TEST_F(ImageWritesTest, RefusalsChangeNothing) {
    const QString good = QStringLiteral("YWJj");
    const QString crc = QString::number(ComputeTextChecksum(good));
    const QString refusedText = QString::fromLatin1(localhub::kGraphicNotBase64Url);
    const QString damagedText = QString::fromLatin1(localhub::kGraphicChecksumWrong);
    // The first row uses '+', '/' and '=', which the URL form of Base64 does without or replaces.
    // In the second, four characters give three bytes and the fifth carries only six bits, too few
    // for another. Both also carry the checksum of a different text, so their status shows that
    // the encoding is judged before the checksum. The image number '5O' ends in a letter, and the
    // valid 'upn' beside it must not be stored either.
    const struct {
        const char* why;
        const char* command;
        QString fields;
        QString status;
    } rows[] = {
        {"plain Base64", "uploadimage", "'name':'x','graphic':'YW+j/A==','crc':'" + crc + "','imagetype':'1'", refusedText},
        {"a length no bytes give", "uploadimage", "'name':'x','graphic':'YWJjZ','crc':'" + crc + "','imagetype':'1'", refusedText},
        {"no graphic", "uploadimage", "'name':'x','crc':'0','imagetype':'1'", refusedText},
        {"a wrong checksum", "uploadimage", "'name':'x','graphic':'YWJk','crc':'" + crc + "','imagetype':'1'", damagedText},
        {"no checksum", "uploadimage", "'name':'x','graphic':'YWJj','imagetype':'1'", damagedText},
        {"a checksum that is no number", "uploadimage", "'name':'x','graphic':'YWJj','crc':'" + crc + "x','imagetype':'1'", damagedText},
        {"another school's image", "uploadimage", "'old':'60','name':'x','graphic':'YWJj','crc':'" + crc + "','imagetype':'1'",
         "Record not found."},
        {"another school's pupil", "uploadstudent", "'old':'40','image':'50'", "Record not found."},
        {"an image number that is no number", "uploadstudent", "'old':'3','upn':'X1','image':'5O'", "Invalid request."},
        {"nothing to change", "uploadstudent", "'old':'3'", "Invalid request."},
    };
    // Taken once for all rows: a refused request that had written something before failing would
    // show up as a moved stamp at the end.
    const QStringList before = Stamps();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(Text(Call(row.command, row.fields), "status"), row.status);
    }
    EXPECT_EQ(Stamps(), before);
}

}  // namespace
