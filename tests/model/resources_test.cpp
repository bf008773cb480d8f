/*
 * Checks resources, their assignments to activities, and the library that holds both. The first
 * tests cover the enumeration texts, the copying and renaming of resources, and the cost figures
 * an assignment works out from its resource and the durations of its activity. The library tests
 * then follow resources and assignments as they are added, renamed, removed, copied and pointed at
 * other activities. The library hears of renames through the resources' own signals and refiles
 * them, and a log of the library's signals shows what listeners are told and in which order.
 */
#include "model/resources.h"

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/lexical_cast.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/activity.h"
#include "model/activitymanager.h"
#include "tests/support/logcapture.h"

namespace {

using boost::posix_time::ptime;
using boost::posix_time::time_from_string;
using testing::ElementsAre;
using testing::IsEmpty;

// Money in whole units, to keep the expected figures readable.
currency_t units(int amount)
{
    // Amounts are held in thousandths: units(120) is currency_t(120000). That leaves three
    // decimals in which the truncation tests can see a difference.
    return currency_t(amount * 1000);
}

// Each call makes a resource with a UUID of its own, so two results of the same name are still
// different resources. The shared pointer matters as well, because a rename is only announced for
// a resource that has such an owner.
std::shared_ptr<Resource> makeResource(wxString const& name, int rate = 10, double unitsPerBase = 1.0,
                                       int costPerUse = 0)
{
    return std::make_shared<Resource>(name, Resource::Labor, "hour", 4.0, schedule::Hours, unitsPerBase,
                                      units(rate), units(costPerUse));
}

// The assignment refers to the activity by address, and the library tells activities apart by that
// address and not by their ID. The activity must therefore stay alive and in place for as long as
// the assignment is used.
ResourceAssignment assign(Activity const& activity, std::shared_ptr<Resource> const& resource,
                          double allocation = 1.0,
                          ResourceAssignment::FixedType fixed = ResourceAssignment::Total)
{
    return ResourceAssignment(&activity, resource, fixed, allocation, ResourceAssignment::Start);
}

// Every signal of a library as one line of text, in the order they fire.
struct SignalLog {
    // The callbacks capture this, so the log must not be copied or moved while the library can
    // still fire. Only signals after this point are recorded; tests that set up first and log
    // later keep the set-up out of the expected lines.
    explicit SignalLog(ResourceLibrary& library)
    {
        library.subscribeResourceAdded(
            [this](std::shared_ptr<Resource> const& r) { add("+R " + r->getName()); });
        library.subscribeResourceRemoved(
            [this](std::shared_ptr<Resource> const& r) { add("-R " + r->getName()); });
        library.subscribeAssignmentAdded([this](ResourceAssignment const& a) { add("+A " + describe(a)); });
        library.subscribeAssignmentRemoved([this](ResourceAssignment a) { add("-A " + describe(a)); });
    }
    // Gives for example "A10/Crane". Both pointers are followed, so it suits only assignments that
    // have an activity and a resource.
    static wxString describe(ResourceAssignment const& a)
    {
        return a.activity()->getId() + "/" + a.resource()->getName();
    }
    void add(wxString const& line) { lines.push_back(line.utf8_string()); }

