/*
 * Reads a Microsoft Project XML document from a stream and fills a project_file with it. The
 * stream is fed in pieces to expat, whose callbacks keep the lower-case path of the open element
 * and look that path up in two sorted tables to find the function to run. The start functions
 * prepare a blank current record, the parse functions turn element text into values, and the end
 * functions file the finished record in the project or in its parent record. Once the document has
 * ended, import() links tasks to their successors, copies the chosen baseline into each task that
 * has it and converts hourly rates to their own units. Those last passes need the whole project in
 * memory, so they cannot move into the callbacks.
 */
#include "prjconv/prjconv/xml_import.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <tuple>
#include <utility>

#include <expat.h>
#include <glog/logging.h>

#include "prjconv/prjconv/dataconv.h"
#include "prjconv/prjconv/mpx_fields.h"

namespace mpp {

namespace {

// What is wrong with a document expat cannot read, in words a user can act on.
std::string malformedReason(XML_Error code)
{
    switch (code) {
    // Expat gives these codes when the input stops too early: before the root element is complete,
    // inside a token or inside a multi-byte character. An empty file ends here too.
    case XML_ERROR_NO_ELEMENTS:
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_PARTIAL_CHAR:
        return std::string("the file ends before its XML does (") + XML_ErrorString(code) + ")";
    default:
        return std::string("the file is not well-formed XML (") + XML_ErrorString(code) + ")";
    }
}

// Changes ASCII letters only and ignores the locale, so the bytes of UTF-8 multi-byte characters
// pass through untouched.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The numbers of a fixed text form, read the way the C library's scanf reads "%d" conversions: white space
// before a number is skipped, a number may carry a sign, "%2" takes at most two characters, other format
// characters must match exactly and whatever follows the last number is ignored. Numbers saturate instead
// of overflowing.
bool scanNumbers(const std::string& text, const char* format, long long* values, int count)
{
    // The cap keeps value * 10 + 9 within 64 bits, and also the hours * 3600 that callers compute:
    // 10^12 * 3600 is 3.6 * 10^15.
    const long long limit = 1000000000000LL;
    size_t pos = 0;
    int found = 0;
    for (const char* f = format; *f != '\0' && found < count; ++f) {
        if (*f != '%') {
            if (isSpace(*f)) {
                while (pos < text.size() && isSpace(text[pos]))
                    ++pos;
            } else if (pos >= text.size() || text[pos++] != *f) {
                return false;
            }
            continue;
        }
        size_t width = std::numeric_limits<size_t>::max();
        // Steps onto the width digit; the loop's own increment then moves past it. Without a
        // digit, as in "%H", the number may be of any length and the H is matched as a literal.
        if (f[1] >= '1' && f[1] <= '9')
            width = static_cast<size_t>(*++f - '0');
        while (pos < text.size() && isSpace(text[pos]))
            ++pos;
        size_t used = 0;
        bool negative = false;
        // A sign uses up part of the width, so "%2" reads "-5" whole but takes only "-1" from
        // "-12".
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+') && used < width) {
            negative = text[pos] == '-';
            ++pos, ++used;
        }
        long long value = 0;
        size_t digits = 0;
        while (pos < text.size() && used < width && text[pos] >= '0' && text[pos] <= '9') {
            value = std::min(limit, value * 10 + (text[pos] - '0'));
            ++pos, ++used, ++digits;
        }
        // A missing number fails the whole scan, and so does a sign with no digit after it.
        if (digits == 0)
            return false;
        values[found++] = negative ? -value : value;
    }
    // The loop stops as soon as the last number is stored, so literals after it in the format are
    // not checked: the S in "PT%H%M%S" may be absent from the text. A text that runs out earlier
    // has already returned false.
    return found == count;
}

long long saturate(__int128 value)
{
    if (value > std::numeric_limits<long long>::max())
        return std::numeric_limits<long long>::max();
    if (value < std::numeric_limits<long long>::min())
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

// amount x seconds x count / 3600, truncated toward zero and held within 64 bits; exact in 128 bits unless
// the product is out of reach anyway, when it saturates.
long long scaleRate(long long amount, long long seconds, long long count)
{
    const long double estimate = static_cast<long double>(amount) * static_cast<long double>(seconds) *
                                 static_cast<long double>(count);
    // 1e37 lies well below the 128-bit limit of about 1.7e38, so rounding in the estimate cannot
    // let an overflowing product through to the exact multiplication below.
    if (estimate > 1e37L)
        return std::numeric_limits<long long>::max();
    if (estimate < -1e37L)
        return std::numeric_limits<long long>::min();
    // Multiplying before dividing means that only the final result is truncated. Dividing first
    // would lose the remainder of every amount not divisible by 3600.
    return saturate(static_cast<__int128>(amount) * seconds * count / 3600);
}

// Binary search, so the table must be sorted in the order of compareHandlerEntry; a row out of
// place may not be found. Returns null for a path with no row, which is how elements the reader
// does not handle are passed over.
template <typename Table> const Table* findRow(const Table* first, size_t count, const char* path)
{
    const Table* last = first + count;
    const Table* row = std::lower_bound(first, last, path, [](const Table& entry, const char* key) {
        return xml_import::compareHandlerEntry(key, entry.path) > 0;
    });
    return row != last && xml_import::compareHandlerEntry(path, row->path) == 0 ? row : nullptr;
}

} // namespace

void importProjectXml(std::istream& in, project_file& file)
{
    xml_import reader(in, file);
    reader.import();
}

xml_import::xml_import(std::istream& in, project_file& file) : in_(in), file_(file)
{
    // Gives the reused records the same starting values as their start functions do, so they hold
    // defined values before the first such element is met.
    predecessor_.type = start_to_finish;
    predecessor_.lag_format = unit_days;
    extendedAttribute_.duration_format = unit_days;
    outlineCode_.uid = -1;
    availability_.available_units = 1.0;
}

xml_import::~xml_import()
{
    // Runs on failure as well: when import() throws, the reader in importProjectXml is unwound and
    // the parser is released here.
    if (parser_ != nullptr)
        XML_ParserFree(parser_);
}

// ---- the read

namespace {

// Sets the values that stand when the document leaves an element out. It must run before parsing,
// since afterwards it would overwrite what was read.
void setPresets(project_file& f)
{
    f.program_name = "Microsoft Project";
    f.version_major = 4;
    f.version_minor = 0;
    f.code_page = "1252";
    f.currency_symbol = "$";
    f.currency_symbol_position = symbol_before;
    f.currency_digits = 2;
    f.thousands_separator = ",";
    f.decimal_separator = ".";
    f.duration_format = unit_days;
    f.work_format = unit_days;
    f.default_task_type = fixed_units;
    f.default_fixed_cost_accrual = accrue_prorated;
    // Despite their names these fields hold seconds: 28800 is 480 minutes or eight hours, and
    // 144000 is 2400 minutes or forty hours. adjustHourlyRate divides by 3600 and relies on that
    // unit.
    f.minutes_per_day = duration_t{false, 28800, false};
    f.minutes_per_week = duration_t{false, 144000, false};
    f.days_per_month = 20;
    f.default_standard_rate = pay_rate{0, per_hour};
    f.default_overtime_rate = pay_rate{0, per_hour};
    f.task_updates_resource = f.splits_in_progress_tasks = f.auto_add_new_resources_and_tasks = true;
    f.autolink = f.honor_constraints = f.new_tasks_effort_driven = f.new_tasks_estimated = true;
    f.time_format = true;
    f.inserted_projects_like_summary = f.default_task_ev_method = f.earned_value_method = false;
    f.editable_actual_costs = f.move_completed_ends_back = f.move_completed_ends_forward = false;
    f.move_remaining_starts_back = f.move_remaining_starts_forward = f.multiple_critical_paths = false;
    f.new_task_start_date = f.spread_actual_cost = f.spread_percent_complete = false;
    f.schedule_from_finish = f.microsoft_project_server_url = false;
    f.baseline_for_earned_value = f.critical_slack_limit = f.date_order = 0;
    f.date_format = f.bar_text_date_format = 0;
    f.revision = 0;
    f.current_date = f.start_date = f.baseline_start = f.actual_start = 0;
    f.finish_date = f.baseline_finish = f.actual_finish = f.status_date = f.creation_date = 0;
    f.start_variance.seconds = f.finish_variance.seconds = f.duration.seconds = 0;
    f.baseline_duration.seconds = f.actual_duration.seconds = 0;
    f.work.seconds = f.baseline_work.seconds = f.actual_work.seconds = 0;
    f.percent_complete = 0.0;
    f.cost = f.baseline_cost = f.actual_cost = 0;
    // Seconds after midnight: 28800 is 08:00 and 61200 is 17:00.
    f.default_start_time = duration_t{false, 28800, false};
    f.default_finish_time = duration_t{false, 61200, false};
    f.date_separator = "/";
    f.time_separator = ":";
    f.am_text = "AM";
    f.pm_text = "PM";

    static const int taskFields[] = {1,  2,  3,  14, 15, 20, 21, 22,  23,  24,  26,  30, 31, 32,
                                     33, 34, 35, 40, 41, 42, 43, 44,  45,  50,  51,  52, 53, 54,
                                     55, 56, 57, 58, 59, 66, 67, 68,  74,  80,  81,  82, 83, 84,
                                     90, 91, 92, 93, 94, 95, 98, 123, 135, 136, 150, 151};
    for (int n : taskFields)
        f.task_fields.set(static_cast<size_t>(n));
    // The position of a name in this list is also the position of its text in each task's
    // extra_fields, which startTask sizes by the same count. The two must stay in step.
    f.extra_task_field_names.assign(xml_import::extraTaskFields_,
                                    xml_import::extraTaskFields_ + xml_import::extraTaskFieldCount_);

    static const int resourceFields[] = {1,  2,  3,  4,  10, 11, 20, 21, 22, 23, 24, 25, 26, 30,
                                         31, 32, 33, 34, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
    for (int n : resourceFields)
        f.resource_fields.set(static_cast<size_t>(n));
    // Pairs with the extra_fields of the resources in the same way, by position.
    f.extra_resource_field_names.assign(xml_import::extraResourceFields_,
                                        xml_import::extraResourceFields_ +
                                            xml_import::extraResourceFieldCount_);
}

// Carries an exception from a callback past the C parser, which cannot unwind it, to the reader's own frame.
struct callback_guard {
    std::exception_ptr error;
};

} // namespace

void xml_import::import()
{
    setPresets(file_);

    // While the loop runs only badbit may throw. The last, short read sets failbit and eofbit,
    // which is the normal end of input here and must not raise an exception under the caller's
    // mask.
    const std::ios_base::iostate savedMask = in_.exceptions();
    in_.exceptions(std::ios_base::badbit);

    // With no encoding named, expat goes by the document's own declaration or byte order mark.
    // This parser does no namespace processing, so element names arrive with their prefix, which
    // onStartElement strips.
    parser_ = XML_ParserCreate(nullptr);
    if (parser_ == nullptr)
        throw std::bad_alloc();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, staticStartElement, staticEndElement);
    XML_SetCharacterDataHandler(parser_, staticCharacterData);

