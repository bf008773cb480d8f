/*
 * Writes a project as an MPX text file: comma-separated records, one to a line apart from breaks
 * inside quoted text, each opened by its record number. export_file sets the order of the records,
 * the write methods lay out their fields, and the convert methods turn stored values into the
 * texts that the project's own currency, date and duration settings call for. Those settings go
 * out first, because the later texts are punctuated and counted by them. Resource and task columns
 * follow bit sets in the project, walked in the same ascending order by the definition records and
 * the data records, so the two must stay in step. Text that cannot be kept as it is gets noted
 * under the current subject, and the caller receives that list at the end.
 */
#include "prjconv/prjconv/mpx_export.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "prjconv/prjconv/mpx_fields.h"

namespace mpp {

namespace {
// The number under which the numeric definition announces the one column that the four link fields
// share.
const int firstLinkField = 70;
// These four field numbers collapse into a single predecessor column. writeDefinitionRecord and
// writeTaskRecord both write it at the first of them that is set and skip the rest, so a change to
// this set needs the same change to the case labels 70, 71, 74 and 75 in writeTaskRecord.
bool isLinkField(int n)
{
    return n == 70 || n == 71 || n == 74 || n == 75;
}
} // namespace

// For callers with no interest in changed texts: the list is collected as usual and dropped.
void exportProjectMpx(std::ostream& out, const project_file& project)
{
    std::vector<mpx_text_change> changes;
    exportProjectMpx(out, project, changes);
}

// The caller's list is assigned only after the export has finished. If export_file throws, the
// list keeps its earlier content, while the stream may already hold part of the records.
void exportProjectMpx(std::ostream& out, const project_file& project, std::vector<mpx_text_change>& changes)
{
    mpx_export writer(out, project);
    writer.export_file();
    changes = writer.textChanges();
}

// A stream cannot be copied, so the writer works on the caller's own, which has to outlive it.
mpx_export::mpx_export(std::ostream& out, const project_file& project) : out_(out), project_(project) {}

// Runs the whole export in file order. Settings come before the values formatted by them, and
// resources before the tasks whose assignments name them. Empty pointers in the project's
// collections are passed over. Before each part, beginSubject names the owner of the texts that
// follow; a part written without it would have its changed texts reported under the part before.
void mpx_export::export_file()
{
    locale_ = std::locale::classic();
    // A second export with the same writer starts with an empty list and does not repeat the
    // changes of the first.
    changes_.clear();
    beginSubject(mpx_text_change::project, 0, std::string());
    writeFileRecord();
    writeCurrencyRecord();
    writeDefaultsRecord();
    writeDateTimeRecord();
    for (const auto& entry : project_.calendars)
        if (entry.second) {
            beginSubject(mpx_text_change::calendar, 0, entry.second->name);
            writeCalendar(*entry.second, false);
        }
    // The calendar loop leaves its last calendar as the subject. The header and the resource
    // definitions belong to the project again.
    beginSubject(mpx_text_change::project, 0, std::string());
    writeProjectHeaderRecord();
    writeTextResourceDefinitionRecord();
    writeNumericResourceDefinitionRecord();
    for (const auto& entry : project_.resources)
        if (entry.second) {
            beginSubject(mpx_text_change::resource, entry.second->uid, entry.second->name);
            writeResource(*entry.second);
        }
    // Back to the project after the resources, so that a changed column name in the task
    // definition is not charged to the last resource.
    beginSubject(mpx_text_change::project, 0, std::string());
    writeTextTaskDefinitionRecord();
    writeNumericTaskDefinitionRecord();
    for (const auto& entry : project_.tasks)
        if (entry.second) {
            beginSubject(mpx_text_change::task, entry.second->uid, entry.second->name);
            writeTask(*entry.second);
        }
    beginSubject(mpx_text_change::project, 0, std::string());
    for (const auto& link : project_.project_names)
        if (link)
            writeProjectNamesRecord(*link);
    for (const auto& link : project_.dde_links)
        if (link)
            writeDdeLinksRecord(*link);
}

// Writes only the number. Since writeRawField puts its comma in front of the text, a record needs
// no separator here and none at its end: "20", then two fields, gives 20,a,b.
void mpx_export::beginRecord(const std::string& number)
{
    out_ << number;
}

// Ends the line and checks the stream. The flush comes before the check because a buffered stream
// may take the characters without complaint and fail only when they are passed on, on a full disk
// for instance. Checking here also stops the export at the first record that could not be written.
void mpx_export::endRecord()
{
    out_ << '\n';
    out_.flush();
    // A file cut short must not pass for a written one.
    if (!out_)
        throw std::runtime_error("MPX export: the file could not be written");
}

// Sets up the entry that convertText would add for this part of the project. Nothing enters the
// list yet: a part whose texts all convert unchanged leaves no trace. The flags are reset so that
// they do not carry over from the part before.
void mpx_export::beginSubject(mpx_text_change::subject_kind kind, int32_t uid, const std::string& name)
{
    subject_.subject = kind;
    subject_.uid = uid;
    subject_.name = name;
    subject_.changes = mpx::text_unchanged;
}

// Writes one field with its leading comma. An empty text still writes the comma, which keeps the
// later fields in their places. Expects text that has already been through convertText where it
// came from the project, as nothing is converted here.
void mpx_export::writeRawField(const std::string& text)
{
    out_ << ',';
    // Besides commas and quotes, blanks at either end would be trimmed by a reader, and a line break goes in
    // quotes as the notes have it: such texts are quoted too, so that they read back as written.
    const bool blankEnd = !text.empty() && (text.front() == ' ' || text.front() == '\t' ||
                                            text.back() == ' ' || text.back() == '\t');
    // The break byte that mpx names is searched for along with the usual line breaks, since a
    // converted text can carry it in their stead.
    if (!blankEnd && text.find_first_of(std::string(",\"\n\r") + mpx::lineBreakByte) == std::string::npos) {
        out_ << text;
        return;
    }
    out_ << '"';
    for (char c : text) {
        // A quote inside a quoted field is doubled, so that a reader does not take it for the end:
        // a"b goes out as "a""b".
        if (c == '"')
            out_ << '"';
        out_ << c;
    }
    out_ << '"';
}

// Converts a project text for the file and, when the conversion altered something, notes the kind
// of change under the current subject. The convert methods for money, dates and times pass the
// separators, symbol and day markers through here as well, so a change in one of those is noted
// under whichever task, resource or calendar is being written at that moment.
std::string mpx_export::convertText(const std::string& text) const
{
    unsigned changes = mpx::text_unchanged;
    std::string converted = mpx::utf8ToMpxText(text, changes);
    if (changes != mpx::text_unchanged) {
        // One entry for each part of the project, however many of its texts changed. A calendar, resource or
        // task is written in one stretch; only the project's own records come back after the others.
        auto const same = [this](const mpx_text_change& change) {
            return change.subject == subject_.subject && change.uid == subject_.uid &&
                   change.name == subject_.name;
        };
        auto entry = changes_.end();
        // The last entry is tried first, as it is the one for the current part whenever that part
        // has had a change already. The whole list is searched only for the project, which becomes
        // the subject several times with other parts in between.
        if (!changes_.empty() && same(changes_.back()))
            entry = changes_.end() - 1;
        else if (subject_.subject == mpx_text_change::project)
            entry = std::find_if(changes_.begin(), changes_.end(), same);
        // The entry is inserted with the unchanged flags of beginSubject; the flags of this text
        // are added below, in the same way as for an entry found.
        if (entry == changes_.end())
            entry = changes_.insert(changes_.end(), subject_);
        // Flags add up over the texts of a part, so one entry can report several kinds of change.
        entry->changes |= changes;
    }
    return converted;
}
std::string mpx_export::convertInt(long long value) const
{
    return std::to_string(value);
}
std::string mpx_export::convertBool(bool value) const
{
    return value ? "1" : "0";
}

// Formats an amount in ten-thousandths by the project's currency settings. With symbol "$" at
// position 1, "," and "." as separators and two digits, 12345678 becomes "$1,234.56": 1234 whole
// units, and 5678 cut to its first two digits rather than rounded. Positions 0 and 1 put the
// symbol directly after or before the number, 2 and 3 do the same with a blank between; any other
// position leaves the symbol out.
std::string mpx_export::convertMoney(long long amount) const
{
    const std::string symbol = convertText(project_.currency_symbol);
    const int position = project_.currency_symbol_position;
    std::string text;
    if (position == 1)
        text += symbol;
    else if (position == 3)
        text += symbol + " ";
    // The sign is removed in unsigned arithmetic because the lowest long long has no positive
    // counterpart and negating it directly would overflow.
    unsigned long long magnitude = amount < 0 ? 0ULL - static_cast<unsigned long long>(amount) : amount;
    // The minus comes after a leading symbol, as in "$-5.00".
    if (amount < 0)
        text += "-";
    const std::string whole = std::to_string(magnitude / 10000);
    const std::string thousands = convertText(project_.thousands_separator);
    for (size_t i = 0; i < whole.size(); ++i) {
        text += whole[i];
        size_t rest = whole.size() - i - 1;
        // A separator follows a digit when a multiple of three digits is still to come. For "1234"
        // that is after the 1, with three left; for "123" it happens nowhere, as nothing is left
        // after the last digit. Only the first character of the separator text is used.
        if (rest > 0 && rest % 3 == 0 && !thousands.empty())
            text += thousands[0];
    }
    if (project_.currency_digits > 0) {
        std::string fraction = std::to_string(magnitude % 10000);
        // Restores the leading zeros that the number lost: a remainder of 500 ten-thousandths is
        // "0500", and two digits of it are "05". Without them it would read as "50".
        fraction.insert(0, 4 - fraction.size(), '0');
        const std::string decimal = convertText(project_.decimal_separator);
        if (!decimal.empty())
            text += decimal[0];
        // The stored amount has four decimal places, so a larger digit setting still gives four.
        text += fraction.substr(0, std::min(project_.currency_digits, 4));
    }
    if (position == 2)
        text += " " + symbol;
    else if (position == 0)
        text += symbol;
    return text;
}

// Writes a rate as its amount, a slash and the letter of its unit, such as "25.00/h". Unit 0 means
// that there is no rate and gives an empty field, which differs from a rate of zero.
std::string mpx_export::convertRate(const pay_rate& rate) const
{
    if (rate.unit == 0)
        return std::string();
    // MPX has no rate per minute, and a bare "/" reads as per hour: such a rate goes out as its hourly
    // amount.
    if (rate.unit == per_minute && rate.amount <= LLONG_MAX / 60 && rate.amount >= LLONG_MIN / 60)
        return convertMoney(rate.amount * 60) + "/h";
    std::string text = convertMoney(rate.amount) + "/";
    switch (rate.unit) {
    case per_hour:
        return text + "h";
    case per_day:
        return text + "d";
    case per_week:
        return text + "w";
    case per_month:
        return text + "m";
    case per_year:
        return text + "y";
    default:
        return text;
    }
}

// The table is indexed by the constraint type, so its order must follow the type numbers. A type
// outside 1 to 7 gives the first name, the plain case without a constraint date.
std::string mpx_export::convertConstraint(int32_t type) const
{
    static const char* const names[] = {
        "As soon as possible", "As late as possible", "Finish no earlier than", "finish no later than",
        "must start on",       "must finish on",      "start no earlier than",  "start no later than"};
    return names[type >= 1 && type <= 7 ? type : 0];
}

// Writes the day of a time given in seconds; the time of day is dropped. Zero stands for no date
// and gives an empty field. Day and month are not padded, and the order and separator are those
// that record 12 declares: the same day is 7.3.2024 with order 1 and ".", and 3/7/2024 with the
// default order and "/".
std::string mpx_export::convertDate(int64_t time) const
{
    if (time == 0)
        return std::string();
    // Division in C++ rounds toward zero, but a time before day 0 belongs to the day below. For -1
    // the quotient is 0 and the remainder -1, so the day becomes -1; for -86400 the remainder is 0
    // and the quotient -1 stands.
    int64_t days = time / 86400 - (time % 86400 < 0 ? 1 : 0);
    int64_t year;
    unsigned month, day;
    mpx::civilFromDays(days, year, month, day);
    const std::string sep = convertText(project_.date_separator);
    const std::string y = std::to_string(year), m = std::to_string(month), d = std::to_string(day);
    switch (project_.date_order) {
    case 1:
        return d + sep + m + sep + y;
    case 2:
        return y + sep + m + sep + d;
    default:
        return m + sep + d + sep + y;
    }
}

// Writes a time of day, given as seconds from midnight, in the clock form of the project. Seconds
// beyond the whole minute are dropped. 29100 seconds give 8 hours and 5 minutes: "8:05" in the
// 24-hour form, "8:05 am" in the other, with ":" and "am" as the project's texts.
std::string mpx_export::convertTime(const duration_t& time) const
{
    const int64_t seconds = time.seconds;
    const int64_t hours = seconds / 3600;
    const int64_t minutes = seconds / 60 - hours * 60;
    std::string mm = std::to_string(minutes);
    // Minutes always take two places, hours only as many as they need.
    if (mm.size() < 2)
        mm.insert(0, "0");
    const std::string sep = convertText(project_.time_separator);
    const std::string am = convertText(project_.am_text);
    const std::string pm = convertText(project_.pm_text);
    // The end of a day that works until midnight; the reader takes 24:00 in either clock form. Markers that
    // are blank, or the same for both halves of the day, cannot tell the reader which half is meant: the
    // 24-hour form, which it takes as well, can.
    const auto marker = [](const std::string& word) {
        const size_t first = word.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : word.substr(first);
    };
    if (seconds >= 86400 || project_.time_format || marker(am).empty() || marker(pm).empty() ||
        marker(am) == marker(pm))
        return std::to_string(hours) + sep + mm;
    // Hour 0 shows as 12 and 13 as 1, while noon stays 12. The marker is chosen by the real hour
    // and not by the dial, which is what tells midnight, 12 am, from noon, 12 pm.
    int64_t dial = hours == 0 ? 12 : hours > 12 ? hours - 12 : hours;
    return std::to_string(dial) + sep + mm + " " + (hours < 12 ? am : pm);
}

// For units of a resource or an assignment: the stored number goes out unscaled and without a
// percent sign, unlike convertPercentComplete.
std::string mpx_export::convertPercent(double value) const
{
    return mpx::formatNumber(value);
}

// Takes a fraction where 1 is complete, so 0.4 becomes "40%".
std::string mpx_export::convertPercentComplete(double fraction) const
{
    // Other programs write and read "40%": a bare 0.4 reads back as 0.4 here, but as 0.4 % elsewhere.
    return mpx::formatNumber(fraction * 100) + "%";
}

// The setting is a duration, so it is its seconds that are read, whatever the name says: 28800 for
// a day of eight hours. Zero is possible, and the callers that divide by it check for that.
int64_t mpx_export::secondsPerDay() const
{
    return project_.minutes_per_day.seconds;
}
int64_t mpx_export::secondsPerWeek() const
{
    return project_.minutes_per_week.seconds;
}

// Picks the largest elapsed unit, from the asked one downward, that holds the duration whole, and
// appends its letters. With days asked for, 129600 seconds are one and a half days, so hours are
// tried next and the result is "36eh". A unit with no entry of its own starts at days.
std::string mpx_export::convertElapsed(const duration_t& duration, int unit) const
{
    // Ordered from largest to smallest, which the search relies on; the index chosen below names a
    // row of this table.
    static const struct {
        int64_t size;
        const char* letters;
    } units[] = {{7 * 86400, "ew"}, {86400, "ed"}, {3600, "eh"}, {60, "em"}};
    const size_t first = unit == unit_weeks ? 0 : unit == unit_hours ? 2 : unit == unit_minutes ? 3 : 1;
    for (size_t i = first; i < sizeof units / sizeof units[0]; ++i) {
        if (duration.seconds % units[i].size == 0)
            return convertCount(duration, static_cast<double>(units[i].size)) + units[i].letters;
    }
    // Not even whole minutes: 90 seconds asked for in minutes, say. The asked unit is used with a
    // fraction, 1.5 here.
    return convertCount(duration, static_cast<double>(units[first].size)) + units[first].letters;
}

// Writes a duration in the given unit, mostly as a bare number. That works because callers pass
// the project's duration or work format, and record 11 has told the reader those same units. A
// duration of 57600 seconds in days of eight hours is just "2". Elapsed durations and those in a
// unit without a case below carry letters of their own.
std::string mpx_export::convertDurationEx(const duration_t& duration, int unit) const
{
    // Elapsed time counts the clock's days and weeks, whatever the working day is.
    if (duration.elapsed)
        return convertElapsed(duration, unit);
    double size;
    switch (unit) {
    case unit_minutes:
        size = 60;
        break;
    case unit_hours:
        size = 3600;
        break;
    case unit_days:
        size = static_cast<double>(secondsPerDay());
        break;
    case unit_weeks:
        size = static_cast<double>(secondsPerWeek());
        break;
    default:
        // Counted in days, which a reader takes the default unit (months, or no unit at all) for unless
        // told.
        size = static_cast<double>(secondsPerDay());
        return convertCount(duration, size) + "d";
    }
    return convertCount(duration, size);
}

// The sign comes from signedSeconds, so a negative variance or lag yields a negative count. The
// division is in floating point, as half days and the like are common.
std::string mpx_export::convertCount(const duration_t& duration, double size) const
{
    // A project without a working day or week would divide by zero; its lengths go out as zero.
    if (size == 0)
        return mpx::formatNumber(0);
    return mpx::formatLength(static_cast<double>(duration.signedSeconds()) / size);
}

// Writes the predecessors as one field, such as 3FS+2d,5SS: task ID, link type, then the lag if
// there is one. With more than one link the text holds commas, so writeRawField puts it in quotes
// and it stays a single column. With no link to write, the field goes out empty to hold its place.
void mpx_export::writeDependency(const std::list<task_dep>& links)
{
    std::string text;
    for (const task_dep& link : links) {
        // The column says Predecessors, which a reader takes as task IDs: a link goes out under the ID of its
        // task, and a link to no task of this project cannot be written.
        auto task = project_.tasks.find(link.uid);
        if (task == project_.tasks.end() || !task->second)
            continue;
        if (!text.empty())
            text += ",";
        text += std::to_string(task->second->id);
        switch (link.type) {
        case finish_to_finish:
            text += "FF";
            break;
        case start_to_finish:
            text += "SF";
            break;
        case start_to_start:
            text += "SS";
            break;
        // Finish to start is the ordinary link and also stands in for a type without a case here.
        default:
            text += "FS";
            break;
        }
        if (link.link_lag.seconds != 0 && link.link_lag.elapsed) {
            // Elapsed: in the clock's days, or hours or minutes where days do not hold it whole.
            text +=
                (link.link_lag.signedSeconds() >= 0 ? "+" : "") + convertElapsed(link.link_lag, unit_days);
        } else if (link.link_lag.seconds != 0) {
            // The unit letter keeps the lag in days whatever the reader's default duration units are. A
            // project of days without hours counts it in hours, which need none.
            const bool inHours = secondsPerDay() == 0;
            const double count = static_cast<double>(link.link_lag.signedSeconds()) /
                                 static_cast<double>(inHours ? 3600 : secondsPerDay());
            // Only the plus has to be added; a negative count brings its own minus. In a project
            // with eight-hour days, a lag of 57600 seconds gives "+2d".
            text += (count >= 0 ? "+" : "") + mpx::formatLength(count) + (link.link_lag.elapsed ? "e" : "") +
                    (inHours ? "h" : "d");
        }
    }
    writeRawField(text);
}

void mpx_export::writeFileRecord()
{
    beginRecord("MPX");
    writeRawField(convertText(project_.program_name));
    writeRawField(std::to_string(project_.version_major) + "." + std::to_string(project_.version_minor));
    // Converted as every other text: read back, a raw code page would grow on every round trip.
    writeRawField(convertText(project_.code_page));
    endRecord();
}

// Comes before the defaults record because the rates in that one are already written with this
// symbol and these separators. The position and digits are the same values that convertMoney
// follows.
void mpx_export::writeCurrencyRecord()
{
    beginRecord("10");
    writeRawField(convertText(project_.currency_symbol));
    writeRawField(convertInt(project_.currency_symbol_position));
    writeRawField(convertInt(project_.currency_digits));
    writeRawField(convertText(project_.thousands_separator));
    writeRawField(convertText(project_.decimal_separator));
    endRecord();
}

// Declares the units that bare durations are counted in, so the formats written here must be those
// that the later records pass to convertDurationEx.
void mpx_export::writeDefaultsRecord()
{
    beginRecord("11");
    writeRawField(convertInt(project_.duration_format));
    writeRawField(project_.default_task_type == fixed_duration ? "1" : "0");
    writeRawField(convertInt(project_.work_format));
    // Working time goes out in hours: 28800 seconds become 8.
    writeRawField(mpx::formatNumber(static_cast<double>(project_.minutes_per_day.seconds) / 3600));
    writeRawField(mpx::formatNumber(static_cast<double>(project_.minutes_per_week.seconds) / 3600));
    writeRawField(convertRate(project_.default_standard_rate));
    writeRawField(convertRate(project_.default_overtime_rate));
    writeRawField(convertBool(project_.task_updates_resource));
    writeRawField(convertBool(project_.splits_in_progress_tasks));
    endRecord();
}

// Declares the date order, separators and day markers before the calendars, whose working times
// and exceptions are the first texts to use them.
void mpx_export::writeDateTimeRecord()
{
    beginRecord("12");
    writeRawField(convertInt(project_.date_order));
    writeRawField(convertBool(project_.time_format));
    // The default start goes out as minutes from midnight and not as a clock text: eight o'clock
    // is 480.
    writeRawField(convertInt(project_.default_start_time.seconds / 60));
    writeRawField(convertText(project_.date_separator));
    writeRawField(convertText(project_.time_separator));
    writeRawField(convertText(project_.am_text));
    writeRawField(convertText(project_.pm_text));
    writeRawField(convertInt(project_.date_format));
    writeRawField(convertInt(project_.bar_text_date_format));
    endRecord();
}

// Writes a calendar as its own record, one record of hours for each of the seven days, then its
// exceptions. Base calendars use the numbers 20, 25 and 26, a resource's own calendar 55, 56 and
// 57. The hours and exception records do not name their calendar, so they have to follow it
// directly.
void mpx_export::writeCalendar(const project_calendar& calendar, bool resourceCalendar)
{
    writeCalendarRecord(calendar, resourceCalendar ? 55 : 20);
    for (int i = 0; i < 7; ++i)
        writeCalendarHoursRecord(i, calendar.week_days[i], resourceCalendar ? 56 : 25);
    for (const auto& exception : calendar.exceptions)
        if (exception)
            writeCalendarExceptionRecord(*exception, resourceCalendar ? 57 : 26);
}

void mpx_export::writeCalendarRecord(const project_calendar& calendar, int record)
{
    beginRecord(std::to_string(record));
    writeRawField(convertText(calendar.name));
    for (const calendar_day& day : calendar.week_days)
        writeRawField(convertInt(day.day_type));
    endRecord();
}

// Writes up to five working ranges as pairs of fields, start then end. A count outside 0 to 5 is
// brought into that span before the array is read. No empty fields are added for missing ranges,
// which works because the ranges end their record.
void mpx_export::writeDayRanges(const calendar_day& day)
{
    const int count = std::max(0, std::min<int>(day.working_time_count, 5));
    for (int i = 0; i < count; ++i) {
        writeRawField(convertTime(day.working_times[i].from_time));
        writeRawField(convertTime(day.working_times[i].to_time));
    }
}

// Days are counted from 0 in the project and from 1 in the file.
void mpx_export::writeCalendarHoursRecord(int dayIndex, const calendar_day& day, int record)
{
    beginRecord(std::to_string(record));
    writeRawField(convertInt(dayIndex + 1));
    writeDayRanges(day);
    endRecord();
}

void mpx_export::writeCalendarExceptionRecord(const calendar_exclusion& exception, int record)
{
    beginRecord(std::to_string(record));
    writeRawField(convertDate(exception.from_date));
    // An exception of a single day leaves its end date empty instead of repeating the start.
    writeRawField(exception.to_date == exception.from_date ? std::string() : convertDate(exception.to_date));
    writeRawField(convertInt(exception.day.day_type));
    writeDayRanges(exception.day);
    endRecord();
}

// The fields are known by position alone: one added, dropped or moved here shifts the meaning of
// those after it. Values that are missing therefore still write an empty field. Durations use the
// duration format and work amounts the work format, as record 11 declared them.
void mpx_export::writeProjectHeaderRecord()
{
    const project_file& p = project_;
    const int du = p.duration_format, wu = p.work_format;
    beginRecord("30");
    writeRawField(convertText(p.title));
    writeRawField(convertText(p.company));
    writeRawField(convertText(p.manager));
    // The reader takes a missing name for "Standard"; written so, the file reads back as it was written.
    writeRawField(convertText(p.calendar_name.empty() ? std::string("Standard") : p.calendar_name));
    writeRawField(convertDate(p.start_date));
    writeRawField(convertDate(p.finish_date));
    writeRawField(convertBool(p.schedule_from_finish));
    writeRawField(convertDate(p.current_date));
    writeRawField(convertText(p.comments));
    writeRawField(convertMoney(p.cost));
    writeRawField(convertMoney(p.baseline_cost));
    writeRawField(convertMoney(p.actual_cost));
    writeRawField(convertDurationEx(p.work, wu));
    writeRawField(convertDurationEx(p.baseline_work, wu));
    writeRawField(convertDurationEx(p.actual_work, wu));
    writeRawField(convertPercentComplete(p.percent_work_complete));
    writeRawField(convertDurationEx(p.duration, du));
    writeRawField(convertDurationEx(p.baseline_duration, du));
    writeRawField(convertDurationEx(p.actual_duration, du));
    writeRawField(convertPercentComplete(p.percent_complete));
    writeRawField(convertDate(p.baseline_start));
    writeRawField(convertDate(p.baseline_finish));
    writeRawField(convertDate(p.actual_start));
    writeRawField(convertDate(p.actual_finish));
    writeRawField(convertDurationEx(p.start_variance, du));
    writeRawField(convertDurationEx(p.finish_variance, du));
    writeRawField(convertText(p.subject));
    writeRawField(convertText(p.author));
    writeRawField(convertText(p.keywords));
    endRecord();
}

namespace {
// The number that a column carried as text goes out under in the numeric definition; a name that no row
// holds gets 0, which the reader pairs with the name of the text definition before it.
int numberForName(const static_field_def* first, const static_field_def* last, const std::string& name)
{
    const static_field_def* row = findFieldByName(first, last, name);
    return row ? row->number : 0;
}
} // namespace

// Writes the columns of the resource or task records, by name or by number, so that a reader can
// tell what each later field holds. The set bits come first in ascending order, then the extra
// columns in their listed order. writeResourceRecord and writeTaskRecord must produce fields in
// exactly this sequence, or values land under the wrong column.
void mpx_export::writeDefinitionRecord(const char* record, const std::bitset<256>& fields, int lastField,
                                       const static_field_def* table, const static_field_def* tableLast,
                                       const std::vector<std::string>& extras, bool numeric)
{
    // The reader gives every definition it reads the ID columns: an empty one would not read back empty, and
    // records without columns need none.
    if (fields.none() && extras.empty())
        return;
    beginRecord(record);
    bool linkWritten = false;
    for (int n = 1; n <= lastField; ++n) {
        if (!fields.test(static_cast<std::size_t>(n)))
            continue;
        // With bits 70 and 74 both set, the record gets one column at the place of 70, and 74 adds
        // nothing.
        if (isLinkField(n)) {
            if (!linkWritten)
                writeRawField(numeric ? convertInt(firstLinkField) : std::string("Predecessors"));
            linkWritten = true;
        } else if (auto row = findFieldByNumber(table, tableLast, n)) {
            writeRawField(numeric ? convertInt(row->number) : std::string(row->name));
        }
    }
    for (const std::string& name : extras)
        writeRawField(numeric ? convertInt(numberForName(table, tableLast, name)) : convertText(name));
    endRecord();
}

// The bound 49 is the same as that of the loop in writeResourceRecord; a higher field number needs
// both raised.
void mpx_export::writeTextResourceDefinitionRecord()
{
    writeDefinitionRecord("40", project_.resource_fields, 49, staticResourceFields_, staticResourceFieldLast_,
                          project_.extra_resource_field_names, false);
}

// Same bits and extras as the text definition, so the two records agree column by column.
void mpx_export::writeNumericResourceDefinitionRecord()
{
    writeDefinitionRecord("41", project_.resource_fields, 49, staticResourceFields_, staticResourceFieldLast_,
                          project_.extra_resource_field_names, true);
}

// The bound 151 must match the loop in writeTaskRecord, and both definitions of the task columns
// have to use it.
void mpx_export::writeTextTaskDefinitionRecord()
{
    writeDefinitionRecord("60", project_.task_fields, 151, staticTaskFields_, staticTaskFieldLast_,
                          project_.extra_task_field_names, false);
}

void mpx_export::writeNumericTaskDefinitionRecord()
{
    writeDefinitionRecord("61", project_.task_fields, 151, staticTaskFields_, staticTaskFieldLast_,
                          project_.extra_task_field_names, true);
}

// The notes record holds nothing but the text, so its place right after the resource is what ties
// it to that resource. Texts of the resource's own calendar are noted under the resource, as the
// subject does not change here.
void mpx_export::writeResource(const project_resource& resource)
{
    writeResourceRecord(resource);
    if (!resource.notes.empty())
        writeNotesRecord(resource.notes, 51);
    if (resource.calendar)
        writeCalendar(*resource.calendar, true);
}

// Values beyond the declared columns are left out and missing ones go out empty: with three
// columns and one value, the value is followed by two empty fields.
void mpx_export::writeExtraFields(const std::vector<std::string>& fields, std::size_t columns)
{
    // One field per column the definition declares, whatever a record read earlier carried.
    for (std::size_t i = 0; i < columns; ++i)
        writeRawField(i < fields.size() ? convertText(fields[i]) : std::string());
}

// Writes one field for each declared column, in the order of the definition records. A case must
// write exactly one field, even for an empty value, because a field left out would move the rest
// of the row one column to the left.
void mpx_export::writeResourceRecord(const project_resource& r)
{
    const int wu = project_.work_format;
    beginRecord("50");
    for (int n = 1; n <= 49; ++n) {
        if (!project_.resource_fields.test(n))
            continue;
        switch (n) {
        case 1:
            writeRawField(convertText(r.name));
            break;
        case 2:
            writeRawField(convertText(r.initials));
            break;
        case 3:
            writeRawField(convertText(r.group));
            break;
        case 4:
            writeRawField(convertText(r.code));
            break;
        case 10:
            writeRawField(convertText(r.notes));
            break;
        case 11:
            writeRawField(convertText(r.email_address));
            break;
        case 20:
            writeRawField(convertDurationEx(r.work, wu));
            break;
        case 21:
            writeRawField(convertDurationEx(r.baseline_work, wu));
            break;
        case 22:
            writeRawField(convertDurationEx(r.actual_work, wu));
            break;
        case 23:
            writeRawField(convertDurationEx(r.remaining_work, wu));
            break;
        case 24:
            writeRawField(convertDurationEx(r.overtime_work, wu));
            break;
        case 25:
            writeRawField(convertDurationEx(r.work_variance, wu));
            break;
        case 26:
            writeRawField(convertPercentComplete(r.percent_work_complete));
            break;
        case 30:
            writeRawField(convertMoney(r.cost));
            break;
        case 31:
            writeRawField(convertMoney(r.baseline_cost));
            break;
        case 32:
            writeRawField(convertMoney(r.actual_cost));
            break;
        case 33:
            writeRawField(convertMoney(r.remaining_cost));
            break;
        case 34:
            writeRawField(convertMoney(r.cost_variance));
            break;
        case 40:
            writeRawField(convertInt(r.id));
            break;
        case 41:
            writeRawField(convertPercent(r.max_units));
            break;
        case 42:
            writeRawField(convertRate(r.standard_rate));
            break;
        case 43:
            writeRawField(convertRate(r.overtime_rate));
            break;
        case 44:
            writeRawField(convertMoney(r.cost_per_use));
            break;
        case 45:
            writeRawField(convertInt(r.accrue_at));
            break;
        case 46:
            writeRawField(convertBool(r.over_allocated));
            break;
        case 47:
            writeRawField(convertPercent(r.peak_units));
            break;
        case 48:
            writeRawField(convertText(r.base_calendar));
            break;
        case 49:
            writeRawField(convertInt(r.uid));
            break;
        default:
            break; // a number no row maps has no column
        }
    }
    writeExtraFields(r.extra_fields, project_.extra_resource_field_names.size());
    endRecord();
}

// Writes a text as the single field of its record. It is quoted whatever it contains, where
// writeRawField would first look for a reason, and quotes inside are doubled in the same way.
void mpx_export::writeNotesRecord(const std::string& text, int record)
{
    beginRecord(std::to_string(record));
    out_ << ",\"";
    for (char c : convertText(text)) {
        if (c == '"')
            out_ << '"';
        out_ << c;
    }
    out_ << '"';
    endRecord();
}

// Writes the task and what hangs on it. Notes, recurrence and assignments carry no reference to
// their task, so they must come directly after its record and before the next task.
void mpx_export::writeTask(const project_task& task)
{
    writeTaskRecord(task);
    if (!task.notes.empty())
        writeNotesRecord(task.notes, 71);
    writeRecurringTaskRecord(task);
    for (const auto& entry : task.assignments) {
        if (!entry.second)
            continue;
        // An assignment to a resource the file does not hold has no record, and its workgroup record, which
        // a reader takes as the last assignment's, none either.
        auto const resource = project_.resources.find(entry.second->resource_uid);
        if (resource == project_.resources.end() || !resource->second)
            continue;
        writeTaskAssignmentRecord(*entry.second);
        // A message number of 0 means that the assignment has no workgroup data, and the record is
        // left out.
        if (entry.second->message_uid != 0)
            writeTaskAssignmentWorkgroupRecord(*entry.second);
    }
}

// The task counterpart of writeResourceRecord, with the same need for one field per declared
// column. Durations and variances of time use the duration format, the work columns the work
// format; mixing them up would give a bare number that the reader counts in the wrong unit.
void mpx_export::writeTaskRecord(const project_task& t)
{
    const int du = project_.duration_format, wu = project_.work_format;
    beginRecord("70");
    bool linkWritten = false;
    for (int n = 1; n <= 151; ++n) {
        if (!project_.task_fields.test(n))
            continue;
        switch (n) {
        case 1:
            writeRawField(convertText(t.name));
            break;
        case 2:
            writeRawField(convertText(t.wbs));
            break;
        case 3:
            writeRawField(convertText(t.outline_level));
            break;
        case 14:
            writeRawField(convertText(t.notes));
            break;
        case 15:
            writeRawField(convertText(t.contact));
            break;
        case 20:
            writeRawField(convertDurationEx(t.work, wu));
            break;
        case 21:
            writeRawField(convertDurationEx(t.baseline_work, wu));
            break;
        case 22:
            writeRawField(convertDurationEx(t.actual_work, wu));
            break;
        case 23:
            writeRawField(convertDurationEx(t.remaining_work, wu));
            break;
        case 24:
            writeRawField(convertDurationEx(t.work_variance, wu));
            break;
        case 26:
            writeRawField(convertPercentComplete(t.percent_work_complete));
            break;
        case 30:
            writeRawField(convertMoney(t.cost));
            break;
        case 31:
            writeRawField(convertMoney(t.baseline_cost));
            break;
        case 32:
            writeRawField(convertMoney(t.actual_cost));
            break;
        case 33:
            writeRawField(convertMoney(t.remaining_cost));
            break;
        case 34:
            writeRawField(convertMoney(t.cost_variance));
            break;
        case 35:
            writeRawField(convertMoney(t.fixed_cost));
            break;
        case 40:
            writeRawField(convertDurationEx(t.duration, du));
            break;
        case 41:
            writeRawField(convertDurationEx(t.baseline_duration, du));
            break;
        case 42:
            writeRawField(convertDurationEx(t.actual_duration, du));
            break;
        case 43:
            writeRawField(convertDurationEx(t.remaining_duration, du));
            break;
        case 44:
            writeRawField(convertPercentComplete(t.percent_complete));
            break;
        case 45:
            writeRawField(convertDurationEx(t.duration_variance, du));
            break;
        case 50:
            writeRawField(convertDate(t.start));
            break;
        case 51:
            writeRawField(convertDate(t.finish));
            break;
        case 52:
            writeRawField(convertDate(t.early_start));
            break;
        case 53:
            writeRawField(convertDate(t.early_finish));
            break;
        case 54:
            writeRawField(convertDate(t.late_start));
            break;
        case 55:
            writeRawField(convertDate(t.late_finish));
            break;
        case 56:
            writeRawField(convertDate(t.baseline_start));
            break;
        case 57:
            writeRawField(convertDate(t.baseline_finish));
            break;
        case 58:
            writeRawField(convertDate(t.actual_start));
            break;
        case 59:
            writeRawField(convertDate(t.actual_finish));
            break;
        case 66:
            writeRawField(convertDurationEx(t.start_variance, du));
            break;
        case 67:
            writeRawField(convertDurationEx(t.finish_variance, du));
            break;
        case 68:
            writeRawField(convertDate(t.constraint_date));
            break;
        case 70:
        case 71:
        case 74:
        case 75:
            // The shared link column is written at the first of the four numbers that is set, just
            // where writeDefinitionRecord announced it.
            if (!linkWritten)
                writeDependency(t.predecessors);
            linkWritten = true;
            break;
        case 80:
            // This column and the milestone go out as YES or NO, the flags after them as 1 or 0.
            writeRawField(t.type == fixed_duration ? "YES" : "NO");
            break;
        case 81:
            writeRawField(t.milestone ? "YES" : "NO");
            break;
        case 82:
            writeRawField(convertBool(t.critical));
            break;
        case 83:
            writeRawField(convertBool(t.marked));
            break;
        case 84:
            writeRawField(convertBool(t.rollup));
            break;
        case 90:
            writeRawField(convertInt(t.id));
            break;
        case 91:
            writeRawField(convertConstraint(t.constraint_type));
            break;
        case 92:
            writeRawField(convertDurationEx(t.leveling_delay, du));
            break;
        case 93:
            writeRawField(convertDurationEx(t.free_slack, du));
            break;
        case 94:
            writeRawField(convertDurationEx(t.total_slack, du));
            break;
        case 95:
            writeRawField(convertInt(t.priority));
            break;
        case 98:
            writeRawField(convertInt(t.uid));
            break;
        case 99:
            writeRawField(convertInt(t.mpx_outline_number));
            break;
        case 123:
            writeRawField(convertBool(t.hide_bar));
            break;
        case 135:
            writeRawField(convertBool(t.confirmed));
            break;
        case 136:
            writeRawField(convertBool(t.update_needed));
            break;
        case 150:
            writeRawField(convertDate(t.stop));
            break;
        case 151:
            writeRawField(convertDate(t.resume));
            break;
        default:
            break;
        }
    }
    writeExtraFields(t.extra_fields, project_.extra_task_field_names.size());
    endRecord();
}

// A recurring task with data writes its number; one that is only marked as recurring writes a bare
// 72 with no fields, so that the mark itself is kept. A task with neither gets no record.
void mpx_export::writeRecurringTaskRecord(const project_task& task)
{
    if (task.recurring_data != 0) {
        beginRecord("72");
        writeRawField(convertInt(task.recurring_data));
        endRecord();
    } else if (task.recurring != 0) {
        beginRecord("72");
        endRecord();
    }
}

// The resource is looked up by its unique number, but the first field is its ID, the number that
// the resource column 40 carries; the unique number closes the record. An assignment whose
// resource is not in the project writes nothing, and writeTask has to skip its workgroup record by
// the same test.
void mpx_export::writeTaskAssignmentRecord(const project_assignment& a)
{
    const int du = project_.duration_format, wu = project_.work_format;
    auto resource = project_.resources.find(a.resource_uid);
    if (resource == project_.resources.end() || !resource->second)
        return;
    beginRecord("75");
    writeRawField(convertInt(resource->second->id));
    writeRawField(convertPercent(a.units));
    writeRawField(convertDurationEx(a.work, wu));
    writeRawField(convertDurationEx(a.baseline_work, wu));
    writeRawField(convertDurationEx(a.actual_work, wu));
    writeRawField(convertDurationEx(a.overtime_work, wu));
    writeRawField(convertMoney(a.cost));
    writeRawField(convertMoney(a.baseline_cost));
    writeRawField(convertMoney(a.actual_cost));
    writeRawField(convertDate(a.start));
    writeRawField(convertDate(a.finish));
    writeRawField(convertDurationEx(a.delay, du));
    writeRawField(convertInt(a.resource_uid));
    endRecord();
}

// Has no field that names its assignment, so it is only written straight after the assignment
// record it belongs to.
void mpx_export::writeTaskAssignmentWorkgroupRecord(const project_assignment& a)
{
    beginRecord("76");
    writeRawField(convertInt(a.message_uid));
    writeRawField(convertBool(a.confirmed));
    writeRawField(convertBool(a.response_pending));
    writeRawField(convertDate(a.update_start));
    writeRawField(convertDate(a.update_finish));
    writeRawField(convertInt(a.schedule_id));
    endRecord();
}

// The second text goes out first here, while the DDE record below writes the same two members in
// the opposite order.
void mpx_export::writeProjectNamesRecord(const project_link& link)
{
    beginRecord("80");
    writeRawField(convertText(link.text2));
    writeRawField(convertText(link.text1));
    endRecord();
}

void mpx_export::writeDdeLinksRecord(const project_link& link)
{
    beginRecord("81");
    writeRawField(convertText(link.text1));
    writeRawField(convertText(link.text2));
    endRecord();
}

} // namespace mpp
