#pragma once

// Two rules of the code base that the compiler does not see: no two source
// files of one name (without extension) in different folders, and each icon
// number named once, in the icon header. Standard library only, like the
// layer check beside it.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "layer_check.h"

namespace layercheck {

// Each source file under `root` (files directly in it left out) whose name
// without extension is shared by a file of another folder, at line 1. Names
// in `tolerated` are passed over.
std::vector<Violation> CheckFileNames(const std::filesystem::path& root, const std::set<std::string>& tolerated);

// Icon numbers are constants named k...Icon or k...Icons given a whole
// number. Reports each one set outside `iconHeader` (a path under `root`,
// with "/"), and in it each number given a second name. Files in
// `toleratedFiles` (paths like `iconHeader`) are passed over.
std::vector<Violation> CheckIconNumbers(const std::filesystem::path& root, const std::string& iconHeader,
                                        const std::set<std::string>& toleratedFiles = {});

}  // namespace layercheck
