/*
 * Writes the two tables for user-defined activity fields: their definitions, and the values
 * activities hold for them. Both writers take their fields from the same filter, so a value row
 * refers only to a field that has a definition row. writeXer calls them in that order, after the
 * other tables.
 */
#include "exchange/xer/export_xer.h"

#include <ostream>
#include <vector>

#include "exchange/xer/xeruserfields.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/userdefinedlibrary.h"

namespace qvlexp {

namespace {

// The activity fields of the types a file holds, in the library's order.
std::vector<UserDefinedField const*> heldFields(ActivityManager const& manager)
{
    std::vector<UserDefinedField const*> fields;
    for (UserDefinedField const& field : manager.getUserDefinedFieldsLibrary())
        if (xer::holdsUserFieldType(field.type()))
            fields.push_back(&field);
    return fields;
}

} // namespace

void XerExportEngine::writeUDFTYPE(std::ostream& out) const
{
    using namespace xer::udf;
    std::vector<UserDefinedField const*> const fields = heldFields(*storepoint()->activityManager());
    // Returning before the table is made keeps even an empty table heading out of the file.
    if (fields.empty())
        return;
    xer::Table table("UDFTYPE");
    for (xer::Column const* column : {&TypeId, &TableName, &TypeName, &TypeLabel, &LogicalDataType,
                                      &SuperFlag, &IndicatorExpression, &SummaryIndicatorExpression})
        table.addColumn(*column);
    for (UserDefinedField const* field : fields) {
        xer::Row r = row(xer::Column::UserField);
        r.m_userField = field;
        table.addRow(r);
    }
    out << table;
}

void XerExportEngine::writeUDFVALUE(std::ostream& out) const
{
    using namespace xer::udf;
    ActivityManager const& manager = *storepoint()->activityManager();
    std::vector<UserDefinedField const*> const fields = heldFields(manager);
    if (fields.empty())
        return;
    xer::Table table("UDFVALUE");
    for (xer::Column const* column : {&TypeId, &ForeignId, &ProjectId, &Date, &Number, &Text, &CodeId})
        table.addColumn(*column);
    std::vector<Activity const*> activities;
    manager.getAllActivities(activities);
    // Rows are grouped by field and then follow the manager's order of activities.
    for (UserDefinedField const* field : fields) {
        for (Activity const* activity : activities) {
            // Only activities that hold data for the field get a row: with two fields and three
            // activities, where one holds both, one holds the first and one holds none, three rows
            // are written.
            if (!activity->userDefinedData(field->id()))
                continue;
            xer::Row r = row(xer::Column::UserField | xer::Column::Activity | xer::Column::Project);
            r.m_userField = field;
            r.m_activity = activity;
            r.m_project = m_manager;
            // Null in a file of one project, as in the other tables.
            r.m_projectNode = projectNodeOf(activity);
            table.addRow(r);
        }
    }
    out << table;
}

} // namespace qvlexp
