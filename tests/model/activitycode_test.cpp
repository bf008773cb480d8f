/*
 * Checks an activity code, a named and ordered list of text values in which both the values and
 * the code itself can carry user-defined data. Many tests build the code Phase with makeCode and
 * tag each value with its own name through tagValues; after a move, rename or removal, dataOf
 * shows whose data ended up where. Positions have to follow the list without gaps, with the two
 * named reserved texts ranked behind it. Refused renames must leave list, positions and data as
 * they were.
 */
#include "model/activitycode.h"

#include <string>
#include <vector>

#include <boost/uuid/random_generator.hpp>
#include <gtest/gtest.h>

#include "tests/support/logcapture.h"

namespace {

ActivityCode makeCode(std::vector<wxString> const& values)
{
    ActivityCode code("Phase");
    for (auto const& value : values)
        code.addValue(value);
    return code;
}

// Each value's data is its own name, so tests can see where data went.
boost::uuids::uuid const field = boost::uuids::random_generator()();

void tagValues(ActivityCode& code)
{
    for (auto const& value : code.getValues())
        code.setUserDefinedValueData(value, field, value.utf8_string());
}

// The text a value holds for the field, "-" when it holds nothing.
std::string dataOf(ActivityCode const& code, wxString const& value)
{
    auto const data = code.userDefinedValueData(value, field);
    return data ? boost::get<std::string>(*data) : "-";
}

// Looks up the position of each listed value, so a result of 0, 1, 2 means that list and lookup
// agree.
std::vector<int> positions(ActivityCode const& code)
{
    std::vector<int> result;
    for (auto const& value : code.getValues())
        result.push_back(code.valuePosition(value));
    return result;
}

// The empty text is reserved along with the two special names. A repeated value is refused as
// well, but without a log entry, which the unchanged number of log lines shows.
TEST(ActivityCodeTest, AddValueRefusesReservedTextsWithAnErrorAndRepeatsSilently)
{
    ActivityCode code = makeCode({"Design"});
    LogCapture logs;
    for (wxString const& reserved : {wxString("<none>"), wxString("<unassigned>"), wxString()}) {
        EXPECT_TRUE(ActivityCode::isReservedValue(reserved));
        EXPECT_FALSE(code.addValue(reserved));
        EXPECT_TRUE(
            logs.contains(google::GLOG_ERROR, "Attempt to add reserved string as activity code value \"" +
                                                  reserved.utf8_string() + "\" to code \"Phase\""));
    }
    EXPECT_FALSE(ActivityCode::isReservedValue("Design"));
    std::size_t const lines = logs.size();
    EXPECT_FALSE(code.addValue("Design"));
    EXPECT_EQ(logs.size(), lines);
    EXPECT_EQ(code.getValues(), std::vector<wxString>{"Design"});
    EXPECT_EQ(ActivityCode::s_noneString, "<none>");
    EXPECT_EQ(ActivityCode::s_unassignedString, "<unassigned>");
}

// The reserved texts are not in the list, yet they have positions that depend on its length: with
// three values they are 3 and 4, and removing one value moves both down by one.
TEST(ActivityCodeTest, PositionsPutUnassignedAfterTheValuesAndNoneLast)
{
    ActivityCode code = makeCode({"A", "B", "C"});
    EXPECT_EQ(positions(code), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(code.valuePosition("<unassigned>"), 3);
    EXPECT_EQ(code.valuePosition("<none>"), 4);

    EXPECT_TRUE(code.removeValue("B"));
    EXPECT_EQ(code.getValues(), (std::vector<wxString>{"A", "C"}));
    EXPECT_EQ(code.valuePosition("C"), 1);
    EXPECT_FALSE(code.hasValue("B"));
    EXPECT_EQ(code.valuePosition("<unassigned>"), 2);
    EXPECT_EQ(code.valuePosition("<none>"), 3);

    LogCapture logs;
    EXPECT_FALSE(code.removeValue("B"));
    EXPECT_TRUE(
        logs.contains(google::GLOG_WARNING,
                      "Attempt to remove non-existent activity code value \"B\" from code \"Phase\""));
}

// Removal discards the data for good, so a value added again under the same name starts empty,
// while its neighbour keeps its data.
TEST(ActivityCodeTest, ARemovedValueComesBackWithoutItsData)
{
    ActivityCode code = makeCode({"A", "B"});
    tagValues(code);
    code.removeValue("B");
    EXPECT_EQ(dataOf(code, "B"), "-");
    code.addValue("B");
    EXPECT_EQ(dataOf(code, "B"), "-");
    EXPECT_EQ(dataOf(code, "A"), "A");
}

// Data belongs to the value and not to the position, so only the positions change with the order.
TEST(ActivityCodeTest, ReorderMovesPositionsAndKeepsData)
{
    ActivityCode code = makeCode({"A", "B", "C"});
    tagValues(code);
    EXPECT_TRUE(code.reorderValues({"C", "A", "B"}));
    EXPECT_EQ(code.getValues(), (std::vector<wxString>{"C", "A", "B"}));
    EXPECT_EQ(code.valuePosition("C"), 0);
    EXPECT_EQ(code.valuePosition("A"), 1);
    EXPECT_EQ(code.valuePosition("B"), 2);
    for (auto const& value : code.getValues())
        EXPECT_EQ(dataOf(code, value), value.utf8_string());

    LogCapture logs;
    // A list with an unknown value still takes effect: D is logged as an error but gets position 3
    // and an empty set of data.
    code.reorderValues({"C", "A", "B", "D"});
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR,
                              "Code value reordering is inserting new value (D). Creating UDF "
                              "entry to mitigate problems but this needs to be fixed."));
    EXPECT_EQ(code.valuePosition("D"), 3);
    EXPECT_TRUE(code.getUserDefinedValueData("D").values().empty());
}

