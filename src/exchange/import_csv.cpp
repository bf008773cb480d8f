#include "exchange/import_csv.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/optional.hpp>
#include <glog/logging.h>
#include <wx/arrstr.h>
#include <wx/filename.h>

#include "document/projectmanager.h"
#include "exchange/calendarhours.h"
#include "exchange/csvrelationships.h"
#include "exchange/csvtext.h"
#include "exchange/elapsedtime.h"
#include "exchange/textcheck.h"
#include "exchangeoptions/exchangeui.h"
#include "exchangeoptions/exportproblems.h"
#include "exchangeoptions/importnotices.h"
#include "exchangeoptions/noticename.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "model/calendaractivity.h"
#include "model/notifier.h"
#include "model/storepoint.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace qvlimp {

namespace {

char const* const kWrongCsvOptions = "Import failure: Could not get the import options";
char const* const kCannotOpen = "Import failure: Could not open the specified file for reading";
char const* const kFinishesMoved =
    "Finishes the file gives otherwise than the duration ends on the activity's "
    "calendar (the file names no calendar), moved to where the duration ends";

// The columns the dialog offers, with their names.
struct NamedColumn {
    csv_column column;
    char const* name;
};
NamedColumn const kColumns[] = {
    {CSV_ACTIVITY_ID, "Activity ID"},
    {CSV_DESCRIPTION, "Description"},
    {CSV_ORIGINAL_DURATION, "Original Duration"},
    {CSV_REMAINING_DURATION, "Remaining Duration"},
    {CSV_START_TYPE, "Start Type"},
    {CSV_START_DATE, "Start Date"},
    {CSV_FINISH_TYPE, "Finish Type"},
    {CSV_FINISH_DATE, "Finish Date"},
    {CSV_CONSTRAINT_TYPE, "Constraint Type"},
    {CSV_CONSTRAINT_DATE, "Constraint Date"},
    {CSV_MILESTONE, "Milestone"},
    {CSV_BUDGETED_COST, "Budgeted Cost"},
    {CSV_PREDECESSORS, "Predecessors"},
    {CSV_SUCCESSORS, "Successors"},
};

// Without a display nobody can choose: the import is cancelled.
class CancellingCsvDialog : public CsvImportDialog {
public:
    bool choose(wxString const&, CsvImportChoices&) override { return false; }
};

std::shared_ptr<CsvImportDialog>& installedCsvDialog()
{
    static std::shared_ptr<CsvImportDialog> dialog = std::make_shared<CancellingCsvDialog>();
    return dialog;
}

CsvImportOptions* checkedCsvOptions(std::shared_ptr<ImportOptions> const& options)
{
    if (!options || options->format() != IMPORT_CSV)
        return nullptr;
    return dynamic_cast<CsvImportOptions*>(options.get());
}

wxString csvText(std::string const& utf8)
{
    return wxString::FromUTF8(utf8);
}

// How many lines of the stream hold something (an upper bound of its rows), the stream left at its start
// again: empty lines are skipped by the import, so that a file of line ends alone asks for no room. `going`
// is asked after each block read; none when it answers false.
template <typename Going> boost::optional<std::size_t> countFilledLines(std::istream& in, Going going)
{
    std::size_t count = 0;
    char previous = '\n';
    std::vector<char> block(std::size_t(1) << 20);
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        if (!going())
            return boost::none;
        char const* const begin = block.data();
        char const* const end = begin + in.gcount();
        for (char const* c = begin;;) {
            char const* const lineEnd = std::find(c, end, '\n');
            if (lineEnd == end)
                break;
            count += (lineEnd != begin ? lineEnd[-1] : previous) != '\n' ? 1 : 0;
            c = lineEnd + 1;
        }
        previous = end[-1];
    }
    count += previous != '\n' ? 1 : 0;
    in.clear();
    in.seekg(0);
    return count;
}

// The share of the progress bar that reading the rows takes; making the relationships takes the rest.
int const kRowsShare = 90;

