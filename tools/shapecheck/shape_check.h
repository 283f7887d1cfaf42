#pragma once

// Checks the shapes of declarations that the layers cannot see: a request
// signs itself with one Credentials value, never a user name and a password
// handed apart, and a write in sync/ takes its record rather than a long row
// of positional values. Standard library only, like the layer check.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace shapecheck {

// More parameters than this in a sync/ write is a row of positional values.
inline constexpr int kMaxWriteParameters = 6;

struct Finding {
    std::string path;  // relative to the root, with "/"
    int line = 0;
    std::string function;
    std::string message;
};

// Comments, string and character literals (raw strings too) blanked to
// spaces, line breaks kept, so that offsets and line numbers still match.
std::string Blank(std::string_view source);

// The findings of one file; `path` is relative to the root and decides which
// rules apply (the write rule only under "sync/", no rule under "toolkit/").
std::vector<Finding> CheckSource(std::string_view path, std::string_view source);

// Wide writes known before the rule, as "path function" lines ('#' starts a
// comment). The list may only shrink: an entry whose write is no longer wide,
// or that names nothing, is a finding too.
struct Allowance {
    std::set<std::pair<std::string, std::string>> wide;
};
Allowance ParseAllowance(std::string_view text);

struct Report {
    std::vector<Finding> findings;  // by path, then line
    int filesChecked = 0;
};

// Walks root recursively (.h .cpp). Throws std::runtime_error on a file that
// cannot be read.
Report CheckTree(const std::filesystem::path& root, const Allowance& allowance);

}  // namespace shapecheck
