#pragma once

// What the benchmarks measure in a fresh process (the first open after starting the program, its peak
// memory), and the clocks and medians their summaries print.

#include <chrono>
#include <string>
#include <vector>

namespace benchproject {

// A time on the wall clock and on the thread's CPU clock: on a loaded machine the wall clock also counts the
// time other programs held the processors, the thread's own time does not.
struct Times {
    double wall = 0;
    double cpu = 0;
};

double threadCpuMs();

class Stopwatch {
public:
    Times elapsed() const;

private:
    std::chrono::steady_clock::time_point m_wall = std::chrono::steady_clock::now();
    double m_cpu = threadCpuMs();
};

double median(std::vector<double> values);
Times median(std::vector<Times> const& times);
double ratio(double a, double b);
Times ratios(Times a, Times b);

// A field of /proc/self/status in kB; -1 when it cannot be read.
long statusKb(char const* field);
// Bytes the allocator has handed out and not had back.
double heapInUse();
// Forgets the peak memory of this process so far, so that what follows is measured alone.
void forgetPeak();
// The peak resident memory since forgetPeak, less the resident memory then, in bytes.
class PeakMemory {
public:
    PeakMemory();
    double bytes() const;

private:
    long m_residentKb;
};

// Runs this program again with the arguments (the program name first) and gives back what it printed on its
// standard output; false when it could not run or did not end cleanly.
bool runThisProgram(std::vector<std::string> const& arguments, std::string& output);

} // namespace benchproject
