#include "resources/naturalsort.h"

#include <cstring>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The run of one kind that begins at position i.
std::size_t runEnd(std::string const& text, std::size_t i)
{
    bool const digits = isDigit(text[i]);
    std::size_t j = i + 1;
    while (j < text.size() && isDigit(text[j]) == digits)
        ++j;
    return j;
}

int compareBytes(char const* x, std::size_t xn, char const* y, std::size_t yn)
{
    std::size_t const n = xn < yn ? xn : yn;
    int const c = n == 0 ? 0 : std::memcmp(x, y, n);
    if (c != 0)
        return c < 0 ? -1 : 1;
    return xn < yn ? -1 : (xn > yn ? 1 : 0);
}

// Values of any length: without the leading zeros, a longer run is larger, and runs of one length compare
// as text.
int compareDigits(char const* x, std::size_t xn, char const* y, std::size_t yn)
{
    while (xn > 0 && *x == '0')
        ++x, --xn;
    while (yn > 0 && *y == '0')
        ++y, --yn;
    if (xn != yn)
        return xn < yn ? -1 : 1;
    return compareBytes(x, xn, y, yn);
}

int compareRuns(char const* x, std::size_t xn, char const* y, std::size_t yn)
{
    bool const xd = isDigit(*x);
    bool const yd = isDigit(*y);
    if (xd && yd)
        return compareDigits(x, xn, y, yn);
    if (xd != yd)
        return xd ? -1 : 1;
    return compareBytes(x, xn, y, yn);
}

} // namespace

int natural_sort::compare(std::string const& x, std::string const& y)
{
    if (x.empty() || y.empty())
        return compareBytes(x.data(), x.size(), y.data(), y.size());
    return compareRuns(x.data(), x.size(), y.data(), y.size());
}

bool natural_sort::operator()(std::string const& a, std::string const& b) const
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        std::size_t const ie = runEnd(a, i);
        std::size_t const je = runEnd(b, j);
        int const c = compareRuns(a.data() + i, ie - i, b.data() + j, je - j);
        if (c != 0)
            return c < 0;
        i = ie;
        j = je;
    }
    // The text that ran out first goes first; equal runs throughout leave the bytes to decide.
    bool const aDone = i >= a.size();
    bool const bDone = j >= b.size();
    if (aDone != bDone)
        return aDone;
    return a < b;
}

bool natural_sort::operator()(char const* a, char const* b) const
{
    return (*this)(std::string(a ? a : ""), std::string(b ? b : ""));
}
