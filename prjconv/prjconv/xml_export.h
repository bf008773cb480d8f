// Writes a project tree as a Microsoft Project XML document.
#pragma once

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "prjconv/prjconv/records.h"

namespace mpp {

// Writes the whole document; the stream's own state reports a failed write.
void exportProjectXml(std::ostream& stream, const project_file& file);

class xml_export {
public:
    xml_export(std::ostream& stream, const project_file& file);
    void export_file();

    void writeProject();
    void writeOutlineCodesDef();
    void writeExtendedAttributesDef();
    void writeCalendars();
    void writeTasks();
    void writeResources();
    void writeAssignments();

    void writeOutlineCodeDef(const outline_code_def& def);
    void writeExtendedAttributeDef(const extended_attribute_def& def);
    void writeCalendar(const project_calendar& calendar);
    void writeTaskHelper(std::map<int32_t, shared_ptr<project_task>>& pending, int32_t uid);
    void writeTask(const project_task& task);
    void writeResource(const project_resource& resource);
    void writeAssignment(const project_assignment& assignment);
    void writeExtendedAttributes(const std::list<extended_attribute>& attributes);
    void writeOutlineCodes(const std::list<outline_code>& codes);

    void openTag(const char* name);
    void closeTag(const char* name);
    void writeField(const char* name, const std::string& text);
    void writeField(const char* name, long long value);
    void writeField(const char* name, double value);
    void writeField(const std::string& extraName, const std::string& text);
    // Keeps the int and bool overloads from being ambiguous between long long and double.
    void writeField(const char* name, int value) { writeField(name, static_cast<long long>(value)); }
    void writeField(const char* name, bool value) { writeField(name, static_cast<long long>(value)); }

    static std::string getDate(long long date);
    static std::string getTime(const duration_t& time);
    static std::string getDuration(const duration_t& duration);
    static std::string getDecimal(long long amount);
    std::string getRate(const pay_rate& rate) const;
    static long long getLinkLag(const duration_t& lag);

    static int getTaskType(int32_t type);
    static int getAccrualType(int32_t type);
    static int getResourceAccrual(int32_t type);
    static int getConstraintType(int32_t type);
    static int getLinkType(int32_t type);
    static int getDurationFormat(int32_t unit);
    static int getWorkFormat(int32_t unit);
    static int getRateFormat(int32_t unit);
    static int getCurrencySymbolPosition(int32_t position);
    int getCalendarUID(const std::string& name) const;

    // Text made safe for element content: markup characters escaped, characters XML forbids dropped and
    // bytes that are not UTF-8 read as Windows-1252.
    static std::string escapeText(const std::string& text);
    // An element name from a free field name: letters and digits only, never empty, never starting with a
    // digit.
    static std::string elementName(const std::string& name);

private:
    void writeIndent();
    void endLine();
    // The uid and name each calendar is written under, resource calendars of MPX files included.
    void numberCalendars();
    // The extra texts whose names are elements of the format without a typed field.
    void writeExtraFields(const std::vector<std::string>& names, const std::vector<std::string>& values,
                          const std::set<std::string>& elements);
    static const std::set<std::string>& taskExtraElements();
    static const std::set<std::string>& resourceExtraElements();

    struct written_calendar {
        int32_t uid;
        std::string name;
    };

    std::ostream& stream_;
    const project_file& file_;
    int32_t depth_ = 1;
    std::map<const project_calendar*, written_calendar> calendars_;
    std::vector<const project_calendar*> resourceCalendars_;
};

} // namespace mpp
