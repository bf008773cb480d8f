#include "prjconv/prjconv/mpx_import.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "prjconv/prjconv/dataconv.h"
#include "prjconv/prjconv/mpx_fields.h"

namespace mpp {

namespace {

std::string lowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Puts the caller's exception mask back however reading ends.
class ExceptionMaskGuard {
public:
    explicit ExceptionMaskGuard(std::istream& in) : in_(in), saved_(in.exceptions())
    {
        in_.exceptions(std::ios_base::badbit);
        in_.clear();
    }
    ~ExceptionMaskGuard()
    {
        try {
            in_.exceptions(saved_);
        } catch (...) {
            // The mask is back; the state it reports is the caller's to see.
        }
    }

private:
    std::istream& in_;
    std::ios_base::iostate saved_;
};

// Parses a run of decimal digits at text[i]; at most nine, so that the value fits.
bool readDigits(const std::string& text, size_t& i, long& value)
{
    size_t start = i;
    value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 9)
        value = value * 10 + (text[i++] - '0');
    return i > start && !(i < text.size() && text[i] >= '0' && text[i] <= '9');
}

} // namespace

void importProjectMpx(std::istream& in, project_file& project)
{
    mpx_import reader(in, project);
    reader.import();
}

mpx_import::mpx_import(std::istream& in, project_file& project)
    : in_(in), project_(project), locale_(std::locale::classic())
{
}

void mpx_import::import()
{
    {
        ExceptionMaskGuard guard(in_);
        applyDefaultSettings();
        readFileCreation();
        while (in_.peek() != std::char_traits<char>::eof())
            readRecord();
    }
    // Every record ends with its line end: a file without one after its last record was cut off inside it.
    if (lastChar_ != '\n')
        project_.cut_off_line = recordLine_;
    if (predecessors_)
        makeUniquePredecessors();
    else if (successors_)
        makeUniqueSuccessors();
    if (uniquePredecessors_ || predecessors_)
        crossRefSuccessors();
    else if (uniqueSuccessors_ || successors_)
        crossRefPredecessors();
    project_.currency_locale = std::locale(
        locale_, new project_moneypunct(project_.currency_symbol, project_.currency_symbol_position,
                                        project_.currency_digits, project_.thousands_separator,
                                        project_.decimal_separator));
}

void mpx_import::applyDefaultSettings()
{
    // A file that leaves out its currency, defaults or date and time record is read with the settings those
    // records start from, not with empty separators and a working day of no length.
    currencyDefaults();
    defaultsDefaults();
    project_.minutes_per_day.seconds = 8 * 3600;
    project_.minutes_per_week.seconds = 40 * 3600;
    dateTimeDefaults();
    project_.default_start_time.seconds = 480 * 60;
}

[[noreturn]] void mpx_import::fail(const std::string& expected, const std::string& found)
{
    throw format_error(line_, column_, expected, found);
}

void mpx_import::requireContext(bool present)
{
    if (!present)
        fail("", "");
}

int mpx_import::readChar()
{
    int c = in_.get();
    if (newLinePending_) {
        ++line_;
        column_ = 0;
        newLinePending_ = false;
    }
    if (c == std::char_traits<char>::eof()) {
        atEndOfRecord_ = true;
        return c;
    }
    ++column_;
    lastChar_ = c;
    if (c == '\n')
        newLinePending_ = true;
    return c;
}

std::string mpx_import::readRawField()
{
    const int eof = std::char_traits<char>::eof();
    const int separator = static_cast<unsigned char>(separator_);
    // Fields past the end of a record are empty; the next record's first field starts it afresh.
    if (atEndOfRecord_)
        return std::string();
    std::string text;
    text.reserve(1024);
    int c;
    do {
        c = readChar();
    } while (c == ' ' || c == '\t' || c == '\r');
    if (c == eof || c == '\n' || c == 0) {
        atEndOfRecord_ = true;
        return std::string();
    }
    if (c == separator)
        return std::string();
    if (c == '"') {
        for (;;) {
            c = readChar();
            if (c == eof || c == 0)
                fail("\"", "<end of file>");
            if (c == '"') {
                c = readChar();
                if (c == '"') {
                    text += '"';
                    continue;
                }
                while (c != separator && c != '\n' && c != eof && c != 0)
                    c = readChar();
                atEndOfRecord_ = c != separator;
                break;
            }
            text += static_cast<char>(c);
        }
    } else {
        text += static_cast<char>(c);
        for (;;) {
            c = readChar();
            if (c == separator)
                break;
            if (c == '\n' || c == eof || c == 0) {
                atEndOfRecord_ = true;
                break;
            }
            text += static_cast<char>(c);
        }
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
            text.pop_back();
    }
    const bool unlikely = unlikelyText_.empty() && mpx::unlikelyCp1252Text(text);
    text = mpx::readMpxText(text);
    text.shrink_to_fit();
    std::string utf8 = mpx::cp1252ToUtf8(text);
    if (unlikely)
        unlikelyText_ = utf8;
    return utf8;
}

void mpx_import::skipRestOfLine()
{
    // Field by field, so that a quoted field holding a line feed does not end the record early.
    while (!atEndOfRecord_)
        readRawField();
}

template <typename T, typename Parse> bool mpx_import::readField(T& target, Parse parse)
{
    const std::string text = readRawField();
    if (!text.empty())
        target = parse(text);
    return atEndOfRecord_;
}

bool mpx_import::readText(std::string& target)
{
    return readField(target, [](const std::string& s) { return s; });
}

// ---- values ----------------------------------------------------------------------------------------------

bool mpx_import::parseBool(const std::string& text)
{
    // Microsoft Project writes MPX in the language of its user: German files say Ja and Nein.
    const std::string t = lowerCase(text);
    if (t == "true" || t == "yes" || t == "1" || t == "ja")
        return true;
    if (t == "false" || t == "no" || t == "0" || t == "nein")
        return false;
    fail("<boolean>", text);
}

int mpx_import::parseInt(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        fail("<integer>", text);
    return static_cast<int>(value);
}

std::string mpx_import::withDecimalPoint(const std::string& text) const
{
    // Files saved under a locale with a decimal comma write their numbers with it.
    const std::string& decimal = project_.decimal_separator;
    if (decimal.size() != 1 || decimal[0] == '.')
        return text;
    std::string result = text;
    const size_t at = result.find(decimal[0]);
    if (at != std::string::npos && result.find('.') == std::string::npos)
        result[at] = '.';
    return result;
}

