/*
 * Reads the title and description of one report template and turns the template into finished HTML
 * for a project. The constructor registers the table modifiers with the engine and takes both
 * texts from the file's meta tags. render then publishes the object through a static pointer,
 * loads the template, fills the dictionary, expands it and converts the UTF-8 result to wide text.
 * During the expansion the engine calls the table modifiers, which find the project through that
 * pointer and hand failures back through table_failed. The pointer and the engine's default cache
 * are shared by all templates, so renderings must follow one another.
 */
#include "reports/reporttemplate.h"
#include "reports/reporttext.h"

#include <cmath>
#include <limits>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/regex.hpp>
#include <ctemplate/template.h>
#include <ctemplate/template_cache.h>
#include <ctemplate/template_dictionary.h>
#include <ctemplate/template_emitter.h>
#include <glog/logging.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "document/projectmanager.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/storepoint.h"
#include "reports/reportmodifiers.h"
#include "reports/reporttemplateoptions.h"

ReportTemplate* ReportTemplate::m_template_being_rendered = nullptr;

namespace {

// One flag for the whole process, since the engine's registry of modifiers is shared by all
// templates too.
bool engine_initialized = false;

// The pattern spans the whole text, with (?s) letting the dot cross line ends; its greedy start
// makes the last matching tag win when there are several. The expression stays allocated for the
// life of the process, so callers keep the reference in a static instead of asking again.
boost::regex const& metaPattern(char const* name)
{
    // The value: characters other than the quote and the backslash, or a backslash and any one character.
    return *new boost::regex(std::string("(?s)^.*<meta\\s+name=\"") + name +
                                 "\"\\s+content=\"((?:[^\"\\\\]|\\\\.)*)\">.*$",
                             boost::regex::perl | boost::regex::icase);
}

// Trims the captured value and then decodes its entities: a content of " Cost &amp; Time " becomes
// "Cost & Time". A text without the tag gives an empty string.
wxString readMeta(std::string const& text, boost::regex const& pattern)
{
    boost::smatch match;
    try {
        if (!boost::regex_match(text, match, pattern, boost::match_default))
            return wxString();
    } catch (std::exception const& e) {
        // A file too large or too odd for the matcher has no title rather than ending the dialog.
        LOG(ERROR) << "Cannot read the report tags: " << e.what();
        return wxString();
    }
    wxString value = wxString::FromUTF8(match[1].str().c_str());
    value.Trim(true).Trim(false);
    return QuorvalHtmlUnescape(value);
}

// Clears the rendering context however the expansion ends, so that no later table reads a stale template.
class RenderingGuard {
public:
    explicit RenderingGuard(ReportTemplate* report) { ReportTemplate::m_template_being_rendered = report; }
    ~RenderingGuard()
    {
        ReportTemplate::m_template_being_rendered = nullptr;
        // Drops the parsed templates, so the next rendering reads its file afresh. Template
        // pointers obtained from the cache must not be used after this.
        ctemplate::mutable_default_template_cache()->ClearCache();
    }
    // A copy would end the rendering context twice, the first time while the expansion is still
    // running.
    RenderingGuard(RenderingGuard const&) = delete;
    RenderingGuard& operator=(RenderingGuard const&) = delete;
};

// SetValue copies the bytes into the dictionary, so the temporary UTF-8 string may end with the
// call.
void setValue(ctemplate::TemplateDictionary& dictionary, char const* key, wxString const& value)
{
    // Every value is a project text or made from one: escaped here, so that a template needs no escaping
    // modifier to keep a title such as "<script>" out of the markup.
    dictionary.SetValue(key, QuorvalHtmlEscape(value).utf8_string());
}

wxString count(int value)
{
    return wxString::Format("%d", value);
}

} // namespace

// A missing or unreadable file leaves the title and description empty without an error; the
// failure shows up only in render. The project is kept as a plain pointer and not touched here,
// but fill_dictionary dereferences it, so it must be set and still alive when the report is
// rendered.
ReportTemplate::ReportTemplate(wxString const& directory, wxString const& file_name,
                               ProjectManager const* project)
    : m_directory(directory), m_file_name(file_name), m_project(project)
{
    initialize_engine();
    static boost::regex const& title = metaPattern("report-title");
    static boost::regex const& description = metaPattern("report-description");

    wxString const path = m_directory + "/" + m_file_name;
    wxFFile file;
    // Existence is asked first because wxFFile::Open logs an error of its own when it fails.
    if (!wxFileName::FileExists(path) || !file.Open(path, "r"))
        return;
    wxString text;
    // wxConvAuto takes the encoding from a byte order mark and tries UTF-8 when there is none.
    if (!file.ReadAll(&text, wxConvAuto()))
        return;
    std::string const utf8 = text.utf8_string();
    m_title = readMeta(utf8, title);
    m_description = readMeta(utf8, description);
}

