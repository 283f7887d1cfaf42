// The environment for a test that starts its own executable again to run one
// named test in a child process.
#pragma once

#include <QProcessEnvironment>

namespace qm_test {

// Without the shard settings ctest gives the parent: under them the child
// would run only its shard's share of the filter, often nothing, and pass.
inline QProcessEnvironment ChildTestEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

}  // namespace qm_test