double mpx_import::parseDouble(const std::string& text)
{
    double value = 0;
    size_t used = mpx::scanNumber(withDecimalPoint(text), 0, value);
    if (used == 0 || used != text.size() || !std::isfinite(value))
        fail("<number>", text);
    return value;
}

long long mpx_import::parseMoney(const std::string& text)
{
    const std::string& symbol = project_.currency_symbol;
    const int position = project_.currency_symbol_position;
    if (text.size() < symbol.size())
        fail("<currency>", text);
    std::string rest;
    if (position == 0 || position == 2) {
        if (text.compare(text.size() - symbol.size(), symbol.size(), symbol) != 0)
            fail("<currency>", text);
        rest = text.substr(0, text.size() - symbol.size());
        while (!rest.empty() && isBlank(rest.back()))
            rest.pop_back();
    } else {
        size_t i = 0;
        for (char c : symbol)
            if (i < text.size() && text[i] == c)
                ++i;
        while (i < text.size() && isBlank(text[i]))
            ++i;
        rest = text.substr(i);
    }
    const std::string& thousands = project_.thousands_separator;
    if (!thousands.empty())
        for (size_t at = rest.find(thousands); at != std::string::npos; at = rest.find(thousands, at))
            rest.erase(at, thousands.size());
    std::string whole = rest, fraction;
    const std::string& decimal = project_.decimal_separator;
    if (!decimal.empty()) {
        size_t at = rest.find(decimal);
        if (at != std::string::npos) {
            whole = rest.substr(0, at);
            fraction = rest.substr(at + decimal.size());
        }
    }
    bool negative = false;
    if (!whole.empty() && whole[0] == '-') {
        negative = true;
        whole.erase(0, 1);
    }
    long long amount = 0;
    for (char c : whole) {
        if (c < '0' || c > '9')
            fail("<currency>", text);
        // Beyond what the count can hold the text names no amount.
        if (amount > (LLONG_MAX / 10000 - 9) / 10)
            fail("<currency>", text);
        amount = amount * 10 + (c - '0');
    }
    amount *= 10000;
    static const int worth[4] = {1000, 100, 10, 1};
    for (size_t i = 0; i < fraction.size() && i < 4; ++i) {
        if (fraction[i] < '0' || fraction[i] > '9')
            fail("<currency>", text);
        amount += (fraction[i] - '0') * worth[i];
    }
    return negative ? -amount : amount;
}

pay_rate mpx_import::parseRate(const std::string& text)
{
    pay_rate rate;
    // The unit follows the first "/" after the currency symbol, which may hold one itself (S/., B/.).
    size_t from = 0;
    const std::string& symbol = project_.currency_symbol;
    if (symbol.find('/') != std::string::npos) {
        const size_t at = text.find(symbol);
        if (at != std::string::npos)
            from = at + symbol.size();
    }
    size_t slash = text.find('/', from);
    rate.amount = parseMoney(text.substr(0, slash));
    rate.unit = per_hour;
    if (slash != std::string::npos && slash + 1 < text.size()) {
        switch (text[slash + 1]) {
        case 'h':
            rate.unit = per_hour;
            break;
        case 'd':
            rate.unit = per_day;
            break;
        case 'w':
            rate.unit = per_week;
            break;
        case 'm':
            rate.unit = per_month;
            break;
        case 'y':
            rate.unit = per_year;
            break;
        default:
            fail("<rate>", text);
        }
    }
    return rate;
}

int32_t mpx_import::parseConstraint(const std::string& text)
{
    static const char* const names[] = {
        "as soon as possible", "as late as possible", "finish no earlier than", "finish no later than",
        "must start on",       "must finish on",      "start no earlier than",  "start no later than"};
    // The same in German files.
    static const char* const german[] = {
        "so früh wie möglich", "so spät wie möglich", "ende nicht früher als",   "ende nicht später als",
        "muss anfangen am",    "muss enden am",       "anfang nicht früher als", "anfang nicht später als"};
    const std::string t = lowerCase(text);
    for (int i = 0; i < 8; ++i)
        if (t == names[i] || t == german[i])
            return i;
    fail("<constraint>", text);
}

int64_t mpx_import::parseDate(const std::string& text)
{
    // NV is German for not available.
    if (text == "NA" || text == "NV" || text == "0")
        return 0;
    const std::string& sep = project_.date_separator;
    auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    size_t i = 0;
    // Some date formats lead with the name of the day, which the date itself already says.
    if (i < text.size() && isLetter(text[i])) {
        while (i < text.size() && isLetter(text[i]))
            ++i;
        while (i < text.size() && text[i] == ' ')
            ++i;
    }
    long year = 0, month = 0, day = 0;
    long first;
    if (!readDigits(text, i, first))
        fail("<date>", text);
    if (!sep.empty() && text.compare(i, sep.size(), sep) == 0) {
        long parts[3] = {first, 0, 0};
        for (int k = 1; k < 3; ++k) {
            if (k == 2) {
                if (text.compare(i, sep.size(), sep) != 0)
                    fail("<date>", text);
            }
            i += sep.size();
            if (!readDigits(text, i, parts[k]))
                fail("<date>", text);
            if (k == 1 && text.compare(i, sep.size(), sep) != 0)
                fail("<date>", text);
        }
        switch (project_.date_order) {
        case 1:
            day = parts[0], month = parts[1], year = parts[2];
            break;
        case 2:
            year = parts[0], month = parts[1], day = parts[2];
            break;
        default:
            month = parts[0], day = parts[1], year = parts[2];
            break;
        }
    } else {
        // The long form: day, the month's English name, year.
        static const char* const months[12] = {"january",   "february", "march",    "april",
                                               "may",       "june",     "july",     "august",
                                               "september", "october",  "november", "december"};
        while (i < text.size() && text[i] == ' ')
            ++i;
        const size_t start = i;
        while (i < text.size() && isLetter(text[i]))
            ++i;
        const std::string name = lowerCase(text.substr(start, i - start));
        for (int m = 0; m < 12 && name.size() >= 3; ++m)
            if (std::string(months[m]).compare(0, name.size(), name) == 0)
                month = m + 1;
        while (i < text.size() && text[i] == ' ')
            ++i;
        day = first;
        if (month == 0 || !readDigits(text, i, year))
            fail("<date>", text);
    }
    while (i < text.size() && text[i] == ' ')
        ++i;
    int64_t timeOfDay = 0;
    if (i != text.size()) {
        // A date format with a time of day: the time is kept as wall-clock time on that date.
        try {
            timeOfDay = parseTime(text.substr(i)).seconds;
        } catch (const format_error&) {
            fail("<date>", text);
        }
    }
    if (year < 30)
        year += 2000;
    else if (year <= 100)
        year += 1900;
    static const int monthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month < 1 || month > 12 || day < 1 || day > monthDays[month - 1] ||
        (month == 2 && day == 29 && !leap))
        fail("<date>", text);
    // Midnight of the date as a wall-clock value: the same whatever the machine's time zone.
    return mpx::daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
           timeOfDay;
}

