#pragma once

// New IDs for a list of activities from a base ID and an increment, with the old and new IDs side by side.
// It changes nothing: after Renumber the caller submits the result as one command.

#include <string>
#include <vector>

#include <boost/uuid/uuid.hpp>
#include <wx/dialog.h>

#include "editing/renumberids.h"

class EditingPaneHost;
class wxButton;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;
class VirtualList;

class RenumberDialog : public wxDialog {
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_BASE = 10001, ID_INCREMENT = 10002, ID_PREVIEW = 10003 };

    RenumberDialog() = default;
    RenumberDialog(wxWindow* parent, EditingPaneHost* view, std::vector<boost::uuids::uuid> uuids,
                   std::string baseId, int id = 10000, wxString const& caption = _("Renumber Activities"),
                   wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 185),
                   long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    ~RenumberDialog() override = default;

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();
    static bool ShowToolTips() { return true; }

    void renumber();
    void createPreview();
    void regeneratePreview();

    void OnBaseIdTextUpdated(wxCommandEvent& event);
    void OnIncrementUpdated(wxSpinEvent& event);

    // Each activity's new ID; empty while the base cannot number them.
    RenumberActivitiesCommand::IdMap result() const;
    // The new IDs in the order of the activities; empty while the base cannot number them.
    std::vector<wxString> const& newIds() const { return m_newIds; }
    bool valid() const { return m_valid; }

    wxTextCtrl* m_baseId = nullptr;
    wxSpinCtrl* m_increment = nullptr;
    VirtualList* m_preview = nullptr;

private:
    EditingPaneHost* m_view = nullptr;
    std::string m_initialBase;
    std::vector<boost::uuids::uuid> m_uuids;
    OtherIds m_others;
    // The new ID of each uuid, by position: a keystroke renumbers into this and redraws only the rows shown.
    std::vector<wxString> m_newIds;
    bool m_valid = true;
    bool m_created = false;
};
