/*
 * Checks the list of columns that belongs to a layout, and the sorting of activities by a layout's
 * sort keys. ColumnManagerTest fills a manager with three known ColumnLayout objects, runs an
 * operation and compares pointers, since the manager finds entries by object and not by content.
 * Widths, copying and the catalogue of available columns are checked on the same fixture.
 * SortByLayoutTest passes pointers to four stored activities to sortActivitiesByLayout, with the
 * keys set on the layout beforehand.
 */
#include "columns/columnmanager.h"

#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <wx/font.h>

#include "columns/identitycolumns.h"
#include "layout/layout.h"
#include "style/fonts.h"
#include "tests/support/logcapture.h"

namespace {

class ColumnManagerTest : public ::testing::Test {
protected:
    ColumnManagerTest() : m_layout(std::make_shared<LayoutData>("Layout", nullptr)), m_manager(m_layout.get())
    {
    }

    // Replaces the defaults by three columns a, b, c of widths 50, 200 and 65.
    void useThreeColumns()
    {
        // The loop ends because each pass takes out the front entry. The fixture's own pointers
        // keep a, b and c alive, so the same three objects can be put back again and again.
        while (!m_manager.getColumns().empty())
            m_manager.removeColumn(m_manager.getColumns().front());
        m_manager.addColumn(m_a);
        m_manager.addColumn(m_b);
        m_manager.addColumn(m_c);
    }

    // Comparing two such lists compares addresses, because shared_ptr equality does, so a copy
    // with equal content counts as different.
    std::vector<std::shared_ptr<ColumnLayout>> order() const { return m_manager.getColumns(); }