// The bar of a long import, which the user can stop: moved when its percentage changes, and at least every
// tenth of a second, so that a file of many rows pays for a few hundred updates and a Cancel is heard however
// long one percent takes.
class ImportProgress {
public:
    ImportProgress() : m_progress(exchangeUi().beginCancellableProgress("Importing CSV", "Reading rows", 100))
    {
    }

    // False once the user asked to stop.
    bool reached(int percent)
    {
        auto const now = std::chrono::steady_clock::now();
        if (percent == m_shown && now - m_updated < std::chrono::milliseconds(100))
            return true;
        m_shown = percent;
        m_updated = now;
        bool const relating = percent >= kRowsShare;
        m_progress->update(percent, relating && !m_relating ? wxString("Making relationships") : wxString());
        m_relating = relating;
        if (!m_progress->cancelled())
            return true;
        LOG(WARNING) << "CSV Import: cancelled by the user; nothing is imported";
        return false;
    }

private:
    std::unique_ptr<ExchangeProgress> m_progress;
    int m_shown = -1;
    std::chrono::steady_clock::time_point m_updated;
    bool m_relating = false;
};

} // namespace

wxString csvColumnName(csv_column column)
{
    for (NamedColumn const& named : kColumns) {
        if (named.column == column)
            return named.name;
    }
    return wxString();
}

CsvColumnMap csvColumnsFromHeader(std::string const& header, char delimiter)
{
    CsvColumnMap columns;
    for (auto const& field : qvlexch::csvParseFields(header, delimiter)) {
        for (NamedColumn const& named : kColumns) {
            if (field.second == named.name)
                columns[named.column] = field.first;
        }
    }
    return columns;
}

CsvImportChoices CsvImportChoices::forFile(wxString const& path)
{
    CsvImportChoices choices;
    std::ifstream in(std::string(path.fn_str()), std::ios::binary);
    qvlexch::CsvRecordReader reader(in, choices.delimiter);
    std::string header;
    int line = 0;
    if (reader.next(header, line))
        choices.indices = csvColumnsFromHeader(header, choices.delimiter);
    return choices;
}

CsvImportDialog& csvImportDialog()
{
    return *installedCsvDialog();
}

std::shared_ptr<CsvImportDialog> setCsvImportDialog(std::shared_ptr<CsvImportDialog> dialog)
{
    if (!dialog)
        dialog = std::make_shared<CancellingCsvDialog>();
    installedCsvDialog().swap(dialog);
    return dialog;
}

CsvImportEngine::CsvImportEngine(ProjectManager* manager, std::shared_ptr<ImportOptions> options)
    : ImportEngine(manager, options), m_csvOptions(checkedCsvOptions(options))
{
    if (!m_csvOptions) {
        LOG(ERROR) << "CSV Import failure: Could not get the import options";
        throw std::runtime_error(kWrongCsvOptions);
    }
}

CsvImportEngine::~CsvImportEngine() = default;

void CsvImportEngine::setChoices(CsvImportChoices const& choices)
{
    m_indices = choices.indices;
    m_csvOptions->header = choices.header;
    m_csvOptions->startLine = std::max(0, choices.startLine);
    m_csvOptions->workdayHours = choices.workdayHours;
    m_csvOptions->workdaysPerWeek = choices.workdaysPerWeek;
    m_csvOptions->workdaysPerYear = choices.workdaysPerYear;
    m_delimiter = choices.delimiter;
    m_scheduleAfterImport = choices.scheduleAfterImport;
}

