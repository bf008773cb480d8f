#pragma once

// Edits several relationships at once: their types and lags, deletions, and lagging one until a date. The
// changes wait until OK, which submits them as one step; lagging to a date changes the model at once.

#include <boost/container/flat_map.hpp>
#include <boost/optional.hpp>
#include <vector>

#include <wx/dialog.h>

#include "model/relationship.h"

class ActivityManager;
class FieldListCtrl;
class EditingPaneHost;

class EditRelationships : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(EditRelationships);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_DELETE = 10002, ID_LAG_TO = 10003, ID_LIST = 10005 };

    EditRelationships() = default;
    EditRelationships(EditingPaneHost* view, std::vector<Relationship> const& relationships, wxWindow* parent,
                      wxWindowID id = 10000, wxString const& caption = _("Edit Relationships"),
                      wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 185),
                      long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    ~EditRelationships() override = default;

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();
    void setListControl();
    static bool ShowToolTips() { return true; }

    void OnDeleteClick(wxCommandEvent& event);
    void OnLagtoClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);

    std::vector<Relationship> const& working() const { return m_working; }
    std::vector<Relationship> const& deleted() const { return m_deleted; }

    FieldListCtrl* m_list = nullptr;

private:
    ActivityManager* manager() const;
    // The selected row's relationship as the model holds it now; none when there is none.
    boost::optional<Relationship> selectedModelRelationship(Relationship* shown) const;

    boost::container::flat_map<Relationship::Type, wxString> m_typeNames;
    boost::container::flat_map<wxString, Relationship::Type> m_typeLookup;
    EditingPaneHost* m_view = nullptr;
    std::vector<Relationship> m_working;
    std::vector<Relationship> m_deleted;
};
