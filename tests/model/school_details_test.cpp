/*
 * Checks how a parsed details reply is spread over the school's record, the vocabulary tables, the
 * subject list and the list stamps, and how the settings text and the grades and actions texts are
 * written and read back. ReadSchoolDetails puts its results in process-wide objects, so the
 * fixture prepares and clears them around each test that calls it. The settings and table tests
 * need no fixture because they pass in their own records and arrays. Several tests read two or
 * more replies in a row on purpose: what a later reply keeps, resets or overwrites is part of the
 * behaviour checked.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include "core/json.h"
#include "core/server_text.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "model/subject_catalogue.h"
#include "model/vocabulary_tables.h"
#include "support/test_paths.h"
#include "support/utf8.h"

namespace qm {
namespace {

using qm::test::U;

// A text that fails to parse is reported here but does not stop the caller, which goes on with the
// document as the parser left it.
JsonDocument ParseDetails(const QString& text) {
    JsonDocument value;
    JsonError error;
    EXPECT_TRUE(ParseJson(text, value, error)) << error.message.toStdString();
    return value;
}

// The path goes into the failure message so that a missing fixture can be told from a wrong
// result.
JsonDocument Fixture(const char* name) {
    JsonDocument value;
    JsonError error;
    const QString path = qm_test::DataPath(u"/fixtures/") + QLatin1String(name);
    EXPECT_TRUE(LoadJsonFile(path, value, error)) << path.toStdString();
    return value;
}

// Every field of the record as text, so two reads can be compared whole.
QString Dump(const SchoolDetails& d) {
    // These members are listed by hand because the settings text appended at the end does not
    // carry them. A new field of the record that is not in that text has to be added here, or
    // comparisons will miss it.
    QStringList parts = {d.name,        d.address,     d.telephone,   d.website,      d.email,
                         d.smtppassword, d.alert,      d.banks,       d.vsubjects,    d.gdprname,
                         d.gdprdelname, QString::number(d.sessions), QString::number(d.report),
                         QString::number(d.headteacher), QString::number(d.deputyhead),
                         QString::number(d.encrypt), QString::number(d.encrypt2), QString::number(d.image),
                         QString::number(d.gdprbackup), QString::number(d.gdprdate), QString::number(d.gdprdelete)};
    // The settings text writes a font's spec but not its separate colour value.
    for (const SchoolFont& font : d.fonts) parts << QString::number(font.colour);
    return parts.join(u'|') + u'#' + WriteSchoolSettingsVars(d);
}

// Gives each test the built-in vocabulary, a freshly loaded subject list and an empty details
// record. Tests that need earlier values set them themselves.
class SchoolDetailsRead : public ::testing::Test {
protected:
    void SetUp() override {
        FillVocabularyTables();
        schoolRecords.reset();
        // Has to follow the reset of schoolRecords, which would otherwise empty the subject list
        // again. The checks on renamed subjects look in that list.
        LoadBankSubjects();
        schoolDetails.reset();
        listStamps.reset();
        // With an invalid folder the path could be empty and cacheFile would point at the root
        // directory; a fatal failure here keeps gtest from running the test body.
        ASSERT_TRUE(folder.isValid());
        cacheFile = folder.path() + U("/getdetails.json");
    }
    void TearDown() override {
        schoolDetails.reset();
        listStamps.reset();
        schoolRecords.reset();
        vocabularyState.reset();
    }
    // Returns a pointer into the global list, or null if the id is absent. A read may change the
    // list, so look the subject up again after one instead of keeping the pointer.
    static const SubjectRecord* Subject(qint32 id) {
        for (const SubjectRecord& subject : schoolRecords.subjectList)
            if (subject.id == id) return &subject;
        return nullptr;
    }
    QTemporaryDir folder;
    // Only a path: nothing creates the file, and one test checks that reading does not create it
    // either.
    QString cacheFile;
};

// Follows one complete reply into each place it feeds, then sends it through the JSON writer and
// parser to show that a cached copy gives the same record.
TEST_F(SchoolDetailsRead, FullReplyFillsRecordTablesAndStamps) {
    ASSERT_EQ(ReadSchoolDetails(Fixture("details_full.json"), cacheFile), 1);
    const SchoolDetails& d = schoolDetails;
    EXPECT_EQ(d.name, U("Hillside Primary"));
    // Lines within a text are separated by a bare carriage return.
    EXPECT_EQ(d.address, U("1 School Lane\rHilltown"));
    EXPECT_EQ(d.telephone, U("01234 567890"));
    EXPECT_EQ(d.email, U("office@hillside.example.org"));
    EXPECT_EQ(d.alert, U("Reports due Friday"));
    EXPECT_EQ(d.banks, U("Maths|Numeracy\rScience|Science KS2"));
    EXPECT_EQ(d.sessions, 1);
    EXPECT_EQ(d.report, 42);
    EXPECT_EQ(d.deputyhead, 8);
    EXPECT_EQ(d.encrypt2, 0);
    EXPECT_EQ(d.image, 15);
    EXPECT_EQ(d.gdprname, U("Jo Bloggs|Data Officer"));
    EXPECT_EQ(d.gdprdelname, QString());  // "null"
    EXPECT_EQ(d.gdprbackup, 1709647629);  // 2024-03-05 14:07:09 UTC
    EXPECT_EQ(d.gdprdate, -1);            // empty date
    // The value is 2023-01-02 03:04:05 UTC.
    EXPECT_EQ(d.gdprdelete, 1672628645);  // fraction of seconds cut off

    // The settings block.
    EXPECT_EQ(d.top, 150);
    EXPECT_EQ(d.bottom, 180);  // key in capitals with blanks around it
    EXPECT_EQ(d.header, 40);
    EXPECT_EQ(d.footer, 50);   // not in the block: its default
    EXPECT_EQ(d.start, -2);
    EXPECT_EQ(d.studentedit, 0);
    EXPECT_EQ(d.translate, 2);
    EXPECT_EQ(d.class_, 0);
    EXPECT_EQ(d.pupil, 0);
    EXPECT_EQ(d.oheader, U("[school][r][date]"));
    EXPECT_EQ(d.eheader, U("[r][school]"));
    EXPECT_EQ(d.boxc, 255);
    EXPECT_EQ(d.fonts[kReportFont].spec, U("Verdana,11,,#102030"));
    EXPECT_EQ(d.fonts[kCustomFont0].spec, U("Arial,30,b"));  // "customf"
    EXPECT_EQ(d.fonts[kCustomFont0 + 1].spec, U("Arial,18,b"));
    EXPECT_EQ(d.smtpserver, U("smtp.hillside.example.org"));
    EXPECT_EQ(d.smtpport, 587);
    EXPECT_EQ(d.smtpssl, 2);
    EXPECT_EQ(d.smtpsubject, U("Your child's report"));
    EXPECT_EQ(d.lportraitsosx, U("/Users/office/Photos"));
    EXPECT_EQ(d.openaikey, U("sk-test-not-a-real-key"));

    // Tables.
    const auto& grades = vocabularyState.grades;
    // A grades line is an on/off digit, a name, "=" and the options. Slot 3 shows a line with
    // nothing before the "=", and slot 4 a line with no "=" at all, where the whole text counts as
    // options and the name stays empty.
    EXPECT_EQ(grades[0].enabled, 1);
    EXPECT_EQ(grades[0].name, U("Effort"));
    EXPECT_EQ(grades[0].text, U("1,2,3,4"));
    EXPECT_EQ(grades[1].enabled, 0);
    EXPECT_EQ(grades[1].text, U("A,B,C"));
    EXPECT_EQ(grades[3].name, QString());
    EXPECT_EQ(grades[3].text, U("only options"));
    EXPECT_EQ(grades[4].name, QString());
    EXPECT_EQ(grades[4].text, U("no equals"));
    const auto& actions = vocabularyState.aiActions;
    EXPECT_EQ(actions[0].enabled, 1);
    EXPECT_EQ(actions[0].prompt, U("using simpler words"));
    EXPECT_EQ(actions[1].prompt, QString());
    EXPECT_EQ(actions[2].enabled, 0);
    EXPECT_EQ(actions[2].prompt, U("as a limerick"));
    EXPECT_EQ(actions[3].prompt, QString());

    EXPECT_EQ(listStamps.usersStamp, U("2024-03-01 10:00:00"));
    EXPECT_EQ(listStamps.imagesStamp, U("2024-03-01 10:00:06"));
    // Guards the lines below, which follow the pointer. The subject's name and bank here come from
    // the reply's renamings, not from the built-in list.
    ASSERT_NE(Subject(-8), nullptr);
    EXPECT_EQ(Subject(-8)->name, U("Early Learning"));
    EXPECT_EQ(Subject(-8)->bank, U("EYFS"));

    // The reply as the download caches it reads back to the same record.
    const QString first = Dump(schoolDetails);
    // Cleared so that the second dump can match only through what the cached copy supplies, not
    // through values left over from the first read.
    schoolDetails.reset();
    JsonDocument cached;
    JsonError error;
    ASSERT_TRUE(ParseJson(WriteJson(Fixture("details_full.json"), true), cached, error));
    ASSERT_EQ(ReadSchoolDetails(cached, cacheFile), 1);
    EXPECT_EQ(Dump(schoolDetails), first);
}

// The second fixture has the same content in another order and with other capitals in its keys. A
// rule that depended on which member came first would show up as a difference in the dump.
TEST_F(SchoolDetailsRead, MemberOrderAndKeyCaseDoNotChangeTheResult) {
    ASSERT_EQ(ReadSchoolDetails(Fixture("details_full.json"), cacheFile), 1);
    const QString inOrder = Dump(schoolDetails);
    // A copy, not a reference: the table it comes from is reset two lines further down.
    const auto grades = vocabularyState.grades;
    schoolDetails.reset();
    vocabularyState.reset();
    ASSERT_EQ(ReadSchoolDetails(Fixture("details_reordered.json"), cacheFile), 1);
    EXPECT_EQ(Dump(schoolDetails), inOrder);
    for (int i = 0; i < kGradeSlots; ++i) EXPECT_EQ(vocabularyState.grades[i].text, grades[i].text) << i;
    EXPECT_EQ(listStamps.imagesStamp, U("2024-03-01 10:00:06"));
}

// A member missing from a reply falls into one of two groups. Address, report, mail settings,
// banks, font colours, grades, actions and stamps keep their last value; margins, switches, font
// specs, the key, the renamings and the backup date go back to defaults. Moving a field between
// the groups changes what a short reply does to a school already loaded.
TEST_F(SchoolDetailsRead, ReplyWithOnlyANameResetsDefaultsAndKeepsTheRest) {
    // Loads values that differ from the defaults first, such as a bottom margin of 180 against
    // 200, since otherwise kept and reset could not be told apart.
    ASSERT_EQ(ReadSchoolDetails(Fixture("details_full.json"), cacheFile), 1);
    // Set by hand to stand for values that come from the program itself, not from a reply; a new
    // read must not wipe them.
    schoolDetails.smtppassword = U("typed in the e-mail window");
    schoolDetails.fonts[kGradesFont].colour = 0x123456;
    const auto actions = vocabularyState.aiActions;
    ASSERT_EQ(ReadSchoolDetails(Fixture("details_name_only.json"), QString()), 1);

    const SchoolDetails& d = schoolDetails;
    // A freshly built record serves as the reference for the font specs, so the loop below need
    // not repeat them.
    const SchoolDetails defaults;
    EXPECT_EQ(d.name, U("Name Only School"));
    // Kept.
    EXPECT_EQ(d.address, U("1 School Lane\rHilltown"));
    EXPECT_EQ(d.report, 42);
    EXPECT_EQ(d.smtpserver, U("smtp.hillside.example.org"));
    EXPECT_EQ(d.smtpsubject, U("Your child's report"));
    EXPECT_EQ(d.smtppassword, U("typed in the e-mail window"));
    EXPECT_EQ(d.banks, U("Maths|Numeracy\rScience|Science KS2"));
    EXPECT_EQ(d.fonts[kGradesFont].colour, 0x123456);
    EXPECT_EQ(vocabularyState.grades[0].name, U("Effort"));
    EXPECT_EQ(vocabularyState.aiActions[0].prompt, actions[0].prompt);
    EXPECT_EQ(listStamps.usersStamp, U("2024-03-01 10:00:00"));
    // Reset.
    EXPECT_EQ(d.top, 200);
    EXPECT_EQ(d.bottom, 200);
    EXPECT_EQ(d.header, 50);
    EXPECT_EQ(d.footer, 50);
    EXPECT_EQ(d.left, 100);
    EXPECT_EQ(d.right, 100);
    EXPECT_EQ(d.encrypt2, 1);  // the first reply gave 0
    EXPECT_EQ(d.studentedit, 1);
    EXPECT_EQ(d.subbreaks, 1);
    EXPECT_EQ(d.twospaces, 1);
    EXPECT_EQ(d.pupil, 1);
    EXPECT_EQ(d.class_, 1);
    EXPECT_EQ(d.translate, 0);
    EXPECT_EQ(d.openaikey, QString());
    EXPECT_EQ(d.vsubjects, QString());
    // An absent date goes back to 0, whereas one that is present but unreadable gives -1.
    EXPECT_EQ(d.gdprbackup, 0);
    for (int slot = 0; slot < kSchoolFontSlots; ++slot)
        EXPECT_EQ(d.fonts[slot].spec, defaults.fonts[slot].spec) << slot;
    EXPECT_EQ(d.fonts[kCommandFont].spec, U("Courier New,,b,#a00000"));
    EXPECT_EQ(d.fonts[kSignatureFont].spec, U("Lucida Handwriting,12,#101040"));
    ASSERT_NE(Subject(-8), nullptr);
    // The reset reaches the subject list too: without renamings in the reply, subject -8 has its
    // built-in name again.
    EXPECT_EQ(Subject(-8)->name, U("Characteristics of Effective Learning"));  // renaming gone
}

// The older address2 and postcode are used only where address has no text. The backslash in
// address2 becomes a carriage return and the postcode follows as a last line, so "1 Lane\Town" and
// "HT1 2AB" give three lines. The first four rows come in pairs with the members in another order,
// and each pair must agree.
TEST_F(SchoolDetailsRead, LegacyAddressMembers) {
    // The address travels in the service's encoding, while address2 and postcode are given as
    // plain text in these rows.
    const QString lane = EncodeServerText(U("9 New Road"));
    const struct {
        QString json;
        const char* expected;
    } cases[] = {
        {U(R"({"address":"","address2":"1 Lane\\Town","postcode":"HT1 2AB"})"), "1 Lane\rTown\rHT1 2AB"},
        {U(R"({"postcode":"HT1 2AB","address2":"1 Lane\\Town","address":""})"), "1 Lane\rTown\rHT1 2AB"},
        {U(R"({"address":"%1","address2":"1 Lane\\Town","postcode":"HT1 2AB"})").arg(lane), "9 New Road"},
        {U(R"({"address2":"1 Lane\\Town","postcode":"HT1 2AB","address":"%1"})").arg(lane), "9 New Road"},
        {U(R"({"address":"","postcode":"HT1 2AB"})"), "\rHT1 2AB"},
        {U(R"({"address2":"Only\\Lines"})"), "Only\rLines"},
        // A postcode alone does not grow the address kept from the last read.
        {U(R"({"postcode":"HT1 2AB"})"), "Kept\rAddress"},
        {U(R"({"name":"x"})"), "Kept\rAddress"},
    };
    for (const auto& c : cases) {
        // Put back before each row, because the last rows expect exactly this address to survive
        // the read.
        schoolDetails.address = U("Kept\rAddress");
        ASSERT_EQ(ReadSchoolDetails(ParseDetails(c.json), QString()), 1);
        EXPECT_EQ(schoolDetails.address, U(c.expected)) << c.json.toStdString();
    }
}

// In the first reply name2 comes before name and must still lose to it, T2 is ignored because a
// telephone is already held, and e@x is taken because email is empty.
TEST_F(SchoolDetailsRead, SecondaryContactsFillOnlyEmptyFields) {
    const QString name = EncodeServerText(U("Hillside"));
    schoolDetails.telephone = U("kept");
    ASSERT_EQ(ReadSchoolDetails(ParseDetails(U(R"({"name2":"Old","name":"%1","telephone2":"T2","email":"","email2":"e@x"})")
                                          .arg(name)),
                                QString()),
              1);
    EXPECT_EQ(schoolDetails.name, U("Hillside"));
    EXPECT_EQ(schoolDetails.telephone, U("kept"));
    EXPECT_EQ(schoolDetails.email, U("e@x"));
    // The empty name clears the "Hillside" of the previous read, which lets name2 fill the field;
    // a non-empty name left standing would have blocked it.
    ASSERT_EQ(ReadSchoolDetails(ParseDetails(U(R"({"name2":"Old","name":""})")), QString()), 1);
    EXPECT_EQ(schoolDetails.name, U("Old"));
}

// Numbers may come as JSON numbers or as texts: "12abc" gives 12, "x" gives 0, 4294967297 is 2^32
// + 1 and gives 1, and -3.9 is cut towards zero to -3. A null or unreadable date is -1. The last
// row has no date and expects 0 right after a row that left -1, so the date is reset by each read.
TEST_F(SchoolDetailsRead, IntegersAndDates) {
    const struct {
        const char* json;
        qint32 sessions;
        qint32 gdprdate;
    } cases[] = {
        {R"({"sessions":"12abc","gdprdate":"2024-03-05 14:07:09"})", 12, 1709647629},
        {R"({"sessions":"x","gdprdate":"yesterday"})", 0, -1},
        {R"({"sessions":4294967297,"gdprdate":null})", 1, -1},  // cut to 32 bits
        {R"({"sessions":-3.9})", -3, 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(ReadSchoolDetails(ParseDetails(U(c.json)), QString()), 1);
        EXPECT_EQ(schoolDetails.sessions, c.sessions) << c.json;
        EXPECT_EQ(schoolDetails.gdprdate, c.gdprdate) << c.json;
    }
}

// The two tables treat slots beyond the end of the text differently: actions are cleared, grades
// are left as they were. Slot 10 of the actions and slot 5 of the grades are filled beforehand to
// show it.
TEST_F(SchoolDetailsRead, ActionsAndGradesTables) {
    // References into the global state, so the checks after each read see the new contents.
    auto& actions = vocabularyState.aiActions;
    auto& grades = vocabularyState.grades;
    grades[5] = GradeEntry{1, U("Kept"), U("x,y")};

    // Three lines: on, cleared, off; the rest cleared.
    actions[10] = ActionEntry{1, U("old")};
    // Line position decides the slot, so the empty middle line clears slot 1 and "0longer" lands
    // in slot 2, switched off.
    const QString three = EncodeServerText(U("1shorter\r\r0longer"));
    ASSERT_EQ(ReadSchoolDetails(ParseDetails(U(R"({"actions":"%1","grades":"1Effort=A,B\r\r0Work"})").arg(three)), QString()), 1);
    EXPECT_EQ(actions[0].enabled, 1);
    EXPECT_EQ(actions[0].prompt, U("shorter"));
    EXPECT_EQ(actions[1].enabled, 0);
    EXPECT_EQ(actions[1].prompt, QString());
    EXPECT_EQ(actions[2].enabled, 0);
    EXPECT_EQ(actions[2].prompt, U("longer"));
    EXPECT_EQ(actions[10].prompt, QString());
    EXPECT_EQ(grades[0].name, U("Effort"));
    EXPECT_EQ(grades[0].text, U("A,B"));
    EXPECT_EQ(grades[2].enabled, 0);
    EXPECT_EQ(grades[2].text, U("Work"));
    EXPECT_EQ(grades[5].name, U("Kept"));  // past the text's last line

    // No actions at all gives the built-in ones; no member leaves them.
    for (const char* json : {R"({"actions":"null"})", R"({"actions":null})", R"({"actions":""})"}) {
        // Overwritten before each form, so that the built-in prompt can only be there because this
        // read restored it.
        actions[0] = ActionEntry{0, U("x")};
        ASSERT_EQ(ReadSchoolDetails(ParseDetails(U(json)), QString()), 1);
        EXPECT_EQ(actions[0].prompt, U("using different words")) << json;
        EXPECT_EQ(actions[15].prompt, U("less formal")) << json;
        EXPECT_EQ(actions[15].enabled, 1);
        EXPECT_EQ(actions[16].prompt, QString());
    }
    // With no actions member at all, an edited prompt has to survive; only a member that is
    // present and empty brings back the built-in ones.
    actions[3].prompt = U("mine");
    ASSERT_EQ(ReadSchoolDetails(ParseDetails(U(R"({"name":"x"})")), QString()), 1);
    EXPECT_EQ(actions[3].prompt, U("mine"));
}

// The download caches the reply; the reader only reads, whatever the status.
TEST_F(SchoolDetailsRead, ReadsAnyObjectAndLeavesTheCacheAlone) {
    const struct {
        const char* json;
        int result;
    } cases[] = {
        {R"({"status":"ok","name":"x"})", 1},
        {R"({"status":"refused","name":"x"})", 1},
        {R"({"name":"x"})", 1},
        {R"(["status","ok"])", 0},
        {R"("ok")", 0},
    };
    for (const auto& c : cases) {
        // The result says only whether the reply was a JSON object. A status of "refused" still
        // gives 1, so a caller that cares about the status must look at it itself.
        EXPECT_EQ(ReadSchoolDetails(ParseDetails(U(c.json)), cacheFile), c.result) << c.json;
        EXPECT_FALSE(QFileInfo::exists(cacheFile)) << c.json;
    }
    // A refused reply is still read into memory.
    ASSERT_EQ(ReadSchoolDetails(Fixture("details_refused.json"), cacheFile), 1);
    EXPECT_EQ(schoolDetails.name, U("Refused School"));
}

// The check for an object has to come before the defaults are restored: if the reset ran first,
// top would read 200 here instead of 123.
TEST_F(SchoolDetailsRead, NonObjectChangesNothing) {
    schoolDetails.top = 123;
    schoolDetails.name = U("Before");
    vocabularyState.aiActions[0].prompt = U("before");
    EXPECT_EQ(ReadSchoolDetails(ParseDetails(U("[1,2]")), cacheFile), 0);
    EXPECT_EQ(schoolDetails.top, 123);
    EXPECT_EQ(schoolDetails.name, U("Before"));
    EXPECT_EQ(vocabularyState.aiActions[0].prompt, U("before"));
}

// ---- the settings block ----

TEST(SchoolSettingsVars, ReadingRules) {
    const struct {
        const char* vars;
        qint32 top;
        qint32 bottom;
        const char* oheader;
    } cases[] = {
        {"  TOP  =  150  \rbottom=90\r", 150, 90, "[r][school]"},
        {"oheader=[a]=[b]\r", 200, 200, "[a]=[b]"},               // later "=" stay in the value
        {"top=1\rtop=2\r", 2, 200, "[r][school]"},                // a later line wins
        {"top=5\r\nbottom=6\r\n", 5, 6, "[r][school]"},           // CR LF reads like CR
        {"top=1\nbottom=2\noheader=x", 1, 200, "[r][school]"},    // LF only: one line
        {"oheader=x\nbottom=2", 200, 200, "x\nbottom=2"},
        {"no equals\rmystery=1\r=5\rtop=\r", 0, 200, "[r][school]"},
        {"", 200, 200, "[r][school]"},
    };
    for (const auto& c : cases) {
        // A new record for each row, so the 200s and the "[r][school]" expected for keys that are
        // not given are the record's own defaults.
        SchoolDetails d;
        ReadSchoolSettingsVars(U(c.vars), d);
        EXPECT_EQ(d.top, c.top) << c.vars;
        EXPECT_EQ(d.bottom, c.bottom) << c.vars;
        EXPECT_EQ(d.oheader, U(c.oheader)) << c.vars;
    }
}

// The order of the keys is part of the written form, so the list is compared whole: a missing,
// extra or moved key fails. A new setting needs its place in this list too.
TEST(SchoolSettingsVars, WrittenInTheFixedOrderWithoutEqualsOrCr) {
    SchoolDetails d;
    // A carriage return inside a value would end its line early and turn the rest into a line of
    // its own, so the writer drops it; "=" is dropped as well.
    d.oheader = U("[a]=[b]\r[c]");
    d.smtpserver = U("mail.example.org");
    d.openaikey = U("sk-key");
    d.fonts[kSignatureFont].spec = U("Hand,12");
    const QString vars = WriteSchoolSettingsVars(d);
    ASSERT_TRUE(vars.endsWith(u'\r'));
    QStringList keys;
    // The text ends with a carriage return, which leaves an empty last piece for the split to
    // skip. The key is what stands before the first "=".
    for (const QString& line : vars.split(u'\r', Qt::SkipEmptyParts)) keys << line.section(u'=', 0, 0);
    const QStringList expected = {
        U("top"),       U("bottom"),     U("header"),      U("footer"),      U("left"),         U("right"),
        U("start"),     U("page0"),      U("subbreaks"),   U("twospaces"),   U("translate"),    U("dumb"),
        U("forcedlimits"), U("assessment"), U("studentadd"), U("studentedit"), U("oheader"),     U("eheader"),
        U("ofooter"),   U("efooter"),    U("fheader"),     U("ffooter"),     U("boxw"),         U("boxc"),
        U("boxb"),      U("boxm"),       U("borderw"),     U("borderd"),     U("borderc"),      U("border0"),
        U("border1"),   U("bullet"),     U("headerf"),     U("titlef"),      U("subtitlef"),    U("pref"),
        U("reportf"),   U("postf"),      U("footerf"),     U("commandf"),    U("rulerf"),       U("gridhf"),
        U("gridtf"),    U("gradesf"),    U("custom0f"),    U("custom1f"),    U("custom2f"),     U("custom3f"),
        U("custom4f"),  U("custom5f"),   U("custom6f"),    U("custom7f"),    U("custom8f"),     U("custom9f"),
        U("signaturef"), U("smtpserver"), U("smtpport"),   U("smtpemailhq"), U("smtppdf"),      U("smtpssl"),
        U("smtpuser"),  U("smtpfrom"),   U("smtpsubject"), U("smtpcomment"), U("pupil"),        U("class"),
        U("lportraits"), U("lportraitsosx"), U("openaiorg"), U("openaikey"),
    };
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(vars.startsWith(U("top=200\rbottom=200\rheader=50\r")));
    EXPECT_TRUE(vars.contains(U("\roheader=[a][b][c]\r")));
    EXPECT_TRUE(vars.contains(U("\rboxb=16777215\r")));
    EXPECT_TRUE(vars.contains(U("\rcommandf=Courier New,,b,#a00000\r")));
    // These values are written in the service's encoding. The comparison relies on the same text
    // encoding the same way twice.
    EXPECT_TRUE(vars.contains(U("\rsmtpserver=") + EncodeServerText(U("mail.example.org")) + u'\r'));
    EXPECT_TRUE(vars.contains(U("\ropenaikey=") + EncodeServerText(U("sk-key")) + u'\r'));

    // Read back: the same record, apart from the stripped characters.
    SchoolDetails back;
    // Moved off its default, so that the 200 in the text has to be read for the two written forms
    // to match.
    back.top = 1;
    ReadSchoolSettingsVars(vars, back);
    EXPECT_EQ(WriteSchoolSettingsVars(back), vars);
    EXPECT_EQ(back.smtpserver, U("mail.example.org"));
    EXPECT_EQ(back.oheader, U("[a][b][c]"));
}

// Grades keep their slots when written, whereas actions close up. Code that remembers an action by
// its slot number cannot rely on it after a write and a read.
TEST(SchoolTables, WrittenFormsReadBack) {
    std::array<GradeEntry, kGradeSlots> grades{};
    grades[0] = GradeEntry{1, U("Effort"), U("1,2,3")};
    // Both separators are placed inside the values: the name loses "=" and the carriage return,
    // the options lose theirs and become "AB".
    grades[1] = GradeEntry{0, U("Bad=name\r"), U("A\rB")};
    const QString text = WriteGradesText(grades.data(), kGradeSlots);
    // Blank slots are written too, as "0=", so that a grade further down reads back into the same
    // slot.
    EXPECT_EQ(text.count(u'\r'), kGradeSlots);
    EXPECT_TRUE(text.startsWith(U("1Effort=1,2,3\r0Badname=AB\r0=\r")));
    std::array<GradeEntry, kGradeSlots> back{};
    ReadGradesText(text, back.data(), kGradeSlots);
    EXPECT_EQ(back[1].name, U("Badname"));
    EXPECT_EQ(back[1].text, U("AB"));
    EXPECT_EQ(back[2].enabled, 0);

    // Prompts lose their outer blanks, and one that is then empty is left out. Slots 1 and 7 are
    // written while the blank slot 4 is not, so they read back as slots 0 and 1.
    std::array<ActionEntry, kAiActionSlots> actions{};
    actions[1] = ActionEntry{1, U("  as a poem  ")};
    actions[4] = ActionEntry{0, U("   ")};
    actions[7] = ActionEntry{0, U("in French")};
    EXPECT_EQ(WriteActionsText(actions.data(), kAiActionSlots), U("1as a poem\r0in French\r"));
    std::array<ActionEntry, kAiActionSlots> closedUp{};
    EXPECT_TRUE(ReadActionsText(WriteActionsText(actions.data(), kAiActionSlots), closedUp.data(), kAiActionSlots));
    EXPECT_EQ(closedUp[0].prompt, U("as a poem"));
    EXPECT_EQ(closedUp[1].prompt, U("in French"));
    // The result tells whether the text held any prompt; separators alone do not count as one.
    EXPECT_FALSE(ReadActionsText(U("\r\r"), closedUp.data(), kAiActionSlots));
}

}  // namespace
}  // namespace qm