bool CsvImportEngine::prepare()
{
    wxString path;
    if (!exchangeUi().chooseOpenFile("Import CSV file...", "CSV Files|*.csv;*.txt", path))
        return false;
    // A file that holds no text holds no table: refused before anything is made of it.
    std::string const notText = qvlexch::notTextReason(std::string(path.fn_str()));
    if (!notText.empty()) {
        wxString const message =
            "The file '" + wxFileName(path).GetFullName() +
            "' cannot be imported as comma-separated values: " + wxString::FromUTF8(notText) + ".";
        LOG(ERROR) << "CSV Import: " << message.utf8_string();
        exchangeUi().showError("CSV Import Error", message);
        return false;
    }
    if (!std::ifstream(std::string(path.fn_str()), std::ios::binary).is_open()) {
        wxString const message = "The file '" + wxFileName(path).GetFullName() + "' cannot be read.";
        LOG(ERROR) << "CSV Import: " << message.utf8_string();
        exchangeUi().showError("CSV Import Error", message);
        return false;
    }
    m_filePath = path;
    // The project is named after its file.
    m_manager->m_title = wxFileName(path).GetName();
    auto const layout = m_manager->getActiveLayout();
    if (layout && layout->SP()) {
        ActivityManager& manager = *layout->SP()->activityManager();
        for (auto const& calendar : ActivityManager::standardCalendars()) {
            if (!manager.lookupCalendar(calendar->name()))
                manager.addCalendar(calendar);
        }
        manager.setDefaultCalendar(manager.lookupCalendar("5 Day"));
    }
    CsvImportChoices choices = CsvImportChoices::forFile(path);
    if (!csvImportDialog().choose(path, choices))
        return false;
    setChoices(choices);
    return true;
}

CsvImportEngine::ParsedLine CsvImportEngine::CsvParseLine(std::string const& line, char delimiter)
{
    return qvlexch::csvParseFields(line, delimiter);
}

bool CsvImportEngine::isMapped(csv_column column) const
{
    auto const found = m_indices.find(column);
    return found != m_indices.end() && found->second > 0;
}

std::string const* CsvImportEngine::field(ParsedLine const& line, csv_column column) const
{
    auto const mapped = m_indices.find(column);
    if (mapped == m_indices.end() || mapped->second <= 0)
        return nullptr;
    auto const found = line.find(mapped->second);
    if (found == line.end() || found->second.empty())
        return nullptr;
    return &found->second;
}

namespace {

// A day as the notices show it, as the file writes it.
std::string noticeDay(gr::date const& day)
{
    return gr::to_iso_extended_string(day);
}

// Seconds from midnight as "08:00".
std::string clockText(std::int64_t seconds)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60));
    return text;
}

} // namespace

