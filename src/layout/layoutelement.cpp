// The layout element of the project file: every section of a layout written and read in one fixed order.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <boost/any.hpp>
#include <boost/lexical_cast.hpp>
#include <glog/logging.h>
#include <tinyxml2.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/pen.h>

#include "columns/column.h"
#include "columns/columnmanager.h"
#include "columns/columnxml.h"
#include "projectfile/fonttext.h"
#include "projectfile/quorvalversion.h"
#include "projectfile/xmlnames.h"
#include "projectfile/xmltext.h"
#include "layout/activityfilter.h"
#include "layout/base64.h"
#include "layout/layout.h"
#include "layout/looseimage.h"
#include "model/activitymanager.h"
#include "model/projectaccess.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "style/attributetexts.h"
#include "style/wxfonttext.h"

using tinyxml2::XMLElement;

namespace {

// The network organisation divides by the line height, and a huge one would place nodes off any page.
constexpr unsigned kMinNetworkLineHeight = 1;
constexpr unsigned kMaxNetworkLineHeight = 1000;

// Readers in this file test these words in two ways. Date format flags, sort direction and node
// visibility take anything but "false" as true, while the cover sheet, tier visibility, comparison
// bars and newest tracking need "true". A missing attribute therefore means true for the first
// group and false for the second, unless the reader checks for it first.
char const* flag(bool value)
{
    return value ? "true" : "false";
}

std::string elementUtf8(wxString const& text)
{
    return text.utf8_string();
}

// A missing attribute arrives as null and becomes an empty string, so callers can pass the result
// of Attribute() straight in.
wxString elementFromUtf8(char const* text)
{
    return text == nullptr ? wxString() : wxString::FromUTF8(text);
}

// Null equals no word. Where a caller negates the result, as in !equals(text, "false"), a missing
// attribute therefore counts as true.
bool equals(char const* text, char const* word)
{
    return text != nullptr && std::strcmp(text, word) == 0;
}

// Null gives an empty string, which matches none of the words compared with it, so a missing flag
// reads as not "true".
std::string lowered(char const* text)
{
    return asciiLowered(text == nullptr ? std::string() : std::string(text));
}

std::string elementColourText(wxColour const& colour)
{
    return colorToString(toRgba(colour));
}

wxColour elementTextColour(char const* text)
{
    return toWxColour(stringToColor(text == nullptr ? std::string() : std::string(text)));
}

// A number read as the lexical-cast library reads it in the C locale, whatever the user's (a German locale
// would refuse 0.5, group thousands and read 1.000 as one thousand), and refused with its exception. A
// missing attribute converts like an empty text: it fails.
template <typename T> T cast(char const* text)
{
    std::string const word = text == nullptr ? std::string() : std::string(text);
    // The branch is picked at compile time. Signed and unsigned 32-bit integers and doubles each
    // have their own reader, and another type stops the build at the assertion below instead of
    // converting loosely.
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return textToInt(word);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        // One leading minus negates modulo 2^32, as the library does for unsigned targets.
        bool const negative = !word.empty() && word[0] == '-';
        // The sign is taken off first and the digits are read as a plain magnitude: "-1" is read
        // as "1" and negated below.
        std::uint32_t const magnitude = textToUnsigned(negative ? word.substr(1) : word);
        // With the minus stripped, the reader above sees only the rest of the text, so "-+5" would
        // look like "+5". A lone minus or a second sign is refused here.
        if (negative && (word.size() < 2 || word[1] == '+' || word[1] == '-'))
            throw boost::bad_lexical_cast(typeid(std::string), typeid(std::uint32_t));
        // Unsigned subtraction wraps by definition: a magnitude of 1 gives 4294967295, which
        // loadNetworkFormatting then clamps to its upper limit.
        return negative ? 0u - magnitude : magnitude;
    } else {
        static_assert(std::is_same_v<T, double>, "a number type the layout element reads");
        return textToReal(word);
    }
}

// A null font writes no attribute at all. The readers look for the attribute before they parse a
// font, so its absence has to stay distinguishable from an empty description.
void writeFontAttribute(XMLElement* element, char const* name, wxFont const* font)
{
    if (font != nullptr)
        serializeAttributeFont(element, name, describeFont(*font));
}

struct OrderText {
    DateOrder order;
    char const* text;
};
// The table is used in both directions: serializeDateFormat looks up the word for an order,
// deserializeDateFormat the order for a word. Changing a word here makes files that hold the old
// word fall back to the order a new DateFormat starts with.
OrderText const kOrders[] = {{DateOrder::DMY, "DMY"}, {DateOrder::MDY, "MDY"}, {DateOrder::YMD, "YMD"},
                             {DateOrder::YDM, "YDM"}, {DateOrder::DM, "DM"},   {DateOrder::MD, "MD"}};

struct MonthText {
    MonthFormat format;
    char const* text;
};
// Searched both ways like the orders above, so each word must keep its exact spelling for saved
// files to find their format again.
MonthText const kMonths[] = {
    {MonthFormat::Decimal, "decimal"}, {MonthFormat::Full, "full"}, {MonthFormat::Abbreviated, "abbrv"}};

// The position of a word is its enum value: loadNodeDates casts the index straight to
// NodeDateOptions::Alignment. The order must follow that enum, and the words must equal what
// alignmentString() writes.
char const* const kAlignments[] = {"Top", "Right", "Bottom", "Left"};

using NodeDates = std::unordered_map<wxString, NodeDateOptions, boost::hash<wxString>>;

// Writes the list element even when no entry is shown. Entries that are not shown are left out, so
// their fonts and colours are not saved. The start and finish node dates share this method and
// differ only in the element name and the map passed in.
bool constructNodeDates(XMLElement* layoutElement, char const* name, NodeDates const& dates)
{
    XMLElement* list = layoutElement->InsertNewChildElement(name);
    // Sorted, so that a save never depends on the map's hash order.
    std::vector<NodeDates::const_iterator> entries;
    // Iterators are gathered instead of copies of the options. They stay valid because the map is
    // not changed while the list is written.
    for (auto it = dates.begin(); it != dates.end(); ++it) {
        if (it->second.shown)
            entries.push_back(it);
    }
    std::sort(entries.begin(), entries.end(), [](auto a, auto b) { return a->first < b->first; });
    for (auto const& entry : entries) {
        XMLElement* date = list->InsertNewChildElement("node_date");
        date->SetAttribute("id", elementUtf8(entry->first).c_str());
        date->SetAttribute("alignment", elementUtf8(entry->second.alignmentString()).c_str());
        if (entry->second.font != nullptr)
            serializeChildFont(date, *entry->second.font);
        date->SetAttribute("foreground_color", elementColourText(entry->second.foregroundColour).c_str());
    }
    return true;
}

// Returns whether an entry was read.
bool loadNodeDates(XMLElement const* layoutElement, char const* name, NodeDates& dates)
{
    // Without the list element the map is left as it was and the result is false, which keeps the
    // callers from marking the layout as modified.
    XMLElement const* list = layoutElement->FirstChildElement(name);
    if (list == nullptr)
        return false;
    bool read = false;
    for (XMLElement const* date = list->FirstChildElement("node_date"); date != nullptr;
         date = date->NextSiblingElement("node_date")) {
        // The options start fresh for each entry, so nothing carries over from the one before. The
        // file has no attribute for shown: being listed means it, since constructNodeDates leaves
        // out the others.
        NodeDateOptions options;
        options.shown = true;
        options.alignment = NodeDateOptions::Top;
        char const* alignment = date->Attribute("alignment");
        // A missing or unknown word matches nothing and leaves the alignment at Top, set above.
        // "Bottom" matches at index 2 and is cast to the enum value 2.
        for (int i = 0; i < 4; ++i) {
            if (equals(alignment, kAlignments[i]))
                options.alignment = static_cast<NodeDateOptions::Alignment>(i);
        }
        options.font = deserializeChildFont(date);
        options.foregroundColour = elementTextColour(date->Attribute("foreground_color"));
        // Entries are merged into the map: an id already there is overwritten, an id the file does
        // not name keeps its options, and of two entries with the same id the last one wins.
        dates[elementFromUtf8(date->Attribute("id"))] = options;
        read = true;
    }
    return read;
}

// ---- Bar styles

