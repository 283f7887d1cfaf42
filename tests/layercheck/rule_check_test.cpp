/*
 * Checks two rules on whole fixture trees: a file name belongs to one folder, and an icon number
 * gets its name once, in one header. Each test runs a check on rules_clean, where nothing may be
 * said, and on rules_broken, and compares the full text that RuleSaid makes of the violations.
 * Both checks also take a list of exceptions, which is tried on the broken tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "rule_check.h"
#include "support/test_paths.h"

namespace layercheck {
namespace {

const std::filesystem::path kRuleFixtures = std::filesystem::path(qm_test::DataPath().toStdString()) / "fixtures";

std::vector<std::string> RuleSaid(const std::vector<Violation>& violations)
{
    std::vector<std::string> out;
    for (const Violation& v : violations)
        out.push_back(v.path + ":" + std::to_string(v.line) + ": " + v.message);
    return out;
}

TEST(RuleCheckTest, FilesOfOneNameInTwoFoldersAreEachReported)
{
    const struct {
        const char* what;
        const char* fixture;
        // Bare names without folder or extension, so the one entry ai_chat silences all three
        // reports.
        std::set<std::string> tolerated;
        std::vector<std::string> said;
    } cases[] = {
        {"clean", "rules_clean", {}, {}},
        // A header and its source share a name in one folder; the entry
        // point beside the folders is no layer's file.
        {"three folders",
         "rules_broken",
         {},
         {"admin/ai_chat.cpp:1: the name ai_chat is also used in sync/, ui/; give each file a name of its own",
          "sync/ai_chat.h:1: the name ai_chat is also used in admin/, ui/; give each file a name of its own",
          "ui/ai_chat.cpp:1: the name ai_chat is also used in admin/, sync/; give each file a name of its own"}},
        {"tolerated for now", "rules_broken", {"ai_chat"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RuleSaid(CheckFileNames(kRuleFixtures / c.fixture, c.tolerated)), c.said);
    }
}

TEST(RuleCheckTest, AnIconNumberIsNamedOnceAndOnlyInTheIconHeader)
{
    EXPECT_EQ(RuleSaid(CheckIconNumbers(kRuleFixtures / "rules_clean", "core/icon_numbers.h")), std::vector<std::string>{});
    EXPECT_EQ(RuleSaid(CheckIconNumbers(kRuleFixtures / "rules_broken", "core/icon_numbers.h")),
              (std::vector<std::string>{
                  "admin/pupils_window.cpp:3: icon 200 is named kPupilPlusIcon outside core/icon_numbers.h; "
                  "use kPlusIcon from there",
                  "admin/pupils_window.cpp:4: icon 121 is named kFrontIcon outside core/icon_numbers.h; "
                  "name it there",
                  "admin/pupils_window.cpp:4: icon 120 is named kPreIcon outside core/icon_numbers.h; "
                  "name it there",
                  "core/icon_numbers.h:6: icon 200 is named again as kAddIcon (first kPlusIcon, line 3)",
              }));
    // A file left for later is passed over; the header is checked all the same.
    EXPECT_EQ(RuleSaid(CheckIconNumbers(kRuleFixtures / "rules_broken", "core/icon_numbers.h",
                                        {"admin/pupils_window.cpp"})),
              std::vector<std::string>{"core/icon_numbers.h:6: icon 200 is named again as kAddIcon (first kPlusIcon, "
                                       "line 3)"});
}

}  // namespace
}  // namespace layercheck