CsvImportEngine::Row CsvImportEngine::makeActivity(ParsedLine const& line)
{
    Storepoint& sp = *m_manager->getActiveLayout()->SP();
    ActivityManager& manager = *sp.activityManager();
    std::string const* const idText = field(line, CSV_ACTIVITY_ID);
    wxString const id = idText ? csvText(qvlexch::unguardFormula(*idText)) : m_newIds.after(sp, "0");
    // Durations of part of a day keep their hours: the activity then counts in hours (or finer) too.
    std::string const* const durationText = field(line, CSV_ORIGINAL_DURATION);
    std::string const* const remainingText = field(line, CSV_REMAINING_DURATION);
    boost::optional<Length> const duration =
        durationText ? boost::make_optional(readDuration(*durationText)) : boost::none;
    boost::optional<Length> const remaining =
        remainingText ? boost::make_optional(readDuration(*remainingText)) : boost::none;
    schedule::BaseUnit unit = m_manager->baseUnit();
    bool elapsed = false;
    for (auto const& length : {duration, remaining})
        if (length && length->span.count != 0) {
            unit = std::min(unit, length->span.unit);
            elapsed = elapsed || length->elapsed;
        }
    // Lengths of work in hours are working hours of the day the file counts in: a calendar of whole days
    // would count them as hours of the clock, through the night.
    if (!elapsed && unit < schedule::Days)
        workTheDay(manager.getDefaultCalendar());
    Row row;
    row.activity = std::make_unique<Activity>(id, unit);
    Activity& activity = *row.activity;
    if (std::string const* type = field(line, CSV_MILESTONE))
        activity.setType(parseMilestone(*type));
    else if (duration && duration->span.count == 0 && (!remaining || remaining->span.count == 0))
        // A task of no length would end the instant it starts, which its finish day shows as the day before
        // its start: a row of no duration that says no kind is a milestone, dated by its finish where it has
        // one, as the other formats read such a row.
        activity.setType(field(line, CSV_FINISH_DATE) ? Activity::FinishMilestone : Activity::StartMilestone);
    // A task of elapsed time works on the calendar that runs around the clock, as its length does.
    if (elapsed && activity.getType() == Activity::Task)
        row.calendar = qvlexch::elapsedCalendarOf(manager);
    CalendarActivity dated(&activity, row.calendar ? row.calendar : manager.getDefaultCalendar());
    dated.setCurrentStart(pt::ptime(schedule::today()), DurationLocked);
    if (std::string const* description = field(line, CSV_DESCRIPTION))
        activity.setDescription(csvText(qvlexch::unguardFormula(*description)));
    std::string const* const start = field(line, CSV_START_DATE);
    std::string const* const finish = field(line, CSV_FINISH_DATE);
    // A milestone or flag has one date: a start type opens the day of its start field, a finish type closes
    // the day of its finish field; the other field (the same day, or the day before in older files) only
    // stands in when that one is missing.
    Activity::Type const type = activity.getType();
    bool const datedByStart = start && !(Activity::isFinishType(type) && finish);
    bool const datedByFinish = finish && !(Activity::isStartType(type) && start);
    boost::optional<pt::ptime> const startDate =
        start ? boost::make_optional(parseDate(*start)) : boost::optional<pt::ptime>();
    boost::optional<pt::ptime> const finishDate =
        finish ? boost::make_optional(parseDate(*finish)) : boost::optional<pt::ptime>();
    if (datedByStart)
        dated.setCurrentStart(*startDate, DurationLocked);
    if (datedByFinish)
        dated.setCurrentFinish(*finishDate + schedule::BaseSpan(1, schedule::Days), StartLocked);
    if (startDate) {
        // A finish milestone dated by its finish starts where that put it.
        pt::ptime const earliest = datedByStart ? *startDate : activity.getCurrentStart();
        if (m_earliestStart.is_special() || earliest < m_earliestStart)
            m_earliestStart = earliest;
    }
    if (std::string const* type = field(line, CSV_START_TYPE); type && start) {
        if (parseDateType(*type))
            activity.setStartActual(activity.getCurrentStart());
        else
            activity.setStartEarly();
    }
    bool actualFinish = false;
    if (std::string const* type = field(line, CSV_FINISH_TYPE); type && finish) {
        actualFinish = parseDateType(*type);
        if (actualFinish)
            activity.setFinishActual(activity.getCurrentFinish());
        else
            activity.setFinishEarly();
    }
    if (duration)
        dated.setOriginalDuration(duration->span, StartLocked);
    if (remaining)
        dated.setRemainingDuration(remaining->span);
    std::string const* const constraintType = field(line, CSV_CONSTRAINT_TYPE);
    std::string const* const constraintDate = field(line, CSV_CONSTRAINT_DATE);
    if (constraintType && constraintDate)
        activity.setConstraint(parseConstraint(*constraintType, *constraintDate));
    if (std::string const* cost = field(line, CSV_BUDGETED_COST))
        activity.setCost(currency_t(std::llround(parseCurrency(*cost) * 1000.0)));
    std::string const* relationships =
        isMapped(CSV_PREDECESSORS) ? field(line, CSV_PREDECESSORS) : field(line, CSV_SUCCESSORS);
    if (relationships) {
        std::string const key = activity.getId().utf8_string();
        std::string const value = qvlexch::unguardFormula(*relationships);
        auto const [found, added] = m_relationshipIndex.emplace(key, m_relationships.size());
        if (added)
            m_relationships.emplace_back(key, value);
        else
            m_relationships[found->second].second = value;
    }
    bool const noStart = activity.getCurrentStart().is_not_a_date_time();
    bool const noFinish = activity.getCurrentFinish().is_not_a_date_time();
    if (noStart && noFinish)
        dated.setCurrentStart(pt::ptime(schedule::today()), DurationLocked);
    else if (noStart)
        dated.setOriginalDuration(activity.getOriginalDuration(), FinishLocked);
    else if (noFinish)
        dated.setOriginalDuration(activity.getOriginalDuration(), StartLocked);
    // The duration ends an unstarted task where its calendar counts it to: a finish the file gives elsewhere
    // (the file names no calendar) moves, and is named. Work under way ends where its progress puts it.
    pt::ptime const ends = activity.getCurrentFinish();
    if (type == Activity::Task && datedByStart && finishDate && duration && !activity.hasActualStart() &&
        !actualFinish && !ends.is_special() && (ends - pt::seconds(1)).date() != finishDate->date())
        row.movedFinish = qvlexch::noticeName(activity.getId().utf8_string()) + " (" +
                          noticeDay(finishDate->date()) + " as " + noticeDay((ends - pt::seconds(1)).date()) +
                          ")";
    // The days the file gives the activity, which the schedule may move it off.
    if (startDate && !Activity::isFinishType(type))
        row.fileFirst = startDate->date();
    if (finishDate && !Activity::isStartType(type))
        row.fileLast = finishDate->date();
    return row;
}

