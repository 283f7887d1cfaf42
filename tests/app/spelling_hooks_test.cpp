#include <gtest/gtest.h>

#include "app/wiring.h"
#include "handlers/dispatch_tables.h"

namespace qm {
namespace {

// The Spellchecker's controls reach it through its own rows, not a fallback
// that a row of another window could shadow.
TEST(SpellingHooks, TheSpellcheckerOwnsItsBlockOfControls) {
    ResetDispatchTables();
    WireProgram();
    const struct {
        int control;
        bool served;
    } cases[] = {{830, false}, {843, true}, {852, true}, {860, true}, {861, false}};
    for (const auto& c : cases) EXPECT_EQ(ControlHandlerOf(c.control) != nullptr, c.served) << c.control;
    ResetDispatchTables();
}

}  // namespace
}  // namespace qm
