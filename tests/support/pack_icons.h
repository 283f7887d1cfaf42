#pragma once

// Icons decoded from the program's pack under their numbers in its icon
// list, for tests that build windows showing them.

#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>

#include "core/resource_pack.h"
#include "toolkit/image.h"

namespace qm::test {

struct PackIcon {
    int number;
    const char* entry;
};

inline void LoadPackIcons(std::initializer_list<PackIcon> icons) {
    for (const PackIcon& icon : icons)
        ASSERT_EQ(tk::DecodeImage(LoadPackEntry(ProgramPack(), QString::fromLatin1(icon.entry)), icon.number),
                  icon.number)
            << icon.entry;
}

}  // namespace qm::test
