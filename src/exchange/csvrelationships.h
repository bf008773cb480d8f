#pragma once

#include <string>
#include <vector>

#include "model/relationship.h"

// The relationship lists of the CSV exchange. A list holds one entry per relationship, joined by commas; an
// entry is the other activity's ID, the type code (SS, SF, FS or FF) and the lag with the letter of its unit
// (A1000FS+2d, A1000SS, A1000FF-1d). An ID is read up to its type code, so it may hold any character; one
// that holds a comma or a double quote, or begins or ends with white space, is written in double quotes with
// its own doubled, so that every ID reads back as it was written.
namespace qvlexch {

// One way of reading an entry.
struct CsvRelationshipEntry {
    std::string id;
    Relationship::Type type = Relationship::FinishToStart;
    // The lag as the file writes it ("+2d", "-4h"); empty for none.
    std::string lag;
};

// The code of the type in an entry ("FS"); "FS" for a type that has none.
char const* csvRelationshipTypeCode(Relationship::Type type);

// The entry as the export writes it.
std::string csvRelationshipEntry(std::string const& id, Relationship::Type type, std::string const& lag);

// The entries of a list, without the white space around them; a comma inside a quoted ID stays in its entry.
std::vector<std::string> csvRelationshipEntries(std::string const& list);

// The readings of an entry, the likeliest first: a quoted ID with what follows it; else the text before the
// last type code that only a lag (or nothing) follows, then the next such code leftwards, then the whole
// entry as an ID (finish-to-start, no lag), then the text before a signed lag that ends the entry, as other
// programs write it (10-2: activity 10, lag minus 2). Empty when the entry cannot be read at all. The import
// takes the first reading that names one of its activities.
std::vector<CsvRelationshipEntry> csvRelationshipReadings(std::string const& entry);

} // namespace qvlexch
