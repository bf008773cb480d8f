// The Schedule menu's scheduling switches: automatic scheduling, and scheduling now. Scheduling itself runs
// inside the view's update that the hint starts. Sort opens the sort dialog.

#include "view/projectviewschedulemenu.h"

#include <glog/logging.h>

#include "format/sortdialog.h"
#include "view/customchildframe.h"
#include "view/formatwindowhost.h"
#include "view/projectview.h"

void bindScheduleMenu(ProjectView& view)
{
    view.Bind(
        wxEVT_MENU,
        [&view](wxCommandEvent&) {
            LOG(INFO) << "Entering Schedule > Sort";
            ViewFormatHost host(view);
            show_sort_dialog(&host, view.m_frame);
            LOG(INFO) << "Leaving Schedule > Sort";
        },
        1130);
}

void ProjectView::onScheduleAutoScheduling(wxCommandEvent&)
{
    LOG(INFO) << "Entering Schedule > Auto Scheduling";
    // Switching on does not schedule; the next change that asks for a reschedule does.
    enableRealTimeScheduling(!m_realTimeScheduling);
    LOG(INFO) << "Leaving Schedule > Auto Scheduling";
}

void ProjectView::onScheduleScheduleNow(wxCommandEvent&)
{
    LOG(INFO) << "Entering Schedule > Schedule Now";
    unsigned const refresh = UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_REORGANIZE | UH_SYNC_SCROLLBARS;
    updateAllViews(refresh | (m_realTimeScheduling ? UH_RESCHEDULE : UH_FORCE_RESCHEDULE), "schedule > schedule now");
    modify(true);
    LOG(INFO) << "Leaving Schedule > Schedule Now";
}
