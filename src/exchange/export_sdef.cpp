/*
 * Turns the active storepoint into SDEF records, and doubles as a dry run that only collects what
 * the format cannot hold. prepare() settles the file name, run() passes to writeSdef(), and that
 * wraps writeRecords() between opening and committing the file. writeRecords() first rebuilds the
 * calendar codes and activity IDs, which the lookups and the two sort orders depend on, and then
 * calls the record writers in file order. Problems gather in one list through report(), even from
 * const methods, and the list starts empty with each write.
 */
#include "exchange/export_sdef.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <glog/logging.h>

#include "document/projectmanager.h"
#include "exchange/activityorder.h"
#include "exchange/exportfile.h"
#include "exchange/mppvalues.h"
#include "exchangeoptions/exchangeui.h"
#include "exchangeoptions/exportproblems.h"
#include "exchangeoptions/noticename.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace pt = boost::posix_time;

namespace qvlexp {

namespace {

char const* const kWrongSdefOptions = "Export failure: Could not get the export options";
// Calendar codes are one character: 1 to 9, then the letters A to Z.
int const kMostAlphanumericCalendars = 35;
// Measured in bytes of UTF-8, as are the other field widths here, so an ID with accented letters
// reaches the limit in fewer characters.
std::size_t const kIdWidth = 10;
char const* const kControlsReplaced = " holds line breaks or control characters, which are written as spaces";

// Tests both the format tag and the real type, and gives null when either is wrong. The pointer is
// borrowed from the shared options and is valid only as long as they live.
SdefExportOptions* checkedSdefOptions(std::shared_ptr<ExportOptions> const& options)
{
    if (!options || options->format() != EXPORT_SDEF)
        return nullptr;
    return dynamic_cast<SdefExportOptions*>(options.get());
}

// The longest start of the text of at most width bytes that ends on a whole UTF-8 character.
std::string cutUtf8(std::string const& text, std::size_t width)
{
    if (text.size() <= width)
        return text;
    // text[end] is the first byte left out. If it is a continuation byte, the cut would split a
    // character, so the end moves back to that character's lead byte. With "abcé" and width 4,
    // byte 4 is the second half of the é, so the end drops to 3 and "abc" remains.
    std::size_t end = width;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

wxString text(std::string const& utf8)
{
    return wxString::FromUTF8(utf8);
}

// The bytes of a control character at `at` (C0, DEL, C1, and the line and paragraph separators): 0 when
// there is none. A carriage return and the line feed after it count as one.
std::size_t controlAt(std::string const& text, std::size_t at)
{
    // Reading past the end gives 0, which matches none of the following bytes looked for below, so
    // a sequence broken off at the end of the text is not mistaken for a complete one.
    auto const byte = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    unsigned const c = byte(at);
    if (c == '\r' && byte(at + 1) == '\n')
        return 2;
    if (c < 0x20 || c == 0x7F)
        return 1;
    // C1 characters take two bytes in UTF-8, for example C2 85 for U+0085. Both must be consumed
    // together, or a lone continuation byte would be left behind and the text would no longer be
    // valid UTF-8.
    if (c == 0xC2 && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9F)
        return 2;
    if (c == 0xE2 && byte(at + 1) == 0x80 && (byte(at + 2) == 0xA8 || byte(at + 2) == 0xA9))
        return 3;
    return 0;
}

// Records are lines of fields at fixed columns: a line break would end one early and a tab move every field
// after it. Each control character becomes a space; true when there was one.
bool toOneLine(std::string& value)
{
    std::string out;
    bool replaced = false;
    for (std::size_t i = 0; i < value.size();) {
        std::size_t const control = controlAt(value, i);
        if (control == 0) {
            out += value[i++];
            continue;
        }
        out += ' ';
        // Skips the whole sequence for the one space written, so "a", carriage return, line feed,
        // "b" becomes "a b" with a single space.
        i += control;
        replaced = true;
    }
    if (replaced)
        value.swap(out);
    return replaced;
}

} // namespace

SdefExportEngine::SdefExportEngine(ProjectManager const* manager, std::shared_ptr<ExportOptions> options)
    : ExportEngine(manager, options)
{
    // sdefOptions() repeats this cast later and dereferences the result without a test, so it
    // relies on the constructor having refused null options and those of another format.
    if (!checkedSdefOptions(m_options)) {
        LOG(ERROR) << kWrongSdefOptions;
        throw std::runtime_error(kWrongSdefOptions);
    }
}

ExportOptions* SdefExportEngine::options() const
{
    return m_options.get();
}

SdefExportOptions const& SdefExportEngine::sdefOptions() const
{
    return *checkedSdefOptions(m_options);
}

// Looked up anew on each call, so the result follows whichever layout is active at that moment.
// The exception passes through manager() and writeRecords() to their callers, which includes
// generateWarnings().
Storepoint const& SdefExportEngine::storepoint() const
{
    auto const layout = m_manager->getActiveLayout();
    if (!layout || !layout->SP())
        throw std::runtime_error("The project shows no storepoint to export");
    return *layout->SP();
}

ActivityManager const& SdefExportEngine::manager() const
{
    return *storepoint().activityManager();
}

bool SdefExportEngine::prepare()
{
    return chooseExportFile("Export SDEF File...", "SDEF Files|*.txt", ".txt", m_fileName);
}

bool SdefExportEngine::run()
{
    // The name is empty until prepare() has settled one. This case is only logged; the user sees
    // no message.
    if (m_fileName.empty()) {
        LOG(ERROR) << "Empty filename during SDEF export";
        return false;
    }
    return writeSdef();
}

bool SdefExportEngine::writeSdef()
{
    qvlexch::ExportFile file(m_fileName);
    if (!file.open()) {
        exchangeUi().showError("Export Error", "The file could not be written (" + file.error() + ").");
        return false;
    }
    // A refusal leaves its reason as the first problem, because writeRecords() empties the list
    // before it checks anything. Returning here means commit() is not reached.
    if (!writeRecords(file.stream())) {
        exchangeUi().showError("Export Error", m_problems.front());
        return false;
    }
    if (!file.commit()) {
        exchangeUi().showError("Export Error", "The file could not be written (" + file.error() + ").");
        return false;
    }
    // The format's records have no place for these at all; they come first.
    std::vector<wxString> problems = qvlexch::leftOutOfFile(
        manager(), qvlexch::LeftOutCostAccounts | qvlexch::LeftOutUserDefinedValues | qvlexch::LeftOutNotes);
    problems.insert(problems.end(), m_problems.begin(), m_problems.end());
    qvlexch::showExchangeProblems("SDEF Export", qvlexch::writtenButNotHeld("SDEF"), problems);
    return true;
}

bool SdefExportEngine::writeRecords(std::ostream& out)
{
    m_problems.clear();
    std::size_t const calendars = manager().getCalendars().size();
    // Checked before any ID is mapped or record written, since a thirty-sixth calendar would have
    // no one-character code left. Without the option the codes are plain decimal numbers and this
    // limit does not apply.
    if (sdefOptions().alphanumeric_calendar_codes && calendars > kMostAlphanumericCalendars) {
        report(
            wxString::Format("The schedule has %zu calendars, but an SDEF file can name at most %d: calendar "
                             "codes are one character, 1 to 9 and A to Z.",
                             calendars, kMostAlphanumericCalendars));
        return false;
    }
    // Has to precede the record writers: an activity that is not in the map yet would be looked up
    // as an empty ID.
    remapIds();
    writeVolumeRecord(out);
    writeProjectRecord(out);
    writeCalendarRecords(out);
    writeHolidayRecords(out);
    writeActivityRecords(out);
    writePrecedenceRecords(out);
    writeUnitCostRecords(out);
    writeProgressRecords(out);
    writeFileEndRecord(out);
    return true;
}

std::vector<wxString> SdefExportEngine::generateWarnings(ProjectManager const* manager,
                                                         bool alphanumericCalendarCodes,
                                                         bool alphanumericActivityIds, bool negativeLag,
                                                         bool extendedConstraintTypes)
{
    auto options = std::make_shared<SdefExportOptions>();
    options->project_identifier = manager->m_sdefProjectIdentifier;
    options->project_name = manager->m_sdefProjectName;
    options->contractor_name = manager->m_sdefContractorName;
    options->contract_number = manager->m_sdefContractNumber;
    options->yearless_holidays = manager->m_sdefYearlessHolidays;
    options->alphanumeric_calendar_codes = alphanumericCalendarCodes;
    options->alphanumeric_activity_ids = alphanumericActivityIds;
    options->negative_lag = negativeLag;
    options->extended_constraint_types = extendedConstraintTypes;
    for (auto const& mapping : manager->m_sdefCodeMapping)
        options->code_mapping[mapping.first] = mapping.second;
    // The records written to nowhere: whatever they cannot hold is what the export would report.
    SdefExportEngine engine(manager, options);
    // A stream without a buffer is in a failed state from the start and drops what is inserted,
    // while the record writers still run and report their problems.
    std::ostream nowhere(nullptr);
    // The result can be ignored, because a refusal also puts its reason into the problems returned
    // below.
    engine.writeRecords(nowhere);
    return engine.problems();
}

std::string SdefExportEngine::sdef_date(pt::ptime const& time)
{
    // Special values such as not-a-date-time have no calendar day, so their month could not index
    // the table below.
    if (time.is_special())
        return std::string();
    // English month names whatever the user's language: the format fixes them.
    static char const* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    boost::gregorian::date const day = time.date();
    // Two digits, three letters, two digits and the terminator fill the eight bytes exactly. The
    // century is dropped: 1 January 2030 becomes 01JAN30.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d%s%02d", static_cast<int>(day.day()), months[day.month() - 1],
                  static_cast<int>(day.year() % 100));
    return buffer;
}

void SdefExportEngine::remapIds()
{
    m_calendarCodes.clear();
    m_sdefIds.clear();
    bool const alphanumericCalendars = sdefOptions().alphanumeric_calendar_codes;
    int n = 0;
    for (auto const& calendar : manager().getCalendars()) {
        ++n;
        // Adding 55 maps the tenth calendar to 65, the letter A, and the thirty-fifth to 90, the
        // letter Z. Numbers outside that range, or any number when the option is off, are written
        // in decimal.
        std::string const code = alphanumericCalendars && n >= 10 && n <= kMostAlphanumericCalendars
                                     ? std::string(1, static_cast<char>(n + 55))
                                     : std::to_string(n);
        m_calendarCodes[calendar] = code;
    }

    std::vector<Activity const*> const activities = qvlexch::activitiesInIdOrder(manager());
    if (sdefOptions().alphanumeric_activity_ids) {
        // IDs as they are, cut to the field where they are longer; a cut that meets another ID gets a
        // number at its end instead.
        std::set<std::string> used;
        // All original IDs are reserved before the first cut, so a shortened ID cannot take one
        // that belongs to an activity later in the order.
        for (Activity const* activity : activities)
            used.insert(activity->getId().utf8_string());
        for (Activity const* activity : activities) {
            std::string id = activity->getId().utf8_string();
            bool const replaced = toOneLine(id);
            if (replaced || id.size() > kIdWidth) {
                std::string cut = cutUtf8(id, kIdWidth);
                // The suffix takes its room from the ID, keeping the result within ten bytes.
                // FOUNDATION-01 is cut to FOUNDATION; FOUNDATION-02 then finds that taken and
                // becomes FOUNDATI~1. An ID that only had control characters replaced goes through
                // the same test, since the cleaned text may equal another activity's ID.
                for (int counter = 1; used.count(cut) != 0; ++counter) {
                    std::string const suffix = "~" + std::to_string(counter);
                    cut = cutUtf8(id, kIdWidth - suffix.size()) + suffix;
                }
                used.insert(cut);
                if (replaced)
                    report("Activity ID " + qvlexch::noticeName(text(id)) + kControlsReplaced +
                           (cut == id ? wxString() : "; it is written as " + text(cut)));
                else
                    report("Activity ID " + qvlexch::noticeName(text(id)) +
                           " is longer than 10 characters and is written as " + text(cut));
                id = cut;
            }
            m_sdefIds[activity] = id;
        }
        return;
    }
    // Each activity is known by the last number of its ID; activities that share one keep it in the order
    // of their IDs, the first keeping the number and the others moving to the next free ones above it.
    std::map<unsigned long long, std::vector<Activity const*>> groups;
    for (Activity const* activity : activities)
        groups[activity->getIdComponents().lastNumber()].push_back(activity);
    // The map's nodes stay put while groups are added above the one being walked.
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        std::vector<Activity const*>& members = group->second;
        // With A10, B10 and C11, the groups are 10 and 11. A10 keeps 10, B10 finds 11 taken and
        // moves to 12, and C11 keeps 11. Groups added this way lie above the current one and are
        // visited later, but with a single member they stay as they are.
        for (std::size_t i = 1; i < members.size(); ++i) {
            unsigned long long free = group->first + 1;
            while (groups.count(free) != 0)
                ++free;
            groups[free].push_back(members[i]);
        }
        members.resize(1);
    }
    // Each group now has exactly one member, so its number is unique. A number of more than ten
    // digits is reported but still stored whole, because cutting it could make it equal to
    // another.
    for (auto const& group : groups) {
        std::string const id = std::to_string(group.first);
        m_sdefIds[group.second.front()] = id;
        if (id.size() > kIdWidth)
            report("Activity " + qvlexch::noticeName(group.second.front()->getId()) + " is numbered " +
                   text(id) + ", which is longer than 10 characters");
    }
}