    char buffer[4096];
    while (!in_.eof()) {
        in_.read(buffer, sizeof buffer);
        const std::streamsize got = in_.gcount();
        // The piece that reaches the end is handed over as final, even when it is empty. That
        // final call makes expat report a document cut short; for an empty stream it is the first
        // and only call.
        const bool final = in_.eof();
        // A stream that has failed without reaching its end delivers nothing more: reading on would never
        // end.
        if (!final && got == 0 && in_.fail())
            throw std::ios_base::failure("the Microsoft Project XML stream cannot be read");
        const XML_Status status = XML_Parse(parser_, buffer, static_cast<int>(got), final ? 1 : 0);
        // Must come before the status check. A callback that failed has stopped the parser, so the
        // status is an error as well, and the user would be told of malformed XML instead of the
        // real cause.
        if (pendingError_)
            std::rethrow_exception(std::exchange(pendingError_, nullptr));
        if (status == XML_STATUS_ERROR)
            throw format_error(static_cast<int>(XML_GetCurrentLineNumber(parser_)),
                               static_cast<int>(XML_GetCurrentColumnNumber(parser_)),
                               malformedReason(XML_GetErrorCode(parser_)));
    }

    in_.exceptions(savedMask);
    // On the classic locale, as the MPX reader's: the user's locale decides nothing about a file's money.
    file_.currency_locale = std::locale(
        std::locale::classic(),
        new project_moneypunct(file_.currency_symbol, file_.currency_symbol_position, file_.currency_digits,
                               file_.thousands_separator, file_.decimal_separator));
    // The project's calendar goes by uid in this format and by name in the record, which the writer looks
    // the uid up by: without the name a file read and written again would lose it.
    if (const shared_ptr<project_calendar> calendar = findCalendar(calendarUID_))
        file_.calendar_name = calendar->name;
    // These passes run last because a link may name a task that appears later, and because the
    // baseline number and the working day and week lengths are settled only when all elements have
    // been read.
    crossRefSuccessors();
    fixBaseline();
    fixRates();
}

// ---- paths, text and dispatch

void xml_import::staticStartElement(void* user, const char* name, const char**)
{
    auto* self = static_cast<xml_import*>(user);
    // Expat's C frames must not be unwound by an exception. It is caught here, kept by stopWith
    // and thrown again by import() once XML_Parse has returned.
    try {
        self->onStartElement(name);
    } catch (...) {
        self->stopWith(std::current_exception());
    }
}

void xml_import::staticEndElement(void* user, const char*)
{
    // The element name is not needed: expat guarantees that tags match, so the closing element is
    // the last component of path_.
    auto* self = static_cast<xml_import*>(user);
    try {
        self->onEndElement();
    } catch (...) {
        self->stopWith(std::current_exception());
    }
}

void xml_import::staticCharacterData(void* user, const char* data, int length)
{
    auto* self = static_cast<xml_import*>(user);
    try {
        self->onCharacterData(data, length);
    } catch (...) {
        self->stopWith(std::current_exception());
    }
}

void xml_import::stopWith(std::exception_ptr error)
{
    // The first error wins, because expat may still deliver a callback or two after being stopped
    // and these could fail as a consequence. XML_FALSE makes the stop final, so parsing cannot be
    // resumed.
    if (!pendingError_)
        pendingError_ = error;
    XML_StopParser(parser_, XML_FALSE);
}

void xml_import::onStartElement(const char* name)
{
    // A namespace prefix (ms:Task) names the same element as the bare name: documents written with one read
    // like documents written without.
    if (const char* colon = std::strrchr(name, ':'))
        name = colon + 1;
    // The path grows by one lower-case component for each open element, so a Task inside Tasks
    // inside Project gives "/project/tasks/task". The rows of both tables have to be in lower case
    // to match.
    path_ += '/';
    for (const char* c = name; *c != '\0'; ++c)
        path_ += lowerAscii(*c);
    if (const start_handler_entry* row = findRow(startHandlerTable_, startHandlerCount_, path_.c_str()))
        if (row->handler != nullptr)
            row->handler(*this);
    // Drops the text gathered for the parent up to here. Nothing clears it at an end tag, so the
    // handler of an element with children receives the last child's text plus what followed it,
    // and should not read its text argument.
    text_.clear();
}

void xml_import::onCharacterData(const char* data, int length)
{
    // Expat may deliver one run of text in several calls, for example at a buffer boundary or
    // around an entity, so the pieces are joined and converted only at the end tag.
    text_.append(data, static_cast<size_t>(length));
}

void xml_import::onEndElement()
{
    // The handler runs while path_ still ends in the closing element's name. onTaskExtraField and
    // onResourceExtraField read their field name from it, so the path may be shortened only
    // afterwards.
    if (const element_handler_entry* row = findRow(elementHandlerTable_, elementHandlerCount_, path_.c_str()))
        if (row->handler != nullptr)
            row->handler(*this, text_);
    const size_t slash = path_.rfind('/');
    path_.erase(slash == std::string::npos ? 0 : slash);
}

// Defines the order in which both handler tables must be sorted: plain byte order, where '/' comes
// before digits and letters.
int xml_import::compareHandlerEntry(const char* path, const char* rowPath)
{
    return std::strcmp(path, rowPath);
}

// Expects the component in lower case already, as path_ holds it, and lowers only the name from
// the list. The end of a string sorts first and digits compare one by one, so the order is
// "Text1", "Text10", "Text2"; the lists of extra names must follow it.
int xml_import::compareExtraField(const char* component, const char* name)
{
    for (;; ++component, ++name) {
        const unsigned char a = static_cast<unsigned char>(*component);
        const unsigned char b = static_cast<unsigned char>(lowerAscii(*name));
        if (a != b || a == 0)
            return a < b ? -1 : a > b ? 1 : 0;
    }
}

// ---- value texts

void xml_import::fail(const char* expected) const
{
    // Reports the parser's current position, which during an end handler is the end tag of the
    // element whose text was refused. Without a parser the position is zero.
    throw format_error(parser_ ? static_cast<int>(XML_GetCurrentLineNumber(parser_)) : 0,
                       parser_ ? static_cast<int>(XML_GetCurrentColumnNumber(parser_)) : 0, expected, "");
}

long xml_import::parseInt(const std::string& text) const
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const long value = std::strtol(begin, &end, 10);
    // The number has to reach the end of the text, so "12 " and "12a" are refused, while leading
    // white space is accepted. Empty text gives 0, and values out of range are held at the limits
    // of long.
    if (*end != '\0')
        fail("<integer>");
    return value;
}

