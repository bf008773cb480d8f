/*
 * Checks the HTML of the tables that a report template can ask for: activities, activity codes,
 * the CPM checker and cost accounts. A template with one table tag is written and rendered through
 * the fixture, and the rows are compared as text, so attributes and line breaks count too. SetUp
 * supplies three activities and one link; a test that needs notes, codes, explanations or accounts
 * adds them before it renders, since the rows come from the project's current state.
 */
#include <string>

#include <gtest/gtest.h>

#include "layout/codeoptions.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/storepoint.h"
#include "model/explanation.h"
#include "reports/reporttemplate.h"
#include "tests/reports/reportfixture.h"

namespace {

wxString const head = "<table width=\"100%\" border=\"0\" cellspacing=\"2\" cellpadding=\"1\">\n";

class ReportTablesTest : public ReportTest {
protected:
    void SetUp() override
    {
        // The IDs are added out of order and chosen so that natural order, A2 A3 A10, differs from
        // plain text order, where A10 would come first.
        addActivity("A10", "Pour", 3);
        addActivity("A2", "Dig", 5);
        addActivity("A3", "Start", 0, 0, [](Activity& a) { a.setType(Activity::StartMilestone); });
        relate("A2", "A10", 5);
    }
    wxString table(std::string const& options, bool byCodes = false)
    {
        return render("{{T:x-activity-table=" + options + "}}", byCodes);
    }
};

TEST_F(ReportTablesTest, ActivityTableColumnsSortAndEmptyState)
{
    // id=Key renames a heading, and nonsense, which is no known column, is dropped, so the
    // separator spans two. Sorting by description gives Dig, Pour, Start, hence A2, A10, A3.
    wxString const html = table("columns[id=Key, description, nonsense], sort-by description");
    EXPECT_EQ(html, head + "<tr><td><b>Key</b></td><td><b>Description</b></td></tr>\n"
                           "<tr><td colspan=\"2\" bgcolor=\"#000000\"></td></tr>\n"
                           "<tr><td>A2</td><td>Dig</td></tr>\n"
                           "<tr><td>A10</td><td>Pour</td></tr>\n"
                           "<tr><td>A3</td><td>Start</td></tr>\n"
                           "</table>\n");
    // Natural ID order without a key; an unknown key keeps it.
    EXPECT_LT(table("columns[id], sort-by nothing").Find("A3"), table("columns[id]").Find("A10"));
    EXPECT_EQ(table("columns[id], filter[has-notes]"),
              head + "<tr><td><b>ID</b></td></tr>\n<tr><td colspan=\"1\" bgcolor=\"#000000\"></td></tr>\n"
                     "<tr><td colspan=\"1\">No activities found for this report.</td></tr>\n</table>\n");
    // No columns: the separator spans nothing.
    EXPECT_TRUE(table("").Contains("<tr><td colspan=\"0\" bgcolor"));
}

TEST_F(ReportTablesTest, ActivityTableFilters)
{
    struct Case {
        char const* filter;
        char const* ids;
    };
    // The three activities are unstarted, so their percentage is 0: less-than 0.5 keeps them,
    // while greater-than 0.5 and the range 0.2 to 0.9 drop them. A value that is no number, or an
    // unknown filter name, drops nothing. Asking for tasks keeps the milestone A3 as well, while
    // asking for milestones keeps A3 alone.
    Case const cases[] = {
        {"filter[at-completion-percent-complete, less-than, 0.5]", "A2,A3,A10,"},
        {"filter[at-completion-percent-complete, greater-than, 0.5]", ""},
        {"filter[at-completion-percent-complete, equals, 0]", "A2,A3,A10,"},
        {"filter[at-completion-percent-complete, within-range, 0.2, 0.9]", ""},
        {"filter[at-completion-percent-complete, less-than, not-a-number]", "A2,A3,A10,"},
        {"filter[type, equals, task]", "A2,A3,A10,"},
        {"filter[type, equals, milestone]", "A3,"},
        {"filter[unknown-filter]", "A2,A3,A10,"},
    };
    for (Case const& c : cases) {
        wxString const html = table(std::string("columns[id], ") + c.filter);
        wxString ids;
        for (wxString const id : {"A2", "A3", "A10"}) {
            if (html.Contains("<td>" + id + "</td>"))
                ids += id + ",";
        }
        EXPECT_EQ(ids, wxString(c.ids)) << c.filter;
    }
}

TEST_F(ReportTablesTest, RelationshipAndNotesRowsSpanTheDataColumns)
{
    addActivity("A1", "Noted", 1, 0, [](Activity& a) { a.setNotes("line <1>\nline 2"); });
    wxString const html = table("columns[id, description], pred-succ, show-notes");
    EXPECT_TRUE(html.Contains("<td><b>Pred</b></td><td><b>Succ</b></td><td><b>Type</b></td><td><b>Lag</b></td>"));
    // Two data columns and four relationship columns make the separator six wide, while the notes
    // span only the data columns.
    EXPECT_TRUE(html.Contains("<tr><td colspan=\"6\" bgcolor"));
    // An activity's own row holds dashes in the relationship cells, and its links follow in rows
    // of their own. Here A10 stands under Succ; below A10 the same link is shown with A2 under
    // Pred.
    EXPECT_TRUE(html.Contains("<tr><td>A2</td><td>Dig</td><td>---</td><td>---</td><td>---</td><td>---</td></tr>\n"
                              "<tr><td colspan=\"2\"></td><td></td><td>A10</td><td>FS</td><td>5</td></tr>\n"
                              "<tr><td colspan=\"2\"></td></tr>\n"));
    // The text is escaped before its line breaks become tags; the other way round the break itself
    // would be escaped and shown as text.
    EXPECT_TRUE(html.Contains("<tr><td colspan=\"2\">line &lt;1&gt;<br>line 2</td></tr>\n"));
    EXPECT_TRUE(html.Contains("<tr><td colspan=\"2\"></td><td>A2</td><td></td><td>FS</td><td>5</td></tr>\n"));
    // Every activity has its notes row, empty or not.
    EXPECT_TRUE(html.Contains("<tr><td>A3</td><td>Start</td><td>---</td><td>---</td><td>---</td><td>---</td></tr>\n"
                              "<tr><td colspan=\"2\"></td></tr>\n"));
}

TEST_F(ReportTablesTest, GroupingByTwoCodes)
{
    manager().addNewCode("Phase");
    manager().addNewValue("Phase", "Design");
    manager().addNewValue("Phase", "B&<uild");
    manager().addNewValue("Phase", "Unused");
    manager().addNewCode("Area");
    manager().addNewValue("Area", "North");
    // A10 gets no Area and A3 no code at all, which brings out the Unassigned heading on the
    // second level alone and on both levels.
    manager().assignCode("A10", "Phase", "Design");
    manager().assignCode("A2", "Phase", "B&<uild");
    manager().assignCode("A2", "Area", "North");
    wxString const one = "&nbsp;&nbsp;&nbsp;&nbsp;";
    wxString const html = table("columns[id]", true);
    // Design comes first although B sorts before D, because phases keep the order in which they
    // were added, with Unassigned last. Each phase repeats its own Area headings, indented by two
    // steps instead of one.
    wxString const expected =
        "<tr><td colspan=\"1\"><b>" + one + "Design</b></td></tr>\n"
        "<tr><td colspan=\"1\"><b>" + one + one + "Unassigned</b></td></tr>\n"
        "<tr><td>A10</td></tr>\n"
        "<tr><td colspan=\"1\"><b>" + one + "B&amp;&lt;uild</b></td></tr>\n"
        "<tr><td colspan=\"1\"><b>" + one + one + "North</b></td></tr>\n"
        "<tr><td>A2</td></tr>\n"
        "<tr><td colspan=\"1\"><b>" + one + "Unassigned</b></td></tr>\n"
        "<tr><td colspan=\"1\"><b>" + one + one + "Unassigned</b></td></tr>\n"
        "<tr><td>A3</td></tr>\n";
    EXPECT_TRUE(html.Contains(expected)) << html;
    EXPECT_FALSE(html.Contains("Unused"));
    // Without the flag the same table is flat.
    EXPECT_FALSE(table("columns[id]").Contains("Unassigned"));
}

TEST_F(ReportTablesTest, ActivityCodeTable)
{
    EXPECT_TRUE(render("{{T:x-activity-code-table=}}")
                    .Contains("<tr><td colspan=\"3\">No activity codes found for this report.</td></tr>\n"));
    manager().addNewCode("Phase");
    for (char const* value : {"Design", "Build", "Close"})
        manager().addNewValue("Phase", value);
    manager().assignCode("A10", "Phase", "Build");
    manager().assignCode("A2", "Phase", "Build");
    // The code's name is one cell spanning its three values, so only the first row carries it.
    // Values without activities stay listed with 0, unlike in the grouped table, and the text
    // after the equals sign changes nothing.
    EXPECT_TRUE(render("{{T:x-activity-code-table=anything goes}}")
                    .Contains("<tr><td valign=\"top\" rowspan=\"3\">Phase</td><td>Design</td><td>0</td></tr>\n"
                              "<tr><td>Build</td><td>2</td></tr>\n<tr><td>Close</td><td>0</td></tr>\n"));
}

TEST_F(ReportTablesTest, CheckerTableBeforeAndAfterARun)
{
    // Before a run the limits are already shown, while the results read Unknown.
    wxString html = render("{{T:x-cpm-checker-table=}}");
    EXPECT_TRUE(html.Contains("<tr><td>Open Starts</td><td>1</td><td>Unknown</td></tr>\n"));
    EXPECT_TRUE(html.Contains("<tr><td>Excessive Lag</td><td>30</td><td>Unknown</td></tr>\n"));
    EXPECT_TRUE(html.Contains("<tr><td>Percent Critical</td><td>10-25%</td><td>Unknown</td></tr>\n"));
    EXPECT_TRUE(html.Contains("No explanations found.\n\n"));

    CPMResults results;
    results.m_date = reportTime(2024, 7, 2);
    results.m_openStarts = CPMResultType::Explained;
    results.m_openFinishes = CPMResultType::Passed;
    m_project.setCPMResults(results);
    Explanation second("second\nline", OpenStartExplanation);
    second.m_inUse = true;
    // A3's explanation is set first but listed after A10's, so the order of the list does not
    // follow these calls. Open Start entries come before Excessive Lag.
    ASSERT_TRUE(manager().setExplanation(*manager().getActivityPtr("A3"), second));
    ASSERT_TRUE(manager().setExplanation(*manager().getActivityPtr("A10"), Explanation("first", OpenStartExplanation)));
    ASSERT_TRUE(manager().setExplanation(*manager().getActivityPtr("A2"), Explanation("lag", ExcessiveLagExplanation)));
    html = render("{{T:x-cpm-checker-table=}}");
    EXPECT_TRUE(html.Contains("<tr><td>Open Starts</td><td>1</td><td>Passed with Explanations</td></tr>\n"));
    EXPECT_TRUE(html.Contains("<tr><td>Open Finishes</td><td>1</td><td>Passed</td></tr>\n"));
    EXPECT_TRUE(html.Contains("<tr><td>Open Starts</td>"));
    EXPECT_TRUE(html.EndsWith("<b>Open Start - A10 (Not in Use)</b><br>\nfirst<p>\n"
                              "<b>Open Start - A3 (In Use)</b><br>\nsecond<br>line<p>\n"
                              "<b>Excessive Lag - A2 (Not in Use)</b><br>\nlag<p>\n"))
        << html;
}

TEST_F(ReportTablesTest, CostAccountTable)
{
    // Only budget is asked for, yet the row spans two, because the account name column is added in
    // front.
    EXPECT_TRUE(render("{{T:x-cost-account-table=columns[budget]}}")
                    .Contains("<tr><td colspan=\"2\">No cost accounts found for this report.</td></tr>\n"));
    // A chain of three accounts, Project over Civil over Piles. Only Piles gets an activity, so a
    // figure beside Project must have been added up from below.
    auto const root = std::make_shared<CostAccount>("Project", m_storepoint->activityManager());
    auto const civil = std::make_shared<CostAccount>("Civil", m_storepoint->activityManager());
    auto const deep = std::make_shared<CostAccount>("Piles", m_storepoint->activityManager());
    root->children().push_back(civil);
    civil->children().push_back(deep);
    manager().setRootCostAccount(root);
    addActivity("C1", "Costed", 2, 0, [&](Activity& a) {
        // The raw 1500000 is displayed as $1,500.00, so it counts thousandths. ASSERT_TRUE can be
        // used here because the lambda returns nothing; on failure it leaves only the lambda.
        ASSERT_TRUE(a.setCost(currency_t(1500000)));
        a.setCostAccount(deep->getUuid());
    });

    // Five columns are asked for and the leading account name makes six. Asking for name gives
    // that column twice, and the unknown whatever keeps its heading Odd over an empty cell.
    wxString const html =
        render("{{T:x-cost-account-table=columns[budget=Money, billed, name, whatever=Odd, est-total-variance]}}");
    EXPECT_TRUE(html.Contains("<tr><td><b>Account Name</b></td><td><b>Money</b></td><td><b>Billed</b></td>"
                              "<td><b>Account Name</b></td><td><b>Odd</b></td><td><b>Est. Total Variance</b></td></tr>\n"
                              "<tr><td colspan=\"6\" bgcolor"))
        << html;
    // Every column has its cell; the deepest level carries two indents.
    EXPECT_TRUE(html.Contains("<tr><td>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Piles</td><td>$1,500.00</td>"
                              "<td>$0.00</td><td>Piles</td><td></td><td>"))
        << html;
    EXPECT_TRUE(html.Contains("<tr><td>Project</td><td>$1,500.00</td>")) << html;
    EXPECT_LT(html.Find(">Project<"), html.Find(">&nbsp;&nbsp;&nbsp;&nbsp;Civil<"));
}

} // namespace
