/*
 * Turns the activities of a schedule into lines of comma-separated text. prepare() asks for the
 * file name and run() needs it, so they go in that order; run() hands over to writeCsv(), which
 * opens the target, has writeLines() fill its stream and commits it. Only after a successful
 * commit is what the columns leave out reported to the user. The helpers above the engine each
 * format one kind of cell, and the option set, checked once in the constructor, decides whether
 * predecessors are written.
 */
#include "exchange/export_csv.h"

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <glog/logging.h>

#include "document/projectmanager.h"
#include "exchange/activityorder.h"
#include "exchange/csvrelationships.h"
#include "exchange/csvtext.h"
#include "exchange/elapsedtime.h"
#include "exchange/exportfile.h"
#include "exchange/singledate.h"
#include "exchangeoptions/exchangeui.h"
#include "exchangeoptions/exportproblems.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/storepoint.h"

namespace pt = boost::posix_time;

namespace qvlexp {

namespace {

char const* const kWrongCsvOptions = "Export failure: Could not get the export options";

std::string csvUtf8(wxString const& text)
{
    return text.utf8_string();
}

// Dates go out in the one form every program reads the same way, whatever the user's region.
std::string isoDate(pt::ptime const& time)
{
    // A time that is unset or infinite gives an empty cell. The time of day is dropped.
    return time.is_special() ? std::string() : boost::gregorian::to_iso_extended_string(time.date());
}

std::string money(currency_t amount)
{
    std::ostringstream text;
    text << '$' << amount;
    return text.str();
}

// Joins the entries with commas. The comma goes in before an entry, and only when the list already
// holds something, so a relationship skipped for lack of a predecessor leaves no gap.
std::string predecessors(ActivityManager const& manager, Activity const* activity)
{
    std::string list;
    for (Relationship const& relationship : manager.getActivityPredecessorRelationships(activity)) {
        if (!relationship.getPredecessor())
            continue;
        if (!list.empty())
            list += ',';
        schedule::BaseSpan const& lag = relationship.getLag();
        // No lag leaves the last part empty. A positive lag gets its plus sign here, while a
        // negative one brings its minus from csvSpan(): 2 days give "+2d", -2 days give "-2d".
        list += qvlexch::csvRelationshipEntry(
            csvUtf8(relationship.getPredecessor()->getId()), relationship.getType(),
            lag.count == 0 ? std::string() : (lag.count > 0 ? "+" : "") + csvSpan(lag));
    }
    return list;
}

// Null means that the options cannot be used: none given, another format, or the right format on
// an object of a different class. The pointer does not own the set.
CsvExportOptions* checkedCsvOptions(std::shared_ptr<ExportOptions> const& options)
{
    if (!options || options->format() != EXPORT_CSV)
        return nullptr;
    return dynamic_cast<CsvExportOptions*>(options.get());
}

} // namespace

std::string csvSpan(schedule::BaseSpan const& span)
{
    // Days have no case of their own, so they, and a unit not listed, come out as "d".
    char const* suffix = "d";
    switch (span.unit) {
    case schedule::Seconds:
        suffix = "s";
        break;
    case schedule::Minutes:
        suffix = "min";
        break;
    case schedule::Hours:
        suffix = "h";
        break;
    case schedule::Weeks:
        suffix = "w";
        break;
    case schedule::Months:
        suffix = "mo";
        break;
    case schedule::Years:
        suffix = "y";
        break;
    default:
        break;
    }
    return std::to_string(span.count) + suffix;
}

std::string elapsedCsvSpan(schedule::BaseSpan const& span)
{
    std::int64_t const seconds = qvlexch::workingSeconds(span, qvlexch::clockTime());
    // The largest unit that divides the seconds without remainder wins, so nothing is rounded:
    // 5400 seconds are no whole days or hours and give "90emin", 90 seconds give "90es". Zero
    // divides by the first unit and gives "0ed".
    for (auto const& [unit, suffix] :
         {std::pair<std::int64_t, char const*>{86400, "ed"}, {3600, "eh"}, {60, "emin"}})
        if (seconds % unit == 0)
            return std::to_string(seconds / unit) + suffix;
    return std::to_string(seconds) + "es";
}

// The options are copied, not moved, into the base class, because checkedCsvOptions() still reads
// them afterwards.
CsvExportEngine::CsvExportEngine(ProjectManager const* manager, std::shared_ptr<ExportOptions> options)
    : ExportEngine(manager, options), m_csvOptions(checkedCsvOptions(options))
{
    if (!m_csvOptions) {
        LOG(ERROR) << kWrongCsvOptions;
        throw std::runtime_error(kWrongCsvOptions);
    }
}

bool CsvExportEngine::prepare()
{
    return chooseExportFile("Export CSV File...", "CSV Files|*.csv", ".csv", m_fileName);
}

bool CsvExportEngine::run()
{
    if (m_fileName.empty()) {
        LOG(ERROR) << "Empty filename during CSV export";
        return false;
    }
    return writeCsv();
}

bool CsvExportEngine::writeCsv()
{
    auto const layout = m_manager->getActiveLayout();
    Storepoint const* const sp = layout ? layout->SP() : nullptr;
    if (!sp)
        return false;
    qvlexch::ExportFile file(m_fileName);
    if (file.open()) {
        writeLines(file.stream(), *sp->activityManager());
        if (file.commit()) {
            // The file has its columns alone: what else the schedule holds is counted for the user.
            qvlexch::showExchangeProblems(
                "CSV Export", qvlexch::writtenButNotHeld("CSV"),
                qvlexch::leftOutOfFile(*sp->activityManager(),
                                       qvlexch::LeftOutResources | qvlexch::LeftOutActivityCodes |
                                           qvlexch::LeftOutUserDefinedValues | qvlexch::LeftOutNotes));
            return true;
        }
    }
    // Reached when either open() or commit() fails; the file object holds the reason in both
    // cases.
    exchangeUi().showError("Export Error", "The file could not be written (" + file.error() + ").");
    return false;
}

void CsvExportEngine::writeLines(std::ostream& out, ActivityManager const& manager) const
{
    // One flag decides both the header's last column and the last cell of each line, which keeps
    // them equally long.
    bool const withPredecessors = isImExOptionSet(m_csvOptions->options, IMEX_TASK_RELATIONSHIPS);
    out << "Activity ID,Description,Original Duration,Remaining Duration,Percent Complete,Start Type,"
           "Start Date,Finish Type,Finish Date,Constraint Type,Constraint Date,Milestone,Cost Account,"
           "Budgeted Cost,Cost to Date";
    if (withPredecessors)
        out << ",Predecessors";
    out << '\n';
    std::shared_ptr<CostAccount> const root = manager.getRootCostAccount();
    std::string line;
    for (Activity const* activity : qvlexch::activitiesInIdOrder(manager)) {
        line.clear();
        line += qvlexch::csvTextField(csvUtf8(activity->getId()));
        line += ',';
        line += qvlexch::csvTextField(csvUtf8(activity->getDescription()));
        line += ',';
        // A task of elapsed time goes out as such, so that it comes back on the calendar of the clock.
        auto const span = qvlexch::runsOnElapsedCalendar(manager, *activity) ? elapsedCsvSpan : csvSpan;
        line += span(activity->getOriginalDuration());
        line += ',';
        line += span(activity->getRemainingDuration());
        line += ',';
        std::ostringstream percent;
        percent << activity->getAtCompletionPercentComplete();
        line += percent.str();
        // The file names milestones only: a flag or a hammock is written, and read back, as a task.
        Activity::Type const type = activity->getType() == Activity::StartMilestone ||
                                            activity->getType() == Activity::FinishMilestone
                                        ? activity->getType()
                                        : Activity::Task;
        // The leading comma closes the percent cell and the trailing one the type, so type and
        // date are two cells.
        line += activity->hasActualStart() ? ",Actual," : ",Early,";
        line += isoDate(qvlexch::writtenStart(type, activity->getCurrentStart(), activity->getCurrentLast()));
        line += activity->hasActualFinish() ? ",Actual," : ",Early,";
        line += isoDate(qvlexch::writtenLast(type, activity->getCurrentStart(), activity->getCurrentLast()));
        line += ',';
        Constraint const& constraint = activity->getConstraint();
        // Both branches write one comma between type and date, so that the two cells exist even
        // when blank and Milestone stays in its column.
        if (constraint.type != AsSoonAsPossible) {
            line += csvUtf8(Constraint::typeToString(constraint.type));
            line += ',';
            line += isoDate(constraint.date);
        } else {
            line += ',';
        }
        line += ',';
        if (activity->getType() == Activity::StartMilestone)
            line += "Start Milestone";
        else if (activity->getType() == Activity::FinishMilestone)
            line += "Finish Milestone";
        line += ',';
        // Without a root account, or when it does not find the activity's account, the cell stays
        // empty but keeps its place.
        if (root) {
            if (auto const account = root->findAccount(activity->getCostAccount()))
                line += qvlexch::csvTextField(csvUtf8(account->getName()));
        }
        line += ',';
        line += money(activity->getBudget());
        line += ',';
        line += money(activity->getBilled());
        if (withPredecessors) {
            line += ',';
            // The entries are separated by commas, so the list goes through csvTextField() to stay
            // one cell.
            line += qvlexch::csvTextField(predecessors(manager, activity));
        }
        line += '\n';
        out << line;
    }
}

} // namespace qvlexp
