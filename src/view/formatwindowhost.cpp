/*
 * Forwards the Format window's requests to the project view held by reference, pushes timescale
 * and table width changes into that view's widgets, and registers the opener that builds a host
 * for each opening.
 */
#include "view/formatwindowhost.h"

#include <wx/msgdlg.h>

#include "format/optionswindow.h"
#include "view/barsplitter.h"
#include "view/managedialogs.h"
#include "view/viewdialogs.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "visualizer/timescale.h"

CommandContext* ViewFormatHost::formatContext()
{
    return &m_view;
}

wxCommandProcessor* ViewFormatHost::formatCommandProcessor()
{
    return m_view.paneCommandProcessor();
}

std::shared_ptr<LayoutData> ViewFormatHost::formatLayout() const
{
    return m_view.activeLayout();
}

void ViewFormatHost::formatUpdateFreeze()
{
    m_view.updateFreeze();
}

void ViewFormatHost::formatUpdateThaw()
{
    m_view.updateThaw();
}

ScheduleVisualizer* ViewFormatHost::formatVisualizer()
{
    return m_view.visualizer();
}

void ViewFormatHost::formatTimescaleChanged()
{
    if (m_view.m_timescaleWindow)
        m_view.m_timescaleWindow->updateFromTimescale();
    // The strip has already taken the new timescale, so the size event and layout fit the frame
    // around its updated state.
    if (m_view.m_frame) {
        m_view.m_frame->SendSizeEvent();
        m_view.m_frame->Layout();
    }
}

void ViewFormatHost::formatTableWidthChanged(int pixels)
{
    // Without a split the width is dropped, not kept for a later one.
    if (m_view.m_barSplitter && m_view.m_barSplitter->IsSplit())
        m_view.m_barSplitter->SetSashPosition(pixels, true);
}

bool ViewFormatHost::formatEditColumn(std::shared_ptr<ColumnLayout> const& column, wxWindow* parent)
{
    if (ManageDialogs* const dialogs = viewDialogs().manage)
        return dialogs->editColumn(column, parent);
    wxMessageBox(_("The column settings dialog is not installed."), _("Column Settings"), wxOK | wxICON_INFORMATION,
                 parent);
    return false;
}

void installFormatWindow()
{
    formatWindowOpener() = [](ProjectView& view, wxWindow* parent, int page) {
        // The host is a local of this call, so the window must not use it after
        // show_options_window returns.
        ViewFormatHost host(view);
        show_options_window(&host, parent, page);
    };
}
