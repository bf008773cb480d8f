#pragma once

// The in-place text box of the network diagram: a one-line text control that the view lays over an
// activity's node so that the user types its description or its original duration on the chart.
//
// How to use it (the chart canvas): call ProjectView::createDirectVisualTextBox with the device position and
// size of the node's text area, the activity, whether the description (else the original duration) is
// edited, and whether the current text is kept (a double click) or the box starts empty (a typed key, which
// the caller then passes on to ProjectView::directVisualTextBox()). Before the canvas changes the selection
// on a click elsewhere it calls ProjectView::doOnDirectVisualTextBoxCommandEnter, which commits the box (a
// duration it refuses is said and stays in the box with the keyboard); Escape in the box drops it.
// ProjectView::inPlaceEdit tells the painters which text is being edited.

#include <boost/optional.hpp>
#include <wx/textctrl.h>

class ProjectView;

class DirectVisualTextCtrl : public wxTextCtrl {
    wxDECLARE_EVENT_TABLE();

public:
    // The window id every box of a view has.
    static constexpr int ID = 1170;

    DirectVisualTextCtrl(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const& value,
                         wxPoint const& pos, wxSize const& size, long style, wxValidator const& validator,
                         wxString const& name);
    ~DirectVisualTextCtrl() override;

    // Escape drops the activity editor's pending edits and the box; every other key goes on.
    void onKeyDown(wxKeyEvent& event);

private:
    ProjectView* m_view;
};

// The count a duration box holds: blanks, an optional sign and the digits up to the first other character;
// no digits read as 0. None for a negative count or one beyond what a duration holds.
boost::optional<int> parse_in_place_duration(wxString const& text);
