#include "view/formatopeners.h"

#include <wx/event.h>

#include "view/customchildframe.h"
#include "view/projectview.h"
#include "visualizer/timescale.h"

void bindTimescaleFormatOpener(ProjectView& view)
{
    if (view.m_timescaleWindow == nullptr)
        return;
    view.m_timescaleWindow->Bind(wxEVT_LEFT_DCLICK, [&view](wxMouseEvent& event) {
        view.openFormatWindow(nullptr, ProjectView::FORMAT_PAGE_TIMESCALE);
        // The strip's height may have changed with its tiers.
        if (view.m_frame)
            view.m_frame->Refresh(true);
        event.Skip();
    });
}
