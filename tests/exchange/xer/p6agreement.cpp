/*
 * Measures how closely a schedule computed by this program matches the dates and floats stored in
 * an XER file. The file is read twice: once by the import engine, which fills the project, and
 * once by a plain table reader whose TASK rows supply the expected values. The link between the
 * two readings is the list of activity IDs, worked out again here from the rows and matched to
 * them by position. The project is scheduled after the import and before any date is compared.
 * Each compared activity then adds to the counts, which the summary line turns into percentages.
 */
#include "tests/exchange/xer/p6agreement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "document/projectmanager.h"
#include "exchange/xer/encoding.h"
#include "exchange/xer/import_xer.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace pt = boost::posix_time;

namespace {

// Empty fields are kept, so "a", two tabs and "b" give three parts with an empty one in the
// middle, and positions still match the field names. Even an empty line yields one empty part,
// which is why the caller may read parts[0] unchecked.
std::vector<std::string> split(std::string const& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t const tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

// The calendar date of a "YYYY-MM-DD HH:MM" text, or not-a-date.
boost::gregorian::date dayOf(std::string const& text)
{
    if (text.size() < 10) {
        return boost::gregorian::date();
    }
    // Boost throws on text that is no valid date; turning that into not-a-date lets one bad cell
    // count as a disagreement instead of ending the whole comparison.
    try {
        return boost::gregorian::from_simple_string(text.substr(0, 10));
    } catch (std::exception const&) {
        return boost::gregorian::date();
    }
}

// Primavera's late and early finishes fall on the working day; ours are the last instant before midnight.
bool sameDay(pt::ptime const& ours, std::string const& theirs)
{
    boost::gregorian::date const day = dayOf(theirs);
    // A missing date on either side is never agreement, not even when both are missing.
    return !day.is_special() && !ours.is_special() && ours.date() == day;
}

} // namespace

// Works as a small state machine: a %T line names the current table, a %F line sets its field
// names, and each %R line becomes a row under both. The encoding is detected once over the whole
// content and then applied line by line. A file that cannot be opened reads as empty and leaves no
// tables.
XerTables::XerTables(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string const content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    xer::TextEncoding const encoding = xer::detectEncoding(content.data(), content.size());
    std::istringstream lines(content);
    std::string raw;
    std::string table;
    std::vector<std::string> fields;
    while (std::getline(lines, raw)) {
        // Only carriage returns and spaces are stripped. Tabs at the end must stay, since they
        // stand for empty last fields.
        while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' ')) {
            raw.pop_back();
        }
        std::string line;
        xer::appendUtf8(line, raw.data(), raw.size(), encoding);
        std::vector<std::string> parts = split(line);
        if (parts[0] == "%T" && parts.size() > 1) {
            table = parts[1];
            // The lookup alone creates the entry, so a table without rows is still present in the
            // map.
            tables[table];
        } else if (parts[0] == "%F") {
            fields.assign(parts.begin() + 1, parts.end());
        } else if (parts[0] == "%R") {
            Row row;
            // Part 0 is the %R mark, so field i takes part i + 1. A row shorter than the field
            // list simply lacks the last names, so readers must look fields up with find rather
            // than expect them.
            for (std::size_t i = 0; i < fields.size() && i + 1 < parts.size(); ++i) {
                row[fields[i]] = parts[i + 1];
            }
            tables[table].push_back(row);
        }
    }
}

std::vector<XerTables::Row> const& XerTables::rows(std::string const& table) const
{
    // Gives an absent table something lasting to refer to. For a table that exists, the reference
    // points into this object and must not outlive it.
    static std::vector<Row> const none;
    auto const found = tables.find(table);
    return found == tables.end() ? none : found->second;
}