double xml_import::parseDouble(const std::string& text) const
{
    if (text.empty())
        return 0.0;
    double value = 0.0;
    // scanNumber has to consume the whole text; anything left over is an error. Empty text never
    // gets this far and counts as zero.
    if (mpx::scanNumber(text, 0, value) != text.size())
        fail("<number>");
    return value;
}

bool xml_import::parseBool(const std::string& text) const
{
    std::string lower;
    for (char c : text)
        lower += lowerAscii(c);
    if (lower == "true" || lower == "yes" || lower == "1")
        return true;
    if (lower == "false" || lower == "no" || lower == "0")
        return false;
    // Empty text fails here, unlike in parseInt and parseDouble. fail() always throws, so no value
    // needs to be returned.
    fail("<boolean>");
}

// Returns money as a count of ten-thousandths: "12.5" becomes 12 * 10000 + 5 * 1000 = 125000.
// Working in integers avoids the rounding of a double. Empty text is 0, and a leading plus sign is
// refused.
long long xml_import::parseDecimal(const std::string& text) const
{
    const size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const __int128 limit = std::numeric_limits<long long>::max();
    bool negative = false;
    __int128 amount = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i == 0 && whole[i] == '-') {
            // The sign is kept apart from the amount, as the whole part of "-0.25" is a zero that
            // could not carry it. That text gives -2500.
            negative = true;
            continue;
        }
        if (whole[i] < '0' || whole[i] > '9')
            fail("<currency>");
        amount = amount * 10 + (whole[i] - '0');
        // Beyond what ten-thousandths in 64 bits can hold.
        if (amount > limit / 10000)
            fail("<currency>");
    }
    amount *= 10000;
    if (point != std::string::npos) {
        int worth = 1000;
        // The worth of a digit runs through 1000, 100, 10 and 1 and then ends the loop. Further
        // decimals are dropped without rounding or checking: "1.23456" gives 12345.
        for (size_t i = point + 1; i < text.size() && worth > 0; ++i, worth /= 10) {
            if (text[i] < '0' || text[i] > '9')
                fail("<currency>");
            amount += (text[i] - '0') * worth;
        }
    }
    // The check on the whole part leaves room for only part of the fraction, so the sum is tested
    // again. The largest amount accepted is 922337203685477.5807.
    if (amount > limit)
        fail("<currency>");
    return static_cast<long long>(negative ? -amount : amount);
}