using TextGetter = BarDrawingInfo::TextInfo const& (BarDrawingInfo::*)() const;
using TextSetter = void (BarDrawingInfo::*)(BarDrawingInfo::TextInfo const&);
// Ties the name of a text in the file to the getter and setter of that text, so that one loop can
// write or read all eight positions of a bar.
struct TextSlot {
    char const* name;
    TextGetter get;
    TextSetter set;
};
// The eight texts are split into two tables because constructBars writes the endpoints and the
// centre bar between them. loadBars walks both tables with a fixed count of four, so a slot added
// to one table needs that loop changed too.
TextSlot const kTopSlots[] = {
    {"top left", &BarDrawingInfo::getTopLeftTextInfo, &BarDrawingInfo::setTopLeftTextInfo},
    {"top center", &BarDrawingInfo::getTopCenterTextInfo, &BarDrawingInfo::setTopCenterTextInfo},
    {"top right", &BarDrawingInfo::getTopRightTextInfo, &BarDrawingInfo::setTopRightTextInfo},
    {"middle left", &BarDrawingInfo::getMiddleLeftTextInfo, &BarDrawingInfo::setMiddleLeftTextInfo}};
TextSlot const kBottomSlots[] = {
    {"middle right", &BarDrawingInfo::getMiddleRightTextInfo, &BarDrawingInfo::setMiddleRightTextInfo},
    {"bottom left", &BarDrawingInfo::getBottomLeftTextInfo, &BarDrawingInfo::setBottomLeftTextInfo},
    {"bottom center", &BarDrawingInfo::getBottomCenterTextInfo, &BarDrawingInfo::setBottomCenterTextInfo},
    {"bottom right", &BarDrawingInfo::getBottomRightTextInfo, &BarDrawingInfo::setBottomRightTextInfo}};

// A text of type None gets no element. On load such a slot is not touched and keeps what a newly
// built BarDrawingInfo holds.
void writeText(XMLElement* group, char const* name, BarDrawingInfo::TextInfo const& text)
{
    if (text.getType() == BarDrawingInfo::TextInfo::TextType::None)
        return;
    XMLElement* element = group->InsertNewChildElement("text");
    element->SetAttribute("name", name);
    element->SetAttribute("type", elementUtf8(BarDrawingInfo::TextInfo::typeToString(text.getType())).c_str());
    element->SetAttribute("color", elementColourText(text.getColor()).c_str());
    writeFontAttribute(element, "font", text.getFont());
}

// Skips an endpoint of type None, as writeText does for texts. The prefixes "outline_" and "body_"
// keep the pen's and the brush's attributes apart on the same element, and loadBars has to pass
// the same two prefixes.
void writeEndpoint(XMLElement* group, char const* name, BarDrawingInfo::EndpointInfo const& endpoint)
{
    using Info = BarDrawingInfo::EndpointInfo;
    if (endpoint.getType() == Info::EndpointType::None)
        return;
    XMLElement* element = group->InsertNewChildElement("endpoint");
    element->SetAttribute("name", name);
    element->SetAttribute("type", elementUtf8(Info::typeToString(endpoint.getType())).c_str());
    element->SetAttribute("width", endpoint.getSize().GetWidth());
    element->SetAttribute("height", endpoint.getSize().GetHeight());
    element->SetAttribute("shape", elementUtf8(Info::shapeToString(endpoint.getVectorShape())).c_str());
    serializePen(element, endpoint.getVectorPen(), "outline_");
    serializeBrush(element, endpoint.getVectorBrush(), "body_");
}

// The leading decimal integer of a text; 0 when there is none.
int leadingInteger(char const* text)
{
    // Unlike cast, this does not throw on a malformed text: "12px" reads as 12 and "abc" as 0, so
    // a garbled line, width or height does not stop the load.
    return text == nullptr ? 0 : std::atoi(text);
}

// Succeeds only when the key exists and holds an int. On failure value is left unchanged, so
// callers must test the result or give the variable a start value.
bool intMetadata(Storepoint const& storepoint, char const* key, int& value)
{
    if (!storepoint.hasMetadata(key))
        return false;
    // Given a pointer, any_cast answers a type mismatch with null; given a reference, it would
    // throw.
    int const* number = boost::any_cast<int>(&storepoint.metadata(key));
    if (number == nullptr)
        return false;
    value = *number;
    return true;
}

// ---- Loose objects

// A file's picture is data from anywhere: its byte count and its pixel count are bounded before the
// toolkit decodes it.
constexpr long kMaxImageBytes = 32L * 1024 * 1024;
// 67,108,864 pixels. The test in decodePng is "greater than", so a picture of 8192 by 8192, which
// is exactly this many, still passes.
constexpr std::uint64_t kMaxImagePixels = 64ULL * 1024 * 1024;
constexpr int kMaxImageWidth = 8192;

// A special value such as not-a-date or infinity has no calendar text and is written as an empty
// string.
std::string looseDateText(boost::posix_time::ptime const& date)
{
    return date.is_special() ? std::string() : filterDateTimeToText(date);
}

// A text that cannot be read gives a default ptime, which is not-a-date-time. Later code
// recognises it through is_special() and no exception is thrown here.
boost::posix_time::ptime looseDate(char const* text)
{
    auto const date = textToFilterDateTime(text == nullptr ? std::string() : std::string(text));
    return date ? *date : boost::posix_time::ptime();
}

// printf's "%g" as the C locale writes it, whatever the user's decimal separator.
std::string gText(double value)
{
    // Six significant digits with sign, point and exponent fit easily into 64 characters. to_chars
    // writes no terminating zero, so the string is built from the start of the buffer and the end
    // pointer: one third gives "0.333333".
    char buffer[64];
    auto const result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

// Whole days from a to b; 0 when either is not a date.
std::int32_t daysBetween(boost::posix_time::ptime const& a, boost::posix_time::ptime const& b)
{
    // A special date has no day number to subtract, so the distance is set to 0 before any
    // arithmetic is tried. Callers use it as a project length and as an offset from the project
    // start.
    if (a.is_special() || b.is_special())
        return 0;
    return schedule::RealBasePeriod::unitsBetween(a, b, schedule::Days);
}

// The picture of a PNG's bytes, refused (null image) for any other type and for pixel counts beyond the
// bound.
wxImage decodePng(std::string const& bytes)
{
    // A PNG opens with these eight bytes, followed by the header chunk's length and type, four
    // bytes each. The width then starts at offset 16 and the height at 20, so the 24 bytes
    // demanded below cover both reads.
    static unsigned char const signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, sizeof signature) != 0)
        return wxImage();
    // Reads four bytes with the highest first: 00 00 01 00 gives 256. Each byte goes through
    // unsigned char because a plain char may be signed, and a byte such as 0xFF would otherwise
    // spread its sign over the upper bits.
    auto const be32 = [&](std::size_t at) {
        return (std::uint32_t(static_cast<unsigned char>(bytes[at])) << 24) |
               (std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 16) |
               (std::uint32_t(static_cast<unsigned char>(bytes[at + 2])) << 8) |
               std::uint32_t(static_cast<unsigned char>(bytes[at + 3]));
    };
    // The sizes are taken from the header, before any pixel memory is allocated. The product is
    // formed in 64 bits, because 65536 by 65536 would wrap to 0 in 32 bits and pass the limit.
    if (std::uint64_t(be32(16)) * be32(20) > kMaxImagePixels)
        return wxImage();
    // wxWidgets keeps image handlers in a global list and owns those added to it, so the handler
    // is created with new, not deleted here, and added only when none is registered.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    // Silences wxWidgets' log until the function returns. A picture that cannot be decoded then
    // shows up only as the null image returned, without a message to the user.
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG))
        return wxImage();
    return image;
}

} // namespace

// ---- Date format

bool serializeDateFormat(DateFormat const& format, XMLElement* parent)
{
    XMLElement* element = parent->InsertNewChildElement("date_format");
    // An order or month format missing from the tables is written as an empty word. The attribute
    // still exists, so the reader accepts the element and leaves that one setting at its default.
    char const* order = "";
    for (OrderText const& entry : kOrders) {
        if (entry.order == format.getDateOrder())
            order = entry.text;
    }
    char const* month = "";
    for (MonthText const& entry : kMonths) {
        if (entry.format == format.getMonthFormat())
            month = entry.text;
    }
    element->SetAttribute("order", order);
    element->SetAttribute("military", flag(format.getMilitary()));
    element->SetAttribute("date_separator", elementUtf8(format.getDateSeparator()).c_str());
    element->SetAttribute("time_separator", elementUtf8(format.getTimeSeparator()).c_str());
    element->SetAttribute("full_year", flag(format.getFourDigitYear()));
    element->SetAttribute("month_format", month);
    return true;
}

