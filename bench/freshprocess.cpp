/*
 * Takes times, memory figures and whole program runs for the benchmarks. Times pair the wall clock
 * with the thread's CPU clock, and medians and ratios treat the two separately. Memory comes from
 * the allocator and from Linux's /proc files, where the peak must be reset before it is read. A
 * fresh measurement starts this executable again and collects its standard output through a pipe.
 */
#include "bench/freshprocess.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace benchproject {

double threadCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

Times Stopwatch::elapsed() const
{
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_wall).count(),
            threadCpuMs() - m_cpu};
}

double median(std::vector<double> values)
{
    // An even count averages the middle two: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    std::size_t const middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

Times median(std::vector<Times> const& times)
{
    std::vector<double> wall, cpu;
    for (Times const& time : times) {
        wall.push_back(time.wall);
        cpu.push_back(time.cpu);
    }
    // The two medians may come from different runs.
    return {median(wall), median(cpu)};
}

double ratio(double a, double b)
{
    return b > 0 ? a / b : 0.0;
}

Times ratios(Times a, Times b)
{
    return {ratio(a.wall, b.wall), ratio(a.cpu, b.cpu)};
}

long statusKb(char const* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    char line[256];
    long value = -1;
    std::size_t const length = std::strlen(field);
    while (std::fgets(line, sizeof line, status) != nullptr) {
        // The colon check stops a name from matching a longer field that begins with it.
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            value = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return value;
}

double heapInUse()
{
    struct mallinfo2 const info = mallinfo2();
    // Large blocks mapped on their own are missing from uordblks, so hblkhd is added.
    return double(info.uordblks) + double(info.hblkhd);
}

void forgetPeak()
{
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

PeakMemory::PeakMemory()
{
    // Reset first, so that the peak and the baseline start from about the same point.
    forgetPeak();
    m_residentKb = statusKb("VmRSS");
}

double PeakMemory::bytes() const
{
    return double(statusKb("VmHWM") - m_residentKb) * 1024.0;
}

bool runThisProgram(std::vector<std::string> const& arguments, std::string& output)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return false;
    std::vector<char*> argv;
    for (std::string const& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t const child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    output.clear();
    char chunk[512];
    // Reading ends at zero, once no process holds the write end, which is why the parent closed
    // its copy above. Waiting for the child before draining the pipe could block both.
    for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        output.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace benchproject
