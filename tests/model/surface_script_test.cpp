/*
 * Checks the steps by which a surface script is read. The script is cut into lines, each line into
 * a command, its arguments and its text, and single arguments are then fetched by number. A last
 * check decides which commands draw a picture. Each step is tested alone on literal input, so a
 * failure points to one function.
 */
#include "model/surface_script.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// A carriage return with a line feed counts as one end, so "a\n\r\nb" has a single blank line in
// the middle. An empty script still gives one empty line.
TEST(SurfaceScriptTest, LineEndsOfEveryKindSeparateLines) {
    const struct {
        QString script;
        QStringList lines;
    } cases[] = {
        {u"a\r\nb\rc\nd"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
        {u"a\n\r\nb"_s, {u"a"_s, QString(), u"b"_s}},
        {u"a\r\r"_s, {u"a"_s, QString(), QString()}},
        {QString(), {QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        EXPECT_EQ(SurfaceScriptLines(c.script), c.lines);
    }
}

// The first colon starts the text and later ones belong to it, as in "Pupil: [forename]".
TEST(SurfaceScriptTest, SplitsCommandArgumentsAndText) {
    const struct {
        QString line;
        bool read;
        QString command, arguments, text;
    } cases[] = {
        {u"text c,1800,c,2:Pupil: [forename]"_s, true, u"text"_s, u"c,1800,c,2"_s, u"Pupil: [forename]"_s},
        {u"  LOGO c,900,,900  "_s, true, u"logo"_s, u"c,900,,900"_s, QString()},
        {u"image c,100: Crest Large "_s, true, u"image"_s, u"c,100"_s, u" Crest Large"_s},
        {u"image :crest"_s, true, u"image"_s, QString(), u"crest"_s},
        {u"FRAME"_s, true, u"FRAME"_s, QString(), QString()},  // alone on its line: kept as written
        {u"frame"_s, true, u"frame"_s, QString(), QString()},
        {u"; logo c,1:crest"_s, false, {}, {}, {}},
        {u"   "_s, false, {}, {}, {}},
        {u"\tlogo"_s, true, u"\tlogo"_s, QString(), QString()},  // only spaces are stripped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // Filled beforehand to show that a skipped line leaves the command alone, while a line
        // that is read overwrites all three fields, even with nothing.
        SurfaceScriptLine line{u"before"_s, u"before"_s, u"before"_s};
        EXPECT_EQ(ReadSurfaceScriptLine(c.line, line), c.read);
        if (!c.read) {
            EXPECT_EQ(line.command, u"before"_s);
            continue;
        }
        EXPECT_EQ(line.command, c.command);
        EXPECT_EQ(line.arguments, c.arguments);
        EXPECT_EQ(line.text, c.text);
    }
}

// An empty field keeps its place, so $a0 is number 4. Numbers outside the list give an empty
// string.
TEST(SurfaceScriptTest, FieldsAreCountedFromOneAndStripped) {
    const QString arguments = u" c , 900,,  $a0 "_s;
    const struct {
        int k;
        QString field;
    } cases[] = {{1, u"c"_s}, {2, u"900"_s}, {3, QString()}, {4, u"$a0"_s}, {5, QString()}, {0, QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(SurfaceScriptField(arguments, c.k), c.field);
    }
}

// The match is exact, case included.
TEST(SurfaceScriptTest, FiveCommandsDrawPictures) {
    for (const char* command : {"logo", "image", "portrait", "formphoto", "classphoto"})
        EXPECT_TRUE(IsSurfaceImageCommand(QLatin1String(command))) << command;
    for (const char* command : {"text", "frame", "box", "circle", "Logo", "logos", ""})
        EXPECT_FALSE(IsSurfaceImageCommand(QLatin1String(command))) << command;
}

}  // namespace
}  // namespace qm
