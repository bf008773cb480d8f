/*
 * Builds a small scheduled project in memory, opens it in a real view and plays the mouse and
 * keyboard on its canvas. Data runs from the task lengths and links through the scheduler into the
 * opened document, then through a paint into mouse regions; lookups by activity id turn those
 * regions into device points, and the event helpers send events there. The chart must be opened
 * before the other helpers are used, since they go through the view and the layout it sets. After
 * a change that moves something, repaint before looking up a point again, or the answer describes
 * the earlier picture.
 */
#pragma once

// A real project view over a small scheduled project, and the mouse as the chart canvas receives it: events
// go through the canvas's own handler at device points found from the regions of its last paint.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <wx/cmdproc.h>

#include "../support/mouseevents.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "interaction/mousehandler.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/calendaractivity.h"
#include "model/storepoint.h"
#include "view/activityselection.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "viewfixture.h"
#include "visualizer/mouseregion.h"
#include "visualizer/schedulevisualizer.h"

namespace chart {

namespace pt = boost::posix_time;

// Monday 4 March 2024, the project's start and data date.
inline pt::ptime day(int offset)
{
    // Midnight of the day, so day(2) is the start of Wednesday 6 March; a negative offset gives an
    // earlier day.
    return pt::ptime(boost::gregorian::date(2024, 3, 4)) + boost::gregorian::days(offset);
}

// The ends are positions in the list of durations, not ids: {0, 1, FinishToStart} ties A1000 to
// A1010. Both must be below the number of tasks, as build() indexes with them unchecked.
struct Link {
    int from;
    int to;
    Relationship::Type type;
};

// Tasks A1000, A1010, ... of the given working days each, with the links, scheduled from the data date.
inline void build(ProjectManager& project, std::vector<int> const& days, std::vector<Link> const& links = {})
{
    project.m_title = "Chart";
    auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
    storepoint->setProjectStart(day(0));
    storepoint->setDataDate(day(0));
    storepoint->setProposedDataDate(day(0));
    ActivityManager& manager = *storepoint->activityManager();
    std::vector<Activity*> made;
    for (std::size_t n = 0; n < days.size(); ++n) {
        Activity activity(wxString::Format("A%d", 1000 + int(n) * 10));
        activity.setDescription(wxString::Format("Task %d", int(n)));
        activity.setCurrentStart(day(0));
        Activity* const stored = manager.createActivity(activity);
        // The duration is set on a copy, which setActivity() then hands back to the manager; the
        // calendar is looked up by the stored activity.
        Activity copy = *stored;
        CalendarActivity(&copy, manager.assignedCalendar(stored))
            .setOriginalDuration(schedule::BaseSpan(days[n], schedule::Days), StartLocked);
        manager.setActivity(copy, "-1");
        made.push_back(stored);
    }
    // Links wait until all tasks exist, so one may point to a task later in the list.
    for (Link const& link : links)
        manager.createRelationship(Relationship(made[link.from], made[link.to], link.type), false);
    auto const layout = project.getActiveLayout();
    // Scheduling comes last because until then each task has the same current start, day(0),
    // whatever its links.
    manager.scheduleActivities(storepoint->dataDate(), layout->schedulingOptions());
}

} // namespace chart

class ChartFixture : public ViewFixture {
public:
    void openChart(std::vector<int> const& days, std::vector<chart::Link> const& links = {},
                   bool network = false)
    {
        ProjectManager project;
        chart::build(project, days, links);
        if (network)
            project.getActiveLayout()->currentView = NETWORK_VIEW;
        // A failed ASSERT leaves this function but not the calling test, which then runs on
        // without m_layout.
        ASSERT_NE(open(project), nullptr);
        ASSERT_NE(m_view, nullptr);
        m_parent->SetClientSize(1200, 800);
        settle();
        // Taken from the opened document's own manager; the local project ends with this function.
        m_layout = m_document->PM()->getActiveLayout();
        repaint();
    }
    void TearDown() override
    {
        // The handler is global, so an action left by a test that stopped halfway would otherwise
        // meet the next one. It goes before the base class takes the view down, as actions are
        // made with a pointer to that view.
        if (g_mouseHandler != nullptr) {
            g_mouseHandler->setBlockClear(false);
            g_mouseHandler->clearAction();
        }
        ViewFixture::TearDown();
    }

