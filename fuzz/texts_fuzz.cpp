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

template <typename Parse, typename Write>
void roundTrip(char const* what, std::string const& text, Parse parse, Write write)
{
    decltype(parse(text)) value;
    try {
        value = parse(text);
    } catch (std::exception const&) {
        return;
    }
    std::string const written = write(value);
    try {
        if (!(parse(written) == value))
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
        roundTrip("date-time", text, projectfile::textToDateTime, projectfile::dateTimeToText);
        break;
    case 1:
        roundTrip("span", text, projectfile::textToSpan, projectfile::spanToText);
        break;
    case 2:
        roundTrip("base unit", text, projectfile::textToBaseUnit, projectfile::baseUnitToText);
        break;
    case 3:
        roundTrip("money", text, projectfile::textToMoney, projectfile::moneyToText);
        break;
    case 4:
        roundTrip("percent", text, projectfile::textToPercent, projectfile::percentToText);
        break;
    case 5:
        roundTrip("uuid", text, projectfile::textToUuid, projectfile::uuidToText);
        break;
    case 6:
        roundTrip("flag", text, projectfile::textToFlag, projectfile::flagToText);
        break;
    case 7:
        roundTrip("integer", text, projectfile::textToInt, [](std::int32_t v) { return std::to_string(v); });
        roundTrip("unsigned", text, projectfile::textToUnsigned,
                  [](std::uint32_t v) { return std::to_string(v); });
        break;
    case 8:
        roundTrip("font", text, projectfile::stringToFont, projectfile::fontToString);
        break;
    case 9:
        roundTrip("colour", text, projectfile::stringToColor, projectfile::colorToString);
        break;
    case 10:
        try {
            (void)projectfile::parseLegacyDateTime(text.c_str());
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
