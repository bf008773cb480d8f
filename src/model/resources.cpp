/*
 * Keeps resources and their assignments to activities, works out what an assignment costs and over
 * which dates, and turns the enumerations into file words and back. The library files resources by
 * name and holds the assignments in one list, with three tables of positions into it: by pair, by
 * activity and by resource. List and tables must change together, and where a change is announced,
 * the signal goes out afterwards, so listeners see the finished state. A rename travels from the
 * resource's signal to the library, which files it again or restores the old name. Activities are
 * held by plain pointer and must stay alive while sorting, costs or swapActivities read them.
 */
#include "model/resources.h"

#include <algorithm>
#include <istream>
#include <iterator>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include <boost/container_hash/hash.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/uuid/nil_generator.hpp>
#include <glog/logging.h>

#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/backgroundrelease.h"

namespace pt = boost::posix_time;

namespace {

// Being noreturn, it can end a function that returns a value, so the conversions below need no
// made-up result after their switch.
[[noreturn]] void fail(char const* message)
{
    LOG(ERROR) << message;
    throw std::runtime_error(message);
}

// ASCII only, whatever the global locale: the words are file texts.
std::string readLowerWord(std::istream& is)
{
    // Reading stops at white space, which is why "Non-Labor" has to be a single word. An exhausted
    // stream leaves the word empty; that matches no enumeration, so the operators throw instead of
    // leaving their target silently unset.
    std::string word;
    is >> word;
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return word;
}

} // namespace

// ---- Resource

struct Resource::Signals {
    // Carries the old name and the resource, which already has the new one. Each resource has
    // signals of its own, and copying a resource does not copy its listeners.
    boost::signals2::signal<void(wxString const&, std::shared_ptr<Resource> const&)> nameChanged;
};

// A new resource gets a random uuid, whereas the copy constructor keeps the uuid of its source.
// Two resources built from the same values are therefore different, and a copy still counts as the
// same resource in lookups by uuid.
Resource::Resource(wxString const& name, Type type, wxString const& unitsLabel, double maximum,
                   schedule::BaseUnit monetaryBase, double unitsPerBase, currency_t rate,
                   currency_t costPerUse)
    : m_name(name), m_uuid(randomUuid()), m_type(type), m_unitsLabel(unitsLabel), m_maximum(maximum),
      m_monetaryBase(monetaryBase), m_unitsPerBase(unitsPerBase), m_rate(rate), m_costPerUse(costPerUse),
      m_signals(new Signals)
{
}

// No shared pointer owns the copy yet, so taking the name needs no announcement.
Resource::Resource(Resource const& other)
    : std::enable_shared_from_this<Resource>(), m_name(other.m_name), m_uuid(other.m_uuid),
      m_type(other.m_type), m_unitsLabel(other.m_unitsLabel), m_maximum(other.m_maximum),
      m_monetaryBase(other.m_monetaryBase), m_unitsPerBase(other.m_unitsPerBase), m_rate(other.m_rate),
      m_costPerUse(other.m_costPerUse), m_signals(new Signals)
{
}

// The name goes through setName so that a library holding this resource can file it again.
// Listeners run at that moment, before the other fields are copied, and so see the new name beside
// the old uuid and rates. The listeners of this resource stay connected; those of the other are
// not taken over.
Resource& Resource::operator=(Resource const& other)
{
    if (this == &other)
        return *this;
    setName(other.m_name);
    m_uuid = other.m_uuid;
    m_type = other.m_type;
    m_unitsLabel = other.m_unitsLabel;
    m_maximum = other.m_maximum;
    m_monetaryBase = other.m_monetaryBase;
    m_unitsPerBase = other.m_unitsPerBase;
    m_rate = other.m_rate;
    m_costPerUse = other.m_costPerUse;
    return *this;
}

Resource::~Resource() = default;

// The uuid takes part, so equal names and rates are not enough: a copy equals its source, a
// resource built separately does not. Listeners are not compared.
bool Resource::operator==(Resource const& other) const
{
    return m_name == other.m_name && m_uuid == other.m_uuid && m_type == other.m_type &&
           m_unitsLabel == other.m_unitsLabel && m_maximum == other.m_maximum &&
           m_monetaryBase == other.m_monetaryBase && m_unitsPerBase == other.m_unitsPerBase &&
           m_rate == other.m_rate && m_costPerUse == other.m_costPerUse;
}

// The new name is stored before the signal, because the library reads it back from the resource.
// The signal is sent even when the name is unchanged, and a listener may call setName again from
// inside it, as the library does to undo a clash. A resource that no shared pointer owns changes
// its name silently.
void Resource::setName(wxString const& name)
{
    wxString const previous = m_name;
    m_name = name;
    if (std::shared_ptr<Resource> const self = weak_from_this().lock())
        m_signals->nameChanged(previous, self);
}

