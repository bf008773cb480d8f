// Feeds arbitrary bytes to the project file's container: the header tests, the inflate with its size limit
// and the Latin-1 conversion, as the file reader takes them in turn.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/quietlogs.h"
#include "projectfile/projectcontainer.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool const initialised = quietLogs("projectcontainer_fuzz");
    (void)initialised;
    std::string const buffer(reinterpret_cast<char const*>(data), size);
    std::size_t length = 0;
    wxString const header = projectfile::headerCandidate(buffer, length);
    if (length > buffer.size())
        __builtin_trap();
    if (!projectfile::isValidHeader(header))
        return 0;
    QuorvalVersion const version = projectfile::getVersionFromHeader(header);
    if (!projectfile::isCompressedFromHeader(header))
        return 0;
    std::string xml;
    // A small limit keeps the fuzzer's memory bounded; the limit's handling is what is under test.
    if (projectfile::inflateProjectXml(buffer.data() + length, buffer.size() - length, xml, 1 << 24) &&
        version < wxString("3.0"))
        xml = projectfile::latin1ToUtf8(xml);
    return 0;
}
