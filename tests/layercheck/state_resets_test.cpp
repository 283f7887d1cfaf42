// Every global that a folder's headers declare is put back by that folder's
// reset call, which the test mains make before each test: a global added
// without it would carry one test's values into the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so callers that must tell the two apart
// check for the file first.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The names of the variables a header defines at namespace scope with
// "inline", constants left out.
std::vector<std::string> InlineGlobals(const std::string& text)
{
    // With multiline, ^ matches at the start of each line, so indented declarations are passed
    // over. The type part has no brackets in its set, which keeps functions out, and the name must
    // be followed by ; = or {. In "inline std::map<int, QString> names{};" the name caught is
    // names.
    static const std::regex global(R"(^inline +(?!constexpr\b|const\b)[\w:<>, ]+?[ &*](\w+) *(;|=|\{))",
                                   std::regex::multiline);
    std::vector<std::string> names;
    // The matches point into text, but str() copies each name, so a caller may pass a temporary
    // string.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), global); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1].str());
    return names;
}

TEST(StateResets, TheFindingOfGlobalsSeesEveryForm)
{
    const struct {
        const char* header;
        std::vector<std::string> names;
    } cases[] = {
        {"inline Sinks sinks;\n", {"sinks"}},
        {"inline std::vector<PdfHook> pdfEndPageHooks;\n", {"pdfEndPageHooks"}},
        {"inline std::map<int, QString> names{};\ninline int counter = 0;\n", {"names", "counter"}},
        {"inline constexpr int kSlots = 4;\ninline const QString kName = u\"x\";\n", {}},
        {"inline bool DictionaryIsReady() { return true; }\n", {}},
        {"    inline Sinks indented;\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(InlineGlobals(c.header), c.names) << c.header;
}

// The proof is textual: the reset file must contain the global's name as a whole word, wherever it
// stands. Only headers directly in a folder of src are read, not those in deeper folders.
TEST(StateResets, EachFoldersResetNamesEveryGlobalOfItsHeaders)
{
    const fs::path src = fs::path(qm_test::SourcePath(u"/src").toStdString());
    int folders = 0;
    for (const fs::directory_entry& folder : fs::directory_iterator(src)) {
        if (!folder.is_directory()) continue;
        const std::string name = folder.path().filename().string();
        std::vector<std::string> globals;
        for (const fs::directory_entry& file : fs::directory_iterator(folder.path())) {
            if (file.path().extension() != ".h") continue;
            for (const std::string& global : InlineGlobals(ReadAll(file.path()))) globals.push_back(global);
        }
        // A folder without globals needs no reset file and is not counted.
        if (globals.empty()) continue;
        ++folders;
        const fs::path reset = folder.path() / (name + "_state.cpp");
        // Ends the test here, since the missing file would read as empty text and each global
        // would then be blamed in turn.
        ASSERT_TRUE(fs::exists(reset)) << name << " has globals but no " << reset.filename();
        const std::string text = ReadAll(reset);
        // The names hold only word characters, so they need no escaping in the pattern, and \b
        // keeps counter from being found inside counters.
        for (const std::string& global : globals)
            EXPECT_TRUE(std::regex_search(text, std::regex("\\b" + global + "\\b")))
                << "src/" << name << "/" << reset.filename().string() << " leaves " << global << " as a test left it";
    }
    // Guards against an empty success: if no header matched, the loop would have checked nothing.
    EXPECT_GT(folders, 0) << "no globals found under " << src;
}

}  // namespace
