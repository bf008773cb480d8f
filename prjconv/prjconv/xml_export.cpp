#include "prjconv/prjconv/xml_export.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <sstream>
#include <vector>

#include "prjconv/prjconv/classiclocale.h"
#include "prjconv/prjconv/mpx_fields.h"
#include "prjconv/prjconv/xml_import.h"

namespace mpp {

namespace {

const char* const projectNamespace = "http://schemas.microsoft.com/project";

// Opens a group and closes it again however its content is left, so that the depth stays balanced.
class group {
public:
    group(xml_export& writer, const char* name) : writer_(writer), name_(name) { writer_.openTag(name_); }
    ~group()
    {
        try {
            writer_.closeTag(name_);
        } catch (...) {
            // A stream that throws while an exception is already on its way out has nothing more to add.
        }
    }
    group(const group&) = delete;
    group& operator=(const group&) = delete;

private:
    xml_export& writer_;
    const char* name_;
};

// Length of the well-formed UTF-8 sequence at pos, or 0 when the bytes there are not one; the code point
// goes to c.
size_t utf8Sequence(const std::string& s, size_t pos, unsigned& c)
{
    const unsigned char b = static_cast<unsigned char>(s[pos]);
    size_t length;
    unsigned min;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2, c = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, c = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, c = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (pos + length > s.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char n = static_cast<unsigned char>(s[pos + i]);
        if ((n & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (n & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

bool allowedInXml(unsigned c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    return c != 0xFFFE && c != 0xFFFF;
}

// Money per hour from an amount per unit, truncated toward zero; a unit whose working time is unknown (0)
// leaves the amount as it is rather than dividing by nothing.
long long perHour(long long amount, int32_t unit, const project_file& file)
{
    const __int128 a = amount;
    __int128 result;
    switch (unit) {
    case per_minute:
        result = a * 60;
        break;
    case per_day:
        if (file.minutes_per_day.seconds == 0)
            return amount;
        result = a * 3600 / file.minutes_per_day.seconds;
        break;
    case per_week:
        if (file.minutes_per_week.seconds == 0)
            return amount;
        result = a * 3600 / file.minutes_per_week.seconds;
        break;
    case per_month:
        if (file.minutes_per_day.seconds == 0 || file.days_per_month == 0)
            return amount;
        result = a * 3600 / file.minutes_per_day.seconds / file.days_per_month;
        break;
    case per_year:
        if (file.minutes_per_week.seconds == 0)
            return amount;
        result = a * 3600 / file.minutes_per_week.seconds / 52;
        break;
    default:
        return amount;
    }
    if (result > std::numeric_limits<long long>::max())
        return std::numeric_limits<long long>::max();
    if (result < std::numeric_limits<long long>::min())
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(result);
}

std::string hms(long long s)
{
    const long long hours = s / 3600;
    const long long minutes = s / 60 - hours * 60;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", hours, minutes, s % 60);
    return buffer;
}

// The short default notation where it gives the number back, more digits where it would lose some.
std::string formatDouble(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    for (int precision = 6; precision <= 17; ++precision) {
        out.str(std::string());
        out.precision(precision);
        out << value;
        double back = 0;
        if (precision == 17 || value != value || (mpx::scanNumber(out.str(), 0, back) > 0 && back == value))
            break;
    }
    return out.str();
}

} // namespace

void exportProjectXml(std::ostream& stream, const project_file& file)
{
    xml_export writer(stream, file);
    writer.export_file();
}

xml_export::xml_export(std::ostream& stream, const project_file& file) : stream_(stream), file_(file) {}

void xml_export::export_file()
{
    const classic_locale_scope classic(stream_);
    numberCalendars();
    stream_ << "<?xml version=\"1.0\"?>";
    endLine();
    stream_ << "<Project xmlns=\"" << projectNamespace << "\">";
    endLine();
    writeProject();
    writeOutlineCodesDef();
    writeExtendedAttributesDef();
    writeCalendars();
    writeTasks();
    writeResources();
    writeAssignments();
    stream_ << "</Project>";
    endLine();
}

// ---- lines

void xml_export::writeIndent()
{
    for (int32_t i = 0; i < depth_; ++i)
        stream_ << "  ";
}

void xml_export::endLine()
{
    stream_ << '\n';
    stream_.flush();
}

void xml_export::openTag(const char* name)
{
    writeIndent();
    stream_ << '<' << name << '>';
    endLine();
    ++depth_;
}

void xml_export::closeTag(const char* name)
{
    --depth_;
    writeIndent();
    stream_ << "</" << name << '>';
    endLine();
}

void xml_export::writeField(const char* name, const std::string& text)
{
    if (text.empty())
        return;
    writeIndent();
    stream_ << '<' << name << '>' << escapeText(text) << "</" << name << '>';
    endLine();
}

void xml_export::writeField(const char* name, long long value)
{
    writeIndent();
    stream_ << '<' << name << '>' << value << "</" << name << '>';
    endLine();
}

void xml_export::writeField(const char* name, double value)
{
    writeIndent();
    stream_ << '<' << name << '>' << formatDouble(value) << "</" << name << '>';
    endLine();
}

void xml_export::writeField(const std::string& extraName, const std::string& text)
{
    if (text.empty())
        return;
    writeField(elementName(extraName).c_str(), text);
}

std::string xml_export::escapeText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            ++i;
            switch (b) {
            case '"':
                out += "&quot;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\r':
                // A reader turns a raw carriage return into a line feed; the reference keeps it.
                out += "&#13;";
                break;
            default:
                // Control characters other than tab and line breaks cannot stand in an XML document at all.
                if (allowedInXml(b))
                    out += static_cast<char>(b);
            }
            continue;
        }
        unsigned c;
        const size_t length = utf8Sequence(text, i, c);
        if (length != 0) {
            if (allowedInXml(c))
                out.append(text, i, length);
            i += length;
            continue;
        }
        // Not UTF-8: texts that come from an MPX file hold the Windows code page.
        out += mpx::cp1252ToUtf8(std::string(1, static_cast<char>(b)));
        ++i;
    }
    return out;
}

// The extra texts the reader keeps are elements of the format that have no typed field; any other name (an
// MPX column such as Text1 or Summary) is no element of a task or resource, or names one already written.
const std::set<std::string>& xml_export::taskExtraElements()
{
    static const std::set<std::string> names = [] {
        std::set<std::string> all(xml_import::extraTaskFields_,
                                  xml_import::extraTaskFields_ + xml_import::extraTaskFieldCount_);
        // Written with the typed fields of every task.
        all.erase("IsNull");
        all.erase("DurationFormat");
        return all;
    }();
    return names;
}

const std::set<std::string>& xml_export::resourceExtraElements()
{
    static const std::set<std::string> names(xml_import::extraResourceFields_,
                                             xml_import::extraResourceFields_ +
                                                 xml_import::extraResourceFieldCount_);
    return names;
}

void xml_export::writeExtraFields(const std::vector<std::string>& names,
                                  const std::vector<std::string>& values,
                                  const std::set<std::string>& elements)
{
    const size_t count = std::min(names.size(), values.size());
    for (size_t i = 0; i < count; ++i) {
        const std::string name = elementName(names[i]);
        if (elements.count(name))
            writeField(name.c_str(), values[i]);
    }
}

std::string xml_export::elementName(const std::string& name)
{
    std::string out;
    for (char ch : name)
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))
            out += ch;
    if (out.empty() || (out[0] >= '0' && out[0] <= '9'))
        out.insert(out.begin(), '_');
    return out;
}

// ---- value texts

std::string xml_export::getDate(long long date)
{
    if (date == 0)
        return std::string();
    // Dates are wall-clock values counted as if in UTC; breaking them down the same way keeps the text the
    // time that was read, whatever the machine's zone.
    const long long days = date / 86400 - (date % 86400 < 0 ? 1 : 0);
    const long long secondsOfDay = date - days * 86400;
    int64_t year;
    unsigned month, day;
    mpx::civilFromDays(days, year, month, day);
    if (year < 0 || year > 9999)
        return std::string();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(year), month, day,
                  static_cast<int>(secondsOfDay / 3600), static_cast<int>(secondsOfDay / 60 % 60),
                  static_cast<int>(secondsOfDay % 60));
    return buffer;
}

