/*
 * Runs the layer checker over small fixture trees and over text held in the tests, and compares
 * its reports with exact lists. The tree tests parse one table from layers.txt, hand it to
 * CheckTree with a fixture folder, and look at the places of the violations in one test and at
 * their wording in another. The remaining tests give strings straight to FindIncludes and
 * ParseTable, so a failure there points at the scanner or the table reader and not at a tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "layer_check.h"
#include "support/test_paths.h"

namespace layercheck {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(qm_test::DataPath().toStdString()) / "fixtures";

LayerTable FixtureTable()
{
    std::ifstream in(kFixtures / "layers.txt", std::ios::binary);
    // The extra parentheses round the first iterator keep this from being read as the declaration
    // of a function named text.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ParsedTable parsed = ParseTable(text);
    // The streamed part runs only when the expectation fails, so front() is not reached while the
    // list is empty.
    EXPECT_TRUE(parsed.errors.empty()) << parsed.errors.front().line << ": " << parsed.errors.front().message;
    return parsed.table;
}

// Reduces a report to "path:line" strings in the report's own order. The messages are dropped here
// because MessagesNameBothLayersAndWhy compares them.
std::vector<std::string> Locations(const CheckReport& report)
{
    std::vector<std::string> out;
    for (const Violation& v : report.violations)
        out.push_back(v.path + ":" + std::to_string(v.line));
    return out;
}

TEST(LayerCheckTest, FixtureTreesReportExactlyTheirViolations)
{
    const struct {
        const char* fixture;
        // Compared as a whole list, so the order counts, and one violation too many fails as
        // surely as one too few. Paths start at the fixture folder, with forward slashes.
        std::vector<std::string> expected;
    } cases[] = {
        {"clean", {}},
        {"upward_cpp", {"model/record.cpp:3", "model/record.cpp:5"}},
        {"upward_header", {"core/text.h:4"}},
        {"commented",
         {"model/record.cpp:7", "model/record.cpp:8", "model/record.cpp:9", "model/record.cpp:11",
          "model/record.cpp:13"}},
        {"tkbase_widget", {"toolkit/files.cpp:2", "toolkit/files.cpp:3"}},
        {"unknown_folder", {"net/client.cpp:2", "widgets/button.h:1"}},
        {"unnamed_lower", {"model/record.h:2", "net/client.cpp:2"}},
        {"relative_paths", {"net/client.cpp:3", "net/client.cpp:4", "net/client.cpp:5"}},
    };
    const LayerTable table = FixtureTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        EXPECT_EQ(Locations(CheckTree(table, kFixtures / c.fixture)), c.expected);
    }
}

// The word in brackets tells which rule refused the include. In tkbase_widget the file
// toolkit/files.cpp speaks as tkbase, not as its folder, and its plain "canvas.h" is taken as a
// neighbour in toolkit; hence "toolkit is not below tkbase".
TEST(LayerCheckTest, MessagesNameBothLayersAndWhy)
{
    const struct {
        const char* fixture;
        const char* location;
        const char* message;
    } cases[] = {
        {"upward_cpp", "model/record.cpp:3", "model may not include \"net/client.h\" (net is not below model)"},
        {"tkbase_widget", "toolkit/files.cpp:3", "tkbase may not include \"canvas.h\" (toolkit is not below tkbase)"},
        {"unnamed_lower", "net/client.cpp:2", "net may not include \"toolkit/canvas.h\" (net does not use toolkit)"},
        {"unknown_folder", "net/client.cpp:2", "net may not include \"widgets/button.h\" (widgets is not a layer)"},
        {"unknown_folder", "widgets/button.h:1", "folder widgets is not a layer in the table"},
        {"relative_paths", "net/client.cpp:4",
         "net may not include \"../../outside.h\" (it points outside the source tree)"},
        {"relative_paths", "net/client.cpp:5", "net may not include \"../main.h\" (main.h is not in any layer)"},
    };
    const LayerTable table = FixtureTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        std::string found;
        for (const Violation& v : CheckTree(table, kFixtures / c.fixture).violations) {
            // A later match overwrites an earlier one, which does no harm here: the test above
            // shows one violation for each of these places. With no match, found stays empty and
            // the comparison fails.
            if (v.path + ":" + std::to_string(v.line) == c.location)
                found = v.message;
        }
        EXPECT_EQ(found, c.message);
    }
}

TEST(LayerCheckTest, FindIncludesSkipsCommentsButNotStrings)
{
    const struct {
        const char* name;
        const char* source;
        std::vector<int> lines;
    } cases[] = {
        {"system includes are not layers", "#include <core/x.h>\n#include \"core/x.h\"\n", {2}},
        {"directive spacing", " #include \"a/b.h\"\n#\tinclude \"a/b.h\"\n#include\"a/b.h\"\n", {1, 2, 3}},
        {"include_next is another directive", "#include_next \"a/b.h\"\n", {}},
        {"comment ends mid line", "/* x\n */ #include \"a/b.h\"\n", {2}},
        {"trailing comment", "#include \"a/b.h\" // \"c/d.h\"\n#include \"c/d.h\" /* x\n#include \"e/f.h\" */\n",
         {1, 2}},
        {"slashes inside a string", "auto s = \"//\"; auto t = \"/*\";\n#include \"a/b.h\"\n", {2}},
        {"escaped quote inside a string", "auto s = \"\\\"/*\";\n#include \"a/b.h\"\n", {2}},
        {"quote as a character", "char q = '\"'; /*\n#include \"a/b.h\"\n*/\n", {}},
        {"no newline at the end", "int a;\r\n#include \"a/b.h\"", {2}},
        {"directive not first on the line", "int a; #include \"a/b.h\"\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> lines;
        for (const Include& include : FindIncludes(c.source))
            lines.push_back(include.line);
        EXPECT_EQ(lines, c.lines);
    }
    const std::vector<Include> one = FindIncludes("  #  include \"core/json.h\"  \n");
    // Stops the test on a wrong count, so that one[0] below is not read from an empty list.
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].text, "core/json.h");
}