void CsvImportEngine::workTheDay(std::shared_ptr<schedule::Calendar> const& calendar)
{
    std::int64_t const day = workingDaySeconds();
    if (!calendar || !qvlexch::workDayOf(*calendar, day))
        return;
    std::string times;
    for (auto const& [from, to] : qvlexch::dayTimesOf(day))
        times += (times.empty() ? "" : ", ") + clockText(from) + "-" + clockText(to);
    m_notices.add("Calendars given the working hours of the file's day of " + std::to_string(day / 3600) +
                      " hours (" + times +
                      "), so that its lengths of hours count working hours, not hours "
                      "of the clock",
                  calendar->name());
}

bool CsvImportEngine::run()
{
    std::ifstream in(std::string(m_filePath.fn_str()), std::ios::binary);
    if (m_filePath.empty() || !in.is_open()) {
        LOG(ERROR) << "CSV Import failure: Could not open the specified file for reading";
        throw std::runtime_error(kCannotOpen);
    }
    // Rows that no column names would become blank activities, one per line of whatever the file holds.
    if (!isMapped(CSV_ACTIVITY_ID) && !isMapped(CSV_DESCRIPTION)) {
        wxString const message = "The file '" + wxFileName(m_filePath).GetFullName() +
                                 "' was not imported: no column is assigned to the activity ID or the "
                                 "description, so its lines would make activities of nothing.";
        LOG(ERROR) << "CSV Import: " << message.utf8_string();
        exchangeUi().showError("CSV Import Error", message);
        return false;
    }
    in.seekg(0, std::ios::end);
    std::streamoff const fileSize = std::max<std::streamoff>(1, in.tellg());
    in.seekg(0);
    Storepoint& sp = *m_manager->getActiveLayout()->SP();
    ActivityManager& manager = *sp.activityManager();
    // The bar shows from the start: counting the lines of a large file takes a moment too.
    ImportProgress progress;
    // Room for a row per line at once: the indexes of a large file then never grow and move their entries
    // while the rows are read.
    boost::optional<std::size_t> const lines =
        countFilledLines(in, [&progress] { return progress.reached(0); });
    if (!lines)
        return false;
    manager.reserveActivities(manager.getActivityCount() + *lines);
    m_relationships.reserve(*lines);
    m_relationshipIndex.reserve(*lines);
    m_leftOut.clear();
    m_fileDays.clear();
    m_notices = qvlexch::ImportNotices();
    m_earliestStart = pt::ptime(pt::not_a_date_time);
    qvlexch::CsvRecordReader reader(in, m_delimiter);
    std::string record;
    int lineNumber = 0;
    std::size_t headerFields = 0;
    std::streamoff read = 0;
    while (reader.next(record, lineNumber)) {
        read += static_cast<std::streamoff>(record.size()) + 1;
        if (!progress.reached(static_cast<int>(read * kRowsShare / fileSize)))
            return false;
        if (lineNumber == 1 && m_csvOptions->header)
            headerFields = CsvParseLine(record, m_delimiter).size();
        if (lineNumber <= m_csvOptions->startLine || record.empty())
            continue;
        try {
            ParsedLine const fields = CsvParseLine(record, m_delimiter);
            if (reader.atEnd() && !keepLastRow(fields, headerFields, reader.recordEnded(), lineNumber))
                continue;
            Row row = makeActivity(fields);
            Activity* const created = manager.createActivity(row.activity);
            m_newIds.added(created);
            if (!created)
                m_leftOut.push_back(wxString::Format("Line %d: the activity ID ", lineNumber) +
                                    row.activity->getId() +
                                    " is that of an earlier row; the row was left out");
            if (created && row.calendar) {
                manager.assignCalendar(created, row.calendar);
                m_notices.add(qvlexch::elapsedCalendarNotice(row.calendar->name()),
                              created->getId().utf8_string());
            }
            if (created && !row.movedFinish.empty())
                m_notices.addWhole(kFinishesMoved, row.movedFinish);
            if (created)
                m_fileDays.push_back({created, row.fileFirst, row.fileLast});
        } catch (std::exception const& error) {
            wxString const message =
                "Import Error: " + csvText(error.what()) + wxString::Format(" on line %d", lineNumber);
            LOG(ERROR) << message.utf8_string();
            if (!exchangeUi().askYesNo("CSV Import Error",
                                       message + "\n\nWould you like to continue importing?"))
                return false;
            m_leftOut.push_back(wxString::Format("Line %d: ", lineNumber) + csvText(error.what()) +
                                "; the row was left out");
        }
    }
    m_relationshipProblems.clear();
    for (std::size_t n = 0; n < m_relationships.size(); ++n) {
        auto const& entry = m_relationships[n];
        if (!progress.reached(kRowsShare + static_cast<int>(n * (100 - kRowsShare) / m_relationships.size())))
            return false;
        // The keyed activity is the line's own; a line whose activity was refused (its ID taken) has none.
        if (manager.hasActivity(csvText(entry.first)))
            makeRelationships(entry.first, entry.second);
    }
    if (manager.getActivityCount() == 0) {
        wxString const message =
            "The file '" + wxFileName(m_filePath).GetFullName() +
            "' holds no row that could be imported as an activity: nothing was imported.";
        LOG(ERROR) << "CSV Import: " << message.utf8_string();
        exchangeUi().showError("CSV Import Error", message);
        return false;
    }
    // The project starts where the file's first activity starts, before or after today; a file without
    // dates starts today.
    if (m_earliestStart.is_special())
        m_earliestStart = pt::ptime(schedule::today());
    sp.setProjectStart(m_earliestStart);
    sp.setDataDate(progressDataDate().value_or(m_earliestStart));
    sp.setProposedDataDate(sp.dataDate());
    noteUnheldStarts();
    if (m_scheduleAfterImport)
        noteScheduleMoves();
    std::vector<wxString> problems = m_leftOut;
    if (m_newIds.numbered() != 0)
        problems.push_back("Rows without an activity ID: " +
                           wxString::FromUTF8(qvlexch::numberedNotice(
                               m_newIds.numbered(), m_newIds.firstNumbered().utf8_string(),
                               m_newIds.lastNumbered().utf8_string())));
    if (!m_notices.empty()) {
        wxArrayString const lines = wxSplit(wxString::FromUTF8(m_notices.text()), '\n', '\0');
        problems.insert(problems.end(), lines.begin(), lines.end());
    }
    problems.insert(problems.end(), m_relationshipProblems.begin(), m_relationshipProblems.end());
    qvlexch::showExchangeProblems(
        "CSV Import",
        "The file was imported, but some of it was left out or brought in otherwise than it stands:",
        problems);
    return true;
}

