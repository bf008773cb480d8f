#pragma once

// The whole of a file as its bytes; empty when it cannot be read.

#include <fstream>
#include <sstream>
#include <string>

inline std::string readFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
