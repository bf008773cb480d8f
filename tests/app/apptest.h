#pragma once

#include <string>

// The home folder the application under test runs in.
std::string const& testHome();
