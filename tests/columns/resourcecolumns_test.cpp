/*
 * Exercises the ten columns that makeResourceColumns builds for one resource, from label and cell
 * text to variance, writing and sorting. The fixture fills a storepoint with four activities and
 * gives three of them an assignment of the same resource; the columns are then asked about an
 * activity and look up its assignment in the resource library by the resource's uuid. Expected
 * figures are worked out by hand from the rates in crane() and the dates set in the fixture, so a
 * change to either shifts many expectations at once. Only the Accrue At column writes, and its
 * tests read the library afterwards to see what really changed.
 */
#include "columns/resourcecolumns.h"

#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"

namespace {

namespace pt = boost::posix_time;
using boost::gregorian::date;

// Midnight at the start of the day. A finish is therefore given as the day after the last one
// worked: A1 ends on Thursday 7 March and gets day(2024, 3, 8).
pt::ptime day(int year, int month, int dayOfMonth)
{
    return pt::ptime(date(year, month, dayOfMonth));
}

// Each call makes a separate resource, so tests can rename or extend theirs freely. Money is held
// in thousandths: currency_t(10000) is $10.00, just as 145000 below stands for $145.00.
std::shared_ptr<Resource> crane()
{
    // $10 an hour, 8 hours a day, $25 each time it is used.
    return std::make_shared<Resource>("Crane", Resource::Labor, "hours", 1.0, schedule::Days, 8.0,
                                      currency_t(10000), currency_t(25000));
}

// Keeps the order of the input, so a sort can be checked against a plain list of ids, which also
// reads better than pointers when an expectation fails.
std::vector<wxString> resourceIds(std::vector<Activity const*> const& activities)
{
    std::vector<wxString> result;
    for (Activity const* activity : activities)
        result.push_back(activity->getId());
    return result;
}

// Text and value are checked apart, since a cell could look blank and still carry a value. The
// label in `what` tells which column failed when this is called in a loop.
void expectResourceEmpty(CellData const& cell, char const* what)
{
    EXPECT_TRUE(cell.text.empty()) << what;
    EXPECT_FALSE(cell.value.is_initialized()) << what;
}

// The ten columns of one resource by the words after its name, in the offered order.
char const* const kWords[] = {" Total Allocation",   " Daily Allocation", " Accrue At",      " Original Cost",
                              " At Completion Cost", " Actual Cost",      " Remaining Cost", " Daily Cost",
                              " Accrue Start",       " Accrue Finish"};

// A storepoint on the five-day calendar with the Crane and these activities:
//   A1 Fri 1 Mar to Thu 7 Mar 2024 (5 days), started, 2 days left; Crane 0.5 a day, prorated.
//   A2 Mon 26 Feb to Thu 29 Feb (4 days); Crane 8 in total, accrued at the end.
//   A3 without the Crane.
//   A4 Mon 4 Mar to Fri 8 Mar (5 days); Crane 2.5 in total, accrued at the start.
class ResourceColumnsTest : public ::testing::Test {
protected:
    // The initialisers follow the order in which the members are declared: the storepoint must
    // exist before the manager reference is taken from it, and the manager before the library.
    ResourceColumnsTest()
        : storepoint(std::make_shared<Storepoint>("Current", nullptr, true)),
          manager(*storepoint->activityManager()), library(manager.resourceLibrary()), resource(crane())
    {
        // The expected durations and variances count Monday to Friday only, so they hold on this
        // calendar and not on one that works weekends.
        manager.setDefaultCalendar(manager.lookupCalendar("5 Day"));
        library.addResource(resource);
        a1 = add(manager, "A1", day(2024, 3, 1), day(2024, 3, 8), 5);
        // Started with 2 of 5 days left means 3 days done. At $40 a day that splits the cost into
        // 3 x 40 + 25 = $145 actual and 2 x 40 = $80 remaining.
        a1->setActualStart(day(2024, 3, 1));
        a1->setRemainingDuration(schedule::BaseSpan(2, schedule::Days));
        a2 = add(manager, "A2", day(2024, 2, 26), day(2024, 3, 1), 4);
        a3 = add(manager, "A3", day(2024, 3, 4), day(2024, 3, 9), 5);
        a4 = add(manager, "A4", day(2024, 3, 4), day(2024, 3, 9), 5);
        library.addAssignment(
            ResourceAssignment(a1, resource, ResourceAssignment::Base, 0.5, ResourceAssignment::Prorated));
        library.addAssignment(
            ResourceAssignment(a2, resource, ResourceAssignment::Total, 8.0, ResourceAssignment::End));
        library.addAssignment(
            ResourceAssignment(a4, resource, ResourceAssignment::Total, 2.5, ResourceAssignment::Start));
    }

