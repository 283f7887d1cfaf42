// The images a layout's custom surfaces name are fetched before a page is
// built: each named image of the table once, nothing for names the table
// does not hold, for switched-off sections or lines, or a second time.

#include "download_test_support.h"

#include "core/server_text.h"
#include "model/image_lookup.h"
#include "model/school_records.h"
#include "sync/image_download.h"
#include "sync/layout_images.h"

#include <QFile>

#include <regex>
#include <set>
#include <string>

using namespace qm;
using namespace Qt::StringLiterals;
using download_test::DownloadFixture;
using download_test::kPassword;

namespace {

// Names the demo school's logo (50) twice, its class photo (54) with
// capitals and blanks, and an image it does not have; the other lines name
// images but are no image command, are switched off, or have no name.
const QString kScript = QStringLiteral(
    "logo c,300,,200:larkspur-logo.png\r\n"
    "text c,100:portrait-ben-okoro.jpg\r\n"
    "image c,900,400:  Class-3P.JPG \r"
    "portrait l,100:no-such-picture.png\n"
    "  CLASSPHOTO r,900:larkspur-logo.png\n"
    "; logo c,1:portrait-oliver-bennett.jpg\n"
    "portrait c,400\n"
    "frame c,850,1700,1500");
// Names image 56 only.
const QString kOffScript = QStringLiteral("logo c,300:portrait-ben-okoro.jpg");

QString Enc(const QString& script) { return EncodeServerText(script); }

// The image ids the stand-in was asked for, in order.
std::multiset<std::string> AskedImages(const std::vector<localhub::LogEntry>& log) {
    static const std::regex id(R"re(image['"]\s*:\s*['"]?(\d+))re");
    std::multiset<std::string> ids;
    for (const auto& entry : log) {
        if (entry.command != "downloadimage") continue;
        std::smatch match;
        ids.insert(std::regex_search(entry.body, match, id) ? match[1].str() : "?");
    }
    return ids;
}

class LayoutImages : public DownloadFixture {
protected:
    // No picture loaded and none cached, as on a computer new to the school.
    void ForgetPictures() {
        for (ImageRecord& record : reportContent.imageTable) {
            if (record.id == 0) continue;
            record.image.reset();
            record.graphic.clear();
            QFile::remove(ImageCachePath(record.id));
        }
    }
    void AddProfile(qint32 id, int advanced, const QString& sectionList) {
        ProfileRecord profile;
        profile.id = id;
        profile.advanced = advanced;
        profile.sectionlist = sectionList;
        schoolRecords.profileList.append(profile);
    }
};

TEST_F(LayoutImages, EachNamedImageIsFetchedOnceInEitherForm) {
    ASSERT_EQ(SignIn().validated, 1);
    const struct {
        const char* what;
        int advanced;
        QString sectionList;
        std::multiset<std::string> asked;
    } rows[] = {
        {"advanced form", 1,
         u"1:1,0,200,:11,0,2000,"_s + Enc(kScript) + u":*11,0,2000,"_s + Enc(kOffScript) + u":6,1,-1,0"_s,
         {"50", "54"}},
        {"normal form, the surface first behind the border digit", 0,
         u"1F,"_s + Enc(kScript) + u":S,-17,,,,0,0,0,120:*F,"_s + Enc(kOffScript),
         {"50", "54"}},
        {"an advanced record keeps its script in the fourth field only", 1,
         u"0:11,"_s + Enc(kScript), {}},
        {"only switched-off surfaces", 1, u"0: *11,0,100,"_s + Enc(kScript), {}},
        {"normal form: only a switched-off free page area", 0, u"0*F,"_s + Enc(kScript), {}},
        {"only switched-off lines", 0, u"0F,"_s + Enc(u"; logo c,300:larkspur-logo.png\n;image:class-3p.jpg"_s),
         {}},
    };
    qint32 profileId = 900;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ForgetPictures();
        AddProfile(++profileId, row.advanced, row.sectionList);
        hub->ClearLog();
        EXPECT_EQ(ScanLayoutImages(qm::Credentials{"jpatel", kPassword}, profileId, 0), 0);
        EXPECT_EQ(AskedImages(hub->Log()), row.asked);
        for (const std::string& id : row.asked) {
            const ImageRecord& record = reportContent.imageTable[size_t(FindImageById(std::stoi(id)))];
            EXPECT_TRUE(record.image) << "image " << id << " is loaded";
        }
        // Scanned again: everything named is loaded already.
        hub->ClearLog();
        ScanLayoutImages(qm::Credentials{"jpatel", kPassword}, profileId, 0);
        EXPECT_TRUE(AskedImages(hub->Log()).empty());
    }
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
}

TEST_F(LayoutImages, AProfileThatIsNotThereAsksForNothing) {
    ASSERT_EQ(SignIn().validated, 1);
    ForgetPictures();
    AddProfile(901, 1, u"1:11,0,2000,"_s + Enc(kScript));
    hub->ClearLog();
    EXPECT_EQ(ScanLayoutImages(qm::Credentials{"jpatel", kPassword}, 902, 0), 0);
    EXPECT_TRUE(hub->Log().empty());
}

TEST_F(LayoutImages, AScriptOnItsOwnFetchesWhatItNames) {
    ASSERT_EQ(SignIn().validated, 1);
    ForgetPictures();
    hub->ClearLog();
    EXPECT_EQ(RequestCustomSurfaceImages(qm::Credentials{"jpatel", kPassword}, kScript + u"\nimage c,1:Scanned-Note.png"_s, 0), 0);
    EXPECT_EQ(AskedImages(hub->Log()), (std::multiset<std::string>{"50", "54", "58"}));
}

}  // namespace