// Drops the fraction and keeps the result within 32 bits: 8.75 gives 8, 0.5 gives 0, and a
// negative value or NaN gives 0. The test is written as a negated "greater than" because NaN fails
// every comparison and so lands in this branch.
std::uint32_t Resource::wholeUnitsPerBase() const
{
    // A plain cast of a negative, NaN or too large value is undefined behaviour.
    if (!(m_unitsPerBase > 0.0))
        return 0;
    // This is 2 to the power 32, the first value that no longer fits; anything below it fits once
    // the fraction is gone.
    if (m_unitsPerBase >= 4294967296.0)
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(m_unitsPerBase);
}

// The returned connection does not cut itself when it is destroyed. A listener that may die before
// the resource must disconnect it or keep it in a scoped connection.
boost::signals2::connection Resource::subscribeToNameChanged(NameChangedSlot const& slot)
{
    return m_signals->nameChanged.connect(slot);
}

// Writes the words that the reading operator below accepts, in mixed case; reading folds them to
// lower case, so both directions agree. A value outside the enumeration is logged and throws.
std::ostream& operator<<(std::ostream& os, Resource::Type type)
{
    switch (type) {
    case Resource::Labor:
        return os << "Labor";
    case Resource::NonLabor:
        return os << "Non-Labor";
    case Resource::Material:
        return os << "Material";
    }
    fail("cannot convert unknown Resource type to string");
}

// An unknown word throws and leaves the target as it was.
std::istream& operator>>(std::istream& is, Resource::Type& type)
{
    std::string const word = readLowerWord(is);
    if (word == "labor")
        type = Resource::Labor;
    else if (word == "non-labor")
        type = Resource::NonLabor;
    else if (word == "material")
        type = Resource::Material;
    else
        fail("cannot convert unknown string to Resource type");
    return is;
}

// ---- ResourceAssignment

ResourceAssignment::ResourceAssignment(Activity const* activity, std::shared_ptr<Resource> resource,
                                       FixedType fixed, double allocation, AccrueAt accrual)
    : m_activity(activity), m_resource(std::move(resource)), m_fixed(fixed), m_allocation(allocation),
      m_accrual(accrual)
{
}

// Gives the nil uuid when no resource is set, so comparing assignments by uuid needs no null
// check.
boost::uuids::uuid ResourceAssignment::resourceUuid() const
{
    return m_resource ? m_resource->getUuid() : boost::uuids::nil_uuid();
}

// Activity and resource are compared by address, not by content: assignments to a resource and to
// its copy differ. The allocation must match exactly, which matters to removeAssignment, as it
// refuses anything but an equal assignment.
bool ResourceAssignment::operator==(ResourceAssignment const& other) const
{
    return m_activity == other.m_activity && m_resource == other.m_resource && m_fixed == other.m_fixed &&
           m_allocation == other.m_allocation && m_accrual == other.m_accrual;
}

// The stored allocation is either the whole amount or the amount per unit of duration, as the
// fixed type says. A Base allocation of 4 over a duration of 10 gives 40, and a Total allocation
// of 40 stays 40 however the duration changes. The activity is read only in the Base case.
double ResourceAssignment::totalAllocation() const
{
    if (m_fixed == Total)
        return m_allocation;
    return m_allocation * m_activity->getDurationAtCompletion().count;
}

// The reverse of totalAllocation: a Total of 40 over a duration of 10 gives 4. An activity of zero
// duration is divided by 1 instead, so the whole 40 comes back rather than an infinity.
double ResourceAssignment::baseAllocation() const
{
    if (m_fixed == Base)
        return m_allocation;
    std::int32_t const count = m_activity->getDurationAtCompletion().count;
    return m_allocation / (count == 0 ? 1 : count);
}

// The basis of the four costs below, without the cost per use. A rate of 50, 8 whole units per
// base and a base allocation of 2 give 50 * 8 * 2 = 800. The resource must be set.
currency_t ResourceAssignment::dailyCost() const
{
    currency_t const ratePerBase =
        m_resource->getRate() * static_cast<double>(m_resource->wholeUnitsPerBase());
    return ratePerBase * baseAllocation();
}

// With a daily cost of 800, an original duration of 5 and a cost per use of 100 this gives 4100.
// For a Total allocation the daily share still comes from the duration at completion: 40 over 10
// is 4 a day, so an original duration of 8 accounts for 32 of the 40.
currency_t ResourceAssignment::originalCost() const
{
    return dailyCost() * static_cast<double>(m_activity->getOriginalDuration().count) +
           m_resource->getCostPerUse();
}

currency_t ResourceAssignment::atCompletionCost() const
{
    return dailyCost() * static_cast<double>(m_activity->getDurationAtCompletion().count) +
           m_resource->getCostPerUse();
}