    // Fills in a local activity and returns the one the manager holds, which is the pointer the
    // assignments and columns need. The check is an EXPECT because gtest's ASSERT macros return
    // without a value and so don't compile in a function that returns one.
    static Activity* add(ActivityManager& into, char const* id, pt::ptime const& start,
                         pt::ptime const& finish, int days)
    {
        Activity activity(id);
        activity.setCurrentStart(start);
        activity.setCurrentFinish(finish);
        activity.setOriginalDuration(schedule::BaseSpan(days, schedule::Days));
        activity.setDurationAtCompletion(schedule::BaseSpan(days, schedule::Days));
        Activity* held = into.createActivity(activity);
        EXPECT_NE(held, nullptr);
        return held;
    }

    // Makes a new set of columns on each call and picks one by its full label. The lookup relies
    // on the resource still being called Crane when the columns are made. The words start with a
    // space, so they can be joined on directly.
    std::shared_ptr<Column> column(char const* words) const
    {
        for (auto const& made : makeResourceColumns(resource)) {
            // Wrapped in std::string so that the characters are compared and not the addresses.
            if (std::string(made->defaultLabel()) == std::string("Resource Crane") + words)
                return made;
        }
        ADD_FAILURE() << "no column" << words;
        return nullptr;
    }

    // Reads the accrual from the library rather than from a cell, so a write is judged by what was
    // stored. The activity must have an assignment of the Crane, because the optional is
    // dereferenced unchecked; A3 has none.
    ResourceAssignment::AccrueAt accrual(Activity const* activity) const
    {
        return library.assignmentUuid(activity, resource->getUuid())->accrual();
    }

    // Declared first because the two references below point into it; they are good only as long as
    // this storepoint lives.
    std::shared_ptr<Storepoint> storepoint;
    ActivityManager& manager;
    ResourceLibrary& library;
    // The same object the assignments were made with. Its uuid is the key for every lookup of an
    // assignment here.
    std::shared_ptr<Resource> resource;
    Activity* a1 = nullptr;
    Activity* a2 = nullptr;
    Activity* a3 = nullptr;
    Activity* a4 = nullptr;
};

TEST(ResourceColumnsMaking, LabelsFlagsAndOrder)
{
    std::shared_ptr<Resource> const resource = crane();
    // One entry for each of kWords, in the same order. The first three differ from the rest in the
    // lowest bit alone.
    std::uint8_t const flags[] = {13, 13, 13, 12, 12, 12, 12, 12, 12, 12};
    // Must come before the rename below: the labels are expected to keep the name the resource had
    // at this point.
    std::vector<std::shared_ptr<Column>> const columns = makeResourceColumns(resource);
    // Stops the test on a wrong count, as the loop below indexes kWords and flags by the position
    // in columns.
    ASSERT_EQ(columns.size(), std::size(kWords));

    // The label is the key in the project file: a later rename leaves it, and so does a copy.
    resource->setName("Tower Crane");
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::string const label = std::string("Resource Crane") + kWords[i];
        EXPECT_EQ(columns[i]->defaultLabel(), label);
        EXPECT_EQ(columns[i]->flags, flags[i]) << label;
        // Copied after the rename, so a copy that built its label anew from the resource would say
        // Tower Crane and fail.
        std::shared_ptr<Column> const copy = columns[i]->deserializeCopy();
        EXPECT_NE(copy.get(), columns[i].get());
        EXPECT_EQ(copy->defaultLabel(), label);
        EXPECT_EQ(copy->flags, flags[i]);
        // Compares the dynamic types: a copy that came back as a base class could share label and
        // flags and still behave differently.
        EXPECT_EQ(typeid(*copy), typeid(*columns[i]));
    }
    // Index 2 is Accrue At in kWords. The copy must still point to the same resource, because the
    // uuid is what finds the assignment.
    auto const copy = std::dynamic_pointer_cast<ResourceAccrueAtColumn>(columns[2]->deserializeCopy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->resourceUuid(), resource->getUuid());

