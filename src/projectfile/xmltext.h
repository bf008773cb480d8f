#pragma once

// The text forms of values in the project file, shared by every element. Each writer's text reads back to
// exactly the value written, and neither side depends on the process locale. A reader refuses a text of
// the wrong shape with boost::bad_lexical_cast; it never guesses.

#include <cstdint>
#include <string>

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/uuid/uuid.hpp>

#include "libschedule/src/baseunit.h"
#include "model/common.h"

// ISO basic form, 20150302T080000, followed by "." and six digits only when the fraction is not zero; the
// special values as "not-a-date-time", "+infinity" and "-infinity". The reader also takes a text without
// "T" and time (20150302) as that day at 00:00. Digits that name no date or time (a month 13, an hour 24)
// raise std::out_of_range, as the date library does for an impossible date.
std::string dateTimeToText(boost::posix_time::ptime const& time);
boost::posix_time::ptime textToDateTime(std::string const& text);

// The count, one blank and the lower-case unit word, plural unless the count is 1 or -1: "5 days",
// "1 day". The reader takes any single separator and the unit word in any case, singular or plural, and
// nothing after it.
std::string spanToText(schedule::BaseSpan const& span);
schedule::BaseSpan textToSpan(std::string const& text);

// "Seconds" to "Years"; read in any case, singular or plural.
std::string baseUnitToText(schedule::BaseUnit unit);
schedule::BaseUnit textToBaseUnit(std::string const& text);

// 17 significant digits ("%.17g"), which every double survives; "nan", "inf" and "-inf" for the special
// values.
std::string realToText(double value);
double textToReal(std::string const& text);

// Money as the amount in units (thousandths / 1000) with 17 significant digits: 1500 thousandths give 1.5,
// 2010 give 2.0099999999999998. The reader rounds the text's value x 1000 to the nearest thousandth, so
// that every written text reads back to the amount written. Amounts too large for 17 digits to carry are
// written with all their digits instead.
std::string moneyToText(currency_t amount);
currency_t textToMoney(std::string const& text);

// Percentages as the fraction x 100 with 17 significant digits: 0.5 gives 50. The factor 100 is applied to
// the decimal digits, not in binary, so that the reader's division by 100 gives back the very fraction
// written.
std::string percentToText(percent_t percent);
percent_t textToPercent(std::string const& text);

// 36 characters, lower-case hexadecimal in groups 8-4-4-4-12; the reader also takes upper-case digits.
std::string uuidToText(boost::uuids::uuid const& uuid);
boost::uuids::uuid textToUuid(std::string const& text);

// "true" or "false", exactly.
std::string flagToText(bool flag);
bool textToFlag(std::string const& text);

// Decimal integers with an optional sign. Unsigned values refuse a minus sign: a negative count or interval
// is a damaged file, not a large number.
std::int32_t textToInt(std::string const& text);
std::uint32_t textToUnsigned(std::string const& text);
