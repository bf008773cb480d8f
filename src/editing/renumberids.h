#pragma once

// New IDs for a list of activities from a base ID and an increment, skipping the IDs of the activities
// outside the list.

#include <unordered_set>
#include <vector>

#include <boost/container_hash/hash.hpp>
#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "commands/renumberactivitiescommand.h"

using OtherIds = std::unordered_set<wxString>;

// The new IDs of `count` activities, in order, each larger than the one before. None when the base cannot
// number them: a number run of the base beyond 32 bits, or a count that would pass 2^32 and wrap to IDs given
// before.
boost::optional<std::vector<wxString>> renumber_id_list(wxString const& base, int increment, std::size_t count,
                                                        OtherIds const& others);

// The same, by uuid.
boost::optional<RenumberActivitiesCommand::IdMap> renumber_ids(wxString const& base, int increment,
                                                              std::vector<boost::uuids::uuid> const& uuids,
                                                              OtherIds const& others);