    std::vector<std::string> lines;
};

// Uses the operator<< of the enumeration and lets its exceptions through, which the tests of
// unknown values depend on. Without such an operator an unscoped enumeration would be written as
// its number.
template <class Enum> std::string resourcesWritten(Enum value)
{
    std::ostringstream os;
    os << value;
    return os.str();
}

// ---- Texts of the enumerations

TEST(ResourceTextTest, EveryValueWritesItsWordAndReadsBackInAnyCase)
{
    struct Case {
        Resource::Type value;
        char const* text;
        char const* typed;
    };
    for (Case const& c :
         {Case{Resource::Labor, "Labor", "LABOR"}, Case{Resource::NonLabor, "Non-Labor", "non-LABOR"},
          Case{Resource::Material, "Material", "material"}}) {
        EXPECT_EQ(resourcesWritten(c.value), c.text);
        // lexical_cast reads through operator>> and requires that the whole text is used up, so
        // this covers the reader and the absence of leftovers at once.
        EXPECT_EQ(boost::lexical_cast<Resource::Type>(c.typed), c.value) << c.typed;
    }
    EXPECT_EQ(resourcesWritten(ResourceAssignment::Total), "Total");
    EXPECT_EQ(resourcesWritten(ResourceAssignment::Base), "Base");
    EXPECT_EQ(boost::lexical_cast<ResourceAssignment::FixedType>("TOTAL"), ResourceAssignment::Total);
    EXPECT_EQ(boost::lexical_cast<ResourceAssignment::FixedType>("base"), ResourceAssignment::Base);
    EXPECT_EQ(resourcesWritten(ResourceAssignment::Start), "Start");
    EXPECT_EQ(resourcesWritten(ResourceAssignment::End), "End");
    EXPECT_EQ(resourcesWritten(ResourceAssignment::Prorated), "Prorated");
    EXPECT_EQ(boost::lexical_cast<ResourceAssignment::AccrueAt>("start"), ResourceAssignment::Start);
    EXPECT_EQ(boost::lexical_cast<ResourceAssignment::AccrueAt>("END"), ResourceAssignment::End);
    EXPECT_EQ(boost::lexical_cast<ResourceAssignment::AccrueAt>("ProRated"), ResourceAssignment::Prorated);
    // One word only: a trailing blank leaves text unread, which the conversion refuses.
    EXPECT_THROW(boost::lexical_cast<ResourceAssignment::AccrueAt>("end "), boost::bad_lexical_cast);
}

TEST(ResourceTextTest, UnknownValuesAndWordsAreLoggedAndThrown)
{
    struct Case {
        std::function<void()> convert;
        char const* message;
    };
    // The value passed in only selects the type to read. It is captured by copy, and the lambda is
    // mutable because reading writes into that copy.
    auto const read = [](auto value, char const* text) {
        return [value, text]() mutable {
            std::istringstream is(text);
            is >> value;
        };
    };
    Activity const activity("A10");
    auto const resource = makeResource("Crane");
    // The constructor accepts a value outside the enumeration; only asking for an accrual date
    // throws. Two cases below hold this object by reference, so it has to outlive the list.
    ResourceAssignment const bad(&activity, resource, ResourceAssignment::Total, 1.0,
                                 static_cast<ResourceAssignment::AccrueAt>(7));
    std::vector<Case> const cases = {
        {[] { resourcesWritten(static_cast<Resource::Type>(3)); }, "cannot convert unknown Resource type to string"},
        {read(Resource::Labor, "Labour"), "cannot convert unknown string to Resource type"},
        {[] { resourcesWritten(static_cast<ResourceAssignment::FixedType>(-1)); },
         "cannot convert unknown ResourceAssignment::FixedType to string"},
        {read(ResourceAssignment::Total, ""),
         "cannot convert unknown string to ResourceAssignment::FixedType"},
        {[] { resourcesWritten(static_cast<ResourceAssignment::AccrueAt>(3)); },
         "cannot convert unknown ResourceAssignment::AccrueAt type to string"},
        // The conversion does not skip blanks, so a leading one leaves no word to read.
        {[] { boost::lexical_cast<ResourceAssignment::AccrueAt>(" end"); },
         "cannot convert unknown string to ResourceAssignment::AccrueAt type"},
        {[&bad] { bad.accrueStart(); },
         "cannot convert unknown ResourceAssignment::AccrueAt to accure start"},
        {[&bad] { bad.accrueFinish(); },
         "cannot convert unknown ResourceAssignment::AccrueAt to accure finish"},
    };
    for (Case const& c : cases) {
        // Each case has a capture of its own, so that a message logged by an earlier case cannot
        // satisfy the check.
        LogCapture logs;
        try {
            c.convert();
            // This records a failure without throwing, so the catch below does not see it and the
            // remaining cases still run.
            ADD_FAILURE() << "no exception for: " << c.message;
        } catch (std::runtime_error const& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_TRUE(logs.contains(google::GLOG_ERROR, c.message)) << c.message;
    }
}

// ---- Resource values

TEST(ResourceTest, CopyHasTheSameValuesAndAssignmentCopiesThemAll)
{
    auto const original = makeResource("Crane", 12, 8.0, 3);
    Resource const copy(*original);
    EXPECT_EQ(copy, *original);
    // The UUID is part of the value and goes along with a copy, so the copy can equal its
    // original.
    EXPECT_EQ(copy.getUuid(), original->getUuid());

    Resource other("Truck", Resource::Material, "t", 2.5, schedule::Days, 3.0, units(7), units(1));
    EXPECT_NE(other.getUuid(), original->getUuid());
    EXPECT_NE(other, *original);
    other = *original;
    EXPECT_EQ(other, *original);

    Resource differsInMaximum("Crane", Resource::Labor, "hour", 4.5, schedule::Hours, 8.0, units(12),
                              units(3));
    // With the UUID made the same, the maximum of 4.5 against 4.0 is the only difference left.
    // Otherwise the UUIDs alone would make the two unequal and the check would prove nothing.
    differsInMaximum.setUuid(original->getUuid());
    EXPECT_NE(differsInMaximum, *original);
}

TEST(ResourceTest, RenameIsAnnouncedOnlyWhenASharedPointerOwnsTheResource)
{
    std::vector<std::string> heard;
    // By the time a listener is called the resource already has its new name, which is why the old
    // one is passed separately.
    auto const record = [&heard](wxString const& oldName, std::shared_ptr<Resource> const& r) {
        heard.push_back((oldName + ">" + r->getName()).utf8_string());
    };
    auto const owned = makeResource("Crane");
    owned->subscribeToNameChanged(record);
    owned->setName("Hoist");
    // Assigning a whole resource announces the change of name just as setName does. The target
    // keeps its own listeners: the one subscribed above hears this change too.
    owned->operator=(*makeResource("Lift"));
    EXPECT_THAT(heard, ElementsAre("Crane>Hoist", "Hoist>Lift"));

    // A listener is handed a shared pointer to the resource, and an object on the stack has no
    // shared owner to take one from. The rename takes effect but nobody is told.
    Resource unowned("Pump", Resource::NonLabor, "h", 1.0, schedule::Hours, 1.0, units(1), units(0));
    unowned.subscribeToNameChanged(record);
    unowned.setName("Pump 2");
    EXPECT_EQ(unowned.getName(), "Pump 2");
    EXPECT_EQ(heard.size(), 2u);
}

TEST(ResourceTest, OnlyTheWholePartOfUnitsPerBaseCounts)
{
    struct Case {
        double unitsPerBase;
        std::uint32_t whole;
    };
    // Fractions are cut off, not rounded, so 8.9 counts as 8 and 0.5 as nothing. Negative values
    // and NaN become 0 and too large ones stop at the maximum, since converting them directly to
    // an unsigned integer would be undefined behaviour.
    for (Case const& c : {Case{8.9, 8}, Case{0.5, 0}, Case{3.0, 3}, Case{-2.5, 0},
                          Case{std::numeric_limits<double>::quiet_NaN(), 0},
                          Case{1e12, std::numeric_limits<std::uint32_t>::max()}}) {
        EXPECT_EQ(makeResource("R", 10, c.unitsPerBase)->wholeUnitsPerBase(), c.whole) << c.unitsPerBase;
    }
}

// ---- Assignment figures

TEST(ResourceAssignmentTest, AllocationsConvertBetweenTotalAndPerBaseUnit)
{
    struct Case {
        int dac;
        ResourceAssignment::FixedType fixed;
        double allocation;
        double total;
        double base;
    };
    auto const resource = makeResource("Crane");
    // Over 5 days, 2 per day is a total of 10, and a total of 10 is 2 per day. With a duration of
    // zero a fixed total of 6 is given unchanged as the base figure, which avoids a division by
    // zero, while a fixed base of 3 adds up to a total of 0.
    for (Case const& c :
         {Case{0, ResourceAssignment::Total, 6, 6, 6}, Case{5, ResourceAssignment::Base, 2, 10, 2},
          Case{5, ResourceAssignment::Total, 10, 10, 2}, Case{0, ResourceAssignment::Base, 3, 0, 3}}) {
        Activity activity("A10");
        activity.setDurationAtCompletion(schedule::BaseSpan(c.dac, schedule::Days));
        ResourceAssignment const a = assign(activity, resource, c.allocation, c.fixed);
        EXPECT_DOUBLE_EQ(a.totalAllocation(), c.total) << c.dac << " " << c.fixed;
        EXPECT_DOUBLE_EQ(a.baseAllocation(), c.base) << c.dac << " " << c.fixed;
    }
}

TEST(ResourceAssignmentTest, CostsCountTheCostPerUseOnceBeforeAndAfterTheStart)
{
    // Rate 10 with 8.9 units per base: 80 per base unit, not 89; 1.5 per day makes a daily cost of 120.
    auto const resource = makeResource("Crane", 10, 8.9, 25);
    // The original and the at-completion duration differ on purpose, 4 days against 5, so that a
    // cost worked out from the wrong one shows up: 505 against 625.
    Activity activity("A10");
    activity.setOriginalDuration(schedule::BaseSpan(4, schedule::Days));
    activity.setDurationAtCompletion(schedule::BaseSpan(5, schedule::Days));
    ResourceAssignment const a = assign(activity, resource, 1.5, ResourceAssignment::Base);

    EXPECT_EQ(a.dailyCost(), units(120));
    EXPECT_EQ(a.originalCost(), units(4 * 120 + 25));
    EXPECT_EQ(a.atCompletionCost(), units(5 * 120 + 25));
    EXPECT_EQ(a.actualCost(), units(0));
    // Before the start, the remaining cost covers four days and the cost per use, 505 in all.
    // Together with an actual cost of zero it therefore does not add up to the 625 at completion.
    EXPECT_EQ(a.remainingCost(), units(4 * 120 + 25));

    // The actual start moves the cost per use from the remaining to the actual cost. Of the 5 days
    // at completion 2 remain, so 3 are done: 3 * 120 + 25 = 385 is spent and 2 * 120 = 240 is
    // left, which now adds up to 625.
    activity.setActualStart(time_from_string("2024-03-04 08:00:00"));
    ASSERT_TRUE(activity.setRemainingDuration(schedule::BaseSpan(2, schedule::Days)));
    EXPECT_EQ(a.actualCost(), units(3 * 120 + 25));
    EXPECT_EQ(a.remainingCost(), units(2 * 120));
    EXPECT_EQ(a.actualCost() + a.remainingCost(), a.atCompletionCost());
}

TEST(ResourceAssignmentTest, EachProductIsTruncatedBeforeTheNext)
{
    // 80 per base unit spread as a total of 1 over 3 days: 26.666 per day, then 79.998 over the three.
    auto const resource = makeResource("Crane", 10, 8.0);
    Activity activity("A10");
    activity.setDurationAtCompletion(schedule::BaseSpan(3, schedule::Days));
    ResourceAssignment const a = assign(activity, resource, 1.0, ResourceAssignment::Total);
    // The daily cost is cut to 26666 thousandths first and then multiplied by three, giving 79998.
    // Truncating only at the end would bring the total back to about 80000.
    EXPECT_EQ(a.dailyCost(), currency_t(26666));
    EXPECT_EQ(a.atCompletionCost(), currency_t(79998));
}

TEST(ResourceAssignmentTest, AccrualDatesFollowTheAccrualKind)
{
    Activity activity("A10");
    ptime const start = time_from_string("2024-03-04 08:00:00");
    ptime const finish = time_from_string("2024-03-08 17:00:00");
    activity.setCurrentStart(start);
    activity.setCurrentFinish(finish);
    ptime const last = activity.getCurrentLast();
    // The accrual ends at the last moment of the activity, not at its finish. If the two were
    // equal, the cases below could not tell which one was used.
    ASSERT_LT(last, finish);
    struct Case {
        ResourceAssignment::AccrueAt accrual;
        ptime start;
        ptime finish;
    };
    for (Case const& c :
         {Case{ResourceAssignment::Start, start, start}, Case{ResourceAssignment::End, last, last},
          Case{ResourceAssignment::Prorated, start, last}}) {
        ResourceAssignment const a(&activity, makeResource("Crane"), ResourceAssignment::Total, 1.0,
                                   c.accrual);
        EXPECT_EQ(a.accrueStart(), c.start) << c.accrual;
        EXPECT_EQ(a.accrueFinish(), c.finish) << c.accrual;
    }
}

// ---- Library: resources

TEST(ResourceLibraryTest, ResourcesAreKeptByUniqueName)
{
    ResourceLibrary library;
    SignalLog signals(library);
    Activity const activity("A10");
    auto const crane = makeResource("Crane");
    // The same name as crane but another UUID, so the refusal below rests on the name alone.
    auto const twin = makeResource("Crane");
    auto const truck = makeResource("Truck");
    ASSERT_TRUE(library.addResource(truck));
    ASSERT_TRUE(library.addResource(crane));
    ASSERT_TRUE(library.addAssignment(assign(activity, crane)));

    LogCapture logs;
    EXPECT_FALSE(library.addResource(twin));
    EXPECT_TRUE(
        logs.contains(google::GLOG_ERROR, "Attempt to add resource 'Crane' that has already been added"));
    EXPECT_EQ(library["Crane"], crane);
    // A refused resource must leave the held one as it was, with its assignments.
    EXPECT_TRUE(library.hasAssignment(&activity, crane));
    EXPECT_EQ(library["Hoist"], nullptr);
    EXPECT_EQ(library.lookupResource(truck->getUuid()), truck);
    EXPECT_EQ(library.lookupResource(twin->getUuid()), nullptr);
    // Listed by name, although Truck was added first.
    EXPECT_THAT(library.resources(), ElementsAre(crane, truck));
    // The refused resource appears nowhere: a failed addition sends no signal.
    EXPECT_THAT(signals.lines, ElementsAre("+R Truck", "+R Crane", "+A A10/Crane"));
}

TEST(ResourceLibraryTest, DeletingAResourceDropsItsAssignmentsSilently)
{
    ResourceLibrary library;
    Activity const a10("A10");
    Activity const a20("A20");
    auto const crane = makeResource("Crane");
    auto const truck = makeResource("Truck");
    library.addResource(crane);
    library.addResource(truck);
    library.addAssignment(assign(a10, crane));
    library.addAssignment(assign(a20, crane));
    library.addAssignment(assign(a10, truck));
    // Subscribed after the set-up, so the log shows the deletion alone: one line for the resource
    // and none for its two assignments.
    SignalLog signals(library);

    EXPECT_TRUE(library.deleteResource(library["Crane"]));
    EXPECT_THAT(signals.lines, ElementsAre("-R Crane"));
    EXPECT_EQ(library["Crane"], nullptr);
    EXPECT_THAT(library.assignments(crane), IsEmpty());
    EXPECT_EQ(library.assignmentCount(), 1u);
    EXPECT_TRUE(library.hasAssignment(&a10, truck));

    LogCapture logs;
    // The test still holds the resource after the library has dropped it, so it can be offered
    // again; this time it is unknown and the attempt is logged.
    EXPECT_FALSE(library.deleteResource(crane));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR,
                              "Attempt remove resource 'Crane' which is not in the resource library"));
    // A resource the library does not hold must not take the held one of the same name with it.
    EXPECT_FALSE(library.deleteResource(makeResource("Truck")));
    EXPECT_EQ(library["Truck"], truck);
    EXPECT_TRUE(library.hasAssignment(&a10, truck));
    EXPECT_THAT(signals.lines, ElementsAre("-R Crane"));
}