std::string xml_export::getTime(const duration_t& time)
{
    if (time.seconds == 0)
        return std::string();
    return hms(time.seconds);
}

std::string xml_export::getDuration(const duration_t& duration)
{
    const long long s = duration.seconds;
    if (s == 0)
        return std::string();
    const long long hours = s / 3600;
    const long long minutes = s / 60 - hours * 60;
    return "PT" + std::to_string(hours) + "H" + std::to_string(minutes) + "M" + std::to_string(s % 60) + "S";
}

std::string xml_export::getDecimal(long long amount)
{
    const bool negative = amount < 0;
    // The magnitude as unsigned, so that the most negative amount has one too.
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(amount) : static_cast<unsigned long long>(amount);
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 5)
        digits.insert(0, 5 - digits.size(), '0');
    digits.insert(digits.size() - 4, ".");
    return negative ? "-" + digits : digits;
}

std::string xml_export::getRate(const pay_rate& rate) const
{
    return getDecimal(perHour(rate.amount, rate.unit, file_));
}

long long xml_export::getLinkLag(const duration_t& lag)
{
    // Tenths of a minute, rounded half away from zero.
    const long long s = lag.signedSeconds();
    return s >= 0 ? (s + 3) / 6 : -((-s + 3) / 6);
}

// ---- code mappings

