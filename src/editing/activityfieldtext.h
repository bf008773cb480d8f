#pragma once

// How the activity editor writes the model's values into its fields and reads the user's texts back: whole
// texts only (nothing left over, no leading blank), numbers in the C locale, amounts and percentages
// without loss.

#include <cstdint>

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/string.h>

#include "model/common.h"

// An optional sign and decimal digits, within a signed 64-bit integer.
bool read_duration_text(wxString const& text, std::int64_t& count);
// A duration the editor accepts: readable, not negative, and within a span's 32-bit count.
bool is_duration_count(std::int64_t count);
// Why the text typed into the duration field of that name is refused, in the words every duration field
// uses.
wxString duration_refusal_text(wxString const& typed, wxString const& field);
// Why a duration the field reads is refused all the same: the calendar cannot count it from the activity's
// start (the problem worded by the schedule).
wxString duration_schedule_refusal_text(wxString const& typed, wxString const& field, wxString const& problem);

// A number as a stream reads a double, then nothing or "%" directly after it: "50", "50%", "12.5". The
// fraction is the number divided by 100.
bool read_percent_text(wxString const& text, percent_t& fraction);

// An optional sign, digits, then optionally "." and more digits ("12", "12.50", "-3", ".75").
bool read_amount_text(wxString const& text, currency_t& amount);

wxString duration_text(schedule::BaseSpan const& span);
// The whole percentage with a "%" sign: "50%".
wxString percent_text(percent_t fraction);
// Two decimals, or three when the amount has a thousandth, so that the text reads back to the same amount.
wxString amount_text(currency_t amount);

// Midnight at the start of the instant's day; special values pass unchanged.
boost::posix_time::ptime day_of(boost::posix_time::ptime const& instant);
