// qm_shapecheck --root DIR [--allow FILE]
// Exits 1 on any finding, 2 when it cannot run at all.

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "shape_check.h"

namespace fs = std::filesystem;

namespace {

// Hands back the exit code too, so that main can print and leave in one statement.
int Usage()
{
    std::cerr << "usage: qm_shapecheck --root DIR [--allow FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string rootPath;
    std::string allowPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Both options take a value, so a lone last argument is refused before it is looked at. An
        // option given twice ends in Usage as well, since its path is already filled.
        if (i + 1 >= argc)
            return Usage();
        if (arg == "--root" && rootPath.empty())
            rootPath = argv[++i];
        else if (arg == "--allow" && allowPath.empty())
            allowPath = argv[++i];
        else
            return Usage();
    }
    std::error_code error;
    // The overload with an error code reports a missing directory as false instead of throwing.
    if (rootPath.empty() || !fs::is_directory(rootPath, error))
        return Usage();

    shapecheck::Allowance allowance;
    if (!allowPath.empty()) {
        std::ifstream in(allowPath, std::ios::binary);
        if (!in) {
            std::cerr << "qm_shapecheck: cannot read " << allowPath << "\n";
            return 2;
        }
        allowance = shapecheck::ParseAllowance(
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }

    shapecheck::Report report;
    // CheckTree throws for a file it cannot open, and the directory walk can throw too; either way
    // no partial report is printed.
    try {
        report = shapecheck::CheckTree(rootPath, allowance);
    } catch (const std::exception& e) {
        std::cerr << "qm_shapecheck: " << e.what() << "\n";
        return 2;
    }
    // A trailing slash leaves the file name empty: "/work/src/" is cut to "/work/src", which makes
    // the prefix "src/".
    fs::path normal = fs::absolute(rootPath).lexically_normal();
    if (!normal.has_filename())
        normal = normal.parent_path();
    const std::string prefix = normal.filename().generic_string() + "/";
    for (const shapecheck::Finding& f : report.findings)
        std::cerr << prefix << f.path << ":" << f.line << ": " << f.function << " " << f.message << "\n";
    std::cerr << "shape check: " << report.findings.size() << " finding(s) in " << report.filesChecked
              << " files\n";
    return report.findings.empty() ? 0 : 1;
}
