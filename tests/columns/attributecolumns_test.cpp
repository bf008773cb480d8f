/*
 * Checks seven table columns (activity type, three money amounts, the calculated flag, calendar
 * and cost account) by reading cells, writing values and sorting rows. The fixture tests share one
 * setup: a storepoint whose activity manager holds the activities, calendars and account tree.
 * Tests create activities through the manager, pass them to a column with the storepoint, then
 * compare the returned text and typed value with fixed figures. Writes go through apply, whose
 * result is expected to be true for a real change and false for a refused or unchanged value, so
 * tests also read the state back afterwards.
 */
#include "columns/attributecolumns.h"

#include <iterator>

#include <gtest/gtest.h>

#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/storepoint.h"

namespace {

namespace pt = boost::posix_time;

// A null entry becomes "-", so a list holding one shows up as a readable mismatch instead of a
// null dereference.
std::vector<wxString> attributeIds(std::vector<Activity const*> const& activities)
{
    std::vector<wxString> result;
    for (Activity const* activity : activities)
        result.push_back(activity ? activity->getId() : wxString("-"));
    return result;
}

// Fails the test without stopping it: a missing value or one of another kind is reported and T()
// is returned, so callers can go on to use the result. T must therefore be default constructible.
template <typename T> T valueOf(CellData const& cell)
{
    EXPECT_TRUE(cell.value.is_initialized());
    EXPECT_TRUE(cell.value && std::holds_alternative<T>(*cell.value));
    return cell.value && std::holds_alternative<T>(*cell.value) ? std::get<T>(*cell.value) : T();
}

// Empty means both no text and no value. The label in what tells which column failed, since the
// helper is called from loops and the reported line is the one in here.
void expectAttributeEmpty(CellData const& cell, char const* what)
{
    EXPECT_TRUE(cell.text.empty()) << what;
    EXPECT_FALSE(cell.value.is_initialized()) << what;
}

// The order matters: the label test pairs this list with its own table by index, so a column added
// or moved here needs the same change there.
std::vector<std::shared_ptr<Column>> allColumns()
{
    return {std::make_shared<ActivityTypeColumn>(),   std::make_shared<BudgetedCostColumn>(),
            std::make_shared<CostToDateColumn>(),     std::make_shared<CostToDateCalculatedColumn>(),
            std::make_shared<CostToCompleteColumn>(), std::make_shared<CalendarColumn>(),
            std::make_shared<CostAccountColumn>()};
}

// A storepoint with the three standard calendars ("5 Day" the default) and an account tree
// Project > Design, Build; its activities are charged to the root unless a test moves them.
class AttributeColumnsTest : public ::testing::Test {
protected:
    AttributeColumnsTest()
        : storepoint(std::make_shared<Storepoint>("Current", nullptr, true)),
          manager(*storepoint->activityManager()),
          root(std::make_shared<CostAccount>("Project", storepoint->activityManager())),
          design(std::make_shared<CostAccount>("Design", storepoint->activityManager())),
          build(std::make_shared<CostAccount>("Build", storepoint->activityManager()))
    {
        // The default is set before any test adds an activity, so one without its own calendar
        // reads as "Default (5 Day)" from the start.
        manager.setDefaultCalendar(manager.lookupCalendar("5 Day"));
        root->children() = {design, build};
        manager.setRootCostAccount(root);
    }

    // Returns the manager's activity, not the local one it was created from, so later setters act
    // on what the storepoint holds. The null check is an EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    Activity* add(char const* id, currency_t budget = currency_t())
    {
        Activity activity(id);
        activity.setCost(budget);
        Activity* held = manager.createActivity(activity);
        EXPECT_NE(held, nullptr);
        return held;
    }

