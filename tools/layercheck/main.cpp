// qm_layercheck --table FILE --root DIR
// Exits 1 on any violation or table error, 2 when it cannot run at all.

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "layer_check.h"

namespace fs = std::filesystem;

namespace {

int Usage()
{
    std::cerr << "usage: qm_layercheck --table FILE --root DIR\n";
    return 2;
}

// Leaves out the "s" only for 1, so 0 gives "0 files"; it fits words with a regular plural.
std::string Plural(std::size_t n, const char* word)
{
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// Paths are printed from the root's parent, so "src/net/foo.cpp" for a root
// of .../src, which is how they read from the project folder.
std::string RootName(const fs::path& root)
{
    // "/work/src/" keeps its final slash when normalized and so has an empty filename; its parent
    // "/work/src" then gives "src". For "/" the name stays empty.
    fs::path normal = fs::absolute(root).lexically_normal();
    if (!normal.has_filename())
        normal = normal.parent_path();
    return normal.filename().generic_string();
}

}  // namespace

int main(int argc, char** argv)
{
    std::string tablePath;
    std::string rootPath;
    // Options come in pairs, so an argument with nothing after it leads straight to the usage
    // text. A repeated option does too, because its path is no longer empty.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        if (arg == "--table" && tablePath.empty())
            tablePath = argv[++i];
        else if (arg == "--root" && rootPath.empty())
            rootPath = argv[++i];
        else
            return Usage();
    }
    if (tablePath.empty() || rootPath.empty())
        return Usage();

    // Passed so that is_directory returns false instead of throwing; its value is not looked at.
    std::error_code error;
    std::ifstream tableFile;
    // On some systems opening a folder as a file succeeds, so a folder is not opened at all. The
    // closed stream reads as empty text and is refused by the is_open test below, while an empty
    // table file is accepted.
    if (!fs::is_directory(tablePath, error))
        tableFile.open(tablePath, std::ios::binary);
    const std::string tableText((std::istreambuf_iterator<char>(tableFile)), std::istreambuf_iterator<char>());
    if (!tableFile.is_open() || tableFile.bad()) {
        std::cerr << "qm_layercheck: cannot read the table " << tablePath << "\n";
        return 2;
    }
    if (!fs::is_directory(rootPath, error)) {
        std::cerr << "qm_layercheck: " << rootPath << " is not a folder\n";
        return 2;
    }

    const layercheck::ParsedTable parsed = layercheck::ParseTable(tableText);
    // Stops before the tree is read: with lines missing from the table, violations could come from
    // the table and not from the sources.
    if (!parsed.errors.empty()) {
        for (const layercheck::TableError& e : parsed.errors)
            std::cerr << tablePath << ":" << e.line << ": " << e.message << "\n";
        std::cerr << "layer check: " << Plural(parsed.errors.size(), "error") << " in the table " << tablePath
                  << ", nothing checked\n";
        return 1;
    }

    layercheck::CheckReport report;
    // An unreadable source file and a failure while walking the folders both end here, with status
    // 2 and no partial report.
    try {
        report = layercheck::CheckTree(parsed.table, rootPath);
    } catch (const std::exception& e) {
        std::cerr << "qm_layercheck: " << e.what() << "\n";
        return 2;
    }

    const std::string name = RootName(rootPath);
    // The name is empty for a root of "/", and no slash is added then.
    const std::string prefix = name.empty() ? std::string() : name + "/";
    for (const layercheck::Violation& v : report.violations)
        std::cerr << prefix << v.path << ":" << v.line << ": " << v.message << "\n";
    // The file count is printed on success too, so a root without any checked files shows up as "0
    // files".
    if (report.violations.empty()) {
        std::cerr << "layer check: " << Plural(std::size_t(report.filesChecked), "file") << ", no violations\n";
        return 0;
    }
    std::cerr << "layer check: " << Plural(report.violations.size(), "violation") << " in "
              << Plural(std::size_t(report.filesChecked), "file") << " checked\n";
    return 1;
}
