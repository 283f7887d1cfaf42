// Names from import files and from the service's lists keep every character
// but control characters, and an import's summary says how many pupils'
// names lost some.

#include <gtest/gtest.h>

#include <QString>

#include "core/csv_import.h"
#include "core/json.h"
#include "core/server_text.h"
#include "model/pupil_import.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/school_records.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// The three name fields in one value, so that rows from both kinds of file can be held against the
// same expectation.
struct Names {
    QString forename, knownas, surname;
};

Names NamesOf(const ImportRow& row) { return {row.forename, row.knownas, row.surname}; }

// Compares field by field, so a failure shows which of the three names is wrong.
void ExpectNames(const Names& got, const Names& want) {
    EXPECT_EQ(got.forename, want.forename);
    EXPECT_EQ(got.knownas, want.knownas);
    EXPECT_EQ(got.surname, want.surname);
}

// Both files' names alike: control characters (bidirectional ones too) left
// out and counted, each word capitalised.
TEST(OutsideNames, CsvAndTransferFileNamesLoseControlCharactersAndAreCounted) {
    schoolRecords.reset();
    // The same names go through both importers. changed counts pupils, not characters: the bell in
    // one name and the escape in another still make 1.
    struct Case {
        const char* what;
        QString forename, knownas, surname;  // as the file has them
        Names want;
        int changed;
    };
    const Case cases[] = {
        {"plain names", u"Jane"_s, u"Janey"_s, u"Ng"_s, {u"Jane"_s, u"Janey"_s, u"Ng"_s}, 0},
        {"a bell and an escape inside", u"Ja\u0007ne"_s, u"Janey"_s, u"N\u001Bg"_s, {u"Jane"_s, u"Janey"_s, u"Ng"_s}, 1},
        {"C1 controls and DEL", u"Zo\u0085\u009Fe"_s, u"Zo\u007Fe"_s, u"D\u00EDaz"_s,
         {u"Zoe"_s, u"Zoe"_s, u"D\u00EDaz"_s}, 1},
        {"letters beyond ASCII stay", u"\u00C9lodie"_s, u"\u00C9lo"_s, u"\u0141\u00F3d\u017A"_s,
         {u"\u00C9lodie"_s, u"\u00C9lo"_s, u"\u0141\u00F3d\u017A"_s}, 0},
        {"a right-to-left override, a mark and an isolate", u"\u202EJane"_s, u"Ja\u200Fney"_s, u"N\u2066g\u2069"_s,
         {u"Jane"_s, u"Janey"_s, u"Ng"_s}, 1},
        {"capitals and small letters as a school's system writes them", u"JANE"_s, u"janey"_s, u"mcNEIL-o'brien"_s,
         {u"Jane"_s, u"Janey"_s, u"McNeil-O'Brien"_s}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The CSV: one pupil between two plain ones.
        const QString csv = u"UPN,Forename,Known as,Surname\r\nA1,Amy,Amy,Ash\r\nB2,\""_s + c.forename + u"\",\""_s +
                            c.knownas + u"\",\""_s + c.surname + u"\"\r\nC3,Cal,Cal,Cole\r\n"_s;
        // The tested pupil is row 1. Amy before it must come out untouched, and the size of 3
        // shows that no control character split or swallowed a row.
        const ImportBatch batch = BuildCsvRows(ReadCsvTable(csv));
        ASSERT_EQ(batch.rows.size(), 3u);
        ExpectNames(NamesOf(batch.rows[1]), c.want);
        ExpectNames(NamesOf(batch.rows[0]), {u"Amy"_s, u"Amy"_s, u"Ash"_s});
        EXPECT_EQ(batch.counts.changedNames, c.changed);
        const QString summary = CsvImportSummary(batch.counts);
        // The sentence must be there when a name changed and be absent otherwise, so the test
        // compares two truths instead of looking only for its presence.
        EXPECT_EQ(summary.contains(u"1 [student]'s name held control characters"_s), c.changed == 1)
            << summary.toStdString();

        // The transfer file: control characters XML can carry, as references.
        const auto escaped = [](const QString& text) {
            QString out;
            for (const QChar ch : text)
                out += ch.unicode() < 0x20 || (ch.unicode() >= 0x7F && ch.unicode() <= 0x9F)
                           ? u"&#"_s + QString::number(ch.unicode()) + u';'
                           : QString(ch);
            return out;
        };
        // Looks only for a bell in the forename and an escape in the surname, the places where the
        // table has them. A new case with another character that XML forbids, or with one in the
        // known-as name, needs this condition widened.
        const bool xmlCarries = !c.forename.contains(QChar(7)) && !c.surname.contains(QChar(0x1B));
        if (!xmlCarries) continue;  // XML 1.0 has no bell or escape, even as a reference
        const QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><CTfile><CTFpupilData><Pupil><UPN>B2</UPN>"
                            u"<Surname>"_s + escaped(c.surname) + u"</Surname><Forename>"_s + escaped(c.forename) +
                            u"</Forename><KnownAs>"_s + escaped(c.knownas) +
                            u"</KnownAs><DOB>2016-09-01</DOB></Pupil></CTFpupilData></CTfile>"_s;
        // Converted to UTF-8 to agree with the encoding that the XML declaration names.
        const CtfOutcome outcome = ReadCtfRows(xml.toUtf8());
        ASSERT_EQ(outcome.read, CtfRead::Read) << outcome.error.toStdString();
        ASSERT_EQ(outcome.batch.rows.size(), 1u);
        ExpectNames(NamesOf(outcome.batch.rows[0]), c.want);
        EXPECT_EQ(outcome.batch.counts.changedNames, c.changed);
        // "name held" is the singular wording, which fits because this file has one pupil; the
        // plural sentence says "names held" and would not match.
        EXPECT_EQ(CtfImportSummary(outcome.batch.counts).contains(u"name held control characters"_s), c.changed == 1);
    }
}

TEST(OutsideNames, AFileOfSeveralChangedNamesCountsEachPupilOnce) {
    schoolRecords.reset();
    // A1 has a tab in both forename and surname but counts once, B2 has one control character and
    // C3 none, which gives 2. There is no known-as column here, so the count does not depend on
    // one.
    const QString csv = u"UPN,Forename,Surname\r\nA1,\"A\tmy\",\"As\th\"\r\nB2,Ben,\"Bo\u0001nd\"\r\nC3,Cal,Cole\r\n"_s;
    const ImportBatch batch = BuildCsvRows(ReadCsvTable(csv));
    ASSERT_EQ(batch.rows.size(), 3u);
    EXPECT_EQ(batch.rows[0].forename, u"Amy"_s);
    EXPECT_EQ(batch.rows[0].surname, u"Ash"_s);
    EXPECT_EQ(batch.counts.changedNames, 2);
    EXPECT_TRUE(CsvImportSummary(batch.counts).contains(u"2 [students]' names held control characters"_s));
}

TEST(OutsideNames, TheServicesPupilsAndTeachersLoseControlCharacters) {
    schoolRecords.reset();
    // Stored names come encoded, as the service keeps them.
    const auto text = [](const QString& name) { return EncodeServerText(name); };
    JsonDocument reply;
    JsonError error;
    // The three texts go in through a single arg call, which replaces the markers in one pass;
    // with chained calls, a percent sign followed by a digit in an encoded name could be taken for
    // a marker.
    ASSERT_TRUE(ParseJson(uR"({"status":"ok","students":[
        {"id":1,"upn":"A1","knownas":"%1","forename":"%2","surname":"%3","dob":null},
        {"id":2,"upn":"A2","knownas":"Kit","forename":"Kit","surname":"Ng","dob":null}]})"_s
                              .arg(text(u"Ja\u0002ne"_s), text(u"Jane\r\n"_s), text(u"O\u0085Neil"_s)),
                          reply, error))
        << error.message.toStdString();
    ASSERT_TRUE(FillStudentList(reply));
    ASSERT_EQ(schoolRecords.studentList.size(), 2);
    // Looks the pupil up by id, so the test does not depend on the order in which the list is
    // kept.
    const StudentRecord& jane = schoolRecords.studentList[0].id == 1 ? schoolRecords.studentList[0]
                                                                      : schoolRecords.studentList[1];
    EXPECT_EQ(jane.knownas, u"Jane"_s);
    EXPECT_EQ(jane.forename, u"Jane"_s);
    EXPECT_EQ(jane.surname, u"ONeil"_s);

    // The tab goes but the blank after it stays, so the words are still separated by single
    // blanks: "Mrs Ada Oak".
    ASSERT_TRUE(ParseJson(uR"({"status":"ok","users":[{"id":8,"login":"ada","fullname":"%1"}]})"_s.arg(
                              text(u"Mrs\t Ada\u001F Oak"_s)),
                          reply, error));
    ASSERT_TRUE(FillUserList(reply));
    ASSERT_EQ(schoolRecords.userList.size(), 1);
    EXPECT_EQ(schoolRecords.userList[0].fullname, u"Mrs Ada Oak"_s);
    schoolRecords.reset();
}

