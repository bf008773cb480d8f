/*
 * Holds the fixed words for the bar style enumerations and the members of the style classes that
 * are not inline. Enumeration values become text by position in word tables and come back by
 * searching the same tables, so one table serves both directions. Unknown text ends in a fallback
 * value, except in the stream reader for non-work behaviour, which reports it through the stream
 * state. Constructing a text slot looks up a font in the toolkit's global list, so styles can only
 * be built once the toolkit has set up its lists.
 */
#include "style/bardrawinginfo.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <iterator>
#include <ostream>
#include <string>

#include <glog/logging.h>
#include <wx/font.h>

#include "style/fonts.h"

namespace {

using TextType = BarDrawingInfo::TextInfo::TextType;
using EndpointType = BarDrawingInfo::EndpointInfo::EndpointType;
using VectorShape = BarDrawingInfo::EndpointInfo::VectorShape;
using BarType = BarDrawingInfo::BarInfo::BarType;
using NonWorkBehavior = BarDrawingInfo::BarInfo::NonWorkBehavior;

// Indexed by enumeration value; these are also the words a layout stores.
wchar_t const* const kTextTypeTexts[] = {
    L"None",
    L"Id",
    L"Description",
    L"Early Start",
    L"Late Start",
    L"Early Finish",
    L"Late Finish",
    L"Activity Type",
    L"Budgeted Cost",
    L"Cost To Date",
    L"Calendar",
    L"Cost Account",
    L"Free Float",
    L"Total Float",
    L"Original Duration",
    L"Remaining Duration",
    L"Percent Complete",
    L"Storepoint",
};
// Position is the link to the enumerators here too: a new enumerator needs its word at the same
// index, or reading and writing shift together and existing layouts change meaning.
wchar_t const* const kEndpointTypeTexts[] = {L"None", L"Vector", L"Bitmap", L"Text"};
wchar_t const* const kVectorShapeTexts[] = {L"Rectangle", L"Circle", L"Triangle", L"Inverted Triangle"};
wchar_t const* const kBarTypeTexts[] = {L"None", L"Rectangle"};
char const* const kNonWorkWords[] = {"ignored", "neck", "lighten", "darken"};

// N is deduced from the table, so the bound follows its length. With the four endpoint words,
// value 3 gives "Text" and value 4 an empty text.
template <typename Enum, std::size_t N> wxString textOf(wchar_t const* const (&texts)[N], Enum value)
{
    auto const index = static_cast<std::int32_t>(value);
    // The sign is tested first because a negative index cast to size_t would become a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= N)
        return wxString();
    return wxString(texts[index]);
}

// The value whose text matches exactly, or the fallback.
template <typename Enum, std::size_t N>
Enum valueOf(wchar_t const* const (&texts)[N], wxString const& text, Enum fallback)
{
    // A linear search whose position is the enumerator's value: "Circle" is found at i = 1 and
    // becomes VectorShape::Circle. Empty text equals no entry, so what textOf gives for an
    // out-of-range value reads back as the fallback.
    for (std::size_t i = 0; i < N; ++i) {
        if (text == texts[i])
            return static_cast<Enum>(i);
    }
    return fallback;
}

// Letter case is folded by hand so that the user's locale never changes what a file means.
wchar_t asciiLower(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Both texts must end together. "Rect" against "Rectangle" leaves the loop at i = 4 with word[4]
// still 'a', so the final test gives false.
bool equalsIgnoringAsciiCase(wxString const& text, wchar_t const* word)
{
    std::wstring const wide = text.ToStdWstring();
    std::size_t i = 0;
    for (; i < wide.size() && word[i] != L'\0'; ++i) {
        if (asciiLower(wide[i]) != asciiLower(word[i]))
            return false;
    }
    return i == wide.size() && word[i] == L'\0';
}

// Equal requests return the list's same entry, so all default text slots share one font object.
wxFont const* defaultTextFont()
{
    return wxTheFontList->FindOrCreateFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                                           false, ARIAL_FACE_NAME);
}

} // namespace

// ---- TextInfo

BarDrawingInfo::TextInfo::TextInfo() : TextInfo(TextType::None) {}

// The default constructor delegates here, so every new slot has a font even if setFont is never
// called.
BarDrawingInfo::TextInfo::TextInfo(TextType type)
    : m_type(type), m_color(0, 0, 0, wxALPHA_OPAQUE), m_font(defaultTextFont())
{
}

void BarDrawingInfo::TextInfo::setFont(wxFont const& font)
{
    // An invalid font has no attributes to look up; the toolkit would assert and make a nonsense entry.
    if (!font.IsOk())
        return;
    m_font = wxTheFontList->FindOrCreateFont(font.GetPointSize(), font.GetFamily(), font.GetStyle(),
                                             font.GetWeight(), font.GetUnderlined(), font.GetFaceName());
}

wxString BarDrawingInfo::TextInfo::typeToString(TextType type)
{
    return textOf(kTextTypeTexts, type);
}

