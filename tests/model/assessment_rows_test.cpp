// Assessment files as schools' records systems export them: which columns a
// subject's name selects, how judgements read, which values are refused, and
// what a row does to a subject text's values.

#include "model/assessment_import_rows.h"

#include <gtest/gtest.h>

#include "core/csv_import.h"
#include "model/paragraph_values.h"
#include "support/text_printers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Every name the files know, as schools name their subjects, and the key of
// its two columns; names the files do not know select none.
TEST(AssessmentRows, ASubjectsCleanedNameSelectsItsColumns) {
    const struct {
        const char* subject;
        const char* key;  // "" for none
    } cases[] = {
        {"Literacy", "english"},
        {"English", "english"},
        {"Literacy > Reading", "reading"},
        {"English > Reading (KS2)", "reading"},
        {"Literacy > Writing", "writing"},
        {"English>Writing [Year 6]", "writing"},
        {"Literacy > Speaking and Listening", "sl"},
        {"Literacy > Speaking & Listening", "sl"},
        {"English > Speaking and Listening", "sl"},
        {"English > Speaking & Listening Level", "sl"},
        {"Math", "maths"},
        {"Maths Level", "maths"},
        {"Mathematics", "maths"},
        {"Science", "science"},
        {"ICT", "ict"},
        {"Computing", "ict"},
        {"SPaG", "spag"},
        {"RE", "re"},
        {"Religious Education", "re"},
        {"Art", "ad"},
        {"Art and Design", "ad"},
        {"Art & Design", "ad"},
        {"Citizenship", "cit"},
        {"DT", "dt"},
        {"Design Technology", "dt"},
        {"Design and Technology", "dt"},
        {"Design & Technology", "dt"},
        {"Geography", "geog"},
        {"History", "hist"},
        {"MFL", "mfl"},
        {"Modern Foreign Languages", "mfl"},
        {"French", "mfl"},
        {"German", "mfl"},
        {"Spanish", "mfl"},
        {"Music", "mus"},
        {"PE", "pe"},
        {"Physical Education", "pe"},
        {"PSHE", "pshe"},
        {"PHSE", "pshe"},
        // Cut before the first "(" and "[", then "level", then one ">".
        {"Science (Year 4) Level", "science"},
        {"English >", "english"},
        {"Maths Level >", ""},
        {"Forest School", ""},
        {"English: Reading", ""},
        {"Mathematics and Statistics", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        const AssessmentColumns columns = SubjectAssessmentColumns(QString::fromUtf8(c.subject));
        const QString key = QString::fromUtf8(c.key);
        EXPECT_EQ(columns.result, key.isEmpty() ? QString() : u"result"_s + key);
        EXPECT_EQ(columns.judgement, key.isEmpty() ? QString() : key + u"_judgement"_s);
    }
    EXPECT_EQ(CleanSubjectKey(u"English > Reading (KS2)"_s), u"english>reading"_s);
    EXPECT_EQ(CleanSubjectKey(u"Maths Level"_s), u"maths"_s);
}

TEST(AssessmentRows, JudgementsReadInAnyCaseWithTheirBlanks) {
    const struct {
        const char* value;
        int code;
    } cases[] = {{"null", 0}, {"NULL", 0}, {"Below", 1}, {"at", 2},   {"AT", 2},    {"ABOVE", 3},
                 {" at", -1}, {"at ", -1}, {"2", -1},    {"", -1},   {"above!", -1}, {"Expected", -1}};
    for (const auto& c : cases) EXPECT_EQ(JudgementCode(QString::fromUtf8(c.value)), c.code) << c.value;
}

// A judgement that is none of the four words is listed with its line and
// column, blanks kept; results are taken as they stand.
TEST(AssessmentRows, EveryRowIsCheckedAndEachBadJudgementNamed) {
    const AssessmentFile file = ReadAssessmentRows(ReadCsvTable(
        u"Assessment export\n\nUPN,Surname,ResultMaths,Maths_Judgement,Science_Judgement\n"
        "a1,One,4b, at,above\n"
        ",Nobody,4c,wrong,\n"
        "A2,Two, 5c ,NULL,Expected\n"_s));
    ASSERT_EQ(file.rows.size(), 2u) << "the row without a UPN is left out, unchecked";
    EXPECT_EQ(file.rows[0].upn, u"A1"_s);
    EXPECT_EQ(file.rows[1].fileLine, 6);
    EXPECT_EQ(file.rows[1].values.value(u"resultmaths"_s), u" 5c "_s);
    EXPECT_EQ(file.rows[1].values.value(u"maths_judgement"_s), u"NULL"_s);
    ASSERT_EQ(file.bad.size(), 2u);
    EXPECT_EQ(ListBadImportValues(file.bad),
              u"Line 4, Maths_Judgement: ' at'\rLine 6, Science_Judgement: 'Expected'"_s);
}

// What one row does to a subject text: a result replaces the assessment
// text ("null" empties it), a judgement sets the code, an empty cell or a
// subject the files do not cover leaves the values alone.
TEST(AssessmentRows, ARowChangesOnlyTheValuesItsCellsGive) {
    const AssessmentFile file = ReadAssessmentRows(ReadCsvTable(
        u"UPN,resultmaths,maths_judgement,resultenglish,english_judgement,resultscience\n"
        "A1,4b,ABOVE,NULL,,\n"
        "A2,,null,Secure,below,Null\n"_s));
    ASSERT_EQ(file.rows.size(), 2u);
    ASSERT_TRUE(file.bad.empty());
    ParagraphValues before;
    before.text = u"Text"_s;
    before.assesstext = u"old"_s;
    before.assessment = 2;
    const struct {
        int row;
        const char* subject;
        const char* assesstext;
        int assessment;
    } cases[] = {
        {0, "Maths", "4b", 3},       {0, "English", "", 2},   {0, "Science", "old", 2},
        {0, "Forest School", "old", 2}, {1, "Mathematics", "old", 0}, {1, "Literacy", "Secure", 1},
        {1, "Science", "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        SCOPED_TRACE(c.row);
        ParagraphValues values = before;
        ApplyAssessment(file.rows[size_t(c.row)], QString::fromUtf8(c.subject), values);
        EXPECT_EQ(values.assesstext, QString::fromUtf8(c.assesstext));
        EXPECT_EQ(values.assessment, c.assessment);
        EXPECT_EQ(values.text, u"Text"_s);
    }
}

}  // namespace
}  // namespace qm
