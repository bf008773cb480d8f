#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/function.hpp>
#include <boost/optional.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "libschedule/src/baseunit.h"
#include "model/common.h"

class Activity;
class ActivityManager;

// Labour, equipment or material that activities use, with what one unit of it costs. Owned through shared
// pointers: assignments, libraries, commands and dialogs all hold the same object, so its identity matters.
class Resource : public std::enable_shared_from_this<Resource> {
public:
    enum Type : std::int32_t { Labor = 0, NonLabor = 1, Material = 2 };

    using NameChangedSlot = boost::function<void(wxString const& oldName, std::shared_ptr<Resource> const&)>;

    // Draws a fresh random uuid.
    Resource(wxString const& name, Type type, wxString const& unitsLabel, double maximum,
             schedule::BaseUnit monetaryBase, double unitsPerBase, currency_t rate, currency_t costPerUse);
    // The copy has the same values, uuid included, but none of the source's name-changed subscribers.
    Resource(Resource const& other);
    // Copies every value and keeps this object's identity and subscribers; the name goes through setName so
    // that a library holding this resource re-files it.
    Resource& operator=(Resource const& other);
    ~Resource();

    bool operator==(Resource const& other) const;
    bool operator!=(Resource const& other) const { return !(*this == other); }

    wxString const& getName() const { return m_name; }
    // Subscribers hear of the rename only once a shared pointer owns this resource.
    void setName(wxString const& name);
    boost::uuids::uuid const& getUuid() const { return m_uuid; }
    // For a resource read from a file or standing in for an edited one, which keeps the uuid it replaces.
    void setUuid(boost::uuids::uuid const& uuid) { m_uuid = uuid; }
    Type getType() const { return m_type; }
    wxString const& getUnitsLabel() const { return m_unitsLabel; }
    double getMaximum() const { return m_maximum; }
    // Informative only: costs take durations as bare counts in the activity's own unit.
    schedule::BaseUnit getMonetaryBase() const { return m_monetaryBase; }
    // The value as entered; every figure works with wholeUnitsPerBase().
    double getUnitsPerBase() const { return m_unitsPerBase; }
    // Units per base truncated toward zero to a 32-bit count: 8.9 counts as 8, 0.5 as 0. Negative and NaN
    // count as 0, values beyond the count's range as its maximum.
    std::uint32_t wholeUnitsPerBase() const;
    currency_t getRate() const { return m_rate; }
    currency_t getCostPerUse() const { return m_costPerUse; }

    boost::signals2::connection subscribeToNameChanged(NameChangedSlot const& slot);

private:
    struct Signals;

    wxString m_name;
    boost::uuids::uuid m_uuid;
    Type m_type;
    wxString m_unitsLabel;
    double m_maximum;
    schedule::BaseUnit m_monetaryBase;
    double m_unitsPerBase;
    currency_t m_rate;
    currency_t m_costPerUse;
    std::unique_ptr<Signals> m_signals;
};

// Both throw std::runtime_error (after an ERROR log) for a value or word outside the enumeration. The reader
// takes one word in any case.
std::ostream& operator<<(std::ostream& os, Resource::Type type);
std::istream& operator>>(std::istream& is, Resource::Type& type);

// One resource on one activity. The activity is not owned: the library that holds the assignment keeps it
// pointing at live activities.
class ResourceAssignment {
public:
    // Total: the allocation is the total for the activity; Base: it is per base unit of the activity's
    // duration.
    enum FixedType : std::int32_t { Total = 0, Base = 1 };
    enum AccrueAt : std::int32_t { Start = 0, End = 1, Prorated = 2 };

    ResourceAssignment(Activity const* activity, std::shared_ptr<Resource> resource, FixedType fixed,
                       double allocation, AccrueAt accrual);

    Activity const* activity() const { return m_activity; }
    std::shared_ptr<Resource> const& resource() const { return m_resource; }
    // The nil uuid without a resource.
    boost::uuids::uuid resourceUuid() const;
    FixedType fixedType() const { return m_fixed; }
    double allocation() const { return m_allocation; }
    AccrueAt accrual() const { return m_accrual; }