// Throws std::runtime_error when the element or one of its six attributes is missing.
// LayoutData::deserialize catches that and keeps the format it had. The result is built in a local
// object, so a failure never leaves a half-read format behind.
DateFormat deserializeDateFormat(XMLElement const* parent, QuorvalVersion const&)
{
    XMLElement const* element = firstElement(parent, "date_format", "dateformat");
    if (element == nullptr) {
        LOG(ERROR) << "Could not deserialize DateFormat, no element";
        throw std::runtime_error("cannot deserialize dateformat");
    }
    char const* order = element->Attribute("order");
    char const* military = element->Attribute("military");
    char const* dateSeparator = element->Attribute("date_separator");
    char const* timeSeparator = element->Attribute("time_separator");
    char const* fullYear = element->Attribute("full_year");
    char const* month = element->Attribute("month_format");
    // Only absence is refused. An empty text passes, so a format saved with an empty separator
    // loads again.
    if (!order || !military || !dateSeparator || !timeSeparator || !fullYear || !month) {
        LOG(ERROR) << "Could not deserialize DateFormat, missing attributes";
        throw std::runtime_error("cannot deserialize dateformat");
    }
    DateFormat format;
    // A word that matches no entry changes nothing: the format keeps the order it was constructed
    // with. The month format below works the same way.
    for (OrderText const& entry : kOrders) {
        if (equals(order, entry.text))
            format.setDateOrder(entry.order);
    }
    // Everything except the exact word "false" counts as true, including "False", because equals
    // compares case.
    format.setMilitary(!equals(military, "false"));
    format.setDateSeperator(elementFromUtf8(dateSeparator));
    format.setTimeSeparator(elementFromUtf8(timeSeparator));
    format.setFourDigitYear(!equals(fullYear, "false"));
    for (MonthText const& entry : kMonths) {
        if (equals(month, entry.text))
            format.setMonthFormat(entry.format);
    }
    return format;
}

// ---- Page layout

namespace {

// The position is the stored number: 0 for the bottom, 1 for the right. footerValue returns that
// index, and PageLayoutSettings::serialize indexes the same array, so the words must not be
// reordered.
char const* const kFooterLocations[] = {"bottom", "right"};
// Indexed by the footer pages setting, 0 to 3, under the same rule as the locations above.
char const* const kFooterPages[] = {"all pages", "first page", "last page", "no pages"};

// A text that is wholly a decimal number gives it; else the index of the word, case ignored; else nothing.
boost::optional<int> footerValue(char const* text, char const* const* words, int count)
{
    if (text == nullptr)
        return boost::none;
    // The number is tried first, and the exception merely means that the text is not one. "3"
    // gives 3 without a check against count, which is how a location that serialize wrote as a
    // bare number comes back. "Last Page" gives 2 through the word list, and an unknown word gives
    // nothing, so the caller keeps its setting.
    try {
        return cast<std::int32_t>(text);
    } catch (boost::bad_lexical_cast const&) {
    }
    std::string const word = lowered(text);
    for (int i = 0; i < count; ++i) {
        if (word == words[i])
            return i;
    }
    return boost::none;
}

// An empty result stands for both no picture and a failed encoding. writeLogo treats the two alike
// and writes the logo without picture data.
std::string pngBytes(wxImage const& image)
{
    if (!image.IsOk())
        return std::string();
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryOutputStream stream;
    if (!image.SaveFile(stream, wxBITMAP_TYPE_PNG) || !stream.IsOk())
        return std::string();
    std::string data(stream.GetSize(), '\0');
    if (!data.empty())
        stream.CopyTo(&data[0], data.size());
    return data;
}

// A logo is saved in one of three ways: with an empty path, no element at all; with the path
// "default", an element without data, since the reader supplies the built-in picture; with another
// path, the picture itself as base64 text, so the file does not depend on the original picture
// being there.
void writeLogo(XMLElement* pageLayout, int id, wxString const& path, wxImage const& image)
{
    if (path.empty())
        return;
    XMLElement* logo = pageLayout->InsertNewChildElement("logo");
    logo->SetAttribute("id", id);
    logo->SetAttribute("original_path", elementUtf8(path).c_str());
    if (path == "default")
        return;
    std::string const data = pngBytes(image);
    // The element written so far stays. On load the missing content-length makes the reader keep
    // the path with a null picture.
    if (data.empty())
        return;
    std::string text;
    base64::encode(data.begin(), data.end(), std::back_inserter(text));
    // Counts the bytes of the PNG, not the characters of its text: 300 bytes become 400 base64
    // characters and are recorded as 300. The reader uses it to limit and to trim the decoded
    // data.
    logo->SetAttribute("content-length", static_cast<unsigned>(data.size()));
    logo->SetText(text.c_str());
}

// An alignment outside the three words cannot be written; writing it empty would fail the next open.
template <typename Align> std::string alignmentText(Align align)
{
    std::string const text = boost::lexical_cast<std::string>(align);
    if (text.empty())
        throw boost::bad_lexical_cast();
    return text;
}

} // namespace

bool PageLayoutSettings::serialize(XMLElement* parent) const
{
    using P = PageLayoutSettings;
    P const& settings = *this;
    XMLElement* element = parent->InsertNewChildElement("page_layout");
    element->SetAttribute("range_start", elementUtf8(P::DateRangeEndToString(settings.getRangeStart())).c_str());
    element->SetAttribute("range_finish", elementUtf8(P::DateRangeEndToString(settings.getRangeFinish())).c_str());
    // Only a custom end carries its own date. For the other kinds the range word is all that is
    // written, and the reader looks for a date under the same condition.
    if (settings.getRangeStart() == P::Custom)
        element->SetAttribute("custom_start_date", looseDateText(settings.getCustomStartDate()).c_str());
    if (settings.getRangeFinish() == P::Custom)
        element->SetAttribute("custom_finish_date", looseDateText(settings.getCustomFinishDate()).c_str());
    element->SetAttribute("fit_pages", settings.getFitPages());
    element->SetAttribute("user_scale", settings.getUserScale());
    element->SetAttribute("buffer", settings.getBuffer());
    element->SetAttribute("cpm_cover_sheet", flag(settings.getCpmCoverSheet()));
    // A location without a word (no footer) is written as its number, so that it survives a reload.
    int const location = settings.getFooterLocation();
    // Location 0 is written as "bottom" and 5 would be written as "5". The temporary string behind
    // c_str() lives until the whole call has finished, so the pointer is still good when
    // SetAttribute uses it.
    element->SetAttribute("footer_location", location == 0 || location == 1
                                                 ? kFooterLocations[location]
                                                 : std::to_string(location).c_str());
    int const pages = settings.getFooterPages();
    element->SetAttribute("footer_pages",
                          pages >= 0 && pages < 4 ? kFooterPages[pages] : std::to_string(pages).c_str());
    element->SetAttribute("description", elementUtf8(settings.getDescription()).c_str());
    writeFontAttribute(element, "description_font", settings.getDescriptionFont());
    element->SetAttribute("description_foreground", elementColourText(settings.getDescriptionColour()).c_str());
    element->SetAttribute("description_horizontal_align",
                          alignmentText(settings.getHorizontalAlignment()).c_str());
    element->SetAttribute("description_vertical_align",
                          alignmentText(settings.getVerticalAlignment()).c_str());
    // The ids tell the two logos apart on load, where an empty path leaves no element and position
    // alone would be ambiguous.
    writeLogo(element, 1, settings.getLogo1Path(), settings.getLogo1Image());
    writeLogo(element, 2, settings.getLogo2Path(), settings.getLogo2Image());
    return true;
}

