/*
 * Checks what the identity, constraint, description and storepoint columns show, accept as edits
 * and sort by. The tests build Activity objects on the stack, hand them to a column's getCell,
 * apply, sort or summary calls, and compare the resulting CellData, activity state or order of
 * IDs. Most calls pass null for storepoint and layout, so these columns have to get by on the
 * activity alone. Where an edit is refused the test checks both the false result and the unchanged
 * activity, because a column could report one thing and do another.
 */
#include "columns/identitycolumns.h"

#include <array>

#include <gtest/gtest.h>

#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace {

// Copies the bytes in array order, so the first element is the first byte of the UUID and gives
// the first two digits of its text. The byte-order sort test depends on that.
boost::uuids::uuid uuidOf(std::array<std::uint8_t, 16> const& bytes)
{
    boost::uuids::uuid uuid;
    std::copy(bytes.begin(), bytes.end(), uuid.begin());
    return uuid;
}

// The closing 1 lets another UUID share all fifteen leading bytes and differ in the last one only,
// as LATE does with its 2 in the sort test.
boost::uuids::uuid uuidStartingWith(std::uint8_t first)
{
    return uuidOf({first, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
}

// Turns a sorted pointer list into IDs, so an expected order can be written as plain names and a
// failed comparison prints names rather than addresses.
std::vector<wxString> identityIds(std::vector<Activity const*> const& activities)
{
    std::vector<wxString> result;
    for (Activity const* activity : activities)
        result.push_back(activity->getId());
    return result;
}

// Gives new column objects on each call. The loops below run directly over the returned vector,
// which stays alive until the loop ends.
std::vector<std::shared_ptr<Column>> identityColumns()
{
    return {std::make_shared<UuidColumn>(), std::make_shared<IdColumn>()};
}

TEST(IdentityColumnsTest, LabelsAndFlags)
{
    struct {
        std::shared_ptr<Column> column;
        char const* label;
    } const cases[] = {{std::make_shared<UuidColumn>(), "UUID"}, {std::make_shared<IdColumn>(), "ID"}};
    for (auto const& c : cases) {
        // The labels are C strings, so their characters must be compared. A plain equality would
        // compare two addresses.
        EXPECT_STREQ(c.column->defaultLabel(), c.label);
        // Tests the whole flag value, so a surplus flag fails just as a missing one does.
        EXPECT_EQ(c.column->flags, Column::Writable | Column::UniqueIdentity | Column::Sortable) << c.label;
    }
}

TEST(IdentityColumnsTest, UuidCellShowsTheLowerCaseGroupedHexDigits)
{
    Activity activity("A10");
    // The bytes fall into groups of 4, 2, 2, 2 and 6, which gives 8-4-4-4-12 digits. Those from
    // 0x89 to 0xef have their top bit set, so a conversion that went through a signed byte would
    // show up in the text.
    activity.setUuid(uuidOf(
        {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}));
    CellData const cell = UuidColumn().getCell(&activity, nullptr, nullptr);
    EXPECT_EQ(cell.text, "01234567-89ab-cdef-0123-456789abcdef");
    // The value must be present and hold the right alternative before the next lines read it:
    // dereferencing an empty optional is undefined, and std::get throws on another type.
    ASSERT_TRUE(cell.value.is_initialized());
    ASSERT_TRUE(std::holds_alternative<boost::uuids::uuid>(*cell.value));
    EXPECT_EQ(std::get<boost::uuids::uuid>(*cell.value), activity.getUuid());
    EXPECT_EQ(cell.alignment, HAlign::Center);
    EXPECT_FALSE(cell.dimmed);
    EXPECT_FALSE(cell.bold);
}

TEST(IdentityColumnsTest, IdCellShowsTheIdText)
{
    Activity const activity("PH2-030");
    CellData const cell = IdColumn().getCell(&activity, nullptr, nullptr);
    EXPECT_EQ(cell.text, "PH2-030");
    ASSERT_TRUE(cell.value.is_initialized());
    // The ID is carried as a wxString of its own besides the cell's text, so code that reads the
    // value need not parse the display.
    ASSERT_TRUE(std::holds_alternative<wxString>(*cell.value));
    EXPECT_EQ(std::get<wxString>(*cell.value), "PH2-030");
    EXPECT_EQ(cell.alignment, HAlign::Center);
}

TEST(IdentityColumnsTest, NoGroupSummaryAndNoVariance)
{
    Activity const a("A1");
    Activity const b("A2");
    for (auto const& column : identityColumns()) {
        // The empty group is there because a summary that reads the first activity without looking
        // at the size would fail on it. The group of two shows that even real members give no
        // summary.
        for (std::vector<Activity const*> const& group :
             {std::vector<Activity const*>{}, std::vector<Activity const*>{&a, &b}}) {
            CellData const combined = column->getCombinedCell(group, nullptr, nullptr);
            EXPECT_TRUE(combined.text.empty()) << column->defaultLabel();
            EXPECT_FALSE(combined.value.is_initialized()) << column->defaultLabel();
        }
        // Both storepoints and the layout are null, so the column must give its blank variance
        // without looking into them.
        CellData const variance = column->getVarianceCell(&a, nullptr, &b, nullptr, nullptr);
        EXPECT_TRUE(variance.text.empty()) << column->defaultLabel();
        EXPECT_FALSE(variance.value.is_initialized()) << column->defaultLabel();
    }
}

// An identity is never edited through a cell: a new ID must be checked against the storepoint and carried
// into the code assignments, which the activity editor does.
TEST(IdentityColumnsTest, ApplyChangesNothingWhateverTheValue)
{
    // The shared pointer has to stay in scope for the whole test, since the manager reference and
    // the activity pointer below are both reached through this storepoint.
    auto const storepoint = std::make_shared<Storepoint>("Current", nullptr, false);
    ActivityManager& manager = *storepoint->activityManager();
    Activity* activity = manager.createActivity(Activity("A1"));
    // The pointer is used right after this, so a failed creation must end the test here.
    ASSERT_NE(activity, nullptr);
    ASSERT_NE(manager.createActivity(Activity("A2")), nullptr);
    boost::uuids::uuid const uuid = activity->getUuid();

    // The list mixes no value, a free ID, an ID already taken by the second activity, a UUID and a
    // type that neither column shows. Each column therefore meets its own value type as well as
    // foreign ones, and a refusal cannot be explained by a type mismatch alone.
    boost::optional<CellValue> const values[] = {boost::none, CellValue(wxString("B7")),
                                                 CellValue(wxString("A2")), CellValue(uuidStartingWith(9)),
                                                 CellValue(true)};
    for (auto const& column : identityColumns()) {
        for (auto const& value : values) {
            EXPECT_FALSE(column->apply(activity, storepoint, value)) << column->defaultLabel();
            // Looked at after each value and not once at the end, so that a later write cannot
            // hide an earlier one.
            EXPECT_EQ(activity->getId(), "A1");
            EXPECT_EQ(activity->getUuid(), uuid);
        }
    }
    // The manager looks activities up by ID, so this also shows that its lookup was not renamed
    // behind the activity's back.
    EXPECT_TRUE(manager.hasActivity("A1"));
    EXPECT_FALSE(manager.hasActivity("B7"));
}

// Runs of digits compare as numbers. A9 comes before A10 because 9 is less than 10, while a plain
// text comparison would put A10 first, '1' being less than '9'. A9a has A9 as its prefix and
// follows it directly, still ahead of A10.
TEST(IdentityColumnsTest, IdSortsInNaturalOrder)
{
    struct {
        std::vector<wxString> given;
        bool ascending;
        std::vector<wxString> expected;
    } const cases[] = {
        {{"A10", "A9", "A9a"}, true, {"A9", "A9a", "A10"}},
        {{"A10", "A9", "A9a"}, false, {"A10", "A9a", "A9"}},
        // A number sorts before text at the same position, and a prefix first.
        {{"B", "A", "10", "2", "A1"}, true, {"2", "10", "A", "A1", "B"}},
        // A01 and A1 have the same components: a tie keeps its order in both directions.
        {{"A1", "A0", "A01"}, true, {"A0", "A1", "A01"}},
        {{"A01", "A0", "A1"}, false, {"A01", "A1", "A0"}},
    };
    for (auto const& c : cases) {
        std::vector<Activity> activities;
        for (wxString const& id : c.given)
            activities.emplace_back(id);
        // Pointers are gathered only once the vector is complete, because emplace_back may move
        // the activities to new storage and leave earlier addresses dangling.
        std::vector<Activity const*> pointers;
        for (Activity const& activity : activities)
            pointers.push_back(&activity);
        IdColumn().sort(pointers, c.ascending, nullptr, nullptr);
        // The failure text names the first given ID and the direction, which is enough to find the
        // row.
        EXPECT_EQ(identityIds(pointers), c.expected) << c.given.front() << " ascending " << c.ascending;
    }
}

// HIGH starts with 0x80 and LOW with 0x7f. Read as signed bytes these are -128 and 127 and would
// come out the wrong way round. LATE equals LOW up to its last byte, 2 against 1, so the
// comparison has to run to the end.
TEST(IdentityColumnsTest, UuidSortsByUnsignedBytesFirstByteFirst)
{
    Activity high("HIGH");
    high.setUuid(uuidStartingWith(0x80));
    Activity low("LOW");
    low.setUuid(uuidStartingWith(0x7f));
    Activity late("LATE");
    late.setUuid(uuidOf({0x7f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
    // Has the same UUID as LOW to make a tie. LOW stands before TWIN in the input and must stay
    // before it in both directions, so the descending result is not simply the ascending one
    // reversed.
    Activity twin("TWIN");
    twin.setUuid(low.getUuid());

    struct {
        bool ascending;
        std::vector<wxString> expected;
    } const cases[] = {
        {true, {"LOW", "TWIN", "LATE", "HIGH"}},
        {false, {"HIGH", "LATE", "LOW", "TWIN"}},
    };
    for (auto const& c : cases) {
        // Built anew for each direction. Sorting the result of the previous round would change the
        // order in which the tied activities arrive.
        std::vector<Activity const*> activities{&high, &low, &late, &twin};
        UuidColumn().sort(activities, c.ascending, nullptr, nullptr);
        EXPECT_EQ(identityIds(activities), c.expected) << "ascending " << c.ascending;
    }
}

TEST(IdentityColumnsTest, DeserializeCopyKeepsClassAndFlags)
{
    for (auto const& column : identityColumns()) {
        std::shared_ptr<Column> const copy = column->deserializeCopy();
        // The copy is dereferenced below, so a null result has to stop the test first.
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.get(), column.get());
        EXPECT_STREQ(copy->defaultLabel(), column->defaultLabel());
        EXPECT_EQ(copy->flags, column->flags);
        // On a dereferenced pointer to a polymorphic class typeid gives the dynamic class, so a
        // copy made as a base class fails even if its label and flags agree.
        EXPECT_EQ(typeid(*copy), typeid(*column));
    }
}

} // namespace

namespace {

namespace pt = boost::posix_time;

// Days of March 2024, at midnight unless an hour is given. The 4th is a Monday and the 8th a
// Friday.
pt::ptime at(int day, int hour = 0)
{
    return pt::ptime(boost::gregorian::date(2024, 3, day), pt::hours(hour));
}

// Sets the constraint directly on the activity, without the fitting that the type column does, so
// combinations the column would alter can be set up too. Current start and finish differ in day
// and hour, which lets a test tell which of them was taken as a constraint date.
Activity withConstraint(Activity::Type type, ConstraintType constraint, pt::ptime const& date)
{
    Activity activity("A1");
    activity.setType(type);
    activity.setCurrentStart(at(4, 8));
    activity.setCurrentFinish(at(8, 17));
    activity.setConstraint(Constraint{constraint, date});
    return activity;
}

} // namespace

TEST(ConstraintColumnsTest, CellsShowOnlyConstraintsThatHaveThem)
{
    ConstraintTypeColumn const type;
    ConstraintDateColumn const date;
    EXPECT_STREQ("Constraint Type", type.defaultLabel());
    EXPECT_EQ(9, type.flags);
    EXPECT_EQ(9, date.flags);
    // A default-constructed ptime is not-a-date-time, so this activity has neither a date nor a
    // constraint worth showing.
    Activity const none = withConstraint(Activity::Task, AsSoonAsPossible, pt::ptime());
    EXPECT_TRUE(type.getCell(&none, nullptr, nullptr).text.empty());
    EXPECT_TRUE(date.getCell(&none, nullptr, nullptr).text.empty());
    // A real date is passed on purpose. The date column must decide by the constraint's type and
    // not by whether a date happens to be stored.
    Activity const late = withConstraint(Activity::Task, AsLateAsPossible, at(5));
    EXPECT_EQ("As late as possible", type.getCell(&late, nullptr, nullptr).text);
    EXPECT_TRUE(date.getCell(&late, nullptr, nullptr).text.empty()) << "even with a date";
    Activity const start = withConstraint(Activity::Task, StartNoEarlier, at(5));
    EXPECT_EQ("Start no earlier", type.getCell(&start, nullptr, nullptr).text);
    // Only tests that something is shown, which leaves the date format free to change.
    EXPECT_FALSE(date.getCell(&start, nullptr, nullptr).text.empty());
    // A damaged type never ends a paint.
    Activity const damaged = withConstraint(Activity::Task, static_cast<ConstraintType>(42), at(5));
    EXPECT_TRUE(type.getCell(&damaged, nullptr, nullptr).text.empty());
}

// An activity with a single end can only be constrained at that end. For a finish milestone
// MustStartOn becomes MustFinishOn with the finish, 8 March 17:00, as its date; for a start flag
// FinishNoLater becomes StartNoLater with 4 March 08:00. A Task has both ends and keeps the wanted
// type.
TEST(ConstraintColumnsTest, TypeIsFittedToTheActivitysEnd)
{
    struct Case {
        Activity::Type activityType;
        ConstraintType wanted;
        ConstraintType stored;
        // Without a date of its own the constraint takes the current start, else the current finish.
        bool fromStart;
    };
    Case const cases[] = {
        {Activity::FinishMilestone, MustStartOn, MustFinishOn, false},
        {Activity::StartFlag, FinishNoLater, StartNoLater, true},
        {Activity::Task, FinishNoLater, FinishNoLater, false},
        {Activity::Task, MustStartOn, MustStartOn, true},
    };
    ConstraintTypeColumn const column;
    for (Case const& c : cases) {
        // Starts without a constraint date, so apply has to fill one in. With a date already
        // present the fallback would not be seen.
        Activity activity = withConstraint(c.activityType, AsSoonAsPossible, pt::ptime());
        ASSERT_TRUE(column.apply(&activity, nullptr, CellValue(c.wanted))) << c.wanted;
        EXPECT_EQ(c.stored, activity.getConstraint().type) << c.wanted;
        EXPECT_EQ(c.fromStart ? activity.getCurrentStart() : activity.getCurrentFinish(),
                  activity.getConstraint().date)
            << c.wanted;
        // For the first two rows the wanted type differs from the stored one, so the column must
        // fit the type before comparing. Comparing the raw value would report a change each time.
        EXPECT_FALSE(column.apply(&activity, nullptr, CellValue(c.wanted))) << "no change the second time";
    }
    Activity activity = withConstraint(Activity::Task, AsSoonAsPossible, pt::ptime());
    // The column takes a ConstraintType value; text that reads like a label is refused, as is no
    // value at all.
    EXPECT_FALSE(column.apply(&activity, nullptr, CellValue(wxString("Must start on"))));
    EXPECT_FALSE(column.apply(&activity, nullptr, boost::none));
}

TEST(ConstraintColumnsTest, DateWritesAndSorts)
{
    ConstraintDateColumn const column;
    Activity activity = withConstraint(Activity::Task, StartNoEarlier, at(5));
    // Clearing the date through the cell is refused, and the 5th must survive the attempt.
    EXPECT_FALSE(column.apply(&activity, nullptr, CellValue(pt::ptime(pt::not_a_date_time))));
    EXPECT_EQ(at(5), activity.getConstraint().date);
    EXPECT_TRUE(column.apply(&activity, nullptr, CellValue(at(6))));
    // Writing a date keeps the constraint's type.
    EXPECT_EQ(StartNoEarlier, activity.getConstraint().type);
    EXPECT_EQ(at(6), activity.getConstraint().date);

    Activity unset = withConstraint(Activity::Task, StartNoEarlier, pt::ptime());
    unset.setId("B");
    // Negative infinity is a special date before all ordinary ones, so it leads. The unset date
    // goes last, which needs a rule of its own because not-a-date-time has no natural place among
    // dates.
    Activity early = withConstraint(Activity::Task, StartNoEarlier, pt::ptime(pt::neg_infin));
    early.setId("C");
    // Given in exactly the reverse of the expected order, so a sort that does nothing fails.
    std::vector<Activity const*> order = {&unset, &activity, &early};
    column.sort(order, true, nullptr, nullptr);
    EXPECT_EQ((std::vector<wxString>{"C", "A1", "B"}), identityIds(order));
}

TEST(DescriptionAndStorepointColumnsTest, CellsEditsAndOrder)
{
    DescriptionColumn const description;
    Activity a("A1");
    a.setDescription("beta");
    Activity b("A2");
    b.setDescription("Alpha");
    // Changes beta to alpha and reports it; the same text a second time is no change. The sort
    // below then compares alpha with Alpha, where only the case differs.
    EXPECT_TRUE(description.apply(&a, nullptr, CellValue(wxString("alpha"))));
    EXPECT_FALSE(description.apply(&a, nullptr, CellValue(wxString("alpha"))));
    std::vector<Activity const*> order = {&a, &b};
    description.sort(order, true, nullptr, nullptr);
    EXPECT_EQ((std::vector<wxString>{"A2", "A1"}), identityIds(order)) << "upper case first";

    StorepointColumn const storepoint;
    auto const sp = std::make_shared<Storepoint>("Baseline", nullptr, false);
    // The text comes from the storepoint passed in, not from the activity, which was never added
    // to it.
    EXPECT_EQ("Baseline", storepoint.getCell(&a, sp, nullptr).text);
    // A storepoint is refused as a value even when it is the very one shown.
    EXPECT_FALSE(storepoint.apply(&a, sp, CellValue(sp)));
    EXPECT_EQ(0, storepoint.flags);
}
