#include "text/rtf_template_merge.h"
#include "text/text_state.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>

#include "model/school_details.h"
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
        {"[Maths]", "Pre M. Tom adds {\\b well}. Post M."},
        {"x[maths]y", "xPre M. Tom adds {\\b well}. Post M.y"},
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
        // A control word ends where RTF ends it: at a line feed, a brace, a
        // backslash or the first character after its number, not only at a space.
        {"Dear [fore{\\b\nname}] [\\b0\nsurname],", "Dear Tom{\\b\n} Lee\\b0\n,"},
        {"[fore\\b\\i name]", "Tom\\b\\i "},
        {"[fore\\b0name]", "Tom\\b0"},
        {"[fore\\fs-4\nname]", "Tom\\fs-4\n"},
        {"[fore\\'e9name]", "Tom\\'e9"},
        // A "[" without a "]" is copied and the rest still merged.
        {"a [ b", "a [ b"},
        {"[ [forename] [ z", "[ Tom [ z"},
        {"] [forename", "] [forename"},
        // The field starts at the inner bracket.
        {"[see [Maths]", "[see Pre M. Tom adds {\\b well}. Post M."},
        // The final character is always copied.
        {"{\\rtf1 [forename]}", "{\\rtf1 Tom}"},
        {"[forename]}", "Tom}"},
        {"[]", "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templ);
        EXPECT_EQ(MergeRtfTemplate(QString::fromUtf8(c.templ), page, qm::openPupil), QString::fromUtf8(c.merged));
    }
}

// A value the merge puts in is plain text: it can neither open nor close a
// group, nor start a control word, and accents come out as Unicode escapes.
TEST_F(RtfTemplateMergeTest, ValuesAreEscaped)
{
    OpenPupil(QStringLiteral("Zo\u00eb}{\\par"), QStringLiteral("L{ee"), 1);
    EXPECT_EQ(MergeRtfTemplate(QStringLiteral("{[forename] [surname]}"), page, qm::openPupil),
              QStringLiteral("{Zo\\u235\\'3f\\}\\{\\\\par L\\{ee}"));
}

// A control character in a merged value, a NUL among them, never reaches the file.
TEST_F(RtfTemplateMergeTest, ValuesLoseControlCharacters)
{
    OpenPupil(QStringLiteral("To") + QChar(0) + QStringLiteral("m") + QChar(7), QStringLiteral("Lee"), 1);
    schoolDetails.name = QStringLiteral("Lark") + QChar(0) + QStringLiteral("spur");
    EXPECT_EQ(MergeRtfTemplate(QStringLiteral("{[forename] of [school]}"), page, qm::openPupil), QStringLiteral("{Tom of Larkspur}"));
}

TEST_F(RtfTemplateMergeTest, NoSectionsLeavesSubjectFields)
{
    EXPECT_EQ(MergeRtfTemplate(QStringLiteral("[Maths][forename]"), {}, qm::openPupil), QStringLiteral("[Maths]Tom"));
}

// A template is bytes in its own code page: raw 8-bit letters come back as
// they were, and the merged values are 7-bit escapes among them.
TEST_F(RtfTemplateMergeTest, TemplateBytesComeBackAsTheyWere)
{
    OpenPupil(QStringLiteral("Zo\u00eb"), QStringLiteral("Lee"), 1);
    const struct {
        QByteArray templ;
        QByteArray merged;
    } cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1252 d'\xe9t\xe9 [forename]}", "{\\rtf1\\ansi\\ansicpg1252 d'\xe9t\xe9 Zo\\u235\\'3f}"},
        {"\x80 [surname] \xff\xfe", "\x80 Lee \xff\xfe"},
        {QByteArray("[surname]\0\x9f", 11), QByteArray("Lee\0\x9f", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templ.toHex().toStdString());
        EXPECT_EQ(MergeRtfTemplateBytes(c.templ, page, qm::openPupil), c.merged);
    }
}

// Colours of the subject texts join the template's colour table, or a table
// of their own is put in; a page without colours leaves the template alone.
TEST_F(RtfTemplateMergeTest, ColoursJoinTheTemplatesColourTable)
{
    const QList<RtfSection> coloured = {{6, QStringLiteral("[green]g[/green]"), Subject("Art")}};
    const QString ours = RtfColourEntries();
    const struct {
        QString templ;
        QString merged;
    } cases[] = {
        {QStringLiteral("{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}[Art]}"),
         QStringLiteral("{\\rtf1{\\colortbl;\\red1\\green2\\blue3;") + ours + QStringLiteral("}{\\cf3 g}}")},
        {QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 [Art]}"),
         QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;") + ours + QStringLiteral("}\\f0 {\\cf2 g}}")},
        {QStringLiteral("{\\rtf1\\ansi\\deff0\r\n[Art]}"),
         QStringLiteral("{\\rtf1\\ansi\\deff0\r\n{\\colortbl;") + ours + QStringLiteral("}{\\cf2 g}}")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templ.toStdString());
        EXPECT_EQ(MergeRtfTemplate(c.templ, coloured, qm::openPupil), c.merged);
    }
    EXPECT_EQ(MergeRtfTemplate(QStringLiteral("{\\rtf1 [Maths]}"), page, qm::openPupil),
              QStringLiteral("{\\rtf1 Pre M. Tom adds {\\b well}. Post M.}"));
}

