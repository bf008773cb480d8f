/*
 * Checks the columns that show an activity's value for one activity code and its value for one
 * user-defined field, from label and cell to edit and sort order. Each test gets a fresh
 * storepoint with activities and one code, stores values through the activity manager or on the
 * activity, then calls the column and compares what it returns with what the manager or activity
 * now holds. Assignments of codes are read back from the manager by activity id, while field
 * values are read from the activity itself. In the tables for apply the cases run in order on
 * shared state, so a case can depend on the one before it.
 */
#include "columns/codecolumns.h"

#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include "columns/identitycolumns.h"
#include "columns/logiccolumns.h"
#include "layout/layout.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/support/logcapture.h"

namespace {

namespace pt = boost::posix_time;

// CellValue has no operator== because one alternative has none; the kinds these columns give all do.
bool sameValue(boost::optional<CellValue> const& value, CellValue const& expected)
{
    // The kinds are compared before the contents. With equal indexes the std::get below can't
    // throw, and an empty value matches nothing, so a cell without a value fails the check.
    if (!value || value->index() != expected.index())
        return false;
    return std::visit(
        [&](auto const& x) {
            using T = std::decay_t<decltype(x)>;
            // The discarded branch is not instantiated for this alternative, which is what lets
            // the visitor compile. Two values of this kind therefore count as different, even when
            // they hold the same period.
            if constexpr (std::is_same_v<T, schedule::RealBasePeriod>)
                return false;
            else
                return x == std::get<T>(expected);
        },
        *value);
}

// Turns a sorted list into ids, so that an expected order can be written as plain text and a
// failure shows ids instead of pointers.
std::vector<wxString> codeIds(std::vector<Activity const*> const& activities)
{
    std::vector<wxString> result;
    for (Activity const* activity : activities)
        result.push_back(activity->getId());
    return result;
}

// Fixture with six activities and the code Phase. GoogleTest builds a new one for each test, so
// assignments, fields and layout changes don't carry over.
class CodeColumnsTest : public ::testing::Test {
protected:
    CodeColumnsTest()
    {
        // Ids count from 1 and indexes from 0: activity(0) is A1 and activity(5) is A6. The tests
        // mix both forms.
        for (char const* id : {"A1", "A2", "A3", "A4", "A5", "A6"})
            m_activities.push_back(manager().createActivity(Activity(id)));
        // The code's own order puts Zeta first; the table must not follow it.
        manager().addNewCode("Phase");
        manager().addNewValue("Phase", "Zeta");
        manager().addNewValue("Phase", "Alpha");
    }

    // Usable in the constructor's body because the storepoint is set by its member initializer
    // before that body runs.
    ActivityManager& manager() { return *m_storepoint->activityManager(); }
    Activity* activity(std::size_t index) { return m_activities.at(index); }
    // Gives the first count activities in creation order, which is the starting order the tie
    // checks rely on. The count must not exceed six, since the iterator arithmetic is unchecked,
    // unlike at() above.
    std::vector<Activity const*> all(std::size_t count) const
    {
        return std::vector<Activity const*>(m_activities.begin(), m_activities.begin() + count);
    }

    // Adds a field to the storepoint's library and makes its column.
    UserDefinedColumn field(char const* name, UserDefinedType type)
    {
        // Library and column are given the same definition, so the column's fieldId() finds the
        // library's entry. The check is an EXPECT because an ASSERT can't be used in a function
        // that returns a value.
        UserDefinedField const definition(name, type);
        EXPECT_TRUE(manager().addUserDefinedField(definition));
        return UserDefinedColumn(definition);
    }

