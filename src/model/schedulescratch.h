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
    // The version of the network (ActivityManager::m_structureVersion) that the edges were built from; they
    // are kept while it stands. Edges that hold Retained Logic bridges belong to their run only.
    std::uint64_t edgesVersion = 0;
    bool edgesKept = false;
};
