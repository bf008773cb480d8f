/*
 * Exercises a single report template from its file to the finished HTML: the meta tags read when
 * it is constructed, the keys filled in when it is rendered, and the error thrown when that fails.
 * Templates are written into the fixture's folder and read back through ReportTemplate. For the
 * dictionary tests, everyKey writes one key=value line per key and dictionaryOf splits the
 * rendered text back into a map, so a value can be checked by name. The last test renders the
 * installed templates for projects at the limits of the date range.
 */
#include <map>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/tokenzr.h>

#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/storepoint.h"
#include "reports/reporttemplate.h"
#include "tests/reports/reportfixture.h"

namespace {

using ReportTemplateTest = ReportTest;

TEST_F(ReportTemplateTest, MetaTagsGiveTitleAndDescription)
{
    struct Case {
        char const* body;
        char const* title;
        char const* description;
    };
    // The last of two titles wins, letter case and line breaks in the tag do not matter, outer
    // blanks are trimmed and entities decoded, while a backslash before a quote is kept. The tag
    // is recognised only with name before content and a plain closing bracket, so the self-closed
    // and swapped forms give no title.
    Case const cases[] = {
        {"<meta name=\"report-title\" content=\"One\">\n<meta name=\"report-title\" content=\"Two\">", "Two", ""},
        {"<META NAME=\"REPORT-TITLE\" CONTENT=\"Caps\">", "Caps", ""},
        {"<meta\n  name=\"report-title\"\n  content=\"Lines\">", "Lines", ""},
        {"<meta name=\"report-title\" content=\"  Padded  \">", "Padded", ""},
        {"<meta name=\"report-title\" content=\"Cost &amp; Time\">", "Cost & Time", ""},
        {"<meta name=\"report-title\" content=\"Say \\\"hi\\\"\">", "Say \\\"hi\\\"", ""},
        {"<meta name=\"report-title\" content=\"Closed\" />", "", ""},
        {"<meta content=\"Swapped\" name=\"report-title\">", "", ""},
        {"<meta name=\"report-title\" content=\"T\">\n<meta name=\"report-description\" content=\"D\">", "T", "D"},
    };
    for (Case const& c : cases) {
        std::string const name = writeTemplate("meta.tpl", c.body);
        ReportTemplate const report(wxString::FromUTF8(m_dir.c_str()), name, &m_project);
        EXPECT_EQ(report.m_title, wxString::FromUTF8(c.title)) << c.body;
        EXPECT_EQ(report.m_description, wxString::FromUTF8(c.description)) << c.body;
    }
    // Construction does not throw for an absent file; it leaves the title empty, and only render
    // reports the failure.
    ReportTemplate const missing(wxString::FromUTF8(m_dir.c_str()), "absent.tpl", &m_project);
    EXPECT_TRUE(missing.m_title.empty());
}

TEST_F(ReportTemplateTest, EditedBodyRendersWithTheTitleReadAtConstruction)
{
    std::string const name = writeTemplate("edit.tpl", "<meta name=\"report-title\" content=\"Old\">old body");
    ReportTemplate report(wxString::FromUTF8(m_dir.c_str()), name, &m_project);
    EXPECT_TRUE(report.render().Contains("old body"));
    // The body is read from the file at each render, so the edit shows at once, whereas the title
    // stays as the constructor found it.
    writeTemplate("edit.tpl", "<meta name=\"report-title\" content=\"New\">new body");
    EXPECT_TRUE(report.render().Contains("new body"));
    EXPECT_EQ(report.m_title, "Old");
    EXPECT_EQ(report.render(), report.render());
}

TEST_F(ReportTemplateTest, FailuresAreReportedAndLeaveNoRenderingContext)
{
    ReportTemplate missing(wxString::FromUTF8(m_dir.c_str()), "absent.tpl", &m_project);
    EXPECT_THROW(missing.render(), ReportRenderError);
    // This static pointer marks the template now rendering. A throw must clear it too, or it would
    // go on pointing at an object that may be gone by the next render.
    EXPECT_EQ(ReportTemplate::m_template_being_rendered, nullptr);

    std::string const name = writeTemplate("broken.tpl", "{{#SECTION}} never closed");
    ReportTemplate broken(wxString::FromUTF8(m_dir.c_str()), name, &m_project);
    EXPECT_THROW(broken.render(), ReportRenderError);
    EXPECT_EQ(ReportTemplate::m_template_being_rendered, nullptr);

    // A table that cannot reach its storepoint fails the report instead of leaving a hole in it.
    std::string const table = writeTemplate("table.tpl", "{{T:x-activity-table=columns[id]}}");
    // This project has been given no storepoint, so the table has nowhere to look for activities.
    ProjectManager empty;
    ReportTemplate orphan(wxString::FromUTF8(m_dir.c_str()), table, &empty);
    EXPECT_THROW(orphan.render(), ReportRenderError);
    EXPECT_EQ(ReportTemplate::m_template_being_rendered, nullptr);
}

std::map<wxString, wxString> dictionaryOf(wxString const& text)
{
    std::map<wxString, wxString> values;
    wxStringTokenizer lines(text, "\n");
    while (lines.HasMoreTokens()) {
        wxString const line = lines.GetNextToken();
        // Splitting at the first equals sign leaves later ones in the value. Lines without one are
        // skipped, and a key with nothing after it is stored as empty.
        if (line.Contains("="))
            values[line.BeforeFirst('=')] = line.AfterFirst('=');
    }
    return values;
}

char const* const allKeys[] = {
    "project_title", "run_date", "data_date", "project_start", "project_finish", "cpm_checker_result",
    "cpm_checker_run_date", "calendar", "base_units", "calendar_days_total", "calendar_days_remaining",
    "work_days_total", "work_days_remaining", "percent_complete", "number_of_activities",
    "activities_in_progress", "activities_completed", "activities_completed_percent", "activities_remaining",
    "crew_days_total", "crew_days_remaining", "budgeted_total", "billed_total", "billed_total_percent",
    "cost_to_complete", "cost_total"};

std::string everyKey()
{
    std::string body;
    for (char const* key : allKeys)
        body += std::string(key) + "={{" + key + "}}\n";
    return body;
}

TEST_F(ReportTemplateTest, DictionaryOfThreeActivitiesTwoComplete)
{
    addActivity("A1", "First", 2, 2);
    addActivity("A2", "Second", 3, 2);
    // Started but unfinished, A3 counts both as in progress and as remaining.
    addActivity("A3", "Third", 4, 1);
    auto values = dictionaryOf(render(everyKey()));
    for (char const* key : allKeys)
        EXPECT_EQ(values.count(key), 1u) << key;
    EXPECT_EQ(values["project_title"], "Bridge");
    EXPECT_EQ(values["number_of_activities"], "3");
    EXPECT_EQ(values["activities_completed"], "2");
    EXPECT_EQ(values["activities_in_progress"], "1");
    EXPECT_EQ(values["activities_remaining"], "1");
    // Two of three is 66.67 percent, cut to 66 and not rounded up.
    EXPECT_EQ(values["activities_completed_percent"], "66");
    EXPECT_EQ(values["cpm_checker_result"], "Unknown");
    EXPECT_EQ(values["cpm_checker_run_date"], "Never");
    EXPECT_EQ(values["base_units"], "Days");
    EXPECT_FALSE(values["run_date"].empty());
    EXPECT_EQ(values["data_date"], m_project.formatDateTime(reportTime(2024, 7, 1)));
}

TEST_F(ReportTemplateTest, DictionaryGuardsOfEmptyScheduleAndBudgets)
{
    // With no activities, 0 of 0 counts as all completed, and with no budget, 0 of 0 as fully
    // billed, but the overall percentage is 0.
    auto values = dictionaryOf(render(everyKey()));
    EXPECT_EQ(values["number_of_activities"], "0");
    EXPECT_EQ(values["activities_completed_percent"], "100");
    // No man-days: nothing is complete rather than 0/0.
    EXPECT_EQ(values["percent_complete"], "0");
    EXPECT_EQ(values["billed_total_percent"], "100");

    auto const root = std::make_shared<CostAccount>("Project", m_storepoint->activityManager());
    manager().setRootCostAccount(root);
    Activity paid("A1");
    paid.setOriginalDuration(schedule::BaseSpan(2, schedule::Days));
    paid.setRemainingDuration(schedule::BaseSpan(2, schedule::Days));
    paid.setActualStart(reportTime(2024, 7, 1, 8));
    paid.setActualFinish(reportTime(2024, 7, 2, 17));
    // Billing 3000000 against a cost of 2000000 gives 150 percent, which shows that the figure is
    // not capped at 100.
    ASSERT_TRUE(paid.setCost(currency_t(2000000)));
    ASSERT_TRUE(paid.setBilled(currency_t(3000000), true));
    paid.setCostAccount(root->getUuid());
    ASSERT_NE(manager().createActivity(paid), nullptr);
    values = dictionaryOf(render(everyKey()));
    EXPECT_EQ(values["billed_total_percent"], "150") << values["budgeted_total"] << " " << values["billed_total"];
}

TEST_F(ReportTemplateTest, CheckerResultAfterARun)
{
    CPMResults results;
    results.m_date = reportTime(2024, 7, 2, 10);
    results.m_passed = true;
    m_project.setCPMResults(results);
    auto values = dictionaryOf(render(everyKey()));
    EXPECT_EQ(values["cpm_checker_result"], "Passed");
    EXPECT_EQ(values["cpm_checker_run_date"], m_project.formatDateTime(results.m_date));
}

} // namespace

