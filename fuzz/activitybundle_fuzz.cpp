// Feeds arbitrary bytes to the reader of copied activities, as a paste hands it another program's clipboard:
// the reader must take only the given bytes, and refuse what is not a bundle without crashing. A bundle that
// reads must write a text that reads again, or a copy within the program could not be pasted.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "document/activitybundle.h"
#include "fuzz/guitoolkit.h"
#include "fuzz/quietlogs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quietLogs("activitybundle_fuzz");
    wxSetAssertHandler(trapOnAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    ActivityBundle bundle;
    try {
        bundle.parseXml(reinterpret_cast<char const*>(data), size);
    } catch (ActivityBundleError const&) {
        return 0;
    }
    std::string const written = bundle.generateXml();
    ActivityBundle again;
    try {
        again.parseXml(written.data(), written.size());
    } catch (ActivityBundleError const& error) {
        std::fprintf(stderr, "a bundle that read did not read again once written: %s\n", error.what());
        __builtin_trap();
    }
    if (again.activities.size() != bundle.activities.size() ||
        again.relationships.size() != bundle.relationships.size()) {
        std::fprintf(stderr, "a bundle lost activities or relationships on the way round\n");
        __builtin_trap();
    }
    return 0;
}