duration_t xml_import::parseTime(const std::string& text) const
{
    long long v[3];
    // All three parts are required, so "08:30" fails. "08:30:00" gives 8 * 3600 + 30 * 60 = 30600
    // seconds. The parts are not range-checked.
    if (!scanNumbers(text, "%2:%2:%2", v, 3))
        fail("<time>");
    return duration_t{false, v[0] * 3600 + v[1] * 60 + v[2], false};
}

duration_t xml_import::parseDuration(const std::string& text) const
{
    long long v[3];
    // Hours, minutes and seconds must all be present, and days or a sign before the PT are
    // refused. Hours may exceed a day: "PT40H0M0S" is 144000 seconds. A fraction of a second is
    // ignored, as scanning stops after the whole number.
    if (!scanNumbers(text, "PT%H%M%S", v, 3))
        fail("<duration>");
    return duration_t{false, v[0] * 3600 + v[1] * 60 + v[2], false};
}

long long xml_import::parseDate(const std::string& text) const
{
    long long v[6];
    // Anything after the seconds, such as a zone suffix, is ignored, and the wall-clock time is
    // kept as written.
    if (!scanNumbers(text, "%4-%2-%2T%2:%2:%2", v, 6))
        fail("<time>");
    // The wall-clock time the document holds, counted as if in UTC: the same value whatever the machine's
    // zone and its daylight saving, and years after 2037 stay what they are. Out-of-range parts carry over
    // (month 13 is January of the next year) as a civil-time conversion carries them.
    long long year = v[0];
    long long month0 = v[1] - 1;
    // Division rounded down, which C++ does not do for negative numbers. Month 13 gives month0 12,
    // so one year is added and 0 remains. Month 0 gives month0 -1, so one year is taken off and
    // 11, December, remains.
    year += month0 >= 0 ? month0 / 12 : -((11 - month0) / 12);
    month0 -= (month0 >= 0 ? month0 / 12 : -((11 - month0) / 12)) * 12;
    // Counts from the first of the month and adds the day afterwards, so a day past the month's
    // end runs on: February 31 in a 28-day February becomes March 3.
    const long long days = mpx::daysFromCivil(year, static_cast<unsigned>(month0 + 1), 1) + v[2] - 1;
    return days * 86400 + v[3] * 3600 + v[4] * 60 + v[5];
}

