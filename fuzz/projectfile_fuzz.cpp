// Feeds arbitrary bytes to the whole project-file reader as a fresh project opens them: container, settings,
// storepoints, layouts, filters, CPM checker and update mode. A file that opens must also save and open
// again, since a file we wrote that no longer opens is lost work; such an input traps like a crash. Layouts
// take the toolkit's fonts, so the target runs with a display: xvfb-run -a projectfile_fuzz ...
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "fuzz/guitoolkit.h"
#include "fuzz/quietlogs.h"

namespace {

void ignore(std::string) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    quietLogs("projectfile_fuzz");
    startToolkit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<char const*>(data), size);
    std::string saved;
    {
        ProjectManager project;
        if (!project.serializer().deserializeBytes(bytes, ignore, {}))
            return 0;
        if (!project.serializer().serializeToBytes(false, saved)) {
            std::fprintf(stderr, "an opened project did not save\n");
            __builtin_trap();
        }
    }
    ProjectManager reopened;
    if (!reopened.serializer().deserializeBytes(saved, ignore, {})) {
        std::fprintf(stderr, "a saved project did not reopen\n");
        __builtin_trap();
    }
    return 0;
}
