/*
 * Searches C++ text for two shapes of parameter list: a user string directly followed by a
 * password string, and, under sync/, a writing function with too many parameters. CheckTree
 * collects the .h and .cpp files, passes each to CheckSource and drops the wide writes that the
 * Allowance lists. CheckSource works on the output of Blank, where comments and the insides of
 * literals are spaces but offsets and line breaks are unchanged, so positions found there hold for
 * the source. No parsing is done beyond brackets and regular expressions, so whether a list is a
 * declaration or a call is judged from its items.
 */
#include "shape_check.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace shapecheck {

namespace fs = std::filesystem;

namespace {

// Written as ASCII ranges, so the result does not depend on the locale.
bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// substr stops at the end of `s`, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

std::string Trimmed(std::string_view s)
{
    const auto notSpace = [](char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; };
    const auto first = std::find_if(s.begin(), s.end(), notSpace);
    // The base of the reverse iterator is one past the last character kept. For text that is all
    // white space it lies at the start while `first` is at the end, which the next line turns into
    // an empty string.
    const auto last = std::find_if(s.rbegin(), s.rend(), notSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

// Collapses runs of white space, so that a parameter split over lines reads
// as one.
std::string Squeezed(std::string_view s)
{
    std::string out;
    bool space = false;
    for (char c : Trimmed(s)) {
        const bool isSpace = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (isSpace) {
            space = true;
            continue;
        }
        // A run of white space is only remembered until the next visible character, so "const
        // QString&\n name" becomes "const QString& name".
        if (space && !out.empty())
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// `open` must be the index of a '(', so that the depth starts at 1. In "(a(b)c)" index 0 gives 6;
// a list that is never closed gives npos.
std::size_t MatchingClose(std::string_view text, std::size_t open)
{
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth == 0)
            return i;
    }
    return std::string_view::npos;
}

// Top-level items of a parenthesised list; angle brackets count as nesting,
// so that std::function<int(a, b)> stays one item.
std::vector<std::string> Items(std::string_view list)
{
    std::vector<std::string> items;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const char c = list[i];
        if (c == '(' || c == '[' || c == '{' || c == '<')
            ++depth;
        else if (c == ')' || c == ']' || c == '}' || c == '>')
            --depth;
        else if (c == ',' && depth == 0) {
            items.push_back(Squeezed(list.substr(start, i - start)));
            start = i + 1;
        }
    }
    // The rest after the last comma is an item too. For "()" that is a single empty item, dropped
    // below so that an empty result means no parameters; in "a," the empty second item stays and
    // ReadParameter refuses it.
    items.push_back(Squeezed(list.substr(start)));
    if (items.size() == 1 && items.front().empty())
        items.clear();
    return items;
}

// The type keeps its const and its & or *; a default value is in neither field.
struct Parameter {
    std::string type;
    std::string name;  // empty when unnamed
};

// A parameter as declared ("const QString& name = QString()"), or nothing
// when the item reads as an argument of a call.
bool ReadParameter(const std::string& item, Parameter& out)
{
    // Group 1 is the type and group 2 the name, and the item must already be squeezed, as the
    // pattern allows single spaces only. "const QString& name = QString()" gives "const QString&"
    // and "name". Static, so that the costly pattern is built once.
    static const std::regex kParameter(
        R"(^((?:const |unsigned |signed )*[A-Za-z_][\w:]*(?:<.*>)?(?: const)?(?: ?[&*]+)?)(?: ?([A-Za-z_]\w*))?(?: ?= ?.*)?$)");
    // Without this, "return x" would read as a parameter x of type return.
    static const std::set<std::string> kNotTypes = {"return", "new", "delete", "case", "throw", "co_return", "else"};
    std::smatch m;
    if (!std::regex_match(item, m, kParameter))
        return false;
    std::string type = Trimmed(m[1].str());
    const std::string name = m[2].str();
    const std::string firstWord = type.substr(0, type.find_first_of(" <&*"));
    if (kNotTypes.count(firstWord) != 0)
        return false;
    // One bare word is an argument, not a parameter.
    const bool marked = type.find_first_of("&*") != std::string::npos || type.find(' ') != std::string::npos;
    // An unnamed parameter passes if its type has a mark or a space, as "QString&" or "unsigned
    // int" has; "count" has neither.
    if (name.empty() && !marked)
        return false;
    out.type = type;
    out.name = name;
    return true;
}

// Values and lvalue references count, const or not; pointers do not match.
bool IsStringType(const std::string& type)
{
    static const std::regex kString(R"(^(const )?(QString|std::string|QStringView|std::string_view)( ?&)?$)");
    return std::regex_match(type, kString);
}

// The whole name must match, in either case: "smtpUser" does, "userId" does not.
bool IsUserName(const std::string& name)
{
    static const std::regex kUser(R"(^(user|userName|login|\w*User|\w*UserName|\w*Login)$)", std::regex::icase);
    return std::regex_match(name, kUser);
}

// Only the bare words match, so "newPassword" is not one.
bool IsPasswordName(const std::string& name)
{
    static const std::regex kPassword(R"(^(password|pass|pwd)$)", std::regex::icase);
    return std::regex_match(name, kPassword);
}

// Case matters here, and any word characters may follow the verb: "SetFlag" matches, "setFlag"
// does not, and "Settle" does.
bool IsWriteName(const std::string& name)
{
    static const std::regex kWrite(R"(^(Upload|Update|Create|Delete|Replace|Set|Mark|Send|Save)\w*$)");
    return std::regex_match(name, kWrite);
}

// Words that can stand before a '(' without naming a function whose parameters are of interest.
bool IsKeyword(const std::string& word)
{
    static const std::set<std::string> kKeywords = {"if",     "for",      "while",    "switch",  "return",
                                                    "sizeof", "alignof",  "decltype", "catch",   "static_assert",
                                                    "assert", "noexcept", "Q_UNUSED", "defined", "operator"};
    return kKeywords.count(word) != 0;
}

int LineAt(std::string_view text, std::size_t offset)
{
    return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(offset), '\n'));
}

