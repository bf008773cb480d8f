/*
 * Fills a project's text fields with strings that look like HTML, renders it through the installed
 * templates and one wide table, and reads the results back with libxml2. SetUp plants the strings,
 * and expectInert() parses each rendered page, fails on an element or attribute outside the
 * expected sets, and gathers the page's text. The closing search of that text shows that the
 * strings were kept as text and not simply dropped.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <wx/dir.h>

#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/storepoint.h"
#include "model/explanation.h"
#include "model/resources.h"
#include "reports/reporttemplate.h"
#include "tests/reports/reportfixture.h"

namespace {

// These strings also serve as activity ids and code names, so later lookups such as
// getActivityPtr(image) use them as keys.
char const* const script = "<script>alert(1)</script>";
// Starts with a quote and a bracket, which would end an attribute value and its tag. Put into a
// page unescaped, it would show up as a foreign img element with src and onerror.
char const* const image = "\"><img src=x onerror=alert(1)>";
// Has to come back exactly once decoded. Escaped twice, the ampersand would read as an entity's
// letters and the search at the end would miss the string.
char const* const amp = "Fish & Chips 'quoted'";

// Reads the report as a browser would and lists what is not the templates' and tables' own markup.
struct ParsedReport {
    std::set<std::string> foreignElements;
    std::set<std::string> foreignAttributes;
    std::string text;
};

// Loops over siblings and recurses into children, so one call on the root covers the whole tree.
// Names are copied into sets, which lists a repeated one once.
void walk(xmlNode* node, ParsedReport& out)
{
    // Holds html, head and body as well, which the HTML parser may add by itself. A new tag in a
    // template has to be added here, or its report fails.
    static std::set<std::string> const elements = {"html", "head", "meta", "title", "body", "font", "b", "br",
                                                    "table", "tr", "td", "p", "center"};
    static std::set<std::string> const attributes = {"http-equiv", "content", "name", "width", "border",
                                                     "cellspacing", "cellpadding", "colspan", "rowspan",
                                                     "valign", "bgcolor", "size"};
    for (xmlNode* n = node; n != nullptr; n = n->next) {
        if (n->type == XML_ELEMENT_NODE) {
            std::string const name = reinterpret_cast<char const*>(n->name);
            if (!elements.count(name))
                out.foreignElements.insert(name);
            for (xmlAttr* a = n->properties; a != nullptr; a = a->next) {
                std::string const attribute = reinterpret_cast<char const*>(a->name);
                if (!attributes.count(attribute))
                    out.foreignAttributes.insert(attribute);
            }
        } else if (n->type == XML_TEXT_NODE && n->content != nullptr) {
            // The parser has already decoded entities here, so the text can be compared with the
            // planted strings as they were typed.
            out.text += reinterpret_cast<char const*>(n->content);
        }
        walk(n->children, out);
    }
}

// The strings are copied out before the tree is freed. A page that gives no document yields an
// empty result: nothing foreign, but no text either. The options keep the parser quiet and off the
// network.
ParsedReport parse(wxString const& html)
{
    std::string const utf8 = html.utf8_string();
    htmlDocPtr doc = htmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    ParsedReport out;
    if (doc != nullptr) {
        walk(xmlDocGetRootElement(doc), out);
        xmlFreeDoc(doc);
    }
    return out;
}

class ReportEscapingTest : public ReportTest {
protected:
    // The order is needed: the child account exists before an activity takes its uuid, and
    // activities, codes and values exist before the relationship, assignments and explanation
    // refer to them.
    void SetUp() override
    {
        ActivityManager& am = manager();
        m_project.m_title = wxString::FromUTF8(script) + " " + amp;
        auto const calendar = std::make_shared<schedule::Calendar>(image);
        am.addCalendar(calendar);
        am.setDefaultCalendar(calendar);
        auto const root = std::make_shared<CostAccount>(script, m_storepoint->activityManager());
        auto const child = std::make_shared<CostAccount>(image, m_storepoint->activityManager());
        root->children().push_back(child);
        am.setRootCostAccount(root);
        // The three activities cover the states a report can tell apart: this one is started, the
        // next is not started, and the last is finished.
        addActivity(script, image, 2, 1, [&](Activity& a) {
            a.setNotes(wxString(amp) + "\n" + image);
            a.setCostAccount(child->getUuid());
        });
        addActivity(image, script, 3, 0, [&](Activity& a) { a.setNotes(script); });
        addActivity(amp, amp, 1, 2);
        relate(script, image, 1);
        am.addNewCode(script);
        am.addNewValue(script, image);
        am.addNewValue(script, amp);
        am.assignCode(script, script, image);
        am.assignCode(amp, script, amp);
        am.resourceLibrary().addResource(std::make_shared<Resource>(
            script, Resource::Labor, "h", 1.0, schedule::Hours, 8.0, currency_t(1000), currency_t(0)));
        ASSERT_TRUE(am.setExplanation(*am.getActivityPtr(image), Explanation(image, OpenStartExplanation)));
        CPMResults results;
        results.m_date = reportTime(2024, 7, 2);
        m_project.setCPMResults(results);
    }

    // The streamed messages are evaluated only when a check fails, so begin() is not dereferenced
    // on an empty set.
    void expectInert(wxString const& html, wxString const& what)
    {
        ParsedReport const parsed = parse(html);
        EXPECT_TRUE(parsed.foreignElements.empty()) << what << ": " << *parsed.foreignElements.begin();
        EXPECT_TRUE(parsed.foreignAttributes.empty()) << what << ": " << *parsed.foreignAttributes.begin();
        m_seen += parsed.text;
    }

    // Text of all pages rendered so far; a string needs to appear in at least one of them.
    std::string m_seen;
};

TEST_F(ReportEscapingTest, ProjectTextStaysTextInEveryInstalledReport)
{
    wxArrayString files;
    wxDir::GetAllFiles(installedReportsDir(), &files, "*.tpl", wxDIR_FILES);
    // Without a minimum, a wrong directory would leave the loop with nothing to check.
    ASSERT_GE(files.size(), 5u);
    for (wxString const& path : files) {
        wxString const name = path.AfterLast('/');
        ReportTemplate report(installedReportsDir(), name, &m_project);
        EXPECT_FALSE(report.m_title.empty()) << name;
        EXPECT_FALSE(report.m_description.empty()) << name;
        // Each template is rendered both ways, because the activities carry codes whose names and
        // values are planted strings too.
        for (bool byCodes : {false, true}) {
            report.m_organize_by_codes = byCodes;
            expectInert(report.render(), name);
        }
    }
    // A table with every text column a project can fill.
    expectInert(render("{{T:x-activity-table=columns[id, description, calendar, cost-account, task-notes,"
                       " predecessors, successors], pred-succ, show-notes}}",
                       true),
                "all columns");
    for (char const* text : {script, image, amp})
        EXPECT_NE(m_seen.find(text), std::string::npos) << text;
}

} // namespace