// A missing element counts as success and leaves the settings, m_valid included, as they were.
// Where the element exists, malformed numbers and alignments throw out of this method, and the
// settings assigned up to that point stay changed.
bool PageLayoutSettings::deserialize(XMLElement const* parent, SharedText const& title)
{
    using P = PageLayoutSettings;
    P& settings = *this;
    XMLElement const* element = firstElement(parent, "page_layout", "pagelayout");
    if (element == nullptr)
        return true;
    // The "start" attribute holds the date itself and implies a custom range, so it takes
    // precedence over "range_start" and "custom_start_date". "finish" below is handled in the same
    // way.
    if (char const* start = element->Attribute("start")) {
        settings.setRangeStart(P::Custom);
        settings.setCustomStartDate(looseDate(start));
    } else {
        settings.setRangeStart(P::StringToDateRangeEnd(elementFromUtf8(element->Attribute("range_start"))));
        if (settings.getRangeStart() == P::Custom)
            settings.setCustomStartDate(looseDate(element->Attribute("custom_start_date")));
    }
    if (char const* finish = element->Attribute("finish")) {
        settings.setRangeFinish(P::Custom);
        settings.setCustomFinishDate(looseDate(finish));
    } else {
        settings.setRangeFinish(P::StringToDateRangeEnd(elementFromUtf8(element->Attribute("range_finish"))));
        if (settings.getRangeFinish() == P::Custom)
            settings.setCustomFinishDate(looseDate(element->Attribute("custom_finish_date")));
    }
    // The one number here that must be present: a null text reaches cast as an empty one and
    // throws. The scale and the buffer are read only if their attribute exists and otherwise keep
    // their values.
    settings.setFitPages(cast<std::int32_t>(firstAttribute(element, "fit_pages", "fitpages")));
    if (char const* text = firstAttribute(element, "user_scale", "userscale"))
        settings.setUserScale(cast<std::int32_t>(text));
    if (char const* text = element->Attribute("buffer"))
        settings.setBuffer(cast<std::int32_t>(text));
    settings.setCpmCoverSheet(equals(firstAttribute(element, "cpm_cover_sheet", "coversheet"), "true"));
    if (auto location =
            footerValue(firstAttribute(element, "footer_location", "footerlocation"), kFooterLocations, 2))
        settings.setFooterLocation(*location);
    if (auto pages = footerValue(firstAttribute(element, "footer_pages", "footerpages"), kFooterPages, 4))
        settings.setFooterPages(*pages);
    // The loop at the end sets a logo only if the file names it, so the second logo is cleared
    // first and does not survive from earlier settings.
    settings.setLogo2Path(wxString());
    settings.setLogo2Image(wxImage());
    // Most layouts print the project's title as it is: one buffer serves them all, however long it is.
    char const* const description = element->Attribute("description");
    m_description = !title.empty() && title.equalsUtf8(description) ? title : SharedText::fromUtf8(description);
    if (element->Attribute("description_font") != nullptr)
        settings.setDescriptionFont(listFont(deserializeAttributeFont(element, "description_font")));
    if (char const* text = element->Attribute("description_foreground"))
        settings.setDescriptionColour(elementTextColour(text));
    // The attribute may be missing, but a word that the alignment type cannot read makes
    // lexical_cast throw, and the page layout is then not marked valid here.
    if (char const* text = element->Attribute("description_horizontal_align"))
        settings.setHorizontalAlignment(boost::lexical_cast<HAlign>(std::string(text)));
    if (char const* text = element->Attribute("description_vertical_align"))
        settings.setVerticalAlignment(boost::lexical_cast<VAlign>(std::string(text)));

    // The logo elements are gathered here and applied in the second loop, so that a path found in
    // an element wins over the older attribute for the same logo.
    wxString paths[2] = {wxString(), wxString()};
    wxImage images[2];
    for (XMLElement const* logo = element->FirstChildElement("logo"); logo != nullptr;
         logo = logo->NextSiblingElement("logo")) {
        int id = 0;
        // An unreadable id or an id of 0 skips the element. Id 1 goes to the first logo and any
        // other number to the second; if two elements share a logo, the later one replaces the
        // earlier.
        if (logo->QueryIntAttribute("id", &id) != tinyxml2::XML_SUCCESS || id == 0)
            continue;
        int const index = id == 1 ? 0 : 1;
        paths[index] = elementFromUtf8(logo->Attribute("original_path"));
        images[index] = paths[index] == "default" ? builtInLogoImage() : wxImage();
        std::int64_t length = 0;
        // By now the path and either the built-in or a null picture are in place, so skipping the
        // rest loses nothing but the data. A length that is missing, not positive or above the
        // byte limit is caught before the text is decoded.
        if (paths[index] == "default" ||
            logo->QueryInt64Attribute("content-length", &length) != tinyxml2::XML_SUCCESS || length <= 0 ||
            length > kMaxImageBytes)
            continue;
        char const* encoded = logo->GetText();
        std::string const text = encoded == nullptr ? std::string() : std::string(encoded);
        std::string bytes;
        base64::decode(text.begin(), text.end(), std::back_inserter(bytes));
        // Cuts off what goes beyond the recorded length. Shorter data is passed on as it is and
        // left for decodePng to judge.
        if (bytes.size() > static_cast<std::size_t>(length))
            bytes.resize(static_cast<std::size_t>(length));
        images[index] = decodePng(bytes);
    }
    // Older files name picture files; this machine's files are not read behind the user's back, so such a
    // logo keeps its path and no picture until the user picks the file again.
    char const* older[2] = {element->Attribute("logo1path"), element->Attribute("logo2path")};
    for (int i = 0; i < 2; ++i) {
        wxString const path = !paths[i].empty() ? paths[i] : elementFromUtf8(older[i]);
        // Tells "not mentioned" from "mentioned but empty": without an element path and without
        // the older attribute the logo is not touched, while an older attribute that is present
        // but empty sets an empty path and a null picture.
        if (path.empty() && older[i] == nullptr)
            continue;
        if (i == 0) {
            settings.setLogo1Path(path);
            settings.setLogo1Image(images[i]);
        } else {
            settings.setLogo2Path(path);
            settings.setLogo2Image(images[i]);
        }
    }
    // Set last, after each step that can throw. LayoutData::serialize asks isValid() before it
    // writes and replaces settings that are not valid with the project's defaults.
    m_valid = true;
    return true;
}

// ---- Sort

bool LayoutData::constructSortSettings(XMLElement* layoutElement) const
{
    XMLElement* sort = layoutElement->InsertNewChildElement("sort");
    for (SortColumn const& key : sortColumns) {
        // A key without a column has no label to find it by again.
        if (!key.column)
            continue;
        XMLElement* column = sort->InsertNewChildElement("sort_column");
        // The column is saved by its default label, and deserializeColumn looks for it among the
        // available columns on load. The order of the elements carries the order of the sort keys,
        // as there is no separate index.
        column->SetAttribute("data", key.column->defaultLabel());
        column->SetAttribute("ascending", flag(key.ascending));
    }
    return true;
}

bool LayoutData::loadSortSettings(XMLElement const* layoutElement)
{
    XMLElement const* sort = layoutElement->FirstChildElement("sort");
    if (sort == nullptr)
        return true;
    // The old keys are dropped only once the sort element is known to exist. An empty element thus
    // clears the sorting, while a missing one keeps it.
    sortColumns.clear();
    auto const candidates = m_columns->availableColumns(true);
    for (XMLElement const* element = sort->FirstChildElement("sort_column"); element != nullptr;
         element = element->NextSiblingElement("sort_column")) {
        auto column = deserializeColumn(element, candidates);
        // A column that cannot be found again is passed over, and the keys after it move up in
        // their order.
        if (!column)
            continue;
        sortColumns.push_back(
            SortColumn{std::move(column), !equals(element->Attribute("ascending"), "false")});
    }
    return true;
}

// ---- Timescale

bool LayoutData::constructTimescale(XMLElement* layoutElement) const
{
    XMLElement* timescale = layoutElement->InsertNewChildElement("timescale");
    // Levels 1 to 3 stand for top, middle and bottom. Written in this order they also match
    // loadTimescale, which fills the bands in the order of the elements it accepts.
    Timescale::Tier const* tiers[] = {&m_timescale->top, &m_timescale->middle, &m_timescale->bottom};
    for (int level = 1; level <= 3; ++level) {
        Timescale::Tier const& tier = *tiers[level - 1];
        XMLElement* element = timescale->InsertNewChildElement("tier");
        element->SetAttribute("level", level);
        element->SetAttribute("unit", baseUnitToText(tier.unit).c_str());
        element->SetAttribute("show", flag(tier.shown));
        element->SetAttribute("background_color", elementColourText(tier.backgroundColour).c_str());
        writeFontAttribute(element, "font", tier.font);
        element->SetAttribute("font_color", elementColourText(tier.fontColour).c_str());
    }
    return true;
}

