// The update protocol: every change of the project reaches the view as hint bits, which are applied here in
// one fixed order (reschedule, switch layout, reorganise, synchronise, scroll, refresh).

#include <algorithm>
#include <cmath>

#include <glog/logging.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/window.h>

#include "columns/columnmanager.h"
#include "document/projectcommandprocessor.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/statusprogress.h"
#include "layout/networklines.h"
#include "layout/organizations.h"
#include "model/activitymanager.h"
#include "model/scheduleresults.h"
#include "model/storepoint.h"
#include "view/activityselection.h"
#include "view/barsplitter.h"
#include "view/chartscroll.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "view/resourcedialogs.h"
#include "view/tablewindows.h"
#include "visualizer/schedulevisualizer.h"
#include "visualizer/timescale.h"

namespace {

// Hints that keep arriving while the queued ones are applied would never let an update end.
constexpr int kMaximumQueuedRounds = 100;

// The bits of an update that only paints again what is there (a loose text or image moved).
constexpr unsigned kRepaintOnly =
    UH_REFRESH_ALL | UH_REFRESH_VISUAL | UH_REFRESH_TIMESCALE | UH_REFRESH_COLUMNS | UH_REFRESH_NETWORK_LINES;

} // namespace

ProjectViewUpdateHints ProjectView::hintsOf(wxObject* hint)
{
    if (hint != nullptr && hint->GetClassInfo() != nullptr &&
        wxString(hint->GetClassInfo()->GetClassName()) == "ProjectViewUpdateHints") {
        auto const* hints = static_cast<ProjectViewUpdateHints const*>(hint);
        return ProjectViewUpdateHints(hints->m_flags, hints->m_reason);
    }
    return ProjectViewUpdateHints(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_SYNC_SCROLLBARS, "default");
}

void ProjectView::mergeHints(ProjectViewUpdateHints& into, ProjectViewUpdateHints const& hints)
{
    into.m_flags |= hints.m_flags;
    // Appended in place: a frozen view can gather thousands of hints (one per command of a Replace All).
    if (!into.m_reason.empty())
        into.m_reason << ", ";
    into.m_reason << hints.m_reason;
}

void ProjectView::OnUpdate(wxView*, wxObject* hint)
{
    ProjectViewUpdateHints hints = hintsOf(hint);
    // Every change a command makes reaches the views while its Do or Undo runs. With automatic scheduling on,
    // any of them that is more than a repaint may have moved dates (a calendar, a new or pasted activity, a
    // link), so it is scheduled here, whichever command made it and whatever its own hint says.
    if (m_realTimeScheduling && (hints.m_flags & ~kRepaintOnly) != 0 && GetDocument() != nullptr &&
        commandUnderWay(GetDocument()->GetCommandProcessor()))
        hints.m_flags |= UH_RESCHEDULE;
    if (m_updatesFrozen > 0) {
        LOG(INFO) << "Updates frozen. Delaying this update (" << hints.m_reason.utf8_string() << ") until unfrozen";
        mergeHints(m_pendingHints, hints);
        return;
    }
    if (m_updating) {
        // A dialog or a progress repaint inside an update can send another one; it runs once this one ends.
        LOG(INFO) << "Update arrived during an update. Delaying this update (" << hints.m_reason.utf8_string()
                  << ") until the running one ends";
        mergeHints(m_queuedHints, hints);
        return;
    }
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } const running(m_updating);
    applyUpdate(hints);
    for (int round = 0; m_queuedHints.m_flags != 0; ++round) {
        ProjectViewUpdateHints const queued(m_queuedHints.m_flags, m_queuedHints.m_reason);
        m_queuedHints = ProjectViewUpdateHints(0, wxString());
        if (round == kMaximumQueuedRounds) {
            LOG(WARNING) << "Updates keep arriving while updating; the last ones (" << queued.m_reason.utf8_string()
                         << ") are left out";
            break;
        }
        applyUpdate(queued);
    }
}

