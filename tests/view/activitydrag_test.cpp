// Dragging a bar's ends on a real bar chart through the canvas's handler: the live stretch, its one command
// on release, relating by the two ends, the multi-relate dialog on empty space, and every way a gesture can
// be abandoned putting the model back exactly.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>

#include "chartfixture.h"
#include "interaction/activitydragactions.h"
#include "libschedule/src/calendar.h"
#include "view/relatedialogs.h"
#include "view/viewdialogs.h"

namespace {

namespace pt = boost::posix_time;
using chart::day;

// The values a stretch may change, to compare an activity with what it was.
struct Dates {
    pt::ptime start, last, actualStart, actualLast;
    schedule::BaseSpan original, remaining, atCompletion;
    // Equality is exact in all seven values. The rollback tests rely on this, since a date put
    // back without its duration would still count as a difference.
    bool operator==(Dates const& o) const
    {
        return start == o.start && last == o.last && actualStart == o.actualStart &&
               actualLast == o.actualLast && original == o.original && remaining == o.remaining &&
               atCompletion == o.atCompletion;
    }
};

Dates dates(Activity const* a)
{
    // The values are matched to the members by position. The first four share one type, so
    // swapping two of them would compile and compare the wrong dates.
    return Dates{a->getCurrentStart(),        a->getCurrentLast(),      a->getActualStart(),
                 a->getActualLast(),          a->getOriginalDuration(), a->getRemainingDuration(),
                 a->getDurationAtCompletion()};
}

// The tests play a gesture as press, drag and then release or Escape, and read the activity in
// between. The pointers they hold show the live values, so anything to be compared later is copied
// out before the press.
class ActivityDragTest : public ChartFixture {
protected:
    // The end's device point moved by a number of days (half days land inside a day).
    wxPoint by(wxPoint end, double days)
    {
        // The cast cuts to whole pixels: with 15 pixels a day, 2.5 days become 37. Half days keep
        // the point away from a day's border, where one lost pixel could change the day. The
        // height stays, so the pointer remains on its row.
        return wxPoint(end.x + static_cast<int>(days * dayPixels()), end.y);
    }
};

class FakeRelateDialogs : public RelateDialogs {
public:
    bool chooseRelations(ProjectView&, Activity const*, Relationship::Type preset, Relationship::Type& type,
                         std::vector<Activity const*>& chosen) override
    {
        presets.push_back(preset);
        // Read during the call, because the block is expected to hold only while the dialog is
        // open and is gone once the gesture has ended.
        blockedWhileShown = g_mouseHandler->blockClear();
        // A cancelled dialog leaves type and chosen untouched.
        if (!accept)
            return false;
        type = answer;
        chosen = relateTo;
        return true;
    }
    std::vector<Relationship::Type> presets;
    bool blockedWhileShown = false;
    bool accept = true;
    // Differs from both presets that the test expects, so a relationship of this type proves that
    // the dialog's answer was used and not its preset.
    Relationship::Type answer = Relationship::FinishToFinish;
    std::vector<Activity const*> relateTo;
};

TEST(ActivityDragRuleTest, TheRowBandControlAndShiftDecideBetweenStretchingAndRelating)
{
    struct Case {
        char const* name;
        double y;
        bool control, shift, noRelate, relates;
    } const cases[] = {
        {"inside the band", 10, false, false, false, false},
        {"on the band's edge", 20, false, false, false, false},
        {"above the band", -0.5, false, false, false, true},
        {"below the band", 20.5, false, false, false, true},
        {"control inside", 10, true, false, false, true},
        {"shift outside", 40, false, true, false, false},
        {"shift wins over control", 10, true, true, false, false},
        {"flags and hammocks stretch", 40, true, false, true, false},
    };
    // The band runs from 0 to 20 with its edge included, so 20 stretches and 20.5 relates. Shift
    // stretches even with control held or outside the band, and noRelate stretches although
    // control is down.
    for (Case const& c : cases)
        EXPECT_EQ(ActivityEndDrag::relates(c.y, 0, 20, c.control, c.shift, c.noRelate), c.relates) << c.name;
}

TEST(ActivityDragRuleTest, TheTwoEndsChooseTheRelationshipType)
{
    // The first flag is the end that was grabbed, the second the end it is dropped on. Grabbing a
    // start and dropping it on a finish gives StartToFinish.
    struct Case {
        bool fromStart, ontoStart;
        Relationship::Type type;
    } const cases[] = {
        {true, true, Relationship::StartToStart},
        {true, false, Relationship::StartToFinish},
        {false, true, Relationship::FinishToStart},
        {false, false, Relationship::FinishToFinish},
    };
    for (Case const& c : cases)
        EXPECT_EQ(ActivityEndDrag::releaseType(c.fromStart, c.ontoStart), c.type);
}

TEST_F(ActivityDragTest, DraggingTheRightEndStretchesLiveAndTheReleaseIsOneActivityChange)
{
    openChart({3, 3});
    Activity const* const a = activity("A1000");
    pt::ptime const finish = a->getCurrentFinish();
    std::size_t const before = commands();
    // Taken once before the press, as the bar's real end moves during the drag while the pointer
    // positions are counted from here.
    wxPoint const end = rightEnd("A1000");

    press(end);
    ASSERT_NE(g_mouseHandler->actionOf(m_view), nullptr);
    EXPECT_EQ(g_mouseHandler->window(), MW_BARCHART);
    EXPECT_TRUE(canvas().HasCapture());
    // Two and a half days count as two, since the stretch moves in whole days.
    drag(by(end, 2.5));
    EXPECT_EQ(a->getCurrentFinish(), finish + boost::gregorian::days(2));
    EXPECT_EQ(canvas().cursorShown(), ActionCursor::SizeWE);
    // The live stretch changes the activity without a command. The history grows only on release.
    EXPECT_EQ(commands(), before);
    release(by(end, 2.5));

    EXPECT_EQ(g_mouseHandler->action(), nullptr);
    EXPECT_FALSE(canvas().HasCapture());
    ASSERT_EQ(commands(), before + 1);
    EXPECT_EQ(history().GetCurrentCommand()->GetName(), "Activity Change");
    EXPECT_EQ(a->getCurrentFinish(), finish + boost::gregorian::days(2));
    EXPECT_TRUE(m_document->IsModified());
    // The activity already had its new finish when the command was submitted, so undo has to
    // return to the dates from before the press, not to those found at submission.
    history().Undo();
    EXPECT_EQ(a->getCurrentFinish(), finish);
    history().Redo();
    EXPECT_EQ(a->getCurrentFinish(), finish + boost::gregorian::days(2));
}

TEST_F(ActivityDragTest, EscapeCaptureLossAndAReleaseOutsideTheWindowPutTheActivityBackWithoutACommand)
{
    openChart({3, 3});
    Activity const* const a = activity("A1000");
    Dates const was = dates(a);
    std::size_t const before = commands();
    struct Ending {
        char const* name;
        std::function<void(ActivityDragTest&)> end;
    } const endings[] = {
        {"escape", [](ActivityDragTest& t) { t.key(WXK_ESCAPE); }},
        {"capture lost",
         [](ActivityDragTest& t) {
             // Delivers the loss of the capture to the canvas as an event, with no button released
             // and no key pressed.
             wxMouseCaptureLostEvent lost(t.canvas().GetId());
             lost.SetEventObject(&t.canvas());
             t.canvas().GetEventHandler()->ProcessEvent(lost);
         }},
        {"no button held any more", [](ActivityDragTest& t) { t.move(wxPoint(5, 5)); }},
    };
    for (Ending const& ending : endings) {
        wxPoint const end = rightEnd("A1000");
        press(end);
        drag(by(end, 3.5));
        // Makes sure that the drag changed something. Otherwise the comparison after the ending
        // would pass without any rollback.
        ASSERT_FALSE(dates(a) == was) << ending.name;
        ending.end(*this);
        EXPECT_EQ(g_mouseHandler->action(), nullptr) << ending.name;
        EXPECT_TRUE(dates(a) == was) << ending.name;
        EXPECT_EQ(commands(), before) << ending.name;
        EXPECT_FALSE(canvas().HasCapture()) << ending.name;
        // The next round asks for the bar's end again, so the chart is first painted with the
        // restored dates.
        repaint();
    }
}

TEST_F(ActivityDragTest, StretchLimits)
{
    openChart({3, 3});
    Activity const* const a = activity("A1000");
    pt::ptime const start = a->getCurrentStart();
    pt::ptime const last = a->getCurrentLast();

    // The start cannot pass the finish.
    wxPoint const left = leftEnd("A1000");
    press(left);
    // A drag of 6.5 days would carry the start of this short activity beyond its finish, so it
    // stops on the last day.
    drag(by(left, 6.5));
    EXPECT_EQ(a->getCurrentStart(), last);
    // Puts the bar back, which keeps the end points measured earlier valid for the next press.
    key(WXK_ESCAPE);
    EXPECT_EQ(a->getCurrentStart(), start);

    // The finish cannot reach the start: it stays one day after it.
    wxPoint const right = rightEnd("A1000");
    press(right);
    drag(by(right, -5.5));
    EXPECT_EQ(a->getCurrentFinish(), start + boost::gregorian::days(1));
    key(WXK_ESCAPE);

    // Nothing moves before the project start.
    press(left);
    drag(by(left, -4.5));
    EXPECT_EQ(a->getCurrentStart(), m_layout->SP()->getProjectStart());
    // A stretch that returns to the press date and is released submits nothing.
    std::size_t const before = commands();
    // Still the same gesture as the drag to the project start. What counts at release is the
    // difference from the press, not that the bar moved in between.
    drag(left);
    release(left);
    EXPECT_EQ(commands(), before);
    EXPECT_EQ(a->getCurrentStart(), start);
}

TEST_F(ActivityDragTest, TheRightDragOfAStartedActivityMovesItsRemainingDurationInItsOwnUnit)
{
    ProjectManager project;
    chart::build(project, {5, 3});
    ActivityManager& schedule = *project.getActiveLayout()->SP()->activityManager();
    Activity started = **schedule.getActivityPtr("A1000");
    started.setActualStart(started.getCurrentStart());
    // Given in hours so that the test can see the drag write its result in that unit and not in
    // days.
    ASSERT_TRUE(started.setRemainingDuration(schedule::BaseSpan(16, schedule::Hours)));
    schedule.setActivity(started, "-1");
    ASSERT_NE(open(project), nullptr);
    // The project is opened here directly and not through openChart, so the layout, the window
    // size and the painting have to be seen to before bar positions are asked for.
    m_layout = m_document->PM()->getActiveLayout();
    m_parent->SetClientSize(1200, 800);
    repaint();
    Activity const* const a = activity("A1000");
    std::shared_ptr<schedule::Calendar> const calendar = manager().assignedCalendar(a);
    pt::ptime const finish = a->getCurrentFinish();
    // Working hours of the one day after the finish, asked from the calendar and not assumed. With
    // 8 hours in that day the remaining duration would grow from 16 to 24.
    std::int32_t const dayHours = calendar
                                      ->virtualWithinPeriod(schedule::RealBasePeriod(
                                          finish, finish + boost::gregorian::days(1), schedule::Hours))
                                      .count;

    wxPoint const end = rightEnd("A1000");
    press(end);
    drag(by(end, 1.5));
    ASSERT_EQ(a->getCurrentFinish(), finish + boost::gregorian::days(1));
    EXPECT_EQ(a->getRemainingDuration(), schedule::BaseSpan(16 + dayHours, schedule::Hours));
    // Far to the left the remaining duration stops at nothing.
    drag(by(end, -3.5));
    // The drag is counted from the press point, not from the previous position. 3.5 days to the
    // left are more than the 16 hours left, and the result is zero, not a negative span.
    EXPECT_EQ(a->getRemainingDuration().count, 0);
    key(WXK_ESCAPE);
    EXPECT_EQ(a->getRemainingDuration(), schedule::BaseSpan(16, schedule::Hours));
}

TEST_F(ActivityDragTest, ReleasingOnAnotherActivitysEndRelatesByTheTwoEnds)
{
    openChart({3, 3, 3});
    struct Case {
        bool fromLeft;
        bool ontoLeft;
        Relationship::Type type;
    } const cases[] = {
        {true, true, Relationship::StartToStart},
        {true, false, Relationship::StartToFinish},
        {false, true, Relationship::FinishToStart},
        {false, false, Relationship::FinishToFinish},
    };
    Activity const* const dragged = activity("A1020");
    Activity const* const target = activity("A1000");
    Dates const was = dates(dragged);
    for (Case const& c : cases) {
        wxPoint const from = c.fromLeft ? leftEnd("A1020") : rightEnd("A1020");
        wxPoint const onto = c.ontoLeft ? leftEnd("A1000") : rightEnd("A1000");
        press(from);
        drag(onto);
        // The preview is read before the release, while the gesture is still running.
        ASSERT_TRUE(m_view->actionPreview().relatingTrace.relating);
        EXPECT_TRUE(m_view->actionPreview().relatingTrace.targetValid);
        // The cursor follows the end that was grabbed, whichever end lies under the pointer.
        EXPECT_EQ(canvas().cursorShown(), c.fromLeft ? ActionCursor::TieStart : ActionCursor::TieFinish);
        release(onto);
        // The dragged activity is the predecessor. The rounds add up, so after the last one the
        // same pair is linked in four different ways.
        EXPECT_TRUE(manager().hasRelationship(dragged, target, c.type)) << int(c.type);
        // The pointer crossed the chart sideways as well, yet a relating gesture must leave the
        // dates alone.
        EXPECT_TRUE(dates(dragged) == was);
        repaint();
    }
    // Onto its own end or another's body: nothing.
    std::size_t const before = commands();
    press(rightEnd("A1020"));
    drag(body("A1000"));
    release(body("A1000"));
    EXPECT_EQ(commands(), before);
}

TEST_F(ActivityDragTest, AfterRelatingTheRescheduledActivityKeepsWhatTheScheduleGaveIt)
{
    // Three days beside ten unlinked ones leave A1000 with float. Once linked, both lie on the
    // only chain and the float disappears.
    openChart({3, 10});
    m_view->enableRealTimeScheduling(true);
    Activity const* const a = activity("A1000");
    ASSERT_GT(a->getTotalFloat().count, 0);
    press(rightEnd("A1000"));
    drag(leftEnd("A1010"));
    release(leftEnd("A1010"));
    ASSERT_TRUE(manager().hasRelationship(a, activity("A1010"), Relationship::FinishToStart));
    // The press snapshot had float; on the critical path now, it has none.
    EXPECT_EQ(a->getTotalFloat().count, 0);
    // Writing the state from the press back over the activity after relating would lose this new
    // link too.
    EXPECT_EQ(a->getSuccessors().size(), 1u);
    EXPECT_EQ(activity("A1010")->getPredecessors().size(), 1u);
}

TEST_F(ActivityDragTest, ReleasingOnEmptySpaceAsksTheMultiRelateDialog)
{
    openChart({3, 3, 3});
    FakeRelateDialogs dialogs;
    // Registers a pointer to a local object. It is set to null further down, before the object
    // ends.
    viewDialogs().relate = &dialogs;
    dialogs.relateTo = {activity("A1000"), activity("A1010")};
    wxPoint const empty(900, 700);

    press(leftEnd("A1020"));
    drag(empty);
    release(empty);
    // The dialog accepts this time too, so the second gesture asks for relationships the first one
    // already made. The checks below only need them to exist.
    press(rightEnd("A1020"));
    drag(empty);
    release(empty);
    // The grabbed end alone picks the preset: the left end gives StartToStart, the right end
    // FinishToStart.
    EXPECT_EQ(dialogs.presets,
              (std::vector<Relationship::Type>{Relationship::StartToStart, Relationship::FinishToStart}));
    EXPECT_TRUE(dialogs.blockedWhileShown);
    EXPECT_FALSE(g_mouseHandler->blockClear());
    EXPECT_TRUE(
        manager().hasRelationship(activity("A1020"), activity("A1000"), Relationship::FinishToFinish));
    EXPECT_TRUE(
        manager().hasRelationship(activity("A1020"), activity("A1010"), Relationship::FinishToFinish));

    // Cancel creates nothing; without the dialog installed the user is told so.
    dialogs.accept = false;
    std::size_t const before = commands();
    press(rightEnd("A1010"));
    drag(empty);
    release(empty);
    EXPECT_EQ(commands(), before);
    // With no dialog registered the release must neither use the null pointer nor submit a
    // command. It shows a message, whose caption is checked below.
    viewDialogs().relate = nullptr;
    press(rightEnd("A1010"));
    drag(empty);
    release(empty);
    EXPECT_EQ(commands(), before);
    EXPECT_EQ(m_captions.back(), "Add");
}

} // namespace
