// The CPM checker's limits, the explanation of a finding from its note, and the review of explanations.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/balloonnotes.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/cpmparams.h"
#include "model/storepoint.h"
#include "projectsettings/cpmcheckersettings.h"
#include "projectsettings/createexplanation.h"
#include "projectsettings/explanationreview.h"
#include "projectsettings/reviewexplanations.h"
#include "tests/projectsettings/settingsfixture.h"
#include "tests/support/logcapture.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

// Each test starts with four activities, A1000, A1010, A1020 and A1030, chained finish to start.
// openProject clears the modified flag at its end, so a later modified() tells what the test
// itself did.
class CPMCheckerTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it installs the settings dialogs and the explanation
        // prompt that the menu commands and cpmExplain reach.
        SettingsFixture::SetUp();
        openProject(4);
    }
    // The id must exist in the active storepoint, as the lookup's result is dereferenced directly.
    Activity const* activity(char const* id) const { return *manager().getActivityPtr(id); }
};

// One index n runs through cpm_limit_fields(), the three tables here and the dialog's
// m_limitControls. A reordered field therefore fails at its own n, instead of a limit being
// quietly saved into its neighbour's member.
TEST_F(CPMCheckerTest, TheNineLimitsAreShownInScreenOrderAndSavedIntoTheirMembers)
{
    // Screen order against memory order: the lag and constraints come before the two percentages.
    std::vector<std::int32_t CPMParams::*> const members{&CPMParams::m_openStarts,
                                                         &CPMParams::m_openFinishes,
                                                         &CPMParams::m_excessFreeFloat,
                                                         &CPMParams::m_excessTotalFloat,
                                                         &CPMParams::m_excessDuration,
                                                         &CPMParams::m_excessLag,
                                                         &CPMParams::m_constraints,
                                                         &CPMParams::m_minimumPercentCritical,
                                                         &CPMParams::m_maximumPercentCritical};
    // Total float alone may reach 9999; constraints may be 0, and the two percentages run from 0
    // to 100. The other limits start at 1, so 0 is outside their range.
    std::vector<std::pair<int, int>> const ranges{{1, 999}, {1, 999}, {1, 999}, {1, 9999}, {1, 999},
                                                  {1, 999}, {0, 999}, {0, 100}, {0, 100}};
    std::vector<char const*> const labels{
        "Maximum Open Starts:",   "Maximum Open Finishes:",    "Excessive Free Float:",
        "Excessive Total Float:", "Excessive Duration:",       "Excessive Lag:",
        "Maximum Constraints:",   "Minimum Percent Critical:", "Maximum Percent Critical:"};
    for (std::size_t n = 0; n < 9; ++n) {
        EXPECT_EQ(cpm_limit_fields()[n].member, members[n]) << n;
        EXPECT_EQ(cpm_limit_fields()[n].minimum, ranges[n].first) << n;
        EXPECT_EQ(cpm_limit_fields()[n].maximum, ranges[n].second) << n;
        EXPECT_STREQ(cpm_limit_fields()[n].label, labels[n]);
    }

    CPMParams& stored = m_document->PM()->getCPMParams();
    // Distinct values, from 10 for open starts up to 18 for the maximum percentage, make two
    // swapped controls visible. stored is a reference, so this writes into the open project.
    for (std::size_t n = 0; n < 9; ++n)
        stored.*members[n] = static_cast<std::int32_t>(10 + n);
    // The loop gave total float 13; 12000 lies above its maximum of 9999. The dialog shows 9999,
    // and Save writes that back although the test never touches the control.
    stored.m_excessTotalFloat = 12000;
    ProjectViewUpdateHints hints;
    // hintOf holds back view updates while the command runs and returns what was requested. The
    // flags of 0 checked afterwards mean that saving the limits asks for no view update.
    wxTEST_DIALOG(hints = hintOf([this] { menu(ProjectView::ID_CPM_CHECKER_SETTINGS); }),
                  Drive<CPMCheckerSettings>([](CPMCheckerSettings* dialog) {
                      EXPECT_EQ(dialog->GetTitle(), "CPM Checker Settings");
                      std::vector<int> values;
                      for (wxSpinCtrl* control : dialog->m_limitControls)
                          values.push_back(control->GetValue());
                      EXPECT_EQ(values, (std::vector<int>{10, 11, 12, 9999, 14, 15, 16, 17, 18}));
                      // Help is answered by the fixture's callback, which records the section in
                      // m_helpShown; the dialog goes on taking the edits that follow.
                      press(dialog, wxID_HELP);
                      // By position these are lag, constraints, minimum percentage and maximum
                      // percentage. The 0 fits only because the range of constraints starts there.
                      dialog->m_limitControls[5]->SetValue(31);
                      dialog->m_limitControls[6]->SetValue(0);
                      dialog->m_limitControls[7]->SetValue(60);
                      dialog->m_limitControls[8]->SetValue(20);
                      // The press runs the dialog's own Save handling; the returned id is then the
                      // result that the modal call hands to its caller.
                      press(dialog, wxID_SAVE);
                      return wxID_SAVE;
                  }));
    EXPECT_EQ(m_helpShown, std::vector<int>{1037});
    EXPECT_EQ(hints.m_flags, 0u);
    EXPECT_TRUE(modified());
    CPMParams const& saved = m_document->PM()->getCPMParams();
    EXPECT_EQ(saved.m_excessTotalFloat, 9999);
    EXPECT_EQ(saved.m_excessLag, 31);
    EXPECT_EQ(saved.m_constraints, 0);
    // A minimum above the maximum is stored as entered.
    EXPECT_EQ(saved.m_minimumPercentCritical, 60);
    EXPECT_EQ(saved.m_maximumPercentCritical, 20);
    // An untouched control writes back the value it was loaded with.
    EXPECT_EQ(saved.m_openStarts, 10);
}

