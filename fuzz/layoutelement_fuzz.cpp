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

namespace {

// Reads the text of a `layouts` element into a fresh project; false when it does not read.
bool readLayouts(std::string const& layouts, ProjectManager& project)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    std::string const text = "<project version=\"4.5\"><layouts>" + layouts + "</layouts></project>";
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
    if (!readLayouts(std::string(reinterpret_cast<char const*>(data), size), project))
        return 0;
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("project");
    document.InsertEndChild(root);
    if (!project.serializer().constructLayouts(root)) {
        std::fprintf(stderr, "layouts that were read do not write\n");
        __builtin_trap();
    }
    tinyxml2::XMLPrinter printer(nullptr, true);
    for (auto const* child = root->FirstChildElement("layouts")->FirstChild(); child;
         child = child->NextSibling())
        child->Accept(&printer);
    ProjectManager reopened;
    if (!readLayouts(printer.CStr(), reopened)) {
        std::fprintf(stderr, "written layouts do not read back\n");
        __builtin_trap();
    }
    return 0;
}
