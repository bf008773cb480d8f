// The view's own docked panes, the code selector ("acs") and the loose-text editor ("loosetext"), and how
// the panes are added to the frame's dock manager.

#include <glog/logging.h>
#include <wx/aui/framemanager.h>
#include <wx/utils.h>

#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activitycodeselector.h"
#include "editing/edituserdefinedfields.h"
#include "editing/predsuccpanel.h"
#include "view/activityeditorpane.h"
#include "view/customchildframe.h"
#include "view/dockmanager.h"
#include "view/projectviewvisualwindow.h"
#include "view/loosetextedit.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/resourcedialogs.h"

namespace {

// The point of the screen the loose-text editor opens beside. It opens from a click on the diagram, on the text
// it edits or where a new one is placed: the pointer is there. Opened another way, it keeps to the diagram.
wxPoint loose_text_anchor(wxWindow const* diagram)
{
    wxPoint const pointer = wxGetMousePosition();
    if (diagram == nullptr)
        return pointer;
    wxRect const area = diagram->GetScreenRect();
    return area.Contains(pointer) ? pointer : wxPoint(area.x + area.width / 2, area.y + area.height / 2);
}

} // namespace

void ProjectView::addDockPane(wxString const& name, wxWindow* window)
{
    for (DockPaneSetup const& setup : dockPaneSetups()) {
        if (name == setup.name) {
            m_dockManager.AddPane(window, dockPaneInfo(setup));
            return;
        }
    }
    LOG(ERROR) << "No dock pane named '" << name.utf8_string() << "'";
}

void ProjectView::createEditingPanes()
{
    wxWindow* const managed = getManagedWindow();
    m_codeSelector = new ActivityCodeSelector(this, managed, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                              wxTAB_TRAVERSAL, "panel");
    syncActivityEditorCodes(false);
    m_looseTextEditor = new LooseTextEdit(this, managed, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxTAB_TRAVERSAL, "panel");
    createRelationshipPanes();
    m_udfPanel = new EditUserDefinedFieldsDialog(this, managed, EditUserDefinedFieldsDialog::ID_PANE);
}

void ProjectView::addEditingPanes()
{
    if (m_codeSelector != nullptr)
        addDockPane(pane_code_selector, m_codeSelector);
    if (m_looseTextEditor != nullptr)
        addDockPane(pane_loose_text, m_looseTextEditor);
    if (m_predecessorsPanel != nullptr)
        addDockPane(pane_predecessors, m_predecessorsPanel);
    if (m_successorsPanel != nullptr)
        addDockPane(pane_successors, m_successorsPanel);
    if (m_udfPanel != nullptr)
        addDockPane(pane_user_defined, m_udfPanel);
    addResourcePanes(*this);
}

void ProjectView::showLooseTextEditor(bool show)
{
    wxAuiPaneInfo& pane = m_dockManager.GetPane(pane_loose_text);
    if (!pane.IsOk() || m_looseTextEditor == nullptr)
        return;
    if (show) {
        m_looseTextEditor->syncFromData();
        // A palette that opens floats beside the text it edits, inside the main window; one the user has
        // already placed stays where it is.
        wxWindow* const main = m_frame != nullptr ? wxGetTopLevelParent(m_frame) : nullptr;
        if (pane.IsFloating() && !pane.IsShown() && main != nullptr)
            pane.FloatingPosition(floatingPaneBeside(main->GetScreenRect(), loose_text_anchor(m_visualWindow),
                                                     pane.floating_size));
        pane.Show(true);
    } else {
        pane.Hide();
    }
    m_dockManager.Update();
    if (!show)
        return;
    // The toolkit can leave the editor's controls marked as taking no input after the dock moved the editor
    // between windows while it was hidden (typing then reached nothing although the editor is enabled):
    // enabled anew, they take the keyboard.
    m_looseTextEditor->Disable();
    m_looseTextEditor->Enable();
    // A floating palette is a window of its own: it takes the keyboard, so that the typing reaches the text.
    if (pane.IsFloating() && pane.frame != nullptr)
        pane.frame->Raise();
    m_looseTextEditor->m_txtText->SetFocus();
}

void ProjectView::commitLooseTextEditor()
{
    if (m_looseTextEditor != nullptr)
        m_looseTextEditor->syncFromData();
}

void ProjectView::syncActivityEditorCodes(bool clear)
{
    Storepoint* const storepoint = activeStorepoint();
    if (m_codeSelector != nullptr && storepoint != nullptr) {
        ActivityManager const& manager = *storepoint->activityManager();
        std::vector<wxString> order;
        manager.getActivityCodesOrdering(order);
        ActivityManager::CodeOrdering values;
        manager.getActivityCodesValues(values);
        if (clear)
            m_codeSelector->clearControls();
        m_codeSelector->setActivityCodes(ActivityCodeSelector::CodeValues(values.begin(), values.end()),
                                         order);
    }
    syncActivitySelection();
}

void ProjectView::syncUserDefinedFields()
{
    if (m_udfPanel != nullptr)
        m_udfPanel->syncUserDefinedFields();
    syncActivitySelection();
}