// The cost per use falls due once, when the activity starts. Before that remainingCost carries it
// and afterwards this method does, so the sum of the two contains it exactly once.
currency_t ResourceAssignment::actualCost() const
{
    currency_t const cost = dailyCost() * static_cast<double>(m_activity->getActualDuration().count);
    return m_activity->hasActualStart() ? cost + m_resource->getCostPerUse() : cost;
}

// The test mirrors the one in actualCost; changing one without the other would count the cost per
// use twice or not at all.
currency_t ResourceAssignment::remainingCost() const
{
    currency_t const cost = dailyCost() * static_cast<double>(m_activity->getRemainingDuration().count);
    return m_activity->hasActualStart() ? cost : cost + m_resource->getCostPerUse();
}

// Together with accrueFinish this bounds the period over which the cost falls. Start puts both
// ends on the activity's current start and End puts both on its current last date, so the cost
// lands at one moment; Prorated runs from the one to the other.
pt::ptime ResourceAssignment::accrueStart() const
{
    switch (m_accrual) {
    case Start:
    case Prorated:
        return m_activity->getCurrentStart();
    case End:
        return m_activity->getCurrentLast();
    }
    fail("cannot convert unknown ResourceAssignment::AccrueAt to accure start");
}

pt::ptime ResourceAssignment::accrueFinish() const
{
    switch (m_accrual) {
    case Start:
        return m_activity->getCurrentStart();
    case End:
    case Prorated:
        return m_activity->getCurrentLast();
    }
    fail("cannot convert unknown ResourceAssignment::AccrueAt to accure finish");
}

// Null marks a value outside the enumeration; the stream operator turns it into an exception,
// while other callers must test for it.
char const* fixedTypeWord(ResourceAssignment::FixedType fixed)
{
    switch (fixed) {
    case ResourceAssignment::Total:
        return "Total";
    case ResourceAssignment::Base:
        return "Base";
    }
    return nullptr;
}

std::ostream& operator<<(std::ostream& os, ResourceAssignment::FixedType fixed)
{
    if (char const* word = fixedTypeWord(fixed))
        return os << word;
    fail("cannot convert unknown ResourceAssignment::FixedType to string");
}

std::istream& operator>>(std::istream& is, ResourceAssignment::FixedType& fixed)
{
    std::string const word = readLowerWord(is);
    if (word == "total")
        fixed = ResourceAssignment::Total;
    else if (word == "base")
        fixed = ResourceAssignment::Base;
    else
        fail("cannot convert unknown string to ResourceAssignment::FixedType");
    return is;
}

// As with fixedTypeWord, null means that the value has no word.
char const* accrualWord(ResourceAssignment::AccrueAt accrual)
{
    switch (accrual) {
    case ResourceAssignment::Start:
        return "Start";
    case ResourceAssignment::End:
        return "End";
    case ResourceAssignment::Prorated:
        return "Prorated";
    }
    return nullptr;
}

std::ostream& operator<<(std::ostream& os, ResourceAssignment::AccrueAt accrual)
{
    if (char const* word = accrualWord(accrual))
        return os << word;
    fail("cannot convert unknown ResourceAssignment::AccrueAt type to string");
}

std::istream& operator>>(std::istream& is, ResourceAssignment::AccrueAt& accrual)
{
    std::string const word = readLowerWord(is);
    if (word == "start")
        accrual = ResourceAssignment::Start;
    else if (word == "end")
        accrual = ResourceAssignment::End;
    else if (word == "prorated")
        accrual = ResourceAssignment::Prorated;
    else
        fail("cannot convert unknown string to ResourceAssignment::AccrueAt type");
    return is;
}

// ---- ResourceLibrary

struct ResourceLibrary::Signals {
    // These are sent after the library's own containers are up to date, so a listener may look
    // things up in it. The assignment signals carry copies, which stay usable even if a listener
    // removes the stored one.
    boost::signals2::signal<void(std::shared_ptr<Resource> const&)> resourceAdded;
    boost::signals2::signal<void(std::shared_ptr<Resource> const&)> resourceRemoved;
    boost::signals2::signal<void(ResourceAssignment const&)> assignmentAdded;
    boost::signals2::signal<void(ResourceAssignment)> assignmentRemoved;
};

