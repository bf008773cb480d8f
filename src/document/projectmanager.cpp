/*
 * Holds a project's storepoints, layouts, activity filters and update state, and tells subscribers
 * of changes through signals. Storepoints come in by creating, adding or branching and leave by
 * removal or replacement; the list is changed first and the signal sent last, so a subscriber
 * called by it meets the finished list. A layout has to be in the list before it can be made
 * active, and the active storepoint is asked of the active layout, not kept here. An update clones
 * the active storepoint at its start; ending the update drops the clone, cancelling puts it back
 * in the list. The organisations reach the project and the view through one service object owned
 * here, which must outlive them.
 */
#include "document/projectmanager.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <tuple>

#include <wx/font.h>

#include <boost/lexical_cast.hpp>
#include <boost/regex.hpp>
#include <boost/uuid/nil_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <glog/logging.h>

#include "document/balloonnotes.h"
#include "document/projectserializer.h"
#include "layout/activityfilter.h"
#include "layout/dateformat.h"
#include "layout/layout.h"
#include "layout/networklines.h"
#include "layout/organizations.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/backgroundrelease.h"
#include "model/storepoint.h"

namespace pt = boost::posix_time;

namespace {

std::string utf8(wxString const& text)
{
    return text.utf8_string();
}

std::string uuidText(boost::uuids::uuid const& uuid)
{
    return boost::uuids::to_string(uuid);
}

// The latest creation time among the activities; not-a-date-time without activities.
pt::ptime latestActivityCreation(Storepoint const& storepoint)
{
    ActivityManager const& manager = *storepoint.activityManager();
    pt::ptime latest(pt::not_a_date_time);
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
        pt::ptime const& created = (*it)->getCreationTime();
        // A special value held so far gives way to the next time, so the not-a-date-time start is
        // never compared as if it were a date.
        if (latest.is_special())
            latest = created;
        else
            latest = std::max(latest, created);
    }
    return latest;
}

// A storepoint made now is the newest of the project. The clock counts whole seconds, so one made in the
// same second as another would share its creation time; the file keeps storepoints apart by that time and a
// reopen would then rank the newcomer below the other. It moves a microsecond later while the time is taken.
void takeFreshCreationTime(std::vector<std::shared_ptr<Storepoint>> const& storepoints, Storepoint& fresh)
{
    // Adding a microsecond to a special time leaves it as it is, so two storepoints sharing one
    // would keep the loop below going for ever.
    if (fresh.creationTime().is_special())
        return;
    // A move can land on the time of a storepoint already passed, so passes repeat until one finds
    // no clash. With others at 12:00:00.000001 and 12:00:00, in that order, a newcomer of 12:00:00
    // moves to .000001 in the first pass and to .000002 in the second; the third changes nothing.
    for (bool clash = true; clash;) {
        clash = false;
        for (auto const& other : storepoints) {
            // The newcomer is skipped by its address: were it in the list already, it would clash
            // with itself without end.
            if (other.get() != &fresh && other->creationTime() == fresh.creationTime()) {
                fresh.setCreationTime(fresh.creationTime() + pt::microseconds(1));
                clash = true;
            }
        }
    }
}

// Times compare by their stored ticks, so not-a-date-time sorts above every real time and below +infinity.
std::int64_t ticks(pt::ptime const& time)
{
    // The special values get fixed numbers, as they have no distance from a date; real times count
    // from the earliest date the library can hold, so their ticks are not negative.
    if (time.is_neg_infinity())
        return INT64_MIN;
    if (time.is_pos_infinity())
        return INT64_MAX;
    if (time.is_not_a_date_time())
        return INT64_MAX - 1;
    return (time - pt::ptime(boost::gregorian::date(1400, 1, 1))).ticks();
}

} // namespace

// A storepoint whose name is exactly the given one.
struct storepoint_name_pred {
    explicit storepoint_name_pred(std::string name) : m_name(std::move(name)) {}
    bool operator()(std::shared_ptr<Storepoint> const& storepoint) const
    {
        return storepoint->name() == wxString::FromUTF8(m_name);
    }
    // UTF-8 text, turned into a wxString at each comparison.
    std::string m_name;
};