    // Started at 40 % of a ten-day duration, so that a calculated cost to date is 40 % of the budget.
    Activity* addInProgress(char const* id, currency_t budget)
    {
        Activity* activity = add(id, budget);
        pt::ptime const start(boost::gregorian::date(2024, 3, 4));
        activity->setCurrentStart(start);
        activity->setActualStart(start);
        // Original duration and duration at completion are kept equal, so the share of work done
        // is the same whichever of them it is measured against.
        activity->setOriginalDuration(schedule::BaseSpan(10, schedule::Days));
        activity->setDurationAtCompletion(schedule::BaseSpan(10, schedule::Days));
        // Six of ten days remaining leaves four done: a budget of 1000000 then gives a calculated
        // cost to date of 400000.
        EXPECT_TRUE(activity->setRemainingDuration(schedule::BaseSpan(6, schedule::Days)));
        return activity;
    }

    // Must stay declared before manager and the accounts: members are initialised in declaration
    // order, and each of those initialisers calls through this pointer.
    std::shared_ptr<Storepoint> storepoint;
    // A reference owns nothing; the manager stays reachable for the length of a test because
    // storepoint is held beside it.
    ActivityManager& manager;
    std::shared_ptr<CostAccount> root;
    std::shared_ptr<CostAccount> design;
    std::shared_ptr<CostAccount> build;
};

TEST(AttributeColumnsLabels, LabelsFlagsAndCopies)
{
    struct {
        char const* label;
        std::uint8_t flags;
    } const expected[] = {
        {"Activity Type", 9},     {"Budgeted Cost", 13}, {"Cost To Date", 13}, {"Cost To Date Calculated", 9},
        {"Cost To Complete", 12}, {"Calendar", 9},       {"Cost Account", 9},
    };
    std::vector<std::shared_ptr<Column>> const columns = allColumns();
    // This has to be an ASSERT: the loop indexes expected with the same i, and a longer column
    // list would read past its end.
    ASSERT_EQ(columns.size(), std::size(expected));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_STREQ(columns[i]->defaultLabel(), expected[i].label);
        EXPECT_EQ(columns[i]->flags, expected[i].flags) << expected[i].label;
        // The copy must be a separate object of the same concrete class. Applied to the
        // dereferenced pointers, typeid compares the dynamic types, so a copy made as some other
        // column fails.
        std::shared_ptr<Column> const copy = columns[i]->deserializeCopy();
        EXPECT_NE(copy.get(), columns[i].get());
        EXPECT_EQ(typeid(*copy), typeid(*columns[i]));
    }
    // The three money columns exchange values; a calendar is no amount.
    EXPECT_TRUE(BudgetedCostColumn().typeApplies(std::make_shared<CostToCompleteColumn>()));
    EXPECT_FALSE(BudgetedCostColumn().typeApplies(std::make_shared<CalendarColumn>()));
}

TEST_F(AttributeColumnsTest, ActivityTypeCellsAndWrites)
{
    // Indexed by the numeric value of the type, so the names must follow the enumeration from Task
    // to Hammock.
    char const* const names[] = {"Task",       "Start Milestone", "Finish Milestone",
                                 "Start Flag", "Finish Flag",     "Hammock"};
    Activity* activity = add("A1");
    ActivityTypeColumn const column;
    for (int type = Activity::Task; type <= Activity::Hammock; ++type) {
        activity->setType(Activity::Type(type));
        CellData const cell = column.getCell(activity, storepoint, nullptr);
        EXPECT_EQ(cell.text, names[type]);
        EXPECT_EQ(valueOf<Activity::Type>(cell), Activity::Type(type));
        EXPECT_EQ(cell.alignment, HAlign::Left);
    }

    // The loop leaves the activity as a Hammock. Going back to Task makes the next write a true
    // no-change case and gives the refused writes a known state to preserve.
    activity->setType(Activity::Task);
    EXPECT_FALSE(column.apply(activity, storepoint, CellValue(Activity::Task))) << "no change";
    // The value is of the right kind but lies outside the enumeration, so only a range check can
    // refuse it. The next line is the opposite case: a valid name, but held as text.
    EXPECT_FALSE(column.apply(activity, storepoint, CellValue(Activity::Type(9))));
    EXPECT_FALSE(column.apply(activity, storepoint, CellValue(wxString("Hammock"))));
    EXPECT_FALSE(column.apply(activity, storepoint, boost::none));
    EXPECT_EQ(activity->getType(), Activity::Task);
    EXPECT_TRUE(column.apply(activity, storepoint, CellValue(Activity::FinishMilestone)));
    EXPECT_EQ(activity->getType(), Activity::FinishMilestone);

    // A kind no file produces never stops the table from painting.
    Activity odd("X1");
    // The setter is used directly because apply refuses this value, as shown above.
    odd.setType(Activity::Type(9));
    // Declared outside the macro, which runs its statement in a scope of its own; the cell is
    // still needed for the check that follows.
    CellData cell;
    EXPECT_NO_THROW(cell = column.getCell(&odd, storepoint, nullptr));
    expectAttributeEmpty(cell, "out-of-range type");
}

