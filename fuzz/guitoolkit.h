#pragma once

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/init.h>

// The default assertion handler opens a modal box, which would hang the run; an assertion is a fault like any
// other.
inline void trapOnAssert(wxString const& file, int line, wxString const& func, wxString const& cond,
                         wxString const& msg)
{
    std::fprintf(stderr, "wx assertion failed at %s:%d in %s: %s %s\n", file.utf8_str().data(), line,
                 func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
    __builtin_trap();
}

// Targets whose readers take the toolkit's fonts start it once, with a display (xvfb-run -a).
inline void startToolkit(int* argc, char*** argv)
{
    wxApp::SetInstance(new wxApp);
    static wxInitializer initializer(*argc, *argv);
    if (!initializer.IsOk()) {
        std::fprintf(stderr, "could not initialise the GUI toolkit (run under xvfb-run -a)\n");
        std::exit(1);
    }
    wxSetAssertHandler(trapOnAssert);
}
