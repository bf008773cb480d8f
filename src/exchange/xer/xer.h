#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <boost/container_hash/hash.hpp>
#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/string.h>

#include "model/relationship.h"

class Activity;
class ActivityCode;
class ProjectManager;
class Storepoint;
class UserDefinedField;

namespace schedule {
class Calendar;
}

// The Primavera XER text format: a header line, then tables of TAB-separated rows, then an end marker.
namespace xer {

// The working day every hour count and every calendar text of an export assumes.
constexpr int HoursPerWorkDay = 8;
constexpr int WorkDayStartHour = 8;
constexpr int WorkDayLunchStartHour = 12;
constexpr int WorkDayLunchEndHour = 13;
constexpr int WorkDayEndHour = 17;

class CalendarDays;

// The identity of the one OBS entry of a file.
struct OBSDummy {};

// One node of the work breakdown structure an export derives from activity codes. Owns its children.
struct WBSNode {
    WBSNode() = default;
    WBSNode(WBSNode const&) = delete;
    WBSNode& operator=(WBSNode const&) = delete;
    ~WBSNode();

    WBSNode* m_parent = nullptr;
    std::string m_shortName;
    std::string m_name;
    std::vector<WBSNode const*> m_children;
    std::vector<Activity const*> m_activities;
    // On the project node of one of several projects of a schedule: that project's own data date.
    boost::posix_time::ptime m_dataDate;
};

// The numbers that stand for model objects in one file: one counter for every kind, from 1000, handed out
// when an object is first asked for.
class IdRegistry {
public:
    using CodeValueKey = std::tuple<std::string, std::string>;

    unsigned id(Activity const* activity);
    unsigned id(Relationship const& relationship);
    unsigned id(std::shared_ptr<schedule::Calendar> const& calendar);
    unsigned id(ProjectManager const* project);
    // The project one project node of a file of several stands for (its node has a WBS number of its own).
    unsigned projectId(WBSNode const* projectNode);
    unsigned id(OBSDummy const* obs);
    unsigned id(WBSNode const* wbs);
    unsigned id(ActivityCode const* code);
    unsigned id(std::tuple<wxString, wxString> const& codeValue);
    unsigned id(UserDefinedField const* field);

private:
    template <typename Map, typename Key> unsigned lookup(Map& map, Key const& key);

    unsigned m_next = 1000;
    std::unordered_map<Activity const*, unsigned> m_activities;
    std::unordered_map<Relationship, unsigned, RelationshipHash> m_relationships;
    std::unordered_map<std::shared_ptr<schedule::Calendar>, unsigned> m_calendars;
    std::unordered_map<ProjectManager const*, unsigned> m_projects;
    std::unordered_map<WBSNode const*, unsigned> m_projectNodes;
    std::unordered_map<OBSDummy const*, unsigned> m_obsIds;
    std::unordered_map<WBSNode const*, unsigned> m_wbsIds;
    std::unordered_map<ActivityCode const*, unsigned> m_codes;
    std::unordered_map<CodeValueKey, unsigned, boost::hash<CodeValueKey>> m_codeValues;
    std::unordered_map<UserDefinedField const*, unsigned> m_userFields;
};

// The model objects one line of a table stands for; the context bits say which are set.
struct Row {
    int m_context = 0;
    IdRegistry* m_registry = nullptr;
    Activity const* m_activity = nullptr;
    Relationship m_relationship;
    std::shared_ptr<schedule::Calendar> m_calendar;
    Storepoint* m_storepoint = nullptr;
    ProjectManager const* m_project = nullptr;
    // In a file of several projects: the project node of the row's project, and of a relationship's
    // predecessor; null in a file of one.
    WBSNode const* m_projectNode = nullptr;
    WBSNode const* m_predecessorProjectNode = nullptr;
    OBSDummy const* m_obs = nullptr;
    WBSNode const* m_wbs = nullptr;
    ActivityCode const* m_code = nullptr;
    std::tuple<wxString, wxString> m_codeValue;
    int m_sequence = 0;
    // An activity's user-defined field, on the rows of the fields and of their values.
    UserDefinedField const* m_userField = nullptr;
    // The working days of the export's calendars, worked out once; without it a row works them out itself.
    CalendarDays const* m_days = nullptr;
};

// How a line break inside a value is written (and read back): two DEL characters, as Primavera does.
extern char const LineBreak[];

using ValueFunction = std::string (*)(Row const&);

// One field of a table: its name on the field line and the function that computes its text for a row.
class Column {
public:
    // Which objects of a row the value is computed from; the same bits mark what a row carries.
    enum Context : int {
        None = 0,
        Activity = 1,
        Relationship = 2,
        Calendar = 4,
        Storepoint = 8,
        Project = 16,
        Wbs = 32,
        Obs = 64,
        Code = 128,
        CodeValue = 256,
        Sequence = 512,
        UserField = 1024,
    };

    Column(std::string name, ValueFunction value, int context);

    // Quotes doubled, the whole value enclosed in quotes when it holds a TAB, and each line break written as
    // LineBreak, so that no value can end its row or start another field.
    static std::string escapeData(std::string const& value);
    void outputRowData(Row const& row, std::ostream& out) const;

    std::string m_name;
    ValueFunction m_value;
    int m_context;
};

// A named list of columns and rows, written as one block of the file.
class Table {
public:
    static std::string const Delimiter;
    static std::string const BeginTable;
    static std::string const EndTable;
    static std::string const BeginFields;
    static std::string const EndFields;
    static std::string const BeginRow;
    static std::string const EndRow;

    explicit Table(std::string const& name);

    Table& addColumn(Column const& column);
    bool addRow(Row const& row);
    void output(std::ostream& out) const;

    std::string const& name() const { return m_name; }

private:
    std::string m_name;
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
};

std::ostream& operator<<(std::ostream& out, Table const& table);

// The date-time's own calendar date and clock time ("%Y-%m-%d %H:%M", or "%Y-%m-%d"); seconds are dropped.
// A time that is not set (or infinite) gives the empty text.
std::string date_str(boost::posix_time::ptime const& t, bool withTime);
// The day of t at 08:00 and at 17:00.
std::string start_date_str(boost::posix_time::ptime t, bool withTime);
std::string end_date_str(boost::posix_time::ptime t, bool withTime);
// "YYYY-MM-DD", optionally followed by " HH:MM"; throws std::runtime_error "invalid date time string" for
// any other text, for fields out of their ranges, and for dates the calendar cannot hold.
boost::posix_time::ptime date_from_str(std::string_view text);

std::string dummy_column_fn(Row const& row);

// The proj_id of the row's project, and of a relationship's predecessor.
std::string project_id_text(Row const& row);
std::string predecessor_project_id_text(Row const& row);

} // namespace xer