    // Holds the manager for the whole test. The activity pointers below are raw and come from that
    // manager, and the fixture never deletes them.
    std::shared_ptr<Storepoint> m_storepoint = std::make_shared<Storepoint>("Current", nullptr, false);
    std::shared_ptr<LayoutData> m_layout = std::make_shared<LayoutData>("Layout", nullptr);
    std::vector<Activity*> m_activities;
    ActivityCodeColumn m_phase{"Phase"};
};

// Neither item has to be known to a storepoint here: the size field is never added to a library,
// so label, id, name and type must come from the column itself.
TEST_F(CodeColumnsTest, LabelsFlagsAndCopiesCarryTheItemFixedWhenMade)
{
    UserDefinedField const size("Größe", UserDefinedType::Number);
    std::shared_ptr<Column> const columns[] = {std::make_shared<ActivityCodeColumn>("Phase"),
                                               std::make_shared<UserDefinedColumn>(size)};
    char const* const labels[] = {"Activity Code Phase", "User Defined Größe"};
    for (std::size_t i = 0; i < 2; ++i) {
        std::shared_ptr<Column> const copy = columns[i]->deserializeCopy();
        // Compares the pointers, so a column that handed back itself as its copy would fail.
        EXPECT_NE(copy, columns[i]);
        for (auto const& column : {columns[i], copy}) {
            EXPECT_STREQ(column->defaultLabel(), labels[i]);
            // Tests for equality instead of single bits, so an additional flag fails as well as a
            // missing one.
            EXPECT_EQ(column->flags, Column::Writable | Column::Sortable);
        }
    }
    // The copy comes back as a plain Column, and the cast proves it kept its real type. The ASSERT
    // after it stops the test before a null pointer is used.
    auto const copy = std::dynamic_pointer_cast<UserDefinedColumn>(columns[1]->deserializeCopy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->fieldId(), size.id());
    EXPECT_EQ(copy->fieldName(), "Größe");
    EXPECT_EQ(copy->fieldType(), UserDefinedType::Number);
}

// A1 gets a value for both columns first, so an empty result can't be explained by an activity
// with nothing to show.
TEST_F(CodeColumnsTest, NeitherKindHasAGroupSummaryOrVariance)
{
    manager().assignCode("A1", "Phase", "Zeta");
    UserDefinedColumn const text = field("Note", UserDefinedType::Text);
    activity(0)->setUserDefinedData(text.fieldId(), std::string("x"));
    // The casts give both list elements one type, without which the braced list could not be
    // deduced.
    for (Column const* column : {static_cast<Column const*>(&m_phase), static_cast<Column const*>(&text)}) {
        CellData const combined = column->getCombinedCell(all(2), m_storepoint, m_layout);
        EXPECT_TRUE(combined.text.empty() && !combined.value) << column->defaultLabel();
        CellData const variance =
            column->getVarianceCell(activity(0), m_storepoint, activity(1), m_storepoint, m_layout);
        EXPECT_TRUE(variance.text.empty() && !variance.value) << column->defaultLabel();
    }
}

TEST_F(CodeColumnsTest, CodeCellShowsTheAssignedValueOrUnassigned)
{
    manager().assignCode("A1", "Phase", "Alpha");
    // Activity 1 has no assignment, yet its cell is not empty: the placeholder is both its text
    // and its value.
    struct {
        std::size_t activity;
        wxString text;
    } const cases[] = {{0, "Alpha"}, {1, "<unassigned>"}};
    for (auto const& c : cases) {
        CellData const cell = m_phase.getCell(activity(c.activity), m_storepoint, m_layout);
        EXPECT_EQ(cell.text, c.text);
        // Must be an ASSERT, as the next line reads the optional and the variant without checking
        // again.
        ASSERT_TRUE(cell.value && std::holds_alternative<wxString>(*cell.value));
        EXPECT_EQ(std::get<wxString>(*cell.value), c.text);
        EXPECT_EQ(cell.alignment, HAlign::Right);
        EXPECT_FALSE(cell.dimmed || cell.bold);
    }
    // A code the storepoint no longer has shows nothing.
    CellData const gone = ActivityCodeColumn("Area").getCell(activity(0), m_storepoint, m_layout);
    EXPECT_TRUE(gone.text.empty() && !gone.value);
}

TEST_F(CodeColumnsTest, CodeApplyAssignsAndReportsOnlyRealChanges)
{
    manager().assignCode("A1", "Phase", "Alpha");
    auto const text = [](char const* value) {
        return boost::optional<CellValue>(CellValue(wxString(value)));
    };
    // The cases build on each other and can't be reordered. A1 starts at Alpha, and "Omega", which
    // is not yet a value of Phase, is added at the end of the list and assigned. The two bracketed
    // texts change the assignment without adding a value, so the list stays at three.
    struct {
        char const* name;
        boost::optional<CellValue> value;
        bool result;
        wxString shown;
        std::vector<wxString> codeValues;
    } const cases[] = {
        {"no value", boost::none, false, "Alpha", {"Zeta", "Alpha"}},
        {"not a text", CellValue(2.0), false, "Alpha", {"Zeta", "Alpha"}},
        {"the same value", text("Alpha"), false, "Alpha", {"Zeta", "Alpha"}},
        {"another value", text("Zeta"), true, "Zeta", {"Zeta", "Alpha"}},
        {"a new text", text("Omega"), true, "Omega", {"Zeta", "Alpha", "Omega"}},
        {"none", text("<none>"), true, "<none>", {"Zeta", "Alpha", "Omega"}},
        {"unassigned", text("<unassigned>"), true, "<unassigned>", {"Zeta", "Alpha", "Omega"}},
        {"unassigned again", text("<unassigned>"), false, "<unassigned>", {"Zeta", "Alpha", "Omega"}},
    };
    for (auto const& c : cases) {
        // True means the assignment changed. Refused input and a repeated value both give false,
        // and the two checks below confirm that nothing moved.
        EXPECT_EQ(m_phase.apply(activity(0), m_storepoint, c.value), c.result) << c.name;
        EXPECT_EQ(manager().getAssignedCodeValue("A1", "Phase"), c.shown) << c.name;
        EXPECT_EQ(manager().getActivityCodeValues("Phase"), c.codeValues) << c.name;
    }
}

TEST_F(CodeColumnsTest, CodeApplyReachesTheStorepointThroughAWorkingCopyAndRefusesUnknownCodes)
{
    // A separate object with the id A2. The result is read from the manager by that id, so editing
    // the copy must change the assignment the storepoint holds.
    Activity copy = *activity(1);
    EXPECT_TRUE(m_phase.apply(&copy, m_storepoint, CellValue(wxString("Zeta"))));
    EXPECT_EQ(manager().getAssignedCodeValue("A2", "Phase"), "Zeta");

    // A refusal by the manager is no change, whatever the manager answered about the code's values.
    LogCapture logs;
    EXPECT_FALSE(ActivityCodeColumn("Area").apply(activity(1), m_storepoint, CellValue(wxString("North"))));
    // Checked before the stranger is tried, so the entry has to come from the refusal of the
    // unknown code.
    EXPECT_GT(logs.size(), 0u);
    // Built directly and never created through the manager, so the manager has no activity with
    // this id. Phase and Zeta both exist, which leaves the activity as the reason for refusing.
    Activity stranger("Z9");
    EXPECT_FALSE(m_phase.apply(&stranger, m_storepoint, CellValue(wxString("Zeta"))));
    EXPECT_FALSE(manager().isCodeAssigned("Z9", "Phase"));
}

// A3 and A4 tie on Alpha and stay in that order both ways. Simply reversing the ascending result
// would give A1, A4, A3, A2 and fail.
TEST_F(CodeColumnsTest, CodeSortGoesByTheShownTextAndKeepsTiesInBothDirections)
{
    manager().assignCode("A1", "Phase", "Zeta");
    manager().assignCode("A3", "Phase", "Alpha");
    manager().assignCode("A4", "Phase", "Alpha");
    // "<" comes before the letters, so the unassigned activity A2 sorts among the values by its text.
    std::vector<Activity const*> ascending = all(4);
    m_phase.sort(ascending, true, m_storepoint, m_layout);
    EXPECT_EQ(codeIds(ascending), (std::vector<wxString>{"A2", "A3", "A4", "A1"}));
    // Starts again from creation order instead of the sorted list, so the tie is judged against
    // the same input in both directions.
    std::vector<Activity const*> descending = all(4);
    m_phase.sort(descending, false, m_storepoint, m_layout);
    EXPECT_EQ(codeIds(descending), (std::vector<wxString>{"A1", "A3", "A4", "A2"}));
}

// Phase was created before Area, so its place in front shows the code order is kept and not sorted
// by name. Field names are sorted by bytes, where capitals precede small letters: Beta, alpha,
// Alpha becomes Alpha, Beta, alpha.
TEST_F(CodeColumnsTest, ColumnsPerItemFollowTheCodeOrderAndTheFieldNamesBytes)
{
    manager().addNewCode("Area");
    for (char const* name : {"Beta", "alpha", "Alpha"})
        field(name, UserDefinedType::Text);

    std::vector<std::string> labels;
    for (auto const& column : activityCodeColumns(m_storepoint))
        labels.push_back(column->defaultLabel());
    for (auto const& column : userDefinedColumns(m_storepoint))
        labels.push_back(column->defaultLabel());
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Activity Code Phase", "Activity Code Area", "User Defined Alpha",
                                        "User Defined Beta", "User Defined alpha"}));
    // Without a storepoint both functions must return an empty list and not dereference the
    // pointer.
    EXPECT_TRUE(activityCodeColumns(nullptr).empty());
    EXPECT_TRUE(userDefinedColumns(nullptr).empty());
}

