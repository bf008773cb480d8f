// Paints one page of a project file's active layout to a PNG, as the project window would show it: the
// timescale over the chart, and the table with its header beside the bar chart, or the line margin beside
// the network diagram. --zoom zooms all of them together.
//
//     qvrender FILE.qvx OUT.png [--layout NAME] [--width W --height H] [--scroll X,Y] [--zoom Z]
//
// The project is scheduled from its data date before it is organised. Needs a display for the toolkit's
// fonts: xvfb-run -a build/tools/qvrender ...
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <cairo.h>
#include <glog/logging.h>
#include <wx/app.h>
#include <wx/init.h>

#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "interaction/offscreenchart.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: qvrender FILE.qvx OUT.png [--layout NAME] [--width W --height H] "
                         "[--scroll X,Y] [--zoom Z]\n");
    return 2;
}

bool number(char const* text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    std::string const input = argv[1], output = argv[2];
    std::string layoutName;
    OffscreenChart::Page page;
    for (int i = 3; i < argc; ++i) {
        std::string const option = argv[i];
        if (i + 1 >= argc)
            return usage();
        char const* value = argv[++i];
        double a = 0, b = 0;
        if (option == "--layout") {
            layoutName = value;
        } else if (option == "--width" && number(value, a) && a > 0 && a <= 16384) {
            page.width = static_cast<int>(a);
        } else if (option == "--height" && number(value, a) && a > 0 && a <= 16384) {
            page.height = static_cast<int>(a);
        } else if (option == "--zoom" && number(value, a) && a >= 0.2 && a <= 4.0) {
            page.zoom = a;
        } else if (option == "--scroll") {
            std::string const pair = value;
            auto const comma = pair.find(',');
            if (comma == std::string::npos || !number(pair.substr(0, comma).c_str(), a) ||
                !number(pair.substr(comma + 1).c_str(), b))
                return usage();
            page.scrollX = a;
            page.scrollY = b;
        } else {
            return usage();
        }
    }

    wxApp::SetInstance(new wxApp);
    wxInitializer init(argc, argv);
    if (!init.IsOk()) {
        std::fprintf(stderr, "qvrender: could not initialise the GUI toolkit (is there a display?)\n");
        return 1;
    }
    try {
        ProjectManager project;
        if (!project.serializer().deserialize(wxString::FromUTF8(input), [](std::string) {}, {})) {
            std::fprintf(stderr, "qvrender: cannot open %s\n", input.c_str());
            return 1;
        }
        if (!layoutName.empty()) {
            auto const layout = project.getLayout(wxString::FromUTF8(layoutName));
            if (!layout || !project.setActiveLayout(layout)) {
                std::fprintf(stderr, "qvrender: no layout named %s\n", layoutName.c_str());
                return 1;
            }
        }
        auto const layout = project.getActiveLayout();
        if (!layout || layout->SP() == nullptr) {
            std::fprintf(stderr, "qvrender: the active layout shows no storepoint\n");
            return 1;
        }
        Storepoint& storepoint = *layout->SP();
        if (!storepoint.activityManager()->scheduleActivities(storepoint.dataDate(), layout->schedulingOptions()))
            std::fprintf(stderr, "qvrender: the schedule has a loop; drawing the dates as they are\n");
        OffscreenChart chart(project);
        chart.organize();
        cairo_surface_t* const surface = chart.render(page);
        if (surface == nullptr)
            return usage();
        cairo_status_t const status = cairo_surface_write_to_png(surface, output.c_str());
        cairo_surface_destroy(surface);
        if (status != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "qvrender: cannot write %s: %s\n", output.c_str(), cairo_status_to_string(status));
            return 1;
        }
    } catch (std::exception const& error) {
        std::fprintf(stderr, "qvrender: %s\n", error.what());
        return 1;
    }
    return 0;
}
