// Writes the sample projects that ship with the program, built here in code and saved by the program's own
// writer, so that they are always in the current file format:
//   makesamples <folder>
// "Construction.qvx": a small building schedule; "Software Release.qvx": a release with activity codes,
// resources, a baseline storepoint and both a bar-chart and a network layout. The layouts take their fonts
// from the toolkit, so this runs with a display (the build runs it under xvfb-run where there is none).

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <wx/app.h>
#include <wx/init.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "layout/codeoptions.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/resources.h"
#include "model/storepoint.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

struct Step {
    char const* id;
    char const* description;
    int days;
    // Codes: phase and team (empty for none).
    char const* phase;
    char const* team;
};

struct Link {
    char const* predecessor;
    char const* successor;
    Relationship::Type type;
    int lag;
};

// A project with the defaults of a new one (standard calendars, cost accounts, the standard codes) and the
// given title and start, holding the steps and links instead of the first activity.
std::unique_ptr<ProjectDocument> newProject(wxString const& title, wxString const& description, gr::date start)
{
    auto document = std::make_unique<ProjectDocument>();
    wxDateTime const day(static_cast<wxDateTime::wxDateTime_t>(start.day()),
                         static_cast<wxDateTime::Month>(start.month() - 1), static_cast<int>(start.year()));
    document->buildNewProject(title, description, day, "5 Day");
    ActivityManager& manager = *document->PM()->getActiveLayout()->SP()->activityManager();
    manager.deleteActivity("10");
    return document;
}

void addSteps(ActivityManager& manager, pt::ptime start, std::vector<Step> const& steps, std::vector<Link> const& links)
{
    for (Step const& step : steps) {
        Activity activity(step.id, schedule::Days);
        activity.setDescription(step.description);
        if (step.days == 0)
            activity.setType(Activity::FinishMilestone);
        schedule::BaseSpan const duration(step.days, schedule::Days);
        activity.setOriginalDuration(duration);
        activity.setDurationAtCompletion(duration);
        activity.setRemainingDuration(duration);
        activity.setCurrentStart(start);
        activity.setCurrentFinish(start + gr::days(std::max(step.days, 1)));
        activity.assignCostAccount(manager.getRootCostAccount());
        manager.createActivity(activity);
        if (*step.phase != '\0')
            manager.assignCode(step.id, "Phase", step.phase);
        if (*step.team != '\0')
            manager.assignCode(step.id, "Responsibility", step.team);
    }
    for (Link const& link : links) {
        Activity const* const predecessor = *manager.getActivityPtr(link.predecessor);
        Activity const* const successor = *manager.getActivityPtr(link.successor);
        Relationship relationship(predecessor, successor, link.type);
        relationship.m_lag = schedule::BaseSpan(link.lag, schedule::Days);
        manager.createRelationship(relationship, false);
    }
}

// The standard codes' placeholder values give way to the sample's own.
void setCodeValues(ActivityManager& manager, wxString const& code, std::vector<wxString> const& values)
{
    for (wxString const value : {"Value 1", "Value 2", "Value 3"})
        manager.deleteActivityCodeValue(code, value);
    for (wxString const& value : values)
        manager.addNewValue(code, value);
}

void scheduleAndGroup(ProjectManager& project, std::vector<wxString> const& groupBy)
{
    auto const layout = project.getActiveLayout();
    Storepoint* const storepoint = layout->SP();
    storepoint->activityManager()->scheduleActivities(storepoint->dataDate(), layout->schedulingOptions());
    layout->syncCodes(groupBy);
    layout->setModified(false);
}

