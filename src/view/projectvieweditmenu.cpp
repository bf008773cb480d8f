// Edit menu handlers of the project view: moving the selection a row up or down the display order.

#include <algorithm>

#include <glog/logging.h>

#include "columns/columnmanager.h"
#include "document/projectdocument.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "model/storepoint.h"
#include "view/activityselection.h"
#include "view/projectview.h"

namespace {

struct EditLog {
    char const* item;
    explicit EditLog(char const* name) : item(name) { LOG(INFO) << "Entering Edit > " << item; }
    ~EditLog() { LOG(INFO) << "Leaving Edit > " << item; }
};

} // namespace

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
    std::vector<Activity const*> const rows = getOrganization().getOrganizedActivities();
    if (rows.empty())
        return;
    Storepoint* const storepoint = activeStorepoint();
    bool const updating = inUpdateMode() && storepoint != nullptr;
    auto const inRange = [&](Activity const* activity) {
        return !updating || storepoint->isInUpdateRange(activity);
    };
    Activity const* const focused = m_selection->getFocused();
    if (focused != nullptr) {
        auto const at = std::find(rows.rbegin(), rows.rend(), focused);
        if (at == rows.rend())
            return;
        // Rows above the focused one, nearest first.
        auto const above = std::find_if(std::next(at), rows.rend(), inRange);
        if (above == rows.rend())
            return;
        selectRow(*above, control);
    } else {
        auto const last = std::find_if(rows.rbegin(), rows.rend(), inRange);
        if (last == rows.rend())
            return;
        selectRow(*last, false);
        focusFirstColumn();
    }
    updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_ALL, "edit > select previous");
}

void ProjectView::onEditSelectNext(bool, bool control, bool useFocused, bool insertAtEnd)
{
    EditLog const log("Select Next");
    if (!m_selection)
        return;
    Activity const* start = nullptr;
    if (useFocused) {
        start = m_selection->getFocused();
    } else {
        std::vector<Activity const*> const selected = selectedActivities();
        if (!selected.empty())
            start = selected.front();
    }
    std::vector<Activity const*> const rows = getOrganization().getOrganizedActivities();
    if (rows.empty())
        return;
    Storepoint* const storepoint = activeStorepoint();
    bool const updating = inUpdateMode() && storepoint != nullptr;
    auto const inRange = [&](Activity const* activity) {
        return !updating || storepoint->isInUpdateRange(activity);
    };
    if (start != nullptr) {
        auto const at = std::find(rows.begin(), rows.end(), start);
        if (at == rows.end())
            return;
        if (updating) {
            auto const below = std::find_if(std::next(at), rows.end(), inRange);
            if (below == rows.end())
                return;
            selectRow(*below, control);
        } else if (std::next(at) != rows.end()) {
            selectRow(*std::next(at), control);
        } else if (insertAtEnd) {
            wxCommandEvent none;
            onInsertInsertActivity(none);
            return;
        } else if (at != rows.begin()) {
            selectRow(start, false);
        } else {
            return;
        }
    } else {
        auto const first = std::find_if(rows.begin(), rows.end(), inRange);
        if (first == rows.end())
            return;
        selectRow(*first, false);
        focusFirstColumn();
    }
    updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_ALL, "edit > select next");
}
