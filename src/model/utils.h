#pragma once

// Helpers shared by the model, the project file and the user interface that need no GUI toolkit.

#include <cstdint>
#include <iosfwd>

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/datetime.h>
#include <wx/string.h>

#include "libschedule/src/baseunit.h"

// Date-times cross between the toolkit and the model as wall-clock fields (year to second), so that no
// time zone or daylight-saving change can move a date. Milliseconds and microseconds are dropped.
// wxDefaultDateTime and not-a-date-time stand for each other. wx_from_ptime throws std::out_of_range for
// the two infinities.
boost::posix_time::ptime ptime_from_wx(wxDateTime const& dt);
wxDateTime wx_from_ptime(boost::posix_time::ptime const& t);

// The text with ASCII's capital letters made small and every other character kept: how file readers compare
// words without regard to case, whatever the user's locale (a Turkish one lowers I to a dotless i).
std::string asciiLowered(std::string text);

// Readers of the unit and span forms of old project files; unknown texts give Seconds, or 0 Days.
schedule::BaseUnit legacyStringToBase(wxString const& text);
schedule::BaseSpan deserializeLegacyDateTimeSpan(wxString const& text);

// Colour components from 0.0 to 1.0; hue is a fraction of the full circle.
struct rgb_t {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
};

struct hsl_t {
    double hue = 0.0;
    double saturation = 0.0;
    double lightness = 0.0;
};

struct hsv_t {
    double hue = 0.0;
    double saturation = 0.0;
    double value = 0.0;
};

hsl_t rgb_to_hsl(double r, double g, double b);
hsl_t rgb_to_hsl(rgb_t const& rgb);
rgb_t hsl_to_rgb(double h, double s, double l);
rgb_t hsl_to_rgb(hsl_t const& hsl);
hsv_t rgb_to_hsv(double r, double g, double b);
hsv_t rgb_to_hsv(rgb_t const& rgb);
rgb_t hsv_to_rgb(double h, double s, double v);
rgb_t hsv_to_rgb(hsv_t const& hsv);

// Appends the extension (with a dot in front when it has none) when the file name has no extension.
wxString addExtensionIfMissing(wxString const& path, wxString const& extension);

enum class VAlign : std::int32_t { Top = 0, Center = 1, Bottom = 2 };
enum class HAlign : std::int32_t { Left = 0, Center = 1, Right = 2 };

// Texts "top", "center", "bottom" and "left", "center", "right"; read case-insensitively. An unknown word
// fails the stream, is logged and leaves the target unchanged.
std::ostream& operator<<(std::ostream& os, VAlign const& align);
std::istream& operator>>(std::istream& is, VAlign& align);
std::ostream& operator<<(std::ostream& os, HAlign const& align);
std::istream& operator>>(std::istream& is, HAlign& align);

// The toolkit's alignment flags (wxALIGN_*); a value outside the enumeration gives 0.
int to_wx(VAlign align);
int to_wx(HAlign align);
