/*
 * Parses a layer table into sets of allowed uses, then tests the quoted includes of a source tree
 * against them. ParseTable and CheckTree are the two entry points: the first collects errors
 * instead of stopping, and main hands the table to the second only when there are none. CheckTree
 * walks the tree, FindIncludes scans a file's text, and Objection turns an include into a reason,
 * or an empty text when it is allowed. LayerOf maps both the including file and its target to a
 * layer, so the two sides are judged by one rule. No state is kept between calls.
 */
#include "layer_check.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace layercheck {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTkbase = "tkbase";
constexpr std::string_view kToolkit = "toolkit";

// Newline is left out because the callers handle line breaks themselves. '\r' counts as space, so
// text with CRLF line ends reads the same as text with LF.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Splits on runs of space: "  core  net " gives "core" and "net", and a blank text gives an empty
// list. The views point into the caller's text and are valid only as long as it is.
std::vector<std::string_view> Words(std::string_view s)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSpace(s[i]))
            ++i;
        std::size_t start = i;
        while (i < s.size() && !IsSpace(s[i]))
            ++i;
        if (i > start)
            words.push_back(s.substr(start, i - start));
    }
    return words;
}

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // After a final '\n', start equals text.size(); the search then fails and no extra empty line
    // is added, so "a\nb" and "a\nb\n" both give two lines.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            if (start < text.size())
                lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The build picks table lines with ^[a-z]+, so layer names are held to that.
bool IsLayerName(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// A base name without extension: the dot makes "button.cpp" fail, while "button" passes. LayerOf
// looks up a path's stem, so an entry with an extension could not match there.
bool IsFileName(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string Quoted(std::string_view s)
{
    return "\"" + std::string(s) + "\"";
}

}  // namespace

bool LayerTable::IsLayer(const std::string& name) const
{
    return uses.count(name) != 0;
}

// Uses are not followed through: if a names b and b names c, a may use c only when its own line
// names c. A layer that is not in the table may use just itself.
bool LayerTable::MayUse(const std::string& layer, const std::string& used) const
{
    if (layer == used)
        return true;
    auto it = uses.find(layer);
    return it != uses.end() && it->second.count(used) != 0;
}

// Works in two passes. The first reads the lines in order and records layers and their uses; the
// second checks the uses once the position of each layer is known. A faulty line adds an error and
// reading goes on, so one run can report several. Errors do not empty the table: it still holds
// what was accepted, so a caller has to look at `errors` before relying on it.
ParsedTable ParseTable(std::string_view text)
{
    ParsedTable result;
    LayerTable& table = result.table;
    auto error = [&](int line, std::string message) {
        result.errors.push_back({line, std::move(message)});
    };

    // A use waits here with its line number because the layer it names may stand further down, and
    // that mistake gets a message of its own.
    struct PendingUse {
        int line;
        std::string layer;
        std::string used;
    };
    std::vector<PendingUse> pending;
    std::map<std::string, std::size_t> position;
    // Line of the "tkbase = ..." list, or 0 while none has been seen; line numbers start at 1, so
    // 0 is free.
    int tkbaseLine = 0;

    const std::vector<std::string_view> lines = Lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int lineNo = int(i) + 1;
        const std::string_view line = lines[i];
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == '#')
            continue;
        // Blank lines are gone by now, so line.front() exists. An indented comment has been passed
        // over above, but an indented rule is an error.
        if (IsSpace(line.front())) {
            error(lineNo, "a rule must start at the beginning of the line");
            continue;
        }
        std::size_t nameEnd = 0;
        while (nameEnd < line.size() && line[nameEnd] >= 'a' && line[nameEnd] <= 'z')
            ++nameEnd;
        const std::string name(line.substr(0, nameEnd));
        std::string_view rest = line.substr(nameEnd);
        // The name must be followed by ':', '=' or space. "net2: core" stops at the '2' and "Net:
        // core" has an empty name, so both end here.
        if (name.empty() || rest.empty() || (rest.front() != ':' && rest.front() != '=' && !IsSpace(rest.front()))) {
            error(lineNo, "expected \"layer: used layers\" or \"tkbase = files\"");
            continue;
        }
        const std::string_view afterSpaces = Trim(rest);

        // Tested before the colon, on the trimmed text, since "tkbase = a b" may have spaces ahead
        // of the '='.
        if (!afterSpaces.empty() && afterSpaces.front() == '=') {
            if (name != kTkbase) {
                error(lineNo, "only \"tkbase\" takes a list of files with \"=\", not " + Quoted(name));
                continue;
            }
            if (tkbaseLine != 0) {
                error(lineNo, "the tkbase files are already listed on line " + std::to_string(tkbaseLine));
                continue;
            }
            tkbaseLine = lineNo;
            for (std::string_view word : Words(afterSpaces.substr(1))) {
                if (!IsFileName(word))
                    error(lineNo, Quoted(word) + " is not a toolkit file name");
                else if (!table.tkbaseFiles.insert(std::string(word)).second)
                    error(lineNo, "tkbase file " + Quoted(word) + " is listed twice");
            }
            continue;
        }
        // The rest starts with ':' or a space here. "core : base" and "core base" both fail, each
        // with its own message.
        if (rest.front() != ':') {
            // The build reads "name:" only with the colon right after the name.
            error(lineNo, afterSpaces.starts_with(':') ? "no space is allowed between " + Quoted(name) + " and ':'"
                                                       : "expected \"layer: used layers\" or \"tkbase = files\"");
            continue;
        }
        if (table.IsLayer(name)) {
            error(lineNo, "layer " + Quoted(name) + " is listed twice");
            continue;
        }
        // The index in `layers` is the layer's height; the second pass compares these numbers to
        // tell which of two layers is listed first.
        position[name] = table.layers.size();
        table.layers.push_back(name);
        // operator[] creates the entry even when nothing follows the colon, so a layer without
        // uses still counts for IsLayer.
        std::set<std::string>& used = table.uses[name];
        for (std::string_view word : Words(rest.substr(1))) {
            if (!IsLayerName(word)) {
                error(lineNo, Quoted(word) + " is not a layer name");
                continue;
            }
            if (!used.insert(std::string(word)).second) {
                error(lineNo, name + " names " + Quoted(word) + " twice");
                continue;
            }
            pending.push_back({lineNo, name, std::string(word)});
        }
    }

    // The order is the build's: a layer links only layers listed above it.
    for (const PendingUse& use : pending) {
        // With core at 0 and net at 1, "net: core" passes because 0 is not greater than 1, while
        // "core: net" is reported.
        auto it = position.find(use.used);
        if (it == position.end())
            error(use.line, use.layer + " uses " + Quoted(use.used) + ", which is not a layer in the table");
        else if (use.used == use.layer)
            error(use.line, use.layer + " names itself");
        else if (it->second > position[use.layer])
            error(use.line, use.layer + " uses " + use.used + ", which must be listed above it");
    }
    // Checked after the loop because the "tkbase:" line may stand before or after the file list.
    if (tkbaseLine != 0 && !table.IsLayer(std::string(kTkbase)))
        error(tkbaseLine, "tkbase files are listed but there is no \"tkbase:\" line");

    // The second pass adds its errors behind those of the first, so they are merged by line here.
    // The stable sort keeps errors of one line in the order they were found.
    std::stable_sort(result.errors.begin(), result.errors.end(),
                     [](const TableError& a, const TableError& b) { return a.line < b.line; });
    return result;
}