int xml_export::getTaskType(int32_t type)
{
    return type == 1 || type == 2 ? type : 0;
}

int xml_export::getAccrualType(int32_t type)
{
    return type == 0 ? 1 : type == 1 ? 3 : 2;
}

int xml_export::getResourceAccrual(int32_t type)
{
    return type == 0 ? 1 : type == 1 ? 2 : 3;
}

int xml_export::getConstraintType(int32_t type)
{
    static const int codes[8] = {0, 1, 6, 7, 2, 3, 4, 5};
    return type >= 0 && type <= 7 ? codes[type] : 0;
}

int xml_export::getLinkType(int32_t type)
{
    return type >= 0 && type <= 3 ? type : 2;
}

int xml_export::getDurationFormat(int32_t unit)
{
    struct entry {
        int32_t unit;
        int code;
    };
    static const entry table[] = {{0, 3},   {1, 5},   {2, 7},   {3, 9},   {4, 11},  {6, 19},  {7, 21},
                                  {16, 35}, {17, 37}, {18, 39}, {19, 41}, {20, 43}, {22, 51}, {32, 4},
                                  {33, 6},  {34, 8},  {35, 10}, {36, 12}, {38, 20}, {48, 36}, {49, 38},
                                  {50, 40}, {51, 42}, {52, 44}, {54, 52}};
    for (const entry& e : table)
        if (e.unit == unit)
            return e.code;
    return 7;
}

int xml_export::getWorkFormat(int32_t unit)
{
    static const int codes[6] = {1, 2, 3, 4, 5, 7};
    return unit >= 0 && unit <= 5 ? codes[unit] : 3;
}

int xml_export::getRateFormat(int32_t unit)
{
    if (unit >= 1 && unit <= 5)
        return unit;
    return unit == 6 ? 8 : 2;
}

int xml_export::getCurrencySymbolPosition(int32_t position)
{
    static const int codes[4] = {1, 0, 3, 2};
    return position >= 0 && position <= 3 ? codes[position] : 0;
}

int xml_export::getCalendarUID(const std::string& name) const
{
    const auto it = file_.calendars.find(name);
    return it != file_.calendars.end() && it->second ? it->second->uid : 0;
}

// ---- sections

void xml_export::writeProject()
{
    const project_file& f = file_;
    // Each field goes to the element the reader takes it from, so that a file read and written again keeps
    // its name, title and comments where they were.
    writeField("UID", f.uid);
    writeField("Name", f.name);
    writeField("Title", f.title);
    writeField("Subject", f.subject);
    writeField("Category", f.category);
    writeField("Company", f.company);
    writeField("Manager", f.manager);
    writeField("Author", f.author);
    writeField("Comments", f.comments);
    writeField("CreationDate", getDate(f.creation_date));
    writeField("Revision", f.revision);
    writeField("ScheduleFromStart", !f.schedule_from_finish);
    writeField("StartDate", getDate(f.start_date));
    writeField("FinishDate", getDate(f.finish_date));
    writeField("FYStartDate", static_cast<int>(f.fy_start_date));
    writeField("CriticalSlackLimit", f.critical_slack_limit);
    writeField("CurrencyDigits", f.currency_digits);
    writeField("CurrencySymbol", f.currency_symbol);
    writeField("CurrencySymbolPosition", getCurrencySymbolPosition(f.currency_symbol_position));
    writeField("CalendarUID", getCalendarUID(f.calendar_name));
    writeField("DefaultStartTime", getTime(f.default_start_time));
    writeField("DefaultFinishTime", getTime(f.default_finish_time));
    writeField("MinutesPerDay", static_cast<long long>(f.minutes_per_day.seconds / 60));
    writeField("MinutesPerWeek", static_cast<long long>(f.minutes_per_week.seconds / 60));
    writeField("DaysPerMonth", f.days_per_month);
    writeField("DefaultTaskType", getTaskType(f.default_task_type));
    writeField("DefaultFixedCostAccrual", getAccrualType(f.default_fixed_cost_accrual));
    writeField("DefaultStandardRate", getRate(f.default_standard_rate));
    writeField("DefaultOvertimeRate", getRate(f.default_overtime_rate));
    writeField("DurationFormat", getDurationFormat(f.duration_format));
    writeField("WorkFormat", getWorkFormat(f.work_format));
    writeField("EditableActualCosts", f.editable_actual_costs);
    writeField("HonorConstraints", f.honor_constraints);
    writeField("EarnedValueMethod", f.earned_value_method);
    writeField("InsertedProjectsLikeSummary", f.inserted_projects_like_summary);
    writeField("MultipleCriticalPaths", f.multiple_critical_paths);
    writeField("NewTasksEffortDriven", f.new_tasks_effort_driven);
    writeField("NewTasksEstimated", f.new_tasks_estimated);
    writeField("SplitsInProgressTasks", f.splits_in_progress_tasks);
    writeField("SpreadActualCost", f.spread_actual_cost);
    writeField("SpreadPercentComplete", f.spread_percent_complete);
    writeField("TaskUpdatesResource", f.task_updates_resource);
    writeField("FiscalYearStart", f.fiscal_year_start);
    writeField("WeekStartDay", static_cast<int>(f.week_start_day));
    writeField("MoveCompletedEndsBack", f.move_completed_ends_back);
    writeField("MoveRemainingStartsBack", f.move_remaining_starts_back);
    writeField("MoveRemainingStartsForward", f.move_remaining_starts_forward);
    writeField("MoveCompletedEndsForward", f.move_completed_ends_forward);
    writeField("BaselineForEarnedValue", f.baseline_for_earned_value);
    writeField("AutoAddNewResourcesAndTasks", f.auto_add_new_resources_and_tasks);
    writeField("StatusDate", getDate(f.status_date));
    writeField("CurrentDate", getDate(f.current_date));
    writeField("MicrosoftProjectServerURL", f.microsoft_project_server_url);
    writeField("Autolink", f.autolink);
    writeField("NewTaskStartDate", f.new_task_start_date);
    writeField("DefaultTaskEVMethod", f.default_task_ev_method);
    writeField("ProjectExternallyEdited", 1);
}