void ProjectView::applyUpdate(ProjectViewUpdateHints const& hints)
{
    unsigned flags = hints.m_flags;
    LOG(INFO) << "Beginning update (" << hints.m_reason.utf8_string() << ")";
    auto const layout = activeLayout();
    if (!layout)
        return;
    ProjectManager& project = *projectDocument()->PM();

    // A deletion's Do sets aside the bar chart's organisation that it replaces; its Undo, having put the
    // schedule back as the Do found it, takes that back instead of organising the same schedule again. Any
    // other organise frees it (another view of the document would, each replacing the other's), and the
    // Undo's reschedule must leave every result of the schedule as it was then.
    ActivityCodeBarOrganization& bars = project.barOrganization();
    Storepoint* const storepoint = activeStorepoint();
    bool const alone = GetDocument() == nullptr || GetDocument()->GetViews().GetCount() == 1;
    bool const settingAside =
        m_settingAsideFor != 0 && alone && storepoint != nullptr && getLayoutStyle() == BAR_CHART_VIEW;
    bool takingBack = m_takingBackFor != 0 && alone && storepoint != nullptr &&
                      getLayoutStyle() == BAR_CHART_VIEW && m_setAsideResults &&
                      m_setAsideResultsFor == m_takingBackFor && bars.canTakeBack(m_takingBackFor);
    std::unique_ptr<ScheduleResults> keptBefore =
        settingAside ? std::make_unique<ScheduleResults>(*storepoint->activityManager(),
                                                         ScheduleResults::RelationshipsOnly)
                     : nullptr;
    bool const reschedules =
        (flags & UH_FORCE_RESCHEDULE) || ((flags & UH_RESCHEDULE) && m_realTimeScheduling);
    std::unique_ptr<ScheduleResults> const heldBefore =
        takingBack && reschedules
            ? std::make_unique<ScheduleResults>(*storepoint->activityManager(), ScheduleResults::Everything)
            : nullptr;

    bool rescheduled = false;
    if (flags & UH_FORCE_RESCHEDULE) {
        LOG(INFO) << "  Forcing reschedule";
        reschedule();
        rescheduled = true;
    } else if (flags & UH_RESCHEDULE) {
        LOG(INFO) << "  Reschedule";
        if (m_realTimeScheduling) {
            reschedule();
            rescheduled = true;
        }
    }

    if (flags & UH_SWITCH_LAYOUT) {
        LOG(INFO) << "  Switch layout";
        if (m_reorganizeOnLayoutSwitch) {
            flags |= UH_REORGANIZE;
            m_reorganizeOnLayoutSwitch = false;
        }
        updateMenus();
    }

    if (takingBack) {
        ActivityManager const& manager = *storepoint->activityManager();
        takingBack =
            (!heldBefore || heldBefore->heldBy(manager)) && m_setAsideResults->sameRelationships(manager);
    }
    if (m_takingBackFor != 0 || settingAside) {
        m_setAsideResults.reset();
        m_setAsideResultsFor = 0;
    }

    if (rescheduled || (flags & UH_REORGANIZE)) {
        LOG(INFO) << ((flags & UH_REORGANIZE) ? "  Reorganize" : "  Reorganize due to rescheduling");
        if (!(flags & UH_SWITCH_LAYOUT))
            m_reorganizeOnLayoutSwitch = true;
        if (getLayoutStyle() == NETWORK_VIEW)
            project.barOrganization().organize();
        bool const barChart = getLayoutStyle() == BAR_CHART_VIEW;
        if (!(barChart && takingBack && bars.takeBack(m_takingBackFor))) {
            if (barChart && settingAside) {
                bars.organizeSettingAside(m_settingAsideFor);
                m_setAsideResults = std::move(keptBefore);
                m_setAsideResultsFor = m_settingAsideFor;
            } else {
                getOrganization().organize();
            }
        }
        if (m_visualWindow != nullptr)
            m_visualWindow->rowsChanged();
        // The grouping levels indent the table: a change of them changes its width, and the divider that
        // follows it shrinks the chart.
        if ((flags & UH_REORGANIZE) && getLayoutStyle() == BAR_CHART_VIEW && fitTableWidth())
            flags |= UH_SYNC_SCROLLBARS | UH_REFRESH_COLUMNS;
        if (ProjectStatusBar* const bar = getStatusBar())
            bar->hideStatusProgress();
        refreshStatusBarTexts();
    }

    if (flags & UH_REORGANIZE_ALL) {
        LOG(INFO) << "  Reorganize all";
        project.barOrganization().organize();
        project.networkOrganization().organize();
        if (m_visualWindow != nullptr)
            m_visualWindow->rowsChanged();
        if (ProjectStatusBar* const bar = getStatusBar())
            bar->hideStatusProgress();
        refreshStatusBarTexts();
    }

    if (flags & UH_SYNC_SELECTION) {
        LOG(INFO) << "  Sync selection";
        syncActivitySelection();
    } else if (rescheduled) {
        // The relationship panes show the dates and floats of the activities they list, which the schedule
        // has just moved.
        syncRelationshipPanes();
    }

    if (flags & UH_SCROLL_TO_SELECTION) {
        LOG(INFO) << "  Scroll to selection";
        if (m_selection && !m_selection->empty())
            scrollToActivity(m_selection->getFocused(), false);
    }

    if (flags & UH_SYNC_SCROLLBARS) {
        LOG(INFO) << "  Sync scrollbars";
        if (m_visualWindow != nullptr)
            m_visualWindow->syncScrolling(true);
        syncScrollbars();
    }

    if (flags & UH_REFRESH_ALL) {
        if (getLayoutStyle() == BAR_CHART_VIEW) {
            LOG(INFO) << "  Refresh all windows (bar chart)";
            flags |= UH_REFRESH_COLUMNS | UH_REFRESH_TIMESCALE | UH_REFRESH_VISUAL;
        } else if (getLayoutStyle() == NETWORK_VIEW) {
            LOG(INFO) << "  Refresh all windows (network)";
            flags |= UH_REFRESH_TIMESCALE | UH_REFRESH_VISUAL | UH_REFRESH_NETWORK_LINES;
        }
    }
    if (flags & UH_REFRESH_NETWORK_LINES) {
        LOG(INFO) << "  Refresh network lines";
        refreshWindow(m_networkLineWindow);
    }
    if (flags & UH_REFRESH_VISUAL) {
        LOG(INFO) << "  Refresh visual view";
        // A frame of a gesture on the canvas redraws only what the gesture changed.
        if (m_visualWindow == nullptr || !m_visualWindow->refreshGestureFrame())
            refreshWindow(m_visualWindow);
        if (m_resourceGraphPane != nullptr)
            m_resourceGraphPane->refreshGraph();
    }
    if (flags & UH_REFRESH_TIMESCALE) {
        LOG(INFO) << "  Refresh timescale";
        refreshWindow(m_timescaleWindow);
    }
    if (flags & UH_REFRESH_COLUMNS) {
        // A frame of a selection gesture redraws only the table's rows whose selection it changed.
        int top = 0, bottom = 0;
        if (m_visualWindow != nullptr && m_listView != nullptr && m_visualWindow->takeTableFrameRows(top, bottom) &&
            m_listView->refreshRows(top, bottom)) {
            LOG(INFO) << "  Refresh the table's rows of the selection";
        } else if (m_visualWindow != nullptr && m_listView != nullptr && m_visualWindow->routesKeptThroughRefresh() &&
                   m_listView->refreshSelectionRows()) {
            // An update that only moves the selection (an arrow step) changes the rows it leaves and enters.
            LOG(INFO) << "  Refresh the table's rows whose selection changed";
        } else {
            LOG(INFO) << "  Refresh columns";
            refreshWindow(m_listPanel);
            refreshWindow(m_listHeader);
            refreshWindow(m_listView);
        }
    }
}