TEST_F(CodeColumnsTest, UserDefinedCellFollowsTheStoredValueKind)
{
    // The date cell uses the storepoint's unit (days), not the activity's (hours), and the layout's format.
    activity(0)->setBaseUnit(schedule::Hours);
    // Set before any cell is made, since the layout is passed to getCell and the expected date
    // text depends on it.
    DateFormat format;
    format.setDateOrder(DateOrder::YMD);
    format.setDateSeperator("-");
    format.setFourDigitYear(true);
    m_layout->setDateFormat(format);

    // Text and value are checked apart because the text can lose detail. The date shows no time,
    // but its value keeps 9:00; 0.257 shows as 26% but stays 0.257. Currency counts thousandths,
    // so 1234500 shows as 1234.50, and a duration shows its number without a unit.
    struct {
        UserDefinedType type;
        UserDefinedValue value;
        wxString text;
        CellValue cellValue;
        HAlign alignment;
    } const cases[] = {
        {UserDefinedType::Text, std::string("Größe"), wxString::FromUTF8("Größe"),
         wxString::FromUTF8("Größe"), HAlign::Left},
        {UserDefinedType::Date, pt::ptime(boost::gregorian::date(2015, 6, 1), pt::hours(9)), "2015-06-01",
         pt::ptime(boost::gregorian::date(2015, 6, 1), pt::hours(9)), HAlign::Right},
        {UserDefinedType::Duration, schedule::BaseSpan(3, schedule::Days), "3",
         schedule::BaseSpan(3, schedule::Days), HAlign::Right},
        {UserDefinedType::Duration, schedule::BaseSpan(-2, schedule::Hours), "-2",
         schedule::BaseSpan(-2, schedule::Hours), HAlign::Right},
        {UserDefinedType::Percent, percent_t(0.257), "26%", percent_t(0.257), HAlign::Right},
        {UserDefinedType::Currency, currency_t(1234500), "1234.50", currency_t(1234500), HAlign::Right},
        {UserDefinedType::Currency, currency_t(-1500), "-1.50", currency_t(-1500), HAlign::Right},
        {UserDefinedType::Boolean, true, "Yes", true, HAlign::Left},
        {UserDefinedType::Boolean, false, "No", false, HAlign::Left},
        {UserDefinedType::Number, 2.5, "2.5", 2.5, HAlign::Right},
        {UserDefinedType::Number, 0.1, "0.1", 0.1, HAlign::Right},
    };
    int n = 0;
    for (auto const& c : cases) {
        // Every case gets its own field, F0 to F10, so cases of the same type don't read each
        // other's stored value.
        UserDefinedColumn const column = field(("F" + std::to_string(n++)).c_str(), c.type);
        activity(0)->setUserDefinedData(column.fieldId(), c.value);
        CellData const cell = column.getCell(activity(0), m_storepoint, m_layout);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_TRUE(sameValue(cell.value, c.cellValue)) << cell.text;
        EXPECT_EQ(cell.alignment, c.alignment) << cell.text;
        EXPECT_FALSE(cell.dimmed || cell.bold);
        // Another activity has no value: nothing shows.
        EXPECT_TRUE(column.getCell(activity(1), m_storepoint, m_layout).text.empty());
    }
}

