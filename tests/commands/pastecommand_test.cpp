/*
 * Checks how pasted activities get their IDs and network lines, and that a paste, with all it
 * brings along, can be undone exactly. The command works out new IDs and lines when it is built,
 * so several tests read them without submitting anything. paste() makes a clipboard of bare
 * activities for those, while pasteCopiesOf() gathers relationships, codes, calendars and
 * resources from the fixture's own schedule. The last test covers the functions that find free
 * names and needs no project.
 */
#include "commands/pasteactivitycommand.h"

#include <gtest/gtest.h>

#include "commands/pastenames.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "tests/commands/commandfixture.h"
#include "tests/support/logcapture.h"

namespace {

class PasteCommandTest : public CommandTest {
protected:
    // These come on top of the fixture's A100 to A170, so the IDs must not repeat any of those.
    void addExisting(std::vector<char const*> const& ids)
    {
        for (char const* id : ids) {
            Activity values(id);
            ASSERT_NE(manager().createActivity(values), nullptr);
        }
    }

    // A clipboard of bare activities with these IDs, pasted with the options.
    PasteActivityCommand* paste(std::vector<char const*> const& ids, PasteOptions const& options,
                                PasteActivityCommand::NetworkLines const& lines = {})
    {
        m_clipboard.clear();
        for (char const* id : ids)
            m_clipboard.emplace_back(id);
        // The caller owns the command until it is submitted; a test that only reads from it has to
        // delete it.
        return new PasteActivityCommand(m_clipboard, {}, {}, UserDefinedFieldLibrary(), {}, {}, nullptr,
                                        nullptr, lines, options, &m_context);
    }

    // Results follow clipboard order. It reads m_clipboard, so call it before another paste or a
    // clear; at() throws if the command left an ID out of its map.
    std::vector<std::string> newIds(PasteActivityCommand const& command) const
    {
        std::vector<std::string> result;
        for (Activity const& copied : m_clipboard)
            result.push_back(command.idMap().at(copied.getId()).utf8_string());
        return result;
    }

    // A clipboard copied from this schedule: activities, their relationships, codes, calendars, resources.
    PasteActivityCommand* pasteCopiesOf(std::vector<wxString> const& ids, PasteOptions const& options)
    {
        std::vector<Activity const*> sources;
        m_clipboard.clear();
        for (wxString const& id : ids) {
            sources.push_back(activity(id));
            m_clipboard.push_back(*activity(id));
        }
        std::vector<Relationship> relationships;
        // Takes only relationships between the copied activities: for A100, A110 and A140 the one
        // from A110 to A130 is left out.
        manager().getActivityInterconnectedRelationships(sources, relationships);
        PasteActivityCommand::CodeAssignments codes;
        for (wxString const& id : ids) {
            for (auto const& code : manager().getAssignedCodes(id))
                codes[id][code.first] = code.second;
        }
        PasteActivityCommand::CalendarsByName calendars;
        PasteActivityCommand::ActivityCalendars activityCalendars;
        for (Activity const* source : sources) {
            // Activities on the default calendar get no entry, so the command sees calendars only
            // where one was assigned.
            if (manager().usesDefaultCalendar(source))
                continue;
            // A separate copy, so later changes to the schedule's calendar do not reach the
            // clipboard.
            auto const copy = std::make_shared<schedule::Calendar>(*manager().assignedCalendar(source));
            calendars[copy->name()] = copy;
            activityCalendars[source->getId()] = copy;
        }
        auto const resources = std::make_shared<ResourceLibrary>();
        resources->cloneFrom(manager().resourceLibrary(), sources, true);
        PasteActivityCommand::NetworkLines lines;
        for (wxString const& id : ids)
            lines[id] = layout()->getNetworkLine(id);
        return new PasteActivityCommand(m_clipboard, relationships, codes,
                                        manager().getUserDefinedFieldsLibrary(), calendars, activityCalendars,
                                        nullptr, resources, lines, options, &m_context);
    }

    std::vector<Activity> m_clipboard;
};

// One rule for new IDs with its input and outcome. The expected IDs stand in the order of the
// pasted ones.
struct RemapCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    char const* name;
    std::vector<char const*> existing;
    std::vector<char const*> pasted;
    int mode;
    // The step for AutoIncrement and the amount to add for AddTo; the other rows pass 0.
    unsigned number;
    // The text to attach for PrefixSuffix, or the ID to start from for AutoIncrement.
    char const* text;
    // Puts the text before the ID if true and after it if false, as in P-A1000 and A1000-B.
    bool prefix;
    std::vector<std::string> expected;
};

// PasteCommandTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PasteRemapTest : public PasteCommandTest, public ::testing::WithParamInterface<RemapCase> {};

TEST_P(PasteRemapTest, NewIdsFollowTheChosenRule)
{
    RemapCase const& c = GetParam();
    addExisting(c.existing);
    PasteOptions options;
    options.mode = c.mode;
    options.number = c.number;
    options.text = c.text;
    options.prefix = c.prefix;
    PasteActivityCommand* command = paste(c.pasted, options);
    EXPECT_EQ(newIds(*command), c.expected);
    // It was not submitted, so the processor does not own it.
    delete command;
}