TEST_F(CPMCheckerTest, CancelKeepsTheLimits)
{
    // This has to be a copy: getCPMParams() refers to the live limits, and comparing those with
    // themselves would pass whatever Cancel did.
    CPMParams const before = m_document->PM()->getCPMParams();
    wxTEST_DIALOG(menu(ProjectView::ID_CPM_CHECKER_SETTINGS),
                  Drive<CPMCheckerSettings>([](CPMCheckerSettings* d) {
                      d->m_limitControls[0]->SetValue(99);
                      return wxID_CANCEL;
                  }));
    EXPECT_TRUE(m_document->PM()->getCPMParams() == before);
    EXPECT_FALSE(modified());
}

TEST_F(CPMCheckerTest, EachExplainableFindingHasItsExplanationType)
{
    struct Case {
        CPMBalloonNoteType finding;
        ExplanationType type;
        char const* text;
    };
    // Seven findings, of which open start and open finish map to NoExplanation; the other five
    // each lead to a dialog that shows the given text as its type.
    for (Case const& c : {Case{CPM_OPEN_START, NoExplanation, ""}, Case{CPM_OPEN_FINISH, NoExplanation, ""},
                          Case{CPM_EXCESSIVE_FREE_FLOAT, ExcessiveFreeFloatExplanation, "Excessive Free Float"},
                          Case{CPM_EXCESSIVE_TOTAL_FLOAT, ExcessiveTotalFloatExplanation, "Excessive Total Float"},
                          Case{CPM_EXCESSIVE_DURATION, ExcessiveDurationExplanation, "Excessive Duration"},
                          Case{CPM_EXCESSIVE_LAG, ExcessiveLagExplanation, "Excessive Lag"},
                          Case{CPM_UNEXPLAINED_CONSTRAINT, NonExemptConstraintExplanation, "Non-Exempt Constraint"}}) {
        // The mapping is checked on its own first, so a wrong type can be told apart from a
        // failure in the dialog or in storing.
        EXPECT_EQ(explanation_type_of(c.finding), c.type) << c.finding;
        if (c.type == NoExplanation) {
            // No dialog is opened (an unexpected one would fail the test) and nothing is stored.
            EXPECT_FALSE(m_view->cpmExplain(c.finding, activity("A1010")));
            continue;
        }
        // cpmExplain returns true once the dialog is accepted and the explanation stored; the
        // caller can tell this from a cancelled or refused one, which gives false.
        wxTEST_DIALOG(EXPECT_TRUE(m_view->cpmExplain(c.finding, activity("A1010"))),
                      Drive<CreateExplanation>([&c](CreateExplanation* dialog) {
                          EXPECT_EQ(dialog->GetTitle(), "Create Explanation");
                          EXPECT_EQ(dialog->m_type->GetLabel(), c.text);
                          EXPECT_EQ(dialog->m_activity->GetLabel(), "A1010");
                          // The leading space must survive. For the lag finding " because
                          // Excessive Lag" is expected back exactly, so the text may not be
                          // trimmed on its way into the schedule.
                          dialog->m_text->SetValue(wxString(" because ") + c.text);
                          return wxID_OK;
                      }));
        // Explanations are looked up by type and activity together, which is why five of them can
        // sit on A1010 without overwriting one another.
        Explanation const stored = manager().getExplanation(c.type, activity("A1010"));
        EXPECT_EQ(stored.m_text, wxString(" because ") + c.text);
        EXPECT_FALSE(stored.m_inUse);
    }
    // Seven cases less the two without an explanation type.
    EXPECT_EQ(manager().getExplanationCount(), 5u);
    EXPECT_TRUE(modified());
}