namespace {

// Activity IDs in their natural order; equal IDs keep the order in which they were added.
void sortByActivity(ResourceLibrary::Assignments& assignments)
{
    std::stable_sort(assignments.begin(), assignments.end(),
                     [](ResourceAssignment const& a, ResourceAssignment const& b) {
                         // Compares the activities themselves, not their addresses, so each
                         // pointer in the list must still lead to a living activity.
                         return *a.activity() < *b.activity();
                     });
}

// Removes one position from a table and drops the key with its last position, so a key that is
// present has at least one assignment. The order of the remaining positions is kept, and a key or
// position that is not found changes nothing.
template <class Key, class Position>
void dropPosition(std::unordered_map<Key, std::vector<Position>>& index, Key key, Position position)
{
    auto const entry = index.find(key);
    if (entry == index.end())
        return;
    std::vector<Position>& positions = entry->second;
    // Searched from the end, where a removal of many, walking back, finds each one at once.
    auto const found = std::find(positions.rbegin(), positions.rend(), position);
    // A reverse iterator's base lies one element after the one it refers to. For a, b, c with b
    // found, found.base() is c, and stepping on once before taking the base gives b.
    if (found != positions.rend())
        positions.erase(std::next(found).base());
    if (positions.empty())
        index.erase(entry);
}

// Returns copies in the order of adding, so the caller can go through them while the library
// changes. An unknown key gives an empty list.
template <class Key, class Position>
ResourceLibrary::Assignments collect(std::unordered_map<Key, std::vector<Position>> const& index, Key key)
{
    ResourceLibrary::Assignments out;
    auto const entry = index.find(key);
    if (entry != index.end()) {
        out.reserve(entry->second.size());
        for (Position const& position : entry->second)
            out.push_back(*position);
    }
    return out;
}

} // namespace

std::size_t ResourceLibrary::PairKeyHash::operator()(PairKey const& key) const
{
    return boost::hash<PairKey>()(key);
}

ResourceLibrary::ResourceLibrary() : m_signals(new Signals) {}

// The new library has signals of its own and no listeners yet, so the additions made by the
// assignment below are announced to nobody.
ResourceLibrary::ResourceLibrary(ResourceLibrary const& other) : m_signals(new Signals)
{
    *this = other;
}

ResourceLibrary& ResourceLibrary::operator=(ResourceLibrary const& other)
{
    if (this == &other)
        return *this;
    // Each resource is copied, so later changes to one library's resource do not show in the
    // other. Where the name is already taken, addResource refuses the copy and the assignments
    // below go to the resource held here.
    for (auto const& entry : other.m_resources)
        addResource(std::make_shared<Resource>(*entry.second.resource));
    for (ResourceAssignment const& assignment : other.assignmentsByActivity()) {
        // An assignment from the other library points at that library's resource, so it is rebuilt
        // around the local one of the same name. The activity pointer is carried over unchanged.
        std::shared_ptr<Resource> const local = (*this)[assignment.resource()->getName()];
        if (!local)
            continue;
        if (auto stored =
                insertAssignment(ResourceAssignment(assignment.activity(), local, assignment.fixedType(),
                                                    assignment.allocation(), assignment.accrual())))
            emitAssignmentAdded(*stored);
    }
    return *this;
}

// Resources are shared and may outlive the library. Their rename slots hold a plain pointer to it,
// so a later rename would call into a destroyed object if they stayed connected.
ResourceLibrary::~ResourceLibrary()
{
    disconnectAll();
}

// ---- Resources

bool ResourceLibrary::addResource(std::shared_ptr<Resource> const& resource)
{
    if (!resource) {
        LOG(ERROR) << "Attempt to add an empty resource";
        return false;
    }
    wxString const name = resource->getName();
    if (m_resources.count(name) != 0) {
        LOG(ERROR) << "Attempt to add resource '" << name.utf8_string() << "' that has already been added";
        return false;
    }
    // The connection is stored beside the resource so that it can be cut when the resource leaves
    // the library.
    Held held;
    held.resource = resource;
    held.renameConnection = resource->subscribeToNameChanged(
        [this](wxString const& oldName, std::shared_ptr<Resource> const& renamed) {
            handleResourceNameChanged(oldName, renamed);
        });
    // Filed before the announcement, so a listener can already find the resource by name.
    m_resources.emplace(name, std::move(held));
    m_signals->resourceAdded(resource);
    return true;
}

// Takes the resource out together with its assignments. The assignments go without an
// assignmentRemoved signal for each; listeners hear one resourceRemoved at the end, when nothing
// in the library refers to the resource any more.
bool ResourceLibrary::deleteResource(std::shared_ptr<Resource> const& resource)
{
    // The argument may be the library's own pointer, which the erase below destroys.
    std::shared_ptr<Resource> const kept = resource;
    if (!kept)
        return false;
    auto const entry = m_resources.find(kept->getName());
    // Another resource of the same name is not this one: deleting it would orphan its assignments.
    if (entry == m_resources.end() || entry->second.resource != kept) {
        LOG(ERROR) << "Attempt remove resource '" << kept->getName().utf8_string()
                   << "' which is not in the resource library";
        return false;
    }
    // Others may still hold the resource; its later renames no longer concern this library.
    entry->second.renameConnection.disconnect();
    m_resources.erase(entry);
    auto const assigned = m_byResource.find(kept.get());
    if (assigned != m_byResource.end()) {
        // Copied because eraseAssignment shrinks this very vector and finally destroys it with its
        // table entry, which would break a loop over the original.
        std::vector<Position> const positions = assigned->second;
        for (Position const& position : positions)
            eraseAssignment(position);
    }
    m_signals->resourceRemoved(kept);
    return true;
}