// A state machine goes through the source one character at a time and gathers each line in `code`;
// finishLine then looks for the directive in it. Preprocessor conditions are not evaluated, so an
// include inside an #if block counts whatever the condition says.
std::vector<Include> FindIncludes(std::string_view source)
{
    enum class State { Code, LineComment, BlockComment, String, Char };
    State state = State::Code;
    std::vector<Include> includes;
    std::string code;  // the current line with its comments blanked out
    int lineNo = 1;

    auto finishLine = [&]() {
        std::string_view s = code;
        std::size_t i = 0;
        auto skipSpace = [&]() {
            while (i < s.size() && IsSpace(s[i]))
                ++i;
        };
        skipSpace();
        if (i < s.size() && s[i] == '#') {
            ++i;
            skipSpace();
            if (s.substr(i).starts_with("include")) {
                // 7 is the length of "include". Space around the word is optional, so
                // `#include"a.h"` and `#  include "a.h"` both match, while `#include_next` leaves
                // a '_' where the quote must be.
                i += 7;
                skipSpace();
                if (i < s.size() && s[i] == '"') {
                    std::size_t close = s.find('"', i + 1);
                    if (close != std::string_view::npos)
                        includes.push_back({lineNo, std::string(s.substr(i + 1, close - i - 1))});
                }
            }
        }
        // Done for lines without an include too; otherwise text would run into the next line and
        // later includes would get a wrong number.
        code.clear();
        ++lineNo;
    };

    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        const char next = i + 1 < source.size() ? source[i + 1] : '\0';
        if (c == '\n') {
            // Unterminated literals end with the line, as the compiler would complain anyway.
            if (state != State::BlockComment)
                state = State::Code;
            finishLine();
            continue;
        }
        switch (state) {
        case State::Code:
            if (c == '/' && next == '/') {
                state = State::LineComment;
                ++i;
            } else if (c == '/' && next == '*') {
                state = State::BlockComment;
                // A comment counts as one space, as in the language, so the words on either side
                // of it do not run together.
                code += ' ';
                ++i;
            } else {
                if (c == '"')
                    state = State::String;
                else if (c == '\'')
                    state = State::Char;
                code += c;
            }
            break;
        case State::LineComment:
            break;
        case State::BlockComment:
            if (c == '*' && next == '/') {
                state = State::Code;
                ++i;
            }
            break;
        case State::String:
        case State::Char:
            code += c;
            // Takes the escaped character along with the backslash, so `\"` does not close the
            // string. A line break is left to the loop, which has to count it.
            if (c == '\\' && next != '\n' && next != '\0') {
                code += next;
                ++i;
            } else if (c == (state == State::String ? '"' : '\'')) {
                state = State::Code;
            }
            break;
        }
    }
    // A last line without '\n' has not been finished by the loop.
    if (!code.empty())
        finishLine();
    return includes;
}

