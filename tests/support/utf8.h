#pragma once

// Test text written as UTF-8 literals.

#include <QString>

namespace qm::test {

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace qm::test