// The bridge between the organisations and the rest of the program: layout and notes are asked of
// the project at each call, so a switch of the active layout needs no notice here, while measuring
// and date positions go to the view when there is one.
class ProjectManager::OrganizationServices final : public OrganizationContext,
                                                  public TextMeasurer,
                                                  public DateMapper {
public:
    explicit OrganizationServices(ProjectManager& project) : m_project(project) {}

    std::shared_ptr<LayoutData> activeLayout() const override { return m_project.getActiveLayout(); }
    std::vector<CpmNoteAnchor*> cpmNotes() const override { return m_project.balloonNotepad().cpmNotes(); }

    Extent measure(wxString const& text, wxFont const* font) const override
    {
        if (m_measurer != nullptr)
            return m_measurer->measure(text, font);
        // Without a view nothing is drawn: the font's pixel size keeps rows apart as a drawing would.
        double const pixels = (font != nullptr && font->IsOk() ? font->GetPointSize() : 8) * 4.0 / 3.0;
        // A 9 point font gives rows of 12 pixels and 6 pixels a character, so ten characters
        // measure 60 by 12. A missing or invalid font counts as 8 points.
        return Extent{0.5 * pixels * static_cast<double>(text.length()), pixels};
    }

    double toX(boost::posix_time::ptime const& date) const override
    {
        // Without a mapper every date lies at 0, so positions say nothing about the order of dates
        // then.
        return m_mapper != nullptr ? m_mapper->toX(date) : 0.0;
    }

    // Borrowed from the view and null without one; whoever sets them must keep them alive until
    // they are replaced or set to null.
    TextMeasurer const* m_measurer = nullptr;
    DateMapper const* m_mapper = nullptr;

private:
    ProjectManager& m_project;
};

ProjectManager::ProjectManager()
    : m_serializer(std::make_unique<ProjectSerializer>(this)),
      m_services(std::make_unique<OrganizationServices>(*this)),
      m_balloonNotepad(std::make_unique<BalloonNotepad>())
{
    // Comes before the organisations are built, so that the services they are given can already
    // name an active layout.
    addDefaultLayoutIfNecessary();
    m_barOrganization = std::make_unique<ActivityCodeBarOrganization>(*m_services, *m_services);
    m_networkOrganization = std::make_unique<NetworkOrganization>(*m_services, *m_services);
}

void ProjectManager::setOrganizationServices(TextMeasurer const* measurer, DateMapper const* mapper)
{
    // Only the pointers are kept. A view that goes away first has to pass null here, which brings
    // back the estimated sizes and the zero positions.
    m_services->m_measurer = measurer;
    m_services->m_mapper = mapper;
}

ProjectManager::~ProjectManager()
{
    // The organisations hold pointers into the storepoints and the notes; they go first.
    m_barOrganization.reset();
    m_networkOrganization.reset();
    m_serializer.reset();
    // Layouts may outlive the project in someone's hands; they must not call back into it.
    for (LayoutPtr const& layout : m_layouts)
        layout->setProjectManager(nullptr);
    // The active layout need not be in the list, since `removeAllLayouts` empties only that, so it
    // is detached by itself.
    if (m_activeLayout)
        m_activeLayout->setProjectManager(nullptr);
    // Everything that points into the storepoints or holds the toolkit's objects goes here and now; the
    // storepoints themselves, most of a project's memory, are then freed on the release thread so that the
    // close does not wait for them.
    m_balloonNotepad.reset();
    m_services.reset();
    m_layouts.clear();
    m_activeLayout.reset();
    // The copies share ownership with the members, so clearing those below destroys no storepoint
    // on this thread. A pointer to void still runs the right destructor, and a storepoint someone
    // else holds lives on until that holder lets go.
    std::vector<std::shared_ptr<void>> storepoints(m_storepoints.begin(), m_storepoints.end());
    if (m_updateSnapshot)
        storepoints.push_back(m_updateSnapshot);
    m_storepoints.clear();
    m_updateSnapshot.reset();
    releaseInBackground(std::move(storepoints));
}

// ---- Layouts

bool ProjectManager::addDefaultLayoutIfNecessary()
{
    if (!m_layouts.empty()) {
        LOG(WARNING) << "Attempt to add default layout when not needed";
        return false;
    }
    auto const layout = std::make_shared<LayoutData>("Default Layout", this);
    if (!addLayout(layout)) {
        LOG(ERROR) << "Could not add default layout";
        return false;
    }
    // Works only after `addLayout`, as a layout outside the list is refused.
    return setActiveLayout(layout);
}