bool ProjectView::reschedule()
{
    auto const layout = activeLayout();
    Storepoint* const storepoint = activeStorepoint();
    if (!layout || storepoint == nullptr)
        return false;
    boost::posix_time::ptime const date = inUpdateMode() ? storepoint->proposedDataDate() : storepoint->dataDate();
    ProjectStatusBar* const bar = getStatusBar();
    if (bar != nullptr)
        bar->showStatusProgress();
    bool const scheduled = storepoint->activityManager()->scheduleActivities(
        date, layout->schedulingOptions(),
        [this](int current, int total, std::string const& text) { return scheduleProgressUpdate(current, total, text); });
    if (bar != nullptr)
        bar->hideStatusProgress();
    enableRealTimeScheduling(m_realTimeScheduling && scheduled);
    if (bar != nullptr)
        bar->hideStatusProgress();
    return scheduled;
}

void ProjectView::refreshWindow(wxWindow* window)
{
    if (window == nullptr)
        return;
    window->Refresh(true);
    window->Update();
}

void ProjectView::updateFreeze()
{
    ++m_updatesFrozen;
}

void ProjectView::updateThaw()
{
    if (m_updatesFrozen == 0) {
        LOG(WARNING) << "Updates thawed without a freeze";
        return;
    }
    if (--m_updatesFrozen > 0 || m_pendingHints.m_flags == 0)
        return;
    ProjectViewUpdateHints pending(m_pendingHints.m_flags, m_pendingHints.m_reason);
    m_pendingHints = ProjectViewUpdateHints(0, wxString());
    OnUpdate(nullptr, &pending);
}