boost::optional<pt::ptime> CsvImportEngine::progressDataDate()
{
    // The file gives no data date, but its progress bounds it: the data date comes after every day of work
    // the file reports, the first day of an activity under way and the last of one done.
    ActivityManager const& manager = *m_manager->getActiveLayout()->SP()->activityManager();
    // Made with a value in place so that the compiler sees it set (boost::optional's known false warning).
    boost::optional<gr::date> worked = boost::make_optional(false, gr::date());
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
        Activity const* const activity = *it;
        if (!activity->hasActualStart() || activity->getCurrentStart().is_special())
            continue;
        gr::date const day = activity->hasActualFinish() && !activity->getCurrentFinish().is_special()
                                 ? activity->getCurrentLast().date() + gr::days(1)
                                 : activity->getCurrentStart().date();
        if (!worked || *worked < day)
            worked = day;
    }
    if (!worked)
        return boost::none;
    m_notices.addWhole("The file gives no data date: the project's is the day after the last day of work it "
                       "reports",
                       noticeDay(*worked));
    return pt::ptime(*worked);
}

void CsvImportEngine::noteScheduleMoves()
{
    Storepoint& sp = *m_manager->getActiveLayout()->SP();
    ActivityManager& manager = *sp.activityManager();
    // The window schedules the project once the import is done; the activities keep the file's dates until
    // then.
    std::vector<std::pair<pt::ptime, pt::ptime>> imported;
    imported.reserve(m_fileDays.size());
    for (FileDays const& days : m_fileDays)
        imported.emplace_back(days.activity->getCurrentStart(), days.activity->getCurrentFinish());
    bool scheduled = false;
    {
        // The window schedules the project again once it opens and tells what that run meets (a loop, dates
        // past the years the dates hold): this run only finds what moves.
        ModelNotifierSilenced const quiet;
        scheduled = manager.scheduleActivities(sp.dataDate(), m_manager->getActiveLayout()->schedulingOptions());
    }
    auto const putBack = [&] {
        for (std::size_t i = 0; i < m_fileDays.size(); ++i) {
            m_fileDays[i].activity->setCurrentStart(imported[i].first);
            m_fileDays[i].activity->setCurrentFinish(imported[i].second);
        }
    };
    if (!scheduled) {
        // A run that stopped may have written some of its dates: the project keeps the file's.
        putBack();
        return;
    }
    std::string const what =
        "Activities the schedule moves off the days the file gives them (the file names no "
        "calendar: each works on '" +
        (manager.getDefaultCalendar() ? manager.getDefaultCalendar()->name() : std::string()) +
        "', or on the calendar of elapsed time)";
    auto const shown = [](boost::optional<gr::date> const& first, boost::optional<gr::date> const& last) {
        std::string text = first ? noticeDay(*first) : std::string();
        if (last && (!first || *last != *first))
            text += (text.empty() ? "" : " to ") + noticeDay(*last);
        return text;
    };
    for (FileDays const& days : m_fileDays) {
        Activity const* const activity = days.activity;
        if (m_unheld.count(activity) != 0)
            continue;
        boost::optional<gr::date> first = boost::make_optional(false, gr::date());
        boost::optional<gr::date> last = boost::make_optional(false, gr::date());
        if (days.first && !activity->getCurrentStart().is_special())
            first = activity->getCurrentStart().date();
        if (days.last && !activity->getCurrentFinish().is_special())
            last = activity->getCurrentLast().date();
        if (first == days.first && last == days.last)
            continue;
        m_notices.addWhole(what, qvlexch::noticeName(activity->getId().utf8_string()) + " (" +
                                     shown(days.first, days.last) + " as " + shown(first, last) + ")");
    }
    putBack();
}

