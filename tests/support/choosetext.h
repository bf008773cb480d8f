#pragma once

// A choice control set to a text as the user picks it: the selection changes and the control sends its event.

#include <gtest/gtest.h>
#include <wx/choice.h>

inline void chooseText(wxChoice* choice, wxString const& text)
{
    ASSERT_TRUE(choice->SetStringSelection(text)) << text;
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(choice->GetSelection());
    event.SetString(text);
    choice->GetEventHandler()->ProcessEvent(event);
}
