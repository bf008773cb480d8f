#include "interaction/tableactions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include <wx/event.h>

#include "columns/columnmanager.h"
#include "commands/commandcontext.h"
#include "document/projectmanager.h"
#include "document/updatehints.h"
#include "interaction/interactionview.h"
#include "layout/organizations.h"
#include "model/activitymanager.h"
#include "visualizer/mouseregion.h"

namespace {

void mark_layout_modified(InteractionView* view)
{
    if (auto const layout = view->activeLayout())
        layout->setModified(true);
}

} // namespace

namespace {

Activity const* row_activity(OrganizedItem const* row)
{
    return row->type() == ORGANIZED_BARACTIVITY ? static_cast<OrganizedActivity const*>(row)->getActiveActivity()
                                                : nullptr;
}

void prefetch_row(OrganizedItem const* row)
{
#if defined(__GNUC__)
    __builtin_prefetch(row);
    __builtin_prefetch(reinterpret_cast<char const*>(row) + 64);
#else
    (void)row;
#endif
}

// The row of an activity, tried first at near and then ever further from it on both sides: an activity has
// one row at most, so the row found is the one a walk from the top finds.
// The row item showing the activity, when the organisation knows it, is looked for by its address first: the
// search then reads the list of rows alone, not every row it passes, which a Shift-click from the top of a
// long table to its bottom would visit one by one.
std::size_t row_near(ActivityCodeBarOrganization const& organization, Activity const* activity,
                     std::size_t near)
{
    std::vector<OrganizedItem*> const& rows = organization.rows();
    std::size_t const count = rows.size();
    if (count == 0)
        return count;
    near = std::min(near, count - 1);
    if (OrganizedItem const* const item = organization.organizedActivity(activity)) {
        // Two straight searches of the list, the one ahead first, then the one behind over the rows nearer
        // than what it found: the same row as the walk out from near in both directions, at a fraction of the
        // cost over a long table.
        auto const ahead = std::find(rows.begin() + static_cast<std::ptrdiff_t>(near), rows.end(), item);
        std::size_t const forward = static_cast<std::size_t>(ahead - rows.begin()) - near;
        std::size_t const back = ahead == rows.end() ? near : std::min(near, forward > 0 ? forward - 1 : 0);
        auto const behindNear = std::make_reverse_iterator(rows.begin() + static_cast<std::ptrdiff_t>(near));
        auto const behind = std::find(behindNear, behindNear + static_cast<std::ptrdiff_t>(back), item);
        std::size_t row = count;
        if (behind != behindNear + static_cast<std::ptrdiff_t>(back))
            row = near - 1 - static_cast<std::size_t>(behind - behindNear);
        else if (ahead != rows.end())
            row = near + forward;
        if (row != count && row_activity(rows[row]) == activity)
            return row;
    }
    for (std::size_t distance = 0; distance <= near || near + distance < count; ++distance) {
        if (near + distance < count && row_activity(rows[near + distance]) == activity)
            return near + distance;
        if (distance != 0 && distance <= near && row_activity(rows[near - distance]) == activity)
            return near - distance;
    }
    return count;
}

} // namespace

namespace {

// The activity of every row of the display list, null for a band, as the organisation's last organise left
// them. A range of tens of thousands of rows is otherwise gathered by reading each row item, which lie apart
// on the heap: a second Shift-click over a long table, and every step of a long drag, read this list instead.
// Only an organise changes the rows, and each one renews the organisation's version (unique across
// organisations), so the list holds for as long as the version, the rows' list and its length stay the same.
class RowActivities {
public:
    // The list when it is known for the organisation's rows now; null otherwise.
    std::vector<Activity const*> const* find(ActivityCodeBarOrganization const& organization) const
    {
        std::vector<OrganizedItem*> const& rows = organization.rows();
        if (m_version != organization.relationshipsVersion() || m_organization != &organization ||
            m_rows != rows.data() || m_activities.size() != rows.size())
            return nullptr;
        return &m_activities;
    }