duration_t mpx_import::parseTime(const std::string& text)
{
    const std::string& sep = project_.time_separator;
    size_t i = 0;
    long hour, minute;
    if (!readDigits(text, i, hour) || sep.empty() || text.compare(i, sep.size(), sep) != 0)
        fail("<time>", text);
    i += sep.size();
    if (!readDigits(text, i, minute) || minute > 59)
        fail("<time>", text);
    while (i < text.size() && text[i] == ' ')
        ++i;
    const std::string suffix = text.substr(i);
    // The spaces before the marker are skipped, the marker's own leading ones with them.
    const auto marker = [](const std::string& word) {
        const size_t first = word.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : word.substr(first);
    };
    if (suffix.empty()) {
        // 24:00 is the end of a day that works until midnight, as the writer puts it.
        if (hour > 24 || (hour == 24 && minute != 0))
            fail("<time>", text);
    } else if (suffix == marker(project_.am_text)) {
        if (hour > 12)
            fail("<time>", text);
        if (hour == 12)
            hour = 0;
    } else if (suffix == marker(project_.pm_text)) {
        if (hour > 12)
            fail("<time>", text);
        if (hour >= 1 && hour <= 11)
            hour += 12;
    } else {
        fail("<time>", text);
    }
    duration_t time;
    time.seconds = hour * 3600 + minute * 60;
    return time;
}

duration_t mpx_import::parseDurationEx(const std::string& original, int unit)
{
    const std::string text = withDecimalPoint(original);
    double number = 0;
    size_t i = mpx::scanNumber(text, 0, number);
    if (i == 0)
        fail("<duration>", original);
    while (i < text.size() && text[i] == ' ')
        ++i;
    duration_t result;
    // Elapsed time is marked e, or f (fortlaufend) in German files.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'f')) {
        result.elapsed = true;
        ++i;
    }
    if (i < text.size()) {
        switch (text[i]) {
        case 't': // Tage
            unit = unit_days;
            break;
        case 'm':
            unit = i + 1 < text.size() && text[i + 1] == 'o' ? unit_months : unit_minutes;
            break;
        case 'h':
            unit = unit_hours;
            break;
        case 'd':
            unit = unit_days;
            break;
        case 'w':
            unit = unit_weeks;
            break;
        default:
            fail("<duration>", original);
        }
    }
    // Elapsed time runs through nights and weekends: its day is 24 hours of the clock, its week 7 such days
    // and its month 30, whatever the working day is; so its seconds are those of the clock, as an elapsed
    // length in Microsoft Project XML counts them.
    const double day = result.elapsed ? 86400.0 : static_cast<double>(project_.minutes_per_day.seconds);
    const double week = result.elapsed ? 7 * 86400.0 : static_cast<double>(project_.minutes_per_week.seconds);
    double seconds;
    switch (unit) {
    case unit_minutes:
        seconds = number * 60;
        break;
    case unit_hours:
        seconds = number * 3600;
        break;
    case unit_days:
        seconds = number * day;
        break;
    case unit_weeks:
        seconds = number * week;
        break;
    case unit_months:
        seconds = result.elapsed ? number * 30 * day : number * 4 * week;
        break;
    default:
        seconds = number;
        break;
    }
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e18)
        fail("<duration>", original);
    result.seconds = std::llround(seconds);
    return result;
}

duration_t mpx_import::parseDuration(const std::string& text)
{
    return parseDurationEx(text, project_.duration_format);
}

duration_t mpx_import::parseWork(const std::string& text)
{
    return parseDurationEx(text, project_.work_format);
}

double mpx_import::parsePercent(const std::string& original)
{
    const std::string text = withDecimalPoint(original);
    double value = 0;
    size_t i = mpx::scanNumber(text, 0, value);
    // A number too large for a double has no text the writer could give back.
    if (i == 0 || !std::isfinite(value))
        fail("<percentage>", original);
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i == text.size())
        return value;
    if (text[i] == '%' && i + 1 == text.size())
        return value / 100;
    fail("<percentage>", original);
}

int16_t mpx_import::parsePriority(const std::string& text)
{
    const std::string t = lowerCase(text);
    if (t == "highest")
        return 900;
    if (t == "high")
        return 750;
    if (t == "normal" || t == "medium")
        return 500;
    if (t == "low")
        return 250;
    if (t == "lowest")
        return 100;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || value < SHRT_MIN || value > SHRT_MAX)
        return 500;
    return static_cast<int16_t>(value);
}

void mpx_import::parseDependency(std::list<task_dep>& links, const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const char* start = text.c_str() + i;
        char* end = nullptr;
        errno = 0;
        long number = std::strtol(start, &end, 10);
        if (errno == ERANGE || number < INT_MIN || number > INT_MAX)
            fail("<dependency list>", text);
        i += static_cast<size_t>(end - start);
        task_dep link;
        link.uid = static_cast<int32_t>(number);
        link.type = finish_to_start;
        link.lag_format = unit_days;
        if (i < text.size() && text[i] != ',') {
            // German files name the ends Anfang and Ende: EA is finish-to-start.
            auto end = [](char c) { return c == 'F' || c == 'E' ? 'F' : c == 'S' || c == 'A' ? 'S' : '\0'; };
            const char a = end(text[i]), b = i + 1 < text.size() ? end(text[i + 1]) : '\0';
            if (a == '\0' || b == '\0')
                fail("<dependency list>", text);
            link.type = a == 'F' ? (b == 'F' ? finish_to_finish : finish_to_start)
                                 : (b == 'F' ? start_to_finish : start_to_start);
            i += 2;
            if (i < text.size() && text[i] != ',') {
                size_t comma = text.find(',', i);
                if (comma == std::string::npos)
                    comma = text.size();
                link.link_lag = parseDuration(text.substr(i, comma - i));
                i = comma;
            }
        }
        if (i < text.size() && text[i] == ',')
            ++i;
        if (link.uid != 0)
            links.push_back(link);
    }
}

