#pragma once

#include <cstdint>

// The formats a schedule can be exported to. Each is one bit, so that a set of formats can be passed as a
// mask; an option set always names exactly one.
enum ExportFormat : std::int32_t {
    EXPORT_MPX = 1,
    EXPORT_MSXML = 2,
    EXPORT_CSV = 4,
    EXPORT_EXCEL = 8,
    EXPORT_RELATIONSHIPS = 16,
    EXPORT_XER = 32,
    EXPORT_SDEF = 64,
};

namespace qvlexp {

// The root of every export's option set; the engine built with a set owns it and destroys it through here.
class ExportOptions {
public:
    explicit ExportOptions(ExportFormat format) : m_format(format) {}
    virtual ~ExportOptions() = default;

    ExportFormat format() const { return m_format; }

private:
    ExportFormat m_format;
};

} // namespace qvlexp
