#pragma once

// A small project on a fixed clock with every kind of data a command can touch, a fake view and a real
// command processor.

#include <memory>
#include <string>

#include <boost/date_time/posix_time/ptime.hpp>
#include <gtest/gtest.h>
#include <wx/cmdproc.h>

#include "document/projectmanager.h"
#include "libschedule/src/clock.h"
#include "tests/commands/fakecontext.h"
#include "tests/commands/projectstate.h"

class Activity;
class ActivityManager;
class LayoutData;
class Storepoint;

boost::posix_time::ptime at(int y, int m, int d, int h = 0);

class CommandTest : public ::testing::Test {
protected:
    CommandTest();
    ~CommandTest() override;

    // Submits as a menu handler does; the processor owns the command from then on.
    bool submit(wxCommand* command) { return m_processor.Submit(command, true); }
    bool undo() { return m_processor.Undo(); }
    bool redo() { return m_processor.Redo(); }
    ProjectState state() const { return captureProject(m_project); }

    ActivityManager& manager() const;
    Activity const* activity(wxString const& id) const;
    bool hasActivity(wxString const& id) const;
    // "A100 FS A110 lag 1d"-style texts of the schedule's relationships that touch the activity.
    std::string relationshipsOf(wxString const& id) const;
    std::shared_ptr<LayoutData> const& layout() const { return m_layout; }
    // A copy of the stored activity, for building an edited version.
    Activity copyOf(wxString const& id) const;

    // Submits, undoes, redoes and undoes again, checking the project after each step against the state
    // before and after the first Do.
    void expectExactRoundTrip(wxCommand* command);

    boost::posix_time::ptime m_now;
    schedule::ScopedClock m_clock;
    ProjectManager m_project;
    std::shared_ptr<Storepoint> m_storepoint;
    std::shared_ptr<Storepoint> m_baseline;
    std::shared_ptr<LayoutData> m_layout;
    std::shared_ptr<LayoutData> m_networkLayout;
    FakeContext m_context;
    wxCommandProcessor m_processor;
};
