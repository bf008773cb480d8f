/*
 * Checks the column base classes through a small text column defined here, together with the ID
 * and UUID columns. The test column reads and writes an activity's description, so the tests can
 * watch a value travel from getCell through a CellValue into the apply that takes a value. The
 * four-argument apply is tried both ways: from one column to another on the same activity, and
 * from one activity to another in the same column. The remaining tests cover empty cells, value
 * types, copies of columns and the stable sort.
 */
#include "columns/column.h"

#include <gtest/gtest.h>

#include "columns/identitycolumns.h"

namespace {

// A writable text column with a member of its own, standing in for the text kinds: it shows and takes the
// description.
class DescriptionTestColumn final : public EasyDeserializedColumn<wxString, DescriptionTestColumn> {
public:
    explicit DescriptionTestColumn(wxString const& tag_)
        : EasyDeserializedColumn(Writable | Sortable), tag(tag_)
    {
    }

    using Column::apply;

    char const* defaultLabel() const override { return "Description Test"; }
    CellData getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                     std::shared_ptr<LayoutData> const&) const override
    {
        // An empty description gives the null cell, which carries no value. Filling from such a
        // cell therefore writes nothing, whereas a cell holding an empty string would blank the
        // target.
        if (activity->getDescription().empty())
            return null_cell_data;
        return CellData(activity->getDescription(), CellValue(activity->getDescription()), false, false,
                        HAlign::Left);
    }
    CellData getCombinedCell(std::vector<Activity const*> const&, std::shared_ptr<Storepoint> const&,
                             std::shared_ptr<LayoutData> const&) const override
    {
        return null_cell_data;
    }
    CellData getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&, Activity const*,
                             std::shared_ptr<Storepoint> const&,
                             std::shared_ptr<LayoutData> const&) const override
    {
        return null_cell_data;
    }
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const&,
               boost::optional<CellValue> const& value) const override
    {
        // Both checks come before std::get, which throws std::bad_variant_access when another
        // alternative is held. A missing or foreign value is refused and the description stays as
        // it was.
        if (!value || !std::holds_alternative<wxString>(*value))
            return false;
        activity->setDescription(std::get<wxString>(*value));
        return true;
    }
    void sort(std::vector<Activity const*>& activities, bool ascending, std::shared_ptr<Storepoint> const&,
              std::shared_ptr<LayoutData> const&) const override
    {
        // The lambda dereferences both pointers, so null entries must not reach it; the stability
        // test below passes one. It is a strict less-than, false for equal texts, as standard
        // sorting requires.
        sortActivities(activities, ascending, [](Activity const* a, Activity const* b) {
            return a->getDescription().compare(b->getDescription()) < 0;
        });
    }

    wxString const tag;
};

Activity described(char const* id, char const* description)
{
    Activity activity(id);
    activity.setDescription(description);
    return activity;
}

// Spells a null entry as "null", so that expected orders can state where missing activities end
// up.
std::vector<wxString> ids(std::vector<Activity const*> const& activities)
{
    std::vector<wxString> result;
    for (Activity const* activity : activities)
        result.push_back(activity ? activity->getId() : wxString("null"));
    return result;
}

TEST(CellDataTest, DefaultAndNullCellAreEmptyLeftAlignedCells)
{
    EXPECT_FALSE(null_column_data.is_initialized());
    for (CellData const& cell : {CellData(), null_cell_data}) {
        EXPECT_TRUE(cell.text.empty());
        EXPECT_FALSE(cell.value.is_initialized());
        EXPECT_FALSE(cell.dimmed);
        EXPECT_FALSE(cell.bold);
        EXPECT_EQ(cell.alignment, HAlign::Left);
    }
}

TEST(CellDataTest, KeepsWhatItIsGiven)
{
    CellData const cell("N/A", CellValue(schedule::BaseSpan(3, schedule::Days)), true, true, HAlign::Right);
    EXPECT_EQ(cell.text, "N/A");
    ASSERT_TRUE(cell.value.is_initialized());
    // index() counts from zero, so BaseSpan has to stay the fifth alternative of CellValue for
    // this to hold.
    EXPECT_EQ(cell.value->index(), 4u);
    EXPECT_EQ(std::get<schedule::BaseSpan>(*cell.value), schedule::BaseSpan(3, schedule::Days));
    EXPECT_TRUE(cell.dimmed);
    EXPECT_TRUE(cell.bold);
    EXPECT_EQ(cell.alignment, HAlign::Right);
}