bool LayoutData::loadTimescale(XMLElement const* layoutElement)
{
    XMLElement const* timescale = layoutElement->FirstChildElement("timescale");
    if (timescale == nullptr)
        return true;
    // The tiers are gathered first and copied into the timescale only after the loop, so an
    // exception while one is read leaves all three bands unchanged. Reading stops after three
    // accepted tiers, as there are only three bands to fill.
    std::vector<Timescale::Tier> read;
    for (XMLElement const* element = timescale->FirstChildElement("tier");
         element != nullptr && read.size() < 3; element = element->NextSiblingElement("tier")) {
        // The level serves as a check only. A tier whose level is missing, unreadable or outside 1
        // to 3 is skipped and does not count towards the three.
        unsigned level = 0;
        if (element->QueryUnsignedAttribute("level", &level) != tinyxml2::XML_SUCCESS || level < 1 ||
            level > 3)
            continue;
        // A band must count something; one without a unit is passed over like one without a level.
        char const* unit = element->Attribute("unit");
        if (unit == nullptr)
            continue;
        // The font may be an attribute, as constructTimescale writes it, or a child element. The
        // attribute is preferred when both exist.
        wxFont const* font = element->Attribute("font") != nullptr
                                 ? listFont(deserializeAttributeFont(element, "font"))
                                 : deserializeChildFont(element);
        // The arguments go to the tier by position: unit, background, font, font colour, shown.
        // The two colours have the same type, so swapping them would still compile.
        read.emplace_back(textToBaseUnit(unit),
                          elementTextColour(firstAttribute(element, "background_color", "backgroundcolor")), font,
                          elementTextColour(firstAttribute(element, "font_color", "fontcolor")),
                          lowered(element->Attribute("show")) == "true");
    }
    // A short list replaces only the bands it has; the others stay as they were.
    Timescale::Tier* tiers[] = {&m_timescale->top, &m_timescale->middle, &m_timescale->bottom};
    for (std::size_t i = 0; i < read.size(); ++i)
        *tiers[i] = read[i];
    return true;
}

// ---- Loose texts and images

bool LayoutData::constructLooseTexts(XMLElement* layoutElement) const
{
    // No texts means no element, which loadLooseTexts accepts as nothing to do. The images below
    // differ: their list is written even when it is empty.
    if (m_looseTexts.empty())
        return true;
    XMLElement* list = layoutElement->InsertNewChildElement("loose_texts");
    // The map's key is not saved. The reader hands out new numbers, so an id must not be relied on
    // across a save and reload.
    for (auto const& entry : m_looseTexts) {
        LooseText const& text = *entry.second;
        XMLElement* element = list->InsertNewChildElement("loose_text");
        element->SetAttribute("text", elementUtf8(text.getText()).c_str());
        element->SetAttribute("date", looseDateText(text.getAnchorDate()).c_str());
        element->SetAttribute("line", text.getLine());
        if (text.getFont() != nullptr)
            serializeChildFont(element, *text.getFont());
        element->SetAttribute("color", elementColourText(text.getColour()).c_str());
    }
    return true;
}

bool LayoutData::loadLooseTexts(XMLElement const* layoutElement)
{
    XMLElement const* list = layoutElement->FirstChildElement("loose_texts");
    if (list == nullptr)
        return true;
    for (XMLElement const* element = list->FirstChildElement("loose_text"); element != nullptr;
         element = element->NextSiblingElement("loose_text")) {
        auto text = std::make_shared<LooseText>(
            elementFromUtf8(element->Attribute("text")), looseDate(element->Attribute("date")),
            leadingInteger(element->Attribute("line")), deserializeChildFont(element), LooseObject::TopLeft);
        text->setColour(elementTextColour(element->Attribute("color")));
        // The next id is the number of texts so far: starting from an empty map, the file's texts
        // become 0, 1, 2 in their order.
        int const id = static_cast<int>(m_looseTexts.size());
        m_looseTexts[id] = std::move(text);
    }
    return true;
}

bool LayoutData::constructLooseImages(XMLElement* layoutElement) const
{
    XMLElement* list = layoutElement->InsertNewChildElement("loose_images");
    ActivityManager const* manager = activeManager();
    boost::posix_time::ptime const start = manager ? manager->getProjectStart() : boost::posix_time::ptime();
    // The length of the project in whole days, from its start to its latest date; 0 without an
    // active project or when one of the dates is not set. It is the base of the size and the
    // fractions written below.
    std::int32_t const days = manager ? daysBetween(start, manager->getLatestDate()) : 0;
    int const highestLine = getHighestNetworkLine();
    for (auto const& entry : m_looseImages) {
        LooseImage const& image = *entry.second;
        std::string data;
        // An image object without a picture is still written, with a length of 0, so its file name
        // and place survive. An image whose picture exists but cannot be encoded is logged and
        // left out altogether.
        if (image.getSourceImage().IsOk()) {
            if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
                wxImage::AddHandler(new wxPNGHandler);
            wxMemoryOutputStream stream;
            if (!image.getSourceImage().SaveFile(stream, wxBITMAP_TYPE_PNG) || !stream.IsOk()) {
                LOG(ERROR) << "Loose image " << entry.first << " could not be encoded and is left out";
                continue;
            }
            data.resize(stream.GetSize());
            stream.CopyTo(&data[0], data.size());
        }
        std::string text;
        base64::encode(data.begin(), data.end(), std::back_inserter(text));
        XMLElement* element = list->InsertNewChildElement("loose_image");
        element->SetAttribute("filename", elementUtf8(image.getFileName().GetFullPath()).c_str());
        // The saved size is that of getImage(1), not of the source picture whose bytes are saved.
        // It becomes the object's size again on load.
        wxImage const& shown = image.getImage(1);
        element->SetAttribute("width", shown.IsOk() ? shown.GetWidth() : 0);
        element->SetAttribute("height", shown.IsOk() ? shown.GetHeight() : 0);
        element->SetAttribute("date", looseDateText(image.getAnchorDate()).c_str());
        element->SetAttribute("line", image.getLine());
        // Ten units per day: a project of 30 days gives 300. The height beside it is the highest
        // line times the line height, so 12 lines of 20 give 240, and a negative line count is
        // raised to 0 before it turns unsigned. loadLooseImages reads neither value.
        element->SetAttribute("dc_width", days * 10);
        element->SetAttribute("dc_height",
                              static_cast<unsigned>(std::max(highestLine, 0)) * networkLineHeight);
        // The offset from the project start as a share of its length, divided as doubles: day 15
        // of 60 is written as 0.25. The y value does the same for lines. The reader needs both
        // only when the date or the line is missing.
        element->SetAttribute("x", gText(double(daysBetween(start, image.getAnchorDate())) / days).c_str());
        element->SetAttribute("y", gText(double(image.getLine()) / highestLine).c_str());
        element->SetAttribute("content-length", static_cast<unsigned>(data.size()));
        element->SetText(text.c_str());
    }
    return true;
}