    // Members are initialised in the order they are declared: m_layout before m_manager, which
    // keeps its bare address, and m_id before the column layouts that share it.
    std::shared_ptr<LayoutData> m_layout;
    ColumnManager m_manager;
    std::shared_ptr<Column> m_id = std::make_shared<IdColumn>();
    std::shared_ptr<ColumnLayout> m_a = std::make_shared<ColumnLayout>(m_id, "A", 50);
    std::shared_ptr<ColumnLayout> m_b =
        std::make_shared<ColumnLayout>(std::make_shared<UuidColumn>(), "B", 200);
    std::shared_ptr<ColumnLayout> m_c = std::make_shared<ColumnLayout>(m_id, "C", 65);
    std::shared_ptr<ColumnLayout> m_stranger = std::make_shared<ColumnLayout>(m_id, "S", 10);
};

TEST_F(ColumnManagerTest, NewManagerHasTheDefaultHeaderAndStartsWithTheIdColumn)
{
    EXPECT_EQ(m_manager.layout(), m_layout.get());
    EXPECT_EQ(m_manager.getBackgroundColour(), wxColour(236, 236, 236));
    EXPECT_EQ(m_manager.getFontColour(), wxColour(115, 115, 115));
    ASSERT_NE(m_manager.getFont(), nullptr);
    EXPECT_EQ(m_manager.getFont()->GetPointSize(), 8);
    EXPECT_EQ(m_manager.getFont()->GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_EQ(m_manager.getFont()->GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_FALSE(m_manager.getFont()->GetUnderlined());
    EXPECT_EQ(m_manager.nestPadding, 5);
    EXPECT_EQ(m_manager.verticalAlignment, VAlign::Center);
    EXPECT_EQ(m_manager.horizontalAlignment, HAlign::Center);

    ASSERT_EQ(5u, m_manager.getColumns().size());
    ColumnLayout const& first = *m_manager.getColumns().front();
    EXPECT_NE(dynamic_cast<IdColumn const*>(first.column.get()), nullptr);
    struct Expected {
        char const* key;
        char const* label;
        int width;
    } const expected[] = {{"ID", "ID", 50},
                          {"Description", "Description", 200},
                          {"Original Duration", "Original\nDuration", 65},
                          {"Current Start", "Start", 65},
                          {"Current Finish", "Finish", 65}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_STREQ(expected[i].key, m_manager.getColumns()[i]->column->defaultLabel());
        EXPECT_EQ(expected[i].label, m_manager.getColumns()[i]->label);
        EXPECT_EQ(expected[i].width, m_manager.getColumns()[i]->width);
    }
    // The columns take 50 + 200 + 3 * 65 = 445, and one more for the border makes 446.
    EXPECT_EQ(446, m_manager.getWidth());

    ColumnLayout const blank;
    EXPECT_FALSE(blank.column);
    EXPECT_TRUE(blank.label.empty());
    EXPECT_EQ(blank.width, 50);
}

TEST_F(ColumnManagerTest, ListOperationsGoByObjectIdentity)
{
    using Layouts = std::vector<std::shared_ptr<ColumnLayout>>;
    // The result tells whether the list changed. An insert whose anchor is unknown or null still
    // succeeds by appending, while a move or a removal of an unknown entry fails, as does a move
    // past either end. The look-alike anchor copied from m_a is unknown in this sense: with equal
    // content but its own address, it leaves m_stranger at the end and not before a.
    struct {
        char const* name;
        std::function<bool(ColumnManager&)> operation;
        bool result;
        Layouts expected;
    } const cases[] = {
        {"insert before b",
         [&](ColumnManager& m) { return m.insertColumn(m_stranger, m_b); },
         true,
         {m_a, m_stranger, m_b, m_c}},
        {"insert before a stranger appends",
         [&](ColumnManager& m) { return m.insertColumn(m_stranger, std::make_shared<ColumnLayout>(*m_a)); },
         true,
         {m_a, m_b, m_c, m_stranger}},
        {"insert after b",
         [&](ColumnManager& m) { return m.insertColumnAfter(m_stranger, m_b); },
         true,
         {m_a, m_b, m_stranger, m_c}},
        {"insert after c",
         [&](ColumnManager& m) { return m.insertColumnAfter(m_stranger, m_c); },
         true,
         {m_a, m_b, m_c, m_stranger}},
        {"insert after a stranger appends",
         [&](ColumnManager& m) { return m.insertColumnAfter(m_stranger, nullptr); },
         true,
         {m_a, m_b, m_c, m_stranger}},
        {"move a right", [&](ColumnManager& m) { return m.moveColumnRight(m_a); }, true, {m_b, m_a, m_c}},
        {"move the last right",
         [&](ColumnManager& m) { return m.moveColumnRight(m_c); },
         false,
         {m_a, m_b, m_c}},
        {"move a stranger right",
         [&](ColumnManager& m) { return m.moveColumnRight(m_stranger); },
         false,
         {m_a, m_b, m_c}},
        {"move c left", [&](ColumnManager& m) { return m.moveColumnLeft(m_c); }, true, {m_a, m_c, m_b}},
        {"move the first left",
         [&](ColumnManager& m) { return m.moveColumnLeft(m_a); },
         false,
         {m_a, m_b, m_c}},
        {"move a stranger left",
         [&](ColumnManager& m) { return m.moveColumnLeft(m_stranger); },
         false,
         {m_a, m_b, m_c}},
        {"remove b", [&](ColumnManager& m) { return m.removeColumn(m_b); }, true, {m_a, m_c}},
        // Same column, label and width as a, but another object.
        {"remove a look-alike",
         [&](ColumnManager& m) { return m.removeColumn(std::make_shared<ColumnLayout>(*m_a)); },
         false,
         {m_a, m_b, m_c}},
    };
    for (auto const& c : cases) {
        // Each operation changes the shared manager, so the list is rebuilt first. It gets the
        // same objects again, which keeps the expected lists, filled before the loop, comparable.
        useThreeColumns();
        EXPECT_EQ(c.operation(m_manager), c.result) << c.name;
        EXPECT_EQ(order(), c.expected) << c.name;
    }
}

TEST_F(ColumnManagerTest, MovesOnAnEmptyListFail)
{
    while (!m_manager.getColumns().empty())
        m_manager.removeColumn(m_manager.getColumns().front());
    EXPECT_FALSE(m_manager.moveColumnLeft(m_a));
    EXPECT_FALSE(m_manager.moveColumnRight(m_a));
    EXPECT_FALSE(m_manager.removeColumn(m_a));
}

TEST_F(ColumnManagerTest, LabelAndWidthGoToTheFirstLayoutOfThatColumn)
{
    useThreeColumns();
    // m_a and m_c show the same Column, and both setters stop at the first match from the left, so
    // m_c keeps its label and width.
    EXPECT_TRUE(m_manager.setColumnDisplayAs(m_id, "Activity\nID"));
    EXPECT_TRUE(m_manager.setColumnWidth(m_id, 80));
    EXPECT_EQ(m_a->label, "Activity\nID");
    EXPECT_EQ(m_a->width, 80);
    EXPECT_EQ(m_c->label, "C");
    EXPECT_EQ(m_c->width, 65);
}

TEST_F(ColumnManagerTest, LabelAndWidthOfAMissingColumnAreRefusedAndLogged)
{
    useThreeColumns();
    // Another IdColumn with the same default label, yet not the object in the list, so the lookup
    // misses it. The messages below still name it 'ID', since that text comes from the column
    // passed in.
    auto const absent = std::make_shared<IdColumn>();
    LogCapture log;
    EXPECT_FALSE(m_manager.setColumnDisplayAs(nullptr, "X"));
    EXPECT_FALSE(m_manager.setColumnWidth(nullptr, 10));
    EXPECT_FALSE(m_manager.setColumnDisplayAs(absent, "Key"));
    EXPECT_FALSE(m_manager.setColumnWidth(absent, 12));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "null column passed to setColumnDisplayAs"));
    EXPECT_TRUE(
        log.contains(google::GLOG_ERROR,
                     "Attempt to set column label 'Key' for column 'ID'that isn't in the column manager"));
    EXPECT_TRUE(
        log.contains(google::GLOG_ERROR,
                     "Attempt to set column width '12' for column 'ID'that isn't in the column manager"));
    EXPECT_EQ(m_a->label, "A");
    EXPECT_EQ(m_a->width, 50);
}

TEST_F(ColumnManagerTest, VisibleWidthAndCountWalkTheColumnsFromTheLeft)
{
    // The right edges of a, b and c are 50, 250 and 315. An x on an edge still belongs to the
    // column left of it: 250 gives width 250 and two columns, 251 brings in the third. At 0 the
    // first column already counts, and beyond the last edge the result stays at 315, which leaves
    // out the border that getWidth adds.
    struct {
        int x;
        int width;
        int count;
    } const cases[] = {
        {0, 50, 1}, {50, 50, 1}, {60, 250, 2}, {250, 250, 2}, {251, 315, 3}, {1000, 315, 3},
    };
    useThreeColumns();
    for (auto const& c : cases) {
        EXPECT_EQ(m_manager.getLastVisibleWidth(c.x), c.width) << c.x;
        EXPECT_EQ(m_manager.getVisibleColumnsCount(c.x), c.count) << c.x;
    }
    while (!m_manager.getColumns().empty())
        m_manager.removeColumn(m_manager.getColumns().front());
    EXPECT_EQ(m_manager.getLastVisibleWidth(10), 0);
    EXPECT_EQ(m_manager.getVisibleColumnsCount(10), 0);
}

TEST_F(ColumnManagerTest, WidthCountsColumnsBorderAndShownGroupingLevels)
{
    useThreeColumns();
    EXPECT_EQ(316, m_manager.getWidth());
    CodeOptions hidden;
    hidden.setShown(false);
    // Two of the three options are shown and add 5 each to the 316, giving 326; the hidden one
    // adds nothing. The manager takes the options from its layout when asked, so no call is needed
    // to tell it of the change.
    m_layout->setCodeOptions({CodeOptions(), hidden, CodeOptions()});
    EXPECT_EQ(316 + 2 * 5, m_manager.getWidth());
    while (!m_manager.getColumns().empty())
        m_manager.removeColumn(m_manager.getColumns().front());
    EXPECT_EQ(1 + 2 * 5, m_manager.getWidth());
}

TEST_F(ColumnManagerTest, ACopyBelongsToItsNewLayoutAndSharesOnlyTheColumns)
{
    useThreeColumns();
    wxFont const* font = wxTheFontList->FindOrCreateFont(11, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC,
                                                         wxFONTWEIGHT_BOLD, true, ARIAL_FACE_NAME);
    m_manager.setBackgroundColor(wxColour(1, 2, 3));
    m_manager.setFontColour(wxColour(4, 5, 6));
    m_manager.setFont(font);
    m_manager.nestPadding = 9;
    m_manager.verticalAlignment = VAlign::Bottom;
    m_manager.horizontalAlignment = HAlign::Right;

    auto const other = std::make_shared<LayoutData>("Other", nullptr);
    // The copying constructor is told its layout, while assignment keeps the layout the target was
    // made with; both then hold equal settings.
    ColumnManager copy(m_manager, other.get());
    ColumnManager assigned(other.get());
    assigned = m_manager;

    for (ColumnManager* target : {&copy, &assigned}) {
        EXPECT_EQ(target->layout(), other.get());
        EXPECT_EQ(target->getBackgroundColour(), wxColour(1, 2, 3));
        EXPECT_EQ(target->getFontColour(), wxColour(4, 5, 6));
        EXPECT_EQ(target->getFont(), font);
        EXPECT_EQ(target->nestPadding, 9);
        EXPECT_EQ(target->verticalAlignment, VAlign::Bottom);
        EXPECT_EQ(target->horizontalAlignment, HAlign::Right);
        ASSERT_EQ(target->getColumns().size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            // Each entry is cloned but points to the same Column. Edits to label, width or order
            // thus stay within one manager, whereas a change to a Column would show in both.
            EXPECT_NE(target->getColumns()[i], m_manager.getColumns()[i]);
            EXPECT_EQ(target->getColumns()[i]->column, m_manager.getColumns()[i]->column);
        }
        target->getColumns()[0]->label = "Changed";
        target->getColumns()[0]->width = 99;
        std::shared_ptr<ColumnLayout> const first = target->getColumns()[0];
        target->moveColumnRight(first);
    }
    EXPECT_EQ(m_a->label, "A");
    EXPECT_EQ(m_a->width, 50);
    EXPECT_EQ(order(), (std::vector<std::shared_ptr<ColumnLayout>>{m_a, m_b, m_c}));
    EXPECT_EQ(m_manager.layout(), m_layout.get());
}

TEST_F(ColumnManagerTest, SelfAssignmentKeepsTheColumns)
{
    useThreeColumns();
    // An assignment that cleared its list before copying from the source would lose everything
    // here. The same three pointers must remain, so self-assignment does not clone the entries
    // either.
    ColumnManager& self = m_manager;
    m_manager = self;
    EXPECT_EQ(order(), (std::vector<std::shared_ptr<ColumnLayout>>{m_a, m_b, m_c}));
}

TEST_F(ColumnManagerTest, AvailableColumnsAreNewObjectsInTheFixedOrder)
{
    std::vector<std::shared_ptr<Column>> const plain = m_manager.availableColumns(false);
    std::vector<std::shared_ptr<Column>> const again = m_manager.availableColumns(false);
    // Without an active storepoint: the 52 field columns and the blank one.
    ASSERT_EQ(53u, plain.size());
    EXPECT_STREQ("ID", plain[0]->defaultLabel());
    EXPECT_STREQ("Description", plain[1]->defaultLabel());
    EXPECT_STREQ("Storepoint", plain[34]->defaultLabel());
    EXPECT_STREQ("Current Start Calendar Ordinal", plain[35]->defaultLabel());
    EXPECT_STREQ("UUID", plain[51]->defaultLabel());
    EXPECT_STREQ("Blank", plain[52]->defaultLabel());
    // A set drops repeats, so equal sizes mean that no two kinds share a label. The XML form
    // stores that label to identify the column.
    std::set<std::string> labels;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_NE(plain[i], again[i]);
        labels.insert(plain[i]->defaultLabel());
    }
    EXPECT_EQ(plain.size(), labels.size()) << "every key names one kind";