// AutoNumber moves the group by one common amount: A1000 and A1010 cannot move by 10 or 20, as
// A1010 and A1020 are taken, and become A1030 and A1040. AutoIncrement skips single taken IDs:
// from B100 in steps of 5, B105 exists, so the result is B100, B110, B115. AddTo 5 would turn
// A1000 into the existing A1005, so both IDs land ten further, at A1015 and A1025. Merge keeps an
// ID even if it is taken.
INSTANTIATE_TEST_SUITE_P(
    Table, PasteRemapTest,
    ::testing::Values(
        RemapCase{"autoNumber",
                  {"A1000", "A1010", "A1020"},
                  {"A1000", "A1010"},
                  PasteOptions::AutoNumber,
                  0,
                  "",
                  true,
                  {"A1030", "A1040"}},
        RemapCase{"autoNumberFree", {}, {"B5", "B6"}, PasteOptions::AutoNumber, 0, "", true, {"B5", "B6"}},
        RemapCase{"prefix", {}, {"A1000"}, PasteOptions::PrefixSuffix, 0, "P-", true, {"P-A1000"}},
        RemapCase{"suffix", {}, {"A1000"}, PasteOptions::PrefixSuffix, 0, "-B", false, {"A1000-B"}},
        RemapCase{"numberSuffix", {}, {"A1000"}, PasteOptions::PrefixSuffix, 0, "-2", false, {"A1000-1000"}},
        RemapCase{"increment",
                  {"B105"},
                  {"A1", "A2", "A3"},
                  PasteOptions::AutoIncrement,
                  5,
                  "B100",
                  true,
                  {"B100", "B110", "B115"}},
        RemapCase{"incrementNoDigit",
                  {},
                  {"A1", "A2", "A3"},
                  PasteOptions::AutoIncrement,
                  5,
                  "ABC",
                  true,
                  {"ABC10", "ABC15", "ABC20"}},
        RemapCase{"incrementInnerNumber",
                  {},
                  {"A1", "A2", "A3"},
                  PasteOptions::AutoIncrement,
                  10,
                  "X1-5B",
                  true,
                  {"X1-1B", "X1-11B", "X1-21B"}},
        RemapCase{"addTo", {}, {"A1000", "A1010"}, PasteOptions::AddTo, 5, "", true, {"A1005", "A1015"}},
        RemapCase{"addToTaken",
                  {"A1005"},
                  {"A1000", "A1010"},
                  PasteOptions::AddTo,
                  5,
                  "",
                  true,
                  {"A1015", "A1025"}},
        RemapCase{"merge", {"A1000"}, {"A1000", "C7"}, PasteOptions::Merge, 0, "", true, {"A1000", "C7"}},
        RemapCase{"innerNumbers",
                  {"A1-5B", "A1-6B"},
                  {"A1-5B", "A1-6B"},
                  PasteOptions::AutoNumber,
                  0,
                  "",
                  true,
                  {"A1-15B", "A1-16B"}}),
    [](::testing::TestParamInfo<RemapCase> const& info) { return info.param.name; });

TEST_F(PasteCommandTest, PastedLinesGoBelowTheSelectionOrTheLastLine)
{
    m_context.selectActivity(activity("A170"));
    layout()->setNetworkLine("A170", 7);
    std::unique_ptr<PasteActivityCommand> below(paste({"P1", "P2"}, PasteOptions(), {{"P1", 3}, {"P2", 5}}));
    EXPECT_EQ(below->networkLines().at("P1"), 8);
    EXPECT_EQ(below->networkLines().at("P2"), 10);
    m_context.clearSelection();
    // With nothing selected the highest line counts, now 12, which gives 13 and 15.
    layout()->setNetworkLine("A100", 12);
    std::unique_ptr<PasteActivityCommand> last(paste({"P1", "P2"}, PasteOptions(), {{"P1", 3}, {"P2", 5}}));
    EXPECT_EQ(last->networkLines().at("P1"), 13);
    EXPECT_EQ(last->networkLines().at("P2"), 15);
}

TEST_F(PasteCommandTest, PastingCopiesBesideTheirOriginalsRoundTrips)
{
    PasteOptions options;
    auto* command = pasteCopiesOf({"A100", "A110", "A140"}, options);
    EXPECT_EQ(command->GetName(), "Paste Activities");
    expectExactRoundTrip(command);
    // The round trip ends undone, so the copies have to be brought back before they can be
    // checked.
    ASSERT_TRUE(redo());
    // All three IDs moved by 80, the first step of ten that clears A170: A100 to A180, A110 to
    // A190 and A140 to A220.
    EXPECT_EQ(m_context.selectedIds(), (std::vector<std::string>{"A180", "A190", "A220"}));
    // Position 0 means the sorted list begins with this text; the copy also has a relationship to
    // A220.
    EXPECT_EQ(relationshipsOf("A180").find("A180 FS A190 lag 1"), 0u);
    EXPECT_EQ(manager().getAssignedCodes("A190").at("Area"), "North");
    // The identical calendars and resources are merged, not added again.
    EXPECT_EQ(manager().getCalendars().size(), 4u);
    EXPECT_EQ(manager().resourceLibrary().resourceCount(), 2u);
    EXPECT_EQ(manager().resourceLibrary().assignments(activity("A220")).size(), 1u);
    EXPECT_EQ(m_context.hints.back().flags, 0x580Cu);
}

