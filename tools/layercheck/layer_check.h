#pragma once

// Checks every quoted #include under the source root against the layer table
// (src/layers.txt). Standard library only, so it builds before anything else.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace layercheck {

struct TableError {
    int line = 0;
    std::string message;
};

struct LayerTable {
    // In the table's order, lowest first.
    std::vector<std::string> layers;
    std::map<std::string, std::set<std::string>> uses;
    // Base names (no extension) of the src/toolkit/ files forming "tkbase".
    std::set<std::string> tkbaseFiles;

    bool IsLayer(const std::string& name) const;
    // True for the layer itself and for the layers it names.
    bool MayUse(const std::string& layer, const std::string& used) const;
};

struct ParsedTable {
    LayerTable table;
    std::vector<TableError> errors;
};

// Accepts only what the build's reading of the table accepts, so that a line
// the build would skip is reported instead of silently checked.
ParsedTable ParseTable(std::string_view text);

struct Include {
    int line = 0;
    std::string text;  // between the quotes
};

// Quoted includes outside comments; <...> includes are left out.
std::vector<Include> FindIncludes(std::string_view source);

struct Violation {
    std::string path;  // relative to the root, with "/"
    int line = 0;
    std::string include;  // empty when the file itself is misplaced
    std::string message;
};

struct CheckReport {
    std::vector<Violation> violations;  // by path, then line
    int filesChecked = 0;
};

// Walks root recursively (.h .hpp .cpp .cc). Files directly in root are the
// entry point and are not checked. Throws std::runtime_error on a file that
// cannot be read.
CheckReport CheckTree(const LayerTable& table, const std::filesystem::path& root);

}  // namespace layercheck
