// A long random sequence of commands on the fixture project, all undone and then all redone: Undo must give
// back the fixture exactly, and Redo the state the sequence reached.

#include <random>

#include <gtest/gtest.h>

#include "columns/identitycolumns.h"
#include "commands/activitycodesmanipcommand.h"
#include "commands/activitycreatecommand.h"
#include "commands/activitydeletecommand.h"
#include "commands/activitymanipcommand.h"
#include "commands/activityudfmanipcommand.h"
#include "commands/changenetworklinecommand.h"
#include "commands/fillcellcommand.h"
#include "commands/insertnetworklinescommand.h"
#include "commands/loosetextcreatecommand.h"
#include "commands/loosetextdeletecommand.h"
#include "commands/multiactivitycodeassigncommand.h"
#include "commands/pasteactivitycommand.h"
#include "commands/relationshipcreatecommand.h"
#include "commands/relationshipdeletecommand.h"
#include "commands/relationshipmanipcommand.h"
#include "commands/renumberactivitiescommand.h"
#include "commands/resourceassigncommand.h"
#include "commands/resourceunassigncommand.h"
#include "layout/layout.h"
#include "layout/looseimage.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "tests/commands/commandfixture.h"
#include "tests/support/logcapture.h"

namespace {

// Draws commands from one seeded generator, so a failing seed can be run again. The sequence
// repeats only for the same build and standard library: the distribution's algorithm is left to
// the library, and several draws in one argument list may run in any order.
class CommandPropertyTest : public CommandTest, public ::testing::WithParamInterface<unsigned> {
protected:
    // Gives 0 to count - 1, so pick(19) yields 0 to 18. The count must be at least 1, or the range
    // is invalid.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    // Asks the manager anew each time, since earlier commands may have deleted or replaced
    // activities. Null means that none are left.
    Activity const* anyActivity()
    {
        std::vector<Activity const*> all;
        manager().getAllActivities(all);
        return all.empty() ? nullptr : all[pick(static_cast<int>(all.size()))];
    }

    boost::optional<Relationship> anyRelationship()
    {
        std::vector<Relationship> all;
        manager().getAllRelationships(all);
        if (all.empty())
            return boost::none;
        return all[pick(static_cast<int>(all.size()))];
    }