    // With variance: two variance columns per column that has one, wrapping that very object, after the
    // blank.
    std::vector<std::shared_ptr<Column>> const all = m_manager.availableColumns(true);
    std::size_t withVariance = 0;
    // Counts the columns whose flags include HasVariance. Each of them adds two entries, so the
    // total is 53 plus twice that count, with the first pair at 53 and 54, right after the blank
    // at 52.
    for (std::size_t i = 0; i < 53; ++i)
        withVariance += (all[i]->flags & Column::HasVariance) != 0;
    ASSERT_EQ(53 + 2 * withVariance, all.size());
    EXPECT_STREQ("Original Duration Variance Ascending", all[53]->defaultLabel());
    EXPECT_STREQ("Original Duration Variance Descending", all[54]->defaultLabel());
}

class SortByLayoutTest : public ::testing::Test {
protected:
    SortByLayoutTest() : m_layout(std::make_shared<LayoutData>("Layout", nullptr))
    {
        // Two uuids shared by pairs of activities, so that the uuid key leaves ties.
        boost::uuids::uuid low{};
        // The two values already differ in their first byte, 0x00 against 0xf0, so low sorts
        // before high whatever the last byte holds.
        low.data[15] = 1;
        boost::uuids::uuid high{};
        high.data[0] = 0xf0;
        // emplace_back returns the stored activity, so setUuid acts on that one and not on a
        // temporary. A9 and B1 get low, A10 and A9a get high.
        for (auto const& [id, uuid] : {std::pair<char const*, boost::uuids::uuid>{"A10", high},
                                       {"A9", low},
                                       {"A9a", high},
                                       {"B1", low}})
            m_activities.emplace_back(Activity(id)).setUuid(uuid);
    }