    ProjectViewVisualWindow& canvas() { return *m_view->m_visualWindow; }
    ActivityManager& manager() { return *m_layout->SP()->activityManager(); }
    // The id must exist, since the result of the lookup is dereferenced. To ask whether an
    // activity is there, test manager().getActivityPtr() itself.
    Activity const* activity(std::string const& id) { return *manager().getActivityPtr(wxString(id)); }
    ActivitySelection& selection() { return *m_view->getActivitySelection(); }
    wxCommandProcessor& history() { return *m_document->GetCommandProcessor(); }
    // Undo leaves the undone command in the list, so this number does not fall with it.
    std::size_t commands() { return history().GetCommands().GetCount(); }
    // The chart as a paint leaves it: the image and the regions of what it shows.
    void repaint()
    {
        settle();
        canvas().renderOffscreen();
    }

    // The device point of a user point of the canvas.
    wxPoint device(dpoint user)
    {
        dpoint const d = canvas().userToDevice(user);
        return wxPoint(static_cast<int>(d.x), static_cast<int>(d.y));
    }
    // Region must be the class that goes with the type tag, because the cast is unchecked. The
    // result is null when the last paint gathered no such region, as for a bar scrolled out of
    // view.
    template <class Region> Region* regionOf(MouseRegionType type, Activity const* activity)
    {
        for (MouseRegion* region : canvas().regions().regions()) {
            if (region->m_type != type)
                continue;
            auto* const found = static_cast<Region*>(region);
            if (found->m_activity == activity)
                return found;
        }
        return nullptr;
    }
    MR_BarchartActivity* bar(std::string const& id)
    {
        return regionOf<MR_BarchartActivity>(MR_BARCHARTACTIVITY, activity(id));
    }
    MR_NetworkActivity* node(std::string const& id)
    {
        return regionOf<MR_NetworkActivity>(MR_NETWORKACTIVITY, activity(id));
    }
    static dpoint centre(MouseRegion const* region)
    {
        drect const r = static_cast<MR_Rectangle const*>(region)->rect();
        return dpoint{r.x + r.width / 2, r.y + r.height / 2};
    }
    // The device centres of a bar's ends and body.
    wxPoint leftEnd(std::string const& id) { return device(centre(bar(id)->m_left)); }
    wxPoint rightEnd(std::string const& id) { return device(centre(bar(id)->m_right)); }
    wxPoint body(std::string const& id) { return device(centre(bar(id)->m_body)); }
    wxPoint part(std::string const& id, MR_NetworkActivity::NetworkIntersectionType key)
    {
        return device(centre(node(id)->m_parts.at(key)));
    }
    // Device pixels per day of the chart at its scale and zoom.
    double dayPixels()
    {
        // Taking the difference of two points cancels the scroll offset: days at 40 and 64 give 24
        // on a scrolled chart too.
        ScheduleVisualizer* const v = m_view->visualizer();
        return canvas().userToDevice(dpoint{v->dateX(chart::day(1)), 0}).x -
               canvas().userToDevice(dpoint{v->dateX(chart::day(0)), 0}).x;
    }

    // The event through the canvas's own handler.
    void send(wxMouseEvent event)
    {
        // ProcessEvent() runs the handlers before it returns, so a test can check the effect on
        // its next line.
        event.SetEventObject(&canvas());
        canvas().GetEventHandler()->ProcessEvent(event);
    }
    void press(wxPoint p, int modifiers = mouse::None, mouse::Button button = mouse::Button::Left)
    {
        send(mouse::press(p.x, p.y, modifiers, button));
    }
    void drag(wxPoint p, int modifiers = mouse::None, mouse::Button button = mouse::Button::Left)
    {
        send(mouse::drag(p.x, p.y, modifiers, button));
    }
    void release(wxPoint p, int modifiers = mouse::None, mouse::Button button = mouse::Button::Left)
    {
        send(mouse::release(p.x, p.y, modifiers, button));
    }
    void move(wxPoint p, int modifiers = mouse::None) { send(mouse::move(p.x, p.y, modifiers)); }
    void key(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(&canvas());
        canvas().GetEventHandler()->ProcessEvent(event);
    }
    std::vector<std::string> selectedIds()
    {
        std::vector<std::string> ids;
        for (Activity const* a : m_view->selectedActivities())
            ids.push_back(a->getId().utf8_string());
        return ids;
    }

    // Null until a chart is opened; a fixture that opens its own project must set it, as manager()
    // dereferences it.
    std::shared_ptr<LayoutData> m_layout;
};
