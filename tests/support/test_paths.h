// Where a test executable finds its fixtures and puts what it writes. The
// folders come from one small generated file per executable, which finds
// them from where the executable is: no object carries a path of this
// checkout, so a clone elsewhere reuses the compiler cache.
#pragma once

#include <QString>
#include <QStringView>

namespace qm_test {

// Each returns its folder, without a trailing "/", followed by `tail`.
QString SourcePath(QStringView tail = {});  // the checkout
QString BinaryPath(QStringView tail = {});  // the build folder
QString DataPath(QStringView tail = {});    // this executable's folder under tests/

// The stand-in program the update tests install and start; found at run time
// so that its path stays out of the tests' compile commands.
inline QString UpdateProbePath() { return BinaryPath(u"/qm_update_probe"); }

}  // namespace qm_test
