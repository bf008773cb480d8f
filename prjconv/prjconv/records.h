// The in-memory tree of a Microsoft Project schedule: plain records shared through reference-counted
// pointers, held in maps ordered by key so that every walk goes by ascending key.
#pragma once

#include <bitset>
#include <cstdint>
#include <list>
#include <locale>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "prjconv/prjconv/values.h"

namespace mpp {

// The counted pointer of the tree; the standard one already counts owners and frees the record with the last.
template <typename T> using shared_ptr = std::shared_ptr<T>;

struct task_dep {
    int32_t uid = 0;
    int32_t type = 0;
    duration_t link_lag;
    int32_t lag_format = 0;
    bool cross_project = false;
    std::string cross_project_name;
};

struct task_baseline {
    int32_t number = 0;
    int64_t start = 0;
    int64_t finish = 0;
    int64_t cost = 0;
    int64_t bcwp = 0;
    int64_t bcws = 0;
    duration_t duration;
    int32_t duration_format = 0;
    bool estimated_duration = false;
    duration_t work;
    bool interim = false;
};

struct resource_baseline {
    int32_t number = 0;
    int64_t cost = 0;
    int64_t bcwp = 0;
    int64_t bcws = 0;
    duration_t work;
};

struct assignment_baseline {
    int32_t number = 0;
    int64_t start = 0;
    int64_t finish = 0;
    int64_t cost = 0;
    int64_t bcwp = 0;
    int64_t bcws = 0;
    duration_t work;
};

struct availability_period {
    int64_t available_from = 0;
    int64_t available_to = 0;
    double available_units = 0.0;
};

struct resource_rate {
    int32_t rate_table = 0;
    int64_t rates_from = 0;
    int64_t rates_to = 0;
    pay_rate standard_rate;
    pay_rate overtime_rate;
    int64_t cost_per_use = 0;
};

struct oc_value {
    int32_t value_id = 0;
    int32_t parent_value_id = 0;
    std::string value;
    std::string description;
};

struct oc_mask {
    int32_t level = 0;
    int32_t type = 0;
    int32_t length = 0;
    std::string separator;
};

struct outline_code {
    int32_t uid = 0;
    std::string field_id;
    int32_t value_id = 0;
};

struct outline_code_def {
    std::string field_id;
    std::string field_name;
    std::string alias;
    std::string phonetic_alias;
    int32_t enterprise_outline_code_alias = 0;
    bool enterprise = false;
    bool resource_substitution_enabled = false;
    bool leaf_only = false;
    bool all_levels_required = false;
    bool only_table_values_allowed = false;
    std::list<oc_value> values;
    std::list<oc_mask> masks;
};

struct ea_value {
    int32_t id = 0;
    std::string value;
    std::string description;
};

struct extended_attribute_def {
    std::string field_id;
    std::string field_name;
    std::string alias;
    std::string phonetic_alias;
    int32_t rollup_type = 0;
    std::string formula;
    bool calculation_type_one = false;
    bool calculation_type_two = false;
    bool restrict_values = false;
    bool append_new_values = false;
    int32_t default_ = 0;
    std::list<ea_value> value_list;
};

struct extended_attribute {
    int32_t uid = 0;
    int32_t field_id = 0;
    std::string value;
    std::string value_id;
    int32_t duration_format = 0;
};

struct working_time {
    duration_t from_time;
    duration_t to_time;
};

struct calendar_day {
    // 0 non-working, 1 working, 2 default.
    int32_t day_type = 0;
    // Entries of working_times past this count mean nothing.
    int16_t working_time_count = 0;
    working_time working_times[5];
};

struct calendar_exclusion {
    int64_t from_date = 0;
    int64_t to_date = 0;
    calendar_day day;
};

struct project_calendar {
    int32_t uid = 0;
    std::string name;
    bool is_base_calendar = false;
    int32_t base_calendar_uid = 0;
    calendar_day week_days[7]; // Sunday first
    std::list<shared_ptr<calendar_exclusion>> exceptions;
};

struct project_link {
    std::string text1;
    std::string text2;
};

struct project_assignment {
    int32_t uid = 0;
    int32_t task_uid = 0;
    int32_t resource_uid = 0;
    std::string hyperlink;
    std::string hyperlink_address;
    std::string hyperlink_sub_address;
    std::string notes;
    double units = 0.0;
    double percent_work_complete = 0.0;
    duration_t delay;
    duration_t leveling_delay;
    duration_t work;
    duration_t baseline_work;
    duration_t actual_work;
    duration_t regular_work;
    duration_t overtime_work;
    duration_t actual_overtime_work;
    duration_t remaining_work;
    duration_t remaining_overtime_work;
    int32_t work_contour = 0;
    duration_t work_variance;
    int64_t cost = 0;
    int64_t baseline_cost = 0;
    int64_t actual_cost = 0;
    int64_t overtime_cost = 0;
    int64_t actual_overtime_cost = 0;
    int64_t remaining_cost = 0;
    int64_t remaining_overtime_cost = 0;
    int64_t cost_variance = 0;
    int64_t acwp = 0;
    int64_t bcwp = 0;
    int64_t bcws = 0;
    double cv = 0.0;
    double vac = 0.0;
    int64_t start = 0;
    int64_t actual_start = 0;
    duration_t start_variance;
    int64_t finish = 0;
    int64_t actual_finish = 0;
    duration_t finish_variance;
    int64_t stop = 0;
    int64_t resume = 0;
    int32_t cost_rate_table = 0;
    int32_t message_uid = 0;
    bool confirmed = false;
    bool response_pending = false;
    bool update_needed = false;
    bool fixed_material = false;
    bool has_fixed_rate_units = false;
    bool linked_fields = false;
    bool milestone = false;
    bool overallocated = false;
    int64_t update_start = 0;
    int64_t update_finish = 0;
    int32_t schedule_id = 0;
    std::map<int32_t, shared_ptr<assignment_baseline>> baselines;
    std::list<extended_attribute> extended_attributes;
};

struct project_task {
    int32_t id = 0;
    int32_t uid = 0;
    std::string name;
    std::string wbs;
    std::string outline_number;
    int32_t mpx_outline_number = 0;
    std::string outline_level;
    std::string notes;
    std::string contact;
    int16_t priority = 0;
    int16_t wbs_level = 0;
    int64_t create_date = 0;
    int32_t type = 0;
    int32_t fixed_cost_accrual = 0;
    bool milestone = false;
    bool confirmed = false;
    bool marked = false;
    bool rollup = false;
    bool summary = false;
    bool update_needed = false;
    bool hide_bar = false;
    bool critical = false;
    bool earned_value_method = false;
    bool effort_driven = false;
    bool estimated = false;
    bool level_assignments = false;
    bool leveling_can_split = false;
    bool over_allocated = false;
    int32_t constraint_type = 0;
    int64_t constraint_date = 0;
    duration_t leveling_delay;
    int64_t deadline = 0;
    int64_t start = 0;
    int64_t baseline_start = 0;
    int64_t actual_start = 0;
    int64_t early_start = 0;
    int64_t late_start = 0;
    int64_t preleveled_start = 0;
    duration_t start_variance;
    int64_t finish = 0;
    int64_t baseline_finish = 0;
    int64_t actual_finish = 0;
    int64_t early_finish = 0;
    int64_t late_finish = 0;
    int64_t preleveled_finish = 0;
    duration_t finish_variance;
    duration_t duration;
    duration_t baseline_duration;
    duration_t actual_duration;
    duration_t remaining_duration;
    duration_t duration_variance;
    double percent_complete = 0.0;
    double physical_percent_complete = 0.0;
    duration_t work;
    duration_t baseline_work;
    duration_t actual_work;
    duration_t remaining_work;
    duration_t regular_work;
    duration_t overtime_work;
    duration_t actual_overtime_work;
    duration_t remaining_overtime_work;
    duration_t work_variance;
    double percent_work_complete = 0.0;
    int64_t cost = 0;
    int64_t baseline_cost = 0;
    int64_t actual_cost = 0;
    int64_t remaining_cost = 0;
    int64_t overtime_cost = 0;
    int64_t actual_overtime_cost = 0;
    int64_t remaining_overtime_cost = 0;
    int64_t fixed_cost = 0;
    int64_t cost_variance = 0;
    int64_t stop = 0;
    int64_t resume = 0;
    duration_t free_slack;
    duration_t total_slack;
    std::list<task_dep> predecessors;
    std::list<task_dep> successors;
    int32_t recurring = 0;
    int32_t recurring_data = 0;
    std::vector<std::string> extra_fields;
    std::map<int32_t, shared_ptr<project_assignment>> assignments;
    std::map<int32_t, shared_ptr<task_baseline>> baselines;
    std::list<extended_attribute> extended_attributes;
    std::list<outline_code> outline_codes;
};

struct project_resource {
    int32_t id = 0;
    int32_t uid = 0;
    int32_t type = 0;
    std::string name;
    std::string initials;
    std::string phonetics;
    std::string group;
    std::string notes;
    std::string email_address;
    std::string code;
    std::string nt_account;
    std::string material_label;
    std::string base_calendar;
    double max_units = 0.0;
    double peak_units = 0.0;
    bool over_allocated = false;
    int64_t available_from = 0;
    int64_t available_to = 0;
    int64_t start = 0;
    int64_t finish = 0;
    bool can_level = false;
    bool is_generic = false;
    bool is_inactive = false;
    pay_rate standard_rate;
    pay_rate overtime_rate;
    int64_t cost_per_use = 0;
    int32_t accrue_at = 0;
    duration_t work;
    duration_t baseline_work;
    duration_t actual_work;
    duration_t remaining_work;
    duration_t regular_work;
    duration_t overtime_work;
    duration_t actual_overtime_work;
    duration_t remaining_overtime_work;
    duration_t work_variance;
    double percent_work_complete = 0.0;
    int64_t cost = 0;
    int64_t baseline_cost = 0;
    int64_t overtime_cost = 0;
    int64_t actual_cost = 0;
    int64_t actual_overtime_cost = 0;
    int64_t remaining_cost = 0;
    int64_t remaining_overtime_cost = 0;
    int64_t cost_variance = 0;
    std::vector<std::string> extra_fields;
    shared_ptr<project_calendar> calendar;
    std::map<int32_t, shared_ptr<resource_baseline>> baselines;
    std::list<availability_period> availability_periods;
    std::list<resource_rate> rates;
    std::list<extended_attribute> extended_attributes;
    std::list<outline_code> outline_codes;
};

// A resource or task record of a file that ends before the last column its definition names.
struct short_record {
    int32_t line = 0;   // where the record starts
    int32_t type = 0;   // its record number: 50 for a resource, 70 for a task
    int32_t id = 0;     // the resource's or task's ID
    size_t fields = 0;  // the columns it gives
    size_t columns = 0; // the columns its definition names
};

// A record of a file whose text the code page the file is read in makes unlikely (written in another code
// page, most likely): its first such text, as read.
struct unlikely_text {
    int32_t line = 0; // where the record starts
    int32_t type = 0; // its record number
    int32_t id = 0;   // the ID of the task (or resource) it gives or belongs to; 0 for other records
    std::string text;
};

// A record that the reader passes over, keeping nothing of it: a recurring task's definition (type 72), whose
// occurrences the file gives as tasks of their own.
struct passed_record {
    int32_t line = 0; // where the record starts
    int32_t type = 0; // its record number
    int32_t id = 0;   // the ID of the task it belongs to
};

struct project_file {
    std::string program_name;
    std::string name;
    int16_t version_minor = 0;
    int16_t version_major = 0;
    std::string code_page;
    int32_t duration_format = 0;
    int32_t work_format = 0;
    duration_t minutes_per_day;
    duration_t minutes_per_week;
    int32_t days_per_month = 0;
    pay_rate default_standard_rate;
    pay_rate default_overtime_rate;
    int32_t default_task_type = 0;
    int32_t default_fixed_cost_accrual = 0;
    int32_t baseline_for_earned_value = 0;
    int32_t critical_slack_limit = 0;
    bool task_updates_resource = false;
    bool splits_in_progress_tasks = false;
    bool auto_add_new_resources_and_tasks = false;
    bool autolink = false;
    bool honor_constraints = false;
    bool inserted_projects_like_summary = false;
    bool default_task_ev_method = false;
    bool earned_value_method = false;
    bool editable_actual_costs = false;
    bool move_completed_ends_back = false;
    bool move_completed_ends_forward = false;
    bool move_remaining_starts_back = false;
    bool move_remaining_starts_forward = false;
    bool multiple_critical_paths = false;
    bool new_tasks_effort_driven = false;
    bool new_tasks_estimated = false;
    bool new_task_start_date = false;
    bool spread_actual_cost = false;
    bool spread_percent_complete = false;
    std::string currency_symbol;
    int32_t currency_symbol_position = 0;
    int32_t currency_digits = 0;
    std::string thousands_separator;
    std::string decimal_separator;
    int32_t date_order = 0;
    bool time_format = false;
    int8_t week_start_day = 0;
    int8_t fy_start_date = 0;
    bool fiscal_year_start = false;
    duration_t default_start_time;
    duration_t default_finish_time;
    std::string date_separator;
    std::string time_separator;
    std::string am_text;
    std::string pm_text;
    int16_t date_format = 0;
    int16_t bar_text_date_format = 0;
    std::locale currency_locale;
    std::string uid;
    std::string title;
    std::string company;
    std::string manager;
    std::string comments;
    std::string calendar_name;
    bool schedule_from_finish = false;
    int64_t current_date = 0;
    int64_t start_date = 0;
    int64_t baseline_start = 0;
    int64_t actual_start = 0;
    duration_t start_variance;
    int64_t finish_date = 0;
    int64_t baseline_finish = 0;
    int64_t actual_finish = 0;
    duration_t finish_variance;
    duration_t duration;
    duration_t baseline_duration;
    duration_t actual_duration;
    double percent_complete = 0.0;
    int64_t cost = 0;
    int64_t baseline_cost = 0;
    int64_t actual_cost = 0;
    duration_t work;
    duration_t baseline_work;
    duration_t actual_work;
    double percent_work_complete = 0.0;
    std::string subject;
    std::string author;
    std::string category;
    std::string keywords;
    int32_t revision = 0;
    int64_t status_date = 0;
    int64_t creation_date = 0;
    bool microsoft_project_server_url = false;
    std::map<std::string, shared_ptr<extended_attribute_def>> extended_attribute_defs;
    std::map<std::string, shared_ptr<outline_code_def>> outline_code_defs;
    std::vector<std::string> extra_resource_field_names;
    std::bitset<256> resource_fields;
    std::vector<std::string> extra_task_field_names;
    std::bitset<256> task_fields;
    std::map<std::string, shared_ptr<project_calendar>> calendars;
    std::map<int32_t, shared_ptr<project_resource>> resources;
    std::map<int32_t, shared_ptr<project_task>> tasks;
    std::list<shared_ptr<project_link>> project_names;
    std::list<shared_ptr<project_link>> dde_links;
    // What a reader found cut short, in the order of the file: records that end before their definition's
    // last column, and the line of the last record when the file ends inside it, without the line end that
    // closes every record (0 when it does not).
    std::vector<short_record> short_records;
    int32_t cut_off_line = 0;
    // Texts a reader decoded in the file's code page that read as unlikely text there, one per record, and
    // the records it passed over, in the order of the file.
    std::vector<unlikely_text> unlikely_texts;
    std::vector<passed_record> passed_records;
};

} // namespace mpp
