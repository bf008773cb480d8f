#include "document/balloonnotes.h"

#include <memory>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "document/projectmanager.h"
#include "layout/layout.h"
#include "layout/networklines.h"
#include "layout/organizations.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace {

namespace pt = boost::posix_time;

pt::ptime day(int d)
{
    return pt::ptime(boost::gregorian::date(2024, 3, d));
}

// x is the day of the month.
class DayMapper : public DateMapper {
public:
    // The quarter makes the result fractional: day 4 maps to 4.25 while the tests expect x to be
    // 4, so the note has to drop the fraction.
    double toX(pt::ptime const& date) const override { return date.date().day() + 0.25; }
};

class Steps : public CpmCheckerView {
public:
    void cpmRecheck() override { calls += "recheck "; }
    bool cpmExplain(CPMBalloonNoteType, Activity const*) override
    {
        calls += "explain ";
        return explained;
    }
    void cpmNext(bool) override { calls += "next "; }
    void stopCPMChecker() override { calls += "stop "; }
    // Each call adds its word and a space, so one comparison covers both which calls came and
    // their order, as in "explain next ".
    std::string calls;
    bool explained = true;
};

BalloonNote* plain(int style, char const* title)
{
    auto* note = new BalloonNote(static_cast<BalloonNoteType>(1), style);
    note->setTitle(title);
    return note;
}

// Runs from day 4 to day 9, so an x of 4 means the start and 9 the finish. A test must keep the
// returned copy in a variable that outlives the notes given its address.
Activity task(char const* id)
{
    Activity activity(id);
    activity.setCurrentStart(day(4));
    activity.setCurrentFinish(day(9));
    return activity;
}

TEST(BalloonNotepad, RefusesEqualNotesAndComparesPlainNotesWithoutPlacement)
{
    Activity const a = task("A"), b = task("B");
    BalloonNotepad pad;
    EXPECT_TRUE(pad.pushBalloonNote(new BN_CPM(&a, CPM_OPEN_START, 0)));
    // Differs from the first note in style alone, so the refusal shows that activity and finding
    // type decide equality. The two pushes after it change one of those each and are accepted.
    auto* sameFinding = new BN_CPM(&a, CPM_OPEN_START, BN_EXPLAIN);
    EXPECT_FALSE(pad.pushBalloonNote(sameFinding));
    delete sameFinding;
    EXPECT_TRUE(pad.pushBalloonNote(new BN_CPM(&a, CPM_OPEN_FINISH, 0)));
    EXPECT_TRUE(pad.pushBalloonNote(new BN_CPM(&b, CPM_OPEN_START, 0)));

    std::unique_ptr<BalloonNote> above(plain(BN_OK | BN_ABOVE, "t"));
    std::unique_ptr<BalloonNote> below(plain(BN_OK | BN_BELOW, "t"));
    std::unique_ptr<BalloonNote> cancel(plain(BN_CANCEL | BN_BELOW, "t"));
    // The first pair differs only in the placement bit, which the comparison ignores. The third
    // note also has another button, and that makes it a different note.
    EXPECT_TRUE(above->isSameAs(*below));
    EXPECT_FALSE(above->isSameAs(*cancel));
}

TEST(BalloonNotepad, ClearsOnlyCheckerNotesAndAppendsOnQuery)
{
    Activity const a = task("A");
    // The subscriber captures this by reference, so it is declared before the pad and outlives it.
    std::vector<BalloonNote const*> deleted;
    BalloonNotepad pad;
    BalloonNote* first = plain(BN_OK, "first");
    BalloonNote* second = plain(BN_OK, "second");
    pad.pushBalloonNote(first);
    pad.pushBalloonNote(new BN_CPM(&a, CPM_EXCESSIVE_LAG, BN_EXPLAIN));
    pad.pushBalloonNote(second);

    pad.subscribeNotesDeleted([&](std::vector<BalloonNote const*> const& notes) { deleted = notes; });
    // Starts with one null entry to show that the query appends: 1 + 3 notes gives 4, and the
    // checker note, pushed second, lands at index 2.
    std::vector<BalloonNote*> all{nullptr};
    pad.getBalloonNotes(all, BN_ALL);
    ASSERT_EQ(4u, all.size());
    // Kept for its address only; after the clear it must not be dereferenced.
    BalloonNote const* cpm = all[2];

    pad.clearCPMNotes();
    EXPECT_EQ(std::vector<BalloonNote const*>{cpm}, deleted);
    std::vector<BalloonNote*> kept;
    pad.getBalloonNotes(kept, BN_ALL);
    EXPECT_EQ((std::vector<BalloonNote*>{first, second}), kept);
}