// The name a parameter list belongs to: the word before it, the pointer's
// name in "(*name)(", or "lambda" after a capture list.
std::string OwnerName(std::string_view text, std::size_t open)
{
    std::size_t end = open;
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\n' || text[end - 1] == '\t'))
        --end;
    // Here and below an empty name means that the list has no owner, and CheckSource skips it.
    if (end == 0)
        return {};
    if (text[end - 1] == ']')
        return "lambda";
    // For "void (*done)(int a)" this walks back from the ')' before the list to the nearest '('
    // and finds "*done". Without a leading * or &, as when the result of a call is called, there
    // is no name.
    if (text[end - 1] == ')') {
        std::size_t start = end - 1;
        while (start > 0 && text[start] != '(')
            --start;
        // The ')' is at end - 1 and the '(' at start, so end - 2 - start characters lie between: 5
        // for "(*name)".
        const std::string inner = Squeezed(text.substr(start + 1, end - 2 - start));
        if (StartsWith(inner, "*") || StartsWith(inner, "&"))
            return Trimmed(inner.substr(1));
        return {};
    }
    std::size_t start = end;
    while (start > 0 && IsWordChar(text[start - 1]))
        --start;
    return std::string(text.substr(start, end - start));
}

}  // namespace

// The result is as long as the source. Quotes themselves stay, so a default value still looks like
// one, while brackets and commas inside a literal can no longer upset the matching.
std::string Blank(std::string_view source)
{
    std::string out(source);
    const std::size_t n = source.size();
    std::size_t i = 0;
    const auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < n; ++k)
            if (out[k] != '\n')
                out[k] = ' ';
    };
    while (i < n) {
        const char c = source[i];
        if (c == '/' && i + 1 < n && source[i + 1] == '/') {
            std::size_t end = source.find('\n', i);
            end = end == std::string_view::npos ? n : end;
            blank(i, end);
            i = end;
        } else if (c == '/' && i + 1 < n && source[i + 1] == '*') {
            std::size_t end = source.find("*/", i + 2);
            end = end == std::string_view::npos ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (c == '"' && i > 0 && source[i - 1] == 'R') {
            const std::size_t open = source.find('(', i);
            // A raw string ends only at its own delimiter: R"x(a)x" is closed by )x", and a plain
            // quote inside it does not count.
            const std::string close = ")" + std::string(source.substr(i + 1, open - i - 1)) + "\"";
            std::size_t end = open == std::string_view::npos ? n : source.find(close, open);
            end = end == std::string_view::npos ? n : end + close.size();
            blank(i + 1, end - 1);
            i = end;
        } else if (c == '"' || (c == '\'' && !(i > 0 && source[i - 1] >= '0' && source[i - 1] <= '9'))) {
            // An apostrophe after a digit, as in 1'000, does not get here. A backslash skips the
            // next character too, so \" does not end the string, and a line break ends a literal
            // left open.
            std::size_t j = i + 1;
            while (j < n && source[j] != c && source[j] != '\n')
                j += source[j] == '\\' ? 2 : 1;
            blank(i + 1, std::min(j, n));
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

std::vector<Finding> CheckSource(std::string_view path, std::string_view source)
{
    std::vector<Finding> findings;
    if (StartsWith(path, "toolkit/"))
        return findings;  // below core: its logins are the mail server's, not the service's
    const bool writesHere = StartsWith(path, "sync/");
    const std::string text = Blank(source);
    // Goes on from the next '(' rather than from the closing one, so that lists nested in this
    // one, such as a lambda's inside a call, are examined in their own right.
    for (std::size_t open = text.find('('); open != std::string::npos; open = text.find('(', open + 1)) {
        const std::string owner = OwnerName(text, open);
        if (owner.empty() || IsKeyword(owner))
            continue;
        const std::size_t close = MatchingClose(text, open);
        if (close == std::string::npos)
            break;
        const std::vector<std::string> items = Items(std::string_view(text).substr(open + 1, close - open - 1));
        std::vector<Parameter> parameters;
        for (const std::string& item : items) {
            Parameter p;
            if (!ReadParameter(item, p))
                break;
            parameters.push_back(p);
        }
        // One item that does not read as a parameter makes the whole list a call.
        if (items.empty() || parameters.size() != items.size())
            continue;
        const int line = LineAt(text, open);
        // Only neighbours in this order count: (host, user, password) is found at k = 1, (user,
        // host, password) is not. Writing k + 1 < size also keeps an empty vector from wrapping
        // around.
        for (std::size_t k = 0; k + 1 < parameters.size(); ++k) {
            const Parameter& a = parameters[k];
            const Parameter& b = parameters[k + 1];
            if (IsStringType(a.type) && IsStringType(b.type) && IsUserName(a.name) && IsPasswordName(b.name))
                findings.push_back({std::string(path), line, owner,
                                    "takes (" + a.name + ", " + b.name + ") apart: take one const Credentials&"});
        }
        // A list of exactly kMaxWriteParameters passes. CheckTree recognises this finding by the
        // words "positional values", so the two must change together.
        if (writesHere && IsWriteName(owner) && int(parameters.size()) > kMaxWriteParameters)
            findings.push_back({std::string(path), line, owner,
                                "writes a row of " + std::to_string(parameters.size()) +
                                    " positional values (more than " + std::to_string(kMaxWriteParameters) +
                                    "): take the record"});
    }
    return findings;
}

Allowance ParseAllowance(std::string_view text)
{
    Allowance allowance;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string path, function;
        // A line needs a path and a function; blank lines and single words are skipped, and
        // further words are ignored. Reading by words also drops the '\r' of a CRLF file.
        if (words >> path >> function)
            allowance.wide.insert({path, function});
    }
    return allowance;
}

Report CheckTree(const fs::path& root, const Allowance& allowance)
{
    Report report;
    std::set<std::pair<std::string, std::string>> wideSeen;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
            files.push_back(entry.path());
    }
    // The directory walk has no fixed order; sorting makes runs over the same tree alike.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot read " + file.string());
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Forward slashes on every platform, as the "sync/" test and the paths in the allowance
        // need.
        const std::string path = fs::relative(file, root).generic_string();
        ++report.filesChecked;
        for (Finding& f : CheckSource(path, source)) {
            const bool wide = f.message.find("positional values") != std::string::npos;
            if (wide) {
                // Recorded before the allowance is consulted; otherwise each permitted write would
                // be reported below as no longer wide. An allowance covers every list of that name
                // in the file, but not its credentials findings.
                wideSeen.insert({f.path, f.function});
                if (allowance.wide.count({f.path, f.function}) != 0)
                    continue;
            }
            report.findings.push_back(std::move(f));
        }
    }
    for (const auto& [path, function] : allowance.wide)
        if (wideSeen.count({path, function}) == 0)
            report.findings.push_back(
                {path, 0, function, "is on the list of wide writes but is no longer one: take it off the list"});
    std::stable_sort(report.findings.begin(), report.findings.end(), [](const Finding& a, const Finding& b) {
        return a.path != b.path ? a.path < b.path : a.line < b.line;
    });
    return report;
}

}  // namespace shapecheck
