/*
 * Converts values between the forms that the toolkit, the model and old project files give them:
 * date-times, unit and span texts, colours, file names and alignments. The functions keep no state
 * between calls beyond constant tables, so they can be called in any order. The colour overloads
 * that take a struct only unpack it for the three-number ones, and both ways out of RGB take their
 * hue from hueOf. Both alignment types are written and read through one pair of templates indexing
 * the same name tables, so a written word reads back as the same value.
 */
#include "model/utils.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/filesystem/path.hpp>
#include <glog/logging.h>
#include <wx/defs.h>

namespace pt = boost::posix_time;

pt::ptime ptime_from_wx(wxDateTime const& dt)
{
    if (!dt.IsValid())
        return pt::ptime(pt::not_a_date_time);
    // Local fields, since wx_from_ptime also sets its result from local fields; another zone here
    // would shift the hours on a round trip.
    wxDateTime::Tm const tm = dt.GetTm(wxDateTime::Local);
    // wxDateTime counts months from 0 and Boost from 1: March is 2 there and 3 here.
    return pt::ptime(boost::gregorian::date(static_cast<unsigned short>(tm.year),
                                            static_cast<unsigned short>(tm.mon + 1), tm.mday),
                     pt::hours(tm.hour) + pt::minutes(tm.min) + pt::seconds(tm.sec));
}

wxDateTime wx_from_ptime(pt::ptime const& t)
{
    if (t.is_not_a_date_time())
        return wxDefaultDateTime;
    if (t.is_special())
        throw std::out_of_range("an infinite date-time has no calendar fields");
    boost::gregorian::date const day = t.date();
    pt::time_duration const time = t.time_of_day();
    wxDateTime result;
    result.Set(static_cast<wxDateTime::wxDateTime_t>(day.day()),
               static_cast<wxDateTime::Month>(day.month() - 1), day.year(),
               static_cast<wxDateTime::wxDateTime_t>(time.hours()),
               static_cast<wxDateTime::wxDateTime_t>(time.minutes()),
               static_cast<wxDateTime::wxDateTime_t>(time.seconds()));
    return result;
}