TEST(ResourceLibraryTest, RenamingMovesTheResourceToItsNewName)
{
    ResourceLibrary library;
    auto const crane = makeResource("Crane");
    library.addResource(crane);

    // The library is not called here. It learns of the rename from the resource and files it under
    // the new name; otherwise the old name would go on finding it.
    crane->setName("Hoist");
    EXPECT_EQ(library["Crane"], nullptr);
    EXPECT_EQ(library["Hoist"], crane);

    // A command applies an edited working copy through assignment; the copy itself is not followed.
    auto const edited = std::make_shared<Resource>(*crane);
    edited->setName("Lift");
    EXPECT_EQ(library["Lift"], nullptr);
    *crane = *edited;
    EXPECT_EQ(library["Hoist"], nullptr);
    EXPECT_EQ(library["Lift"], crane);
    // Still one resource: a rename moves the entry and does not add a second one.
    EXPECT_EQ(library.resourceCount(), 1u);
}

TEST(ResourceLibraryTest, RenamingOntoAHeldNameIsUndoneAndKeepsBothResources)
{
    ResourceLibrary library;
    Activity const activity("A10");
    auto const crane = makeResource("Crane");
    auto const truck = makeResource("Truck");
    library.addResource(crane);
    library.addResource(truck);
    library.addAssignment(assign(activity, truck));
    std::vector<std::string> heard;
    // Subscribed after the library took the resource, so this listener is reached after the
    // library's own handling of the rename. The order of the lines expected below depends on that.
    crane->subscribeToNameChanged([&heard](wxString const& oldName, std::shared_ptr<Resource> const& r) {
        heard.push_back((oldName + ">" + r->getName()).utf8_string());
    });

    LogCapture logs;
    // The library finds the name taken by another resource and sets the old one again while the
    // first rename is still being announced.
    crane->setName("Truck");
    EXPECT_TRUE(logs.contains(
        google::GLOG_ERROR,
        "Attempt to rename resource 'Crane' to 'Truck' which is already in the resource library"));
    EXPECT_EQ(crane->getName(), "Crane");
    EXPECT_EQ(library["Crane"], crane);
    EXPECT_EQ(library["Truck"], truck);
    EXPECT_TRUE(library.hasAssignment(&activity, truck));
    // Other listeners see the undo as a rename back.
    EXPECT_THAT(heard, ElementsAre("Truck>Crane", "Crane>Crane"));

    // The resource stays fully filed: it can be renamed and deleted afterwards.
    crane->setName("Hoist");
    EXPECT_EQ(library["Hoist"], crane);
    EXPECT_TRUE(library.deleteResource(crane));
}