int32_t xml_import::parseDurationUnit(const std::string& text) const
{
    return durationUnitOfCode(parseInt(text));
}

// Two kinds of unknown code give different results: one outside 0 to 53 becomes unit_days, while
// an unassigned one inside the table gives -1. So 7 is unit_days, 13 is -1 and 54 is unit_days
// again.
int32_t xml_import::durationUnitOfCode(long code)
{
    static const int32_t durationMap[54] = {
        -1, -1, -1, unit_minutes, 32, unit_hours,   33, unit_days, 34, unit_weeks, 35, unit_months, 36, -1,
        -1, -1, -1, -1,           -1, unit_percent, 38, unit_null, -1, -1,         -1, -1,          -1, -1,
        -1, -1, -1, -1,           -1, -1,           -1, 16,        48, 17,         49, 18,          50, 19,
        51, 20, 52, -1,           -1, -1,           -1, -1,        -1, 22,         54, unit_null};
    return code >= 0 && code <= 53 ? durationMap[code] : unit_days;
}

std::string xml_import::taskTextFieldName(int32_t fieldId)
{
    // Text1 to Text10 were numbered among the fields of the first versions, Text11 to Text30 in a row of
    // their own.
    static const int32_t firstTen[10] = {188743731, 188743734, 188743737, 188743740, 188743743,
                                         188743746, 188743747, 188743748, 188743749, 188743750};
    // The first ten ids are not evenly spaced, so they are searched one by one. The later row is
    // consecutive: 188743997 gives Text11 and 188744016 gives Text30. Any other id gives an empty
    // name.
    for (int field = 0; field < 10; ++field)
        if (firstTen[field] == fieldId)
            return "Text" + std::to_string(field + 1);
    if (fieldId >= 188743997 && fieldId <= 188744016)
        return "Text" + std::to_string(fieldId - 188743997 + 11);
    return std::string();
}

int32_t xml_import::parseRateUnit(const std::string& text) const
{
    // Only the unit is read here. The amount beside it stays hourly until fixRates converts it.
    // Code 2 and unknown codes mean per hour.
    switch (parseInt(text)) {
    case 1:
        return per_minute;
    case 3:
        return per_day;
    case 4:
        return per_week;
    case 5:
        return per_month;
    case 8:
        return per_year;
    default:
        return per_hour;
    }
}

duration_t xml_import::parseLinkLag(const std::string& text) const
{
    // Tenths of a minute: six seconds each, so the conversion is exact.
    const long long seconds = static_cast<long long>(static_cast<int32_t>(parseInt(text))) * 6;
    return duration_t{false, seconds < 0 ? -seconds : seconds, seconds < 0};
}

duration_t xml_import::secondsFromNumber(double value)
{
    // Truncated toward zero, and held inside what the count can take.
    const double limit = 9.0e18;
    // NaN is the one value that differs from itself, and it becomes zero. The limit lies below
    // 2^63, about 9.22e18, because casting a double outside the integer's range is undefined.
    const double clamped = value != value ? 0.0 : std::max(-limit, std::min(limit, value));
    return duration_t{false, static_cast<int64_t>(clamped), false};
}

int32_t xml_import::workFormatCode(long code)
{
    // This numbering is not that of durationUnitOfCode: 3 means days here and minutes there. Code
    // 2 and unknown codes give hours.
    switch (code) {
    case 1:
        return unit_minutes;
    case 3:
        return unit_days;
    case 4:
        return unit_weeks;
    case 5:
        return unit_months;
    case 7:
        return 5;
    default:
        return unit_hours;
    }
}

int32_t xml_import::constraintCode(long code, int32_t unchanged)
{
    static const int32_t types[8] = {as_soon_as_possible,    as_late_as_possible,   must_start_on,
                                     must_finish_on,         start_no_earlier_than, start_no_later_than,
                                     finish_no_earlier_than, finish_no_later_than};
    // An unknown code returns the value the caller passed in, so a constraint already set is not
    // replaced by a guess.
    return code >= 0 && code <= 7 ? types[code] : unchanged;
}

int32_t xml_import::currencyPositionCode(long code)
{
    switch (code) {
    case 1:
        return symbol_after;
    case 2:
        return symbol_before_space;
    case 3:
        return symbol_after_space;
    // Code 0 and unknown codes both give the position that setPresets starts with.
    default:
        return symbol_before;
    }
}

int32_t xml_import::taskAccrualCode(long code)
{
    return code == 1 ? accrue_start : code == 3 ? accrue_end : accrue_prorated;
}

int32_t xml_import::projectAccrualCode(long code)
{
    return code == 1 ? accrue_start : code == 3 ? accrue_end : accrue_prorated;
}