// BN_EXPLAIN takes two steps: cpmExplain runs first, and cpmNext follows only if it returned true.
// On false the calls stop at "explain " and the note stays unhandled. BN_OK reaches no method of
// the view.
TEST(BalloonNotepad, RoutesCheckerButtonsToTheView)
{
    Activity const a = task("A");
    struct Case {
        int button;
        bool explained;
        char const* calls;
        bool handled;
    } const cases[] = {
        {BN_RECHECK, true, "recheck ", true}, {BN_SKIP, true, "next ", true},
        {BN_STOP, true, "stop ", true},       {BN_EXPLAIN, true, "explain next ", true},
        {BN_EXPLAIN, false, "explain ", false}, {BN_OK, true, "", false},
    };
    for (Case const& c : cases) {
        // A new pad, note and view for each case, so that no handled state or recorded call
        // carries over to the next button.
        BalloonNotepad pad;
        auto* note = new BN_CPM(&a, CPM_EXCESSIVE_DURATION, BN_EXPLAIN);
        pad.pushBalloonNote(note);
        Steps steps;
        steps.explained = c.explained;
        BalloonNoteEvent event(note, c.button, &steps);
        EXPECT_EQ(c.handled, pad.processEvent(event)) << c.button;
        EXPECT_EQ(c.calls, steps.calls) << c.button;
        EXPECT_EQ(c.handled, note->isHandled()) << c.button;
    }
}

TEST(BalloonNotepad, APressOnADeletedNoteDoesNothing)
{
    Activity const a = task("A");
    BalloonNotepad pad;
    auto* note = new BN_CPM(&a, CPM_OPEN_START, 0);
    pad.pushBalloonNote(note);
    Steps steps;
    // Built while the note still exists; the clear then leaves the event with a pointer to a
    // deleted note, so the pad has to turn it down without reading through that pointer.
    BalloonNoteEvent event(note, BN_SKIP, &steps);
    pad.clearCPMNotes();
    EXPECT_FALSE(pad.processEvent(event));
    EXPECT_EQ("", steps.calls);
}

TEST(BN_CPM, PointsAtTheDateOfItsFinding)
{
    Activity constrained = task("C");
    DayMapper const mapper;
    struct Case {
        CPMBalloonNoteType type;
        ConstraintType constraint;
        int x;
    } const cases[] = {
        {CPM_OPEN_START, AsSoonAsPossible, 4},
        {CPM_EXCESSIVE_LAG, AsSoonAsPossible, 9},
        {CPM_UNEXPLAINED_CONSTRAINT, StartNoEarlier, 4},
        {CPM_UNEXPLAINED_CONSTRAINT, FinishNoLater, 9},
    };
    for (Case const& c : cases) {
        // Day 5 is neither the start nor the finish, so an x of 4 or 9 shows that the constraint's
        // kind picks one of the activity's dates and the constraint's own date is not used.
        constrained.setConstraint(Constraint{c.constraint, day(5)});
        BN_CPM note(&constrained, c.type, 0);
        note.setOrigin(3, NETWORK_VIEW);
        note.setOrigin(120, BAR_CHART_VIEW);
        EXPECT_TRUE(note.isOriginSet());
        EXPECT_EQ(wxPoint(c.x, 120), note.getOrigin(mapper, BAR_CHART_VIEW)) << c.type;
        EXPECT_EQ(wxPoint(c.x, 3), note.getOrigin(mapper, NETWORK_VIEW)) << c.type;
    }
    BN_CPM const explainable(&constrained, CPM_EXCESSIVE_FREE_FLOAT, BN_EXPLAIN);
    EXPECT_EQ(BN_EXPLAIN | BN_RECHECK | BN_SKIP | BN_STOP, explainable.getStyle());
    EXPECT_EQ("CPM Checker: Excessive Free Float", explainable.getTitle());
}

// The project's two organisations anchor its checker notes: the bar chart at the middle of the row, the
// network at the activity's line.
TEST(ProjectManagerOrganizations, AnchorCheckerNotes)
{
    ProjectManager project;
    auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
    storepoint->setProjectStart(day(1));
    ActivityManager& manager = *storepoint->activityManager();
    Activity const* a = manager.createActivity(task("A"));
    Activity const* b = manager.createActivity(task("B"));
    project.getActiveLayout()->addDefaultBars();
    project.getActiveLayout()->setNetworkLine("B", 3);
    project.getActiveLayout()->setNetworkLine("A", 1);
    DayMapper const mapper;
    project.setOrganizationServices(nullptr, &mapper);

    auto* note = new BN_CPM(b, CPM_OPEN_START, 0);
    ASSERT_TRUE(project.balloonNotepad().pushBalloonNote(note));
    ASSERT_TRUE(project.barOrganization().organize());
    ASSERT_TRUE(project.networkOrganization().organize());
    EXPECT_EQ(2u, project.barOrganization().shownActivityCount());
    int const row = project.barOrganization().findActivityVerticalLine(b);
    ASSERT_GE(row, 0);
    // Rows are 18 high and 9 is half of that: row 1 would give 18 * 1 + 9 = 27. The row is looked
    // up, so the test does not depend on the order of the activities.
    EXPECT_EQ(wxPoint(4, 18 * row + 9), note->getOrigin(mapper, BAR_CHART_VIEW));
    EXPECT_EQ(wxPoint(4, 3), note->getOrigin(mapper, NETWORK_VIEW));
    EXPECT_NE(nullptr, project.networkOrganization().getOrganizedActivity(a));
}

} // namespace
