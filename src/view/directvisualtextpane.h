#pragma once

// The typing of the network's in-place box as a pane of the project's typing, like the other panes: the box
// open over a node, the activity and the text (its description, or its original duration) it edits, and the
// refusal of a duration it cannot hold. It is entered by Enter, a click on the chart, the keyboard going to
// another pane of the project and the project's steps; Escape gives it up; an end that cannot ask names it.

#include <vector>

#include <boost/uuid/uuid.hpp>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/weakref.h>

#include "document/heldtyping.h"
#include "document/pendingtyping.h"
#include "visualizer/visualizerview.h"

class Activity;
class DirectVisualTextCtrl;
class ProjectView;

class DirectVisualTextPane : public wxEvtHandler, public PendingTypingPane {
public:
    explicit DirectVisualTextPane(ProjectView& view);
    ~DirectVisualTextPane() override;

    // Opens the box over the chart at the device position and size, for the activity's description (else
    // its original duration), holding what the activity holds (keepText) or nothing. What an open box holds
    // is entered first; typing it refuses stays there, and no other box opens.
    void open(wxPoint position, wxSize size, Activity const* activity, bool description, bool keepText);
    // Enters the box as one activity change and closes it; a box left as it opened closes without a change.
    // False when the box holds a duration that cannot be stored: the refusal is said (once for what was
    // typed, unless `sayAgain`), and the box stays with its text and takes the keyboard back.
    bool enter(bool sayAgain = false);
    // Closes the box without entering it.
    void close(bool notify);
    DirectVisualTextCtrl* box() const;
    // Which text of the activity the box edits.
    InPlaceEdit editOf(Activity const* activity) const;

    TypingEntry enterTyping() override;
    bool holdsTyping() const override;
    void keyboardMovedInProject() override;
    void keyboardBack() override;
    void nameTyping(std::vector<TypingLeftOut>& leftOut) const override;

private:
    // The box that is open: what it edits and the text it opened with.
    struct OpenBox {
        DirectVisualTextCtrl* m_directVisualTextBox = nullptr;
        // Kept by its uuid: an Undo may delete the activity while the box is up.
        boost::uuids::uuid m_directVisualTextActivity{};
        bool m_directVisualTextIsDescription = true;
        wxString opened;
        // The refusal of what is typed now has been said.
        bool refusalSaid = false;
    };

    void onDirectVisualTextBoxCommandEnter(wxCommandEvent& event);
    void onDirectVisualTextBoxKillFocus(wxFocusEvent& event);
    void onDirectVisualTextBoxTextEvent(wxCommandEvent& event);
    void onDirectVisualTextBoxCharEvent(wxKeyEvent& event);
    // The keyboard went elsewhere: once the move is over, the box's typing is entered when the keyboard went
    // to another pane of the project.
    void lookWhereTheKeyboardWent();
    // `problem`: why the calendar cannot count the duration the box reads; empty when the box cannot read it.
    bool refuse(wxString const& problem = wxString());
    void unbindClosedBoxes();

    ProjectView& m_view;
    HeldTyping<OpenBox> m_open;
    // Bound to the duration box's validator.
    wxString m_directVisualTextValue;
    // While the keyboard's leaving for another pane enters the box: a refusal said for its text is not said
    // again, and the keyboard comes back to it.
    bool m_leaving = false;
    // Closed boxes that wait for their deletion, still bound to the pane's handlers.
    std::vector<wxWeakRef<DirectVisualTextCtrl>> m_closedBoxes;
};
