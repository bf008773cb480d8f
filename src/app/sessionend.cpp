#include "app/sessionend.h"

#include <signal.h>
#include <unistd.h>

#include <glib-unix.h>
#include <glog/logging.h>
#include <wx/app.h>
#include <wx/event.h>

#include <X11/Xlib.h>

namespace {

SystemEndHandler s_handler = nullptr;

// In the main loop: the signal itself only woke it.
gboolean onSignal(gpointer data)
{
    int const signal = GPOINTER_TO_INT(data);
    SystemEnd end;
    end.signal = signal;
    end.why = signal == SIGTERM ? "SIGTERM: the system asked the program to end"
                                : "SIGHUP: the session or terminal of the program ended";
    if (s_handler != nullptr)
        s_handler(end);
    return G_SOURCE_CONTINUE;
}

// The display library calls this when the connection to the display is gone, and ends the process itself
// when it returns: the work is kept first.
int onDisplayLost(Display*)
{
    SystemEnd end;
    end.why = "the connection to the display was lost";
    end.status = 1;
    if (s_handler != nullptr)
        s_handler(end);
    endProcessAsAsked(end);
}

} // namespace

void installSystemEnds(wxApp& app, SystemEndHandler handler)
{
    s_handler = handler;
    g_unix_signal_add(SIGTERM, onSignal, GINT_TO_POINTER(SIGTERM));
    g_unix_signal_add(SIGHUP, onSignal, GINT_TO_POINTER(SIGHUP));
    // Another program may still keep the session: the query is never vetoed, since the end keeps the work.
    app.Bind(wxEVT_QUERY_END_SESSION, [](wxCloseEvent& event) {
        LOG(INFO) << "The session manager asks whether the session may end";
        event.Skip();
    });
    app.Bind(wxEVT_END_SESSION, [](wxCloseEvent&) {
        SystemEnd end;
        end.why = "the session ended";
        if (s_handler != nullptr)
            s_handler(end);
        endProcessAsAsked(end);
    });
    // Installed after the toolkit's own, whose handling ends the process at once.
    XSetIOErrorHandler(onDisplayLost);
}

void endProcessAsAsked(SystemEnd const& end)
{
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