// Keeps the name table in step with a rename. Suppose "Crane" becomes "Crew" while another "Crew"
// exists: setName("Crane") undoes it and calls this method again with "Crew" as the old name. That
// name belongs to the other resource, so the inner call returns and the entry is still filed under
// "Crane".
void ResourceLibrary::handleResourceNameChanged(wxString const& oldName,
                                                std::shared_ptr<Resource> const& resource)
{
    wxString const newName = resource->getName();
    auto const from = m_resources.find(oldName);
    // Not filed under the old name: the echo of a refused rename being undone below, which is already
    // filed under the name it returns to.
    if (newName == oldName || from == m_resources.end() || from->second.resource != resource)
        return;
    if (m_resources.count(newName) != 0) {
        LOG(ERROR) << "Attempt to rename resource '" << oldName.utf8_string() << "' to '"
                   << newName.utf8_string() << "' which is already in the resource library";
        // Dropping the other resource would orphan its assignments; the rename is undone instead.
        resource->setName(oldName);
        return;
    }
    // Moving the node to its new key keeps the resource and its rename connection as they are;
    // erasing and adding again would need a new subscription.
    auto node = m_resources.extract(from);
    node.key() = newName;
    m_resources.insert(std::move(node));
}

// Unlike the operator of a standard map this adds nothing: an unknown name gives an empty pointer.
std::shared_ptr<Resource> ResourceLibrary::operator[](wxString const& name) const
{
    auto const entry = m_resources.find(name);
    return entry == m_resources.end() ? std::shared_ptr<Resource>() : entry->second.resource;
}

// Resources are filed by name only, so a search by uuid walks through them until the first match.
std::shared_ptr<Resource> ResourceLibrary::lookupResource(boost::uuids::uuid const& uuid) const
{
    for (auto const& entry : m_resources) {
        if (entry.second.resource->getUuid() == uuid)
            return entry.second.resource;
    }
    return std::shared_ptr<Resource>();
}

std::vector<std::shared_ptr<Resource>> ResourceLibrary::resources() const
{
    std::vector<std::shared_ptr<Resource>> out;
    out.reserve(m_resources.size());
    for (auto const& entry : m_resources)
        out.push_back(entry.second.resource);
    return out;
}

// ---- Assignments

boost::optional<ResourceAssignment> ResourceLibrary::insertAssignment(ResourceAssignment const& assignment)
{
    // Stores the assignment without announcing it and returns a copy of it, or none if it was
    // refused. Callers send the signal themselves with that copy.
    Activity const* activity = assignment.activity();
    Resource const* resource = assignment.resource().get();
    // Every figure and every ordering reads through both pointers.
    if (activity == nullptr || resource == nullptr) {
        LOG(ERROR) << "Attempt to add resource assignment without activity or resource";
        return boost::none;
    }
    // Catches the same resource object assigned twice to an activity. The uuid comparison below
    // also catches a second object with the same identity, such as a copy of the resource.
    PairKey const key(activity, resource);
    if (m_byPair.count(key) != 0)
        return boost::none;
    // The activity's entry is searched once, both for a resource of the same uuid and to file the new one.
    auto held = m_byActivity.find(activity);
    if (held != m_byActivity.end()) {
        boost::uuids::uuid const& uuid = resource->getUuid();
        for (Position const& position : held->second) {
            if (position->resourceUuid() == uuid)
                return boost::none;
        }
    }
    // From here on the list and all three tables must take the position, since eraseAssignment and
    // the lookups expect to find it in each of them.
    Position const position = m_assignments.insert(m_assignments.end(), assignment);
    m_byPair.emplace(key, position);
    // The iterator from the search above is still valid, as nothing has been added to this table
    // since.
    if (held == m_byActivity.end())
        held = m_byActivity.emplace(activity, std::vector<Position>()).first;
    held->second.push_back(position);
    m_byResource[resource].push_back(position);
    return *position;
}

// The position is taken by value because callers may pass one that lives inside the vectors
// changed here. The list element goes last: both pointers are read from it, and the tables compare
// positions that must still be valid.
void ResourceLibrary::eraseAssignment(Position position)
{
    Activity const* activity = position->activity();
    Resource const* resource = position->resource().get();
    m_byPair.erase(PairKey(activity, resource));
    dropPosition(m_byActivity, activity, position);
    dropPosition(m_byResource, resource, position);
    m_assignments.erase(position);
}

// Looks the pair up by address, so a copy of the resource finds nothing here; findAssignmentUuid
// serves that case.
boost::optional<ResourceLibrary::Position> ResourceLibrary::findAssignment(Activity const* activity,
                                                                           Resource const* resource) const
{
    auto const entry = m_byPair.find(PairKey(activity, resource));
    if (entry == m_byPair.end())
        return boost::none;
    return entry->second;
}