void CsvImportEngine::noteUnheldStarts()
{
    Storepoint const& sp = *m_manager->getActiveLayout()->SP();
    ActivityManager const& manager = *sp.activityManager();
    m_unheld.clear();
    // The schedule starts such work at the data date, the project's start unless the file reports progress.
    gr::date const dataDate = sp.dataDate().date();
    std::string const what =
        "Early starts after the data date that no predecessor or constraint of the file holds, which the "
        "schedule moves to the data date (" +
        noticeDay(dataDate) + ")";
    // In the order of the file's rows.
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
        Activity const* const activity = *it;
        // A finish milestone's one date is the day it closes.
        pt::ptime const dated = Activity::isFinishType(activity->getType()) ? activity->getCurrentLast()
                                                                            : activity->getCurrentStart();
        if (activity->hasActualStart() || dated.is_special() || dated.date() <= dataDate ||
            activity->getConstraint().type != AsSoonAsPossible ||
            !manager.getActivityPredecessorRelationships(activity).empty())
            continue;
        m_notices.addWhole(what, qvlexch::noticeName(activity->getId().utf8_string()) + " (" +
                                     noticeDay(dated.date()) + ")");
        m_unheld.insert(activity);
    }
}

bool CsvImportEngine::keepLastRow(ParsedLine const& fields, std::size_t headerFields, bool ended,
                                  int lineNumber)
{
    bool const fewer = headerFields != 0 && fields.size() < headerFields;
    if (ended && !fewer)
        return true;
    std::string const line = std::to_string(lineNumber);
    m_leftOut.push_back(wxString::FromUTF8(qvlexch::cutShortNotice(
        ended ? "The file's last row, on line " + line + ", holds " + std::to_string(fields.size()) +
                    " of the header's " + std::to_string(headerFields) + " fields"
              : "The file ends inside the row on line " + line +
                    ", without the line end that closes every row")));
    wxString missing;
    for (auto const& mapped : m_indices) {
        if (mapped.second > 0 && fields.find(mapped.second) == fields.end())
            missing += (missing.empty() ? "" : ", ") + csvColumnName(mapped.first);
    }
    if (missing.empty())
        return true;
    LOG(WARNING) << "CSV Import: the last row, on line " << lineNumber << ", lacks fields it maps; left out";
    m_leftOut.push_back("Line " + line + ": without the fields the import reads (" + missing +
                        "); the row was left out");
    return false;
}

