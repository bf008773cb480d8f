#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/container_hash/hash.hpp>
#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "exchangeoptions/sdefoptions.h"
#include "libschedule/src/baseunit.h"
#include "model/cpmparams.h"
#include "model/cpmresults.h"
#include "model/projectaccess.h"

class ActivityCodeBarOrganization;
class ActivityFilter;
class BalloonNotepad;
class DateMapper;
class NetworkOrganization;
class TextMeasurer;
class LayoutData;
class ProjectSerializer;
class Storepoint;

// The root object of one open project: its settings, storepoints, activity filters, layouts with the active
// one, the progress-update mode with its snapshot, and the serializer that writes and reads its file.
// Storepoints and layouts are kept in the order they joined the project, so the file lists them the same
// way every time it is saved.
//
// It also owns the two organisations that arrange the activities into bar-chart rows and network lines, and
// the balloon notes of the CPM checker. The organisations measure text and map dates through the view that
// draws the project (setOrganizationServices); until one is bound they lay out by font size and put
// floating copies at x 0, which only a drag in a view ever shows.
class ProjectManager : public ProjectAccess {
public:
    using LayoutPtr = std::shared_ptr<LayoutData>;
    using StorepointPtr = std::shared_ptr<Storepoint>;
    using IdToUuid = std::unordered_map<wxString, boost::uuids::uuid, boost::hash<wxString>>;
    using SdefCodeMapping = std::vector<std::pair<qvlexp::SdefCodeMappingId, wxString>>;

    ProjectManager();
    ProjectManager(ProjectManager const&) = delete;
    ProjectManager& operator=(ProjectManager const&) = delete;
    ~ProjectManager();

    // ---- Layouts
    bool addDefaultLayoutIfNecessary();
    bool addLayout(LayoutPtr const& layout);
    bool setActiveLayout(LayoutPtr const& layout);
    LayoutPtr getLayout(wxString const& name) const;
    bool hasLayout(LayoutPtr const& layout) const;
    bool removeLayout(LayoutPtr const& layout);
    // Every layout is removed; the active one stays referenced until another is made active. Only the file
    // reader uses this, before it adds the layouts it reads.
    void removeAllLayouts();
    LayoutPtr getActiveLayout() const;
    std::vector<LayoutPtr> const& layouts() const { return m_layouts; }
    void setWorkRemaining(bool workRemaining);
    bool isWorkRemaining() const;
    wxString formatDateTime(boost::posix_time::ptime const& time) const;

    // ---- Storepoints
    StorepointPtr createBlankStorepoint(wxString const& name, bool standardCalendars);
    bool addStorepoint(StorepointPtr const& storepoint);
    StorepointPtr branchActiveStorepoint(wxString const& name);
    StorepointPtr branchStorepoint(wxString const& name, StorepointPtr const& from);
    bool removeStorepoint(StorepointPtr const& storepoint);
    bool removeStorepoint(boost::uuids::uuid const& uuid);
    bool replaceStorepoint(boost::uuids::uuid const& uuid, StorepointPtr const& replacement);
    StorepointPtr getStorepoint(boost::uuids::uuid const& uuid) const override;
    bool hasStorepoint(StorepointPtr const& storepoint) const override;
    StorepointPtr getNewestStorepoint() const override;
    std::vector<StorepointPtr> const& storepoints() const override { return m_storepoints; }
    wxString nextStorepointNameInSequence(wxString const& name) const;
    IdToUuid generateIdtoUuidLookupTable() const;
    boost::signals2::connection subscribeStorepointAdded(StorepointSlot const& slot) override;
    boost::signals2::connection subscribeStorepointRemoved(StorepointSlot const& slot) override;
    boost::signals2::connection
    subscribeActiveLayoutSwitched(std::function<void(LayoutPtr const&)> const& slot);

    // ---- Update mode
    StorepointPtr beginUpdate(wxString const& name, bool branch);
    void endUpdate();
    void cancelUpdate();
    bool isUpdateMode() const { return m_updateMode; }
    StorepointPtr const& beginUpdateSnapshot() const { return m_updateSnapshot; }
    // For the file reader, which restores both as they were saved, and for taking back the end of an update.
    void setUpdateMode(bool updateMode) { m_updateMode = updateMode; }
    // The branch an update made is given back with its snapshot, so that cancelling removes it again.
    void setBeginUpdateSnapshot(StorepointPtr const& snapshot,
                                boost::uuids::uuid const& branch = boost::uuids::uuid());
    // The storepoint a branching update made; nil when the update works in place or is not known.
    boost::uuids::uuid const& updateBranchUuid() const { return m_updateBranchUuid; }

