#pragma once

// The start of the program from OnInit to the end of its questions, as one sequence: the questions of the
// start (the settings file, what the last crash or kill left) wait until the main window is on the screen,
// which a window manager may grant only after OnInit has returned; they then come once; and the start closes
// with the project named on the command line, or else with the dashboard unless a project took its turn
// while a question waited. The application tells the sequence what happened; the sequence says what is due.

class StartSequence {
public:
    enum class Stage {
        // OnInit runs; the main window is not on the screen yet.
        Preparing,
        // OnInit runs, and the main window is on the screen already.
        PreparingShown,
        // OnInit is done; the main window is not on the screen yet.
        WaitingForMainWindow,
        // The end of the start is called for.
        Due,
        // The end of the start runs: its questions, then the project or the dashboard.
        Finishing,
        Finished,
    };

    // What the start closes with.
    enum class Closing { CommandLineProject, Dashboard, Nothing };

    // OnInit is done; a project was named on the command line or not. True when the end of the start is due
    // now (the main window came on the screen during OnInit).
    bool prepared(bool commandLineProject);
    // The main window came on the screen; only the first time counts. True when the end of the start is
    // due now.
    bool mainWindowShown();
    // The end of the start begins: true once, when it is due.
    bool begin();
    // A project opened, or the dashboard was shown or hidden: the dashboard no longer closes the start.
    void dashboardTaken();
    Closing closing() const { return m_closing; }
    // The end of the start is done.
    void finish();

    Stage stage() const { return m_stage; }
    bool finished() const { return m_stage == Stage::Finished; }

private:
    Stage m_stage = Stage::Preparing;
    Closing m_closing = Closing::Dashboard;
};
