/*
 * Checks the expansion of a layout written in the normal form into the longer advanced form, by
 * comparing whole texts. The result depends on the subjects in the global schoolRecords as well as
 * on the input, so the fixture fills that list before each test and clears it afterwards. Encoded
 * texts are written as markers in braces, and the same substitution runs over input and
 * expectation, so a pair differs only where the expansion changes something.
 */
#include "model/normal_layout.h"

#include <gtest/gtest.h>

#include <QString>

#include "core/server_text.h"
#include "model/records_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Sets just the id and the name, the two things the cases below tell subjects apart by.
SubjectRecord NormalSubject(qint32 id, const QString& name) {
    SubjectRecord subject;
    subject.id = id;
    subject.name = name;
    return subject;
}

class NormalLayout : public ::testing::Test {
protected:
    void SetUp() override {
        schoolRecords.reset();
        // Each entry serves a rule: -3 is a built-in subject with a negative id, "Maths>Mental" is
        // a sub-subject and gets title item 5 in place of 0, and " ;Notes" gets no title although
        // a blank stands before its ';'. Id 99 must stay out of the list, as a case relies on its
        // being unknown.
        schoolRecords.subjectList = {NormalSubject(-3, u"Reading"_s), NormalSubject(12, u"Maths"_s),
                                     NormalSubject(13, u"Maths>Mental"_s), NormalSubject(14, u" ;Notes"_s),
                                     NormalSubject(15, u"Science"_s)};
    }
    void TearDown() override { schoolRecords.reset(); }
};

// "{pre}" and the like stand for encoded texts, which are copied unchanged.
QString WithTexts(QString text) {
    text.replace(u"{pre}"_s, EncodeServerText(u"Before"_s));
    text.replace(u"{post}"_s, EncodeServerText(u"After"_s));
    text.replace(u"{report}"_s, EncodeServerText(u"Has worked well."_s));
    // The ';' is hidden by the encoding, so the expansion has to decode a text to find that it
    // must be left out.
    text.replace(u"{skip}"_s, EncodeServerText(u";none"_s));
    text.replace(u"{script}"_s, EncodeServerText(u"logo c,900,,900"_s));
    text.replace(u"{cells}"_s, EncodeServerText(u"a\tb"_s));
    text.replace(u"{grid}"_s, EncodeServerText(u"1,2,1"_s));
    return text;
}

TEST_F(NormalLayout, ExpandsToTheAdvancedForm) {
    // In "1S,12,,,,0,0,0,0" the leading 1 is the border. It gives "3,1" to open the box, "0,1,12"
    // for the title, "6,1,12,0,0,,0,0" for the report and "7,1" to close the box. A following
    // sub-subject stays in the open box, whereas a break B closes it first and then adds "2:8:1".
    // Numbers are written by value, so 012 becomes 12 and abc becomes 0.
    const struct { const char* what; const char* normal; const char* advanced; } cases[] = {
        {"example", "1F,,2500,1:S,12,,,,0,0,0,0", "1:11,0,2500,:2:8:1:3,1:0,1,12:6,1,12,0,0,,0,0:7,1"},
        {"empty input", "", "1"},
        {"lone border digit", "2", "1"},
        {"border 0: no box, every border 0", "0S,12,,{report},,0,0,0,0:<,15,{pre}",
         "1:0,0,12:6,0,12,0,0,{report},0,0:0,0,15:9,0,{pre},15"},
        {"front page without a break, border always 0", "2F,{script},1200,0", "1:11,0,1200,{script}"},
        {"front page with a break", "1F,{script},1200,1:B", "1:11,0,1200,{script}:2:8:1:2:8:1"},
        {"limits and words", "1S,12,,{report},,-3,400,50,200",
         "1:3,1:0,1,12:6,1,12,-3,400,{report},50,200:7,1"},
        {"numbers as their values", "1S,012,,,,-2,abc,007,", "1:3,1:0,1,12:6,1,12,-2,0,,7,0:7,1"},
        {"unknown subject leaves the box open", "1S,12,,,,0,0,0,0:S,99,{pre},,,0,0,0,0:S,13,,,,0,0,0,0",
         "1:3,1:0,1,12:6,1,12,0,0,,0,0:5,1,13:6,1,13,0,0,,0,0:7,1"},
        {"subject name beginning with ';' has no title", "1S,14,,,,0,0,0,0", "1:3,1:6,1,14,0,0,,0,0:7,1"},
        {"report text beginning with ';' is left out", "1S,12,{pre},{skip},{post},0,0,0,0",
         "1:3,1:0,1,12:9,1,{pre},12:10,1,{post},12:7,1"},
        {"built-in subject", "1S,-3,,,,0,0,0,0", "1:3,1:0,1,-3:6,1,-3,0,0,,0,0:7,1"},
        {"sub-subject first after a break opens a box", "1S,12,,,,0,0,0,0:B:S,13,,,,0,0,0,0",
         "1:3,1:0,1,12:6,1,12,0,0,,0,0:7,1:2:8:1:3,1:5,1,13:6,1,13,0,0,,0,0:7,1"},
        {"subject 0 texts and grid close the box", "1S,12,,,,0,0,0,0:<,0,{pre}:>,0,{post}:G,0,{cells},300,{grid}",
         "1:3,1:0,1,12:6,1,12,0,0,,0,0:7,1:9,1,{pre},0:10,1,{post},0:12,1,0,300,{grid},{cells}"},
        {"grid of a subject", "1G,15,{cells},-4,{grid}", "1:3,1:0,1,15:12,1,15,-4,{grid},{cells}:7,1"},
        {"S with subject 0 only closes the box", "1S,12,,,,0,0,0,0:S,0,{pre}:S,13,,,,0,0,0,0",
         "1:3,1:0,1,12:6,1,12,0,0,,0,0:7,1:3,1:5,1,13:6,1,13,0,0,,0,0:7,1"},
        {"two breaks", "1B:B", "1:2:8:1:2:8:1"},
        {"no trailing colon", "1B:", "1:2:8:1"},
        {"lower case, blanks, switched off, unknown kinds", "1 s,12,,,,0,0,0,0 :*S,15,,,,0,0,0,0: x,1: s ,15",
         "1:3,1:0,1,12:6,1,12,0,0,,0,0:7,1"},
    };
    // Compared as std::string so that a failure prints both layouts as readable text.
    for (const auto& c : cases)
        EXPECT_EQ(ExpandNormalLayout(WithTexts(QString::fromUtf8(c.normal))).toStdString(),
                  WithTexts(QString::fromUtf8(c.advanced)).toStdString())
            << c.what;
}

}  // namespace
}  // namespace qm