std::string asciiLowered(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

schedule::BaseUnit legacyStringToBase(wxString const& text)
{
    static std::unordered_map<std::string, schedule::BaseUnit> const units = {
        {"seconds", schedule::Seconds}, {"minutes", schedule::Minutes}, {"hours", schedule::Hours},
        {"days", schedule::Days},       {"weeks", schedule::Weeks},     {"months", schedule::Months},
        {"years", schedule::Years},
    };
    auto const it = units.find(asciiLowered(text.utf8_string()));
    return it == units.end() ? schedule::Seconds : it->second;
}

// The first character names the unit and the rest is the count, sign included: "d5" gives 5 Days,
// "H-3" gives -3 Hours, and a lone "W" gives 0 Weeks.
schedule::BaseSpan deserializeLegacyDateTimeSpan(wxString const& text)
{
    schedule::BaseSpan const unknown(0, schedule::Days);
    if (text.empty())
        return unknown;

    schedule::BaseUnit unit;
    // Case matters, unlike in legacyStringToBase: "m2" is 2 Minutes and "M2" is 2 Months.
    switch (text[0].GetValue()) {
    case 's':
        unit = schedule::Seconds;
        break;
    case 'm':
        unit = schedule::Minutes;
        break;
    case 'H':
        unit = schedule::Hours;
        break;
    case 'd':
        unit = schedule::Days;
        break;
    case 'W':
        unit = schedule::Weeks;
        break;
    case 'M':
        unit = schedule::Months;
        break;
    case 'Y':
        unit = schedule::Years;
        break;
    default:
        return unknown;
    }

    // A count that does not parse, or does not fit a span, reads as 0.
    long count = 0;
    // The range is tested on the long, which can be wider than 32 bits, before the cast below
    // narrows it.
    if (!text.Mid(1).ToCLong(&count) || count < std::numeric_limits<std::int32_t>::min() ||
        count > std::numeric_limits<std::int32_t>::max())
        count = 0;
    return schedule::BaseSpan(static_cast<std::int32_t>(count), unit);
}

namespace {

// A spread or saturation below this counts as zero and the colour as grey, which keeps the
// divisions by delta away from zero.
constexpr double colourEpsilon = 1e-6;

// The hue shared by HSL and HSV; delta is max - min and must not be zero.
double hueOf(double r, double g, double b, double max, double delta)
{
    // Each value runs from 1/2 for the largest component to 2/3 for the smallest. Only differences
    // are used below, so the hue stays within 1/6 either way of its base: 0 for red, 1/3 for
    // green, 2/3 for blue.
    double const dR = ((max - r) / 6.0 + delta / 2.0) / delta;
    double const dG = ((max - g) / 6.0 + delta / 2.0) / delta;
    double const dB = ((max - b) / 6.0 + delta / 2.0) / delta;
    double h;
    if (r == max)
        h = dB - dG;
    else if (g == max)
        h = 1.0 / 3.0 + dR - dB;
    else
        h = 2.0 / 3.0 + dG - dR;
    // Reds leaning to blue come out negative: for 1, 0, 0.5 the difference is 7/12 - 2/3 = -1/12,
    // which wraps to 11/12.
    if (h < 0.0)
        h += 1.0;
    if (h > 1.0)
        h -= 1.0;
    return h;
}

} // namespace

hsl_t rgb_to_hsl(double r, double g, double b)
{
    double const max = std::max({r, g, b});
    double const min = std::min({r, g, b});
    double const l = (max + min) / 2.0;
    double const delta = max - min;
    if (std::fabs(delta) < colourEpsilon)
        return hsl_t{0.0, 0.0, l};
    double const s = l < 0.5 ? delta / (max + min) : delta / (2.0 - max - min);
    return hsl_t{hueOf(r, g, b, max, delta), s, l};
}

hsl_t rgb_to_hsl(rgb_t const& rgb)
{
    return rgb_to_hsl(rgb.red, rgb.green, rgb.blue);
}

rgb_t hsl_to_rgb(double h, double s, double l)
{
    if (std::fabs(s) < colourEpsilon)
        return rgb_t{l, l, l};
    // q is the highest channel value and p the lowest: l = 0.75 and s = 1 give q = 1 and p = 0.5.
    double const q = l < 0.5 ? l * (1.0 + s) : (l + s) - s * l;
    double const p = 2.0 * l - q;
    // Samples one curve that rises from p to q, stays there, falls and rests at p. Red and blue
    // read it a third of a circle to either side of the hue; a single wrap is enough for hues from
    // 0 to 1.
    auto const channel = [p, q](double x) {
        if (x < 0.0)
            x += 1.0;
        if (x > 1.0)
            x -= 1.0;
        if (6.0 * x < 1.0)
            return p + (q - p) * 6.0 * x;
        if (2.0 * x < 1.0)
            return q;
        if (3.0 * x < 2.0)
            return p + (q - p) * (2.0 / 3.0 - x) * 6.0;
        return p;
    };
    return rgb_t{channel(h + 1.0 / 3.0), channel(h), channel(h - 1.0 / 3.0)};
}

rgb_t hsl_to_rgb(hsl_t const& hsl)
{
    return hsl_to_rgb(hsl.hue, hsl.saturation, hsl.lightness);
}

hsv_t rgb_to_hsv(double r, double g, double b)
{
    double const max = std::max({r, g, b});
    double const min = std::min({r, g, b});
    double const delta = max - min;
    if (std::fabs(delta) < colourEpsilon)
        return hsv_t{0.0, 0.0, max};
    return hsv_t{hueOf(r, g, b, max, delta), delta / max, max};
}

hsv_t rgb_to_hsv(rgb_t const& rgb)
{
    return rgb_to_hsv(rgb.red, rgb.green, rgb.blue);
}

rgb_t hsv_to_rgb(double h, double s, double v)
{
    if (std::fabs(s) < colourEpsilon)
        return rgb_t{v, v, v};
    // A hue of a full circle is red again, like hue 0.
    double const x = std::fabs(h * 6.0 - 6.0) < colourEpsilon ? 0.0 : h * 6.0;
    double const sector = std::floor(x);
    double const f = x - sector;
    // a is the lowest channel, b falls and c rises across the sector. Hue 0.5 with s and v of 1
    // gives sector 3 and f = 0, so b = 1 and the colour is 0, 1, 1.
    double const a = v * (1.0 - s);
    double const b = v * (1.0 - s * f);
    double const c = v * (1.0 - s * (1.0 - f));
    // Compared as doubles: a hue outside 0 to 1 must not reach an integer conversion.
    if (sector == 0.0)
        return rgb_t{v, c, a};
    if (sector == 1.0)
        return rgb_t{b, v, a};
    if (sector == 2.0)
        return rgb_t{a, v, c};
    if (sector == 3.0)
        return rgb_t{a, b, v};
    if (sector == 4.0)
        return rgb_t{c, a, v};
    // Sector 5, and also hues outside the circle, which match none of the tests above.
    return rgb_t{v, a, b};
}

rgb_t hsv_to_rgb(hsv_t const& hsv)
{
    return hsv_to_rgb(hsv.hue, hsv.saturation, hsv.value);
}

wxString addExtensionIfMissing(wxString const& path, wxString const& extension)
{
    // Only the last part of the path counts: "v1.2/plan" still gets an extension, while "plan.v2"
    // is kept as it is.
    if (boost::filesystem::path(path.utf8_string()).has_extension())
        return path;
    return extension.StartsWith(".") ? path + extension : path + "." + extension;
}

namespace {

// The order must follow the enumerators' values 0, 1 and 2, which serve as indexes for both
// writing and reading.
char const* const vAlignNames[] = {"top", "center", "bottom"};
char const* const hAlignNames[] = {"left", "center", "right"};

template <typename Align>
std::ostream& writeAlign(std::ostream& os, Align align, char const* const (&names)[3])
{
    auto const index = static_cast<std::int32_t>(align);
    if (index >= 0 && index < 3)
        os << names[index];
    return os;
}

template <typename Align>
std::istream& readAlign(std::istream& is, Align& align, char const* const (&names)[3], char const* typeName)
{
    std::string word;
    if (!(is >> word))
        return is;
    std::string lower = word;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    for (int index = 0; index < 3; ++index) {
        if (lower == names[index]) {
            align = static_cast<Align>(index);
            return is;
        }
    }
    LOG(ERROR) << "cannot convert '" << word << "' to " << typeName << " type";
    is.setstate(std::ios_base::failbit);
    return is;
}

} // namespace

std::ostream& operator<<(std::ostream& os, VAlign const& align)
{
    return writeAlign(os, align, vAlignNames);
}

std::istream& operator>>(std::istream& is, VAlign& align)
{
    return readAlign(is, align, vAlignNames, "VAlign");
}

std::ostream& operator<<(std::ostream& os, HAlign const& align)
{
    return writeAlign(os, align, hAlignNames);
}

std::istream& operator>>(std::istream& is, HAlign& align)
{
    return readAlign(is, align, hAlignNames, "HAlign");
}

int to_wx(VAlign align)
{
    switch (align) {
    case VAlign::Top:
        return 0;
    case VAlign::Center:
        return wxALIGN_CENTER_VERTICAL;
    case VAlign::Bottom:
        return wxALIGN_BOTTOM;
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, which
    // lets compilers warn about an enumerator added without a case.
    return 0;
}

int to_wx(HAlign align)
{
    switch (align) {
    case HAlign::Left:
        return 0;
    case HAlign::Center:
        return wxALIGN_CENTER_HORIZONTAL;
    case HAlign::Right:
        return wxALIGN_RIGHT;
    }
    return 0;
}