    std::vector<Activity const*> const& make(ActivityCodeBarOrganization const& organization)
    {
        std::vector<OrganizedItem*> const& rows = organization.rows();
        m_activities.resize(rows.size());
        constexpr std::size_t kAhead = 16;
        for (std::size_t n = 0; n < rows.size(); ++n) {
            if (n + kAhead < rows.size())
                prefetch_row(rows[n + kAhead]);
            m_activities[n] = row_activity(rows[n]);
        }
        m_version = organization.relationshipsVersion();
        m_organization = &organization;
        m_rows = rows.data();
        return m_activities;
    }

private:
    std::uint64_t m_version = 0;
    ActivityCodeBarOrganization const* m_organization = nullptr;
    OrganizedItem* const* m_rows = nullptr;
    std::vector<Activity const*> m_activities;
};

// One for the program: the table that is clicked in is the one whose rows are wanted.
RowActivities& row_activities()
{
    static RowActivities rows;
    return rows;
}

} // namespace

bool select_row_range(ExplicitActivityView<ActivityManager>& selection,
                      ActivityCodeBarOrganization const& organization, Activity const* first,
                      Activity const* second, RowRangeHints* hints)
{
    if (first == nullptr || second == nullptr)
        return false;
    // Both ends must be shown before anything is selected: a walk from a row that is not there would run to
    // the last row.
    std::vector<OrganizedItem*> const& rows = organization.rows();
    std::vector<Activity const*> const* known = row_activities().find(organization);
    std::size_t begin = rows.size(), end = rows.size();
    if (hints != nullptr) {
        std::size_t const a =
            row_near(organization, first, hints->first == RowRangeHints::npos ? 0 : hints->first);
        if (a == rows.size())
            return false;
        std::size_t const b =
            second == first ? a
                            : row_near(organization, second, hints->second == RowRangeHints::npos ? a : hints->second);
        if (b == rows.size())
            return false;
        hints->first = a;
        hints->second = b;
        begin = std::min(a, b);
        end = std::max(a, b);
    } else {
        for (std::size_t n = 0; n < rows.size(); ++n) {
            Activity const* activity = known != nullptr ? (*known)[n] : row_activity(rows[n]);
            if (activity == nullptr || (activity != first && activity != second))
                continue;
            if (begin == rows.size()) {
                begin = n;
                if (first == second) {
                    end = n;
                    break;
                }
            } else {
                end = n;
                break;
            }
        }
        if (end == rows.size())
            return false;
    }
    // A range over a good share of the table makes the list of the rows' activities, which a range of a few
    // rows (a plain click after each edit) would not repay.
    constexpr std::size_t kShareForList = 4;
    if (known == nullptr && (end - begin + 1) * kShareForList >= rows.size())
        known = &row_activities().make(organization);
    std::vector<Activity const*> range;
    range.reserve(end - begin + 1);
    if (known != nullptr) {
        for (std::size_t n = begin; n <= end; ++n) {
            if (Activity const* activity = (*known)[n])
                range.push_back(activity);
        }
    } else {
        // The rows lie apart on the heap: each is asked for a few rows ahead of its turn, so that a range of
        // many rows does not wait on memory at every row.
        constexpr std::size_t kAhead = 16;
        for (std::size_t n = begin; n <= end; ++n) {
            if (n + kAhead <= end)
                prefetch_row(rows[n + kAhead]);
            if (Activity const* activity = row_activity(rows[n]))
                range.push_back(activity);
        }
    }
    selection.insert(range);
    return true;
}

// ---- Stretching a column

MA_ColumnHeaderStretch::MA_ColumnHeaderStretch(InteractionView* view, wxMouseEvent& event,
                                               MR_ColumnHeader* region)
    : MouseAction(view, MAT_COLUMN_HEADER_STRETCH), m_pressX(event.GetX() + view->tableScrollPosition()),
      m_column(region != nullptr ? region->m_column : nullptr), m_startWidth(m_column ? m_column->width : 0)
{
}

int MA_ColumnHeaderStretch::stretchedWidth(double offset, double startWidth)
{
    double const width = offset + startWidth;
    if (width <= kMinimumColumnWidth)
        return kMinimumColumnWidth;
    if (width >= kMaximumColumnWidth)
        return kMaximumColumnWidth;
    return static_cast<int>(width);
}