bool LayoutData::loadLooseImages(XMLElement const* layoutElement)
{
    XMLElement const* list = layoutElement->FirstChildElement("loose_images");
    if (list == nullptr)
        return true;
    ActivityManager const* manager = activeManager();
    boost::posix_time::ptime const start = manager ? manager->getProjectStart() : boost::posix_time::ptime();
    std::int32_t const days = manager ? daysBetween(start, manager->getLatestDate()) : 0;
    for (XMLElement const* element = list->FirstChildElement("loose_image"); element != nullptr;
         element = element->NextSiblingElement()) {
        std::int64_t length = 0;
        // An image without a readable length, or with one above the byte limit, is skipped whole.
        // A length of 0 is allowed and gives an object without a picture, matching what
        // constructLooseImages writes for one.
        if (element->QueryInt64Attribute("content-length", &length) != tinyxml2::XML_SUCCESS ||
            length > kMaxImageBytes)
            continue;
        wxImage picture;
        if (length > 0) {
            char const* encoded = element->GetText();
            std::string const text = encoded == nullptr ? std::string() : std::string(encoded);
            std::string bytes;
            base64::decode(text.begin(), text.end(), std::back_inserter(bytes));
            if (bytes.size() > static_cast<std::size_t>(length))
                bytes.resize(static_cast<std::size_t>(length));
            picture = decodePng(bytes);
        }
        boost::posix_time::ptime date;
        int line = 0;
        // The exact anchor is used only if both attributes exist. If either is missing, both
        // values are worked out from the fractions, so date and line come from the same source.
        if (element->Attribute("date") != nullptr && element->Attribute("line") != nullptr) {
            date = looseDate(element->Attribute("date"));
            line = leadingInteger(element->Attribute("line"));
        } else {
            auto const fraction = [&](char const* name) {
                // Stays 0 when the attribute is missing or unreadable. Infinity and NaN are turned
                // into 0 as well, because converting them to an integer below would be undefined.
                double value = 0;
                element->QueryDoubleAttribute(name, &value);
                return std::isfinite(value) ? value : 0.0;
            };
            // The reverse of the x value: 0.25 of a 60-day project is 15 days after the start,
            // with part days dropped. Without a project start the date stays not-a-date, as there
            // is nothing to add to.
            if (!start.is_special())
                date = start + boost::gregorian::days(static_cast<long>(std::trunc(days * fraction("x"))));
            line = static_cast<int>(std::trunc(getHighestNetworkLine() * fraction("y")));
        }
        int width = 0;
        int height = 0;
        element->QueryIntAttribute("width", &width);
        element->QueryIntAttribute("height", &height);
        // Keeps the width between 0 and 8192: -5 becomes 0 and 10000 becomes 8192. A missing
        // attribute leaves the 0 set above.
        width = std::clamp(width, 0, kMaxImageWidth);
        auto image =
            std::make_shared<LooseImage>(wxFileName(elementFromUtf8(element->Attribute("filename"))), picture, date,
                                         line, wxSize(width, height), LooseObject::TopLeft);
        int const id = static_cast<int>(m_looseImages.size());
        m_looseImages[id] = std::move(image);
    }
    return true;
}

// ---- Bars

bool LayoutData::constructBars(XMLElement* layoutElement) const
{
    XMLElement* list = layoutElement->InsertNewChildElement("bars");
    for (auto const& bar : m_bars) {
        XMLElement* group = list->InsertNewChildElement("bar_group");
        group->SetAttribute("name", elementUtf8(bar->getName()).c_str());
        group->SetAttribute("description", elementUtf8(bar->getDescription()).c_str());
        group->SetAttribute("comparison", flag(bar->isComparison()));
        // The slot's getter is called through its member pointer. The outer parentheses are needed
        // because a call binds tighter than the .* operator.
        for (TextSlot const& slot : kTopSlots)
            writeText(group, slot.name, (*bar.*slot.get)());
        writeEndpoint(group, "left", bar->getLeftEndpointInfo());
        BarDrawingInfo::BarInfo const& centre = bar->getCenterBarInfo();
        // A centre bar of type None is not written, and loadBars then leaves the centre bar of the
        // new object alone.
        if (centre.getType() != BarDrawingInfo::BarInfo::BarType::None) {
            XMLElement* element = group->InsertNewChildElement("bar");
            element->SetAttribute("name", "center");
            element->SetAttribute("type",
                                  elementUtf8(BarDrawingInfo::BarInfo::typeToString(centre.getType())).c_str());
            // The behaviour is turned into text by its stream output operator, and loadBars reads
            // it with the matching input operator. The two have to agree on the words.
            std::ostringstream behaviour;
            behaviour << centre.getNonWorkBehavior();
            element->SetAttribute("non_works", behaviour.str().c_str());
            element->SetAttribute("height", centre.getBarHeight());
            serializePen(element, centre.getBarPen(), "outline_");
            serializeBrush(element, centre.getBarBrush(), "body_");
        }
        writeEndpoint(group, "right", bar->getRightEndpointInfo());
        for (TextSlot const& slot : kBottomSlots)
            writeText(group, slot.name, (*bar.*slot.get)());
    }
    return true;
}

// Replaces all bars when the file has a bars element and keeps the present ones when it has none.
// Files below version 0.52 name comparison bars by storepoint numbers, which are translated to the
// storepoint's name here. That relies on m_comparisons and the project's storepoints, so
// loadComparisons has to run first.
bool LayoutData::loadBars(XMLElement const* layoutElement, QuorvalVersion const& version)
{
    bool const legacy = version < wxString("0.52");
    bool legacyComparisonsUsable = true;
    if (legacy) {
        // Revisions above 9 made the old "version.revision" names ambiguous.
        for (ComparedStorepoint const& entry : m_comparisons) {
            int revision = 0;
            if (entry.storepoint && intMetadata(*entry.storepoint, "legacy-revision", revision) &&
                revision > 9) {
                legacyComparisonsUsable = false;
                break;
            }
        }
    }
    XMLElement const* list = layoutElement->FirstChildElement("bars");
    if (list == nullptr)
        return true;
    m_bars.clear();
    // LayoutData::deserialize clears this flag again at its end, so it matters when the bars are
    // loaded on their own.
    m_modified = true;
    // Below version 0.29 the texts' fonts are not read, and each text keeps the font of the newly
    // built bar.
    bool const fonts = version >= wxString("0.29");
    // Splits an old name into version, revision and the rest: "Comparison 2.3 Early" gives 2, 3
    // and "Early". It is built once, outside the loop, since compiling a regex is costly.
    std::regex const legacyName("^Comparison ([0-9]+)\\.([0-9]+) (.*)$");
    // "bar" has two meanings: directly under the list it is another name for a whole group, while
    // inside a group it is the centre bar.
    for (XMLElement const* group = firstElement(list, "bar_group", "bar"); group != nullptr;
         group = nextSiblingElement(group, "bar_group", "bar")) {
        auto bar = std::make_shared<BarDrawingInfo>(elementFromUtf8(group->Attribute("name")),
                                                    elementFromUtf8(group->Attribute("description")));
        char const* comparison = group->Attribute("comparison");
        if (comparison == nullptr)
            comparison = group->Attribute("temporary");
        bar->setComparison(lowered(comparison) == "true");
        if (legacy && bar->isComparison()) {
            // An old comparison bar is dropped when the names are ambiguous, when its name does
            // not fit the pattern or when no storepoint carries its numbers. It is not kept under
            // a name that points to nothing.
            if (!legacyComparisonsUsable)
                continue;
            std::string const name = elementUtf8(bar->getName());
            std::smatch match;
            if (!std::regex_match(name, match, legacyName))
                continue;
            int const number = textToInt(match[1].str());
            int const revision = textToInt(match[2].str());
            std::shared_ptr<Storepoint> found;
            // Without a project manager the loop runs over an empty list and the bar is dropped
            // below. A storepoint lacking either number cannot match, and the first one with both
            // numbers equal is taken.
            for (auto const& storepoint : m_projectManager ? m_projectManager->storepoints()
                                                           : std::vector<std::shared_ptr<Storepoint>>()) {
                int v = 0;
                int r = 0;
                if (intMetadata(*storepoint, "legacy-version", v) &&
                    intMetadata(*storepoint, "legacy-revision", r) && v == number && r == revision) {
                    found = storepoint;
                    break;
                }
            }
            if (!found)
                continue;
            // With a storepoint named "Baseline", the old "Comparison 2.3 Early" becomes "Baseline
            // (comparison) Early".
            bar->setName(
                wxString::Format("%s (comparison) %s", found->name(), elementFromUtf8(match[3].str().c_str())));
        }
        for (XMLElement const* text = firstElement(group, "text", "textinfo"); text != nullptr;
             text = nextSiblingElement(text, "text", "textinfo")) {
            char const* name = text->Attribute("name");
            // In the braces both tables decay to plain pointers and lose their size, which is why
            // the inner loop carries its own count.
            for (auto const* slots : {kTopSlots, kBottomSlots}) {
                for (int i = 0; i < 4; ++i) {
                    if (!equals(name, slots[i].name))
                        continue;
                    // Starts from a copy of the slot's present text, so what the file does not
                    // give, such as the font, keeps its value when the copy is stored back.
                    BarDrawingInfo::TextInfo info((*bar.*slots[i].get)());
                    info.setType(BarDrawingInfo::TextInfo::stringToType(elementFromUtf8(text->Attribute("type"))));
                    info.setColor(elementTextColour(text->Attribute("color")));
                    if (fonts) {
                        wxFont const* font = text->Attribute("font") != nullptr
                                                 ? listFont(deserializeAttributeFont(text, "font"))
                                                 : deserializeChildFont(text);
                        if (font != nullptr)
                            info.setFont(*font);
                    }
                    (*bar.*slots[i].set)(info);
                }
            }
        }
        for (XMLElement const* mark = firstElement(group, "endpoint", "endpointinfo"); mark != nullptr;
             mark = nextSiblingElement(mark, "endpoint", "endpointinfo")) {
            using Info = BarDrawingInfo::EndpointInfo;
            char const* name = mark->Attribute("name");
            bool const left = equals(name, "left");
            // An endpoint named neither left nor right has no place in the bar and is ignored.
            if (!left && !equals(name, "right"))
                continue;
            Info info(left ? bar->getLeftEndpointInfo() : bar->getRightEndpointInfo());
            info.setType(Info::stringToType(elementFromUtf8(mark->Attribute("type"))));
            info.setSize(
                wxSize(leadingInteger(mark->Attribute("width")), leadingInteger(mark->Attribute("height"))));
            info.setVectorShape(Info::stringToShape(elementFromUtf8(mark->Attribute("shape"))));
            info.setVectorPen(deserializePen(mark, "outline_"));
            info.setVectorBrush(deserializeBrush(mark, "body_"));
            if (left)
                bar->setLeftEndpointInfo(info);
            else
                bar->setRightEndpointInfo(info);
        }
        XMLElement const* centre = firstElement(group, "bar", "barinfo");
        // Only the first matching element is looked at. If it is not named "center", the bar keeps
        // its default centre.
        if (centre != nullptr && equals(centre->Attribute("name"), "center")) {
            using Info = BarDrawingInfo::BarInfo;
            // Starts from an empty BarInfo, not from a copy of the bar's own as the texts and
            // endpoints do. Without "non_works" the behaviour is therefore the one a new BarInfo
            // has.
            Info info;
            info.setType(Info::stringToType(elementFromUtf8(centre->Attribute("type"))));
            if (char const* word = centre->Attribute("non_works")) {
                std::istringstream in(word);
                Info::NonWorkBehavior behaviour = Info::NonWorkBehavior::Ignored;
                in >> std::noskipws >> behaviour;
                // The whole text must be used up: an unknown word or characters left over after it
                // are refused with the same exception a failed lexical cast gives, and it ends the
                // load.
                if (in.fail() || in.peek() != std::char_traits<char>::eof())
                    throw boost::bad_lexical_cast();
                info.setNonWorkBehavior(behaviour);
            }
            info.setBarHeight(leadingInteger(centre->Attribute("height")));
            info.setBarPen(deserializePen(centre, "outline_"));
            info.setBarBrush(deserializeBrush(centre, "body_"));
            bar->setCenterBarInfo(info);
        }
        // The bar joins the list only here, so the skips above leave no partly filled bar behind.
        m_bars.push_back(std::move(bar));
    }
    return true;
}