void xml_export::writeOutlineCodesDef()
{
    group g(*this, "OutlineCodes");
    for (const auto& entry : file_.outline_code_defs)
        if (entry.second)
            writeOutlineCodeDef(*entry.second);
}

void xml_export::writeOutlineCodeDef(const outline_code_def& def)
{
    group g(*this, "OutlineCode");
    writeField("FieldID", def.field_id);
    writeField("FieldName", def.field_name);
    writeField("Alias", def.alias);
    writeField("PhoneticAlias", def.phonetic_alias);
    if (!def.values.empty()) {
        group values(*this, "Values");
        for (const oc_value& v : def.values) {
            group value(*this, "Value");
            writeField("ValueID", v.value_id);
            writeField("ParentValueID", v.parent_value_id);
            writeField("Value", v.value);
            writeField("Description", v.description);
        }
    }
    writeField("Enterprise", def.enterprise);
    writeField("EnterpriseOutlineCodeAlias", def.enterprise_outline_code_alias);
    writeField("ResourceSubstitutionEnabled", def.resource_substitution_enabled);
    writeField("LeafOnly", def.leaf_only);
    writeField("AllLevelsRequired", def.all_levels_required);
    writeField("OnlyTableValuesAllowed", def.only_table_values_allowed);
    if (!def.masks.empty()) {
        group masks(*this, "Masks");
        for (const oc_mask& m : def.masks) {
            group mask(*this, "Mask");
            writeField("Level", m.level);
            writeField("Type", m.type);
            writeField("Length", m.length);
            writeField("Separator", m.separator);
        }
    }
}

void xml_export::writeExtendedAttributesDef()
{
    group g(*this, "ExtendedAttributes");
    for (const auto& entry : file_.extended_attribute_defs)
        if (entry.second)
            writeExtendedAttributeDef(*entry.second);
}

void xml_export::writeExtendedAttributeDef(const extended_attribute_def& def)
{
    group g(*this, "ExtendedAttribute");
    writeField("FieldID", def.field_id);
    writeField("FieldName", def.field_name);
    writeField("Alias", def.alias);
    writeField("PhoneticAlias", def.phonetic_alias);
    writeField("RollupType", def.rollup_type);
    writeField("CalculationType", def.calculation_type_one ? 1 : def.calculation_type_two ? 2 : 0);
    writeField("Formula", def.formula);
    writeField("RestrictValues", def.restrict_values);
    writeField("AppendNewValues", def.append_new_values);
    writeField("Default", def.default_);
    if (!def.value_list.empty()) {
        group list(*this, "ValueList");
        for (const ea_value& v : def.value_list) {
            group value(*this, "Value");
            writeField("ID", v.id);
            writeField("Value", v.value);
            writeField("Description", v.description);
        }
    }
}

void xml_export::numberCalendars()
{
    calendars_.clear();
    std::set<int32_t> uids;
    std::set<std::string> names;
    for (const auto& entry : file_.calendars) {
        if (!entry.second)
            continue;
        calendars_[entry.second.get()] = {entry.second->uid, entry.second->name};
        uids.insert(entry.second->uid);
        names.insert(entry.second->name);
    }
    // A calendar read from MPX for one resource belongs to that resource alone and is not among the
    // project's: it is written after them, under a uid and a name no other calendar has, which the reader
    // needs to find it again from the resource.
    for (const auto& entry : file_.resources) {
        const project_resource* resource = entry.second.get();
        if (!resource || !resource->calendar || calendars_.count(resource->calendar.get()))
            continue;
        const project_calendar& calendar = *resource->calendar;
        int32_t uid = calendar.uid;
        while (uids.count(uid))
            uid = uid == std::numeric_limits<int32_t>::max() ? 1 : uid + 1;
        // Its own name when free, else its resource's, as Microsoft Project names resource calendars.
        std::string name = calendar.name;
        if (name.empty() || names.count(name))
            name = !resource->name.empty() ? resource->name : "Resource " + std::to_string(resource->uid);
        const std::string base = name;
        for (int n = 2; names.count(name); ++n)
            name = base + " " + std::to_string(n);
        uids.insert(uid);
        names.insert(name);
        calendars_[&calendar] = {uid, name};
        resourceCalendars_.push_back(&calendar);
    }
}

