/*
 * Builds a large schedule that comes out the same from a fixed seed. One random stream is passed
 * by reference through all the helpers, so adding, removing or reordering a draw changes
 * everything drawn after it. The calendar, fields, codes, accounts and resources are made first
 * because the activities refer to them. Activities are then laid out in layers, and links run from
 * a lower layer to a higher one, which rules out loops. Scheduling comes last, when the network is
 * complete, and the counts of what was added are returned with the project.
 */
#include "bench/generatedproject.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/uuid/random_generator.hpp>

#include "bench/holidaycalendar.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "model/userdefined.h"

namespace benchproject {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

pt::ptime const kNow(gr::date(2024, 3, 4), pt::hours(9));
// The data date lies 56 days, exactly eight weeks, after the start, so there is room for finished
// and started work before it.
pt::ptime const kProjectStart(gr::date(2024, 1, 8));
pt::ptime const kDataDate(gr::date(2024, 3, 4));

namespace {

// A draw from the generator's one random stream, so that every figure of the project follows from the seed.
class Draw {
public:
    // The uuid generator keeps a reference to m_random instead of a copy, so ids and numbers come
    // from the same stream. A copied Draw would still refer to the original's engine, so pass it
    // by reference.
    explicit Draw(unsigned seed) : m_random(seed), m_uuids(m_random) {}

