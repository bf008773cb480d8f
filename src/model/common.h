#pragma once

// Value types shared by the whole model: progress fractions, money and the options of a scheduling run.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <type_traits>

#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "libschedule/src/baseunit.h"

class wxDateTime;

// A progress fraction: 0.0 is 0 %, 1.0 is 100 %. The type enforces no range; setters that take a percent
// check it themselves.
class percent_t {
public:
    constexpr percent_t(double fraction = 0.0) : m_fraction(fraction) {}

    constexpr double value() const { return m_fraction; }

private:
    double m_fraction;
};

percent_t operator+(percent_t a, percent_t b);
percent_t operator-(percent_t a, percent_t b);
percent_t operator*(percent_t a, percent_t b);
percent_t operator/(percent_t a, percent_t b);
bool operator<(percent_t a, percent_t b);
bool operator>(percent_t a, percent_t b);
bool operator==(percent_t a, percent_t b);
bool operator!=(percent_t a, percent_t b);

// count x fraction, rounded toward negative infinity for a positive count and toward positive infinity
// otherwise; the unit is kept.
schedule::BaseSpan operator*(schedule::BaseSpan const& span, percent_t p);

// Writes the fraction as a whole percentage with a "%" sign: 0.5 gives "50%".
std::ostream& operator<<(std::ostream& os, percent_t p);
// Accepts "50", "50%" and "50 %"; anything after the sign fails the stream and leaves p unchanged.
std::istream& operator>>(std::istream& is, percent_t& p);

// An amount of money in thousandths of the currency unit, so that sums of costs stay exact.
class currency_t {
public:
    constexpr currency_t() = default;
    // Integers only: an amount computed in floating point must pass through one of the truncating
    // products below instead of being narrowed silently.
    template <typename Int, std::enable_if_t<std::is_integral_v<Int> && !std::is_same_v<Int, bool>, int> = 0>
    constexpr currency_t(Int thousandths) : m_thousandths(static_cast<std::int64_t>(thousandths))
    {
    }

    constexpr std::int64_t value() const { return m_thousandths; }

private:
    std::int64_t m_thousandths = 0;
};

currency_t operator+(currency_t a, currency_t b);
currency_t operator-(currency_t a, currency_t b);
bool operator<(currency_t a, currency_t b);
bool operator>(currency_t a, currency_t b);
bool operator==(currency_t a, currency_t b);
bool operator!=(currency_t a, currency_t b);

// Real factors: the product is truncated toward zero to whole thousandths.
currency_t operator*(currency_t amount, percent_t p);
currency_t operator*(currency_t amount, double factor);
currency_t operator/(currency_t amount, double divisor);

// Writes the amount in units with two decimals ("12.50", "-1.50"), or three when the amount has a
// non-zero thousandth, so that the text always reads back to the same amount.
std::ostream& operator<<(std::ostream& os, currency_t amount);
// Reads a decimal amount such as "12", "1.5", ".75" or "-0.50" into thousandths.
std::istream& operator>>(std::istream& is, currency_t& amount);

// The money text of tables and reports in the en_US form: "$1,234.50", negative amounts as "($1,234.50)".
// The flag does not change the text.
wxString formatMoney(currency_t amount, bool);

// Let wxString and wxDateTime serve as keys of Boost hashed containers.
std::size_t hash_value(wxString const& s);
// The date-time must be valid; an invalid one raises the toolkit's assertion.
std::size_t hash_value(wxDateTime const& dt);

// A new random (version 4) uuid, for activities, fields, accounts and every other record files
// cross-reference.
boost::uuids::uuid randomUuid();

enum class SchedulingMethod : std::int32_t { StatusOnMaster = 0, StatusOnCurrent = 1 };
enum class OutOfSequenceLogic : std::int32_t { RetainedLogic = 0, ProgressOverride = 1 };
enum class DurationMode : std::int32_t { Contiguous = 0, Interruptible = 1 };

// The options every CPM run receives. The defaults are those of a new layout, the owner of these options.
struct SchedulingOptions {
    SchedulingMethod method = SchedulingMethod::StatusOnCurrent;
    OutOfSequenceLogic outOfSequenceLogic = OutOfSequenceLogic::RetainedLogic;
    bool useActuals = true;
    bool useDataDate = false;
    bool useConstraints = true;
    DurationMode durationMode = DurationMode::Contiguous;

    // Under Status on Current the use flags are not the user's choice: all three always apply.
    bool actuals() const;
    bool dataDate() const;
    bool constraints() const;
};