bool save(ProjectManager& project, std::string const& path)
{
    if (!project.serializer().serialize(wxString(path.c_str(), wxConvFile), false)) {
        std::fprintf(stderr, "makesamples: could not write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool construction(std::string const& folder)
{
    gr::date const start(2025, 3, 3);
    auto document = newProject("Construction", "A two-storey office: site works to handover", start);
    ProjectManager& project = *document->PM();
    ActivityManager& manager = *project.getActiveLayout()->SP()->activityManager();
    setCodeValues(manager, "Phase", {"Site", "Structure", "Envelope", "Fit-out", "Handover"});
    setCodeValues(manager, "Responsibility", {"Groundworks", "Concrete", "Roofing", "Mechanical", "Electrical",
                                              "Finishes"});
    std::vector<Step> const steps = {
        {"C1000", "Site set-up and hoarding", 5, "Site", "Groundworks"},
        {"C1010", "Excavate foundations", 8, "Site", "Groundworks"},
        {"C1020", "Pour foundations", 6, "Structure", "Concrete"},
        {"C1030", "Ground floor slab", 5, "Structure", "Concrete"},
        {"C1040", "Frame, ground floor", 10, "Structure", "Concrete"},
        {"C1050", "Frame, first floor", 10, "Structure", "Concrete"},
        {"C1060", "Roof structure and covering", 12, "Envelope", "Roofing"},
        {"C1070", "Windows and external doors", 8, "Envelope", "Finishes"},
        {"C1080", "Mechanical first fix", 12, "Fit-out", "Mechanical"},
        {"C1090", "Electrical first fix", 12, "Fit-out", "Electrical"},
        {"C1100", "Plaster and screed", 10, "Fit-out", "Finishes"},
        {"C1110", "Second fix and commissioning", 10, "Fit-out", "Mechanical"},
        {"C1120", "Decoration and floor finishes", 8, "Fit-out", "Finishes"},
        {"C1130", "Snagging and handover", 0, "Handover", ""},
    };
    std::vector<Link> const links = {
        {"C1000", "C1010", Relationship::FinishToStart, 0}, {"C1010", "C1020", Relationship::FinishToStart, 0},
        {"C1020", "C1030", Relationship::FinishToStart, 2}, {"C1030", "C1040", Relationship::FinishToStart, 3},
        {"C1040", "C1050", Relationship::StartToStart, 5},  {"C1040", "C1050", Relationship::FinishToFinish, 4},
        {"C1050", "C1060", Relationship::FinishToStart, 0}, {"C1060", "C1070", Relationship::StartToStart, 4},
        {"C1070", "C1080", Relationship::FinishToStart, 0}, {"C1080", "C1090", Relationship::StartToStart, 2},
        {"C1090", "C1100", Relationship::FinishToStart, 0}, {"C1080", "C1100", Relationship::FinishToStart, 0},
        {"C1100", "C1110", Relationship::FinishToStart, 5}, {"C1100", "C1120", Relationship::FinishToStart, 7},
        {"C1110", "C1130", Relationship::FinishToStart, 0}, {"C1120", "C1130", Relationship::FinishToStart, 0},
    };
    addSteps(manager, pt::ptime(start), steps, links);
    scheduleAndGroup(project, {"Phase"});
    return save(project, folder + "/Construction.qvx");
}

bool softwareRelease(std::string const& folder)
{
    gr::date const start(2025, 6, 2);
    auto document = newProject("Software Release", "Release 2.0: from planning to general availability", start);
    ProjectManager& project = *document->PM();
    ActivityManager& manager = *project.getActiveLayout()->SP()->activityManager();
    setCodeValues(manager, "Phase", {"Plan", "Build", "Test", "Release"});
    setCodeValues(manager, "Responsibility", {"Product", "Development", "Quality", "Operations"});
    std::vector<Step> const steps = {
        {"R100", "Agree release scope", 5, "Plan", "Product"},
        {"R110", "Design the new features", 10, "Plan", "Development"},
        {"R200", "Build the sync service", 20, "Build", "Development"},
        {"R210", "Build the reporting screens", 15, "Build", "Development"},
        {"R220", "Migrate the database", 8, "Build", "Operations"},
        {"R300", "Write the test plan", 5, "Test", "Quality"},
        {"R310", "System test", 15, "Test", "Quality"},
        {"R320", "Beta with pilot customers", 10, "Test", "Product"},
        {"R400", "Release notes and documentation", 5, "Release", "Product"},
        {"R410", "Production roll-out", 3, "Release", "Operations"},
        {"R420", "General availability", 0, "Release", "Product"},
    };
    std::vector<Link> const links = {
        {"R100", "R110", Relationship::FinishToStart, 0}, {"R110", "R200", Relationship::FinishToStart, 0},
        {"R110", "R210", Relationship::StartToStart, 5},  {"R110", "R220", Relationship::FinishToStart, 2},
        {"R110", "R300", Relationship::FinishToStart, 0}, {"R200", "R310", Relationship::FinishToStart, 0},
        {"R210", "R310", Relationship::FinishToStart, 0}, {"R220", "R310", Relationship::FinishToStart, 0},
        {"R300", "R310", Relationship::FinishToStart, 0}, {"R310", "R320", Relationship::FinishToStart, 0},
        {"R320", "R400", Relationship::FinishToFinish, 0}, {"R320", "R410", Relationship::FinishToStart, 0},
        {"R400", "R420", Relationship::FinishToStart, 0}, {"R410", "R420", Relationship::FinishToStart, 0},
    };
    addSteps(manager, pt::ptime(start), steps, links);

    // The people and the test lab, assigned where the work needs them.
    struct Crew {
        char const* name;
        Resource::Type type;
        char const* unit;
        double maximum;
        long rate;
    };
    std::vector<std::shared_ptr<Resource>> crews;
    for (Crew const& crew : {Crew{"Developers", Resource::Labor, "people", 6, 95000},
                             Crew{"Testers", Resource::Labor, "people", 3, 70000},
                             Crew{"Product owner", Resource::Labor, "people", 1, 90000},
                             Crew{"Test lab", Resource::NonLabor, "units", 2, 40000}}) {
        auto resource = std::make_shared<Resource>(crew.name, crew.type, crew.unit, crew.maximum, schedule::Days,
                                                   8.0, currency_t(crew.rate), currency_t(0));
        manager.resourceLibrary().addResource(resource);
        crews.push_back(resource);
    }
    struct Use {
        char const* activity;
        int crew;
        double allocation;
    };
    for (Use const& use : {Use{"R110", 0, 2}, Use{"R200", 0, 3}, Use{"R210", 0, 2}, Use{"R220", 0, 1},
                           Use{"R300", 1, 1}, Use{"R310", 1, 3}, Use{"R310", 3, 2}, Use{"R320", 2, 1},
                           Use{"R100", 2, 1}, Use{"R400", 2, 1}}) {
        Activity const* const activity = *manager.getActivityPtr(use.activity);
        manager.resourceLibrary().addAssignment(ResourceAssignment(activity, crews[std::size_t(use.crew)],
                                                                   ResourceAssignment::Base, use.allocation,
                                                                   ResourceAssignment::AccrueAt(0)));
    }
    scheduleAndGroup(project, {"Phase"});

    // The plan as agreed is kept as the baseline; the current schedule has slipped the build by a week.
    auto const layout = project.getActiveLayout();
    std::shared_ptr<Storepoint> const baseline = layout->getActiveStorepoint();
    baseline->setName("Baseline");
    baseline->setCreationTime(pt::ptime(gr::date(2025, 5, 26), pt::hours(9)));
    auto const current = project.branchStorepoint("Current", baseline);
    current->setCreationTime(pt::ptime(gr::date(2025, 6, 30), pt::hours(9)));
    layout->setActiveStorepoint(current, true);
    ActivityManager& now = *current->activityManager();
    Activity build = **now.getActivityPtr("R200");
    schedule::BaseSpan const longer(25, schedule::Days);
    build.setOriginalDuration(longer);
    build.setDurationAtCompletion(longer);
    build.setRemainingDuration(longer);
    now.setActivity(build, "R200");
    layout->addComparison(baseline, false);
    scheduleAndGroup(project, {"Phase"});

    // The same schedule as a time-scaled network, one line per team.
    auto const network = layout->branch("Network");
    network->currentView = NETWORK_VIEW;
    network->syncCodes(std::vector<wxString>{"Responsibility"});
    network->setModified(false);
    project.addLayout(network);
    layout->setName("Bar Chart");
    layout->setModified(false);
    return save(project, folder + "/Software Release.qvx");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makesamples <folder>\n");
        return 2;
    }
    std::string const folder = argv[1];
    wxApp::SetInstance(new wxApp);
    wxInitializer init(argc, argv);
    if (!init.IsOk()) {
        std::fprintf(stderr, "makesamples: the toolkit could not start (is there a display?)\n");
        return 1;
    }
    // Creation times come from one fixed clock, so that the samples' dates do not follow the day of the build.
    schedule::ScopedClock const clock(pt::ptime(gr::date(2025, 1, 6), pt::hours(9)));
    return construction(folder) && softwareRelease(folder) ? 0 : 1;
}