    // Both ends are included. The engine's output is fixed by the standard but the distribution's
    // is not, so another standard library may give a different project from the same seed.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }
    // A chance of 0 never hits and 100 always does, yet both still use up a draw.
    bool percent(int chance) { return between(0, 99) < chance; }
    boost::uuids::uuid uuid() { return m_uuids(); }

private:
    // Must stay declared before m_uuids, which is constructed from it.
    std::mt19937 m_random;
    boost::uuids::basic_random_generator<std::mt19937> m_uuids;
};

struct CodeSpec {
    char const* name;
    char const* valuePrefix;
    // Values are numbered from zero with three digits, so 8 values with the prefix PH run from
    // PH000 to PH007.
    int values;
    // How many activities in a hundred carry a value of the code.
    int coverage;
};

// The coverages add up to 390, so an activity carries 3.9 codes on average, or about 390,000
// assignments for 100,000 activities.
CodeSpec const kCodes[] = {
    {"Phase", "PH", 8, 100},         {"Area", "AREA", 40, 100},       {"Discipline", "DISC", 12, 100},
    {"Responsible", "RESP", 25, 60}, {"Work Package", "WP", 400, 30},
};

// The user-defined fields of activities, one of each type.
struct Fields {
    UserDefinedField text{"Contract Reference", UserDefinedType::Text};
    UserDefinedField date{"Permit Due", UserDefinedType::Date};
    UserDefinedField duration{"Cure Time", UserDefinedType::Duration};
    UserDefinedField weight{"Weight", UserDefinedType::Percent};
    UserDefinedField estimate{"Estimate", UserDefinedType::Currency};
    UserDefinedField inspected{"Inspected", UserDefinedType::Boolean};
    UserDefinedField quantity{"Quantity", UserDefinedType::Number};
};

// Each field is decided by its own draw, and a value is drawn only on a hit. Activities therefore
// carry different mixes of fields, and some carry none.
void addUserDefinedValues(Activity& activity, Fields const& fields, Draw& draw)
{
    if (draw.percent(40))
        activity.setUserDefinedData(fields.text.id(),
                                    std::string(wxString::Format("C-%05d", draw.between(0, 99999))));
    if (draw.percent(20))
        activity.setUserDefinedData(fields.date.id(), kProjectStart + gr::days(draw.between(0, 400)));
    if (draw.percent(10))
        activity.setUserDefinedData(fields.duration.id(),
                                    schedule::BaseSpan(draw.between(1, 28), schedule::Days));
    // A fraction from 0 to 1 in steps of a thousandth: a draw of 375 gives 0.375.
    if (draw.percent(30))
        activity.setUserDefinedData(fields.weight.id(), percent_t(draw.between(0, 1000) / 1000.0));
    if (draw.percent(30))
        activity.setUserDefinedData(fields.estimate.id(), currency_t(draw.between(1000, 50000000)));
    // A quarter of the activities have the flag set at all, and half of those hold false, so a
    // stored false and a missing value both occur.
    if (draw.percent(25))
        activity.setUserDefinedData(fields.inspected.id(), draw.percent(50));
    if (draw.percent(25))
        activity.setUserDefinedData(fields.quantity.id(), draw.between(1, 100000) / 8.0);
}

// Builds a root, 6 areas and 5 kinds under each, and returns just the 30 leaves, so activities are
// charged to the lowest level. The manager must be held by a shared_ptr, or weak_from_this gives
// the accounts an empty pointer.
std::vector<std::shared_ptr<CostAccount>> costAccountTree(ActivityManager& manager, Draw& draw)
{
    auto root = std::make_shared<CostAccount>("Total Project", draw.uuid(), manager.weak_from_this());
    std::vector<std::shared_ptr<CostAccount>> leaves;
    char const* const areas[] = {"Site Works", "Structure", "Envelope", "Services", "Fit-out", "Externals"};
    char const* const kinds[] = {"Labour", "Plant", "Materials", "Subcontract", "Preliminaries"};
    for (char const* area : areas) {
        auto branch = std::make_shared<CostAccount>(area, draw.uuid(), manager.weak_from_this());
        for (char const* kind : kinds) {
            auto leaf = std::make_shared<CostAccount>(wxString::Format("%s %s", area, kind), draw.uuid(),
                                                      manager.weak_from_this());
            branch->children().push_back(leaf);
            leaves.push_back(leaf);
        }
        root->children().push_back(branch);
    }
    manager.setRootCostAccount(root);
    return leaves;
}

std::vector<std::shared_ptr<Resource>> resources(ActivityManager& manager, Draw& draw)
{
    std::vector<std::shared_ptr<Resource>> result;
    for (int i = 0; i < 30; ++i) {
        // Out of 30 resources, numbers 0 to 19 are labour, 20 to 25 non-labour and 26 to 29
        // material.
        Resource::Type const type = i < 20   ? Resource::Labor
                                    : i < 26 ? Resource::NonLabor
                                             : Resource::Material;
        char const* const label = type == Resource::Labor      ? "people"
                                  : type == Resource::NonLabor ? "units"
                                                               : "t";
        // Drawn one by one: the order in which call arguments are evaluated is not fixed.
        double const maximum = draw.between(1, 12);
        currency_t const rate(draw.between(20000, 150000));
        currency_t const perUse(draw.percent(30) ? draw.between(0, 500000) : 0);
        auto resource = std::make_shared<Resource>(wxString::Format("Resource %02d", i), type, label, maximum,
                                                   schedule::Days, 8.0, rate, perUse);
        resource->setUuid(draw.uuid());
        manager.resourceLibrary().addResource(resource);
        result.push_back(resource);
    }
    return result;
}

// 100000 as "100,000".
wxString withThousands(int value)
{
    wxString digits = wxString::Format("%d", value);
    // Works from the right so that positions still to come are not shifted: 1234567 gets a comma
    // at 4, then at 1, and becomes 1,234,567. Stopping at zero keeps a comma off the front of
    // 100,000.
    for (int at = static_cast<int>(digits.length()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

} // namespace

// Returns the project with counts of its code assignments, resource assignments and relationships.
// The steps share one Draw, so their order is part of the result.
GeneratedProject generateProject(int activities)
{
    // Below a hundred the layers hold too few pairs for twice as many relationships as activities.
    activities = std::max(activities, 100);
    std::size_t const relationships = 2 * static_cast<std::size_t>(activities);
    GeneratedProject out;
    Draw draw(20240304);
    out.project = std::make_unique<ProjectManager>();
    ProjectManager& project = *out.project;
    project.m_title = "Generated";
    project.m_description = withThousands(activities) + " activities in one storepoint";

    auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
    storepoint->setUuid(draw.uuid());
    storepoint->setProjectStart(kProjectStart);
    storepoint->setDataDate(kDataDate);
    storepoint->setProposedDataDate(kDataDate + gr::days(7));
    ActivityManager& manager = *storepoint->activityManager();
    manager.setProjectStart(kProjectStart);
    manager.addCalendar(benchproject::fiveDayWithHolidays("5 Day Holidays"));
    manager.setDefaultCalendar(manager.lookupCalendar("5 Day Holidays"));
    // These two calendars are looked up by name without being added here, so the blank storepoint
    // has to bring them.
    auto const sixDay = manager.lookupCalendar("6 Day");
    auto const sevenDay = manager.lookupCalendar("7 Day");

    // Fields draw their ids from the system's generator; the seeded ones keep the file the same every run.
    Fields fields;
    for (UserDefinedField* field : {&fields.text, &fields.date, &fields.duration, &fields.weight,
                                    &fields.estimate, &fields.inspected, &fields.quantity}) {
        // The id is replaced before the field is added, and the activities' values are later
        // stored under this same id.
        field->setId(draw.uuid());
        manager.addUserDefinedField(*field);
    }
    UserDefinedField owner("Owner", UserDefinedType::Text);
    UserDefinedField sortWeight("Sort Weight", UserDefinedType::Number);
    owner.setId(draw.uuid());
    sortWeight.setId(draw.uuid());
    manager.addCodesUserDefinedField(owner);
    manager.addCodeValuesUserDefinedField(sortWeight);
    for (CodeSpec const& spec : kCodes) {
        manager.addNewCode(spec.name);
        for (int v = 0; v < spec.values; ++v)
            manager.addNewValue(spec.name, wxString::Format("%s%03d", spec.valuePrefix, v));
        // This is a copy. The edits below reach the manager through setActCode at the end of the
        // loop body and would be lost without it.
        ActivityCode code = manager.getActCode(spec.name);
        code.setUserDefinedData(owner.id(), std::string("Planning"));
        // Every third value gets a weight of half its number: for Phase, PH000, PH003 and PH006
        // get 0, 1.5 and 3.
        for (int v = 0; v < spec.values; v += 3)
            code.setUserDefinedValueData(wxString::Format("%s%03d", spec.valuePrefix, v), sortWeight.id(),
                                         double(v) / 2.0);
        manager.setActCode(code);
    }

    auto const accounts = costAccountTree(manager, draw);
    auto const crews = resources(manager, draw);

    // Layers as in the scheduling benchmark: the first tenth of them finished, a few in progress.
    int const layers = std::max(2, static_cast<int>(2 * std::sqrt(double(activities))));
    // For 100,000 activities there are 632 layers of about 158 each, the first 63 finished and the
    // next 12 in progress. For 100 there are 20 layers, 2 of them finished, and 20 / 50 rounds
    // down to none in progress.
    int const finishedLayers = layers / 10;
    int const startedLayers = finishedLayers + layers / 50;
    std::vector<std::vector<Activity*>> layer(layers);
    for (int i = 0; i < activities; ++i) {
        // Spreads the activities evenly and in order: number 50,000 of 100,000 lands in layer 316.
        // The product is taken as long because it can outgrow an int at larger counts. There are
        // no more layers than activities, so no layer stays empty, which the draws from a layer
        // below rely on.
        int const l = static_cast<int>(static_cast<long>(i) * layers / activities);
        Activity activity(wxString::Format("A%d", 1000 + 10 * i), schedule::Days);
        activity.setUuid(draw.uuid());
        activity.setCreationTime(kProjectStart - gr::days(draw.between(1, 60)));
        // Two in a hundred become start milestones and three finish milestones; the rest keep the
        // type they were constructed with.
        int const kind = draw.between(0, 99);
        if (kind < 2)
            activity.setType(Activity::StartMilestone);
        else if (kind < 5)
            activity.setType(Activity::FinishMilestone);
        int const days = activity.isSingleDated() ? 0 : draw.between(1, 20);
        schedule::BaseSpan const duration(days, schedule::Days);
        activity.setOriginalDuration(duration);
        activity.setDurationAtCompletion(duration);
        activity.setRemainingDuration(duration);
        activity.setDescription(wxString::Format("Work item %d", i));
        // Two layers share a start day, so layer 63 starts 31 days after the project. The finish
        // is at least one day later, even for a milestone of no duration.
        pt::ptime const start = kProjectStart + gr::days(l / 2);
        activity.setCurrentStart(start);
        activity.setCurrentFinish(start + gr::days(std::max(days, 1)));
        if (draw.percent(5))
            activity.setNotes(
                wxString::Format("Hold point %d: inspection before the next step.\nSee the method "
                                 "statement for sequence.",
                                 i));
        if (draw.percent(70))
            activity.setCost(currency_t(draw.between(1, 2000) * 50000));
        if (draw.percent(1))
            activity.setConstraint(Constraint{StartNoEarlier, start + gr::days(draw.between(0, 30))});
        activity.assignCostAccount(accounts[draw.between(0, int(accounts.size()) - 1)]);
        addUserDefinedValues(activity, fields, draw);
        // Finished layers get both actual dates. In the started layers milestones are passed over,
        // as a single date cannot be partly done, and the remaining duration is half, rounded up:
        // 5 days leave 3, and 1 day leaves 1.
        if (l < finishedLayers) {
            activity.setActualStart(start);
            activity.setActualFinish(start + gr::days(std::max(days, 1)));
        } else if (l < startedLayers && !activity.isSingleDated()) {
            activity.setActualStart(start);
            activity.setPhysicalPercentComplete(percent_t(draw.between(10, 90) / 100.0));
            activity.setRemainingDuration(schedule::BaseSpan((days + 1) / 2, schedule::Days));
        }
        // From here on the manager's own activity is used, not the local one. The layers keep
        // these pointers for the linking below, so they must stay valid while further activities
        // are created.
        Activity* const stored = manager.createActivity(activity);
        layer[l].push_back(stored);

        // Ten in a hundred work seven days and five work six; the other 85 are left without an
        // assignment of their own.
        int const calendar = draw.between(0, 99);
        if (calendar < 10)
            manager.assignCalendar(stored, sevenDay);
        else if (calendar < 15)
            manager.assignCalendar(stored, sixDay);
        for (CodeSpec const& spec : kCodes) {
            if (draw.percent(spec.coverage)) {
                manager.assignCode(
                    stored->getId(), spec.name,
                    wxString::Format("%s%03d", spec.valuePrefix, draw.between(0, spec.values - 1)));
                ++out.codeAssignments;
            }
        }
        if (draw.percent(60)) {
            int const count = draw.between(1, 2);
            for (int k = 0; k < count; ++k) {
                auto const& crew = crews[draw.between(0, int(crews.size()) - 1)];
                // The second draw can pick the same resource again. It is skipped, so an activity
                // meant to have two may end up with one.
                if (manager.resourceLibrary().hasAssignment(stored, crew))
                    continue;
                auto const fixed = draw.percent(70) ? ResourceAssignment::Base : ResourceAssignment::Total;
                // A base allocation runs from 0.25 to 4 in quarters, a total one from 4 to 400 in
                // whole numbers.
                double const allocation = fixed == ResourceAssignment::Base ? draw.between(1, 16) / 4.0
                                                                            : double(draw.between(4, 400));
                // The cast relies on the values of AccrueAt covering 0 to 2.
                auto const accrual = static_cast<ResourceAssignment::AccrueAt>(draw.between(0, 2));
                if (manager.resourceLibrary().addAssignment(
                        ResourceAssignment(stored, crew, fixed, allocation, accrual)))
                    ++out.resourceAssignments;
            }
        }
    }

    // Every activity outside the first layer gets one predecessor from the three layers before it, then
    // random extra links fill the count: mostly FS, the rest SS, FF and SF, a fifth lagged, a few leads.
    Relationship::Type const otherTypes[] = {Relationship::StartToStart, Relationship::FinishToFinish,
                                             Relationship::StartToFinish};
    // Ordered by address, which differs between runs, but the set is just asked whether a pair is
    // present and is not walked, so the project does not depend on it.
    std::set<std::pair<Activity const*, Activity const*>> pairs;
    // Needs l to be at least 1. Layer 1 draws from layer 0 alone, layer 10 from layers 7 to 9. It
    // may return without adding anything, so callers go by the count in out.relationships.
    auto link = [&](int l, Activity* successor) {
        auto const& from = layer[draw.between(std::max(0, l - 3), l - 1)];
        Activity* const predecessor = from[draw.between(0, int(from.size()) - 1)];
        Relationship::Type const wanted =
            draw.percent(75) ? Relationship::FinishToStart : otherTypes[draw.between(0, 2)];
        Relationship::Type const type =
            compatibleRelationshipType(predecessor->getType(), successor->getType(), wanted);
        // The type is tested first, so a pair with no usable type is not recorded. A recorded pair
        // is not tried again, even if the manager then refuses the relationship.
        if (type == Relationship::NoType || !pairs.insert({predecessor, successor}).second)
            return;
        Relationship relationship(predecessor, successor, type);
        // Draws 0 to 19 give a lag of 1 to 5 days, 20 and 21 a lead of 1 to 3 days, and the rest
        // leave the lag as constructed.
        int const lag = draw.between(0, 99);
        if (lag < 20)
            relationship.m_lag = schedule::BaseSpan(draw.between(1, 5), schedule::Days);
        else if (lag < 22)
            relationship.m_lag = schedule::BaseSpan(-draw.between(1, 3), schedule::Days);
        if (manager.createRelationship(relationship, false) == 4)
            ++out.relationships;
    };
    // One attempt for each successor, without a retry; the loop below makes up whatever is still
    // lacking.
    for (int l = 1; l < layers; ++l) {
        for (Activity* successor : layer[l])
            link(l, successor);
    }
    // Ends on the count alone, so there must be enough distinct pairs. With 100 activities, 20
    // layers of 5 offer 25 + 50 + 17 x 75 = 1350 pairs for 200 relationships.
    while (out.relationships < relationships) {
        int const l = draw.between(1, layers - 1);
        link(l, layer[l][draw.between(0, int(layer[l].size()) - 1)]);
    }

    // A scheduled project, as it is saved: early, late and float values filled in.
    SchedulingOptions options;
    // Must follow the last link, since the calculated dates depend on the whole network.
    manager.scheduleActivities(kDataDate, options);
    return out;
}

} // namespace benchproject