    // UTF-8 whatever the locale.
    auto const grua = std::make_shared<Resource>(wxString::FromUTF8("Gr\xc3\xba"
                                                                    "a"),
                                                 Resource::NonLabor, "", 1.0, schedule::Days, 1.0,
                                                 currency_t(), currency_t());
    // The literal is broken before the "a" because a hex escape takes in all hex digits that
    // follow it, and "a" is one.
    EXPECT_STREQ(ResourceDailyCostColumn(grua).defaultLabel(), "Resource Gr\xc3\xba"
                                                               "a Daily Cost");

    // Accrue At exchanges values with the other text columns, an allocation with neither.
    EXPECT_TRUE(columns[2]->typeApplies(columns[2]));
    EXPECT_FALSE(columns[2]->typeApplies(columns[0]));
    EXPECT_TRUE(columns[0]->typeApplies(columns[1]));
}

TEST_F(ResourceColumnsTest, ColumnsForEveryResourceInNameOrder)
{
    // Added after the Crane, listed after it too: the library keeps names in order.
    library.addResource(std::make_shared<Resource>("Bulldozer", Resource::NonLabor, "", 1.0, schedule::Days,
                                                   1.0, currency_t(), currency_t()));
    std::vector<std::shared_ptr<Column>> const columns = makeResourceColumns(storepoint);
    // Ten columns for each of the two resources, grouped by resource: 0 to 9 for the Bulldozer, 10
    // to 19 for the Crane.
    ASSERT_EQ(columns.size(), 20u);
    EXPECT_STREQ(columns[0]->defaultLabel(), "Resource Bulldozer Total Allocation");
    EXPECT_STREQ(columns[9]->defaultLabel(), "Resource Bulldozer Accrue Finish");
    EXPECT_STREQ(columns[10]->defaultLabel(), "Resource Crane Total Allocation");
    // The null pointer is typed because makeResourceColumns also takes a resource, and a bare
    // nullptr would fit both.
    EXPECT_TRUE(makeResourceColumns(std::shared_ptr<Storepoint>()).empty());
}