bool ProjectManager::addLayout(LayoutPtr const& layout)
{
    if (!layout)
        return false;
    if (std::find(m_layouts.begin(), m_layouts.end(), layout) != m_layouts.end()) {
        LOG(ERROR) << "Layout '" << utf8(layout->name()) << "' is already added";
        return false;
    }
    // Names are unique in the list as well as objects, since `getLayout` returns the first layout
    // of a name and a second one could not be reached by it.
    if (getLayout(layout->name())) {
        LOG(WARNING) << "Layout with name '" << utf8(layout->name()) << "' is already added";
        return false;
    }
    m_layouts.push_back(layout);
    return true;
}

bool ProjectManager::setActiveLayout(LayoutPtr const& layout)
{
    if (!layout || std::find(m_layouts.begin(), m_layouts.end(), layout) == m_layouts.end()) {
        LOG(ERROR) << "Cannot find layout '" << (layout ? utf8(layout->name()) : std::string())
                   << "' to make active";
        return false;
    }
    // Set before the signal, so a subscriber that asks for the active layout gets the new one.
    m_activeLayout = layout;
    // The comparisons are kept if one of them is the layout's active storepoint and the project
    // still holds it; otherwise they point at something the project no longer has, or lack the
    // active one, and are cleared below.
    for (ComparedStorepoint const& entry : layout->getComparisons()) {
        if (entry.storepoint == layout->getActiveStorepoint() && hasStorepoint(entry.storepoint)) {
            m_activeLayoutSwitched(m_activeLayout);
            return true;
        }
    }
    // In a project without storepoints there is nothing to check the comparisons against, and they
    // stay as they are.
    if (!m_storepoints.empty())
        layout->clearComparisons();
    m_activeLayoutSwitched(m_activeLayout);
    return true;
}

ProjectManager::LayoutPtr ProjectManager::getLayout(wxString const& name) const
{
    for (LayoutPtr const& layout : m_layouts) {
        if (layout->name() == name)
            return layout;
    }
    return LayoutPtr();
}

bool ProjectManager::removeLayout(LayoutPtr const& layout)
{
    if (m_layouts.size() == 1) {
        LOG(WARNING) << "Attempting to delete the only layout";
        return false;
    }
    auto const found = std::find(m_layouts.begin(), m_layouts.end(), layout);
    if (!layout || found == m_layouts.end()) {
        LOG(ERROR) << "Cannot find layout '" << (layout ? utf8(layout->name()) : std::string())
                   << "' to remove";
        return false;
    }
    // At least two layouts are in the list here: a single one was refused above and an empty list
    // finds nothing. So index 1 exists when the first layout is the one to go.
    if (layout == m_activeLayout)
        setActiveLayout(m_layouts.front() != layout ? m_layouts.front() : m_layouts[1]);
    // Searched again because the switch runs subscribers, which may change the list and leave the
    // earlier iterator invalid.
    m_layouts.erase(std::find(m_layouts.begin(), m_layouts.end(), layout));
    return true;
}

void ProjectManager::removeAllLayouts()
{
    // Empties the list only: the active layout stays held and no signal is sent.
    // `addDefaultLayoutIfNecessary` can add a layout again after this.
    m_layouts.clear();
}

ProjectManager::LayoutPtr ProjectManager::getActiveLayout() const
{
    // Null is logged but still returned, so callers have to check the result.
    if (!m_activeLayout)
        LOG(ERROR) << "NULL active layout";
    return m_activeLayout;
}

void ProjectManager::setWorkRemaining(bool workRemaining)
{
    if (LayoutPtr const layout = getActiveLayout())
        layout->setWorkRemaining(workRemaining);
}

bool ProjectManager::isWorkRemaining() const
{
    LayoutPtr const layout = getActiveLayout();
    return layout && layout->workRemaining();
}

wxString ProjectManager::formatDateTime(pt::ptime const& time) const
{
    LayoutPtr const layout = getActiveLayout();
    // The leading colons pick the free function; without them the name would mean this method.
    // Without a layout a default date format serves.
    return ::formatDateTime(time, m_baseUnit, layout ? layout->dateFormat() : DateFormat());
}

// ---- Storepoints

Storepoint* ProjectManager::activeLayoutStorepoint() const
{
    // Reads the member directly, as no active layout is an ordinary answer here and not worth the
    // error `getActiveLayout` logs.
    return m_activeLayout ? m_activeLayout->SP() : nullptr;
}