void xml_export::writeCalendars()
{
    group g(*this, "Calendars");
    for (const auto& entry : file_.calendars)
        if (entry.second)
            writeCalendar(*entry.second);
    for (const project_calendar* calendar : resourceCalendars_)
        writeCalendar(*calendar);
}

void xml_export::writeCalendar(const project_calendar& calendar)
{
    group g(*this, "Calendar");
    const auto written = calendars_.find(&calendar);
    writeField("UID", written != calendars_.end() ? written->second.uid : calendar.uid);
    writeField("Name", written != calendars_.end() ? written->second.name : calendar.name);
    writeField("IsBaseCalendar", calendar.is_base_calendar);
    writeField("BaseCalendarUID", calendar.base_calendar_uid);
    auto workingTimes = [this](const calendar_day& day) {
        group times(*this, "WorkingTimes");
        const int count = std::min<int>(std::max<int>(day.working_time_count, 0), 5);
        for (int i = 0; i < count; ++i) {
            // Midnight is written too: a period that starts or ends at midnight would otherwise lose that end
            // and a reader would take the missing time from whatever it read before.
            group time(*this, "WorkingTime");
            writeField("FromTime", hms(day.working_times[i].from_time.seconds));
            // A period to the end of the day ends at 00:00:00, as Microsoft Project writes it.
            writeField("ToTime", hms(day.working_times[i].to_time.seconds % (24 * 3600)));
        }
    };
    group weekDays(*this, "WeekDays");
    for (int i = 0; i < 7; ++i) {
        const calendar_day& day = calendar.week_days[i];
        if (day.day_type == 2)
            continue;
        group weekDay(*this, "WeekDay");
        writeField("DayType", i + 1);
        writeField("DayWorking", day.day_type == 1);
        workingTimes(day);
    }
    for (const auto& exception : calendar.exceptions) {
        if (!exception)
            continue;
        group weekDay(*this, "WeekDay");
        writeField("DayType", 0);
        writeField("DayWorking", exception->day.day_type == 1);
        {
            group period(*this, "TimePeriod");
            writeField("FromDate", getDate(exception->from_date));
            writeField("ToDate", getDate(exception->to_date));
        }
        workingTimes(exception->day);
    }
}

void xml_export::writeTasks()
{
    group g(*this, "Tasks");
    std::map<int32_t, shared_ptr<project_task>> pending(file_.tasks);
    while (!pending.empty())
        writeTaskHelper(pending, pending.begin()->first);
}

void xml_export::writeTaskHelper(std::map<int32_t, shared_ptr<project_task>>& pending, int32_t uid)
{
    // Depth first through the pending predecessors with a stack of its own, so that a chain as long as the
    // task list needs no call stack; a task leaves the pending map as it goes on the stack, which is what
    // ends a walk round a cycle of links: the link back to a task on the stack no longer finds it.
    struct frame {
        shared_ptr<project_task> task;
        std::list<task_dep>::const_iterator next;
    };
    std::vector<frame> stack;
    auto push = [&](std::map<int32_t, shared_ptr<project_task>>::iterator it) {
        shared_ptr<project_task> task = it->second;
        pending.erase(it);
        if (task)
            stack.push_back(frame{task, task->predecessors.begin()});
    };
    const auto first = pending.find(uid);
    if (first == pending.end())
        return;
    push(first);
    while (!stack.empty()) {
        frame& top = stack.back();
        if (top.next != top.task->predecessors.end()) {
            const auto it = pending.find((top.next++)->uid);
            if (it != pending.end())
                push(it);
            continue;
        }
        const shared_ptr<project_task> task = top.task;
        stack.pop_back();
        writeTask(*task);
    }
}

