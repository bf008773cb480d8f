#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "libschedule/src/baseunit.h"
#include "model/sharedtext.h"

class Storepoint;

// What storepoints and layouts ask of the project that holds them. The project manager sits above the
// model and the layouts, so they reach it through this face rather than through its class.
class ProjectAccess {
public:
    using StorepointSlot = std::function<void(std::shared_ptr<Storepoint> const&)>;

    // The unit of every storepoint's schedule.
    virtual schedule::BaseUnit baseUnit() const = 0;
    // The project's title, its first information text.
    virtual wxString projectTitle() const = 0;
    // The same title as a text whose copies share its buffer.
    virtual SharedText projectTitleText() const { return SharedText(projectTitle()); }
    // The storepoint the active layout shows; null when it shows none.
    virtual Storepoint* activeLayoutStorepoint() const = 0;
    virtual std::shared_ptr<Storepoint> getNewestStorepoint() const = 0;
    virtual bool hasStorepoint(std::shared_ptr<Storepoint> const& storepoint) const = 0;
    // In the order they joined the project.
    virtual std::vector<std::shared_ptr<Storepoint>> const& storepoints() const = 0;
    // Empty when no storepoint has the uuid.
    virtual std::shared_ptr<Storepoint> getStorepoint(boost::uuids::uuid const& uuid) const = 0;
    virtual boost::signals2::connection subscribeStorepointAdded(StorepointSlot const& slot) = 0;
    virtual boost::signals2::connection subscribeStorepointRemoved(StorepointSlot const& slot) = 0;

protected:
    ~ProjectAccess() = default;
};