TEST_F(CPMCheckerTest, ACancelledOrOrphanedExplanationStoresNothing)
{
    wxTEST_DIALOG(EXPECT_FALSE(m_view->cpmExplain(CPM_EXCESSIVE_LAG, activity("A1000"))),
                  Drive<CreateExplanation>([](CreateExplanation* dialog) {
                      dialog->m_text->SetValue("typed");
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(manager().getExplanationCount(), 0u);
    EXPECT_FALSE(modified());

    // A second explanation of the same finding replaces the first; an empty one is an explanation too.
    for (char const* text : {"first", ""}) {
        wxTEST_DIALOG(m_view->cpmExplain(CPM_EXCESSIVE_LAG, activity("A1000")),
                      Drive<CreateExplanation>([text](CreateExplanation* dialog) {
                          dialog->m_text->SetValue(text);
                          return wxID_OK;
                      }));
    }
    // Both texts went to the same type and activity, so one entry remains and holds the later,
    // empty text. The count is needed beside the text, since an empty text alone would not prove
    // that an entry exists.
    EXPECT_EQ(manager().getExplanationCount(), 1u);
    EXPECT_EQ(manager().getExplanation(ExcessiveLagExplanation, activity("A1000")).m_text, "");

    // The note's activity was deleted since it appeared: no dialog, nothing stored.
    Activity const* const gone = activity("A1030");
    // The pointer is fetched beforehand because A1030 cannot be looked up by id after this. ASSERT
    // ends the test if the deletion fails, as the checks below would then say nothing about a
    // deleted activity.
    ASSERT_TRUE(manager().deleteActivity(gone));
    // Capturing starts after the deletion, so the one message counted below comes from cpmExplain.
    LogCapture log;
    EXPECT_FALSE(m_view->cpmExplain(CPM_EXCESSIVE_DURATION, gone));
    EXPECT_EQ(manager().getExplanationCount(), 1u);
    EXPECT_EQ(log.count("no longer in the schedule"), 1u);
}

class ReviewTest : public CPMCheckerTest {
protected:
    void explain(char const* id, ExplanationType type, char const* text)
    {
        // Going straight to the ActivityManager leaves the document unmodified, so modified()
        // afterwards shows whether the review itself changed something.
        manager().setExplanation(activity(id), Explanation(text, type));
    }
};

// The insertion order differs from the expected one. Activity decides first, which puts both A1000
// texts ahead; within an activity the type decides, with open start before constraint and duration
// before lag.
TEST_F(ReviewTest, ExplanationsComeInActivityThenTypeOrder)
{
    explain("A1020", ExcessiveLagExplanation, "lag 20");
    explain("A1000", NonExemptConstraintExplanation, "constraint 0");
    explain("A1020", ExcessiveDurationExplanation, "duration 20");
    explain("A1000", OpenStartExplanation, "start 0");
    ExplanationReview const review(manager().getCombinedExplanations());
    std::vector<wxString> texts;
    for (auto const& pair : review.pairs())
        texts.push_back(pair.second.m_text);
    EXPECT_EQ(texts, (std::vector<wxString>{"start 0", "constraint 0", "duration 20", "lag 20"}));
}

// Three pages are visited several times, and their state at the final OK decides what is stored:
// page 1 marked for deletion, page 2 with new text, page 3 marked and then unmarked.
TEST_F(ReviewTest, PagingEditingAndMarking)
{
    explain("A1000", ExcessiveLagExplanation, "lag 0");
    explain("A1010", ExcessiveLagExplanation, "lag 10");
    explain("A1020", ExcessiveDurationExplanation, "duration 20");
    // The dialog is built directly and not shown modally, which lets checks stand between the
    // presses.
    ReviewExplanations dialog(m_view, m_view->m_frame, 10000, "Review Explanations");
    EXPECT_EQ(dialog.m_position->GetLabel(), "1 of 3");
    EXPECT_EQ(dialog.m_type->GetLabel(), "Excessive Lag");
    EXPECT_EQ(dialog.m_activity->GetLabel(), "A1000");
    EXPECT_FALSE(dialog.m_previous->IsEnabled());
    EXPECT_TRUE(dialog.m_next->IsEnabled());

    dialog.m_delete->SetValue(true);
    press(&dialog, ReviewExplanations::ID_NEXT);
    EXPECT_EQ(dialog.m_position->GetLabel(), "2 of 3");
    // A deletion mark belongs to its explanation and not to the dialog, so page 2 starts with its
    // own unchecked box although page 1 was just marked.
    EXPECT_FALSE(dialog.m_delete->GetValue());
    // Leaving the page has to keep this edit, as the text is not entered again before OK.
    dialog.m_text->SetValue("lag 10, agreed");
    press(&dialog, ReviewExplanations::ID_NEXT);
    EXPECT_FALSE(dialog.m_next->IsEnabled());
    EXPECT_EQ(dialog.m_type->GetLabel(), "Excessive Duration");
    dialog.m_delete->SetValue(true);
    press(&dialog, ReviewExplanations::ID_PREVIOUS);
    press(&dialog, ReviewExplanations::ID_PREVIOUS);
    // Marked when left, shown marked again; unmarked when left unchecked.
    EXPECT_TRUE(dialog.m_delete->GetValue());
    EXPECT_EQ(dialog.m_position->GetLabel(), "1 of 3");
    press(&dialog, ReviewExplanations::ID_NEXT);
    press(&dialog, ReviewExplanations::ID_NEXT);
    EXPECT_TRUE(dialog.m_delete->GetValue());
    // Clearing a mark must be kept just like setting one. Stepping back and forth loads page 3
    // again, so the unchecked box comes from the kept state and not merely from the control.
    dialog.m_delete->SetValue(false);
    press(&dialog, ReviewExplanations::ID_PREVIOUS);
    press(&dialog, ReviewExplanations::ID_NEXT);
    EXPECT_FALSE(dialog.m_delete->GetValue());

    // OK applies the pages together: the marked explanation goes, the edited text replaces the old
    // one and the third stays as it was, leaving 3 - 1 = 2.
    press(&dialog, wxID_OK);
    EXPECT_EQ(manager().getExplanationCount(), 2u);
    EXPECT_FALSE(manager().hasExplanation(ExcessiveLagExplanation, activity("A1000")));
    EXPECT_EQ(manager().getExplanation(ExcessiveLagExplanation, activity("A1010")).m_text, "lag 10, agreed");
    EXPECT_EQ(manager().getExplanation(ExcessiveDurationExplanation, activity("A1020")).m_text,
              "duration 20");
    // The edits are saved with the project: the document knows it changed.
    EXPECT_TRUE(modified());
}

TEST_F(ReviewTest, TheMenuItemWithoutExplanationsAndCancel)
{
    menu(ProjectView::ID_CPM_REVIEW);
    // ASSERT rather than EXPECT, because the next check reads m_messages[0].
    ASSERT_EQ(messageCaptions(), std::vector<wxString>{"Review Explanations"});
    EXPECT_EQ(m_messages[0].text, "There are no explanations to review.");

    explain("A1000", ExcessiveLagExplanation, "lag 0");
    wxTEST_DIALOG(menu(ProjectView::ID_CPM_REVIEW), Drive<ReviewExplanations>([](ReviewExplanations* dialog) {
                      // A single explanation is both first and last, so neither paging button is
                      // enabled.
                      EXPECT_EQ(dialog->m_position->GetLabel(), "1 of 1");
                      EXPECT_FALSE(dialog->m_previous->IsEnabled());
                      EXPECT_FALSE(dialog->m_next->IsEnabled());
                      // Cancel has to drop both kinds of change, the new text and the deletion
                      // mark.
                      dialog->m_text->SetValue("changed");
                      dialog->m_delete->SetValue(true);
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(manager().getExplanation(ExcessiveLagExplanation, activity("A1000")).m_text, "lag 0");
    EXPECT_FALSE(modified());

    // OK without changes leaves the document unmodified; deleting all of them leaves none.
    wxTEST_DIALOG(menu(ProjectView::ID_CPM_REVIEW), Drive<ReviewExplanations>([](ReviewExplanations* dialog) {
                      press(dialog, wxID_OK);
                      return wxID_OK;
                  }));
    EXPECT_FALSE(modified());
    wxTEST_DIALOG(menu(ProjectView::ID_CPM_REVIEW), Drive<ReviewExplanations>([](ReviewExplanations* dialog) {
                      dialog->m_delete->SetValue(true);
                      press(dialog, wxID_OK);
                      return wxID_OK;
                  }));
    EXPECT_EQ(manager().getExplanationCount(), 0u);
    // The flag was still false after the previous run, so the deletion is what set it.
    EXPECT_TRUE(modified());
}

} // namespace
