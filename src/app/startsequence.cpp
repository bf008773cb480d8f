/*
 * Two events can arrive in either order, and whichever of prepared() and mainWindowShown() comes
 * second moves the stage to Due and returns true. After that begin() lets one caller through, and
 * finish() ends the run. A call that does not fit the current stage leaves the stage alone.
 */
#include "app/startsequence.h"

bool StartSequence::prepared(bool commandLineProject)
{
    m_closing = commandLineProject ? Closing::CommandLineProject : Closing::Dashboard;
    if (m_stage == Stage::Preparing) {
        m_stage = Stage::WaitingForMainWindow;
        return false;
    }
    if (m_stage != Stage::PreparingShown)
        return false;
    m_stage = Stage::Due;
    return true;
}

bool StartSequence::mainWindowShown()
{
    if (m_stage == Stage::Preparing) {
        m_stage = Stage::PreparingShown;
        return false;
    }
    if (m_stage != Stage::WaitingForMainWindow)
        return false;
    m_stage = Stage::Due;
    return true;
}

bool StartSequence::begin()
{
    if (m_stage != Stage::Due)
        return false;
    m_stage = Stage::Finishing;
    return true;
}

void StartSequence::dashboardTaken()
{
    // A project named on the command line stays as the closing.
    if (m_closing == Closing::Dashboard)
        m_closing = Closing::Nothing;
}

void StartSequence::finish()
{
    if (m_stage == Stage::Finishing)
        m_stage = Stage::Finished;
}
