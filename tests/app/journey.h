#pragma once

#include <memory>
#include <string>

class HttpTestServer;

// The world the journey's program runs in.
struct JourneyWorld {
    std::string home;
    std::unique_ptr<HttpTestServer> server;
};

JourneyWorld& journeyWorld();