bool ProjectManager::isActiveStorepoint(StorepointPtr const& storepoint) const
{
    return m_activeLayout && m_activeLayout->getActiveStorepoint() == storepoint;
}

ProjectManager::StorepointPtr ProjectManager::createBlankStorepoint(wxString const& name,
                                                                    bool standardCalendars)
{
    auto const storepoint = std::make_shared<Storepoint>(name, this, standardCalendars);
    takeFreshCreationTime(m_storepoints, *storepoint);
    m_storepoints.push_back(storepoint);
    // The layout is told of the project's first storepoint before the signal goes out. Later ones
    // leave the layout's choice alone.
    if (m_storepoints.size() == 1 && m_activeLayout)
        m_activeLayout->setNewestAsActive();
    m_storepointAdded(storepoint);
    return storepoint;
}

bool ProjectManager::addStorepoint(StorepointPtr const& storepoint)
{
    if (!storepoint) {
        LOG(ERROR) << "Attempting to add null storepoint";
        return false;
    }
    // A storepoint already held is not entered twice, though the signal is sent again. Its
    // creation time is left as it is, unlike that of a created or branched one, even if another
    // storepoint shares it.
    if (!hasStorepoint(storepoint))
        m_storepoints.push_back(storepoint);
    m_storepointAdded(storepoint);
    return true;
}

ProjectManager::StorepointPtr ProjectManager::branchActiveStorepoint(wxString const& name)
{
    return branchStorepoint(name, m_activeLayout ? m_activeLayout->getActiveStorepoint() : StorepointPtr());
}

ProjectManager::StorepointPtr ProjectManager::branchStorepoint(wxString const& name,
                                                               StorepointPtr const& from)
{
    if (!from) {
        LOG(ERROR) << "Attempting to branch a null storepoint";
        return StorepointPtr();
    }
    StorepointPtr const branch = from->branch(name);
    // Done before the branch is added, so subscribers already see its final creation time.
    takeFreshCreationTime(m_storepoints, *branch);
    addStorepoint(branch);
    return branch;
}

std::vector<ProjectManager::StorepointPtr>::const_iterator
ProjectManager::findStorepoint(boost::uuids::uuid const& uuid) const
{
    // The result points into the vector and is invalid once a storepoint is added or removed; it
    // is the end when no uuid matches.
    return std::find_if(m_storepoints.begin(), m_storepoints.end(),
                        [&](StorepointPtr const& storepoint) { return storepoint->uuid() == uuid; });
}

bool ProjectManager::removeStorepoint(StorepointPtr const& storepoint)
{
    if (!storepoint) {
        LOG(ERROR) << "Attempting to remove null storepoint";
        return false;
    }
    auto const found = std::find(m_storepoints.begin(), m_storepoints.end(), storepoint);
    if (found == m_storepoints.end()) {
        LOG(ERROR) << "Could not find storepoint '" << utf8(storepoint->name()) << "' ("
                   << uuidText(storepoint->uuid()) << ") that was asked to be removed";
        return false;
    }
    bool const wasActive = isActiveStorepoint(storepoint);
    // The argument may refer to the very list entry about to be erased; this copy keeps the
    // storepoint alive for the signal.
    StorepointPtr const removed = *found;
    m_storepoints.erase(found);
    // The layout must let go of a storepoint the project no longer has, and does so before
    // subscribers hear of the removal.
    if (wasActive)
        m_activeLayout->clearComparisons();
    m_storepointRemoved(removed);
    return true;
}

bool ProjectManager::removeStorepoint(boost::uuids::uuid const& uuid)
{
    if (uuid.is_nil()) {
        LOG(ERROR) << "Attempting to remove nil uuid storepoint";
        return false;
    }
    auto const found = findStorepoint(uuid);
    if (found == m_storepoints.end()) {
        LOG(ERROR) << "Could not find storepoint (" << uuidText(uuid) << ") that was asked to be removed";
        return false;
    }
    // Passes a copy, since the other overload erases the entry a plain reference would point to.
    return removeStorepoint(StorepointPtr(*found));
}

