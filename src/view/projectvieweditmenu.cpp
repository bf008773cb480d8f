// Edit menu handlers of the project view: delete, fill and copy cells, select all or invert, collapse network
// lines, open find and replace, and move the selection a row up or down the display order.

#include <algorithm>
#include <optional>

#include <glog/logging.h>
#include <wx/cmdproc.h>

#include "columns/columnmanager.h"
#include "commands/activitydeletecommand.h"
#include "commands/copycellstocommand.h"
#include "commands/fillcellcommand.h"
#include "commands/looseimagedeletecommand.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "layout/appliedfilters.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activityselection.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"

namespace {

// An update that changes only what is selected leaves the chart's relationship lines as they were: the
// whole paint after it draws them from the routes and ink the chart kept, rather than working out every line
// of the schedule again. Only while the update runs now: one held back joins others that may change more.
class SelectionOnlyUpdate {
public:
    SelectionOnlyUpdate(ProjectViewVisualWindow* window, bool runsNow) : m_window(runsNow ? window : nullptr)
    {
        if (m_window != nullptr)
            m_window->keepRoutesThroughRefresh(true);
    }
    ~SelectionOnlyUpdate()
    {
        if (m_window != nullptr)
            m_window->keepRoutesThroughRefresh(false);
    }
    SelectionOnlyUpdate(SelectionOnlyUpdate const&) = delete;
    SelectionOnlyUpdate& operator=(SelectionOnlyUpdate const&) = delete;

private:
    ProjectViewVisualWindow* m_window;
};

// The shown activities in display order. The bar chart's rows are walked where the organisation keeps them:
// an arrow step on a schedule of 100,000 rows must not copy the list of every row to move one row on.
class ShownActivities {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit ShownActivities(Organization& organization)
        : m_organization(organization),
          m_bars(organization.type() == Organization::ACTIVITYCODEBAR
                     ? dynamic_cast<ActivityCodeBarOrganization*>(&organization)
                     : nullptr)
    {
        if (m_bars == nullptr)
            m_copy = organization.getOrganizedActivities();
    }
    // The number of places, some of which may hold no activity (a band's heading).
    std::size_t size() const { return m_bars != nullptr ? m_bars->rows().size() : m_copy.size(); }
    // The activity at a place, or null.
    Activity const* at(std::size_t place) const
    {
        if (m_bars == nullptr)
            return m_copy[place];
        OrganizedItem const* const item = m_bars->rows()[place];
        return item->type() == ORGANIZED_BARACTIVITY
                   ? static_cast<OrganizedBarActivity const*>(item)->getActiveActivity()
                   : nullptr;
    }
    // The place of an activity, or npos when it is not shown.
    std::size_t find(Activity const* activity) const
    {
        if (activity == nullptr)
            return npos;
        if (m_bars != nullptr) {
            // The row item is known by the activity; its place is found by address.
            if (OrganizedActivity const* const item = m_organization.organizedActivity(activity)) {
                std::vector<OrganizedItem*> const& rows = m_bars->rows();
                auto const found = std::find(rows.begin(), rows.end(), item);
                if (found != rows.end() && at(static_cast<std::size_t>(found - rows.begin())) == activity)
                    return static_cast<std::size_t>(found - rows.begin());
            }
        }
        for (std::size_t place = 0; place < size(); ++place) {
            if (at(place) == activity)
                return place;
        }
        return npos;
    }
    // The first place after `from` (npos: from the top) whose activity passes the test, or npos.
    template <class Pass>
    std::size_t next(std::size_t from, Pass const& pass) const
    {
        for (std::size_t place = from == npos ? 0 : from + 1; place < size(); ++place) {
            Activity const* const activity = at(place);
            if (activity != nullptr && pass(activity))
                return place;
        }
        return npos;
    }
    // The nearest place before `from` whose activity passes the test, or npos.
    template <class Pass>
    std::size_t previous(std::size_t from, Pass const& pass) const
    {
        for (std::size_t place = std::min(from, size()); place-- > 0;) {
            Activity const* const activity = at(place);
            if (activity != nullptr && pass(activity))
                return place;
        }
        return npos;
    }

private:
    Organization& m_organization;
    ActivityCodeBarOrganization* m_bars;
    std::vector<Activity const*> m_copy;
};

struct EditLog {
    char const* item;
    explicit EditLog(char const* name) : item(name) { LOG(INFO) << "Entering Edit > " << item; }
    ~EditLog() { LOG(INFO) << "Leaving Edit > " << item; }
};

} // namespace

