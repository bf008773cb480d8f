/*
 * Translates between relationship types and their displayed names, picks a default type from a
 * mask, and reads typed lags. Names go through the translation catalogue, so a name is recognised
 * only in the language now in use.
 */
#include "editing/relationshiptexts.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include <wx/intl.h>

wxString relationship_type_name(Relationship::Type type)
{
    switch (type) {
    case Relationship::StartToStart:
        return _("Start to Start");
    case Relationship::StartToFinish:
        return _("Start to Finish");
    case Relationship::FinishToStart:
        return _("Finish to Start");
    case Relationship::FinishToFinish:
        return _("Finish to Finish");
    }
    return wxString();
}

Relationship::Type relationship_type_from_name(wxString const& name)
{
    for (int i = 0; i < 4; ++i) {
        auto const type = static_cast<Relationship::Type>(i);
        // Empty text is also what a value outside the four types is named, so it is never matched.
        if (!name.empty() && relationship_type_name(type) == name)
            return type;
    }
    return Relationship::NoType;
}

Relationship::Type preferred_relationship_type(unsigned mask)
{
    // The list order decides, not the bit order: with Start to Start and Finish to Finish both
    // allowed, Start to Start wins.
    for (Relationship::Type type : {Relationship::FinishToStart, Relationship::StartToStart,
                                    Relationship::FinishToFinish, Relationship::StartToFinish}) {
        if (mask & (1u << type))
            return type;
    }
    return Relationship::NoType;
}

LagTextResult parse_lag_count(wxString const& text, std::int32_t& count)
{
    if (text.empty()) {
        count = 0;
        return LagTextResult::Empty;
    }
    std::string const utf8 = text.utf8_string();
    char const* const begin = utf8.c_str();
    // Leading blanks only; a sign is taken by strtoll, but it must be followed by a digit.
    char const* digits = begin;
    while (*digits == ' ' || *digits == '\t')
        ++digits;
    if (*digits == '+' || *digits == '-')
        ++digits;
    // Turns away a lone "-" or "+ 5". From here on count is written only on success, so a failure
    // leaves the caller's value alone.
    if (*digits < '0' || *digits > '9')
        return LagTextResult::NotANumber;
    errno = 0;
    char* end = nullptr;
    long long const value = std::strtoll(begin, &end, 10);
    // strtoll stops at the first character it cannot use, so "12d" and "12 " are refused. This
    // comes before the range test: an overlong number with letters after it is NotANumber.
    if (end == nullptr || *end != '\0')
        return LagTextResult::NotANumber;
    // ERANGE covers values too long even for long long; the comparisons catch the rest, such as
    // 2147483648, one past the maximum.
    if (errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return LagTextResult::OutOfRange;
    count = static_cast<std::int32_t>(value);
    return LagTextResult::Number;
}