// Must run before a template using these modifiers is parsed, which is why the constructor calls
// it. The "=" at the end of a name tells the engine that the modifier takes an argument.
void ReportTemplate::initialize_engine() const
{
    if (engine_initialized)
        return;
    ctemplate::AddModifier("x-activity-table=", &g_activity_table_modifier);
    ctemplate::AddModifier("x-activity-code-table=", &g_activity_code_table_modifier);
    ctemplate::AddModifier("x-cpm-checker-table=", &g_cpm_checker_table_modifier);
    ctemplate::AddModifier("x-cost-account-table=", &g_cost_account_table_modifier);
    engine_initialized = true;
}

// Keeps the first failure and drops later ones. An empty message would count as no failure,
// because render tests the text itself.
void ReportTemplate::table_failed(wxString const& message)
{
    if (m_table_error.empty())
        m_table_error = message;
}

wxString ReportTemplate::render()
{
    // Refused before the guard exists: a guard made for the nested call would clear the pointer of
    // the outer rendering on its way out.
    if (m_template_being_rendered != nullptr)
        throw ReportRenderError("Another report is being rendered.");
    // The object can be rendered again, so an error left by an earlier run must not fail this one.
    m_table_error.clear();
    std::string output;
    bool expanded = false;
    {
        ctemplate::TemplateCache* cache = ctemplate::mutable_default_template_cache();
        RenderingGuard guard(this);
        // The file name below is looked up relative to this directory, so it has to be set before
        // GetTemplate.
        cache->SetTemplateRootDirectory(m_directory.utf8_string());
        ctemplate::Template const* tpl =
            ctemplate::Template::GetTemplate(m_file_name.utf8_string(), ctemplate::DO_NOT_STRIP);
        if (tpl == nullptr)
            throw ReportRenderError("The report template " + m_file_name.utf8_string() +
                                    " could not be read.");
        // Lazy reloading only marks the cached templates; a changed file is read again when the
        // expansion next fetches it.
        cache->ReloadAllIfChanged(ctemplate::TemplateCache::LAZY_RELOAD);
        ctemplate::TemplateDictionary dictionary("dictionary");
        fill_dictionary(dictionary);
        ctemplate::StringEmitter emitter(&output);
        // Finds the template by name and strip mode, so both must equal those given to GetTemplate
        // to reach the same cache entry.
        expanded = cache->ExpandWithData(m_file_name.utf8_string(), ctemplate::DO_NOT_STRIP, &dictionary,
                                         nullptr, &emitter);
    }
    if (!expanded)
        throw ReportRenderError("The report template " + m_file_name.utf8_string() +
                                " could not be expanded.");
    // A failed table does not stop the engine, so an expansion reported as successful may still
    // lack a table. The output is thrown away in that case.
    if (!m_table_error.empty())
        throw ReportRenderError(m_table_error.utf8_string());
    return report_from_utf8(output.data(), output.size());
}

