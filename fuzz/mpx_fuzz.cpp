// Feeds arbitrary bytes to the MPX reader. A file that reads must write, and what was written must read
// back and write again to the same bytes: a file Quorval wrote that changes on every round trip, or no longer
// reads, loses data. Such an input traps like a crash; inputs that trapped are replayed by the MPX tests.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <sstream>
#include <string>

#include "fuzz/quietlogs.h"
#include "fuzz/taskoutlinewalk.h"
#include "prjconv/prjconv/mpx_export.h"
#include "prjconv/prjconv/mpx_import.h"

namespace {

bool read(std::string const& text, mpp::project_file& project)
{
    std::istringstream in(text);
    try {
        mpp::importProjectMpx(in, project);
        return true;
    } catch (std::exception const&) {
        return false;
    }
}

std::string write(mpp::project_file const& project)
{
    std::ostringstream out;
    mpp::exportProjectMpx(out, project);
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool const initialised = quietLogs("mpx_fuzz");
    (void)initialised;
    mpp::project_file first;
    if (!read(std::string(reinterpret_cast<char const*>(data), size), first))
        return 0;
    walkTaskOutline(first);
    std::string const written = write(first);
    mpp::project_file second;
    if (!read(written, second)) {
        std::fprintf(stderr, "a written MPX file does not read back\n");
        __builtin_trap();
    }
    std::string const again = write(second);
    if (again != written) {
        std::fprintf(stderr, "a written MPX file changes when it is read and written again:\n%s\n----\n%s\n",
                     written.c_str(), again.c_str());
        __builtin_trap();
    }
    return 0;
}
