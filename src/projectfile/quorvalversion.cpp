#include "projectfile/quorvalversion.h"

#include <limits>

#include <glog/logging.h>

namespace {

std::size_t pointCount(wxString const& text)
{
    return static_cast<std::size_t>(text.Freq('.'));
}

// The leading decimal digits of the text as a number; a number too large for 32 bits saturates, so that
// an absurd version still counts as a future one instead of wrapping round to an old one.
std::uint32_t leadingNumber(wxString const& text)
{
    std::uint64_t value = 0;
    for (wxUniChar const c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<std::uint64_t>(c.GetValue() - '0');
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

QuorvalVersion::QuorvalVersion(wxString const& text)
{
    if (pointCount(text) > 1) {
        LOG(ERROR) << "Invalid version string entered into a QuorvalVersion";
        return;
    }
    m_text = text;
}

QuorvalVersion QuorvalVersion::current()
{
    return QuorvalVersion("4.5");
}

bool QuorvalVersion::validString(wxString const& text)
{
    for (wxUniChar const c : text) {
        if (c != '.' && (c < '0' || c > '9'))
            return false;
    }
    return pointCount(text) <= 1;
}

std::uint32_t QuorvalVersion::getMajor() const
{
    return leadingNumber(m_text.BeforeFirst('.'));
}

std::uint32_t QuorvalVersion::getMinor() const
{
    int const point = m_text.Find('.');
    if (point == wxNOT_FOUND)
        return 0;
    return leadingNumber(m_text.Mid(static_cast<std::size_t>(point) + 1));
}

QuorvalVersion& QuorvalVersion::operator=(wxString const& text)
{
    if (pointCount(text) <= 1)
        m_text = text;
    return *this;
}

bool QuorvalVersion::operator<(QuorvalVersion const& other) const
{
    std::uint32_t const major = getMajor();
    std::uint32_t const otherMajor = other.getMajor();
    if (major != otherMajor)
        return major < otherMajor;
    return getMinor() < other.getMinor();
}

bool QuorvalVersion::operator==(QuorvalVersion const& other) const
{
    return getMajor() == other.getMajor() && getMinor() == other.getMinor();
}

bool QuorvalVersion::operator<(wxString const& text) const
{
    return pointCount(text) <= 1 && *this < QuorvalVersion(text);
}

bool QuorvalVersion::operator>(wxString const& text) const
{
    return pointCount(text) <= 1 && *this > QuorvalVersion(text);
}

bool QuorvalVersion::operator<=(wxString const& text) const
{
    return pointCount(text) <= 1 && *this <= QuorvalVersion(text);
}

bool QuorvalVersion::operator>=(wxString const& text) const
{
    return pointCount(text) <= 1 && *this >= QuorvalVersion(text);
}

bool QuorvalVersion::operator==(wxString const& text) const
{
    return pointCount(text) <= 1 && *this == QuorvalVersion(text);
}

bool QuorvalVersion::operator!=(wxString const& text) const
{
    return pointCount(text) <= 1 && *this != QuorvalVersion(text);
}
