#include "app/startsequence.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// The start as the application meets it, event by event: OnInit's end (with or without a project on the
// command line), the main window shown (once or again), the end of the start asked for, a project opened or
// the dashboard shown meanwhile, the end done. For each order, what is due when, and what closes the start.
TEST(StartSequence, TheEndOfTheStartComesOnceTheMainWindowIsShownAndOnlyOnce)
{
    using Closing = StartSequence::Closing;
    struct Case {
        char const* what;
        // The events, and after each what the sequence answered ("y" due, "n" not, "-" no answer).
        char const* events;
        char const* answers;
        Closing closing;
        bool finished;
    };
    Case const cases[] = {
        {"shown after OnInit", "prepared shown begin finish", "n y y -", Closing::Dashboard, true},
        {"shown during OnInit", "shown prepared begin finish", "n y y -", Closing::Dashboard, true},
        {"a project on the command line", "prepared-project shown begin finish", "n y y -",
         Closing::CommandLineProject, true},
        {"shown again, asked again", "prepared shown shown begin begin finish", "n y n y n -",
         Closing::Dashboard, true},
        {"asked before the window is shown", "prepared begin shown begin finish", "n n y y -",
         Closing::Dashboard, true},
        {"never shown", "prepared begin finish", "n n -", Closing::Dashboard, false},
        {"a project opened while a question waits", "prepared shown begin taken finish", "n y y - -",
         Closing::Nothing, true},
        {"a project opened besides the command line's", "prepared-project shown begin taken finish",
         "n y y - -", Closing::CommandLineProject, true},
        {"done before it began", "prepared finish shown", "n - y", Closing::Dashboard, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        StartSequence start;
        std::istringstream events(c.events);
        std::string answers;
        for (std::string event; events >> event;) {
            if (!answers.empty())
                answers += " ";
            if (event == "prepared" || event == "prepared-project")
                answers += start.prepared(event == "prepared-project") ? "y" : "n";
            else if (event == "shown")
                answers += start.mainWindowShown() ? "y" : "n";
            else if (event == "begin")
                answers += start.begin() ? "y" : "n";
            else if (event == "taken")
                start.dashboardTaken();
            else if (event == "finish")
                start.finish();
            if (event == "taken" || event == "finish")
                answers += "-";
        }
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(start.closing(), c.closing);
        EXPECT_EQ(start.finished(), c.finished);
    }
}

} // namespace