int32_t xml_import::resourceAccrualCode(long code)
{
    // For resources the end code is 2, whereas tasks and the project use 3, so these functions
    // cannot stand in for one another.
    return code == 1 ? accrue_start : code == 2 ? accrue_end : accrue_prorated;
}

// ---- records

void xml_import::startTask()
{
    // A fresh record each time, since the project shares ownership of the previous one. The -1 in
    // id and uid marks them as not given, which onTask tests for.
    currentTask_ = std::make_shared<project_task>();
    currentTask_->id = -1;
    currentTask_->uid = -1;
    currentTask_->priority = 500;
    currentTask_->fixed_cost_accrual = accrue_prorated;
    // Every slot has to exist from the start, because onTaskExtraField writes by position and
    // skips a position beyond the size.
    currentTask_->extra_fields.assign(extraTaskFieldCount_, std::string());
}

void xml_import::startResource()
{
    currentResource_ = std::make_shared<project_resource>();
    currentResource_->id = -1;
    currentResource_->uid = -1;
    currentResource_->can_level = true;
    // Units are fractions of full time, so 1.0 is one whole resource.
    currentResource_->max_units = 1.0;
    currentResource_->accrue_at = accrue_prorated;
    currentResource_->extra_fields.assign(extraResourceFieldCount_, std::string());
}

void xml_import::startAssignment()
{
    currentAssignment_ = std::make_shared<project_assignment>();
    currentAssignment_->uid = -1;
    // onTask leaves currentTask_ set, so an assignment that names no task falls to the latest task
    // started.
    currentAssignment_->task_uid = currentTask_ ? currentTask_->uid : -1;
    currentAssignment_->resource_uid = -1;
    currentAssignment_->units = 1.0;
}

void xml_import::startCalendar()
{
    currentCalendar_ = std::make_shared<project_calendar>();
    currentCalendar_->uid = -1;
    currentCalendar_->name = "Standard";
    currentCalendar_->base_calendar_uid = -1;
    // A week day that the document does not describe keeps type 2 and no working times.
    for (calendar_day& day : currentCalendar_->week_days) {
        day.day_type = 2;
        day.working_time_count = 0;
    }
}

void xml_import::startCalendarWeekDay()
{
    // Type 0 means no week day has been named. If it is still 0 at the end tag, onCalendarWeekDay
    // files the entry as an exception with its dates.
    weekDayType_ = 0;
    weekDay_.from_date = 0;
    weekDay_.to_date = 0;
    weekDay_.day.day_type = 0;
    weekDay_.day.working_time_count = 0;
    // A working time without FromTime or ToTime means midnight, not a time left over from an earlier day.
    for (mpp::working_time& time : weekDay_.day.working_times)
        time = mpp::working_time();
}

void xml_import::startExtendedAttribute()
{
    // The record is reused for every attribute, so it is replaced whole; otherwise a part left out
    // of this one would show the previous one's value.
    extendedAttribute_ = extended_attribute();
    extendedAttribute_.duration_format = unit_days;
}

void xml_import::startOutlineCode()
{
    outlineCode_ = outline_code();
    outlineCode_.uid = -1;
}

void xml_import::startTaskPredecessor()
{
    predecessor_ = task_dep();
    predecessor_.type = start_to_finish;
    predecessor_.lag_format = unit_days;
}

void xml_import::onTask()
{
    if (!currentTask_)
        return;
    // The count moves only for tasks without an id. The uid then falls back to the id, so this
    // order matters: the other way round, a task with neither would get the uid -1.
    if (currentTask_->id == -1)
        currentTask_->id = ++taskCount_;
    if (currentTask_->uid == -1)
        currentTask_->uid = currentTask_->id;
    // Filed only now, when the uid that serves as key is final. An earlier task with the same uid
    // is not replaced.
    file_.tasks.emplace(currentTask_->uid, currentTask_);
}

void xml_import::onResource()
{
    if (!currentResource_)
        return;
    if (currentResource_->id == -1)
        currentResource_->id = ++resourceCount_;
    if (currentResource_->uid == -1)
        currentResource_->uid = currentResource_->id;
    file_.resources.emplace(currentResource_->uid, currentResource_);
}

void xml_import::onAssignment()
{
    if (!currentAssignment_)
        return;
    // The task must already be filed, so it has to be complete before the assignment ends. An
    // assignment to an unknown task is dropped without a message.
    const auto task = file_.tasks.find(currentAssignment_->task_uid);
    if (task != file_.tasks.end() && task->second)
        task->second->assignments.emplace(currentAssignment_->resource_uid, currentAssignment_);
}

void xml_import::onCalendar()
{
    // Calendars are keyed by name although the document refers to them by uid, which is why
    // findCalendar has to walk through them.
    if (currentCalendar_)
        file_.calendars.emplace(currentCalendar_->name, currentCalendar_);
}

void xml_import::onCalendarWeekDay()
{
    if (!currentCalendar_)
        return;
    // Types 1 to 7 go to indexes 0 to 6. Type 0 is an exception and is copied together with its
    // dates; any other type is ignored.
    if (weekDayType_ >= 1 && weekDayType_ <= 7)
        currentCalendar_->week_days[weekDayType_ - 1] = weekDay_.day;
    else if (weekDayType_ == 0)
        currentCalendar_->exceptions.push_back(std::make_shared<calendar_exclusion>(weekDay_));
}