TEST(ResourceLibraryTest, NoRenameReachesALibraryAfterItLetTheResourceGo)
{
    auto const deleted = makeResource("Crane");
    auto const cleared = makeResource("Truck");
    auto const held = makeResource("Pump");
    // The library lives in storage that is scribbled over once it is destroyed, so that a subscription
    // surviving a removal, a clear or the destructor crashes here instead of corrupting memory quietly.
    alignas(ResourceLibrary) unsigned char storage[sizeof(ResourceLibrary)];
    // Built in place so that its memory stays at hand after the destructor has run. The destructor
    // must be called explicitly, and delete must not be used on this storage.
    ResourceLibrary* library = new (storage) ResourceLibrary;
    library->addResource(deleted);
    ASSERT_TRUE(library->deleteResource(deleted));
    library->addResource(cleared);
    library->clear();
    library->addResource(held);
    library->~ResourceLibrary();
    std::memset(storage, 0xA5, sizeof storage);

    // Each rename tries one way of letting go: deleteResource for the first, clear for the second
    // and the destructor for the third. The resources outlive the library because the test owns
    // them too.
    deleted->setName("Hoist");
    cleared->setName("Lorry");
    held->setName("Pump 2");
    EXPECT_EQ(held->getName(), "Pump 2");
}

// ---- Library: assignments