// ---- records ---------------------------------------------------------------------------------------------

void mpx_import::readFileCreation()
{
    std::string magic;
    for (int i = 0; i < 3; ++i) {
        int c = readChar();
        if (c == std::char_traits<char>::eof())
            break;
        magic += static_cast<char>(c);
    }
    if (magic != "MPX")
        fail("MPX", magic);
    int c = readChar();
    if (c == std::char_traits<char>::eof() || c == 0)
        fail(",", "<end of file>");
    if (c == '\n' || c == '\r' || c == ' ' || c == '\t' || c == '"')
        fail(",", std::string(1, static_cast<char>(c)));
    separator_ = static_cast<char>(c);
    atEndOfRecord_ = false;
    std::string version;
    readText(project_.program_name) || readText(version) || readText(project_.code_page);
    const size_t dot = version.find('.');
    project_.version_major = static_cast<int16_t>(std::atoi(version.substr(0, dot).c_str()));
    project_.version_minor = static_cast<int16_t>(
        std::atoi(dot == std::string::npos ? version.c_str() : version.c_str() + dot + 1));
    if (project_.code_page == "ANSI")
        project_.code_page = "1252";
    locale_ = std::locale::classic();
    skipRestOfLine();
}

void mpx_import::readRecord()
{
    atEndOfRecord_ = false;
    unlikelyText_.clear();
    const std::string field = readRawField();
    recordLine_ = line_;
    const int number = field.empty() ? 0 : parseInt(field);
    switch (number) {
    case 0:
        readCommentsRecord();
        return;
    case 10:
        readCurrencyRecord();
        break;
    case 11:
        readDefaultsRecord();
        break;
    case 12:
        readDateTimeRecord();
        break;
    case 20:
        readCalendarRecord();
        break;
    case 25:
    case 56:
        readCalendarHoursRecord();
        break;
    case 26:
    case 57:
        readCalendarExceptionRecord();
        break;
    case 30:
        readProjectHeaderRecord();
        break;
    case 40:
        readTextResourceDefinitionRecord();
        break;
    case 41:
        readNumericResourceDefinitionRecord();
        break;
    case 50:
        readResourceRecord();
        break;
    case 51:
        readResourceNotesRecord();
        break;
    case 55:
        readResourceCalendarRecord();
        break;
    case 60:
        readTextTaskDefinitionRecord();
        break;
    case 61:
        readNumericTaskDefinitionRecord();
        break;
    case 70:
        readTaskRecord();
        break;
    case 71:
        readTaskNotesRecord();
        break;
    case 72:
        readRecurringTaskRecord();
        break;
    case 75:
        readTaskAssignmentRecord();
        break;
    case 76:
        readTaskAssignmentWorkgroupRecord();
        break;
    case 80:
        readProjectNamesRecord();
        break;
    case 81:
        readDdeLinksRecord();
        break;
    default:
        fail("<record type>", field);
    }
    skipRestOfLine();
    noteUnlikelyText(number);
}

void mpx_import::noteUnlikelyText(int32_t type)
{
    if (unlikelyText_.empty())
        return;
    const bool ofResource = type >= 50 && type <= 59 && resource_ != nullptr;
    const bool ofTask = type >= 70 && type <= 79 && task_ != nullptr;
    const int32_t id = ofResource ? resource_->id : ofTask ? task_->id : 0;
    project_.unlikely_texts.push_back(unlikely_text{recordLine_, type, id, std::move(unlikelyText_)});
    unlikelyText_.clear();
}

void mpx_import::readCommentsRecord()
{
    while (!atEndOfRecord_) {
        int c = readChar();
        if (c == '\n' || c == std::char_traits<char>::eof())
            atEndOfRecord_ = true;
    }
}

void mpx_import::readCurrencyRecord()
{
    project_file& p = project_;
    currencyDefaults();
    auto integer = [this](const std::string& s) { return parseInt(s); };
    readText(p.currency_symbol) || readField(p.currency_symbol_position, integer) ||
        readField(p.currency_digits, integer) || readText(p.thousands_separator) ||
        readText(p.decimal_separator);
    // Amounts are read and written with the symbol at one of four places; another number places it nowhere.
    if (p.currency_symbol_position < 0 || p.currency_symbol_position > 3)
        fail("<symbol position> (Currency record)", std::to_string(p.currency_symbol_position));
    // Rates end in "/" and a unit, amounts may carry a sign or a per-cent sign.
    requireSeparator(p.thousands_separator, "Currency", "/+-%");
    requireSeparator(p.decimal_separator, "Currency", "/+-%");
    if (p.thousands_separator == p.decimal_separator)
        fail("<separator> (Currency record)", p.decimal_separator);
}

void mpx_import::requireSeparator(const std::string& separator, const char* record, const char* taken)
{
    // Amounts, rates, dates and times are cut at their separators: one that is a digit, several characters,
    // or a character that the values already use would read them as other values.
    const unsigned char c = separator.empty() ? 0 : static_cast<unsigned char>(separator[0]);
    if (separator.size() != 1 || std::isdigit(c) || c == '"' || (c != 0 && std::strchr(taken, c) != nullptr))
        fail(std::string("<separator> (") + record + " record)", separator);
}

void mpx_import::currencyDefaults()
{
    project_file& p = project_;
    p.currency_symbol = "$";
    p.currency_symbol_position = 1;
    p.currency_digits = 2;
    p.decimal_separator = ".";
    p.thousands_separator = ",";
}