bool ProjectView::inUpdateMode() const
{
    ProjectDocument* const document = projectDocument();
    return document != nullptr && document->PM() != nullptr && document->PM()->isUpdateMode();
}

void ProjectView::enableRealTimeScheduling(bool enable)
{
    m_realTimeScheduling = enable;
    if (m_scheduleMenu != nullptr && m_scheduleMenu->FindItem(ID_AUTO_SCHEDULING) != nullptr)
        m_scheduleMenu->Check(ID_AUTO_SCHEDULING, enable);
}

bool ProjectView::scheduleProgressUpdate(int current, int total, std::string const& text)
{
    if (total <= 0)
        return true;
    double const step = std::fmod(static_cast<double>(current) / total * 100.0, 5.0);
    if (step >= 0.0001)
        return true;
    ProjectStatusBar* const bar = getStatusBar();
    if (bar == nullptr)
        return true;
    bar->setStatusString(wxString(text.c_str(), wxConvLibc));
    bar->setStatusProgressMax(total);
    bar->setStatusProgressValue(current);
    return !bar->checkCancel();
}

void ProjectView::syncScrollbars()
{
    if (m_listPanel == nullptr)
        return;
    m_listPanel->SetScrollRate(1, 0);
    fitTableWidth();
}

bool ProjectView::fitTableWidth()
{
    auto const layout = activeLayout();
    if (!layout || m_listHeader == nullptr || m_listView == nullptr)
        return false;
    // The header and the table are as wide as all the columns at the zoom they are drawn at; the pane shows
    // the part it is scrolled to.
    double const zoom = layout->getRealZoomLevel(CURRENT_VIEW);
    int const width = static_cast<int>(std::ceil(layout->columns()->getWidth() * zoom));
    m_listHeader->SetMinSize(wxSize(width, m_listHeader->GetMinSize().GetHeight()));
    m_listView->SetMinSize(wxSize(width, -1));
    m_listPanel->SetVirtualSize(width, 0);
    m_listPanel->FitInside();
    return m_barSplitter != nullptr && m_barSplitter->followTableWidth();
}

ViewLayout ProjectView::getLayoutStyle() const
{
    auto const layout = activeLayout();
    return layout ? layout->currentView : BAR_CHART_VIEW;
}

Organization& ProjectView::getOrganization() const
{
    ProjectManager& project = *projectDocument()->PM();
    if (getLayoutStyle() == BAR_CHART_VIEW)
        return project.barOrganization();
    return project.networkOrganization();
}

void ProjectView::scrollToActivity(Activity const* activity, bool centre)
{
    if (activity == nullptr || m_visualWindow == nullptr || m_visualizer == nullptr)
        return;
    wxPosition const position = m_visualizer->findActivity(activity);
    VisibleUnits visible;
    visible.firstRow = static_cast<int>(m_visualWindow->GetVisibleRowsBegin());
    visible.firstColumn = static_cast<int>(m_visualWindow->GetVisibleColumnsBegin());
    visible.lastRow = std::max(visible.firstRow, static_cast<int>(m_visualWindow->GetVisibleRowsEnd()) - 1);
    visible.lastColumn = std::max(visible.firstColumn, static_cast<int>(m_visualWindow->GetVisibleColumnsEnd()) - 1);
    auto const target = scroll_to_show(position.GetRow(), position.GetColumn(), visible, centre);
    if (!target)
        return;
    // The rows and columns first, so that the scroll bars reach as far as the chart now does.
    m_visualWindow->syncScrolling(false);
    m_visualWindow->scrollToUnits(static_cast<size_t>(target->row), static_cast<size_t>(target->column));
}
