/*
 * Checks the commands that change user-defined fields and activity codes, both in their libraries
 * and on the activities that hold values. A library change also reaches the activities, so undo
 * has to bring back the definitions, their order and the values that went with them. Commands that
 * would change nothing are expected to fail in submit, which keeps them out of the undo history.
 */
#include <gtest/gtest.h>

#include "commands/activitycodesmanipcommand.h"
#include "commands/activityudfmanipcommand.h"
#include "commands/multiactivitycodeassigncommand.h"
#include "commands/udflibraryaddcommand.h"
#include "commands/udflibrarymanipcommand.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "tests/commands/commandfixture.h"
#include "tests/support/logcapture.h"

namespace {

using UdfCodeCommandTest = CommandTest;
using Names = ActivityCodesManipCommand::Names;
using NamesByCode = ActivityCodesManipCommand::NamesByCode;

// Dereferences the result of the lookup, so the name must be in the library.
UserDefinedField const& field(ActivityManager const& manager, std::string const& name)
{
    return *manager.getUserDefinedFieldsLibrary().findByName(name);
}

TEST_F(UdfCodeCommandTest, SettingAFieldOnSeveralActivitiesRoundTrips)
{
    // The set is mixed: A100 already has a note and A110 has none, so undo must restore the old
    // value on one and leave the other without any.
    expectExactRoundTrip(new ActivityUDFManipCommand({activity("A100"), activity("A110"), activity("A140")},
                                                     field(manager(), "Note").id(),
                                                     UserDefinedValue(std::string("checked")), &m_context));
    EXPECT_EQ(m_context.hints.back().flags, 0x1804u);
    EXPECT_EQ(m_context.hints.back().reason, "activity udf manipulation command");
}

TEST_F(UdfCodeCommandTest, ClearingAFieldNobodyHasIsNotRecorded)
{
    // Without a value the command clears the field. A110 has no note, so there is nothing to do
    // until A100, which has one, joins the set.
    EXPECT_FALSE(
        submit(new ActivityUDFManipCommand({activity("A110")}, field(manager(), "Note").id(), &m_context)));
    expectExactRoundTrip(new ActivityUDFManipCommand({activity("A100"), activity("A110")},
                                                     field(manager(), "Note").id(), &m_context));
}

TEST_F(UdfCodeCommandTest, RemovingAFieldFromTheLibraryErasesItsValuesUntilUndo)
{
    // A copy is edited and handed over whole; the live library still has Weight until the command
    // is done. Handing over an unchanged library, as at the end, is no change.
    UserDefinedFieldLibrary library = manager().getUserDefinedFieldsLibrary();
    library.erase(field(manager(), "Weight").id());
    expectExactRoundTrip(new UdfLibraryManipCommand(library, &m_context));
    EXPECT_GT(m_context.fieldSyncs, 0);
    EXPECT_FALSE(submit(new UdfLibraryManipCommand(manager().getUserDefinedFieldsLibrary(), &m_context)));
}

TEST_F(UdfCodeCommandTest, AddingAFieldRoundTripsAndADuplicateNameIsNotRecorded)
{
    expectExactRoundTrip(
        new UdfLibraryAddCommand(UserDefinedField("Inspector", UserDefinedType::Text), &m_context));
    LogCapture logs;
    // The round trip leaves its own command in the list, so the refused one is detected by
    // comparing counts.
    std::size_t const entries = m_processor.GetCommands().GetCount();
    EXPECT_FALSE(
        submit(new UdfLibraryAddCommand(UserDefinedField("Note", UserDefinedType::Text), &m_context)));
    EXPECT_EQ(m_processor.GetCommands().GetCount(), entries);
}

TEST_F(UdfCodeCommandTest, AssigningANewValueToSeveralActivitiesAddsItOnceAndUndoTakesItAway)
{
    expectExactRoundTrip(new MultiActivityCodeAssignCommand(
        {activity("A100"), activity("A160")}, {{"Phase", "Test"}, {"Area", "North"}}, &m_context));
    EXPECT_EQ(m_context.hints.back().flags, 0x590Cu);
    ASSERT_TRUE(redo());
    // Two activities received Test, yet it joins the end of the list once. A100 now holds it, so
    // assigning it again is refused.
    EXPECT_EQ(manager().getActivityCodeValues("Phase"), (std::vector<wxString>{"Design", "Build", "Test"}));
    EXPECT_FALSE(
        submit(new MultiActivityCodeAssignCommand({activity("A100")}, {{"Phase", "Test"}}, &m_context)));
}

// One row of the table: the arguments of a single library change, with empty members for the parts
// it leaves alone. The two description arguments of the command have no member here, since the
// test passes them empty. The name becomes the suffix of the test name, so it must be unique and
// made of letters, digits or underscores.
struct CodeChange {
    char const* name;
    ActivityCodesManipCommand::NameMap renamedCodes;
    // Listed under the code's new name: the first row renames Phase to Stage and then Design to
    // Plan under Stage.
    ActivityCodesManipCommand::ValueRenames renamedValues;
    Names deletedCodes;
    NamesByCode deletedValues;
    Names newCodes;
    // The code may be one that the same change adds, like Zone, or an existing one, like Area.
    NamesByCode newValues;
    NamesByCode ordering;
};

class CodeLibraryTest : public UdfCodeCommandTest, public ::testing::WithParamInterface<CodeChange> {};

TEST_P(CodeLibraryTest, EveryLibraryChangeUndoesExactly)
{
    CodeChange const& c = GetParam();
    expectExactRoundTrip(new ActivityCodesManipCommand(&m_context, c.renamedCodes, c.renamedValues,
                                                       c.deletedCodes, c.deletedValues, c.newCodes,
                                                       c.newValues, {}, {}, c.ordering));
    EXPECT_EQ(m_context.hints.back().flags, 0x180Cu);
    EXPECT_EQ(m_context.hints.back().reason, "activity codes manipulation command undo");
}

INSTANTIATE_TEST_SUITE_P(
    Table, CodeLibraryTest,
    ::testing::Values(
        CodeChange{"renameCodeAndValue",
                   {{"Phase", "Stage"}},
                   {{"Stage", {{"Design", "Plan"}}}},
                   {},
                   {},
                   {},
                   {},
                   {}},
        CodeChange{"deleteHeldValue", {}, {}, {}, {{"Phase", {"Build"}}}, {}, {}, {}},
        CodeChange{"deleteWholeCode", {}, {}, {"Phase"}, {}, {}, {}, {}},
        CodeChange{
            "addCodesAndValues", {}, {}, {}, {}, {"Zone"}, {{"Zone", {"Z1", "Z2"}}, {"Area", {"East"}}}, {}},
        CodeChange{
            "reorderAndDelete", {}, {}, {}, {{"Area", {"North"}}}, {}, {}, {{"Phase", {"Build", "Design"}}}}),
    [](::testing::TestParamInfo<CodeChange> const& info) { return info.param.name; });

TEST_F(UdfCodeCommandTest, UndoOfADeletedCodeBringsBackItsPlaceValuesAndAssignments)
{
    ASSERT_TRUE(submit(new ActivityCodesManipCommand(&m_context, {}, {}, {"Phase"}, {}, {}, {}, {}, {}, {})));
    EXPECT_FALSE(manager().hasActivityCode("Phase"));
    ASSERT_TRUE(undo());
    std::vector<wxString> order;
    manager().getActivityCodesOrdering(order);
    // Phase must come back in first place, not behind Area.
    EXPECT_EQ(order, (std::vector<wxString>{"Phase", "Area"}));
    EXPECT_EQ(manager().getActivityCodeValues("Phase"), (std::vector<wxString>{"Design", "Build"}));
    EXPECT_EQ(manager().getAssignedCodes("A110").at("Phase"), "Build");
}

TEST_F(UdfCodeCommandTest, DescriptionsAloneChangeNothingAndAreNotRecorded)
{
    // The ordering repeats the present one, Design before Build, so the descriptions are the only
    // difference.
    EXPECT_FALSE(submit(new ActivityCodesManipCommand(
        &m_context, {}, {}, {}, {}, {}, {}, {{"Phase", "2 activities"}},
        {{"Phase", {{"Design", "1 activities"}}}}, {{"Phase", {"Design", "Build"}}})));
    EXPECT_FALSE(m_processor.CanUndo());
}

} // namespace