TEST_F(AttributeColumnsTest, MoneyCellsGroupsAndVariances)
{
    // Amounts are counted in thousandths of the displayed unit: 1234500 is shown as $1,234.50.
    Activity* a = add("A1", currency_t(1234500));
    ASSERT_TRUE(a->setBilled(currency_t(250000), true));
    Activity* b = add("A2", currency_t(100000));
    ASSERT_TRUE(b->setBilled(currency_t(350000), true));
    BudgetedCostColumn const budget;
    CostToDateColumn const toDate;
    CostToCompleteColumn const toComplete;

    // Cost to complete is budget less cost to date: 1234500 - 250000 = 984500 for the first
    // activity, and 100000 - 350000 = -250000 for the second.
    struct {
        Column const* column;
        Activity const* activity;
        char const* text;
        std::int64_t value;
    } const cells[] = {
        {&budget, a, "$1,234.50", 1234500},
        {&toDate, a, "$250.00", 250000},
        {&toComplete, a, "$984.50", 984500},
        // Spent beyond the budget: negative, in parentheses.
        {&toComplete, b, "($250.00)", -250000},
    };
    for (auto const& c : cells) {
        CellData const cell = c.column->getCell(c.activity, storepoint, nullptr);
        EXPECT_EQ(cell.text, c.text) << c.column->defaultLabel();
        EXPECT_EQ(valueOf<currency_t>(cell).value(), c.value) << c.column->defaultLabel();
        EXPECT_EQ(cell.alignment, HAlign::Right);
    }

    // Group rows sum exactly; a member the compared storepoint lacks comes as null and adds nothing.
    std::vector<Activity const*> const group{a, nullptr, b};
    struct {
        Column const* column;
        char const* text;
    } const groups[] = {{&budget, "$1,334.50"}, {&toDate, "$600.00"}, {&toComplete, "$734.50"}};
    // Budgets give 1234500 + 100000 = 1334500 and costs to date 250000 + 350000 = 600000. The
    // overspent member lowers the remaining total instead of counting as zero: 984500 - 250000 =
    // 734500.
    for (auto const& g : groups) {
        CellData const cell = g.column->getCombinedCell(group, storepoint, nullptr);
        EXPECT_EQ(cell.text, g.text) << g.column->defaultLabel();
        EXPECT_EQ(cell.alignment, HAlign::Right);
    }
    // A group with no members and a group of nothing but null members both show an empty cell, not
    // a zero amount.
    for (auto const& column : allColumns()) {
        expectAttributeEmpty(column->getCombinedCell({}, storepoint, nullptr), column->defaultLabel());
        expectAttributeEmpty(column->getCombinedCell({nullptr}, storepoint, nullptr), column->defaultLabel());
    }

    // The same activity in a compared storepoint with a smaller budget and more spent.
    Activity compared(*a);
    // Changing the copy leaves the first activity as it was. The copy ends with 1000000 - 500000 =
    // 500000 to complete.
    compared.setCost(currency_t(1000000));
    compared.setBilled(currency_t(500000), true);
    struct {
        Column const* column;
        char const* text;
        std::int64_t value;
    } const variances[] = {
        {&budget, "$234.50", 234500}, {&toDate, "($250.00)", -250000}, {&toComplete, "$484.50", 484500}};
    // A variance is the first activity's figure less the compared one: 1234500 - 1000000 = 234500,
    // 250000 - 500000 = -250000 and 984500 - 500000 = 484500. Swapping the two activities would
    // flip each sign.
    for (auto const& v : variances) {
        CellData const cell = v.column->getVarianceCell(a, storepoint, &compared, storepoint, nullptr);
        EXPECT_EQ(cell.text, v.text) << v.column->defaultLabel();
        EXPECT_EQ(valueOf<currency_t>(cell).value(), v.value) << v.column->defaultLabel();
        EXPECT_EQ(cell.alignment, HAlign::Right);
    }
    // These columns hold no amounts to subtract, so their variance stays empty. The explicit
    // conversions give the braced list one element type, which the range-for needs to deduce it.
    for (auto const& column : {std::shared_ptr<Column>(std::make_shared<ActivityTypeColumn>()),
                               std::shared_ptr<Column>(std::make_shared<CalendarColumn>()),
                               std::shared_ptr<Column>(std::make_shared<CostAccountColumn>())})
        expectAttributeEmpty(column->getVarianceCell(a, storepoint, &compared, storepoint, nullptr),
                    column->defaultLabel());
}