void ProjectView::bindEditMenu()
{
    Bind(wxEVT_MENU, &ProjectView::onEditCut, this, 1038);
    Bind(wxEVT_MENU, &ProjectView::onEditCopy, this, 1039);
    Bind(wxEVT_MENU, &ProjectView::onEditFillCell, this, ID_FILL_CELL);
    Bind(wxEVT_MENU, &ProjectView::onEditDelete, this, ID_EDIT_DELETE);
    Bind(wxEVT_MENU, &ProjectView::onEditFindReplace, this, 1044);
    Bind(wxEVT_MENU, &ProjectView::onEditSelectAll, this, 1046);
    Bind(wxEVT_MENU, &ProjectView::onEditInvertSelection, this, 1047);
    Bind(wxEVT_MENU, &ProjectView::onEditLinkFS, this, 1051);
    Bind(wxEVT_MENU, &ProjectView::onEditLinkSF, this, 1052);
    Bind(wxEVT_MENU, &ProjectView::onEditLinkFF, this, 1053);
    Bind(wxEVT_MENU, &ProjectView::onEditLinkSS, this, 1054);
    Bind(wxEVT_MENU, &ProjectView::onEditUnlinkFS, this, 1056);
    Bind(wxEVT_MENU, &ProjectView::onEditUnlinkSF, this, 1057);
    Bind(wxEVT_MENU, &ProjectView::onEditUnlinkFF, this, 1058);
    Bind(wxEVT_MENU, &ProjectView::onEditUnlinkSS, this, 1059);
    Bind(wxEVT_MENU, &ProjectView::onEditUnlinkAll, this, 1060);
    Bind(wxEVT_MENU, &ProjectView::onEditCopyCellsTo, this, ID_COPY_CELLS_FIRST, ID_COPY_CELLS_LAST);
}

void ProjectView::onEditDelete(wxCommandEvent& event)
{
    EditLog const log("Delete");
    // A text field takes its own Delete key before the menus do: a Delete that comes here was chosen from
    // the menu, and deletes what the menu says whatever field holds the keyboard.
    ProjectDocument* const document = projectDocument();
    if (document == nullptr)
        return;
    if (m_selection && m_selection->activityCount() != 0) {
        if (showMessageBox(_("Are you sure you want to delete all selected activities?"), _("Delete"),
                           wxYES_NO | wxNO_DEFAULT, m_frame) != wxYES)
            return;
        std::vector<Activity const*> const doomed = selectedActivities();
        if (m_updatesFrozen != 0) {
            onEditSelectNext(false, false, false, false);
            document->GetCommandProcessor()->Submit(new ActivityDeleteCommand(doomed, this), true);
            return;
        }
        // The panes hear of the row the selection moves to before the deletion (one holding typed edits
        // commits them to the row it leaves), but the windows are painted once, by the deletion's own update,
        // instead of first with a row that may be about to go.
        updateFreeze();
        onEditSelectNext(false, false, false, false);
        ProjectViewUpdateHints moved(m_pendingHints.m_flags & ~unsigned(UH_REFRESH_ALL), m_pendingHints.m_reason);
        m_pendingHints = ProjectViewUpdateHints(0, wxString());
        updateThaw();
        if (moved.m_flags != 0)
            OnUpdate(nullptr, &moved);
        if (!document->GetCommandProcessor()->Submit(new ActivityDeleteCommand(doomed, this), true))
            updateAllViews(UH_REFRESH_ALL, "edit > delete refused");
        return;
    }
    int const image = getSelectedLooseImageId();
    if (image != -1) {
        if (showMessageBox(_("Are you sure you want to delete the selected image?"), _("Delete Image"),
                           wxYES_NO | wxNO_DEFAULT, nullptr) == wxYES)
            document->GetCommandProcessor()->Submit(new LooseImageDeleteCommand(image, this), true);
        return;
    }
    event.Skip();
}