void CsvImportEngine::makeRelationships(std::string const& id, std::string const& relationships)
{
    ActivityManager& manager = *m_manager->getActiveLayout()->SP()->activityManager();
    bool const predecessors = isMapped(CSV_PREDECESSORS);
    wxString const self = csvText(id);
    for (std::string const& entry : qvlexch::csvRelationshipEntries(relationships)) {
        // The first reading that names an activity of the file and whose lag reads is the one meant.
        wxString problem = "cannot be read";
        boost::optional<Relationship> made;
        bool elapsedLag = false;
        for (qvlexch::CsvRelationshipEntry const& reading : qvlexch::csvRelationshipReadings(entry)) {
            wxString const other = csvText(reading.id);
            if (!manager.hasActivity(other)) {
                problem = "names no activity of the file";
                continue;
            }
            Activity const* const otherActivity = *manager.getActivityPtr(other);
            Activity const* const selfActivity = *manager.getActivityPtr(self);
            Relationship relationship(predecessors ? otherActivity : selfActivity,
                                      predecessors ? selfActivity : otherActivity, reading.type);
            if (!reading.lag.empty()) {
                try {
                    Length const lag = readLag(reading.lag);
                    relationship.m_lag = lag.span;
                    elapsedLag = lag.elapsed && lag.span.count != 0;
                } catch (std::exception const&) {
                    problem = "has a lag that cannot be read";
                    continue;
                }
            }
            made = relationship;
            break;
        }
        if (made) {
            // A duplicate is there already; a link to itself or one that closes a loop the schedule cannot
            // have.
            int const result = manager.createRelationship(*made, true);
            if (result == 4 && elapsedLag)
                qvlexch::noteElapsedLag(m_notices, manager, *made,
                                        qvlexch::noticeName(made->getPredecessor()->getId().utf8_string()) +
                                            " to " +
                                            qvlexch::noticeName(made->getSuccessor()->getId().utf8_string()));
            if (result == 0)
                problem = "relates the activity to itself";
            else if (result == 3)
                problem = "would close a loop";
            else
                continue;
        }
        LOG(ERROR) << "CSV Import: relationship \"" << entry << "\" of activity '" << id
                   << "' left out: " << problem.utf8_string();
        m_relationshipProblems.push_back("Activity " + self +
                                         (predecessors ? ", predecessor \"" : ", successor \"") +
                                         csvText(entry) + "\": " + problem);
    }
}

} // namespace qvlimp
