#include "prjconv/prjconv/exception.h"

namespace mpp {

format_error::format_error(int line_, int column_, const std::string& expected_, const std::string& found_)
    : std::runtime_error(formatMessage(line_, column_, expected_, found_)), line(line_), column(column_),
      expected(expected_), found(found_)
{
}

std::string format_error::formatMessage(int line, int column, const std::string& expected,
                                        const std::string& found)
{
    return "Format error in line " + std::to_string(line) + ", column " + std::to_string(column) +
           ". Expected '" + expected + "', found '" + found + "'";
}

} // namespace mpp
