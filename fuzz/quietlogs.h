#pragma once

#include <glog/logging.h>

// The readers log every refusal; a fuzz run would drown in them. Called once per target.
inline bool quietLogs(char const* target)
{
    google::InitGoogleLogging(target);
    FLAGS_minloglevel = 3;
    return true;
}
