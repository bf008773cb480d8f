// The clipboard carriers of copied activities: the bytes the clipboard gets, refusals of foreign bytes, and
// a copy from one open project pasted into another, compared field by field.

#include <cstring>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>

#include "commands/pasteactivitycommand.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/calendaractivity.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "model/userdefined.h"
#include "view/activitydataobject.h"
#include "view/projectview.h"
#include "viewfixture.h"

namespace {

using boost::posix_time::ptime;

// openSource builds and opens the project to copy from, copy gathers chosen activities of m_source
// into a data object, and bytesOf reduces that object to plain bytes. The paste test gives only
// these bytes to a second object, so whatever the target project ends up with must have travelled
// through them.
class DataObjectTest : public ViewFixture {
protected:
    // A1000 -> A1010 (FS, 3 days), A1010 -> A1020; A1000 on a calendar of its own with code Area North, a
    // crane for 6.5 and a text field; A1000 on network line 4, A1010 on line 6.
    void openSource()
    {
        // This object lives only until the function returns. The tests reach the opened project
        // through m_source->PM().
        ProjectManager project;
        fill_project(project, 3);
        ActivityManager& manager = *project.getActiveLayout()->SP()->activityManager();
        // Must come before the loop, which computes dates on the default calendar. A1010 stays on
        // it, which the paste test checks later.
        manager.setDefaultCalendar(manager.getCalendars().front());
        for (char const* id : {"A1000", "A1010", "A1020"}) {
            // Both dereferences are unchecked, so fill_project must have created these three ids.
            // The copy is edited freely and takes effect only when setActivity hands it back.
            Activity activity = **manager.getActivityPtr(id);
            activity.setDescription(wxString("Work ") + id);
            activity.setOriginalDuration(schedule::BaseSpan(3, schedule::Days));
            activity.setRemainingDuration(schedule::BaseSpan(3, schedule::Days));
            // The durations are set first because the start is set here with the duration locked.
            // 2 June 2025 is a Monday.
            CalendarActivity(&activity, manager.getDefaultCalendar())
                .setCurrentStart(ptime(boost::gregorian::date(2025, 6, 2)), DurationLocked);
            manager.setActivity(activity, "-1");
        }
        UserDefinedField const field("Inspector", UserDefinedType::Text);
        manager.addUserDefinedField(field);
        // Copied anew from the manager so that it carries the description, durations and start
        // stored by the loop. Handing back an older copy would undo them.
        Activity first = **manager.getActivityPtr("A1000");
        first.setUserDefinedData(field.id(), UserDefinedValue(std::string("Kim")));
        manager.setActivity(first, "-1");
        auto const night = std::make_shared<schedule::Calendar>("Night");
        manager.addCalendar(night);
        manager.assignCalendar(*manager.getActivityPtr("A1000"), night);
        manager.addNewCode("Area");
        manager.addNewValue("Area", "North");
        manager.assignCode("A1000", "Area", "North");
        Relationship link(*manager.getActivityPtr("A1000"), *manager.getActivityPtr("A1010"),
                          Relationship::FinishToStart);
        // The constructor takes no lag, so it is written into the link before the manager receives
        // it.
        link.m_lag = schedule::BaseSpan(3, schedule::Days);
        manager.createRelationship(link, true);
        // The tests copy only A1000 and A1010, so this link leads out of the copied set. The paste
        // has to manage without its successor.
        manager.createRelationship(Relationship(*manager.getActivityPtr("A1010"), *manager.getActivityPtr("A1020"),
                                                Relationship::FinishToStart),
                                   true);
        auto const crane = std::make_shared<Resource>("Crane", Resource::Labor, "h", 1.0, schedule::Days, 8.0,
                                                      currency_t(0), currency_t(0));
        manager.resourceLibrary().addResource(crane);
        // The amount is a fraction, so a carrier that cut it to a whole number would fail the
        // comparison after the paste.
        manager.resourceLibrary().addAssignment(ResourceAssignment(*manager.getActivityPtr("A1000"), crane,
                                                                   ResourceAssignment::Total, 6.5,
                                                                   ResourceAssignment::Start));
        // The gap of two lines between the activities is what the paste has to keep, whatever line
        // it starts from.
        project.getActiveLayout()->setNetworkLine("A1000", 4);
        project.getActiveLayout()->setNetworkLine("A1010", 6);
        // A fatal assertion in a helper leaves only the helper. If opening fails, m_source stays
        // null and the calling test still runs on.
        ASSERT_NE(open(project, "Source.qvx"), nullptr);
        // Kept separately because m_document refers to the target as soon as a test opens a second
        // project.
        m_source = m_document;
    }
    ActivityManager& managerOf(ProjectDocument* document) const
    {
        return *document->PM()->getActiveLayout()->SP()->activityManager();
    }
    // Each id must exist in the source project, as the lookup result is dereferenced without a
    // check.
    std::unique_ptr<SimpleActivityDataObject> copy(std::vector<wxString> const& ids)
    {
        ActivityManager& manager = managerOf(m_source);
        std::vector<Activity const*> activities;
        for (wxString const& id : ids)
            activities.push_back(*manager.getActivityPtr(id));
        return std::make_unique<SimpleActivityDataObject>(
            gather_activity_bundle(manager, m_source->PM()->getActiveLayout().get(), activities));
    }
    // What the clipboard hands over: the object's bytes.
    static std::vector<char> bytesOf(SimpleActivityDataObject const& object)
    {
        // GetDataHere is not told how large the buffer is, so the buffer has to be sized by
        // GetDataSize first.
        std::vector<char> bytes(object.GetDataSize());
        object.GetDataHere(bytes.data());
        return bytes;
    }

