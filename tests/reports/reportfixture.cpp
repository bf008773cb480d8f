/*
 * Gives report tests a small project on fixed dates and a temporary directory for their templates.
 * The constructor prepares the storepoint, layout and directory; addActivity() and then relate()
 * fill the plan; render() writes a template body to a file and returns the HTML made from it. The
 * destructor removes the directory.
 */
#include "tests/reports/reportfixture.h"

#include <cstdio>
#include <fstream>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "reports/reporttemplate.h"

namespace pt = boost::posix_time;

pt::ptime reportTime(int y, int m, int d, int h)
{
    return pt::ptime(boost::gregorian::date(y, m, d), pt::hours(h));
}

// The path is fixed when the tests are compiled, so they read the templates in the source tree
// whatever the working directory.
wxString installedReportsDir()
{
    return wxString(QUORVAL_SOURCE_DIR) + "/Resources/reports";
}

ReportTest::ReportTest() : m_clock(reportTime(2024, 7, 1, 9))
{
    m_storepoint = m_project.createBlankStorepoint("Current", true);
    ActivityManager& am = *m_storepoint->activityManager();
    am.setDefaultCalendar(am.getCalendars().front());
    m_storepoint->setProjectStart(reportTime(2024, 7, 1));
    m_storepoint->setDataDate(reportTime(2024, 7, 1));
    m_layout = m_project.getActiveLayout();
    m_layout->setTrackNewest(false);
    m_layout->setActiveStorepoint(m_storepoint, true);
    m_project.m_title = "Bridge";
    m_dir = wxFileName::CreateTempFileName("qvreports").utf8_string();
    // The call above creates a file to reserve the name. It has to go before a directory can take
    // that name.
    std::remove(m_dir.c_str());
    wxMkdir(wxString::FromUTF8(m_dir.c_str()));
}

ReportTest::~ReportTest()
{
    wxFileName::Rmdir(wxString::FromUTF8(m_dir.c_str()), wxPATH_RMDIR_RECURSIVE);
}

ActivityManager& ReportTest::manager() const
{
    return *m_storepoint->activityManager();
}

// Progress 0 is not started, 1 started, 2 or more also finished. Three days finish on 3 July at
// 17:00, while zero or one day finishes on 1 July. More than 31 days would leave July, and the
// date type throws.
void ReportTest::addActivity(wxString const& id, wxString const& description, int days, int progress,
                             std::function<void(Activity&)> const& adjust)
{
    Activity values(id);
    values.setDescription(description);
    values.setOriginalDuration(schedule::BaseSpan(days, schedule::Days));
    values.setRemainingDuration(schedule::BaseSpan(days, schedule::Days));
    values.setCurrentStart(reportTime(2024, 7, 1, 8));
    values.setCurrentFinish(reportTime(2024, 7, 1 + (days > 0 ? days - 1 : 0), 17));
    if (progress >= 1)
        values.setActualStart(reportTime(2024, 7, 1, 8));
    if (progress >= 2)
        values.setActualFinish(reportTime(2024, 7, 1 + (days > 0 ? days - 1 : 0), 17));
    // Runs last, so a test can override any value set above before the activity is created.
    if (adjust)
        adjust(values);
    ASSERT_NE(manager().createActivity(values), nullptr) << id;
}

// Both activities must already have been added, as the pointers found are dereferenced at once.
void ReportTest::relate(wxString const& from, wxString const& to, int lagDays)
{
    Relationship relationship(*manager().getActivityPtr(from), *manager().getActivityPtr(to),
                              Relationship::FinishToStart);
    relationship.m_lag = schedule::BaseSpan(lagDays, schedule::Days);
    ASSERT_EQ(manager().createRelationship(relationship, true), 4);
}

std::string ReportTest::writeTemplate(std::string const& name, std::string const& body) const
{
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // report opens it.
    std::ofstream(m_dir + "/" + name) << body;
    return name;
}

// Each call overwrites the same test.tpl, so only the latest body is on disk.
wxString ReportTest::render(std::string const& body, bool organizeByCodes)
{
    std::string const name = writeTemplate("test.tpl", body);
    ReportTemplate report(wxString::FromUTF8(m_dir.c_str()), wxString::FromUTF8(name.c_str()), &m_project);
    report.m_organize_by_codes = organizeByCodes;
    return report.render();
}