TEST(ResourceLibraryTest, AnActivityHoldsOneAssignmentPerResource)
{
    ResourceLibrary library;
    Activity const activity("A10");
    auto const crane = makeResource("Crane");
    // A second object with the UUID of crane. The new name lets the library hold both, since
    // resources are filed by name.
    auto const sameUuid = std::make_shared<Resource>(*crane);
    sameUuid->setName("Crane 2");
    library.addResource(crane);
    library.addResource(sameUuid);
    SignalLog signals(library);

    EXPECT_TRUE(library.addAssignment(assign(activity, crane, 2.0)));
    EXPECT_FALSE(library.addAssignment(assign(activity, crane, 3.0)));
    // Another object, but the same UUID: the limit of one assignment goes by UUID, so this one is
    // refused.
    EXPECT_FALSE(library.addAssignment(assign(activity, sameUuid, 3.0)));
    EXPECT_THAT(signals.lines, ElementsAre("+A A10/Crane"));
    ASSERT_TRUE(library.assignment(&activity, crane));
    // The first allocation stands; a second assignment is refused and does not replace it.
    EXPECT_EQ(library.assignment(&activity, crane)->allocation(), 2.0);
    EXPECT_TRUE(library.assignmentUuid(&activity, crane->getUuid()) == library.assignment(&activity, crane));
    // Looking up by resource takes the object itself. One that merely shares the UUID finds
    // nothing, while the lookup by UUID above does find the assignment.
    EXPECT_FALSE(library.assignment(&activity, sameUuid));

    LogCapture logs;
    EXPECT_FALSE(library.addAssignment(
        ResourceAssignment(nullptr, crane, ResourceAssignment::Total, 1.0, ResourceAssignment::Start)));
    EXPECT_FALSE(library.addAssignment(assign(activity, nullptr)));
    EXPECT_TRUE(
        logs.contains(google::GLOG_ERROR, "Attempt to add resource assignment without activity or resource"));
    EXPECT_EQ(library.assignmentCount(), 1u);
}

