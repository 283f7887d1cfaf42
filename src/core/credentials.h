#pragma once

// A teacher's user name and password as one value, so that the two travel
// together to every request that signs itself.

#include <QString>

namespace qm {

struct Credentials {
    QString user;
    QString password;  // secret: never logged, shown or put on a command line
};

// A restart hands the password to the new process in this environment
// variable, which it reads once and clears; never on its command line.
inline constexpr const char* kPasswordEnvironmentVariable = "QUILLMARK_SIGNIN_PASSWORD";

}  // namespace qm