    // ---- Settings
    schedule::BaseUnit baseUnit() const override { return m_baseUnit; }
    wxString projectTitle() const override { return m_title; }
    SharedText projectTitleText() const override { return m_title; }
    Storepoint* activeLayoutStorepoint() const override;
    // Throws boost::bad_lexical_cast for a unit without a text.
    wxString getBaseUnitString() const;
    void setBaseUnits(schedule::BaseUnit unit);
    CPMParams& getCPMParams() { return m_cpmParams; }
    void setCPMParams(CPMParams const& params) { m_cpmParams = params; }
    CPMResults& getCPMResults() { return m_cpmResults; }
    void setCPMResults(CPMResults const& results);
    bool hasCPMResults() const { return m_hasCPMResults; }

    // ---- Activity filters
    void getActivityFilters(std::vector<ActivityFilter>& out) const;
    void setActivityFilters(std::vector<ActivityFilter>& in);
    std::vector<ActivityFilter> const& activityFilters() const { return m_filters; }
    bool addFilter(ActivityFilter const& filter);
    bool addDefaultFilters();

    ProjectSerializer& serializer() { return *m_serializer; }

    // ---- Organisations and balloon notes
    ActivityCodeBarOrganization& barOrganization() { return *m_barOrganization; }
    NetworkOrganization& networkOrganization() { return *m_networkOrganization; }
    BalloonNotepad& balloonNotepad() { return *m_balloonNotepad; }
    // The drawing view lends its text measurement and date scale; null unbinds (the view is going away).
    void setOrganizationServices(TextMeasurer const* measurer, DateMapper const* mapper);

    // Layouts whose printed footer shows the title unchanged share its buffer.
    SharedText m_title;
    wxString m_description;
    // The project information that Microsoft Project files bring in and take out; the project file keeps it
    // so that a project imported, saved and exported again still carries it.
    wxString m_company;
    wxString m_manager;
    wxString m_comments;
    wxString m_subject;
    wxString m_author;
    wxString m_category;
    wxString m_keywords;
    int m_revision = 0;
    boost::posix_time::ptime m_creationTime;
    // Microsoft Project's setting that new tasks start on the current date.
    std::uint8_t m_newTasksStartToday = 0;

    // SDEF export settings, in the order the SDEF export options carry them.
    std::string m_sdefProjectName;
    std::string m_sdefProjectIdentifier;
    std::string m_sdefContractNumber;
    std::string m_sdefContractorName;
    bool m_sdefYearlessHolidays = true;
    bool m_sdefAlphanumericCalendarCodes = true;
    bool m_sdefAlphanumericActivityIds = true;
    bool m_sdefNegativeLag = true;
    bool m_sdefExtendedConstraintTypes = true;
    // Kept sorted by field.
    SdefCodeMapping m_sdefCodeMapping;

    bool m_saveCompressed = false;

private:
    std::vector<StorepointPtr>::const_iterator findStorepoint(boost::uuids::uuid const& uuid) const;
    bool isActiveStorepoint(StorepointPtr const& storepoint) const;

    schedule::BaseUnit m_baseUnit = schedule::Days;
    CPMParams m_cpmParams;
    CPMResults m_cpmResults;
    bool m_hasCPMResults = false;
    std::vector<StorepointPtr> m_storepoints;
    std::vector<ActivityFilter> m_filters;
    std::vector<LayoutPtr> m_layouts;
    LayoutPtr m_activeLayout;
    bool m_updateMode = false;
    StorepointPtr m_updateSnapshot;
    // The storepoint a branching update made; nil when the update works in place or is not known.
    boost::uuids::uuid m_updateBranchUuid{};
    std::unique_ptr<ProjectSerializer> m_serializer;
    // The organisations' view of the project and of the drawing view's services.
    class OrganizationServices;
    std::unique_ptr<OrganizationServices> m_services;
    std::unique_ptr<BalloonNotepad> m_balloonNotepad;
    std::unique_ptr<ActivityCodeBarOrganization> m_barOrganization;
    std::unique_ptr<NetworkOrganization> m_networkOrganization;
    boost::signals2::signal<void(LayoutPtr const&)> m_activeLayoutSwitched;
    boost::signals2::signal<void(StorepointPtr const&)> m_storepointAdded;
    boost::signals2::signal<void(StorepointPtr const&)> m_storepointRemoved;
};