    std::vector<Activity const*> given() const
    {
        // These pointers lead into m_activities, so the vector must not grow once they are taken.
        // The order is A10, A9, A9a, B1, which differs from ID order because IDs compare their
        // digits as numbers.
        std::vector<Activity const*> pointers;
        for (Activity const& activity : m_activities)
            pointers.push_back(&activity);
        return pointers;
    }

    static std::vector<wxString> ids(std::vector<Activity const*> const& activities)
    {
        std::vector<wxString> result;
        for (Activity const* activity : activities)
            result.push_back(activity->getId());
        return result;
    }

    std::shared_ptr<LayoutData> m_layout;
    std::vector<Activity> m_activities;
};

TEST_F(SortByLayoutTest, KeysApplyInStoredOrderWithIdOrderAsTheLastTieBreak)
{
    std::shared_ptr<Column> const id = std::make_shared<IdColumn>();
    std::shared_ptr<Column> const uuid = std::make_shared<UuidColumn>();
    // The results are those of one stable sort per key, run in stored order. In the last case the
    // descending ID gives B1, A10, A9a, A9, and sorting that by uuid puts the low pair first in
    // its current order, B1, A9, and then the high pair, A10, A9a.
    struct {
        char const* name;
        std::vector<SortColumn> keys;
        bool idFirst;
        std::vector<wxString> expected;
    } const cases[] = {
        {"no keys", {}, true, {"A9", "A9a", "A10", "B1"}},
        {"no keys, no id first", {}, false, {"A10", "A9", "A9a", "B1"}},
        {"id ascending", {{id, true}}, true, {"A9", "A9a", "A10", "B1"}},
        {"id descending", {{id, false}}, true, {"B1", "A10", "A9a", "A9"}},
        // Ties on the uuid stay in ascending ID order in both directions.
        {"uuid descending", {{uuid, false}}, true, {"A9a", "A10", "A9", "B1"}},
        {"uuid ascending", {{uuid, true}}, true, {"A9", "B1", "A9a", "A10"}},
        {"uuid ascending, no id first", {{uuid, true}}, false, {"A9", "B1", "A10", "A9a"}},
        {"a key without a column is skipped",
         {{nullptr, true}, {uuid, true}},
         true,
         {"A9", "B1", "A9a", "A10"}},
        // The last key is the primary one; the ID key orders what the uuid leaves equal.
        {"id descending then uuid", {{id, false}, {uuid, true}}, true, {"B1", "A9", "A10", "A9a"}},
    };
    for (auto const& c : cases) {
        // Keys go to the shared layout and the pointers are collected anew, so no case starts from
        // the order the previous one left.
        m_layout->sortColumns = c.keys;
        std::vector<Activity const*> activities = given();
        sortActivitiesByLayout(activities, c.idFirst, nullptr, m_layout);
        EXPECT_EQ(ids(activities), c.expected) << c.name;
    }
}

TEST_F(SortByLayoutTest, WithoutALayoutOnlyTheIdOrderApplies)
{
    std::vector<Activity const*> activities = given();
    sortActivitiesByLayout(activities, true, nullptr, nullptr);
    EXPECT_EQ(ids(activities), (std::vector<wxString>{"A9", "A9a", "A10", "B1"}));
}

} // namespace