std::string const& SdefExportEngine::sdefId(Activity const* activity) const
{
    // Static so that a reference can be returned for an unmapped activity too. A reference to a
    // mapped ID lasts only until the next remapIds(), which clears the map.
    static std::string const none;
    auto const found = m_sdefIds.find(activity);
    return found == m_sdefIds.end() ? none : found->second;
}

void SdefExportEngine::report(wxString const& problem) const
{
    // One line each in the list, whatever names and IDs the problem quotes.
    wxString line = problem;
    for (auto it = line.begin(); it != line.end(); ++it) {
        if (*it < 0x20 || *it == 0x7F)
            *it = ' ';
    }
    LOG(WARNING) << "SDEF export: " << line.utf8_string();
    m_problems.push_back(line);
}

std::string SdefExportEngine::fitted(std::string const& given, std::size_t width, wxString const& what) const
{
    std::string value = given;
    if (toOneLine(value))
        report(what + kControlsReplaced);
    // The width is tested after the replacement, which can shorten the text. A value that had
    // control characters and is still too long is reported twice, once for each change.
    if (value.size() <= width)
        return value;
    std::string const cut = cutUtf8(value, width);
    report(what + wxString::Format(" is longer than %zu characters and is cut to ", width) + "\"" +
           text(cut) + "\"");
    return cut;
}