// The steps build on each other: each write starts from the budget and flag the previous one left,
// so reordering them changes the expected amounts.
TEST_F(AttributeColumnsTest, CostWritesAndTheCalculatedFlag)
{
    Activity* activity = addInProgress("A1", currency_t(1000000));
    CostToDateColumn const toDate;
    CostToDateCalculatedColumn const calculated;
    BudgetedCostColumn const budget;
    // Both lambdas fetch a new cell on each call, so they show the activity as it stands after the
    // latest write.
    auto cost = [&] { return valueOf<currency_t>(toDate.getCell(activity, storepoint, nullptr)).value(); };
    auto yesNo = [&] { return calculated.getCell(activity, storepoint, nullptr).text; };

    // The later amounts rest on this starting figure, 40 % of 1000000, so the test stops here if
    // it is wrong.
    ASSERT_EQ(cost(), 400000);
    EXPECT_EQ(yesNo(), "Yes");
    EXPECT_FALSE(calculated.apply(activity, storepoint, CellValue(true))) << "already calculated";

    // "No" freezes the amount shown; a new budget no longer moves it.
    EXPECT_TRUE(calculated.apply(activity, storepoint, CellValue(false)));
    EXPECT_EQ(yesNo(), "No");
    EXPECT_TRUE(budget.apply(activity, storepoint, CellValue(currency_t(2000000))));
    // If the cost were still calculated, the doubled budget would have raised it to 800000.
    EXPECT_EQ(cost(), 400000);
    EXPECT_FALSE(budget.apply(activity, storepoint, CellValue(currency_t(2000000)))) << "same budget";
    EXPECT_FALSE(calculated.apply(activity, storepoint, CellValue(false))) << "already entered";

    // "Yes" earns it from budget and progress again.
    EXPECT_TRUE(calculated.apply(activity, storepoint, CellValue(true)));
    // The budget written while the amount was frozen now counts: 40 % of 2000000 is 800000.
    EXPECT_EQ(cost(), 800000);

    // The amount already shown changes nothing and stays calculated.
    EXPECT_FALSE(toDate.apply(activity, storepoint, CellValue(currency_t(800000))));
    EXPECT_EQ(yesNo(), "Yes");
    // Another amount is entered, so that a later budget change leaves it alone.
    EXPECT_TRUE(toDate.apply(activity, storepoint, CellValue(currency_t(123000))));
    EXPECT_EQ(yesNo(), "No");
    EXPECT_TRUE(budget.apply(activity, storepoint, CellValue(currency_t(5000000))));
    // A calculated cost would be 2000000 here, 40 % of the new budget.
    EXPECT_EQ(cost(), 123000);

    // Wrong kinds and the derived column change nothing.
    EXPECT_FALSE(toDate.apply(activity, storepoint, CellValue(1.5)));
    EXPECT_FALSE(budget.apply(activity, storepoint, boost::none));
    EXPECT_FALSE(calculated.apply(activity, storepoint, CellValue(wxString("Yes"))));
    // Cost to complete follows from the other two amounts, so it refuses even a value of the right
    // kind.
    EXPECT_FALSE(CostToCompleteColumn().apply(activity, storepoint, CellValue(currency_t(1000))));
    EXPECT_EQ(activity->getBudget().value(), 5000000);
    EXPECT_EQ(cost(), 123000);
}

