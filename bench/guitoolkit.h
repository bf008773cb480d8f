#pragma once

#include <memory>

class wxInitializer;

namespace benchproject {

// The toolkit's GUI for a benchmark program, whose projects take their fonts from it: started with an
// application object (a plain initialiser would leave the font and pen lists empty) and an assertion handler
// that prints instead of opening a box, which would hang a run under Xvfb.
class GuiToolkit {
public:
    GuiToolkit(int& argc, char** argv);
    ~GuiToolkit();
    // False, after saying so on stderr, when there is no display to start on.
    bool ok() const;

private:
    std::unique_ptr<wxInitializer> m_init;
};

// Reads the benchmark library's flags and sends log lines from minLogLevel up to stderr; false, after saying
// so, when a flag is not known.
bool startBenchmarks(int& argc, char** argv, int minLogLevel);

} // namespace benchproject
