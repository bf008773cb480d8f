// Calendars are removed in the calendar dialog, outside the undo history. A command that recorded a calendar
// (the one it replaced, or the one it was given) finds it gone when it is undone or redone later: it never
// puts an activity on it, the activity keeps the calendar it is on, and the user is told once.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "columns/attributecolumns.h"
#include "commands/activitydeletecommand.h"
#include "commands/activitymanipcommand.h"
#include "commands/fillcellcommand.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "tests/commands/commandfixture.h"

namespace {

class RemovedCalendarTest : public CommandTest {
protected:
    void remove(char const* name)
    {
        auto const calendar = manager().lookupCalendar(name);
        ASSERT_TRUE(calendar) << name;
        ASSERT_TRUE(manager().removeCalendar(calendar));
    }
    std::string calendarOf(char const* id) const { return manager().assignedCalendar(activity(id))->name(); }
    // Every activity is on a calendar the schedule lists (its default one included).
    void expectEveryCalendarListed() const
    {
        auto const& calendars = manager().getCalendars();
        for (auto it = manager().activitiesBegin(); it != manager().activitiesEnd(); ++it) {
            auto const calendar = manager().assignedCalendar(*it);
            EXPECT_TRUE(std::find(calendars.begin(), calendars.end(), calendar) != calendars.end())
                << (*it)->getId().utf8_string() << " is on " << calendar->name();
        }
    }
    ActivityManipCommand* moveTo(char const* id, char const* calendar)
    {
        auto* const command = new ActivityManipCommand(activity(id), &m_context);
        command->setNewActivityData(copyOf(id));
        command->setNewCalendar(false, manager().lookupCalendar(calendar));
        return command;
    }
};

TEST_F(RemovedCalendarTest, NoStepGivesAnActivityACalendarThatIsGone)
{
    struct Case {
        char const* what;
        // Done, then made to find its calendar gone; answers the step that finds it gone.
        std::function<bool()> run;
        char const* activity;
        char const* kept;
    };
    Case const cases[] = {
        {"the undo of a calendar change",
         [this] {
             EXPECT_TRUE(submit(moveTo("A110", "7 Day")));
             remove("6 Day");
             return undo();
         },
         "A110", "7 Day"},
        {"the redo of a calendar change",
         [this] {
             EXPECT_TRUE(submit(moveTo("A110", "7 Day")));
             EXPECT_TRUE(undo());
             remove("7 Day");
             return redo();
         },
         "A110", "6 Day"},
        {"the undo of a filled calendar cell",
         [this] {
             m_context.clearSelection();
             m_context.selectActivity(activity("A110"));
             m_context.setFocusedActivity(activity("A110"));
             m_context.selectActivity(activity("A140"));
             m_context.column = std::make_shared<CalendarColumn>();
             EXPECT_TRUE(submit(new FillCellCommand(&m_context)));
             EXPECT_EQ(calendarOf("A140"), "6 Day");
             remove("Night");
             return undo();
         },
         "A140", "6 Day"},
        {"the undo of a deletion",
         [this] {
             EXPECT_TRUE(submit(new ActivityDeleteCommand({activity("A140")}, &m_context)));
             remove("Night");
             return undo();
         },
         "A140", "5 Day"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        m_context.reset();
        EXPECT_TRUE(c.run());
        EXPECT_EQ(calendarOf(c.activity), c.kept);
        expectEveryCalendarListed();
        ASSERT_EQ(m_context.captions, std::vector<std::string>{"Calendar Removed"});
        EXPECT_NE(m_context.messages.front().find(c.activity), std::string::npos)
            << m_context.messages.front();
        // Put the calendars back for the next case, as a fresh project has them.
        while (m_processor.CanUndo())
            m_processor.Undo();
        m_processor.ClearCommands();
        for (auto const& calendar : ActivityManager::standardCalendars()) {
            if (!manager().lookupCalendar(calendar->name()))
                manager().addCalendar(calendar);
        }
        if (!manager().lookupCalendar("Night"))
            manager().addCalendar(std::make_shared<schedule::Calendar>("Night"));
        manager().assignCalendar(activity("A110"), manager().lookupCalendar("6 Day"));
        manager().assignCalendar(activity("A140"), manager().lookupCalendar("Night"));
    }
}

} // namespace
