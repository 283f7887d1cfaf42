// The layouts the program carries, imported into the demo school on a
// stand-in on loopback as its administrator: each arrives whole, names only
// built-in subjects and writes back to the very bytes it was packed from.

#include <gtest/gtest.h>

#include <QSet>

#include "../sync/download_test_support.h"
#include "core/resource_pack.h"
#include "layout/layout_files.h"
#include "model/catalogue_tables.h"
#include "model/records_state.h"
#include "model/section_list.h"
#include "model/signed_in.h"
#include "net/net_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

struct Designed {
    const char* name;
    qint64 advanced;
    qint64 orientation;
    int sections;  // as the file numbers them
};

const Designed kLayouts[] = {
    {"alt EYFS", 1, 0, 72},
    {"alt KS2", 1, 1, 68},
    {"EYFS", 0, 0, 14},
    {"EYFS with Separate Tables", 1, 0, 76},
    {"EYFS with Tables", 1, 0, 64},
    {"KS1", 0, 0, 19},
    {"KS1 with Tables", 1, 0, 83},
    {"KS2", 0, 0, 21},
    {"KS2 Booklet", 0, 0, 19},
    {"Welsh Foundation", 0, 0, 11},
    {"Welsh KS2", 0, 0, 15},
};

QByteArray PackedLayout(const char* name) {
    return LoadPackEntry(ProgramPack(), u"Layouts\\"_s + QString::fromUtf8(name) + u".pfl"_s);
}

const ProfileRecord* StoredLayout(const QString& name) {
    for (const ProfileRecord& p : schoolRecords.profileList)
        if (p.name == name) return &p;
    return nullptr;
}

const SubjectRecord* SubjectOf(qint32 id) {
    for (const SubjectRecord& s : schoolRecords.subjectList)
        if (s.id == id) return &s;
    return nullptr;
}

struct BuiltInLayouts : download_test::DownloadFixture {
    void SetUp() override {
        DownloadFixture::SetUp();
        ASSERT_EQ(SignIn(u"larkspur"_s).validated, 1);
        signedIn.accountCode = download_test::kAccount;
        signedIn.credentials = {download_test::kAccount, kPassword};
        signedIn.isAdministrator = 1;
        hub->ClearLog();
    }
    QString Import(const QByteArray& bytes) {
        return ImportLayoutFile(QString::fromUtf8(bytes), signedIn.accountCode, signedIn.credentials);
    }
    int Sent(const char* command) {
        int n = 0;
        for (const auto& entry : hub->Log()) n += entry.command == command;
        return n;
    }
};

// The grid subjects "Grid 0" to "Grid 9c" sit at the catalogue's end.
bool IsGridSubject(const SubjectRecord& s) { return s.id < 0 && s.name.startsWith(u"Grid "_s) && s.bank.isEmpty(); }

TEST_F(BuiltInLayouts, EachImportsAsDesignedAndExportsToItsOwnBytes) {
    for (const Designed& d : kLayouts) {
        SCOPED_TRACE(d.name);
        const QString name = QString::fromUtf8(d.name);
        const QByteArray packed = PackedLayout(d.name);
        ASSERT_TRUE(packed.startsWith("\xEF\xBB\xBF\n[Settings]\n"));
        EXPECT_TRUE(packed.contains("\nNoSections = " + QByteArray::number(d.sections) + '\n'));
        hub->ClearLog();
        ASSERT_EQ(Import(packed), QString());
        EXPECT_EQ(Sent("uploadprofile"), 1);
        EXPECT_EQ(Sent("uploadsubject"), 0);
        const ProfileRecord* stored = StoredLayout(name);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->advanced, d.advanced);
        EXPECT_EQ(stored->orientation, d.orientation);
        EXPECT_EQ(LayoutFileBytes(*stored), packed);
    }
}

// Every subject a page of these layouts shows is a built-in one, each grid
// keeps its cells under a subject of its own, and no section points at the
// catalogue's misspelt aspect.
TEST_F(BuiltInLayouts, SectionsNameBuiltInSubjectsAndGridsNeverShareOne) {
    const qint32 misspelt = -126;
    for (const Designed& d : kLayouts) {
        SCOPED_TRACE(d.name);
        ASSERT_EQ(Import(PackedLayout(d.name)), QString());
        const ProfileRecord* stored = StoredLayout(QString::fromUtf8(d.name));
        ASSERT_NE(stored, nullptr);
        QSet<qint32> gridSubjects;
        int texts = 0;
        for (const QString& record : UsedSectionRecords(AdvancedSectionList(*stored))) {
            const QStringList f = record.split(u',');
            const qint32 type = SectionNumber(f.value(0));
            if (type != kReportTextSection && type != kGridSection && type != kTitleSection &&
                type != kSubHeadingSection)
                continue;
            const qint32 id = SectionNumber(f.value(2));
            const SubjectRecord* subject = SubjectOf(id);
            ASSERT_NE(subject, nullptr) << record.toStdString();
            EXPECT_LT(id, 0) << record.toStdString();
            EXPECT_NE(id, misspelt);
            if (type == kGridSection) {
                EXPECT_TRUE(IsGridSubject(*subject)) << subject->name.toStdString();
                EXPECT_FALSE(gridSubjects.contains(id)) << subject->name.toStdString();
                gridSubjects.insert(id);
            } else {
                EXPECT_FALSE(IsGridSubject(*subject)) << subject->name.toStdString();
            }
            if (type != kReportTextSection) continue;
            ++texts;
            // Writing sections carry limits and room to write by hand;
            // a section with its own text needs neither.
            if (!DecodeSectionText(f.value(5)).isEmpty()) continue;
            const qint32 minHeight = SectionNumber(f.value(3));
            const qint32 minWords = SectionNumber(f.value(6));
            const qint32 maxWords = SectionNumber(f.value(7));
            EXPECT_LE(minHeight, -2) << subject->name.toStdString();
            EXPECT_GE(minWords, 20) << subject->name.toStdString();
            // The booklet's foundation subjects share one side seven to a page.
            EXPECT_GE(maxWords, 35) << subject->name.toStdString();
            EXPECT_LE(maxWords, 150) << subject->name.toStdString();
            EXPECT_LT(minWords, maxWords);
        }
        EXPECT_GT(texts, 0);
    }
}

}  // namespace
}  // namespace qm
