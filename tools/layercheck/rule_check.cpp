/*
 * Checks two naming rules over a source tree by reading file names and text, without compiling
 * anything. CheckFileNames and CheckIconNumbers do not depend on each other; both list files
 * through SourceFiles and report with the Violation type of the layer check. The icon check runs
 * on text that WithoutComments has blanked in place, so the positions of its matches still give
 * the right lines.
 */
#include "rule_check.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <stdexcept>

namespace layercheck {

namespace fs = std::filesystem;

namespace {

bool IsSource(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

// Source files below the root's own level, relative with "/", sorted.
std::vector<std::string> SourceFiles(const fs::path& root)
{
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || !IsSource(entry.path()))
            continue;
        // generic_string gives "/" on any platform; the test below and the later comparison with
        // `iconHeader` rely on that.
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        if (relative.find('/') != std::string::npos)
            files.push_back(relative);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.generic_string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Expects a path with a "/" in it, as SourceFiles returns: "net/http/get.cpp" gives "net/http".
std::string Folder(const std::string& relative)
{
    return relative.substr(0, relative.rfind('/'));
}

// Drops only the last extension, so "ui/list.view.cpp" gives "list.view".
std::string Stem(const std::string& relative)
{
    return fs::path(relative).stem().string();
}

// The text with comments and quoted text blanked out, line breaks kept, so
// that line numbers hold.
std::string WithoutComments(const std::string& text)
{
    std::string out = text;
    enum { kCode, kLine, kBlock, kString, kChar } state = kCode;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
        case kCode:
            if (c == '/' && next == '/') {
                state = kLine;
                out[i] = ' ';
            } else if (c == '/' && next == '*') {
                state = kBlock;
                out[i] = out[i + 1] = ' ';
                ++i;
            } else if (c == '"') {
                state = kString;
            } else if (c == '\'') {
                state = kChar;
            }
            break;
        case kLine:
            if (c == '\n')
                state = kCode;
            else
                out[i] = ' ';
            break;
        case kBlock:
            if (c == '*' && next == '/') {
                out[i] = out[i + 1] = ' ';
                ++i;
                state = kCode;
            } else if (c != '\n') {
                out[i] = ' ';
            }
            break;
        case kString:
        case kChar:
            // Blanked too: a quoted name is no declaration.
            if (c == '\\' && next != '\n') {
                out[i] = out[i + 1] = ' ';
                ++i;
            } else if (c == (state == kString ? '"' : '\'') || c == '\n') {
                // The closing quote stays in the text. A line break ends the literal too, so an
                // unpaired quote affects only the rest of its own line.
                state = kCode;
            } else {
                out[i] = ' ';
            }
            break;
        }
    }
    return out;
}

struct IconName {
    std::string name;
    long number = 0;
    int line = 0;
};

std::vector<IconName> IconNames(const std::string& text)
{
    // Matches "kSaveIcon = 12" and "kToolIcons=7". The last \b refuses a number that runs on into
    // letters, such as 0x1F or 12u, and "==" fails because a digit must follow the first "=".
    // Being static, the expression is compiled once, on the first call.
    static const std::regex declared(R"(\b(k[A-Za-z0-9_]*Icons?)\s*=\s*([0-9]+)\b)");
    std::vector<IconName> names;
    const std::string code = WithoutComments(text);
    for (auto it = std::sregex_iterator(code.begin(), code.end(), declared); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const auto at = code.begin() + m.position(0);
        // Counts the line breaks before the name. The number itself may stand on a later line, as
        // \s also matches a line break.
        const int line = int(std::count(code.begin(), at, '\n')) + 1;
        // std::stol throws when the number does not fit a long; nothing here catches it, so it
        // ends the whole check.
        names.push_back({m[1].str(), std::stol(m[2].str()), line});
    }
    return names;
}

}  // namespace

std::vector<Violation> CheckFileNames(const fs::path& root, const std::set<std::string>& tolerated)
{
    // Holds a set of folders, so http.h and http.cpp side by side count once. With net/util.h,
    // net/util.cpp and core/util.cpp, "util" has the folders core and net, and all three files are
    // reported.
    std::map<std::string, std::set<std::string>> folders;  // name -> folders holding it
    const std::vector<std::string> files = SourceFiles(root);
    for (const std::string& file : files)
        folders[Stem(file)].insert(Folder(file));
    std::vector<Violation> violations;
    for (const std::string& file : files) {
        const std::string name = Stem(file);
        const std::set<std::string>& holders = folders[name];
        // A folder and its subfolder count as two: net/util.h and net/http/util.h clash as well.
        if (holders.size() < 2 || tolerated.count(name) != 0)
            continue;
        std::string others;
        for (const std::string& folder : holders) {
            if (folder == Folder(file))
                continue;
            others += (others.empty() ? "" : ", ") + folder + "/";
        }
        violations.push_back({file, 1, std::string(),
                              "the name " + name + " is also used in " + others +
                                  "; give each file a name of its own"});
    }
    return violations;
}

std::vector<Violation> CheckIconNumbers(const fs::path& root, const std::string& iconHeader,
                                        const std::set<std::string>& toleratedFiles)
{
    std::vector<Violation> violations;
    std::map<long, IconName> named;  // number -> its name in the header
    // Without the header `named` stays empty, and icon constants found elsewhere are reported with
    // "name it there".
    if (fs::is_regular_file(root / iconHeader)) {
        for (const IconName& icon : IconNames(ReadFile(root / iconHeader))) {
            const auto [first, added] = named.emplace(icon.number, icon);
            if (!added)
                violations.push_back({iconHeader, icon.line, std::string(),
                                      "icon " + std::to_string(icon.number) + " is named again as " + icon.name +
                                          " (first " + first->second.name + ", line " +
                                          std::to_string(first->second.line) + ")"});
        }
    }
    for (const std::string& file : SourceFiles(root)) {
        if (file == iconHeader || toleratedFiles.count(file) != 0)
            continue;
        // A constant here is a violation even when its name and number match the header's; the
        // lookup only decides which advice is given.
        for (const IconName& icon : IconNames(ReadFile(root / file))) {
            const auto found = named.find(icon.number);
            const std::string use =
                found == named.end() ? "name it there" : "use " + found->second.name + " from there";
            violations.push_back({file, icon.line, std::string(),
                                  "icon " + std::to_string(icon.number) + " is named " + icon.name + " outside " +
                                      iconHeader + "; " + use});
        }
    }
    // The header's violations were added first; sorting moves them to their place among the other
    // paths.
    std::sort(violations.begin(), violations.end(), [](const Violation& a, const Violation& b) {
        return a.path != b.path ? a.path < b.path : a.line < b.line;
    });
    return violations;
}

}  // namespace layercheck