void xml_import::onCalendarWorkingTime()
{
    // The count is also the index of the slot that setWorkingTime fills, so it moves on only when
    // a working time ends. It stops at 5, the number of slots.
    if (weekDay_.day.working_time_count < 5)
        ++weekDay_.day.working_time_count;
}

// The member pointer selects which bound of the working time to set. After five times the count is
// 5 and the guard drops the rest, which would otherwise write past the array.
void xml_import::setWorkingTime(duration_t working_time::*bound, const duration_t& time)
{
    const int count = weekDay_.day.working_time_count;
    if (count >= 0 && count <= 4)
        weekDay_.day.working_times[count].*bound = time;
}

void xml_import::onTaskPredecessor()
{
    if (!currentTask_)
        return;
    currentTask_->predecessors.push_back(predecessor_);
    // Saved in the same order as the predecessors, so that crossRefSuccessors can name the place
    // of a broken link after parsing is over.
    linkPositions_[currentTask_.get()].emplace_back(static_cast<long>(XML_GetCurrentLineNumber(parser_)),
                                                    static_cast<long>(XML_GetCurrentColumnNumber(parser_)));
}

void xml_import::onTaskBaseline()
{
    // The key is the baseline number, by which fixBaseline later finds the one to use.
    if (currentTask_ && currentTaskBaseline_)
        currentTask_->baselines.emplace(currentTaskBaseline_->number, currentTaskBaseline_);
}

void xml_import::onResourceBaseline()
{
    if (currentResource_ && currentResourceBaseline_)
        currentResource_->baselines.emplace(currentResourceBaseline_->number, currentResourceBaseline_);
}

void xml_import::onAssignmentBaseline()
{
    if (currentAssignment_ && currentAssignmentBaseline_)
        currentAssignment_->baselines.emplace(currentAssignmentBaseline_->number, currentAssignmentBaseline_);
}

void xml_import::onTaskExtendedAttribute()
{
    // The list takes a copy, so the shared record can be refilled for the next attribute.
    if (currentTask_)
        currentTask_->extended_attributes.push_back(extendedAttribute_);
}

void xml_import::onResourceExtendedAttribute()
{
    if (currentResource_)
        currentResource_->extended_attributes.push_back(extendedAttribute_);
}

void xml_import::onAssignmentExtendedAttribute()
{
    if (currentAssignment_)
        currentAssignment_->extended_attributes.push_back(extendedAttribute_);
}

void xml_import::onTaskOutlineCode()
{
    if (currentTask_)
        currentTask_->outline_codes.push_back(outlineCode_);
}

void xml_import::onResourceOutlineCode()
{
    if (currentResource_)
        currentResource_->outline_codes.push_back(outlineCode_);
}

void xml_import::onResourceRate()
{
    if (currentResource_)
        currentResource_->rates.push_back(rate_);
}

void xml_import::onResourceAvailability()
{
    if (currentResource_)
        currentResource_->availability_periods.push_back(availability_);
}

void xml_import::onEADef()
{
    if (currentEADef_)
        file_.extended_attribute_defs.emplace(currentEADef_->field_id, currentEADef_);
}

void xml_import::onEADefValue()
{
    if (currentEADef_)
        currentEADef_->value_list.push_back(eaValue_);
}

void xml_import::onEADefCalculationType(const std::string& text)
{
    if (!currentEADef_)
        return;
    // The writer puts 1 for the first flag and 2 for the second; reading them the same way round keeps a
    // definition unchanged through a write and a read.
    const long code = parseInt(text);
    // Any code other than 1 and 2 clears both flags.
    currentEADef_->calculation_type_one = code == 1;
    currentEADef_->calculation_type_two = code == 2;
}

void xml_import::onOCDef()
{
    if (currentOCDef_)
        file_.outline_code_defs.emplace(currentOCDef_->field_id, currentOCDef_);
}

void xml_import::onOCDefMask()
{
    if (currentOCDef_)
        currentOCDef_->masks.push_back(ocMask_);
}

void xml_import::onOCDefValue()
{
    if (currentOCDef_)
        currentOCDef_->values.push_back(ocValue_);
}

void xml_import::onTaskExtraField(const std::string& text)
{
    if (!currentTask_)
        return;
    // One function serves all the extra elements: the last path component says which field this
    // is, and a binary search in the name list gives its slot. That list must be sorted in the
    // order of compareExtraField.
    const std::string name = path_.substr(path_.rfind('/') + 1);
    const char* const* last = extraTaskFields_ + extraTaskFieldCount_;
    const char* const* it =
        std::lower_bound(extraTaskFields_, last, name, [](const char* entry, const std::string& key) {
            return compareExtraField(key.c_str(), entry) > 0;
        });
    const size_t index = static_cast<size_t>(it - extraTaskFields_);
    if (it != last && compareExtraField(name.c_str(), *it) == 0 && index < currentTask_->extra_fields.size())
        currentTask_->extra_fields[index] = text;
}

void xml_import::onResourceExtraField(const std::string& text)
{
    if (!currentResource_)
        return;
    // The same search as for tasks, against the resource names. Text for a name not in the list is
    // dropped.
    const std::string name = path_.substr(path_.rfind('/') + 1);
    const char* const* last = extraResourceFields_ + extraResourceFieldCount_;
    const char* const* it =
        std::lower_bound(extraResourceFields_, last, name, [](const char* entry, const std::string& key) {
            return compareExtraField(key.c_str(), entry) > 0;
        });
    const size_t index = static_cast<size_t>(it - extraResourceFields_);
    if (it != last && compareExtraField(name.c_str(), *it) == 0 &&
        index < currentResource_->extra_fields.size())
        currentResource_->extra_fields[index] = text;
}

