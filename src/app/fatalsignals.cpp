#include "app/fatalsignals.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cxxabi.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <typeinfo>

#include "app/crashrecord.h"
#include "document/programfolders.h"
#include "projectfile/projectcontainer.h"

namespace {

int const kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Everything the handler needs is prepared here, since it may use neither the heap nor locks.
char g_recordPath[4096] = {};
// The fresh name the record is made under before it takes the record's name.
char g_freshPath[4096] = {};
char g_version[64] = {};
void (*g_writeCopies)(int) = nullptr;
int g_writeSeconds = 20;
char* g_reportProgram = nullptr;
char** g_reportArgv = nullptr;
std::atomic<long> g_owner{0};
alignas(16) char g_alternateStack[1024 * 1024];

// A whole write of its own, apart from the program's one: in a signal handler only async-signal-safe calls
// may be made, so this one uses nothing but write(2) and needs neither the heap nor errno of a caller.
void put(int fd, char const* text)
{
    std::size_t length = std::strlen(text);
    while (length > 0) {
        ssize_t const written = ::write(fd, text, length);
        if (written <= 0) {
            if (written < 0 && errno == EINTR)
                continue;
            return;
        }
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

// A record line as the crash record has them: "<key>: <value>".
void putLine(int fd, char const* key, char const* value)
{
    put(fd, key);
    put(fd, ": ");
    put(fd, value);
    put(fd, "\n");
}

void putNumber(int fd, long long value)
{
    char digits[24];
    int at = sizeof digits;
    digits[--at] = '\0';
    bool const negative = value < 0;
    unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        digits[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && at > 1);
    if (negative)
        digits[--at] = '-';
    put(fd, digits + at);
}

char const* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void unblockFatalSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSignals)
        sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void restoreDefaults()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

long monotonicMs()
{
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The emergency copies in a forked copy of the process, given at most the time limit.
void writeCopies(int record)
{
    if (g_writeCopies == nullptr) {
        putLine(record, crashrecord::kCopies, "none, no writer");
        return;
    }
    pid_t const child = _Fork();
    if (child == 0) {
        // A fault in the copy ends the copy.
        restoreDefaults();
        unblockFatalSignals();
        g_writeCopies(record);
        _exit(0);
    }
    if (child < 0) {
        putLine(record, crashrecord::kCopies, "could not start the writer");
        return;
    }
    long const deadline = monotonicMs() + static_cast<long>(g_writeSeconds) * 1000;
    for (;;) {
        int status = 0;
        pid_t const done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            // The writer notes what it wrote itself; only its failure is told here.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                putLine(record, crashrecord::kCopies, "the writer failed");
            return;
        }
        if (done < 0 && errno != EINTR) {
            putLine(record, crashrecord::kCopies, "lost the writer");
            return;
        }
        if (monotonicMs() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            putLine(record, crashrecord::kCopies, "the writer took too long");
            return;
        }
        struct timespec const pause{0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

// Opens the record as a new file of the handler's own, renamed over the record's name at once: whatever
// has that name (the running program's record, or a link, a pipe or a second name of another file put
// there) is replaced, never written through and never waited on. -1 when that cannot be done.
int openRecord()
{
    if (g_recordPath[0] == '\0' || g_freshPath[0] == '\0')
        return -1;
    int const fd = ::open(g_freshPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::rename(g_freshPath, g_recordPath) != 0) {
        ::close(fd);
        ::unlink(g_freshPath);
        return -1;
    }
    return fd;
}

// Writes the record, lets the copies be written and hands over to the report program; the end of the process
// for a signal, or for an error (signal 0) that ends by SIGABRT.
[[noreturn]] void reportAndEnd(int signal, char const* error)
{
    long const thread = static_cast<long>(syscall(SYS_gettid));
    long expected = 0;
    if (!g_owner.compare_exchange_strong(expected, thread)) {
        // The handler itself faulted: nothing more can be trusted.
        if (expected == thread)
            _exit(128 + (signal != 0 ? signal : SIGABRT));
        // Another thread is reporting already and will end the process.
        for (;;)
            pause();
    }
    int const record = openRecord();
    if (record >= 0) {
        put(record, crashrecord::kTitle);
        put(record, "\n");
        put(record, crashrecord::kVersion);
        put(record, ": ");
        put(record, g_version);
        if (signal != 0) {
            put(record, "\nsignal: ");
            putNumber(record, signal);
            put(record, " (");
            put(record, signalName(signal));
            put(record, ")");
        } else {
            put(record, "\nerror: ");
            // One line, whatever the error's text holds.
            for (char const* at = error; *at != '\0'; ++at) {
                char const one[2] = {*at == '\n' || *at == '\r' ? ' ' : *at, '\0'};
                put(record, one);
            }
        }
        put(record, "\nthread: ");
        putNumber(record, thread);
        put(record, thread == static_cast<long>(getpid()) ? " (main)\n" : " (worker)\n");
        put(record, "time: ");
        putNumber(record, static_cast<long long>(::time(nullptr)));
        put(record, "\nstack:\n");
        void* frames[64];
        int const count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, record);
        writeCopies(record);
        put(record, crashrecord::kEnd);
        put(record, "\n");
        ::close(record);
    }
    unblockFatalSignals();
    if (g_reportProgram != nullptr)
        execv(g_reportProgram, g_reportArgv);
    // No report, or it could not be started: the signal's own ending.
    int const ending = signal != 0 ? signal : SIGABRT;
    restoreDefaults();
    raise(ending);
    _exit(128 + ending);
}

void onFatalSignal(int signal, siginfo_t*, void*)
{
    reportAndEnd(signal, nullptr);
}

// A copy of the error's text that needs no heap once made.
char g_error[2048] = {};

void onTerminate()
{
    std::string const what = describeCurrentException();
    std::snprintf(g_error, sizeof g_error, "%s%s",
                  what == "no exception" ? "std::terminate without an exception" : "unhandled exception ",
                  what == "no exception" ? "" : what.c_str());
    reportAndEnd(0, g_error);
}

char* copyText(std::string const& text)
{
    char* const copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

} // namespace

void installFatalSignalHandlers(FatalSignalConfig const& config)
{
    makeFolders(wxString::FromUTF8(config.recordFolder));
    char stamp[32];
    std::time_t const now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string const path = config.recordFolder + "/Quorval-" + stamp + "-" +
                             std::to_string(static_cast<long>(getpid())) + ".crash";
    std::strncpy(g_recordPath, path.c_str(), sizeof g_recordPath - 1);
    std::strncpy(g_freshPath, projectfile::newFileNameBeside(path).c_str(), sizeof g_freshPath - 1);
    std::strncpy(g_version, config.version.c_str(), sizeof g_version - 1);
    g_writeCopies = config.writeCopies;
    g_writeSeconds = config.writeSeconds;
    if (!config.reportProgram.empty()) {
        g_reportProgram = copyText(config.reportProgram);
        g_reportArgv = static_cast<char**>(std::calloc(config.reportArguments.size() + 3, sizeof(char*)));
        std::size_t at = 0;
        g_reportArgv[at++] = copyText(config.reportProgram);
        for (std::string const& argument : config.reportArguments)
            g_reportArgv[at++] = copyText(argument);
        g_reportArgv[at++] = copyText(path);
        g_reportArgv[at] = nullptr;
    }
    // The first stack walk loads the unwinder; in the handler that would need the heap.
    void* frames[4];
    backtrace(frames, 4);

    stack_t stack{};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof g_alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
    std::set_terminate(onTerminate);
}

bool writeEndRecord(char const* why, std::vector<std::string> const& notEntered)
{
    // A fault while the copies are written ends the process at once, as one in the crash handling does; a
    // crash already under way ends the process itself.
    long const thread = static_cast<long>(syscall(SYS_gettid));
    long expected = 0;
    if (!g_owner.compare_exchange_strong(expected, thread))
        return false;
    int const record = openRecord();
    if (record < 0)
        return false;
    put(record, crashrecord::kTitle);
    put(record, "\n");
    putLine(record, crashrecord::kVersion, g_version);
    put(record, crashrecord::line(crashrecord::kEnded, why != nullptr ? why : "").c_str());
    for (std::string const& typing : notEntered)
        put(record, crashrecord::line(crashrecord::kNotEntered, typing).c_str());
    put(record, "time: ");
    putNumber(record, static_cast<long long>(::time(nullptr)));
    put(record, "\n");
    writeCopies(record);
    put(record, crashrecord::kEnd);
    put(record, "\n");
    return ::close(record) == 0;
}

void endWithFatalError(char const* what)
{
    reportAndEnd(0, what != nullptr ? what : "unknown error");
}

std::string describeCurrentException()
{
    try {
        std::exception_ptr const current = std::current_exception();
        if (!current)
            return "no exception";
        std::type_info const* const type = abi::__cxa_current_exception_type();
        std::string name = type != nullptr ? type->name() : "unknown type";
        int status = 0;
        if (char* const readable = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status)) {
            if (status == 0)
                name = readable;
            std::free(readable);
        }
        try {
            std::rethrow_exception(current);
        } catch (std::exception const& error) {
            return name + ": " + error.what();
        } catch (...) {
            return name;
        }
    } catch (...) {
        return "an exception that could not be described";
    }
}

std::string crashRecordPath()
{
    return g_recordPath;
}

void forceCrashNow()
{
    __builtin_trap();
}
