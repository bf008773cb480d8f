// Reads an MPX file into a project tree.
#pragma once

#include <istream>
#include <list>
#include <locale>
#include <map>
#include <string>
#include <vector>

#include "prjconv/prjconv/exception.h"
#include "prjconv/prjconv/records.h"

namespace mpp {

// Fills an empty project from the stream; throws format_error at the first malformed item and
// std::ios_base::failure when the stream goes bad. What was read before an error stays in the project.
void importProjectMpx(std::istream& in, project_file& project);

class mpx_import {
public:
    struct field_def {
        std::string name;
        int16_t number = 0;     // field number of a mapped column, 0 for a column carried as text
        int carried_index = -1; // position among the carried column names
    };

    mpx_import(std::istream& in, project_file& project);
    void import();

    void readFileCreation();
    void readRecord();
    void readCommentsRecord();
    void readCurrencyRecord();
    void readDefaultsRecord();
    void readDateTimeRecord();
    void readCalendarRecord();
    void readCalendarHoursRecord();
    void readCalendarExceptionRecord();
    void readProjectHeaderRecord();
    void readTextResourceDefinitionRecord();
    void readNumericResourceDefinitionRecord();
    void readResourceRecord();
    void readResourceNotesRecord();
    void readResourceCalendarRecord();
    void readTextTaskDefinitionRecord();
    void readNumericTaskDefinitionRecord();
    void readTaskRecord();
    void readTaskNotesRecord();
    void readRecurringTaskRecord();
    void readTaskAssignmentRecord();
    void readTaskAssignmentWorkgroupRecord();
    void readProjectNamesRecord();
    void readDdeLinksRecord();

    int readChar();
    std::string readRawField();

    bool parseBool(const std::string& text);
    int parseInt(const std::string& text);
    double parseDouble(const std::string& text);
    long long parseMoney(const std::string& text);
    pay_rate parseRate(const std::string& text);
    int32_t parseConstraint(const std::string& text);
    int64_t parseDate(const std::string& text);
    duration_t parseTime(const std::string& text);
    duration_t parseDurationEx(const std::string& text, int unit);
    duration_t parseDuration(const std::string& text);
    duration_t parseWork(const std::string& text);
    double parsePercent(const std::string& text);
    int16_t parsePriority(const std::string& text);
    void parseDependency(std::list<task_dep>& links, const std::string& text);

    void makeUniquePredecessors();
    void makeUniqueSuccessors();
    void crossRefSuccessors();
    void crossRefPredecessors();

private:
    // Reads one field into target when it is not empty; returns whether the record has ended.
    template <typename T, typename Parse> bool readField(T& target, Parse parse);
    bool readText(std::string& target);
    void skipRestOfLine();
    void applyDefaultSettings();
    std::string withDecimalPoint(const std::string& text) const;
    void currencyDefaults();
    void defaultsDefaults();
    void dateTimeDefaults();
    void requireContext(bool present);
    [[noreturn]] void fail(const std::string& expected, const std::string& found);
    // A separator of record 10 or 12: one character, no digit, none of `taken`.
    void requireSeparator(const std::string& separator, const char* record, const char* taken);
    void readDayRanges(calendar_day& day, bool alwaysSetCount);
    std::shared_ptr<project_calendar> newCalendar(bool base);
    void readDefinition(bool tasks, bool numeric);
    bool readResourceColumn(project_resource& r, const field_def& column);
    bool readTaskColumn(project_task& t, const field_def& column, bool& fixed);
    // Notes a resource or task record that gave fewer columns than its definition names.
    void noteShortRecord(int32_t type, int32_t id, size_t fields, size_t columns);
    // Notes the record just read when one of its texts reads as unlikely text in the file's code page.
    void noteUnlikelyText(int32_t type);
    void makeUnique(bool predecessors);
    void crossRef(bool fromPredecessors);

    std::istream& in_;
    project_file& project_;
    char separator_ = ',';
    int line_ = 1;
    int column_ = 0;
    bool newLinePending_ = false;
    // The last character the file gave, and the line the record being read starts on.
    int lastChar_ = std::char_traits<char>::eof();
    int recordLine_ = 1;
    std::locale locale_;
    bool atEndOfRecord_ = false;
    // The first text of the record being read that its code page makes unlikely, as read; empty for none.
    std::string unlikelyText_;
    bool uniquePredecessors_ = false, uniqueSuccessors_ = false, predecessors_ = false, successors_ = false;
    int calendarCount_ = 0, resourceCount_ = 0, taskCount_ = 0, assignmentCount_ = 0;
    shared_ptr<project_calendar> calendar_;
    shared_ptr<project_resource> resource_;
    shared_ptr<project_task> task_;
    shared_ptr<project_assignment> assignment_;
    std::vector<field_def> resourceColumns_, taskColumns_;
    std::map<int, shared_ptr<project_resource>> resourcesById_;
    std::map<int, shared_ptr<project_task>> tasksById_;
};

} // namespace mpp
