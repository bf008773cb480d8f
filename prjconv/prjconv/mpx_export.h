// Writes a project tree as an MPX file.
#pragma once

#include <list>
#include <locale>
#include <ostream>
#include <string>
#include <vector>

#include "prjconv/prjconv/records.h"

namespace mpp {

struct static_field_def;

// What the writer had to change in the texts of one part of the project, so that the user can be told:
// characters the code page lacks written as "?", control characters as spaces.
struct mpx_text_change {
    enum subject_kind { project, calendar, resource, task };
    subject_kind subject = project;
    // The unique ID of the resource or task.
    int32_t uid = 0;
    // The name of the calendar, resource or task as the project holds it.
    std::string name;
    // The text_change bits of every text of the subject.
    unsigned changes = 0;
};

// Writes the whole project; throws std::runtime_error when the stream fails to take a line.
void exportProjectMpx(std::ostream& out, const project_file& project);
// The same, telling what it changed, in the order of the file.
void exportProjectMpx(std::ostream& out, const project_file& project, std::vector<mpx_text_change>& changes);

class mpx_export {
public:
    mpx_export(std::ostream& out, const project_file& project);
    void export_file();
    // The texts changed so far, one entry per part of the project.
    const std::vector<mpx_text_change>& textChanges() const { return changes_; }

    void writeFileRecord();
    void writeCurrencyRecord();
    void writeDefaultsRecord();
    void writeDateTimeRecord();
    void writeCalendarRecord(const project_calendar& calendar, int record);
    void writeCalendarHoursRecord(int dayIndex, const calendar_day& day, int record);
    void writeCalendarExceptionRecord(const calendar_exclusion& exception, int record);
    void writeProjectHeaderRecord();
    // A definition record names the carried fields, by name (text) or by number, then the extra fields; the
    // link fields share one column.
    void writeExtraFields(const std::vector<std::string>& fields, std::size_t columns);
    void writeDefinitionRecord(const char* record, const std::bitset<256>& fields, int lastField,
                               const static_field_def* table, const static_field_def* tableLast,
                               const std::vector<std::string>& extras, bool numeric);
    void writeTextResourceDefinitionRecord();
    void writeNumericResourceDefinitionRecord();
    void writeResourceRecord(const project_resource& resource);
    void writeNotesRecord(const std::string& text, int record);
    void writeTextTaskDefinitionRecord();
    void writeNumericTaskDefinitionRecord();
    void writeTaskRecord(const project_task& task);
    void writeRecurringTaskRecord(const project_task& task);
    void writeTaskAssignmentRecord(const project_assignment& assignment);
    void writeTaskAssignmentWorkgroupRecord(const project_assignment& assignment);
    void writeProjectNamesRecord(const project_link& link);
    void writeDdeLinksRecord(const project_link& link);

    void writeCalendar(const project_calendar& calendar, bool resourceCalendar);
    void writeResource(const project_resource& resource);
    void writeTask(const project_task& task);

    void writeRawField(const std::string& text);
    void writeDependency(const std::list<task_dep>& links);

    std::string convertText(const std::string& text) const;
    std::string convertInt(long long value) const;
    std::string convertBool(bool value) const;
    std::string convertMoney(long long amount) const;
    std::string convertRate(const pay_rate& rate) const;
    std::string convertConstraint(int32_t type) const;
    std::string convertDate(int64_t time) const;
    std::string convertTime(const duration_t& time) const;
    // A share such as units, written as the fraction (1 is 100 %).
    std::string convertPercent(double value) const;
    // A percentage complete, written as MPX holds it: the fraction 0.4 as "40%".
    std::string convertPercentComplete(double fraction) const;
    std::string convertDurationEx(const duration_t& duration, int unit) const;

private:
    // The duration's length in units of the size given, as a number.
    std::string convertCount(const duration_t& duration, double size) const;
    // An elapsed length with its "e" and unit letter, counted in the clock's minutes, hours, days (24 hours)
    // or weeks (7 days): in the unit given (days for one without a letter), or in the largest shorter one
    // that holds it whole, so that it reads back to the second.
    std::string convertElapsed(const duration_t& duration, int unit) const;
    void beginRecord(const std::string& number);
    void endRecord();
    void writeDayRanges(const calendar_day& day);
    int64_t secondsPerDay() const;
    int64_t secondsPerWeek() const;

    // The part of the project whose records are being written.
    void beginSubject(mpx_text_change::subject_kind kind, int32_t uid, const std::string& name);

    std::ostream& out_;
    const project_file& project_;
    std::locale locale_;
    mpx_text_change subject_;
    mutable std::vector<mpx_text_change> changes_;
};

} // namespace mpp