TEST(ResourceLibraryTest, RemovingNeedsTheExactAssignmentAndOnlyThatOneIsAnnounced)
{
    ResourceLibrary library;
    Activity const activity("A10");
    auto const crane = makeResource("Crane");
    auto const truck = makeResource("Truck");
    auto const pump = makeResource("Pump");
    for (auto const& r : {crane, truck, pump}) {
        library.addResource(r);
        library.addAssignment(assign(activity, r, 2.0));
    }
    SignalLog signals(library);

    {
        LogCapture logs;
        // The allocation differs, 2.5 against 2.0, so this is not the assignment held.
        EXPECT_FALSE(library.removeAssignment(assign(activity, crane, 2.5)));
        // The name and the figures agree, but the resource is a new one with its own UUID.
        EXPECT_FALSE(library.removeAssignment(assign(activity, makeResource("Crane"), 2.0)));
        EXPECT_TRUE(
            logs.contains(google::GLOG_ERROR, "Attempt to remove resource assignment that does not exist"));
        EXPECT_EQ(library.assignmentCount(), 3u);
    }
    EXPECT_TRUE(library.removeAssignment(assign(activity, crane, 2.0)));
    EXPECT_TRUE(library.removeAssignment(&activity, truck));
    EXPECT_TRUE(library.removeAssignment(&activity, pump->getUuid()));
    // All three are gone, but only the removal by whole assignment sends a signal. Removing by
    // activity and resource, or by UUID, is silent, so a caller who needs listeners to know must
    // use the first form.
    EXPECT_THAT(signals.lines, ElementsAre("-A A10/Crane"));
    EXPECT_EQ(library.assignmentCount(), 0u);

    // The earlier capture ended with its block, so the message checked below has to come from
    // these two attempts.
    LogCapture logs;
    EXPECT_FALSE(library.removeAssignment(&activity, truck));
    EXPECT_FALSE(library.removeAssignment(&activity, pump->getUuid()));
    EXPECT_TRUE(
        logs.contains(google::GLOG_ERROR, "Attempt to remove resource assignment that does not exist"));
}