TEST(LayerCheckTest, MalformedTableLinesAreReportedByLineNumber)
{
    // The numbers at the right are the line numbers expected below; a line put in between moves
    // all that follow it.
    const char* text =
        "# comment\n"                 // 1
        "tkbase = files threads\n"    // 2
        "tkbase:\n"                   // 3
        "core:\n"                     // 4
        "model: core\n"               // 5
        "just words\n"                // 6
        " net: core\n"                // 7
        "pdf : core\n"                // 8
        "core: \n"                    // 9
        "text: model ghost\n"         // 10
        "sync: sync core\n"           // 11
        "ui: core later\n"            // 12
        "later: core\n"               // 13
        "pics = image\n"              // 14
        "tkbase = colour\n"           // 15
        "Net: core\n"                 // 16
        "app: core core # all\n";     // 17
    const ParsedTable parsed = ParseTable(text);
    std::vector<int> lines;
    for (const TableError& e : parsed.errors)
        lines.push_back(e.line);
    EXPECT_EQ(lines, (std::vector<int>{6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 17, 17}));

    // The well-formed lines still make their layers.
    EXPECT_TRUE(parsed.table.MayUse("model", "core"));
    EXPECT_FALSE(parsed.table.MayUse("core", "model"));
    EXPECT_EQ(parsed.table.tkbaseFiles, (std::set<std::string>{"files", "threads"}));
    EXPECT_EQ(parsed.errors.front().message, "expected \"layer: used layers\" or \"tkbase = files\"");
}

// The file list may stand above the "tkbase:" line, as in the test before, but that line must come
// somewhere. The error is put on the line of the list, here 1, since there is no layer line to
// point at.
TEST(LayerCheckTest, TkbaseFilesNeedTheirLayerLine)
{
    const ParsedTable parsed = ParseTable("tkbase = files\ntoolkit:\n");
    ASSERT_EQ(parsed.errors.size(), 1u);
    EXPECT_EQ(parsed.errors[0].line, 1);
}

}  // namespace
}  // namespace layercheck