TEST_F(PasteCommandTest, AMergePasteReplacesAndUndoBringsBackEverythingOfTheReplaced)
{
    PasteOptions options;
    options.mode = PasteOptions::Merge;
    // The activity about to be replaced is both selected and focused, so the paste runs while the
    // context refers to it.
    m_context.selectActivity(activity("A110"));
    m_context.setFocusedActivity(activity("A110"));
    auto* command = pasteCopiesOf({"A110"}, options);
    // Emptying the clipboard before submitting means the paste must work from what the command
    // took when it was built.
    m_clipboard.clear();
    EXPECT_EQ(command->GetName(), "Paste Activity");
    ProjectState const before = state();
    ASSERT_TRUE(submit(command));
    ASSERT_TRUE(undo());
    EXPECT_TRUE(sameState(before, state()));
}

TEST_F(PasteCommandTest, DifferentResourcesAndCalendarsOfTheSameNameArriveUnderFreeNames)
{
    PasteOptions options;
    // Built before the changes below, so it carries the old Crane and Night, which then differ
    // from the schedule's own.
    auto* command = pasteCopiesOf({"A140"}, options);
    // The schedule's own Crane and Night change after the copy.
    Resource changed(*manager().resourceLibrary()["Crane"]);
    changed.setName("Crane");
    *manager().resourceLibrary()["Crane"] =
        Resource("Crane", Resource::Labor, "d", 1.0, schedule::Days, 1.0, currency_t(5), currency_t(0));
    manager().removeCalendar(manager().lookupCalendar("Night"));
    manager().addCalendar(std::make_shared<schedule::Calendar>("Night"));
    // The new Night was added last, so back() is that one. The extra non-work period makes it
    // differ from the copied calendar.
    manager().getCalendars().back()->addNonWork(manager().getCalendars().front()->nonWork().front()->clone());
    // Taken after the manual changes, because Undo has to return to the changed schedule and not
    // to the fixture's first state.
    ProjectState const before = state();
    ASSERT_TRUE(submit(command));
    EXPECT_TRUE(manager().resourceLibrary()["Crane 1"]);
    // A140 is pasted as A180, the first ID in steps of ten that is free after A170.
    EXPECT_EQ(manager().assignedCalendar(activity("A180"))->name(), "Night 1");
    ASSERT_TRUE(undo());
    EXPECT_TRUE(sameState(before, state()));
}

TEST_F(PasteCommandTest, AnIdTextThatCannotNumberIsRefusedWithAMessage)
{
    PasteOptions options;
    options.mode = PasteOptions::AutoIncrement;
    // With no text there is nothing to number from. The command can still be built; the refusal
    // comes when it is submitted.
    options.text = "";
    LogCapture logs;
    EXPECT_FALSE(submit(paste({"A1"}, options)));
    ASSERT_EQ(m_context.messages.size(), 1u);
    EXPECT_FALSE(m_processor.CanUndo());
}

TEST(PasteNames, FreeNamesCountOnWithoutOverflow)
{
    auto taken = [](std::vector<std::string> names) {
        // The names are captured by value because the parameter is gone once the outer lambda
        // returns.
        return [names](wxString const& name) {
            return std::find(names.begin(), names.end(), name.utf8_string()) != names.end();
        };
    };
    EXPECT_EQ(freeResourceName("Crane", taken({"Crane"})), "Crane 1");
    EXPECT_EQ(freeResourceName("Crane", taken({"Crane", "Crane 1"})), "Crane 2");
    EXPECT_EQ(freeResourceName("Crane 2", taken({"Crane 2"})), "Crane 3");
    // The number goes on without a space if the name had none, while the calendar version below
    // turns Night2 into "Night 3".
    EXPECT_EQ(freeResourceName("Crane2", taken({"Crane2"})), "Crane3");
    // The digits are too large for a 32-bit int, so they stay part of the name and a new count
    // starts at 1. Nothing is taken here, which shows that the function moves on from the given
    // name in any case.
    EXPECT_EQ(freeResourceName("Crane99999999999", taken({})), "Crane99999999999 1");
    auto calendarTaken = [](std::string const& name) { return name == "Standard 1"; };
    // "Standard 1" is taken, so the count goes on to 2.
    EXPECT_EQ(freeCalendarName("Standard", calendarTaken), "Standard 2");
    EXPECT_EQ(freeCalendarName("Standard 5", calendarTaken), "Standard 6");
    EXPECT_EQ(freeCalendarName("Night2", calendarTaken), "Night 3");
    EXPECT_EQ(freeCalendarName("Night99999999999", calendarTaken), "Night99999999999 1");
}

} // namespace
