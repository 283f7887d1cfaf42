// The details record's own members: which key deciphers each text, from the
// service and from an archive, and the record written by its table reading
// back the same.

#include <gtest/gtest.h>

#include <QStringList>

#include "core/core_state.h"
#include "core/field_table.h"
#include "core/json.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/vocabulary_tables.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// "Seventeen bytes!!" enciphered under the key "demo-school".
const QString kEnciphered = u"~q8YFz6M1i9o8XXg50dzRilY="_s;
// What a text member must read as when the right key was used; with the wrong key the tests expect
// an empty text, not garbage.
const QString kPlain = u"Seventeen bytes!!"_s;

// The reader works on process-wide objects: the keys come from two buffers and the results land in
// schoolDetails and listStamps. The fixture clears them around each test so that no key or text
// leaks into the next one.
class SchoolDetailsTable : public ::testing::Test {
protected:
    void SetUp() override {
        FillVocabularyTables();
        schoolDetails.reset();
        listStamps.reset();
    }
    // The key buffers are cleared here as well, since a key left behind would change what later
    // tests in the same program can decipher.
    void TearDown() override {
        schoolKeyBuffer.reset();
        archiveKeyBuffer.reset();
        schoolDetails.reset();
        listStamps.reset();
        vocabularyState.reset();
    }
    // Uses EXPECT_TRUE because gtest's ASSERT macros cannot be used in a function that returns a
    // value. After a parse failure the test therefore goes on with whatever root holds.
    static JsonDocument Parse(const QByteArray& json) {
        JsonDocument root;
        JsonError error;
        EXPECT_TRUE(ParseJson(json, root, error)) << json.constData();
        return root;
    }
};

// The cache file argument tells the two sources apart: a file name means the service's reply, an
// empty one an archive. In the third row the archive key is "demo-school", so the other texts
// decipher, but the name is still tried with the school key "other-school" and comes out empty.
// The fourth row swaps the keys and the outcome.
TEST_F(SchoolDetailsTable, AnArchivesTextsUseItsKeyButTheSchoolsNameNever) {
    QByteArray json = "{\"Name\":\"" + kEnciphered.toUtf8() + '"';
    // The mixed capitals are deliberate: member names have to match whatever their case.
    for (const char* member : {"TELEPHONE", "website", "Email", "alert", "banks", "vsubjects", "gdprname",
                               "GdprDelName", "address"})
        json += ",\"" + QByteArray(member) + "\":\"" + kEnciphered.toUtf8() + '"';
    json += '}';
    const struct {
        const char* what;
        const char* schoolKey;
        const char* archiveKey;
        QString cacheFile;  // empty: an archive's details
        QString name;
        QString others;
    } cases[] = {
        {"the service's reply", "demo-school", "other-school", u"getdetails.json"_s, kPlain, kPlain},
        {"the service's reply, another school's key", "other-school", "demo-school", u"getdetails.json"_s, {}, {}},
        {"an archive under its own key", "other-school", "demo-school", {}, {}, kPlain},
        {"an archive, the school's name", "demo-school", "other-school", {}, kPlain, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a member that a read left alone would still show the previous row's text
        // and could pass by accident.
        schoolDetails.reset();
        schoolKeyBuffer.store(c.schoolKey);
        archiveKeyBuffer.store(c.archiveKey);
        ASSERT_EQ(ReadSchoolDetails(Parse(json), c.cacheFile), 1);
        const SchoolDetails& d = schoolDetails;
        EXPECT_EQ(d.name, c.name);
        const QString others[] = {d.telephone, d.website, d.email, d.alert, d.banks, d.gdprname, d.gdprdelname,
                                  d.address};
        for (const QString& text : others) EXPECT_EQ(text, c.others);
        // No renamings read keeps the built-in ones.
        EXPECT_EQ(d.vsubjects, c.others);
    }
}

// The values are picked to strain the round trip: a carriage return, tabs and bars inside texts, a
// letter outside ASCII, a negative id, the largest 32-bit integer and a zero date.
TEST_F(SchoolDetailsTable, TheRecordWrittenByItsTableReadsBackTheSame) {
    SchoolDetails d;
    d.name = u"Ashdown Primary"_s;
    d.telephone = u"01234 567890"_s;
    d.website = u"https://ashdown.example.org"_s;
    d.email = u"office@ashdown.example.org"_s;
    d.alert = u"Reports due Friday\rThank you"_s;
    d.banks = u"PSHE|pshe\rDrama|drama"_s;
    d.vsubjects = u"34\tCitizenship\tpshe"_s;
    d.gdprname = u"Helen Ashdown|Head"_s;
    d.gdprdelname = u"Zoë Brook|Deputy"_s;
    d.gdprbackup = 1735689600;  // 2025-01-01 00:00:00
    d.gdprdate = 1740787200;
    d.gdprdelete = 0;
    d.sessions = 3;
    d.report = 41;
    d.headteacher = -7;
    d.deputyhead = 2147483647;
    d.encrypt = 1;
    d.encrypt2 = 0;
    d.image = 12;

    const QByteArray written = WriteJsonFields(d, SchoolDetailsFields());
    ASSERT_EQ(ReadSchoolDetails(Parse(written), u"getdetails.json"_s), 1);
    // Comparing the two written forms covers the fields in the table at once. A field lost in both
    // would still compare equal, which is why single members are checked against d below.
    EXPECT_EQ(WriteJsonFields(schoolDetails, SchoolDetailsFields()), written);
    const SchoolDetails& r = schoolDetails;
    EXPECT_EQ(r.name, d.name);
    EXPECT_EQ(r.gdprdelname, d.gdprdelname);
    EXPECT_EQ(r.vsubjects, d.vsubjects);
    EXPECT_EQ(r.gdprbackup, d.gdprbackup);
    // A zero date has to come back as 0, distinct from the -1 that an unreadable date gives.
    EXPECT_EQ(r.gdprdelete, 0);
    EXPECT_EQ(r.deputyhead, d.deputyhead);
    EXPECT_EQ(r.headteacher, d.headteacher);
    // The search stops before the "ë", so it would find the name in plain form however that letter
    // was encoded.
    EXPECT_FALSE(written.contains("Zo")) << "texts travel in the service's encoding: " << written.constData();
}

TEST_F(SchoolDetailsTable, UnknownAndNestedMembersLeaveTheRecordsMembersAlone) {
    schoolDetails.telephone = u"kept"_s;
    // The numbers arrive as texts here. "41abc" gives its leading digits, 41; " 9 " loses its
    // blanks; and 4294967298 is 2^32 + 2, so its low 32 bits are 2.
    ASSERT_EQ(ReadSchoolDetails(Parse(R"({"Users":"2025-01-01","FORMS":"x","nosuch":"1","Report":"41abc",
        "encrypt2":"-1","sessions":"4294967298","image":" 9 ","gdprdate":"not a date"})"),
                                u"getdetails.json"_s),
              1);
    EXPECT_EQ(listStamps.usersStamp, u"2025-01-01"_s);
    // Stamps are stored as they come and not checked as dates, so "x" is kept.
    EXPECT_EQ(listStamps.formsStamp, u"x"_s);
    EXPECT_EQ(schoolDetails.telephone, u"kept"_s) << "kept across reads";
    EXPECT_EQ(schoolDetails.report, 41);
    EXPECT_EQ(schoolDetails.encrypt2, -1);
    EXPECT_EQ(schoolDetails.sessions, 2) << "low 32 bits";
    EXPECT_EQ(schoolDetails.image, 9);
    EXPECT_EQ(schoolDetails.gdprdate, -1);
}

}  // namespace
}  // namespace qm