// A project that ends with the last day of 9999, or starts with the first of 1400: every installed report
// renders it, its dates and counts of days included.
TEST_F(ReportTemplateTest, EveryInstalledReportRendersAProjectAtEitherEndOfTheDates)
{
    namespace pt = boost::posix_time;
    wxArrayString files;
    wxDir::GetAllFiles(installedReportsDir(), &files, "*.tpl", wxDIR_FILES);
    // Without this check an empty or mistaken folder would let the loops below pass without
    // rendering a single installed report.
    ASSERT_GE(files.size(), 5u);
    // Adding 24 hours to 31 December 9999 gives the midnight that closes that day. The years 1400
    // and 9999 bound the dates Boost accepts.
    struct Ends {
        pt::ptime start;
        pt::ptime finish;
    } const cases[] = {
        {reportTime(9999, 12, 27, 8), reportTime(9999, 12, 31) + pt::hours(24)},
        {reportTime(1400, 1, 1), reportTime(1400, 1, 5, 17)},
    };
    int n = 0;
    // Nothing removes the activity of the first pass, so the second renders a project holding
    // both, one at each end of the range.
    for (Ends const& ends : cases) {
        SCOPED_TRACE(pt::to_simple_string(ends.start));
        m_storepoint->setProjectStart(pt::ptime(ends.start.date()));
        m_storepoint->setDataDate(pt::ptime(ends.start.date()));
        addActivity(wxString::Format("E%d", ++n), "At an end", 5, 1, [&](Activity& activity) {
            activity.setCurrentStart(ends.start);
            activity.setCurrentFinish(ends.finish);
            activity.setActualStart(ends.start);
        });
        for (wxString const& path : files) {
            ReportTemplate report(installedReportsDir(), path.AfterLast('/'), &m_project);
            for (bool byCodes : {false, true}) {
                report.m_organize_by_codes = byCodes;
                EXPECT_NO_THROW(report.render()) << path;
            }
        }
        // The map's operator[] adds an empty value for an absent key, so this fails for a missing
        // line as well as for an empty date.
        EXPECT_NE(dictionaryOf(render(everyKey()))["project_finish"], "");
    }
}
