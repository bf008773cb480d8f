// Feeds arbitrary texts to the project file's value parsers: dates, durations and base units, numbers, money,
// percentages, flags, uuids, colours, fonts and the older date and span forms. The first byte picks the
// parser. A parser may refuse a text by throwing; a value it accepts must write back to a text that reads
// as the same value, since that is what the next save and open do with it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "fuzz/quietlogs.h"
#include "model/utils.h"
#include "projectfile/fonttext.h"
#include "projectfile/legacydate.h"
#include "projectfile/xmltext.h"

namespace {

void mismatch(char const* what, std::string const& text)
{
    std::fprintf(stderr, "%s does not read back: \"%s\"\n", what, text.c_str());
    __builtin_trap();
}

// What a save writes of a value must read back to a value that writes the same text again, so that saving
// what was opened changes nothing after the first save. Where the file holds every value exactly, the value
// read back must also equal the value first read; fonts are not exact, since the file keeps fewer families
// and weights than a font has.
enum class Exact { Yes, No };

template <typename Parse, typename Write>
void roundTrip(char const* what, std::string const& text, Parse parse, Write write, Exact exact = Exact::Yes)
{
    decltype(parse(text)) value;
    try {
        value = parse(text);
    } catch (std::exception const&) {
        return;
    }
    std::string const written = write(value);
    try {
        auto const again = parse(written);
        if (write(again) != written || (exact == Exact::Yes && !(again == value)))
            mismatch(what, text);
    } catch (std::exception const&) {
        mismatch(what, text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool const initialised = quietLogs("texts_fuzz");
    (void)initialised;
    if (size == 0)
        return 0;
    std::string const text(reinterpret_cast<char const*>(data) + 1, size - 1);
    switch (data[0] % 12) {
    case 0:
        roundTrip("date-time", text, textToDateTime, dateTimeToText);
        break;
    case 1:
        roundTrip("span", text, textToSpan, spanToText);
        break;
    case 2:
        roundTrip("base unit", text, textToBaseUnit, baseUnitToText);
        break;
    case 3:
        // "nan" never equals itself: the texts are compared instead.
        roundTrip("real", text, textToReal, realToText, Exact::No);
        roundTrip("money", text, textToMoney, moneyToText);
        break;
    case 4:
        roundTrip("percent", text, textToPercent, percentToText);
        break;
    case 5:
        roundTrip("uuid", text, textToUuid, uuidToText);
        break;
    case 6:
        roundTrip("flag", text, textToFlag, flagToText);
        break;
    case 7:
        roundTrip("integer", text, textToInt, [](std::int32_t v) { return std::to_string(v); });
        roundTrip("unsigned", text, textToUnsigned,
                  [](std::uint32_t v) { return std::to_string(v); });
        break;
    case 8:
        roundTrip("font", text, stringToFont, fontToString, Exact::No);
        break;
    case 9:
        roundTrip("colour", text, stringToColor, colorToString);
        break;
    case 10:
        try {
            (void)parseLegacyDateTime(text.c_str());
        } catch (std::exception const&) {
        }
        break;
    default:
        try {
            (void)deserializeLegacyDateTimeSpan(wxString::FromUTF8(text.c_str()));
        } catch (std::exception const&) {
        }
        break;
    }
    return 0;
}