boost::optional<ResourceLibrary::Position>
ResourceLibrary::findAssignmentUuid(Activity const* activity, boost::uuids::uuid const& resourceUuid) const
{
    // Looked up through the resources rather than kept in a table of its own: a resource's uuid can change
    // while it is assigned (a whole resource assigned over it), and a table would then go stale.
    auto const entry = m_byActivity.find(activity);
    if (entry == m_byActivity.end())
        return boost::none;
    for (Position const& position : entry->second) {
        if (position->resourceUuid() == resourceUuid)
            return position;
    }
    return boost::none;
}

void ResourceLibrary::emitAssignmentAdded(ResourceAssignment const& assignment)
{
    m_signals->assignmentAdded(assignment);
}

// Returns false, and announces nothing, when a pointer is missing or the activity already has this
// resource or one with the same uuid. Only the missing pointer is logged.
bool ResourceLibrary::addAssignment(ResourceAssignment const& assignment)
{
    boost::optional<ResourceAssignment> const stored = insertAssignment(assignment);
    if (!stored)
        return false;
    emitAssignmentAdded(*stored);
    return true;
}

void ResourceLibrary::reserveAssignments(std::size_t count)
{
    // Only ever grows them: asked for less than they hold room for, a table would be rebuilt for nothing.
    auto const grow = [](auto& table, std::size_t size) {
        // With 100 buckets and a load factor of 1 a table has room for 100 entries: growing from
        // 80 by 15 leaves it alone, growing by 30 to 110 reserves.
        if (static_cast<double>(size) > static_cast<double>(table.bucket_count()) * table.max_load_factor())
            table.reserve(size);
    };
    grow(m_byPair, m_byPair.size() + count);
    // The count is an upper bound here, reached when each new assignment belongs to an activity
    // that had none.
    grow(m_byActivity, m_byActivity.size() + count);
}

// The assignment must equal the stored one in every field, so a copy taken before the allocation
// changed is refused rather than removing the newer entry.
bool ResourceLibrary::removeAssignment(ResourceAssignment const& assignment)
{
    boost::optional<Position> const position =
        findAssignment(assignment.activity(), assignment.resource().get());
    if (!position || **position != assignment) {
        LOG(ERROR) << "Attempt to remove resource assignment that does not exist";
        return false;
    }
    // Copied before the erase, because the signal is sent only once the stored assignment is gone.
    ResourceAssignment const removed = **position;
    eraseAssignment(*position);
    m_signals->assignmentRemoved(removed);
    return true;
}

// Needs only the pair and ignores allocation and accrual. Unlike the overload for a whole
// assignment it sends no assignmentRemoved.
bool ResourceLibrary::removeAssignment(Activity const* activity, std::shared_ptr<Resource> const& resource)
{
    boost::optional<Position> const position = findAssignment(activity, resource.get());
    if (!position) {
        LOG(ERROR) << "Attempt to remove resource assignment that does not exist";
        return false;
    }
    eraseAssignment(*position);
    return true;
}

// Also finds the assignment when the caller knows only the uuid or holds a copy of the resource.
// Like the overload for a pair it sends no signal.
bool ResourceLibrary::removeAssignment(Activity const* activity, boost::uuids::uuid const& resourceUuid)
{
    boost::optional<Position> const position = findAssignmentUuid(activity, resourceUuid);
    if (!position) {
        LOG(ERROR) << "Attempt to remove resource assignment that does not exist";
        return false;
    }
    eraseAssignment(*position);
    return true;
}

// Returns how many assignments were removed, which is 0 for an activity without any. Whether
// someone listens for removals decides between the two ways below.
unsigned ResourceLibrary::removeAssignments(Activity const* activity)
{
    // Heard by nobody, the removals cannot change the library under the walk: the activity's own list is
    // taken whole and each assignment erased where it stands, without a copy of each one to tell about or
    // a search for it by its pair.
    if (m_signals->assignmentRemoved.empty()) {
        auto const entry = m_byActivity.find(activity);
        if (entry == m_byActivity.end())
            return 0;
        // Taking the vector out and erasing its entry first means that this table needs no
        // dropPosition for each assignment; the pair and resource tables still do.
        std::vector<Position> const positions = std::move(entry->second);
        m_byActivity.erase(entry);
        for (Position const& position : positions) {
            // Read before the list element is erased, since the pointer is reached through it.
            Resource const* const resource = position->resource().get();
            m_byPair.erase(PairKey(position->activity(), resource));
            dropPosition(m_byResource, resource, position);
            m_assignments.erase(position);
        }
        return static_cast<unsigned>(positions.size());
    }
    // Otherwise each is looked up again before it goes: a listener may have changed the library meanwhile.
    unsigned removed = 0;
    // Loops over a copy of the activity's assignments. One that a listener has removed or changed
    // in the meantime makes removeAssignment return false and is not counted.
    for (ResourceAssignment const& assignment : assignments(activity)) {
        if (removeAssignment(assignment))
            ++removed;
    }
    return removed;
}

