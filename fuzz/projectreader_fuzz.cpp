// Feeds arbitrary bytes to the project-file readers; see storepointreader.h. An input that crashes goes to
// tests/data/fuzz/, where the project-file tests replay it.
#include <cstddef>
#include <cstdint>

#include "fuzz/quietlogs.h"

#include "fuzz/storepointreader.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool const initialised = quietLogs("projectreader_fuzz");
    (void)initialised;
    storepointreader::readAndUse(data, size);
    return 0;
}