// The names of forms, subjects, report sets and the school itself, as the
// service's lists and details give them: a control character, a NUL among
// them, is never part of a name that reports and files are written with.
TEST(OutsideNames, TheServicesFormSubjectReportSetAndSchoolNamesLoseControlCharacters) {
    schoolRecords.reset();
    // These are the six characters of a JSON escape, not a NUL. The parser turns them into the NUL
    // that the list filling then has to remove.
    const QString nul = u"\\u0000"_s;
    // Uses EXPECT because an ASSERT returns without a value, which a lambda that returns a
    // document cannot do.
    const auto parse = [](const QString& json) {
        JsonDocument reply;
        JsonError error;
        EXPECT_TRUE(ParseJson(json, reply, error)) << error.message.toStdString();
        return reply;
    };
    const JsonDocument forms = parse(uR"({"status":"ok","forms":[{"id":1,"name":"3%1P\u0007"}]})"_s.arg(nul));
    ASSERT_TRUE(FillFormList(forms));
    ASSERT_EQ(schoolRecords.formList.size(), 1);
    EXPECT_EQ(schoolRecords.formList[0].name, u"3P"_s);
    const JsonDocument subjects = parse(uR"({"status":"ok","subjects":[{"id":5,"name":"Ar%1t\u001b"}]})"_s.arg(nul));
    ASSERT_TRUE(FillSubjectList(subjects, nullptr));
    ASSERT_EQ(schoolRecords.subjectList.size(), 1);
    EXPECT_EQ(schoolRecords.subjectList[0].name, u"Art"_s);
    const JsonDocument reports = parse(uR"({"status":"ok","reports":[{"id":9,"name":"Summer%1 2025\u0085"}]})"_s.arg(nul));
    ASSERT_TRUE(FillReportList(reports));
    ASSERT_EQ(schoolRecords.reportList.size(), 1);
    EXPECT_EQ(schoolRecords.reportList[0].name, u"Summer 2025"_s);
    // The school's own name comes encoded, so its control characters appear only once it is
    // decoded.
    const JsonDocument details =
        parse(uR"({"status":"ok","name":"%1"})"_s.arg(EncodeServerText(u"Lark\u0007spur\u001f"_s)));
    ASSERT_EQ(ReadSchoolDetails(details, u"getdetails.json"_s), 1);
    EXPECT_EQ(schoolDetails.name, u"Larkspur"_s);
    // The school's details are a global of their own, so both are cleared for the tests that
    // follow.
    schoolRecords.reset();
    schoolDetails.reset();
}

}  // namespace
}  // namespace qm
