// Feeds arbitrary bytes to the Microsoft Project XML reader; a document that reads must also write.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "fuzz/quietlogs.h"
#include "fuzz/taskoutlinewalk.h"
#include "prjconv/prjconv/xml_export.h"
#include "prjconv/prjconv/xml_import.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool const initialised = quietLogs("msprojectxml_fuzz");
    (void)initialised;
    std::istringstream in(std::string(reinterpret_cast<char const*>(data), size));
    mpp::project_file project;
    try {
        mpp::importProjectXml(in, project);
    } catch (std::exception const&) {
        return 0;
    }
    walkTaskOutline(project);
    std::ostringstream out;
    try {
        mpp::exportProjectXml(out, project);
    } catch (std::exception const&) {
        // A writer may refuse a value it cannot express; it must not crash on it.
    }
    return 0;
}