void ProjectView::onEditFillCell(wxCommandEvent&)
{
    EditLog const log("Fill Cell");
    ProjectDocument* const document = projectDocument();
    // The table's context menu offers the item whatever the selection: with one activity, or no focused cell,
    // there is nothing to fill from or into.
    if (document == nullptr || !m_selection || m_selection->activityCount() < 2 || !m_selection->m_focusedColumn ||
        m_selection->getFocused() == nullptr)
        return;
    document->GetCommandProcessor()->Submit(new FillCellCommand(this), true);
}

void ProjectView::onEditCopyCellsTo(wxCommandEvent& event)
{
    EditLog const log("Copy Cell To");
    auto const index = static_cast<std::size_t>(static_cast<unsigned>(event.GetId() - ID_COPY_CELLS_FIRST));
    if (index >= m_copyColumns.size() || !m_copyColumns[index]) {
        LOG(ERROR) << "Trying to Copy Cells To a column outside of the column count";
        return;
    }
    if (ProjectDocument* const document = projectDocument())
        document->GetCommandProcessor()->Submit(new CopyCellsToCommand(m_copyColumns[index]->column, this), true);
}

void ProjectView::onEditSelectAll(wxCommandEvent&)
{
    EditLog const log("Select All");
    Storepoint* const storepoint = activeStorepoint();
    auto const layout = activeLayout();
    if (!m_selection || storepoint == nullptr || !layout)
        return;
    m_selection->clear();
    ActivityManager const& manager = *storepoint->activityManager();
    std::vector<Activity const*> all;
    manager.getAllActivities(all);
    std::vector<Activity const*> passed;
    layout->getAppliedFilters().filter(manager, &all, &passed);
    for (Activity const* activity : passed)
        m_selection->insert(activity);
    SelectionOnlyUpdate const selectionOnly(m_visualWindow, m_updatesFrozen == 0 && !m_updating);
    updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_ALL, "edit > select all");
}

void ProjectView::onEditInvertSelection(wxCommandEvent&)
{
    EditLog const log("Invert Selection");
    if (!m_selection)
        return;
    for (Activity const* activity : getOrganization().getOrganizedActivities())
        m_selection->toggle(activity);
    SelectionOnlyUpdate const selectionOnly(m_visualWindow, m_updatesFrozen == 0 && !m_updating);
    updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_ALL, "edit > invert selection");
}

void ProjectView::onEditCollapseNetworkLines(wxCommandEvent& event)
{
    EditLog const log("Collapse Network Lines");
    onCollapseNetworkLines(event);
}

void ProjectView::onEditFindReplace(wxCommandEvent&)
{
    LOG(INFO) << "Entering Edit > Find/Replace";
    if (m_frame != nullptr)
        m_frame->openFindDialog();
    LOG(INFO) << "Leaving Edit > Find/Replace";
}

void ProjectView::selectRow(Activity const* activity, bool toggle)
{
    if (!m_selection || activity == nullptr)
        return;
    if (!toggle) {
        scrollToActivity(activity, false);
        m_selection->clear();
        m_selection->insert(activity);
        return;
    }
    if (m_selection->toggle(activity)) {
        scrollToActivity(activity, false);
        m_selection->setFocused(activity);
    }
}

