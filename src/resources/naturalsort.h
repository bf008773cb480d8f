#pragma once

#include <string>

// Orders resource names so that the numbers inside them sort by value ("Crew 2" before "Crew 10"). A text is
// read as alternating runs of ASCII digits and of anything else; runs are compared in turn, digit runs by
// their value (of any length, leading zeros ignored), other runs byte by byte without locale collation, and
// a digit run before any other run. A text whose runs all match the start of another's goes first, and
// texts that still tie ("Item 7", "Item 007") are ordered by their bytes, so the order is strict and total:
// sorting with it is well defined.
struct natural_sort {
    bool operator()(std::string const& a, std::string const& b) const;
    bool operator()(char const* a, char const* b) const;

    // -1, 0 or 1: the order of two runs, each non-empty and of one kind.
    static int compare(std::string const& x, std::string const& y);
};
