// Writes the sample projects that ship with the program, built here in code, scheduled by the program's own
// scheduler and saved by its own writer, so that they are always in the current file format and open exactly
// as they were written:
//   makesamples <folder>
// "Construction.qvx": a two-storey office; "Software Release.qvx": a release with resources and a network
// layout beside the bar chart. Each keeps the plan as agreed in a storepoint "Baseline" that its layouts
// compare the current schedule with, runs its critical path through a few activities with the others
// floating beside it, and explains its one open start and one open finish, so that the CPM checker finds
// nothing to report. The layouts take their fonts from the toolkit, so this runs with a display (the build
// runs it under xvfb-run where there is none).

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
#include "model/explanation.h"
#include "model/relationship.h"
#include "model/resources.h"
#include "model/storepoint.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

// What an activity is: a task, or a milestone at its start or its finish.
enum class Kind { Task, Start, Finish };

struct Step {
    char const* id;
    char const* description;
    int days;
    // Codes: phase and team (empty for none).
    char const* phase;
    char const* team;
    Kind kind = Kind::Task;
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

void setDuration(Activity& activity, int days)
{
    schedule::BaseSpan const duration(days, schedule::Days);
    activity.setOriginalDuration(duration);
    activity.setDurationAtCompletion(duration);
    activity.setRemainingDuration(duration);
}

void addSteps(ActivityManager& manager, pt::ptime start, std::vector<Step> const& steps, std::vector<Link> const& links)
{
    for (Step const& step : steps) {
        Activity activity(step.id, schedule::Days);
        activity.setDescription(step.description);
        if (step.kind == Kind::Start)
            activity.setType(Activity::StartMilestone);
        else if (step.kind == Kind::Finish)
            activity.setType(Activity::FinishMilestone);
        setDuration(activity, step.days);
        // Placeholders: the scheduler gives every activity its dates before the file is written.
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

// Every schedule has a first and a last activity; saying why they are open leaves the checker nothing to ask.
void explainEnds(ActivityManager& manager, char const* first, char const* last)
{
    manager.setExplanation(*manager.getActivityPtr(first),
                           Explanation("The start of the project: nothing comes before it.", OpenStartExplanation));
    manager.setExplanation(*manager.getActivityPtr(last),
                           Explanation("The end of the project: nothing follows it.", OpenFinishExplanation));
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

// The schedule as agreed, on the day it was agreed, becomes the storepoint "Baseline"; the work goes on in a
// branch of it, "Current", kept on the day of the last update, where change() makes what has changed since.
// The layout shows the current schedule and draws the baseline's bars beside it.
bool keepBaseline(ProjectManager& project, std::vector<wxString> const& groupBy, void (*change)(ActivityManager&),
                  pt::ptime agreed, pt::ptime updated)
{
    auto const layout = project.getActiveLayout();
    std::shared_ptr<Storepoint> const baseline = layout->getActiveStorepoint();
    baseline->setName("Baseline");
    baseline->setCreationTime(agreed);
    auto const current = project.branchStorepoint("Current", baseline);
    // The layout follows the newest storepoint: the current one is newer than the baseline.
    current->setCreationTime(updated);
    if (!layout->setActiveStorepoint(current, true) || !layout->addComparison(baseline, false)) {
        std::fprintf(stderr, "makesamples: the layout cannot compare the current schedule with the baseline\n");
        return false;
    }
    change(*current->activityManager());
    // The comparison's bar styles are made from the layout's own, in the baseline's colour.
    layout->syncComparisonBars();
    scheduleAndGroup(project, groupBy);
    return true;
}

bool save(ProjectManager& project, std::string const& path)
{
    if (!project.serializer().serialize(wxString(path.c_str(), wxConvFile), false)) {
        std::fprintf(stderr, "makesamples: could not write %s\n", path.c_str());
        return false;
    }
    return true;
}

// The successor waits the given working days longer after its predecessor.
void delay(ActivityManager& manager, char const* predecessor, char const* successor, int days)
{
    Activity const* const from = *manager.getActivityPtr(predecessor);
    Activity const* const to = *manager.getActivityPtr(successor);
    Relationship relationship = *manager.getRelationship(from, to, Relationship::FinishToStart);
    manager.deleteRelationship(relationship);
    relationship.m_lag = schedule::BaseSpan(days, schedule::Days);
    manager.createRelationship(relationship, false);
}

void lengthen(ActivityManager& manager, char const* id, int days)
{
    Activity activity = **manager.getActivityPtr(id);
    setDuration(activity, days);
    manager.setActivity(activity, id);
}

bool construction(std::string const& folder)
{
    gr::date const start(2025, 3, 3);
    auto document = newProject("Construction", "A two-storey office: site works to handover", start);
    ProjectManager& project = *document->PM();
    ActivityManager& manager = *project.getActiveLayout()->SP()->activityManager();
    setCodeValues(manager, "Phase", {"Site", "Structure", "Envelope", "Fit-out", "Handover"});
    setCodeValues(manager, "Responsibility", {"Groundworks", "Concrete", "Steel", "Roofing", "Mechanical",
                                              "Electrical", "Finishes", "Landscape"});
    // The critical path runs through the structure and the fit-out; site works, procurement, services and
    // external works float beside it.
    std::vector<Step> const steps = {
        {"C1000", "Notice to proceed", 0, "Site", "", Kind::Start},
        {"C1010", "Site set-up and hoarding", 5, "Site", "Groundworks"},
        {"C1020", "Site drainage", 10, "Site", "Groundworks"},
        {"C1030", "Utility connections", 15, "Site", "Groundworks"},
        {"C1040", "Approve steel shop drawings", 10, "Structure", "Steel"},
        {"C1050", "Fabricate steelwork", 12, "Structure", "Steel"},
        {"C1060", "Order windows", 5, "Envelope", "Finishes"},
        {"C1070", "Manufacture windows", 30, "Envelope", "Finishes"},
        {"C1080", "Discharge planning conditions", 15, "Site", ""},
        {"C1090", "Install tower crane", 3, "Structure", "Steel"},
        {"C1100", "Excavate and pour foundations", 25, "Structure", "Concrete"},
        {"C1200", "Erect structural frame", 40, "Structure", "Steel"},
        {"C1300", "Roof and external walls", 30, "Envelope", "Roofing"},
        {"C1320", "Install windows", 10, "Envelope", "Finishes"},
        {"C1330", "Strike scaffold", 5, "Envelope", "Roofing"},
        {"C1400", "Internal partitions and ceilings", 35, "Fit-out", "Finishes"},
        {"C1410", "Mechanical first fix", 15, "Fit-out", "Mechanical"},
        {"C1420", "Electrical first fix", 15, "Fit-out", "Electrical"},
        {"C1430", "Commissioning", 8, "Fit-out", "Mechanical"},
        {"C1440", "Install lift", 20, "Fit-out", "Mechanical"},
        {"C1450", "Decoration", 15, "Fit-out", "Finishes"},
        {"C1460", "Floor finishes", 10, "Fit-out", "Finishes"},
        {"C1510", "External works", 20, "Handover", "Landscape"},
        {"C1520", "Landscaping", 5, "Handover", "Landscape"},
        {"C1610", "Fire certificate", 5, "Handover", ""},
        {"C1900", "Practical completion", 0, "Handover", "", Kind::Finish},
    };
    using R = Relationship;
    std::vector<Link> const links = {
        // The critical path.
        {"C1000", "C1100", R::FinishToStart, 0}, {"C1100", "C1200", R::FinishToStart, 0},
        {"C1200", "C1300", R::FinishToStart, 0}, {"C1300", "C1400", R::FinishToStart, 0},
        {"C1400", "C1900", R::FinishToStart, 0},
        // Site works, done before the walls go up.
        {"C1000", "C1010", R::FinishToStart, 0}, {"C1010", "C1020", R::FinishToStart, 0},
        {"C1020", "C1030", R::FinishToStart, 0}, {"C1030", "C1300", R::FinishToStart, 0},
        {"C1000", "C1080", R::FinishToStart, 0}, {"C1080", "C1200", R::FinishToStart, 0},
        // Steel and the crane, ready for the frame.
        {"C1000", "C1040", R::FinishToStart, 0}, {"C1040", "C1050", R::FinishToStart, 0},
        {"C1050", "C1200", R::FinishToStart, 0}, {"C1100", "C1090", R::StartToStart, 15},
        {"C1090", "C1200", R::FinishToStart, 0},
        // Windows: ordered once the foundations are in, fitted once the frame stands.
        {"C1100", "C1060", R::FinishToStart, 0}, {"C1060", "C1070", R::FinishToStart, 0},
        {"C1070", "C1320", R::FinishToStart, 0}, {"C1200", "C1320", R::FinishToStart, 0},
        {"C1320", "C1400", R::FinishToStart, 0},
        // Services and finishes inside the closed building.
        {"C1300", "C1410", R::FinishToStart, 0}, {"C1410", "C1420", R::StartToStart, 5},
        {"C1410", "C1430", R::FinishToStart, 0}, {"C1420", "C1430", R::FinishToStart, 0},
        {"C1300", "C1440", R::FinishToStart, 0}, {"C1440", "C1430", R::FinishToStart, 0},
        {"C1430", "C1610", R::FinishToStart, 0}, {"C1610", "C1900", R::FinishToStart, 0},
        {"C1400", "C1450", R::StartToStart, 15}, {"C1450", "C1460", R::StartToStart, 5},
        {"C1450", "C1900", R::FinishToStart, 0}, {"C1460", "C1900", R::FinishToStart, 0},
        // Outside, once the scaffold is down.
        {"C1300", "C1330", R::FinishToStart, 0}, {"C1330", "C1510", R::FinishToStart, 0},
        {"C1510", "C1520", R::FinishToStart, 0}, {"C1520", "C1900", R::FinishToStart, 0},
    };
    addSteps(manager, pt::ptime(start), steps, links);
    explainEnds(manager, "C1000", "C1900");
    scheduleAndGroup(project, {"Phase"});
    // Since the baseline the frame has taken three working days longer.
    if (!keepBaseline(project, {"Phase"}, [](ActivityManager& current) { lengthen(current, "C1200", 43); },
                      pt::ptime(gr::date(2025, 2, 24), pt::hours(9)), pt::ptime(gr::date(2025, 4, 28), pt::hours(9))))
        return false;
    project.getActiveLayout()->setName("Bar Chart");
    project.getActiveLayout()->setModified(false);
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
    // The critical path: scope, the sync service, system test, general availability.
    std::vector<Step> const steps = {
        {"R100", "Agree release scope", 5, "Plan", "Product"},
        {"R110", "Design the reporting screens", 8, "Plan", "Development"},
        {"R200", "Build the sync service", 20, "Build", "Development"},
        {"R210", "Build the reporting screens", 10, "Build", "Development"},
        {"R220", "Migrate the database", 8, "Build", "Operations"},
        {"R230", "Update the public API reference", 5, "Build", "Development"},
        {"R300", "Write the test plan", 5, "Test", "Quality"},
        {"R305", "Prepare the test environments", 5, "Test", "Operations"},
        {"R310", "System test", 15, "Test", "Quality"},
        {"R320", "Beta with pilot customers", 8, "Test", "Product"},
        {"R400", "Release notes and documentation", 5, "Release", "Product"},
        {"R410", "Prepare the production roll-out", 5, "Release", "Operations"},
        {"R500", "Security review", 5, "Build", "Quality"},
        {"R510", "Performance test of the sync service", 5, "Build", "Quality"},
        {"R520", "Train the support staff", 5, "Release", "Product"},
        {"R530", "Plan the launch", 10, "Release", "Product"},
        {"R540", "Translate the user interface", 8, "Build", "Development"},
        {"R900", "General availability", 0, "Release", "Product", Kind::Finish},
    };
    using R = Relationship;
    std::vector<Link> const links = {
        {"R100", "R200", R::FinishToStart, 0}, {"R200", "R310", R::FinishToStart, 0},
        {"R310", "R900", R::FinishToStart, 0},
        {"R100", "R110", R::FinishToStart, 0}, {"R110", "R210", R::FinishToStart, 0},
        {"R210", "R310", R::FinishToStart, 0}, {"R100", "R220", R::FinishToStart, 2},
        {"R220", "R310", R::FinishToStart, 0}, {"R220", "R230", R::FinishToStart, 0},
        {"R230", "R400", R::FinishToStart, 0}, {"R100", "R300", R::FinishToStart, 0},
        {"R300", "R305", R::FinishToStart, 0}, {"R305", "R310", R::FinishToStart, 0},
        {"R310", "R320", R::StartToStart, 5},  {"R320", "R900", R::FinishToStart, 0},
        {"R310", "R400", R::StartToStart, 8},  {"R400", "R900", R::FinishToStart, 0},
        {"R220", "R410", R::FinishToStart, 0}, {"R410", "R900", R::FinishToStart, 0},
        {"R200", "R500", R::StartToStart, 10}, {"R500", "R310", R::FinishToStart, 0},
        {"R200", "R510", R::StartToStart, 12}, {"R510", "R310", R::FinishToStart, 0},
        {"R110", "R520", R::FinishToStart, 0}, {"R520", "R900", R::FinishToStart, 0},
        {"R100", "R530", R::FinishToStart, 0}, {"R530", "R900", R::FinishToStart, 0},
        {"R110", "R540", R::FinishToStart, 0}, {"R540", "R320", R::FinishToStart, 0},
    };
    addSteps(manager, pt::ptime(start), steps, links);
    explainEnds(manager, "R100", "R900");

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
                           Use{"R100", 2, 1}, Use{"R400", 2, 1}, Use{"R510", 3, 1}}) {
        Activity const* const activity = *manager.getActivityPtr(use.activity);
        manager.resourceLibrary().addAssignment(ResourceAssignment(activity, crews[std::size_t(use.crew)],
                                                                   ResourceAssignment::Base, use.allocation,
                                                                   ResourceAssignment::AccrueAt(0)));
    }
    scheduleAndGroup(project, {"Phase"});

    // The plan as agreed is kept as the baseline; in the current schedule the build started a week late.
    auto const layout = project.getActiveLayout();
    if (!keepBaseline(project, {"Phase"}, [](ActivityManager& current) { delay(current, "R100", "R200", 5); },
                      pt::ptime(gr::date(2025, 5, 26), pt::hours(9)), pt::ptime(gr::date(2025, 6, 30), pt::hours(9))))
        return false;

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

// Opens the written project as the program opens it, schedules every storepoint as Schedule Now does and
// writes it again: a project built in memory can come out of its first schedule with a finish milestone a
// weekend later than the same project scheduled after it was read from its file.
bool scheduleAsOpened(std::string const& path)
{
    ProjectManager project;
    wxString const file(path.c_str(), wxConvFile);
    if (!project.serializer().deserialize(file, [](std::string) {}, {})) {
        std::fprintf(stderr, "makesamples: could not read back %s\n", path.c_str());
        return false;
    }
    auto const layout = project.getActiveLayout();
    for (auto const& storepoint : project.storepoints())
        storepoint->activityManager()->scheduleActivities(storepoint->dataDate(), layout->schedulingOptions());
    for (auto const& each : project.layouts())
        each->setModified(false);
    return save(project, path);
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
    return construction(folder) && scheduleAsOpened(folder + "/Construction.qvx") && softwareRelease(folder) &&
                   scheduleAsOpened(folder + "/Software Release.qvx")
               ? 0
               : 1;
}