void xml_import::onResourceCalendarUID(const std::string& text)
{
    if (!currentResource_)
        return;
    // Finds only calendars already filed, so they must come before the resources that use them. An
    // unknown uid leaves the resource as it was.
    const shared_ptr<project_calendar> calendar = findCalendar(static_cast<int>(parseInt(text)));
    if (!calendar)
        return;
    currentResource_->calendar = calendar;
    // The document gives the base calendar by uid, but the resource keeps its name. A base uid of
    // 0 counts as having no base.
    if (!calendar->is_base_calendar && calendar->base_calendar_uid != 0)
        if (const shared_ptr<project_calendar> base = findCalendar(calendar->base_calendar_uid))
            currentResource_->base_calendar = base->name;
}

shared_ptr<project_calendar> xml_import::findCalendar(int uid) const
{
    for (const auto& entry : file_.calendars)
        if (entry.second && entry.second->uid == uid)
            return entry.second;
    return nullptr;
}

// ---- after the document

void xml_import::crossRefSuccessors()
{
    // The document states each link only on the later task, as a predecessor. This pass adds the
    // mirror entry to the task named, so links can be followed both ways.
    for (const auto& entry : file_.tasks) {
        const shared_ptr<project_task>& task = entry.second;
        if (!task)
            continue;
        const auto positions = linkPositions_.find(task.get());
        size_t index = 0;
        // The index counts links as they were read, not as they remain. It moves on after an
        // erased or skipped link too, and so stays in step with the saved positions: when the
        // first link is erased, the next one still has index 1.
        for (auto link = task->predecessors.begin(); link != task->predecessors.end(); ++index) {
            // The uid of a cross-project link does not belong to this file's tasks, and looking it
            // up could hit an unrelated one. The link is kept without a mirror entry.
            if (link->cross_project) {
                ++link;
                continue;
            }
            const auto predecessor = file_.tasks.find(link->uid);
            if (predecessor == file_.tasks.end() || !predecessor->second) {
                // One link to a task the document does not hold costs that link, not the whole schedule.
                long line = 0, column = 0;
                if (positions != linkPositions_.end() && index < positions->second.size())
                    std::tie(line, column) = positions->second[index];
                LOG(WARNING) << "Microsoft Project XML: task " << task->uid << " names predecessor "
                             << link->uid << ", which no task has (line " << line << ", column " << column
                             << "); the link is skipped";
                // erase returns the link that follows, so the iterator must not be advanced again.
                link = task->predecessors.erase(link);
                continue;
            }
            task_dep successor;
            successor.uid = task->uid;
            successor.type = link->type;
            successor.link_lag = link->link_lag;
            successor.lag_format = link->lag_format;
            predecessor->second->successors.push_back(successor);
            ++link;
        }
    }
}

void xml_import::fixBaseline()
{
    for (const auto& entry : file_.tasks) {
        if (!entry.second)
            continue;
        project_task& task = *entry.second;
        // The number is 0 unless the document sets another. A task without that baseline keeps the
        // baseline values it already has.
        const auto baseline = task.baselines.find(file_.baseline_for_earned_value);
        if (baseline == task.baselines.end() || !baseline->second)
            continue;
        task.baseline_start = baseline->second->start;
        task.baseline_finish = baseline->second->finish;
        task.baseline_cost = baseline->second->cost;
        task.baseline_duration = baseline->second->duration;
        task.baseline_work = baseline->second->work;
    }
}

// Turns an hourly amount into one for the rate's own unit. With an eight-hour day, a forty-hour
// week and 20 days a month, 10.00 per hour, held as 100000, becomes 800000 per day, 4000000 per
// week, 16000000 per month and 208000000 per year.
long long xml_import::adjustHourlyRate(long long amount, int32_t unit) const
{
    const long long day = file_.minutes_per_day.seconds;
    const long long week = file_.minutes_per_week.seconds;
    switch (unit) {
    case per_minute:
        // Like the longer units, a per-minute rate arrives per hour and goes back to its own unit.
        return amount / 60;
    case per_day:
        return scaleRate(amount, day, 1);
    case per_week:
        return scaleRate(amount, week, 1);
    case per_month:
        return scaleRate(amount, day, file_.days_per_month);
    case per_year:
        // A year is taken as 52 working weeks, whatever days_per_month says.
        return scaleRate(amount, week, 52);
    default:
        return amount;
    }
}

void xml_import::fixRates()
{
    // Must run exactly once, because a second pass would scale the converted amounts again. Hourly
    // rates pass through unchanged.
    for (const auto& entry : file_.resources) {
        if (!entry.second)
            continue;
        project_resource& r = *entry.second;
        r.standard_rate.amount = adjustHourlyRate(r.standard_rate.amount, r.standard_rate.unit);
        r.overtime_rate.amount = adjustHourlyRate(r.overtime_rate.amount, r.overtime_rate.unit);
        // The dated rates carry units of their own, which may differ from the resource's main
        // rates, so each is converted by its own unit.
        for (resource_rate& rate : r.rates) {
            rate.standard_rate.amount = adjustHourlyRate(rate.standard_rate.amount, rate.standard_rate.unit);
            rate.overtime_rate.amount = adjustHourlyRate(rate.overtime_rate.amount, rate.overtime_rate.unit);
        }
    }
}

} // namespace mpp
