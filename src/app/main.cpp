// The entry point: the toolkit runs the application object.

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/log.h>

#include "app/quorvalapp.h"

int main(int argc, char** argv)
{
    char const* const display = std::getenv("DISPLAY");
    char const* const wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) {
        std::fprintf(stderr, "quorval: no graphical display (DISPLAY is not set); start it from a desktop session\n");
        return 1;
    }
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    // Named here so that the application object comes along from its library.
    wxApp::SetInstance(new QuorvalApp);
    return wxEntry(argc, argv);
}