bool ProjectManager::replaceStorepoint(boost::uuids::uuid const& uuid, StorepointPtr const& replacement)
{
    if (uuid.is_nil()) {
        LOG(ERROR) << "Attempting to replace nil uuid storepoint";
        return false;
    }
    if (!replacement) {
        LOG(ERROR) << "Attempting to replace storepoint (" << uuidText(uuid) << ") with null storepoint";
        return false;
    }
    auto const found = findStorepoint(uuid);
    if (found == m_storepoints.end()) {
        LOG(ERROR) << "Could not find storepoint (" << uuidText(uuid) << ") to replace";
        return false;
    }
    // Holds the old storepoint past its removal from the list, for the signal.
    StorepointPtr const removed = *found;
    bool const wasActive = isActiveStorepoint(removed);
    // The replacement takes the place of the one it replaces, so the file keeps its order.
    if (hasStorepoint(replacement))
        m_storepoints.erase(found);
    else
        m_storepoints[static_cast<std::size_t>(found - m_storepoints.cbegin())] = replacement;
    if (wasActive)
        m_activeLayout->clearComparisons();
    // Subscribers hear of the removal first and of the newcomer second, both when the list has its
    // final form.
    m_storepointRemoved(removed);
    m_storepointAdded(replacement);
    return true;
}

ProjectManager::StorepointPtr ProjectManager::getStorepoint(boost::uuids::uuid const& uuid) const
{
    auto const found = findStorepoint(uuid);
    return found == m_storepoints.end() ? StorepointPtr() : *found;
}

bool ProjectManager::hasStorepoint(StorepointPtr const& storepoint) const
{
    // Compares pointers, not uuids: a clone counts as not held even if it shares the uuid of a
    // storepoint in the list. `replaceStorepoint` needs this to put a snapshot in its original's
    // place.
    return std::find(m_storepoints.begin(), m_storepoints.end(), storepoint) != m_storepoints.end();
}

ProjectManager::StorepointPtr ProjectManager::getNewestStorepoint() const
{
    StorepointPtr newest;
    pt::ptime newestCreation;
    for (StorepointPtr const& storepoint : m_storepoints) {
        if (!newest) {
            newest = storepoint;
            // Kept beside the best one so far, so that a tie does not walk through all of its
            // activities again.
            newestCreation = latestActivityCreation(*storepoint);
            continue;
        }
        auto const keys = [](Storepoint const& s) {
            // Compared from left to right: a later field counts only when those before it are
            // equal. Through `ticks` a storepoint without a data date ranks above one with a date,
            // given equal creation times.
            return std::make_tuple(ticks(s.creationTime()), ticks(s.dataDate()), ticks(s.proposedDataDate()));
        };
        auto const mine = keys(*storepoint);
        auto const best = keys(*newest);
        if (mine < best)
            continue;
        if (mine > best) {
            newest = storepoint;
            newestCreation = latestActivityCreation(*storepoint);
            continue;
        }
        // Full ties on the three dates go to the newest activity: with latest activities of 09:00
        // and 09:30 the second storepoint wins. If these are equal too, the name that compares
        // greater wins, and with equal names the one earlier in the list stays.
        pt::ptime const created = latestActivityCreation(*storepoint);
        if (ticks(created) < ticks(newestCreation))
            continue;
        if (ticks(created) > ticks(newestCreation) || storepoint->name().compare(newest->name()) > 0) {
            newest = storepoint;
            newestCreation = created;
        }
    }
    return newest;
}

wxString ProjectManager::nextStorepointNameInSequence(wxString const& name) const
{
    std::string const text = name.utf8_string();
    // The first group is lazy so that the second takes all digits at the end: "Update 19" splits
    // into "Update " and "19", where a greedy group would leave only the "9". A name without
    // digits at its end does not match and starts counting at 1.
    static boost::regex const pattern("(.*?)(\\d+$)", boost::regex::perl);
    boost::smatch match;
    std::string base = text;
    long long counter = 1;
    if (boost::regex_match(text, match, pattern)) {
        base = match[1].str();
        // Digits beyond a 32-bit number cannot count up: the whole name becomes the base instead.
        std::string const digits = match[2].str();
        // strtoll sets errno on overflow but never clears it, so an old error would look like one
        // of this call.
        errno = 0;
        long long const value = std::strtoll(digits.c_str(), nullptr, 10);
        // The largest int is shut out too, so the counter starts within an int: 2147483646 goes on
        // to 2147483647, while "Run 3000000000" becomes "Run 3000000000 1".
        if (errno == 0 && value < INT_MAX) {
            counter = value + 1;
        } else {
            base = text;
            counter = 1;
        }
    }
    // Tests for ASCII spaces only, so no byte of a longer UTF-8 character is taken for one and cut
    // off.
    auto const isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    // A space is put before the number below, so the one left over from "Update " would otherwise
    // appear twice.
    while (!base.empty() && isSpace(base.front()))
        base.erase(base.begin());
    while (!base.empty() && isSpace(base.back()))
        base.pop_back();
    // Ends because the list is finite: "Update 9" tries "Update 10", then "Update 11" if that is
    // taken, and so on to the first free name.
    for (;; ++counter) {
        std::string const candidate = base + " " + std::to_string(counter);
        if (std::none_of(m_storepoints.begin(), m_storepoints.end(), storepoint_name_pred(candidate)))
            return wxString::FromUTF8(candidate);
    }
}

