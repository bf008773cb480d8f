/*
 * Checks how a new project comes into being, from the answer given in the dialog to the contents
 * of the finished document. Two tests go through the document manager, with a modal hook answering
 * the dialog in the user's place: one confirms and inspects the default project, the other cancels
 * and expects nothing to remain. The third calls the document's build step directly, so it can
 * choose its own start and calendar without a dialog. The shell's recorded dashboard calls tell
 * the confirmed path from the cancelled one.
 */
#include "document/newproject.h"

#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "document/projectmanager.h"
#include "documentfixture.h"
#include "layout/activityfilter.h"
#include "layout/codeoptions.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/storepoint.h"

namespace pt = boost::posix_time;

namespace {

using NewProjectTest = DocumentFixture;

// A Tuesday, so a working day in a five-day week, and a time well past midnight, so the checks
// below can tell whether the hour is dropped.
pt::ptime const kNewProjectNow(boost::gregorian::date(2024, 3, 5), pt::hours(15));

TEST_F(NewProjectTest, ConfirmingTheDialogBuildsTheDefaultProject)
{
    // Must be set before the dialog is made: the start date it offers is expected to be this
    // clock's day.
    schedule::ScopedClock const clock(kNewProjectNow);
    // OnInvoked runs in place of showing the dialog, so its checks see the values offered before
    // any input, and its return value becomes the dialog's answer.
    struct Confirm : wxExpectModalBase<NewProject> {
        int OnInvoked(NewProject* dialog) const override
        {
            EXPECT_EQ(dialog->m_calendar->GetStringSelection(), "5 Day");
            EXPECT_EQ(dialog->m_projectStart->GetValue().FormatISODate(), "2024-03-05");
            return wxID_OK;
        }
    };
    wxDocument* created = nullptr;
    wxTEST_DIALOG(created = m_manager->CreateDocument(wxString(), wxDOC_NEW), Confirm());
    // The cast gives null both for a failed creation and for a document of another type, so one
    // assertion covers both.
    auto* const document = dynamic_cast<ProjectDocument*>(created);
    ASSERT_NE(document, nullptr);
    // A single false: confirming does not bring the dashboard back, whereas cancelling adds a
    // true.
    EXPECT_EQ(m_shell.dashboard, std::vector<bool>{false});
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(document->lockDescriptor(), -1);
    ASSERT_EQ(viewOf(document)->updates.size(), 1u);
    EXPECT_EQ(viewOf(document)->updates[0].first, 0x180Du);
    EXPECT_EQ(viewOf(document)->updates[0].second, "document created");
    ASSERT_FALSE(m_shell.synced.empty());
    EXPECT_EQ(m_shell.synced.back(), document->GetFirstView());

    ProjectManager* const project = document->PM();
    EXPECT_EQ(project->m_title, "");
    EXPECT_EQ(project->baseUnit(), schedule::Days);
    auto const layout = project->getActiveLayout();
    EXPECT_FALSE(layout->isModified());
    Storepoint* const storepoint = layout->SP();
    ASSERT_NE(storepoint, nullptr);
    EXPECT_EQ(storepoint->name(), "Storepoint 1");
    // Midnight of the clock's day: 15:00 on 5 March becomes 00:00 on 5 March in all three dates.
    pt::ptime const day(boost::gregorian::date(2024, 3, 5));
    EXPECT_EQ(storepoint->getProjectStart(), day);
    EXPECT_EQ(storepoint->dataDate(), day);
    EXPECT_EQ(storepoint->proposedDataDate(), day);
    ActivityManager const& manager = *storepoint->activityManager();
    EXPECT_EQ(manager.getDefaultCalendar()->name(), "5 Day");
    EXPECT_EQ(project->activityFilters().size(), 6u);

    auto const root = manager.getRootCostAccount();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getName(), "Total Project");
    ASSERT_EQ(root->children().size(), 5u);
    EXPECT_EQ(root->children()[4]->getName(), "Category 5");

    // Asserted before the iterator is dereferenced, since an empty range has no first activity.
    ASSERT_EQ(std::distance(manager.activitiesBegin(), manager.activitiesEnd()), 1);
    Activity const* const first = *manager.activitiesBegin();
    EXPECT_EQ(first->getId(), "10");
    EXPECT_EQ(first->getCostAccount(), root->getUuid());

    std::vector<wxString> codes;
    for (auto const& code : manager.getActivityCodes()) {
        codes.push_back(code->getCode());
        EXPECT_EQ(code->getValues().size(), 3u);
    }
    // Comparing whole vectors fixes the order of the codes as well as their names.
    EXPECT_EQ(codes, (std::vector<wxString>{"Project", "Phase", "Responsibility", "Area/Location"}));
    auto const options = layout->getCodeOptions();
    EXPECT_EQ(options.size(), 4u);
    for (auto const& option : options)
        EXPECT_FALSE(option.isShown());
}

TEST_F(NewProjectTest, TheChosenCalendarPlacesTheFirstActivity)
{
    ProjectDocument document;
    // A Saturday: the 7-day calendar starts the activity on it, the 5-day one would move it to Monday.
    document.buildNewProject("Title", "Words", wxDateTime(2, wxDateTime::Mar, 2024, 13, 45), "7 Day");
    Storepoint* const storepoint = document.PM()->getActiveLayout()->SP();
    EXPECT_EQ(document.PM()->m_title, "Title");
    EXPECT_EQ(document.PM()->m_description, "Words");
    // The time of day passed in, 13:45, is dropped here too.
    EXPECT_EQ(storepoint->getProjectStart(), pt::ptime(boost::gregorian::date(2024, 3, 2)));
    ActivityManager const& manager = *storepoint->activityManager();
    EXPECT_EQ(manager.getDefaultCalendar()->name(), "7 Day");
    EXPECT_EQ((*manager.activitiesBegin())->getCurrentStart(), pt::ptime(boost::gregorian::date(2024, 3, 2)));
}

TEST_F(NewProjectTest, CancellingLeavesNoDocumentAndBringsTheDashboardBack)
{
    wxDocument* created = nullptr;
    wxTEST_DIALOG(created = m_manager->CreateDocument(wxString(), wxDOC_NEW), wxExpectDismissableModal<NewProject>(wxID_CANCEL));
    EXPECT_EQ(created, nullptr);
    // The manager's own list is checked as well, since a null result alone would not show that the
    // abandoned document was taken off it.
    EXPECT_TRUE(m_manager->GetDocumentsVector().empty());
    EXPECT_EQ(m_shell.dashboard, (std::vector<bool>{false, true}));
}

} // namespace
