#pragma once

// The locale a test program runs under. The file and exchange programs run a second time with LC_ALL set to a
// locale whose numbers and letter cases differ from the C locale's (tests/CMakeLists.txt): the program then
// makes it the process's C and C++ locale, as a user's session does, so that every text a reader or writer
// would take from the locale shows up as a failure.

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <stdexcept>

// False, with a line on stderr, when LC_ALL names a locale the machine does not have.
inline bool useEnvironmentLocale()
{
    char const* const name = std::getenv("LC_ALL");
    if (name == nullptr || *name == '\0')
        return true;
    try {
        std::locale::global(std::locale(""));
    } catch (std::runtime_error const&) {
        std::fprintf(stderr, "the locale %s is not installed (scripts/setup generates it)\n", name);
        return false;
    }
    // A named global C++ locale sets the C locale too; said again for the parts of the C library it leaves.
    return std::setlocale(LC_ALL, "") != nullptr;
}
