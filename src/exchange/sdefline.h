#pragma once

#include <cstddef>
#include <string>

namespace qvlexp {

// One fixed-width SDEF record line: the record's name, then each field after one space, padded with spaces
// to its width (left-justified texts on the right, everything else on the left). A longer value is written
// whole; the engine reports it. Widths count bytes.
class SdefLine {
public:
    explicit SdefLine(char const* record) : m_text(record) {}

    SdefLine& left(std::string const& value, std::size_t width)
    {
        m_text += ' ';
        m_text += value;
        if (value.size() < width)
            m_text.append(width - value.size(), ' ');
        return *this;
    }

    SdefLine& right(std::string const& value, std::size_t width)
    {
        m_text += ' ';
        if (value.size() < width)
            m_text.append(width - value.size(), ' ');
        m_text += value;
        return *this;
    }

    std::string const& text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace qvlexp