ProjectManager::IdToUuid ProjectManager::generateIdtoUuidLookupTable() const
{
    std::vector<StorepointPtr> sorted = m_storepoints;
    // Sorts a copy, so the project keeps its own order; storepoints that compare equal stay in
    // that order among themselves.
    std::stable_sort(sorted.begin(), sorted.end(), storepoint_creation_time_less);
    IdToUuid table;
    for (StorepointPtr const& storepoint : sorted) {
        ActivityManager const& manager = *storepoint->activityManager();
        // emplace does not overwrite, so for an id found in several storepoints the uuid from the
        // one sorted first goes in first.
        for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it)
            table.emplace((*it)->getId(), (*it)->getUuid());
    }
    return table;
}

boost::signals2::connection ProjectManager::subscribeStorepointAdded(StorepointSlot const& slot)
{
    // Dropping the returned connection leaves the slot connected; it takes a disconnect, or a
    // scoped connection, to end it.
    return m_storepointAdded.connect(slot);
}

boost::signals2::connection ProjectManager::subscribeStorepointRemoved(StorepointSlot const& slot)
{
    return m_storepointRemoved.connect(slot);
}

boost::signals2::connection
ProjectManager::subscribeActiveLayoutSwitched(std::function<void(LayoutPtr const&)> const& slot)
{
    return m_activeLayoutSwitched.connect(slot);
}

// ---- Update mode

ProjectManager::StorepointPtr ProjectManager::beginUpdate(wxString const& name, bool branch)
{
    StorepointPtr const active = m_activeLayout ? m_activeLayout->getActiveStorepoint() : StorepointPtr();
    if (!active) {
        LOG(ERROR) << "Cannot begin an update without an active storepoint";
        return StorepointPtr();
    }
    m_updateMode = true;
    // Cloned before any branch is made or edit done, so it holds the state a cancel goes back to.
    m_updateSnapshot = active->clone();
    m_updateBranchUuid = boost::uuids::nil_uuid();
    // Without a branch the active storepoint itself is edited, and the nil uuid tells a cancel
    // that there is no branch to remove.
    if (!branch)
        return active;
    StorepointPtr const made = branchActiveStorepoint(name);
    if (made)
        m_updateBranchUuid = made->uuid();
    return made;
}

void ProjectManager::endUpdate()
{
    // The work done stays in the project; only the way back is given up.
    m_updateSnapshot.reset();
    m_updateBranchUuid = boost::uuids::nil_uuid();
    m_updateMode = false;
}

void ProjectManager::cancelUpdate()
{
    if (!m_updateMode)
        return;
    // With A active and a branch B made from it, a cancel removes B and puts the clone of A at A's
    // place in the list. Without a snapshot only the mode ends.
    if (m_updateSnapshot) {
        // This copy keeps the snapshot alive while the signals below run subscribers, which may
        // change the update state.
        StorepointPtr const snapshot = m_updateSnapshot;
        // The branch this update made goes, found by its own uuid: the storepoint shown now may be any other.
        // After a reopen the branch is no longer known and nothing is removed on a guess.
        if (!m_updateBranchUuid.is_nil() && m_updateBranchUuid != snapshot->uuid())
            removeStorepoint(m_updateBranchUuid);
        // A storepoint deleted during the update stays deleted: its snapshot is not in the project then and
        // must not be shown, or the edits made to it would never be saved.
        bool const restored = replaceStorepoint(snapshot->uuid(), snapshot);
        // Replacing the active storepoint cleared the layout's comparisons, so the layout has to
        // be pointed at the snapshot again.
        if (restored && m_activeLayout)
            m_activeLayout->setActiveStorepoint(snapshot, false);
        m_updateSnapshot.reset();
    }
    m_updateBranchUuid = boost::uuids::nil_uuid();
    m_updateMode = false;
}

