#pragma once

// The process's time zone set for the length of a scope, the one before put
// back after it, so that a test's zone never reaches the next test.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace qm::test {

class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone) {
        if (const char* tz = std::getenv("TZ")) saved_ = std::string(tz);
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneScope() {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    std::optional<std::string> saved_;
};

}  // namespace qm::test
