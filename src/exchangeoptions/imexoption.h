#pragma once

#include <cstdint>

#include <boost/container/flat_map.hpp>

// The numbered yes/no choices that steer the MPX, MS Project XML and CSV exchanges. The numbers live only
// in memory: the export and import option sets carry them, the options dialogs bind check boxes to them and
// the engines look them up. Numbers without a meaning still travel in every blank map.
enum ImExOption : std::int32_t {
    IMEX_RESERVED_0 = 0,
    IMEX_HOURS_PER_DAY = 1,
    IMEX_RESERVED_2 = 2,
    IMEX_RESERVED_3 = 3,
    IMEX_RESERVED_4 = 4,
    IMEX_RESERVED_5 = 5,
    IMEX_CURRENCY_SYMBOL = 6,
    IMEX_CURRENCY_SYMBOL_POSITION = 7,
    IMEX_CURRENCY_DIGITS = 8,
    IMEX_THOUSANDS_SEPARATOR = 9,
    IMEX_DECIMAL_SEPARATOR = 10,
    IMEX_DATE_ORDER = 11,
    IMEX_WEEK_START = 12,
    IMEX_FISCAL_YEAR_START = 13,
    IMEX_FISCAL_YEAR_NUMBERING = 14,
    IMEX_WORKDAY_START_TIME = 15,
    IMEX_24_HOUR_CLOCK = 16,
    IMEX_RESERVED_17 = 17,
    IMEX_DATE_SEPARATOR = 18,
    IMEX_TIME_SEPARATOR = 19,
    IMEX_AM_INDICATOR = 20,
    IMEX_PM_INDICATOR = 21,
    IMEX_DATE_FORMAT = 22,
    IMEX_BAR_DATE_FORMAT = 23,
    IMEX_PROJECT_NAME = 24,
    IMEX_PROJECT_COMPANY = 25,
    IMEX_PROJECT_COMMENTS = 26,
    IMEX_PROJECT_BASE_CALENDAR = 27,
    IMEX_PROJECT_MANAGER = 28,
    IMEX_PROJECT_CALENDAR_NAME = 29,
    IMEX_RESERVED_30 = 30,
    IMEX_PROJECT_START = 31,
    IMEX_RESERVED_32 = 32,
    IMEX_PROJECT_SUBJECT = 33,
    IMEX_PROJECT_AUTHOR = 34,
    IMEX_PROJECT_CATEGORY = 35,
    IMEX_PROJECT_KEYWORDS = 36,
    IMEX_PROJECT_REVISION = 37,
    IMEX_PROJECT_STATUS_DATE = 38,
    IMEX_PROJECT_CREATION_DATE = 39,
    IMEX_TASKS = 40,
    IMEX_TASK_RELATIONSHIPS = 41,
    IMEX_PROJECT_ID = 42,
    IMEX_RESERVED_43 = 43,
    IMEX_RESERVED_44 = 44,
    IMEX_RESERVED_45 = 45,
    IMEX_RESERVED_46 = 46,
    IMEX_RESERVED_47 = 47,
    IMEX_RESERVED_48 = 48,
    IMEX_RESERVED_49 = 49,
    IMEX_RESERVED_50 = 50,
    IMEX_RESERVED_51 = 51,
    IMEX_RESERVED_52 = 52,
    IMEX_RESERVED_53 = 53,
    IMEX_RESERVED_54 = 54,
    IMEX_RESERVED_55 = 55,
    IMEX_RESERVED_56 = 56,
    IMEX_RESERVED_57 = 57,
    IMEX_RESERVED_58 = 58,
    IMEX_RESERVED_59 = 59,
    IMEX_RESERVED_60 = 60,
    IMEX_RESERVED_61 = 61,
    IMEX_RESERVED_62 = 62,
    IMEX_RESERVED_63 = 63,
    IMEX_RESERVED_64 = 64,
    IMEX_RESERVED_65 = 65,
    IMEX_RESERVED_66 = 66,
    IMEX_RESERVED_67 = 67,
    IMEX_RESERVED_68 = 68,
    IMEX_RESERVED_69 = 69,
    IMEX_RESERVED_70 = 70,
    IMEX_RESERVED_71 = 71,
    IMEX_RESERVED_72 = 72,
    IMEX_RESERVED_73 = 73,
    IMEX_RESERVED_74 = 74,
    IMEX_RESERVED_75 = 75,
    IMEX_RESERVED_76 = 76,
    IMEX_RESERVED_77 = 77,
    IMEX_RESERVED_78 = 78,
    IMEX_RESERVED_79 = 79,
    IMEX_RESERVED_80 = 80,
    IMEX_RESERVED_81 = 81,
    IMEX_RESERVED_82 = 82,
    IMEX_RESERVED_83 = 83,
    IMEX_RESERVED_84 = 84,
    IMEX_RESERVED_85 = 85,
    IMEX_RESERVED_86 = 86,
    IMEX_RESERVED_87 = 87,
    IMEX_RESERVED_88 = 88,
    IMEX_CALENDARS = 89,
    IMEX_RESERVED_90 = 90,
    IMEX_WORK_UNIT = 91,
};

// How many option numbers there are: 0 up to but not including this.
constexpr std::int32_t IMEX_OPTION_COUNT = 92;

// An option set's choices, ordered by number; a number missing from the map reads as off.
using ImExOptionMap = boost::container::flat_map<ImExOption, bool>;

// Every number from 0 to 91 with the same flag, in ascending order.
ImExOptionMap blankImExOptions(bool flag);

// The flag of an option; off when the map does not hold it. Never inserts.
bool isImExOptionSet(ImExOptionMap const& options, ImExOption option);
