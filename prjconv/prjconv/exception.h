// The error that both readers throw at the first thing in a file they cannot read.
#pragma once

#include <stdexcept>
#include <string>

namespace mpp {

class format_error : public std::runtime_error {
public:
    format_error(int line, int column, const std::string& expected, const std::string& found);
    // An error that no expected text describes, such as XML that is not well-formed; expected and found stay
    // empty.
    format_error(int line, int column, const std::string& reason);

    static std::string formatMessage(int line, int column, const std::string& expected,
                                     const std::string& found);

    int line;
    int column;
    std::string expected;
    std::string found;
};

} // namespace mpp
