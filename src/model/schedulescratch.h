#pragma once

#include <cstdint>
#include <vector>

#include "model/activitymanager.h"

// Working storage of the scheduling passes, kept between runs so that a run does not allocate and fault in
// fresh pages for lists the size of the schedule each time.
struct ActivityManager::RunScratch {
    std::vector<std::int32_t> waiting;
    std::vector<std::int32_t> ready;
    std::vector<char> finished;
    // Whether every record is as loaded, with no driven dates kept from a backward pass.
    bool recordsFresh = false;
};
