#pragma once

// Relates one activity to many at once: the user ticks activities in a list and picks one type. The dialog
// changes nothing; its caller builds the relationships from getType() and getRelations().

#include <vector>

#include <wx/dialog.h>

#include "model/relationship.h"

class Activity;
class ActivityManager;
class CommandContext;
class EditingPaneHost;
class wxCommand;
class wxRadioBox;
class VirtualList;

// The activities the reference activity may be related to, in natural ID order: not itself, not one already
// related to it either way, and no other hammock when it is a hammock.
std::vector<Activity const*> multi_relate_candidates(ActivityManager const& manager, Activity const* reference);
// "ID - description", or the ID alone without a description.
wxString multi_relate_item_text(Activity const* activity);

class MultiRelateDlg : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(MultiRelateDlg);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_TYPE = 10002, ID_LIST = 10003 };

    MultiRelateDlg() = default;
    MultiRelateDlg(EditingPaneHost* view, Activity const* activity, bool successors, Relationship::Type type,
                   wxWindow* parent, wxWindowID id = 10000, wxString const& caption = wxString(),
                   wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
                   long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();
    static bool ShowToolTips() { return true; }

    Relationship::Type getType() const;
    std::vector<Activity const*> getRelations() const;
    // One command creating a relationship of the chosen type between the activity and each chosen one, the
    // chosen ones as successors or as predecessors; the command reports the ones it refuses.
    wxCommand* makeCommand(CommandContext* context, Activity const* activity, bool successors) const;

    void OnOkClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);

    wxRadioBox* m_type = nullptr;
    // One row per candidate, its text made only when the row is shown; the checks are kept by row.
    VirtualList* m_list = nullptr;

private:
    EditingPaneHost* m_view = nullptr;
    Activity const* m_activity = nullptr;
    // The activity of each list item, by index: two items may read the same.
    std::vector<Activity const*> m_items;
};
