#include "app/sessionend.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>

#include <glib-unix.h>
#include <glog/logging.h>
#include <wx/app.h>
#include <wx/event.h>

#include <X11/Xlib.h>

namespace {

SystemEndHandler s_handler = nullptr;
// Set once an end was handed over.
bool s_ending = false;
// The signals' way into the main loop: the handler writes the signal's number, the loop reads it.
int s_wake[2] = {-1, -1};

struct WatchedSignal {
    int signal;
    char const* why;
};

constexpr WatchedSignal kWatched[] = {
    {SIGTERM, "SIGTERM: the system asked the program to end"},
    {SIGHUP, "SIGHUP: the session or terminal of the program ended"},
    {SIGINT, "SIGINT: the program was interrupted from its terminal (Ctrl+C)"},
    {SIGQUIT, "SIGQUIT: the program was asked to quit from its terminal (Ctrl+\\)"},
};

// The one end the program handles; returns only when an end is under way already.
void handOver(SystemEnd const& end)
{
    if (s_ending) {
        LOG(WARNING) << "The program is ending already; it does not end again for: " << end.why;
        return;
    }
    s_ending = true;
    if (s_handler != nullptr)
        s_handler(end);
    endProcessAsAsked(end);
}

// In whichever thread the signal meets: only a write of the number, which cannot block (a full pipe holds
// one already).
extern "C" void onSignalArrived(int signal)
{
    int const saved = errno;
    unsigned char const number = static_cast<unsigned char>(signal);
    ssize_t const written = ::write(s_wake[1], &number, 1);
    (void)written;
    errno = saved;
}

// In the main loop: the signal itself only woke it.
gboolean onWake(gint fd, GIOCondition, gpointer)
{
    unsigned char number = 0;
    while (::read(fd, &number, 1) == 1) {
        for (WatchedSignal const& watched : kWatched) {
            if (watched.signal != number)
                continue;
            SystemEnd end;
            end.signal = watched.signal;
            end.why = watched.why;
            handOver(end);
        }
    }
    return G_SOURCE_CONTINUE;
}

void watchSignals()
{
    if (::pipe2(s_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        PLOG(ERROR) << "The ends the system asks for cannot be watched";
        return;
    }
    g_unix_fd_add(s_wake[0], G_IO_IN, onWake, nullptr);
    for (WatchedSignal const& watched : kWatched) {
        struct sigaction previous {};
        if (sigaction(watched.signal, nullptr, &previous) == 0 && (previous.sa_flags & SA_SIGINFO) == 0 &&
            previous.sa_handler == SIG_IGN) {
            LOG(INFO) << "Signal " << watched.signal << " was ignored when the program started and stays so";
            continue;
        }
        struct sigaction action {};
        action.sa_handler = onSignalArrived;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(watched.signal, &action, nullptr);
    }
}

// The display library calls this when the connection to the display is gone, and ends the process itself
// when it returns: the work is kept first.
int onDisplayLost(Display*)
{
    SystemEnd end;
    end.why = "the connection to the display was lost";
    end.status = 1;
    end.displayOpen = false;
    handOver(end);
    endProcessAsAsked(end);
}

} // namespace

void installSystemEnds(wxApp& app, SystemEndHandler handler)
{
    s_handler = handler;
    watchSignals();
    // Another program may still keep the session: the query is never vetoed, since the end keeps the work.
    app.Bind(wxEVT_QUERY_END_SESSION, [](wxCloseEvent& event) {
        LOG(INFO) << "The session manager asks whether the session may end";
        event.Skip();
    });
    app.Bind(wxEVT_END_SESSION, [](wxCloseEvent&) {
        SystemEnd end;
        end.why = "the session ended";
        handOver(end);
    });
    // Installed after the toolkit's own, whose handling ends the process at once.
    XSetIOErrorHandler(onDisplayLost);
}

void endProcessAsAsked(SystemEnd const& end)
{
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    if (end.signal != 0) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(end.signal, &action, nullptr);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, end.signal);
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        raise(end.signal);
    }
    _exit(end.status);
}