// Equal values keep their input order in both directions, so a descending result is not simply the
// ascending one reversed. Budgets of 5000, 1000, 5000 and 1000 give B, D, A, C upwards but A, C,
// B, D downwards.
TEST_F(AttributeColumnsTest, ValueSortsAreStableBothWays)
{
    Activity* a = add("A", currency_t(5000));
    Activity* b = add("B", currency_t(1000));
    Activity* c = add("C", currency_t(5000));
    Activity* d = add("D", currency_t(1000));
    // Cost to date: A 0 (calculated), B 3000 (entered, beyond its budget), C 0 (calculated), D 0 (entered).
    b->setBilled(currency_t(3000), true);
    // An entered zero ties with the calculated zeros of A and C when sorting by cost, yet falls on
    // the other side when sorting by the calculated flag.
    d->setBilled(currency_t(0), true);
    // Types sort by their enumeration value, not by name: Hammock comes last when ascending,
    // although its name precedes "Start Milestone". B keeps the type it was created with.
    a->setType(Activity::Hammock);
    c->setType(Activity::StartMilestone);
    d->setType(Activity::StartMilestone);

    struct {
        std::shared_ptr<Column> column;
        bool ascending;
        std::vector<wxString> expected;
    } const cases[] = {
        {std::make_shared<BudgetedCostColumn>(), true, {"B", "D", "A", "C"}},
        {std::make_shared<BudgetedCostColumn>(), false, {"A", "C", "B", "D"}},
        {std::make_shared<CostToDateColumn>(), true, {"A", "C", "D", "B"}},
        {std::make_shared<CostToDateColumn>(), false, {"B", "A", "C", "D"}},
        // B's negative figure comes before every positive one.
        {std::make_shared<CostToCompleteColumn>(), true, {"B", "D", "A", "C"}},
        {std::make_shared<CostToCompleteColumn>(), false, {"A", "C", "D", "B"}},
        {std::make_shared<CostToDateCalculatedColumn>(), true, {"B", "D", "A", "C"}},
        {std::make_shared<CostToDateCalculatedColumn>(), false, {"A", "C", "B", "D"}},
        {std::make_shared<ActivityTypeColumn>(), true, {"B", "C", "D", "A"}},
        {std::make_shared<ActivityTypeColumn>(), false, {"A", "C", "D", "B"}},
    };
    for (auto const& s : cases) {
        // The list is rebuilt for each case because sort reorders it in place, and the expected
        // order of ties depends on starting from A, B, C, D.
        std::vector<Activity const*> activities{a, b, c, d};
        s.column->sort(activities, s.ascending, storepoint, nullptr);
        EXPECT_EQ(attributeIds(activities), s.expected) << s.column->defaultLabel() << " ascending " << s.ascending;
    }
}

