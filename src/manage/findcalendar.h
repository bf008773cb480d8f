#pragma once

// A small modal dialog that asks for one day: the caller's date-time variable is shown in a date picker
// beside a prompt, and OK writes the picked day (at midnight) back into it.

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/optional.hpp>
#include <wx/dialog.h>

#include "controls/datefield.h"

class wxStaticText;

class FindCalendar : public wxDialog {
    wxDECLARE_CLASS(FindCalendar);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_DATE_PICKER = 10001 };

    FindCalendar();
    // The variable must outlive the dialog. Not-a-date-time in it becomes today at midnight at once; a
    // value no picker can show (an infinity) shows today and stays as it is until the user presses OK.
    FindCalendar(boost::posix_time::ptime* date, wxString const& prompt, wxWindow* parent, wxWindowID id = wxID_ANY,
                 wxString const& caption = wxEmptyString, wxPoint const& pos = wxDefaultPosition,
                 wxSize const& size = wxSize(267, 185), long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();

    void OnOkClick(wxCommandEvent& event);

    DateField* picker() const { return m_picker; }

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

private:
    boost::posix_time::ptime* m_date = nullptr;
    wxString m_prompt;
    wxStaticText* m_promptText = nullptr;
    DateField* m_picker = nullptr;
};

// Runs the dialog at the mouse pointer over a copy of the initial date: the picked day, none when cancelled.
boost::optional<boost::posix_time::ptime> pick_date(wxWindow* parent, wxString const& caption,
                                                    wxString const& prompt, boost::posix_time::ptime const& initial);
