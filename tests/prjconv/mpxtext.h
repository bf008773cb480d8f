#pragma once

// A project written to MPX text and read back from it, in memory, and the text's lines.

#include <sstream>
#include <string>
#include <vector>

#include "prjconv/prjconv/mpx_export.h"
#include "prjconv/prjconv/mpx_import.h"

namespace mpxtext {

inline std::string write(const mpp::project_file& p)
{
    std::ostringstream out;
    mpp::exportProjectMpx(out, p);
    return out.str();
}

inline void read(const std::string& text, mpp::project_file& p)
{
    std::istringstream in(text);
    mpp::importProjectMpx(in, p);
}

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

} // namespace mpxtext