TEST_F(AttributeColumnsTest, CalendarCellsAndWrites)
{
    Activity* first = add("A1");
    Activity* second = add("A2");
    CalendarColumn const column;
    std::shared_ptr<schedule::Calendar> const fiveDay = manager.lookupCalendar("5 Day");
    std::shared_ptr<schedule::Calendar> const sevenDay = manager.lookupCalendar("7 Day");

    // Only the text marks the calendar as the default; the value is the plain calendar itself,
    // which is what lets it be written to another activity.
    CellData const onDefault = column.getCell(first, storepoint, nullptr);
    EXPECT_EQ(onDefault.text, "Default (5 Day)");
    EXPECT_EQ(valueOf<std::shared_ptr<schedule::Calendar>>(onDefault), fiveDay);
    EXPECT_EQ(onDefault.alignment, HAlign::Left);

    // Fill Cell: the default calendar becomes the other activity's own.
    EXPECT_TRUE(column.apply(first, second, storepoint, nullptr));
    // Writing the calendar that is also the default still counts as a change for an activity
    // without its own. Afterwards it has one, so the text loses its "Default" wrapping and a
    // second write of the same calendar returns false.
    EXPECT_FALSE(manager.usesDefaultCalendar(second));
    EXPECT_EQ(column.getCell(second, storepoint, nullptr).text, "5 Day");
    EXPECT_FALSE(column.apply(second, storepoint, CellValue(fiveDay))) << "no change";

    // The assignment is the storepoint's: a working copy reaches the held activity at once, and reads back
    // what the storepoint holds for it.
    Activity copy(*first);
    EXPECT_TRUE(column.apply(&copy, storepoint, CellValue(sevenDay)));
    EXPECT_EQ(manager.assignedCalendar(first), sevenDay);
    EXPECT_EQ(column.getCell(&copy, storepoint, nullptr).text, "7 Day");

    // Nothing happens, and nothing is claimed, for an activity the storepoint does not hold, a calendar it
    // does not hold, or a value that is no calendar.
    Activity stranger("Z9");
    EXPECT_FALSE(column.apply(&stranger, storepoint, CellValue(fiveDay)));
    // A real calendar of the right kind, which the manager was never given. It is refused for that
    // alone, unlike the null pointer and the text below.
    auto const foreign = std::make_shared<schedule::Calendar>("Night Shift");
    EXPECT_FALSE(column.apply(first, storepoint, CellValue(foreign)));
    EXPECT_FALSE(column.apply(first, storepoint, CellValue(std::shared_ptr<schedule::Calendar>())));
    EXPECT_FALSE(column.apply(first, storepoint, CellValue(wxString("5 Day"))));
    EXPECT_EQ(manager.assignedCalendar(first), sevenDay);

    // Without a default calendar an activity without its own shows nothing.
    Activity* third = add("A3");
    // Left to the end because the earlier expectations depend on a default calendar being set.
    manager.setDefaultCalendar(nullptr);
    expectAttributeEmpty(column.getCell(third, storepoint, nullptr), "no default calendar");
}

// An activity on the default sorts as "5 Day", not by its displayed "Default (5 Day)", which would
// come after the names that begin with a digit. DEF thus ties with FIVE and stays ahead of it in
// both directions, as in the input.
TEST_F(AttributeColumnsTest, CalendarSortsByBareNameWithTheDefaultAmongItsUsers)
{
    Activity* six = add("SIX");
    Activity* onDefault = add("DEF");
    Activity* seven = add("SEVEN");
    Activity* five = add("FIVE");
    manager.assignCalendar(six, manager.lookupCalendar("6 Day"));
    manager.assignCalendar(seven, manager.lookupCalendar("7 Day"));
    manager.assignCalendar(five, manager.lookupCalendar("5 Day"));
    struct {
        bool ascending;
        std::vector<wxString> expected;
    } const cases[] = {{true, {"DEF", "FIVE", "SIX", "SEVEN"}}, {false, {"SEVEN", "SIX", "DEF", "FIVE"}}};
    for (auto const& c : cases) {
        std::vector<Activity const*> activities{six, onDefault, seven, five};
        CalendarColumn().sort(activities, c.ascending, storepoint, nullptr);
        EXPECT_EQ(attributeIds(activities), c.expected) << "ascending " << c.ascending;
    }
}