void ProjectView::focusFirstColumn()
{
    auto const layout = activeLayout();
    if (!m_selection || !layout || layout->columns()->getColumns().empty())
        return;
    m_selection->m_focusedColumn = layout->columns()->getColumns().front()->column;
}

void ProjectView::onEditSelectPrev(bool, bool control)
{
    EditLog const log("Select Prev");
    if (!m_selection)
        return;
    ShownActivities const rows(getOrganization());
    if (rows.size() == 0)
        return;
    Storepoint* const storepoint = activeStorepoint();
    bool const updating = inUpdateMode() && storepoint != nullptr;
    auto const inRange = [&](Activity const* activity) {
        return !updating || storepoint->isInUpdateRange(activity);
    };
    // The scroll that brings the new row into sight is part of the update: it leaves the lines as they are.
    SelectionOnlyUpdate const selectionOnly(m_visualWindow, m_updatesFrozen == 0 && !m_updating);
    Activity const* const focused = m_selection->getFocused();
    if (focused != nullptr) {
        std::size_t const at = rows.find(focused);
        if (at == ShownActivities::npos)
            return;
        // Rows above the focused one, nearest first.
        std::size_t const above = rows.previous(at, inRange);
        if (above == ShownActivities::npos)
            return;
        selectRow(rows.at(above), control);
    } else {
        std::size_t const last = rows.previous(rows.size(), inRange);
        if (last == ShownActivities::npos)
            return;
        selectRow(rows.at(last), false);
        focusFirstColumn();
    }
    updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_ALL, "edit > select previous");
}

void ProjectView::onEditSelectNext(bool, bool control, bool useFocused, bool insertAtEnd)
{
    EditLog const log("Select Next");
    if (!m_selection)
        return;
    ShownActivities const rows(getOrganization());
    Activity const* start = nullptr;
    if (useFocused) {
        start = m_selection->getFocused();
    } else {
        // The first selected row as the table shows it, so that where the selection lands (after a Delete)
        // never depends on the order the set keeps its members in.
        std::size_t const first =
            rows.next(ShownActivities::npos, [&](Activity const* activity) { return m_selection->contains(activity); });
        if (first == ShownActivities::npos)
            return;
        start = rows.at(first);
    }
    if (rows.size() == 0)
        return;
    Storepoint* const storepoint = activeStorepoint();
    bool const updating = inUpdateMode() && storepoint != nullptr;
    auto const inRange = [&](Activity const* activity) {
        return !updating || storepoint->isInUpdateRange(activity);
    };
    // The scroll that brings the new row into sight is part of the update: it leaves the lines as they are.
    // Not for an insertion, which changes the rows.
    std::optional<SelectionOnlyUpdate> selectionOnly;
    auto const selectionOnlyNow = [&] { selectionOnly.emplace(m_visualWindow, m_updatesFrozen == 0 && !m_updating); };
    if (start != nullptr) {
        std::size_t const at = rows.find(start);
        if (at == ShownActivities::npos)
            return;
        std::size_t const below = rows.next(at, inRange);
        if (updating) {
            if (below == ShownActivities::npos)
                return;
            selectionOnlyNow();
            selectRow(rows.at(below), control);
        } else if (below != ShownActivities::npos) {
            selectionOnlyNow();
            selectRow(rows.at(below), control);
        } else if (insertAtEnd) {
            wxCommandEvent none;
            onInsertInsertActivity(none);
            noteAddedRow(start);
            return;
        } else if (rows.previous(at, [](Activity const*) { return true; }) != ShownActivities::npos) {
            selectionOnlyNow();
            selectRow(start, false);
        } else {
            return;
        }
    } else {
        std::size_t const first = rows.next(ShownActivities::npos, inRange);
        if (first == ShownActivities::npos)
            return;
        selectionOnlyNow();
        selectRow(rows.at(first), false);
        focusFirstColumn();
    }
    updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_ALL, "edit > select next");
}