// Throws before setting anything when there is no active storepoint. Other gaps, such as no
// calendar, no cost account or no checker run, get a substitute value so that the report still
// appears.
void ReportTemplate::fill_dictionary(ctemplate::TemplateDictionary& dictionary) const
{
    namespace pt = boost::posix_time;
    ProjectManager const& project = *m_project;
    auto const layout = project.getActiveLayout();
    Storepoint const* storepoint = layout ? layout->SP() : nullptr;
    if (storepoint == nullptr)
        throw ReportRenderError("The project has no active storepoint to report on.");
    ActivityManager const& manager = *storepoint->activityManager();
    // The const_cast is there to call getCPMResults on a const project; the results are only read
    // here.
    CPMResults const& results = const_cast<ProjectManager&>(project).getCPMResults();

    setValue(dictionary, "project_title", project.projectTitle());
    pt::ptime const now = schedule::now();
    // Rebuilds the time from whole seconds, so 10:15:30.25 is shown as 10:15:30.
    setValue(dictionary, "run_date",
             project.formatDateTime(pt::ptime(now.date(), pt::seconds(now.time_of_day().total_seconds()))));
    setValue(dictionary, "data_date", project.formatDateTime(storepoint->dataDate()));
    setValue(dictionary, "project_start", project.formatDateTime(storepoint->getProjectStart()));
    pt::ptime finish = manager.getLatestDate();
    // Steps back from an exclusive end: midnight at the start of a day becomes 23:59:59.999999 of
    // the day before, and the report names that earlier day. Special values such as
    // not-a-date-time are left as they are.
    if (!finish.is_special())
        finish -= pt::microseconds(1);
    setValue(dictionary, "project_finish", project.formatDateTime(finish));
    setValue(dictionary, "cpm_checker_result", CPMCheckerTableModifier::result_string(project, results.m_passed));
    // Goes with the "Unknown" that result_string gives, as both test the same run date.
    setValue(dictionary, "cpm_checker_run_date",
             results.m_date.is_not_a_date_time() ? wxString("Never") : project.formatDateTime(results.m_date));
    auto const& calendar = manager.getDefaultCalendar();
    setValue(dictionary, "calendar", calendar ? wxString::FromUTF8(calendar->name().c_str()) : wxString());
    wxString baseUnits;
    // A failure here costs the report one empty field instead of the whole rendering.
    try {
        baseUnits = project.getBaseUnitString();
    } catch (std::exception const& e) {
        LOG(ERROR) << "The project's base unit has no name: " << e.what();
    }
    setValue(dictionary, "base_units", baseUnits);
    setValue(dictionary, "calendar_days_total", count(manager.getTotalCalendarDays()));
    setValue(dictionary, "calendar_days_remaining", count(manager.getCalendarDaysRemaining(storepoint->dataDate())));
    setValue(dictionary, "work_days_total", count(manager.getTotalWorkDays()));
    setValue(dictionary, "work_days_remaining", count(manager.getWorkDaysRemaining(storepoint->dataDate())));
    // Without man-days the model's fraction is 0/0; nothing is complete then. Each count walks every
    // activity: taken once.
    int const crewDays = manager.getManDays();
    double const percent = crewDays > 0 ? manager.getPercentComplete() * 100.0 : 0.0;
    // Rounds to the nearest whole number, so 99.6 shows as 100; the other two percentages below
    // drop the fraction.
    setValue(dictionary, "percent_complete",
             wxString::Format("%.0f", std::isfinite(percent) ? percent : 0.0));
    int const total = manager.getTotalActivities();
    int const completed = manager.getNumCompletedActivities();
    setValue(dictionary, "number_of_activities", count(total));
    setValue(dictionary, "activities_in_progress", count(manager.getNumActivitiesInProgress()));
    setValue(dictionary, "activities_completed", count(completed));
    // Two of three activities give 66.67 and show as 66, and 100 appears only when all are
    // completed. A project without activities counts as complete, which also avoids dividing by
    // zero.
    setValue(dictionary, "activities_completed_percent",
             total < 1 ? wxString("100")
                       : count(static_cast<int>(static_cast<double>(completed) / total * 100.0)));
    // Takes in everything not counted as completed, started or not, so completed and remaining add
    // up to the total.
    setValue(dictionary, "activities_remaining", count(total - completed));
    setValue(dictionary, "crew_days_total", count(crewDays));
    setValue(dictionary, "crew_days_remaining", count(manager.getRemainingManDays()));

    auto const& root = manager.getRootCostAccount();
    // Without a root account all three amounts are zero, and the percentage below becomes 100.
    currency_t const budget = root ? root->totalBudget() : currency_t(0);
    currency_t const billed = root ? root->totalBilled() : currency_t(0);
    currency_t const remaining = root ? root->totalRemainingBudget() : currency_t(0);
    setValue(dictionary, "budgeted_total", formatMoney(budget, false));
    setValue(dictionary, "billed_total", formatMoney(billed, false));
    double const budgetUnits = budget.value() / 1000.0;
    double const billedUnits = billed.value() / 1000.0;
    // The common divisor cancels in the quotient and matters only for the test against a near-zero
    // budget. With raw values of 8000 budgeted and 2000 billed, 2.0 / 8.0 gives 25. Nothing caps
    // the result, so billing beyond the budget shows more than 100.
    setValue(dictionary, "billed_total_percent",
             std::fabs(budgetUnits) > 0.001 ? count(static_cast<int>(billedUnits / budgetUnits * 100.0))
                                            : wxString("100"));
    setValue(dictionary, "cost_to_complete", formatMoney(remaining, false));
    // The sum of billed and remaining, which need not equal the budget; the est-total-cost column
    // uses the same formula.
    setValue(dictionary, "cost_total", formatMoney(billed + remaining, false));
}