// ---- Currency and network formatting

bool LayoutData::constructCurrencyOptions(XMLElement* layoutElement) const
{
    XMLElement* currency = layoutElement->InsertNewChildElement("currency");
    currency->SetAttribute("symbol", elementUtf8(currencySymbol).c_str());
    currency->SetAttribute("position", currencySymbolPosition);
    currency->SetAttribute("digits", currencyDigits);
    currency->SetAttribute("thousands", elementUtf8(currencyThousandsSeparator).c_str());
    currency->SetAttribute("decimal", elementUtf8(currencyDecimalSeparator).c_str());
    return true;
}

bool LayoutData::loadCurrencyOptions(XMLElement const* layoutElement)
{
    XMLElement const* currency = firstElement(layoutElement, "currency", "currencyoptions");
    if (currency == nullptr)
        return true;
    currencySymbol = elementFromUtf8(currency->Attribute("symbol"));
    // Once the currency element exists, digits and position are required: a missing or malformed
    // one throws. The symbol and the separators may be missing and then become empty.
    currencyDigits = cast<std::int32_t>(currency->Attribute("digits"));
    currencySymbolPosition = cast<std::int32_t>(currency->Attribute("position"));
    currencyThousandsSeparator = elementFromUtf8(currency->Attribute("thousands"));
    currencyDecimalSeparator = elementFromUtf8(currency->Attribute("decimal"));
    return true;
}

bool LayoutData::constructNetworkFormatting(XMLElement* layoutElement) const
{
    // These settings are attributes of the layout element itself, not of a child. That is why
    // their names carry the "network_" prefix.
    writeFontAttribute(layoutElement, "network_description_font", networkDescriptionFont);
    layoutElement->SetAttribute("network_nodes_visible", flag(networkNodesVisible));
    writeFontAttribute(layoutElement, "network_node_font", networkNodeFont);
    layoutElement->SetAttribute("network_completed_duration_color",
                                elementColourText(networkCompletedColour).c_str());
    layoutElement->SetAttribute("network_noncritical_duration_color",
                                elementColourText(networkNonCriticalColour).c_str());
    layoutElement->SetAttribute("network_line_height", networkLineHeight);
    return true;
}

// Each attribute is optional and one that is missing keeps the present value, so a file that lacks
// a setting does not reset it.
bool LayoutData::loadNetworkFormatting(XMLElement const* layoutElement)
{
    if (layoutElement->Attribute("network_description_font") != nullptr)
        networkDescriptionFont =
            listFont(deserializeAttributeFont(layoutElement, "network_description_font"));
    if (char const* text = layoutElement->Attribute("network_nodes_visible"))
        networkNodesVisible = !equals(text, "false");
    if (layoutElement->Attribute("network_node_font") != nullptr)
        networkNodeFont = listFont(deserializeAttributeFont(layoutElement, "network_node_font"));
    if (char const* text = layoutElement->Attribute("network_completed_duration_color"))
        networkCompletedColour = elementTextColour(text);
    if (char const* text = layoutElement->Attribute("network_noncritical_duration_color"))
        networkNonCriticalColour = elementTextColour(text);
    // A height of 0 becomes 1, which keeps the divisions by it defined. "-1" wraps to 4294967295
    // in cast and ends at 1000. A text that is no number throws.
    if (char const* text = layoutElement->Attribute("network_line_height"))
        networkLineHeight =
            std::clamp(cast<std::uint32_t>(text), kMinNetworkLineHeight, kMaxNetworkLineHeight);
    return true;
}

// ---- Node dates

bool LayoutData::constructNetworkStartNodeDates(XMLElement* layoutElement) const
{
    return constructNodeDates(layoutElement, "network_start_node_dates", networkStartNodeDates);
}

bool LayoutData::constructNetworkFinishNodeDates(XMLElement* layoutElement) const
{
    return constructNodeDates(layoutElement, "network_finish_node_dates", networkFinishNodeDates);
}

bool LayoutData::loadNetworkStartNodeDates(XMLElement const* layoutElement)
{
    // The layout counts as changed only if at least one entry was read, so a missing or empty list
    // does not touch the flag.
    if (loadNodeDates(layoutElement, "network_start_node_dates", networkStartNodeDates))
        m_modified = true;
    return true;
}

bool LayoutData::loadNetworkFinishNodeDates(XMLElement const* layoutElement)
{
    if (loadNodeDates(layoutElement, "network_finish_node_dates", networkFinishNodeDates))
        m_modified = true;
    return true;
}

// ---- View settings