TEST(ResourceLibraryTest, AssignmentsAreListedInTheOrderAddedAndRemovedPerActivity)
{
    ResourceLibrary library;
    Activity const a10("A10");
    Activity const a20("A20");
    auto const crane = makeResource("Crane");
    auto const truck = makeResource("Truck");
    library.addResource(crane);
    library.addResource(truck);
    // Added so that neither the resources nor the activities come in order of name; a list sorted
    // by either would fail the checks below.
    library.addAssignment(assign(a20, truck));
    library.addAssignment(assign(a10, truck));
    library.addAssignment(assign(a20, crane));
    library.addAssignment(assign(a10, crane));

    auto const activities = [](ResourceLibrary::Assignments const& list) {
        std::vector<std::string> out;
        for (ResourceAssignment const& a : list)
            out.push_back(SignalLog::describe(a).utf8_string());
        return out;
    };
    EXPECT_THAT(activities(library.assignments(&a20)), ElementsAre("A20/Truck", "A20/Crane"));
    EXPECT_THAT(activities(library.assignments(crane)), ElementsAre("A20/Crane", "A10/Crane"));

    SignalLog signals(library);
    // Removing all assignments of an activity returns their number and announces each one, in the
    // order they were added. The assignments of other activities stay.
    EXPECT_EQ(library.removeAssignments(&a20), 2u);
    EXPECT_THAT(signals.lines, ElementsAre("-A A20/Truck", "-A A20/Crane"));
    EXPECT_THAT(activities(library.assignments(truck)), ElementsAre("A10/Truck"));
    EXPECT_EQ(library.removeAssignments(&a20), 0u);
}

// ---- Library: copies

TEST(ResourceLibraryTest, CopyHoldsNewResourcesAndRepointedAssignments)
{
    ResourceLibrary source;
    Activity const a2("A2");
    Activity const a10("A10");
    auto const crane = makeResource("Crane", 12, 2.0, 5);
    auto const truck = makeResource("Truck");
    source.addResource(crane);
    source.addResource(truck);
    // Base, 1.5 and End all differ from what the helper sets by default, so a figure lost in
    // copying would show in the comparison further down.
    source.addAssignment(
        ResourceAssignment(&a10, crane, ResourceAssignment::Base, 1.5, ResourceAssignment::End));
    source.addAssignment(assign(a2, crane));

    ResourceLibrary target;
    auto const existing = makeResource("Truck", 99);
    target.addResource(existing);
    SignalLog signals(target);
    LogCapture logs;
    // Copying by assignment goes through the same additions as a caller would use, so the target's
    // listeners hear of each resource and assignment taken over.
    target = source;

    // Not emptied first: the held Truck stays and the source's is refused.
    EXPECT_TRUE(
        logs.contains(google::GLOG_ERROR, "Attempt to add resource 'Truck' that has already been added"));
    EXPECT_EQ(target["Truck"], existing);
    // Assignments are copied by activity ID, A2 before A10, whatever their order in the source.
    EXPECT_THAT(signals.lines, ElementsAre("+R Crane", "+A A2/Crane", "+A A10/Crane"));
    std::shared_ptr<Resource> const copy = target["Crane"];
    ASSERT_NE(copy, nullptr);
    // An equal resource but a separate object, so that later edits in one library do not reach the
    // other.
    EXPECT_NE(copy, crane);
    EXPECT_EQ(*copy, *crane);
    // The activity and the figures are carried over and only the resource is exchanged: the
    // assignment points to the copy in the target, not to the source's crane.
    EXPECT_TRUE(target.assignment(&a10, copy) ==
                ResourceAssignment(&a10, copy, ResourceAssignment::Base, 1.5, ResourceAssignment::End));

    // The copy follows its own resources only.
    copy->setName("Hoist");
    EXPECT_EQ(target["Hoist"], copy);
    EXPECT_EQ(source["Crane"], crane);

    ResourceLibrary const constructed(source);
    // A new library starts empty, so no name is taken and both resources come across, Truck this
    // time included.
    EXPECT_EQ(constructed.resourceCount(), 2u);
    EXPECT_EQ(constructed.assignmentCount(), 2u);
    EXPECT_NE(constructed["Truck"], truck);
}

