// Feeds arbitrary bytes to the reader of the project file's layout elements, as the content of the `layouts`
// element of a current file. Layouts that read must write, and what was written must read again. Layouts take
// the toolkit's fonts, so the target runs with a display: xvfb-run -a layoutelement_fuzz ...
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <tinyxml2.h>

#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "fuzz/guitoolkit.h"
#include "fuzz/quietlogs.h"
#include "projectfile/xmlwriter.h"

namespace {

// Reads the text of a `layouts` element into a fresh project; false when it does not read.
bool readLayoutsElement(std::string const& element, ProjectManager& project)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    std::string const text = "<project version=\"4.5\">" + element + "</project>";
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return false;
    try {
        return project.serializer().loadLayouts(document.RootElement(), QuorvalVersion::current());
    } catch (std::exception const&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    quietLogs("layoutelement_fuzz");
    startToolkit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    ProjectManager project;
    std::string const input(reinterpret_cast<char const*>(data), size);
    if (!readLayoutsElement("<layouts>" + input + "</layouts>", project))
        return 0;
    std::string written;
    bool writes = false;
    {
        XmlWriter out(written);
        writes = project.serializer().writeLayouts(out);
    }
    if (!writes) {
        std::fprintf(stderr, "layouts that were read do not write\n");
        __builtin_trap();
    }
    ProjectManager reopened;
    if (!readLayoutsElement(written, reopened)) {
        std::fprintf(stderr, "written layouts do not read back\n");
        __builtin_trap();
    }
    return 0;
}