void ProjectManager::setBeginUpdateSnapshot(StorepointPtr const& snapshot, boost::uuids::uuid const& branch)
{
    // Sets what a cancel needs but not the update mode; while that is off, `cancelUpdate` does
    // nothing. A nil branch means that none is known.
    m_updateSnapshot = snapshot;
    m_updateBranchUuid = branch;
}

// ---- Settings

wxString ProjectManager::getBaseUnitString() const
{
    std::ostringstream out;
    out << m_baseUnit;
    // A unit that prints as nothing is an error to the caller, not an empty string.
    if (!out || out.str().empty())
        throw boost::bad_lexical_cast();
    return wxString::FromUTF8(out.str());
}

void ProjectManager::setBaseUnits(schedule::BaseUnit unit)
{
    m_baseUnit = unit;
    // Reaches the storepoints the project holds at this moment.
    for (StorepointPtr const& storepoint : m_storepoints)
        storepoint->activityManager()->setBaseUnit(unit);
}

void ProjectManager::setCPMResults(CPMResults const& results)
{
    m_cpmResults = results;
    // Tells results that were set from the empty ones the project starts with.
    m_hasCPMResults = true;
}

// ---- Activity filters

void ProjectManager::getActivityFilters(std::vector<ActivityFilter>& out) const
{
    out = m_filters;
}

void ProjectManager::setActivityFilters(std::vector<ActivityFilter>& in)
{
    // Takes the list as it is, without the check for equal names that `addFilter` makes.
    m_filters = in;
}

bool ProjectManager::addFilter(ActivityFilter const& filter)
{
    for (ActivityFilter const& existing : m_filters) {
        if (existing.getName() == filter.getName()) {
            LOG(WARNING) << "Attempting to add filter with name that already exists: "
                         << utf8(filter.getName());
            return false;
        }
    }
    m_filters.push_back(filter);
    return true;
}

bool ProjectManager::addDefaultFilters()
{
    // Stays not-a-date-time without an active storepoint, and the Lookahead filter is then built
    // from that.
    pt::ptime dataDate(pt::not_a_date_time);
    if (Storepoint const* storepoint = activeLayoutStorepoint())
        dataDate = storepoint->dataDate();
    // A data date in the last month of 9999 looks ahead to the end of the dates.
    pt::ptime const monthLater =
        schedule::steppedWithinDates(dataDate, schedule::BaseSpan(1, schedule::Months));

    struct NumberFilter {
        char const* name;
        char const* field;
        char const* comparison;
        double first;
        // The upper end, which counts for "Within Range"; the 0 in the other rows fills the field.
        double second;
    };
    // The groups overlap: a float of 0 meets both Critical and Near Critical, and unstarted work
    // is also remaining work. The range from 0.01 to 99.99 keeps 0 and 100 percent out of Work
    // In-Progress.
    static NumberFilter const numberFilters[] = {
        {"Critical", "Total Float", "Less Than Or Equal To", 0, 0},
        {"Near Critical", "Total Float", "Less Than", 6, 0},
        {"Remaining Work", "Percent Complete", "Less Than", 100, 0},
        {"Work In-Progress", "Percent Complete", "Within Range", 0.01, 99.99},
        {"Unstarted Work", "Percent Complete", "Is Equal To", 0, 0},
    };
    bool added = false;
    for (NumberFilter const& spec : numberFilters) {
        ActivityFilter filter(spec.name, true);
        NumberCriteria const criteria(spec.field, spec.comparison, spec.first, spec.second);
        filter.addCriteria(&criteria);
        // The call stands on the left so that it runs for each filter; on the right it would be
        // skipped once one had been added. A second run, with all names present, returns false.
        added = addFilter(filter) || added;
    }
    ActivityFilter lookahead("Lookahead", true);
    // Both ends are worked out now, from the data date of this moment.
    DateTimeCriteria const criteria("Current Dates", "Within Range", dataDate, monthLater);
    lookahead.addCriteria(&criteria);
    added = addFilter(lookahead) || added;
    return added;
}

bool ProjectManager::hasLayout(LayoutPtr const& layout) const
{
    return layout && std::find(m_layouts.begin(), m_layouts.end(), layout) != m_layouts.end();
}