TEST(ResourceLibraryTest, CloneFromCopiesTheListedActivitiesWithAllOrTheUsedResources)
{
    ResourceLibrary source;
    Activity const a10("A10");
    Activity const a20("A20");
    auto const crane = makeResource("Crane");
    auto const truck = makeResource("Truck");
    auto const idle = makeResource("Idle");
    for (auto const& r : {crane, truck, idle})
        source.addResource(r);
    source.addAssignment(assign(a10, crane));
    source.addAssignment(assign(a20, truck));

    struct Case {
        std::vector<Activity const*> activities;
        bool usedOnly;
        std::vector<wxString> resources;
        std::size_t assignments;
    };
    // An empty list of activities means all of them, not none. The flag affects resources only:
    // for A20 alone, the used one is Truck, while without the flag Crane and Idle come along
    // though no assignment refers to them.
    std::vector<Case> const cases = {
        {{}, true, {"Crane", "Truck"}, 2},
        {{}, false, {"Crane", "Idle", "Truck"}, 2},
        {{&a20}, true, {"Truck"}, 1},
        {{&a20}, false, {"Crane", "Idle", "Truck"}, 1},
    };
    for (Case const& c : cases) {
        ResourceLibrary clipboard;
        // Must be gone afterwards: unlike copying by assignment, cloneFrom empties the library
        // first.
        clipboard.addResource(makeResource("Stale"));
        clipboard.cloneFrom(source, c.activities, c.usedOnly);
        std::vector<wxString> names;
        for (auto const& r : clipboard.resources()) {
            names.push_back(r->getName());
            EXPECT_NE(r, source[r->getName()]);
        }
        EXPECT_EQ(names, c.resources) << c.activities.size() << " " << c.usedOnly;
        EXPECT_EQ(clipboard.assignmentCount(), c.assignments) << c.activities.size() << " " << c.usedOnly;
        if (c.assignments == 1) {
            EXPECT_TRUE(clipboard.hasAssignment(&a20, clipboard["Truck"]));
        }
    }

    // Cloning a library from itself changes nothing. Emptying it first would lose the contents,
    // and the count of three shows that the unused Idle is kept even though only used resources
    // are asked for.
    source.cloneFrom(source, {}, true);
    EXPECT_EQ(source.resourceCount(), 3u);
}

TEST(ResourceLibraryTest, SwapActivitiesRepointsAssignmentsByActivityId)
{
    ResourceLibrary library;
    std::vector<Activity> const originals = {Activity("A10"), Activity("A2"), Activity("B1")};
    auto const crane = makeResource("Crane");
    library.addResource(crane);
    for (Activity const& a : originals)
        library.addAssignment(assign(a, crane, 2.0));

    // The same IDs in another order, plus one the library does not know. The order matters because
    // the signals below follow this list and not the order in which the assignments were added.
    std::vector<Activity> const copies = {Activity("A2"), Activity("A10"), Activity("C9")};
    SignalLog signals(library);
    library.swapActivities(copies);
    // All removals are announced before the first addition. B1 is missing from the copies, so
    // nothing is said about it, and C9 has no assignment to move.
    EXPECT_THAT(signals.lines, ElementsAre("-A A2/Crane", "-A A10/Crane", "+A A2/Crane", "+A A10/Crane"));
    EXPECT_TRUE(library.hasAssignment(&copies[0], crane));
    EXPECT_TRUE(library.hasAssignment(&copies[1], crane));
    EXPECT_FALSE(library.hasAssignment(&originals[0], crane));
    // Not found among the copies: left where it was.
    EXPECT_TRUE(library.hasAssignment(&originals[2], crane));

    std::unordered_map<wxString, Activity> byId;
    byId.emplace("B1", Activity("B1"));
    // The same exchange from a map keyed by ID. Afterwards the library points at the activity
    // inside the map, so that entry must stay in place while the assignment is used.
    library.swapActivities(byId);
    EXPECT_TRUE(library.hasAssignment(&byId.at("B1"), crane));
    EXPECT_EQ(library.assignmentCount(), 3u);
}

TEST(ResourceLibraryTest, SwapActivitiesFindsTheManagersActivities)
{
    auto const manager = std::make_shared<ActivityManager>(schedule::Days);
    Activity const* created = manager->createActivity(Activity("A10"));
    ASSERT_NE(created, nullptr);
    // Has the ID of the manager's activity but a different address, so its assignment does not
    // belong to the created one until the swap.
    Activity const outside("A10");
    Activity const unknown("Z99");
    ResourceLibrary library;
    auto const crane = makeResource("Crane");
    library.addResource(crane);
    library.addAssignment(assign(outside, crane));
    library.addAssignment(assign(unknown, crane));

    // For A10 the manager has an activity of its own and the assignment moves to it. It has none
    // for Z99, so that assignment keeps its activity and is not dropped.
    library.swapActivities(*manager);
    EXPECT_TRUE(library.hasAssignment(created, crane));
    EXPECT_TRUE(library.hasAssignment(&unknown, crane));
    EXPECT_EQ(library.assignmentCount(), 2u);
}

} // namespace
