// Feeds arbitrary bytes to the project-file readers; see storepointreader.h. An input that crashes goes to
// tests/data/fuzz/, where the document tests replay it.
#include <cstddef>
#include <cstdint>

#include <glog/logging.h>

#include "fuzz/storepointreader.h"

namespace {

bool quietLogs()
{
    google::InitGoogleLogging("projectreader_fuzz");
    FLAGS_minloglevel = 3;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool const initialised = quietLogs();
    (void)initialised;
    storepointreader::readAndUse(data, size);
    return 0;
}
