#pragma once

// A parameterised case's name from words: "the reply stops part-way" becomes
// "TheReplyStopsPartWay", which gtest accepts and a reader can follow.

#include <cctype>
#include <string>

namespace qm::test {

inline std::string CaseName(const std::string& words) {
    std::string name;
    bool upper = true;
    for (const char c : words) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name.empty() ? std::string("Unnamed") : name;
}

}  // namespace qm::test