std::string SdefExportEngine::number(long long value, std::size_t width, wxString const& what) const
{
    // A minus sign takes a column as well: -100 needs four.
    std::string const digits = std::to_string(value);
    if (digits.size() > width)
        report(what + " " + text(digits) + wxString::Format(" does not fit its %zu columns", width));
    return digits;
}

long long SdefExportEngine::days(schedule::BaseSpan const& span, wxString const& what) const
{
    // A span given in days is passed on unchanged; only other units go through working seconds and
    // can end up rounded.
    if (span.unit == schedule::Days)
        return span.count;
    qvlexch::WorkingTime const working;
    std::int64_t const seconds = qvlexch::workingSeconds(span, working);
    double const exact = static_cast<double>(seconds) / static_cast<double>(working.secondsPerDay);
    // llround takes halves away from zero. If a working day has 28800 seconds, a span of 43200
    // gives 1.5 and is written as 2, with a report because 2 differs from the exact value.
    auto const whole = static_cast<long long>(std::llround(exact));
    if (static_cast<double>(whole) != exact)
        report(what + wxString::Format(" is not a whole number of days and is written as %lld", whole));
    return whole;
}

// Compares the mapped IDs rather than the activities' own, so remapIds() must have run before
// sorting. A relationship without a successor counts as having an empty ID.
bool SuccessorSdefIdSort::operator()(Relationship const& a, Relationship const& b) const
{
    return Activity::idLessThan(wxString::FromUTF8(engine->sdefId(a.getSuccessor())),
                                wxString::FromUTF8(engine->sdefId(b.getSuccessor())));
}

bool PredecessorSdefIdSort::operator()(Relationship const& a, Relationship const& b) const
{
    return Activity::idLessThan(wxString::FromUTF8(engine->sdefId(a.getPredecessor())),
                                wxString::FromUTF8(engine->sdefId(b.getPredecessor())));
}

} // namespace qvlexp