BarDrawingInfo::TextInfo::TextType BarDrawingInfo::TextInfo::stringToType(wxString const& text)
{
    return valueOf(kTextTypeTexts, text, TextType::None);
}

// ---- EndpointInfo

BarDrawingInfo::EndpointInfo::EndpointInfo() = default;

// Size, shape, pen and brush come from the member initialisers in the class.
BarDrawingInfo::EndpointInfo::EndpointInfo(EndpointType type) : m_type(type) {}

bool BarDrawingInfo::EndpointInfo::setSize(wxSize const& size)
{
    // One negative dimension is accepted: (-1, 20) is stored, while (-1, -1) is refused.
    if (size.GetWidth() < 0 && size.GetHeight() < 0) {
        LOG(ERROR) << "Invalid size in EndpointInfo::setSize";
        return false;
    }
    m_size = size;
    return true;
}

bool BarDrawingInfo::EndpointInfo::setVectorShape(VectorShape shape)
{
    m_vectorShape = shape;
    return true;
}

// Only the pointer is kept, so the pen must outlive this object and its copies. Null is stored
// like any other value.
bool BarDrawingInfo::EndpointInfo::setVectorPen(wxPen const* pen)
{
    m_vectorPen = pen;
    return true;
}

bool BarDrawingInfo::EndpointInfo::setVectorBrush(wxBrush const* brush)
{
    m_vectorBrush = brush;
    return true;
}

wxString BarDrawingInfo::EndpointInfo::typeToString(EndpointType type)
{
    return textOf(kEndpointTypeTexts, type);
}

wxString BarDrawingInfo::EndpointInfo::shapeToString(VectorShape shape)
{
    return textOf(kVectorShapeTexts, shape);
}

BarDrawingInfo::EndpointInfo::EndpointType BarDrawingInfo::EndpointInfo::stringToType(wxString const& text)
{
    return valueOf(kEndpointTypeTexts, text, EndpointType::None);
}

BarDrawingInfo::EndpointInfo::VectorShape BarDrawingInfo::EndpointInfo::stringToShape(wxString const& text)
{
    // "None", "Rounded Rectangle" and any unknown word fall back to the plain rectangle.
    return valueOf(kVectorShapeTexts, text, VectorShape::Rectangle);
}

// ---- BarInfo

BarDrawingInfo::BarInfo::BarInfo() = default;

BarDrawingInfo::BarInfo::BarInfo(BarType type) : m_type(type) {}

bool BarDrawingInfo::BarInfo::setBarPen(wxPen const* pen)
{
    m_barPen = pen;
    return true;
}

bool BarDrawingInfo::BarInfo::setBarBrush(wxBrush const* brush)
{
    m_barBrush = brush;
    return true;
}

bool BarDrawingInfo::BarInfo::setBarHeight(int height)
{
    m_barHeight = height;
    return true;
}

wxString BarDrawingInfo::BarInfo::typeToString(BarType type)
{
    return textOf(kBarTypeTexts, type);
}

BarDrawingInfo::BarInfo::BarType BarDrawingInfo::BarInfo::stringToType(wxString const& text)
{
    // Lower-case "none" misses this exact test but still ends as None, through the fallback of the
    // next line.
    if (text == kBarTypeTexts[0])
        return BarType::None;
    return equalsIgnoringAsciiCase(text, kBarTypeTexts[1]) ? BarType::Rectangle : BarType::None;
}

// Values outside the table leave the stream's state untouched, so a caller cannot tell from the
// stream that nothing was written.
std::ostream& operator<<(std::ostream& os, NonWorkBehavior behavior)
{
    auto const index = static_cast<std::int32_t>(behavior);
    if (index >= 0 && static_cast<std::size_t>(index) < std::size(kNonWorkWords))
        os << kNonWorkWords[index];
    return os;
}

// Extraction skips leading white space and stops at the next, so "Neck 3" gives Neck and leaves "
// 3" unread. At the end of input the extraction itself sets failbit and the target stays
// unchanged.
std::istream& operator>>(std::istream& is, NonWorkBehavior& behavior)
{
    std::string word;
    if (!(is >> word))
        return is;
    // The table's words are lower case, so folding the input is enough: "DARKEN" becomes "darken"
    // and matches index 3.
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    for (std::size_t i = 0; i < std::size(kNonWorkWords); ++i) {
        if (word == kNonWorkWords[i]) {
            behavior = static_cast<NonWorkBehavior>(i);
            return is;
        }
    }
    // The unknown word has already been consumed; clearing the state and reading again continues
    // after it.
    is.setstate(std::ios::failbit);
    return is;
}

// ---- BarDrawingInfo

BarDrawingInfo::BarDrawingInfo() : m_name("Unnamed") {}

// The remaining members use their own defaults, which includes one font lookup for each of the
// eight text slots.
BarDrawingInfo::BarDrawingInfo(wxString const& name, wxString const& description)
    : m_name(name), m_description(description)
{
}

void BarDrawingInfo::setName(wxString const& name)
{
    m_name = name;
}

void BarDrawingInfo::setDescription(wxString const& description)
{
    m_description = description;
}