TEST_F(ResourceColumnsTest, CellsShowTheAssignmentsFigures)
{
    // All rows read A1. Its total is 0.5 a day x 5 days = 2.5, and its full cost is 5 x $40 + $25
    // = $225, the same at completion as originally.
    struct {
        char const* words;
        char const* text;
        HAlign alignment;
    } const cases[] = {
        {" Total Allocation", "2.5", HAlign::Right},
        {" Daily Allocation", "0.5", HAlign::Right},
        {" Accrue At", "Prorated", HAlign::Left},
        // $10 x 8 hours x 0.5 = $40 a day; the $25 per use belongs to the actual cost once started.
        {" Daily Cost", "$40.00", HAlign::Right},
        {" Original Cost", "$225.00", HAlign::Right},
        {" At Completion Cost", "$225.00", HAlign::Right},
        {" Actual Cost", "$145.00", HAlign::Right},
        {" Remaining Cost", "$80.00", HAlign::Right},
        {" Accrue Start", "03/01/24", HAlign::Right},
        {" Accrue Finish", "03/07/24", HAlign::Right},
    };
    for (auto const& c : cases) {
        CellData const cell = column(c.words)->getCell(a1, storepoint, nullptr);
        EXPECT_EQ(cell.text, c.text) << c.words;
        EXPECT_EQ(cell.alignment, c.alignment) << c.words;
        EXPECT_TRUE(cell.value.is_initialized()) << c.words;
        EXPECT_FALSE(cell.dimmed || cell.bold) << c.words;
    }
    CellData const accrual = column(" Accrue At")->getCell(a1, storepoint, nullptr);
    // std::get throws if the variant holds another type, so these lines check the kind of value as
    // well as its content.
    EXPECT_EQ(std::get<wxString>(*accrual.value), "Prorated");
    CellData const finish = column(" Accrue Finish")->getCell(a1, storepoint, nullptr);
    // The value is the last moment of work, not the finish at midnight on 8 March; that is why the
    // text above reads 03/07/24.
    EXPECT_EQ(std::get<pt::ptime>(*finish.value), a1->getCurrentLast());
    CellData const cost = column(" Actual Cost")->getCell(a1, storepoint, nullptr);
    EXPECT_EQ(std::get<currency_t>(*cost.value).value(), 145000);

    // Allocations as "%g" writes them in the C locale.
    struct {
        double allocation;
        char const* text;
    } const allocations[] = {{8.0, "8"}, {0.25, "0.25"}, {1234567.0, "1.23457e+06"}, {-0.5, "-0.5"}};
    for (auto const& c : allocations) {
        // The old assignment is removed first so that A2 has one assignment of the Crane in each
        // round. Its type is Total, so the column shows the number as given, without multiplying
        // by days.
        library.removeAssignment(a2, resource->getUuid());
        library.addAssignment(ResourceAssignment(a2, resource, ResourceAssignment::Total, c.allocation,
                                                 ResourceAssignment::End));
        CellData const cell = column(" Total Allocation")->getCell(a2, storepoint, nullptr);
        EXPECT_EQ(cell.text, c.text);
        // Only the text is rounded to six significant digits: 1234567 reads 1.23457e+06 while the
        // value stays exact.
        EXPECT_EQ(std::get<double>(*cell.value), c.allocation);
    }
}

TEST_F(ResourceColumnsTest, WithoutTheAssignmentOrInAGroupRowNothingShows)
{
    // Three of these four do use the Crane, so a blank group cell comes from the column's rule and
    // not from a lack of assignments.
    std::vector<Activity const*> const group{a1, a2, a3, a4};
    for (auto const& column : makeResourceColumns(resource)) {
        expectResourceEmpty(column->getCell(a3, storepoint, nullptr), column->defaultLabel());
        expectResourceEmpty(column->getCell(a1, nullptr, nullptr), column->defaultLabel());
        expectResourceEmpty(column->getCombinedCell(group, storepoint, nullptr), column->defaultLabel());
        expectResourceEmpty(column->getCombinedCell({}, storepoint, nullptr), column->defaultLabel());
    }
}

