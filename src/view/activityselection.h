#pragma once

// The activities selected in one project view, the one of them that has the focus, and the table column of
// the focused cell. It follows the schedule it was made for: activities the schedule deletes or drops at a
// reload leave the selection by themselves, and the focus moves on to another member. It only signals;
// telling the panes and menus is the view's job (the selection-sync update bit).

#include <memory>

#include <boost/signals2/signal.hpp>

#include "model/activitysource.h"

class ActivityManager;
class Column;

class ActivitySelection : public ExplicitActivityView<ActivityManager> {
public:
    using FocusChanged = boost::signals2::signal<void(Activity const*)>;

    explicit ActivitySelection(std::shared_ptr<ActivityManager> const& manager);
    ~ActivitySelection() override;

    // Removes a member (false), else inserts the activity (true, also when the schedule refuses it).
    bool toggle(Activity const* activity);
    // False when the activity already has the focus; otherwise it joins the set when absent, takes the focus,
    // the focus change is announced and the answer is true. A null activity is logged and clears the focus.
    bool setFocused(Activity const* activity);
    Activity const* getFocused() const { return m_focused; }

    boost::signals2::connection subscribeToFocusChanged(FocusChanged::slot_type const& slot);

    // The table column whose cell has the focus; written directly by the table and the selection commands.
    std::shared_ptr<Column> m_focusedColumn;

private:
    void handleOwnReload();
    void handleOwnAdded(Activity const* activity);
    void handleOwnRemoved(RemovedActivities const& activities);
    // The member that comes first in the schedule's own order, so that the focus moves the same way on every
    // run; null for an empty set.
    Activity const* firstMember() const;
    void focus(Activity const* activity);

    Activity const* m_focused = nullptr;
    FocusChanged focusChanged;
    boost::signals2::scoped_connection m_ownReload;
    boost::signals2::scoped_connection m_ownAdded;
    boost::signals2::scoped_connection m_ownRemoved;
};
