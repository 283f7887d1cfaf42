// qm_rulecheck --root DIR [--icons HEADER] [--tolerate NAME]... [--tolerate-icons FILE]...
// Exits 1 on any violation, 2 when it cannot run at all.

#include <exception>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "rule_check.h"

namespace fs = std::filesystem;

namespace {

int Usage()
{
    std::cerr << "usage: qm_rulecheck --root DIR [--icons HEADER] [--tolerate NAME]... [--tolerate-icons FILE]...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string root;
    // Relative to the root and written with "/", since CheckIconNumbers compares it with the paths
    // it lists.
    std::string icons = "core/icon_numbers.h";
    std::set<std::string> tolerated;
    std::set<std::string> toleratedIconFiles;
    // Each option takes the argument after it. The two tolerate options add up when repeated,
    // while a second --root or --icons replaces the first.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        if (arg == "--root")
            root = argv[++i];
        else if (arg == "--icons")
            icons = argv[++i];
        else if (arg == "--tolerate")
            tolerated.insert(argv[++i]);
        else if (arg == "--tolerate-icons")
            toleratedIconFiles.insert(argv[++i]);
        else
            return Usage();
    }
    std::error_code error;
    // The form with `error` returns false instead of throwing, so a missing folder leads to the
    // usage text and status 2.
    if (root.empty() || !fs::is_directory(root, error))
        return Usage();

    std::vector<layercheck::Violation> violations;
    // Nothing is printed until both checks have finished. If either throws, violations already
    // found are dropped and the status is 2.
    try {
        violations = layercheck::CheckFileNames(root, tolerated);
        const std::vector<layercheck::Violation> iconViolations = layercheck::CheckIconNumbers(root, icons, toleratedIconFiles);
        violations.insert(violations.end(), iconViolations.begin(), iconViolations.end());
    } catch (const std::exception& e) {
        std::cerr << "qm_rulecheck: " << e.what() << "\n";
        return 2;
    }
    // A root given as "work/src/" ends in an empty filename; its parent brings back "src", so a
    // path prints as "src/net/a.cpp".
    fs::path shown = fs::absolute(root).lexically_normal();
    if (!shown.has_filename())
        shown = shown.parent_path();
    const std::string prefix = shown.filename().generic_string() + "/";
    for (const layercheck::Violation& v : violations)
        std::cerr << prefix << v.path << ":" << v.line << ": " << v.message << "\n";
    // Printed for 0 violations too; from here on only the count decides the exit status.
    std::cerr << "rule check: " << violations.size() << (violations.size() == 1 ? " violation\n" : " violations\n");
    return violations.empty() ? 0 : 1;
}