TEST_F(CodeColumnsTest, UserDefinedCellIsEmptyForAMissingDateOrAFieldThatLeftTheLibrary)
{
    UserDefinedColumn const date = field("Due", UserDefinedType::Date);
    // A stored value that holds no date. It must show the same as no value at all, not as a
    // special date text.
    activity(0)->setUserDefinedData(date.fieldId(), pt::ptime(pt::not_a_date_time));
    CellData const unset = date.getCell(activity(0), m_storepoint, m_layout);
    EXPECT_TRUE(unset.text.empty() && !unset.value);

    // The value is stored while the field is in the library and stays on the activity after the
    // field is removed. An empty cell therefore shows that the column looks the field up and does
    // not go by the stored value alone.
    UserDefinedField const gone("Gone", UserDefinedType::Boolean);
    manager().addUserDefinedField(gone);
    activity(0)->setUserDefinedData(gone.id(), true);
    manager().removeUserDefinedField(gone);
    UserDefinedColumn const column(gone);
    CellData const cell = column.getCell(activity(0), m_storepoint, m_layout);
    EXPECT_TRUE(cell.text.empty() && !cell.value);
    // False differs from the stored true, so this would be a real change if the field still
    // existed. The refusal must leave the old value in place.
    EXPECT_FALSE(column.apply(activity(0), m_storepoint, CellValue(false)));
    EXPECT_EQ(activity(0)->userDefinedData(gone.id()),
              boost::optional<UserDefinedValue>(UserDefinedValue(true)));
}