// Brackets that no "]" follows are copied as they stand: the template merges
// as its part up to the first of them, the rest added unchanged.
TEST_F(RtfTemplateMergeTest, UnclosedBracketsAreCopied)
{
    const QString pieces[] = {QStringLiteral("["), QStringLiteral("]"), QStringLiteral("Maths"),
                              QStringLiteral("forename"), QStringLiteral(" "), QStringLiteral("{\\b "),
                              QStringLiteral("}"), QStringLiteral("x")};
    std::mt19937 random(91);
    for (int round = 0; round < 400; ++round) {
        QString templ;
        const int count = int(random() % 30);
        for (int i = 0; i < count; ++i) templ += pieces[random() % std::size(pieces)];
        const qsizetype cut = templ.indexOf(u'[', templ.lastIndexOf(u']') + 1);
        if (cut < 0) continue;
        SCOPED_TRACE(templ.toStdString());
        EXPECT_EQ(MergeRtfTemplate(templ, page, qm::openPupil), MergeRtfTemplate(templ.left(cut), page, qm::openPupil) + templ.mid(cut));
    }
    EXPECT_EQ(MergeRtfTemplate(QStringLiteral("[forename] [[x [Maths"), page, qm::openPupil), QStringLiteral("Tom [[x [Maths"));
}