std::vector<std::string> xerActivityIds(XerTables const& file)
{
    auto value = [](XerTables::Row const& row, char const* name) {
        auto const found = row.find(name);
        return found == row.end() ? std::string() : found->second;
    };
    std::map<std::string, int> counts;
    std::vector<std::string> projects;
    std::map<std::string, std::string> shortNames;
    for (auto const& row : file.rows("PROJECT")) {
        std::string const id = value(row, "proj_id");
        std::string const name = value(row, "proj_short_name");
        // A project without a short name is called by its ID: proj_id 12 becomes "P12".
        shortNames[id] = name.empty() ? "P" + id : name;
        projects.push_back(id);
    }
    for (auto const& row : file.rows("TASK")) {
        std::string const id = value(row, "proj_id");
        if (id.empty()) {
            continue;
        }
        // The emplace succeeds only for a project that had no PROJECT row, so each such project
        // joins the list once, after the listed ones.
        if (shortNames.emplace(id, "P" + id).second) {
            projects.push_back(id);
        }
        ++counts[id];
    }
    std::string main;
    int most = -1;
    for (std::string const& id : projects) {
        // The strict comparison lets the first project in the list win a tie. Starting from -1
        // lets a project with no activities be chosen when no other has more.
        if (counts[id] > most) {
            most = counts[id];
            main = id;
        }
    }
    // Collected before any ID is given, so that the main project keeps its codes even when another
    // project's rows come first in the table.
    std::set<std::string> mainCodes;
    for (auto const& row : file.rows("TASK")) {
        if (value(row, "proj_id") == main) {
            mainCodes.insert(value(row, "task_code"));
        }
    }
    std::vector<std::string> ids;
    std::map<std::string, std::string> owners;
    std::set<std::string> given;
    for (auto const& row : file.rows("TASK")) {
        std::string const code = value(row, "task_code");
        std::string const project = value(row, "proj_id");
        auto const owner = owners.find(code);
        // With main project A holding A100, a row of project B with A100 is taken wherever it
        // stands. A code the main project lacks goes to the first project that uses it. Repeats
        // within one project are not taken and keep the same ID, and empty codes are never
        // renamed.
        bool const taken = projects.size() > 1 && !code.empty() &&
                           (owner != owners.end() ? owner->second != project
                                                  : project != main && mainCodes.count(code) != 0);
        if (!taken) {
            owners.emplace(code, project);
            ids.push_back(code);
            given.insert(code);
            continue;
        }
        std::string renamed = shortNames[project] + "-" + code;
        // If "B-A100" is itself in use, the next tries are "B-A100-2", "B-A100-3" and so on, until
        // neither a given ID nor a code of the main project matches.
        for (int n = 2; given.count(renamed) != 0 || mainCodes.count(renamed) != 0; ++n) {
            renamed = shortNames[project] + "-" + code + "-" + std::to_string(n);
        }
        given.insert(renamed);
        ids.push_back(renamed);
    }
    return ids;
}

std::string P6Agreement::line(std::string const& file) const
{
    // With nothing compared every share is 0 rather than a division by zero; 6 of 8 gives 75.0.
    auto share = [this](int n) { return compared ? 100.0 * n / compared : 0.0; };
    char buffer[256];
    std::snprintf(
        buffer, sizeof buffer,
        "%s: %d activities, early %.1f%%, early within a working day %.1f%%, late %.1f%%, total float "
        "%.1f%%, all %.1f%% (%s)",
        file.c_str(), compared, share(early), share(nearEarly), share(late), share(totalFloat), share(all),
        options.c_str());
    std::string text = buffer;
    if (unscheduled) {
        text += ", " + std::to_string(unscheduled) + " never scheduled by Primavera";
    }
    if (sharedIds) {
        text += ", " + std::to_string(sharedIds) + " sharing the ID of an earlier project's activity";
    }
    return text;
}