    ProjectDocument* m_source = nullptr;
};

TEST_F(DataObjectTest, TheClipboardGetsTheTextBetweenEightSpacesAndNineNuls)
{
    openSource();
    std::unique_ptr<SimpleActivityDataObject> const object = copy({"A1000", "A1010"});
    std::vector<char> const bytes = bytesOf(*object);
    // Skips the eight spaces and stops at the first NUL, which gives the length of the text alone.
    // The search ends inside the buffer only because NULs follow the text.
    std::size_t const length = std::strlen(bytes.data() + 8);
    // 8 spaces and 9 NULs make 17, so a text of 500 bytes travels as 517.
    EXPECT_EQ(bytes.size(), length + 17);
    EXPECT_EQ(std::string(bytes.data(), 8), "        ");
    EXPECT_EQ(std::string(bytes.data() + 8, 6), "<?xml ");
    for (std::size_t n = 8 + length; n < bytes.size(); ++n)
        EXPECT_EQ(bytes[n], '\0');
    // The text is made once.
    EXPECT_EQ(&object->xmlText(), &object->xmlText());
    EXPECT_EQ(object->GetDataSize(), bytes.size());
    EXPECT_EQ(activity_data_format().GetId(), "schedule/activity");
}

TEST_F(DataObjectTest, ForeignBytesAreRefusedWithTheReasonKept)
{
    SimpleActivityDataObject pasted;
    // The text begins with the same eight spaces as a real copy, so a missing prefix cannot be the
    // cause of the refusal.
    std::string const text = "        <html><body>not activities</body></html>";
    EXPECT_FALSE(pasted.SetData(text.size(), text.data()));
    EXPECT_FALSE(pasted.error().empty());
    EXPECT_TRUE(pasted.bundle().activities.empty());
}

TEST_F(DataObjectTest, ACopyPastedIntoAnotherProjectKeepsEveryField)
{
    openSource();
    // The data object is a temporary and is gone after this statement. The bytes are a copy of
    // their own, as they would be on a clipboard.
    std::vector<char> const bytes = bytesOf(*copy({"A1000", "A1010"}));

    ProjectManager empty;
    fill_project(empty, 0);
    ASSERT_NE(open(empty, "Target.qvx"), nullptr);
    ProjectDocument* const target = m_document;
    ASSERT_NE(target, m_source);
    SimpleActivityDataObject pasted;
    ASSERT_TRUE(pasted.SetData(bytes.size(), bytes.data()));
    ActivityBundle& bundle = pasted.bundle();
    PasteOptions options;
    // The target has no activities, so no id can collide, and the copies can be looked up below
    // under their source ids.
    options.mode = PasteOptions::Merge;
    // The command processor takes ownership of the command, so it is not deleted here. The final
    // true keeps it in the history for undo.
    target->GetCommandProcessor()->Submit(
        new PasteActivityCommand(bundle.activities, bundle.relationships, bundle.codes, bundle.fields,
                                 bundle.calendars, bundle.activityCalendars, bundle.defaultCalendar,
                                 bundle.resources, bundle.networkLines, options, m_view),
        true);

    ActivityManager const& from = managerOf(m_source);
    ActivityManager const& to = managerOf(target);
    ASSERT_EQ(to.activityCount(), 2u);
    for (char const* id : {"A1000", "A1010"}) {
        Activity const* const original = *from.getActivityPtr(id);
        boost::optional<Activity const*> const copied = to.getActivityPtr(id);
        ASSERT_TRUE(copied) << id;
        EXPECT_EQ((*copied)->getDescription(), original->getDescription()) << id;
        EXPECT_EQ((*copied)->getOriginalDuration(), original->getOriginalDuration()) << id;
        EXPECT_EQ((*copied)->getCurrentStart(), original->getCurrentStart()) << id;
        EXPECT_EQ((*copied)->getCurrentFinish(), original->getCurrentFinish()) << id;
        // The copy shares the visible id with its original but is an activity in its own right,
        // with a new uuid.
        EXPECT_NE((*copied)->getUuid(), original->getUuid()) << id;
    }
    Activity const* const first = *to.getActivityPtr("A1000");
    // Fatal, because front() on an empty list is undefined.
    ASSERT_EQ(to.getActivitySuccessorRelationships(first).size(), 1u);
    Relationship const& link = to.getActivitySuccessorRelationships(first).front();
    EXPECT_EQ(link.getSuccessor()->getId(), "A1010");
    EXPECT_EQ(link.getType(), Relationship::FinishToStart);
    EXPECT_EQ(link.getLag(), schedule::BaseSpan(3, schedule::Days));
    EXPECT_EQ(to.getAssignedCodeValue("A1000", "Area"), "North");
    EXPECT_EQ(to.assignedCalendar(first)->name(), "Night");
    // A1000 brought its own calendar along, while A1010 was on the default of the source and has
    // to land on the default of the target.
    EXPECT_TRUE(to.usesDefaultCalendar(*to.getActivityPtr("A1010")));
    ResourceLibrary::Assignments const assignments = to.resourceLibrary().assignments(first);
    ASSERT_EQ(assignments.size(), 1u);
    EXPECT_EQ(assignments.front().resource()->getName(), "Crane");
    EXPECT_DOUBLE_EQ(assignments.front().allocation(), 6.5);
    ASSERT_EQ(to.getUserDefinedFieldsLibrary().size(), 1u);
    // The id is taken from the target's library, so the test holds whether or not a pasted field
    // keeps the id it had in the source.
    boost::uuids::uuid const field = to.getUserDefinedFieldsLibrary().begin()->id();
    ASSERT_TRUE(first->userDefinedData(field));
    EXPECT_TRUE(*first->userDefinedData(field) == UserDefinedValue(std::string("Kim")));
    // Lines are pasted from the first free line down, keeping their distances.
    EXPECT_EQ(target->PM()->getActiveLayout()->getNetworkLine("A1000"), 1);
    EXPECT_EQ(target->PM()->getActiveLayout()->getNetworkLine("A1010"), 3);
}

TEST_F(DataObjectTest, TheDragCarrierMovesActivitiesOverTheSameText)
{
    // Declared before the carrier, which is given a pointer to this vector, so the vector outlives
    // it.
    std::vector<Activity> activities = {Activity("B10"), Activity("B20")};
    activities[0].setDescription("Dragged");
    ActivityDataObject const source(&activities);
    wxDataFormat const format = source.GetPreferredFormat();
    std::vector<char> bytes(source.GetDataSize(format));
    ASSERT_TRUE(source.GetDataHere(format, bytes.data()));
    ActivityDataObject target;
    std::vector<Activity> out;
    // A carrier that has received no data answers false instead of delivering an empty list.
    EXPECT_FALSE(target.GetActivities(out));
    ASSERT_TRUE(target.SetData(format, bytes.size(), bytes.data()));
    ASSERT_TRUE(target.GetActivities(out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].getDescription(), "Dragged");
    EXPECT_EQ(out[1].getId(), "B20");
    // The first successful call moved the activities out, so a second one finds nothing. It also
    // leaves the caller's vector as it was, still with two entries.
    EXPECT_FALSE(target.GetActivities(out));
    EXPECT_EQ(out.size(), 2u);
}

} // namespace