namespace {

bool IsFolderLayer(const LayerTable& table, const std::string& folder)
{
    // tkbase lives inside src/toolkit/; a folder of that name is no layer.
    return folder != kTkbase && table.IsLayer(folder);
}

// The layer a root-relative path belongs to; its first folder for most.
std::string LayerOf(const LayerTable& table, const fs::path& relative)
{
    // The path must not be empty, as its first part is read at once; both callers test its length
    // before.
    auto it = relative.begin();
    const std::string folder = it->generic_string();
    // With "button" in tkbaseFiles, toolkit/button.h and toolkit/button.cpp both belong to tkbase;
    // toolkit/sub/button.h has three parts and stays in toolkit.
    if (folder == kToolkit && std::distance(relative.begin(), relative.end()) == 2
        && table.tkbaseFiles.count(relative.stem().generic_string()) != 0)
        return std::string(kTkbase);
    return folder;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream content;
    // An empty file sets the fail state of `content`, not of `in`, so it passes the test below and
    // gives an empty text.
    content << in.rdbuf();
    if (in.bad())
        throw std::runtime_error("cannot read " + path.string());
    return content.str();
}

bool IsSourceFile(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

// Why `layer` may not include `text`, or empty when it may.
std::string Objection(const LayerTable& table, const std::string& layer, const fs::path& includer,
                      const std::string& text)
{
    // Like the compiler, a bare or ./.. name is looked up next to the includer first.
    const bool besideIncluder = text.find('/') == std::string::npos || text.starts_with("./")
                                || text.starts_with("../");
    // From net/http.cpp, "socket.h" becomes net/socket.h and "../core/log.h" becomes core/log.h,
    // while "core/log.h" is already relative to the root. This works on names alone: the target
    // need not exist.
    const fs::path target = (besideIncluder ? includer.parent_path() / text : fs::path(text)).lexically_normal();
    const std::string prefix = layer + " may not include " + Quoted(text) + " ";

    // lexically_normal cancels ".." against the folder before it, so one left at the front climbs
    // above the root.
    if (target.empty() || target.begin()->generic_string() == "..")
        return prefix + "(it points outside the source tree)";
    if (std::distance(target.begin(), target.end()) == 1)
        return prefix + "(" + target.generic_string() + " is not in any layer)";
    const std::string folder = target.begin()->generic_string();
    if (!IsFolderLayer(table, folder))
        return prefix + "(" + folder + " is not a layer)";
    // A bare name in the same folder can still cross a layer: if toolkit/button.cpp belongs to
    // tkbase, its "dialog.h" reaches the toolkit layer unless dialog is listed as a tkbase file
    // too.
    const std::string used = LayerOf(table, target);
    if (table.MayUse(layer, used))
        return {};
    // The include is refused by now; the order only picks the message. A layer listed earlier
    // could be added to this layer's line, one listed later could not.
    const auto& order = table.layers;
    const auto usedAt = std::find(order.begin(), order.end(), used);
    const auto layerAt = std::find(order.begin(), order.end(), layer);
    if (usedAt < layerAt)
        return prefix + "(" + layer + " does not use " + used + ")";
    return prefix + "(" + used + " is not below " + layer + ")";
}

}  // namespace

CheckReport CheckTree(const LayerTable& table, const fs::path& root)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && IsSourceFile(entry.path()))
            files.push_back(entry.path().lexically_relative(root));
    }
    // The file system yields entries in no fixed order; sorting makes the report the same on each
    // run.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.generic_string() < b.generic_string(); });

    CheckReport report;
    for (const fs::path& relative : files) {
        if (std::distance(relative.begin(), relative.end()) < 2)
            continue;  // the entry point may include anything
        // Misplaced files count as well, so this is the number of files looked at, not of files
        // whose includes were read.
        ++report.filesChecked;
        const std::string path = relative.generic_string();
        const std::string folder = relative.begin()->generic_string();
        if (!IsFolderLayer(table, folder)) {
            report.violations.push_back({path, 1, {}, "folder " + folder + " is not a layer in the table"});
            continue;
        }
        const std::string layer = LayerOf(table, relative);
        for (const Include& include : FindIncludes(ReadFile(root / relative))) {
            std::string objection = Objection(table, layer, relative, include.text);
            if (!objection.empty())
                report.violations.push_back({path, include.line, include.text, std::move(objection)});
        }
    }
    std::stable_sort(report.violations.begin(), report.violations.end(),
                     [](const Violation& a, const Violation& b) {
                         return a.path != b.path ? a.path < b.path : a.line < b.line;
                     });
    return report;
}

}  // namespace layercheck
