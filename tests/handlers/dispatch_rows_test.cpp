// The dispatch table as built, before anything is wired at start-up: every
// command and control of the handlers below the app has its row there, and
// no number is left on a row that does nothing.

#include <gtest/gtest.h>

#include "handlers/dispatch_tables.h"

namespace qm::test {
namespace {

TEST(DispatchRows, CommandsAndControlsAreServedWithoutWiring) {
    ResetDispatchTables();
    const struct {
        const char* what;
        int number;
    } menus[] = {
        {"set attended for all listed", 147}, {"set total for all listed", 148}, {"raw edit", 183},
        {"preview", 86},                      {"report as PDF, all listed", 92}, {"spare blank page", 97},
        {"page selection", 109},              {"text to Word", 93},              {"merge with RTF, all", 96},
    };
    for (const auto& m : menus) EXPECT_NE(MenuHandlerOf(m.number), nullptr) << m.what;
    const struct {
        const char* what;
        int number;
    } controls[] = {
        {"Edit Attendance", 13},   {"the overview's cell field", 16}, {"the pupil overview", 15},
        {"the preview's Help", 192}, {"the spellchecker's word", 843}, {"Check all listed", 860},
    };
    for (const auto& c : controls) EXPECT_NE(ControlHandlerOf(c.number), nullptr) << c.what;
}

TEST(DispatchRows, NoNumberWaitsOnARowThatDoesNothing) {
    ResetDispatchTables();
    for (int n = 0; n < kDispatchNumberLimit; ++n) {
        if (HasMenuRow(n)) {
            EXPECT_NE(MenuHandlerOf(n), nullptr) << "menu " << n;
        }
        if (HasControlRow(n)) {
            EXPECT_NE(ControlHandlerOf(n), nullptr) << "control " << n;
        }
    }
}

}  // namespace
}  // namespace qm::test