void mpx_import::defaultsDefaults()
{
    project_file& p = project_;
    p.duration_format = unit_days;
    p.work_format = unit_days;
    p.default_task_type = fixed_units;
    p.default_fixed_cost_accrual = accrue_prorated;
    p.days_per_month = 20;
    p.task_updates_resource = p.splits_in_progress_tasks = true;
    p.baseline_for_earned_value = p.critical_slack_limit = 0;
    p.auto_add_new_resources_and_tasks = p.autolink = p.honor_constraints = true;
    p.new_tasks_effort_driven = p.new_tasks_estimated = true;
    p.inserted_projects_like_summary = p.default_task_ev_method = p.earned_value_method = false;
    p.editable_actual_costs = p.move_completed_ends_back = p.move_completed_ends_forward = false;
    p.move_remaining_starts_back = p.move_remaining_starts_forward = p.multiple_critical_paths = false;
    p.new_task_start_date = p.spread_actual_cost = p.spread_percent_complete = false;
}

void mpx_import::readDefaultsRecord()
{
    project_file& p = project_;
    defaultsDefaults();
    double hoursPerDay = 8, hoursPerWeek = 40;
    auto integer = [this](const std::string& s) { return parseInt(s); };
    auto number = [this](const std::string& s) { return parseDouble(s); };
    auto rate = [this](const std::string& s) { return parseRate(s); };
    auto flag = [this](const std::string& s) { return parseBool(s); };
    readField(p.duration_format, integer) || readField(p.default_task_type, integer) ||
        readField(p.work_format, integer) || readField(hoursPerDay, number) ||
        readField(hoursPerWeek, number) || readField(p.default_standard_rate, rate) ||
        readField(p.default_overtime_rate, rate) || readField(p.task_updates_resource, flag) ||
        readField(p.splits_in_progress_tasks, flag);
    auto hours = [](double h) {
        duration_t d;
        double s = std::floor(h * 3600 + 0.5);
        d.seconds = std::fabs(s) < 9.0e18 ? static_cast<int64_t>(s) : 0;
        return d;
    };
    p.minutes_per_day = hours(hoursPerDay);
    p.minutes_per_week = hours(hoursPerWeek);
}

void mpx_import::dateTimeDefaults()
{
    project_file& p = project_;
    p.date_order = 0;
    p.time_format = false;
    p.week_start_day = 0;
    p.fy_start_date = 1;
    p.fiscal_year_start = false;
    p.default_start_time = duration_t();
    p.default_start_time.seconds = 480;
    p.default_finish_time = duration_t();
    p.default_finish_time.seconds = 61200;
    p.date_separator = "/";
    p.time_separator = ":";
    p.am_text = "AM";
    p.pm_text = "PM";
    p.date_format = p.bar_text_date_format = 0;
}

void mpx_import::readDateTimeRecord()
{
    project_file& p = project_;
    dateTimeDefaults();
    auto integer = [this](const std::string& s) { return parseInt(s); };
    auto shortInt = [this](const std::string& s) {
        int v = parseInt(s);
        if (v < SHRT_MIN || v > SHRT_MAX)
            fail("<integer>", s);
        return static_cast<int16_t>(v);
    };
    auto flag = [this](const std::string& s) { return parseBool(s); };
    int32_t startMinutes = 480;
    readField(p.date_order, integer) || readField(p.time_format, flag) || readField(startMinutes, integer) ||
        readText(p.date_separator) || readText(p.time_separator) || readText(p.am_text) ||
        readText(p.pm_text) || readField(p.date_format, shortInt) ||
        readField(p.bar_text_date_format, shortInt);
    requireSeparator(p.date_separator, "Date and Time", "");
    requireSeparator(p.time_separator, "Date and Time", "");
    p.default_start_time.seconds = static_cast<int64_t>(startMinutes) * 60;
}

std::shared_ptr<project_calendar> mpx_import::newCalendar(bool base)
{
    auto calendar = std::make_shared<project_calendar>();
    calendar->uid = ++calendarCount_;
    calendar->name = "Standard";
    calendar->is_base_calendar = base;
    calendar->base_calendar_uid = -1;
    for (int d = 1; d <= 5; ++d) {
        calendar_day& day = calendar->week_days[d];
        day.day_type = 1;
        day.working_time_count = 2;
        day.working_times[0].from_time.seconds = 28800;
        day.working_times[0].to_time.seconds = 43200;
        day.working_times[1].from_time.seconds = 46800;
        day.working_times[1].to_time.seconds = 61200;
    }
    return calendar;
}

void mpx_import::readCalendarRecord()
{
    auto calendar = newCalendar(true);
    calendar_ = calendar;
    auto integer = [this](const std::string& s) { return parseInt(s); };
    readText(calendar->name) || [&] {
        for (calendar_day& day : calendar->week_days)
            if (readField(day.day_type, integer))
                return true;
        return false;
    }();
    project_.calendars.emplace(calendar->name, calendar);
}

void mpx_import::readResourceCalendarRecord()
{
    requireContext(resource_ != nullptr);
    auto calendar = newCalendar(false);
    auto base = project_.calendars.find(resource_->base_calendar);
    if (base != project_.calendars.end() && base->second)
        calendar->base_calendar_uid = base->second->uid;
    calendar_ = calendar;
    resource_->calendar = calendar;
    auto integer = [this](const std::string& s) { return parseInt(s); };
    readText(calendar->name) || [&] {
        for (calendar_day& day : calendar->week_days)
            if (readField(day.day_type, integer))
                return true;
        return false;
    }();
}

void mpx_import::readDayRanges(calendar_day& day, bool alwaysSetCount)
{
    int stored = 0;
    while (!atEndOfRecord_) {
        const std::string from = readRawField();
        duration_t fromTime = from.empty() ? duration_t() : parseTime(from);
        if (atEndOfRecord_)
            break;
        const std::string to = readRawField();
        duration_t toTime = to.empty() ? duration_t() : parseTime(to);
        if (!from.empty() && !to.empty() && stored < 3) {
            day.working_times[stored].from_time = fromTime;
            day.working_times[stored].to_time = toTime;
            ++stored;
        }
    }
    if (stored > 0 || alwaysSetCount)
        day.working_time_count = static_cast<int16_t>(stored);
}

void mpx_import::readCalendarHoursRecord()
{
    requireContext(calendar_ != nullptr);
    const std::string field = readRawField();
    const int number = field.empty() ? 0 : parseInt(field);
    if (number == 0)
        fail("<integer>", atEndOfRecord_ ? "<end of line>" : ",");
    // A day number outside the week names no day of the calendar.
    if (number < 0 || number > 7)
        fail("", "");
    if (atEndOfRecord_)
        return;
    readDayRanges(calendar_->week_days[number - 1], false);
}

