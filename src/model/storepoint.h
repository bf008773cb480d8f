#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <boost/any.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

class Activity;
class ActivityIdComponents;
class ActivityManager;
class ProjectAccess;

// One named version of the schedule inside a project: its own activity manager plus what belongs to the
// version as a whole (identity, data dates, the step for numbering new activities, free metadata). Always
// held by a shared pointer.
class Storepoint {
public:
    // project may be null (a storepoint outside any project: the clipboard, tests); the schedule then
    // counts in days.
    Storepoint(wxString const& name, ProjectAccess* project, bool standardCalendars);
    Storepoint(Storepoint const&) = delete;
    Storepoint& operator=(Storepoint const&) = delete;

    ProjectAccess* projectManager() const { return m_projectManager; }
    wxString const& name() const { return m_name; }
    void setName(wxString const& name) { m_name = name; }
    boost::uuids::uuid const& uuid() const { return m_uuid; }
    void setUuid(boost::uuids::uuid const& uuid) { m_uuid = uuid; }
    boost::uuids::uuid const& parentUuid() const { return m_parentUuid; }
    void setParentUuid(boost::uuids::uuid const& uuid) { m_parentUuid = uuid; }
    boost::posix_time::ptime const& creationTime() const { return m_creationTime; }
    void setCreationTime(boost::posix_time::ptime const& time) { m_creationTime = time; }
    std::shared_ptr<ActivityManager> const& activityManager() const { return m_activityManager; }

    std::int32_t IDIncrement() const { return m_idIncrement; }
    bool setIDIncrement(int increment);
    boost::posix_time::ptime const& dataDate() const { return m_dataDate; }
    boost::posix_time::ptime const& proposedDataDate() const { return m_proposedDataDate; }
    // Both keep the day at 00:00; special values are stored as they are.
    void setDataDate(boost::posix_time::ptime const& date);
    void setProposedDataDate(boost::posix_time::ptime const& date);
    void setProjectStart(boost::posix_time::ptime const& start);
    boost::posix_time::ptime const& getProjectStart() const;

    // A new version derived from this one: new uuid, this one as parent, created now, a deep copy of the
    // schedule.
    std::shared_ptr<Storepoint> branch(wxString const& name) const;
    // An exact copy with the same identity (name, uuid, parent, creation time).
    std::shared_ptr<Storepoint> clone() const;

    bool hasMetadata(std::string const& key) const;
    boost::any& metadata(std::string const& key);
    // Throws std::runtime_error for a key that is not there.
    boost::any const& metadata(std::string const& key) const;
    std::unordered_map<std::string, boost::any> const& allMetadata() const { return m_metadata; }

    // An ID for a new activity placed after the activity id, leaving room between neighbours.
    wxString getNewActivityIdAfterId(wxString const& id) const;
    // An ID shaped like the pattern; an increment of 0 uses this storepoint's step.
    wxString getNewActivityIdWithId(ActivityIdComponents const& pattern, unsigned base, unsigned increment,
                                    unsigned offset, std::unordered_set<unsigned> const& usedNumbers) const;
    // Whether the activity takes part in the update period between the data date and the proposed one.
    bool isInUpdateRange(Activity const* activity) const;

private:
    void copyVersionFrom(Storepoint const& other);

    ProjectAccess* m_projectManager;
    wxString m_name;
    boost::uuids::uuid m_uuid;
    boost::uuids::uuid m_parentUuid;
    boost::posix_time::ptime m_creationTime;
    std::shared_ptr<ActivityManager> m_activityManager;
    std::int32_t m_idIncrement = 10;
    boost::posix_time::ptime m_dataDate;
    boost::posix_time::ptime m_proposedDataDate;
    std::unordered_map<std::string, boost::any> m_metadata;
};

bool storepoint_name_less(std::shared_ptr<Storepoint> const& a, std::shared_ptr<Storepoint> const& b);
bool storepoint_data_date_less(std::shared_ptr<Storepoint> const& a, std::shared_ptr<Storepoint> const& b);
bool storepoint_creation_time_less(std::shared_ptr<Storepoint> const& a,
                                   std::shared_ptr<Storepoint> const& b);