ResourceLibrary::Assignments ResourceLibrary::assignments(std::shared_ptr<Resource> const& resource) const
{
    // The cast makes both arguments give the template the same key type; get() alone yields a
    // pointer to a non-const resource, and the deduction would fail.
    return collect(m_byResource, static_cast<Resource const*>(resource.get()));
}

ResourceLibrary::Assignments ResourceLibrary::assignments(Activity const* activity) const
{
    return collect(m_byActivity, activity);
}

boost::optional<ResourceAssignment>
ResourceLibrary::assignment(Activity const* activity, std::shared_ptr<Resource> const& resource) const
{
    boost::optional<Position> const position = findAssignment(activity, resource.get());
    if (!position)
        return boost::none;
    // The first star opens the optional and the second follows the position. The caller gets a
    // copy, so changing it does not change the library.
    return **position;
}

boost::optional<ResourceAssignment>
ResourceLibrary::assignmentUuid(Activity const* activity, boost::uuids::uuid const& resourceUuid) const
{
    boost::optional<Position> const position = findAssignmentUuid(activity, resourceUuid);
    if (!position)
        return boost::none;
    return **position;
}

bool ResourceLibrary::hasAssignment(Activity const* activity, std::shared_ptr<Resource> const& resource) const
{
    return m_byPair.count(PairKey(activity, resource.get())) != 0;
}

// The list itself stays in order of adding. Sorting reads the activities, so all of those assigned
// here must still be alive.
ResourceLibrary::Assignments ResourceLibrary::assignmentsByActivity() const
{
    Assignments out(m_assignments.begin(), m_assignments.end());
    sortByActivity(out);
    return out;
}

// ---- Whole-library operations

void ResourceLibrary::disconnectAll()
{
    // The resources stay filed but their renames are no longer followed, so this belongs just
    // before they are dropped, as in clear and in the destructor.
    for (auto& entry : m_resources)
        entry.second.renameConnection.disconnect();
}

// removeAssignments makes the same test to choose its shorter way.
bool ResourceLibrary::hasRemovalListeners() const
{
    return !m_signals->assignmentRemoved.empty();
}

// Resources stay in the library and no assignmentRemoved is sent.
void ResourceLibrary::dropAllAssignments()
{
    // A large schedule's assignments are some hundred thousand blocks of memory in the list and its tables:
    // they are freed on the release thread, as a closed project's are, and the library goes on with empty
    // ones at once. Nothing is left in them that the GUI thread could still reach.
    struct Dropped {
        AssignmentList assignments;
        std::unordered_map<PairKey, Position, PairKeyHash> byPair;
        std::unordered_map<Activity const*, std::vector<Position>> byActivity;
        std::unordered_map<Resource const*, std::vector<Position>> byResource;
    };
    // Swapping exchanges whole containers without moving an element, so the positions in the
    // tables still lead into the list that leaves with them. All four must therefore go together.
    auto dropped = std::make_shared<Dropped>();
    dropped->assignments.swap(m_assignments);
    dropped->byPair.swap(m_byPair);
    dropped->byActivity.swap(m_byActivity);
    dropped->byResource.swap(m_byResource);
    // The tables keep the room they had, as emptying them in place would: filled again (an Undo of the
    // deletion), they do not grow step by step, each step moving every entry.
    m_byPair.reserve(dropped->byPair.size());
    m_byActivity.reserve(dropped->byActivity.size());
    m_byResource.reserve(dropped->byResource.size());
    releaseInBackground({std::move(dropped)});
}

// Empties the library without announcing anything; those subscribed to the library stay
// subscribed. The connections are cut first, because a resource that others still hold would
// otherwise report its renames to a library that has dropped it.
void ResourceLibrary::clear()
{
    disconnectAll();
    m_resources.clear();
    m_byPair.clear();
    m_byActivity.clear();
    m_byResource.clear();
    m_assignments.clear();
}

