// A project saved and reopened is the project saved: its schedule runs to the same dates and its texts
// come back as they were.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "tests/support/logcapture.h"

namespace pt = boost::posix_time;

namespace {

// The year is fixed, so monthDay(3, 4) is midnight at the start of Monday 4 March 2024. Boost
// throws on a day that the month does not have.
pt::ptime monthDay(int month, int dayOfMonth)
{
    return pt::ptime(boost::gregorian::date(2024, month, dayOfMonth));
}

// The dates compared for one activity before and after reopening. Two unset times count as equal
// in Boost, so a date missing on both sides is no difference.
struct Dates {
    pt::ptime currentStart, currentFinish, earlyStart, earlyFinish, lateStart, lateFinish;
    bool operator==(Dates const& o) const
    {
        return currentStart == o.currentStart && currentFinish == o.currentFinish &&
               earlyStart == o.earlyStart && earlyFinish == o.earlyFinish && lateStart == o.lateStart &&
               lateFinish == o.lateFinish;
    }
};

// Found through the namespace of Dates, this lets GoogleTest print both sets of dates when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, Dates const& d)
{
    return out << d.currentStart << " - " << d.currentFinish << ", early " << d.earlyStart << " - "
               << d.earlyFinish << ", late " << d.lateStart << " - " << d.lateFinish;
}

// Schedules the active layout's storepoint as the view would and returns every activity's dates by ID.
std::map<wxString, Dates> schedule(ProjectManager& project)
{
    auto const layout = project.getActiveLayout();
    Storepoint* const storepoint = layout->SP();
    ActivityManager& manager = *storepoint->activityManager();
    // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in a void
    // function. After a failure the dates are still collected.
    EXPECT_TRUE(manager.scheduleActivities(storepoint->dataDate(), layout->schedulingOptions()));
    std::map<wxString, Dates> dates;
    std::vector<Activity const*> activities;
    manager.getAllActivities(activities);
    // The ID is the map key, so activities sharing an ID would collapse into one entry, the last
    // one read.
    for (Activity const* a : activities)
        dates[a->getId()] = Dates{a->getCurrentStart(), a->getCurrentFinish(), a->getEarlyStart(),
                                  a->getEarlyFinish(),  a->getLateStart(),     a->getLateFinish()};
    return dates;
}

// A lead-in task, then one 5-day task per constraint type, with the constraint dated and without a date.
void fillConstrainedProject(ProjectManager& project, bool useConstraints)
{
    auto const storepoint = project.createBlankStorepoint("S", true);
    ActivityManager& manager = *storepoint->activityManager();
    manager.setDefaultCalendar(manager.lookupCalendar("5 Day"));
    // Project start and data date are the same Monday, so the schedule begins with no elapsed time
    // before the data date.
    storepoint->setProjectStart(monthDay(3, 4));
    storepoint->setDataDate(monthDay(3, 4));
    auto const layout = project.getActiveLayout();
    layout->setNewestAsActive();
    // Under Status on Master the flag is the user's choice.
    layout->schedulingOptions().method = SchedulingMethod::StatusOnMaster;
    layout->schedulingOptions().useConstraints = useConstraints;

    Activity leadIn("LEAD");
    // All three durations are equal, as for work not yet begun. On a Monday-to-Friday week the
    // lead-in takes 4 to 6 March, and an unconstrained successor of 5 days would take 7 to 13
    // March.
    leadIn.setOriginalDuration(schedule::BaseSpan(3, schedule::Days));
    leadIn.setRemainingDuration(schedule::BaseSpan(3, schedule::Days));
    leadIn.setDurationAtCompletion(schedule::BaseSpan(3, schedule::Days));
    Activity const* lead = manager.createActivity(leadIn);
    // The loop counts through the enum's numeric values, so it covers just the types numbered from
    // AsLateAsPossible to StartNoLater. A type added outside that range needs the bounds changed.
    for (int type = AsLateAsPossible; type <= StartNoLater; ++type) {
        for (bool const dated : {true, false}) {
            // The ID carries the type's number and D for dated or N for undated: type 4 gives C4D
            // and C4N, which the test below looks up by name.
            Activity activity(wxString::Format("C%d%s", type, dated ? "D" : "N"));
            activity.setOriginalDuration(schedule::BaseSpan(5, schedule::Days));
            activity.setRemainingDuration(schedule::BaseSpan(5, schedule::Days));
            activity.setDurationAtCompletion(schedule::BaseSpan(5, schedule::Days));
            // 20 March lies beyond the unconstrained finish, which leaves a dated constraint room
            // to move its activity. A default ptime is not_a_date_time, the undated case.
            activity.setConstraint(
                Constraint{static_cast<ConstraintType>(type), dated ? monthDay(3, 20) : pt::ptime()});
            Activity const* stored = manager.createActivity(activity);
            // The link uses the pointers that createActivity returned, since the local activity
            // ends with this pass of the loop.
            manager.createRelationship(Relationship(lead, stored, Relationship::FinishToStart), true);
        }
    }
}

TEST(ReopenedSchedule, ConstraintsWithAndWithoutDatesAndTheirSwitchScheduleAlikeAfterReopening)
{
    // Long after the project: a constraint pinned to the day of the save would move its activity.
    schedule::ScopedClock clock(pt::ptime(boost::gregorian::date(2024, 9, 2), pt::hours(9)));
    for (bool const useConstraints : {true, false}) {
        SCOPED_TRACE(useConstraints ? "constraints used" : "constraints ignored");
        ProjectManager project;
        fillConstrainedProject(project, useConstraints);
        // Scheduled before the save, so these are the dates the original project itself arrives
        // at, the reference for the reopened one.
        std::map<wxString, Dates> const before = schedule(project);

        std::string bytes;
        ASSERT_TRUE(project.serializer().serializeToBytes(false, bytes));
        ProjectManager reopened;
        ASSERT_TRUE(reopened.serializer().deserializeBytes(bytes, [](std::string) {}, {}));
        EXPECT_EQ(useConstraints, reopened.getActiveLayout()->schedulingOptions().useConstraints);
        ActivityManager const& manager = *reopened.getActiveLayout()->SP()->activityManager();
        // An undated constraint must come back undated, not with some default date. C4N and C4D
        // stand for the two cases, and the schedules compared below cover the other types.
        EXPECT_TRUE((*manager.getActivityPtr("C4N"))->getConstraint().date.is_not_a_date_time());
        EXPECT_EQ(monthDay(3, 20), (*manager.getActivityPtr("C4D"))->getConstraint().date);

        // The reopened project is scheduled afresh, so the comparison tests the inputs that were
        // read back and not merely dates stored in the file.
        std::map<wxString, Dates> const after = schedule(reopened);
        // With equal sizes, finding every earlier ID in the later map proves that both hold the
        // same IDs. A missing one makes at() throw, which fails the test.
        ASSERT_EQ(before.size(), after.size());
        for (auto const& [id, dates] : before)
            EXPECT_EQ(dates, after.at(id)) << id;
    }
}

// Texts with tabs, every kind of line break and characters that XML 1.0 cannot hold.
TEST(ReopenedTexts, AWrittenFileIsWellFormedAndItsTextsComeBackAsTheyWere)
{
    wxString const title = wxString::FromUTF8("Bridge\tnorth\r\nsouth\x01");
    wxString const description = wxString::FromUTF8("Pour\rslab\x02 \xc3\xa9");
    wxString const notes = wxString::FromUTF8("line 1\r\nline 2\rline 3\n\tindented\x1f\x0b");
    // Gives the expected text: only the four control characters used above go, while tabs,
    // carriage returns and line feeds must survive.
    auto const clean = [](wxString text) {
        for (char const c : {'\x01', '\x02', '\x1f', '\x0b'})
            text.Replace(wxString(c), "");
        return text;
    };

    ProjectManager project;
    project.m_title = title;
    auto const storepoint = project.createBlankStorepoint("S", true);
    project.getActiveLayout()->setNewestAsActive();
    Activity activity("A1");
    activity.setDescription(description);
    activity.setNotes(notes);
    storepoint->activityManager()->createActivity(activity);

    std::string bytes;
    {
        // The capture spans just this save. The count is 2 for the title, 1 for the description
        // and 2 for the notes, which makes 5.
        LogCapture log;
        ASSERT_TRUE(project.serializer().serializeToBytes(false, bytes));
        // The title's character is left out twice: the page layout's description starts as the title.
        EXPECT_TRUE(log.contains(google::GLOG_WARNING,
                                 "Left out 5 control characters that a project file cannot hold"));
    }
    // A writable array, because mkstemp puts the name it chose in place of the X's. It also
    // creates the file, so the descriptor can be closed and the file written by name.
    char path[] = "/tmp/quorval-texts-XXXXXX";
    int const fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The temporary stream is flushed and closed at the end of this statement, before xmllint
    // reads the file.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::string const command = std::string("xmllint --noout ") + path;
    // The shell also returns a nonzero status when xmllint is not installed, so this check needs
    // it on the path.
    EXPECT_EQ(0, std::system(command.c_str()));
    std::remove(path);

    ProjectManager reopened;
    ASSERT_TRUE(reopened.serializer().deserializeBytes(bytes, [](std::string) {}, {}));
    EXPECT_EQ(clean(title), reopened.m_title);
    auto const found = reopened.getActiveLayout()->SP()->activityManager()->getActivityPtr("A1");
    ASSERT_TRUE(found);
    Activity const* read = *found;
    EXPECT_EQ(clean(description), read->getDescription());
    // An XML parser turns a raw carriage return into a line feed, so equality here also shows that
    // the line breaks were written in a form that survives parsing.
    EXPECT_EQ(clean(notes), read->getNotes());
}

// What is saved opens again: at the largest text a file may hold the project saves and reopens, plain and
// compressed (a long repeated text deflates past any ordinary ratio); one byte more and the save is refused
// with its reason before the file is touched.
TEST(ReopenedTexts, ASaveAtTheTextLimitOpensAndOnePastItIsRefused)
{
    char folder[] = "/tmp/quorval-limit-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    for (bool const compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        ProjectManager project;
        // 3 << 20 is 3,145,728 characters, one repeated letter, which is what makes the compressed
        // file so small beside its text.
        project.m_title = wxString(std::size_t(3) << 20, 'x');
        project.m_saveCompressed = compressed;
        project.createBlankStorepoint("S", true);
        std::string plain;
        // Measured uncompressed in both passes, because the limit counts the text and not the
        // bytes of the compressed file.
        ASSERT_TRUE(project.serializer().serializeToBytes(false, plain));
        // A plain file is exactly the text.
        std::size_t const text = plain.size();

        wxString const path = wxString(folder) + (compressed ? "/Big.qvx" : "/Plain.qvx");
        project.serializer().m_textLimit = text;
        ASSERT_TRUE(project.serializer().serialize(path, compressed));
        EXPECT_TRUE(project.serializer().m_saveProblem.empty());
        ProjectManager reopened;
        // Each serializer has its own limit, so the reader is set to the same value to test
        // opening exactly at the boundary too.
        reopened.serializer().m_textLimit = text;
        ASSERT_TRUE(reopened.serializer().deserialize(path, [](std::string) {}, {}));
        EXPECT_EQ(reopened.m_title.length(), std::size_t(3) << 20);

        std::ifstream before(path.fn_str(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::string const saved((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
        // One ASCII letter is one byte in UTF-8, which takes the text just over the limit.
        project.m_title += "y";
        {
            LogCapture log;
            EXPECT_FALSE(project.serializer().serialize(path, compressed));
        }
        EXPECT_NE(project.serializer().m_saveProblem.find("more than the"), std::string::npos);
        std::ifstream after(path.fn_str(), std::ios::binary);
        std::string const kept((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>());
        // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of file content, as
        // EXPECT_EQ would.
        EXPECT_TRUE(kept == saved);
    }
    std::system((std::string("rm -rf ") + folder).c_str());
}

} // namespace
