#pragma once

#include <cstdint>

// The formats a schedule can be imported from, one bit each.
enum ImportFormat : std::int32_t {
    IMPORT_MPX = 1,
    IMPORT_MSXML = 2,
    IMPORT_P3 = 4,
    IMPORT_SURETRAK = 8,
    IMPORT_CSV = 16,
    IMPORT_XER = 32,
};