    bool operator==(ResourceAssignment const& other) const;
    bool operator!=(ResourceAssignment const& other) const { return !(*this == other); }

    // The figures below need both an activity and a resource. Durations enter as bare counts in the
    // activity's own unit.
    double totalAllocation() const;
    double baseAllocation() const;

    currency_t dailyCost() const;
    currency_t originalCost() const;
    currency_t atCompletionCost() const;
    // The cost per use belongs to the actual cost once the activity has started and to the remaining cost
    // before, so actual plus remaining counts it exactly once.
    currency_t actualCost() const;
    currency_t remainingCost() const;

    boost::posix_time::ptime accrueStart() const;
    boost::posix_time::ptime accrueFinish() const;

private:
    Activity const* m_activity;
    std::shared_ptr<Resource> m_resource;
    FixedType m_fixed;
    double m_allocation;
    AccrueAt m_accrual;
};

// The words the stream output writes; null for a value that has none (the stream output throws for it).
// For writers that meet one per assignment and would pay a string stream for each.
char const* fixedTypeWord(ResourceAssignment::FixedType fixed);
char const* accrualWord(ResourceAssignment::AccrueAt accrual);
std::ostream& operator<<(std::ostream& os, ResourceAssignment::FixedType fixed);
std::istream& operator>>(std::istream& is, ResourceAssignment::FixedType& fixed);
std::ostream& operator<<(std::ostream& os, ResourceAssignment::AccrueAt accrual);
std::istream& operator>>(std::istream& is, ResourceAssignment::AccrueAt& accrual);

// The resources of one schedule and their assignments to its activities. An activity holds at most one
// assignment of a given resource. Every change is announced after the library is consistent again.
class ResourceLibrary {
public:
    using ResourceSlot = boost::function<void(std::shared_ptr<Resource> const&)>;
    using AssignmentAddedSlot = boost::function<void(ResourceAssignment const&)>;
    // By value: the stored assignment is gone when it fires.
    using AssignmentRemovedSlot = boost::function<void(ResourceAssignment)>;
    using Assignments = std::vector<ResourceAssignment>;

    ResourceLibrary();
    // An empty library with no subscribers, then filled as operator= fills it.
    ResourceLibrary(ResourceLibrary const& other);
    // Adds copies of the other's resources and its assignments re-pointed at those copies, without emptying
    // this library first; the activities stay the other's until swapActivities.
    ResourceLibrary& operator=(ResourceLibrary const& other);
    // Silent: no subscriber hears of the resources going away.
    ~ResourceLibrary();

    // ---- Resources, kept by name
    bool addResource(std::shared_ptr<Resource> const& resource);
    bool deleteResource(std::shared_ptr<Resource> const& resource);
    std::shared_ptr<Resource> operator[](wxString const& name) const;
    // The first in name order when several share the uuid.
    std::shared_ptr<Resource> lookupResource(boost::uuids::uuid const& uuid) const;
    std::size_t resourceCount() const { return m_resources.size(); }
    // In name order.
    std::vector<std::shared_ptr<Resource>> resources() const;