TEST_F(CodeColumnsTest, UserDefinedApplyTakesOnlyTheKindOfTheFieldsCurrentType)
{
    UserDefinedColumn const number = field("Weight", UserDefinedType::Number);
    UserDefinedColumn const text = field("Remark", UserDefinedType::Text);
    UserDefinedColumn const date = field("Due", UserDefinedType::Date);
    pt::ptime const june1(boost::gregorian::date(2015, 6, 1));
    // The stored column is what the activity must hold after each case. The number field goes from
    // nothing to 2.5 and keeps it: the same number again is no change, and true is refused, not
    // converted to 1. The text "2.5" isn't parsed either.
    struct {
        UserDefinedColumn const* column;
        boost::optional<CellValue> value;
        bool result;
        boost::optional<UserDefinedValue> stored;
    } const cases[] = {
        {&number, boost::none, false, boost::none},
        {&number, CellValue(wxString("2.5")), false, boost::none},
        {&number, CellValue(2.5), true, UserDefinedValue(2.5)},
        {&number, CellValue(2.5), false, UserDefinedValue(2.5)},
        {&number, CellValue(true), false, UserDefinedValue(2.5)},
        // Stored as UTF-8 whatever the machine's locale, so the text reads back as written.
        {&text, CellValue(wxString::FromUTF8("Größe")), true, UserDefinedValue(std::string("Größe"))},
        {&date, CellValue(pt::ptime(pt::not_a_date_time)), false, boost::none},
        {&date, CellValue(june1), true, UserDefinedValue(june1)},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.column->apply(activity(0), m_storepoint, c.value), c.result) << c.column->defaultLabel();
        EXPECT_EQ(activity(0)->userDefinedData(c.column->fieldId()), c.stored) << c.column->defaultLabel();
    }
    // Takes the stored UTF-8 bytes back through the cell, which completes the round trip from
    // wxString to std::string and back.
    EXPECT_EQ(text.getCell(activity(0), m_storepoint, m_layout).text, wxString::FromUTF8("Größe"));

    // The library's type decides, not the type copied into the column when it was made.
    UserDefinedFieldLibrary library;
    // Same id under a new type. setId is what ties the definition to the existing column, which
    // was made as Text.
    UserDefinedField retyped("Remark", UserDefinedType::Number);
    retyped.setId(text.fieldId());
    library.insert(retyped);
    // Replaces the whole library, in which only the retyped field was inserted, so the cases that
    // need the other fields have to run before this.
    manager().setUserDefinedFieldsLibrary(library);
    // Activity 1 has nothing stored for this field, so the result depends on the kind alone: text
    // is now refused and a number accepted.
    EXPECT_FALSE(text.apply(activity(1), m_storepoint, CellValue(wxString("x"))));
    EXPECT_TRUE(text.apply(activity(1), m_storepoint, CellValue(4.0)));
}