void xml_export::writeTask(const project_task& t)
{
    group g(*this, "Task");
    writeField("UID", t.uid);
    writeField("ID", t.id);
    writeField("Name", t.name);
    writeField("Type", getTaskType(t.type));
    writeField("IsNull", 0);
    writeField("CreateDate", getDate(t.create_date));
    writeField("Contact", t.contact);
    writeField("WBS", t.wbs);
    writeField("OutlineNumber", t.outline_number);
    writeField("OutlineLevel", t.outline_level);
    writeField("Priority", static_cast<int>(t.priority));
    writeField("Start", getDate(t.start));
    writeField("Finish", getDate(t.finish));
    writeField("Duration", getDuration(t.duration));
    // An elapsed length says so, in elapsed days when it is whole ones and in elapsed hours otherwise; any
    // other length is shown in days.
    const int32_t elapsedUnit = t.duration.seconds % 86400 == 0 ? unit_days : unit_hours;
    writeField("DurationFormat", t.duration.elapsed ? getDurationFormat(elapsedUnit | unit_elapsed) : 7);
    writeField("Work", getDuration(t.work));
    writeField("Stop", getDate(t.stop));
    writeField("Resume", getDate(t.resume));
    writeField("EffortDriven", t.effort_driven);
    writeField("Recurring", t.recurring != 0);
    writeField("OverAllocated", t.over_allocated);
    writeField("Estimated", t.estimated);
    writeField("Milestone", t.milestone);
    writeField("Summary", t.summary);
    writeField("Critical", t.critical);
    writeField("EarlyStart", getDate(t.early_start));
    writeField("EarlyFinish", getDate(t.early_finish));
    writeField("LateStart", getDate(t.late_start));
    writeField("LateFinish", getDate(t.late_finish));
    writeField("StartVariance", static_cast<int32_t>(t.start_variance.seconds));
    writeField("FinishVariance", static_cast<int32_t>(t.finish_variance.seconds));
    writeField("WorkVariance", static_cast<int32_t>(t.work_variance.seconds));
    writeField("FreeSlack", static_cast<int32_t>(t.free_slack.seconds));
    writeField("TotalSlack", static_cast<int32_t>(t.total_slack.seconds));
    writeField("FixedCost", getDecimal(t.fixed_cost));
    writeField("FixedCostAccrual", getAccrualType(t.fixed_cost_accrual));
    writeField("PercentComplete", t.percent_complete);
    writeField("PercentWorkComplete", t.percent_work_complete);
    writeField("Cost", getDecimal(t.cost));
    writeField("OvertimeCost", getDecimal(t.overtime_cost));
    writeField("OvertimeWork", getDuration(t.overtime_work));
    writeField("ActualStart", getDate(t.actual_start));
    writeField("ActualFinish", getDate(t.actual_finish));
    writeField("ActualDuration", getDuration(t.actual_duration));
    writeField("ActualCost", getDecimal(t.actual_cost));
    writeField("ActualOvertimeCost", getDecimal(t.actual_overtime_cost));
    writeField("ActualWork", getDuration(t.actual_work));
    writeField("ActualOvertimeWork", getDuration(t.actual_overtime_work));
    writeField("RegularWork", getDuration(t.regular_work));
    writeField("RemainingDuration", getDuration(t.remaining_duration));
    writeField("RemainingCost", getDecimal(t.remaining_cost));
    writeField("RemainingWork", getDuration(t.remaining_work));
    writeField("RemainingOvertimeCost", getDecimal(t.remaining_overtime_cost));
    writeField("RemainingOvertimeWork", getDuration(t.remaining_overtime_work));
    writeField("ConstraintType", getConstraintType(t.constraint_type));
    writeField("ConstraintDate", getDate(t.constraint_date));
    writeField("Deadline", getDate(t.deadline));
    writeField("LevelAssignments", t.level_assignments);
    writeField("LevelingCanSplit", t.leveling_can_split);
    writeField("LevelingDelay", static_cast<int32_t>(t.leveling_delay.seconds));
    writeField("Notes", t.notes);
    writeField("HideBar", t.hide_bar);
    writeField("Rollup", t.rollup);
    writeField("PhysicalPercentComplete", t.physical_percent_complete);
    writeField("EarnedValueMethod", t.earned_value_method);

    writeExtraFields(file_.extra_task_field_names, t.extra_fields, taskExtraElements());

    for (const task_dep& link : t.predecessors) {
        group l(*this, "PredecessorLink");
        writeField("PredecessorUID", link.uid);
        writeField("Type", getLinkType(link.type));
        writeField("CrossProject", link.cross_project);
        writeField("CrossProjectName", link.cross_project_name);
        writeField("LinkLag", getLinkLag(link.link_lag));
        writeField("LagFormat", getDurationFormat(link.lag_format));
    }
    writeExtendedAttributes(t.extended_attributes);
    for (const auto& entry : t.baselines) {
        if (!entry.second)
            continue;
        const task_baseline& b = *entry.second;
        group bl(*this, "Baseline");
        writeField("Number", b.number);
        writeField("Interim", b.interim);
        writeField("Start", getDate(b.start));
        writeField("Finish", getDate(b.finish));
        writeField("Duration", getDuration(b.duration));
        writeField("DurationFormat", getDurationFormat(b.duration_format));
        writeField("EstimatedDuration", b.estimated_duration);
        writeField("Work", getDuration(b.work));
        writeField("Cost", getDecimal(b.cost));
        writeField("BCWS", getDecimal(b.bcws));
        writeField("BCWP", getDecimal(b.bcwp));
    }
    writeOutlineCodes(t.outline_codes);
}

