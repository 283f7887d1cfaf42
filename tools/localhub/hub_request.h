#pragma once

// One credentialed /live/ request as the endpoints see it.

#include <cstdint>
#include <string>

#include "json_util.h"

namespace localhub {

struct Request {
    Json body;
    int64_t userId = 0;
    int64_t accountId = 0;
    std::string login;
};

}  // namespace localhub
