#pragma once

// A teacher's user name and password as one value, so that the two travel
// together to every request that signs itself.

#include <QString>

namespace qm {

struct Credentials {
    QString user;
    QString password;  // secret: never logged, shown or put on a command line
};

}  // namespace qm