void xml_export::writeExtendedAttributes(const std::list<extended_attribute>& attributes)
{
    for (const extended_attribute& a : attributes) {
        group g(*this, "ExtendedAttribute");
        writeField("UID", a.uid);
        writeField("FieldID", a.field_id);
        writeField("Value", a.value);
        writeField("ValueID", a.value_id);
        writeField("DurationFormat", getDurationFormat(a.duration_format));
    }
}

void xml_export::writeOutlineCodes(const std::list<outline_code>& codes)
{
    for (const outline_code& c : codes) {
        group g(*this, "OutlineCode");
        writeField("UID", c.uid);
        writeField("FieldID", c.field_id);
        writeField("ValueID", c.value_id);
    }
}

void xml_export::writeResources()
{
    group g(*this, "Resources");
    for (const auto& entry : file_.resources)
        if (entry.second)
            writeResource(*entry.second);
}

void xml_export::writeResource(const project_resource& r)
{
    group g(*this, "Resource");
    writeField("UID", r.uid);
    writeField("ID", r.id);
    writeField("Name", r.name);
    writeField("Type", r.type);
    writeField("Initials", r.initials);
    writeField("Phonetics", r.phonetics);
    writeField("NTAccount", r.nt_account);
    writeField("MaterialLabel", r.material_label);
    writeField("Code", r.code);
    writeField("Group", r.group);
    writeField("EmailAddress", r.email_address);
    writeField("MaxUnits", r.max_units);
    writeField("PeakUnits", r.peak_units);
    writeField("OverAllocated", r.over_allocated);
    writeField("AvailableFrom", getDate(r.available_from));
    writeField("AvailableTo", getDate(r.available_to));
    writeField("Start", getDate(r.start));
    writeField("Finish", getDate(r.finish));
    writeField("CanLevel", r.can_level);
    writeField("AccrueAt", getResourceAccrual(r.accrue_at));
    writeField("Work", getDuration(r.work));
    writeField("RegularWork", getDuration(r.regular_work));
    writeField("OvertimeWork", getDuration(r.overtime_work));
    writeField("ActualWork", getDuration(r.actual_work));
    writeField("RemainingWork", getDuration(r.remaining_work));
    writeField("ActualOvertimeWork", getDuration(r.actual_overtime_work));
    writeField("RemainingOvertimeWork", getDuration(r.remaining_overtime_work));
    writeField("PercentWorkComplete", r.percent_work_complete);
    writeField("StandardRate", getRate(r.standard_rate));
    writeField("StandardRateFormat", getRateFormat(r.standard_rate.unit));
    writeField("Cost", getDecimal(r.cost));
    writeField("OvertimeRate", getRate(r.overtime_rate));
    writeField("OvertimeRateFormat", getRateFormat(r.overtime_rate.unit));
    writeField("OvertimeCost", getDecimal(r.overtime_cost));
    writeField("CostPerUse", getDecimal(r.cost_per_use));
    writeField("ActualCost", getDecimal(r.actual_cost));
    writeField("ActualOvertimeCost", getDecimal(r.actual_overtime_cost));
    writeField("RemainingCost", getDecimal(r.remaining_cost));
    writeField("RemainingOvertimeCost", getDecimal(r.remaining_overtime_cost));
    writeField("WorkVariance", static_cast<int32_t>(r.work_variance.seconds));
    writeField("CostVariance", getDecimal(r.cost_variance));
    if (r.calendar) {
        const auto written = calendars_.find(r.calendar.get());
        writeField("CalendarUID", written != calendars_.end() ? written->second.uid : r.calendar->uid);
    }
    writeField("Notes", r.notes);
    writeField("IsGeneric", r.is_generic);
    writeField("IsInactive", r.is_inactive);

    writeExtraFields(file_.extra_resource_field_names, r.extra_fields, resourceExtraElements());
    writeExtendedAttributes(r.extended_attributes);
    for (const auto& entry : r.baselines) {
        if (!entry.second)
            continue;
        const resource_baseline& b = *entry.second;
        group bl(*this, "Baseline");
        writeField("Number", b.number);
        writeField("Work", getDuration(b.work));
        writeField("Cost", getDecimal(b.cost));
        writeField("BCWS", getDecimal(b.bcws));
        writeField("BCWP", getDecimal(b.bcwp));
    }
    writeOutlineCodes(r.outline_codes);
    {
        group periods(*this, "AvailabilityPeriods");
        for (const availability_period& p : r.availability_periods) {
            group period(*this, "AvailabilityPeriod");
            writeField("AvailableFrom", getDate(p.available_from));
            writeField("AvailableTo", getDate(p.available_to));
            writeField("AvailableUnits", p.available_units);
        }
    }
    group rates(*this, "Rates");
    for (const resource_rate& rate : r.rates) {
        group rg(*this, "Rate");
        writeField("RatesFrom", getDate(rate.rates_from));
        writeField("RatesTo", getDate(rate.rates_to));
        writeField("RateTable", rate.rate_table);
        writeField("StandardRate", getRate(rate.standard_rate));
        writeField("StandardRateFormat", getRateFormat(rate.standard_rate.unit));
        writeField("OvertimeRate", getRate(rate.overtime_rate));
        writeField("OvertimeRateFormat", getRateFormat(rate.overtime_rate.unit));
        writeField("CostPerUse", getDecimal(rate.cost_per_use));
    }
}

