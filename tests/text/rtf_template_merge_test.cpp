#include "text/rtf_template_merge.h"

#include <gtest/gtest.h>

#include "text_engine_fixture.h"

namespace qm {
namespace {

class RtfTemplateMergeTest : public test::TextEngineTest {
protected:
    void SetUp() override
    {
        TextEngineTest::SetUp();
        OpenPupil(QStringLiteral("Tom"), QStringLiteral("Lee"), 0);
        openPupil.currentReportName = QStringLiteral("Summer");
    }
    static RtfSubject Subject(const char* name)
    {
        return {QStringLiteral("English"), QStringLiteral("United Kingdom"), QString::fromUtf8(name)};
    }
    // A page with Maths texts around an English one, a heading and a subject
    // end of Maths that the merge must not take, and a subject whose name only
    // starts like a field's.
    const QList<RtfSection> page = {
        {0, QStringLiteral("Maths heading"), Subject("Maths")},
        {9, QStringLiteral("Pre M. "), Subject("Maths")},
        {6, QStringLiteral("English text."), Subject("English")},
        {6, QStringLiteral("[He/She] adds [b]well[/b]."), Subject("Maths")},
        {7, QStringLiteral("Maths end"), Subject("Maths")},
        {10, QStringLiteral(" Post M."), Subject("Maths")},
        {6, QStringLiteral("Lab work."), Subject("Science Text")},
        {6, QStringLiteral("Design."), Subject("Design_Technology")},
    };
};

TEST_F(RtfTemplateMergeTest, Fields)
{
    const struct {
        const char* templ;
        const char* merged;
    } cases[] = {
        {"", ""},
        {"{\\rtf1 no fields}", "{\\rtf1 no fields}"},
        // Known fields take the pupil's values, choices included.
        {"{\\rtf1 Dear [forename] [SURNAME], [report]: [He/She]}", "{\\rtf1 Dear Tom Lee, Summer: He}"},
        // A subject field: its pre, report and post texts in page order; the
        // name comes first in each converted text.
        {"[Maths]", "Pre M. Tom adds \\b well\\plain . Post M."},
        {"x[maths]y", "xPre M. Tom adds \\b well\\plain . Post M.y"},
        // Keys drop blanks, "_" and ">" and ignore case.
        {"[design technology] [>Engl_ish]", "Design. English text."},
        // Nothing matches: the field stays, its codes after it.
        {"a [Nothing] b", "a [Nothing] b"},
        {"[No{\\b thing}]", "[Nothing]{\\b }"},
        // Only the subject's own key: [Science] is not "Science Text".
        {"[Science]|[Science Text]", "[Science]|Lab work."},
        // A field split by a word processor merges and keeps its codes.
        {"[{\\b Eng}lish]", "English text.{\\b }"},
        {"[fore\\i0 name]", "Tom\\i0 "},
        {"[forename\\par]", "Tom\\par"},
        {"[fore\r\nname]", "Tom\r\n"},
        // A "[" without a "]" is copied and the rest still merged.
        {"a [ b", "a [ b"},
        {"[ [forename] [ z", "[ Tom [ z"},
        {"] [forename", "] [forename"},
        // The field starts at the inner bracket.
        {"[see [Maths]", "[see Pre M. Tom adds \\b well\\plain . Post M."},
        // The final character is always copied.
        {"{\\rtf1 [forename]}", "{\\rtf1 Tom}"},
        {"[forename]}", "Tom}"},
        {"[]", "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templ);
        EXPECT_EQ(MergeRtfTemplate(QString::fromUtf8(c.templ), page), QString::fromUtf8(c.merged));
    }
}

// A value the merge puts in is plain text: it can neither open nor close a
// group, nor start a control word, and accents come out as Unicode escapes.
TEST_F(RtfTemplateMergeTest, ValuesAreEscaped)
{
    OpenPupil(QStringLiteral("Zo\u00eb}{\\par"), QStringLiteral("L{ee"), 1);
    EXPECT_EQ(MergeRtfTemplate(QStringLiteral("{[forename] [surname]}"), page),
              QStringLiteral("{Zo\\u235?\\}\\{\\\\par L\\{ee}"));
}

TEST_F(RtfTemplateMergeTest, NoSectionsLeavesSubjectFields)
{
    EXPECT_EQ(MergeRtfTemplate(QStringLiteral("[Maths][forename]"), {}), QStringLiteral("[Maths]Tom"));
}

TEST(SubjectFieldKeyTest, Table)
{
    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        {"Maths", "maths"}, {" Design _Tech>nology ", "designtechnology"}, {"R.E.", "r.e."}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SubjectFieldKey(QString::fromUtf8(c.name)), QString::fromUtf8(c.key));
}

}  // namespace
}  // namespace qm