    // Makes one command that has not been run, or returns null when the drawn case has nothing to
    // act on, such as deleting a relationship when there is none. The caller skips null.
    wxCommand* randomCommand()
    {
        // The two draws are independent and may give the same activity, so commands also meet
        // duplicates and relationships from an activity to itself.
        Activity const* a = anyActivity();
        Activity const* b = anyActivity();
        // Happens only when no activity is left; creating one lets the sequence go on.
        if (!a || !b)
            return new ActivityCreateCommand(Activity(wxString::Format("R%d", ++m_created)), &m_context);
        switch (pick(19)) {
        case 0: {
            Activity edited = *a;
            edited.setDescription(wxString::Format("Edit %d", pick(1000)));
            // Between 0 and 8 days, so zero durations occur too.
            edited.setOriginalDuration(schedule::BaseSpan(pick(9), schedule::Days));
            // One edit in four also changes the type. The cast relies on the numbers 0 to 5 being
            // types.
            if (pick(4) == 0)
                edited.setType(static_cast<Activity::Type>(pick(6)));
            auto* command = new ActivityManipCommand(a, &m_context);
            command->setNewActivityData(edited);
            // One edit in three also sets a code value, so that undo has to restore the fields and
            // the assignment together.
            if (pick(3) == 0)
                command->setNewAssignedCodeValues({{"Phase", wxString::Format("P%d", pick(4))}});
            return command;
        }
        case 1:
            return new ActivityCreateCommand(Activity(wxString::Format("R%d", ++m_created)), &m_context);
        case 2:
            return new ActivityDeleteCommand({a, b}, &m_context);
        case 3:
            // May ask for a loop or a duplicate. A refused command is not recorded, and the test
            // counts only recorded ones.
            return new RelationshipCreateCommand(
                {Relationship(a, b, static_cast<Relationship::Type>(pick(4)))}, &m_context, pick(2) == 0);
        case 4:
            if (boost::optional<Relationship> const r = anyRelationship())
                return new RelationshipDeleteCommand({*r}, &m_context);
            return nullptr;
        case 5:
            if (boost::optional<Relationship> const r = anyRelationship()) {
                Relationship changed = *r;
                // A lag of 0 to 4 days, which may equal the old one and so ask for no change.
                changed.m_lag = schedule::BaseSpan(pick(5), schedule::Days);
                return new RelationshipManipCommand(*r, changed, &m_context);
            }
            return nullptr;
        case 6: {
            // The field is used without a check, so the fixture has to define one named "Note".
            UserDefinedField const* field = manager().getUserDefinedFieldsLibrary().findByName("Note");
            return new ActivityUDFManipCommand(
                {a}, field->id(), UserDefinedValue(std::string(pick(2) ? "x" : "y")), &m_context);
        }
        case 7:
            return new MultiActivityCodeAssignCommand({a, b}, {{"Area", wxString::Format("Z%d", pick(3))}},
                                                      &m_context);
        case 8:
            return new ChangeNetworkLineCommand(a, pick(12), &m_context);
        case 9: {
            // Swaps the two ids in one command, so each new id is still in use when the command
            // starts. If both draws gave the same activity, it keeps its own id.
            RenumberActivitiesCommand::IdMap ids{{a->getUuid(), b->getId()}, {b->getUuid(), a->getId()}};
            return new RenumberActivitiesCommand(&m_context, ids);
        }
        case 10: {
            auto const crane = manager().resourceLibrary()["Crane"];
            ResourceAssignment assignment(a, crane, ResourceAssignment::Total, pick(10),
                                          ResourceAssignment::Start);
            // Acts as a toggle: an activity that already has the crane loses it, any other gains
            // it with 0 to 9 as the allocation.
            if (manager().resourceLibrary().hasAssignment(a, crane))
                return new ResourceUnassignCommand(&m_context,
                                                   *manager().resourceLibrary().assignment(a, crane));
            return new ResourceAssignCommand(&m_context, assignment);
        }
        case 11: {
            // The command receives nothing but the context, so the selection, the focused activity
            // and the column must be set before it is made. Clearing first drops what an earlier
            // draw selected.
            m_context.clearSelection();
            m_context.selectActivity(a);
            m_context.selectActivity(b);
            m_context.setFocusedActivity(a);
            m_context.column = std::make_shared<DescriptionColumn>();
            return new FillCellCommand(&m_context);
        }
        case 12: {
            // The copy keeps the id of the live activity, so each paste meets an id that is
            // already taken, and the mode drawn below decides how that is settled.
            std::vector<Activity> copies{*a};
            PasteOptions options;
            options.mode = pick(2) ? PasteOptions::AutoNumber : PasteOptions::Merge;
            return new PasteActivityCommand(copies, {}, {{a->getId(), {{"Phase", "Pasted"}}}},
                                            UserDefinedFieldLibrary(), {}, {}, nullptr, nullptr,
                                            {{a->getId(), pick(5)}}, options, &m_context);
        }
        case 13: {
            Activity edited = *a;
            // Shares the counter with the created activities, so no number is handed out twice: R1
            // may be followed by N2 and then R3.
            edited.setId(wxString::Format("N%d", ++m_created));
            auto* command = new ActivityManipCommand(a, &m_context);
            command->setNewActivityData(edited);
            return command;
        }
        case 14:
            return new LooseTextCreateCommand(LooseText(wxString::Format("Note %d", pick(100)),
                                                        at(2024, 7, 1 + pick(20)), pick(9), nullptr,
                                                        LooseObject::TopLeft),
                                              &m_context);
        case 15:
            // Takes the first text instead of a random one; without any there is nothing to
            // delete.
            return layout()->looseTexts().empty()
                       ? nullptr
                       : new LooseTextDeleteCommand(layout()->looseTexts().begin()->first, &m_context);
        case 16:
            return new InsertNetworkLinesCommand(pick(8), 1 + pick(2), pick(2) == 0, &m_context);
        case 17:
            return new ActivityCodesManipCommand(&m_context, {}, {}, {}, {{"Area", {"North"}}}, {},
                                                 {{"Phase", {wxString::Format("V%d", pick(50))}}}, {}, {},
                                                 {});
        default:
            // Reached only by the draw of 18, as the cases above cover 0 to 17.
            return new ActivityDeleteCommand({a}, &m_context);
        }
    }

    std::mt19937 m_random;
    // Counts up and is never lowered, so a new id cannot repeat one whose activity was deleted
    // earlier in the run.
    int m_created = 0;
};

TEST_P(CommandPropertyTest, UndoingAllGivesBackTheFixtureAndRedoingAllTheResult)
{
    m_random.seed(GetParam());
    LogCapture quiet;
    ProjectState const before = state();
    int recorded = 0;
    // Of the 300 draws, those that give null or are refused do not count as recorded.
    for (int i = 0; i < 300; ++i) {
        if (wxCommand* command = randomCommand())
            recorded += submit(command) ? 1 : 0;
    }
    // Guards against an empty success: if half or more of the draws came to nothing, the undo and
    // redo checks would prove little.
    ASSERT_GT(recorded, 150);
    ProjectState const after = state();
    int undone = 0;
    while (m_processor.CanUndo()) {
        ASSERT_TRUE(undo()) << "undo " << undone;
        ++undone;
    }
    // Each accepted command must be exactly one history entry, and the history must be long enough
    // to hold them all.
    EXPECT_EQ(undone, recorded);
    EXPECT_TRUE(sameState(before, state())) << "after undoing all";
    while (m_processor.CanRedo())
        ASSERT_TRUE(redo());
    EXPECT_TRUE(sameState(after, state())) << "after redoing all";
}

// Each seed runs as a test of its own with a new fixture, so a failure names the seed to repeat.
INSTANTIATE_TEST_SUITE_P(Seeds, CommandPropertyTest, ::testing::Values(20240701u, 7u, 1234567u));

} // namespace