TEST_F(CodeColumnsTest, UserDefinedTypeAppliesByTheFieldsCellType)
{
    UserDefinedColumn const text = field("Remark", UserDefinedType::Text);
    UserDefinedColumn const flag = field("Done", UserDefinedType::Boolean);
    // A text field takes the id and notes columns but refuses the UUID column and another
    // user-defined text column, so sharing a type is not enough. A null source is refused too.
    struct {
        UserDefinedColumn const* target;
        std::shared_ptr<Column> source;
        bool applies;
    } const cases[] = {
        {&text, std::make_shared<IdColumn>(), true},
        {&text, std::make_shared<TaskNotesColumn>(), true},
        {&text, std::make_shared<UuidColumn>(), false},
        {&text, std::make_shared<UserDefinedColumn>(UserDefinedField("Other", UserDefinedType::Text)), false},
        {&text, nullptr, false},
        {&flag, std::make_shared<LongestPathColumn>(), true},
        {&flag, std::make_shared<IdColumn>(), false},
    };
    // The message tests the source first, because one case passes null and has no label to print.
    for (auto const& c : cases)
        EXPECT_EQ(c.target->typeApplies(c.source), c.applies)
            << c.target->defaultLabel() << " <- " << (c.source ? c.source->defaultLabel() : "null");
}

// Ascending order is the text of A5, then 2, the two fives, NaN, and last A2 without a value.
TEST_F(CodeColumnsTest, UserDefinedSortKeepsTiesAndPutsActivitiesWithoutAValueLast)
{
    UserDefinedColumn const weight = field("Weight", UserDefinedType::Number);
    boost::uuids::uuid const id = weight.fieldId();
    activity(0)->setUserDefinedData(id, 5.0);
    // A2 has no value.
    activity(2)->setUserDefinedData(id, 2.0);
    // Equal to A1's value on purpose: A1 must stay ahead of A4 in both directions.
    activity(3)->setUserDefinedData(id, 5.0);
    // Left behind by an earlier type of the field: ranked by kind, so the order stays consistent.
    activity(4)->setUserDefinedData(id, std::string("heavy"));
    // NaN is neither less than nor greater than any number, so a plain < would make it tie with
    // both 2 and 5 and break the ordering a sort needs. It has a fixed place above the numbers
    // instead.
    activity(5)->setUserDefinedData(id, std::numeric_limits<double>::quiet_NaN());

    std::vector<Activity const*> ascending = all(6);
    weight.sort(ascending, true, m_storepoint, m_layout);
    EXPECT_EQ(codeIds(ascending), (std::vector<wxString>{"A5", "A3", "A1", "A4", "A6", "A2"}));
    std::vector<Activity const*> descending = all(6);
    weight.sort(descending, false, m_storepoint, m_layout);
    // Kinds, numbers and NaN all turn round, but the tie of A1 and A4 does not, and A2 stays last
    // because a missing value is not part of the reversed ranking.
    EXPECT_EQ(codeIds(descending), (std::vector<wxString>{"A6", "A1", "A4", "A3", "A5", "A2"}));
}

} // namespace
