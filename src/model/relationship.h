#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <wx/string.h>

#include "libschedule/src/baseunit.h"
#include "model/common.h"

class Activity;

namespace schedule {
class Calendar;
}

// One logic link: which end of the predecessor drives which end of the successor, and the lag between them.
// Copies live in both activities' lists; the activity manager keeps them in step.
class Relationship {
public:
    // The first word names the predecessor's end, the second the successor's; -1 means no type yet.
    enum Type : std::int32_t { StartToStart = 0, StartToFinish = 1, FinishToStart = 2, FinishToFinish = 3 };
    static constexpr Type NoType = Type(-1);

    Relationship() = default;
    Relationship(Activity const* predecessor, Activity const* successor)
        : m_predecessor(predecessor), m_successor(successor)
    {
    }
    Relationship(Activity const* predecessor, Activity const* successor, Type type)
        : m_type(type), m_predecessor(predecessor), m_successor(successor)
    {
    }

    Type getType() const { return m_type; }
    Activity const* getPredecessor() const { return m_predecessor; }
    Activity const* getSuccessor() const { return m_successor; }
    schedule::BaseSpan const& getLag() const { return m_lag; }
    // A null activity is stored too, but logged: every other operation expects both ends.
    void setPredecessor(Activity const* predecessor);
    void setSuccessor(Activity const* successor);

    bool operator==(Relationship const& other) const
    {
        return m_predecessor == other.m_predecessor && m_successor == other.m_successor &&
               m_type == other.m_type && m_lag == other.m_lag;
    }
    bool operator!=(Relationship const& other) const { return !(*this == other); }

    static Type getType(bool predecessorStart, bool successorStart);
    static wxString typeToString(Type type);
    // "SS", "SF", "FS" or "FF": the code of the type in files, columns and messages; null for no type.
    static char const* typeCode(Type type);
    // "Unknown" where typeCode has none.
    static wxString typeToStringCode(Type type);
    wxString typeToString() const { return typeToString(m_type); }
    wxString typeToStringCode() const { return typeToStringCode(m_type); }
    // "A10 to A20 (Finish to Start)".
    wxString toString() const;

    // Whether the predecessor's end of the link is still open, given its progress.
    bool isPredecessorActive() const;
    // Whether the link still acts on its successor under the out-of-sequence logic.
    bool isSuccessorActive(OutOfSequenceLogic logic) const;
    // Whether the link drives the successor's dates in the current schedule, on either activity's calendar.
    bool isDriving(std::shared_ptr<schedule::Calendar> const& predecessorCalendar,
                   std::shared_ptr<schedule::Calendar> const& successorCalendar) const;

    // The four fields are plain data: the activity manager and the file reader change type and lag in place.
    Type m_type = NoType;
    Activity const* m_predecessor = nullptr;
    Activity const* m_successor = nullptr;
    schedule::BaseSpan m_lag{0, schedule::Days};
};

// The four types with their codes, in the order of the enumeration: readers look codes up here.
struct RelationshipTypeCode {
    char const* code;
    Relationship::Type type;
};
extern RelationshipTypeCode const kRelationshipTypeCodes[4];

// Links that differ only in lag share a hash and are told apart by operator==.
std::size_t hash_value(Relationship const& relationship);

struct RelationshipHash {
    std::size_t operator()(Relationship const& relationship) const { return hash_value(relationship); }
};