bool LayoutData::serializeViewSettings(XMLElement* layoutElement, LayoutViewState const* view) const
{
    // Without a view no section is written, and loadViewSettings then leaves the remembered
    // positions as they are.
    if (view == nullptr) {
        LOG(WARNING)
            << "Could not retrieve current view to serialize view settings.  Skipping and continuing "
               "with serialization without error.";
        return true;
    }
    // Another layout's view state would open this one scrolled and scaled as that one was.
    if (!view->showsLayout(*this))
        return true;
    XMLElement* settings = layoutElement->InsertNewChildElement("view_settings");
    XMLElement* scroll = settings->InsertNewChildElement("scroll_position");
    scroll->SetAttribute("network_horizontal", view->scrollUnitsHoriz(NETWORK_VIEW));
    scroll->SetAttribute("network_vertical", view->scrollUnitsVert(NETWORK_VIEW));
    scroll->SetAttribute("barchart_horizontal", view->scrollUnitsHoriz(BAR_CHART_VIEW));
    scroll->SetAttribute("barchart_vertical", view->scrollUnitsVert(BAR_CHART_VIEW));
    // Every digit, so that the scale a project was saved with is the one it opens with.
    XMLElement* scale = settings->InsertNewChildElement("device_per_base");
    scale->SetAttribute("network", realToText(view->deviceUnitsPerBaseUnit(NETWORK_VIEW)).c_str());
    scale->SetAttribute("barchart", realToText(view->deviceUnitsPerBaseUnit(BAR_CHART_VIEW)).c_str());
    XMLElement* zoom = settings->InsertNewChildElement("zoom");
    // The zoom is always written as 1, and the real scale is in "device_per_base". The element has
    // to stay, because loadViewSettings refuses view settings without it.
    zoom->SetAttribute("network", "1");
    zoom->SetAttribute("barchart", "1");
    zoom->SetAttribute("gantt", "1");
    return true;
}

bool LayoutData::loadViewSettings(XMLElement const* layoutElement)
{
    XMLElement const* settings = layoutElement->FirstChildElement("view_settings");
    if (settings == nullptr)
        return true;
    XMLElement const* scroll = settings->FirstChildElement("scroll_position");
    XMLElement const* scale = firstElement(settings, "device_per_base", "dev_per_base");
    XMLElement const* zoom = settings->FirstChildElement("zoom");
    // The section is taken whole or not at all: if one of the three children is missing, the load
    // fails with the exception that a malformed number gives.
    if (scroll == nullptr || scale == nullptr || zoom == nullptr)
        throw boost::bad_lexical_cast();
    // Everything is read into these two locals and stored at the end, so an exception halfway
    // leaves both remembered views unchanged and never mixes old and new values.
    RememberedView network;
    RememberedView barChart;
    auto const integer = [&](char const* name, char const* olderName) {
        return cast<std::int32_t>(firstAttribute(scroll, name, olderName));
    };
    network.horizontalScroll = integer("network_horizontal", "network_horz");
    network.verticalScroll = integer("network_vertical", "network_vert");
    barChart.horizontalScroll = integer("barchart_horizontal", "barchart_horz");
    barChart.verticalScroll = integer("barchart_vertical", "barchart_vert");
    network.deviceUnitsPerBaseUnit = cast<double>(scale->Attribute("network"));
    barChart.deviceUnitsPerBaseUnit = cast<double>(scale->Attribute("barchart"));
    network.zoom = cast<double>(zoom->Attribute("network"));
    // The bar chart's zoom comes from "gantt", not from the "barchart" attribute that is written
    // beside it. Where "gantt" is missing the zoom is 1.
    barChart.zoom = zoom->Attribute("gantt") != nullptr ? cast<double>(zoom->Attribute("gantt")) : 1.0;
    rememberedNetworkView = network;
    rememberedBarChartView = barChart;
    return true;
}

// ---- The whole element

bool LayoutData::serialize(XMLElement* layoutElement, LayoutViewState const* view)
{
    // Gathers the results of the columns, filters, date format and page layout; what the other
    // sections return is not looked at. Each call stands to the left of "&& ok", so a failure
    // earlier on does not keep a later section from being written.
    bool ok = true;
    layoutElement->SetAttribute("track_newest", flag(m_trackNewest));
    constructSortSettings(layoutElement);
    m_sightlines.serializeSightline(layoutElement);
    ok = m_columns->serialize(layoutElement) && ok;
    ok = m_appliedFilters.serializeFilters(layoutElement) && ok;
    ok = serializeDateFormat(m_dateFormat, layoutElement) && ok;
    // A layout never printed still saves initialised settings: the project's own defaults.
    if (!pageLayout.isValid())
        pageLayout.setToDefaults(m_projectManager);
    ok = pageLayout.serialize(layoutElement) && ok;
    constructCriticalSettings(layoutElement);
    constructComparisons(layoutElement);
    constructTimescale(layoutElement);
    constructCurrencyOptions(layoutElement);
    constructLooseTexts(layoutElement);
    constructLooseImages(layoutElement);
    constructNetworkFormatting(layoutElement);
    constructBars(layoutElement);
    constructCodeOptions(layoutElement);
    constructNetworkLines(layoutElement);
    constructNetworkStartNodeDates(layoutElement);
    constructNetworkFinishNodeDates(layoutElement);
    constructRolledUpStates(layoutElement);
    serializeViewSettings(layoutElement, view);
    // The position is written too, so a moved view no longer differs from the file.
    m_modified = false;
    m_viewMoved = false;
    return ok;
}

// The order of the steps matters: the comparisons come before newest tracking, the bars and the
// code options, which depend on them or on the active storepoint. Apart from the date format's
// runtime_error, exceptions from the readers pass through to the caller, with the sections read so
// far already in place.
bool LayoutData::deserialize(XMLElement const* layoutElement, QuorvalVersion const& version)
{
    // The pointer is kept because null has a meaning further down: the file says nothing about
    // tracking. The flag is then false for the moment and decided after the comparisons are
    // loaded.
    char const* trackNewest = layoutElement->Attribute("track_newest");
    if (trackNewest != nullptr)
        setTrackNewest(lowered(trackNewest) == "true");
    else
        m_trackNewest = false;
    // The sightline reader needs an element to read; without one the layout keeps its sightlines.
    if (XMLElement const* sightlines = layoutElement->FirstChildElement("sightlines"))
        m_sightlines.deserialize(sightlines, version);
    loadCriticalSettings(layoutElement);
    loadComparisons(layoutElement);
    // For a file without the attribute, tracking is turned on when the active storepoint is also
    // the project's newest. Without an active storepoint or a project manager it is off.
    if (trackNewest == nullptr)
        setTrackNewest(m_activeStorepoint && m_projectManager &&
                       m_activeStorepoint == m_projectManager->getNewestStorepoint());
    loadSortSettings(layoutElement);
    m_columns->deserialize(layoutElement, version);
    if (XMLElement const* filters = firstElement(layoutElement, "applied_filters", "appliedfilters"))
        m_appliedFilters.deserializeFilters(filters);
    try {
        m_dateFormat = deserializeDateFormat(layoutElement, version);
    } catch (std::runtime_error const&) {
        // Already logged; a layout without its date format still opens, with the one it had.
    }
    loadTimescale(layoutElement);
    loadCurrencyOptions(layoutElement);
    loadNetworkLines(layoutElement);
    loadLooseTexts(layoutElement);
    loadLooseImages(layoutElement);
    loadNetworkFormatting(layoutElement);
    loadBars(layoutElement, version);
    // The active comparison's storepoint is dereferenced in this call, so the check has to come
    // first.
    if (m_activeStorepoint) {
        loadCodeOptions(layoutElement, version, *getActiveComparison().storepoint->activityManager());
    } else {
        // Grouping levels link to the codes of the shown storepoint; a layout that shows none (as it was
        // written) keeps its levels rather than failing the whole project.
        LOG(WARNING) << "Code options of layout '" << m_name << "' not read: no active storepoint";
    }
    loadNetworkStartNodeDates(layoutElement);
    loadNetworkFinishNodeDates(layoutElement);
    loadRolledUpStates(layoutElement);
    // Page layouts are read from version 0.27 on; for older files the settings stay as they are.
    // The project title is handed in so that an equal description can share its text, and without
    // a project manager an empty one takes its place.
    if (version >= wxString("0.27"))
        pageLayout.deserialize(layoutElement,
                               m_projectManager != nullptr ? m_projectManager->projectTitleText() : SharedText());
    loadViewSettings(layoutElement);
    // Cleared last because several of the loaders above set it. A layout that has just been read
    // matches its file.
    m_modified = false;
    return true;
}
