// Reads a Microsoft Project XML document into a project tree, streaming it through expat.
#pragma once

#include <cstddef>
#include <exception>
#include <istream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "prjconv/prjconv/exception.h"
#include "prjconv/prjconv/records.h"

struct XML_ParserStruct;

namespace mpp {

// Fills a freshly made project from the stream. Throws format_error for a malformed document or value,
// std::bad_alloc when no XML parser can be made and the stream's failure when reading it fails; what was
// read before an error stays in the project.
void importProjectXml(std::istream& in, project_file& file);

class xml_import {
public:
    using start_handler = void (*)(xml_import&);
    using element_handler = void (*)(xml_import&, const std::string& text);

    struct start_handler_entry {
        const char* path;
        start_handler handler;
    };
    struct element_handler_entry {
        const char* path;
        element_handler handler; // null: the path is known but not read
    };

    xml_import(std::istream& in, project_file& file);
    ~xml_import();
    xml_import(const xml_import&) = delete;
    xml_import& operator=(const xml_import&) = delete;

    void import();

    // The two dispatch tables, sorted by the byte order of their lower-case paths.
    static const start_handler_entry startHandlerTable_[];
    static const size_t startHandlerCount_;
    static const element_handler_entry elementHandlerTable_[];
    static const size_t elementHandlerCount_;
    // Task and resource elements kept as plain texts, in case-blind order.
    static const char* const extraTaskFields_[];
    static const size_t extraTaskFieldCount_;
    static const char* const extraResourceFields_[];
    static const size_t extraResourceFieldCount_;

    static int compareHandlerEntry(const char* path, const char* rowPath);
    static int compareExtraField(const char* component, const char* name);

    // Value parsers; a rejected text throws format_error at the parser's current position.
    long parseInt(const std::string& text) const;
    bool parseBool(const std::string& text) const;
    double parseDouble(const std::string& text) const;
    long long parseDecimal(const std::string& text) const;
    duration_t parseTime(const std::string& text) const;
    long long parseDate(const std::string& text) const;
    duration_t parseDuration(const std::string& text) const;
    int32_t parseDurationUnit(const std::string& text) const;
    // The duration unit of a DurationFormat code: -1 for a code of no unit, days outside 0 to 53.
    static int32_t durationUnitOfCode(long code);
    // The name of the task text field ("Text1" to "Text30") whose values an ExtendedAttribute of that field
    // ID holds, for a file that does not define the field; empty for the ID of any other field.
    static std::string taskTextFieldName(int32_t fieldId);
    int32_t parseRateUnit(const std::string& text) const;
    duration_t parseLinkLag(const std::string& text) const;

    static int32_t workFormatCode(long code);
    static int32_t constraintCode(long code, int32_t unchanged);
    static int32_t currencyPositionCode(long code);
    static int32_t taskAccrualCode(long code);
    static int32_t projectAccrualCode(long code);
    static int32_t resourceAccrualCode(long code);

    shared_ptr<project_calendar> findCalendar(int uid) const;
    long long adjustHourlyRate(long long amount, int32_t unit) const;
    void crossRefSuccessors();
    void fixBaseline();
    void fixRates();

    void onStartElement(const char* name);
    void onEndElement();
    void onCharacterData(const char* data, int length);

    static void staticStartElement(void* user, const char* name, const char** attributes);
    static void staticEndElement(void* user, const char* name);
    static void staticCharacterData(void* user, const char* data, int length);

    // Record starts and ends.
    void startTask();
    void startResource();
    void startAssignment();
    void startCalendar();
    void startCalendarWeekDay();
    void startExtendedAttribute();
    void startOutlineCode();
    void startTaskPredecessor();
    void onTaskPredecessor();
    void onTaskBaseline();
    void onResourceBaseline();
    void onAssignmentBaseline();
    void onTaskExtendedAttribute();
    void onResourceExtendedAttribute();
    void onAssignmentExtendedAttribute();
    void onTaskOutlineCode();
    void onResourceOutlineCode();
    void onResourceRate();
    void onResourceAvailability();
    void onEADef();
    void onEADefValue();
    void onEADefCalculationType(const std::string& text);
    void onOCDef();
    void onOCDefMask();
    void onOCDefValue();
    void setWorkingTime(duration_t working_time::*bound, const duration_t& time);
    static duration_t secondsFromNumber(double value);
    void onTask();
    void onResource();
    void onAssignment();
    void onCalendar();
    void onCalendarWeekDay();
    void onCalendarWorkingTime();
    void onTaskExtraField(const std::string& text);
    void onResourceExtraField(const std::string& text);
    void onResourceCalendarUID(const std::string& text);

    [[noreturn]] void fail(const char* expected) const;
    void stopWith(std::exception_ptr error);

    std::istream& in_;
    project_file& file_;
    XML_ParserStruct* parser_ = nullptr;
    // An exception raised inside a parser callback, held until the parser has returned.
    std::exception_ptr pendingError_;
    std::string path_;
    std::string text_;
    int32_t calendarUID_ = 0;
    shared_ptr<extended_attribute_def> currentEADef_;
    ea_value eaValue_;
    extended_attribute extendedAttribute_;
    shared_ptr<outline_code_def> currentOCDef_;
    oc_value ocValue_;
    oc_mask ocMask_;
    outline_code outlineCode_;
    shared_ptr<project_calendar> currentCalendar_;
    int32_t weekDayType_ = 0;
    calendar_exclusion weekDay_;
    shared_ptr<project_task> currentTask_;
    task_dep predecessor_;
    shared_ptr<task_baseline> currentTaskBaseline_;
    shared_ptr<project_resource> currentResource_;
    shared_ptr<resource_baseline> currentResourceBaseline_;
    availability_period availability_;
    resource_rate rate_;
    shared_ptr<project_assignment> currentAssignment_;
    shared_ptr<assignment_baseline> currentAssignmentBaseline_;
    int32_t taskCount_ = 0;
    int32_t resourceCount_ = 0;

    // Where each predecessor link was read, in the order of the task's list, so that a link to a missing task
    // can be reported by its place; looked up by task only, never walked.
    std::map<const project_task*, std::vector<std::pair<long, long>>> linkPositions_;
};

} // namespace mpp
