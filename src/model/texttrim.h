#pragma once

// What counts as a blank around a value, the same whatever the user's locale: files and typed texts are
// trimmed by one of two fixed sets, never by the locale's idea of white space.

#include <cstring>
#include <string>

// The C locale's white space: space, tab, line feed, vertical tab, form feed and carriage return.
constexpr char kAsciiSpace[] = " \t\n\v\f\r";
// XML's white space: space, tab, line feed and carriage return.
constexpr char kXmlSpace[] = " \t\n\r";

inline bool isAsciiSpace(char c)
{
    return c != '\0' && std::strchr(kAsciiSpace, c) != nullptr;
}

inline bool isXmlSpace(char c)
{
    return c != '\0' && std::strchr(kXmlSpace, c) != nullptr;
}

// The text without the blanks (characters of `blanks`) at either end; a NUL is never a blank.
std::string trimmed(std::string const& text, char const* blanks = kAsciiSpace);