// Replaces the content with copies of the other library's resources and assignments. An empty list
// of activities means all of them, and usedOnly leaves out resources that no copied assignment
// needs. The old content goes silently, while the additions are announced one by one.
void ResourceLibrary::cloneFrom(ResourceLibrary const& other, std::vector<Activity const*> const& activities,
                                bool usedOnly)
{
    // Without this test the clear below would empty the source as well.
    if (&other == this)
        return;
    std::unordered_set<Activity const*> const wanted(activities.begin(), activities.end());
    clear();
    if (!usedOnly) {
        for (auto const& entry : other.m_resources)
            addResource(std::make_shared<Resource>(*entry.second.resource));
    }
    // Filtered before sorting: the order reads the activities, and only the copied ones need to be alive.
    Assignments copied;
    for (ResourceAssignment const& assignment : other.m_assignments) {
        if (wanted.empty() || wanted.count(assignment.activity()) != 0)
            copied.push_back(assignment);
    }
    sortByActivity(copied);
    for (ResourceAssignment const& assignment : copied) {
        std::shared_ptr<Resource> local = (*this)[assignment.resource()->getName()];
        // The first assignment of a resource brings its copy in and later ones find that copy by
        // name: three assignments of "Crane" make one new resource.
        if (!local && usedOnly) {
            local = std::make_shared<Resource>(*assignment.resource());
            addResource(local);
        }
        // Reached when all resources were copied up front but the assignment's resource is not
        // filed in the other library under its name.
        if (!local)
            continue;
        if (auto stored =
                insertAssignment(ResourceAssignment(assignment.activity(), local, assignment.fixedType(),
                                                    assignment.allocation(), assignment.accrual())))
            emitAssignmentAdded(*stored);
    }
}

// Moves assignments to other activity objects with the same IDs, for which find returns a pointer,
// or null to leave an assignment alone. The IDs are read through the old pointers, so the old
// activities must still be alive during the call. Listeners hear a removal and then an addition
// for each move.
template <class Find> void ResourceLibrary::swapActivitiesWith(Find const& find)
{
    // Old and new are collected before anything changes, so the searches by ID all see the library
    // as it was.
    std::vector<std::pair<ResourceAssignment, ResourceAssignment>> moves;
    for (ResourceAssignment const& assignment : assignmentsByActivity()) {
        Activity const* found = find(assignment.activity()->getId());
        if (found != nullptr)
            moves.emplace_back(assignment,
                               ResourceAssignment(found, assignment.resource(), assignment.fixedType(),
                                                  assignment.allocation(), assignment.accrual()));
    }
    // All removals first: a new pointer may be the old pointer of another assignment of the same resource.
    for (auto const& move : moves)
        removeAssignment(move.first);
    // Suppose A10 moves to the address that A20 had and both use one resource: inserted while
    // A20's old assignment was still there, A10's would be refused as a duplicate pair.
    for (auto const& move : moves) {
        if (auto stored = insertAssignment(move.second))
            emitAssignmentAdded(*stored);
    }
}

// The assignments keep pointers to the values inside this map, so the map must outlive them.
// Adding entries does not move its values, but erasing an activity or destroying the map leaves
// the pointers dangling.
void ResourceLibrary::swapActivities(std::unordered_map<wxString, Activity> const& activities)
{
    swapActivitiesWith([&activities](wxString const& id) -> Activity const* {
        auto const found = activities.find(id);
        return found == activities.end() ? nullptr : &found->second;
    });
}

// Pointers into the vector are kept, so it must not grow, shrink or be moved from element to
// element afterwards. If two activities share an ID, emplace keeps the first.
void ResourceLibrary::swapActivities(std::vector<Activity> const& activities)
{
    // Built once, so that each assignment costs one lookup instead of a walk through the vector.
    std::unordered_map<wxString, Activity const*> byId;
    for (Activity const& activity : activities)
        byId.emplace(activity.getId(), &activity);
    swapActivitiesWith([&byId](wxString const& id) -> Activity const* {
        auto const found = byId.find(id);
        return found == byId.end() ? nullptr : found->second;
    });
}

void ResourceLibrary::swapActivities(ActivityManager const& manager)
{
    swapActivitiesWith([&manager](wxString const& id) -> Activity const* {
        // An ID that the manager does not know becomes null, which leaves the assignment with its
        // present activity.
        boost::optional<Activity const*> const found = manager.getActivityPtr(id);
        return found ? *found : nullptr;
    });
}

// ---- Subscriptions

boost::signals2::connection ResourceLibrary::subscribeResourceAdded(ResourceSlot const& slot)
{
    // As with the other subscriptions here, destroying the returned connection does not end it; a
    // listener that may die before the library must disconnect.
    return m_signals->resourceAdded.connect(slot);
}

boost::signals2::connection ResourceLibrary::subscribeResourceRemoved(ResourceSlot const& slot)
{
    return m_signals->resourceRemoved.connect(slot);
}

boost::signals2::connection ResourceLibrary::subscribeAssignmentAdded(AssignmentAddedSlot const& slot)
{
    return m_signals->assignmentAdded.connect(slot);
}

// Heard for removals of a whole assignment, including those made by removeAssignments and
// swapActivities, but not for removals by pair or uuid, by deleteResource or by emptying the
// library. Having a listener here also makes removeAssignments take its slower way.
boost::signals2::connection ResourceLibrary::subscribeAssignmentRemoved(AssignmentRemovedSlot const& slot)
{
    return m_signals->assignmentRemoved.connect(slot);
}
