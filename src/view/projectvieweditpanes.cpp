// The view's own docked panes, the code selector ("acs") and the loose-text editor ("loosetext"), and how
// the panes are added to the frame's dock manager.

#include <glog/logging.h>
#include <wx/aui/framemanager.h>

#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activitycodeselector.h"
#include "editing/edituserdefinedfields.h"
#include "editing/predsuccpanel.h"
#include "view/activityeditorpane.h"
#include "view/loosetextedit.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/resourcedialogs.h"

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
        pane.Show(true);
        m_looseTextEditor->m_txtText->SetFocus();
    } else {
        pane.Hide();
    }
    m_dockManager.Update();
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
