#include "exchange/xer/xer.h"

#include <cstdio>
#include <ostream>
#include <stdexcept>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <glog/logging.h>

namespace xer {

namespace pt = boost::posix_time;

char const LineBreak[] = "\x7f\x7f";

WBSNode::~WBSNode()
{
    for (WBSNode const* child : m_children) {
        delete child;
    }
}

template <typename Map, typename Key> unsigned IdRegistry::lookup(Map& map, Key const& key)
{
    auto const [it, inserted] = map.try_emplace(key, m_next);
    if (inserted) {
        ++m_next;
    }
    return it->second;
}

unsigned IdRegistry::id(Activity const* activity)
{
    return lookup(m_activities, activity);
}
unsigned IdRegistry::id(::Relationship const& relationship)
{
    return lookup(m_relationships, relationship);
}
unsigned IdRegistry::id(std::shared_ptr<schedule::Calendar> const& calendar)
{
    return lookup(m_calendars, calendar);
}
unsigned IdRegistry::id(ProjectManager const* project)
{
    return lookup(m_projects, project);
}
unsigned IdRegistry::projectId(WBSNode const* projectNode)
{
    return lookup(m_projectNodes, projectNode);
}
unsigned IdRegistry::id(OBSDummy const* obs)
{
    return lookup(m_obsIds, obs);
}
unsigned IdRegistry::id(WBSNode const* wbs)
{
    return lookup(m_wbsIds, wbs);
}
unsigned IdRegistry::id(ActivityCode const* code)
{
    return lookup(m_codes, code);
}
unsigned IdRegistry::id(UserDefinedField const* field)
{
    return lookup(m_userFields, field);
}
unsigned IdRegistry::id(std::tuple<wxString, wxString> const& codeValue)
{
    return lookup(m_codeValues,
                  CodeValueKey(std::get<0>(codeValue).utf8_string(), std::get<1>(codeValue).utf8_string()));
}

Column::Column(std::string name, ValueFunction value, int context)
    : m_name(std::move(name)), m_value(value), m_context(context)
{
}

std::string Column::escapeData(std::string const& value)
{
    bool tab = false;
    bool special = false;
    for (char c : value) {
        if (c == '\t') {
            tab = true;
            special = true;
        } else if (c == '"' || c == '\n' || c == '\r') {
            special = true;
        }
    }
    if (!special) {
        return value;
    }
    std::string out;
    out.reserve(value.size() + 8);
    if (tab) {
        out += '"';
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        char const c = value[i];
        if (c == '"') {
            out += "\"\"";
        } else if (c == '\r' || c == '\n') {
            // A line break would end the row: written the way Primavera writes one inside a value.
            out += LineBreak;
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += c;
        }
    }
    if (tab) {
        out += '"';
    }
    return out;
}

void Column::outputRowData(Row const& row, std::ostream& out) const
{
    out << escapeData(m_value(row));
}

std::string const Table::Delimiter = "\t";
std::string const Table::BeginTable = "\n%T\t";
std::string const Table::EndTable = "\n";
std::string const Table::BeginFields = "%F\t";
std::string const Table::EndFields = "\n";
std::string const Table::BeginRow = "%R\t";
std::string const Table::EndRow = "\n";

Table::Table(std::string const& name) : m_name(name) {}

Table& Table::addColumn(Column const& column)
{
    m_columns.push_back(column);
    return *this;
}

bool Table::addRow(Row const& row)
{
    m_rows.push_back(row);
    return true;
}

void Table::output(std::ostream& out) const
{
    out << BeginTable << m_name << EndTable << BeginFields;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (i != 0) {
            out << Delimiter;
        }
        out << m_columns[i].m_name;
    }
    out << EndFields;
    for (Row const& row : m_rows) {
        out << BeginRow;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            if (i != 0) {
                out << Delimiter;
            }
            m_columns[i].outputRowData(row, out);
        }
        out << EndRow;
    }
}

std::ostream& operator<<(std::ostream& out, Table const& table)
{
    table.output(out);
    return out;
}

std::string date_str(pt::ptime const& t, bool withTime)
{
    if (t.is_special()) {
        return std::string();
    }
    boost::gregorian::date const d = t.date();
    pt::time_duration const time = t.time_of_day();
    char buffer[64];
    if (withTime) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d", static_cast<int>(d.year()),
                      static_cast<int>(d.month()), static_cast<int>(d.day()), static_cast<int>(time.hours()),
                      static_cast<int>(time.minutes()));
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", static_cast<int>(d.year()),
                      static_cast<int>(d.month()), static_cast<int>(d.day()));
    }
    return buffer;
}

std::string start_date_str(pt::ptime t, bool withTime)
{
    if (!t.is_special()) {
        t = pt::ptime(t.date(), pt::hours(WorkDayStartHour));
    }
    return date_str(t, withTime);
}

std::string end_date_str(pt::ptime t, bool withTime)
{
    if (!t.is_special()) {
        t = pt::ptime(t.date(), pt::hours(WorkDayEndHour));
    }
    return date_str(t, withTime);
}

namespace {

[[noreturn]] void invalidDate(std::string_view text)
{
    LOG(ERROR) << "Could not create date from string: '" << text << "'";
    throw std::runtime_error("invalid date time string");
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads exactly n digits at pos.
bool digits(std::string_view text, std::size_t pos, std::size_t n, int& value)
{
    if (pos + n > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (!isDigit(text[i])) {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// A run of digits (possibly empty) from pos; false when it is too long to be a clock field.
bool digitRun(std::string_view text, std::size_t& pos, int& value, bool& present)
{
    std::size_t const start = pos;
    value = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        if (pos - start >= 4) {
            return false;
        }
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    present = pos != start;
    return true;
}

} // namespace

pt::ptime date_from_str(std::string_view text)
{
    // (\d{4})-(\d{2})-(\d{2}) ?(\d*):?(\d*), the whole text.
    int year = 0;
    int month = 0;
    int day = 0;
    if (!digits(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || !digits(text, 5, 2, month) ||
        text[7] != '-' || !digits(text, 8, 2, day)) {
        invalidDate(text);
    }
    std::size_t pos = 10;
    if (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    int hour = 0;
    int minute = 0;
    bool hasHour = false;
    bool hasMinute = false;
    if (!digitRun(text, pos, hour, hasHour)) {
        invalidDate(text);
    }
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
    }
    if (!digitRun(text, pos, minute, hasMinute) || pos != text.size()) {
        invalidDate(text);
    }
    if (!(hasHour && hasMinute)) {
        hour = 0;
        minute = 0;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || year < 1400) {
        invalidDate(text);
    }
    try {
        return pt::ptime(boost::gregorian::date(static_cast<unsigned short>(year),
                                                static_cast<unsigned short>(month),
                                                static_cast<unsigned short>(day)),
                         pt::hours(hour) + pt::minutes(minute));
    } catch (std::out_of_range const&) {
        invalidDate(text);
    }
}

std::string dummy_column_fn(Row const&)
{
    return std::string();
}

std::string project_id_text(Row const& row)
{
    return std::to_string(row.m_projectNode != nullptr ? row.m_registry->projectId(row.m_projectNode)
                                                       : row.m_registry->id(row.m_project));
}

std::string predecessor_project_id_text(Row const& row)
{
    if (row.m_predecessorProjectNode != nullptr)
        return std::to_string(row.m_registry->projectId(row.m_predecessorProjectNode));
    return project_id_text(row);
}

} // namespace xer
