#pragma once

// A real project view over a small plan, with helpers that drive the activity editor's controls the way the
// user's typing, picking and clicking reach them (through the controls' own events).

#include <memory>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/defs.h>
#include <wx/string.h>

#include "../view/viewfixture.h"

class Activity;
class ActivityManager;
class EditActivity;
class TaskNotes;
class wxCheckBox;
class wxChoice;
class wxCommandProcessor;
class DateField;
class wxTextCtrl;
class wxWindow;

// Monday 8 January 2024 at the given hour.
boost::posix_time::ptime january(int day, int hour = 0);

// The plan on the 5-day calendar, project start 8 January 2024, data date 17 January:
// A1000 "Pour footings": unstarted Task of 5 days from the 8th, budget 1000.00, cost to date calculated;
// A1010 "Frame walls": Task of 10 days started on the 8th with 6 days left;
// A1020 "Roof": finished Task of 4 days from the 8th;
// A1030 "Handover": Start Milestone on the 22nd;
// A1040 "Permit": Finish Flag on the 12th;
// A1050 "Inspect": Task of 2 days from 08:00 on the 15th, Must Start On the 15th at 08:00, on the "7 Day"
// calendar, with notes "Bring the level".
// Cost accounts: "Total Project" with the child "Concrete"; every activity on "Total Project".
// Codes: Phase (Design: A1000; Build: A1010, A1020) and Area (North: A1000; South).
void make_plan(ProjectManager& project);

class EditorFixture : public ViewFixture {
protected:
    // Message boxes are recorded as "caption: text" and answered with m_answer.
    void SetUp() override;
    void openPlan();
    // Exactly this activity selected, as a click leaves it, and the view synchronised.
    void select(wxString const& id);
    void selectNone();
    Activity const* activity(wxString const& id) const;
    ActivityManager& schedule() const;
    EditActivity& editor() const;
    TaskNotes& notes() const;
    wxCommandProcessor& history() const;

    // What the user's input raises.
    static void type(wxTextCtrl* field, wxString const& text);
    static void choose(wxChoice* choice, wxString const& text);
    static void tick(wxCheckBox* box, bool ticked);
    static void pick(DateField* picker, boost::posix_time::ptime const& day);
    static void press(wxWindow* button);
    static void key(wxWindow* window, int code, bool control = false);

    std::vector<wxString> m_messages;
    int m_answer = wxNO;
};
