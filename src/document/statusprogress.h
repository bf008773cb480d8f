#pragma once

// What the open project and its view ask of a project frame's status bar: the progress of long operations
// on the GUI thread, the date under the pointer and the plain text fields. The application's status bar
// implements it.

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/string.h>

class wxView;

class ProjectStatusBar {
public:
    virtual ~ProjectStatusBar() = default;

    virtual void showStatusProgress() = 0;
    virtual void hideStatusProgress() = 0;
    // Sets the progress label and repaints at once.
    virtual void setStatusString(wxString text) = 0;
    virtual void setStatusProgressMax(int max) = 0;
    // Sets the gauge and repaints at once.
    virtual void setStatusProgressValue(int value) = 0;
    // Whether the running operation should stop.
    virtual bool checkCancel() = 0;

    // The date under the pointer, formatted for the view's project; not-a-date-time hides it.
    virtual void setMouseDate(wxView* view, boost::posix_time::ptime const& time) = 0;
    virtual void hideMouseDate() = 0;
    virtual bool mouseDateShown() const = 0;

    // Empties every text field.
    virtual void clearFields() = 0;
};
