#pragma once

#include <memory>
#include <string>

class HttpTestServer;

// The world the journey's program runs in.
struct JourneyWorld {
    std::string home;
    std::unique_ptr<HttpTestServer> server;
    // What the server answers unless a test says otherwise (the update check's document); a test that
    // changes the answer puts this one back.
    std::string serverReply;
};

JourneyWorld& journeyWorld();