void xml_export::writeAssignments()
{
    group g(*this, "Assignments");
    for (const auto& task : file_.tasks) {
        if (!task.second)
            continue;
        for (const auto& entry : task.second->assignments)
            if (entry.second)
                writeAssignment(*entry.second);
    }
}

void xml_export::writeAssignment(const project_assignment& a)
{
    group g(*this, "Assignment");
    writeField("UID", a.uid);
    writeField("TaskUID", a.task_uid);
    writeField("ResourceUID", a.resource_uid);
    writeField("PercentWorkComplete", a.percent_work_complete);
    writeField("ActualCost", getDecimal(a.actual_cost));
    writeField("ActualFinish", getDate(a.actual_finish));
    writeField("ActualOvertimeCost", getDecimal(a.actual_overtime_cost));
    writeField("ActualOvertimeWork", getDuration(a.actual_overtime_work));
    writeField("ActualStart", getDate(a.actual_start));
    writeField("ActualWork", getDuration(a.actual_work));
    writeField("ACWP", getDecimal(a.acwp));
    writeField("Confirmed", a.confirmed);
    writeField("Cost", getDecimal(a.cost));
    writeField("CostRateTable", a.cost_rate_table);
    writeField("CostVariance", getDecimal(a.cost_variance));
    writeField("CV", a.cv);
    writeField("Delay", static_cast<int32_t>(a.delay.seconds));
    writeField("Finish", getDate(a.finish));
    writeField("FinishVariance", static_cast<int32_t>(a.finish_variance.seconds));
    writeField("Hyperlink", a.hyperlink);
    writeField("HyperlinkAddress", a.hyperlink_address);
    writeField("HyperlinkSubAddress", a.hyperlink_sub_address);
    writeField("WorkVariance", static_cast<int32_t>(a.work_variance.seconds));
    writeField("HasFixedRateUnits", a.has_fixed_rate_units);
    writeField("FixedMaterial", a.fixed_material);
    writeField("LevelingDelay", static_cast<int32_t>(a.leveling_delay.seconds));
    writeField("LinkedFields", a.linked_fields);
    writeField("Milestone", a.milestone);
    writeField("Notes", a.notes);
    writeField("Overallocated", a.overallocated);
    writeField("OvertimeCost", getDecimal(a.overtime_cost));
    writeField("OvertimeWork", getDuration(a.overtime_work));
    writeField("RegularWork", getDuration(a.regular_work));
    writeField("RemainingCost", getDecimal(a.remaining_cost));
    writeField("RemainingOvertimeCost", getDecimal(a.remaining_overtime_cost));
    writeField("RemainingOvertimeWork", getDuration(a.remaining_overtime_work));
    writeField("RemainingWork", getDuration(a.remaining_work));
    writeField("ResponsePending", a.response_pending);
    writeField("Start", getDate(a.start));
    writeField("Stop", getDate(a.stop));
    writeField("Resume", getDate(a.resume));
    writeField("StartVariance", static_cast<int32_t>(a.start_variance.seconds));
    writeField("Units", a.units);
    writeField("UpdateNeeded", a.update_needed);
    writeField("VAC", a.vac);
    writeField("Work", getDuration(a.work));
    writeField("WorkContour", a.work_contour);
    writeField("BCWS", getDecimal(a.bcws));
    writeField("BCWP", getDecimal(a.bcwp));
    writeExtendedAttributes(a.extended_attributes);
    for (const auto& entry : a.baselines) {
        if (!entry.second)
            continue;
        const assignment_baseline& b = *entry.second;
        group bl(*this, "Baseline");
        writeField("Number", b.number);
        writeField("Start", getDate(b.start));
        writeField("Finish", getDate(b.finish));
        writeField("Work", getDuration(b.work));
        writeField("Cost", getDecimal(b.cost));
        writeField("BCWS", getDecimal(b.bcws));
        writeField("BCWP", getDecimal(b.bcwp));
    }
}

} // namespace mpp