void mpx_import::readCalendarExceptionRecord()
{
    requireContext(calendar_ != nullptr);
    auto exception = std::make_shared<calendar_exclusion>();
    auto date = [this](const std::string& s) { return parseDate(s); };
    auto integer = [this](const std::string& s) { return parseInt(s); };
    bool ended = readField(exception->from_date, date) || readField(exception->to_date, date) ||
                 readField(exception->day.day_type, integer);
    if (exception->to_date == 0)
        exception->to_date = exception->from_date;
    if (!ended)
        readDayRanges(exception->day, true);
    calendar_->exceptions.push_back(exception);
}

void mpx_import::readProjectHeaderRecord()
{
    project_file& p = project_;
    p.calendar_name = "Standard";
    p.start_date = p.finish_date = p.baseline_start = p.baseline_finish = p.actual_start = p.actual_finish =
        0;
    for (duration_t* d : {&p.start_variance, &p.finish_variance, &p.duration, &p.baseline_duration,
                          &p.actual_duration, &p.work, &p.baseline_work, &p.actual_work})
        d->seconds = 0;
    p.cost = p.baseline_cost = p.actual_cost = 0;
    p.percent_complete = p.percent_work_complete = 0;
    p.revision = 0;
    p.status_date = p.creation_date = 0;
    p.microsoft_project_server_url = false;
    auto date = [this](const std::string& s) { return parseDate(s); };
    auto flag = [this](const std::string& s) { return parseBool(s); };
    auto money = [this](const std::string& s) { return parseMoney(s); };
    auto work = [this](const std::string& s) { return parseWork(s); };
    auto dur = [this](const std::string& s) { return parseDuration(s); };
    auto percent = [this](const std::string& s) { return parsePercent(s); };
    readText(p.title) || readText(p.company) || readText(p.manager) || readText(p.calendar_name) ||
        readField(p.start_date, date) || readField(p.finish_date, date) ||
        readField(p.schedule_from_finish, flag) || readField(p.current_date, date) || readText(p.comments) ||
        readField(p.cost, money) || readField(p.baseline_cost, money) || readField(p.actual_cost, money) ||
        readField(p.work, work) || readField(p.baseline_work, work) || readField(p.actual_work, work) ||
        readField(p.percent_work_complete, percent) || readField(p.duration, dur) ||
        readField(p.baseline_duration, dur) || readField(p.actual_duration, dur) ||
        readField(p.percent_complete, percent) || readField(p.baseline_start, date) ||
        readField(p.baseline_finish, date) || readField(p.actual_start, date) ||
        readField(p.actual_finish, date) || readField(p.start_variance, dur) ||
        readField(p.finish_variance, dur) || readText(p.subject) || readText(p.author) ||
        readText(p.keywords);
}

void mpx_import::readDefinition(bool tasks, bool numeric)
{
    std::vector<field_def>& columns = tasks ? taskColumns_ : resourceColumns_;
    std::vector<std::string>& names =
        tasks ? project_.extra_task_field_names : project_.extra_resource_field_names;
    std::bitset<256>& fields = tasks ? project_.task_fields : project_.resource_fields;
    const static_field_def* first = tasks ? staticTaskFields_ : staticResourceFields_;
    const static_field_def* last = tasks ? staticTaskFieldLast_ : staticResourceFieldLast_;
    const std::vector<field_def> previous = columns;
    columns.clear();
    names.clear();
    fields.reset();
    auto carry = [&](const std::string& name) {
        field_def column;
        column.name = name;
        column.carried_index = static_cast<int>(names.size());
        names.push_back(name);
        columns.push_back(column);
    };
    while (!atEndOfRecord_) {
        const std::string field = readRawField();
        if (field.empty())
            fail("<field>", "");
        const size_t position = columns.size();
        const static_field_def* row;
        if (numeric) {
            row = findFieldByNumber(first, last, parseInt(field));
            if (!row) {
                // One column per field keeps the records aligned; the name is the one the text definition
                // gave this column, when it carried one there.
                bool named = position < previous.size() && previous[position].number == 0;
                carry(named ? previous[position].name : field);
                continue;
            }
        } else {
            row = findFieldByName(first, last, field);
        }
        if (row && row->mapped) {
            field_def column;
            column.name = row->name;
            column.number = row->number;
            fields.set(static_cast<size_t>(row->number));
            columns.push_back(column);
        } else {
            carry(row ? std::string(row->name) : field);
        }
    }
    fields.set(tasks ? 90 : 40);
    fields.set(tasks ? 98 : 49);
    if (tasks) {
        uniquePredecessors_ = uniqueSuccessors_ = predecessors_ = successors_ = false;
        if (fields.test(74))
            uniquePredecessors_ = true;
        else if (fields.test(75))
            uniqueSuccessors_ = true;
        else if (fields.test(70))
            predecessors_ = true;
        else if (fields.test(71))
            successors_ = true;
    }
}

void mpx_import::readTextResourceDefinitionRecord()
{
    readDefinition(false, false);
}
void mpx_import::readNumericResourceDefinitionRecord()
{
    readDefinition(false, true);
}
void mpx_import::readTextTaskDefinitionRecord()
{
    readDefinition(true, false);
}
void mpx_import::readNumericTaskDefinitionRecord()
{
    readDefinition(true, true);
}