    // ---- Assignments
    bool addAssignment(ResourceAssignment const& assignment);
    // Room in the lookups for `count` assignments more, so that a batch of additions never regrows them.
    void reserveAssignments(std::size_t count);
    // Only an assignment equal in every field; announced.
    bool removeAssignment(ResourceAssignment const& assignment);
    // Whatever assignment the pair has; not announced.
    bool removeAssignment(Activity const* activity, std::shared_ptr<Resource> const& resource);
    bool removeAssignment(Activity const* activity, boost::uuids::uuid const& resourceUuid);
    // Each removal announced; the count of removals.
    unsigned removeAssignments(Activity const* activity);
    // Both in the order the assignments were added.
    Assignments assignments(std::shared_ptr<Resource> const& resource) const;
    Assignments assignments(Activity const* activity) const;
    boost::optional<ResourceAssignment> assignment(Activity const* activity,
                                                   std::shared_ptr<Resource> const& resource) const;
    boost::optional<ResourceAssignment> assignmentUuid(Activity const* activity,
                                                       boost::uuids::uuid const& resourceUuid) const;
    bool hasAssignment(Activity const* activity, std::shared_ptr<Resource> const& resource) const;
    std::size_t assignmentCount() const { return m_assignments.size(); }
    // Every assignment in the order added, which is also each activity's own order: for a caller that asks
    // about most activities at once, one walk of the list costs less than a search for each activity.
    template <class Visit> void forEachAssignment(Visit visit) const
    {
        for (ResourceAssignment const& assignment : m_assignments)
            visit(assignment);
    }
    // Empties the assignments at once, unannounced, when no one listens to removals and every assignment's
    // activity is one the test accepts: what removeAssignments for each of those activities leaves. False,
    // with nothing changed, otherwise.
    template <class Leaving> bool removeAllAssignmentsOf(Leaving leaving)
    {
        if (hasRemovalListeners())
            return false;
        for (ResourceAssignment const& assignment : m_assignments) {
            if (!leaving(assignment.activity()))
                return false;
        }
        dropAllAssignments();
        return true;
    }

    // Empties the library without announcing anything.
    void clear();
    // Replaces the content by copies of the other's resources (all of them, or with usedOnly only those the
    // copied assignments use) and its assignments of the given activities (all when the list is empty).
    void cloneFrom(ResourceLibrary const& other, std::vector<Activity const*> const& activities,
                   bool usedOnly);
    // Re-points every assignment whose activity ID is found to the activity found; the others keep theirs.
    void swapActivities(std::unordered_map<wxString, Activity> const& activities);
    void swapActivities(std::vector<Activity> const& activities);
    void swapActivities(ActivityManager const& manager);

    boost::signals2::connection subscribeResourceAdded(ResourceSlot const& slot);
    boost::signals2::connection subscribeResourceRemoved(ResourceSlot const& slot);
    boost::signals2::connection subscribeAssignmentAdded(AssignmentAddedSlot const& slot);
    boost::signals2::connection subscribeAssignmentRemoved(AssignmentRemovedSlot const& slot);

private:
    struct Signals;
    struct Held {
        std::shared_ptr<Resource> resource;
        // Ended whenever the resource leaves the library, so a rename never reaches a library that let it go.
        boost::signals2::connection renameConnection;
    };
    using AssignmentList = std::list<ResourceAssignment>;
    using Position = AssignmentList::iterator;
    using PairKey = std::pair<Activity const*, Resource const*>;
    struct PairKeyHash {
        std::size_t operator()(PairKey const& key) const;
    };

    bool hasRemovalListeners() const;
    void dropAllAssignments();
    void handleResourceNameChanged(wxString const& oldName, std::shared_ptr<Resource> const& resource);
    boost::optional<ResourceAssignment> insertAssignment(ResourceAssignment const& assignment);
    void eraseAssignment(Position position);
    boost::optional<Position> findAssignment(Activity const* activity, Resource const* resource) const;
    boost::optional<Position> findAssignmentUuid(Activity const* activity,
                                                 boost::uuids::uuid const& resourceUuid) const;
    // Every assignment by activity ID, then in the order added: the order of copies and re-pointing.
    Assignments assignmentsByActivity() const;
    void disconnectAll();
    void emitAssignmentAdded(ResourceAssignment const& assignment);
    template <class Find> void swapActivitiesWith(Find const& find);

    std::unique_ptr<Signals> m_signals;
    // Sorted by name, so that everything walking the resources is deterministic.
    std::map<wxString, Held> m_resources;
    // In the order added; the hashed tables only find entries of this list.
    AssignmentList m_assignments;
    std::unordered_map<PairKey, Position, PairKeyHash> m_byPair;
    std::unordered_map<Activity const*, std::vector<Position>> m_byActivity;
    std::unordered_map<Resource const*, std::vector<Position>> m_byResource;
};