TEST(ColumnTest, TypeAppliesToColumnsOfTheSameValueType)
{
    auto const text = std::make_shared<DescriptionTestColumn>("x");
    auto const id = std::make_shared<IdColumn>();
    auto const uuid = std::make_shared<UuidColumn>();
    // The ID column and the test column both hold wxString values and apply to each other,
    // although their classes differ; the UUID column fits neither.
    EXPECT_TRUE(id->typeApplies(text));
    EXPECT_TRUE(text->typeApplies(id));
    EXPECT_TRUE(uuid->typeApplies(uuid));
    EXPECT_FALSE(id->typeApplies(uuid));
    EXPECT_FALSE(uuid->typeApplies(text));
    EXPECT_FALSE(id->typeApplies(nullptr));
}

TEST(ColumnTest, CopyCellsToWritesThisColumnsValueIntoTheTargetColumn)
{
    auto const description = std::make_shared<DescriptionTestColumn>("x");
    std::shared_ptr<Column> const id = std::make_shared<IdColumn>();

    Activity activity = described("A10", "Dig");
    EXPECT_TRUE(id->apply(&activity, nullptr, nullptr, description));
    EXPECT_EQ(activity.getDescription(), "A10");

    // The ID column takes no value, whatever it is given.
    EXPECT_FALSE(description->apply(&activity, nullptr, nullptr, id));
    EXPECT_EQ(activity.getId(), "A10");
    // The typed empty pointer picks the column-to-column form; a bare nullptr would fit the
    // activity-to-activity form as well.
    EXPECT_FALSE(description->apply(&activity, nullptr, nullptr, std::shared_ptr<Column>()));
}

TEST(ColumnTest, FillCellCopiesTheSourceActivitysValueIntoTheTarget)
{
    auto const column = std::make_shared<DescriptionTestColumn>("x");
    Activity const source = described("A10", "Dig");
    Activity target = described("A20", "Pour");
    EXPECT_TRUE(column->apply(&source, &target, nullptr, nullptr));
    EXPECT_EQ(target.getDescription(), "Dig");

    // An empty source cell carries no value: nothing is written.
    Activity const blank = described("A30", "");
    EXPECT_FALSE(column->apply(&blank, &target, nullptr, nullptr));
    EXPECT_EQ(target.getDescription(), "Dig");
}

TEST(ColumnTest, DeserializeCopyIsADistinctColumnOfTheSameClassAndMembers)
{
    std::shared_ptr<Column> const original = std::make_shared<DescriptionTestColumn>("kept");
    std::shared_ptr<Column> const copy = original->deserializeCopy();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), original.get());
    EXPECT_EQ(copy->flags, original->flags);
    // The cast proves that the copy is more than its base part: tag lives in the derived class and
    // would be lost if just the flags were carried over.
    auto const* typed = dynamic_cast<DescriptionTestColumn const*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->tag, "kept");
}

TEST(SortActivitiesTest, IsStableInBothDirectionsAndPutsMissingActivitiesLast)
{
    Activity const a = described("A", "same");
    Activity const b = described("B", "other");
    Activity const c = described("C", "same");
    Activity const d = described("D", "same");
    DescriptionTestColumn const column("x");

    struct {
        bool ascending;
        std::vector<wxString> expected;
    } const cases[] = {
        {true, {"B", "A", "C", "D", "null"}},
        {false, {"A", "C", "D", "B", "null"}},
    };
    for (auto const& sortCase : cases) {
        // Rebuilt for each direction, because sort reorders in place and equal descriptions keep
        // their incoming order. A, C and D share "same" and B has "other", so descending gives A,
        // C, D, B and not D, C, A, B, which reversing the ascending result would give.
        std::vector<Activity const*> activities{&a, nullptr, &b, &c, &d};
        column.sort(activities, sortCase.ascending, nullptr, nullptr);
        EXPECT_EQ(ids(activities), sortCase.expected) << "ascending " << sortCase.ascending;
    }
}

} // namespace
