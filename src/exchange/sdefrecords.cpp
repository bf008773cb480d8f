// The records of an SDEF file, one writer each, in the order the file holds them.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "exchange/activityorder.h"
#include "exchange/calendardays.h"
#include "exchange/export_sdef.h"
#include "exchange/sdefline.h"
#include "exchange/singledate.h"
#include "exchangeoptions/noticename.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;

namespace qvlexp {

namespace {

std::size_t const kHolidaysPerLine = 15;

// Field widths count bytes, so the conversion has to come before any fitting or padding: a letter
// such as "é" takes two of a field's columns.
std::string sdefUtf8(wxString const& text)
{
    return text.utf8_string();
}

// Ends the record with its newline. The END record does not pass through here and writes its own.
void put(std::ostream& out, SdefLine const& line)
{
    out << line.text() << '\n';
}

// A number with the decimals, in the C locale's form whatever the user's.
std::string fixed(double value, int decimals)
{
    char buffer[64];
    auto const result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

// The amount's value() counts thousandths of the currency unit, so 12500 with 2 decimals gives
// "12.50".
std::string thousandths(currency_t amount, int decimals)
{
    return fixed(static_cast<double>(amount.value()) / 1000.0, decimals);
}

// The last instant before a time; special times stay as they are.
pt::ptime lastInstant(pt::ptime const& time)
{
    // An end at midnight belongs to the day before: 5 March 00:00 becomes the last microsecond of
    // 4 March, so taking its date gives the 4th.
    return time.is_special() ? time : time - pt::microseconds(1);
}

// Gives the two-letter code, or null for a constraint that cannot be written. Without the extended
// types only LF and ES remain. Callers must test for null before making a string of the result.
char const* constraintCode(ConstraintType type, bool extended)
{
    switch (type) {
    case FinishNoLater:
        return "LF";
    case StartNoEarlier:
        return "ES";
    case FinishNoEarlier:
        return extended ? "EF" : nullptr;
    case MustStartOn:
        return extended ? "MS" : nullptr;
    case MustFinishOn:
        return extended ? "MF" : nullptr;
    case StartNoLater:
        return extended ? "LS" : nullptr;
    default:
        return nullptr;
    }
}

// A whole decimal number and nothing else, within the range of an int.
bool wholeNumber(std::string const& text, long& value)
{
    if (text.empty())
        return false;
    char const* first = text.data();
    char const* const last = text.data() + text.size();
    // from_chars accepts a minus sign but no plus, so the plus is stepped over here. A lone "+"
    // then leaves no digits and fails.
    if (*first == '+')
        ++first;
    auto const result = std::from_chars(first, last, value);
    // Reaching the end of the text is what rejects "12 men". In that case value already holds 12,
    // so callers must look at the answer before they use it. The explicit limits matter where long
    // is wider than 32 bits.
    return result.ec == std::errc() && result.ptr == last && value >= -2147483648L && value <= 2147483647L;
}

// The unit of measure of an activity's resources: their common label, vowels dropped from a long one.
std::string unitOfMeasure(ResourceLibrary::Assignments const& assignments)
{
    std::string label;
    // No assignments at all counts as having no common label, which leads to the "Hrs" default
    // below.
    bool same = !assignments.empty();
    for (ResourceAssignment const& assignment : assignments) {
        std::string const own = assignment.resource() ? sdefUtf8(assignment.resource()->getUnitsLabel()) : "";
        // The first assignment is recognised by its address, so the loop variable has to stay a
        // reference; a copy would never match and label would stay empty.
        if (&assignment == &assignments.front())
            label = own;
        else if (own != label)
            same = false;
    }
    if (!same)
        label = "Hrs";
    auto trim = [](std::string& text) {
        std::size_t const first = text.find_first_not_of(" \t\r\n\v\f");
        text = first == std::string::npos
                   ? ""
                   : text.substr(first, text.find_last_not_of(" \t\r\n\v\f") - first + 1);
    };
    trim(label);
    // Labels of up to three bytes keep their vowels, so "Ea" stays "Ea", while "Pieces" loses its
    // vowels and becomes "Pcs".
    if (label.size() >= 4) {
        label.erase(
            std::remove_if(label.begin(), label.end(),
                           [](char c) { return std::string("aeiouAEIOU").find(c) != std::string::npos; }),
            label.end());
        label = label.substr(0, 3);
        // The cut can leave a space at the end: "Sq yards" turns into "Sq yrds", then "Sq ", and
        // only this second trim makes it "Sq".
        trim(label);
    }
    // A label that was blank, or that was made up of vowels alone, is empty by now and falls back
    // to "Hrs" too.
    return label.empty() ? "Hrs" : label;
}

// The quantities and the unit cost of an activity's resources, counting each assignment by its total
// allocation (the unit-cost record) or by its stored allocation (the progress record).
struct ResourceFigures {
    double quantity = 0.0;
    double toDate = 0.0;
    currency_t perUnit;
};

// Adds up all assignments and derives one blended unit cost. With 10 units at a rate of 5.00 plus
// 20.00 per use, and 30 units at 7.00, the cost is 50 + 20 + 210 = 280.00 for 40 units, so perUnit
// is 7.00.
ResourceFigures resourceFigures(Activity const& activity, ResourceLibrary::Assignments const& assignments,
                                bool totals)
{
    ResourceFigures figures;
    currency_t cost;
    double const done = activity.getPhysicalPercentComplete().value();
    for (ResourceAssignment const& assignment : assignments) {
        double const amount = totals ? assignment.totalAllocation() : assignment.allocation();
        figures.quantity += amount;
        figures.toDate += amount * done;
        // The cost per use is added once per assignment, however large the amount. An assignment
        // without a resource still raises both quantities but adds no cost.
        if (assignment.resource())
            cost = cost + assignment.resource()->getRate() * amount + assignment.resource()->getCostPerUse();
    }
    // Guards the division: with a quantity of practically zero, perUnit keeps its default value.
    if (std::fabs(figures.quantity) > 0.0001)
        figures.perUnit = cost / figures.quantity;
    return figures;
}

} // namespace

// Writes the fixed volume number 1, which gives "VOLM  1": one space as separator and one as
// padding. Like the other writers it answers true without testing the stream, so a failed write
// shows only in the state of out.
bool SdefExportEngine::writeVolumeRecord(std::ostream& out) const
{
    put(out, SdefLine("VOLM").right("1", 2));
    return true;
}

bool SdefExportEngine::writeProjectRecord(std::ostream& out) const
{
    SdefExportOptions const& options = sdefOptions();
    Storepoint const& sp = storepoint();
    // The order of these calls is the column layout, so a field cannot be moved or left out
    // without shifting those behind it. The finish goes through lastInstant so that a project
    // ending at midnight shows its last working day, not the day after.
    put(out, SdefLine("PROJ")
                 .right(sdef_date(sp.dataDate()), 7)
                 .left(fitted(options.project_identifier, 4, "The project identifier"), 4)
                 .left(fitted(options.project_name, 48, "The project name"), 48)
                 .left(fitted(options.contractor_name, 36, "The contractor name"), 36)
                 .left("P", 1)
                 .left(fitted(options.contract_number, 6, "The contract number"), 6)
                 .right(sdef_date(sp.getProjectStart()), 7)
                 .right(sdef_date(lastInstant(manager().getLatestDate())), 7));
    return true;
}

bool SdefExportEngine::writeCalendarRecords(std::ostream& out) const
{
    for (auto const& calendar : manager().getCalendars()) {
        // One letter per weekday starting with Sunday, because as_number() counts Sunday as 0. A
        // calendar with Saturday and Sunday off ends up as "NYYYYYN".
        std::string days = "YYYYYYY";
        for (auto const& rule : calendar->nonWork()) {
            // The cast yields null for other kinds of rule and for a null pointer alike, so
            // neither needs a test of its own.
            if (auto const weekly = dynamic_cast<schedule::InternalWeekly const*>(rule.get()))
                days[weekly->weekday().as_number()] = 'N';
        }
        wxString const name = qvlexch::noticeName(wxString::FromUTF8(calendar->name()));
        // at() throws for a calendar without a code, so m_calendarCodes must hold each of the
        // manager's calendars before this runs.
        std::string const& code = m_calendarCodes.at(calendar);
        // Reporting does not stop the export: the long code is written whole and pushes the rest
        // of its line to the right.
        if (code.size() > 1)
            report("The code " + wxString::FromUTF8(code) + " of calendar " + name +
                   " is longer than 1 character");
        put(out, SdefLine("CLDR").right(code, 1).right(days, 7).left(
                     fitted(calendar->name(), 30, "The name of calendar " + name), 30));
    }
    return true;
}

bool SdefExportEngine::writeHolidayRecords(std::ostream& out) const
{
    ActivityManager const& am = manager();
    pt::ptime const earliest = am.getEarliestDate();
    pt::ptime const latest = am.getLatestDate();
    // Without real dates at both ends there is no span in which to look for holidays, so no HOLI
    // record is written and the export goes on.
    if (earliest.is_special() || latest.is_special())
        return true;
    // The schedule's days: from the earliest start up to the day of the last working instant.
    gr::date const first = earliest.date();
    // If the latest date is 5 March 00:00, the last working instant falls on the 4th and end
    // becomes the 5th.
    gr::date const end = lastInstant(latest).date() + gr::days(1);
    bool const yearless = sdefOptions().yearless_holidays;
    for (auto const& calendar : am.getCalendars()) {
        // The set drops a day that several rules share and hands the days out sorted as text,
        // which need not be the order of the calendar.
        std::set<std::string> texts;
        for (auto const& rule : calendar->nonWork()) {
            // Weekly days off already stand in the day letters of the CLDR record. The null test
            // has to come first, since the rule is dereferenced right after it.
            if (!rule || qvlexch::isWeeklyDayOff(*rule))
                continue;
            auto const yearly = dynamic_cast<schedule::Yearly const*>(rule.get());
            auto const monthly = dynamic_cast<schedule::Monthly const*>(rule.get());
            // A rule recurs each year if it has no limit on its count and steps by one year or by
            // twelve months.
            bool const everyYear = rule->count() == 0 &&
                                   ((yearly && rule->interval() == 1) || (monthly && rule->interval() == 12));
            pt::ptime const& start = rule->start();
            // A special end date counts as open unless it is negative infinity; a real one must
            // reach at least the schedule's latest date.
            bool const open =
                rule->until().is_special() ? !rule->until().is_neg_infinity() : rule->until() >= latest;
            if (everyYear && yearless && !start.is_special() &&
                start.date().year() <= earliest.date().year() + 1 && open) {
                // Two spaces replace the last two characters, the year, so the text still fills
                // its 7 columns. The continue keeps the same holiday from being listed again day
                // by day.
                texts.insert(sdef_date(start).substr(0, 5) + "  ");
                continue;
            }
            for (gr::date const& day : qvlexch::ruleDays(*rule, first, end))
                texts.insert(sdef_date(pt::ptime(day)));
        }
        std::string const& code = m_calendarCodes.at(calendar);
        std::size_t index = 0;
        SdefLine line("HOLI");
        for (std::string const& holiday : texts) {
            // A new line starts at index 0, 15, 30 and so on, after the full one before it has
            // been written. Sixteen holidays therefore give one line of 15 and one of 1.
            if (index % kHolidaysPerLine == 0) {
                if (index != 0)
                    put(out, line);
                line = SdefLine("HOLI");
                line.right(code, 1);
            }
            line.right(holiday, 7);
            ++index;
        }
        // Writes the last line, full or not. A calendar without holidays leaves index at 0 and
        // gets no record at all.
        if (index != 0)
            put(out, line);
    }
    return true;
}

bool SdefExportEngine::writeActivityRecords(std::ostream& out) const
{
    SdefExportOptions const& options = sdefOptions();
    ActivityManager const& am = manager();
    for (Activity const* activity : qvlexch::activitiesInIdOrder(am)) {
        wxString const id = activity->getId();
        long workers = 0;
        // Indexed directly by the mapping's field number, so the array must stay larger than
        // SDEF_FEATURE_OF_WORK. Entries that nothing fills stay empty and come out as spaces.
        std::string codes[9];
        ActivityManager::CodeValueMap const assigned = am.getAssignedCodes(id);
        if (!assigned.empty()) {
            for (auto const& mapping : options.code_mapping) {
                auto const value = assigned.find(mapping.second);
                if (value == assigned.end())
                    continue;
                if (mapping.first == SDEF_WORKERS_PER_DAY) {
                    long number = 0;
                    // Text that is no whole number counts as 0 workers, and large numbers are
                    // capped to fit three columns: "1200" gives 999, "about 5" gives 0.
                    workers = wholeNumber(sdefUtf8(value->second), number) ? std::min(number, 999L) : 0;
                } else if (mapping.first > SDEF_WORKERS_PER_DAY && mapping.first <= SDEF_FEATURE_OF_WORK &&
                           !ActivityCode::isReservedValue(value->second)) {
                    codes[mapping.first] = fitted(
                        sdefUtf8(value->second),
                        static_cast<std::size_t>(SdefExportOptions::codeMappingMaximumLength(mapping.first)),
                        SdefExportOptions::codeMappingString(mapping.first) + " of activity " + id);
                }
            }
        }
        Constraint const& constraint = activity->getConstraint();
        // Null here blanks both the constraint's date and its type further down, so the record
        // never shows a date without a code to explain it.
        char const* const constraintText = constraintCode(constraint.type, options.extended_constraint_types);
        auto const calendar = am.assignedCalendar(activity);
        // Uses find where the calendar records use at(): an activity whose calendar has no code
        // gets a blank column instead of an exception.
        auto const code = m_calendarCodes.find(calendar);
        put(out,
            SdefLine("ACTV")
                .left(sdefId(activity), 10)
                .left(fitted(sdefUtf8(activity->getDescription()), 30, "The description of activity " + id), 30)
                .right(number(days(activity->getOriginalDuration(), "The duration of activity " + id), 3,
                              "The duration of activity " + id),
                       3)
                .right(constraintText ? sdef_date(constraint.date) : std::string(), 7)
                .right(constraintText ? constraintText : "", 2)
                .right(code != m_calendarCodes.end() ? code->second : std::string(), 1)
                .right(activity->getType() == Activity::Hammock ? "Y" : " ", 1)
                .right(number(workers, 3, "The workers per day of activity " + id), 3)
                .left(codes[SDEF_RESPONSIBILITY_CODE], 4)
                .left(codes[SDEF_WORK_AREA_CODE], 4)
                .left(codes[SDEF_MOD_OR_CLAIM_CODE], 6)
                .left(codes[SDEF_BID_ITEM_CODE], 6)
                .left(codes[SDEF_PHASE_OF_WORK_CODE], 2)
                .right(codes[SDEF_CATEGORY_OF_WORK_CODE], 1)
                .left(codes[SDEF_FEATURE_OF_WORK], 30));
    }
    return true;
}

bool SdefExportEngine::writePrecedenceRecords(std::ostream& out) const
{
    std::vector<Relationship> relationships;
    manager().getAllRelationships(relationships);
    // The sorting and writing below rely on both activities being present, so relationships
    // lacking either one, or with a type outside the range, have to go first.
    relationships.erase(std::remove_if(relationships.begin(), relationships.end(),
                                       [](Relationship const& r) {
                                           return r.getType() < Relationship::StartToStart ||
                                                  r.getType() > Relationship::FinishToFinish ||
                                                  !r.getPredecessor() || !r.getSuccessor();
                                       }),
                        relationships.end());
    // The less important key is sorted first, and the second sort keeps its order among equals.
    // Predecessor-successor pairs B-C, A-D, A-C become B-C, A-C, A-D and then A-C, A-D, B-C.
    // Swapping the two sorts, or using an unstable one for the second, would lose this.
    std::stable_sort(relationships.begin(), relationships.end(), SuccessorSdefIdSort{this});
    std::stable_sort(relationships.begin(), relationships.end(), PredecessorSdefIdSort{this});
    for (Relationship const& relationship : relationships) {
        wxString const what = "The lag from " + relationship.getPredecessor()->getId() + " to " +
                              relationship.getSuccessor()->getId();
        // "C" stands for finish-to-start and is also what a start-to-finish relationship falls
        // back to.
        char const* letter = "C";
        switch (relationship.getType()) {
        case Relationship::StartToStart:
            letter = "S";
            break;
        case Relationship::FinishToFinish:
            letter = "F";
            break;
        case Relationship::StartToFinish:
            // SDEF knows no start-to-finish relationship.
            report("The start-to-finish relationship from " + relationship.getPredecessor()->getId() +
                   " to " + relationship.getSuccessor()->getId() + " is written as finish-to-start");
            break;
        default:
            break;
        }
        if (relationship.getLag().count < 0 && !sdefOptions().negative_lag)
            report(what + " is negative, which the chosen settings do not allow; it is written as it is");
        // The successor comes first in the record although the lines are sorted by predecessor;
        // exchanging the two would reverse each dependency.
        put(out, SdefLine("PRED")
                     .left(sdefId(relationship.getSuccessor()), 10)
                     .left(sdefId(relationship.getPredecessor()), 10)
                     .right(letter, 1)
                     .right(number(days(relationship.getLag(), what), 4, what), 4));
    }
    return true;
}

bool SdefExportEngine::writeUnitCostRecords(std::ostream& out) const
{
    ActivityManager const& am = manager();
    for (Activity const* activity : qvlexch::activitiesInIdOrder(am)) {
        ResourceLibrary::Assignments const assignments = am.resourceLibrary().assignments(activity);
        // Passing true counts total allocations, so the unit cost can differ from the one behind
        // the progress record. At a rate of 5.00 plus 20.00 per use, 40 units in total cost 5.50
        // each, but 10 stored units cost 7.00 each.
        ResourceFigures const figures = resourceFigures(*activity, assignments, true);
        put(out, SdefLine("UNIT")
                     .left(sdefId(activity), 10)
                     .right(fixed(figures.quantity, 4), 13)
                     .right(thousandths(figures.perUnit, 4), 13)
                     .right(fixed(figures.toDate, 4), 13)
                     .left(fitted(unitOfMeasure(assignments), 3,
                                  "The unit of measure of activity " + activity->getId()),
                           3));
    }
    return true;
}

bool SdefExportEngine::writeProgressRecords(std::ostream& out) const
{
    ActivityManager const& am = manager();
    for (Activity const* activity : qvlexch::activitiesInIdOrder(am)) {
        ResourceFigures const figures =
            resourceFigures(*activity, am.resourceLibrary().assignments(activity), false);
        wxString const id = activity->getId();
        bool const started = activity->hasActualStart();
        bool const finished = activity->hasActualFinish();
        Activity::Type const type = activity->getType();
        pt::ptime const& current = activity->getCurrentStart();
        pt::ptime const& currentLast = activity->getCurrentLast();
        pt::ptime const& late = activity->getLateStart();
        pt::ptime const& lateLast = activity->getLateLast();
        long long const total = days(activity->getTotalFloat(), "The total float of activity " + id);
        // The sign has a column of its own and the float is written as its absolute value, so -5
        // days becomes "-" and 5. Zero float and finished activities get a blank sign.
        std::string sign = " ";
        if (!finished && total > 0)
            sign = "+";
        else if (!finished && total < 0)
            sign = "-";
        // Each start or finish date appears either as an actual date in the first two date columns
        // or as current and late dates further on, never as both. The unused ones are written as
        // empty strings because their padding keeps the later columns in place. Multiplying
        // perUnit by quantity and by toDate turns the unit cost back into total cost and cost to
        // date.
        put(out,
            SdefLine("PROG")
                .left(sdefId(activity), 10)
                .right(started ? sdef_date(qvlexch::writtenStart(type, current, currentLast)) : std::string(),
                       7)
                .right(finished ? sdef_date(qvlexch::writtenLast(type, current, currentLast)) : std::string(),
                       7)
                .right(
                    number(days(activity->getRemainingDuration(), "The remaining duration of activity " + id),
                           3, "The remaining duration of activity " + id),
                    3)
                .right(thousandths(figures.perUnit * figures.quantity, 2), 12)
                .right(thousandths(figures.perUnit * figures.toDate, 2), 12)
                .right("0.00", 12)
                .right(started ? std::string() : sdef_date(qvlexch::writtenStart(type, current, currentLast)),
                       7)
                .right(finished ? std::string() : sdef_date(qvlexch::writtenLast(type, current, currentLast)),
                       7)
                .right(started ? std::string() : sdef_date(qvlexch::writtenStart(type, late, lateLast)), 7)
                .right(finished ? std::string() : sdef_date(qvlexch::writtenLast(type, late, lateLast)), 7)
                .right(sign, 1)
                .right(finished ? std::string()
                                : number(std::llabs(total), 3, "The total float of activity " + id),
                       3));
    }
    return true;
}

bool SdefExportEngine::writeFileEndRecord(std::ostream& out) const
{
    // Closes the file, so this writer has to run after all the others.
    out << "END\n";
    return true;
}

} // namespace qvlexp
