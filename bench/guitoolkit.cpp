/*
 * Starts the libraries a benchmark program stands on: startBenchmarks takes the benchmark flags
 * out of argv and sets up glog, GuiToolkit starts wx, and both report failure through a bool that
 * the caller has to check.
 */
#include "bench/guitoolkit.h"

#include <cstdio>

#include <benchmark/benchmark.h>
#include <glog/logging.h>
#include <wx/app.h>
#include <wx/init.h>

namespace benchproject {

namespace {

void reportAssert(wxString const& file, int line, wxString const& func, wxString const& cond,
                  wxString const& msg)
{
    std::fprintf(stderr, "wx assertion failed at %s:%d in %s: %s %s\n", file.utf8_str().data(), line,
                 func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
}

} // namespace

GuiToolkit::GuiToolkit(int& argc, char** argv)
{
    // Set before wxInitializer runs, which would otherwise make a console application object of
    // its own; wx owns this one and deletes it at clean-up.
    wxApp::SetInstance(new wxApp);
    m_init = std::make_unique<wxInitializer>(argc, argv);
    if (!m_init->IsOk())
        std::fprintf(stderr,
                     "could not initialise the GUI toolkit (is an X server running? try xvfb-run -a)\n");
    else
        wxSetAssertHandler(reportAssert);
}

// Defined here, where wxInitializer is a complete type, because unique_ptr needs that to delete
// it.
GuiToolkit::~GuiToolkit() = default;

bool GuiToolkit::ok() const
{
    return m_init && m_init->IsOk();
}

bool startBenchmarks(int& argc, char** argv, int minLogLevel)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    google::InitGoogleLogging(argv[0]);
    FLAGS_logtostderr = true;
    FLAGS_minloglevel = minLogLevel;
    return true;
}

} // namespace benchproject