TEST_F(ResourceColumnsTest, VariancesAgainstAComparedStorepoint)
{
    // The baseline has the same Crane (same uuid), A1 planned from Tuesday 5 March at 0.25 a day accrued
    // at its start, and no A2.
    auto const baseline = std::make_shared<Storepoint>("Baseline", nullptr, true);
    ActivityManager& theirs = *baseline->activityManager();
    theirs.setDefaultCalendar(theirs.lookupCalendar("5 Day"));
    // A separate object with the uuid of the original, as a saved baseline would have: the two
    // sides have to be matched by uuid, since the pointers differ.
    auto const sameCrane = std::make_shared<Resource>(*resource);
    theirs.resourceLibrary().addResource(sameCrane);
    Activity* b1 = add(theirs, "A1", day(2024, 3, 5), day(2024, 3, 12), 5);
    theirs.resourceLibrary().addAssignment(
        ResourceAssignment(b1, sameCrane, ResourceAssignment::Base, 0.25, ResourceAssignment::Start));
    Activity* b3 = add(theirs, "A3", day(2024, 3, 4), day(2024, 3, 9), 5);

    // Figures are shown minus compared: 2.5 - 0.25 x 5 = 1.25, and $40 - $20 = $20. Dates go the
    // other way, compared minus shown. A2 has no counterpart and keeps its whole cost, 8 x 8 hours
    // x $10 + $25 = $665, but a date alone gives no variance.
    struct {
        char const* words;
        Activity const* shown;
        Activity const* compared;
        char const* text;
    } const cases[] = {
        {" Total Allocation", a1, b1, "1.25"},
        {" Daily Cost", a1, b1, "$20.00"},
        // Fri 1 Mar to Tue 5 Mar on five days a week: two working days, positive as the baseline is later.
        {" Accrue Start", a1, b1, "2"},
        // The shown side without a counterpart assignment: the figure itself.
        {" Total Allocation", a2, nullptr, "8"},
        {" Original Cost", a2, nullptr, "$665.00"},
        // Neither side uses the Crane: nothing to compare.
        {" Total Allocation", a3, b3, ""},
        {" Accrue At", a1, b1, ""},
        {" Accrue Start", a2, nullptr, ""},
    };
    for (auto const& c : cases) {
        CellData const cell =
            column(c.words)->getVarianceCell(c.shown, storepoint, c.compared, baseline, nullptr);
        EXPECT_EQ(cell.text, c.text) << c.words << " " << c.shown->getId();
        EXPECT_EQ(cell.value.is_initialized(), *c.text != '\0') << c.words;
    }
    // The same pair with the sides swapped must give the same distance with the opposite sign.
    CellData const days = column(" Accrue Start")->getVarianceCell(b1, baseline, a1, storepoint, nullptr);
    EXPECT_EQ(days.text, "-2");
    EXPECT_EQ(std::get<schedule::BaseSpan>(*days.value), schedule::BaseSpan(-2, schedule::Days));
    EXPECT_EQ(days.alignment, HAlign::Right);
}

TEST_F(ResourceColumnsTest, AccrueAtTakesOneWordInAnyCaseAndRefusesTheRest)
{
    std::shared_ptr<Column> const accrueAt = column(" Accrue At");
    // The rows run in turn on the same assignment, so their order matters: a refused row leaves
    // what the row before it stored. "end" is refused only because END has just been stored, as a
    // write that changes nothing reports false.
    struct {
        char const* text;
        bool taken;
        ResourceAssignment::AccrueAt after;
    } const cases[] = {
        {"start", true, ResourceAssignment::Start},       {"END", true, ResourceAssignment::End},
        {"end", false, ResourceAssignment::End},          {"End ", false, ResourceAssignment::End},
        {" Start", false, ResourceAssignment::End},       {"", false, ResourceAssignment::End},
        {"Sometime", false, ResourceAssignment::End},     {"Start now", false, ResourceAssignment::End},
        {"Prorated", true, ResourceAssignment::Prorated},
    };
    for (auto const& c : cases) {
        bool taken = false;
        // EXPECT_NO_THROW yields no result, so the return value is stored from inside it.
        EXPECT_NO_THROW(taken = accrueAt->apply(a1, storepoint, CellValue(wxString(c.text)))) << c.text;
        EXPECT_EQ(taken, c.taken) << "'" << c.text << "'";
        boost::optional<ResourceAssignment> const assignment =
            library.assignmentUuid(a1, resource->getUuid());
        ASSERT_TRUE(assignment);
        EXPECT_EQ(assignment->accrual(), c.after) << "'" << c.text << "'";
        // Changing the accrual must leave the other settings of the assignment as they were.
        EXPECT_EQ(assignment->fixedType(), ResourceAssignment::Base);
        EXPECT_EQ(assignment->allocation(), 0.5);
    }

    // The commands edit a working copy: the change reaches the held activity's assignment.
    Activity copy(*a2);
    EXPECT_TRUE(accrueAt->apply(&copy, storepoint, CellValue(wxString("prorated"))));
    EXPECT_EQ(accrual(a2), ResourceAssignment::Prorated);
    EXPECT_EQ(accrueAt->getCell(&copy, storepoint, nullptr).text, "Prorated");
    // Still three: the write replaced A2's assignment and did not add a second one for the copy.
    EXPECT_EQ(library.assignmentCount(), 3u);

    // Fill Cell from A4 (Start) into A2.
    EXPECT_TRUE(accrueAt->apply(a4, a2, storepoint, nullptr));
    // A2 was Prorated until now, so Start can only have come from A4, the first argument.
    EXPECT_EQ(accrual(a2), ResourceAssignment::Start);

    // Never an assignment from a cell, and never another kind of value.
    EXPECT_FALSE(accrueAt->apply(a3, storepoint, CellValue(wxString("End"))));
    EXPECT_FALSE(library.assignmentUuid(a3, resource->getUuid()));
    EXPECT_FALSE(accrueAt->apply(a1, storepoint, CellValue(2.0)));
    EXPECT_FALSE(accrueAt->apply(a1, storepoint, boost::none));
    EXPECT_EQ(library.assignmentCount(), 3u);
}