// A rename happens in place. The tag is the old name, so X carrying "B" proves that the data came
// along, and the old name must hold nothing afterwards.
TEST(ActivityCodeTest, RenameValueKeepsPositionAndData)
{
    ActivityCode code = makeCode({"A", "B", "C"});
    tagValues(code);
    EXPECT_TRUE(code.renameValue("B", "X"));
    EXPECT_EQ(code.getValues(), (std::vector<wxString>{"A", "X", "C"}));
    EXPECT_EQ(code.valuePosition("X"), 1);
    EXPECT_FALSE(code.hasValue("B"));
    EXPECT_EQ(dataOf(code, "X"), "B");
    EXPECT_EQ(dataOf(code, "B"), "-");

    // The emptied entry a removed value leaves behind must not swallow the renamed value's data.
    code.removeValue("C");
    EXPECT_TRUE(code.renameValue("A", "C"));
    EXPECT_EQ(dataOf(code, "C"), "A");
}

// A rename needs an existing source and a target that is neither reserved nor in use. Otherwise it
// returns false, logs the reason and changes nothing, which the freshly tagged code of each case
// makes visible.
TEST(ActivityCodeTest, RenameValueRefusesUnknownSourcesAndUnusableTargets)
{
    struct {
        char const* from;
        char const* to;
        char const* error;
    } const cases[] = {
        {"Q", "X", "Attempt to rename non-existent activity code value \"Q\" in code \"Phase\""},
        {"A", "", "Attempt to rename activity code value \"A\" to reserved value \"\" in code \"Phase\""},
        {"A", "<none>",
         "Attempt to rename activity code value \"A\" to reserved value \"<none>\" in code \"Phase\""},
        {"A", "<unassigned>",
         "Attempt to rename activity code value \"A\" to reserved value \"<unassigned>\" in code \"Phase\""},
        {"A", "B", "Attempt to rename activity code value \"A\" to existing value \"B\" in code \"Phase\""},
    };
    for (auto const& c : cases) {
        ActivityCode code = makeCode({"A", "B"});
        tagValues(code);
        LogCapture logs;
        EXPECT_FALSE(code.renameValue(c.from, c.to)) << c.to;
        EXPECT_TRUE(logs.contains(google::GLOG_ERROR, c.error)) << c.error;
        EXPECT_EQ(code.getValues(), (std::vector<wxString>{"A", "B"}));
        EXPECT_EQ(positions(code), (std::vector<int>{0, 1}));
        EXPECT_EQ(dataOf(code, "A"), "A");
        EXPECT_EQ(dataOf(code, "B"), "B");
    }
}

// The map goes from old to new names, the result from new to old, holding only renames that took
// place. The entries apply at once, which makes swaps and cycles possible: with A to B, B to C and
// C to A, the list A, B, C becomes B, C, A.
TEST(ActivityCodeTest, RenameValuesCarriesPositionsAndData)
{
    struct {
        ActivityCode::RenameMap renames;
        std::vector<wxString> values;
        ActivityCode::RenameMap result;
    } const cases[] = {
        {{{"A", "X"}}, {"X", "B", "C"}, {{"X", "A"}}},
        {{{"A", "B"}, {"B", "A"}}, {"B", "A", "C"}, {{"A", "B"}, {"B", "A"}}},
        {{{"A", "B"}, {"B", "C"}, {"C", "A"}}, {"B", "C", "A"}, {{"A", "C"}, {"B", "A"}, {"C", "B"}}},
        // Names that are not values, and names kept as they are, rename nothing.
        {{{"Q", "X"}, {"B", "B"}}, {"A", "B", "C"}, {}},
    };
    for (auto const& c : cases) {
        ActivityCode code = makeCode({"A", "B", "C"});
        tagValues(code);
        EXPECT_EQ(code.renameValues(c.renames), c.result);
        EXPECT_EQ(code.getValues(), c.values);
        EXPECT_EQ(positions(code), (std::vector<int>{0, 1, 2}));
        for (auto const& renamed : c.result)
            EXPECT_EQ(dataOf(code, renamed.first), renamed.second.utf8_string());
        // An old name may hold data only if another value has taken it over, as in a swap; in the
        // first case A is gone and must read as "-".
        for (auto const& renamed : c.result) {
            if (!code.hasValue(renamed.second)) {
                EXPECT_EQ(dataOf(code, renamed.second), "-");
            }
        }
    }
}