bool MA_ColumnHeaderStretch::handleEvent(wxMouseEvent& event, MouseRegion*)
{
    if (m_column) {
        // The header draws its columns shifted left by the pane's scroll position, so the pointer's place
        // among the columns is its x plus that position, read again on every event: a pane that scrolls
        // during the drag (the columns grew or shrank) keeps the edge under the pointer.
        double const offset = event.GetX() + m_view->tableScrollPosition() - m_pressX;
        int const width = stretchedWidth(offset, m_startWidth);
        if (width != m_column->width) {
            m_column->width = width;
            mark_layout_modified(m_view);
        }
    }
    m_view->postHints(UH_REFRESH_COLUMNS | UH_SYNC_SCROLLBARS, "column header stretch");
    return event.LeftUp();
}

// ---- Moving a column

MA_ColumnHeaderMove::MA_ColumnHeaderMove(InteractionView* view, wxMouseEvent&, MR_ColumnHeader* region)
    : MouseAction(view, MAT_COLUMN_HEADER_MOVE), m_column(region != nullptr ? region->m_column : nullptr)
{
    if (auto const layout = view->activeLayout())
        m_columnManager = layout->columns();
}

bool MA_ColumnHeaderMove::handleEvent(wxMouseEvent& event, MouseRegion*)
{
    if (!m_columnManager || !m_column)
        return true;
    double const x = m_view->headerDeviceToUser(dpoint{static_cast<double>(event.GetX()), 0.0}).x;

    // Left edges with one pixel between columns.
    ColumnManager::ColumnLayouts const columns = m_columnManager->getColumns();
    std::vector<double> lefts(columns.size());
    std::size_t dragged = columns.size();
    double left = 0.0;
    for (std::size_t n = 0; n < columns.size(); ++n) {
        lefts[n] = left;
        left += columns[n]->width + 1;
        if (columns[n] == m_column)
            dragged = n;
    }
    if (dragged == columns.size())
        return true;

    auto middle = [&](std::size_t n) { return lefts[n] + columns[n]->width * 0.5; };
    if (dragged > 0 && x < middle(dragged - 1)) {
        m_columnManager->removeColumn(m_column);
        m_columnManager->insertColumn(m_column, columns[dragged - 1]);
        mark_layout_modified(m_view);
        m_view->postHints(UH_REFRESH_COLUMNS, "column header move");
    }
    if (dragged + 1 < columns.size() && x > middle(dragged + 1)) {
        std::shared_ptr<ColumnLayout> const next = columns[dragged + 1];
        m_columnManager->removeColumn(next);
        m_columnManager->insertColumn(next, m_column);
        mark_layout_modified(m_view);
        m_view->postHints(UH_REFRESH_COLUMNS, "column header move");
    }
    return event.LeftUp();
}

// ---- Selecting rows by dragging over the table

MA_ColumnDragSelect::MA_ColumnDragSelect(InteractionView* view, Activity const* anchor)
    : MouseAction(view, MAT_COLUMN_DRAG_SELECT), m_anchor(anchor)
{
}

bool MA_ColumnDragSelect::handleEvent(wxMouseEvent& event, MouseRegion* region)
{
    auto* const cell =
        region != nullptr && region->m_type == MR_COLUMNCELL ? static_cast<MR_ColumnCell*>(region) : nullptr;
    ExplicitActivityView<ActivityManager>* const selection = m_view->selection();
    ProjectManager* const project = m_view->commandContext()->projectManager();
    if (cell != nullptr && cell->m_activity != nullptr && selection != nullptr && project != nullptr) {
        ActivityCodeBarOrganization const& rows = project->barOrganization();
        selection->clear();
        m_view->setFocusedActivity(m_anchor);
        m_view->setFocusedColumn(cell->m_column);
        if (!select_row_range(*selection, rows, m_anchor, cell->m_activity, &m_rows)) {
            // An anchor that is not a shown row (filtered out, rolled up) gives a plain click on the cell,
            // which anchors the rest of the drag there.
            selection->clear();
            m_anchor = cell->m_activity;
            m_rows = RowRangeHints();
            m_view->setFocusedActivity(m_anchor);
            selection->insert(m_anchor);
        }
    }
    long hints = UH_SYNC_SELECTION | UH_REFRESH_COLUMNS | UH_REFRESH_VISUAL;
    if (itIsTimeToAutoscroll())
        hints |= handleVerticalAutoscroll(event, UH_SYNC_SCROLLBARS);
    m_view->postHints(static_cast<unsigned>(hints), "column drag select");
    return event.LeftUp() || event.RightUp();
}
