// Value types and codes shared by every record, reader and writer of the exchange library.
#pragma once

#include <cstdint>

namespace mpp {

struct duration_t {
    // Calendar time rather than working time.
    bool elapsed = false;
    int64_t seconds = 0;
    // Set when seconds holds the magnitude of a negative length.
    bool negative = false;

    // Both ways of storing a negative length arrive here: a negative count, or a magnitude with the flag.
    int64_t signedSeconds() const { return negative ? -seconds : seconds; }
};

struct pay_rate {
    int64_t amount = 0; // ten-thousandths of the currency unit per unit
    int32_t unit = 0;   // a recurrence_type
};

enum task_type : int32_t { fixed_units = 0, fixed_duration = 1, fixed_work = 2 };

enum constraint_type : int32_t {
    as_soon_as_possible = 0,
    as_late_as_possible = 1,
    finish_no_earlier_than = 2,
    finish_no_later_than = 3,
    must_start_on = 4,
    must_finish_on = 5,
    start_no_earlier_than = 6,
    start_no_later_than = 7,
};

enum dependency_type : int32_t {
    finish_to_finish = 0,
    finish_to_start = 1,
    start_to_finish = 2,
    start_to_start = 3
};

enum accrual_type : int32_t { accrue_start = 0, accrue_end = 1, accrue_prorated = 2 };

enum currency_position : int32_t {
    symbol_after = 0,
    symbol_before = 1,
    symbol_after_space = 2,
    symbol_before_space = 3
};

enum duration_unit : int32_t {
    unit_minutes = 0,
    unit_hours = 1,
    unit_days = 2,
    unit_weeks = 3,
    unit_months = 4,
    unit_percent = 6,
    unit_null = 7,
    unit_estimated = 16,
    unit_elapsed = 32,
};

enum recurrence_type : int32_t {
    per_minute = 1,
    per_hour = 2,
    per_day = 3,
    per_week = 4,
    per_month = 5,
    per_year = 6,
};

} // namespace mpp
