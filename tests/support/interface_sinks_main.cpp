#include <gtest/gtest.h>

#include "ui/interface_sinks.h"

namespace {

// Windows' tests see messages and progress as the program shows them.
class InterfaceSinks : public ::testing::Environment {
public:
    void SetUp() override { qm::InstallInterfaceSinks(); }
};

const auto* const installed = ::testing::AddGlobalTestEnvironment(new InterfaceSinks);

}  // namespace