P6Agreement p6Agreement(std::string const& path, ProjectManager& project)
{
    auto previous = qvlimp::setXerImportDialog(std::make_shared<qvlimp::XerImportDialogDefaults>());
    qvlimp::XerImportEngine engine(&project);
    engine.setFileName(wxString::FromUTF8(path));
    bool const imported = engine.run();
    // Put back before the result is tested, so that the throw for a failed import also leaves the
    // earlier dialog in place.
    qvlimp::setXerImportDialog(previous);
    if (!imported) {
        throw std::runtime_error("import of " + path + " failed");
    }

    XerTables const file(path);
    P6Agreement result;
    // Only the out-of-sequence choice has an equal here, which the import takes over; what else Primavera
    // was told and the model does otherwise is named in the line.
    for (auto const& row : file.rows("SCHEDOPTIONS")) {
        auto text = [&row](char const* name) {
            auto const found = row.find(name);
            return found == row.end() ? std::string() : found->second;
        };
        if (text("sched_progress_override") == "Y") {
            result.options = "progress override";
        } else if (text("sched_retained_logic") == "N") {
            result.options = "actual dates, scheduled here with retained logic";
        } else {
            result.options = "retained logic";
        }
        std::string const lagCalendar = text("sched_calendar_on_relationship_lag");
        if (!lagCalendar.empty() && lagCalendar != "rcal_Successor") {
            // Keeps what follows the underscore, so "rcal_Predecessor" is reported as
            // "Predecessor". Without an underscore, npos + 1 wraps to 0 and the whole text is
            // kept.
            result.options += "; lags on " + lagCalendar.substr(lagCalendar.find('_') + 1) +
                              " calendar, here on the successor's";
        }
        // Only the first SCHEDOPTIONS row describes the run.
        break;
    }
    if (result.options.empty()) {
        result.options = "no SCHEDOPTIONS: retained logic";
    }
    Storepoint& sp = *project.getActiveLayout()->SP();
    ActivityManager& am = *sp.activityManager();
    am.scheduleActivities(sp.dataDate(), project.getActiveLayout()->schedulingOptions());

    std::map<std::string, double> dayHours;
    for (auto const& row : file.rows("CALENDAR")) {
        double hours = 8.0;
        auto const found = row.find("day_hr_cnt");
        if (found != row.end() && !found->second.empty()) {
            hours = std::atof(found->second.c_str());
        }
        // An empty, unreadable or zero day length falls back to 8 hours, which keeps the float
        // division below from dividing by zero.
        dayHours[row.at("clndr_id")] = hours > 0 ? hours : 8.0;
    }
    std::set<std::string> codes;
    std::vector<std::string> const ids = xerActivityIds(file);
    std::size_t index = 0;
    for (auto const& row : file.rows("TASK")) {
        auto value = [&row](char const* name) {
            auto const found = row.find(name);
            return found == row.end() ? std::string() : found->second;
        };
        // The index must advance for every TASK row, before any continue, or all later rows would
        // be paired with the wrong ID.
        std::string const id = ids[index++];
        if (value("status_code") == "TK_Complete" || !am.hasActivity(wxString::FromUTF8(id))) {
            continue;
        }
        if (value("early_start_date").empty() && value("early_end_date").empty()) {
            ++result.unscheduled;
            continue;
        }
        if (!codes.insert(id).second) {
            ++result.sharedIds;
            continue;
        }
        Activity const* a = *am.getActivityPtr(wxString::FromUTF8(id));
        ++result.compared;
        // A started activity starts at its actual start here, early and late; Primavera's early and late
        // starts of it are where its remaining work resumes. Its finishes and float are compared.
        bool const starts = !Activity::isFinishType(a->getType()) && !a->hasActualStart();
        bool const early = (!starts || sameDay(a->getEarlyStart(), value("early_start_date"))) &&
                           sameDay(a->getEarlyLast(), value("early_end_date"));
        bool const late = (!starts || sameDay(a->getLateStart(), value("late_start_date"))) &&
                          sameDay(a->getLateLast(), value("late_end_date"));
        auto const hours = dayHours.find(value("clndr_id"));
        double const perDay = hours == dayHours.end() ? 8.0 : hours->second;
        bool const totalFloat =
            !value("total_float_hr_cnt").empty() &&
            std::lround(std::atof(value("total_float_hr_cnt").c_str()) / perDay) == a->getTotalFloat().count;
        result.early += early;
        result.late += late;
        result.totalFloat += totalFloat;
        result.all += early && late && totalFloat;
        // Within one working day of the activity's calendar, for the early start (unless it started) and the
        // early finish.
        auto near = [&](pt::ptime const& ours, std::string const& theirs) {
            boost::gregorian::date const day = dayOf(theirs);
            if (day.is_special() || ours.is_special()) {
                return false;
            }
            // Both days are taken at midnight, the earlier one first, so being early or late is
            // treated alike. On a Monday to Friday calendar, Friday against Monday spans one
            // working day and is near; Monday against Wednesday spans two and is not.
            pt::ptime const a1(std::min(ours.date(), day));
            pt::ptime const b1(std::max(ours.date(), day));
            std::shared_ptr<schedule::Calendar> const calendar = am.assignedCalendar(a);
            try {
                return !calendar || calendar->workingUnitsBetween(a1, b1, schedule::Days).count <= 1;
            } catch (std::exception const&) {
                return false;
            }
        };
        result.nearEarly += (!starts || near(a->getEarlyStart(), value("early_start_date"))) &&
                            near(a->getEarlyLast(), value("early_end_date"));
        // Being within a day does not spare an activity from the list. Each pair shows our value
        // first and then the file's, under the file's own task_code, even where the import renamed
        // the activity.
        if (!(early && late && totalFloat)) {
            auto day = [](pt::ptime const& t) {
                return t.is_special() ? std::string("-") : boost::gregorian::to_iso_extended_string(t.date());
            };
            char buffer[512];
            std::snprintf(
                buffer, sizeof buffer,
                "%s (%s, calendar %s): start %s / %s, finish %s / %s, late start %s / %s, late finish "
                "%s / %s, total float %d / %s h",
                value("task_code").c_str(), value("task_type").c_str(), value("clndr_id").c_str(),
                day(a->getEarlyStart()).c_str(), value("early_start_date").c_str(),
                day(a->getEarlyLast()).c_str(), value("early_end_date").c_str(),
                day(a->getLateStart()).c_str(), value("late_start_date").c_str(),
                day(a->getLateLast()).c_str(), value("late_end_date").c_str(), a->getTotalFloat().count,
                value("total_float_hr_cnt").c_str());
            result.differences.push_back(buffer);
        }
    }
    return result;
}

std::string xerSamplesFolder()
{
    // The folder beside the repository, or another named by the environment (a worktree has none beside it).
    char const* const named = std::getenv("QUORVAL_XER_SAMPLES");
    return named ? named : QUORVAL_XER_SAMPLES;
}

std::vector<std::string> xerSamples()
{
    std::vector<std::string> files;
    std::filesystem::path const folder = xerSamplesFolder();
    std::error_code error;
    // The overloads taking an error code report an absent folder without throwing, so a machine
    // without samples gets an empty list.
    if (!std::filesystem::is_directory(folder, error)) {
        return files;
    }
    for (auto const& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".xer") {
            files.push_back(entry.path().string());
        }
    }
    // Directory order is unspecified; sorting makes runs comparable.
    std::sort(files.begin(), files.end());
    return files;
}
