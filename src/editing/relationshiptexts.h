#pragma once

// The relationship words and lag texts shared by the predecessor and successor panes and the relationship
// dialogs.

#include <cstdint>

#include <wx/string.h>

#include "model/relationship.h"

// "Start to Start", "Start to Finish", "Finish to Start", "Finish to Finish" by type; empty for no type.
wxString relationship_type_name(Relationship::Type type);
// The type a name stands for; NoType for any other text.
Relationship::Type relationship_type_from_name(wxString const& name);

// The first type of the mask in the order users expect: Finish to Start, Start to Start, Finish to Finish,
// Start to Finish. NoType for an empty mask. Bit i of the mask stands for type i.
Relationship::Type preferred_relationship_type(unsigned mask);

enum class LagTextResult { Number, Empty, NotANumber, OutOfRange };
// Reads a lag count typed by the user: a whole decimal number with an optional sign and leading blanks,
// within the 32-bit range of a count. An empty text reads as 0.
LagTextResult parse_lag_count(wxString const& text, std::int32_t& count);