// A field's "]" far after its "[" (across the stretches the search copies
// ahead), and a long rest with no "]", merge as short ones do.
TEST_F(RtfTemplateMergeTest, FarClosingBracketsMergeAsNearOnes)
{
    using namespace Qt::StringLiterals;
    for (const qsizetype gap : {qsizetype(0), qsizetype(16 * 1024 - 2), qsizetype(16 * 1024 + 5), qsizetype(70'000)}) {
        SCOPED_TRACE(gap);
        const QString filler(gap, u'x');
        const QString wideField = u"a [fore"_s + QString(gap, u'\n') + u"name] b"_s;
        EXPECT_EQ(MergeRtfTemplate(wideField, page, qm::openPupil), u"a Tom"_s + QString(gap, u'\n') + u" b"_s);
        const QString farField = u"["_s + filler + u" [forename]"_s;
        EXPECT_EQ(MergeRtfTemplate(farField, page, qm::openPupil), u"["_s + filler + u" Tom"_s);
        const QString open = u"[forename] [x "_s + filler + u"[y"_s;
        EXPECT_EQ(MergeRtfTemplate(open, page, qm::openPupil), u"Tom [x "_s + filler + u"[y"_s);
    }
}

// `pattern` repeated to `size` characters.
QString Cycled(QStringView pattern, qsizetype size)
{
    QString text = pattern.toString().repeated(size / pattern.size() + 1);
    text.truncate(size);
    return text;
}

// Both roads of the merge, the text and the template's bytes: the bytes give
// what the text gives, one character a byte.
void ExpectBothRoads(const QString& templ, const QList<RtfSection>& page, const QString& merged)
{
    EXPECT_EQ(MergeRtfTemplate(templ, page, qm::openPupil), merged);
    EXPECT_EQ(MergeRtfTemplateBytes(templ.toLatin1(), page, qm::openPupil), merged.toLatin1());
}

// A "[" that waits for a "]" far on makes one long field of the text between:
// it merges as a short one would, whether it ends in a tag, holds a choice,
// carries codes or is none of these.
TEST_F(RtfTemplateMergeTest, LongFieldsMergeAsShortOnes)
{
    using namespace Qt::StringLiterals;
    const auto x = [](int n) { return u"[x "_s.repeated(n); };
    const struct {
        const char* what;
        QString templ;
        QString merged;
    } cases[] = {
        {"a tag at its end", u"{"_s + x(100) + u"[forename]}"_s, u"{"_s + x(100) + u"Tom}"_s},
        {"a choice", u"{"_s + x(100) + u"he/she]}"_s, u"{[x [x x "_s + x(97) + u"he}"_s},
        {"codes", u"{"_s + x(100) + u"{\\b y}]}"_s, u"{"_s + x(100) + u"y]{\\b }}"_s},
        {"nothing to merge", u"{"_s + x(100) + u"y]}"_s, u"{"_s + x(100) + u"y]}"_s},
        {"a tag's bracket ends it", u"{"_s + x(100) + u"[forename] y]}"_s, u"{"_s + x(100) + u"Tom y]}"_s},
        {"a tag at its end after many brackets", u"{"_s + x(100) + u"y [$,Student]}"_s, u"{"_s + x(100) + u"y Student}"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectBothRoads(c.templ, {}, c.merged);
        ExpectBothRoads(c.templ, page, c.merged);
    }
}

// The search for a "]" goes a vector, and a line of vectors, at a time, from
// wherever the "[" happens to lie: a "]" (or the end) on each side of those
// edges is found where it is. The filler holds characters with the bracket's
// code in one of their bytes, which are not brackets.
TEST_F(RtfTemplateMergeTest, ClosingBracketsAtTheSearchsEdges)
{
    using namespace Qt::StringLiterals;
    const qsizetype block = 16 * 1024;
    const qsizetype gaps[] = {0, 1, 6, 7, 8, 9, 14, 15, 16, 17, 30, 31, 32, 33, 62, 63, 64, 65,
                              127, 128, block - 2, block - 1, block, block + 1};
    for (const qsizetype lead : {0, 1, 3}) {
        for (const qsizetype gap : gaps) {
            SCOPED_TRACE(QStringLiteral("lead %1, gap %2").arg(lead).arg(gap).toStdString());
            const QString before = QString(lead, u'a');
            const QString filler = Cycled(u"x\u00dd\u015d\u5d00", gap);
            ExpectBothRoads(before + u"[forename] ["_s + filler + u"] [surname]"_s, page,
                            before + u"Tom ["_s + filler + u"] Lee"_s);
            ExpectBothRoads(before + u"[forename] ["_s + filler + u']', page, before + u"Tom ["_s + filler + u']');
            ExpectBothRoads(before + u"[forename] ["_s + filler, page, before + u"Tom ["_s + filler);
        }
    }
}

// The pieces one after the other, in one allocation: the large templates
// below are built without copies of copies.
QString Joined(std::initializer_list<QStringView> pieces)
{
    qsizetype size = 0;
    for (const QStringView piece : pieces) size += piece.size();
    QString text;
    text.reserve(size);
    for (const QStringView piece : pieces) text += piece;
    return text;
}

// A rest larger than the caches is copied past them after its first block:
// a "]" in any later block, at its start or not, or none at all, merges as
// in a short template. The leads put the copy's target on and off the
// boundary the stores past the caches need.
TEST_F(RtfTemplateMergeTest, TemplatesLargerThanTheCachesMergeAsShortOnes)
{
    const qsizetype block = 16 * 1024;
    const QString open = Cycled(u"[x ", 8 * 1024 * 1024 + 100);
    const QString far(open.size(), u'x');
    for (const qsizetype lead : {0, 3}) {
        SCOPED_TRACE(lead);
        const QString before = QString(lead, u'a') + QStringLiteral("[forename] [");
        const QString after = QString(lead, u'a') + QStringLiteral("Tom [");
        for (const qsizetype gap : {block - 1, block, 3 * block + 1}) {
            SCOPED_TRACE(gap);
            const QString filler(gap, u'x');
            ExpectBothRoads(Joined({before, filler, u"][surname]", open}), page, Joined({after, filler, u"]Lee", open}));
        }
        ExpectBothRoads(Joined({before, open}), page, Joined({after, open}));
        ExpectBothRoads(Joined({before, far, u"][surname]"}), page, Joined({after, far, u"]Lee"}));
    }
}

// The bytes road merges the bytes themselves; it gives what merging them as
// text, one character a byte, gives: raw 8-bit letters, escapes, split
// fields, brackets left open and colour tables among them.
TEST_F(RtfTemplateMergeTest, BytesMergeAsTheirText)
{
    OpenPupil(QStringLiteral("Zo\u00eb"), QStringLiteral("Lee"), 1);
    const QList<RtfSection> coloured = {{6, QStringLiteral("[green]g[/green]"), Subject("Maths")}};
    const QByteArray pieces[] = {"[", "]", "Maths", "forename", " ", "{\\b ", "}", "{", "\\'e9", "\xe9", "\x80",
                                 "\xdd", "\xff", "\r\n", "x", "{\\rtf1 ", "{\\fonttbl{\\f0 A;}}",
                                 "{\\colortbl;\\red1\\green2\\blue3;}", QByteArray("\0", 1)};
    std::mt19937 random(92);
    for (int round = 0; round < 600; ++round) {
        QByteArray templ;
        const int count = int(random() % 40);
        for (int i = 0; i < count; ++i) templ += pieces[random() % std::size(pieces)];
        SCOPED_TRACE(templ.toHex().toStdString());
        for (const QList<RtfSection>* sections : {&page, &coloured})
            EXPECT_EQ(MergeRtfTemplateBytes(templ, *sections, qm::openPupil),
                      MergeRtfTemplate(QString::fromLatin1(templ), *sections, qm::openPupil).toLatin1());
    }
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