// One bad target rejects the whole map: C is in use and not itself renamed away, and X may not be
// given twice. The empty result is the same as when there was nothing to rename, so it does not
// tell the two apart.
TEST(ActivityCodeTest, RenameValuesRefusesReservedAndRepeatedNamesAsAWhole)
{
    ActivityCode::RenameMap const refused[] = {
        {{"A", "X"}, {"B", "C"}},
        {{"A", "X"}, {"B", "X"}},
        {{"A", "<none>"}},
        {{"A", "<unassigned>"}},
        {{"A", ""}},
    };
    for (auto const& renames : refused) {
        ActivityCode code = makeCode({"A", "B", "C"});
        tagValues(code);
        LogCapture logs;
        EXPECT_TRUE(code.renameValues(renames).empty());
        EXPECT_EQ(logs.size(), 1u);
        EXPECT_EQ(code.getValues(), (std::vector<wxString>{"A", "B", "C"}));
        EXPECT_EQ(positions(code), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(dataOf(code, "A"), "A");
    }
}

// The code and its values store data separately, even under the same field UUID. Erasing with a
// field drops that one entry; erasing with the value alone drops the rest of A and leaves B
// untouched.
TEST(ActivityCodeTest, UserDefinedDataOfCodeAndValues)
{
    ActivityCode code = makeCode({"A", "B"});
    auto const other = boost::uuids::random_generator()();
    code.setUserDefinedData(field, UserDefinedValue(true));
    EXPECT_TRUE(code.userDefinedData(field) == UserDefinedValue(true));
    EXPECT_FALSE(code.userDefinedData(other));
    EXPECT_FALSE(code.eraseUserDefinedData(other));
    EXPECT_TRUE(code.eraseUserDefinedData(field));
    EXPECT_FALSE(code.userDefinedData(field));

    code.setUserDefinedValueData("A", field, UserDefinedValue(2.5));
    code.setUserDefinedValueData("A", other, UserDefinedValue(3.5));
    code.setUserDefinedValueData("B", field, UserDefinedValue(4.5));
    EXPECT_TRUE(code.eraseUserDefinedValueData("A", field));
    EXPECT_FALSE(code.eraseUserDefinedValueData("A", field));
    EXPECT_TRUE(code.userDefinedValueData("A", other) == UserDefinedValue(3.5));
    EXPECT_TRUE(code.eraseUserDefinedValueData("A"));
    EXPECT_TRUE(code.getUserDefinedValueData("A").values().empty());
    EXPECT_TRUE(code.userDefinedValueData("B", field) == UserDefinedValue(4.5));
}

TEST(ActivityCodeTest, CopiesAreIndependent)
{
    ActivityCode source = makeCode({"A"});
    tagValues(source);
    source.setUserDefinedData(field, UserDefinedValue(1.0));

    ActivityCode copy = source;
    EXPECT_EQ(copy.getCode(), "Phase");
    EXPECT_EQ(dataOf(copy, "A"), "A");
    EXPECT_TRUE(copy.userDefinedData(field) == UserDefinedValue(1.0));

    // Changes the name, the list, a value's data and the code's data in turn, since a copy could
    // wrongly share any of them with its source.
    copy.setCode("Stage");
    copy.addValue("B");
    copy.setUserDefinedValueData("A", field, std::string("changed"));
    copy.setUserDefinedData(field, UserDefinedValue(2.0));
    EXPECT_EQ(source.getCode(), "Phase");
    EXPECT_EQ(source.getValues(), std::vector<wxString>{"A"});
    EXPECT_FALSE(source.hasValue("B"));
    // With one value the none text is at 2; it would be at 3 if B had reached the source.
    EXPECT_EQ(source.valuePosition("<none>"), 2);
    EXPECT_EQ(dataOf(source, "A"), "A");
    EXPECT_TRUE(source.userDefinedData(field) == UserDefinedValue(1.0));
}

} // namespace