TEST_F(ResourceColumnsTest, EveryOtherColumnRefusesEveryValue)
{
    // One value of each kind the cells hold, so a column is offered its own kind too and can't
    // pass merely by rejecting a foreign type.
    boost::optional<CellValue> const values[] = {CellValue(1.0), CellValue(currency_t(1000)),
                                                 CellValue(day(2024, 3, 4)), CellValue(wxString("End"))};
    for (auto const& made : makeResourceColumns(resource)) {
        if (std::dynamic_pointer_cast<ResourceAccrueAtColumn>(made))
            continue;
        for (auto const& value : values)
            EXPECT_FALSE(made->apply(a1, storepoint, value)) << made->defaultLabel();
    }
    // Read once after all the attempts: a column that returned false but had already written would
    // show up here.
    boost::optional<ResourceAssignment> const assignment = library.assignmentUuid(a1, resource->getUuid());
    EXPECT_EQ(assignment->allocation(), 0.5);
    EXPECT_EQ(assignment->accrual(), ResourceAssignment::Prorated);
}

TEST_F(ResourceColumnsTest, SortsAreStableWithoutTheAssignmentLast)
{
    // A1 and A4 tie on total and on daily cost, and A1 stays ahead in both directions, so
    // descending is not the ascending list reversed. A3 has no assignment and is last either way.
    // Accrue At sorts as Start, End, Prorated, which is not alphabetical.
    struct {
        char const* words;
        bool ascending;
        std::vector<wxString> expected;
    } const cases[] = {
        // A1 2.5, A2 8, A4 2.5.
        {" Total Allocation", true, {"A1", "A4", "A2", "A3"}},
        {" Total Allocation", false, {"A2", "A1", "A4", "A3"}},
        // A1 $40, A2 $160 (2 a day), A4 $40.
        {" Daily Cost", true, {"A1", "A4", "A2", "A3"}},
        {" Daily Cost", false, {"A2", "A1", "A4", "A3"}},
        // A1 Prorated, A2 End, A4 Start.
        {" Accrue At", true, {"A4", "A2", "A1", "A3"}},
        {" Accrue At", false, {"A1", "A2", "A4", "A3"}},
        // A1 1 Mar, A2 the last instant of 29 Feb, A4 4 Mar.
        {" Accrue Start", true, {"A2", "A1", "A4", "A3"}},
        {" Accrue Start", false, {"A4", "A1", "A2", "A3"}},
    };
    for (auto const& c : cases) {
        // Filled afresh for each row, because the order of tied activities depends on the order
        // going in.
        std::vector<Activity const*> activities{a1, a2, a3, a4};
        column(c.words)->sort(activities, c.ascending, storepoint, nullptr);
        EXPECT_EQ(resourceIds(activities), c.expected) << c.words << " ascending " << c.ascending;
    }
}

} // namespace