bool mpx_import::readResourceColumn(project_resource& r, const field_def& column)
{
    auto integer = [this](const std::string& s) { return parseInt(s); };
    auto flag = [this](const std::string& s) { return parseBool(s); };
    auto money = [this](const std::string& s) { return parseMoney(s); };
    auto rate = [this](const std::string& s) { return parseRate(s); };
    auto work = [this](const std::string& s) { return parseWork(s); };
    auto percent = [this](const std::string& s) { return parsePercent(s); };
    switch (column.number) {
    case 0:
        return readText(r.extra_fields[static_cast<size_t>(column.carried_index)]);
    case 1:
        return readText(r.name);
    case 2:
        return readText(r.initials);
    case 3:
        return readText(r.group);
    case 4:
        return readText(r.code);
    case 10:
        return readText(r.notes);
    case 11:
        return readText(r.email_address);
    case 20:
        return readField(r.work, work);
    case 21:
        return readField(r.baseline_work, work);
    case 22:
        return readField(r.actual_work, work);
    case 23:
        return readField(r.remaining_work, work);
    case 24:
        return readField(r.overtime_work, work);
    case 25:
        return readField(r.work_variance, work);
    case 26:
        return readField(r.percent_work_complete, percent);
    case 30:
        return readField(r.cost, money);
    case 31:
        return readField(r.baseline_cost, money);
    case 32:
        return readField(r.actual_cost, money);
    case 33:
        return readField(r.remaining_cost, money);
    case 34:
        return readField(r.cost_variance, money);
    case 40:
        return readField(r.id, integer);
    case 41:
        return readField(r.max_units, percent);
    case 42:
        return readField(r.standard_rate, rate);
    case 43:
        return readField(r.overtime_rate, rate);
    case 44:
        return readField(r.cost_per_use, money);
    case 45:
        return readField(r.accrue_at, [this](const std::string& s) {
            // Written as a name by Microsoft Project, as a number by others.
            const std::string name = lowerCase(s);
            if (name == "start" || name == "anfang")
                return 0;
            if (name == "end" || name == "ende")
                return 1;
            if (name == "prorated" || name == "anteilig")
                return 2;
            return parseInt(s);
        });
    case 46:
        return readField(r.over_allocated, flag);
    case 47:
        return readField(r.peak_units, percent);
    case 48:
        return readText(r.base_calendar);
    case 49:
        return readField(r.uid, integer);
    default:
        readRawField();
        return atEndOfRecord_;
    }
}

void mpx_import::readResourceRecord()
{
    auto r = std::make_shared<project_resource>();
    r->id = r->uid = -1;
    r->type = 1;
    r->can_level = true;
    r->max_units = 1.0;
    r->accrue_at = accrue_prorated;
    r->extra_fields.resize(project_.extra_resource_field_names.size());
    size_t fields = 0;
    while (fields < resourceColumns_.size() && !atEndOfRecord_)
        readResourceColumn(*r, resourceColumns_[fields++]);
    ++resourceCount_;
    if (r->id == -1)
        r->id = resourceCount_;
    if (r->uid == -1)
        r->uid = r->id;
    noteShortRecord(50, r->id, fields, resourceColumns_.size());
    project_.resources.emplace(r->uid, r);
    resourcesById_.emplace(r->id, r);
    resource_ = r;
}

void mpx_import::noteShortRecord(int32_t type, int32_t id, size_t fields, size_t columns)
{
    // Not an error: the record keeps what it gives, and whoever imports the file can say what it lacks.
    if (fields < columns)
        project_.short_records.push_back(short_record{recordLine_, type, id, fields, columns});
}

void mpx_import::readResourceNotesRecord()
{
    requireContext(resource_ != nullptr);
    resource_->notes = readRawField();
}

bool mpx_import::readTaskColumn(project_task& t, const field_def& column, bool& fixed)
{
    auto integer = [this](const std::string& s) { return parseInt(s); };
    auto flag = [this](const std::string& s) { return parseBool(s); };
    auto money = [this](const std::string& s) { return parseMoney(s); };
    auto date = [this](const std::string& s) { return parseDate(s); };
    auto work = [this](const std::string& s) { return parseWork(s); };
    auto dur = [this](const std::string& s) { return parseDuration(s); };
    auto percent = [this](const std::string& s) { return parsePercent(s); };
    auto constraint = [this](const std::string& s) { return parseConstraint(s); };
    auto priority = [this](const std::string& s) { return parsePriority(s); };
    auto links = [this](std::list<task_dep>& list) {
        const std::string text = readRawField();
        if (!text.empty())
            parseDependency(list, text);
        return atEndOfRecord_;
    };
    switch (column.number) {
    case 0:
        return readText(t.extra_fields[static_cast<size_t>(column.carried_index)]);
    case 1:
        return readText(t.name);
    case 2:
        return readText(t.wbs);
    case 3:
        return readText(t.outline_level);
    case 14:
        return readText(t.notes);
    case 15:
        return readText(t.contact);
    case 20:
        return readField(t.work, work);
    case 21:
        return readField(t.baseline_work, work);
    case 22:
        return readField(t.actual_work, work);
    case 23:
        return readField(t.remaining_work, work);
    case 24:
        return readField(t.work_variance, work);
    case 26:
        return readField(t.percent_work_complete, percent);
    case 30:
        return readField(t.cost, money);
    case 31:
        return readField(t.baseline_cost, money);
    case 32:
        return readField(t.actual_cost, money);
    case 33:
        return readField(t.remaining_cost, money);
    case 34:
        return readField(t.cost_variance, money);
    case 35:
        return readField(t.fixed_cost, money);
    case 40:
        return readField(t.duration, dur);
    case 41:
        return readField(t.baseline_duration, dur);
    case 42:
        return readField(t.actual_duration, dur);
    case 43:
        return readField(t.remaining_duration, dur);
    case 44:
        return readField(t.percent_complete, percent);
    case 45:
        return readField(t.duration_variance, dur);
    case 50:
        return readField(t.start, date);
    case 51:
        return readField(t.finish, date);
    case 52:
        return readField(t.early_start, date);
    case 53:
        return readField(t.early_finish, date);
    case 54:
        return readField(t.late_start, date);
    case 55:
        return readField(t.late_finish, date);
    case 56:
        return readField(t.baseline_start, date);
    case 57:
        return readField(t.baseline_finish, date);
    case 58:
        return readField(t.actual_start, date);
    case 59:
        return readField(t.actual_finish, date);
    case 66:
        return readField(t.start_variance, dur);
    case 67:
        return readField(t.finish_variance, dur);
    case 68:
        return readField(t.constraint_date, date);
    case 70:
        if (predecessors_)
            return links(t.predecessors);
        break;
    case 71:
        if (successors_)
            return links(t.successors);
        break;
    case 74:
        if (uniquePredecessors_)
            return links(t.predecessors);
        break;
    case 75:
        if (uniqueSuccessors_)
            return links(t.successors);
        break;
    case 80:
        return readField(fixed, flag);
    case 81:
        return readField(t.milestone, flag);
    case 82:
        return readField(t.critical, flag);
    case 83:
        return readField(t.marked, flag);
    case 84:
        return readField(t.rollup, flag);
    case 90:
        return readField(t.id, integer);
    case 91:
        return readField(t.constraint_type, constraint);
    case 92:
        return readField(t.leveling_delay, dur);
    case 93:
        return readField(t.free_slack, dur);
    case 94:
        return readField(t.total_slack, dur);
    case 95:
        return readField(t.priority, priority);
    case 98:
        return readField(t.uid, integer);
    case 99: {
        // Microsoft Project writes the dotted outline number here; that is kept as the outline number text.
        const std::string text = readRawField();
        if (!text.empty()) {
            if (text.find('.') != std::string::npos &&
                text.find_first_not_of("0123456789.") == std::string::npos)
                t.outline_number = text;
            else
                t.mpx_outline_number = parseInt(text);
        }
        return atEndOfRecord_;
    }
    case 123:
        return readField(t.hide_bar, flag);
    case 135:
        return readField(t.confirmed, flag);
    case 136:
        return readField(t.update_needed, flag);
    case 150:
        return readField(t.stop, date);
    case 151:
        return readField(t.resume, date);
    default:
        break;
    }
    readRawField();
    return atEndOfRecord_;
}