TEST_F(AttributeColumnsTest, CostAccountCellsWritesAndSort)
{
    Activity* held = add("A1");
    Activity* other = add("A2");
    // Membership is recorded on both sides, as the account's id in the activity and as the
    // activity in the account. Tests of a move must check both, since either could change alone.
    ASSERT_EQ(held->getCostAccount(), root->getUuid());
    ASSERT_TRUE(root->contains(held));
    CostAccountColumn const column;

    CellData const cell = column.getCell(held, storepoint, nullptr);
    EXPECT_EQ(cell.text, "Project");
    EXPECT_EQ(valueOf<std::shared_ptr<CostAccount>>(cell), root);
    EXPECT_FALSE(column.apply(held, storepoint, CellValue(root))) << "no change";

    // The held activity moves between the accounts at once rather than belonging to none.
    EXPECT_TRUE(column.apply(held, storepoint, CellValue(design)));
    EXPECT_EQ(held->getCostAccount(), design->getUuid());
    EXPECT_FALSE(root->contains(held));
    EXPECT_TRUE(design->contains(held));
    EXPECT_EQ(column.getCell(held, storepoint, nullptr).text, "Design");

    // A working copy carries the new account; storing it moves the held activity.
    Activity copy(*other);
    EXPECT_TRUE(column.apply(&copy, storepoint, CellValue(build)));
    // Unlike a calendar, an account written to a working copy leaves the held activity where it
    // was until the copy is stored.
    EXPECT_TRUE(root->contains(other));
    ASSERT_TRUE(manager.setActivity(copy, "-1"));
    EXPECT_TRUE(build->contains(other));
    EXPECT_FALSE(root->contains(other));

    // An account of another tree, no account, or another kind of value changes nothing.
    auto const foreign = std::make_shared<CostAccount>("Elsewhere", std::weak_ptr<ActivityManager>());
    EXPECT_FALSE(column.apply(held, storepoint, CellValue(foreign)));
    EXPECT_FALSE(column.apply(held, storepoint, CellValue(std::shared_ptr<CostAccount>())));
    EXPECT_FALSE(column.apply(held, storepoint, CellValue(wxString("Build"))));
    // After three refused writes the activity is still charged to Design, the account it was moved
    // to above.
    EXPECT_EQ(held->getCostAccount(), design->getUuid());

    // By name: Build, Design, Project; an activity whose account is not in the tree shows nothing and goes
    // last both ways.
    Activity* lost = add("A3");
    Activity* onRoot = add("A4");
    // Set directly on the activity, because the column refuses an account from outside the tree.
    lost->setCostAccount(foreign->getUuid());
    expectAttributeEmpty(column.getCell(lost, storepoint, nullptr), "unknown account");
    // A2 is on Build, A1 on Design, A4 on the root Project, and A3 on an account that cannot be
    // found. A3 stands first in the input, so the sort has to move it to the end in both
    // directions.
    struct {
        bool ascending;
        std::vector<wxString> expected;
    } const cases[] = {{true, {"A2", "A1", "A4", "A3"}}, {false, {"A4", "A1", "A2", "A3"}}};
    for (auto const& c : cases) {
        std::vector<Activity const*> activities{lost, onRoot, held, other};
        column.sort(activities, c.ascending, storepoint, nullptr);
        EXPECT_EQ(attributeIds(activities), c.expected) << "ascending " << c.ascending;
    }
}

} // namespace
