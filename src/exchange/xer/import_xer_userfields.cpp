/*
 * Brings the user-defined values of activities into the schedule and notes task data that the
 * import leaves out. Field definitions are read first, then the values are matched to them by
 * udf_type_id and gathered per activity. A schedule field is created only when its first usable
 * value turns up, so definitions without one leave no trace. The gathered values are written to
 * the activities after the last row.
 */
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glog/logging.h>
#include <sqlite3.h>

#include "exchange/xer/import_xer.h"
#include "exchange/xer/sqlite.h"
#include "exchange/xer/xeruserfields.h"
#include "exchangeoptions/noticename.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/userdefinedlibrary.h"

namespace qvlimp {

namespace {

// A field of the file's UDFTYPE table.
struct FileField {
    // The table whose rows the field describes; values are brought in only when it is "TASK".
    std::string table;
    std::string label;
    std::string kind;
    // Empty when the import does not bring this kind of field; kind then supplies the text for the
    // notice.
    boost::optional<UserDefinedType> type;
    // The schedule's field, once a value of it came in.
    boost::optional<boost::uuids::uuid> id;
};

std::string const kOtherTables = qvlexch::leftOutNotice(
    "UDFVALUE: user-defined values of other tables than TASK", "the import brings those of activities alone");
std::string const kOtherKinds =
    qvlexch::leftOutNotice("UDFVALUE: user-defined values of kinds the import does not bring",
                           "code and indicator fields; it brings text, number, money and date fields");
std::string const kUndefined =
    qvlexch::leftOutNotice("UDFVALUE: values of user-defined fields", "UDFTYPE does not define the field");
std::string const kNoActivity =
    qvlexch::leftOutNotice("UDFVALUE: user-defined values of tasks", "the task is not in the schedule");
std::string const kUnreadable =
    qvlexch::leftOutNotice("UDFVALUE: user-defined values", "they do not read as their field's kind");

// The name a field gets in the schedule: its label, else its internal name; a name taken already gets the
// internal name after it, so that two fields of one label stay two fields.
std::string fieldName(ActivityManager const& manager, FileField const& field, std::string const& internalName)
{
    // With label "Phase" and internal name "uf_12", the tries are "Phase", "Phase (uf_12)", "Phase
    // (uf_12) 2", "Phase (uf_12) 3". A new field has to be added to the library before the next
    // name is asked for, or two fields could get the same one.
    std::string name = field.label.empty() ? internalName : field.label;
    if (name.empty())
        name = "XER field";
    if (!manager.getUserDefinedFieldsLibrary().hasName(name))
        return name;
    std::string const base = name + " (" + internalName + ")";
    name = base;
    for (int n = 2; manager.getUserDefinedFieldsLibrary().hasName(name); ++n)
        name = base + " " + std::to_string(n);
    return name;
}

} // namespace

bool XerImportEngine::importUserFieldValues()
{
    ActivityManager& am = manager();
    std::unordered_map<std::string, FileField> fields;
    std::unordered_map<std::string, std::string> internalNames;
    {
        xer::Statement types(m_db, "SELECT udf_type_id, table_name, udf_type_label, logical_data_type, "
                                   "udf_type_name FROM UDFTYPE ORDER BY rowid;");
        while (types.ok() && types.step() == SQLITE_ROW) {
            FileField field{types.text(1), types.text(2), types.text(3),
                            xer::userFieldTypeOf(types.text(3), types.text(4)), boost::none};
            // The first definition of an ID wins. The internal name is stored only along with it,
            // so the two maps describe the same row.
            if (fields.emplace(types.text(0), field).second)
                internalNames.emplace(types.text(0), types.text(4));
        }
    }
    xer::Statement values(
        m_db, "SELECT udf_type_id, fk_id, udf_date, udf_number, udf_text FROM UDFVALUE ORDER BY rowid;");
    if (!values.ok())
        return true;
    // Each activity's values, applied once at the end, in the order the activities were first met.
    std::vector<std::pair<Activity const*, std::vector<std::pair<boost::uuids::uuid, UserDefinedValue>>>>
        found;
    // Maps an activity to its position in found, as an unordered map alone would lose the order of
    // first meeting.
    std::unordered_map<Activity const*, std::size_t> foundIndex;
    int rc = 0;
    while ((rc = values.step()) == SQLITE_ROW) {
        std::string const typeId = values.text(0);
        auto const entry = fields.find(typeId);
        if (entry == fields.end()) {
            m_notices.addTallied(kUndefined, "udf_type_id " + typeId);
            continue;
        }
        FileField& field = entry->second;
        std::string const shownField = "'" + qvlexch::noticeName(field.label) + "'";
        // Has to come before the task lookup: fk_id 1001 of another table is no task, yet could
        // match the task with ID 1001.
        if (field.table != "TASK") {
            m_notices.addTallied(kOtherTables, shownField + " of " + qvlexch::noticeName(field.table));
            continue;
        }
        if (!field.type) {
            m_notices.addTallied(kOtherKinds, qvlexch::noticeName(field.kind) + " " + shownField);
            continue;
        }
        bool known = false;
        double hoursPerDay = 0.0;
        Activity const* const activity = taskActivity(values.view(1), known, hoursPerDay);
        if (activity == nullptr) {
            m_notices.addTallied(kNoActivity, shownField);
            continue;
        }
        boost::optional<UserDefinedValue> value;
        try {
            value = xer::readUserFieldValue(*field.type, values.text(2), values.text(3), values.text(4));
        } catch (std::runtime_error const&) {
            m_notices.addWhole(kUnreadable,
                               qvlexch::noticeName(activity->getId().utf8_string()) + " " + shownField);
            continue;
        }
        // A row without a value is passed over silently. This and the unreadable case come before
        // the field is created, so neither can leave an empty field behind.
        if (!value)
            continue;
        if (!field.id) {
            UserDefinedField const made(fieldName(am, field, internalNames[typeId]), *field.type);
            am.addUserDefinedField(made);
            // Stored through the reference into fields, so later rows of this field reuse the ID
            // instead of creating another.
            field.id = made.id();
        }
        // The size before the append is the new entry's position: the first activity gets 0, the
        // second 1. When the first turns up again, emplace changes nothing and hands back 0.
        auto const index = foundIndex.emplace(activity, found.size());
        if (index.second)
            found.emplace_back(activity, std::vector<std::pair<boost::uuids::uuid, UserDefinedValue>>());
        found[index.first->second].second.emplace_back(*field.id, *value);
    }
    for (auto const& [activity, activityValues] : found) {
        // The values go onto one copy that is set back once, so an activity with five values is
        // replaced once, not five times.
        Activity copy = *activity;
        for (auto const& [id, value] : activityValues)
            copy.setUserDefinedData(id, value);
        am.setActivity(copy, "-1");
    }
    // Checked after the values are applied, so those read before an error stay in the schedule
    // although the import reports failure.
    if (rc != SQLITE_DONE) {
        LOG(ERROR) << "XER import: the UDFVALUE rows could not be read to the end";
        return false;
    }
    return true;
}

// Goes through task tables that are not imported and adds to a notice for each row found. A table
// that cannot be queried adds nothing.
void XerImportEngine::noteLeftOutTaskTables()
{
    struct TaskTable {
        char const* table;
        char const* what;
        char const* why;
    };
    static TaskTable const tables[] = {
        {"TASKMEMO", "task notes", "the import brings no notes of the file"},
        {"TASKNOTE", "task notes", "the import brings no notes of the file"},
        {"TASKPROC", "activity steps", "the import brings no steps"},
        {"PROJCOST", "expenses", "the import brings no expenses"},
    };
    for (TaskTable const& table : tables) {
        // A table name cannot be bound as an SQL parameter, so it is joined into the text; the
        // names come from the fixed list above.
        xer::Statement rows(m_db, std::string("SELECT task_id FROM ") + table.table + " ORDER BY rowid;");
        std::string const what =
            qvlexch::leftOutNotice(std::string(table.table) + ": " + table.what, table.why);
        while (rows.ok() && rows.step() == SQLITE_ROW) {
            bool known = false;
            double hoursPerDay = 0.0;
            Activity const* const activity =
                rows.isNull(0) ? nullptr : taskActivity(rows.view(0), known, hoursPerDay);
            // Rows whose task is null or has no activity in the schedule still count, but without
            // an activity ID.
            if (activity)
                m_notices.addTallied(what, activity->getId().utf8_string());
            else
                m_notices.add(what);
        }
    }
}

} // namespace qvlimp