void mpx_import::readTaskRecord()
{
    auto t = std::make_shared<project_task>();
    t->id = t->uid = -1;
    t->priority = 500;
    t->fixed_cost_accrual = accrue_prorated;
    t->extra_fields.resize(project_.extra_task_field_names.size());
    bool fixed = false;
    size_t fields = 0;
    while (fields < taskColumns_.size() && !atEndOfRecord_)
        readTaskColumn(*t, taskColumns_[fields++], fixed);
    if (fixed)
        t->type = fixed_duration;
    ++taskCount_;
    if (t->id == -1)
        t->id = taskCount_;
    if (t->uid == -1)
        t->uid = t->id;
    noteShortRecord(70, t->id, fields, taskColumns_.size());
    project_.tasks.emplace(t->uid, t);
    tasksById_.emplace(t->id, t);
    task_ = t;
}

void mpx_import::readTaskNotesRecord()
{
    requireContext(task_ != nullptr);
    task_->notes = readRawField();
}

void mpx_import::readRecurringTaskRecord()
{
    requireContext(task_ != nullptr);
    // Its pattern ("Daily Every Day") has no place in the project: the occurrences follow as tasks.
    project_.passed_records.push_back(passed_record{recordLine_, 72, task_->id});
}

void mpx_import::readTaskAssignmentRecord()
{
    requireContext(task_ != nullptr);
    auto a = std::make_shared<project_assignment>();
    a->uid = ++assignmentCount_;
    a->task_uid = task_->uid;
    a->resource_uid = -1;
    a->units = 1.0;
    int32_t resourceId = 0;
    auto integer = [this](const std::string& s) { return parseInt(s); };
    auto money = [this](const std::string& s) { return parseMoney(s); };
    auto date = [this](const std::string& s) { return parseDate(s); };
    auto work = [this](const std::string& s) { return parseWork(s); };
    auto dur = [this](const std::string& s) { return parseDuration(s); };
    auto percent = [this](const std::string& s) { return parsePercent(s); };
    readField(resourceId, integer) || readField(a->units, percent) || readField(a->work, work) ||
        readField(a->baseline_work, work) || readField(a->actual_work, work) ||
        readField(a->overtime_work, work) || readField(a->cost, money) ||
        readField(a->baseline_cost, money) || readField(a->actual_cost, money) || readField(a->start, date) ||
        readField(a->finish, date) || readField(a->delay, dur) || readField(a->resource_uid, integer);
    if (a->resource_uid == -1 && resourceId != -1) {
        auto resource = resourcesById_.find(resourceId);
        if (resource == resourcesById_.end())
            fail("", "");
        a->resource_uid = resource->second->uid;
    }
    task_->assignments.emplace(a->resource_uid, a);
    assignment_ = a;
}

void mpx_import::readTaskAssignmentWorkgroupRecord()
{
    requireContext(assignment_ != nullptr);
    project_assignment& a = *assignment_;
    auto integer = [this](const std::string& s) { return parseInt(s); };
    auto flag = [this](const std::string& s) { return parseBool(s); };
    auto date = [this](const std::string& s) { return parseDate(s); };
    readField(a.message_uid, integer) || readField(a.confirmed, flag) ||
        readField(a.response_pending, flag) || readField(a.update_start, date) ||
        readField(a.update_finish, date) || readField(a.schedule_id, integer);
}

void mpx_import::readProjectNamesRecord()
{
    auto link = std::make_shared<project_link>();
    readText(link->text2) || readText(link->text1);
    project_.project_names.push_back(link);
}

void mpx_import::readDdeLinksRecord()
{
    auto link = std::make_shared<project_link>();
    readText(link->text1) || readText(link->text2);
    project_.dde_links.push_back(link);
}

// ---- links -----------------------------------------------------------------------------------------------

void mpx_import::makeUnique(bool predecessors)
{
    for (auto& entry : project_.tasks)
        for (task_dep& link : predecessors ? entry.second->predecessors : entry.second->successors) {
            auto task = tasksById_.find(link.uid);
            if (task == tasksById_.end())
                fail("", "");
            link.uid = task->second->uid;
        }
}

void mpx_import::makeUniquePredecessors()
{
    makeUnique(true);
}
void mpx_import::makeUniqueSuccessors()
{
    makeUnique(false);
}

void mpx_import::crossRef(bool fromPredecessors)
{
    for (auto& entry : project_.tasks) {
        project_task& task = *entry.second;
        for (const task_dep& link : fromPredecessors ? task.predecessors : task.successors) {
            auto other = project_.tasks.find(link.uid);
            if (other == project_.tasks.end())
                fail("", "");
            task_dep mirror;
            mirror.uid = task.uid;
            mirror.type = link.type;
            mirror.link_lag = link.link_lag;
            mirror.lag_format = unit_days;
            mirror.cross_project = false;
            (fromPredecessors ? other->second->successors : other->second->predecessors).push_back(mirror);
        }
    }
}

void mpx_import::crossRefSuccessors()
{
    crossRef(true);
}
void mpx_import::crossRefPredecessors()
{
    crossRef(false);
}

} // namespace mpp
